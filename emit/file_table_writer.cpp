#include "file_table_writer.h"

#include <algorithm>

#include "c_rules.h"
#include "c_text.h"

namespace {

// Guarded in a header, which a program may include with the headers of other tables; a source
// holds it once.
constexpr std::string_view struct_guard = "#ifndef VORTELL_FILE_DECLARED\n"
                                          "#define VORTELL_FILE_DECLARED\n";
constexpr std::string_view struct_declaration =
    "/* A file embedded by vortell, under its path: relative to the base folder, with / between\n"
    "   its parts. */\n"
    "struct vortell_file {\n"
    "    const char *path;\n"
    "    const unsigned char *data;\n"
    "    size_t size;\n"
    "};\n";

// The declarations that the header and the sources share, in an extern "C" block.
void declare_table(std::FILE* out, std::span<const TableEntry> entries, std::string_view table,
                   bool in_header)
{
    const std::string t(table);
    put(out, c_opening);
    if (in_header)
        put(out, struct_guard);
    put(out, struct_declaration);
    if (in_header)
        put(out, "#endif\n");
    put(out, "\n/* Sorted by path, byte by byte. */\n");
    put(out, "extern const struct vortell_file " + t + "_files[];\n");
    put(out, "extern const size_t " + t + "_file_count;\n");
    put(out, "/* The file at path, or NULL where the table has none or path is NULL. */\n");
    put(out, "const struct vortell_file *" + t + "_find(const char *path);\n");
    for (const TableEntry& entry : entries)
        if (!entry.name.empty())
            declare_array(out, entry.name);
}

// The table itself and its lookup; the arrays are defined before it.
void define_table(std::FILE* out, std::span<const TableEntry> entries, std::string_view table)
{
    const std::string t(table);
    // C++ has its own null pointer, which its strictest warnings ask for.
    put(out, "\n#if defined(__cplusplus) && (__cplusplus >= 201103L || \\\n"
             "                              (defined(_MSVC_LANG) && _MSVC_LANG >= 201103L))\n"
             "#define VORTELL_NULL nullptr\n"
             "#else\n"
             "#define VORTELL_NULL NULL\n"
             "#endif\n");
    put(out, "const struct vortell_file " + t + "_files[] = {\n");
    for (std::size_t i = 0; i < entries.size(); ++i)
        std::fprintf(out, "    {%s, %s, %zu},\n", c_string(entries[i].path).c_str(),
                     array_name(entries[i], i, table).c_str(), entries[i].size);
    // C takes no array of size 0: an empty table holds one entry that is never found.
    if (entries.empty())
        put(out, "    {\"\", VORTELL_NULL, 0},\n");
    put(out, "};\n");
    std::fprintf(out, "const size_t %s_file_count = %zu;\n", t.c_str(), entries.size());
    put(out, "\nconst struct vortell_file *" + t + "_find(const char *path)\n"
             "{\n"
             "    size_t low = 0, high = " + t + "_file_count;\n"
             "    if (path == VORTELL_NULL)\n"
             "        return VORTELL_NULL;\n"
             "    while (low < high) {\n"
             "        const size_t middle = low + (high - low) / 2;\n"
             "        const int order = strcmp(path, " + t + "_files[middle].path);\n"
             "        if (order == 0)\n"
             "            return &" + t + "_files[middle];\n"
             "        if (order < 0)\n"
             "            high = middle;\n"
             "        else\n"
             "            low = middle + 1;\n"
             "    }\n"
             "    return VORTELL_NULL;\n"
             "}\n");
}

}  // namespace

void write_table_source(std::FILE* out, std::span<const TableEntry> entries,
                        const TableForm& form, const EntryBytes& bytes)
{
    put(out, "/* Written by vortell-embed. */\n#include <string.h>\n");
    declare_table(out, entries, form.table, false);
    put(out, "\n");
    if (form.align > 1)
        define_alignment(out);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const TableEntry& entry = entries[i];
        define_array(out, array_name(entry, i, form.table), entry.size, bytes(entry), form.style,
                     form.align, form.nul, entry.name.empty());
        if (!entry.name.empty())
            std::fprintf(out, "const size_t %s_size = %zu;\n", entry.name.c_str(),
                         entry.size);
    }
    define_table(out, entries, form.table);
    put(out, c_closing);
}

void write_table_assembler_source(std::FILE* out, std::span<const TableEntry> entries,
                                  std::string_view bytes_path, std::string_view copy_digest,
                                  const TableForm& form)
{
    put(out, "/* Written by vortell-embed. */\n#include <string.h>\n");
    declare_table(out, entries, form.table, false);
    // The arrays without names of their own, which only the table reaches.
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].name.empty())
            put(out, "extern const unsigned char " + array_name(entries[i], i, form.table) + "[];\n");
    define_table(out, entries, form.table);
    put(out, c_closing);
    put(out, "\n");
    // A table without files has no array for the assembler to define.
    if (entries.empty())
        return;
    put(out, copy_digest_statement(copy_digest));
    const auto named = [](const TableEntry& entry) { return !entry.name.empty(); };
    put_assembler_macros(out, {.hidden = !std::all_of(entries.begin(), entries.end(), named),
                               .visible = std::any_of(entries.begin(), entries.end(), named)});
    const std::string copy = quoted_twice(bytes_path);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const TableEntry& entry = entries[i];
        // An array without a name of its own is global, so that link-time optimisation may put
        // the table and its bytes apart, yet hidden.
        put_assembler_array(out, {.name = array_name(entry, i, form.table), .copy = copy,
                                  .offset = entry.offset, .size = entry.size,
                                  .align = form.align, .nul = form.nul,
                                  .hidden = entry.name.empty(), .with_size = !entry.name.empty()});
    }
}

