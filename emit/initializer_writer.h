// The tool's output format: a range of a file image as a brace initializer of byte values.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>

#include "file_image.h"

enum class ValueStyle { decimal, hexadecimal };

// The style a type letter chooses: d or D decimal, h or H hexadecimal, and none for any other.
std::optional<ValueStyle> value_style(char type_letter);

// What the writers write: the bytes of `image` at positions start up to (not including) end, in
// `style`. Settled by load_request, which alone makes one: start <= end <= image.length.
struct Excerpt {
    FileImage image;
    std::uint16_t start = 0;
    std::uint16_t end = 0;
    ValueStyle style = ValueStyle::decimal;
};

// Writes the excerpt to `out` as
//
//     \n{\n    v, v, ... twelve values a line ...\n};\n
//
// each value four columns wide: " %3d" in decimal, "%#4x" in hexadecimal. An empty range gives
// the empty initializer. The excerpt is settled, so nothing is refused here; errors writing
// `out` are left in its error indicator.
void write_initializer(std::FILE* out, const Excerpt& excerpt);
