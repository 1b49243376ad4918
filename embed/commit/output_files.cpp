#include "commit/output_files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <system_error>
#include <utility>

#include <sys/stat.h>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include "c_text.h"
#include "commit/ownership.h"
#include "commit/run_lock.h"
#include "commit/temporary_file.h"
#include "hash/digest.h"
#include "platform/leftover_mark.h"
#include "platform/regular_file.h"
#include "platform/utf8_path.h"
#include "platform/where.h"

namespace fs = std::filesystem;

namespace {

enum class Kind {
    replaced,    // a regular file, or none yet: written beside and put in its place
    through,     // a FIFO or a device, written through
    descriptor,  // an open descriptor of this process, written through at its place
};

struct PendingOutput {
    const OutputFile* output;
    Kind kind = Kind::replaced;
    fs::path file;  // where it goes, links followed
    int descriptor = -1;
    std::optional<fs::perms> mode;  // of the file it replaces, where there is one
    Temporary temporary;
    Temporary interim;  // a source's text while its set is put in place
    bool changed = true;
};

std::string problem(const char* doing, const std::string& path, const std::string& why)
{
    return std::string("could not ") + doing + " " + path + ": " + why;
}

// How the output is to be written, from what its path leads to now.
bool plan(const OutputFile& output, PendingOutput& planned, Problems& problems)
{
    planned.output = &output;
    // A path that ends in a separator names a folder, which no file replaces.
    if (!path_of(output.path).has_filename()) {
        problems.push_back(problem("write", output.path, std::strerror(EISDIR)));
        return false;
    }
    Destination destination;
    std::error_code error = follow(output.path, destination);
    if (error) {
        problems.push_back(problem("write", output.path, error.message()));
        return false;
    }
    planned.file = destination.file;
    const auto through = [&] {
        if (output.read_back)
            problems.push_back(problem("write", output.path,
                                       "a later step reads it back by its name, and that is "
                                       "not a regular file"));
        return !output.read_back;
    };
    if (destination.descriptor >= 0) {
        planned.kind = Kind::descriptor;
        planned.descriptor = destination.descriptor;
        return through();
    }
    const fs::file_status status = fs::status(destination.file, error);
    if (error && !is_missing(error)) {
        problems.push_back(problem("write", output.path, error.message()));
        return false;
    }
    switch (status.type()) {
    case fs::file_type::regular:  // what it is when it is replaced is seen in the hold
    case fs::file_type::not_found:
        break;
    case fs::file_type::directory:
        problems.push_back(problem("replace", output.path, std::strerror(EISDIR)));
        return false;
    default:
        planned.kind = Kind::through;
        return through();
    }
    return true;
}

// Ends a C text with the seal of all that it holds, as stored, at `file`.
bool seal(Temporary& temporary, const fs::path& file)
{
    std::FILE* written = read_back(temporary);
    if (written == nullptr)
        return false;
    Digest digest = new_digest();
    const bool read = add_stream(digest, written, std::numeric_limits<std::uintmax_t>::max());
    close_read_back(temporary, written);
    add_place(digest, file);
    return read && std::fseek(temporary.file, 0, SEEK_END) == 0 &&
           std::fputs(seal_line(digest_text(digest)).c_str(), temporary.file) >= 0 &&
           std::fflush(temporary.file) == 0;
}

// Writes `write` into a new temporary file in `folder`, sealed for `file` where it is a C text.
bool write_temporary(const fs::path& folder, const fs::path& file, const OutputFile& output,
                     const WriteOutput& write, Temporary& temporary, Problems& problems)
{
    if (const std::error_code error = open_temporary(
            folder, output.content == Content::copy || output.content == Content::object,
            temporary)) {
        problems.push_back(problem("write", output.path, error.message()));
        return false;
    }
    if (std::optional<std::string> unread = write(temporary.file, file)) {
        problems.push_back(*unread);
        return false;
    }
    if (output.content == Content::initializer)
        mark_written_at(temporary.file, file);
    if (std::fflush(temporary.file) != 0 || std::ferror(temporary.file) ||
        (output.content == Content::c_text && !seal(temporary, file))) {
        problems.push_back(problem("write", output.path, std::strerror(errno)));
        return false;
    }
    return true;
}

// Writes the new content: beside its place where it is replaced, else in the system's folder
// for temporary files, to be written through once every output is complete.
bool write_new(PendingOutput& planned, Problems& problems)
{
    std::error_code error;
    const fs::path folder = planned.kind == Kind::replaced ? planned.file.parent_path()
                                                           : fs::temp_directory_path(error);
    if (error) {
        problems.push_back(problem("write", planned.output->path, error.message()));
        return false;
    }
    const OutputFile& output = *planned.output;
    return write_temporary(folder, planned.file, output, output.write, planned.temporary,
                           problems) &&
           (!output.brings_in || planned.kind != Kind::replaced ||
            write_temporary(
                folder, planned.file, output,
                [](std::FILE* out, const fs::path&) -> std::optional<std::string> {
                    put(out, interrupted_source);
                    return std::nullopt;
                },
                planned.interim, problems));
}

// Whether what `temporary` holds is, byte for byte, what `existing` holds. Anything that cannot
// be read counts as a difference, so a file is never kept for a comparison that did not happen.
bool same_content(Temporary& temporary, const fs::path& existing)
{
    constexpr std::size_t block = 65536;
    std::FILE* written = read_back(temporary);
    std::FILE* old = open_regular(existing);
    bool same = written != nullptr && old != nullptr;
    const std::unique_ptr<char[]> ours(same ? new char[2 * block] : nullptr);
    while (same) {
        const std::size_t got = std::fread(ours.get(), 1, block, written);
        const std::size_t had = std::fread(ours.get() + block, 1, block, old);
        if (got != had || std::memcmp(ours.get(), ours.get() + block, got) != 0) {
            same = false;
        } else if (got < block) {
            same =
                !std::ferror(written) && !std::ferror(old) && std::feof(written) && std::feof(old);
            break;
        }
    }
    close_read_back(temporary, written);
    if (old != nullptr)
        std::fclose(old);
    return same;
}

// Where an output written through goes, opened for writing; null where it cannot be.
std::FILE* open_through(const PendingOutput& planned)
{
#ifndef _WIN32
    if (planned.kind == Kind::descriptor) {
        // Its own copy of the descriptor, so that its place and its appending stay as they are.
        const int copy = ::dup(planned.descriptor);
        std::FILE* out = copy < 0 ? nullptr : fdopen(copy, "wb");
        if (copy >= 0 && out == nullptr)
            ::close(copy);
        return out;
    }
#endif
    return std::fopen(text_of(planned.file).c_str(), "wb");
}

// Whether all that `in` gives reached `out`.
bool copied(std::FILE* in, std::FILE* out)
{
    char buffer[65536];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0)
        if (std::fwrite(buffer, 1, got, out) != got)
            return false;
    return !std::ferror(in);
}

