/*
 * Digests one span whole by feeding it to a fresh Sha256.
 */
#include "hash/sha256.h"

std::string sha256_text(std::span<const unsigned char> bytes)
{
    Sha256 sha;
    add_bytes(sha, bytes);
    return sha256_text(sha);
}
