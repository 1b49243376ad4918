// A run for one file: what vortell prints, or the linkable form of -n.
#pragma once

#include <string>

#include "cli/options.h"

// Returns the exit status, having said on standard error whatever went wrong; `bytes_path` is
// the copy's path as the source names it.
int embed_one_file(const EmbedOptions& options, const std::string& bytes_path);
