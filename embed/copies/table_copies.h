// The compressed copies of a table's files, made before anything is written, on as many threads
// as the machine runs at once.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "copies/compression.h"
#include "table/table_request.h"

// Each file's copy in one way, and the SHA-256 of the bytes it was made of, by which the run
// that writes the file's own bytes knows them for the same.
struct WayCopies {
    std::vector<std::vector<unsigned char>> copies;  // empty where a file has none
    std::vector<std::string> digests;                // empty for a file of no bytes
};

// The copies of the entries of `loaded` in each of `ways`, at its level, into made[way], each
// only where it is `margin` percent smaller than its file and its path matches none of
// `uncopied` (patterns of pattern.h); or why a file could not be read.
// With a `cache` folder (null: none), a file whose copy it keeps is not compressed again, each
// copy made is kept there, and what it keeps of files no longer in the table is removed (see
// copies_cache.h).
std::optional<std::string> compress_entries(const LoadedTable& loaded,
                                            std::span<const WayAsked> ways, unsigned margin,
                                            std::span<const char* const> uncopied,
                                            const char* cache, std::vector<WayCopies>& made);
