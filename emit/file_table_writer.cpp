#include "file_table_writer.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdint>
#include <vector>

#include "answer_writer.h"
#include "c_rules.h"
#include "c_text.h"
#include "disk_reading_text.h"
#include "table_lookup_text.h"

namespace {

constexpr std::string_view struct_declaration =
    R"c(/* A file embedded by vortell, under its path: relative to the base folder, with / between
   its parts. Its data is NULL where its table keeps only its compressed copies. */
struct vortell_file {
    const char *path;
    const unsigned char *data;
    size_t size;
};
)c";

// Guarded in a header, which a program may include with the headers of other tables; a source
// holds it once.
constexpr std::string_view struct_guard = "VORTELL_FILE_DECLARED";

constexpr std::string_view table_declaration = R"c(
/* Sorted by path, byte by byte. */
extern const struct vortell_file @t@_files[];
extern const size_t @t@_file_count;
/* The file at path, or NULL where the table has none or path is NULL. */
const struct vortell_file *@t@_find(const char *path);
/* The same of the length bytes at path, a path that a server holds with its length: one with a
   0 byte among them (a %00 decoded) finds none. */
const struct vortell_file *@t@_find_n(const char *path, size_t length);
/* The files under folder, a path of the table with or without its last / ("css/" or "css"), or
   every file for "": a run of the sorted table, *count files from the one returned; NULL and
   0 where there is none or folder is NULL. */
const struct vortell_file *@t@_list(const char *folder, size_t *count);
)c";

constexpr std::string_view column_declaration =
    R"c(/* Each file's @meaning@, in the table's order, and that of file: a file, or a copy of one, that
   this table gave; NULL for NULL and for any other. */
extern const char *const @t@_@plural@[];
const char *@t@_@one@(const struct vortell_file *file);
)c";

constexpr std::string_view copies_declaration =
    R"c(/* Each file's copy compressed as @way@, for Content-Encoding: @way@, in the table's order, where
   it is @margin@% smaller; and that of file, a file this table gave, or NULL where it has none,
   for NULL and for any other (a copy has no copy). */
extern const struct vortell_file @t@_@way@_files[];
const struct vortell_file *@t@_@way@(const struct vortell_file *file);
)c";

// Every lookup beside the table takes what the table handed out, a file, a copy or a file read
// from disk, and finds its place by its path; any other pointer gives NULL.
constexpr std::string_view place_lookup = R"c(
/* The place in the table of file, which the table gave: one of its files@kinds@; -1 for NULL
   and for any other. */
static ptrdiff_t vortell_@t@_place(const struct vortell_file *file)
{
    const struct vortell_file *found =
        file == VORTELL_NULL ? VORTELL_NULL : vortell_@t@_at(file->path);
    ptrdiff_t i;
    if (found == VORTELL_NULL)
        return -1;
    i = found - @t@_files;
    return file == found@others@ ? i : -1;
}
)c";

constexpr std::string_view copies_lookup = R"c(
const struct vortell_file *@t@_@way@(const struct vortell_file *file)
{
    const ptrdiff_t i = vortell_@t@_place(file);
    return i < 0 || file != &@t@_files[i] || @t@_@way@_files[i].data == VORTELL_NULL
               ? VORTELL_NULL
               : &@t@_@way@_files[i];
}
)c";

constexpr std::string_view column_lookup = R"c(
const char *@t@_@one@(const struct vortell_file *file)
{
    const ptrdiff_t i = vortell_@t@_place(file);
    return i < 0 ? VORTELL_NULL : @t@_@plural@[i];
}
)c";

// A column of the bytes, the ETag: a copy has its own, of the copy's bytes, and so has a file
// read from disk, of the bytes read.
constexpr std::string_view column_of_bytes_lookup = R"c(
const char *@t@_@one@(const struct vortell_file *file)
{
    const ptrdiff_t i = vortell_@t@_place(file);
    if (i < 0)
        return VORTELL_NULL;@others@
    return @t@_@plural@[i];
}
)c";

// A table whose files are read from disk (disk_reading.c.in): each time a file is found, its bytes
// as they are now, from where the build read it, so that a program being developed shows an edited
// file without a build. The table, its lists and its files' names keep the bytes of the build; what
// find gives has the ETag of the bytes read (their SHA-256, as the built table's) and no compressed
// copies.
// Each read is kept while the program runs, never changed, so what an earlier find gave stays
// whole; bytes read again unchanged are not kept twice. Safe on any number of threads, as a
// server calls it; a FIFO put where a file was is never waited for.

