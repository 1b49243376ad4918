// The tool's output format: a range of a file image as a brace initializer of byte values.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <optional>
#include <span>

enum class ValueStyle { decimal, hexadecimal };

// The style a type letter chooses: d or D decimal, h or H hexadecimal, and none for any other.
std::optional<ValueStyle> value_style(char type_letter);

// Writes `bytes` to `out` as
//
//     \n{\n    v, v, ... twelve values a line ...\n};\n
//
// each value four columns wide: " %3d" in decimal, "%#4x" in hexadecimal. No bytes give the
// empty initializer. What to write is settled before (see request.h), so nothing is refused
// here; errors writing `out` are left in its error indicator.
void write_initializer(std::FILE* out, std::span<const unsigned char> bytes, ValueStyle style);

// What the tool prints for `bytes`: the initializer, then its closing line feed.
void write_tool_output(std::FILE* out, std::span<const unsigned char> bytes, ValueStyle style);

// Room for a piece of a file's bytes, on a page boundary: the system copies a read into it about
// four times faster than into room 16 bytes past one, as an allocation of 1 MiB is (measured).
struct Piece {
    alignas(4096) unsigned char bytes[std::size_t{1} << 20];
};

// Bytes given in pieces: each call fills as much of the buffer it is given as the bytes go on,
// and returns how many it put there, fewer than it was given only where they end.
using ReadBytes = std::function<std::size_t(std::span<unsigned char>)>;

// The same initializer for bytes read in pieces, so that memory holds a piece, not the bytes;
// with `nul`, a 0 follows them.
void write_initializer(std::FILE* out, const ReadBytes& read, ValueStyle style, bool nul);
