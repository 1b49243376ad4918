/*
 * Lists the files below a folder by recursion over one shared WalkState, which carries the rules,
 * the results and the chain of folders being walked. walk_folder checks the start and sets up that
 * state; walk then records each folder, lists it and puts its entries through the rules before it
 * enters or keeps them. The first problem ends the whole walk and comes back as text, while what
 * was added to the results before it stays there.
 */
#include "table/folder_walk.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/own_folder.h"
#include "platform/utf8_path.h"
#include "table/pattern.h"

namespace fs = std::filesystem;

namespace {

bool any_matches(std::span<const char* const> patterns, std::string_view path, bool folder)
{
    for (const char* pattern : patterns)
        if (matches(pattern, path, folder))
            return true;
    return false;
}

bool skipped(const WalkRules& rules, const fs::path& folder)
{
    // What vortell-embed keeps between runs (links, copies) is never an input.
    if (is_own_folder(folder))
        return true;
    std::error_code missing;
    if (rules.skip_builds && (fs::exists(folder / "CMakeCache.txt", missing) ||
                              fs::is_directory(folder / "meson-private", missing)))
        return true;
    // Compared by identity on disk, not by spelling, so a link to a skipped folder is skipped as
    // well. A skip folder that does not exist equals nothing, and its error is ignored.
    for (const char* skip : rules.skip) {
        if (fs::equivalent(folder, path_of(skip), missing))
            return true;
    }
    return false;
}

// Whether `file`, under `here` where it is relative, is one the run writes.
bool is_output(const WalkRules& rules, const fs::path& here, const fs::path& file)
{
    const std::string normal = generic_text_of((here / file).lexically_normal());
    return std::find(rules.outputs.begin(), rules.outputs.end(), normal) != rules.outputs.end();
}

// Whether the run writes a file right in `folder`, under `here` where it is relative: only
// there is a file looked for among the outputs, a look that costs a file more than its walk.
bool holds_outputs(const WalkRules& rules, const fs::path& here, const fs::path& folder)
{
    if (rules.outputs.empty())
        return false;
    // The empty last part makes the text end in a slash. With /w/out/ an output /w/out/a.h counts,
    // /w/outer/a.h fails the prefix, and /w/out/sub/a.h has a further slash and so lies deeper.
    const std::string normal = generic_text_of((here / folder / "").lexically_normal());
    return std::any_of(rules.outputs.begin(), rules.outputs.end(), [&](const std::string& output) {
        return output.size() > normal.size() && output.starts_with(normal) &&
               output.find('/', normal.size()) == std::string::npos;
    });
}

struct WalkState {
    const WalkRules& rules;
    Walked& walked;
    fs::path here;                 // the current folder, found once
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
    state.walked.looks.push_back(look_at_input(text_of(folder), generic_text_of(folder)));
    const bool outputs_here = holds_outputs(state.rules, state.here, folder);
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
        // Left out before its target is looked at, so with links off a broken link is no error.
        if (link && !state.rules.links)
            continue;
        // What the folder's own list says of an entry that is no link, without a look at it.
        const fs::file_status status =
            link                             ? fs::status(path, look)
            : entries->is_directory(look)    ? fs::file_status(fs::file_type::directory)
            : entries->is_regular_file(look) ? fs::file_status(fs::file_type::regular)
                                             : entries->status(look);
        // Tested before look, since a missing target can set that error too, and this message says
        // more.
        if (link && !fs::exists(status))
            return in_quotes(path) + " is a link to nothing there";
        if (look)
            return "could not look at " + in_quotes(path) + ": " + look.message();
        if (fs::is_directory(status)) {
            // An excluded folder takes everything below it along. The include patterns are not
            // asked about folders, so a file deep down can match although its parents do not.
            if (any_matches(state.rules.exclude, relative, true) || skipped(state.rules, path))
                continue;
            // Without this a link to a folder above would be followed round and round. Only the
            // folders now being walked are compared, so two links to one folder elsewhere are both
            // walked, and its files are listed under each path.
            for (const fs::path& outer : state.within)
                if (link && fs::equivalent(path, outer, look))
                    return in_quotes(path) + " leads back into " + in_quotes(outer) +
                           ", a folder it is in";
            state.within.push_back(path);
            if (std::optional<std::string> problem = walk(state, path, relative + "/"))
                return problem;
            state.within.pop_back();
        } else if (fs::is_regular_file(status)) {
            if (outputs_here && is_output(state.rules, state.here, path))
                continue;
            // Exclude wins over include. Patterns see the path below the starting folder, such as
            // sub/a.txt, while the name kept includes that folder.
            if ((state.rules.include.empty() ||
                 any_matches(state.rules.include, relative, false)) &&
                !any_matches(state.rules.exclude, relative, false))
                state.walked.files.push_back(generic_text_of(path));
        } else {
            return in_quotes(path) + " is neither a file nor a folder, which a table cannot hold";
        }
    }
    // A failed open or step also ends the loop, so this test alone tells a folder read to its end
    // from one cut short.
    if (error)
        return "could not read the folder " + in_quotes(folder) + ": " + error.message();
    return std::nullopt;
}

}  // namespace

std::optional<std::string> walk_folder(const std::string& folder, const WalkRules& rules,
                                       Walked& walked)
{
    std::error_code look;
    if (!fs::is_directory(path_of(folder), look))
        return in_quotes(folder) + " is not a folder" + (look ? ": " + look.message() : "");
    const fs::path here = fs::current_path(look);
    if (look)
        return "could not find the current folder: " + look.message();
    // The starting folder is the first in the chain, so a link back to it is caught. It is not
    // itself put to the skip or exclude rules, which are asked about the folders below it.
    WalkState state{rules, walked, here, {path_of(folder)}};
    return walk(state, path_of(folder), "");
}
