#include "run/plan.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "c_text.h"
#include "platform/every_core.h"
#include "platform/utf8_path.h"
#include "platform/where.h"

Plan plan_outputs(const EmbedOptions& options, const std::string& bytes_path)
{
    Plan plan{options.name == nullptr && options.table == nullptr ? Form::initializer
              : options.object != nullptr                         ? Form::object
              : options.bytes != nullptr                          ? Form::incbin
                                                                  : Form::portable,
              {},
              {}};
    const auto add = [&plan](PlannedOutput part, OutputFile output) {
        plan.outputs.push_back(std::move(output));
        plan.parts.push_back(part);
    };
    add({Role::source},
        {.path = options.output,
         .content = plan.form == Form::initializer ? Content::initializer : Content::c_text});
    if (plan.form == Form::initializer)
        return plan;
    // The copy, or the object, is written before the source that brings it in, which renews
    // itself whenever the copy changes; an object changes alone.
    if (plan.form == Form::incbin || plan.form == Form::object) {
        plan.outputs[0].brings_in = plan.outputs.size();
        if (plan.form == Form::incbin)
            plan.outputs[0].copy_as_named = quoted_twice(bytes_path);
        add({plan.form == Form::incbin ? Role::copy : Role::object},
            {.path = plan.form == Form::incbin ? options.bytes : options.object,
             .content = plan.form == Form::incbin ? Content::copy : Content::object,
             .read_back = true});
    }
    if (options.header != nullptr)
        add({Role::header}, {.path = options.header, .read_back = true});
    for (std::size_t share = 0; share < options.depfiles.size(); ++share)
        add({Role::depfile, share},
            {.path = options.depfiles[share], .content = Content::dependencies, .read_back = true});
    return plan;
}

std::optional<std::string> one_file_named_twice(const EmbedOptions& options,
                                                std::vector<NamedFile> files)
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
    std::vector<FileIdentity> places(files.size());
    // An input is looked at from the current folder, found once.
    std::error_code unfound;
    const std::filesystem::path here = std::filesystem::current_path(unfound);
    std::vector<std::error_code> errors(files.size());
    on_every_core(files.size(), few_calls_a_thread, [&](std::size_t i) {
#ifndef _WIN32
        // An input looked at as the table was settled is known by its device and number then.
        if (const InputLook* seen = files[i].seen; i < inputs && seen != nullptr && seen->seen) {
            places[i].destination.exists = true;
            places[i].identified = true;
            places[i].device = seen->device;
            places[i].node = seen->node;
            return;
        }
#endif
        errors[i] =
            i < inputs && !unfound
                ? identify_existing(text_of(here / path_of(files[i].path)).c_str(), places[i])
                : identify(files[i].path, places[i]);
    });
    for (std::size_t i = 0; i < files.size(); ++i) {
        // Said of the first pair it is in.
        const std::size_t other = i < inputs ? inputs : i == 0 ? 1 : 0;
        const std::error_code& error = errors[i];
        if (error)
            return "could not tell whether " + pair(std::max(i, other), std::min(i, other)) +
                   " are one file: " + files[i].path + ": " + error.message();
    }
    for (std::size_t later = inputs; later < files.size(); ++later) {
        for (std::size_t earlier = 0; earlier < later; ++earlier) {
            std::error_code error;
            std::optional<bool> same = same_file(places[earlier], places[later], error);
            // One file by its number alone is looked at again, both paths together: a file
            // that a run at the same time replaced between the two looks may have freed its
            // number for the file it put at the other path.
            if (same && *same && places[earlier].normal != places[later].normal) {
                FileIdentity again[2];
                if (!identify(files[earlier].path, again[0]) &&
                    !identify(files[later].path, again[1]))
                    same = same_file(again[0], again[1], error);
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
