/*
 * Builds a relocatable ELF object that holds each array in a section of its own under a global
 * symbol, for a target that read_elf_target learns from an existing object. laid_out settles every
 * offset, size and index before a byte is written; elf_object_size and write_elf_object both call
 * it, so they agree as long as they get the same arrays and form. The writer then puts the parts
 * in file order, counting the bytes in `at` to pad between them. Array i is section 1 + i and
 * symbol 1 + i throughout. Arrays with pointers need a target for which holds_pointers is true.
 */
#include "elf_object_writer.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

namespace {

bool has_pointers(std::span<const ObjectArray> arrays)
{
    return std::any_of(arrays.begin(), arrays.end(),
                       [](const ObjectArray& array) { return !array.pointers.empty(); });
}

// The numbers of the format, by their names in the System V ABI's "Object Files" chapter and
// each processor's supplement (<elf.h> spells them so where a system has it).
constexpr std::uint8_t ELFCLASS32 = 1, ELFCLASS64 = 2, ELFDATA2LSB = 1, ELFDATA2MSB = 2,
                       EV_CURRENT = 1;
constexpr std::uint16_t ET_REL = 1;
constexpr std::uint16_t EM_NONE = 0, EM_386 = 3, EM_PPC = 20, EM_PPC64 = 21, EM_S390 = 22,
                        EM_ARM = 40, EM_X86_64 = 62, EM_AARCH64 = 183, EM_RISCV = 243,
                        EM_LOONGARCH = 258;
constexpr std::uint32_t SHT_PROGBITS = 1, SHT_SYMTAB = 2, SHT_STRTAB = 3, SHT_RELA = 4,
                        SHT_NOTE = 7, SHT_REL = 9, SHT_SYMTAB_SHNDX = 18;
constexpr std::uint64_t SHF_WRITE = 1, SHF_ALLOC = 2, SHF_INFO_LINK = 0x40,
                        SHF_X86_64_LARGE = 0x10000000;
// From SHN_LORESERVE up, a 16-bit section index has reserved meanings, so a real index that high
// is replaced by SHN_XINDEX and kept in a wider field elsewhere.
constexpr std::uint32_t SHN_LORESERVE = 0xff00, SHN_XINDEX = 0xffff;
constexpr std::uint64_t STB_GLOBAL = 1, STB_WEAK = 2;
constexpr std::uint8_t STT_OBJECT = 1, STV_HIDDEN = 2, STV_PROTECTED = 3;
// The binding is in the high four bits and the type in the low four, so this is 0x11. Every symbol
// but the null one is written with it; what a shared library offers is settled by visibility, not
// by binding.
constexpr std::uint8_t global_object = (STB_GLOBAL << 4) | STT_OBJECT;
constexpr std::uint32_t R_386_32 = 1, R_PPC_ADDR32 = 1, R_PPC64_ADDR64 = 38, R_390_32 = 4,
                        R_390_64 = 22, R_ARM_ABS32 = 2, R_X86_64_64 = 1, R_X86_64_32 = 10,
                        R_AARCH64_ABS64 = 257, R_RISCV_32 = 1, R_RISCV_64 = 2, R_LARCH_32 = 1,
                        R_LARCH_64 = 2;
// Machines whose objects are of one class alone.
struct OneClassMachine {
    std::uint16_t machine;
    const char* name;
    bool wide;
};
// Used by read_elf_target to refuse a class that the machine does not have. A machine that exists
// in both classes, such as EM_X86_64 with x32, must stay out of this table.
constexpr OneClassMachine one_class_machines[] = {{EM_386, "EM_386", false},
                                                  {EM_ARM, "EM_ARM", false},
                                                  {EM_PPC, "EM_PPC", false},
                                                  {EM_PPC64, "EM_PPC64", true}};
// What the arrays may hold together and still lie within 2 GiB of the code that reads them.
constexpr std::uint64_t most_near = std::uint64_t{1} << 30;
// The arrays' sections come first, after the null section.
constexpr std::size_t first_array = 1;

// Sizes of the records, by class.
struct Sizes {
    std::uint64_t header, section, symbol, word;
};
// `word` is the width of the fields that grow with the class: offsets, sizes, flags and addresses.
// It is also the width of a pointer, so it serves as the alignment of pointer arrays and of the
// tables.
Sizes sizes_of(bool wide)
{
    return wide ? Sizes{64, 64, 24, 8} : Sizes{52, 40, 16, 4};
}

std::uint64_t rounded_up(std::uint64_t offset, std::uint64_t align)
{
    // Adding align - 1 before the division carries a partial step up and leaves a multiple as it
    // is: 13 with 8 gives 20 / 8 * 8 = 16, and 16 gives 23 / 8 * 8 = 16. `align` must not be 0.
    return (offset + align - 1) / align * align;
}

// Fields in the target's byte order, gathered before they are put.
struct Record {
    bool big_endian;
    std::vector<unsigned char> bytes;

