// The object form, for compilers with MSVC's front end (cl, clang-cl), which have no .incbin: a
// COFF object that holds the bytes of each array in one read-only data section, written as a
// linker reads it, so that nothing compiles the bytes; with a table's rows, each of their
// pointers relocated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "object_arrays.h"
#include "object_names.h"
#include "read_bytes.h"

struct ObjectForm {
    Machine machine;
    std::size_t align = 1;  // a power of two up to 8192; each array starts at a multiple of it
    bool nul = false;       // a 0 byte after each array, not counted in its size
};

// The bytes of the object, the whole file, for `arrays` in `form`; nullopt where COFF cannot
// hold them, its offsets being 32-bit.
std::optional<std::uint64_t> object_size(std::span<const ObjectArray> arrays,
                                         const ObjectForm& form);

// Writes the object through `put`, in order: each array's bytes as `bytes(i)` gives those of
// arrays[i], starting at a multiple of the alignment, then a 0 with `nul` or where an array has
// no bytes, since C takes no array of size 0. Each array is an external symbol, with the
// leading _ of x86's C names; x86's objects also say that they are safe for SafeSEH
// (@feat.00), which its linker asks of every object under /safeseh. An array's pointers
// (ObjectArray::pointers) are relocations of the machine's pointer, their addends in its bytes.
// Call only where object_size gives a size.
void write_coff_object(const std::function<void(std::span<const unsigned char>)>& put,
                       std::span<const ObjectArray> arrays, const ObjectForm& form,
                       const std::function<ReadBytes(std::size_t)>& bytes);
