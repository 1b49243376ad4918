/*
 * Turns argv into a filled EmbedOptions and a Parsed value that tells the caller whether to run,
 * show help or the version, or stop. Leading options are stored first and their combinations
 * judged afterwards, so those checks do not depend on the order they were given in. The table form
 * then takes one path and the single forms another, and both share the checks on walking and on
 * the object. What is stored points into argv, which must outlive the options. The struct is
 * filled along the way, so after any result but run it may be half set.
 */
#include "cli/options.h"

#include "embed_options.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "c_names.h"
#include "c_rules.h"
#include "copies/compression.h"
#include "object_names.h"
#include "report.h"
#include "table/media_types.h"

namespace {

// `text` as a whole number up to `most`, of digits alone, or none.
std::optional<std::size_t> number_up_to(std::string_view text, std::size_t most)
{
    std::size_t value = 0;
    for (const char c : text) {
        // Testing value before the multiplication keeps it from passing most * 10 + 9, so where
        // that fits a size_t a long run of digits cannot wrap round to a small number. With a most
        // of 99, "1000" goes through 1, 10 and 100 and is refused at its fourth digit.
        if (c < '0' || c > '9' || value > most)
            return std::nullopt;
        value = value * 10 + static_cast<std::size_t>(c - '0');
    }
    // The last digit is added after the loop's own test, so "100" with a most of 99 is refused
    // only here. Empty text never enters the loop and would otherwise pass as 0. Leading zeros are
    // accepted: "007" is 7.
    if (text.empty() || value > most)
        return std::nullopt;
    return value;
}

// A power of two from 1 to largest_align, or 0.
std::size_t alignment(std::string_view text)
{
    // Text that is no number, or one above the limit, becomes 0 and so shares the one failure
    // value.
    const std::size_t value = number_up_to(text, largest_align).value_or(0);
    // Subtracting 1 clears the lowest set bit and sets those below it, so only a single-bit value
    // leaves nothing: 16 & 15 is 0 and gives 16, while 12 & 11 is 8 and gives 0. For 0 the
    // unsigned subtraction wraps, the result is still 0, and 0 comes back.
    return (value & (value - 1)) == 0 ? value : 0;
}

// Returns Parsed::bad itself, so that a check can report and refuse in one return statement; the
// first fault found is the one the user is told.
Parsed bad(const std::string& what, std::string_view detail = "")
{
    report(program, what + std::string(detail));
    // A string_view need not end in a null byte, so its length goes along as the precision, which
    // printf takes as an int.
    std::fprintf(stderr, "Try '%.*s --help'.\n", static_cast<int>(program.size()), program.data());
    return Parsed::bad;
}

// Gives Parsed::run for a usable name, so a caller may return the result as its own last answer.
Parsed name_fault(const char* option, const char* name)
{
    const NameFault fault = c_name_fault(name);
    if (fault == NameFault::none)
        return Parsed::run;
    return bad(std::string(option) + " \"" + name + "\" is " + std::string(fault_words(fault)) +
               "; choose another");
}

// The object that holds the bytes, for a name or a table: for one machine, and no copy besides.
Parsed check_object_options(const EmbedOptions& options)
{
    // The tests for a missing companion option come before the early return for no object; after
    // it, a stray --machine or --object-like would be ignored without a word.
    if (options.object == nullptr && options.machine != nullptr)
        return bad("--machine goes with --object");
    if (options.object == nullptr && options.object_like != nullptr)
        return bad("--object-like goes with --object");
    if (options.visibility != nullptr && options.object_like == nullptr)
        return bad("--visibility goes with --object-like");
    if (options.object == nullptr)
        return Parsed::run;
    if (options.bytes != nullptr)
        return bad("--object and --bytes do not go together");
    if (options.machine != nullptr && options.object_like != nullptr)
        return bad("--machine and --object-like do not go together");
    // Together with the test above, this leaves exactly one of --machine and --object-like set
    // from here on.
    if (options.machine == nullptr && options.object_like == nullptr)
        return bad("--object needs --machine: x64, x86 or arm64");
    if (options.machine != nullptr && !machine_named(options.machine))
        return bad("--machine takes x64, x86 or arm64, not ", options.machine);
    // A Windows image places its sections at multiples of 4096 bytes, so no more is kept.
    if (options.machine != nullptr && options.align > 4096)
        return bad("--align takes at most 4096 with --machine: a Windows image aligns its "
                   "sections to 4096 bytes");
    if (options.visibility != nullptr && !visibility_named(options.visibility))
        return bad("--visibility takes default, hidden, internal or protected, not ",
                   options.visibility);
    return Parsed::run;
}

// What walks a folder and what tells a build of the files read, in either form: each goes with
// the option it serves.
Parsed check_walk_options(const EmbedOptions& options)
{
    // Called before the table form and the single forms part, so these pairings hold for each of
    // them.
    if (options.folders.empty() &&
        (options.hidden || options.no_links || !options.include.empty() ||
         !options.exclude.empty() || !options.skip.empty() || options.skip_builds))
        return bad("--hidden, --no-links, --include, --exclude and the folders to skip go with "
                   "--directory");
    if ((!options.depfile_targets.empty() || options.depfile_links != nullptr) &&
        options.depfiles.empty())
        return bad("--depfile-target and --depfile-links go with --depfile");
    // Two depfiles take two targets or none; two with a single target are refused, since nothing
    // would tell which one it belongs to.
    if (!options.depfile_targets.empty() &&
        options.depfile_targets.size() != options.depfiles.size())
        return bad("--depfile-target is given once for each --depfile, or not at all");
    if (options.depfile_for_make && options.depfile_links == nullptr)
        return bad("--depfile-for-make goes with --depfile-links");
    return Parsed::run;
}

// The compressed copies: each way once, at a level it has, and a margin of whole percents below
// 100, of ways this program was built with.
Parsed check_compression_options(EmbedOptions& options)
{
    for (const char* asked : options.compress) {
        WayAsked way{};
        if (const std::optional<std::string> fault = read_way(asked, way))
            return bad(*fault);
        // The ways are compared without their levels, so the same way asked for at two levels is
        // refused as well.
        for (const WayAsked& earlier : options.ways)
            if (earlier.way == way.way)
                return bad("--compress names ", std::string(way.way->name) + " twice");
        options.ways.push_back(way);
    }
    if (options.copies_cache != nullptr && options.compress.empty())
        return bad("--copies-cache goes with --compress");
    if (options.short_etags && !options.etags)
        return bad("--short-etags goes with --etags");
    // A table read from disk gives each read the ETag of its SHA-256 in full.
    if (options.short_etags && options.from_disk)
        return bad("--short-etags and --from-disk do not go together");
    if (!options.compress_exclude.empty() && options.compress.empty())
        return bad("--compress-exclude goes with --compress");
    if (options.compressed_only && options.compress.empty())
        return bad("--compressed-only goes with --compress");
    // A table read from disk serves the files' own bytes, which this one would not keep.
    if (options.compressed_only && options.from_disk)
        return bad("--compressed-only and --from-disk do not go together");
    if (options.compress_margin != nullptr) {
        if (options.compress.empty())
            return bad("--compress-margin goes with --compress");
        // 0 and 99 are both accepted and 100 is not. Without the option, the margin keeps the
        // default set in EmbedOptions.
        const std::optional<std::size_t> margin = number_up_to(options.compress_margin, 99);
        if (!margin)
            return bad("--compress-margin takes a percent from 0 to 99, not ",
                       options.compress_margin);
        options.margin = static_cast<unsigned>(*margin);
    }
    // A way can be known by name and yet have no compress function. Asking for one fails the run
    // here, before any file is read, and names the library it needs.
    for (const WayAsked& asked : options.ways)
        if (asked.way->compress == nullptr)
            return bad("--compress=" + std::string(asked.way->name) + " needs " +
                       std::string(asked.way->library) +
                       ", which this vortell-embed was built without");
    return Parsed::run;
}

// The table form: every operand is a file, and what the single forms take alone is refused.
Parsed check_table_options(int argc, const char* const argv[], int i, bool ended,
                           EmbedOptions& options)
{
    if (options.name != nullptr)
        return bad("--name and --table do not go together");
    // Parsing stopped at the first operand, so an option after it would otherwise be taken for a
    // file name. A lone "-" passes, and so does everything after --.
    for (int operand = i; !ended && operand < argc; ++operand)
        if (argv[operand][0] == '-' && argv[operand][1] != '\0')
            return bad("options go before the files, not after them: ", argv[operand]);
    for (const char* rule : options.media_type_rules)
        if (!media_type_rule(rule))
            return bad("--media-type takes SUFFIX=TYPE, not ", rule);
    if (!options.media_type_rules.empty() && !options.media_types)
        return bad("--media-type goes with --media-types");
    // This also fills options.ways and options.margin, so it is more than a check.
    if (check_compression_options(options) == Parsed::bad)
        return Parsed::bad;
    if (options.output == nullptr)
        return bad("-o OUTPUT is required");
    if (options.type != nullptr) {
        const std::optional<ValueStyle> style = value_style(options.type[0]);
        // The value must be one letter: "d" passes and "dec" does not. Reading type[1] stays in
        // bounds because take_option refuses an empty value, so type[0] is never the terminator.
        if (!style || options.type[1] != '\0')
            return bad("--type takes d or h, not ", options.type);
        options.style = *style;
    }
    // A view into argv, not a copy. It may be empty, which is no error here, as files can also
    // come from --list or --directory.
    options.files = {argv + i, static_cast<std::size_t>(argc - i)};
    if (check_object_options(options) == Parsed::bad)
        return Parsed::bad;
    return name_fault("--table", options.table);
}

// Takes the option at argv[i], and its value from the same argument or the next one.
Parsed take_option(int argc, const char* const argv[], int& i, EmbedOptions& options)
{
    const std::string_view argument = argv[i];
    // An option that takes a value. Either `into` or `each` is set: `into` holds a single value
    // and must still be null when it is stored, while `each` collects every value in the order
    // given.
    struct Spec {
        std::string_view short_name, long_name;
        const char** into;
        std::vector<const char*>* each = nullptr;  // an option that may be given again
        bool may_be_empty = false;  // a visibility may be none, as a target without a preset gives
    };
    const Spec specs[] = {{"-o", "--output", &options.output},
                          {"-n", "--name", &options.name},
                          {"", "--header", &options.header},
                          {"", "--bytes", &options.bytes},
                          {"", "--object", &options.object},
                          {"", "--machine", &options.machine},
                          {"", "--object-like", &options.object_like},
                          {"", "--visibility", &options.visibility, nullptr, true},
                          {"-t", "--table", &options.table},
                          {"", "--base", nullptr, &options.bases},
                          {"", "--list", &options.list},
                          {"", "--type", &options.type},
                          {"", "--directory", nullptr, &options.folders},
                          {"", "--include", nullptr, &options.include},
                          {"", "--exclude", nullptr, &options.exclude},
                          {"", "--skip-folder", nullptr, &options.skip},
                          {"", "--depfile", nullptr, &options.depfiles},
                          {"", "--depfile-target", nullptr, &options.depfile_targets},
                          {"", "--depfile-links", &options.depfile_links},
                          {"", "--media-type", nullptr, &options.media_type_rules},
                          {"", "--compress", nullptr, &options.compress},
                          {"", "--compress-margin", &options.compress_margin},
                          {"", "--compress-exclude", nullptr, &options.compress_exclude},
                          {"", "--copies-cache", &options.copies_cache},
                          {"", "--align", &options.align_text}};
    for (const Spec& spec : specs) {
        const char* value = nullptr;
        if (argument == spec.long_name ||
            (!spec.short_name.empty() && argument == spec.short_name)) {
            // The next argument is taken as the value whatever it looks like, so "-o --nul" names
            // an output called --nul.
            if (i + 1 >= argc)
                return bad("a value is missing after ", argument);
            // Moves the caller's index onto the value, so that the caller's loop steps past both
            // arguments.
            value = argv[++i];
        } else if (argument.size() > spec.long_name.size() &&
                   argument.starts_with(spec.long_name) && argument[spec.long_name.size()] == '=') {
            // The = must follow the name directly, which keeps --object from claiming
            // --object-like=x: the character after its eight is a dash.
            value = argv[i] + spec.long_name.size() + 1;
        } else if (!spec.short_name.empty() && argument.size() > 2 &&
                   argument.starts_with(spec.short_name)) {
            // The value begins right after the two characters of the short name: "-oout.c" gives
            // "out.c", and "-o=x" gives "=x".
            value = argv[i] + 2;
        } else {
            continue;
        }
        // An empty value names no file, folder or pattern.
        if (*value == '\0' && !spec.may_be_empty)
            return bad(std::string(spec.long_name) + " takes a value, not an empty one");
        // An option of one value given twice is a mistake whichever was meant: the one not
        // taken would be lost without a word.
        if (spec.each != nullptr)
            spec.each->push_back(value);
        else if (*spec.into != nullptr)
            return bad(std::string(spec.long_name) + " is given twice");
        else
            *spec.into = value;
        return Parsed::run;
    }
    // The caller has tried the flags already, so a flag written with a value, such as --nul=1,
    // ends here too.
    return bad("unknown option ", argument);
}

}  // namespace

