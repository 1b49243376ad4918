// The tool's output format: a range of a file image as a brace initializer of byte values.
#pragma once

#include <cstdint>
#include <cstdio>

#include "file_image.h"

// Writes the bytes of `image` at positions start up to (not including) end to `out` as
//
//     \n{\n    v, v, ... twelve values a line ...\n};\n
//
// each value four columns wide: " %3d" for type letter d or D, "%#4x" for h or H. An `end`
// past the image's length is taken as the length; a `start` at or past `end` gives the empty
// initializer. Returns false, having written nothing, when the range holds bytes and the type
// letter is none of d, D, h, H. Errors writing `out` are left in its error indicator.
bool write_initializer(std::FILE* out, const FileImage& image, std::uint16_t start,
                       std::uint16_t end, char type_letter);

// Whether `type_letter` chooses a value style: d or D (decimal), h or H (hexadecimal).
bool is_value_style(char type_letter);
