// The ELF object: what a target says of itself comes back from the object written for it, in
// each class and byte order, its note among it; a pointer is relocated as its machine does; a
// file that is no object is refused.
#include "elf_object_writer.h"

#include "written_object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<unsigned char> written(const std::vector<ObjectArray>& arrays, const ElfForm& form,
                                   const std::string& bytes)
{
    return written_object(write_elf_object, arrays, form, bytes);
}

TEST(ElfObject, SaysWhatItsTargetSaid)
{
    const std::vector<unsigned char> note = {4, 0,   0,   0,   16, 0, 0, 0, 5,    0, 0,
                                             0, 'G', 'N', 'U', 0,  2, 0, 0, 0xc0, 4, 0,
                                             0, 0,   3,   0,   0,  0, 0, 0, 0,    0};
    const struct {
        const char* name;
        ElfTarget target;
    } cases[] = {
        {"x86-64 with CET", {true, false, 0, 0, 62, 0, note, 8, {}}},
        {"s390x, big-endian", {true, true, 0, 0, 22, 0, {}, 8, {}}},
        {"armhf, 32-bit with EABI flags", {false, false, 0, 0, 40, 0x05000400, {}, 8, {}}},
        {"ppc, 32-bit big-endian, an OS ABI", {false, true, 3, 1, 20, 0x8000, {}, 8, {}}},
    };
    for (const auto& c : cases) {
        const ElfForm form{c.target, 16, true, Visibility::hidden};
        const std::string bytes = "fourteen bytes";
        const std::vector<ObjectArray> arrays = {{"logo", bytes.size()}, {"vortell_t_1", 0, true}};
        const std::vector<unsigned char> object = written(arrays, form, bytes);
        EXPECT_EQ(object.size(), elf_object_size(arrays, form)) << c.name;
        ElfTarget read;
        ASSERT_EQ(read_elf_target(object, read), std::nullopt) << c.name;
        EXPECT_EQ(read.wide, c.target.wide) << c.name;
        EXPECT_EQ(read.big_endian, c.target.big_endian) << c.name;
        EXPECT_EQ(read.machine, c.target.machine) << c.name;
        EXPECT_EQ(read.flags, c.target.flags) << c.name;
        EXPECT_EQ(read.os_abi, c.target.os_abi) << c.name;
        EXPECT_EQ(read.abi_version, c.target.abi_version) << c.name;
        EXPECT_EQ(read.property_note, c.target.property_note) << c.name;
        // The visibility of its first defined name, as a probe's tells that of the build's flags.
        EXPECT_EQ(read.defined_visibility, std::optional<std::uint8_t>(2)) << c.name;
        // The bytes stand after the header (of 64 bytes, or 52), at the alignment asked for.
        EXPECT_EQ(std::string(object.begin() + 64, object.begin() + 64 + 14), bytes) << c.name;
    }
}

// A field of `object` of `size` bytes at `at`, in its byte order.
std::uint64_t field(const std::vector<unsigned char>& object, std::size_t at, std::size_t size)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i)
        value |= std::uint64_t{object[at + i]} << 8 * (object[5] == 2 ? size - 1 - i : i);
    return value;
}

// The offset, size, link and flags of the section named `name`, or zeros.
struct Found {
    std::uint64_t offset = 0, size = 0, info = 0, flags = 0;
};
Found section_named(const std::vector<unsigned char>& object, const std::string& name)
{
    const bool wide = object[4] == 2;
    const std::size_t word = wide ? 8 : 4, header = wide ? 64 : 40;
    const std::uint64_t headers = field(object, wide ? 40 : 32, word);
    const std::uint64_t count = field(object, wide ? 60 : 48, 2);
    const std::uint64_t names_index = field(object, wide ? 62 : 50, 2);
    const auto at = [&](std::uint64_t i, std::size_t offset, std::size_t size) {
        return field(object, static_cast<std::size_t>(headers + i * header) + offset, size);
    };
    const std::uint64_t names = at(names_index, wide ? 24 : 16, word);
    for (std::uint64_t i = 1; i < count; ++i)
        if (reinterpret_cast<const char*>(object.data() + names + at(i, 0, 4)) == name)
            return {at(i, wide ? 24 : 16, word), at(i, wide ? 32 : 20, word),
                    at(i, wide ? 44 : 28, 4), at(i, 8, word)};
    return {};
}

