// Where a path leads: through every symbolic link, a dangling one too, to the file it names
// or to the open descriptor of this process that it names (/dev/stdout, /dev/fd/N,
// /proc/self/fd/N), and whether two paths lead to one file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

struct Destination {
    std::filesystem::path file;  // from the root, links followed; where there is no file yet,
                                 // where one would be made
    int descriptor = -1;         // an open descriptor of this process, which `file` then is not
    bool exists = false;         // whether `file` names something
};

// Whether `error` says that there is no such file, as a look at a path yet to be made gives.
bool is_missing(const std::error_code& error);

// Follows `path`; an error where a link or folder on the way cannot be read.
std::error_code follow(const char* path, Destination& destination);

// Whether `a` and `b` lead to one file (the same file by identity where both exist, the same
// place where neither does); nullopt, with `why`, where that cannot be told.
std::optional<bool> same_file(const char* a, const char* b, std::string& why);