// What the lookups beside a table read from disk tell a read by.
constexpr std::string_view disk_reading_of = R"c(
/* The read that file is of the file at place i, or NULL. */
static const struct vortell_@t@_reading *vortell_@t@_reading_of(const struct vortell_file *file,
                                                               ptrdiff_t i)
{
    const struct vortell_@t@_reading *reading;
    vortell_@t@_hold();
    for (reading = vortell_@t@_read[i]; reading != VORTELL_NULL; reading = reading->earlier)
        if (&reading->file == file)
            break;
    vortell_@t@_let_go();
    return reading;
}
)c";

constexpr std::string_view embedded_find = R"c(
const struct vortell_file *@t@_find_n(const char *path, size_t length)
{
    return vortell_@t@_at_n(path, length);
}

const struct vortell_file *@t@_find(const char *path)
{
    return vortell_@t@_at(path);
}
)c";

// C++ has its own null pointer and casts, which its strictest warnings ask for.
constexpr std::string_view null_definition = R"c(
#if defined(__cplusplus) && (__cplusplus >= 201103L || \
                              (defined(_MSVC_LANG) && _MSVC_LANG >= 201103L))
#define VORTELL_NULL nullptr
#else
#define VORTELL_NULL NULL
#endif
#ifndef VORTELL_CAST
#ifdef __cplusplus
#define VORTELL_CAST(type, value) static_cast<type>(value)
#else
#define VORTELL_CAST(type, value) ((type)(value))
#endif
#endif
)c";

// MSVC says its standard in _MSVC_LANG; its __cplusplus stays 199711L unless asked. The views
// of any table are declared once, whatever tables a program includes.
constexpr std::string_view views = R"c(
#ifdef __cplusplus
#if defined(_MSVC_LANG) && _MSVC_LANG > __cplusplus
#define VORTELL_CPLUSPLUS _MSVC_LANG
#else
#define VORTELL_CPLUSPLUS __cplusplus
#endif
#endif

#if defined(__cplusplus) && VORTELL_CPLUSPLUS >= 201703L
#include <string_view>
#if VORTELL_CPLUSPLUS >= 202002L
#include <span>
#endif
@opening@namespace vortell {
/* The bytes of a file of a table as text, empty where file is null or its bytes are not kept. */
inline std::string_view text(const vortell_file *file) noexcept
{
    return file && file->data ? std::string_view(reinterpret_cast<const char *>(file->data),
                                                 file->size)
                              : std::string_view();
}
#if VORTELL_CPLUSPLUS >= 202002L
/* The bytes of a file of a table, empty where file is null or its bytes are not kept. */
inline std::span<const unsigned char> bytes(const vortell_file *file) noexcept
{
    return file && file->data ? std::span<const unsigned char>(file->data, file->size)
                              : std::span<const unsigned char>();
}
#endif
/* The file at path among the count files of a table, or null. */
inline const vortell_file *find(const vortell_file *files, size_t count,
                                std::string_view path) noexcept
{
    size_t low = 0, high = count;
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        const int order = path.compare(files[middle].path);
        if (order == 0)
            return &files[middle];
        if (order < 0)
            high = middle;
        else
            low = middle + 1;
    }
    return nullptr;
}
#if VORTELL_CPLUSPLUS >= 202002L
namespace detail {
/* Where path stands against the files under folder: before them (< 0), among them (0) or after
   them (> 0). */
inline int against(std::string_view path, std::string_view folder) noexcept
{
    const int order = path.compare(0, folder.size(), folder);
    if (order != 0 || folder.empty() || folder.back() == '/')
        return order;
    return path.size() == folder.size() ? -1 : path.compare(folder.size(), 1, "/");
}
}
/* The files under folder among the count files of a table, as the table's _list gives them. */
inline std::span<const vortell_file> list(const vortell_file *files, size_t count,
                                          std::string_view folder) noexcept
{
    size_t first = 0, high = count;
    while (first < high) {
        const size_t middle = first + (high - first) / 2;
        if (detail::against(files[middle].path, folder) < 0)
            first = middle + 1;
        else
            high = middle;
    }
    size_t end = first;
    high = count;
    while (end < high) {
        const size_t middle = end + (high - end) / 2;
        if (detail::against(files[middle].path, folder) <= 0)
            end = middle + 1;
        else
            high = middle;
    }
    return std::span<const vortell_file>(files + first, end - first);
}
#endif
}
@closing@)c";

