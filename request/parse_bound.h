// Reading the optional start and end arguments.
#pragma once

#include <cstdint>

// Reads a position the way the tool always has: leading white space skipped, one optional sign,
// then decimal digits up to the first other character, all in 16-bit arithmetic that wraps
// (-1 is 65535, 70000 is 4464). Text without digits is 0; nothing is ever an error.
std::uint16_t parse_bound(const char* text);
