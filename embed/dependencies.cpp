#include "dependencies.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <span>
#include <string_view>
#include <system_error>

#include "digest.h"
#include "utf8_path.h"

namespace fs = std::filesystem;

namespace {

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
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                            (c >= '0' && c <= '9') || c >= 0x80;
        // A : that ends a name, or a part before a space, would end a target.
        const bool ends_a_target = c == ':' && (i + 1 == name.size() || name[i + 1] == ' ');
        if (ends_a_target || (!letter && std::string_view("+,/_:.~(){}%=@[]!- #$").find(
                                             static_cast<char>(c)) == std::string_view::npos))
            return i;
    }
    return std::string_view::npos;
}

// Makes `link` lead to `target`, unless it does already.
std::error_code lead(const fs::path& link, const fs::path& target)
{
    std::error_code error;
    if (fs::read_symlink(link, error) == target && !error)
        return {};
    fs::path fresh = link;
    fresh += ".new";
    fs::remove(fresh, error);
    fs::create_symlink(target, fresh, error);
    if (!error)
        fs::rename(fresh, link, error);
    return error;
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

std::optional<std::string> settle_dependencies(std::vector<std::string>& read, const char* links,
                                               bool for_make)
{
    std::error_code error;
    const fs::path folder = links != nullptr ? fs::absolute(path_of(links), error) : fs::path();
    if (links != nullptr && !error)
        fs::create_directories(folder, error);
    if (error)
        return "could not make the folder for links " + std::string(links) + ": " + error.message();
    std::set<std::string> used;
    for (std::string& name : read) {
        if (name.find_first_of("\t\r\n") != std::string::npos)
            return "\"" + name + "\" has a tab or a line end in its name, which a list of "
                   "dependencies cannot hold; rename it";
        const std::size_t at = awkward_at(name);
        if (at == std::string::npos && !for_make)
            continue;
        if (links == nullptr)
            return "\"" + name + "\" has a " + name[at] + " in its name, which a list of "
                   "dependencies cannot hold as it is; name a folder for links with "
                   "--depfile-links";
        const std::string link_name = digest_text(std::span(
            reinterpret_cast<const unsigned char*>(name.data()), name.size()));
        const fs::path link = folder / link_name;
        const fs::path target = fs::absolute(path_of(name), error);
        if (!error)
            error = lead(link, target);
        // Where no link can be made (Windows without the right to, Wine), a name Make takes as
        // it is stands for itself, and only a removal costs more than one build.
        const bool as_it_is = at == std::string::npos &&
                              name.find_first_of(":;|()\\") == std::string::npos;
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
        if (used.contains(name) || name == "gone")
            continue;
        std::error_code ignored;
        if (for_make)
            lead(entry.path(), gone);
        else
            fs::remove(entry.path(), ignored);
    }
    return std::nullopt;
}

void write_dependencies(std::FILE* out, const std::string& target,
                        const std::vector<std::string>& files)
{
    std::vector<std::string> sorted = files;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    std::fputs(escaped(target).c_str(), out);
    std::fputs(":", out);
    for (const std::string& file : sorted) {
        std::fputs(" \\\n  ", out);
        std::fputs(escaped(file).c_str(), out);
    }
    std::fputs("\n", out);
}