// The answer to a request, for C++: each header as a view, empty where the request has none.
constexpr std::string_view answer_view = R"c(
/* The answer of @t@_answer to a request whose method, path and headers are views, each header
   empty where the request has none. */
inline int @t@_answer(std::string_view method, std::string_view path,
                      std::string_view accept_encoding, std::string_view if_none_match,
                      std::string_view range, std::string_view if_range,
                      vortell_answer &answer) noexcept
{
    vortell_request request = {
        method.data(), method.size(), path.data(), path.size(),
        accept_encoding.empty() ? nullptr : accept_encoding.data(), accept_encoding.size(),
        if_none_match.empty() ? nullptr : if_none_match.data(), if_none_match.size(),
        range.empty() ? nullptr : range.data(), range.size(),
        if_range.empty() ? nullptr : if_range.data(), if_range.size()};
    return @t@_answer(&request, &answer);
}
)c";

constexpr std::string_view table_views = R"c(
/* The bytes of the file at path, empty where the table has none. */
inline std::string_view @t@_text(std::string_view path) noexcept
{
    return vortell::text(@t@_find_n(path.data(), path.size()));
}
#if VORTELL_CPLUSPLUS >= 202002L
inline std::span<const unsigned char> @t@_bytes(std::string_view path) noexcept
{
    return vortell::bytes(@t@_find_n(path.data(), path.size()));
}
/* The files under folder, as @t@_list(folder, &count) gives them. */
inline std::span<const vortell_file> @t@_list(std::string_view folder) noexcept
{
    return vortell::list(@t@_files, @t@_file_count, folder);
}
#endif
)c";

// The same, where find reads the files from disk.
constexpr std::string_view table_views_read = R"c(
/* The bytes of the file at path, as they are on disk now, empty where the table has none. */
inline std::string_view @t@_text(std::string_view path)
{
    return vortell::text(@t@_find_n(path.data(), path.size()));
}
#if VORTELL_CPLUSPLUS >= 202002L
inline std::span<const unsigned char> @t@_bytes(std::string_view path)
{
    return vortell::bytes(@t@_find_n(path.data(), path.size()));
}
/* The files under folder, as @t@_list(folder, &count) gives them. */
inline std::span<const vortell_file> @t@_list(std::string_view folder) noexcept
{
    return vortell::list(@t@_files, @t@_file_count, folder);
}
#endif
)c";

// Relies on the includes and on VORTELL_CPLUSPLUS from the views, so it can only follow them in
// the header. The length comes from @n@_size, so a 0 byte added after the array is not part of the
// view.
constexpr std::string_view file_views = R"c(inline std::string_view @n@_text() noexcept
{
    return std::string_view(reinterpret_cast<const char *>(@n@), @n@_size);
}
#if VORTELL_CPLUSPLUS >= 202002L
inline std::span<const unsigned char> @n@_bytes() noexcept
{
    return std::span<const unsigned char>(@n@, @n@_size);
}
#endif
)c";

// What a source of the table includes: what files read from disk are read with too.
void put_includes(std::FILE* out, const TableForm& form)
{
    if (form.from_disk != nullptr)
        put(out, "#if defined(_MSC_VER) && !defined(_CRT_SECURE_NO_WARNINGS)\n"
                 "#define _CRT_SECURE_NO_WARNINGS\n"
                 "#endif\n"
                 "#include <stdio.h>\n"
                 "#include <stdlib.h>\n"
                 "#ifdef _WIN32\n"
                 "#ifndef WIN32_LEAN_AND_MEAN\n"
                 "#define WIN32_LEAN_AND_MEAN\n"
                 "#endif\n"
                 "#include <windows.h>\n"
                 "#else\n"
                 "#include <errno.h>\n"
                 "#include <fcntl.h>\n"
                 "#include <pthread.h>\n"
                 "#include <sys/stat.h>\n"
                 "#include <unistd.h>\n"
                 "#endif\n");
    put(out, "#include <string.h>\n");
}

