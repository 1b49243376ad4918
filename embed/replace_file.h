// Files as a build wants them: whole or not at all, and untouched when nothing changed.
#pragma once

#include <cstdio>
#include <functional>

// Writes a file at `path` through `write`. The text goes into a new file beside `path`, which
// replaces it only once complete and only where its content differs, so that an unchanged
// result keeps its time and dependents are spared. Returns false, having said why on standard
// error and left no file at `path`, where it could not.
bool replace_file(const char* path, const std::function<void(std::FILE*)>& write);

// Removes what an earlier run left at `path`, so that a failed step leaves no stale output.
void remove_stale(const char* path);
