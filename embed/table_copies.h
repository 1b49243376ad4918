// The compressed copies of a table's files, made before anything is written, on as many threads
// as the machine runs at once.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "table_request.h"

// Each file's copy in one way: empty where it has none.
using Copies = std::vector<std::vector<unsigned char>>;

// The copies of the entries of `loaded` in each way named in `ways`, into copies[way], each
// only where it is `margin` percent smaller than its file; or why a file could not be read.
// With a `cache` folder (null: none), a file whose copy it keeps is not compressed again, each
// copy made is kept there, and what it keeps of files no longer in the table is removed (see
// copies_cache.h).
std::optional<std::string> compress_entries(const LoadedTable& loaded,
                                            std::span<const char* const> ways, unsigned margin,
                                            const char* cache, std::vector<Copies>& copies);
