#include "coff_object_writer.h"

#include <algorithm>
#include <bit>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// The sizes of the headers and records of the format (Microsoft's PE/COFF specification).
constexpr std::uint64_t file_header_size = 20;
constexpr std::uint64_t section_header_size = 40;
constexpr std::uint64_t symbol_size = 18;

constexpr std::uint32_t initialized_data = 0x00000040;
constexpr std::uint32_t readable = 0x40000000;
constexpr std::uint32_t relocations_overflow = 0x01000000;  // IMAGE_SCN_LNK_NRELOC_OVFL
constexpr std::uint64_t relocation_size = 10;
constexpr std::uint64_t most_relocations = 0xffff;  // in the section header's own field
constexpr std::uint8_t external = 2;
constexpr std::uint8_t static_class = 3;
constexpr std::int16_t absolute_section = -1;

// Little-endian fields, gathered before they are put.
struct Record {
    std::vector<unsigned char> bytes;

    void add(std::uint64_t value, int size)
    {
        for (int i = 0; i < size; ++i)
            bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
    }
    void add(std::string_view text, std::size_t size)
    {
        for (std::size_t i = 0; i < size; ++i)
            bytes.push_back(i < text.size() ? static_cast<unsigned char>(text[i]) : 0);
    }
};

std::uint64_t rounded_up(std::uint64_t offset, std::size_t align)
{
    return (offset + align - 1) / align * align;
}

// A pointer's width, and its relocation's type (IMAGE_REL_AMD64_ADDR64, _I386_DIR32,
// _ARM64_ADDR64), which takes the addend from the bytes relocated.
std::size_t pointer_width(Machine machine)
{
    return machine == Machine::x86 ? 4 : 8;
}
std::uint16_t pointer_relocation(Machine machine)
{
    return machine == Machine::x64 ? 0x0001 : machine == Machine::x86 ? 0x0006 : 0x000e;
}

// Where each array starts in the section, at a multiple of the alignment (and of its own, and
// of a pointer's where it holds pointers), where they end, the section's alignment, and the
// count of relocations, with the record that holds their count where the header cannot.
struct Layout {
    std::vector<std::uint64_t> starts;
    std::uint64_t size = 0, align = 1, relocations = 0, records = 0;
};

Layout laid_out(std::span<const ObjectArray> arrays, const ObjectForm& form)
{
    Layout layout;
    layout.align = form.align;
    for (const ObjectArray& array : arrays) {
        const std::uint64_t align =
            std::max<std::uint64_t>({asked_align(array, form.align), array.align,
                                     array.pointers.empty() ? 1 : pointer_width(form.machine)});
        layout.align = std::max(layout.align, align);
        layout.size = rounded_up(layout.size, static_cast<std::size_t>(align));
        layout.starts.push_back(layout.size);
        layout.size += stored_size(array, form.nul);
        layout.relocations += array.pointers.size();
    }
    layout.records = layout.relocations + (layout.relocations > most_relocations ? 1 : 0);
    return layout;
}

// The symbol's name as the machine's C compiler gives it.
std::string symbol_name(std::string_view name, Machine machine)
{
    std::string symbol = machine == Machine::x86 ? "_" : "";
    symbol += name;
    return symbol;
}

// A symbol: its name in place where it fits in 8 bytes, else at `strings`' end.
void add_symbol(Record& symbols, std::string& strings, std::string_view name, std::uint32_t value,
                std::int16_t section, std::uint8_t storage)
{
    if (name.size() <= 8) {
        symbols.add(name, 8);
    } else {
        symbols.add(0, 4);
        symbols.add(4 + strings.size(), 4);
        strings += name;
        strings += '\0';
    }
    symbols.add(value, 4);
    symbols.add(static_cast<std::uint16_t>(section), 2);
    symbols.add(0, 2);  // no type
    symbols.add(storage, 1);
    symbols.add(0, 1);  // no auxiliary records
}

}  // namespace