    // Takes the low `size` bytes of `value` and drops what is above them, so the caller must know
    // that the value fits. The value 0x0102 in two bytes gives 01 02 in big-endian order, by
    // shifts of 8 and 0, and 02 01 in little-endian order.
    void add(std::uint64_t value, std::uint64_t size)
    {
        for (std::uint64_t i = 0; i < size; ++i) {
            const std::uint64_t shift = 8 * (big_endian ? size - 1 - i : i);
            bytes.push_back(static_cast<unsigned char>(value >> shift));
        }
    }
    void pad_to(std::uint64_t size) { bytes.resize(static_cast<std::size_t>(size), 0); }
};

// A field of `object` in its byte order, or 0 past its end.
std::uint64_t field(std::span<const unsigned char> object, bool big_endian, std::uint64_t at,
                    std::uint64_t size)
{
    // Subtracting after the first test cannot wrap, where at + size could for an offset read out
    // of a malformed object. The 0 given past the end cannot be told from a stored 0, so callers
    // that need the difference check the bounds themselves.
    if (at > object.size() || object.size() - at < size)
        return 0;
    std::uint64_t value = 0;
    for (std::uint64_t i = 0; i < size; ++i) {
        const std::uint64_t byte = object[static_cast<std::size_t>(at + i)];
        value |= byte << (8 * (big_endian ? size - 1 - i : i));
    }
    return value;
}

// What a section header holds, apart from the address, which add_section writes as 0. laid_out
// fills it by position, so a change in the order of these fields has to be made in each of its
// initializers too.
struct Section {
    std::uint32_t name, type;
    std::uint64_t flags, offset, size;
    std::uint32_t link, info;
    std::uint64_t align, entry_size;
};

// How the machine relocates a pointer of its own width to a symbol: the relocation's type, and
// whether the record holds the addend (RELA) or the bytes relocated do (REL).
struct PointerRelocation {
    std::uint32_t type;
    bool addend_in_record;
};

// The machines' own numbers (each processor's ELF supplement).
std::optional<PointerRelocation> pointer_relocation(const ElfTarget& target)
{
    const bool wide = target.wide;
    // A machine and class with no entry here gives nullopt, which holds_pointers passes on as
    // false. The numbers are only meaningful together with the machine: 1 is R_386_32 on one and
    // R_X86_64_64 on another.
    switch (target.machine) {
    case EM_386:
        return wide ? std::nullopt : std::optional<PointerRelocation>({R_386_32, false});
    case EM_PPC:
        return wide ? std::nullopt : std::optional<PointerRelocation>({R_PPC_ADDR32, true});
    case EM_PPC64:
        return wide ? std::optional<PointerRelocation>({R_PPC64_ADDR64, true}) : std::nullopt;
    case EM_S390:  // s390x and s390
        return PointerRelocation{wide ? R_390_64 : R_390_32, true};
    case EM_ARM:
        return wide ? std::nullopt : std::optional<PointerRelocation>({R_ARM_ABS32, false});
    case EM_X86_64:  // and x32
        return PointerRelocation{wide ? R_X86_64_64 : R_X86_64_32, true};
    case EM_AARCH64:  // not ILP32
        return wide ? std::optional<PointerRelocation>({R_AARCH64_ABS64, true}) : std::nullopt;
    case EM_RISCV:
        return PointerRelocation{wide ? R_RISCV_64 : R_RISCV_32, true};
    case EM_LOONGARCH:
        return PointerRelocation{wide ? R_LARCH_64 : R_LARCH_32, true};
    }
    return std::nullopt;
}

// The size of a relocation's record.
std::uint64_t relocation_size(const ElfTarget& target)
{
    const std::uint64_t word = sizes_of(target.wide).word;
    // The target must have a pointer relocation, since the optional is read unchecked. A record is
    // an offset and an info word, plus an addend in the RELA form: 24 bytes for x86-64, 12 for x32
    // and 8 for EM_386.
    return pointer_relocation(target)->addend_in_record ? 3 * word : 2 * word;
}

// Where everything stands in the file, settled before any of it is written.
struct Layout {
    std::vector<Section> sections;  // the null section first
    std::string section_names, symbol_names;
    std::size_t symbols = 0, names = 0;  // the indexes of the symbol table and the names
    std::uint64_t section_headers = 0, size = 0;
    bool extended = false;  // more sections than the header's fields hold
};

// Sections are added in the order in which write_elf_object puts their contents, and `at` runs
// along as the file offset. The writer finds sections by counting from this order, so a section
// added or moved here needs the same change there.
Layout laid_out(std::span<const ObjectArray> arrays, const ElfForm& form)
{
    const Sizes sizes = sizes_of(form.target.wide);
    const std::uint64_t word = sizes.word;
    Layout layout;
    // Both string tables start with a 0 byte, so that offset 0 is the empty name, which the null
    // section and the null symbol have.
    layout.section_names.push_back('\0');
    layout.symbol_names.push_back('\0');
    // Appends a name with its terminator and gives the offset where it starts, which is what a
    // section header stores. The first name added lands at 1, after the leading 0.
    const auto named = [&](std::string_view name) {
        const auto at = static_cast<std::uint32_t>(layout.section_names.size());
        layout.section_names += name;
        layout.section_names += '\0';
        return at;
    };
    layout.sections.push_back({});
    std::uint64_t stored = 0;
    for (const ObjectArray& array : arrays)
        stored += stored_size(array, form.nul);
    // The total decides for the arrays together, not one by one. Exactly 1 GiB still goes to
    // .rodata; one byte more moves the arrays to .lrodata on 64-bit x86-64, apart from those that
    // hold pointers or are marked near, and changes nothing on other targets.
    const bool large = stored > most_near && has_large_sections(form.target);
    const std::string prefix = large ? ".lrodata." : ".rodata.";
    const std::uint64_t flags = large ? SHF_ALLOC | SHF_X86_64_LARGE : SHF_ALLOC;
    std::uint64_t at = sizes.header;
    // An array of pointers is written to where the program is loaded, then kept read-only; one
    // that the code reads itself stays near it.
    for (const ObjectArray& array : arrays) {
        const bool pointers = !array.pointers.empty();
        // The strictest of the requests wins. The section header records it for the linker, and
        // the file offset is rounded to it as well; with 8, an array that would start at 77 starts
        // at 80.
        const std::uint64_t align = std::max<std::uint64_t>(
            {asked_align(array, form.align), array.align, pointers ? word : 1});
        at = rounded_up(at, align);
        const std::uint64_t size = stored_size(array, form.nul);
        const bool written = pointers && !form.target.pointers_read_only;
        // The order of the tests matters: a pointer array that needs writing comes first, then
        // pointer arrays and near ones in plain .rodata, and the rest take the prefix chosen by
        // total size. The flags below follow the same tests and must be changed with the name.
        layout.sections.push_back({named((written                  ? ".data.rel.ro."
                                          : pointers || array.near ? ".rodata."
                                                                   : prefix) +
                                         array.name),
                                   SHT_PROGBITS,
                                   written                  ? SHF_ALLOC | SHF_WRITE
                                   : pointers || array.near ? SHF_ALLOC
                                                            : flags,
                                   at, size, 0, 0, align, 0});
        at += size;
    }
    // No stack that runs code: without it, a linker may make the program's stack executable.
    layout.sections.push_back({named(".note.GNU-stack"), SHT_PROGBITS, 0, at, 0, 0, 0, 1, 0});
    if (!form.target.property_note.empty()) {
        at = rounded_up(at, form.target.property_align);
        layout.sections.push_back({named(".note.gnu.property"), SHT_NOTE, SHF_ALLOC, at,
                                   form.target.property_note.size(), 0, 0,
                                   form.target.property_align, 0});
        at += form.target.property_note.size();
    }
    // Names go in by array order, each with its terminator, and no name is shared.
    // write_elf_object works out the offsets again from the names' lengths alone, so both must
    // keep this order.
    for (const ObjectArray& array : arrays) {
        layout.symbol_names += array.name;
        layout.symbol_names += '\0';
    }
    // One more than the arrays, for the null symbol at index 0.
    const std::uint64_t symbol_count = arrays.size() + 1;
    // The relocations of each array of pointers, then the symbol table, its section indexes
    // where they do not fit its own field, and the names.
    std::size_t relocated = 0;
    for (const ObjectArray& array : arrays)
        relocated += array.pointers.empty() ? 0 : 1;
    // The 3 are the symbol table, its names and the section names. The count must be known before
    // those sections are added, because it decides whether .symtab_shndx is needed.
    const std::size_t count = layout.sections.size() + relocated + 3;
    // The 1 is .symtab_shndx itself, which can push the count over the limit: 65279 sections would
    // fit, but with it there are 65280, which is SHN_LORESERVE.
    layout.extended = count + 1 >= SHN_LORESERVE;
    // Settled ahead of the relocation sections, since their link field has to name the symbol
    // table that comes after them.
    layout.symbols = layout.sections.size() + relocated;
    for (std::size_t i = 0; i < arrays.size(); ++i) {
        if (arrays[i].pointers.empty())
            continue;
        const bool records = pointer_relocation(form.target)->addend_in_record;
        const std::uint64_t size = arrays[i].pointers.size() * relocation_size(form.target);
        at = rounded_up(at, word);
        // Gives the relocation section the name of the section it applies to, after .rel or .rela,
        // so it must follow the choice of name made for pointer arrays above: .data.rel.ro.x goes
        // with .rela.data.rel.ro.x.
        const std::string kept = form.target.pointers_read_only ? "rodata." : "data.rel.ro.";
        // The link is the symbol table that the records refer to, and the info is the section
        // whose bytes they relocate; SHF_INFO_LINK says that info is a section index.
        layout.sections.push_back({named((records ? ".rela." : ".rel.") + kept + arrays[i].name),
                                   records ? SHT_RELA : SHT_REL, SHF_INFO_LINK, at, size,
                                   static_cast<std::uint32_t>(layout.symbols),
                                   static_cast<std::uint32_t>(first_array + i), word,
                                   relocation_size(form.target)});
        at += size;
    }
    at = rounded_up(at, sizes.word);
    const std::uint32_t names_index = static_cast<std::uint32_t>(layout.symbols + 1);
    // The link names the string table, which comes right after. The info of a symbol table is the
    // index of its first symbol that is not local, here 1, since only the null symbol is local.
    layout.sections.push_back({named(".symtab"), SHT_SYMTAB, 0, at, symbol_count * sizes.symbol,
                               names_index, 1, sizes.word, sizes.symbol});
    at += symbol_count * sizes.symbol;
    layout.sections.push_back(
        {named(".strtab"), SHT_STRTAB, 0, at, layout.symbol_names.size(), 0, 0, 1, 0});
    at += layout.symbol_names.size();
    if (layout.extended) {
        at = rounded_up(at, 4);
        // Holds one 4-byte index for each symbol, the null one included, in the symbol table's
        // order; its link says which table it extends.
        layout.sections.push_back({named(".symtab_shndx"), SHT_SYMTAB_SHNDX, 0, at,
                                   symbol_count * 4, static_cast<std::uint32_t>(layout.symbols), 0,
                                   4, 4});
        at += symbol_count * 4;
    }
    layout.names = layout.sections.size();
    // The section names include this section's own, so it has to be added before their size is
    // taken below. No name may be added after that.
    const std::uint32_t own_name = named(".shstrtab");
    layout.sections.push_back(
        {own_name, SHT_STRTAB, 0, at, layout.section_names.size(), 0, 0, 1, 0});
    at += layout.section_names.size();
    // The section headers stand last in the file, so the file's size is their offset plus one
    // header for each section, the null one included.
    layout.section_headers = rounded_up(at, sizes.word);
    layout.size = layout.section_headers + layout.sections.size() * sizes.section;
    return layout;
}

void add_header(Record& record, const ElfForm& form, const Layout& layout)
{
    const ElfTarget& target = form.target;
    const Sizes sizes = sizes_of(target.wide);
    for (const int c : {0x7f, int{'E'}, int{'L'}, int{'F'}})
        record.bytes.push_back(static_cast<unsigned char>(c));
    record.add(target.wide ? ELFCLASS64 : ELFCLASS32, 1);
    record.add(target.big_endian ? ELFDATA2MSB : ELFDATA2LSB, 1);
    record.add(EV_CURRENT, 1);
    record.add(target.os_abi, 1);
    record.add(target.abi_version, 1);
    // Nine bytes of the identification are written by now, so this adds seven zeros; the fields
    // from here on have fixed places after the 16.
    record.pad_to(16);
    record.add(ET_REL, 2);
    record.add(target.machine, 2);
    record.add(EV_CURRENT, 4);
    record.add(0, sizes.word);  // no entry point,
    record.add(0, sizes.word);  // no program headers: an object
    record.add(layout.section_headers, sizes.word);
    record.add(target.flags, 4);
    record.add(sizes.header, 2);
    record.add(0, 2);
    record.add(0, 2);
    record.add(sizes.section, 2);
    // More sections than the fields hold: the null section's size and link hold them.
    record.add(layout.extended ? 0 : layout.sections.size(), 2);
    record.add(layout.extended ? SHN_XINDEX : layout.names, 2);
}

void add_section(Record& record, const Section& section, bool wide)
{
    const std::uint64_t word = sizes_of(wide).word;
    record.add(section.name, 4);
    record.add(section.type, 4);
    record.add(section.flags, word);
    record.add(0, word);  // no address: an object
    record.add(section.offset, word);
    record.add(section.size, word);
    record.add(section.link, 4);
    record.add(section.info, 4);
    record.add(section.align, word);
    record.add(section.entry_size, word);
}

void add_symbol(Record& record, bool wide, std::uint64_t name, std::uint8_t other,
                std::uint64_t section, std::uint64_t size)
{
    // An index that the 16-bit field cannot express becomes SHN_XINDEX: section 65300 is written
    // as 0xffff, and the real number stands in .symtab_shndx.
    const std::uint64_t index = section >= SHN_LORESERVE ? SHN_XINDEX : section;
    record.add(name, 4);
    // The two classes hold the same fields in a different order: the 64-bit form puts the one-byte
    // and two-byte fields before the value and size, the 32-bit form after them.
    if (wide) {
        record.add(global_object, 1);
        record.add(other, 1);
        record.add(index, 2);
        record.add(0, 8);  // at the start of its own section
        record.add(size, 8);
    } else {
        record.add(0, 4);
        record.add(size, 4);
        record.add(global_object, 1);
        record.add(other, 1);
        record.add(index, 2);
    }
}

}  // namespace

