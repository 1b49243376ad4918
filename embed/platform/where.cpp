#include "platform/where.h"

#include <cerrno>

#include <sys/stat.h>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "platform/utf8_path.h"

namespace fs = std::filesystem;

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
    const bool ours =
        text == own + "/fd" || (text.starts_with(own + "/task/") && text.ends_with("/fd") &&
                                text.find('/', own.size() + 6) == text.size() - 3);
    const std::string name = text_of(link);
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
    for (int hop = 0; hop < 40; ++hop) {
        // The folder through its own links, then the last part as it stands.
        const fs::path folder = fs::weakly_canonical(at.parent_path(), error);
        if (error)
            return error;
        at = at.has_filename() ? folder / at.filename() : folder;
#ifndef _WIN32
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
        at = target.is_absolute() ? target : at.parent_path() / target;
    }
    return std::make_error_code(std::errc::too_many_symbolic_link_levels);
}

std::error_code identify(const char* path, FileIdentity& place)
{
    if (const std::error_code error = follow(path, place.destination))
        return error;
    const Destination& at = place.destination;
    place.normal = at.file.lexically_normal().native();
    if (!at.exists && at.descriptor < 0)
        return {};
#ifdef _WIN32
    // Windows gives no file its number through stat: only its size is kept, to tell most
    // files apart before the system is asked.
    std::error_code error;
    place.size = fs::is_regular_file(at.file, error) ? fs::file_size(at.file, error) : 0;
    if (is_missing(error))
        return {};
    return error;
#else
    struct stat info;
    const int failed =
        at.descriptor >= 0 ? ::fstat(at.descriptor, &info) : ::stat(at.file.c_str(), &info);
    if (failed != 0) {
        const std::error_code error(errno, std::generic_category());
        // Removed since it was followed: its place tells it still.
        return is_missing(error) ? std::error_code() : error;
    }
    place.identified = true;
    place.device = static_cast<unsigned long long>(info.st_dev);
    place.node = static_cast<unsigned long long>(info.st_ino);
    return {};
#endif
}

std::error_code identify_existing(const char* path, FileIdentity& place)
{
#ifndef _WIN32
    struct stat info;
    if (::stat(path, &info) == 0) {
        place.destination.exists = true;
        place.identified = true;
        place.device = static_cast<unsigned long long>(info.st_dev);
        place.node = static_cast<unsigned long long>(info.st_ino);
        return {};
    }
    // Gone since it was named: where it was is all that tells it.
    if (const std::error_code error(errno, std::generic_category()); !is_missing(error))
        return error;
#endif
    return identify(path, place);
}

std::optional<bool> same_file(const FileIdentity& a, const FileIdentity& b, std::error_code& error)
{
    if (a.normal == b.normal && a.destination.descriptor == b.destination.descriptor)
        return true;
#ifdef _WIN32
    if (!a.destination.exists || !b.destination.exists || a.size != b.size)
        return false;
    const bool same = fs::equivalent(a.destination.file, b.destination.file, error);
    if (error && !is_missing(error))
        return std::nullopt;
    error.clear();
    return same;
#else
    (void)error;
    return a.identified && b.identified && a.device == b.device && a.node == b.node;
#endif
}
