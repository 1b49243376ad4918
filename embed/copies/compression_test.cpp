// The compressed copies: the most a copy may hold for a margin, and each way built giving none
// where it would hold more, and the same copy of the same bytes however they are read.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "c_text.h"
#include "copies/compression.h"

namespace {

TEST(Compression, MostForAMargin)
{
    const struct {
        std::size_t size;
        unsigned margin;
        std::size_t most;
    } cases[] = {{0, 10, 0},    {1, 0, 0},     {100, 0, 99},   {100, 10, 90},
                 {101, 10, 90}, {109, 10, 98}, {1000, 99, 10}, {SIZE_MAX, 50, SIZE_MAX / 2}};
    for (const auto& c : cases)
        EXPECT_EQ(most_for(c.size, c.margin), c.most) << c.size << " at " << c.margin << "%";
}

TEST(Compression, EveryWayIsNamedOnce)
{
    for (const Compression& way : compressions())
        EXPECT_EQ(compression_named(way.name), &way);
    EXPECT_EQ(compression_named("deflate"), nullptr);
    EXPECT_EQ(compression_named(""), nullptr);
    EXPECT_EQ(ways_said(), "gzip, br or zstd");
}

// Text that gains, more than a piece of the reading: one line again and again, numbered every
// 512th time, so that a piece lost, doubled or moved changes the copy, and the strongest level
// takes a moment (the lines all numbered took Brotli seconds).
std::vector<unsigned char> text()
{
    std::string line;
    std::vector<unsigned char> bytes;
    for (int i = 0; bytes.size() < sizeof(Piece::bytes) + 4096; ++i) {
        line = "<p class=\"line\">line";
        if (i % 512 == 0) {
            line += ' ';
            line += std::to_string(i);
        }
        line += "</p>\n";
        bytes.insert(bytes.end(), line.begin(), line.end());
    }
    return bytes;
}

// The bytes, given a few at a time.
ReadBytes in_small_reads(const std::vector<unsigned char>& bytes)
{
    const ReadBytes all = read_from(bytes);
    return [all](std::span<unsigned char> buffer) {
        return all(buffer.first(std::min<std::size_t>(buffer.size(), 7)));
    };
}

TEST(Compression, EachWayBuilt)
{
    const std::vector<unsigned char> bytes = text();
    for (const Compression& way : compressions()) {
        if (way.compress == nullptr)
            continue;
        std::vector<unsigned char> copy, again;
        ASSERT_TRUE(way.compress(read_from(bytes), bytes.size(), bytes.size() - 1, copy))
            << way.name;
        EXPECT_LT(copy.size(), bytes.size() / 10) << way.name;
        EXPECT_TRUE(way.compress(in_small_reads(bytes), bytes.size(), bytes.size() - 1, again));
        EXPECT_EQ(again, copy) << way.name << ": the reads changed the copy";
        EXPECT_FALSE(way.compress(read_from(bytes), bytes.size(), copy.size() - 1, again))
            << way.name;
        EXPECT_TRUE(again.empty()) << way.name;
    }
}

}  // namespace
