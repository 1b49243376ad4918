#include "initializer_writer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace {

constexpr std::string_view prologue = "\n{\n    ";
constexpr std::string_view separator = ",";
constexpr std::string_view line_break = "\n    ";
constexpr std::string_view epilogue = "\n};\n";
constexpr int values_per_line = 12;

// Every byte renders in exactly four columns in both styles, so a value is a table lookup.
using Rendering = std::array<char, 4>;
using RenderingTable = std::array<Rendering, 256>;

// " %3d": a space, then the number right-aligned in three columns.
constexpr RenderingTable decimal_table()
{
    RenderingTable table{};
    for (int value = 0; value < 256; ++value) {
        Rendering& r = table[static_cast<std::size_t>(value)];
        r = {' ', ' ', ' ', static_cast<char>('0' + value % 10)};
        if (value >= 10)
            r[2] = static_cast<char>('0' + value / 10 % 10);
        if (value >= 100)
            r[1] = static_cast<char>('0' + value / 100);
    }
    return table;
}

// "%#4x": lower-case hexadecimal with 0x before all but zero, right-aligned in four columns.
constexpr RenderingTable hexadecimal_table()
{
    constexpr std::string_view digits = "0123456789abcdef";
    RenderingTable table{};
    table[0] = {' ', ' ', ' ', '0'};
    for (int value = 1; value < 256; ++value) {
        const char low = digits[static_cast<std::size_t>(value % 16)];
        const char high = digits[static_cast<std::size_t>(value / 16)];
        table[static_cast<std::size_t>(value)] =
            value < 16 ? Rendering{' ', '0', 'x', low} : Rendering{'0', 'x', high, low};
    }
    return table;
}

constexpr RenderingTable decimal_renderings = decimal_table();
constexpr RenderingTable hexadecimal_renderings = hexadecimal_table();

const RenderingTable* renderings_for(char type_letter)
{
    switch (type_letter) {
    case 'd':
    case 'D':
        return &decimal_renderings;
    case 'h':
    case 'H':
        return &hexadecimal_renderings;
    default:
        return nullptr;
    }
}

// Output is gathered here and handed to the stream in large pieces: one stream call per value
// would cost more than the formatting itself.
constexpr std::size_t chunk_size = 32 * 1024;
// The most one value adds: a separator, a line break and the value.
constexpr std::size_t max_per_value = separator.size() + line_break.size() + sizeof(Rendering);

struct Chunk {
    std::FILE* out;
    std::size_t used;
    char data[chunk_size];  // left uninitialised: only data[0, used) is ever read
};

void put(Chunk& chunk, const char* text, std::size_t size)
{
    std::memcpy(chunk.data + chunk.used, text, size);
    chunk.used += size;
}

void put(Chunk& chunk, std::string_view text)
{
    put(chunk, text.data(), text.size());
}

void flush(Chunk& chunk)
{
    std::fwrite(chunk.data, 1, chunk.used, chunk.out);
    chunk.used = 0;
}

}  // namespace

bool write_initializer(std::FILE* out, const FileImage& image, std::uint16_t start,
                       std::uint16_t end, char type_letter)
{
    end = std::min(end, image.length);
    const RenderingTable* renderings = renderings_for(type_letter);
    // The letter matters only when there is a value to render.
    if (start < end && renderings == nullptr)
        return false;

    Chunk chunk;
    chunk.out = out;
    chunk.used = 0;
    put(chunk, prologue);
    int line_count = -1;
    for (std::size_t position = start; position < end; ++position) {
        if (chunk.used > chunk_size - max_per_value)
            flush(chunk);
        if (position != start)
            put(chunk, separator);
        if (++line_count == values_per_line) {
            line_count = 0;
            put(chunk, line_break);
        }
        put(chunk, (*renderings)[image.bytes[position]].data(), sizeof(Rendering));
    }
    if (chunk.used > chunk_size - epilogue.size())
        flush(chunk);
    put(chunk, epilogue);
    flush(chunk);
    return true;
}
