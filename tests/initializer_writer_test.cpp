/*
 * Checks, character for character, the text write_initializer produces for a range of an in-memory
 * image. A string becomes an image in image_of, written runs the writer on it and gives back the
 * text or a refusal, and whole does both for a complete image. Most expectations come from
 * initializer, which puts the braces round the values; the empty-range and largest-image tests
 * spell the frame out themselves, so a change of format touches those too.
 */
#include "initializer_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <random>
#include <string>

#include "test_files.h"

namespace {

FileImage image_of(const std::string& bytes)
{
    FileImage image;
    // The length has 16 bits, so a string over 65,535 bytes would wrap: 65,536 would give 0.
    image.length = static_cast<std::uint16_t>(bytes.size());
    // One byte more than the length is allocated and left unset; length does not count it.
    image.bytes.reset(new unsigned char[bytes.size() + 1]);
    std::memcpy(image.bytes.get(), bytes.data(), bytes.size());
    return image;
}

// What write_initializer writes, or nothing where it refused.
std::optional<std::string> written(const FileImage& image, std::uint16_t start, std::uint16_t end,
                                   char type_letter)
{
    bool wrote = false;
    const std::string text = captured([&](std::FILE* out) {
        wrote = write_initializer(out, image, start, end, type_letter);
    });
    if (!wrote) {
        // Checked here, so each test that expects nullopt also proves that no partial text came
        // out.
        EXPECT_EQ(text, "") << "a refused write must write nothing";
        return std::nullopt;
    }
    return text;
}

std::string whole(const std::string& bytes, char type_letter)
{
    const FileImage image = image_of(bytes);
    return written(image, 0, image.length, type_letter).value_or("(refused)");
}

std::string initializer(const std::string& values)
{
    // The indent is added for the first line only: values must carry the four-column padding of
    // each field, and the indent of any later line.
    return "\n{\n    " + values + "\n};\n";
}

struct RenderingCase {
    unsigned char value;
    const char* decimal;
    const char* hexadecimal;
};

// Shows the value, not the bytes of the case, in test names and failures.
void PrintTo(const RenderingCase& c, std::ostream* os)
{
    *os << "byte " << unsigned{c.value};
}

class Rendering : public testing::TestWithParam<RenderingCase> {};

TEST_P(Rendering, EveryByteFillsFourColumns)
{
    const std::string byte(1, static_cast<char>(GetParam().value));
    EXPECT_EQ(whole(byte, 'd'), initializer(GetParam().decimal));
    EXPECT_EQ(whole(byte, 'D'), initializer(GetParam().decimal));
    EXPECT_EQ(whole(byte, 'h'), initializer(GetParam().hexadecimal));
    EXPECT_EQ(whole(byte, 'H'), initializer(GetParam().hexadecimal));
}

// Zero is "   0" in hexadecimal too, as printf's # flag adds no 0x to a zero value.
INSTANTIATE_TEST_SUITE_P(Values, Rendering, testing::Values(
    RenderingCase{0, "   0", "   0"},
    RenderingCase{1, "   1", " 0x1"},
    RenderingCase{9, "   9", " 0x9"},
    RenderingCase{10, "  10", " 0xa"},
    RenderingCase{15, "  15", " 0xf"},
    RenderingCase{16, "  16", "0x10"},
    RenderingCase{99, "  99", "0x63"},
    RenderingCase{100, " 100", "0x64"},
    RenderingCase{127, " 127", "0x7f"},
    RenderingCase{128, " 128", "0x80"},
    RenderingCase{171, " 171", "0xab"},
    RenderingCase{255, " 255", "0xff"}),
    [](const testing::TestParamInfo<RenderingCase>& rendering) {
        // Names within a suite must be unique, so each value may be listed only once.
        return "Byte" + std::to_string(rendering.param.value);
    });

TEST(Layout, TwelveValuesFillOneLineWithoutABreak)
{
    // The break belongs to the comma before a thirteenth value, so exactly twelve end with
    // neither.
    EXPECT_EQ(whole(counting_bytes(12), 'd'),
              initializer("   0,   1,   2,   3,   4,   5,   6,   7,   8,   9,  10,  11"));
}

TEST(Layout, TheThirteenthValueOpensASecondLine)
{
    EXPECT_EQ(whole(counting_bytes(13), 'h'),
              initializer("   0, 0x1, 0x2, 0x3, 0x4, 0x5, 0x6, 0x7, 0x8, 0x9, 0xa, 0xb,\n"
                          "     0xc"));
}

TEST(Layout, TwentyFourValuesMakeTwoFullLines)
{
    EXPECT_EQ(whole(counting_bytes(24), 'd'),
              initializer("   0,   1,   2,   3,   4,   5,   6,   7,   8,   9,  10,  11,\n"
                          "      12,  13,  14,  15,  16,  17,  18,  19,  20,  21,  22,  23"));
}

TEST(Range, StartsWhereAsked)
{
    const FileImage image = image_of(counting_bytes(40));
    EXPECT_EQ(written(image, 5, 8, 'd'), initializer("   5,   6,   7"));
    // Lines are counted from the start of the range, not of the image.
    EXPECT_EQ(written(image, 20, 33, 'd'),
              initializer("  20,  21,  22,  23,  24,  25,  26,  27,  28,  29,  30,  31,\n"
                          "      32"));
}

TEST(Range, EmptyRangeWritesTheEmptyInitializer)
{
    const FileImage image = image_of(counting_bytes(14));
    const std::string empty = "\n{\n    \n};\n";
    EXPECT_EQ(written(image, 3, 3, 'd'), empty);
    // A start beyond the end counts as empty, not as a refusal.
    EXPECT_EQ(written(image, 9, 2, 'h'), empty);
    EXPECT_EQ(written(image, 20, 65535, 'h'), empty);  // start past the image's end
    EXPECT_EQ(written(image_of(""), 0, 0, 'd'), empty);
    // The type letter is looked at only when a value is due.
    EXPECT_EQ(written(image, 3, 3, 'x'), empty);
    EXPECT_EQ(written(image, 3, 3, '\0'), empty);
}

TEST(Range, EndPastTheImageStopsAtItsLastByte)
{
    const FileImage image = image_of(counting_bytes(3));
    EXPECT_EQ(written(image, 0, 65535, 'd'), initializer("   0,   1,   2"));
    // The end is exclusive: 2 to 4 asks for bytes 2 and 3, and only byte 2 exists.
    EXPECT_EQ(written(image, 2, 4, 'h'), initializer(" 0x2"));
}

TEST(TypeLetter, AnyOtherLetterIsRefusedBeforeAnythingIsWritten)
{
    const FileImage image = image_of(counting_bytes(14));
    for (const char letter : {'x', 'e', '\0', ' ', '0', 'X'})
        EXPECT_EQ(written(image, 0, 14, letter), std::nullopt) << "letter code " << int{letter};
}

// A whole 65,535-byte image crosses every internal flush; printf's own " %3d" and "%#4x" are
// the reference for each value.
TEST(Layout, LargestImageMatchesPrintfReference)
{
    // The fixed seed gives the same bytes in every run, so a failure can be repeated.
    std::mt19937 random(20261222);
    std::string bytes(65535, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random() & 0xff);
    const FileImage image = image_of(bytes);
    for (const char letter : {'d', 'h'}) {
        std::string expected = "\n{\n    ";
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            // The separator goes before a value: i = 12 starts the second line, i = 0 gets none.
            if (i != 0)
                expected += i % 12 == 0 ? ",\n    " : ",";
            char field[8];
            // Without the cast to unsigned char, a byte such as 0xab could be negative where char
            // is signed, and print as -85.
            std::snprintf(field, sizeof field, letter == 'd' ? " %3d" : "%#4x",
                          static_cast<unsigned char>(bytes[i]));
            expected += field;
        }
        expected += "\n};\n";
        EXPECT_EQ(written(image, 0, 65535, letter), expected) << "letter " << letter;
    }
}

}  // namespace