// The declarations that the header and the sources share, in an extern "C" block.
void declare_table(std::FILE* out, std::span<const TableEntry> entries, const TableForm& form,
                   bool in_header)
{
    const std::string_view table = form.table;
    put(out, c_opening);
    if (in_header)
        put(out, shared_opening(struct_guard));
    put(out, struct_declaration);
    if (in_header)
        put(out, shared_closing(struct_guard));
    write_template(out, table_declaration, {{"t", table}});
    for (const TableColumn& column : form.columns)
        write_template(out, column_declaration,
                       {{"t", table},
                        {"one", column.one},
                        {"plural", column.plural},
                        {"meaning", column.meaning}});
    for (const TableCopies& copies : form.copies)
        write_template(
            out, copies_declaration,
            {{"t", table}, {"way", copies.way}, {"margin", std::to_string(copies.margin)}});
    declare_answer(out, form, in_header);
    for (const TableEntry& entry : entries)
        if (!entry.name.empty())
            declare_array(out, entry.name);
}

// The name of the array of the copy in `way` of the entry at `index`.
std::string copy_name(std::size_t index, std::string_view table, std::string_view way)
{
    // The entries' own end in a digit, so no table's ever takes one of these.
    return "vortell_" + std::string(table) + "_" + std::to_string(index) + "_" + std::string(way);
}

// Each array that only the table reaches, which the assembler or the object defines.
void declare_internal(std::FILE* out, std::span<const TableEntry> entries, const TableForm& form)
{
    // The rows that point to the entries' own are in the object with them.
    for (std::size_t i = 0; i < entries.size() && !form.rows_in_object; ++i)
        if (entries[i].name.empty() && entries[i].held)
            write_template(out, "extern const unsigned char @n@[];\n",
                           {{"n", array_name(entries[i], i, form.table)}});
    for (const CopyArray& array : copy_arrays(form))
        write_template(out, "extern const unsigned char @n@[];\n", {{"n", array.name}});
    if (form.etags_in_object)
        write_template(out, "extern const char @n@[];\n", {{"n", etag_text_name(form.table)}});
}

// The ETags of `form` in the order etag_text gives them: each file's, then each way's copies'
// (empty where a file has no copy).
std::vector<const std::vector<std::string>*> etag_lists(const TableForm& form)
{
    std::vector<const std::vector<std::string>*> lists;
    for (const TableColumn& column : form.columns)
        if (column.of_the_bytes)
            lists.push_back(column.texts);
    for (const TableCopies& copies : form.copies)
        if (copies.etags != nullptr)
            lists.push_back(copies.etags);
    return lists;
}

// The C of an ETag: a string, or where the ETags are in the object, a pointer into them at
// `offset`, which it moves past the ETag; NULL for an empty one.
std::string etag_expression(const TableForm& form, const std::string& etag, std::size_t& offset)
{
    if (etag.empty())
        return "VORTELL_NULL";
    if (!form.etags_in_object)
        return c_string(etag);
    const std::string expression = etag_text_name(form.table) + " + " + std::to_string(offset);
    offset += etag.size() + 1;
    return expression;
}

// The hash of `path` in 32 bits, as the table's lookup takes it (vortell_<table>_hash).
std::uint32_t path_hash(std::string_view path)
{
    const auto byte = [&](std::size_t i) {
        return std::uint32_t{static_cast<unsigned char>(path[i])};
    };
    const auto word = [&](std::size_t i) {
        return byte(i) | byte(i + 1) << 8 | byte(i + 2) << 16 | byte(i + 3) << 24;
    };
    const auto step = [](std::uint32_t lane, std::uint32_t bytes, std::uint32_t factor) {
        return (std::rotl(lane, 5) ^ bytes) * factor;
    };
    const std::size_t length = path.size();
    auto low = static_cast<std::uint32_t>(length);
    std::uint32_t high = 0;
    std::size_t i = 0;
    for (; i + 8 < length; i += 8) {
        low = step(low, word(i), 0x9e3779b1u);
        high = step(high, word(i + 4), 0x85ebca77u);
    }
    if (length >= 8) {
        low = step(low, word(length - 8), 0x9e3779b1u);
        high = step(high, word(length - 4), 0x85ebca77u);
    } else {
        for (i = 0; i < length; ++i)
            (i < 4 ? low : high) ^= byte(i) << (8 * (i % 4));
        low = step(low, 0, 0x9e3779b1u);
        high = step(high, 0, 0x85ebca77u);
    }
    std::uint32_t hash = low ^ std::rotl(high, 16);
    hash ^= hash >> 16;
    hash *= 0x85ebca6bu;
    hash ^= hash >> 13;
    hash *= 0xc2b2ae35u;
    return hash ^ (hash >> 16);
}

// The C type of an index of `width` bytes.
const char* index_type(std::size_t width)
{
    return width == 1 ? "unsigned char" : width == 2 ? "unsigned short" : "unsigned long";
}

