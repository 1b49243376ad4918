// What proves a file to be vortell-embed's own output, so that a failed run removes nothing
// else: the initializer, wholly as written; a C text, by the seal on its last line, a digest of
// all before it and of the path it was written at, which an edit or a copy elsewhere breaks; an
// object, by a seal of the same kind in its last bytes; a copy of the bytes, by the digest that
// its sealed source gives of it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "hash/digest.h"

// Adds to a seal, or to an object's digest, the path of the file it is written to, `file`, as
// where.h follows it.
void add_place(Digest& digest, const std::filesystem::path& file);

// The file that `path` leads to, as where.h follows it; empty where that cannot be told.
std::filesystem::path file_at(const char* path);

// The last line of a C text whose bytes before it, as stored, have the digest `digest`; an
// object's last bytes too, past every part its headers name, so that no linker reads them.
std::string seal_line(std::string_view digest);

// Whether the file at `path` holds, wholly, an initializer as vortell writes it, written by
// vortell-embed at that very path where the file system can tell (see mark_written_at).
bool holds_an_initializer(const char* path);

// Marks the initializer being written in `out`, to be placed at `file`, as written there: its
// text, exactly the tool's, has no room for a seal, so the mark is an extended attribute
// (user.vortell-embed), which a copy of the file does not take. Where the file system keeps no
// such attributes, nothing proves it, and the file is never taken for vortell-embed's.
void mark_written_at(std::FILE* out, const std::filesystem::path& file);

// Whether the file system of the file at `path` keeps the marks of mark_written_at (one that
// keeps no user.* attributes, as ramfs, vfat and some NFS, does not).
bool keeps_marks(const char* path);

// Whether the file at `path` is a C text, or an object, that vortell-embed wrote there and
// nothing has changed since.
bool holds_a_sealed_text(const char* path);

// Whether the file at `copy` holds the bytes that the sealed source at `source` brings in from
// `copy_in_source`, as that source names it.
bool holds_the_copy_of(const char* copy, const char* source, std::string_view copy_in_source);
