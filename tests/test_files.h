// Files for tests: a scratch folder removed with all it holds, and writing and reading files.
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

struct TempDir {
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::filesystem::path path;
};

// Writes `bytes` to the file `name` in `dir` and returns its path.
std::string write_file(const TempDir& dir, const std::string& name, std::string_view bytes);

// The bytes 0, 1, 2, ... (wrapping at 256), `count` of them.
std::string counting_bytes(std::size_t count);

// The whole content of a file.
std::string read_file(const std::filesystem::path& path);

// What `write` writes to a binary stream, caught in a file of a scratch folder.
std::string captured(const std::function<void(std::FILE*)>& write);
