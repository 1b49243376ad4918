// The arrays an object that vortell-embed writes defines, whatever its format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "read_bytes.h"

// A pointer that an array holds `at` bytes into it, to the array at `to` among those of the
// object, `addend` bytes into that one; its bytes in the array are zeros.
struct ObjectPointer {
    std::uint64_t at;
    std::size_t to;
    std::uint64_t addend;
};

struct ObjectArray {
    std::string name;  // as C names it; the object gives it as that machine's C compiler does
    std::size_t size;
    bool internal = false;  // reached through the table alone: hidden from other libraries
    bool near = false;      // read by the code itself, so kept within its reach
    std::vector<ObjectPointer> pointers = {};
    std::uint64_t align = 1;  // the least it starts at a multiple of: its integers' width
};

// What gives the bytes of `array` as `read` does, with the addend of each of its pointers put
// in, `width` bytes in the byte order `big_endian` says, for the formats whose relocations take
// the addend from the bytes relocated; the bytes are held in `held` meanwhile (a table's rows).
ReadBytes with_addends(const ObjectArray& array, const ReadBytes& read, std::size_t width,
                       bool big_endian, std::vector<unsigned char>& held);

// `values` as an array of `width`-byte integers holds them, in the byte order that
// `big_endian` says.
std::vector<unsigned char> integers_of(std::span<const std::uint64_t> values, std::size_t width,
                                       bool big_endian);

// ALIGN and NUL are asked for the files' arrays: the table's own, which its code reads itself
// (`near`: its rows, index, paths, lengths, ETags), keep their own alignment and take no 0, so
// that a table of files aligned to a flash sector costs no more than its files.
inline bool of_the_files(const ObjectArray& array)
{
    return !array.near;
}

// The alignment `align` that ALIGN asks for, as it applies to `array`.
inline std::uint64_t asked_align(const ObjectArray& array, std::uint64_t align)
{
    return of_the_files(array) ? align : 1;
}

// What an array takes in the object: its bytes, and the 0 after them where `nul` asks for one
// (for the files' arrays) or it has none, since C takes no array of size 0.
inline std::uint64_t stored_size(const ObjectArray& array, bool nul)
{
    return array.size + ((nul && of_the_files(array)) || array.size == 0 ? 1 : 0);
}

// What takes the bytes of an object as it is written, in order.
using PutBytes = std::function<void(std::span<const unsigned char>)>;

// Puts each of `arrays` through `put` at its place, starts[i] (zeros before it), its bytes as
// `bytes(i)` reads them, and its 0 where it has one; `at` is where the writing stands, before
// and after, counted from where `starts` count.
void put_arrays(const PutBytes& put, std::span<const ObjectArray> arrays,
                std::span<const std::uint64_t> starts, bool nul,
                const std::function<ReadBytes(std::size_t)>& bytes, std::uint64_t& at);

// The value that `name` names in `names`, a table of the words an option takes.
template <class Value, std::size_t count>
std::optional<Value> value_named(std::string_view name,
                                 const std::pair<std::string_view, Value> (&names)[count])
{
    for (const auto& [known, value] : names)
        if (name == known)
            return value;
    return std::nullopt;
}
