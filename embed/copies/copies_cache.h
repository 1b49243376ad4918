// A folder that keeps a table's compressed copies between runs, each under the SHA-256 of its
// file's bytes, its way, its level and its margin, so that a run compresses only the files that
// changed. Each copy is kept with the SHA-256 of its bytes and its name after it, as text, so that
// one damaged, or moved under another name, is made again. The folder is vortell-embed's own (see
// own_folder.h); a cache that cannot be read or written there costs time, never a wrong copy.
#pragma once

#include <filesystem>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "copies/compression.h"

// The name of the copy, in `way` and for `margin`, of a file whose SHA-256 is `file_sha`.
std::string cached_name(std::string_view file_sha, const WayAsked& way, unsigned margin);

// Reads the copy under `name` into `copy` (empty: the file gains nothing); false where the cache
// holds none whole.
bool read_cached(const std::filesystem::path& folder, const std::string& name,
                 std::vector<unsigned char>& copy);

// Keeps `copy` under `name`, made whole beside it first.
void keep_cached(const std::filesystem::path& folder, const std::string& name,
                 std::span<const unsigned char> copy);

// Removes every copy of the cache that `kept` does not name, and what killed runs left there,
// and nothing else.
void prune_cached(const std::filesystem::path& folder, const std::set<std::string>& kept);
