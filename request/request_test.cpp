// What a request settles on before anything is written: the range, kept within the image, and
// the value style, or why it is refused.
#include "request.h"

#include <gtest/gtest.h>

#include <string>

#include "test_files.h"

namespace {

// One row of the suite: the type, start and end as given, nullptr for a bound left out, and what
// should come of them. The settled range and the style count only where refusal is Refusal::none.
struct RequestCase {
    const char* name;
    const char* type;
    const char* start;
    const char* end;
    Refusal refusal;
    std::uint16_t settled_start = 0;
    std::uint16_t settled_end = 0;
    ValueStyle style = ValueStyle::decimal;
};

class LoadRequest : public testing::TestWithParam<RequestCase> {};

TEST_P(LoadRequest, SettlesWithinTheImage)
{
    const TempDir dir;
    // With 14 bytes the image ends at 14, which is where an end of 100 or -1 and a start of 20
    // must settle.
    const std::string path = write_file(dir, "fourteen", counting_bytes(14));
    const RequestCase& c = GetParam();
    Excerpt excerpt;
    ASSERT_EQ(load_request({path.c_str(), c.type, c.start, c.end}, excerpt), c.refusal);
    if (c.refusal != Refusal::none)
        return;
    EXPECT_EQ(excerpt.start, c.settled_start);
    EXPECT_EQ(excerpt.end, c.settled_end);
    // The style is compared only where the range holds bytes: type x is refused for 0 to 1 but
    // accepted for the empty 5 to 5.
    if (excerpt.start < excerpt.end) {
        EXPECT_EQ(excerpt.style, c.style);
    }
}

// A start above the end comes down to it, so 9 and 3 settle as the empty range 3 to 3.
INSTANTIATE_TEST_SUITE_P(
    Ranges, LoadRequest,
    testing::Values(RequestCase{"Whole", "d", nullptr, nullptr, Refusal::none, 0, 14},
                    RequestCase{"StartOnly", "H", "10", nullptr, Refusal::none, 10, 14,
                                ValueStyle::hexadecimal},
                    RequestCase{"EndPastTheImage", "h", "12", "100", Refusal::none, 12, 14,
                                ValueStyle::hexadecimal},
                    RequestCase{"EndOfMinusOne", "D", "0", "-1", Refusal::none, 0, 14},
                    RequestCase{"StartAboveEnd", "d", "9", "3", Refusal::none, 3, 3},
                    RequestCase{"StartPastTheImage", "d", "20", nullptr, Refusal::none, 14, 14},
                    RequestCase{"UnknownLetterWithBytes", "x", "0", "1", Refusal::unknown_type},
                    RequestCase{"UnknownLetterWithoutBytes", "x", "5", "5", Refusal::none, 5, 5},
                    RequestCase{"EmptyTypeWithBytes", "", nullptr, nullptr, Refusal::unknown_type}),
    [](const testing::TestParamInfo<RequestCase>& request) {
        // GoogleTest needs these names unique within the suite and free of spaces and punctuation.
        return std::string(request.param.name);
    });

TEST(RefusalMessage, NamesTheFileOrTheTypeAsGiven)
{
    // The %s and %n must come out as they went in, which fails if either text is used as a format
    // string.
    const Request request{"a %s b", "x %n"};
    EXPECT_EQ(refusal_message(Refusal::not_opened, request),
              "Could not open the requested file \"a %s b\"");
    EXPECT_EQ(refusal_message(Refusal::too_large, request),
              "The requested file \"a %s b\" is larger than 65535 bytes");
    EXPECT_EQ(refusal_message(Refusal::read_failed, request),
              "Could not read the requested file \"a %s b\"");
    EXPECT_EQ(refusal_message(Refusal::unknown_type, request),
              "Unknown type \"x %n\": expected D or H");
}

}  // namespace
