// What the tool says when it cannot write an initializer: each a single line, given here without
// its line end, so that every program built on the tool says it in the same words.
#pragma once

#include <cstdio>

#include "file_image.h"

// Why `infile` gave no image; `outcome` is any outcome but loaded.
void write_load_failure(std::FILE* out, LoadOutcome outcome, const char* infile);

// Why the bytes cannot be written with the `type` asked for.
void write_unknown_type(std::FILE* out, const char* type);
