// Bytes read in pieces, as every writer takes them, so that memory holds a piece of a file
// however large it is.
#pragma once

#include <cstddef>
#include <functional>
#include <span>

// Room for a piece of a file's bytes, on a page boundary: the system copies a read into it about
// four times faster than into room 16 bytes past one, as an allocation of 1 MiB is (measured).
struct Piece {
    alignas(4096) unsigned char bytes[std::size_t{1} << 20];
};

// Bytes given in pieces: each call fills as much of the buffer it is given as the bytes go on,
// and returns how many it put there, fewer than it was given only where they end.
using ReadBytes = std::function<std::size_t(std::span<unsigned char>)>;
