// The list of a table's files, one a line: FILE, or NAME, a tab and FILE, and then, after
// another tab, the file's path in the table.
#pragma once

#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ListedFile {
    std::string name;  // empty: reached through the table alone
    std::string file;
    std::string path = "";  // its path in the table; empty: from the innermost base
};

// Adds the files of the lines of `in` to `listed`, or says which line cannot be taken, naming
// the list as `list`. A line may end with CR LF; empty lines are left out.
std::optional<std::string> read_list_lines(std::istream& in, std::string_view list,
                                           std::vector<ListedFile>& listed);
