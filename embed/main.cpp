// vortell-embed: writes what vortell prints into a file, or C source and a header that define
// and declare the bytes under a name, as a build step needs: whole, only when changed, never
// over its own input, and with the reason on standard error when it cannot.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "c_source_writer.h"
#include "c_text.h"
#include "cli/options.h"
#include "coff_object_writer.h"
#include "commit/input_looks.h"
#include "commit/output_files.h"
#include "commit/ownership.h"
#include "copies/table_copies.h"
#include "deps/dependencies.h"
#include "file_table_writer.h"
#include "hash/digest.h"
#include "hash/sha256.h"
#include "initializer_writer.h"
#include "platform/utf8_path.h"
#include "platform/where.h"
#include "report.h"
#include "request.h"
#include "table/media_types.h"
#include "table/table_bytes.h"
#include "table/table_request.h"

#ifndef VORTELL_VERSION
#define VORTELL_VERSION "unknown"
#endif

namespace fs = std::filesystem;

namespace {

struct Named {
    const char* role;
    const char* path;
};

// Two of the files the command line names that are one, or that may be, or null: nothing may be
// written then, since one of them is the user's own. The inputs come first.
std::optional<std::string> one_file_named_twice(const EmbedOptions& options,
                                                std::vector<Named> files)
{
    const std::size_t inputs = files.size();
    files.push_back({"OUTPUT", options.output});
    if (options.header != nullptr)
        files.push_back({"the header", options.header});
    if (options.bytes != nullptr)
        files.push_back({"the copy of the bytes", options.bytes});
    if (options.object != nullptr)
        files.push_back({"the object", options.object});
    for (const char* depfile : options.depfiles)
        files.push_back({"a depfile", depfile});
    const auto pair = [&](std::size_t later, std::size_t earlier) {
        return std::string(files[later].role) + " and " + files[earlier].role;
    };
    // Each file found once, and each written against each named before it, its inputs first.
    if (files.size() < 2)
        return std::nullopt;
    std::vector<Place> places(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        // Said of the first pair it is in.
        const std::size_t other = i < inputs ? inputs : i == 0 ? 1 : 0;
        if (const std::error_code error = locate(files[i].path, places[i]))
            return "could not tell whether " + pair(std::max(i, other), std::min(i, other)) +
                   " are one file: " + files[i].path + ": " + error.message();
    }
    for (std::size_t later = inputs; later < files.size(); ++later) {
        for (std::size_t earlier = 0; earlier < later; ++earlier) {
            std::error_code error;
            std::optional<bool> same = one_place(places[earlier], places[later], error);
            // One file by its number alone is looked at again, both paths together: a file
            // that a run at the same time replaced between the two looks may have freed its
            // number for the file it put at the other path.
            if (same && *same && places[earlier].normal != places[later].normal) {
                Place again[2];
                if (!locate(files[earlier].path, again[0]) && !locate(files[later].path, again[1]))
                    same = one_place(again[0], again[1], error);
            }
            if (!same)
                return "could not tell whether " + pair(later, earlier) +
                       " are one file: " + files[later].path + ": " + error.message();
            if (*same)
                return pair(later, earlier) + " are one file: " + files[later].path;
        }
    }
    return std::nullopt;
}

// The path of the copy of the bytes from the root, so that the assembler finds it wherever it
// runs, into `bytes_path`; or why the paths of the run cannot be settled: the current folder,
// which a relative path and a list's lines start from, is not to be found. A copy's path that
// starts at a root stays as given: on Windows /build/x.bin has no drive, and this program run
// under Wine would add its own to what a Linux assembler then reads.
std::optional<std::string> settle_paths(const EmbedOptions& options, std::string& bytes_path)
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

// A failed step leaves no stale output that a build could take for a result, and removes
// nothing else. Returns the status of a failure.
int fail(std::span<const OutputFile> outputs, std::span<const Found> found, Problems& problems)
{
    remove_stale(outputs, found, problems);
    for (const std::string& line : problems)
        report(program, line);
    return 1;
}

// Writes the outputs, unless an input is no longer as `looks` saw it before it was read;
// returns the exit status, having said whatever went wrong. Where the set could not be put in
// place, the earlier set stays whole, as it was.
int write(std::span<const OutputFile> outputs, std::span<const Found> found,
          std::span<const InputLook> looks)
{
    Problems problems;
    const Written written =
        write_outputs(outputs, problems, [looks] { return changed_since(looks); });
    if (written == Written::not_written)
        return fail(outputs, found, problems);
    // What went wrong, or leftovers that could not be removed after a result that stands.
    for (const std::string& line : problems)
        report(program, line);
    return written == Written::complete ? 0 : 1;
}

// The copy of the bytes at `path`, which the source, the first output, brings in as `named`
// (in an object, which the source does not name: empty).
OutputFile copy_output(const char* path, std::string named, WriteOutput write,
                       std::vector<OutputFile>& outputs)
{
    outputs[0].brings_in = outputs.size();
    outputs[0].copy_as_named = std::move(named);
    return {.path = path, .write = std::move(write), .content = Content::copy, .read_back = true};
}

// The object that holds the bytes of the arrays that `arrays` gives once the request is settled,
// as `bytes(i, problem)` reads those of the ith, for the machine that `options` names. It is
// written before the source, the first output, which gives its digest: `digest`.
OutputFile object_output(const EmbedOptions& options,
                         std::function<std::vector<ObjectArray>()> arrays,
                         std::function<ReadBytes(std::size_t, std::optional<std::string>&)> bytes,
                         std::string& digest, std::vector<OutputFile>& outputs)
{
    const ObjectForm form{*machine_named(options.machine), options.align, options.nul};
    return copy_output(
        options.object, "",
        [&options, form, arrays, bytes, &digest](std::FILE* out) {
            const std::vector<ObjectArray> held = arrays();
            if (!object_size(held, form))
                return std::optional<std::string>(
                    "the object would hold more than 4294967295 bytes, the most COFF can");
            std::optional<std::string> problem;
            Digest written = new_digest();
            write_coff_object(
                [&](std::span<const unsigned char> piece) {
                    add_bytes(written, piece);
                    std::fwrite(piece.data(), 1, piece.size(), out);
                },
                held, form, [&](std::size_t i) { return bytes(i, problem); });
            // Bound to its path, so that a copy of it elsewhere is not taken for it.
            add_place(written, file_at(options.object));
            digest = digest_text(written);
            return problem;
        },
        outputs);
}

// What the run writes, each through the writer of its format. The writers run only once the
// request is loaded.
std::vector<OutputFile> outputs_of(const EmbedOptions& options, const Excerpt& excerpt,
                                   const std::string& bytes_path, std::string& object_digest)
{
    std::vector<OutputFile> outputs;
    if (options.name == nullptr) {
        // Exactly what the tool prints.
        outputs.push_back({options.output,
                           [&](std::FILE* out) -> std::optional<std::string> {
                               write_tool_output(out, excerpt.range(), excerpt.style);
                               return std::nullopt;
                           },
                           Content::initializer});
        return outputs;
    }
    const LinkableForm form{options.name, options.align, options.nul};
    if (options.object != nullptr) {
        // The object is written first, and its digest is then the source's.
        outputs.push_back(
            {options.output,
             [&excerpt, &object_digest, form](std::FILE* out) -> std::optional<std::string> {
                 write_object_source(out, excerpt.range().size(), object_digest, form);
                 return std::nullopt;
             }});
        outputs.push_back(object_output(
            options,
            [&] { return std::vector<ObjectArray>{{options.name, excerpt.range().size()}}; },
            [&](std::size_t, std::optional<std::string>&) { return read_from(excerpt.range()); },
            object_digest, outputs));
    } else if (options.bytes == nullptr) {
        outputs.push_back(
            {options.output, [&excerpt, form](std::FILE* out) -> std::optional<std::string> {
                 write_c_source(out, excerpt.range(), excerpt.style, form);
                 return std::nullopt;
             }});
    } else {
        outputs.push_back(
            {options.output,
             [&excerpt, &bytes_path, form](std::FILE* out) -> std::optional<std::string> {
                 write_assembler_source(out, excerpt.range().size(), bytes_path,
                                        digest_text(excerpt.range()), form);
                 return std::nullopt;
             }});
        outputs.push_back(copy_output(
            options.bytes, quoted_twice(bytes_path),
            [&excerpt](std::FILE* out) -> std::optional<std::string> {
                std::fwrite(excerpt.range().data(), 1, excerpt.range().size(), out);
                return std::nullopt;
            },
            outputs));
    }
    if (options.header != nullptr)
        outputs.push_back({.path = options.header,
                           .write = [&options](std::FILE* out) -> std::optional<std::string> {
                               write_c_header(out, options.name);
                               return std::nullopt;
                           },
                           .read_back = true});
    return outputs;
}

// Returns the exit status, having said on standard error whatever went wrong.
int embed(const EmbedOptions& options, const std::string& bytes_path)
{
    if (const std::optional<std::string> clash =
            one_file_named_twice(options, {{"INPUT", options.request.infile}})) {
        report(program, *clash);
        return 1;
    }
    Excerpt excerpt;
    std::string object_digest;
    const std::vector<OutputFile> outputs = outputs_of(options, excerpt, bytes_path, object_digest);
    const std::vector<Found> found = look_at(outputs);
    std::vector<InputLook> looks;
    if (const InputLook input = look_at_input(options.request.infile, options.request.infile);
        input.seen && input.size != 0)
        looks.push_back(input);
    const Refusal refusal = options.name == nullptr
                                ? load_request(options.request, excerpt)
                                : load_linkable_request(options.request, excerpt);
    if (refusal != Refusal::none) {
        Problems problems{refusal_message(refusal, options.request)};
        return fail(outputs, found, problems);
    }
    return write(outputs, found, looks);
}

// What gives the bytes of the ith entry, and says in `unread` why they could not all be read.
using EntryRead = std::function<ReadBytes(std::size_t, std::optional<std::string>&)>;

// Writes the bytes of every entry into `out`, one after another, read in pieces, and then those
// of the compressed copies; returns the digest of all of them. `unread` says why they could not
// all be read.
std::string copy_entries(std::FILE* out, const LoadedTable& loaded, const EntryRead& bytes,
                         std::span<const CopyArray> copies, std::optional<std::string>& unread)
{
    const auto piece = std::make_unique<Piece>();
    Digest digest = new_digest();
    for (std::size_t i = 0; i < loaded.entries.size(); ++i) {
        if (loaded.entries[i].size == 0)
            continue;
        const ReadBytes read = bytes(i, unread);
        while (const std::size_t got = read(piece->bytes)) {
            add_bytes(digest, {piece->bytes, got});
            std::fwrite(piece->bytes, 1, got, out);
        }
    }
    for (const CopyArray& copy : copies) {
        add_bytes(digest, copy.bytes);
        std::fwrite(copy.bytes.data(), 1, copy.bytes.size(), out);
    }
    return digest_text(digest);
}

// The ETag of bytes whose SHA-256 is `sha`: in quotes.
std::string etag_of(const std::string& sha)
{
    return '"' + sha + '"';
}

// Where `path` leads, from the root, lexically normal, / between its parts, without a last /:
// as the walk and the looks at the inputs tell places apart.
std::string place_of(const fs::path& path)
{
    std::string text = generic_text_of(fs::absolute(path).lexically_normal());
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

// Each file that the run writes, as place_of gives it, where its place can be told.
std::vector<std::string> files_written(const EmbedOptions& options)
{
    std::vector<const char*> paths{options.output, options.header, options.bytes, options.object};
    paths.insert(paths.end(), options.depfiles.begin(), options.depfiles.end());
    std::vector<std::string> files;
    for (const char* path : paths)
        if (const fs::path file = path != nullptr ? file_at(path) : fs::path(); !file.empty())
            files.push_back(place_of(file));
    return files;
}

// The looks at the inputs to take again before the outputs are placed: all but those of a
// folder that the run changes itself, which makes it newer than the outputs, so that a build
// looks at it again anyway: one that holds an output, which is written beside itself (a named
// temporary file, where the system has no unnamed one) and placed there, or one where the run
// keeps its links or its copies.
std::vector<InputLook> looks_of_inputs(std::vector<InputLook> looks, const EmbedOptions& options,
                                       const std::vector<std::string>& written)
{
    std::set<std::string> changed;
    for (const std::string& file : written)
        changed.insert(place_of(path_of(file).parent_path()));
    for (const char* kept : {options.depfile_links, options.copies_cache})
        if (const fs::path folder = kept != nullptr ? file_at(kept) : fs::path(); !folder.empty())
            changed.insert(place_of(folder.parent_path()));
    std::erase_if(looks, [&](const InputLook& look) {
        return changed.contains(place_of(path_of(look.path)));
    });
    return looks;
}

// The table form of the files; returns the exit status as embed does.
int embed_table(const EmbedOptions& options, const std::string& bytes_path)
{
    const std::vector<std::string> written = files_written(options);
    const WalkRules walk{.hidden = options.hidden,
                         .links = !options.no_links,
                         .include = options.include,
                         .exclude = options.exclude,
                         .skip = options.skip,
                         .skip_builds = options.skip_builds,
                         .outputs = written};
    const TableRequest request{options.table, options.bases,   options.list,
                               options.files, options.folders, walk};
    LoadedTable loaded;
    std::vector<std::string> etags, types;
    std::vector<WayCopies> made(options.compress.size());
    TableForm form{options.table, options.align, options.nul, options.style, {}, {}};
    // Each copy's ETag, of its own bytes, so that a cache never takes a copy for its file.
    std::vector<std::vector<std::string>> copy_etags(options.compress.size());
    for (std::size_t way = 0; way < options.compress.size(); ++way)
        form.copies.push_back({.way = options.compress[way],
                               .margin = options.margin,
                               .bytes = &made[way].copies,
                               .etags = options.etags ? &copy_etags[way] : nullptr});
    std::vector<CopyArray> copied;  // the copies' arrays, once they are made
    if (options.etags)
        form.columns.push_back(
            {"etag", "etags", "ETag, the SHA-256 of its bytes in quotes", &etags, true});
    std::vector<std::string> sources;  // for a table read from disk, once the files are settled
    if (options.from_disk)
        form.from_disk = &sources;
    if (options.media_types)
        form.columns.push_back({"type", "types", "media type, for Content-Type", &types});
    // The bytes of the ith entry, giving its ETag as they are read where the table has them, and
    // the same as its compressed copies were made of, or else said to have changed.
    const EntryRead bytes = [&](std::size_t i, std::optional<std::string>& unread) {
        ReadBytes read = entry_bytes(loaded, loaded.entries[i], unread);
        if (!options.etags && made.empty())
            return read;
        return with_digest(std::move(read), loaded.entries[i].size, [&, i](const std::string& sha) {
            etags[i] = etag_of(sha);
            for (const WayCopies& way : made)
                if (!way.digests.empty() && way.digests[i] != sha && !unread)
                    unread = changed_while_read(loaded.names[loaded.entries[i].file]);
        });
    };
    std::vector<OutputFile> outputs;
    std::string copy_digest;
    if (options.object != nullptr) {
        // The object is written first, and its digest is then the source's.
        outputs.push_back({options.output, [&](std::FILE* out) -> std::optional<std::string> {
                               write_table_object_source(out, loaded.entries, copy_digest, form);
                               return std::nullopt;
                           }});
        outputs.push_back(object_output(
            options,
            [&] {
                std::vector<ObjectArray> arrays;
                for (std::size_t i = 0; i < loaded.entries.size(); ++i)
                    arrays.push_back(
                        {array_name(loaded.entries[i], i, options.table), loaded.entries[i].size});
                for (const CopyArray& copy : copied)
                    arrays.push_back({copy.name, copy.bytes.size()});
                return arrays;
            },
            [&](std::size_t i, std::optional<std::string>& unread) {
                return i < loaded.entries.size()
                           ? bytes(i, unread)
                           : read_from(copied[i - loaded.entries.size()].bytes);
            },
            copy_digest, outputs));
    } else if (options.bytes == nullptr) {
        outputs.push_back(
            {options.output, [&](std::FILE* out) {
                 std::optional<std::string> unread;
                 write_table_source(out, loaded.entries, form, [&](const TableEntry& entry) {
                     return bytes(static_cast<std::size_t>(&entry - loaded.entries.data()), unread);
                 });
                 return unread;
             }});
    } else {
        // The copy is written first, and its digest is then the source's.
        outputs.push_back({options.output, [&](std::FILE* out) -> std::optional<std::string> {
                               write_table_assembler_source(out, loaded.entries, bytes_path,
                                                            copy_digest, form);
                               return std::nullopt;
                           }});
        // The bytes of every entry, one after another, as their offsets say.
        outputs.push_back(copy_output(
            options.bytes, quoted_twice(bytes_path),
            [&](std::FILE* out) {
                std::optional<std::string> unread;
                copy_digest = copy_entries(out, loaded, bytes, copied, unread);
                return unread;
            },
            outputs));
    }
    if (options.header != nullptr)
        outputs.push_back({.path = options.header,
                           .write = [&](std::FILE* out) -> std::optional<std::string> {
                               write_table_header(out, loaded.entries, form);
                               return std::nullopt;
                           },
                           .read_back = true});
    // What the run read, every folder walked among it, for the build system, in shares.
    std::vector<std::vector<std::string>> shares;
    for (std::size_t share = 0; share < options.depfiles.size(); ++share)
        outputs.push_back({.path = options.depfiles[share],
                           .write = [&, share](std::FILE* out) -> std::optional<std::string> {
                               write_dependencies(out,
                                                  options.depfile_targets.empty()
                                                      ? options.output
                                                      : options.depfile_targets[share],
                                                  shares[share]);
                               return std::nullopt;
                           },
                           .content = Content::dependencies,
                           .read_back = true});
    const std::vector<Found> found = look_at(outputs);
    std::optional<std::string> refusal = load_table(request, loaded);
    // A file that told no size, a pipe or a device, is read once, by this run.
    for (std::size_t i = 0; i < loaded.inputs.size(); ++i)
        sources.push_back(i < loaded.held.size() && loaded.held[i].bytes ? "" : loaded.inputs[i]);
    // A file without bytes is never read: its ETag is that of none.
    Sha256 none;
    etags.assign(loaded.entries.size(), etag_of(sha256_text(none)));
    std::vector<MediaTypeRule> rules;
    for (const char* rule : options.media_type_rules)
        rules.push_back(*media_type_rule(rule));
    for (const TableEntry& entry : loaded.entries)
        types.emplace_back(media_type_of(entry.path, rules));
    if (!options.depfiles.empty()) {
        std::vector<std::string> read = loaded.read;
        if (options.list != nullptr)
            read.push_back(options.list);
        std::vector<std::string> settled = read;
        if (!refusal)
            refusal = settle_dependencies(settled, options.depfile_links, options.depfile_for_make);
        shares = share_dependencies(read, settled, loaded.folders, earlier_shares(options.depfiles),
                                    options.depfiles.size());
    }
    std::vector<Named> inputs;
    for (const std::string& input : loaded.inputs)
        inputs.push_back({"an input", input.c_str()});
    if (options.list != nullptr)
        inputs.push_back({"the list", options.list});
    if (const std::optional<std::string> clash = one_file_named_twice(options, inputs)) {
        report(program, *clash);
        return 1;
    }
    // The copies take the longest, so they are made last, once nothing else refuses the run. A
    // table read from disk serves none, since they would be of the bytes of the build.
    for (WayCopies& way : made)
        way.copies.assign(loaded.entries.size(), {});
    if (!refusal && !options.from_disk)
        refusal =
            compress_entries(loaded, options.compress, options.margin, options.copies_cache, made);
    for (std::size_t way = 0; way < made.size(); ++way)
        for (const std::vector<unsigned char>& copy : made[way].copies)
            copy_etags[way].push_back(copy.empty() ? "" : etag_of(sha256_text(copy)));
    copied = copy_arrays(form);
    if (refusal) {
        Problems problems{*refusal};
        return fail(outputs, found, problems);
    }
    return write(outputs, found, looks_of_inputs(std::move(loaded.looks), options, written));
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
        if (const std::optional<std::string> problem = settle_paths(options, bytes_path)) {
            report(program, *problem);
            return 1;
        }
        return options.table != nullptr ? embed_table(options, bytes_path)
                                        : embed(options, bytes_path);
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