// Writes the table's index, and the length of each path, which its lookup reads, and returns the
// count of places; where the rows are in the object, declares them and returns 0.
std::size_t write_index(std::FILE* out, std::span<const TableEntry> entries, const TableForm& form)
{
    // Any width of long: only the type is written here.
    const char* type = index_type(index_width(entries.size(), sizeof(long)));
    if (form.rows_in_object) {
        write_template(out,
                       "extern const @type@ vortell_@t@_index[];\n"
                       "extern const size_t vortell_@t@_lengths[];\n"
                       "extern const size_t vortell_@t@_mask;\n",
                       {{"type", type}, {"t", form.table}});
        return 0;
    }
    const std::vector<std::uint64_t> places = index_places(entries);
    write_template(out, "\nstatic const @type@ vortell_@t@_index[@places@] = {",
                   {{"type", type}, {"t", form.table}, {"places", std::to_string(places.size())}});
    for (std::size_t i = 0; i < places.size(); ++i)
        std::fprintf(out, "%s%llu,", i % 16 == 0 ? "\n    " : " ",
                     static_cast<unsigned long long>(places[i]));
    write_template(out, "\n};\nstatic const size_t vortell_@t@_lengths[] = {", {{"t", form.table}});
    for (std::size_t i = 0; i < entries.size(); ++i)
        std::fprintf(out, "%s%zu,", i % 16 == 0 ? "\n    " : " ", entries[i].path.size());
    put(out, entries.empty() ? "\n    0\n};\n" : "\n};\n");
    return places.size();
}

// The table itself and its lookup; the arrays are defined before it.
void define_table(std::FILE* out, std::span<const TableEntry> entries, const TableForm& form)
{
    const std::string_view table = form.table;
    put(out, null_definition);
    if (!form.rows_in_object) {
        write_template(out, "const struct vortell_file @t@_files[] = {\n", {{"t", table}});
        for (std::size_t i = 0; i < entries.size(); ++i)
            std::fprintf(out, "    {%s, %s, %zu},\n", c_string(entries[i].path).c_str(),
                         entries[i].held ? array_name(entries[i], i, table).c_str()
                                         : "VORTELL_NULL",
                         entries[i].size);
        // C takes no array of size 0: an empty table holds one entry that is never found.
        if (entries.empty())
            put(out, "    {\"\", VORTELL_NULL, 0},\n");
        put(out, "};\n");
    }
    const std::size_t places = write_index(out, entries, form);
    // Where the object holds the rows it holds their count and the index's mask too, so that
    // the source is the same for any files of a folder.
    write_template(out, table_lookup,
                   {{"t", table},
                    {"count", form.rows_in_object
                                  ? ""
                                  : "const size_t " + std::string(table) +
                                        "_file_count = " + std::to_string(entries.size()) + ";"},
                    {"mask", form.rows_in_object ? "vortell_" + std::string(table) + "_mask"
                                                 : std::to_string(places - 1) + "u"}});
    // Where the files are read from disk, find reads them, and the lookups beside the table find
    // a file's place by its path.
    const bool read = form.from_disk != nullptr;
    if (!read) {
        write_template(out, embedded_find, {{"t", table}});
    } else {
        std::string sources;
        for (const TableEntry& entry : entries)
            sources += "    " + c_string((*form.from_disk)[entry.file]) + ",\n";
        if (entries.empty())
            sources = "    \"\",\n";
        put(out, "\n");
        write_template(out, disk_reading,
                       {{"t", table},
                        {"sources", sources},
                        {"slots", std::to_string(std::max<std::size_t>(entries.size(), 1))}});
    }
    // What else than a file of the table a lookup beside it may be given (`kind`), how it tells
    // one (`is_it`, of file at place i), and its own ETag, where it has one.
    std::string kinds, others, etags_of_others;
    const auto other = [&](const std::string& kind, const std::string& is_it,
                           const std::string& etag) {
        kinds += ", " + kind;
        others += " || " + is_it;
        if (!etag.empty())
            etags_of_others += "\n    if (" + is_it + ")\n        return " + etag + ";";
    };
    const std::string prefix = "vortell_" + std::string(table) + "_";
    for (const TableCopies& copies : form.copies) {
        const std::string way(copies.way);
        other("its copy in " + way, "file == &" + std::string(table) + "_" + way + "_files[i]",
              copies.etags != nullptr ? prefix + way + "_etags[i]" : "");
    }
    if (read)
        other("a read of one", prefix + "reading_of(file, i) != VORTELL_NULL",
              prefix + "reading_of(file, i)->etag");
    if (read && (!form.columns.empty() || !form.copies.empty()))
        write_template(out, disk_reading_of, {{"t", table}});
    if (!form.columns.empty() || !form.copies.empty())
        write_template(out, place_lookup, {{"t", table}, {"kinds", kinds}, {"others", others}});
    // Where the copies' ETags start among those in the object: after the files' own.
    std::size_t offset = 0;
    for (const TableColumn& column : form.columns)
        if (column.of_the_bytes && form.etags_in_object)
            for (const std::string& etag : *column.texts)
                if (!etag.empty())
                    offset += etag.size() + 1;
    for (const TableCopies& copies : form.copies) {
        write_template(out, "\nconst struct vortell_file @t@_@way@_files[] = {\n",
                       {{"t", table}, {"way", copies.way}});
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const std::size_t size = (*copies.bytes)[i].size();
            std::fprintf(out, "    {%s, %s, %zu},\n", c_string(entries[i].path).c_str(),
                         size == 0 ? "VORTELL_NULL" : copy_name(i, table, copies.way).c_str(),
                         size);
        }
        if (entries.empty())
            put(out, "    {\"\", VORTELL_NULL, 0},\n");
        put(out, "};\n");
        if (copies.etags != nullptr) {
            write_template(out, "static const char *const vortell_@t@_@way@_etags[] = {\n",
                           {{"t", table}, {"way", copies.way}});
            for (std::size_t i = 0; i < entries.size(); ++i)
                write_template(out, "    @text@,\n",
                               {{"text", etag_expression(form, (*copies.etags)[i], offset)}});
            if (entries.empty())
                put(out, "    VORTELL_NULL,\n");
            put(out, "};\n");
        }
        write_template(out, copies_lookup, {{"t", table}, {"way", copies.way}});
    }
    for (const TableColumn& column : form.columns) {
        write_template(out, "\nconst char *const @t@_@plural@[] = {\n",
                       {{"t", table}, {"plural", column.plural}});
        std::size_t at_the_files = 0;
        for (const std::string& text : *column.texts)
            write_template(out, "    @text@,\n",
                           {{"text", column.of_the_bytes ? etag_expression(form, text, at_the_files)
                                                         : c_string(text)}});
        if (column.texts->empty())
            put(out, "    VORTELL_NULL,\n");
        put(out, "};\n");
        write_template(out, column.of_the_bytes ? column_of_bytes_lookup : column_lookup,
                       {{"t", table},
                        {"one", column.one},
                        {"plural", column.plural},
                        {"others", etags_of_others}});
    }
    define_answer(out, form);
}

}  // namespace

