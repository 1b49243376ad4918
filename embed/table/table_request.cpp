#include "table/table_request.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string_view>

#include "c_names.h"
#include "c_rules.h"
#include "c_text.h"
#include "file_table_writer.h"
#include "platform/every_core.h"
#include "platform/utf8_path.h"
#include "request.h"
#include "table/file_list.h"
#include "table/table_bytes.h"

namespace fs = std::filesystem;

namespace {

// The files of the list, one a line (see file_list.h).
std::optional<std::string> read_list(const char* list, std::vector<ListedFile>& named)
{
    std::ifstream in(path_of(list), std::ios::binary);
    if (!in)
        return std::string("could not read ") + list + ": " + std::strerror(errno);
    if (std::optional<std::string> unread = read_list_lines(in, list, named))
        return unread;
    if (in.bad())
        return std::string("could not read ") + list + ": " + std::strerror(errno);
    return std::nullopt;
}

std::optional<std::string> name_fault(const std::string& name, const std::string& file)
{
    const NameFault fault = c_name_fault(name);
    if (fault == NameFault::none)
        return std::nullopt;
    return "the name \"" + name + "\" of \"" + file + "\" is " + std::string(fault_words(fault)) +
           "; choose another";
}

// The file that the table names for `file`: from the root, each .. taking away the part before
// it, as the table's path does, so that the bytes are always those of the file at that path,
// even where a link stands before the .. (web/js/../x is web/x). A relative `file` is in `here`,
// the current folder.
fs::path named_file(const std::string& file, const fs::path& here)
{
    const fs::path path = path_of(file);
    return (path.is_absolute() ? path : here / path).lexically_normal();
}

std::string path_in_table(const fs::path& file, std::span<const fs::path> bases);

// The path of the file read as `file` in the table: relative to the innermost of `bases` that
// holds it, / between its parts; empty where none does. A base and a folder that lead to one
// place are one, however they are spelled (a link on the way, the shell's $PWD against the
// system's own current folder): where the paths as spelled do not hold it, their folders with
// every link followed (`settled`, of the bases) are tried.
std::string path_in_table(const fs::path& file, std::span<const fs::path> bases,
                          std::span<const fs::path> settled)
{
    std::string path = path_in_table(file, bases);
    if (!path.empty())
        return path;
    std::error_code error;
    const fs::path folder = fs::weakly_canonical(file.parent_path(), error);
    return error ? path : path_in_table(folder / file.filename(), settled);
}

std::string path_in_table(const fs::path& file, std::span<const fs::path> bases)
{
    std::string path;
    for (const fs::path& base : bases) {
        const fs::path relative = file.lexically_relative(base);
        if (relative.empty() || *relative.begin() == ".." || *relative.begin() == ".")
            continue;
        // The innermost base leaves the shortest path.
        if (std::string inner = generic_text_of(relative);
            path.empty() || inner.size() < path.size())
            path = std::move(inner);
    }
    return path;
}

// Why `file` has no path in the table.
std::string outside(const std::string& file, std::span<const fs::path> bases)
{
    if (bases.size() == 1)
        return "\"" + file + "\" is not inside the base folder \"" + generic_text_of(bases[0]) +
               "\"";
    std::string folders;
    for (const fs::path& base : bases)
        folders += (folders.empty() ? "\"" : ", \"") + generic_text_of(base) + "\"";
    return "\"" + file + "\" is not inside any of the base folders " + folders;
}

// Whether `path` can be given as a path of the table: parts joined by /, none of them empty, .
// or .., as the table's own paths are, and nothing that a list's line would end at or lose.
bool plain_table_path(const std::string& path)
{
    if (path.find_first_of("\t\r\n") != std::string::npos)
        return false;
    for (std::size_t start = 0;;) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view part(path.data() + start, end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        if (end == path.size())
            return true;
        start = end + 1;
    }
}

// Why the files of the table, up to `file`, are too many bytes for `limit`.
std::string too_much(const std::string& file, const LinkLimit& limit)
{
    return "the files of the table hold more than " + std::to_string(limit.most) +
           " bytes together, " + limit.said + ", from \"" + file + "\" on";
}

// Every file the request names: on the command line, in the list, then under each folder,
// each once (one named already keeps its name), into `named` and `loaded`, or why not. The
// current folder is `here`.
std::optional<std::string> name_files(const TableRequest& request, const fs::path& here,
                                      std::vector<ListedFile>& named, LoadedTable& loaded)
{
    for (const char* file : request.files)
        named.push_back({"", file});
    std::optional<std::string> unread;
    if (request.list != nullptr) {
        loaded.looks.push_back(look_at_input(request.list, request.list));
        unread = read_list(request.list, named);
    }
    for (const ListedFile& entry : named) {
        loaded.inputs.push_back(text_of(named_file(entry.file, here)));
        loaded.read.push_back(entry.file);
    }
    if (unread)
        return unread;
    std::set<std::string> seen(loaded.inputs.begin(), loaded.inputs.end());
    for (const char* folder : request.folders) {
        Walked walked;
        const std::optional<std::string> unwalked = walk_folder(folder, request.walk, walked);
        loaded.read.insert(loaded.read.end(), walked.folders.begin(), walked.folders.end());
        loaded.folders.insert(walked.folders.begin(), walked.folders.end());
        loaded.looks.insert(loaded.looks.end(), walked.looks.begin(), walked.looks.end());
        if (unwalked)
            return unwalked;
        for (const std::string& file : walked.files) {
            std::string input = text_of(named_file(file, here));
            if (seen.insert(input).second) {
                named.push_back({"", file});
                loaded.inputs.push_back(std::move(input));
                loaded.read.push_back(file);
            }
        }
    }
    return std::nullopt;
}

// The path in the table of each named file, into `table_paths`, or why one cannot be given: a
// path given that a table cannot take, a file outside the bases, two files with one path, a
// name that generated C cannot take or that two files, or a file and the table, give.
std::optional<std::string> path_files(const TableRequest& request, const fs::path& here,
                                      std::span<const ListedFile> named, const LoadedTable& loaded,
                                      std::vector<std::string>& table_paths)
{
    std::vector<fs::path> bases;
    for (const char* base : request.bases)
        bases.push_back(named_file(base, here));
    if (bases.empty())
        bases.push_back(named_file(".", here));
    std::vector<fs::path> resolved_bases;
    for (const fs::path& base : bases) {
        std::error_code error;
        fs::path resolved = fs::weakly_canonical(base, error);
        resolved_bases.push_back(error ? base : std::move(resolved));
    }
    // Every name generated C defines, with the file that gives it.
    std::map<std::string, std::string> owners;
    for (const std::string& name : table_names(request.table))
        owners[name] = std::string("the table ") + request.table;
    std::map<std::string, std::string> paths;
    for (std::size_t i = 0; i < named.size(); ++i) {
        const ListedFile& entry = named[i];
        if (!entry.path.empty() && !plain_table_path(entry.path))
            return "the path \"" + entry.path + "\" given to \"" + entry.file +
                   "\" is not one of "
                   "a table: " +
                   std::string(path_rule_words);
        const std::string path =
            !entry.path.empty() ? entry.path
                                : path_in_table(path_of(loaded.inputs[i]), bases, resolved_bases);
        if (path.empty())
            return outside(entry.file, bases);
        table_paths.push_back(path);
        if (const auto [other, fresh] = paths.emplace(path, entry.file); !fresh)
            return "\"" + other->second + "\" and \"" + entry.file + "\" both have the path " +
                   path + " in the table";
        if (entry.name.empty())
            continue;
        if (std::optional<std::string> fault = name_fault(entry.name, entry.file))
            return fault;
        for (const std::string& name : entry_names(entry.name))
            if (const auto [other, fresh] = owners.emplace(name, "\"" + entry.file + "\""); !fresh)
                return other->second + " and \"" + entry.file + "\" both give the name " + name;
    }
    return std::nullopt;
}

// Each file's size, settled now and held to as it is read, and its entry; a file that tells
// none (a pipe, a device, many files under /proc) is read whole now, to learn it. Refused
// before anything is written where the sizes come to too much.
std::optional<std::string> size_files(std::span<const ListedFile> named,
                                      std::span<const std::string> table_paths,
                                      const LinkLimit& limit, LoadedTable& loaded)
{
    loaded.held.resize(named.size());
    // One look at each tells what it is and its size.
    std::vector<InputLook> looks(named.size());
    on_every_core(named.size(), few_calls_a_thread, [&](std::size_t i) {
        looks[i] = look_at_input(loaded.inputs[i], named[i].file);
    });
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < named.size(); ++i) {
        const ListedFile& entry = named[i];
        const Request as_file{entry.file.c_str(), nullptr};
        InputLook& look = looks[i];
        std::uintmax_t size = look.regular ? look.size : 0;
        if (size != 0)
            loaded.looks.push_back(std::move(look));
        if (size == 0) {
            if (const Refusal refusal =
                    refusal_of(load_file_bytes(loaded.inputs[i].c_str(), loaded.held[i]));
                refusal != Refusal::none)
                return refusal_message_with_reason(refusal, as_file, loaded.inputs[i].c_str());
            size = loaded.held[i].length;
            if (size == 0)
                loaded.held[i].bytes.reset();
        }
        if (size > limit.most)
            return refusal_message(limit.refusal, as_file);
        total += size;
        if (total > limit.most)
            return too_much(entry.file, limit);
        loaded.entries.push_back({.path = table_paths[i],
                                  .name = entry.name,
                                  .size = static_cast<std::size_t>(size),
                                  .file = i});
        loaded.names.push_back(entry.file);
    }
    return std::nullopt;
}

