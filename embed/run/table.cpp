#include "run/table.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "c_text.h"
#include "commit/input_looks.h"
#include "commit/ownership.h"
#include "copies/table_copies.h"
#include "deps/dependencies.h"
#include "file_table_writer.h"
#include "hash/digest.h"
#include "hash/sha256.h"
#include "platform/utf8_path.h"
#include "report.h"
#include "run/finish.h"
#include "run/object_output.h"
#include "run/plan.h"
#include "run/writers.h"
#include "table/media_types.h"
#include "table/table_bytes.h"
#include "table/table_request.h"

namespace fs = std::filesystem;

namespace {

// What the writers of a table write from: settled before any is written, but for what they
// give each other as they go, in the order write_outputs keeps (the copy or the object before
// the source): each file's ETag, of the bytes as they are read, and the copy's digest.
struct TableRun {
    const EmbedOptions& options;
    const std::string& bytes_path;
    LoadedTable loaded{};
    std::vector<WayCopies> made{};                       // each way's copies of the files
    std::vector<std::vector<std::string>> copy_etags{};  // each way's copies' own ETags
    std::vector<std::string> types{};                    // each file's media type
    std::vector<std::string> sources{};                  // for a table read from disk
    std::vector<std::vector<std::string>> shares{};      // what each depfile says the run read
    TableForm form{};
    std::vector<CopyArray> copied{};  // the copies' arrays, after the files' own
    ObjectFormat object_format{};
    std::vector<std::string> etags{};  // each file's, given as its bytes are read
    std::string copy_digest{};         // given by the copy's writer
    std::string etag_text{};           // the ETags in the object, once its files are written
    TableObjectArrays rows{};          // the rows, index and lengths, where the object holds them
};

// The ETag of bytes whose SHA-256 is `sha`, in hexadecimal: in quotes, whole, or `short_form`,
// its first 128 bits in base64url without padding (RFC 4648, 5): 22 characters.
std::string etag_of(const std::string& sha, bool short_form)
{
    if (!short_form)
        return '"' + sha + '"';
    static constexpr std::string_view hex = "0123456789abcdef";
    static constexpr std::string_view base64url =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string etag = "\"";
    unsigned bits = 0, held = 0;
    for (std::size_t i = 0; i < 32; ++i) {
        bits = ((bits << 4) | static_cast<unsigned>(hex.find(sha[i]))) & 0x3ff;
        held += 4;
        if (held >= 6) {
            held -= 6;
            etag += base64url[(bits >> held) & 63];
        }
    }
    etag += base64url[(bits << (6 - held)) & 63];
    return etag + '"';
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

// What the walk of the table's folders takes.
WalkRules walk_rules(const EmbedOptions& options, const std::vector<std::string>& written)
{
    return {.hidden = options.hidden,
            .links = !options.no_links,
            .include = options.include,
            .exclude = options.exclude,
            .skip = options.skip,
            .skip_builds = options.skip_builds,
            .outputs = written};
}

// The form of the table, its columns and its copies, which point into `run`.
TableForm form_of(TableRun& run)
{
    const EmbedOptions& options = run.options;
    TableForm form{options.table, options.align, options.nul, options.style, {}, {}};
    for (std::size_t way = 0; way < options.ways.size(); ++way)
        form.copies.push_back({.way = options.ways[way].way->name,
                               .margin = options.margin,
                               .bytes = &run.made[way].copies,
                               .etags = options.etags ? &run.copy_etags[way] : nullptr});
    if (options.etags)
        form.columns.push_back({"etag", "etags",
                                options.short_etags
                                    ? "ETag, 128 bits of the SHA-256 of its bytes in base64url, "
                                      "in quotes"
                                    : "ETag, the SHA-256 of its bytes in quotes",
                                &run.etags, true});
    if (options.from_disk)
        form.from_disk = &run.sources;
    form.compressed_only = options.compressed_only;
    form.etags_in_object = options.etags && options.object != nullptr && !options.from_disk;
    // A COFF object holds the rows too, and an ELF one of a machine whose pointers the writer
    // relocates.
    form.rows_in_object = options.object != nullptr && !options.from_disk &&
                          !run.object_format.macho &&
                          (run.object_format.coff || holds_pointers(run.object_format.elf));
    if (options.media_types)
        form.columns.push_back({"type", "types", "media type, for Content-Type", &run.types});
    return form;
}

// Settles all but the bytes: what a table read from disk reads, each file's media type, the
// ETag of a file of no bytes (which is never read), and what each depfile says, its links made
// only where nothing `refused` the run. Returns why the run cannot go on, where it cannot.
std::optional<std::string> prepare_columns(TableRun& run, bool refused)
{
    const EmbedOptions& options = run.options;
    const LoadedTable& loaded = run.loaded;
    // A file that told no size, a pipe or a device, is read once, by this run.
    for (std::size_t i = 0; i < loaded.inputs.size(); ++i)
        run.sources.push_back(i < loaded.held.size() && loaded.held[i].bytes ? ""
                                                                             : loaded.inputs[i]);
    Sha256 none;
    run.etags.assign(loaded.entries.size(), etag_of(sha256_text(none), options.short_etags));
    std::vector<MediaTypeRule> rules;
    for (const char* rule : options.media_type_rules)
        rules.push_back(*media_type_rule(rule));
    for (const TableEntry& entry : loaded.entries)
        run.types.emplace_back(media_type_of(entry.path, rules));
    if (options.depfiles.empty())
        return std::nullopt;
    // The list and the object written like are read too: a new one runs the step again.
    std::vector<std::string> read = loaded.read;
    for (const char* named : {options.list, options.object_like})
        if (named != nullptr)
            read.push_back(named);
    std::vector<std::string> settled = read;
    std::optional<std::string> refusal;
    if (!refused)
        refusal = link_dependencies(settled, options.depfile_links, options.depfile_for_make);
    run.shares = share_dependencies(read, settled, loaded.folders, earlier_shares(options.depfiles),
                                    options.depfiles.size());
    return refusal;
}

// Makes the compressed copies and their ETags, last, since they take the longest; a table read
// from disk serves none, since they would be of the bytes of the build.
std::optional<std::string> make_copies(TableRun& run, bool refused)
{
    const EmbedOptions& options = run.options;
    for (WayCopies& way : run.made)
        way.copies.assign(run.loaded.entries.size(), {});
    std::optional<std::string> refusal;
    if (!refused && !options.from_disk)
        refusal = compress_entries(run.loaded, options.ways, options.margin,
                                   options.compress_exclude, options.copies_cache, run.made);
    for (std::size_t way = 0; way < run.made.size(); ++way)
        for (const std::vector<unsigned char>& copy : run.made[way].copies)
            run.copy_etags[way].push_back(
                copy.empty() ? "" : etag_of(sha256_text(copy), options.short_etags));
    return refusal;
}

// Which entries keep their bytes, and where those stand in the copy, one after another: each,
// but where the table keeps the copies alone a file that has one, which keeps no ETag either,
// unless it has a name of its own.
void place_held_bytes(TableRun& run)
{
    std::vector<TableEntry>& entries = run.loaded.entries;
    std::size_t offset = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const bool copied =
            std::any_of(run.made.begin(), run.made.end(),
                        [i](const WayCopies& way) { return !way.copies[i].empty(); });
        entries[i].held = !(run.options.compressed_only && copied && entries[i].name.empty());
        if (!entries[i].held)
            run.etags[i].clear();
        entries[i].offset = offset;
        offset += held_size(entries[i]);
    }
}

// The bytes of the ith entry, giving its ETag as they are read where the table has them, and
// the same as its compressed copies were made of, or else said to have changed; none of one
// whose bytes the table does not keep.
ReadBytes entry_read(TableRun& run, std::size_t i, std::optional<std::string>& unread)
{
    const LoadedTable& loaded = run.loaded;
    if (!loaded.entries[i].held)
        return read_from({});
    ReadBytes read = entry_bytes(loaded, loaded.entries[i], unread);
    if (!run.options.etags && run.made.empty())
        return read;
    return with_digest(
        std::move(read), loaded.entries[i].size, [&run, &unread, i](const std::string& sha) {
            run.etags[i] = etag_of(sha, run.options.short_etags);
            for (const WayCopies& way : run.made)
                if (!way.digests.empty() && !way.digests[i].empty() && way.digests[i] != sha &&
                    !unread)
                    unread = changed_while_read(run.loaded.names[run.loaded.entries[i].file]);
        });
}

// Writes the bytes of every entry into `out`, one after another, read in pieces, and then those
// of the compressed copies; returns the digest of all of them. `unread` says why they could not
// all be read.
std::string copy_entries(std::FILE* out, TableRun& run, std::optional<std::string>& unread)
{
    const auto piece = std::make_unique<Piece>();
    Digest digest = new_digest();
    for (std::size_t i = 0; i < run.loaded.entries.size(); ++i) {
        if (held_size(run.loaded.entries[i]) == 0)
            continue;
        const ReadBytes read = entry_read(run, i, unread);
        while (const std::size_t got = read(piece->bytes)) {
            add_bytes(digest, {piece->bytes, got});
            std::fwrite(piece->bytes, 1, got, out);
        }
    }
    for (const CopyArray& copy : run.copied) {
        add_bytes(digest, copy.bytes);
        std::fwrite(copy.bytes.data(), 1, copy.bytes.size(), out);
    }
    return digest_text(digest);
}

WriteOutput source_writer(Form form, TableRun& run)
{
    const std::vector<TableEntry>& entries = run.loaded.entries;
    switch (form) {
    case Form::portable:
        return [&run, &entries](std::FILE* out, const fs::path&) {
            std::optional<std::string> unread;
            write_table_source(out, entries, run.form, [&](const TableEntry& entry) {
                return entry_read(run, static_cast<std::size_t>(&entry - entries.data()), unread);
            });
            return unread;
        };
    case Form::incbin:
        return always([&run, &entries](std::FILE* out) {
            write_table_assembler_source(out, entries, run.bytes_path, run.copy_digest, run.form);
        });
    case Form::object:
        return always([&run, &entries](std::FILE* out) {
            write_table_object_source(out, entries, run.form);
        });
    case Form::initializer:  // not a form of a table
        break;
    }
    return {};
}

WriteOutput writer_of(Form form, PlannedOutput part, TableRun& run)
{
    const EmbedOptions& options = run.options;
    const std::vector<TableEntry>& entries = run.loaded.entries;
    switch (part.role) {
    case Role::source:
        return source_writer(form, run);
    case Role::copy:
        // The bytes of every entry, one after another, as their offsets say.
        return [&run](std::FILE* out, const fs::path&) {
            std::optional<std::string> unread;
            run.copy_digest = copy_entries(out, run, unread);
            return unread;
        };
    case Role::object: {
        // The arrays of the entries whose bytes the table keeps, first, in order: of each, the
        // entry.
        std::vector<std::size_t> kept;
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].held)
                kept.push_back(i);
        return object_writer(
            options, run.object_format,
            [&run, &entries, kept] {
                std::vector<ObjectArray> arrays;
                for (const std::size_t i : kept)
                    arrays.push_back({array_name(entries[i], i, run.options.table), entries[i].size,
                                      entries[i].name.empty()});
                for (const CopyArray& copy : run.copied)
                    arrays.push_back({copy.name, copy.bytes.size(), true});
                // Of the same length whatever the bytes: settled now, written last.
                if (run.form.etags_in_object)
                    arrays.push_back({etag_text_name(run.options.table), etag_text(run.form).size(),
                                      true, true});
                if (run.form.rows_in_object) {
                    // Windows' long is 4 bytes, wherever its pointers are 8.
                    const std::optional<Machine>& coff = run.object_format.coff;
                    const ElfTarget& elf = run.object_format.elf;
                    const std::size_t pointer = coff       ? (*coff == Machine::x86 ? 4 : 8)
                                                : elf.wide ? 8
                                                           : 4;
                    run.rows =
                        table_object_arrays(entries, run.options.table, arrays.size(), pointer,
                                            coff ? 4 : pointer, !coff && elf.big_endian);
                    arrays.insert(arrays.end(), run.rows.arrays.begin(), run.rows.arrays.end());
                }
                return arrays;
            },
            [&run, kept](std::size_t i, std::optional<std::string>& unread) {
                if (i < kept.size())
                    return entry_read(run, kept[i], unread);
                if (i < kept.size() + run.copied.size())
                    return read_from(run.copied[i - kept.size()].bytes);
                const std::size_t past_etags =
                    kept.size() + run.copied.size() + (run.form.etags_in_object ? 1 : 0);
                if (i >= past_etags)
                    return read_from(run.rows.bytes[i - past_etags]);
                // Every file read by now, so each ETag is of the bytes written.
                run.etag_text = etag_text(run.form);
                return read_from({reinterpret_cast<const unsigned char*>(run.etag_text.data()),
                                  run.etag_text.size()});
            });
    }
    case Role::header:
        return always(
            [&run, &entries](std::FILE* out) { write_table_header(out, entries, run.form); });
    case Role::depfile:
        return always([&run, &options, share = part.share](std::FILE* out) {
            write_dependencies(out,
                               options.depfile_targets.empty() ? options.output
                                                               : options.depfile_targets[share],
                               run.shares[share]);
        });
    }
    return {};
}

}  // namespace

