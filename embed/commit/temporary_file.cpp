#include "commit/temporary_file.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <random>

#include "commit/run_lock.h"
#include "platform/leftover_mark.h"
#include "platform/utf8_path.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

std::error_code system_error(int code)
{
    return {code, std::generic_category()};
}

// The named temporary files of this run, for the signal handler to remove. A handler may touch
// nothing but fixed storage, so this is kept beyond the standard streams, with the flag below.
constexpr std::size_t most_named = 4;
char named[most_named][4096];
volatile std::sig_atomic_t named_in_use[most_named];

extern "C" void remove_named_and_end(int signal)
{
    for (std::size_t i = 0; i < most_named; ++i)
        if (named_in_use[i])
            std::remove(named[i]);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void remember(const fs::path& name)
{
    static bool handling = false;
    if (!handling) {
        for (const int signal : ending_signals)
            if (std::signal(signal, remove_named_and_end) == SIG_IGN)
                std::signal(signal, SIG_IGN);  // ignored by whoever started us, as with nohup
        handling = true;
    }
    const std::string text = text_of(name);
    for (std::size_t i = 0; i < most_named; ++i) {
        if (!named_in_use[i] && text.size() < sizeof named[i]) {
            std::memcpy(named[i], text.c_str(), text.size() + 1);
            named_in_use[i] = 1;
            return;
        }
    }
}

void forget(const fs::path& name)
{
    const std::string text = text_of(name);
    for (std::size_t i = 0; i < most_named; ++i)
        if (named_in_use[i] && text == named[i])
            named_in_use[i] = 0;
}

#ifdef _WIN32
int open_new(const fs::path& name, bool binary)
{
    return _open(text_of(name).c_str(),
                 _O_CREAT | _O_EXCL | _O_RDWR | (binary ? _O_BINARY : _O_TEXT),
                 _S_IREAD | _S_IWRITE);
}
#else
int open_new(const fs::path& name, bool)
{
    return ::open(name.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0666);
}
#endif

// A named temporary file is locked while its run lives, so that a later run can tell one that a
// killed run left behind.
void mark_alive(int descriptor)
{
#ifdef _WIN32
    (void)descriptor;  // an open file cannot be removed there
#else
    ::flock(descriptor, LOCK_EX | LOCK_NB);
#endif
}

}  // namespace

// Short, so that it fits wherever the file it stands beside fits.
fs::path fresh_name(const fs::path& folder, std::string_view suffix)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::random_device random;
    std::string name(leftover_prefix);
    for (unsigned bits = random(), i = 0; i < 8; ++i, bits >>= 4)
        name += digits[bits & 15];
    return folder / (name + std::string(suffix));
}

namespace {

// A name that fresh_name gives, and no other.
static_assert(temporary_suffix.size() == backup_suffix.size());
bool is_leftover_name(std::string_view name)
{
    return name.size() == leftover_prefix.size() + 8 + temporary_suffix.size() &&
           name.starts_with(leftover_prefix) &&
           (name.ends_with(temporary_suffix) || name.ends_with(backup_suffix)) &&
           name.substr(leftover_prefix.size(), 8).find_first_not_of("0123456789abcdef") ==
               std::string_view::npos;
}

}  // namespace

#ifdef _WIN32
void clear_leftovers(const fs::path& folder, bool own_folder)
{
    // Nothing marks a leftover there, so only in a folder of the run's own does its name tell;
    // an open file cannot be removed there, so the files of a run that lives stay.
    if (!own_folder)
        return;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = text_of(entry->path().filename());
        std::error_code ignored;
        if (is_leftover_name(name) && name.ends_with(temporary_suffix) &&
            fs::is_regular_file(entry->symlink_status(ignored)))
            fs::remove(entry->path(), ignored);
    }
}
#else
void clear_leftovers(const fs::path& folder, bool own_folder)
{
    // Read with the system's own calls: the library's walk of a folder ends the program when
    // memory runs out.
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr)
        return;
    const int at = ::dirfd(listing);
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (!is_leftover_name(name))
            continue;
        // A regular file alone, looked at before it is opened and opened without waiting: a
        // FIFO or a device of that name is no run's, and its open could wait for good.
        struct stat seen, opened;
        if (::fstatat(at, entry->d_name, &seen, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(seen.st_mode))
            continue;
        const int descriptor =
            ::openat(at, entry->d_name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
        if (descriptor < 0)
            continue;
        const bool same = ::fstat(descriptor, &opened) == 0 && S_ISREG(opened.st_mode) &&
                          opened.st_dev == seen.st_dev && opened.st_ino == seen.st_ino;
        // A backup is made and taken back inside the hold alone; a temporary file is its run's
        // while that run holds its lock.
        const bool left =
            same && (own_folder || bears_leftover_mark(descriptor)) &&
            (name.ends_with(backup_suffix) || ::flock(descriptor, LOCK_EX | LOCK_NB) == 0);
        ::close(descriptor);
        if (left)
            ::unlinkat(at, entry->d_name, 0);
    }
    ::closedir(listing);
}
#endif

