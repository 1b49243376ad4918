/*
 * Writes a Mach-O relocatable object that defines each array as an external symbol in one constant
 * section, and reads from an existing object the machine, version commands and symbol visibility
 * it was built with. laid_out settles every offset first; macho_object_size and write_macho_object
 * both start from it, so for the same arrays and form the size reported is that of the layout
 * written. The writer puts headers, arrays, symbols and names in file order. Call
 * macho_object_size before writing: the offsets in the headers are 32 bits wide, and it gives
 * nothing when the file would outgrow them.
 */
#include "macho_object_writer.h"

#include <algorithm>
#include <bit>
#include <numeric>
#include <string_view>

namespace {

// The numbers of the format (Apple's <mach-o/loader.h> and <mach-o/nlist.h>).
constexpr std::uint32_t magic_64 = 0xfeedfacf, object_file = 1;
constexpr std::uint32_t subsections_via_symbols = 0x2000;
constexpr std::uint32_t segment_64 = 0x19, symtab = 0x2, dysymtab = 0xb;
constexpr std::uint32_t version_min_macos = 0x24, version_min_ios = 0x25, version_min_tvos = 0x2f,
                        version_min_watchos = 0x30, build_version = 0x32;
// Parts of a symbol's type byte: 0xe both marks a symbol defined in a section and masks the bits
// that say so, and the other two are flags. An external symbol is thus 0xf, a private external one
// 0x1f.
constexpr std::uint8_t defined_in_section = 0xe, external = 0x1, private_external = 0x10;
constexpr std::uint64_t header_size = 32, segment_size = 72, section_size = 80, symtab_size = 24,
                        dysymtab_size = 80, symbol_size = 16;

// `align` must not be 0. For 8, an offset of 13 gives 16, and 16 stays 16.
std::uint64_t rounded_up(std::uint64_t offset, std::uint64_t align)
{
    return (offset + align - 1) / align * align;
}

// A little-endian field of `object`, or 0 past its end.
std::uint64_t field(std::span<const unsigned char> object, std::uint64_t at, std::uint64_t size)
{
    // Tested in this order so that the subtraction cannot wrap; a field that only partly fits
    // gives 0 as well.
    if (at > object.size() || object.size() - at < size)
        return 0;
    std::uint64_t value = 0;
    for (std::uint64_t i = 0; i < size; ++i)
        value |= std::uint64_t{object[static_cast<std::size_t>(at + i)]} << (8 * i);
    return value;
}

// Appends the low `size` bytes of `value`, lowest first, and drops the rest, so the value must
// fit: 0x19 in four bytes is 19 00 00 00.
void add(std::vector<unsigned char>& bytes, std::uint64_t value, std::uint64_t size)
{
    for (std::uint64_t i = 0; i < size; ++i)
        bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// Fills a fixed field of 16 bytes, padded with zeros; a longer name would be cut by the resize.
void add_name(std::vector<unsigned char>& bytes, std::string_view name)
{
    const std::size_t start = bytes.size();
    bytes.insert(bytes.end(), name.begin(), name.end());
    bytes.resize(start + 16, 0);
}

// Where everything stands in the file, settled before any of it is written.
struct Layout {
    std::vector<std::uint64_t> starts;  // each array's, in the file
    std::vector<std::size_t> by_name;   // the arrays in the order of their symbols
    std::string names;                  // the string table
    // Offsets in the file, except `commands` and `data_size`, which are lengths, and `size`, the
    // length of the whole file.
    std::uint64_t commands = 0, data = 0, data_size = 0, symbols = 0, strings = 0, size = 0;
};

Layout laid_out(std::span<const ObjectArray> arrays, const MachOForm& form)
{
    Layout layout;
    // Must equal what headers_of appends after the 32-byte header, since the header states this
    // length and the data is placed by it.
    layout.commands = segment_size + section_size + form.target.version_commands.size() +
                      symtab_size + dysymtab_size;
    // With no version commands the headers take 32 + 256 = 288 bytes, so an alignment of 64 starts
    // the data at 320.
    layout.data = rounded_up(header_size + layout.commands, std::max<std::size_t>(form.align, 8));
    std::uint64_t at = layout.data;
    for (const ObjectArray& array : arrays) {
        at = rounded_up(at, std::max<std::uint64_t>(asked_align(array, form.align), array.align));
        layout.starts.push_back(at);
        at += stored_size(array, form.nul);
    }
    layout.data_size = at - layout.data;
    // The external symbols sorted by name, as the linker looks them up.
    layout.by_name.resize(arrays.size());
    std::iota(layout.by_name.begin(), layout.by_name.end(), std::size_t{0});
    // Sorts indices, not arrays, because `starts` stays in the arrays' order. The underscore each
    // symbol gets in front is the same for all and does not alter the order.
    std::sort(layout.by_name.begin(), layout.by_name.end(),
              [&](std::size_t a, std::size_t b) { return arrays[a].name < arrays[b].name; });
    // Offset 0 in the string table means no name, so the first real name starts at 1.
    layout.names.push_back('\0');
    for (const std::size_t i : layout.by_name)
        layout.names += "_" + arrays[i].name + '\0';
    layout.names.resize(static_cast<std::size_t>(rounded_up(layout.names.size(), 8)), '\0');
    layout.symbols = rounded_up(at, 8);
    layout.strings = layout.symbols + arrays.size() * symbol_size;
    layout.size = layout.strings + layout.names.size();
    return layout;
}

// The commands must follow in the order and sizes laid_out counted.
std::vector<unsigned char> headers_of(std::span<const ObjectArray> arrays, const MachOForm& form,
                                      const Layout& layout)
{
    std::vector<unsigned char> bytes;
    add(bytes, magic_64, 4);
    add(bytes, form.target.cpu_type, 4);
    add(bytes, form.target.cpu_subtype, 4);
    add(bytes, object_file, 4);
    // The segment, symtab and dysymtab commands, and those copied from the target.
    add(bytes, 3 + form.target.version_command_count, 4);
    add(bytes, layout.commands, 4);
    // Lets the linker split the section at its symbols and drop arrays nothing refers to, which
    // works because each array has a symbol at its start.
    add(bytes, subsections_via_symbols, 4);
    add(bytes, 0, 4);
    // One unnamed segment of one section, as a compiler writes an object.
    add(bytes, segment_64, 4);
    add(bytes, segment_size + section_size, 4);
    add_name(bytes, "");
    // The segment's address is 0, so a symbol's value is simply its offset in the data.
    add(bytes, 0, 8);
    add(bytes, layout.data_size, 8);
    add(bytes, layout.data, 8);
    add(bytes, layout.data_size, 8);
    add(bytes, 7, 4);  // the protections a compiler gives an object's segment
    add(bytes, 7, 4);
    add(bytes, 1, 4);
    add(bytes, 0, 4);
    add_name(bytes, "__const");
    add_name(bytes, "__TEXT");
    add(bytes, 0, 8);
    add(bytes, layout.data_size, 8);
    add(bytes, layout.data, 4);
    // The format takes the exponent, not the alignment: 64 is written as 6. This holds only for
    // powers of two.
    add(bytes, static_cast<std::uint64_t>(std::countr_zero(form.align)), 4);
    bytes.resize(bytes.size() + 6 * 4, 0);  // no relocations, a regular section, reserved
    bytes.insert(bytes.end(), form.target.version_commands.begin(),
                 form.target.version_commands.end());
    add(bytes, symtab, 4);
    add(bytes, symtab_size, 4);
    add(bytes, layout.symbols, 4);
    add(bytes, arrays.size(), 4);
    add(bytes, layout.strings, 4);
    add(bytes, layout.names.size(), 4);
    add(bytes, dysymtab, 4);
    add(bytes, dysymtab_size, 4);
    add(bytes, 0, 4);  // no local symbols,
    add(bytes, 0, 4);
    add(bytes, 0, 4);  // every one defined here and external,
    add(bytes, arrays.size(), 4);
    add(bytes, arrays.size(), 4);  // none undefined
    add(bytes, 0, 4);
    // The twelve fields left are zero: 8 + 6 * 4 + 12 * 4 makes the 80 bytes stated above.
    bytes.resize(bytes.size() + 12 * 4, 0);
    return bytes;
}

}  // namespace

// Accepts both word sizes, both byte orders and universal files, so an object that passes here may
// still be refused by read_macho_target.
bool looks_like_macho(std::span<const unsigned char> object)
{
    const std::uint64_t magic = field(object, 0, 4);
    return object.size() >= 4 &&
           (magic == 0xfeedface || magic == magic_64 || magic == 0xcefaedfe ||
            magic == 0xcffaedfe || magic == 0xbebafeca || magic == 0xcafebabe);
}

// Returns the reason for a refusal, or nothing on success. Version commands are appended and
// counted, so pass a fresh target; after a refusal it may be partly filled.
std::optional<std::string> read_macho_target(std::span<const unsigned char> object,
                                             MachOTarget& target)
{
    if (field(object, 0, 4) != magic_64)
        return "it is not a little-endian 64-bit Mach-O object (a universal one holds several: "
               "name one machine's)";
    if (object.size() < header_size || field(object, 12, 4) != object_file)
        return "it is not a relocatable object";
    target.cpu_type = static_cast<std::uint32_t>(field(object, 4, 4));
    target.cpu_subtype = static_cast<std::uint32_t>(field(object, 8, 4));
    const std::uint64_t count = field(object, 16, 4), commands = field(object, 20, 4);
    if (commands > object.size() - header_size)
        return "its load commands are not within it";
    std::uint64_t at = header_size;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t command = field(object, at, 4), size = field(object, at + 4, 4);
        // A size below 8 could keep the loop in place, and one past the remaining commands would
        // leave them. As `at` never passes their end, the subtraction cannot wrap.
        if (size < 8 || size % 8 != 0 || size > header_size + commands - at)
            return "its load commands are not within it";
        if (command == build_version || command == version_min_macos ||
            command == version_min_ios || command == version_min_tvos ||
            command == version_min_watchos) {
            const auto first = object.begin() + static_cast<std::ptrdiff_t>(at);
            target.version_commands.insert(target.version_commands.end(), first,
                                           first + static_cast<std::ptrdiff_t>(size));
            ++target.version_command_count;
        }
        if (command == symtab && size >= symtab_size) {
            const std::uint64_t symbols = field(object, at + 8, 4),
                                symbol_count = field(object, at + 12, 4);
            // Stops at the end of the object even if the count claims more; the offset and count
            // are 32-bit values, so the 64-bit sum cannot overflow.
            for (std::uint64_t j = 0;
                 j < symbol_count && symbols + (j + 1) * symbol_size <= object.size(); ++j) {
                const std::uint64_t kind = object[symbols + j * symbol_size + 4];
                // The first external symbol defined in a section decides; if there is none,
                // `defined_hidden` keeps the value it came with.
                if ((kind & external) != 0 && (kind & defined_in_section) == defined_in_section) {
                    target.defined_hidden = (kind & private_external) != 0;
                    break;
                }
            }
        }
        at += size;
    }
    return std::nullopt;
}

