// How a run ends: its outputs written and put in place, or, where it failed, its stale outputs
// removed, and what went wrong said on standard error. Each returns the exit status.
#pragma once

#include <span>

#include "commit/input_looks.h"
#include "commit/output_files.h"

// A failed step leaves no stale output that a build could take for a result, and removes
// nothing else; `problems` says why it failed.
int fail(std::span<const OutputFile> outputs, std::span<const FileState> found, Problems problems);

// Writes the outputs, unless an input is no longer as `looks` saw it before it was read. Where
// the set could not be put in place, the earlier set stays whole, as it was. An input that
// changed while the set went in fails the run all the same, the set placed, so that the build
// runs it again.
int finish(std::span<const OutputFile> outputs, std::span<const FileState> found,
           std::span<const InputLook> looks);
