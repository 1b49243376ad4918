// Fuzzes vortell-embed's command line. An input is the arguments, each ended by a NUL (the last
// by the input's end). Whatever the parser takes for a run must be one that the run can make:
// an output, an alignment it takes, a name and a table that generated C may have, no form
// asked for twice, an object for a machine it knows, a depfile for each target, a type of one
// letter, media type rules it can follow, ways of compressing it was built with, each once, a
// margin below 100, and the files among the arguments.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "c_names.h"
#include "c_rules.h"
#include "cli/options.h"
#include "coff_object_writer.h"
#include "copies/compression.h"
#include "elf_object_writer.h"
#include "table/media_types.h"

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "vortell fuzzer: the options were taken with %s\n", what);
    std::abort();
}

bool a_name(const char* name)
{
    return name == nullptr || c_name_fault(name) == NameFault::none;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    std::vector<std::string> arguments{"vortell-embed"};
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    while (!rest.empty() && arguments.size() < 64) {
        const std::size_t end = std::min(rest.find('\0'), rest.size());
        arguments.emplace_back(rest.substr(0, end));
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    std::vector<const char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    argv.push_back(nullptr);

    EmbedOptions options;
    if (parse_embed_options(static_cast<int>(arguments.size()), argv.data(), options) !=
        Parsed::run)
        return 0;
    if (options.output == nullptr)
        fail("no output");
    if (options.align == 0 || options.align > largest_align ||
        (options.align & (options.align - 1)))
        fail("an alignment it does not take");
    if (!a_name(options.name) || !a_name(options.table))
        fail("a name that generated C cannot have");
    if (options.name != nullptr && options.table != nullptr)
        fail("both a name and a table");
    // An object for one machine, COFF's or that of an ELF object to write like, with no copy.
    if (options.object != nullptr &&
        (options.bytes != nullptr ||
         (options.machine == nullptr) == (options.object_like == nullptr) ||
         (options.machine != nullptr && !machine_named(options.machine))))
        fail("an object it cannot write");
    if ((options.machine != nullptr || options.object_like != nullptr) && options.object == nullptr)
        fail("a machine without an object");
    if (options.visibility != nullptr &&
        (options.object_like == nullptr || !visibility_named(options.visibility)))
        fail("a visibility it cannot give");
    if (!options.depfile_targets.empty() &&
        options.depfile_targets.size() != options.depfiles.size())
        fail("depfiles and targets that do not pair");
    if (options.type != nullptr &&
        (std::strlen(options.type) != 1 || value_style(options.type[0]) != options.style))
        fail("a type that is not its style");
    for (const char* rule : options.media_type_rules)
        if (!options.media_types || !media_type_rule(rule))
            fail("a media type rule it cannot follow");
    if ((options.etags || options.media_types || options.from_disk) && options.table == nullptr)
        fail("a table's texts without a table");
    if (options.ways.size() != options.compress.size())
        fail("a way of compressing not read");
    for (std::size_t i = 0; i < options.ways.size(); ++i) {
        const WayAsked& asked = options.ways[i];
        const std::string_view named = options.compress[i];
        if (options.table == nullptr || asked.way == nullptr || asked.way->compress == nullptr ||
            named.substr(0, named.find(':')) != asked.way->name ||
            asked.level < asked.way->lowest || asked.level > asked.way->highest)
            fail("a way of compressing it cannot take");
        for (std::size_t j = 0; j < i; ++j)
            if (options.ways[j].way == asked.way)
                fail("a way of compressing twice");
    }
    if (options.margin > 99 ||
        ((options.compress_margin != nullptr || options.copies_cache != nullptr) &&
         options.compress.empty()))
        fail("a margin or a cache without copies");
    if (options.table != nullptr) {
        if (!options.files.empty() &&
            (options.files.data() < argv.data() ||
             options.files.data() + options.files.size() > argv.data() + arguments.size()))
            fail("files outside the arguments");
    } else if (options.request.infile == nullptr) {
        fail("no input");
    }
    return 0;
}
