#include "run/finish.h"

#include <string>

#include "cli/options.h"
#include "report.h"

int fail(std::span<const OutputFile> outputs, std::span<const FileState> found, Problems problems)
{
    remove_stale(outputs, found, problems);
    for (const std::string& line : problems)
        report(program, line);
    return 1;
}

int finish(std::span<const OutputFile> outputs, std::span<const FileState> found,
           std::span<const InputLook> looks)
{
    Problems problems;
    const Written written =
        write_outputs(outputs, problems, [looks] { return changed_since(looks); });
    if (written == Written::not_written)
        return fail(outputs, found, std::move(problems));
    // What went wrong, or leftovers that could not be removed after a result that stands.
    for (const std::string& line : problems)
        report(program, line);
    return written == Written::complete ? 0 : 1;
}
