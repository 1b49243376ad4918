// The patterns that choose which files of a walked folder a table takes (--include, --exclude),
// as .gitignore spells them.
#pragma once

#include <string_view>

// Whether `path`, relative to the folder walked with / between its parts, matches `pattern`:
// * is any run of characters but /, ** any run at all, ? one character but /, [...] one of a
// class ([a-z], [!.]), each of one UTF-8 character, and \ takes the character after it as
// itself; a pattern that ends with a / matches only a `folder`; a pattern without another / is
// matched against the last part alone.
bool matches(std::string_view pattern, std::string_view path, bool folder = false);
