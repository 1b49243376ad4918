/*
 * Passes the bytes on to nettle's running context, which Sha256's constructor has set up, then
 * spells the finished digest as hexadecimal, the high half of each byte first.
 */
#include <nettle/sha2.h>

#include "hash/sha256.h"

void add_bytes(Sha256& sha, std::span<const unsigned char> bytes)
{
    sha256_update(&sha.context, bytes.size(), bytes.data());
}

std::string sha256_text(Sha256& sha)
{
    unsigned char digest[SHA256_DIGEST_SIZE];
    sha256_digest(&sha.context, sizeof digest, digest);
    constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (const unsigned char byte : digest) {
        text += digits[byte >> 4];
        text += digits[byte & 0xf];
    }
    return text;
}
