// Files as a build wants them: whole or not at all, a set put in place together or not at all,
// untouched when nothing changed, and nothing harmed that was not asked for.
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

// What an output holds, which decides how it is written and what proves it vortell-embed's.
enum class Content {
    initializer,   // exactly what vortell prints
    c_text,        // C source or a header, sealed on its last line
    copy,          // the bytes as they are, which a source brings in
    object,        // an object of the bytes, sealed by its last bytes, which a source declares
    dependencies,  // what the run read, for the build system, which never removes it as stale
};

// What writes an output into `out`, for `file`, where it goes with its links followed, and says
// what went wrong reading what it writes.
using WriteOutput =
    std::function<std::optional<std::string>(std::FILE* out, const std::filesystem::path& file)>;

struct OutputFile {
    const char* path;
    WriteOutput write = {};  // given once the run's input is loaded
    Content content = Content::c_text;
    // A source that brings in a copy or declares an object: its index, and how the source names
    // a copy. Whenever a copy changes, the source is put in place anew, so that every build
    // compiles it again; while a set whose source and copy or object both change is put in
    // place, the source holds a text that stops any compiler.
    std::optional<std::size_t> brings_in = std::nullopt;
    std::string copy_as_named = "";
    // A later step reads it back by its name (a copy, a header, a depfile), so only a regular
    // file may be there, never a FIFO, a device or a descriptor written through.
    bool read_back = false;
};

// What was at each path when the run began, so that a failed run removes only what an earlier
// run left there, never what a run at the same time has just put in place.
struct FileState {
    bool regular = false;  // a regular file, not a link
    unsigned long long device = 0, node = 0, size = 0;
    long long modified = 0;
    bool operator==(const FileState&) const = default;
};
std::vector<FileState> states_of(std::span<const OutputFile> outputs);

// What went wrong, a line each, without the program's name.
using Problems = std::vector<std::string>;

// Writes each output through its `write`, copies and objects first, so that a source can tell
// what they read (the copy's digest, ETags), into a temporary file first, then puts it in place
// once every output is complete, each whose content changed, in one hold: when one cannot be
// placed, those placed before it are put back as they were. A file, or a path where there is
// none yet, is replaced, and a symbolic link to one keeps its link and replaces what it names,
// with its permissions; a FIFO or a device is written through, as a shell redirection writes
// it, and so is an open descriptor of this process that the path names (/dev/stdout), at its
// place and as it appends. Each problem, a leftover that could not be removed among them, is
// added to `problems`.
enum class Written {
    complete,     // every output holds its result
    not_written,  // an output could not be written, so nothing was put in place
    not_placed,   // an output could not be put in place, so every one is as it was
};
// `unchanged`, where given, is asked once every output is written and before any is put in
// place, and says why nothing may be: an input that changed meanwhile.
Written write_outputs(std::span<const OutputFile> outputs, Problems& problems,
                      const std::function<std::optional<std::string>()>& unchanged = {});

// After a failure: where every output is still as `found` saw it, removes, in one hold, each
// that is proven vortell-embed's own (see ownership.h), so that a failed step leaves no stale
// output and never a part of a set that a run at the same time has put in place.
void remove_stale(std::span<const OutputFile> outputs, std::span<const FileState> found,
                  Problems& problems);
