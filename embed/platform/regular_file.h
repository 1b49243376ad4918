// Opening a file that the run reads back unasked (an earlier output, a cache's entry, a mark):
// only a regular file, looked at before it is opened, so that a FIFO or a device found there
// never blocks the run or gives it bytes of another kind.
#pragma once

#include <cstdio>
#include <filesystem>

// The regular file at `path`, opened to be read in binary; null where there is none, or where
// something else is there. With `follow_links` false, a symbolic link at `path` is not one.
std::FILE* open_regular(const std::filesystem::path& path, bool follow_links = true);
