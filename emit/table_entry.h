// A file of a table as the table holds it: its path, its array's name, its size and where its
// bytes are; what settles a table (embed/table) fills these, and the writers read them.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "read_bytes.h"

struct TableEntry {
    std::string path;  // as the table gives it; the entries are sorted by it, byte by byte
    std::string name;  // the array's own external name (checked: see c_names.h), or empty
    std::size_t size = 0;
    std::size_t offset = 0;  // where the bytes stand in the copy, for the assembler's form
    std::size_t file = 0;    // which of the caller's files holds them
    bool held = true;        // false: the table keeps its compressed copies alone, no array
};

// The bytes of `entry` that the table keeps: its size, or none where only its copies are kept.
inline std::size_t held_size(const TableEntry& entry)
{
    return entry.held ? entry.size : 0;
}

// What gives the bytes of an entry, read in pieces.
using EntryBytes = std::function<ReadBytes(const TableEntry&)>;
