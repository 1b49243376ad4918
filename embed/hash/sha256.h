// SHA-256 (FIPS 180-4) of bytes fed in pieces: the strong digest a table gives each file, as a
// validator for caching (an ETag), where the digest of digest.h only finds accidents.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#ifdef VORTELL_SHA256_NETTLE
// nettle's, where the build finds it: several times faster, with the processor's SHA
// instructions where it has them.
#include <nettle/sha2.h>

struct Sha256 {
    sha256_ctx context;
    Sha256() { sha256_init(&context); }
};
#else
// The portable one of sha256_portable.cpp, where nettle is not found (a Windows build).
struct Sha256 {
    std::array<std::uint32_t, 8> state = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                          0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::array<unsigned char, 64> block{};
    std::size_t pending = 0;  // bytes of `block` filled
    std::uint64_t total = 0;  // bytes fed
};
#endif

void add_bytes(Sha256& sha, std::span<const unsigned char> bytes);

// The digest of what was fed, as 64 lowercase hexadecimal digits; `sha` is spent.
std::string sha256_text(Sha256& sha);

// The SHA-256 of `bytes`, all at once, as sha256_text gives it.
std::string sha256_text(std::span<const unsigned char> bytes);
