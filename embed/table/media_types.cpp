/*
 * Picks a media type by up to three searches, the first hit ending them: the user's path rules,
 * the user's extension rules, then the built-in list. No text is copied on the way: rules and
 * results are views, so the text a user's rule was read from has to outlive both.
 */
#include "table/media_types.h"

#include <algorithm>
#include <cctype>

namespace {

// As IANA's registry of media types names them, sorted by extension; text is given as UTF-8,
// which is what a table's text files are most likely to hold.
constexpr MediaTypeRule known[] = {
    {".avif", "image/avif"},
    {".bmp", "image/bmp"},
    {".css", "text/css; charset=utf-8"},
    {".csv", "text/csv; charset=utf-8"},
    {".gif", "image/gif"},
    {".gz", "application/gzip"},
    {".htm", "text/html; charset=utf-8"},
    {".ics", "text/calendar; charset=utf-8"},
    {".html", "text/html; charset=utf-8"},
    {".ico", "image/vnd.microsoft.icon"},
    {".jpeg", "image/jpeg"},
    {".jpg", "image/jpeg"},
    {".js", "text/javascript; charset=utf-8"},
    {".json", "application/json"},
    {".map", "application/json"},
    {".md", "text/markdown; charset=utf-8"},
    {".mjs", "text/javascript; charset=utf-8"},
    {".mp3", "audio/mpeg"},
    {".mp4", "video/mp4"},
    {".oga", "audio/ogg"},
    {".ogg", "audio/ogg"},
    {".ogv", "video/ogg"},
    {".otf", "font/otf"},
    {".pdf", "application/pdf"},
    {".png", "image/png"},
    {".svg", "image/svg+xml"},
    {".tif", "image/tiff"},
    {".tiff", "image/tiff"},
    {".ttc", "font/collection"},
    {".ttf", "font/ttf"},
    {".txt", "text/plain; charset=utf-8"},
    {".wasm", "application/wasm"},
    {".wav", "audio/wav"},
    {".webm", "video/webm"},
    {".webmanifest", "application/manifest+json"},
    {".webp", "image/webp"},
    {".woff", "font/woff"},
    {".woff2", "font/woff2"},
    {".xml", "application/xml"},
    {".yaml", "application/yaml"},
    {".yml", "application/yaml"},
    {".zip", "application/zip"},
};

constexpr std::string_view unknown = "application/octet-stream";

// The extension of the last part of `path`, its . included, or empty.
std::string_view extension_of(std::string_view path)
{
    // Where there is no slash, rfind gives npos and adding 1 wraps to 0, which keeps the whole
    // path. Cutting the folders off first stops dir.d/file from getting the extension .d/file.
    const std::string_view name = path.substr(std::min(path.rfind('/') + 1, path.size()));
    const std::size_t dot = name.rfind('.');
    // The last dot counts, so x.tar.gz gives .gz. A name whose only dot is its first, such as
    // .hidden, has no extension.
    return dot == std::string_view::npos || dot == 0 ? std::string_view() : name.substr(dot);
}

bool same_in_any_case(std::string_view a, std::string_view b)
{
    // The sizes are compared first because equal reads as many characters from b as a has. The
    // casts are needed since tolower is undefined for a negative char.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

std::optional<MediaTypeRule> media_type_rule(std::string_view text)
{
    // Split at the first =, so a type may hold more of them, as in .txt=text/plain; charset=utf-8.
    const std::size_t equals = text.find('=');
    if (equals == 0 || equals == std::string_view::npos || equals + 1 == text.size())
        return std::nullopt;
    return MediaTypeRule{text.substr(0, equals), text.substr(equals + 1)};
}

std::string_view media_type_of(std::string_view path, std::span<const MediaTypeRule> rules)
{
    // Read backwards so that a later rule overrides an earlier one. A path has to match exactly,
    // case included, unlike an extension.
    for (auto rule = rules.rbegin(); rule != rules.rend(); ++rule)
        if (!rule->suffix.starts_with('.') && rule->suffix == path)
            return rule->type;
    const std::string_view extension = extension_of(path);
    if (extension.empty())
        return unknown;
    for (auto rule = rules.rbegin(); rule != rules.rend(); ++rule)
        if (rule->suffix.starts_with('.') && same_in_any_case(rule->suffix, extension))
            return rule->type;
    for (const MediaTypeRule& rule : known)
        if (same_in_any_case(rule.suffix, extension))
            return rule.type;
    return unknown;
}
