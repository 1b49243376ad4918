// A 64-bit digest of bytes, fed in pieces: what a seal and a source's record of its copy hold.
// It is XXH64 with seed 0, as xxhsum -H1 gives it (digest_test.cpp holds its known
// answers). Fast, to keep a large copy at the speed of a copy; it finds accidents, not forgeries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

struct Digest {
    std::uint64_t lanes[4];
    unsigned char pending[32];
    std::size_t pending_size = 0;
    std::uint64_t total = 0;
};

Digest new_digest();
void add_bytes(Digest& digest, std::span<const unsigned char> bytes);
std::uint64_t digest_value(const Digest& digest);

// Adds what `in` gives from where it stands, to its end or `most` bytes; false where a read fails.
bool add_stream(Digest& digest, std::FILE* in, std::uintmax_t most);

// The digest of `bytes` as sixteen lowercase hexadecimal digits.
std::string digest_text(std::span<const unsigned char> bytes);
std::string digest_text(const Digest& digest);
