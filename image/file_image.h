// The input file held whole in memory, and the loader that makes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

// The tool's positions and lengths are 16-bit, so this is the largest file it takes.
inline constexpr std::uint16_t max_image_length = 65535;

struct FileImage {
    std::unique_ptr<unsigned char[]> bytes;  // at least `length` bytes; only those are data
    std::uint16_t length = 0;
};

enum class LoadOutcome {
    loaded,
    not_opened,         // missing, no access, an empty path, a directory
    too_large,          // more than max_image_length bytes
    stream_too_large,   // a file of unknown size that gives more than max_bytes_length bytes
    too_large_to_link,  // a file of known size over max_bytes_length bytes
    read_failed,        // the open file could not be examined or read, or no memory for it
};

// Loads the file at `path` whole into `image`. Prints nothing; the caller reports the outcome.
LoadOutcome load_file_image(const char* path, FileImage& image);

// A file of any size held whole, for the linkable form, which has no 16-bit positions.
struct FileBytes {
    std::unique_ptr<unsigned char[]> bytes;  // exactly `length` bytes
    std::size_t length = 0;
};

// The most load_file_bytes takes: what a program's data can hold wherever it links (a 64-bit
// program's code and data must lie within 2 GiB of each other), and what keeps a file of unknown
// size (a pipe, a device) that never ends, such as /dev/zero, from taking all memory.
constexpr std::size_t max_bytes_length = std::size_t{1} << 30;

// Loads the file at `path` whole into `file`, as load_file_image does but at any size: never
// too_large_to_link or stream_too_large past max_bytes_length, as its size is known before or
// only by reading, and read_failed where memory runs out.
LoadOutcome load_file_bytes(const char* path, FileBytes& file);

// Reads an open file into `image`. `measured_size` is the size the open file reported, or 0
// where it could not tell (a pipe, a device, many files under /proc): such a file is read to its
// end. A file that delivers fewer bytes than measured (it shrank) gives the bytes delivered.
LoadOutcome read_file_image(std::FILE* file, long long measured_size, FileImage& image);
