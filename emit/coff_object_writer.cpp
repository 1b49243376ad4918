#include "coff_object_writer.h"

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

// Where each array starts in the section, at a multiple of the alignment, and where it ends.
struct Layout {
    std::vector<std::uint64_t> starts;
    std::uint64_t size = 0;
};

Layout laid_out(std::span<const ObjectArray> arrays, const ObjectForm& form)
{
    Layout layout;
    for (const ObjectArray& array : arrays) {
        layout.size = rounded_up(layout.size, form.align);
        layout.starts.push_back(layout.size);
        layout.size += stored_size(array, form.nul);
    }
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

std::optional<Machine> machine_named(std::string_view name)
{
    constexpr std::pair<std::string_view, Machine> names[] = {
        {"x64", Machine::x64}, {"x86", Machine::x86}, {"arm64", Machine::arm64}};
    return value_named(name, names);
}

std::optional<std::uint64_t> object_size(std::span<const ObjectArray> arrays,
                                         const ObjectForm& form)
{
    std::uint64_t strings = 4;
    for (const ObjectArray& array : arrays)
        if (const std::string name = symbol_name(array.name, form.machine); name.size() > 8)
            strings += name.size() + 1;
    const std::uint64_t symbols = arrays.size() + (form.machine == Machine::x86 ? 1 : 0);
    const std::uint64_t size = file_header_size + section_header_size +
                               laid_out(arrays, form).size + symbols * symbol_size + strings;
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
    if (form.machine == Machine::x86)
        add_symbol(symbols, strings, "@feat.00", 1, absolute_section, static_class);
    for (std::size_t i = 0; i < arrays.size(); ++i)
        add_symbol(symbols, strings, symbol_name(arrays[i].name, form.machine),
                   static_cast<std::uint32_t>(layout.starts[i]), 1, external);

    Record headers;
    headers.add(static_cast<std::uint16_t>(form.machine), 2);
    headers.add(1, 2);                    // one section
    headers.add(0, 4);                    // no time, so that a build is reproducible
    headers.add(data_at + data_size, 4);  // the symbols follow the data
    headers.add(symbols.bytes.size() / symbol_size, 4);
    headers.add(0, 2);  // no optional header: an object
    headers.add(0, 2);
    headers.add(".rdata", 8);
    headers.add(0, 4);  // virtual size and address: an image's
    headers.add(0, 4);
    headers.add(data_size, 4);
    headers.add(data_size == 0 ? 0 : data_at, 4);
    headers.add(0, 4);  // no relocations
    headers.add(0, 4);  // no line numbers
    headers.add(0, 2);
    headers.add(0, 2);
    // IMAGE_SCN_ALIGN_<n>BYTES is log2(n) + 1 in bits 20 to 23.
    const auto align_bits = static_cast<std::uint32_t>(std::countr_zero(form.align) + 1) << 20;
    headers.add(initialized_data | readable | align_bits, 4);
    put(headers.bytes);

    std::uint64_t at = 0;
    put_arrays(put, arrays, layout.starts, form.nul, bytes, at);
    put(symbols.bytes);
    Record table;
    table.add(4 + strings.size(), 4);
    table.add(strings, strings.size());
    put(table.bytes);
}
