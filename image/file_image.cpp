#include "file_image.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include <sys/stat.h>
#include <sys/types.h>

namespace {

// What one look at the open stream tells: its kind and, for a regular file, its size.
enum class Kind { directory, regular, other };

struct Status {
    Kind kind;
    long long size;  // meaningful for a regular file only
};

// Asks the descriptor behind `file`, never the path, so the answer is about the file opened.
bool status_of(std::FILE* file, Status& status)
{
#ifdef _WIN32
    struct _stat64 info;
    if (_fstat64(_fileno(file), &info) != 0)
        return false;
    const auto type = info.st_mode & _S_IFMT;
    status.kind = type == _S_IFDIR   ? Kind::directory
                  : type == _S_IFREG ? Kind::regular
                                     : Kind::other;
#else
    struct stat info;
    if (fstat(fileno(file), &info) != 0)
        return false;
    status.kind = S_ISDIR(info.st_mode)   ? Kind::directory
                  : S_ISREG(info.st_mode) ? Kind::regular
                                          : Kind::other;
#endif
    status.size = static_cast<long long>(info.st_size);
    return true;
}

}  // namespace

LoadOutcome read_file_image(std::FILE* file, long long measured_size, FileImage& image)
{
    if (measured_size > max_image_length)
        return LoadOutcome::too_large;
    // A file of unknown size gets room for one byte past the limit, so that a larger one shows.
    const std::size_t capacity = measured_size > 0 ? static_cast<std::size_t>(measured_size)
                                                   : std::size_t{max_image_length} + 1;
    std::unique_ptr<unsigned char[]> bytes(new (std::nothrow) unsigned char[capacity]);
    if (!bytes)
        return LoadOutcome::read_failed;
    // fread returns short only at the end of the file or on an error, so one request will do;
    // short without the end is an error too, whether or not the C library flagged it.
    const std::size_t got = std::fread(bytes.get(), 1, capacity, file);
    if (std::ferror(file) || (got < capacity && !std::feof(file)))
        return LoadOutcome::read_failed;
    if (got > max_image_length)
        return LoadOutcome::too_large;
    image.bytes = std::move(bytes);
    image.length = static_cast<std::uint16_t>(got);
    return LoadOutcome::loaded;
}

namespace {

// Reads an open file of any size whole: with one request where its size is known, else in
// growing pieces to its end.
LoadOutcome read_file_bytes(std::FILE* file, long long measured_size, FileBytes& whole)
{
    if (measured_size > static_cast<long long>(max_bytes_length))
        return LoadOutcome::too_large_to_link;
    std::size_t capacity = measured_size > 0 ? static_cast<std::size_t>(measured_size) : 65536;
    std::unique_ptr<unsigned char[]> bytes(new (std::nothrow) unsigned char[capacity]);
    std::size_t length = 0;
    for (;;) {
        if (!bytes)
            return LoadOutcome::read_failed;
        length += std::fread(bytes.get() + length, 1, capacity - length, file);
        if (std::ferror(file) || (length < capacity && !std::feof(file)))
            return LoadOutcome::read_failed;
        if (length < capacity || measured_size > 0)
            break;
        if (capacity > max_bytes_length)
            return LoadOutcome::stream_too_large;
        // Unknown size and full: twice the room, the bytes so far kept, up to one byte past the
        // most a stream may give, so that a longer one shows.
        const std::size_t room = std::min(2 * capacity, max_bytes_length + 1);
        std::unique_ptr<unsigned char[]> larger(new (std::nothrow) unsigned char[room]);
        if (larger)
            std::memcpy(larger.get(), bytes.get(), length);
        bytes = std::move(larger);
        capacity = room;
    }
    whole.bytes = std::move(bytes);
    whole.length = length;
    return LoadOutcome::loaded;
}

// Opens the file at `path` and reads it with `read`, given its measured size (0 where the open
// file cannot tell, as for a pipe, a device or many files under /proc).
template <typename Read>
LoadOutcome load(const char* path, Read read)
{
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return errno == ENOMEM ? LoadOutcome::read_failed : LoadOutcome::not_opened;
    // Unbuffered, the read goes straight into the image: one request, no stream buffer.
    std::setvbuf(file, nullptr, _IONBF, 0);
    Status status;
    LoadOutcome outcome;
    if (!status_of(file, status))
        outcome = LoadOutcome::read_failed;
    else if (status.kind == Kind::directory)  // opens for reading here, but holds no bytes
        outcome = LoadOutcome::not_opened;
    else  // a size of 0 may mean unknown (/proc), so such a file is read to its end too
        outcome = read(file, status.kind == Kind::regular ? status.size : 0);
    // A stream only read from has nothing left to lose when its close fails: what was read holds.
    std::fclose(file);
    return outcome;
}

}  // namespace

LoadOutcome load_file_image(const char* path, FileImage& image)
{
    return load(
        path, [&](std::FILE* file, long long size) { return read_file_image(file, size, image); });
}

LoadOutcome load_file_bytes(const char* path, FileBytes& file)
{
    return load(path,
                [&](std::FILE* open, long long size) { return read_file_bytes(open, size, file); });
}
