// A folder that vortell-embed keeps things in between runs (a depfile's links, the compressed
// copies) and removes from: its own only where it made it, or found it empty, and marked it with
// a CACHEDIR.TAG of its own, which backup tools also know to pass over. A folder that holds
// anything else is the user's, and nothing is kept or removed there.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The name of the mark, which nothing vortell-embed keeps may take.
inline constexpr std::string_view own_folder_mark = "CACHEDIR.TAG";

// Whether `folder` is marked as one of vortell-embed's own, which a walk never goes into.
bool is_own_folder(const std::filesystem::path& folder);

// Makes `folder` (as the command line named it) one of vortell-embed's own, or finds it so: one
// it made, one that holds nothing (or nothing but a mark that a killed run began), or one whose
// mark is vortell-embed's byte for byte (another tool's CACHEDIR.TAG makes it that tool's);
// says why it cannot be, `keeping` what.
std::optional<std::string> claim_folder(const char* folder, std::string_view keeping);
