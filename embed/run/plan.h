// The plan of a run's outputs, settled from the command line before anything is read: the form
// the bytes take, which files the run writes and what each holds. Each form (one_file.h,
// table.h) gives every output its writer once its input is loaded.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "cli/options.h"
#include "commit/input_looks.h"
#include "commit/output_files.h"

// How the bytes reach the program.
enum class Form {
    initializer,  // exactly what vortell prints
    portable,     // C source that spells every byte
    incbin,       // C source whose assembler brings in a copy of the bytes (--bytes)
    object,       // C source beside an object that holds the bytes (--object)
};

// What an output is to its form.
enum class Role { source, copy, object, header, depfile };

struct PlannedOutput {
    Role role;
    std::size_t share = 0;  // of a depfile: which share of what the run read it says
};

struct Plan {
    Form form;
    std::vector<OutputFile> outputs;   // the source first; without their writers yet
    std::vector<PlannedOutput> parts;  // what each of `outputs` is
};

// The plan of what `options` asks for; `bytes_path` is the copy's path as the source names it.
Plan plan_outputs(const EmbedOptions& options, const std::string& bytes_path);

// A file of the command line, with what it is, for what is said of it.
struct NamedFile {
    const char* role;
    const char* path;
    const InputLook* seen = nullptr;  // an input's look as it was settled, which tells it by
                                      // its device and number where the system gives them
};

// Two of the files the command line names that are one, or that may be, or null: nothing may be
// written then, since one of them is the user's own. The inputs come first.
std::optional<std::string> one_file_named_twice(const EmbedOptions& options,
                                                std::vector<NamedFile> files);
