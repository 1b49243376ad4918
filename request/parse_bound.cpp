/*
 * Scans the text once, wrapping to 16 bits at each digit and negating last, so that "-70000" gives
 * 65536 - 4464 = 61072.
 */
#include "parse_bound.h"

std::uint16_t parse_bound(const char* text)
{
    while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
        ++text;
    const bool negative = *text == '-';
    if (*text == '+' || *text == '-')
        ++text;
    std::uint16_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        value = static_cast<std::uint16_t>(value * 10 + (*text - '0'));
    return negative ? static_cast<std::uint16_t>(-value) : value;
}
