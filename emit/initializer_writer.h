// The tool's output format: a range of a file image as a brace initializer of byte values.
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <span>

#include "read_bytes.h"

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

// The same initializer for bytes read in pieces, so that memory holds a piece, not the bytes;
// with `nul`, a 0 follows them.
void write_initializer(std::FILE* out, const ReadBytes& read, ValueStyle style, bool nul);