int embed_table(const EmbedOptions& options, const std::string& bytes_path)
{
    const std::vector<std::string> written = files_written(options);
    Plan plan = plan_outputs(options, bytes_path);
    const std::vector<FileState> found = states_of(plan.outputs);
    TableRun run{.options = options,
                 .bytes_path = bytes_path,
                 .made = std::vector<WayCopies>(options.ways.size()),
                 .copy_etags = std::vector<std::vector<std::string>>(options.ways.size())};
    // The object's format first, since it tells how many bytes the program may link.
    std::optional<std::string> unformatted;
    if (plan.form == Form::object)
        unformatted = read_object_format(options, run.object_format);
    const TableRequest request{
        options.table,
        options.bases,
        options.list,
        options.files,
        options.folders,
        walk_rules(options, written),
        plan.form == Form::object && !unformatted ? link_limit(run.object_format) : LinkLimit{}};
    std::optional<std::string> refusal = load_table(request, run.loaded);
    if (!refusal)
        refusal = std::move(unformatted);
    if (std::optional<std::string> unsettled = prepare_columns(run, refusal.has_value()); !refusal)
        refusal = std::move(unsettled);
    // The inputs as they were looked at, so that telling them from the outputs looks at them
    // no more.
    std::unordered_map<std::string_view, const InputLook*> seen;
    for (const InputLook& look : run.loaded.looks)
        seen.emplace(look.path, &look);
    std::vector<NamedFile> inputs;
    for (const std::string& input : run.loaded.inputs) {
        const auto look = seen.find(input);
        inputs.push_back({"an input", input.c_str(), look != seen.end() ? look->second : nullptr});
    }
    if (options.list != nullptr)
        inputs.push_back({"the list", options.list});
    if (options.object_like != nullptr)
        inputs.push_back({"the object of --object-like", options.object_like});
    if (const std::optional<std::string> clash = one_file_named_twice(options, inputs)) {
        report(program, *clash);
        return 1;
    }
    if (std::optional<std::string> unmade = make_copies(run, refusal.has_value()); !refusal)
        refusal = std::move(unmade);
    place_held_bytes(run);
    run.form = form_of(run);
    run.copied = copy_arrays(run.form);
    if (refusal)
        return fail(plan.outputs, found, {*refusal});
    read_small_files_ahead(run.loaded);
    for (std::size_t i = 0; i < plan.outputs.size(); ++i)
        plan.outputs[i].write = writer_of(plan.form, plan.parts[i], run);
    return finish(plan.outputs, found,
                  looks_of_inputs(std::move(run.loaded.looks), options, written));
}
