// vortell-embed: writes what vortell prints into a file, or C source and a header that define
// and declare the bytes under a name, as a build step needs: whole, only when changed, never
// over its own input, and with the reason on standard error when it cannot.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <new>
#include <optional>
#include <string>

#include "cli/options.h"
#include "platform/utf8_path.h"
#include "report.h"
#include "run/one_file.h"
#include "run/table.h"

#ifndef VORTELL_VERSION
#define VORTELL_VERSION "unknown"
#endif

namespace {

// The path of the copy of the bytes from the root, so that the assembler finds it wherever it
// runs, into `bytes_path`; or why the paths of the run cannot be settled: the current folder,
// which a relative path and a list's lines start from, is not to be found. A copy's path that
// starts at a root stays as given: on Windows /build/x.bin has no drive, and this program run
// under Wine would add its own to what a Linux assembler then reads.
std::optional<std::string> absolute_copy_path(const EmbedOptions& options, std::string& bytes_path)
{
    bool needed = options.list != nullptr || (options.table != nullptr && options.bases.empty());
    for (const char* path :
         {options.output, options.header, options.bytes, options.object, options.request.infile})
        needed = needed || (path != nullptr && path_of(path).is_relative());
    for (const char* file : options.files)
        needed = needed || path_of(file).is_relative();
    for (const char* base : options.bases)
        needed = needed || path_of(base).is_relative();
    std::error_code error;
    const bool found = !needed || !std::filesystem::current_path(error).empty();
    if (found && options.bytes != nullptr) {
        const std::filesystem::path bytes = path_of(options.bytes);
        bytes_path = generic_text_of(
            bytes.has_root_directory() ? bytes : std::filesystem::absolute(bytes, error));
    }
    if (!error)
        return std::nullopt;
    return "could not find the current folder: " + error.message();
}

}  // namespace

int main(int argc, char* argv[])
{
#ifdef SIGPIPE
    // A reader that stops early is a failure to write, said as one, not a silent end.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    // With no memory at all from the start, not even the failure to allocate could be thrown.
    if (void* room = std::malloc(65536); room != nullptr) {
        std::free(room);
    } else {
        report(program, "out of memory");
        return 1;
    }
    EmbedOptions options;
    switch (parse_embed_options(argc, argv, options)) {
    case Parsed::bad:
        return 1;
    case Parsed::help:
        write_embed_help(stdout);
        return close_standard_output(program, 0);
    case Parsed::version:
        std::printf("%.*s %s\n", static_cast<int>(program.size()), program.data(), VORTELL_VERSION);
        return close_standard_output(program, 0);
    case Parsed::run:
        break;
    }
    try {
        std::string bytes_path;
        if (const std::optional<std::string> problem = absolute_copy_path(options, bytes_path)) {
            report(program, *problem);
            return 1;
        }
        return options.table != nullptr ? embed_table(options, bytes_path)
                                        : embed_one_file(options, bytes_path);
    } catch (const std::bad_alloc&) {
        // Paths and file contents are held in memory; without it nothing is written.
        report(program, "out of memory");
        return 1;
    } catch (const std::exception& error) {
        // What the system refused on a path not foreseen: said, never an abort.
        report(program, error.what());
        return 1;
    }
}
