/*
 * Opens regular files alone and reads them in full. The stream opener builds on the descriptor
 * opener, so both refuse the same things; a descriptor is its caller's to close, while a stream
 * closes its own with fclose.
 */
#include "platform/regular_file.h"

#include <algorithm>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "platform/utf8_path.h"

int open_regular_descriptor(const std::filesystem::path& path, bool follow_links)
{
#ifdef _WIN32
    // No FIFO there blocks an open; a device is told from a file by its status.
    std::error_code error;
    if (!std::filesystem::is_regular_file(follow_links
                                              ? std::filesystem::status(path, error)
                                              : std::filesystem::symlink_status(path, error)))
        return -1;
    return ::_open(text_of(path).c_str(), _O_RDONLY | _O_BINARY);
#else
    // Opened without waiting, as a FIFO's open would wait for a writer, then looked at.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY |
                                                    (follow_links ? 0 : O_NOFOLLOW));
    // With O_NOFOLLOW, a symbolic link at the path itself fails here; links in the folders before
    // it are still followed.
    if (descriptor < 0)
        return -1;
    struct stat info;
    // Of the flags it was opened with, F_SETFL sets O_NONBLOCK alone: 0 takes it away.
    if (::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) &&
        ::fcntl(descriptor, F_SETFL, 0) == 0)
        return descriptor;
    ::close(descriptor);
    return -1;
#endif
}

std::FILE* open_regular(const std::filesystem::path& path, bool follow_links)
{
    const int descriptor = open_regular_descriptor(path, follow_links);
    if (descriptor < 0)
        return nullptr;
#ifdef _WIN32
    std::FILE* in = ::_fdopen(descriptor, "rb");
#else
    std::FILE* in = ::fdopen(descriptor, "rb");
#endif
    // A stream that was not made has not taken the descriptor over, so it is closed here.
    if (in == nullptr)
        close_descriptor(descriptor);
    return in;
}

// One read may give less than asked, so only a read of 0 means the end: a 10-byte buffer over a
// 4-byte file gets 4, then 0, and returns 4. An empty buffer returns 0 with no read.
long long read_descriptor(int descriptor, std::span<unsigned char> buffer)
{
    std::size_t got = 0;
    while (got < buffer.size()) {
        // Windows' _read returns an int, so a piece is held to 1 GiB, whose count fits.
        const std::size_t wanted = std::min<std::size_t>(buffer.size() - got, 1U << 30);
#ifdef _WIN32
        const int read = ::_read(descriptor, buffer.data() + got, static_cast<unsigned>(wanted));
#else
        const ssize_t read = ::read(descriptor, buffer.data() + got, wanted);
        if (read < 0 && errno == EINTR)
            continue;
#endif
        if (read < 0)
            return -1;
        if (read == 0)
            break;
        got += static_cast<std::size_t>(read);
    }
    return static_cast<long long>(got);
}

void close_descriptor(int descriptor)
{
#ifdef _WIN32
    ::_close(descriptor);
#else
    ::close(descriptor);
#endif
}
