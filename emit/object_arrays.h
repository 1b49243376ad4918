// The arrays an object that vortell-embed writes defines, whatever its format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct ObjectArray {
    std::string name;  // as C names it; the object gives it as that machine's C compiler does
    std::size_t size;
    bool internal = false;  // reached through the table alone: hidden from other libraries
};

// What an array takes in the object: its bytes, and the 0 after them where `nul` asks for one
// or it has none, since C takes no array of size 0.
inline std::uint64_t stored_size(const ObjectArray& array, bool nul)
{
    return array.size + (nul || array.size == 0 ? 1 : 0);
}
