#include "platform/regular_file.h"

#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "platform/utf8_path.h"

std::FILE* open_regular(const std::filesystem::path& path, bool follow_links)
{
#ifdef _WIN32
    // No FIFO there blocks an open; a device is told from a file by its status.
    std::error_code error;
    if (!std::filesystem::is_regular_file(follow_links
                                              ? std::filesystem::status(path, error)
                                              : std::filesystem::symlink_status(path, error)))
        return nullptr;
    return std::fopen(text_of(path).c_str(), "rb");
#else
    // Opened without waiting, as a FIFO's open would wait for a writer, then looked at.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY |
                                                    (follow_links ? 0 : O_NOFOLLOW));
    struct stat info;
    if (descriptor < 0)
        return nullptr;
    std::FILE* in = nullptr;
    // Of the flags it was opened with, F_SETFL sets O_NONBLOCK alone: 0 takes it away.
    if (::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) &&
        ::fcntl(descriptor, F_SETFL, 0) == 0)
        in = ::fdopen(descriptor, "rb");
    if (in == nullptr)
        ::close(descriptor);
    return in;
#endif
}
