// The writer of the object that holds the bytes for MSVC's front end, for either form.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/options.h"
#include "coff_object_writer.h"
#include "commit/output_files.h"

// What gives the bytes of the ith array, and says in `unread` why they could not all be read.
using ArrayRead = std::function<ReadBytes(std::size_t, std::optional<std::string>&)>;

// Writes the object of `arrays` for the machine that `options` names, as `bytes` reads them,
// and gives its digest, bound to the path it is written at, into `digest` for the source, which
// is written after it.
WriteOutput object_writer(const EmbedOptions& options,
                          std::function<std::vector<ObjectArray>()> arrays, ArrayRead bytes,
                          std::string& digest);
