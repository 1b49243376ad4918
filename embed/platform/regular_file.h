// Opening a file that the run reads back unasked (an earlier output, a cache's entry, a mark):
// only a regular file, looked at before it is opened, so that a FIFO or a device found there
// never blocks the run or gives it bytes of another kind.
#pragma once

#include <cstdio>
#include <filesystem>
#include <span>

// The regular file at `path`, opened to be read in binary; null where there is none, or where
// something else is there. With `follow_links` false, a symbolic link at `path` is not one.
std::FILE* open_regular(const std::filesystem::path& path, bool follow_links = true);

// The same as a descriptor, -1 where there is none, for a run that reads thousands of files on
// every core: stdio keeps its open streams in one list behind one lock, which they wait on.
int open_regular_descriptor(const std::filesystem::path& path, bool follow_links = true);

// Reads into `buffer` what the descriptor gives, until it is full or the file ends: the count
// read, or -1 where the read failed.
long long read_descriptor(int descriptor, std::span<unsigned char> buffer);

void close_descriptor(int descriptor);
