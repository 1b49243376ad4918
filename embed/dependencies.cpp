#include "dependencies.h"

#include <algorithm>
#include <vector>

namespace {

// A space and a # are escaped with \, a $ doubled.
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

}  // namespace

std::optional<std::string> dependencies_fault(std::span<const std::string> files)
{
    for (const std::string& file : files)
        if (file.find_first_of("\t\r\n") != std::string::npos)
            return "\"" + file + "\" has a tab or a line end in its name, which a list of "
                   "dependencies cannot hold; rename it";
    return std::nullopt;
}

void write_dependencies(std::FILE* out, const std::string& target,
                        std::span<const std::string> files)
{
    std::vector<std::string> sorted(files.begin(), files.end());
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
