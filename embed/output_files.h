// Files as a build wants them: whole or not at all, written together, untouched when nothing
// changed, and nothing harmed that was not asked for.
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct OutputFile {
    const char* path;
    std::function<void(std::FILE*)> write;
    bool binary = false;  // bytes as they are, not text
    // An earlier output, by its index, that is put in place anew whenever this one changes,
    // so that what is made from both is made again: the source that includes a copy of bytes.
    std::optional<std::size_t> renews = std::nullopt;
};

// What went wrong, a line each, without the program's name.
using Problems = std::vector<std::string>;

// Writes each output through its `write`. A regular file, or a path where there is none yet, is
// written beside its place first and put there only when every output is complete, all in one
// hold, so that concurrent runs never leave a mix; where the new content equals the old, the
// file keeps its time. A symbolic link to a regular file keeps its link, and the file it names
// is replaced, with its permissions. Anything else that is not a folder (a device, a FIFO) is
// written straight through, as a shell redirection writes it, and never replaced or removed.
// Returns whether every output holds its result; each problem, a leftover that could not be
// removed among them, is added to `problems`.
bool write_outputs(std::span<const OutputFile> outputs, Problems& problems);

// Removes what an earlier run left at each path, so that a failed step leaves no stale output:
// only a regular file, and only one that holds what vortell-embed writes, so that no input
// named as an output by mistake is lost.
void remove_stale(std::span<const char* const> paths, Problems& problems);

// Whether `path` is a regular file, not a link, that begins as vortell-embed's text outputs do.
bool holds_our_output(const char* path);

// Removes the regular file at `path`, if there is one, saying so where it cannot.
void remove_file(const char* path, Problems& problems);

// Whether `a` and `b` name one regular file, whatever the spelling or link, or one path where
// there is no file yet.
bool same_file(const char* a, const char* b);
