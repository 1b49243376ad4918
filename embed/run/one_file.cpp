#include "run/one_file.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "c_source_writer.h"
#include "c_text.h"
#include "commit/input_looks.h"
#include "hash/digest.h"
#include "platform/regular_file.h"
#include "platform/utf8_path.h"
#include "report.h"
#include "request.h"
#include "run/finish.h"
#include "run/object_output.h"
#include "run/plan.h"
#include "run/writers.h"
#include "table/table_bytes.h"

namespace fs = std::filesystem;

namespace {

// What the writers of one file write from: all settled once the file is loaded, but for the
// digests of the copy and of the object, which their writers give before the source's writer
// reads them.
struct OneFile {
    const EmbedOptions& options;
    const std::string& bytes_path;
    Excerpt excerpt;  // the range, loaded; or, for a file read in pieces, its bounds alone
    bool in_pieces = false;
    ObjectFormat object_format;
    std::string copy_digest;
};

// Loads the file of the request, or, for the linkable form of a regular file too large for
// positions, settles it to be read in pieces as the outputs are written, so that memory holds a
// piece, not the file, up to the most that `limit` gives.
Refusal load(const EmbedOptions& options, Form form, const LinkLimit& limit, OneFile& run)
{
    const Request& request = options.request;
    if (form == Form::initializer)
        return load_request(request, run.excerpt);
    std::error_code error;
    const fs::path file = path_of(request.infile);
    const std::uintmax_t size = fs::is_regular_file(file, error) ? fs::file_size(file, error) : 0;
    if (error || size <= max_image_length)
        return load_linkable_request(request, run.excerpt);
    if (std::FILE* opened = open_regular(file); opened != nullptr)
        std::fclose(opened);
    else
        return Refusal::not_opened;
    run.in_pieces = true;
    return settle_large_request(request, size, limit, run.excerpt);
}

// The bytes of the range, as they were loaded or read in pieces as they were settled; `problem`
// says why they could not all be read so.
ReadBytes bytes_of(const OneFile& run, std::optional<std::string>& problem)
{
    const char* infile = run.options.request.infile;
    if (run.in_pieces)
        return read_settled(infile, infile, run.excerpt.end, problem);
    return read_from(run.excerpt.range());
}

WriteOutput writer_of(Form form, Role role, OneFile& run)
{
    const EmbedOptions& options = run.options;
    const std::size_t size = run.excerpt.end - run.excerpt.start;
    // Only the linkable form has a name.
    const LinkableForm linkable{options.name != nullptr ? options.name : "", options.align,
                                options.nul};
    switch (role) {
    case Role::source:
        switch (form) {
        case Form::initializer:
            return always([&run](std::FILE* out) {
                write_tool_output(out, run.excerpt.range(), run.excerpt.style);
            });
        case Form::portable:
            return [&run, size, linkable](std::FILE* out, const fs::path&) {
                std::optional<std::string> problem;
                write_c_source(out, size, bytes_of(run, problem), run.excerpt.style, linkable);
                return problem;
            };
        case Form::incbin:
            return always([&run, size, linkable](std::FILE* out) {
                write_assembler_source(out, size, run.bytes_path, run.copy_digest, linkable);
            });
        case Form::object:
            return always(
                [size, linkable](std::FILE* out) { write_object_source(out, size, linkable); });
        }
        break;
    case Role::copy:
        // The bytes as they are, and their digest for the source.
        return [&run](std::FILE* out, const fs::path&) {
            std::optional<std::string> problem;
            const ReadBytes read = bytes_of(run, problem);
            const auto piece = std::make_unique<Piece>();
            Digest digest = new_digest();
            while (const std::size_t got = read(piece->bytes)) {
                add_bytes(digest, {piece->bytes, got});
                std::fwrite(piece->bytes, 1, got, out);
            }
            run.copy_digest = digest_text(digest);
            return problem;
        };
    case Role::object:
        return object_writer(
            options, run.object_format,
            [&options, size] { return std::vector<ObjectArray>{{options.name, size}}; },
            [&run](std::size_t, std::optional<std::string>& problem) {
                return bytes_of(run, problem);
            });
    case Role::header:
        return always([&options](std::FILE* out) { write_c_header(out, options.name); });
    case Role::depfile:
        break;
    }
    return {};
}

}  // namespace

int embed_one_file(const EmbedOptions& options, const std::string& bytes_path)
{
    std::vector<NamedFile> inputs{{"INPUT", options.request.infile}};
    if (options.object_like != nullptr)
        inputs.push_back({"the object of --object-like", options.object_like});
    if (const std::optional<std::string> clash = one_file_named_twice(options, inputs)) {
        report(program, *clash);
        return 1;
    }
    Plan plan = plan_outputs(options, bytes_path);
    const std::vector<FileState> found = states_of(plan.outputs);
    std::vector<InputLook> looks;
    if (const InputLook input = look_at_input(options.request.infile, options.request.infile);
        input.seen && input.size != 0)
        looks.push_back(input);
    OneFile run{options, bytes_path, {}, false, {}, {}};
    // The object's format first, since it tells how large a file the program may link.
    std::optional<std::string> unformatted;
    if (plan.form == Form::object)
        unformatted = read_object_format(options, run.object_format);
    const LinkLimit limit =
        plan.form == Form::object && !unformatted ? link_limit(run.object_format) : LinkLimit{};
    const Refusal refusal = load(options, plan.form, limit, run);
    if (refusal != Refusal::none)
        return fail(plan.outputs, found, {refusal_message_with_reason(refusal, options.request)});
    if (unformatted)
        return fail(plan.outputs, found, {*unformatted});
    for (std::size_t i = 0; i < plan.outputs.size(); ++i)
        plan.outputs[i].write = writer_of(plan.form, plan.parts[i].role, run);
    return finish(plan.outputs, found, looks);
}
