/*
 * Writes a set of outputs so that a failure while writing leaves the files to be replaced as they
 * were. write_outputs first plans how each output is written, then writes new content to
 * temporaries beside the replaced files, then writes straight into pipes, devices and the like.
 * Only when all that has succeeded does it compare the temporaries with the old files and put the
 * changed ones in place. The functions at the end remove stale outputs and tell whether two paths
 * mean one file.
 */
#include "output_files.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>

#include "temporary_file.h"

namespace fs = std::filesystem;

namespace {

// A replaced output goes through a temporary, one written through is opened at its own path, and a
// folder is refused.
enum class Kind { replaced, through, folder };

// `output` points into the caller's span, which must outlive the plan.
struct Planned {
    const OutputFile* output;
    Kind kind;
    fs::path file;                  // where a replaced output goes: its path, or what its link names
    std::optional<fs::perms> mode;  // of the file it replaces
    Temporary temporary;
};

Planned plan(const OutputFile& output)
{
    Planned planned{&output, Kind::replaced, output.path, std::nullopt, {}};
    std::error_code error;
    const fs::file_status status = fs::status(output.path, error);
    switch (status.type()) {
    case fs::file_type::regular:
        planned.mode = status.permissions();
        // The file behind a link is what gets replaced, so the link itself stays; if it cannot be
        // resolved, the path is used as given.
        if (fs::is_symlink(fs::symlink_status(output.path, error)))
            planned.file = fs::canonical(output.path, error);
        if (error)
            planned.file = output.path;
        break;
    case fs::file_type::directory:
        planned.kind = Kind::folder;
        break;
    case fs::file_type::not_found:
        // A link to nothing is written through, as a shell writes it, making the file it names.
        if (fs::is_symlink(fs::symlink_status(output.path, error)))
            planned.kind = Kind::through;
        break;
    case fs::file_type::none:  // not even looked at: the write says why
        break;
    // Devices, pipes and sockets cannot be swapped for a regular file without losing what they
    // are.
    default:
        planned.kind = Kind::through;
        break;
    }
    return planned;
}

std::string problem(const char* doing, const fs::path& path, const std::string& why)
{
    return std::string("could not ") + doing + " " + path.string() + ": " + why;
}

// Whether what `temporary` holds is, byte for byte, what `existing` holds. Anything that cannot
// be read counts as a difference, so a file is never kept for a comparison that did not happen.
bool same_content(Temporary& temporary, const fs::path& existing)
{
    constexpr std::size_t block = 65536;
    std::FILE* written = read_back(temporary);
    std::FILE* old = std::fopen(existing.string().c_str(), "rb");
    bool same = written != nullptr && old != nullptr;
    const std::unique_ptr<char[]> ours(same ? new char[2 * block] : nullptr);
    while (same) {
        const std::size_t got = std::fread(ours.get(), 1, block, written);
        const std::size_t had = std::fread(ours.get() + block, 1, block, old);
        // Different lengths show up as different counts. Two equal files of 65536 bytes take a
        // second turn that reads 0 from both and ends below.
        if (got != had || std::memcmp(ours.get(), ours.get() + block, got) != 0) {
            same = false;
        } else if (got < block) {
            // A short read may be the end or a failure; only the end of both files, with no error,
            // makes them the same.
            same = !std::ferror(written) && !std::ferror(old) && std::feof(written) &&
                   std::feof(old);
            break;
        }
    }
    close_read_back(temporary, written);
    if (old != nullptr)
        std::fclose(old);
    return same;
}

bool write_through(const OutputFile& output, Problems& problems)
{
    std::FILE* out = std::fopen(output.path, output.binary ? "wb" : "w");
    if (out == nullptr) {
        problems.push_back(problem("write", output.path, std::strerror(errno)));
        return false;
    }
    output.write(out);
    const bool written = std::fflush(out) == 0 && !std::ferror(out);
    // Saved before fclose, which may set errno itself; the message then gives the reason of
    // whichever step failed first.
    const int error = errno;
    if (std::fclose(out) != 0 || !written) {
        problems.push_back(problem("write", output.path, std::strerror(written ? errno : error)));
        return false;
    }
    return true;
}

// Writes the new content of a replaced output beside its place.
bool write_beside(Planned& planned, Problems& problems)
{
    std::error_code error;
    // Made absolute first, since a bare name such as x.h has an empty parent path.
    const fs::path folder = fs::absolute(planned.file, error).parent_path();
    if (!error)
        error = open_temporary(folder, planned.output->binary, planned.temporary);
    if (error) {
        problems.push_back(problem("write", planned.output->path, error.message()));
        return false;
    }
    planned.output->write(planned.temporary.file);
    if (std::fflush(planned.temporary.file) != 0 || std::ferror(planned.temporary.file)) {
        problems.push_back(problem("write", planned.output->path, std::strerror(errno)));
        return false;
    }
    return true;
}

// Puts every written output that changed in its place, in one hold, and with it the output it
// renews.
bool put_all_in_place(std::vector<Planned>& planned, Problems& problems)
{
    Hold hold;
    bool holding = false;
    std::vector<bool> changed(planned.size(), false);
    for (std::size_t i = 0; i < planned.size(); ++i) {
        Planned& p = planned[i];
        if (p.kind != Kind::replaced)
            continue;
        // Taken before the first comparison and kept past the last replacement; with no replaced
        // output there is no hold at all.
        if (!holding) {
            std::error_code ignored;
            hold = hold_still(fs::absolute(p.file, ignored).parent_path());
            holding = true;
        }
        // An output with no old file, or already marked by one that renews it, needs no
        // comparison.
        changed[i] = changed[i] || !p.mode || !same_content(p.temporary, p.file);
        if (changed[i] && p.output->renews)
            changed[*p.output->renews] = true;
    }
    bool complete = true;
    // A second pass, because an output can renew an earlier one: if output 1 differs and renews
    // output 0, both are replaced though 0 was the same. The first failure stops the pass, and
    // files already in place stay there.
    for (std::size_t i = 0; i < planned.size() && complete; ++i) {
        Planned& p = planned[i];
        if (!changed[i] || p.kind != Kind::replaced)
            continue;
        if (const std::error_code error = put_in_place(p.temporary, p.file, p.mode)) {
            problems.push_back(problem("replace", p.output->path, error.message()));
            complete = false;
        }
    }
    if (holding)
        let_go(hold);
    return complete;
}

}  // namespace

