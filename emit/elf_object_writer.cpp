#include "elf_object_writer.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <utility>

namespace {

// The numbers of the format (the System V ABI's "Object Files" chapter).
constexpr std::uint16_t relocatable = 1;
constexpr std::uint32_t progbits = 1, symtab = 2, strtab = 3, note = 7, symtab_shndx = 18;
constexpr std::uint64_t alloc = 2, x86_64_large = 0x10000000;
constexpr std::uint16_t x86_64 = 62;
// What the arrays may hold together and still lie within 2 GiB of the code that reads them.
constexpr std::uint64_t most_near = std::uint64_t{1} << 30;
constexpr std::uint8_t global_object = (1 << 4) | 1;  // STB_GLOBAL, STT_OBJECT
constexpr std::uint8_t hidden = 2, protected_visibility = 3;
constexpr std::uint32_t lowest_reserved = 0xff00, extended_index = 0xffff;
// The arrays' sections come first, after the null section.
constexpr std::size_t first_array = 1;

// Sizes of the records, by class.
struct Sizes {
    std::uint64_t header, section, symbol, word;
};
Sizes sizes_of(bool wide)
{
    return wide ? Sizes{64, 64, 24, 8} : Sizes{52, 40, 16, 4};
}

std::uint64_t rounded_up(std::uint64_t offset, std::uint64_t align)
{
    return (offset + align - 1) / align * align;
}

// Fields in the target's byte order, gathered before they are put.
struct Record {
    bool big_endian;
    std::vector<unsigned char> bytes;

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
    if (at > object.size() || object.size() - at < size)
        return 0;
    std::uint64_t value = 0;
    for (std::uint64_t i = 0; i < size; ++i) {
        const std::uint64_t byte = object[static_cast<std::size_t>(at + i)];
        value |= byte << (8 * (big_endian ? size - 1 - i : i));
    }
    return value;
}

struct Section {
    std::uint32_t name, type;
    std::uint64_t flags, offset, size;
    std::uint32_t link, info;
    std::uint64_t align, entry_size;
};

// Where everything stands in the file, settled before any of it is written.
struct Layout {
    std::vector<Section> sections;  // the null section first
    std::string section_names, symbol_names;
    std::size_t symbols = 0, names = 0;  // the indexes of the symbol table and the names
    std::uint64_t section_headers = 0, size = 0;
    bool extended = false;  // more sections than the header's fields hold
};

Layout laid_out(std::span<const ObjectArray> arrays, const ElfForm& form)
{
    const Sizes sizes = sizes_of(form.target.wide);
    Layout layout;
    layout.section_names.push_back('\0');
    layout.symbol_names.push_back('\0');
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
    const bool large = stored > most_near && has_large_sections(form.target);
    const std::string prefix = large ? ".lrodata." : ".rodata.";
    const std::uint64_t flags = large ? alloc | x86_64_large : alloc;
    std::uint64_t at = sizes.header;
    for (const ObjectArray& array : arrays) {
        at = rounded_up(at, form.align);
        const std::uint64_t size = stored_size(array, form.nul);
        layout.sections.push_back(
            {named(prefix + array.name), progbits, flags, at, size, 0, 0, form.align, 0});
        at += size;
    }
    // No stack that runs code: without it, a linker may make the program's stack executable.
    layout.sections.push_back({named(".note.GNU-stack"), progbits, 0, at, 0, 0, 0, 1, 0});
    if (!form.target.property_note.empty()) {
        at = rounded_up(at, form.target.property_align);
        layout.sections.push_back({named(".note.gnu.property"), note, alloc, at,
                                   form.target.property_note.size(), 0, 0,
                                   form.target.property_align, 0});
        at += form.target.property_note.size();
    }
    for (const ObjectArray& array : arrays) {
        layout.symbol_names += array.name;
        layout.symbol_names += '\0';
    }
    const std::uint64_t symbol_count = arrays.size() + 1;
    // The symbol table, its section indexes where they do not fit its own field, and the names.
    const std::size_t count = layout.sections.size() + 3;
    layout.extended = count + 1 >= lowest_reserved;
    at = rounded_up(at, sizes.word);
    layout.symbols = layout.sections.size();
    const std::uint32_t names_index = static_cast<std::uint32_t>(layout.symbols + 1);
    layout.sections.push_back({named(".symtab"), symtab, 0, at, symbol_count * sizes.symbol,
                               names_index, 1, sizes.word, sizes.symbol});
    at += symbol_count * sizes.symbol;
    layout.sections.push_back(
        {named(".strtab"), strtab, 0, at, layout.symbol_names.size(), 0, 0, 1, 0});
    at += layout.symbol_names.size();
    if (layout.extended) {
        at = rounded_up(at, 4);
        layout.sections.push_back({named(".symtab_shndx"), symtab_shndx, 0, at, symbol_count * 4,
                                   static_cast<std::uint32_t>(layout.symbols), 0, 4, 4});
        at += symbol_count * 4;
    }
    layout.names = layout.sections.size();
    const std::uint32_t own_name = named(".shstrtab");
    layout.sections.push_back({own_name, strtab, 0, at, layout.section_names.size(), 0, 0, 1, 0});
    at += layout.section_names.size();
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
    record.add(target.wide ? 2 : 1, 1);
    record.add(target.big_endian ? 2 : 1, 1);
    record.add(1, 1);  // the current version
    record.add(target.os_abi, 1);
    record.add(target.abi_version, 1);
    record.pad_to(16);
    record.add(relocatable, 2);
    record.add(target.machine, 2);
    record.add(1, 4);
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
    record.add(layout.extended ? extended_index : layout.names, 2);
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
    const std::uint64_t index = section >= lowest_reserved ? extended_index : section;
    record.add(name, 4);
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

bool has_large_sections(const ElfTarget& target)
{
    return target.machine == x86_64 && target.wide;
}

std::optional<std::string> read_elf_target(std::span<const unsigned char> object, ElfTarget& target)
{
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
    if (field(object, big, 16, 2) != relocatable)
        return "it is not a relocatable object";
    target.machine = static_cast<std::uint16_t>(field(object, big, 18, 2));
    const Sizes sizes = sizes_of(target.wide);
    const std::uint64_t flags_at = target.wide ? 48 : 36;
    target.flags = static_cast<std::uint32_t>(field(object, big, flags_at, 4));
    const std::uint64_t headers = field(object, big, target.wide ? 40 : 32, sizes.word);
    std::uint64_t count = field(object, big, flags_at + 12, 2);
    std::uint64_t names = field(object, big, flags_at + 14, 2);
    const std::uint64_t size_at = target.wide ? 32 : 20, link_at = target.wide ? 40 : 24;
    if (count == 0)
        count = field(object, big, headers + size_at, sizes.word);
    if (names == extended_index)
        names = field(object, big, headers + link_at, 4);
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
        if (name >= all_names.size() ||
            all_names.substr(static_cast<std::size_t>(name)).find('\0') == std::string_view::npos)
            continue;
        if (std::string_view(all_names.data() + name) != ".note.gnu.property")
            continue;
        const std::uint64_t at = section_field(i, offset_at, sizes.word);
        const std::uint64_t size = section_field(i, size_at, sizes.word);
        if (at > object.size() || size > object.size() - at)
            return "its .note.gnu.property is not within it";
        target.property_note.assign(object.begin() + static_cast<std::ptrdiff_t>(at),
                                    object.begin() + static_cast<std::ptrdiff_t>(at + size));
        // A note is aligned to 4 or 8 bytes; anything else is no note this writer copies.
        const std::uint64_t align =
            std::max<std::uint64_t>(section_field(i, align_at, sizes.word), 1);
        if (align > 8 || (align & (align - 1)) != 0)
            return "its .note.gnu.property is not aligned as a note is";
        target.property_align = align;
    }
    return std::nullopt;
}

std::optional<Visibility> visibility_named(std::string_view name)
{
    constexpr std::pair<std::string_view, Visibility> names[] = {
        {"", Visibility::normal},
        {"default", Visibility::normal},
        {"hidden", Visibility::hidden},
        {"internal", Visibility::hidden},
        {"protected", Visibility::protected_}};
    return value_named(name, names);
}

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
    put_arrays(put, arrays, starts, form.nul, bytes, at);
    if (!form.target.property_note.empty()) {
        pad_to(layout.sections[first_array + arrays.size() + 1].offset);
        put(form.target.property_note);
        at += form.target.property_note.size();
    }

    pad_to(layout.sections[layout.symbols].offset);
    Record symbols{form.target.big_endian, {}};
    Record indexes{form.target.big_endian, {}};
    symbols.pad_to(sizes_of(wide).symbol);  // the null symbol
    indexes.add(0, 4);
    const std::uint8_t visible = form.visibility == Visibility::hidden       ? hidden
                                 : form.visibility == Visibility::protected_ ? protected_visibility
                                                                             : 0;
    std::uint64_t name = 1;
    for (std::size_t i = 0; i < arrays.size(); ++i) {
        const std::uint64_t section = first_array + i;
        add_symbol(symbols, wide, name, arrays[i].internal ? hidden : visible, section,
                   stored_size(arrays[i], form.nul));
        indexes.add(section, 4);
        name += arrays[i].name.size() + 1;
    }
    put_record(symbols);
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
