// Compressed copies of a table's files, for a server's Content-Encoding: gzip (zlib), br
// (Brotli) and zstd, each where vortell-embed was built with its library, at the level asked
// for, or at one that compresses well at a speed a build can wait for.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "read_bytes.h"

// Compresses the `size` bytes that `read` gives into `copy` at `level`; false, with `copy`
// empty, where it would hold more than `most` bytes, found as soon as it does.
using Compress = bool (*)(const ReadBytes& read, std::size_t size, int level, std::size_t most,
                          std::vector<unsigned char>& copy);

// Whether `copy` decompresses to exactly `size` bytes whose SHA-256 (as sha256_text gives it) is
// `sha256`: what proves an entry of the cache a copy of the file it is kept for. Bounded by
// `size`, so that no entry makes more.
using Holds = bool (*)(std::span<const unsigned char> copy, std::size_t size,
                       std::string_view sha256);

struct Compression {
    std::string_view name;     // the Content-Encoding of its copies
    std::string_view library;  // what compresses, which vortell-embed may be built without
    Compress compress;         // null where it was
    int lowest, highest;       // its levels
    int standard;              // the level where none is asked for
    Holds holds;               // null where it was built without the library
};

// A way as --compress asks for it, at its level.
struct WayAsked {
    const Compression* way;
    int level;
};

// The way that `asked` names, WAY or WAY:LEVEL, or why it names none: "--compress takes ...".
std::optional<std::string> read_way(std::string_view asked, WayAsked& way);

// Every way there is, each once: gzip, br, zstd.
std::span<const Compression> compressions();

// Every way's name, as a message says them: gzip, br or zstd.
std::string ways_said();

// The way named, or null where there is none of that name.
const Compression* compression_named(std::string_view name);

// The most bytes a copy of `size` bytes may hold to be smaller by `margin` percent, and by at
// least one byte.
std::size_t most_for(std::size_t size, unsigned margin);

bool gzip_copy(const ReadBytes& read, std::size_t size, int level, std::size_t most,
               std::vector<unsigned char>& copy);
bool brotli_copy(const ReadBytes& read, std::size_t size, int level, std::size_t most,
                 std::vector<unsigned char>& copy);
bool zstd_copy(const ReadBytes& read, std::size_t size, int level, std::size_t most,
               std::vector<unsigned char>& copy);
bool gzip_holds(std::span<const unsigned char> copy, std::size_t size, std::string_view sha256);
bool brotli_holds(std::span<const unsigned char> copy, std::size_t size, std::string_view sha256);
bool zstd_holds(std::span<const unsigned char> copy, std::size_t size, std::string_view sha256);