TEST(ElfObject, PointersRelocatedAsTheMachineDoes)
{
    const struct {
        const char* name;
        ElfTarget target;
        const char* relocations;  // the section's name
        std::uint32_t type;
    } cases[] = {
        {"x86-64", {true, false, 0, 0, 62, 0, {}, 8, {}}, ".rela.data.rel.ro.rows", 1},
        {"s390x, big-endian", {true, true, 0, 0, 22, 0, {}, 8, {}}, ".rela.data.rel.ro.rows", 22},
        {"i386, its addend in the bytes",
         {false, false, 0, 0, 3, 0, {}, 8, {}},
         ".rel.data.rel.ro.rows",
         1},
        {"armhf, the same",
         {false, false, 0, 0, 40, 0x05000400, {}, 8, {}},
         ".rel.data.rel.ro.rows",
         2},
        {"aarch64", {true, false, 0, 0, 183, 0, {}, 8, {}}, ".rela.data.rel.ro.rows", 257},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(holds_pointers(c.target)) << c.name;
        const ElfForm form{c.target, 1, false, Visibility::normal};
        const std::size_t word = c.target.wide ? 8 : 4;
        // The second word of "rows" points 2 bytes into "text", the first array; each array
        // of the bytes given, zeros.
        std::vector<ObjectArray> arrays = {{"text", 2 * word, true}, {"rows", 2 * word}};
        arrays[1].pointers = {{word, 0, 2}};
        const std::vector<unsigned char> object =
            written_object(write_elf_object, arrays, form, std::string(2 * word, '\0'));
        EXPECT_EQ(object.size(), elf_object_size(arrays, form)) << c.name;
        const Found rows = section_named(object, ".data.rel.ro.rows");
        const Found relocations = section_named(object, c.relocations);
        const bool rela = c.relocations[4] == 'a';
        // One record: where, which symbol and type, and with RELA the addend.
        ASSERT_EQ(relocations.size, (rela ? 3 : 2) * word) << c.name;
        EXPECT_EQ(rows.offset % word, 0u) << c.name;
        const auto record = static_cast<std::size_t>(relocations.offset);
        EXPECT_EQ(field(object, record, word), word) << c.name;
        const std::uint64_t info = field(object, record + word, word);
        EXPECT_EQ(c.target.wide ? info >> 32 : info >> 8, 1u) << c.name;  // "text"
        EXPECT_EQ(c.target.wide ? info & 0xffffffff : info & 0xff, c.type) << c.name;
        // The addend in the record, the bytes relocated 0; or in those bytes.
        const std::uint64_t in_bytes =
            field(object, static_cast<std::size_t>(rows.offset) + word, word);
        EXPECT_EQ(rela ? field(object, record + 2 * word, word) : in_bytes, 2u) << c.name;
        EXPECT_EQ(rela ? in_bytes : 0u, 0u) << c.name;
        EXPECT_EQ(relocations.info, 2u) << c.name;  // the rows' section
    }
    // A machine whose relocations the writer does not know: MIPS.
    EXPECT_FALSE(holds_pointers({true, true, 0, 0, 8, 0, {}, 8, {}}));
}

// Where the toolchain keeps pointers read-only (a build that is not position-independent, as its
// probe shows), the rows are in .rodata, never written, and so never copied to RAM.
TEST(ElfObject, PointersKeptWhereTheToolchainKeepsThem)
{
    for (const bool read_only : {false, true}) {
        ElfTarget target{true, false, 0, 0, 62, 0, {}, 8, {}};
        target.pointers_read_only = read_only;
        const ElfForm form{target, 1, false, Visibility::normal};
        std::vector<ObjectArray> arrays = {{"text", 16, true}, {"rows", 16}};
        arrays[1].pointers = {{8, 0, 2}};
        const std::vector<unsigned char> object =
            written_object(write_elf_object, arrays, form, std::string(16, '\0'));
        const std::string kept = read_only ? "rodata." : "data.rel.ro.";
        const Found rows = section_named(object, "." + kept + "rows");
        EXPECT_EQ(rows.size, 16u) << kept;
        EXPECT_EQ(rows.flags, read_only ? 2u : 3u) << kept;  // SHF_ALLOC, and SHF_WRITE
        EXPECT_EQ(section_named(object, ".rela." + kept + "rows").size, 24u) << kept;
    }
}