void write_table_source(std::FILE* out, std::span<const TableEntry> entries, const TableForm& form,
                        const EntryBytes& bytes)
{
    put(out, written_by);
    put_includes(out, form);
    declare_table(out, entries, form, false);
    put(out, "\n");
    if (form.align > 1)
        define_alignment(out);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const TableEntry& entry = entries[i];
        if (!entry.held)
            continue;
        define_array(out, array_name(entry, i, form.table), entry.size, bytes(entry), form.style,
                     form.align, form.nul, entry.name.empty());
        if (!entry.name.empty())
            define_size(out, entry.name, entry.size);
    }
    for (const CopyArray& array : copy_arrays(form))
        define_array(out, array.name, array.bytes.size(), read_from(array.bytes), form.style,
                     form.align, form.nul, true);
    define_table(out, entries, form);
    put(out, c_closing);
}

void write_table_assembler_source(std::FILE* out, std::span<const TableEntry> entries,
                                  std::string_view bytes_path, std::string_view copy_digest,
                                  const TableForm& form)
{
    put(out, written_by);
    put_includes(out, form);
    declare_table(out, entries, form, false);
    declare_internal(out, entries, form);
    define_table(out, entries, form);
    put(out, c_closing);
    put(out, "\n");
    // A table without files has no array for the assembler to define.
    if (entries.empty())
        return;
    put(out, copy_digest_statement(copy_digest));
    const auto named = [](const TableEntry& entry) { return !entry.name.empty(); };
    const std::vector<CopyArray> copies = copy_arrays(form);
    put_assembler_macros(
        out, {.hidden = !std::all_of(entries.begin(), entries.end(), named) || !copies.empty(),
              .visible = std::any_of(entries.begin(), entries.end(), named)});
    const std::string copy = quoted_twice(bytes_path);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const TableEntry& entry = entries[i];
        if (!entry.held)
            continue;
        // An array without a name of its own is global, so that link-time optimisation may put
        // the table and its bytes apart, yet hidden.
        put_assembler_array(out, {.name = array_name(entry, i, form.table),
                                  .copy = copy,
                                  .offset = entry.offset,
                                  .size = entry.size,
                                  .align = form.align,
                                  .nul = form.nul,
                                  .hidden = entry.name.empty(),
                                  .with_size = !entry.name.empty()});
    }
    std::size_t copied = 0;
    for (const TableEntry& entry : entries)
        copied += held_size(entry);
    for (const CopyArray& array : copies)
        put_assembler_array(out, {.name = array.name,
                                  .copy = copy,
                                  .offset = copied + array.offset,
                                  .size = array.bytes.size(),
                                  .align = form.align,
                                  .nul = form.nul,
                                  .hidden = true,
                                  .with_size = false});
}