std::optional<std::uint64_t> object_size(std::span<const ObjectArray> arrays,
                                         const ObjectForm& form)
{
    std::uint64_t strings = 4;
    for (const ObjectArray& array : arrays)
        if (const std::string name = symbol_name(array.name, form.machine); name.size() > 8)
            strings += name.size() + 1;
    const std::uint64_t symbols = arrays.size() + (form.machine == Machine::x86 ? 1 : 0);
    const Layout layout = laid_out(arrays, form);
    const std::uint64_t size = file_header_size + section_header_size + layout.size +
                               layout.records * relocation_size + symbols * symbol_size + strings;
    if (size > UINT32_MAX)
        return std::nullopt;
    return size;
}

void write_coff_object(const std::function<void(std::span<const unsigned char>)>& put,
                       std::span<const ObjectArray> arrays, const ObjectForm& form,
                       const std::function<ReadBytes(std::size_t)>& bytes)
{
    const std::uint64_t data_at = file_header_size + section_header_size;
    const Layout layout = laid_out(arrays, form);
    const std::uint64_t data_size = layout.size;
    Record symbols;
    std::string strings;
    const std::uint64_t first_symbol = form.machine == Machine::x86 ? 1 : 0;
    if (form.machine == Machine::x86)
        add_symbol(symbols, strings, "@feat.00", 1, absolute_section, static_class);
    for (std::size_t i = 0; i < arrays.size(); ++i)
        add_symbol(symbols, strings, symbol_name(arrays[i].name, form.machine),
                   static_cast<std::uint32_t>(layout.starts[i]), 1, external);

    Record headers;
    headers.add(static_cast<std::uint16_t>(form.machine), 2);
    headers.add(1, 2);  // one section
    headers.add(0, 4);  // no time, so that a build is reproducible
    // The symbols follow the data and its relocations.
    headers.add(data_at + data_size + layout.records * relocation_size, 4);
    headers.add(symbols.bytes.size() / symbol_size, 4);
    headers.add(0, 2);  // no optional header: an object
    headers.add(0, 2);
    headers.add(".rdata", 8);
    headers.add(0, 4);  // virtual size and address: an image's
    headers.add(0, 4);
    headers.add(data_size, 4);
    headers.add(data_size == 0 ? 0 : data_at, 4);
    headers.add(layout.records == 0 ? 0 : data_at + data_size, 4);
    headers.add(0, 4);  // no line numbers
    headers.add(std::min(layout.records, most_relocations), 2);
    headers.add(0, 2);
    // IMAGE_SCN_ALIGN_<n>BYTES is log2(n) + 1 in bits 20 to 23.
    const auto align_bits = static_cast<std::uint32_t>(std::countr_zero(layout.align) + 1) << 20;
    headers.add(initialized_data | readable | align_bits |
                    (layout.records > most_relocations ? relocations_overflow : 0),
                4);
    put(headers.bytes);

    std::uint64_t at = 0;
    const std::size_t width = pointer_width(form.machine);
    std::vector<unsigned char> held;
    put_arrays(
        put, arrays, layout.starts, form.nul,
        [&](std::size_t i) {
            return arrays[i].pointers.empty()
                       ? bytes(i)
                       : with_addends(arrays[i], bytes(i), width, false, held);
        },
        at);
    // Each pointer a relocation of the symbol of the array it points into; more than the header
    // holds are counted, themselves with, by a first record.
    Record relocations;
    if (layout.records > most_relocations) {
        relocations.add(layout.records, 4);
        relocations.add(0, 4);
        relocations.add(0, 2);
    }
    for (std::size_t i = 0; i < arrays.size(); ++i)
        for (const ObjectPointer& pointer : arrays[i].pointers) {
            relocations.add(layout.starts[i] + pointer.at, 4);
            relocations.add(first_symbol + pointer.to, 4);
            relocations.add(pointer_relocation(form.machine), 2);
        }
    put(relocations.bytes);
    put(symbols.bytes);
    Record table;
    table.add(4 + strings.size(), 4);
    table.add(strings, strings.size());
    put(table.bytes);
}
