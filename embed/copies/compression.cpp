#include "copies/compression.h"

#include <algorithm>
#include <charconv>
#include <iterator>

#include "c_rules.h"

namespace {

// Where none is asked for, levels that copy a large file in about a second (a 21 MB font: gzip:6
// 0.9 s, br:5 1.0 s, zstd:9 0.7 s), since a build waits for its largest file: a clean build of a
// real site with all three stays within three times one without copies. Stronger ones by name.
constexpr Compression ways[] = {
#ifdef VORTELL_WITH_ZLIB
    {"gzip", "zlib", gzip_copy, 1, 9, 6, gzip_holds},
#else
    {"gzip", "zlib", nullptr, 1, 9, 6, nullptr},
#endif
#ifdef VORTELL_WITH_BROTLI
    {"br", "Brotli", brotli_copy, 0, 11, 5, brotli_holds},
#else
    {"br", "Brotli", nullptr, 0, 11, 5, nullptr},
#endif
#ifdef VORTELL_WITH_ZSTD
    {"zstd", "zstd", zstd_copy, 1, 19, 9, zstd_holds},
#else
    {"zstd", "zstd", nullptr, 1, 19, 9, nullptr},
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

std::optional<std::string> read_way(std::string_view asked, WayAsked& way)
{
    const std::size_t colon = asked.find(':');
    way.way = compression_named(asked.substr(0, colon));
    if (way.way == nullptr)
        return "--compress takes " + ways_said() + ", each with a level after a : or not, not " +
               std::string(asked);
    way.level = way.way->standard;
    if (colon == std::string_view::npos)
        return std::nullopt;
    const std::string_view digits = asked.substr(colon + 1);
    int level = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), level);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
        digits.front() == '+' || level < way.way->lowest || level > way.way->highest)
        return "--compress=" + std::string(way.way->name) + " takes a level from " +
               std::to_string(way.way->lowest) + " to " + std::to_string(way.way->highest) +
               ", not " + std::string(digits);
    way.level = level;
    return std::nullopt;
}

std::size_t most_for(std::size_t size, unsigned margin)
{
    // In two parts, so that no size overflows.
    const std::size_t kept = 100 - std::min(margin, 100U);
    const std::size_t most = size / 100 * kept + size % 100 * kept / 100;
    return size == 0 ? 0 : std::min(most, size - 1);
}
