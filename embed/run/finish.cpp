#include "run/finish.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/options.h"
#include "report.h"

int fail(std::span<const OutputFile> outputs, std::span<const FileState> found, Problems problems)
{
    remove_stale(outputs, found, problems);
    for (const std::string& line : problems)
        report(program, line);
    return 1;
}

namespace {

// The looks of the inputs that placing the set leaves as they were: a folder that an output is
// placed in (walked for a table, or holding a file of one) changes as it goes in, and is left out.
std::vector<InputLook> unchanged_by_placing(std::span<const InputLook> looks,
                                            std::span<const OutputFile> outputs)
{
    std::vector<InputLook> folders;
    for (const OutputFile& output : outputs) {
        const std::filesystem::path folder = std::filesystem::path(output.path).parent_path();
        folders.push_back(look_at_input(folder.empty() ? "." : folder.string(), ""));
    }
    std::vector<InputLook> kept;
    for (const InputLook& look : looks)
        if (look.regular || std::none_of(folders.begin(), folders.end(), [&](const InputLook& f) {
                return f.seen && f.device == look.device && f.node == look.node;
            }))
            kept.push_back(look);
    return kept;
}

}  // namespace

int finish(std::span<const OutputFile> outputs, std::span<const FileState> found,
           std::span<const InputLook> looks)
{
    Problems problems;
    const Written written =
        write_outputs(outputs, problems, [looks] { return changed_since(looks); });
    if (written == Written::not_written)
        return fail(outputs, found, std::move(problems));
    // An input edited after the last look before placing, while the set went in, is newer than
    // what the set was made of; a build system may still take it for built (Ninja 1.11, where an
    // output is unchanged, records the newest input's time as it stands after the step). The run
    // fails, so that the build runs it again.
    std::optional<std::string> changed;
    if (written == Written::complete)
        changed = changed_since(unchanged_by_placing(looks, outputs));
    if (changed)
        problems.push_back(*changed);
    // What went wrong, or leftovers that could not be removed after a result that stands.
    for (const std::string& line : problems)
        report(program, line);
    return written == Written::complete && !changed ? 0 : 1;
}
