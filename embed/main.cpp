// vortell-embed: writes what vortell prints into a file, or C source and a header that define
// and declare the bytes under a name, as a build step needs: whole, only when changed, never
// over its own input, and with the reason on standard error when it cannot.
#include <cstdio>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "c_source_writer.h"
#include "initializer_writer.h"
#include "options.h"
#include "output_files.h"
#include "report.h"
#include "request.h"

#ifndef VORTELL_VERSION
#define VORTELL_VERSION "unknown"
#endif

namespace {

struct Clash {
    const char* files;
    const char* path;
};

// Two of the files the command line names that are one: nothing may be written then, since
// one of them is the user's own.
std::optional<Clash> one_file_named_twice(const EmbedOptions& options)
{
    const char* input = options.request.infile;
    const char* header = options.header;
    if (same_file(input, options.output))
        return Clash{"OUTPUT and INPUT", options.output};
    if (header != nullptr && same_file(input, header))
        return Clash{"the header and INPUT", header};
    if (header != nullptr && same_file(options.output, header))
        return Clash{"the header and OUTPUT", header};
    return std::nullopt;
}

// Returns the exit status, having said on standard error whatever went wrong.
int embed(const EmbedOptions& options)
{
    if (const std::optional<Clash> clash = one_file_named_twice(options)) {
        report(program, std::string(clash->files) + " are one file: " + clash->path);
        return 1;
    }
    Problems problems;
    Excerpt excerpt;
    const Refusal refusal = load_request(options.request, excerpt);
    std::vector<OutputFile> outputs;
    if (options.name == nullptr) {
        // Exactly what the tool prints, its closing line feed included.
        outputs.push_back({options.output, [&](std::FILE* out) {
                               write_initializer(out, excerpt);
                               std::fputs("\n", out);
                           }});
    } else {
        outputs.push_back({options.output, [&](std::FILE* out) {
                               write_c_source(out, excerpt, options.name, options.align);
                           }});
        if (options.header != nullptr)
            outputs.push_back({options.header,
                               [&](std::FILE* out) { write_c_header(out, options.name); }});
    }
    if (refusal != Refusal::none)
        problems.push_back(refusal_message(refusal, options.request));
    else if (write_outputs(outputs, problems)) {
        for (const std::string& line : problems)
            report(program, line);
        return 0;
    }
    // A failed step leaves no stale output that a build could take for a result.
    std::vector<const char*> paths;
    for (const OutputFile& output : outputs)
        paths.push_back(output.path);
    remove_stale(paths, problems);
    for (const std::string& line : problems)
        report(program, line);
    return 1;
}

}  // namespace

int main(int argc, char* argv[])
{
    EmbedOptions options;
    switch (parse_embed_options(argc, argv, options)) {
    case Parsed::bad:
        return 1;
    case Parsed::help:
        write_embed_help(stdout);
        return close_standard_output(program, 0);
    case Parsed::version:
        std::printf("%.*s %s\n", static_cast<int>(program.size()), program.data(),
                    VORTELL_VERSION);
        return close_standard_output(program, 0);
    case Parsed::run:
        break;
    }
    try {
        return embed(options);
    } catch (const std::bad_alloc&) {
        // Paths and file contents are held in memory; without it nothing is written.
        report(program, "out of memory");
        return 1;
    }
}
