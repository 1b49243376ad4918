/*
 * Lists the files below a folder that pass the include and exclude patterns, and the folders
 * walked to find them. walk_folder checks the top folder and starts walk, which calls itself for
 * each subfolder; a problem is handed up as text, and the lists then hold what was found until it
 * arose. Patterns see paths relative to the top folder, with / between the parts: matches decides
 * how much of the path counts, and match_here compares it.
 */
#include "folder_walk.h"

#include <filesystem>
#include <system_error>

#include "utf8_path.h"

namespace fs = std::filesystem;

namespace {

// Whether all of `path` matches all of `pattern`.
bool match_here(std::string_view pattern, std::string_view path)
{
    while (!pattern.empty()) {
        if (pattern.starts_with("**")) {
            pattern.remove_prefix(2);
            // a/**/b takes a/b too.
            if (pattern.starts_with('/') && match_here(pattern.substr(1), path))
                return true;
            for (std::size_t i = 0; i <= path.size(); ++i)
                if (match_here(pattern, path.substr(i)))
                    return true;
            return false;
        }
        if (pattern[0] == '*') {
            pattern.remove_prefix(1);
            for (std::size_t i = 0;; ++i) {
                if (match_here(pattern, path.substr(i)))
                    return true;
                if (i == path.size() || path[i] == '/')
                    return false;
            }
        }
        // From here on only a / written in the pattern takes one in the path: neither ? nor [!a]
        // does.
        if (path.empty() || (path[0] == '/' && pattern[0] != '/'))
            return false;
        const auto c = static_cast<unsigned char>(path[0]);
        const bool negated = pattern.starts_with("[!");
        // A ] first in the class is one of its members; a [ that no ] closes is itself.
        const std::size_t close =
            pattern[0] == '[' ? pattern.find(']', negated ? 3 : 2) : std::string_view::npos;
        if (close != std::string_view::npos) {
            const std::size_t first_member = negated ? 2 : 1;
            const std::string_view members = pattern.substr(first_member, close - first_member);
            bool member = false;
            for (std::size_t i = 0; i < members.size(); ++i) {
                const auto first = static_cast<unsigned char>(members[i]);
                // A - with a member on both sides makes a range; last in the class, as in [a-], it
                // is a member itself.
                if (i + 2 < members.size() && members[i + 1] == '-') {
                    const auto last = static_cast<unsigned char>(members[i + 2]);
                    member = member || (first <= c && c <= last);
                    i += 2;
                } else {
                    member = member || first == c;
                }
            }
            if (member == negated)
                return false;
            pattern.remove_prefix(close + 1);
        } else {
            if (pattern[0] != '?' && pattern[0] != path[0])
                return false;
            pattern.remove_prefix(1);
        }
        path.remove_prefix(1);
    }
    return path.empty();
}

bool any_matches(std::span<const char* const> patterns, std::string_view path)
{
    for (const char* pattern : patterns)
        if (matches(pattern, path))
            return true;
    return false;
}

bool skipped(const WalkRules& rules, const fs::path& folder)
{
    std::error_code missing;
    if (rules.skip_builds && (fs::exists(folder / "CMakeCache.txt", missing) ||
                              fs::is_directory(folder / "meson-private", missing)))
        return true;
    for (const char* skip : rules.skip) {
        // Compares the folders themselves, not how they are spelled; a skip that does not exist
        // matches nothing.
        if (fs::equivalent(folder, path_of(skip), missing))
            return true;
    }
    return false;
}

struct WalkState {
    const WalkRules& rules;
    Walked& walked;
    std::vector<fs::path> within;  // the folders the walk is in, from the top
};

std::string in_quotes(const fs::path& path)
{
    std::string text(1, '"');
    text += text_of(path);
    text += '"';
    return text;
}

std::optional<std::string> walk(WalkState& state, const fs::path& folder, const std::string& prefix)
{
    state.walked.folders.push_back(generic_text_of(folder));
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        const fs::path path = entries->path();
        const std::string name = text_of(path.filename());
        if (!state.rules.hidden && name.starts_with('.'))
            continue;
        const std::string relative = prefix + name;
        std::error_code look;
        const bool link = entries->is_symlink(look);
        if (link && !state.rules.links)
            continue;
        const fs::file_status status = fs::status(path, look);
        // Tested before look, so that a dangling link gets this message and not the general one
        // below.
        if (link && !fs::exists(status))
            return in_quotes(path) + " is a link to nothing there";
        if (look)
            return "could not look at " + in_quotes(path) + ": " + look.message();
        if (fs::is_directory(status)) {
            // An excluded folder is not entered, so no include pattern can bring back a file below
            // it.
            if (any_matches(state.rules.exclude, relative) || skipped(state.rules, path))
                continue;
            // A link to a folder the walk is already in would be followed without end.
            for (const fs::path& outer : state.within)
                if (link && fs::equivalent(path, outer, look))
                    return in_quotes(path) + " leads back into " + in_quotes(outer) +
                           ", a folder it is in";
            state.within.push_back(path);
            if (std::optional<std::string> problem = walk(state, path, relative + "/"))
                return problem;
            state.within.pop_back();
        } else if (fs::is_regular_file(status)) {
            // Include is asked of files alone: a folder that matches no pattern is still walked
            // for files that do.
            if ((state.rules.include.empty() || any_matches(state.rules.include, relative)) &&
                !any_matches(state.rules.exclude, relative))
                state.walked.files.push_back(generic_text_of(path));
        } else {
            return in_quotes(path) + " is neither a file nor a folder, which a table cannot hold";
        }
    }
    // A folder that could not be opened and a failed increment both end the loop and arrive here.
    if (error)
        return "could not read the folder " + in_quotes(folder) + ": " + error.message();
    return std::nullopt;
}

}  // namespace

bool matches(std::string_view pattern, std::string_view path)
{
    // A leading / ties the pattern to the top folder: /a.js takes only a.js there, while a.js,
    // having no /, is held against the last part of the path at any depth. For a path without a /,
    // rfind gives npos and npos + 1 is 0, so nothing is removed.
    if (pattern.starts_with('/'))
        pattern.remove_prefix(1);
    else if (pattern.find('/') == std::string_view::npos)
        path.remove_prefix(path.rfind('/') + 1);
    return match_here(pattern, path);
}

std::optional<std::string> walk_folder(const std::string& folder, const WalkRules& rules,
                                       Walked& walked)
{
    std::error_code look;
    if (!fs::is_directory(path_of(folder), look))
        return in_quotes(folder) + " is not a folder" + (look ? ": " + look.message() : "");
    // The top folder is in within from the start, so that a link back to it is found too.
    WalkState state{rules, walked, {path_of(folder)}};
    return walk(state, path_of(folder), "");
}
