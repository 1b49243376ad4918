#include "copies/copies_cache.h"

#include <cstdio>
#include <memory>

#include "commit/run_lock.h"
#include "commit/temporary_file.h"
#include "hash/sha256.h"
#include "platform/regular_file.h"
#include "platform/utf8_path.h"

namespace fs = std::filesystem;

namespace {

// The SHA-256 of `bytes` and of the `name` they are kept under, as the text that follows them in
// the cache: an entry moved under another name is not taken for the copy of another file.
std::string sha256_of(std::span<const unsigned char> bytes, std::string_view name)
{
    Sha256 sha;
    add_bytes(sha, bytes);
    add_bytes(sha, {reinterpret_cast<const unsigned char*>(name.data()), name.size()});
    return sha256_text(sha);
}
constexpr std::size_t sha_length = 64;

// A name that cached_name gives: 64 hexadecimal digits, -, a margin, -, a level, . and a way;
// or, from a run before levels, no level and its -.
bool is_cached_name(std::string_view name)
{
    const std::size_t dash = name.find('-'), dot = name.find('.');
    const std::string_view numbers =
        dot != std::string_view::npos && dot > dash ? name.substr(dash + 1, dot - dash - 1) : "";
    const std::size_t second = numbers.find('-');
    return dash == 64 && !numbers.empty() && numbers.front() != '-' && numbers.back() != '-' &&
           numbers.find('-', second + 1) == std::string_view::npos &&
           (second == std::string_view::npos || second != 0) &&
           name.substr(0, 64).find_first_not_of("0123456789abcdef") == std::string_view::npos &&
           numbers.find_first_not_of("0123456789-") == std::string_view::npos &&
           name.substr(dot + 1).find_first_not_of("abcdefghijklmnopqrstuvwxyz") ==
               std::string_view::npos;
}

}  // namespace

std::string cached_name(std::string_view file_sha, const WayAsked& way, unsigned margin)
{
    return std::string(file_sha) + "-" + std::to_string(margin) + "-" + std::to_string(way.level) +
           "." + std::string(way.way->name);
}

bool read_cached(const fs::path& folder, const std::string& name, std::vector<unsigned char>& copy)
{
    copy.clear();
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(open_regular(folder / name),
                                                             std::fclose);
    if (!in)
        return false;
    unsigned char piece[65536];
    while (const std::size_t got = std::fread(piece, 1, sizeof piece, in.get()))
        copy.insert(copy.end(), piece, piece + got);
    const bool whole = !std::ferror(in.get()) && copy.size() >= sha_length &&
                       sha256_of({copy.data(), copy.size() - sha_length}, name) ==
                           std::string(copy.end() - sha_length, copy.end());
    if (whole)
        copy.erase(copy.end() - sha_length, copy.end());
    else
        copy.clear();
    return whole;
}

void keep_cached(const fs::path& folder, const std::string& name,
                 std::span<const unsigned char> copy)
{
    // Written beside its place under a name of its own, as copies are kept on many threads at
    // once, then renamed: a run killed meanwhile leaves at most that name, never half a copy.
    const fs::path temporary = fresh_name(folder, temporary_suffix);
    std::FILE* out = std::fopen(text_of(temporary).c_str(), "wb");
    if (out == nullptr)
        return;
    const std::string sha = sha256_of(copy, name);
    bool written = std::fwrite(copy.data(), 1, copy.size(), out) == copy.size() &&
                   std::fwrite(sha.data(), 1, sha.size(), out) == sha.size();
    written = std::fclose(out) == 0 && written;
    if (!written || std::rename(text_of(temporary).c_str(), text_of(folder / name).c_str()) != 0)
        std::remove(text_of(temporary).c_str());
}

void prune_cached(const fs::path& folder, const std::set<std::string>& kept)
{
    // What killed runs left; a run at the same time may lose a copy it was keeping, and make it
    // again next time.
    {
        const RunLock lock({folder});
        clear_leftovers(folder, true);
    }
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = text_of(entry->path().filename());
        std::error_code ignored;
        if (is_cached_name(name) && !kept.contains(name) &&
            entry->symlink_status(ignored).type() == fs::file_type::regular)
            fs::remove(entry->path(), ignored);
    }
}
