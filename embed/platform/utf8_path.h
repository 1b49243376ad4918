// Paths to and from the UTF-8 that every name is in here, on the command line, in a list and in
// what the program writes. On Windows a path is UTF-16 and the C++ library's own conversions of
// narrow text follow no one code page, so every conversion goes through these.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

inline std::filesystem::path path_of(std::string_view utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string text_of(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// With / between its parts on every system.
inline std::string generic_text_of(const std::filesystem::path& path)
{
    const std::u8string text = path.generic_u8string();
    return std::string(text.begin(), text.end());
}
