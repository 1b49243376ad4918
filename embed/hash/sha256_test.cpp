// SHA-256 against the examples of FIPS 180-4 and the NIST test vectors, whole and fed in pieces
// split around every block boundary.
#include "hash/sha256.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

// The view does not own its bytes, so `text` must outlive it.
std::span<const unsigned char> bytes_of(std::string_view text)
{
    return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

// Feeds `text` in pieces of `piece` bytes, the last one shorter if need be; `piece` must not be 0,
// or the loop would not advance. An empty text is never fed at all.
std::string digest_of(std::string_view text, std::size_t piece)
{
    Sha256 sha;
    for (std::size_t at = 0; at < text.size(); at += piece)
        add_bytes(sha, bytes_of(text.substr(at, piece)));
    return sha256_text(sha);
}

TEST(Sha256, GivesTheStandardsDigestsInAnyPieces)
{
    // The 56-byte text leaves no room for the length after its 0x80, so its padding needs a second
    // block.
    const struct {
        std::string text;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqr"
         "lmnopqrsmnopqrstnopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    // 55 is the longest message whose padding fits in one block; 63, 64 and 65 lie around the
    // block's size, and 1 << 20 exceeds the longest text, so each text is also fed whole.
    for (const auto& c : cases)
        for (const std::size_t piece : {std::size_t{1}, std::size_t{55}, std::size_t{63},
                                        std::size_t{64}, std::size_t{65}, std::size_t{1} << 20})
            EXPECT_EQ(digest_of(c.text, piece), c.digest)
                << c.text.size() << " bytes in pieces of " << piece;
}

}  // namespace
