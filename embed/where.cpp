/*
 * Walks a path one link at a time until it ends at a plain entry, at a place where nothing is yet,
 * or at one of this process's descriptors, and compares two paths by those ends. same_file runs
 * follow on both, then compares device and inode numbers (on Windows, fs::equivalent) where both
 * ends exist, and the normalized places otherwise. The descriptor checks are left out on Windows.
 */
#include "where.h"

#include <cerrno>

#include <sys/stat.h>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "utf8_path.h"

namespace fs = std::filesystem;

// A path below a plain file, such as notes.txt/x, gives not_a_directory, and it names nothing
// either.
bool is_missing(const std::error_code& error)
{
    return error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory;
}

namespace {

#ifndef _WIN32
// The descriptor that `link`, in the folder `folder` (from the root, links followed), is of this
// process, or -1: the folder is /proc/PID/fd or /proc/PID/task/TID/fd, PID this process.
int descriptor_of(const fs::path& folder, const fs::path& link)
{
    const std::string own = "/proc/" + std::to_string(::getpid());
    const std::string text = folder.generic_string();
    // own.size() + 6 is just past "/task/", so the next slash must be the one that begins the last
    // "/fd": /proc/7/task/9/fd passes, /proc/7/task/9/x/fd does not.
    const bool ours = text == own + "/fd" ||
                      (text.starts_with(own + "/task/") && text.ends_with("/fd") &&
                       text.find('/', own.size() + 6) == text.size() - 3);
    const std::string name = text_of(link);
    // Nine digits at most keep the number below what an int holds, so std::stoi cannot throw.
    if (!ours || name.empty() || name.size() > 9 ||
        name.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return std::stoi(name);
}
#endif

}  // namespace

std::error_code follow(const char* path, Destination& destination)
{
    std::error_code error;
    fs::path at = fs::absolute(path_of(path), error);
    if (error)
        return error;
    // Links that name each other would go round for ever; after 40 rounds the error at the end is
    // given.
    for (int hop = 0; hop < 40; ++hop) {
        // The folder through its own links, then the last part as it stands.
        const fs::path folder = fs::weakly_canonical(at.parent_path(), error);
        if (error)
            return error;
        at = at.has_filename() ? folder / at.filename() : folder;
#ifndef _WIN32
        // Asked before the link is read: for a pipe or socket its text, such as pipe:[123], is no
        // path to follow.
        if (const int descriptor = descriptor_of(folder, at.filename()); descriptor >= 0) {
            destination = {at, descriptor, true};
            return {};
        }
#endif
        const fs::file_status status = fs::symlink_status(at, error);
        if (error && !is_missing(error))
            return error;
        if (!fs::is_symlink(status)) {
            destination = {at, -1, fs::exists(status)};
            return {};
        }
        const fs::path target = fs::read_symlink(at, error);
        if (error)
            return error;
        // A relative target counts from the link's own folder: /a/b leading to ../c gives /a/../c,
        // which the next round makes /c.
        at = target.is_absolute() ? target : at.parent_path() / target;
    }
    return std::make_error_code(std::errc::too_many_symbolic_link_levels);
}

#ifndef _WIN32
namespace {

// Both numbers are needed, as two file systems may use the same inode number.
struct Identity {
    unsigned long long device, node;
};

std::optional<Identity> identity(const Destination& destination, std::error_code& error)
{
    struct stat info;
    const int failed = destination.descriptor >= 0 ? ::fstat(destination.descriptor, &info)
                                                   : ::stat(destination.file.c_str(), &info);
    if (failed != 0) {
        error = std::error_code(errno, std::generic_category());
        return std::nullopt;
    }
    return Identity{static_cast<unsigned long long>(info.st_dev),
                    static_cast<unsigned long long>(info.st_ino)};
}

}  // namespace
#endif

std::optional<bool> same_file(const char* a, const char* b, std::string& why)
{
    Destination one, other;
    std::error_code error = follow(a, one);
    // Keeps pace with the step being tried, so that `why` names the path that failed.
    const char* failed = a;
    if (!error) {
        error = follow(b, other);
        failed = b;
    }
    if (!error && (one.exists || one.descriptor >= 0) && (other.exists || other.descriptor >= 0)) {
#ifdef _WIN32
        // Windows gives no file its number through stat: the system says it instead.
        const bool same = fs::equivalent(one.file, other.file, error);
        if (!error)
            return same;
#else
        const std::optional<Identity> x = identity(one, error);
        failed = a;
        if (x) {
            const std::optional<Identity> y = identity(other, error);
            failed = b;
            if (y)
                return x->device == y->device && x->node == y->node;
        }
#endif
        // Removed since it was followed: one place is one file still.
        if (is_missing(error))
            return one.file.lexically_normal() == other.file.lexically_normal();
    }
    // Where just one of the two exists, this gives false.
    if (!error)
        return !one.exists && !other.exists && one.descriptor < 0 && other.descriptor < 0 &&
               one.file.lexically_normal() == other.file.lexically_normal();
    why = std::string(failed) + ": " + error.message();
    return std::nullopt;
}
