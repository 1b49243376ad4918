// The lookup that a table carries (table_lookup.c.in), built here for a table named demo whose
// index the writer fills (index_places), as vortell-embed does: every path is found where the
// writer put it, so the lookup's hash in C and the writer's agree, and a folder lists its files.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "file_table_writer.h"

namespace {

// Defined just for the lookup source included below and undefined right after it, so that they
// reach no other code.
#define VORTELL_NULL nullptr
#define VORTELL_CAST(type, value) static_cast<type>(value)

// The member order matters here: DemoTable fills it by position, as path, data, size.
struct vortell_file {
    const char* path;
    const unsigned char* data;
    size_t size;
};

// What the rest of a table's source defines, filled by each test.
const vortell_file* demo_files = nullptr;
size_t demo_file_count = 0;
const unsigned long* vortell_demo_index = nullptr;
const size_t* vortell_demo_lengths = nullptr;
// The index's length less one; masking with it reaches every slot only where that length is a
// power of two.
size_t vortell_demo_mask = 0;

#include "table_lookup_demo.c"

#undef VORTELL_NULL
#undef VORTELL_CAST

// A table of `paths`, sorted, held while a test looks in it.
struct DemoTable {
    // Owns the characters that `files` points to, so it must not change once the constructor has
    // run.
    std::vector<std::string> paths;
    std::vector<vortell_file> files;
    std::vector<unsigned long> index;
    std::vector<size_t> lengths;

    // Points the globals at this object's own vectors, so lookups see the table built last, and
    // only while it lives. Each test therefore builds one table and keeps it to its end.
    explicit DemoTable(std::vector<std::string> sorted) : paths(std::move(sorted))
    {
        std::vector<TableEntry> entries;
        for (const std::string& path : paths) {
            TableEntry entry;
            entry.path = path;
            entries.push_back(entry);
            files.push_back({path.c_str(), nullptr, 0});
            lengths.push_back(path.size());
        }
        // Entries, files and lengths were filled in the same order, so a place computed from the
        // entries fits the other two as well.
        for (const std::uint64_t place : index_places(entries))
            index.push_back(static_cast<unsigned long>(place));
        demo_files = files.data();
        demo_file_count = files.size();
        vortell_demo_index = index.data();
        vortell_demo_lengths = lengths.data();
        vortell_demo_mask = index.size() - 1;
    }
};

// Gives 492 paths: 12 picked for their lengths and bytes, and 12 folders of 40 files.
std::vector<std::string> many_paths()
{
    std::vector<std::string> paths = {"",
                                      "a",
                                      "ab",
                                      "abc",
                                      "abcd",
                                      "abcdefg",
                                      "abcdefgh",
                                      "abcdefghi",
                                      "css/site.css",
                                      "index.html",
                                      "\xc3\xa9t\xc3\xa9.txt",
                                      "a/b/c/d/e/f/g/h/i/j/k/l/m/n.txt"};
    for (int folder = 0; folder < 12; ++folder)
        for (int file = 0; file < 40; ++file) {
            // The longest, d11/f39.txt, takes 12 bytes with its 0.
            char path[32];
            std::snprintf(path, sizeof path, "d%d/f%d.txt", folder, file);
            paths.push_back(path);
        }
    // std::string compares bytes as unsigned, so the path that begins with 0xc3 comes after the
    // ASCII ones.
    std::sort(paths.begin(), paths.end());
    return paths;
}

TEST(TableLookup, FindsEveryPathWhereTheWriterPutIt)
{
    const DemoTable table(many_paths());
    for (size_t i = 0; i < table.paths.size(); ++i) {
        const std::string& path = table.paths[i];
        // Compares addresses, not text, so a hit on any other entry fails.
        EXPECT_EQ(vortell_demo_at_n(path.data(), path.size()), &table.files[i]) << path;
        EXPECT_EQ(vortell_demo_at(path.c_str()), &table.files[i]) << path;
    }
}

TEST(TableLookup, FindsNoPathTheTableHasNot)
{
    const DemoTable table(many_paths());
    // Near misses: a character short or over, a folder's name, another case, and f40 where the
    // files end at f39.
    for (const char* path : {"b", "abcdefghij", "css/site.cs", "css/site.css ", "d1", "d1/",
                             "d1/f40.txt", "D1/f1.txt", "index.html/"})
        EXPECT_EQ(vortell_demo_at(path), nullptr) << path;
    // The length 3 keeps the 0 inside the string; read as a C string it would be "a", which the
    // table has.
    const std::string with_nul("a\0b", 3);
    EXPECT_EQ(vortell_demo_at_n(with_nul.data(), with_nul.size()), nullptr);
    // Only the first byte counts, so this must find "a", second in the sorted order after the
    // empty path.
    EXPECT_EQ(vortell_demo_at_n("ab", 1), &table.files[1]);
    EXPECT_EQ(vortell_demo_at(nullptr), nullptr);
}

TEST(TableLookup, ListsTheFilesUnderAFolder)
{
    const DemoTable table(many_paths());
    // d1 must give its own 40 files and none of d10 or d11, which share its first letters. A
    // file's full path, or part of a folder's name such as d, lists nothing.
    const struct {
        const char* folder;
        size_t count;
    } cases[] = {{"d1", 40}, {"d1/", 40}, {"d11", 40},
                 {"css", 1}, {"a/b", 1},  {"a/b/c/d/e/f/g/h/i/j/k/l/m/n.txt", 0},
                 {"d", 0},   {"zz", 0}};
    for (const auto& c : cases) {
        // Starts at a count no case expects, so a lookup that leaves it unset is noticed.
        size_t count = 99;
        const vortell_file* first = demo_list(c.folder, &count);
        EXPECT_EQ(count, c.count) << c.folder;
        std::string folder = c.folder;
        // back() needs a string that is not empty, so the empty folder is checked apart, after the
        // loop.
        if (folder.back() != '/')
            folder += '/';
        // rfind from position 0 can match only at the start, which makes it a test of the prefix.
        for (size_t i = 0; i < count; ++i)
            EXPECT_EQ(std::string(first[i].path).rfind(folder, 0), 0U) << first[i].path;
    }
    size_t every = 0;
    EXPECT_EQ(demo_list("", &every), &table.files[0]);
    EXPECT_EQ(every, table.files.size());
    size_t none = 99;
    EXPECT_EQ(demo_list(nullptr, &none), nullptr);
    EXPECT_EQ(none, 0U);
}

}  // namespace
