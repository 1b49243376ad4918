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

// Says why `path` could not be written, and leaves nothing there.
bool failed(const char* doing, const char* path, const std::string& temporary,
            const std::string& detail)
{
    remove_stale(temporary.c_str());
    remove_stale(path);
    std::fprintf(stderr, "vortell-embed: could not %s %s: %s\n", doing, path, detail.c_str());
    return false;
}

}  // namespace

void remove_stale(const char* path)
{
    // Only a file: a folder named as the output is the user's, and stays.
    std::error_code ignored;
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(path, ignored)))
        std::filesystem::remove(path, ignored);
}

bool replace_file(const char* path, const std::function<void(std::FILE*)>& write)
{
    // A name of its own, so that two builds writing one output at once never share a file.
    std::random_device random;
    const std::string temporary =
        std::string(path) + ".tmp" + std::to_string(random()) + std::to_string(random());
    // Text mode, as the tool's standard output is: the same bytes on every platform.
    std::FILE* out = std::fopen(temporary.c_str(), "w");
    if (out == nullptr)
        return failed("write", path, temporary, std::strerror(errno));
    write(out);
    const bool written = !std::ferror(out);
    const int error = errno;
    if (std::fclose(out) != 0 || !written)
        return failed("write", path, temporary, std::strerror(written ? errno : error));
    if (same_content(temporary, path)) {
        remove_stale(temporary.c_str());
        return true;
    }
    std::error_code renamed;
    std::filesystem::rename(temporary, path, renamed);
    if (renamed)
        return failed("replace", path, temporary, renamed.message());
    return true;
}
