// The linkable form: C source that defines a range of a file image as a named array and its
// size, and the header that declares them. Both compile as C and as C++, where the names keep
// C linkage, so one definition serves a whole program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "file_image.h"

// Writes, for the bytes of `image` at positions start up to (not including) end,
//
//     const unsigned char <name>[] = <the initializer of write_initializer>
//     const size_t <name>_size = sizeof <name>;
//
// with the array aligned to `align` bytes where it is above 1 (a power of two). An empty range
// gives a one-byte array holding 0 and a size of 0, since C takes no array of size 0. Returns
// false, having written nothing, where write_initializer refuses the type letter.
bool write_c_source(std::FILE* out, const FileImage& image, std::uint16_t start,
                    std::uint16_t end, char type_letter, std::string_view name, std::size_t align);

// Writes the header that declares what write_c_source defines under `name`, guarded by
// VORTELL_<NAME>_H.
void write_c_header(std::FILE* out, std::string_view name);