void write_table_object_source(std::FILE* out, std::span<const TableEntry> entries,
                               std::string_view object_digest, const TableForm& form)
{
    put(out, "/* Written by vortell-embed. */\n#include <string.h>\n");
    put(out, object_digest_statement(object_digest));
    declare_table(out, entries, form.table, false);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].name.empty())
            put(out, "extern const unsigned char " + array_name(entries[i], i, form.table) + "[];\n");
        else
            std::fprintf(out, "const size_t %s_size = %zu;\n", entries[i].name.c_str(),
                         entries[i].size);
    }
    define_table(out, entries, form.table);
    put(out, c_closing);
}

std::string array_name(const TableEntry& entry, std::size_t index, std::string_view table)
{
    // One without a name of its own is internal to the table's object.
    return entry.name.empty() ? "vortell_" + std::string(table) + "_" + std::to_string(index)
                              : entry.name;
}

void write_table_header(std::FILE* out, std::span<const TableEntry> entries,
                        std::string_view table)
{
    const std::string t(table);
    const std::string guard = header_guard("TABLE", table);
    put(out, "/* Written by vortell-embed. */\n#ifndef " + guard + "\n#define " + guard + "\n\n");
    declare_table(out, entries, table, true);
    put(out, c_closing);
    // MSVC says its standard in _MSVC_LANG; its __cplusplus stays 199711L unless asked.
    put(out, "\n#ifdef __cplusplus\n"
             "#if defined(_MSVC_LANG) && _MSVC_LANG > __cplusplus\n"
             "#define VORTELL_CPLUSPLUS _MSVC_LANG\n"
             "#else\n"
             "#define VORTELL_CPLUSPLUS __cplusplus\n"
             "#endif\n"
             "#endif\n"
             "\n#if defined(__cplusplus) && VORTELL_CPLUSPLUS >= 201703L\n"
             "#include <string_view>\n"
             "#if VORTELL_CPLUSPLUS >= 202002L\n"
             "#include <span>\n"
             "#endif\n"
             "#ifndef VORTELL_VIEWS_DECLARED\n"
             "#define VORTELL_VIEWS_DECLARED\n"
             "namespace vortell {\n"
             "/* The bytes of a file of a table as text, empty where file is null. */\n"
             "inline std::string_view text(const vortell_file *file) noexcept\n"
             "{\n"
             "    return file ? std::string_view(reinterpret_cast<const char *>(file->data), "
             "file->size)\n"
             "                : std::string_view();\n"
             "}\n"
             "#if VORTELL_CPLUSPLUS >= 202002L\n"
             "/* The bytes of a file of a table, empty where file is null. */\n"
             "inline std::span<const unsigned char> bytes(const vortell_file *file) noexcept\n"
             "{\n"
             "    return file ? std::span<const unsigned char>(file->data, file->size)\n"
             "                : std::span<const unsigned char>();\n"
             "}\n"
             "#endif\n"
             "/* The file at path among the count files of a table, or null. */\n"
             "inline const vortell_file *find(const vortell_file *files, size_t count,\n"
             "                                std::string_view path) noexcept\n"
             "{\n"
             "    size_t low = 0, high = count;\n"
             "    while (low < high) {\n"
             "        const size_t middle = low + (high - low) / 2;\n"
             "        const int order = path.compare(files[middle].path);\n"
             "        if (order == 0)\n"
             "            return &files[middle];\n"
             "        if (order < 0)\n"
             "            high = middle;\n"
             "        else\n"
             "            low = middle + 1;\n"
             "    }\n"
             "    return nullptr;\n"
             "}\n"
             "}\n"
             "#endif\n"
             "\n/* The bytes of the file at path, empty where the table has none. */\n"
             "inline std::string_view " + t + "_text(std::string_view path) noexcept\n"
             "{\n"
             "    return vortell::text(vortell::find(" + t + "_files, " + t +
             "_file_count, path));\n"
             "}\n"
             "#if VORTELL_CPLUSPLUS >= 202002L\n"
             "inline std::span<const unsigned char> " + t + "_bytes(std::string_view path) "
             "noexcept\n"
             "{\n"
             "    return vortell::bytes(vortell::find(" + t + "_files, " + t +
             "_file_count, path));\n"
             "}\n"
             "#endif\n");
    for (const TableEntry& entry : entries) {
        if (entry.name.empty())
            continue;
        const std::string& n = entry.name;
        put(out, "inline std::string_view " + n + "_text() noexcept\n"
                 "{\n"
                 "    return std::string_view(reinterpret_cast<const char *>(" + n + "), " + n +
                 "_size);\n"
                 "}\n"
                 "#if VORTELL_CPLUSPLUS >= 202002L\n"
                 "inline std::span<const unsigned char> " + n + "_bytes() noexcept\n"
                 "{\n"
                 "    return std::span<const unsigned char>(" + n + ", " + n + "_size);\n"
                 "}\n"
                 "#endif\n");
    }
    put(out, "#endif\n\n#endif\n");
}

std::vector<std::string> table_names(std::string_view table)
{
    std::vector<std::string> names;
    for (const std::string_view suffix : table_suffixes)
        names.push_back(std::string(table) + std::string(suffix));
    return names;
}

std::vector<std::string> entry_names(std::string_view name)
{
    std::vector<std::string> names{std::string(name)};
    for (const std::string_view suffix : file_suffixes)
        names.push_back(std::string(name) + std::string(suffix));
    return names;
}
