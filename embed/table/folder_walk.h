// The files under a folder, found when the build runs, so that the table holds what is there
// then: links followed unless asked not to, hidden names left out unless asked for, filtered by
// patterns, and nothing else left out without a word.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "commit/input_looks.h"

struct WalkRules {
    bool hidden = false;                   // take names that start with a .
    bool links = true;                     // follow symbolic links, to files and to folders
    std::span<const char* const> include;  // none: every file; else one that matches one
    std::span<const char* const> exclude;  // files and folders that match one are left out
    std::span<const char* const> skip;     // folders never walked, such as the build folder
    bool skip_builds = false;  // nor any build folder: one holding CMakeCache.txt or meson-private
    // The files the run writes, from the root, lexically normal, / between their parts: an
    // output in a folder walked is never an input of the run that writes it.
    std::span<const std::string> outputs = {};
};

struct Walked {
    std::vector<std::string> files;  // each under its path through the folder, / between its parts
    std::vector<std::string>
        folders;                   // every folder looked into, so a build sees a file come or go
    std::vector<InputLook> looks;  // each folder as it was before it was listed
};

// Adds every file under `folder`, at any depth, to `walked`, or says why the folder cannot be
// walked: a folder that cannot be read, a link that leads nowhere or back into a folder it is
// in, an entry that is neither a file nor a folder.
std::optional<std::string> walk_folder(const std::string& folder, const WalkRules& rules,
                                       Walked& walked);
