// vortell-embed: writes what vortell prints into a file, or C source and a header that define
// and declare the bytes under a name, as a build step needs: whole, only when changed, never
// over its own input, and with the reason on standard error when it cannot.
#include <cstdio>
#include <filesystem>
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

struct Named {
    const char* role;
    const char* path;
};

// Two of the files the command line names that are one, or null: nothing may be written then,
// since one of them is the user's own.
std::optional<std::string> one_file_named_twice(const EmbedOptions& options)
{
    std::vector<Named> files{{"INPUT", options.request.infile}, {"OUTPUT", options.output}};
    if (options.header != nullptr)
        files.push_back({"the header", options.header});
    if (options.bytes != nullptr)
        files.push_back({"the copy of the bytes", options.bytes});
    // Each file written against each named before it, INPUT first.
    for (std::size_t later = 1; later < files.size(); ++later)
        for (std::size_t earlier = 0; earlier < later; ++earlier)
            if (same_file(files[earlier].path, files[later].path))
                return std::string(files[later].role) + " and " + files[earlier].role +
                       " are one file: " + files[later].path;
    return std::nullopt;
}

// What the run writes, each through the writer of its format.
std::vector<OutputFile> outputs_of(const EmbedOptions& options, const Excerpt& excerpt,
                                   const std::string& bytes_path)
{
    std::vector<OutputFile> outputs;
    if (options.name == nullptr) {
        // Exactly what the tool prints, its closing line feed included.
        outputs.push_back({options.output, [&](std::FILE* out) {
                               write_initializer(out, excerpt.range(), excerpt.style);
                               std::fputs("\n", out);
                           }});
        return outputs;
    }
    const LinkableForm form{options.name, options.align, options.nul};
    if (options.bytes == nullptr) {
        outputs.push_back({options.output, [&excerpt, form](std::FILE* out) {
                               write_c_source(out, excerpt.range(), excerpt.style, form);
                           }});
    } else {
        outputs.push_back({options.output, [&excerpt, &bytes_path, form](std::FILE* out) {
                               write_assembler_source(out, excerpt.range().size(), bytes_path,
                                                      form);
                           }});
        // New bytes of the same size give the same source: it is put in place anew with them,
        // so that every build system compiles it again.
        outputs.push_back({options.bytes,
                           [&excerpt](std::FILE* out) {
                               std::fwrite(excerpt.range().data(), 1, excerpt.range().size(), out);
                           },
                           true, 0});
    }
    if (options.header != nullptr)
        outputs.push_back({options.header, [&options](std::FILE* out) {
                               write_c_header(out, options.name);
                           }});
    return outputs;
}

// Returns the exit status, having said on standard error whatever went wrong.
int embed(const EmbedOptions& options)
{
    if (const std::optional<std::string> clash = one_file_named_twice(options)) {
        report(program, *clash);
        return 1;
    }
    Excerpt excerpt;
    const Refusal refusal = options.name == nullptr
                                ? load_request(options.request, excerpt)
                                : load_linkable_request(options.request, excerpt);
    // The assembler finds the copy wherever it runs.
    const std::string bytes_path =
        options.bytes != nullptr ? std::filesystem::absolute(options.bytes).generic_string() : "";
    const std::vector<OutputFile> outputs = outputs_of(options, excerpt, bytes_path);
    Problems problems;
    if (refusal != Refusal::none)
        problems.push_back(refusal_message(refusal, options.request));
    else if (write_outputs(outputs, problems)) {
        for (const std::string& line : problems)
            report(program, line);
        return 0;
    }
    // A failed step leaves no stale output that a build could take for a result; a stale copy
    // of the bytes goes with the stale source that includes it.
    if (options.bytes != nullptr && holds_our_output(options.output))
        remove_file(options.bytes, problems);
    std::vector<const char*> texts;
    for (const OutputFile& output : outputs)
        if (!output.binary)
            texts.push_back(output.path);
    remove_stale(texts, problems);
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