// The entries sorted by path, byte by byte, as strcmp compares them (std::string compares its
// characters as unsigned char); their places in the copy follow once it is known which keep
// their bytes.
void order_entries(LoadedTable& loaded)
{
    std::sort(loaded.entries.begin(), loaded.entries.end(),
              [](const TableEntry& a, const TableEntry& b) { return a.path < b.path; });
}

}  // namespace

std::optional<std::string> load_table(const TableRequest& request, LoadedTable& loaded)
{
    // The current folder, found once, so that every path is from the same one.
    std::error_code error;
    const fs::path here = fs::current_path(error);
    std::vector<ListedFile> named;
    std::vector<std::string> table_paths;
    std::optional<std::string> refusal =
        error ? "could not find the current folder: " + error.message()
              : name_files(request, here, named, loaded);
    if (!refusal)
        refusal = path_files(request, here, named, loaded, table_paths);
    if (!refusal)
        refusal = size_files(named, table_paths, request.limit, loaded);
    if (!refusal)
        order_entries(loaded);
    return refusal;
}

void read_small_files_ahead(LoadedTable& loaded)
{
    constexpr std::size_t small = 65536, most = std::size_t{64} << 20;
    loaded.ahead.assign(loaded.inputs.size(), {});
    std::vector<const TableEntry*> chosen;
    std::size_t total = 0;
    for (const TableEntry& entry : loaded.entries)
        if (entry.size != 0 && entry.size <= small && !loaded.held[entry.file].bytes &&
            total + entry.size <= most) {
            total += entry.size;
            chosen.push_back(&entry);
        }
    on_every_core(chosen.size(), few_calls_a_thread, [&](std::size_t k) {
        const TableEntry& entry = *chosen[k];
        ReadAhead& ahead = loaded.ahead[entry.file];
        ahead.bytes.resize(entry.size);
        const ReadBytes read = read_settled(loaded.inputs[entry.file], loaded.names[entry.file],
                                            entry.size, ahead.problem);
        std::size_t got = 0;
        while (const std::size_t piece = read(std::span(ahead.bytes).subspan(got)))
            got += piece;
        ahead.bytes.resize(got);
        ahead.read = true;
    });
}

ReadBytes entry_bytes(const LoadedTable& loaded, const TableEntry& entry,
                      std::optional<std::string>& problem)
{
    const FileBytes& held = loaded.held[entry.file];
    if (held.bytes)
        return read_from({held.bytes.get(), held.length});
    if (entry.file < loaded.ahead.size() && loaded.ahead[entry.file].read) {
        const ReadAhead& ahead = loaded.ahead[entry.file];
        if (ahead.problem && !problem)
            problem = ahead.problem;
        return read_from(ahead.bytes);
    }
    return read_settled(loaded.inputs[entry.file], loaded.names[entry.file], entry.size, problem);
}
