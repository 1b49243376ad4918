#include "file_image.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "failing_allocation.h"
#include "test_files.h"

namespace {

std::string image_bytes(const FileImage& image)
{
    return {reinterpret_cast<const char*>(image.bytes.get()), image.length};
}

TEST(LoadFileImage, KeepsEveryByteAsStored)
{
    TempDir dir;
    // Line ends, Ctrl-Z and NUL are data like any other byte.
    const std::string bytes = std::string("a\r\nb\x1a"
                                          "c\0\xff\n\r",
                                          10) +
                              counting_bytes(256);
    FileImage image;
    ASSERT_EQ(load_file_image(write_file(dir, "mixed", bytes).c_str(), image), LoadOutcome::loaded);
    EXPECT_EQ(image_bytes(image), bytes);
}

TEST(LoadFileImage, EmptyFileGivesEmptyImage)
{
    TempDir dir;
    FileImage image;
    ASSERT_EQ(load_file_image(write_file(dir, "empty", "").c_str(), image), LoadOutcome::loaded);
    EXPECT_EQ(image.length, 0);
}

struct SizeCase {
    std::size_t size;
    LoadOutcome expected;
};

// Shows the size, not the bytes of the case, in test names and failures.
void PrintTo(const SizeCase& c, std::ostream* os)
{
    *os << c.size << " bytes";
}

class SizeLimit : public testing::TestWithParam<SizeCase> {};

TEST_P(SizeLimit, TakesUpTo65535BytesWhole)
{
    TempDir dir;
    const std::string bytes = counting_bytes(GetParam().size);
    FileImage image;
    ASSERT_EQ(load_file_image(write_file(dir, "sized", bytes).c_str(), image), GetParam().expected);
    if (GetParam().expected == LoadOutcome::loaded) {
        EXPECT_EQ(image_bytes(image), bytes);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, SizeLimit,
                         testing::Values(SizeCase{1, LoadOutcome::loaded},
                                         SizeCase{65534, LoadOutcome::loaded},
                                         SizeCase{65535, LoadOutcome::loaded},
                                         SizeCase{65536, LoadOutcome::too_large},
                                         SizeCase{65537, LoadOutcome::too_large},
                                         SizeCase{131072 + 14, LoadOutcome::too_large}),
                         [](const testing::TestParamInfo<SizeCase>& size_case) {
                             return "Bytes" + std::to_string(size_case.param.size);
                         });

TEST(LoadFileImage, WhatCannotBeOpenedAsAFileIsNotOpened)
{
    TempDir dir;
    FileImage image;
    EXPECT_EQ(load_file_image((dir.path / "missing").string().c_str(), image),
              LoadOutcome::not_opened);
    EXPECT_EQ(load_file_image("", image), LoadOutcome::not_opened);
    EXPECT_EQ(load_file_image(dir.path.string().c_str(), image), LoadOutcome::not_opened);
}

// Reads a file holding `bytes` as though it had measured `measured_size` when opened.
LoadOutcome read_as_measured(const std::string& bytes, long measured_size, FileImage& image)
{
    TempDir dir;
    std::FILE* file = std::fopen(write_file(dir, "file", bytes).c_str(), "rb");
    if (file == nullptr)
        throw std::runtime_error("cannot open the fixture");
    const LoadOutcome outcome = read_file_image(file, measured_size, image);
    std::fclose(file);
    return outcome;
}

TEST(ReadFileImage, FileThatShrankGivesTheBytesItStillHas)
{
    FileImage image;
    EXPECT_EQ(read_as_measured("12345", 10, image), LoadOutcome::loaded);
    EXPECT_EQ(image_bytes(image), "12345");
}

TEST(ReadFileImage, UnknownSizeIsReadToTheEnd)
{
    const std::string bytes = counting_bytes(1000);
    FileImage image;
    EXPECT_EQ(read_as_measured(bytes, 0, image), LoadOutcome::loaded);
    EXPECT_EQ(image_bytes(image), bytes);
}

TEST(ReadFileImage, UnknownSizeOverTheLimitIsTooLarge)
{
    FileImage image;
    EXPECT_EQ(read_as_measured(counting_bytes(65535), 0, image), LoadOutcome::loaded);
    EXPECT_EQ(read_as_measured(counting_bytes(65536), 0, image), LoadOutcome::too_large);
}

TEST(ReadFileImage, ReadErrorIsReported)
{
    TempDir dir;
    const std::string path = write_file(dir, "write-only", "abc");
    // A stream opened only for writing fails every read; each size gets a fresh stream, so that
    // neither check sees the error flag the other left set.
    for (const long long measured_size : {3LL, 0LL}) {
        std::FILE* file = std::fopen(path.c_str(), "ab");
        ASSERT_NE(file, nullptr);
        FileImage image;
        EXPECT_EQ(read_file_image(file, measured_size, image), LoadOutcome::read_failed)
            << "measured size " << measured_size;
        std::fclose(file);
    }
}

// The image's buffer is the one allocation the loader makes; where it cannot be had, the file
// is not held, and that is a read failure like any other.
TEST(LoadFileImage, NoMemoryForTheImageIsAReadFailure)
{
    TempDir dir;
    const std::string path = write_file(dir, "file", "abc");
    FileImage image;
    {
        const FailingImageAllocation failing;
        EXPECT_EQ(load_file_image(path.c_str(), image), LoadOutcome::read_failed);
#ifndef _WIN32
        // A file of unknown size needs its room as much as one of known size.
        EXPECT_EQ(load_file_image("/dev/null", image), LoadOutcome::read_failed);
#endif
    }
    EXPECT_EQ(load_file_image(path.c_str(), image), LoadOutcome::loaded);
}

}  // namespace
