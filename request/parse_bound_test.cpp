#include "parse_bound.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>

namespace {

struct BoundCase {
    const char* text;
    std::uint16_t expected;
};

class ParseBound : public testing::TestWithParam<BoundCase> {};

// Shows the text, not the bytes of the case, in test names and failures.
void PrintTo(const BoundCase& c, std::ostream* os)
{
    *os << testing::PrintToString(std::string(c.text));
}

// The text, spelt in letters, digits and underscores so that each case has a stable name.
std::string case_name(const testing::TestParamInfo<BoundCase>& info)
{
    std::string name = "Text_";
    for (const char* c = info.param.text; *c != '\0'; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c)))
            name += *c;
        else if (*c == '+')
            name += "_plus_";
        else if (*c == '-')
            name += "_minus_";
        else {
            char code[8];
            std::snprintf(code, sizeof code, "_x%02x_", static_cast<unsigned char>(*c));
            name += code;
        }
    }
    return name;
}

TEST_P(ParseBound, ReadsTextAsA16BitPosition)
{
    EXPECT_EQ(parse_bound(GetParam().text), GetParam().expected) << '"' << GetParam().text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ParseBound,
    testing::Values(BoundCase{"12", 12}, BoundCase{"0", 0}, BoundCase{"65535", 65535},
                    BoundCase{"+12", 12}, BoundCase{"  12", 12}, BoundCase{"\t\n\v\f\r 12", 12},
                    BoundCase{"12abc", 12}, BoundCase{"12 34", 12}, BoundCase{"007", 7},
                    // No digits after the optional sign: 0, never an error.
                    BoundCase{"", 0}, BoundCase{"abc", 0}, BoundCase{"0x20", 0}, BoundCase{"+", 0},
                    BoundCase{"-", 0},
                    // One sign only, and white space ends the number after it.
                    BoundCase{"+-5", 0}, BoundCase{"--5", 0}, BoundCase{"- 5", 0},
                    // Characters just outside the white space range are not skipped.
                    BoundCase{"\b12", 0},
                    BoundCase{"\x0e"
                              "12",
                              0}),
    case_name);

INSTANTIATE_TEST_SUITE_P(WrapAround, ParseBound,
                         testing::Values(BoundCase{"-1", 65535}, BoundCase{"-0", 0},
                                         BoundCase{"-65535", 1}, BoundCase{"65536", 0},
                                         BoundCase{"70000", 4464}, BoundCase{"-70000", 61072},
                                         BoundCase{"99999999999999999999", 65535}),
                         case_name);

}  // namespace