Parsed parse_embed_options(int argc, const char* const argv[], EmbedOptions& options)
{
    // argv[0] is the program's own name.
    int i = 1;
    bool ended = false;  // by --, after which nothing is an option
    // Options come first: an operand such as an END of -1 is never taken for one.
    for (; i < argc && argv[i][0] == '-' && argv[i][1] != '\0'; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--") {
            // Steps past the -- itself, as leaving the loop by break skips its increment.
            ++i;
            ended = true;
            break;
        }
        // Answers at once, without looking at later arguments or at combinations; a bad option
        // before it has already been refused.
        if (argument == "-h" || argument == "--help")
            return Parsed::help;
        if (argument == "--version")
            return Parsed::version;
        // Options without a value, each matched whole and tied to the bool it sets. Giving one
        // twice changes nothing.
        const struct {
            std::string_view name;
            bool* set;
        } flags[] = {{"--nul", &options.nul},
                     {"--etags", &options.etags},
                     {"--short-etags", &options.short_etags},
                     {"--media-types", &options.media_types},
                     {"--compressed-only", &options.compressed_only},
                     {"--from-disk", &options.from_disk},
                     {"--hidden", &options.hidden},
                     {"--no-links", &options.no_links},
                     {"--depfile-for-make", &options.depfile_for_make},
                     {"--skip-build-folders", &options.skip_builds}};
        bool is_flag = false;
        for (const auto& flag : flags) {
            if (argument == flag.name) {
                *flag.set = true;
                is_flag = true;
            }
        }
        if (is_flag)
            continue;
        // May advance i by one more when the value is an argument of its own.
        if (take_option(argc, argv, i, options) == Parsed::bad)
            return Parsed::bad;
    }
    // The assignment inside the condition stores the parsed alignment, and 0 stands for bad text.
    // Without --align the default of 1 stays. This must come before the object checks, which
    // compare options.align with 4096.
    if (options.align_text != nullptr && (options.align = alignment(options.align_text)) == 0)
        return bad("--align takes a power of two from 1 to " + std::to_string(largest_align) +
                       ", not ",
                   options.align_text);
    if (check_walk_options(options) == Parsed::bad)
        return Parsed::bad;
    if (options.table != nullptr)
        return check_table_options(argc, argv, i, ended, options);
    // From here on there is no table, so options that only the table form reads are refused
    // instead of being dropped silently.
    if (!options.bases.empty() || options.list != nullptr || options.type != nullptr ||
        options.etags || options.short_etags || options.media_types ||
        !options.media_type_rules.empty() || !options.compress.empty() ||
        options.compress_margin != nullptr || options.copies_cache != nullptr ||
        !options.compress_exclude.empty() || options.compressed_only || options.from_disk)
        return bad("--base, --list, --type, --etags, the media types, the compressed copies and "
                   "--from-disk go with --table");
    if (!options.folders.empty() || !options.depfiles.empty())
        return bad("--directory and --depfile go with --table");
    // Between one and four remain valid: INPUT, TYPE, START and END. With --name only INPUT is
    // needed; without it TYPE is needed too.
    const int operands = argc - i;
    // The linkable form has a value style of its own; the tool's form is the tool's.
    if (operands < 1 && options.name != nullptr)
        return bad("INPUT is required");
    if (operands < 2 && options.name == nullptr)
        return bad("INPUT and TYPE are required");
    // With i at INPUT, argv[i + 4] is the first operand too many, and it exists because there are
    // at least five.
    if (operands > 4)
        return bad("too many operands, from ", argv[i + 4]);
    // An option among the operands would be read as a bound, or ignored, so it is refused;
    // an END such as -1 is a number, and after -- everything is an operand.
    for (int operand = i + 1; !ended && operand < argc; ++operand) {
        const char* text = argv[operand];
        // "-1" passes because a digit follows the dash, "-" passes because nothing does, and "-x"
        // is refused.
        if (text[0] == '-' && text[1] != '\0' && !(text[1] >= '0' && text[1] <= '9'))
            return bad("options go before INPUT, not after it: ", text);
    }
    if (options.output == nullptr)
        return bad("-o OUTPUT is required");
    if (options.name != nullptr && name_fault("--name", options.name) == Parsed::bad)
        return Parsed::bad;
    if (options.name == nullptr &&
        (options.header != nullptr || options.bytes != nullptr || options.object != nullptr ||
         options.machine != nullptr || options.object_like != nullptr || options.align != 1 ||
         options.nul))
        return bad("--header, --bytes, --object, --machine, --align and --nul go with --name or "
                   "--table");
    // Without --name, the test above has already refused the other object options, so a stray
    // --visibility is what this can still catch.
    if (check_object_options(options) == Parsed::bad)
        return Parsed::bad;
    // Operands not given stay null, which keeps an absent START or END apart from one given as 0.
    options.request = {argv[i], operands > 1 ? argv[i + 1] : nullptr,
                       operands > 2 ? argv[i + 2] : nullptr, operands > 3 ? argv[i + 3] : nullptr};
    return Parsed::run;
}

