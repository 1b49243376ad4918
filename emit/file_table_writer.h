// The table form: C source that defines the bytes of many files and a table of them by path,
// sorted and found through a hash index, and the header that declares it for C and, with views
// of the bytes, for C++17 and C++20. Like the linkable form, it compiles as C and as C++, with
// C linkage, so one definition serves a whole program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "initializer_writer.h"
#include "object_arrays.h"
#include "table_entry.h"

// A text for each entry, in the entries' order, beside the table, declared as
//     extern const char *const <table>_<plural>[];
//     const char *<table>_<one>(const struct vortell_file *file);  /* NULL for NULL */
struct TableColumn {
    std::string_view one;                   // etag
    std::string_view plural;                // etags
    std::string_view meaning;               // what each is, for the declaration's comment
    const std::vector<std::string>* texts;  // complete once the entries' bytes are written
    // Of the bytes, the ETag: a compressed copy has its own (TableCopies::etags), and so has a
    // file read from disk, of the bytes read.
    bool of_the_bytes = false;
};

// A compressed copy of each entry's bytes beside the table, as a table of its own in the same
// order, declared as
//     extern const struct vortell_file <table>_<way>_files[];
//     const struct vortell_file *<table>_<way>(const struct vortell_file *file);  /* or NULL */
struct TableCopies {
    std::string_view way;  // gzip: the Content-Encoding they are in
    unsigned margin;       // the percent each is smaller than its file by, at least
    const std::vector<std::vector<unsigned char>>* bytes;  // each entry's; empty where it has
                                                           // none; complete before any is written
    // Where the table has ETags, each copy's, of its own bytes, in quotes; empty where there is
    // no copy. Null: none.
    const std::vector<std::string>* etags = nullptr;
};

struct TableForm {
    std::string_view table;  // checked: see c_names.h
    std::size_t align = 1;   // a power of two; each array starts at a multiple of it
    bool nul = false;        // a 0 byte after each array, not counted in its size
    ValueStyle style = ValueStyle::hexadecimal;
    std::vector<TableColumn> columns;  // texts beside the table, each file's own
    std::vector<TableCopies> copies;
    // For a build being developed: the file of each of the caller's files, from the root, which
    // the table's find reads each time it finds it (see disk_reading in file_table_writer.cpp),
    // or empty for one whose bytes the build keeps; null: none.
    const std::vector<std::string>* from_disk = nullptr;
    // The ETags are in the object, as the array etag_text_name gives, where the source points
    // into it: their length is the same for any bytes, so new bytes of the same size leave the
    // source as it was.
    bool etags_in_object = false;
    // The table's rows, its count, its index and the lengths of its paths are in the object too
    // (see table_object_arrays), where the source declares them: it compiles in no time
    // whatever the count of files, and the files of a folder, their bytes or their count, do
    // not change it.
    bool rows_in_object = false;
    // Of a file that has a copy, the copies alone are kept (TableEntry::held).
    bool compressed_only = false;
};

// The index of a table of `entries`: at least twice as many places as files, a power of two,
// each file's index and 1 at the place its path's hash points to, or at the first free place
// after it.
std::vector<std::uint64_t> index_places(std::span<const TableEntry> entries);

// The width in bytes of the type that holds each place of the index of `files` files: the
// smallest, so that more of them stay near at hand (1, 2, or `long_width`, that of long).
std::size_t index_width(std::size_t files, std::size_t long_width);

// The arrays the object holds where the rows are in it, from the `first` of its arrays on (the
// bytes of the entries the table keeps bytes of come first, in order): the paths, each with its
// 0; the index, the paths' lengths, the index's mask and `<table>_file_count` in the machine's
// own integers; and `<table>_files`, pointers to the paths and to the entries' bytes. `pointer` is
// the width of a pointer and of size_t, `long_width` that of long, `big_endian` the machine's byte
// order.
struct TableObjectArrays {
    std::vector<ObjectArray> arrays;
    std::vector<std::vector<unsigned char>> bytes;  // each array's
};
TableObjectArrays table_object_arrays(std::span<const TableEntry> entries, std::string_view table,
                                      std::size_t first, std::size_t pointer,
                                      std::size_t long_width, bool big_endian);

// The name of the array of a table's ETags in its object.
std::string etag_text_name(std::string_view table);

// That array's bytes: each file's ETag, then each way's copies', in the table's order, each
// with a 0 after it. Complete once the entries' bytes are read.
std::string etag_text(const TableForm& form);

// The array of a compressed copy: after the entries' own bytes in the copy of the bytes and in
// the object, from `offset` of those that follow them.
struct CopyArray {
    std::string name;
    std::span<const unsigned char> bytes;
    std::size_t offset;
};

// The arrays of every copy of `form`, in the order they are written.
std::vector<CopyArray> copy_arrays(const TableForm& form);

// Writes, for the entries,
//
//     const struct vortell_file <table>_files[];  const size_t <table>_file_count;
//     const struct vortell_file *<table>_find(const char *path);
//     const struct vortell_file *<table>_find_n(const char *path, size_t length);
//
// and each named entry's <name>[] and <name>_size, every byte spelled out, as `bytes` gives
// them: the portable form.
void write_table_source(std::FILE* out, std::span<const TableEntry> entries, const TableForm& form,
                        const EntryBytes& bytes);

// The same, with the bytes brought in from the copy at `bytes_path`, an absolute path, by the
// assembler's .incbin: each entry's `offset` and size identify its bytes there; a line gives
// `copy_digest`, the digest of the copy's bytes.
void write_table_assembler_source(std::FILE* out, std::span<const TableEntry> entries,
                                  std::string_view bytes_path, std::string_view copy_digest,
                                  const TableForm& form);

// The same, with the bytes in an object (see coff_object_writer.h) that defines each entry's
// array.
void write_table_object_source(std::FILE* out, std::span<const TableEntry> entries,
                               const TableForm& form);

// The name of the array of the entry at `index`: its own, or one internal to the table.
std::string array_name(const TableEntry& entry, std::size_t index, std::string_view table);

// Writes the header that declares what the sources define, guarded by VORTELL_TABLE_<table>_H;
// the columns' texts and the copies' bytes are not read.
void write_table_header(std::FILE* out, std::span<const TableEntry> entries, const TableForm& form);

// The names the table form defines besides the entries' own, which no entry may take.
std::vector<std::string> table_names(std::string_view table);

// The names each named entry gives, its own first.
std::vector<std::string> entry_names(std::string_view name);
