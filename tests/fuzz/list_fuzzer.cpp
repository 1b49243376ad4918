// Fuzzes the reading of a table's list of files. An input is the list. What it reads must be
// what a plain statement of the list's rules gives: lines split at LF, one CR before it taken
// away, empty lines left out; a line with a NUL or that starts with a tab refused, with the
// lines before it read; else a line is FILE, or NAME, a tab and FILE, and then after a second
// tab the file's path, which holds whatever follows it.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "table/file_list.h"

namespace {

struct Reading {
    std::vector<ListedFile> listed;
    std::optional<std::string> refusal;
};

Reading as_the_rules_say(std::string_view text)
{
    Reading reading;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string line(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        if (line.find('\0') != std::string::npos) {
            reading.refusal = "a line of the list holds a NUL byte";
            return reading;
        }
        if (line.front() == '\t') {
            reading.refusal = "a line of the list has no name before its tab: " + line.substr(1);
            return reading;
        }
        std::vector<std::string> fields{""};
        for (const char c : line) {
            if (c == '\t' && fields.size() < 3)
                fields.emplace_back();
            else
                fields.back() += c;
        }
        if (fields.size() == 1)
            reading.listed.push_back({"", fields[0]});
        else
            reading.listed.push_back({fields[0], fields[1], fields.size() == 3 ? fields[2] : ""});
    }
    return reading;
}

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "vortell fuzzer: the list was read with %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::istringstream in(text);
    Reading read;
    read.refusal = read_list_lines(in, "the list", read.listed);
    const Reading expected = as_the_rules_say(text);
    if (read.refusal != expected.refusal)
        fail("another refusal than the rules give");
    if (read.listed.size() != expected.listed.size())
        fail("another number of files than the rules give");
    for (std::size_t i = 0; i < read.listed.size(); ++i)
        if (read.listed[i].name != expected.listed[i].name ||
            read.listed[i].file != expected.listed[i].file ||
            read.listed[i].path != expected.listed[i].path)
            fail("a file named, or given a path, other than the rules say");
    return 0;
}