TEST(ElfObject, RefusesWhatIsNoObject)
{
    const struct {
        std::vector<unsigned char> file;
        const char* why;
    } cases[] = {
        {{}, "it is not an ELF object"},
        {std::vector<unsigned char>(64, 'x'), "it is not an ELF object"},
        {[] {
             std::vector<unsigned char> file(64, 0);
             file[0] = 0x7f, file[1] = 'E', file[2] = 'L', file[3] = 'F', file[4] = 3;
             return file;
         }(),
         "its class or byte order is not one of ELF's"},
        {[] {
             std::vector<unsigned char> file(64, 0);
             file[0] = 0x7f, file[1] = 'E', file[2] = 'L', file[3] = 'F', file[4] = 2;
             file[5] = 1, file[16] = 2;  // an executable
             return file;
         }(),
         "it is not a relocatable object"},
        {[] {
             std::vector<unsigned char> file(64, 0);
             file[0] = 0x7f, file[1] = 'E', file[2] = 'L', file[3] = 'F', file[4] = 2;
             file[5] = 1, file[16] = 1, file[40] = 0xff, file[60] = 3;  // headers beyond it
             return file;
         }(),
         "its section headers are not within it"},
        {[] {
             std::vector<unsigned char> file(64, 0);
             file[0] = 0x7f, file[1] = 'E', file[2] = 'L', file[3] = 'F', file[4] = 2;
             file[5] = 1, file[16] = 1, file[32] = 3;  // no section headers, a count read as 3
             return file;
         }(),
         "its section headers are not within it"},
        {[] {
             // An object whose note claims an alignment of 2^40.
             ElfTarget target{true, false, 0, 0, 62, 0, {1, 2, 3, 4}, 8, {}};
             std::vector<unsigned char> file;
             write_elf_object(
                 [&](std::span<const unsigned char> piece) {
                     file.insert(file.end(), piece.begin(), piece.end());
                 },
                 {}, {target, 1, false, Visibility::normal},
                 [](std::size_t) { return ReadBytes(); });
             // The note's section is the second: its alignment field, 48 bytes into its header.
             const std::size_t headers =
                 file[40] | std::size_t{file[41]} << 8 | std::size_t{file[42]} << 16;
             file[headers + 2 * 64 + 48 + 5] = 1;
             return file;
         }(),
         "its .note.gnu.property is not aligned as a note is"},
        // Objects that no linker takes: for no machine, or for a machine of the other class;
        // and a note aligned to 2.
        {written({}, {{true, false, 0, 0, 0, 0, {}, 8, {}}, 1, false, Visibility::normal}, ""),
         "it is for no machine (EM_NONE), which no linker takes"},
        {written({}, {{true, false, 0, 0, 3, 0, {}, 8, {}}, 1, false, Visibility::normal}, ""),
         "it is an ELFCLASS64 object for EM_386, whose objects are all ELFCLASS32: no linker "
         "takes it"},
        {written({}, {{false, true, 0, 0, 21, 0, {}, 8, {}}, 1, false, Visibility::normal}, ""),
         "it is an ELFCLASS32 object for EM_PPC64, whose objects are all ELFCLASS64: no linker "
         "takes it"},
        {written({},
                 {{true, false, 0, 0, 62, 0, {1, 2, 3, 4}, 2, {}}, 1, false, Visibility::normal},
                 ""),
         "its .note.gnu.property is not aligned as a note is"},
    };
    for (const auto& c : cases) {
        ElfTarget target;
        EXPECT_EQ(read_elf_target(c.file, target), std::optional<std::string>(c.why)) << c.why;
    }
}

}  // namespace
