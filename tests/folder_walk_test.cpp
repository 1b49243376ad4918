// The patterns that choose the files under a folder: what each matches and what it does not.
#include "folder_walk.h"

#include <gtest/gtest.h>

namespace {

struct PatternCase {
    const char* pattern;
    const char* path;
    bool matches;
};

TEST(Pattern, MatchesAsTheHelpSays)
{
    const PatternCase cases[] = {
        // Without a /, the name alone, at any depth.
        {"*.map", "app.js.map", true},
        {"*.map", "js/vendor/app.js.map", true},
        {"*.map", "app.map.js", false},
        {"drafts", "blog/drafts", true},
        {"drafts", "blog/drafts2", false},
        // With a /, the whole path; * stays within a part, ** does not.
        {"js/*.js", "js/app.js", true},
        {"js/*.js", "js/vendor/app.js", false},
        {"js/**.js", "js/vendor/app.js", true},
        {"js/**/app.js", "js/app.js", true},
        {"js/**/app.js", "js/a/b/app.js", true},
        {"/index.html", "index.html", true},
        {"/index.html", "blog/index.html", false},
        {"**", "any/thing", true},
        // ? is one character, never a /; a class is one of its members.
        {"a?c", "abc", true},
        {"a?c", "ac", false},
        {"a/?/c", "a/x/c", true},
        {"a?b", "a/b", false},
        {"[a-c]x", "bx", true},
        {"[a-c]x", "dx", false},
        {"[!.]*", ".hidden", false},
        {"[!.]*", "shown", true},
        {"[]]", "]", true},
        // A [ that no ] closes is itself.
        {"a[b", "a[b", true},
        {"*", "", true},
        {"", "", true},
        {"", "x", false},
        {"\xc3\xa9t\xc3\xa9.*", "\xc3\xa9t\xc3\xa9.txt", true},
    };
    for (const PatternCase& c : cases)
        EXPECT_EQ(matches(c.pattern, c.path), c.matches) << c.pattern << " against " << c.path;
}

}  // namespace