void write_table_object_source(std::FILE* out, std::span<const TableEntry> entries,
                               const TableForm& form)
{
    put(out, written_by);
    put_includes(out, form);
    declare_table(out, entries, form, false);
    declare_internal(out, entries, form);
    for (const TableEntry& entry : entries)
        if (!entry.name.empty())
            define_size(out, entry.name, entry.size);
    define_table(out, entries, form);
    put(out, c_closing);
}

std::vector<std::uint64_t> index_places(std::span<const TableEntry> entries)
{
    std::size_t count = 1;
    while (count < 2 * entries.size())
        count *= 2;
    std::vector<std::uint64_t> places(count, 0);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::size_t place = path_hash(entries[i].path) & (count - 1);
        while (places[place] != 0)
            place = (place + 1) & (count - 1);
        places[place] = i + 1;
    }
    return places;
}

std::size_t index_width(std::size_t files, std::size_t long_width)
{
    return files < 255 ? 1 : files < 65535 ? 2 : long_width;
}

TableObjectArrays table_object_arrays(std::span<const TableEntry> entries, std::string_view table,
                                      std::size_t first, std::size_t pointer,
                                      std::size_t long_width, bool big_endian)
{
    const std::string prefix = "vortell_" + std::string(table) + "_";
    TableObjectArrays made;
    const auto add = [&](std::string name, std::vector<unsigned char> bytes, bool internal,
                         std::size_t width) {
        made.arrays.push_back({std::move(name), bytes.size(), internal, true, {}, width});
        made.bytes.push_back(std::move(bytes));
    };
    std::vector<unsigned char> paths;
    std::vector<std::uint64_t> lengths, offsets;
    for (const TableEntry& entry : entries) {
        offsets.push_back(paths.size());
        paths.insert(paths.end(), entry.path.begin(), entry.path.end());
        paths.push_back(0);
        lengths.push_back(entry.path.size());
    }
    // An empty table holds one row, of the empty path, that is never found.
    if (entries.empty()) {
        paths.push_back(0);
        lengths.push_back(0);
        offsets.push_back(0);
    }
    const std::vector<std::uint64_t> places = index_places(entries);
    const std::size_t width = index_width(entries.size(), long_width);
    add(prefix + "paths", std::move(paths), true, 1);
    add(prefix + "index", integers_of(places, width, big_endian), true, width);
    add(prefix + "lengths", integers_of(lengths, pointer, big_endian), true, pointer);
    const std::uint64_t count = entries.size(), mask = places.size() - 1;
    add(prefix + "mask", integers_of({&mask, 1}, pointer, big_endian), true, pointer);
    add(std::string(table) + "_file_count", integers_of({&count, 1}, pointer, big_endian), false,
        pointer);
    // Each row: the path, the bytes (none of an empty table's row) and their size.
    std::vector<std::uint64_t> words;
    std::vector<ObjectPointer> pointers;
    std::size_t array = 0;  // the entries' arrays: those of the entries the table keeps bytes of
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        const std::uint64_t row = 3 * i * pointer;
        pointers.push_back({row, first, offsets[i]});
        if (i < entries.size() && entries[i].held)
            pointers.push_back({row + pointer, array++, 0});
        words.insert(words.end(), {0, 0, i < entries.size() ? entries[i].size : 0});
    }
    add(std::string(table) + "_files", integers_of(words, pointer, big_endian), false, pointer);
    made.arrays.back().pointers = std::move(pointers);
    return made;
}

