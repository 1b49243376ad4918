// The linkable form: C source that defines bytes as a named array and its size, and the header
// that declares them. Both compile as C and as C++, where the names keep C linkage, so one
// definition serves a whole program.
#pragma once

#include <cstddef>
#include <cstdio>
#include <span>
#include <string_view>

#include "initializer_writer.h"

struct LinkableForm {
    std::string_view name;  // checked: see c_names.h
    std::size_t align = 1;  // a power of two; above 1, the array starts at a multiple of it
    bool nul = false;       // a 0 byte after the array, not counted in its size
};

// Writes
//
//     const unsigned char <name>[] = <the initializer of write_initializer>
//     const size_t <name>_size = sizeof <name>;
//
// for `bytes`. No bytes give a one-byte array holding 0 and a size of 0, since C takes no array
// of size 0. This is the portable form: any C or C++ compiler takes it, at a cost that grows
// with the bytes.
void write_c_source(std::FILE* out, std::span<const unsigned char> bytes, ValueStyle style,
                    const LinkableForm& form);

// The same for the `size` bytes that `read` gives in pieces.
void write_c_source(std::FILE* out, std::size_t size, const ReadBytes& read, ValueStyle style,
                    const LinkableForm& form);

// Writes C source whose array holds the `size` bytes of the file at `bytes_path`, an absolute
// path, brought in by the assembler's .incbin as they are: the form GCC and Clang compile at the
// speed of a copy, for ELF, COFF (MinGW) and Mach-O alike. The file must hold exactly the bytes
// that `size` counts, so both come from one read.
// A line gives `copy_digest`, the digest of the copy's bytes, so that new bytes give a new text.
void write_assembler_source(std::FILE* out, std::size_t size, std::string_view bytes_path,
                            std::string_view copy_digest, const LinkableForm& form);

// Writes C source that gives <name>_size, `size`, for an array that an object defines (see
// coff_object_writer.h). It names nothing the bytes alone decide, so that new bytes of the same
// size leave it as it was and nothing compiles again.
void write_object_source(std::FILE* out, std::size_t size, const LinkableForm& form);

// Writes the header that declares what the sources define under `name`, guarded by
// VORTELL_ARRAY_<name>_H (see header_guard).
void write_c_header(std::FILE* out, std::string_view name);
