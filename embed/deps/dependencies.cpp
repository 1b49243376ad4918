#include "deps/dependencies.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <span>
#include <string_view>
#include <system_error>

#include "hash/digest.h"
#include "platform/own_folder.h"
#include "platform/regular_file.h"
#include "platform/utf8_path.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace fs = std::filesystem;

namespace {

Digest digest_of(std::string_view text)
{
    Digest digest = new_digest();
    add_bytes(digest, {reinterpret_cast<const unsigned char*>(text.data()), text.size()});
    return digest;
}

std::string escaped(const std::string& name)
{
    std::string text;
    for (const char c : name) {
        if (c == ' ' || c == '#')
            text += '\\';
        else if (c == '$')
            text += '$';
        text += c;
    }
    return text;
}

// Where Ninja would cut a name or read more than a letter in it: it takes no quote, ; & * ? |
// < > ^ ` or \ there. (Make also ends a name at : and reads ( and ) as more: for it, every name
// goes through a link.)
std::size_t awkward_at(std::string_view name)
{
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        const bool letter =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c >= 0x80;
        // A : that ends a name, or a part before a space, would end a target.
        const bool ends_a_target = c == ':' && (i + 1 == name.size() || name[i + 1] == ' ');
        if (ends_a_target ||
            (!letter && std::string_view("+,/_:.~(){}%=@[]!- #$").find(static_cast<char>(c)) ==
                            std::string_view::npos))
            return i;
    }
    return std::string_view::npos;
}

bool is_hex(std::string_view text, std::size_t size)
{
    return text.size() == size &&
           text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// Whether `name` is one that a link is given here: a name's digest, or while the link is made,
// that, a run's own eight digits and .new (or .new alone, as earlier versions made it).
bool is_link_name(std::string_view name)
{
    if (name.ends_with(".new")) {
        name.remove_suffix(4);
        if (name.size() == 16 + 1 + 8 && name[16] == '.' && is_hex(name.substr(17), 8))
            name.remove_suffix(9);
    }
    return is_hex(name, 16);
}

// Whether `name` is a link begun by a run (is_link_name), which another run may be making now.
bool is_link_begun(std::string_view name)
{
    return name.ends_with(".new");
}

// Reads the next line of `in` (null: none) into `line`, without its line feed; false at the end.
bool read_line(std::FILE* in, std::string& line)
{
    line.clear();
    int c = EOF;
    while (in != nullptr && (c = std::fgetc(in)) != EOF && c != '\n')
        line += static_cast<char>(c);
    return c != EOF || !line.empty();
}

// Makes `link` lead to `target`, unless it does already.
std::error_code make_link(const fs::path& link, const fs::path& target)
{
    std::error_code error;
    if (fs::read_symlink(link, error) == target && !error)
        return {};
    // Made under a name of this run's own, then renamed over the link in one step, so that runs
    // sharing the folder at once each make theirs.
    static constexpr char digits[] = "0123456789abcdef";
    std::random_device random;
    for (int attempt = 0;; ++attempt) {
        fs::path fresh = link;
        fresh += ".";
        for (unsigned bits = random(), i = 0; i < 8; ++i, bits >>= 4)
            fresh += digits[bits & 15];
        fresh += ".new";
        fs::create_symlink(target, fresh, error);
        if (error == std::errc::file_exists && attempt < 100)
            continue;
        if (!error)
            fs::rename(fresh, link, error);
        return error;
    }
}

// Whether the link at `path` was made more than a day ago (lstat's time of the link itself).
bool old_enough(const fs::path& path)
{
#ifdef _WIN32
    (void)path;
    return true;
#else
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0 && info.st_mtime < std::time(nullptr) - 24 * 60 * 60;
#endif
}

// An empty file older than any build, for the links of names no longer read to lead to.
std::error_code make_gone(const fs::path& gone)
{
    std::error_code error;
    if (fs::exists(gone, error))
        return error;
    if (std::FILE* file = std::fopen(text_of(gone).c_str(), "wb"))
        std::fclose(file);
    const fs::file_time_type now = fs::last_write_time(gone, error);
    if (!error)
        fs::last_write_time(gone, now - std::chrono::hours(24 * 365 * 20), error);
    return error;
}

}  // namespace

