/*
 * Computes SHA-256 without a library, 64 bytes at a time. add_bytes runs compress on each full
 * block and keeps what is left in `block`, so `pending` is below 64 whenever it returns.
 * sha256_text feeds the padding through that same add_bytes, which ends exactly on a block
 * boundary, and then prints the state.
 */
#include "hash/sha256.h"

#include <algorithm>
#include <bit>

namespace {

constexpr std::array<std::uint32_t, 64> rounds = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

void compress(std::array<std::uint32_t, 8>& state, const unsigned char* block)
{
    // The first 16 words are the block read big-endian: one that begins "abc" and 0x80 gives w[0]
    // = 0x61626380. Widening each byte to 32 unsigned bits first keeps the shift by 24 out of a
    // signed int's top bit.
    std::array<std::uint32_t, 64> w{};
    for (std::size_t i = 0; i < 16; ++i)
        w[i] = std::uint32_t{block[4 * i]} << 24 | std::uint32_t{block[4 * i + 1]} << 16 |
               std::uint32_t{block[4 * i + 2]} << 8 | std::uint32_t{block[4 * i + 3]};
    for (std::size_t i = 16; i < 64; ++i) {
        const std::uint32_t s0 =
            std::rotr(w[i - 15], 7) ^ std::rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const std::uint32_t s1 =
            std::rotr(w[i - 2], 17) ^ std::rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    // These names are a copy: `state` must keep its old values until the worked ones are added to
    // it below.
    auto [a, b, c, d, e, f, g, h] = state;
    for (std::size_t i = 0; i < 64; ++i) {
        const std::uint32_t t1 = h + (std::rotr(e, 6) ^ std::rotr(e, 11) ^ std::rotr(e, 25)) +
                                 ((e & f) ^ (~e & g)) + rounds[i] + w[i];
        const std::uint32_t t2 =
            (std::rotr(a, 2) ^ std::rotr(a, 13) ^ std::rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        // From h down, each takes its neighbour's value before that one is overwritten; in another
        // order a value would be lost.
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    const std::array<std::uint32_t, 8> worked = {a, b, c, d, e, f, g, h};
    for (std::size_t i = 0; i < 8; ++i)
        state[i] += worked[i];
}

}  // namespace

void add_bytes(Sha256& sha, std::span<const unsigned char> bytes)
{
    sha.total += bytes.size();
    while (!bytes.empty()) {
        // Whole blocks straight from the bytes; the rest through `block`.
        if (sha.pending == 0 && bytes.size() >= sha.block.size()) {
            compress(sha.state, bytes.data());
            bytes = bytes.subspan(sha.block.size());
            continue;
        }
        // With 60 bytes pending and 10 given, 4 fill the block, which is compressed, and the next
        // turn keeps the other 6.
        const std::size_t taken = std::min(sha.block.size() - sha.pending, bytes.size());
        std::copy_n(bytes.begin(), taken,
                    sha.block.begin() + static_cast<std::ptrdiff_t>(sha.pending));
        sha.pending += taken;
        bytes = bytes.subspan(taken);
        if (sha.pending == sha.block.size()) {
            compress(sha.state, sha.block.data());
            sha.pending = 0;
        }
    }
}

std::string sha256_text(Sha256& sha)
{
    // A 1 bit, 0 bits to 56 bytes of a block, then the length in bits, big-endian.
    const std::uint64_t bits = sha.total * 8;
    // The length was taken above because the padding goes through add_bytes too and raises
    // `total`. After "abc", the 0x80 leaves 4 bytes pending, and 52 zeros follow. After 60 bytes
    // it leaves 61, so 3 zeros end that block and 56 more start another.
    const unsigned char one = 0x80;
    add_bytes(sha, {&one, 1});
    const unsigned char zero = 0;
    while (sha.pending != 56)
        add_bytes(sha, {&zero, 1});
    std::array<unsigned char, 8> length{};
    for (std::size_t i = 0; i < 8; ++i)
        length[i] = static_cast<unsigned char>(bits >> (56 - 8 * i));
    add_bytes(sha, length);
    constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (const std::uint32_t word : sha.state)
        for (int shift = 28; shift >= 0; shift -= 4)
            text += digits[(word >> shift) & 0xf];
    return text;
}