void write_embed_help(std::FILE* out)
{
    // The option list is an argument to %s, so a percent sign in it prints as it is; one added to
    // this literal would have to be doubled.
    std::fprintf(
        out,
        "Usage: vortell-embed [OPTION]... -o OUTPUT INPUT TYPE [START [END]]\n"
        "  or:  vortell-embed -n ID [OPTION]... -o OUTPUT INPUT [TYPE [START [END]]]\n"
        "  or:  vortell-embed -t TABLE [OPTION]... -o OUTPUT [FILE]...\n"
        "Writes into OUTPUT exactly what 'vortell INPUT TYPE [START [END]]' prints, for builds:\n"
        "OUTPUT is replaced only by a complete file and only when its content changes; when\n"
        "nothing can be written, no OUTPUT is left and the reason goes to standard error.\n"
        "OUTPUT, the header and the copy of the bytes must be files apart from each other and\n"
        "from every input; a device or FIFO is written through, never replaced.\n"
        "\n"
        "%s"
        "--bytes, --object, --header, --align and --nul go with --name or --table.\n"
        "\n"
        "Options go before INPUT. TYPE: d or D for decimal values, h or H for hexadecimal\n"
        "(its first letter counts; hexadecimal where --name has none). START, END: the first\n"
        "position written and the one after the last; 0 and the file's length by default, read\n"
        "as vortell reads them; an INPUT of more than 65535 bytes takes none.\n"
        "Exit status: 0 when OUTPUT holds the result, 1 otherwise.\n",
        embed_options_help);
}
