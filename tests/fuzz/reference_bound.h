// The rules for reading a bound, written out plainly and independently of the tool's code, as
// the fuzzers' oracle: skip white space, take one sign, read decimal digits, all modulo 65,536.
#pragma once

#include <cstdint>
#include <string_view>

inline std::uint16_t reference_bound(std::string_view text)
{
    constexpr std::string_view white_space = " \t\n\v\f\r";
    std::size_t i = 0;
    while (i < text.size() && white_space.find(text[i]) != std::string_view::npos)
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    unsigned long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = (value * 10 + static_cast<unsigned long>(text[i] - '0')) % 65536;
    if (negative)
        value = (65536 - value) % 65536;
    return static_cast<std::uint16_t>(value);
}
