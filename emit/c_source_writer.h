// The linkable form: C source that defines a range of a file image as a named array and its
// size, and the header that declares them. Both compile as C and as C++, where the names keep
// C linkage, so one definition serves a whole program.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string_view>

#include "initializer_writer.h"

// Writes, for the bytes of the excerpt,
//
//     const unsigned char <name>[] = <the initializer of write_initializer>
//     const size_t <name>_size = sizeof <name>;
//
// with the array aligned to `align` bytes where it is above 1 (a power of two). An empty range
// gives a one-byte array holding 0 and a size of 0, since C takes no array of size 0. `name` is
// a checked identifier (see c_names.h); nothing is refused here.
void write_c_source(std::FILE* out, const Excerpt& excerpt, std::string_view name,
                    std::size_t align);

// Writes the header that declares what write_c_source defines under `name`, guarded by
// VORTELL_<name>_H, the name in its own case.
void write_c_header(std::FILE* out, std::string_view name);