bool holds_pointers(const ElfTarget& target)
{
    return pointer_relocation(target).has_value();
}

bool has_large_sections(const ElfTarget& target)
{
    return target.machine == EM_X86_64 && target.wide;
}

// The visibility of the first global or weak name that the symbol table at section `index`
// defines, where it defines one within the object.
std::optional<std::uint8_t> defined_visibility(std::span<const unsigned char> object,
                                               const ElfTarget& target, std::uint64_t index,
                                               std::uint64_t headers)
{
    const bool big = target.big_endian;
    const Sizes sizes = sizes_of(target.wide);
    const std::uint64_t section = headers + index * sizes.section;
    const std::uint64_t at = field(object, big, section + (target.wide ? 24 : 16), sizes.word);
    const std::uint64_t size = field(object, big, section + (target.wide ? 32 : 20), sizes.word);
    const std::uint64_t entry = sizes.symbol;
    // Where st_info, st_other and st_shndx are in an entry of each class.
    const std::uint64_t info_at = target.wide ? 4 : 12;
    // Once this holds, the loop can index the object directly, since at + size lies within it and
    // cannot wrap.
    if (at > object.size() || size > object.size() - at)
        return std::nullopt;
    // Steps by the class's own entry size and stops before a last entry that is cut short. The
    // null symbol needs no special case, as its local binding fails the test below.
    for (std::uint64_t symbol = at; symbol + entry <= at + size; symbol += entry) {
        const std::uint64_t binding = object[symbol + info_at] >> 4;
        const std::uint64_t defined_in = field(object, big, symbol + info_at + 2, 2);
        // Section index 0 marks a name that the object only refers to, whose visibility says
        // nothing of how this compiler defines one. The low two bits of st_other are the
        // visibility; the others belong to the processor.
        if ((binding == STB_GLOBAL || binding == STB_WEAK) && defined_in != 0)
            return static_cast<std::uint8_t>(object[symbol + info_at + 1] & 3);
    }
    return std::nullopt;
}

