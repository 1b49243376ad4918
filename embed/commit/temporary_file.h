// The new content of a file, written beside it before it takes the file's place: unnamed while
// the platform allows (Linux's O_TMPFILE), so that not even a killed run leaves it behind, and
// otherwise under a short name of its own, removed when the run is interrupted.
#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

struct Temporary {
    std::FILE* file = nullptr;  // as text, as standard output is, or in binary
    std::filesystem::path folder;
    std::filesystem::path name;  // empty while it has none
};

// Opens a new temporary file in `folder`, to be written as text or, with `binary`, as bytes.
std::error_code open_temporary(const std::filesystem::path& folder, bool binary,
                               Temporary& temporary);

// The written bytes from the start, as stored, for comparing; null where they cannot be read.
// Call after the last write; close it with close_read_back.
std::FILE* read_back(Temporary& temporary);
void close_read_back(Temporary& temporary, std::FILE* bytes);

// Puts the temporary file at `target`, with the permissions `mode` where given, replacing what
// is there in one step.
std::error_code put_in_place(Temporary& temporary, const std::filesystem::path& target,
                             std::optional<std::filesystem::perms> mode);

// Closes the temporary file and removes what of it has a name.
std::error_code discard(Temporary& temporary);

// What a run leaves in a folder only while it runs: a temporary file's name starts so, and a
// backup of a file that a set of outputs replaces.
inline constexpr std::string_view leftover_prefix = ".vortell-";
inline constexpr std::string_view temporary_suffix = ".tmp";
inline constexpr std::string_view backup_suffix = ".old";

// A new name in `folder` that starts with leftover_prefix and ends with `suffix`.
std::filesystem::path fresh_name(const std::filesystem::path& folder, std::string_view suffix);

// Removes what killed runs left in `folder`: their temporary files, and their backups, which
// only a run that holds the folder (see run_lock.h) may call. Only a regular file, never opened
// in a way that can wait, under a name fresh_name gives; in a folder that is not the run's own
// (`own_folder`: see own_folder.h), only one that bears the mark of leftover_mark.h, so that a
// file of the user's named so stays.
void clear_leftovers(const std::filesystem::path& folder, bool own_folder);
