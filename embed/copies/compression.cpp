#include "copies/compression.h"

#include <algorithm>
#include <iterator>

#include "c_rules.h"

namespace {

constexpr Compression ways[] = {
#ifdef VORTELL_WITH_ZLIB
    {"gzip", "zlib", gzip_copy},
#else
    {"gzip", "zlib", nullptr},
#endif
#ifdef VORTELL_WITH_BROTLI
    {"br", "Brotli", brotli_copy},
#else
    {"br", "Brotli", nullptr},
#endif
#ifdef VORTELL_WITH_ZSTD
    {"zstd", "zstd", zstd_copy},
#else
    {"zstd", "zstd", nullptr},
#endif
};

constexpr bool named_as_the_rules_name_them()
{
    if (std::size(ways) != std::size(compression_names))
        return false;
    for (std::size_t i = 0; i < std::size(ways); ++i)
        if (ways[i].name != compression_names[i])
            return false;
    return true;
}
static_assert(named_as_the_rules_name_them(), "the ways are those of cmake/vortell_c_rules.cmake");

}  // namespace

std::span<const Compression> compressions()
{
    return ways;
}

std::string ways_said()
{
    std::string said;
    for (std::size_t i = 0; i < std::size(ways); ++i) {
        if (i != 0)
            said += i + 1 == std::size(ways) ? " or " : ", ";
        said += ways[i].name;
    }
    return said;
}

const Compression* compression_named(std::string_view name)
{
    const auto way = std::find_if(std::begin(ways), std::end(ways),
                                  [&](const Compression& c) { return c.name == name; });
    return way == std::end(ways) ? nullptr : way;
}

std::size_t most_for(std::size_t size, unsigned margin)
{
    // In two parts, so that no size overflows.
    const std::size_t kept = 100 - std::min(margin, 100U);
    const std::size_t most = size / 100 * kept + size % 100 * kept / 100;
    return size == 0 ? 0 : std::min(most, size - 1);
}
