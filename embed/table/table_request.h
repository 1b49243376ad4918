// What a table of files asks for: the files named on the command line and in a list, each
// given its size and its path relative to the innermost base folder that holds it, settled
// before anything is written.
#pragma once

#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "commit/input_looks.h"
#include "file_image.h"
#include "request.h"
#include "table/folder_walk.h"
#include "table_entry.h"

struct TableRequest {
    const char* table;
    std::span<const char* const> bases;  // none: the current folder
    const char* list;  // null: none; else a file that names one file a line, as FILE or
                       // NAME, a tab, FILE
    std::span<const char* const> files;
    std::span<const char* const> folders;  // whose files, at any depth, the table holds too
    WalkRules walk;
    LinkLimit limit = {};  // of each file and of all together
};

// The files settled, and their entries, sorted by path.
// A small file's bytes, read ahead as read_settled reads them, and what stopped them.
struct ReadAhead {
    bool read = false;
    std::vector<unsigned char> bytes;
    std::optional<std::string> problem;
};

struct LoadedTable {
    std::vector<std::string> inputs;  // the files read: from the root, .. taken away as the
                                      // table's paths take it away; in the order named
    std::vector<std::string> names;   // the files as named, for what is said of them
    std::vector<FileBytes> held;      // in the order named: the bytes of each that tells no
                                      // size, read whole to learn it; empty for the others
    std::vector<TableEntry> entries;  // sorted; each gives its file's place in the above
    std::vector<std::string> read;    // every file as named or walked, and every folder walked,
                                      // so that a build sees one change, come or go
    std::set<std::string> folders;    // the folders of `read`
    std::vector<InputLook> looks;     // the list, each folder walked and each file that tells
                                      // its size, as they were before they were read
    std::vector<ReadAhead> ahead;     // in the order named: small files read before the
                                      // outputs are written (see read_small_files_ahead)
};

// Settles every file of the request in `loaded`, or says why not: a list, file or folder that
// cannot be read, a file outside the base folder, two files with one path, a name that generated C
// cannot take or that two files give. The inputs it names are in `loaded` even then.
std::optional<std::string> load_table(const TableRequest& request, LoadedTable& loaded);

// Reads each small file of the table whole, as it was settled, on every core, up to 64 MiB in
// all: a table of many small files is read in the time of a few, where one after another waits
// on the system for each. What stopped a read is said when its bytes are asked for.
void read_small_files_ahead(LoadedTable& loaded);

// What gives the bytes of `entry`, read in pieces as they were settled, or as they were read
// ahead; `problem` says why they could not all be read so (see read_settled).
ReadBytes entry_bytes(const LoadedTable& loaded, const TableEntry& entry,
                      std::optional<std::string>& problem);