bool write_outputs(std::span<const OutputFile> outputs, Problems& problems)
{
    std::vector<Planned> planned;
    for (const OutputFile& output : outputs)
        planned.push_back(plan(output));
    bool complete = true;
    // Every folder among the outputs is reported, before anything is written.
    for (Planned& p : planned) {
        if (p.kind == Kind::folder) {
            problems.push_back(problem("replace", p.output->path, std::strerror(EISDIR)));
            complete = false;
        }
    }
    for (Planned& p : planned)
        if (complete && p.kind == Kind::replaced)
            complete = write_beside(p, problems);
    // After the temporaries, since what is written through cannot be taken back.
    for (Planned& p : planned)
        if (complete && p.kind == Kind::through)
            complete = write_through(*p.output, problems);
    if (complete)
        complete = put_all_in_place(planned, problems);
    // Runs after success and failure alike; a temporary that cannot be removed is reported but
    // does not change the result.
    for (Planned& p : planned) {
        const fs::path name = p.temporary.name;
        if (const std::error_code error = discard(p.temporary))
            problems.push_back(problem("remove", name, error.message()));
    }
    return complete;
}

// A regular file, not a link, that begins as vortell-embed's outputs begin.
bool holds_our_output(const char* path)
{
    std::error_code error;
    if (fs::symlink_status(path, error).type() != fs::file_type::regular)
        return false;
    std::FILE* in = std::fopen(path, "rb");
    if (in == nullptr)
        return false;
    // Room for the longest beginning looked for, 27 characters; a shorter file just gives a
    // shorter view. Both kinds of line end are accepted.
    char start[32];
    const std::string_view begun(start, std::fread(start, 1, sizeof start, in));
    std::fclose(in);
    return begun.starts_with("\n{\n") || begun.starts_with("\r\n{\r\n") ||
           begun.starts_with("/* Written by vortell-embed");
}

void remove_file(const char* path, Problems& problems)
{
    std::error_code error;
    // A missing file, a link or a folder is passed over without a problem, and so is a file that
    // vanishes before the removal.
    if (fs::symlink_status(path, error).type() == fs::file_type::regular &&
        !fs::remove(path, error) && error)
        problems.push_back(problem("remove", path, error.message()));
}

void remove_stale(std::span<const char* const> paths, Problems& problems)
{
    for (const char* path : paths)
        if (holds_our_output(path))
            remove_file(path, problems);
}

bool same_file(const char* a, const char* b)
{
    std::error_code error;
    // For an existing regular file the system decides, so hard links and links to it count as the
    // same; a failure counts as different.
    if (fs::is_regular_file(a, error))
        return fs::equivalent(a, b, error);
    // What exists but is no regular file never counts as the same, so /dev/null may be given
    // twice.
    if (fs::exists(fs::symlink_status(a, error)) || fs::exists(fs::symlink_status(b, error)))
        return false;
    // Neither exists yet, so their resolved paths are compared: x.h and ./x.h come out equal.
    const fs::path one = fs::weakly_canonical(fs::absolute(a, error), error);
    const fs::path other = fs::weakly_canonical(fs::absolute(b, error), error);
    return !error && one == other;
}