// Gives nullopt on success and the reason as text on refusal. `target` is filled along the way, so
// after a refusal it is only partly set. What some objects lack, such as the property note, keeps
// the value it came in with, so pass a fresh target.
std::optional<std::string> read_elf_target(std::span<const unsigned char> object, ElfTarget& target)
{
    // 52 bytes is the 32-bit header, the smaller of the two. A 64-bit object cut short after that
    // passes here, and its missing fields read as 0.
    if (object.size() < 52 || object[0] != 0x7f || object[1] != 'E' || object[2] != 'L' ||
        object[3] != 'F')
        return "it is not an ELF object";
    if ((object[4] != 1 && object[4] != 2) || (object[5] != 1 && object[5] != 2))
        return "its class or byte order is not one of ELF's";
    target.wide = object[4] == 2;
    target.big_endian = object[5] == 2;
    target.os_abi = object[7];
    target.abi_version = object[8];
    const bool big = target.big_endian;
    if (field(object, big, 16, 2) != ET_REL)
        return "it is not a relocatable object";
    target.machine = static_cast<std::uint16_t>(field(object, big, 18, 2));
    const Sizes sizes = sizes_of(target.wide);
    // The flags are at 48 or 36 by class, and the fields after them have the same sizes in both,
    // so the section count is 12 bytes on and the index of the names 14.
    const std::uint64_t flags_at = target.wide ? 48 : 36;
    target.flags = static_cast<std::uint32_t>(field(object, big, flags_at, 4));
    const std::uint64_t headers = field(object, big, target.wide ? 40 : 32, sizes.word);
    std::uint64_t count = field(object, big, flags_at + 12, 2);
    std::uint64_t names = field(object, big, flags_at + 14, 2);
    const std::uint64_t size_at = target.wide ? 32 : 20, link_at = target.wide ? 40 : 24;
    // An object with too many sections for the header's fields keeps the count in the null
    // section's size and the index of the names in its link, the form that this writer also uses
    // when it needs to.
    if (count == 0)
        count = field(object, big, headers + size_at, sizes.word);
    if (names == SHN_XINDEX)
        names = field(object, big, headers + link_at, 4);
    // Dividing the room left avoids a product that could overflow: with 1000 bytes and 64-byte
    // headers at 680, at most 320 / 64 = 5 sections are accepted. A count of 0 is refused too,
    // since no index of the names is below it.
    if (headers == 0 || headers > object.size() ||
        count > (object.size() - headers) / sizes.section || names >= count)
        return "its section headers are not within it";
    const auto section_field = [&](std::uint64_t index, std::uint64_t at, std::uint64_t size) {
        return field(object, big, headers + index * sizes.section + at, size);
    };
    const std::uint64_t offset_at = target.wide ? 24 : 16, align_at = target.wide ? 48 : 32;
    const std::uint64_t names_at = section_field(names, offset_at, sizes.word);
    const std::uint64_t names_size = section_field(names, size_at, sizes.word);
    if (names_at > object.size() || names_size > object.size() - names_at)
        return "its section names are not within it";
    const std::string_view all_names(reinterpret_cast<const char*>(object.data() + names_at),
                                     static_cast<std::size_t>(names_size));
    for (std::uint64_t i = 1; i < count; ++i) {
        const std::uint64_t name = section_field(i, 0, 4);
        // A name must start in the table and end there. This is what lets the views below be made
        // from a bare pointer, which reads on to the next 0 byte.
        if (name >= all_names.size() ||
            all_names.substr(static_cast<std::size_t>(name)).find('\0') == std::string_view::npos)
            continue;
        if (section_field(i, 4, 4) == SHT_SYMTAB) {
            target.defined_visibility = defined_visibility(object, target, i, headers);
            continue;
        }
        const std::string_view section(all_names.data() + name);
        // Relocations against .rodata show that the compiler leaves constant pointers in a
        // read-only section, so laid_out puts pointer arrays there too instead of in .data.rel.ro.
        if (section.starts_with(".rela.rodata") || section.starts_with(".rel.rodata"))
            target.pointers_read_only = true;
        if (std::string_view(all_names.data() + name) != ".note.gnu.property")
            continue;
        const std::uint64_t at = section_field(i, offset_at, sizes.word);
        const std::uint64_t size = section_field(i, size_at, sizes.word);
        if (at > object.size() || size > object.size() - at)
            return "its .note.gnu.property is not within it";
        target.property_note.assign(object.begin() + static_cast<std::ptrdiff_t>(at),
                                    object.begin() + static_cast<std::ptrdiff_t>(at + size));
        // A note is aligned to 4 or 8 bytes; anything else is no note this writer copies.
        const std::uint64_t align = section_field(i, align_at, sizes.word);
        if (align != 4 && align != 8)
            return "its .note.gnu.property is not aligned as a note is";
        target.property_align = align;
    }
    // A machine that no linker takes in this class: none at all, or one of a single class.
    if (target.machine == EM_NONE)
        return "it is for no machine (EM_NONE), which no linker takes";
    for (const auto& [machine, name, wide] : one_class_machines)
        if (target.machine == machine && target.wide != wide)
            return std::string("it is an ELFCLASS") + (target.wide ? "64" : "32") + " object for " +
                   name + ", whose objects are all ELFCLASS" + (wide ? "64" : "32") +
                   ": no linker takes it";
    return std::nullopt;
}

