/*
 * Pins the exact text write_initializer prints and the style each type letter gives. Most layout
 * tests go through written, which runs the writer on a heap copy of the bytes, and compare the
 * result with text spelled out by hand and framed by initializer. The largest image is checked
 * against snprintf instead, and the overload that reads pieces is checked against the one that
 * takes a span, so that last test means little while the earlier ones fail. Random bytes come from
 * fixed seeds, so a failure repeats.
 */
#include "initializer_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <string>

#include "test_files.h"

namespace {

constexpr ValueStyle decimal = ValueStyle::decimal;
constexpr ValueStyle hexadecimal = ValueStyle::hexadecimal;

// What write_initializer writes for positions start up to end of `bytes`, held in a buffer of
// exactly their length, so that the sanitizers see any read past it.
std::string written(const std::string& bytes, std::size_t start, std::size_t end, ValueStyle style)
{
    // An empty image is fine here: new[] of size 0 still gives a non-null pointer, and the copy
    // then moves nothing.
    const std::unique_ptr<unsigned char[]> held(new unsigned char[bytes.size()]);
    std::memcpy(held.get(), bytes.data(), bytes.size());
    return captured(
        [&](std::FILE* out) { write_initializer(out, {held.get() + start, end - start}, style); });
}

std::string whole(const std::string& bytes, ValueStyle style)
{
    return written(bytes, 0, bytes.size(), style);
}

// Adds the indent of the first line alone, so expected values of several lines must carry the
// comma, line feed and four spaces between lines themselves.
std::string initializer(const std::string& values)
{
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

// A lone value is also the last of its range, so no comma may follow it.
TEST_P(Rendering, EveryByteFillsFourColumns)
{
    const std::string byte(1, static_cast<char>(GetParam().value));
    EXPECT_EQ(whole(byte, decimal), initializer(GetParam().decimal));
    EXPECT_EQ(whole(byte, hexadecimal), initializer(GetParam().hexadecimal));
}

// The values sit where the rendering changes: 9 to 10 and 99 to 100 gain a decimal digit, 15 to 16
// a hexadecimal one, 0 has no 0x, and 128 and up would show a byte taken as signed.
INSTANTIATE_TEST_SUITE_P(
    Values, Rendering,
    testing::Values(RenderingCase{0, "   0", "   0"}, RenderingCase{1, "   1", " 0x1"},
                    RenderingCase{9, "   9", " 0x9"}, RenderingCase{10, "  10", " 0xa"},
                    RenderingCase{15, "  15", " 0xf"}, RenderingCase{16, "  16", "0x10"},
                    RenderingCase{99, "  99", "0x63"}, RenderingCase{100, " 100", "0x64"},
                    RenderingCase{127, " 127", "0x7f"}, RenderingCase{128, " 128", "0x80"},
                    RenderingCase{171, " 171", "0xab"}, RenderingCase{255, " 255", "0xff"}),
    [](const testing::TestParamInfo<RenderingCase>& rendering) {
        // GoogleTest wants unique names of letters and digits, so 171 gives Byte171.
        return "Byte" + std::to_string(rendering.param.value);
    });

// Exactly twelve values left count as the last line, not a full one, so neither a comma nor a
// break follows them.
TEST(Layout, TwelveValuesFillOneLineWithoutABreak)
{
    EXPECT_EQ(whole(counting_bytes(12), decimal),
              initializer("   0,   1,   2,   3,   4,   5,   6,   7,   8,   9,  10,  11"));
}

TEST(Layout, TheThirteenthValueOpensASecondLine)
{
    // The second line starts with five spaces: four of indent and one that pads 0xc to its four
    // columns.
    EXPECT_EQ(whole(counting_bytes(13), hexadecimal),
              initializer("   0, 0x1, 0x2, 0x3, 0x4, 0x5, 0x6, 0x7, 0x8, 0x9, 0xa, 0xb,\n"
                          "     0xc"));
}

TEST(Layout, TwentyFourValuesMakeTwoFullLines)
{
    EXPECT_EQ(whole(counting_bytes(24), decimal),
              initializer("   0,   1,   2,   3,   4,   5,   6,   7,   8,   9,  10,  11,\n"
                          "      12,  13,  14,  15,  16,  17,  18,  19,  20,  21,  22,  23"));
}

TEST(Range, StartsWhereAsked)
{
    const std::string bytes = counting_bytes(40);
    EXPECT_EQ(written(bytes, 5, 8, decimal), initializer("   5,   6,   7"));
    // Lines are counted from the start of the range, not of the image.
    EXPECT_EQ(written(bytes, 20, 33, decimal),
              initializer("  20,  21,  22,  23,  24,  25,  26,  27,  28,  29,  30,  31,\n"
                          "      32"));
}

TEST(Range, EmptyRangeWritesTheEmptyInitializer)
{
    // The indent is part of the opening, so it stays even when no value follows it.
    const std::string empty = "\n{\n    \n};\n";
    EXPECT_EQ(written(counting_bytes(14), 3, 3, decimal), empty);
    EXPECT_EQ(written(counting_bytes(14), 14, 14, hexadecimal), empty);
    EXPECT_EQ(written("", 0, 0, decimal), empty);
}

TEST(Range, LastByteOfTheImageIsTheLastWritten)
{
    EXPECT_EQ(written(counting_bytes(3), 0, 3, decimal), initializer("   0,   1,   2"));
    EXPECT_EQ(written(counting_bytes(3), 2, 3, hexadecimal), initializer(" 0x2"));
}

TEST(TypeLetter, EachLetterOfEitherCaseChoosesItsStyle)
{
    EXPECT_EQ(value_style('d'), decimal);
    EXPECT_EQ(value_style('D'), decimal);
    EXPECT_EQ(value_style('h'), hexadecimal);
    EXPECT_EQ(value_style('H'), hexadecimal);
    for (const char letter : {'x', 'e', '\0', ' ', '0', 'X'})
        EXPECT_EQ(value_style(letter), std::nullopt) << "letter code " << int{letter};
}

// A whole 65,535-byte image crosses every internal flush; printf's own " %3d" and "%#4x" are
// the reference for each value.
TEST(Layout, LargestImageMatchesPrintfReference)
{
    std::mt19937 random(20261222);
    std::string bytes(65535, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random() & 0xff);
    for (const char letter : {'d', 'h'}) {
        std::string expected = "\n{\n    ";
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (i != 0)
                expected += i % 12 == 0 ? ",\n    " : ",";
            char field[8];
            // Without the cast a byte such as 0xff could reach snprintf as a negative int and
            // print as -1 or 0xffffffff.
            std::snprintf(field, sizeof field, letter == 'd' ? " %3d" : "%#4x",
                          static_cast<unsigned char>(bytes[i]));
            expected += field;
        }
        expected += "\n};\n";
        EXPECT_EQ(written(bytes, 0, 65535, *value_style(letter)), expected) << "letter " << letter;
    }
}

// Bytes read in pieces give what the bytes held whole give, a 0 after them where asked: below,
// at and past the lengths where the writer reads its next piece, which it takes twelve values
// at a time.
TEST(Pieces, GiveWhatTheWholeGives)
{
    // Must equal the piece size inside write_initializer, 196,608 bytes; if that changes, change
    // this too, or the lengths below no longer fall on its borders.
    constexpr std::size_t piece = 12 * 16384;
    std::mt19937 random(20261224);
    std::string bytes(2 * piece + 13, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random() & 0xff);
    // At exactly one piece the read ahead returns 0 and the held piece becomes the last; an added
    // 0 then makes 196,609 values, the final one alone on its line.
    for (const std::size_t length :
         {std::size_t{0}, std::size_t{1}, std::size_t{12}, std::size_t{13}, piece - 1, piece,
          piece + 1, 2 * piece, 2 * piece + 13}) {
        for (const bool nul : {false, true}) {
            const std::string held = bytes.substr(0, length) + (nul ? std::string(1, '\0') : "");
            std::span<const unsigned char> left(
                reinterpret_cast<const unsigned char*>(bytes.data()), length);
            // Fills as much of the buffer as it can and returns 0 once `left` is used up. It
            // consumes `left`, so both are made anew for each run.
            const ReadBytes read = [&left](std::span<unsigned char> buffer) {
                const std::size_t count = std::min(buffer.size(), left.size());
                std::memcpy(buffer.data(), left.data(), count);
                left = left.subspan(count);
                return count;
            };
            EXPECT_EQ(
                captured([&](std::FILE* out) { write_initializer(out, read, hexadecimal, nul); }),
                whole(held, hexadecimal))
                << length << " bytes" << (nul ? " and a 0" : "");
        }
    }
}

}  // namespace
