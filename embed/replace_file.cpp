#include "replace_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace {

// The whole of a file, or nothing where it cannot be read. C streams, not iostreams: their
// start-up would cost a build step more than the rest of the run.
std::string content_of(const char* path)
{
    std::string content;
    std::FILE* in = std::fopen(path, "rb");
    if (in == nullptr)
        return content;
    char block[16384];
    for (std::size_t got; (got = std::fread(block, 1, sizeof block, in)) > 0;)
        content.append(block, got);
    std::fclose(in);
    return content;
}

bool same_content(const std::string& written, const char* existing)
{
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(existing, ignored) ||
        std::filesystem::file_size(written, ignored) != std::filesystem::file_size(existing, ignored))
        return false;
    return content_of(written.c_str()) == content_of(existing);
}

Replaced failed(const char* doing, const std::string& path, const std::string& detail)
{
    std::fprintf(stderr, "vortell-embed: could not %s %s: %s\n", doing, path.c_str(),
                 detail.c_str());
    return Replaced::failed;
}

}  // namespace

void remove_stale(const char* path)
{
    // Only a file: a folder named as the output is the user's, and stays.
    std::error_code ignored;
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(path, ignored)))
        std::filesystem::remove(path, ignored);
}

Replaced replace_file(const char* path, const std::function<bool(std::FILE*)>& write)
{
    // A name of its own, so that two builds writing one output at once never share a file.
    std::random_device random;
    const std::string temporary =
        std::string(path) + ".tmp" + std::to_string(random()) + std::to_string(random());
    // Text mode, as the tool's standard output is: the same bytes on every platform.
    std::FILE* out = std::fopen(temporary.c_str(), "w");
    if (out == nullptr) {
        const int error = errno;
        remove_stale(path);
        return failed("write", path, std::strerror(error));
    }
    const bool given = write(out);
    const bool written = !std::ferror(out);
    const int error = errno;
    const bool closed = std::fclose(out) == 0;
    Replaced outcome = Replaced::changed;
    if (!given)
        outcome = Replaced::refused;
    else if (!written || !closed)
        outcome = failed("write", path, std::strerror(error));
    else if (same_content(temporary, path))
        outcome = Replaced::unchanged;
    if (outcome != Replaced::changed) {
        remove_stale(temporary.c_str());
        if (outcome != Replaced::unchanged)
            remove_stale(path);
        return outcome;
    }
    std::error_code renamed;
    std::filesystem::rename(temporary, path, renamed);
    if (renamed) {
        remove_stale(temporary.c_str());
        remove_stale(path);
        return failed("replace", path, renamed.message());
    }
    return Replaced::changed;
}