std::error_code open_temporary(const fs::path& folder, bool binary, Temporary& temporary)
{
    temporary.folder = folder;
    int descriptor = -1;
#ifdef O_TMPFILE
    descriptor = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    // Where the file system or the kernel has no unnamed files, a named one serves.
    if (descriptor < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        return system_error(errno);
#endif
    for (int attempt = 0; descriptor < 0; ++attempt) {
        const fs::path name = fresh_name(folder, temporary_suffix);
        descriptor = open_new(name, binary);
        if (descriptor >= 0) {
            temporary.name = name;
            remember(name);
        } else if (errno != EEXIST || attempt == 100) {
            return system_error(errno);
        }
    }
    mark_alive(descriptor);
    mark_leftover_at(descriptor);
#ifdef _WIN32
    temporary.file = _fdopen(descriptor, binary ? "w+b" : "w+");
#else
    temporary.file = fdopen(descriptor, "w+");
#endif
    if (temporary.file == nullptr) {
        const int error = errno;
#ifdef _WIN32
        _close(descriptor);
#else
        ::close(descriptor);
#endif
        discard(temporary);
        return system_error(error);
    }
    return {};
}

std::FILE* read_back(Temporary& temporary)
{
    if (std::fflush(temporary.file) != 0)
        return nullptr;
#ifdef _WIN32
    // Written as text, so read again in binary to see the bytes as stored.
    return std::fopen(text_of(temporary.name).c_str(), "rb");
#else
    // rewind would not say whether it moved.
    if (std::fseek(temporary.file, 0, SEEK_SET) != 0)
        return nullptr;
    std::clearerr(temporary.file);
    return temporary.file;
#endif
}

void close_read_back(Temporary& temporary, std::FILE* bytes)
{
    if (bytes != nullptr && bytes != temporary.file)
        std::fclose(bytes);
}

std::error_code put_in_place(Temporary& temporary, const fs::path& target,
                             std::optional<fs::perms> mode)
{
#ifdef _WIN32
    // A file open here cannot be renamed.
    const bool closed = std::fclose(temporary.file) == 0;
    temporary.file = nullptr;
    if (!closed)
        return system_error(errno);
    std::error_code error;
    if (mode)
        fs::permissions(temporary.name, *mode, error);
    if (!error)
        fs::rename(temporary.name, target, error);
    if (error)
        return error;
#else
    if (std::fflush(temporary.file) != 0)
        return system_error(errno);
    const int descriptor = fileno(temporary.file);
    if (mode && ::fchmod(descriptor, static_cast<mode_t>(*mode)) != 0)
        return system_error(errno);
    // An unnamed file gets a name only now, while the caller holds the signals back.
    for (int attempt = 0; temporary.name.empty(); ++attempt) {
        const fs::path name = fresh_name(temporary.folder, temporary_suffix);
        const std::string self = "/proc/self/fd/" + std::to_string(descriptor);
        int linked = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
        if (linked != 0 && errno == ENOENT)  // no /proc
            linked = ::linkat(descriptor, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH);
        if (linked == 0) {
            temporary.name = name;
            remember(name);
        } else if (errno != EEXIST || attempt == 100) {
            return system_error(errno);
        }
    }
    // A failed close is a failed write (NFS tells a late write error so): nothing is placed.
    const bool closed = std::fclose(temporary.file) == 0;
    temporary.file = nullptr;
    if (!closed)
        return system_error(errno);
    if (std::rename(temporary.name.c_str(), target.c_str()) != 0)
        return system_error(errno);
    // In its place, it is a leftover no more (a run killed just before this leaves the mark on
    // an output, which no run removes under its own name).
    unmark_leftover(target);
#endif
    forget(temporary.name);
    temporary.name.clear();
    return {};
}

std::error_code discard(Temporary& temporary)
{
    if (temporary.file != nullptr)
        std::fclose(temporary.file);
    temporary.file = nullptr;
    if (temporary.name.empty())
        return {};
    std::error_code error;
    fs::remove(temporary.name, error);
    forget(temporary.name);
    temporary.name.clear();
    return error;
}