// Copies what `planned` wrote to where it is written through.
bool write_through(PendingOutput& planned, Problems& problems)
{
    std::FILE* out = open_through(planned);
    if (out == nullptr) {
        problems.push_back(problem("write", planned.output->path, std::strerror(errno)));
        return false;
    }
    std::FILE* written = read_back(planned.temporary);
    bool complete = written != nullptr && copied(written, out) && std::fflush(out) == 0;
    int error = errno;
    close_read_back(planned.temporary, written);
    if (std::fclose(out) != 0 && complete) {
        complete = false;
        error = errno;
    }
    if (!complete)
        problems.push_back(problem("write", planned.output->path, std::strerror(error)));
    return complete;
}

// One file put in place, and what puts it back.
struct PlacedFile {
    const PendingOutput* planned;
    fs::path backup;  // the file as it was, where there was one
    bool first;       // the first placement at its path, which alone is undone
};

// Keeps the file that `planned` replaces under a name of its own, to be put back.
std::error_code back_up(const PendingOutput& planned, fs::path& backup)
{
    backup = fresh_name(planned.file.parent_path(), backup_suffix);
    // Marked before it has a backup's name, so that a run killed at any moment leaves none
    // unmarked, which no later run could tell from a file of the user's.
    mark_leftover(planned.file);
    std::error_code error;
    fs::create_hard_link(planned.file, backup, error);
    if (error) {  // a file system without links: a copy serves
        std::error_code copied;
        fs::copy_file(planned.file, backup, copied);
        if (!copied) {
            error.clear();
            mark_leftover(backup);
        }
        unmark_leftover(planned.file);
    }
    return error;
}

