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

// Where a path leads and which file is there, found once, so that many paths can be told
// apart quickly.
struct FileIdentity {
    Destination destination;
    std::filesystem::path::string_type normal;  // its file, lexically normal, in the
                                                // system's own spelling
    bool identified = false;  // the file there is known by its device and number (POSIX)
    unsigned long long device = 0, node = 0, size = 0;
};

// Finds where `path` leads and what is there; an error where that cannot be told.
std::error_code identify(const char* path, FileIdentity& place);

// The same for a file that is there, an input: known by its device and number through one look,
// links followed, where the system gives them (POSIX), and then by them alone; else as
// identify finds it. A table of 50,000 files is looked at 50,000 times, not a million.
std::error_code identify_existing(const char* path, FileIdentity& place);

// Whether `a` and `b` lead to one file: the same place, or the same file by identity where
// both exist; nullopt, with `error`, where that cannot be told.
std::optional<bool> same_file(const FileIdentity& a, const FileIdentity& b, std::error_code& error);
