#include "hash/digest.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

namespace {

constexpr std::uint64_t p1 = 0x9E3779B185EBCA87u, p2 = 0xC2B2AE3D27D4EB4Fu,
                        p3 = 0x165667B19E3779F9u, p4 = 0x85EBCA77C2B2AE63u,
                        p5 = 0x27D4EB2F165667C5u;

// Little-endian whatever the machine, so that a seal reads the same everywhere. Where the
// machine is little-endian, one load: GCC at -O2 does not see the loop as one, which made the
// digest five times slower there than at -O3 (measured on 256 MiB).
std::uint64_t word(const unsigned char* at, std::size_t size)
{
    std::uint64_t value = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&value, at, size);
        return value;
    }
    for (std::size_t i = size; i-- > 0;)
        value = (value << 8) | at[i];
    return value;
}

std::uint64_t mixed(std::uint64_t lane, std::uint64_t input)
{
    return std::rotl(lane + input * p2, 31) * p1;
}

// Four lanes of 8 bytes at a time: the multiplications of one lane overlap the others'.
void add_stripe(Digest& digest, const unsigned char* stripe)
{
    for (int i = 0; i < 4; ++i)
        digest.lanes[i] = mixed(digest.lanes[i], word(stripe + 8 * i, 8));
}

}  // namespace

Digest new_digest()
{
    return {.lanes = {p1 + p2, p2, 0, 0 - p1}, .pending = {}, .pending_size = 0, .total = 0};
}

void add_bytes(Digest& digest, std::span<const unsigned char> bytes)
{
    // No bytes may come without a place (an empty vector's): nothing to copy from it.
    if (bytes.empty())
        return;
    digest.total += bytes.size();
    std::size_t at = 0;
    if (digest.pending_size != 0) {
        const std::size_t taken = std::min(bytes.size(), 32 - digest.pending_size);
        std::memcpy(digest.pending + digest.pending_size, bytes.data(), taken);
        digest.pending_size += taken;
        at = taken;
        if (digest.pending_size < 32)
            return;
        add_stripe(digest, digest.pending);
        digest.pending_size = 0;
    }
    for (; bytes.size() - at >= 32; at += 32)
        add_stripe(digest, bytes.data() + at);
    std::memcpy(digest.pending, bytes.data() + at, bytes.size() - at);
    digest.pending_size = bytes.size() - at;
}

std::uint64_t digest_value(const Digest& digest)
{
    const std::uint64_t* v = digest.lanes;
    std::uint64_t h = digest.total < 32 ? p5
                                        : std::rotl(v[0], 1) + std::rotl(v[1], 7) +
                                              std::rotl(v[2], 12) + std::rotl(v[3], 18);
    if (digest.total >= 32)
        for (int i = 0; i < 4; ++i)
            h = (h ^ mixed(0, v[i])) * p1 + p4;
    h += digest.total;
    const unsigned char* rest = digest.pending;
    std::size_t left = digest.pending_size;
    for (; left >= 8; rest += 8, left -= 8)
        h = std::rotl(h ^ mixed(0, word(rest, 8)), 27) * p1 + p4;
    if (left >= 4) {
        h = std::rotl(h ^ word(rest, 4) * p1, 23) * p2 + p3;
        rest += 4;
        left -= 4;
    }
    for (; left > 0; ++rest, --left)
        h = std::rotl(h ^ *rest * p5, 11) * p1;
    h = (h ^ (h >> 33)) * p2;
    h = (h ^ (h >> 29)) * p3;
    return h ^ (h >> 32);
}

bool add_stream(Digest& digest, std::FILE* in, std::uintmax_t most)
{
    constexpr std::size_t block = 65536;
    const std::unique_ptr<unsigned char[]> buffer(new unsigned char[block]);
    std::size_t got = 0;
    for (; most > 0; most -= got) {
        got =
            std::fread(buffer.get(), 1, most < block ? static_cast<std::size_t>(most) : block, in);
        if (got == 0)
            break;
        add_bytes(digest, {buffer.get(), got});
    }
    return !std::ferror(in);
}

std::string digest_text(const Digest& digest)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string text(16, '0');
    std::uint64_t value = digest_value(digest);
    for (std::size_t i = 16; i-- > 0; value >>= 4)
        text[i] = digits[value & 15];
    return text;
}

std::string digest_text(std::span<const unsigned char> bytes)
{
    Digest digest = new_digest();
    add_bytes(digest, bytes);
    return digest_text(digest);
}
