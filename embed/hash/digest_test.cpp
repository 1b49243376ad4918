// The digest of the seals and of a source's record of its copy is XXH64 with seed 0: its known
// answers, as xxhsum -H1 gives them, whole and fed in pieces of every size around its 32-byte
// stripes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hash/digest.h"

namespace {

// The bytes i % 251 for i from 0 to `size`.
std::vector<unsigned char> pattern(std::size_t size)
{
    std::vector<unsigned char> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>(i % 251);
    return bytes;
}

TEST(Digest, IsXxh64OfSeedZero)
{
    const std::string abc = "abc";
    EXPECT_EQ(digest_text(std::span<const unsigned char>()), "ef46db3751d8e999");
    EXPECT_EQ(digest_text({reinterpret_cast<const unsigned char*>(abc.data()), abc.size()}),
              "44bc2cf5ad770999");
    EXPECT_EQ(digest_text(std::vector<unsigned char>(100, 0)), "17bb1103c92c502f");
    const struct {
        std::size_t size;
        const char* xxhsum;
    } cases[] = {
        {1, "e934a84adb052768"},  {31, "c346d2b59b4d8ee1"},   {32, "cbf59c5116ff32b4"},
        {33, "0c535d1acafb8ead"}, {63, "e26aa9e2a95f8e4f"},   {64, "f7c67301db6713f0"},
        {65, "c31eb63b2ae4465b"}, {1000, "f306f04aa88b54d3"}, {1048577, "e886e5e68d330119"}};
    for (const auto& c : cases) {
        const std::vector<unsigned char> bytes = pattern(c.size);
        EXPECT_EQ(digest_text(bytes), c.xxhsum) << c.size << " bytes whole";
        for (const std::size_t piece : {1, 7, 31, 32, 33, 4096}) {
            Digest digest = new_digest();
            for (std::size_t at = 0; at < bytes.size(); at += piece)
                add_bytes(digest, std::span(bytes).subspan(at, std::min(piece, bytes.size() - at)));
            EXPECT_EQ(digest_text(digest), c.xxhsum) << c.size << " bytes in pieces of " << piece;
        }
    }
}

}  // namespace
