#include "initializer_writer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view prologue = "\n{\n    ";
constexpr std::string_view separator = ",";
constexpr std::string_view line_break = "\n    ";
constexpr std::string_view epilogue = "\n};\n";
constexpr std::size_t values_per_line = 12;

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

// A value followed by its separator, padded to eight bytes so that one fixed-size copy places
// it and the next value overwrites the padding: a copy of a known size is a single move.
using Field = std::array<char, 8>;
using FieldTable = std::array<Field, 256>;
constexpr std::size_t field_step = sizeof(Rendering) + separator.size();
// The copies above rely on these: each piece fits in one padded field, and the last value of a
// range drops its separator by stepping back one character.
static_assert(field_step <= sizeof(Field));
static_assert(line_break.size() <= sizeof(Field));
static_assert(separator.size() == 1);

constexpr FieldTable fields_of(const RenderingTable& renderings)
{
    FieldTable fields{};
    for (std::size_t value = 0; value < 256; ++value) {
        std::copy(renderings[value].begin(), renderings[value].end(), fields[value].begin());
        fields[value][sizeof(Rendering)] = separator[0];
    }
    return fields;
}

constexpr Field padded(std::string_view text)
{
    Field field{};
    std::copy(text.begin(), text.end(), field.begin());
    return field;
}

constexpr FieldTable decimal_fields = fields_of(decimal_table());
constexpr FieldTable hexadecimal_fields = fields_of(hexadecimal_table());
constexpr Field line_break_field = padded(line_break);

const FieldTable& fields_for(ValueStyle style)
{
    return style == ValueStyle::decimal ? decimal_fields : hexadecimal_fields;
}

// Output is gathered here and handed to the stream in large pieces: one stream call per value
// would cost more than the formatting itself. The size is the measured best (docs/performance.md).
constexpr std::size_t chunk_size = 32 * 1024;
// The most one line of values writes, padding included.
constexpr std::size_t line_room = values_per_line * field_step + sizeof(Field);

struct Chunk {
    std::FILE* out;
    std::size_t used;
    char data[chunk_size];  // left uninitialised: only data[0, used) is ever read
};

void put(Chunk& chunk, std::string_view text)
{
    std::memcpy(chunk.data + chunk.used, text.data(), text.size());
    chunk.used += text.size();
}

void flush(Chunk& chunk)
{
    std::fwrite(chunk.data, 1, chunk.used, chunk.out);
    chunk.used = 0;
}

// Writes `count` values, each followed by its separator, at `out` and moves `out` past them.
inline void put_fields(char*& out, const FieldTable& fields, const unsigned char* bytes,
                       std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        std::memcpy(out + i * field_step, fields[bytes[i]].data(), sizeof(Field));
    out += count * field_step;
}

}  // namespace

std::optional<ValueStyle> value_style(char type_letter)
{
    switch (type_letter) {
    case 'd':
    case 'D':
        return ValueStyle::decimal;
    case 'h':
    case 'H':
        return ValueStyle::hexadecimal;
    default:
        return std::nullopt;
    }
}

namespace {

// Writes the values of `bytes` into `chunk`: full lines end in a separator and a line break,
// the last line holds the rest (1 to 12) and ends without a separator, unless `more` values
// follow, when it ends as a full line does.
void put_values(Chunk& chunk, const FieldTable& fields, std::span<const unsigned char> bytes,
                bool more)
{
    const unsigned char* next = bytes.data();
    const unsigned char* const last = bytes.data() + bytes.size();
    while (next < last) {
        if (chunk_size - chunk.used < line_room)
            flush(chunk);
        char* text = chunk.data + chunk.used;
        const auto remaining = static_cast<std::size_t>(last - next);
        if (remaining > values_per_line || (more && remaining == values_per_line)) {
            put_fields(text, fields, next, values_per_line);
            std::memcpy(text, line_break_field.data(), sizeof(Field));
            text += line_break.size();
            next += values_per_line;
        } else {
            put_fields(text, fields, next, remaining);
            text -= separator.size();
            next = last;
        }
        chunk.used = static_cast<std::size_t>(text - chunk.data);
    }
}

void end_initializer(Chunk& chunk)
{
    if (chunk_size - chunk.used < epilogue.size())
        flush(chunk);
    put(chunk, epilogue);
    flush(chunk);
}

}  // namespace

void write_initializer(std::FILE* out, std::span<const unsigned char> bytes, ValueStyle style)
{
    Chunk chunk;
    chunk.out = out;
    chunk.used = 0;
    put(chunk, prologue);
    put_values(chunk, fields_for(style), bytes, false);
    end_initializer(chunk);
}

void write_tool_output(std::FILE* out, std::span<const unsigned char> bytes, ValueStyle style)
{
    write_initializer(out, bytes, style);
    std::fputs("\n", out);
}

void write_initializer(std::FILE* out, const ReadBytes& read, ValueStyle style, bool nul)
{
    // Whole lines a piece, read one piece ahead, so that only the last may end a line early.
    constexpr std::size_t piece = values_per_line * 16384;
    std::vector<unsigned char> held(piece + 1), ahead(piece + 1);
    Chunk chunk;
    chunk.out = out;
    chunk.used = 0;
    put(chunk, prologue);
    std::size_t got = read({held.data(), piece});
    while (got == piece) {
        const std::size_t next = read({ahead.data(), piece});
        if (next == 0)
            break;
        put_values(chunk, fields_for(style), {held.data(), got}, true);
        std::swap(held, ahead);
        got = next;
    }
    if (nul)
        held[got++] = 0;
    put_values(chunk, fields_for(style), {held.data(), got}, false);
    end_initializer(chunk);
}
