#include "run/one_file.h"

#include <cstdio>
#include <vector>

#include "c_source_writer.h"
#include "c_text.h"
#include "commit/input_looks.h"
#include "hash/digest.h"
#include "report.h"
#include "request.h"
#include "run/finish.h"
#include "run/object_output.h"
#include "run/plan.h"
#include "run/writers.h"

namespace {

// What the writers of one file write from: all settled once the file is loaded, but for the
// object's digest, which the object's writer gives before the source's writer reads it.
struct OneFile {
    const EmbedOptions& options;
    const std::string& bytes_path;
    Excerpt excerpt;
    ObjectFormat object_format;
    std::string object_digest;
};

WriteOutput writer_of(Form form, Role role, OneFile& run)
{
    const EmbedOptions& options = run.options;
    const std::span<const unsigned char> bytes = run.excerpt.range();
    // Only the linkable form has a name.
    const LinkableForm linkable{options.name != nullptr ? options.name : "", options.align,
                                options.nul};
    switch (role) {
    case Role::source:
        switch (form) {
        case Form::initializer:
            return always([&run, bytes](std::FILE* out) {
                write_tool_output(out, bytes, run.excerpt.style);
            });
        case Form::portable:
            return always([&run, bytes, linkable](std::FILE* out) {
                write_c_source(out, bytes, run.excerpt.style, linkable);
            });
        case Form::incbin:
            return always([&run, bytes, linkable](std::FILE* out) {
                write_assembler_source(out, bytes.size(), run.bytes_path, digest_text(bytes),
                                       linkable);
            });
        case Form::object:
            return always([&run, bytes, linkable](std::FILE* out) {
                write_object_source(out, bytes.size(), run.object_digest, linkable);
            });
        }
        break;
    case Role::copy:
        return always([bytes](std::FILE* out) { std::fwrite(bytes.data(), 1, bytes.size(), out); });
    case Role::object:
        return object_writer(
            options, run.object_format,
            [&options, bytes] { return std::vector<ObjectArray>{{options.name, bytes.size()}}; },
            [bytes](std::size_t, std::optional<std::string>&) { return read_from(bytes); },
            run.object_digest);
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
    OneFile run{options, bytes_path, {}, {}, {}};
    const Refusal refusal = plan.form == Form::initializer
                                ? load_request(options.request, run.excerpt)
                                : load_linkable_request(options.request, run.excerpt);
    if (refusal != Refusal::none)
        return fail(plan.outputs, found, {refusal_message(refusal, options.request)});
    if (plan.form == Form::object)
        if (std::optional<std::string> unread = read_object_format(options, run.object_format))
            return fail(plan.outputs, found, {*unread});
    for (std::size_t i = 0; i < plan.outputs.size(); ++i)
        plan.outputs[i].write = writer_of(plan.form, plan.parts[i].role, run);
    return finish(plan.outputs, found, looks);
}