// Every place that declares, defines or points to an entry's array takes its name from here, so
// each must pass the same index and table. The third entry of the table assets, if unnamed, is
// vortell_assets_2; a named entry ignores both.
std::string array_name(const TableEntry& entry, std::size_t index, std::string_view table)
{
    // One without a name of its own is internal to the table's object.
    return entry.name.empty() ? "vortell_" + std::string(table) + "_" + std::to_string(index)
                              : entry.name;
}

// Lists the arrays of the copies, way by way and within each in the table's order. The offsets
// count from the first copy, and a caller adds where the copies begin. The order is part of the
// layout of the file of bytes, so changing it here alone would make arrays point at the wrong
// bytes.
std::vector<CopyArray> copy_arrays(const TableForm& form)
{
    std::vector<CopyArray> arrays;
    std::size_t offset = 0;
    for (const TableCopies& copies : form.copies) {
        for (std::size_t i = 0; i < copies.bytes->size(); ++i) {
            const std::vector<unsigned char>& bytes = (*copies.bytes)[i];
            // An empty element means no copy. It gets no array and takes no room, yet i moves on:
            // sizes 30, 0 and 20 give the copies of entries 0 and 2, at offsets 0 and 30.
            if (bytes.empty())
                continue;
            arrays.push_back({copy_name(i, form.table, copies.way), bytes, offset});
            offset += bytes.size();
        }
    }
    return arrays;
}

void write_table_header(std::FILE* out, std::span<const TableEntry> entries, const TableForm& form)
{
    const std::string_view table = form.table;
    const std::string guard = header_guard("TABLE", table);
    put(out, written_by);
    write_template(out, "#ifndef @guard@\n#define @guard@\n\n", {{"guard", guard}});
    // What this table has beside its files, for code written for more forms of it than one:
    // each column (ETAGS, TYPES) and each way of its copies (GZIP, BR, ZSTD), in the table's own
    // case, as its guard is.
    std::vector<std::string> features;
    for (const TableColumn& column : form.columns)
        features.push_back(std::string(column.plural));
    for (const TableCopies& copies : form.copies)
        features.push_back(std::string(copies.way));
    if (!features.empty())
        put(out, "/* What the table has beside its files. */\n");
    for (std::string& feature : features) {
        for (char& c : feature)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        write_template(out, "#define VORTELL_@t@_HAS_@feature@ 1\n",
                       {{"t", table}, {"feature", feature}});
    }
    if (form.compressed_only)
        write_template(out,
                       "/* Of a file that has a compressed copy, the copies alone: its data is "
                       "NULL, and so is its ETag. */\n#define VORTELL_@t@_COMPRESSED_ONLY 1\n",
                       {{"t", table}});
    if (!features.empty() || form.compressed_only)
        put(out, "\n");
    declare_table(out, entries, form, true);
    put(out, c_closing);
    write_template(out, views,
                   {{"opening", shared_opening("VORTELL_VIEWS_DECLARED")},
                    {"closing", shared_closing("VORTELL_VIEWS_DECLARED")}});
    write_template(out, form.from_disk != nullptr ? table_views_read : table_views, {{"t", table}});
    write_template(out, answer_view, {{"t", table}});
    for (const TableEntry& entry : entries)
        if (!entry.name.empty())
            write_template(out, file_views, {{"n", entry.name}});
    put(out, "#endif\n\n#endif\n");
}

std::string etag_text_name(std::string_view table)
{
    return "vortell_" + std::string(table) + "_etag_text";
}

std::string etag_text(const TableForm& form)
{
    std::string text;
    for (const std::vector<std::string>* etags : etag_lists(form))
        for (const std::string& etag : *etags)
            if (!etag.empty())
                text.append(etag).push_back('\0');
    return text;
}

std::vector<std::string> table_names(std::string_view table)
{
    // The bare name is not put in by itself, unlike in entry_names: the templates use a table's
    // name only with something added, as in @t@_files.
    std::vector<std::string> names;
    for (const std::string_view suffix : table_suffixes)
        names.push_back(std::string(table) + std::string(suffix));
    return names;
}

std::vector<std::string> entry_names(std::string_view name)
{
    // The name alone comes first, being that of the array itself; the suffixes then give the names
    // derived from it.
    std::vector<std::string> names{std::string(name)};
    for (const std::string_view suffix : file_suffixes)
        names.push_back(std::string(name) + std::string(suffix));
    return names;
}