bool place(std::vector<PlacedFile>& placed, const PendingOutput& planned, Temporary& temporary,
           Problems& problems)
{
    const bool first = std::none_of(placed.begin(), placed.end(), [&](const PlacedFile& p) {
        return p.planned->file == planned.file;
    });
    fs::path backup;
    if (first && planned.mode) {
        if (const std::error_code error = back_up(planned, backup)) {
            problems.push_back(problem("replace", planned.output->path, error.message()));
            return false;
        }
    }
    if (const std::error_code error = put_in_place(temporary, planned.file, planned.mode)) {
        problems.push_back(problem("replace", planned.output->path, error.message()));
        std::error_code ignored;
        if (!backup.empty())
            fs::remove(backup, ignored);
        return false;
    }
    placed.push_back({&planned, backup, first});
    return true;
}

// Removes `backup`, then takes its mark from what other links its file has (a user's), so that no
// moment leaves it under its name without the mark.
bool remove_backup(const fs::path& backup, std::error_code& error)
{
#ifdef _WIN32
    return fs::remove(backup, error) || !error;
#else
    const int descriptor = ::open(backup.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    const bool removed = fs::remove(backup, error) || !error;
    if (descriptor >= 0) {
        if (removed)
            unmark_leftover_at(descriptor);
        ::close(descriptor);
    }
    return removed;
#endif
}

// Puts every file placed back as it was, the last first.
void undo(const std::vector<PlacedFile>& placed, Problems& problems)
{
    for (auto p = placed.rbegin(); p != placed.rend(); ++p) {
        if (!p->first)
            continue;
        std::error_code error;
        if (!p->backup.empty()) {
            fs::rename(p->backup, p->planned->file, error);
            if (!error)
                unmark_leftover(p->planned->file);  // back in its place, no leftover
        } else
            fs::remove(p->planned->file, error);
        if (error)
            problems.push_back(problem("put back", p->planned->output->path, error.message()));
    }
}

// Puts the set in place: what is written through, then every changed file (a source that
// brings in a changed copy first as its interim text, and last as itself); all or nothing of
// the files replaced.
bool put_all_in_place(std::vector<PendingOutput>& planned, Problems& problems)
{
    // What is written through (a FIFO, a device, a descriptor) may wait on its reader, so it is
    // written first, while the ending signals come in and before anything is replaced: a run
    // interrupted there, or failing there, has placed nothing.
    for (PendingOutput& p : planned)
        if (p.kind != Kind::replaced && !write_through(p, problems))
            return false;
    std::vector<fs::path> folders;
    for (const PendingOutput& p : planned)
        if (p.kind == Kind::replaced)
            folders.push_back(p.file.parent_path());
    const RunLock lock(folders);
    for (const fs::path& folder : folders)
        clear_leftovers(folder, false);
    // What each replaced file is now that no other run may change it.
    for (PendingOutput& p : planned) {
        std::error_code error;
        if (p.kind != Kind::replaced)
            continue;
        const fs::file_status status = fs::status(p.file, error);
        if (fs::is_regular_file(status)) {
            p.mode = status.permissions();
            p.changed = !same_content(p.temporary, p.file);
        }
    }
    // An object that the source only declares is linked anew without it.
    for (PendingOutput& p : planned)
        if (p.output->brings_in && !p.output->copy_as_named.empty() &&
            planned[*p.output->brings_in].changed)
            p.changed = true;
    const auto interim = [&](const PendingOutput& p) {
        return p.kind == Kind::replaced && p.changed && p.output->brings_in &&
               planned[*p.output->brings_in].changed;
    };
    std::vector<std::pair<PendingOutput*, Temporary*>> steps;
    for (PendingOutput& p : planned)
        if (interim(p))
            steps.push_back({&p, &p.interim});
    for (PendingOutput& p : planned)
        if (p.kind == Kind::replaced && p.changed && !interim(p))
            steps.push_back({&p, &p.temporary});
    for (PendingOutput& p : planned)
        if (interim(p))
            steps.push_back({&p, &p.temporary});
    std::vector<PlacedFile> placed;
    bool complete = true;
    for (const auto& [p, temporary] : steps)
        if (complete)
            complete = place(placed, *p, *temporary, problems);
    if (!complete)
        undo(placed, problems);
    for (const PlacedFile& p : placed) {
        std::error_code error;
        if (complete && !p.backup.empty() && !remove_backup(p.backup, error))
            problems.push_back(problem("remove", text_of(p.backup), error.message()));
    }
    return complete;
}

FileState state_of(const char* path)
{
#ifdef _WIN32
    struct _stat64 info;
    if (_stat64(path, &info) != 0 || (info.st_mode & _S_IFMT) != _S_IFREG)
        return {};
    const long long modified = info.st_mtime;
#else
    struct stat info;
    if (::lstat(path, &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    const long long modified = info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec;
#endif
    return {.regular = true,
            .device = static_cast<unsigned long long>(info.st_dev),
            .node = static_cast<unsigned long long>(info.st_ino),
            .size = static_cast<unsigned long long>(info.st_size),
            .modified = modified};
}

// Whether the output at `i` holds what vortell-embed wrote there.
bool proven_ours(std::span<const OutputFile> outputs, std::size_t i)
{
    const OutputFile& output = outputs[i];
    switch (output.content) {
    case Content::initializer:
    case Content::c_text:  // either, as an earlier run of another form may have left it
        return holds_an_initializer(output.path) || holds_a_sealed_text(output.path);
    case Content::object:
        return holds_a_sealed_text(output.path);
    case Content::copy:
        for (const OutputFile& source : outputs)
            if (source.brings_in == i &&
                holds_the_copy_of(output.path, source.path, source.copy_as_named))
                return true;
        return false;
    case Content::dependencies:
        return false;
    }
    return false;
}

}  // namespace

std::vector<FileState> states_of(std::span<const OutputFile> outputs)
{
    std::vector<FileState> found;
    for (const OutputFile& output : outputs)
        found.push_back(state_of(output.path));
    return found;
}

Written write_outputs(std::span<const OutputFile> outputs, Problems& problems,
                      const std::function<std::optional<std::string>()>& unchanged)
{
    std::vector<PendingOutput> planned(outputs.size());
    bool complete = true;
    for (std::size_t i = 0; i < outputs.size() && complete; ++i)
        complete = plan(outputs[i], planned[i], problems);
    for (const bool copies : {true, false})
        for (PendingOutput& p : planned)
            if (complete && (p.output->content == Content::copy ||
                             p.output->content == Content::object) == copies)
                complete = write_new(p, problems);
    if (complete && unchanged) {
        if (std::optional<std::string> changed = unchanged()) {
            problems.push_back(*changed);
            complete = false;
        }
    }
    Written written = complete ? Written::complete : Written::not_written;
    if (complete && !put_all_in_place(planned, problems))
        written = Written::not_placed;
    for (PendingOutput& p : planned) {
        for (Temporary* temporary : {&p.temporary, &p.interim}) {
            const fs::path name = temporary->name;
            if (const std::error_code error = discard(*temporary))
                problems.push_back(problem("remove", text_of(name), error.message()));
        }
    }
    return written;
}

void remove_stale(std::span<const OutputFile> outputs, std::span<const FileState> found,
                  Problems& problems)
{
    // The folders that putting the set in place holds, so that the two keep each other out.
    std::vector<fs::path> folders;
    for (const OutputFile& output : outputs) {
        Destination destination;
        if (!follow(output.path, destination))
            folders.push_back(destination.file.parent_path());
    }
    const RunLock lock(folders);
    // A set that another run has put in place since this one began is that run's, and stays.
    bool as_found = true;
    for (std::size_t i = 0; i < outputs.size(); ++i)
        as_found = as_found && found[i] == state_of(outputs[i].path);
    std::vector<bool> stale(outputs.size());
    for (std::size_t i = 0; i < outputs.size(); ++i)
        stale[i] = as_found && found[i].regular && proven_ours(outputs, i);
    // A source that stays, not proven its own, keeps its set with it, so that no source is left
    // without its copy or its header: the set is removed whole, or stays whole.
    if (!outputs.empty() && found[0].regular && !stale[0])
        stale.assign(stale.size(), false);
    // An initializer where nothing can prove it written here stays, and the run says why.
    for (std::size_t i = 0; i < outputs.size(); ++i)
        if (as_found && found[i].regular && !stale[i] &&
            outputs[i].content == Content::initializer && !keeps_marks(outputs[i].path))
            problems.push_back(std::string(outputs[i].path) +
                               " stays: its file system keeps no extended attributes, so "
                               "nothing proves it vortell-embed's own output");
    // The source first: one that cannot be removed keeps the rest of its set with it.
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        std::error_code error;
        if (stale[i] && !fs::remove(path_of(outputs[i].path), error) && error) {
            problems.push_back(problem("remove", outputs[i].path, error.message()));
            if (i == 0)
                break;
        }
    }
}
