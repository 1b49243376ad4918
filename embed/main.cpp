// vortell-embed: writes what vortell prints into a file, or C source and a header that define
// and declare the bytes under a name, as a build step needs: whole, only when changed, never
// over its own input, and with the reason on standard error when it cannot.
#include <cstdio>
#include <filesystem>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "c_source_writer.h"
#include "file_table_writer.h"
#include "initializer_writer.h"
#include "options.h"
#include "output_files.h"
#include "report.h"
#include "request.h"
#include "table_request.h"

#ifndef VORTELL_VERSION
#define VORTELL_VERSION "unknown"
#endif

namespace {

struct Named {
    const char* role;
    const char* path;
};

// Two of the files the command line names that are one, or null: nothing may be written then,
// since one of them is the user's own. The inputs come first.
std::optional<std::string> one_file_named_twice(const EmbedOptions& options,
                                                std::vector<Named> files)
{
    const std::size_t inputs = files.size();
    files.push_back({"OUTPUT", options.output});
    if (options.header != nullptr)
        files.push_back({"the header", options.header});
    if (options.bytes != nullptr)
        files.push_back({"the copy of the bytes", options.bytes});
    // Each file written against each named before it, its inputs first.
    for (std::size_t later = inputs; later < files.size(); ++later)
        for (std::size_t earlier = 0; earlier < later; ++earlier)
            if (same_file(files[earlier].path, files[later].path))
                return std::string(files[later].role) + " and " + files[earlier].role +
                       " are one file: " + files[later].path;
    return std::nullopt;
}

// A failed step leaves no stale output that a build could take for a result; a stale copy of
// the bytes goes with the stale source that includes it. Returns the status of a failure.
int fail(const EmbedOptions& options, std::span<const OutputFile> outputs, Problems& problems)
{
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

// Writes the outputs; returns the exit status, having said whatever went wrong.
int write(const EmbedOptions& options, std::span<const OutputFile> outputs)
{
    Problems problems;
    if (!write_outputs(outputs, problems))
        return fail(options, outputs, problems);
    // Leftovers that could not be removed, after a result that stands.
    for (const std::string& line : problems)
        report(program, line);
    return 0;
}

// The path of the copy of the bytes from the root, so that the assembler finds it wherever it
// runs. One that starts at a root already stays as given: on Windows /build/x.bin has no drive,
// and this program run under Wine would add its own to what a Linux assembler then reads.
std::string absolute_bytes_path(const EmbedOptions& options)
{
    if (options.bytes == nullptr)
        return "";
    const std::filesystem::path bytes(options.bytes);
    return (bytes.has_root_directory() ? bytes : std::filesystem::absolute(bytes)).generic_string();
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
    if (const std::optional<std::string> clash =
            one_file_named_twice(options, {{"INPUT", options.request.infile}})) {
        report(program, *clash);
        return 1;
    }
    Excerpt excerpt;
    const Refusal refusal = options.name == nullptr
                                ? load_request(options.request, excerpt)
                                : load_linkable_request(options.request, excerpt);
    const std::string bytes_path = absolute_bytes_path(options);
    const std::vector<OutputFile> outputs = outputs_of(options, excerpt, bytes_path);
    if (refusal != Refusal::none) {
        Problems problems{refusal_message(refusal, options.request)};
        return fail(options, outputs, problems);
    }
    return write(options, outputs);
}

// The table form of the files; returns the exit status as embed does.
int embed_table(const EmbedOptions& options)
{
    const TableRequest request{options.table, options.base, options.list, options.files};
    LoadedTable loaded;
    const std::optional<std::string> refusal = load_table(request, loaded);
    std::vector<Named> inputs;
    for (const std::string& input : loaded.inputs)
        inputs.push_back({"an input", input.c_str()});
    if (options.list != nullptr)
        inputs.push_back({"the list", options.list});
    if (const std::optional<std::string> clash = one_file_named_twice(options, inputs)) {
        report(program, *clash);
        return 1;
    }
    const TableForm form{options.table, options.align, options.nul,
                         options.type != nullptr && (options.type[0] == 'd' || options.type[0] == 'D')
                             ? ValueStyle::decimal
                             : ValueStyle::hexadecimal};
    const std::string bytes_path = absolute_bytes_path(options);
    std::vector<OutputFile> outputs;
    if (options.bytes == nullptr) {
        outputs.push_back({options.output, [&](std::FILE* out) {
                               write_table_source(out, loaded.entries, form);
                           }});
    } else {
        outputs.push_back({options.output, [&](std::FILE* out) {
                               write_table_assembler_source(out, loaded.entries, bytes_path, form);
                           }});
        // The bytes of every entry, one after another, as their offsets say.
        outputs.push_back({options.bytes,
                           [&](std::FILE* out) {
                               for (const TableEntry& entry : loaded.entries)
                                   std::fwrite(entry.bytes.data(), 1, entry.bytes.size(), out);
                           },
                           true, 0});
    }
    if (options.header != nullptr)
        outputs.push_back({options.header, [&](std::FILE* out) {
                               write_table_header(out, loaded.entries, options.table);
                           }});
    if (refusal) {
        Problems problems{*refusal};
        return fail(options, outputs, problems);
    }
    return write(options, outputs);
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
        return options.table != nullptr ? embed_table(options) : embed(options);
    } catch (const std::bad_alloc&) {
        // Paths and file contents are held in memory; without it nothing is written.
        report(program, "out of memory");
        return 1;
    }
}
