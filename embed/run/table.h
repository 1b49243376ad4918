// A run for a table of files (-t): their bytes, the table of them by path and its columns, in
// any form, and the depfiles of what the run read.
#pragma once

#include <string>

#include "cli/options.h"

// Returns the exit status as embed_one_file does.
int embed_table(const EmbedOptions& options, const std::string& bytes_path);
