// The patterns that choose the files under a folder: what each matches and what it does not.
#include "table/pattern.h"

#include <gtest/gtest.h>

namespace {

struct PatternCase {
    const char* pattern;
    const char* path;
    bool matches;
    bool folder = false;  // the path is a folder's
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
        // ? and a class are one character of UTF-8, not one byte.
        {"caf?.txt", "caf\xc3\xa9.txt", true},
        {"caf??.txt", "caf\xc3\xa9.txt", false},
        {"?", "\xe2\x82\xac", true},
        {"[\xc3\xa0-\xc3\xbf]t\xc3\xa9", "\xc3\xa9t\xc3\xa9", true},
        {"[!\xc3\xa9]*", "\xc3\xa9t\xc3\xa9", false},
        // As .gitignore users write them.
        {"**/node_modules/**", "node_modules/x.js", true},
        {"**/node_modules/**", "a/node_modules/b/x.js", true},
        {"*.min.*", "app.min.js", true},
        {"*a*a*b", "aaaaaaab", true},
        {"*a*a*b", "aaaaaaaa", false},
        // A \ takes the character after it as itself.
        {"\\*.txt", "*.txt", true},
        {"\\*.txt", "a.txt", false},
        {"a\\?", "a?", true},
        {"a\\?", "ab", false},
        // A pattern that ends with a /, as .gitignore users write one for a folder, matches
        // folders alone.
        {"build/", "build", true, true},
        {"build/", "site/build", true, true},
        {"build/", "build", false},
        {"docs/build/", "docs/build", true, true},
        {"docs/build/", "site/docs/build", false, true},
    };
    for (const PatternCase& c : cases)
        EXPECT_EQ(matches(c.pattern, c.path, c.folder), c.matches)
            << c.pattern << " against " << c.path << (c.folder ? ", a folder" : "");
}

// Stars that could be taken many ways cost the time of one pass: a name of 60 characters
// against nine stars, which trying every way would take hours over, is answered at once.
TEST(Pattern, ManyStarsAgainstALongName)
{
    const std::string name(60, 'a');
    EXPECT_FALSE(matches("*a*a*a*a*a*a*a*a*ab", name));
    EXPECT_TRUE(matches("*a*a*a*a*a*a*a*a*a", name));
    EXPECT_FALSE(matches("**a**a**a**a**a**a**a**a**ab", std::string(40, 'a') + "/" + name));
}

}  // namespace