// Offsets and sizes are 4 bytes wide in a 32-bit object, so a larger file cannot be described;
// Record::add would drop their upper bytes. Ask this before write_elf_object, which does not
// check.
std::optional<std::uint64_t> elf_object_size(std::span<const ObjectArray> arrays,
                                             const ElfForm& form)
{
    const std::uint64_t size = laid_out(arrays, form).size;
    if (!form.target.wide && size > UINT32_MAX)
        return std::nullopt;
    return size;
}

void write_elf_object(const std::function<void(std::span<const unsigned char>)>& put,
                      std::span<const ObjectArray> arrays, const ElfForm& form,
                      const std::function<ReadBytes(std::size_t)>& bytes)
{
    const Layout layout = laid_out(arrays, form);
    const bool wide = form.target.wide;
    std::uint64_t at = 0;
    // Zeros up to `offset`, where the next part starts.
    const auto pad_to = [&](std::uint64_t offset) {
        // `offset` must not be before `at`, as the difference is unsigned. That holds while the
        // parts are put in laid_out's order and `at` is moved on after each of them.
        const std::vector<unsigned char> padding(static_cast<std::size_t>(offset - at), 0);
        if (!padding.empty())
            put(padding);
        at = offset;
    };
    const auto put_record = [&](const Record& record) {
        put(record.bytes);
        at += record.bytes.size();
    };
    Record header{form.target.big_endian, {}};
    add_header(header, form, layout);
    put_record(header);

    std::vector<std::uint64_t> starts;
    for (std::size_t i = 0; i < arrays.size(); ++i)
        starts.push_back(layout.sections[first_array + i].offset);
    const std::uint64_t word = sizes_of(wide).word;
    // Looked up only when some array has pointers, so a target without a pointer relocation can
    // still take plain arrays. The uses below come after a test that the array has pointers.
    const std::optional<PointerRelocation> relocation =
        has_pointers(arrays) ? pointer_relocation(form.target) : std::nullopt;
    // Where the machine keeps the addend in the bytes relocated, an array of pointers is held
    // whole (a table's rows, some bytes a file) and its addends put in.
    std::vector<unsigned char> held;
    const auto bytes_with_addends = [&](std::size_t i) {
        // On machines that take the addend from the record, the bytes go through unchanged; of
        // those that pointer_relocation knows, only EM_386 and EM_ARM go on to the line below.
        if (arrays[i].pointers.empty() || relocation->addend_in_record)
            return bytes(i);
        return with_addends(arrays[i], bytes(i), word, form.target.big_endian, held);
    };
    // `at` goes in as the bytes written so far, and the padding for the parts that follow is
    // counted from it.
    put_arrays(put, arrays, starts, form.nul, bytes_with_addends, at);
    if (!form.target.property_note.empty()) {
        // The section after the arrays is the empty .note.GNU-stack, which is always there and has
        // no bytes to put, so the property note is one further.
        pad_to(layout.sections[first_array + arrays.size() + 1].offset);
        put(form.target.property_note);
        at += form.target.property_note.size();
    }
    // Each pointer a relocation of the symbol of the array it points into.
    for (std::size_t i = 0, section = first_array + arrays.size() + 1 +
                                      (form.target.property_note.empty() ? 0 : 1);
         i < arrays.size(); ++i) {
        if (arrays[i].pointers.empty())
            continue;
        // `section` moves on only for arrays with pointers, just as laid_out adds a relocation
        // section only for those.
        pad_to(layout.sections[section++].offset);
        Record records{form.target.big_endian, {}};
        for (const ObjectPointer& pointer : arrays[i].pointers) {
            // Symbol 0 is the null symbol, so array `to` is symbol 1 + to.
            const std::uint64_t symbol = 1 + pointer.to;
            records.add(pointer.at, word);
            // The symbol and the type share one word: the type has the low 32 bits in the 64-bit
            // class and the low 8 in the 32-bit one. Symbol 3 with type 1 is 0x300000001 or 0x301.
            records.add(wide ? symbol << 32 | relocation->type : symbol << 8 | relocation->type,
                        word);
            if (relocation->addend_in_record)
                records.add(pointer.addend, word);
        }
        put_record(records);
    }

    pad_to(layout.sections[layout.symbols].offset);
    Record symbols{form.target.big_endian, {}};
    Record indexes{form.target.big_endian, {}};
    symbols.pad_to(sizes_of(wide).symbol);  // the null symbol
    indexes.add(0, 4);
    const std::uint8_t visible = form.visibility == Visibility::hidden       ? STV_HIDDEN
                                 : form.visibility == Visibility::protected_ ? STV_PROTECTED
                                                                             : 0;
    // Starts after the table's leading 0 and moves by each name's length and terminator: for the
    // names ab and c, the offsets are 1 and 1 + 2 + 1 = 4.
    std::uint64_t name = 1;
    for (std::size_t i = 0; i < arrays.size(); ++i) {
        const std::uint64_t section = first_array + i;
        // An internal array is hidden whatever visibility the form asks for. The size counts what
        // is stored, with any 0 byte added after the array.
        add_symbol(symbols, wide, name, arrays[i].internal ? STV_HIDDEN : visible, section,
                   stored_size(arrays[i], form.nul));
        indexes.add(section, 4);
        name += arrays[i].name.size() + 1;
    }
    put_record(symbols);
    // Needs no padding before it, because string tables have an alignment of 1 and laid_out placed
    // it right after the symbols. The same goes for the section names below.
    put({reinterpret_cast<const unsigned char*>(layout.symbol_names.data()),
         layout.symbol_names.size()});
    at += layout.symbol_names.size();
    if (layout.extended) {
        pad_to(layout.sections[layout.symbols + 2].offset);
        put_record(indexes);
    }
    put({reinterpret_cast<const unsigned char*>(layout.section_names.data()),
         layout.section_names.size()});
    at += layout.section_names.size();

    pad_to(layout.section_headers);
    Record sections{form.target.big_endian, {}};
    // The null section's header is all zeros unless the counts overflow the file header. laid_out
    // leaves its entry empty, so it is built here and the loop below starts at 1.
    Section null = {};
    if (layout.extended) {
        null.size = layout.sections.size();
        null.link = static_cast<std::uint32_t>(layout.names);
    }
    add_section(sections, null, wide);
    for (std::size_t i = 1; i < layout.sections.size(); ++i)
        add_section(sections, layout.sections[i], wide);
    put_record(sections);
}
