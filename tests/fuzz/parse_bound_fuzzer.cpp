// Fuzzes the reading of a bound against a plain statement of its rules.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "parse_bound.h"
#include "reference_bound.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    // An argument is a C string: it ends at its first NUL.
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string argument = text.substr(0, text.find('\0'));
    const std::uint16_t got = parse_bound(argument.c_str());
    const std::uint16_t want = reference_bound(argument);
    if (got != want) {
        std::fprintf(stderr, "parse_bound(\"%s\") gave %u, the rules give %u\n", argument.c_str(),
                     unsigned{got}, unsigned{want});
        std::abort();
    }
    return 0;
}
