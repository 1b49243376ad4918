// The compressed copies: the most a copy may hold for a margin, and each way built giving none
// where it would hold more, and the same copy of the same bytes however they are read.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "c_text.h"
#include "copies/compression.h"
#include "hash/sha256.h"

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
        std::vector<unsigned char> copy, again, weakest;
        ASSERT_TRUE(
            way.compress(read_from(bytes), bytes.size(), way.standard, bytes.size() - 1, copy))
            << way.name;
        EXPECT_LT(copy.size(), bytes.size() / 10) << way.name;
        EXPECT_TRUE(way.compress(in_small_reads(bytes), bytes.size(), way.standard,
                                 bytes.size() - 1, again));
        EXPECT_EQ(again, copy) << way.name << ": the reads changed the copy";
        EXPECT_FALSE(
            way.compress(read_from(bytes), bytes.size(), way.standard, copy.size() - 1, again))
            << way.name;
        EXPECT_TRUE(again.empty()) << way.name;
        // The level is the one asked for: the weakest makes another copy.
        ASSERT_TRUE(
            way.compress(read_from(bytes), bytes.size(), way.lowest, bytes.size() - 1, weakest));
        EXPECT_NE(weakest, copy) << way.name << ": the level changed nothing";
    }
}

// A copy proves itself one of these very bytes, and nothing else does: a copy of other bytes,
// one cut short, one with bytes after it, or one that makes more than the file holds.
TEST(Compression, CopyHoldsTheBytesAlone)
{
    const std::vector<unsigned char> bytes = text();
    std::vector<unsigned char> other = bytes;
    other[100] ^= 1;
    const std::string sha = sha256_text(bytes);
    for (const Compression& way : compressions()) {
        if (way.compress == nullptr)
            continue;
        std::vector<unsigned char> copy, of_other;
        ASSERT_TRUE(way.compress(read_from(bytes), bytes.size(), way.standard, bytes.size(), copy));
        ASSERT_TRUE(
            way.compress(read_from(other), other.size(), way.standard, other.size(), of_other));
        EXPECT_TRUE(way.holds(copy, bytes.size(), sha)) << way.name;
        EXPECT_FALSE(way.holds(of_other, bytes.size(), sha)) << way.name << ": other bytes";
        const std::span<const unsigned char> cut(copy.data(), copy.size() - 1);
        EXPECT_FALSE(way.holds(cut, bytes.size(), sha)) << way.name << ": cut short";
        std::vector<unsigned char> longer = copy;
        longer.push_back(0);
        EXPECT_FALSE(way.holds(longer, bytes.size(), sha)) << way.name << ": a byte after it";
        EXPECT_FALSE(way.holds(copy, bytes.size() - 1, sha)) << way.name << ": more than the file";
        EXPECT_FALSE(way.holds({}, bytes.size(), sha)) << way.name << ": nothing";
    }
}

TEST(Compression, WaysAndLevelsRead)
{
    const struct {
        const char* asked;
        const char* way;
        int level;
        const char* fault;
    } cases[] = {
        {"br", "br", 5, nullptr},
        {"gzip", "gzip", 6, nullptr},
        {"zstd", "zstd", 9, nullptr},
        {"br:0", "br", 0, nullptr},
        {"br:11", "br", 11, nullptr},
        {"gzip:1", "gzip", 1, nullptr},
        {"br:12", nullptr, 0, "--compress=br takes a level from 0 to 11, not 12"},
        {"gzip:0", nullptr, 0, "--compress=gzip takes a level from 1 to 9, not 0"},
        {"zstd:", nullptr, 0, "--compress=zstd takes a level from 1 to 19, not "},
        {"zstd:+5", nullptr, 0, "--compress=zstd takes a level from 1 to 19, not +5"},
        {"zstd:-1", nullptr, 0, "--compress=zstd takes a level from 1 to 19, not -1"},
        {"zstd:5x", nullptr, 0, "--compress=zstd takes a level from 1 to 19, not 5x"},
        {"zstd:99999999999", nullptr, 0,
         "--compress=zstd takes a level from 1 to 19, not 99999999999"},
        {"deflate:5", nullptr, 0,
         "--compress takes gzip, br or zstd, each with a level after a : or not, not deflate:5"},
        {"", nullptr, 0,
         "--compress takes gzip, br or zstd, each with a level after a : or not, not "},
    };
    for (const auto& c : cases) {
        WayAsked way{};
        const std::optional<std::string> fault = read_way(c.asked, way);
        EXPECT_EQ(fault, c.fault ? std::optional<std::string>(c.fault) : std::nullopt) << c.asked;
        if (c.way != nullptr) {
            ASSERT_NE(way.way, nullptr) << c.asked;
            EXPECT_EQ(way.way->name, c.way) << c.asked;
            EXPECT_EQ(way.level, c.level) << c.asked;
        }
    }
}

}  // namespace
