/*
 * Splits each line of a file list at its tabs into a ListedFile and appends it, stopping at the
 * first line it cannot take. Entries added before that line stay in the caller's vector.
 */
#include "table/file_list.h"

std::optional<std::string> read_list_lines(std::istream& in, std::string_view list,
                                           std::vector<ListedFile>& listed)
{
    const std::string of = "a line of " + std::string(list);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Comes after the CR is dropped, so a blank line ending in CR LF is left out too.
        if (line.empty())
            continue;
        // A path ends at its first NUL byte: the file read would not be the one named.
        if (line.find('\0') != std::string::npos)
            return of + " holds a NUL byte";
        const std::size_t tab = line.find('\t');
        if (tab == 0)
            return of + " has no name before its tab: " + line.substr(1);
        if (tab == std::string::npos) {
            listed.push_back({"", line});
            continue;
        }
        // Only two tabs divide a line: a third stays in the table path.
        const std::size_t second = line.find('\t', tab + 1);
        if (second == std::string::npos)
            listed.push_back({line.substr(0, tab), line.substr(tab + 1)});
        else
            listed.push_back({line.substr(0, tab), line.substr(tab + 1, second - tab - 1),
                              line.substr(second + 1)});
    }
    return std::nullopt;
}