std::optional<std::string> link_dependencies(std::vector<std::string>& read, const char* links,
                                             bool for_make)
{
    std::error_code error;
    const fs::path folder = links != nullptr ? fs::absolute(path_of(links), error) : fs::path();
    if (error)
        return "could not make the folder for links " + std::string(links) + ": " + error.message();
    if (links != nullptr)
        if (std::optional<std::string> refused = claim_folder(links, "the links"))
            return refused;
    std::set<std::string> used;
    for (std::string& name : read) {
        if (name.find_first_of("\t\r\n") != std::string::npos)
            return "\"" + name +
                   "\" has a tab or a line end in its name, which a list of "
                   "dependencies cannot hold; rename it";
        const std::size_t at = awkward_at(name);
        if (at == std::string::npos && !for_make)
            continue;
        if (links == nullptr)
            return "\"" + name + "\" has a " + name[at] +
                   " in its name, which a list of "
                   "dependencies cannot hold as it is; name a folder for links with "
                   "--depfile-links";
        const std::string link_name = digest_text(digest_of(name));
        const fs::path link = folder / link_name;
        const fs::path target = fs::absolute(path_of(name), error);
        if (!error)
            error = make_link(link, target);
        // Where no link can be made (Windows without the right to, Wine), a name Make takes as
        // it is stands for itself, and only a removal costs more than one build.
        const bool as_it_is =
            at == std::string::npos && name.find_first_of(":;|()\\") == std::string::npos;
        if (error && for_make && as_it_is) {
            error.clear();
            continue;
        }
        if (error)
            return "could not make a link for \"" + name + "\" in " + text_of(folder) + ": " +
                   error.message();
        used.insert(link_name);
        name = generic_text_of(link);
    }
    if (links == nullptr)
        return std::nullopt;
    // The links of names read before and not now. Make, which is never told that a name is no
    // longer one to watch, finds an old file at such a link, not a missing one to make anew.
    const fs::path gone = folder / "gone";
    if (for_make && (error = make_gone(gone)))
        return "could not make " + text_of(gone) + ": " + error.message();
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string name = text_of(entry.path().filename());
        std::error_code ignored;
        // Only a link under a name this run would give one; whatever else is there stays.
        if (used.contains(name) || !is_link_name(name) || !entry.is_symlink(ignored))
            continue;
        // One begun is another run's, making it now, or one a killed run left: gone after a day.
        if (is_link_begun(name)) {
            if (old_enough(entry.path()))
                fs::remove(entry.path(), ignored);
            continue;
        }
        if (for_make)
            make_link(entry.path(), gone);
        else
            fs::remove(entry.path(), ignored);
    }
    return std::nullopt;
}

std::map<std::string, std::size_t> earlier_shares(const std::vector<const char*>& depfiles)
{
    std::map<std::string, std::size_t> shares;
    for (std::size_t share = 0; share < depfiles.size(); ++share) {
        const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(
            open_regular(path_of(depfiles[share])), std::fclose);
        std::string line;
        // The target's line first, then a name a line, as write_dependencies writes them, up to
        // the empty line before the names' own targets.
        for (read_line(in.get(), line); read_line(in.get(), line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.empty())
                break;
            if (line.ends_with(" \\"))
                line.resize(line.size() - 2);
            std::string name;
            for (std::size_t i = line.starts_with("  ") ? 2 : 0; i < line.size(); ++i) {
                if ((line[i] == '\\' || line[i] == '$') && i + 1 < line.size())
                    ++i;
                name += line[i];
            }
            shares.emplace(name, share);
        }
    }
    return shares;
}

std::vector<std::vector<std::string>>
share_dependencies(const std::vector<std::string>& read, const std::vector<std::string>& settled,
                   const std::set<std::string>& folders,
                   const std::map<std::string, std::size_t>& earlier, std::size_t count)
{
    const auto parent = [](const std::string& name) {
        return name.substr(0, std::min(name.find_last_of("/\\"), name.size()));
    };
    // A folder named with a / at its end ("web/", "." made whole) is the folder its files are in.
    const auto folder_of = [](std::string name) {
        while (name.size() > 1 && (name.back() == '/' || name.back() == '\\'))
            name.pop_back();
        return name;
    };
    std::map<std::string, std::size_t> index;
    for (std::size_t i = 0; i < read.size(); ++i)
        index.emplace(folder_of(read[i]), i);
    // Where a name was before, in the share it had; a name new since, in its nearest folder's
    // that was there before, whose change the build saw; else by its folder, a folder by its own
    // name, so that a first build puts each folder with its files.
    const auto share_of = [&](std::size_t i) -> std::size_t {
        if (const auto was = earlier.find(settled[i]); was != earlier.end() && was->second < count)
            return was->second;
        for (std::string above = parent(read[i]); !above.empty(); above = parent(above)) {
            const auto found = index.find(above);
            const auto was =
                found == index.end() ? earlier.end() : earlier.find(settled[found->second]);
            if (was != earlier.end() && was->second < count)
                return was->second;
            if (above.find_first_of("/\\") == std::string::npos)
                break;
        }
        const std::string folder = folders.contains(read[i]) ? folder_of(read[i]) : parent(read[i]);
        return static_cast<std::size_t>(digest_value(digest_of(folder)) %
                                        static_cast<std::uint64_t>(count));
    };
    std::vector<std::vector<std::string>> shares(count);
    for (std::size_t i = 0; i < read.size(); ++i)
        shares[share_of(i)].push_back(settled[i]);
    for (std::vector<std::string>& share : shares) {
        std::sort(share.begin(), share.end());
        share.erase(std::unique(share.begin(), share.end()), share.end());
    }
    return shares;
}

void write_dependencies(std::FILE* out, const std::string& target,
                        const std::vector<std::string>& files)
{
    std::fputs(escaped(target).c_str(), out);
    std::fputs(":", out);
    for (const std::string& file : files) {
        std::fputs(" \\\n  ", out);
        std::fputs(escaped(file).c_str(), out);
    }
    std::fputs("\n", out);
    // Each name a target of its own with nothing to make it, as gcc's -MP writes them: Make then
    // takes one that is gone for a step to run again, not for a file it cannot make.
    for (const std::string& file : files) {
        std::fputs("\n", out);
        std::fputs(escaped(file).c_str(), out);
        std::fputs(":\n", out);
    }
}
