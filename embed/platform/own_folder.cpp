#include "platform/own_folder.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <random>
#include <system_error>
#include <vector>

#include "platform/leftover_mark.h"
#include "platform/regular_file.h"
#include "platform/utf8_path.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// A cache directory tag (https://bford.info/cachedir/), with a line that says whose it is.
constexpr std::string_view mark_text =
    "Signature: 8a477f597d28d172789f06886806bc55\n"
    "# This folder is vortell-embed's: it removes what it keeps here once it is no longer needed.\n"
    "# For information about cache directory tags, see https://bford.info/cachedir/\n";

// Whether `mark` is a file that holds our mark, byte for byte, or with `begun`, its beginning
// (none too), as a run killed while it wrote the mark leaves it under a name of its own: a
// regular file, of one link but where it is begun, read without following a link.
bool marked(const fs::path& mark, bool begun = false)
{
    std::error_code error;
    // A begun one may be the folder's mark already too, a link of it, as a run killed just
    // after it linked it leaves it.
    if (fs::symlink_status(mark, error).type() != fs::file_type::regular ||
        (!begun && fs::hard_link_count(mark, error) != 1) || error)
        return false;
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(open_regular(mark, false),
                                                             std::fclose);
    if (!in)
        return false;
    char text[mark_text.size() + 1];
    const std::size_t got = std::fread(text, 1, sizeof text, in.get());
    return !std::ferror(in.get()) && (begun ? mark_text.starts_with(std::string_view(text, got))
                                            : std::string_view(text, got) == mark_text);
}

// The name under which a run writes the mark before it takes its place: a killed run may leave
// it, and no other.
constexpr std::string_view mark_begun_prefix = ".vortell-mark-";

bool is_mark_begun_name(const std::string& name)
{
    return name.size() == mark_begun_prefix.size() + 8 && name.starts_with(mark_begun_prefix) &&
           name.find_first_not_of("0123456789abcdef", mark_begun_prefix.size()) ==
               std::string::npos;
}

// Whether the file at `path` bears the mark of a run's leftover.
bool left_by_a_run(const fs::path& path)
{
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(open_regular(path, false),
                                                             std::fclose);
    return in && bears_leftover_mark(fileno(in.get()));
}

// Removes from `folder` the marks that killed runs began: under such a name, a regular file of
// one link whose bytes begin the mark, bearing a leftover's mark.
void clear_marks_begun(const fs::path& folder, std::error_code& error)
{
    std::vector<fs::path> begun;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error))
        if (is_mark_begun_name(text_of(entry->path().filename())) && marked(entry->path(), true) &&
            left_by_a_run(entry->path()))
            begun.push_back(entry->path());
    for (const fs::path& mark : begun)
        fs::remove(mark, error);
}

// Whether `folder` holds nothing.
bool unused(const fs::path& folder, std::error_code& error)
{
    return fs::directory_iterator(folder, error) == fs::directory_iterator() && !error;
}

// A file made new at `path`, to be written in binary; null where anything is there already.
std::FILE* open_new(const fs::path& path)
{
#ifdef _WIN32
    const int descriptor = _open(text_of(path).c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY,
                                 _S_IREAD | _S_IWRITE);
    return descriptor < 0 ? nullptr : _fdopen(descriptor, "wb");
#else
    const int descriptor =
        ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0666);
    return descriptor < 0 ? nullptr : ::fdopen(descriptor, "wb");
#endif
}

// Marks `folder`: the mark is written whole under a new name of its own (O_CREAT | O_EXCL, so no
// file already there and no link is written through), bearing a leftover's mark until it is
// done, then linked at the mark's name, which takes no file's place, so that no file of anyone's
// is ever written over, whatever stands at the mark's name meanwhile. Where the file system has
// no links, it is renamed there.
std::error_code put_mark(const fs::path& folder)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::random_device random;
    fs::path begun;
    std::FILE* out = nullptr;
    for (int attempt = 0; out == nullptr; ++attempt) {
        std::string name(mark_begun_prefix);
        for (unsigned bits = random(), i = 0; i < 8; ++i, bits >>= 4)
            name += digits[bits & 15];
        begun = folder / path_of(name);
        out = open_new(begun);
        if (out == nullptr && (errno != EEXIST || attempt == 100))
            return {errno, std::generic_category()};
    }
    mark_leftover_at(fileno(out));
    const bool written =
        std::fwrite(mark_text.data(), 1, mark_text.size(), out) == mark_text.size();
    const int closed = std::fclose(out);
    std::error_code error;
    const fs::path mark = folder / path_of(own_folder_mark);
    if (written && closed == 0) {
        fs::create_hard_link(begun, mark, error);
        if (error && error != std::errc::file_exists) {
            error.clear();
            fs::rename(begun, mark, error);
        }
    } else {
        error = std::make_error_code(std::errc::io_error);
    }
    // The name it was begun under goes first, then its leftover's mark: a run killed between
    // them leaves a mark that bears it, which is still its own mark.
    std::remove(text_of(begun).c_str());
    if (!error)
        unmark_leftover(mark);
    return error;
}

// A lock on a folder while it lives (none where the system has none).
class FolderHold {
public:
    explicit FolderHold(const fs::path& folder)
    {
#ifndef _WIN32
        descriptor_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (descriptor_ >= 0)
            ::flock(descriptor_, LOCK_EX);
#else
        (void)folder;
#endif
    }
    ~FolderHold()
    {
#ifndef _WIN32
        if (descriptor_ >= 0)
            ::close(descriptor_);
#endif
    }
    FolderHold(const FolderHold&) = delete;
    FolderHold& operator=(const FolderHold&) = delete;

private:
    int descriptor_ = -1;
};

}  // namespace

bool is_own_folder(const fs::path& folder)
{
    return marked(folder / path_of(own_folder_mark));
}

std::optional<std::string> claim_folder(const char* named, std::string_view keeping)
{
    const fs::path folder = path_of(named);
    const fs::path mark = folder / path_of(own_folder_mark);
    const auto refused = [&](const std::string& why) {
        return "could not keep " + std::string(keeping) + " in " + named + ": " + why;
    };
    std::error_code error;
    fs::file_status status = fs::status(folder, error);
    if (status.type() == fs::file_type::not_found) {
        error.clear();
        fs::create_directories(folder, error);
        if (error)
            return refused(error.message());
        status = fs::status(folder, error);
    }
    // One run at a time looks at a folder it may mark, so that runs that share it at once each
    // find it marked or empty, never the other's mark half made.
    const FolderHold hold(folder);
    if (!error && !fs::is_directory(status))
        return refused("it is not a folder");
    // Not marked, or not yet: what a run killed while it marked the folder left goes first,
    // whatever moment it was.
    if (!error && !marked(mark))
        clear_marks_begun(folder, error);
    if (!error && !marked(mark)) {
        if (!unused(folder, error) && !error)
            return refused("it holds files that are not vortell-embed's; name a new or an empty "
                           "folder, which it marks with " +
                           std::string(own_folder_mark) + " as its own");
        if (!error)
            error = put_mark(folder);
    }
    if (error)
        return refused(error.message());
    return std::nullopt;
}