std::optional<std::uint64_t> macho_object_size(std::span<const ObjectArray> arrays,
                                               const MachOForm& form)
{
    const std::uint64_t size = laid_out(arrays, form).size;
    if (size > UINT32_MAX)
        return std::nullopt;
    return size;
}

void write_macho_object(const PutBytes& put, std::span<const ObjectArray> arrays,
                        const MachOForm& form, const std::function<ReadBytes(std::size_t)>& bytes)
{
    const Layout layout = laid_out(arrays, form);
    const std::vector<unsigned char> headers = headers_of(arrays, form, layout);
    put(headers);
    std::uint64_t at = headers.size();
    put_arrays(put, arrays, layout.starts, form.nul, bytes, at);
    // Starts with the zeros that fill the gap to the symbol table, so `at` must by now be the
    // offset just after the arrays.
    std::vector<unsigned char> symbols(static_cast<std::size_t>(layout.symbols - at), 0);
    std::uint32_t name = 1;
    // The same order as the names were laid in, because `name` is found by adding up lengths: each
    // takes its own, an underscore and a 0, so after `a` at 1 the next is at 4.
    for (const std::size_t i : layout.by_name) {
        // A private external symbol can be linked to by other objects but is not exported from the
        // linked image.
        const bool hidden = arrays[i].internal || form.visibility == Visibility::hidden;
        add(symbols, name, 4);
        add(symbols, defined_in_section | external | (hidden ? private_external : 0), 1);
        add(symbols, 1, 1);  // the section, counted from 1
        add(symbols, 0, 2);
        add(symbols, layout.starts[i] - layout.data, 8);
        name += static_cast<std::uint32_t>(arrays[i].name.size() + 2);
    }
    put(symbols);
    put({reinterpret_cast<const unsigned char*>(layout.names.data()), layout.names.size()});
}
