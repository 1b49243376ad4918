// The media type of each file of a table, for a server's Content-Type: from the file's extension
// by the table in media_types.cpp, which rules the user gives extend or override.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

// A rule of the user's, SUFFIX=TYPE: a SUFFIX that begins with . is an extension, matched in any
// case (.wasm); any other is a path of the table, matched whole (docs/LICENSE).
struct MediaTypeRule {
    std::string_view suffix;
    std::string_view type;
};

// The rule `text` gives, or none where it is not SUFFIX=TYPE with both parts.
std::optional<MediaTypeRule> media_type_rule(std::string_view text);

// The media type of the file at `path` in a table: the last of `rules` that names the path,
// else the last that names its extension, else the table's for the extension, else
// application/octet-stream.
std::string_view media_type_of(std::string_view path, std::span<const MediaTypeRule> rules);
