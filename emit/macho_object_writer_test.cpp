// The Mach-O object: what a target says of itself comes back from the object written for it,
// the arrays stand where their symbols say, and a file that is no object to write like is
// refused.
#include "macho_object_writer.h"

#include "written_object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<unsigned char> written(const std::vector<ObjectArray>& arrays, const MachOForm& form,
                                   const std::string& bytes)
{
    return written_object(write_macho_object, arrays, form, bytes);
}

std::uint32_t word(const std::vector<unsigned char>& object, std::size_t at)
{
    return object[at] | std::uint32_t{object[at + 1]} << 8 | std::uint32_t{object[at + 2]} << 16 |
           std::uint32_t{object[at + 3]} << 24;
}

// An LC_BUILD_VERSION for macOS 11.0, with no tools.
const std::vector<unsigned char> build_version = {0x32, 0, 0,  0, 24, 0, 0, 0, 1, 0, 0, 0,
                                                  0,    0, 11, 0, 0,  0, 0, 0, 0, 0, 0, 0};

TEST(MachOObject, SaysWhatItsTargetSaid)
{
    const struct {
        const char* name;
        MachOTarget target;
    } cases[] = {
        {"arm64, macOS 11", {0x0100000c, 0, build_version, 1}},
        {"x86-64, no version said", {0x01000007, 3, {}, 0}},
    };
    for (const auto& c : cases) {
        const MachOForm form{c.target, 16, true, Visibility::hidden};
        const std::string bytes = "fourteen bytes";
        const std::vector<ObjectArray> arrays = {{"logo", bytes.size()}, {"vortell_t_1", 0, true}};
        const std::vector<unsigned char> object = written(arrays, form, bytes);
        EXPECT_EQ(object.size(), macho_object_size(arrays, form)) << c.name;
        MachOTarget read;
        ASSERT_EQ(read_macho_target(object, read), std::nullopt) << c.name;
        EXPECT_EQ(read.cpu_type, c.target.cpu_type) << c.name;
        EXPECT_EQ(read.cpu_subtype, c.target.cpu_subtype) << c.name;
        EXPECT_EQ(read.version_commands, c.target.version_commands) << c.name;
        // Its first defined name is private, as a probe's tells that of the build's flags.
        EXPECT_EQ(read.defined_hidden, std::optional<bool>(true)) << c.name;
        // The section's offset, 32 + 72 + 48 bytes in, then the arrays at 16-byte steps: each
        // with its 0 after it.
        const std::size_t data = word(object, 32 + 72 + 48);
        EXPECT_EQ(data % 16, 0u) << c.name;
        EXPECT_EQ(std::string(object.begin() + data, object.begin() + data + 15), bytes + '\0')
            << c.name;
        EXPECT_EQ(object[data + 16], 0) << c.name;
    }
}

TEST(MachOObject, RefusesWhatIsNoObjectToWriteLike)
{
    std::vector<unsigned char> executable(32, 0);
    executable[0] = 0xcf, executable[1] = 0xfa, executable[2] = 0xed, executable[3] = 0xfe;
    executable[12] = 2;
    std::vector<unsigned char> beyond = executable;
    beyond[12] = 1, beyond[16] = 1, beyond[20] = 8;  // one command of 8 bytes, in no byte
    std::vector<unsigned char> universal = {0xca, 0xfe, 0xba, 0xbe, 0, 0, 0, 2};
    const struct {
        std::vector<unsigned char> file;
        const char* why;
    } cases[] = {
        {universal, "it is not a little-endian 64-bit Mach-O object (a universal one holds "
                    "several: name one machine's)"},
        {{0xce, 0xfa, 0xed, 0xfe, 7, 0, 0, 0},
         "it is not a little-endian 64-bit Mach-O object "
         "(a universal one holds several: name one "
         "machine's)"},
        {executable, "it is not a relocatable object"},
        {beyond, "its load commands are not within it"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(looks_like_macho(c.file)) << c.why;
        MachOTarget target;
        EXPECT_EQ(read_macho_target(c.file, target), std::optional<std::string>(c.why)) << c.why;
    }
    EXPECT_FALSE(looks_like_macho(std::vector<unsigned char>{0x7f, 'E', 'L', 'F'}));
}

}  // namespace
