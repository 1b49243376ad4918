// The media type of a table's file: by its extension in any case, by the user's rules for an
// extension or for the one path, the later rule first, and application/octet-stream otherwise.
#include "table/media_types.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(MediaTypes, ByExtensionThenTheUsersRules)
{
    // The second wasm rule differs from the first in case and type, so a.wasm and deep/a.Wasm show
    // that case is ignored, that the later rule wins and that it beats the built-in
    // application/wasm.
    const std::vector<MediaTypeRule> rules = {{".wasm", "application/x-first"},
                                              {".WASM", "application/x-test"},
                                              {"docs/LICENSE", "text/plain"},
                                              {".map", "text/x-map"}};
    // docs/LICENSE matches its rule as a whole path; under x/ it no longer does, and without the
    // rules it has no extension to go by. The last names try the edges of an extension: a leading
    // dot, a dot in a folder's name and a dot with nothing after it.
    const struct {
        const char* path;
        bool with_rules;
        const char* type;
    } cases[] = {
        {"index.html", false, "text/html; charset=utf-8"},
        {"css/SITE.CSS", false, "text/css; charset=utf-8"},
        {"js/app.min.js", false, "text/javascript; charset=utf-8"},
        {"fonts/a.woff2", false, "font/woff2"},
        {"fonts/uming.ttc", false, "font/collection"},
        {"config.YML", false, "application/yaml"},
        {"img/logo.svg", false, "image/svg+xml"},
        {"x.tar.gz", false, "application/gzip"},
        {"a.wasm", false, "application/wasm"},
        {"a.wasm", true, "application/x-test"},
        {"deep/a.Wasm", true, "application/x-test"},
        {"docs/LICENSE", true, "text/plain"},
        {"x/docs/LICENSE", true, "application/octet-stream"},
        {"docs/LICENSE", false, "application/octet-stream"},
        {"app.js.map", true, "text/x-map"},
        {"README", false, "application/octet-stream"},
        {".hidden", false, "application/octet-stream"},
        {"dir.d/file", false, "application/octet-stream"},
        {"file.", false, "application/octet-stream"},
        {"", false, "application/octet-stream"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(media_type_of(c.path, c.with_rules ? rules : std::vector<MediaTypeRule>{}),
                  c.type)
            << c.path << (c.with_rules ? " with the rules" : "");
}

TEST(MediaTypes, RuleIsSuffixEqualsType)
{
    // Ends the test if there is no rule, since the next lines read through the optional. The
    // second = has to stay in the type.
    ASSERT_TRUE(media_type_rule(".x=y=z"));
    EXPECT_EQ(media_type_rule(".x=y=z")->suffix, ".x");
    EXPECT_EQ(media_type_rule(".x=y=z")->type, "y=z");
    // In turn: nothing, both parts empty, no suffix, no type, and no = at all.
    for (const char* bad : {"", "=", "=text/plain", ".x=", "no equals"})
        EXPECT_FALSE(media_type_rule(bad)) << bad;
}

}  // namespace
