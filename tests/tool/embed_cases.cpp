// vortell-embed writing the tool's output as a build wants it, and the command lines it refuses:
// bad usage, options among operands, a file named twice, names generated C cannot take; and
// what OUTPUT already is.
#include "tool_table.h"

namespace {

// The companion for builds: the tool's very output, written into a file as a build wants it.
INSTANTIATE_TEST_SUITE_P(
    Embed, Tool,
    CASES(ToolCase{"WholeFile", "vortell-embed -o out fourteen d && cat out", worked_decimal, 0},
          ToolCase{"EveryByteValue", "vortell-embed -oout all h && cat out",
                   every_byte_value("%#4x"), 0},
          ToolCase{"Range", "vortell-embed -o out fourteen h 2 5 && cat out",
                   values(" 0x2, 0x3, 0x4"), 0},
          ToolCase{"EndOperandLikeAnOption", "vortell-embed -o out fourteen d 12 -1 && cat out",
                   values("  12,  13"), 0},
          ToolCase{"LongOptionAndDashDash", "vortell-embed --output=out -- fourteen H && cat out",
                   worked_hexadecimal, 0},
          ToolCase{"EmptyRangeWhateverTheType", "vortell-embed -o out fourteen x 20 && cat out",
                   empty_initializer, 0},
          ToolCase{"ChangedOutputIsReplaced",
                   "printf stale >out && vortell-embed -o out fourteen d && cat out",
                   worked_decimal, 0},
          ToolCase{"UnchangedOutputKeepsItsTime",
                   "vortell-embed -o out fourteen d && touch -t 200001010000 out && "
                   "vortell-embed -o out fourteen d && [ out -ot fourteen ] && cat out",
                   worked_decimal, 0},
          ToolCase{.name = "LeavesNothingElseBeside",
                   .command = "mkdir o && vortell-embed -o o/out fourteen d && ls -A o",
                   .out = "out\n",
                   .status = 0,
                   .shell_text = true},
          ToolCase{"Version", "vortell-embed --version", "vortell-embed " VORTELL_VERSION "\n", 0},
          // Written whole before its first line is read: a reader that stops early is not checked
          // here.
          ToolCase{"Help", "vortell-embed --help >help.txt && head -n 1 help.txt",
                   "Usage: vortell-embed [OPTION]... -o OUTPUT INPUT TYPE [START [END]]\n", 0},
          ToolCase{
              .name = "HelpToAFullDisk",
              .command = "vortell-embed --help >/dev/full",
              .out = "",
              .status = 1,
              .err = "vortell-embed: could not write standard output: No space left on device\n",
              .posix_only = "writes to /dev/full"}),
    case_name);

// Commands that go on after the tool save its status in s, since a later ls, rm or cmp would
// replace it, and end with exit $s; 99 marks a failed side check, so it cannot pass for the
// expected 1. Where ls runs before the exit, a leftover file shows up in the output and fails the
// case. Table limits apply to the sum: 600M is 629145600 bytes and fits, two make 1258291200, over
// 1073741824, so the message names h2. LargeFileInPieces expects success: ulimit -v 40000 counts
// KiB, about 41 MB, less than the 64000000 bytes read.
INSTANTIATE_TEST_SUITE_P(
    EmbedFails, Tool,
    CASES(
        ToolCase{"MissingInput", LEAVES_NOTHING("vortell-embed -o out missing d"), "", 1,
                 "vortell-embed: Could not open the requested file \"missing\": No such file or "
                 "directory\n"},
        // The system's reason, in every form.
        ToolCase{"InputIsAFolder", LEAVES_NOTHING("vortell-embed -o out folder d"), "", 1,
                 "vortell-embed: Could not open the requested file \"folder\": Is a directory\n"},
        ToolCase{"InputIsAFolderOfALinkableForm", "vortell-embed -n x -o x.c folder", "", 1,
                 "vortell-embed: Could not open the requested file \"folder\": Is a directory\n"},
        ToolCase{"InputOfATableIsAFolder", "vortell-embed -t t -o t.c fourteen folder", "", 1,
                 "vortell-embed: Could not open the requested file \"folder\": Is a directory\n"},
        ToolCase{"TooLarge", LEAVES_NOTHING("vortell-embed -o out over d"), "", 1,
                 "vortell-embed: The requested file \"over\" is larger than 65535 bytes\n"},
        ToolCase{"UnknownType", LEAVES_NOTHING("vortell-embed -o out fourteen x"), "", 1,
                 "vortell-embed: Unknown type \"x\": expected D or H\n"},
        ToolCase{"UnknownTypeOfTheLinkableForm",
                 LEAVES_NOTHING("vortell-embed -n x -o out fourteen q"), "", 1,
                 "vortell-embed: Unknown type \"q\": expected D or H\n"},
        // Only what vortell-embed writes is removed: a file of the user's named by mistake stays.
        ToolCase{"KeepsAFileItDidNotWrite",
                 "printf png >logo.png; vortell-embed -o logo.png logo.inc h; s=$?; cat logo.png; "
                 "exit $s",
                 "png", 1,
                 "vortell-embed: Could not open the requested file \"logo.inc\": No such file or "
                 "directory\n"},
        ToolCase{"KeepsAFileThatBeginsAsAnInitializer",
                 FILE_KEPT("settings.json",
                           "printf '\\n{\\n  \"volume\": 11\\n}\\n' >settings.json",
                           "vortell-embed -o settings.json missing h"),
                 "", 1,
                 "vortell-embed: Could not open the requested file \"missing\": No such file or "
                 "directory\n"},
        ToolCase{"KeepsAHandWrittenInitializer",
                 FILE_KEPT("palette.inc",
                           "printf '\\n{\\n 255, 0, 0, /* red */\\n};\\n\\n' >palette.inc",
                           "vortell-embed -o palette.inc missing h"),
                 "", 1,
                 "vortell-embed: Could not open the requested file \"missing\": No such file or "
                 "directory\n"},
        ToolCase{"KeepsAnEditedSource",
                 FILE_KEPT("gen.c",
                           "vortell-embed -n x -o gen.c fourteen && echo '/* mine */' >>gen.c",
                           "vortell-embed -n x -o gen.c missing"),
                 "", 1,
                 "vortell-embed: Could not open the requested file \"missing\": No such file or "
                 "directory\n"},
        // A copy of the bytes is proven by the source that brings it in: one that the stale source
        // does not name, or whose bytes are not the ones that source records, stays.
        // The stale source goes all the same.
        ToolCase{"KeepsACopyNamedByMistake",
                 "vortell-embed -n logo --bytes=logo.bytes -o logo.c fourteen && "
                 "printf 'int main(void);\\n' >main.c && cp main.c kept && "
                 "vortell-embed -n logo --bytes=main.c -o logo.c missing; s=$?; "
                 "ls logo.c 2>/dev/null; cmp -s main.c kept && exit $s; exit 99",
                 "", 1,
                 "vortell-embed: Could not open the requested file \"missing\": No such file or "
                 "directory\n"},
        ToolCase{"KeepsACopyChangedSince",
                 "vortell-embed -n x --bytes=x.bin -o x.c fourteen && printf mine >x.bin && "
                 "vortell-embed -n x --bytes=x.bin -o x.c missing; s=$?; ls x.*; exit $s",
                 "x.bin\n", 1,
                 "vortell-embed: Could not open the requested file \"missing\": No such file or "
                 "directory\n",
                 true},
        ToolCase{"OutputIsAFolder",
                 "mkdir folder_out && vortell-embed -o folder_out fourteen d; "
                 "s=$?; [ -d folder_out ] && exit $s; exit 99",
                 "", 1, "vortell-embed: could not replace folder_out: Is a directory\n"},
        ToolCase{"OutputIsALinkToAFolder",
                 "mkdir f && ln -s f l && vortell-embed -o l fourteen d; "
                 "s=$?; [ -L l ] && [ -d f ] && exit $s; exit 99",
                 "", 1, "vortell-embed: could not replace l: Is a directory\n"},
        // One folder spelled two ways is held once: a second hold of it would wait for the first.
        ToolCase{"OneFolderSpelledTwice",
                 "vortell-embed -n x --header=x.h -o ./x.c fourteen && "
                 "timeout 60 vortell-embed -n x --header=x.h -o ./x.c missing; s=$?; "
                 "ls x.* 2>/dev/null; exit $s",
                 "", 1,
                 "vortell-embed: Could not open the requested file \"missing\": No such file or "
                 "directory\n"},
        ToolCase{"OutputEndsInASeparator",
                 "vortell-embed -o sep/ fourteen d; s=$?; ls sep 2>/dev/null; exit $s", "", 1,
                 "vortell-embed: could not write sep/: Is a directory\n"},
        ToolCase{"OutputFolderMissing", "vortell-embed -o nowhere/out fourteen d", "", 1,
                 "vortell-embed: could not write nowhere/out: No such file or directory\n"},
        ToolCase{
            .name = "CurrentFolderRemoved",
            .command = "mkdir gone && cd gone && rmdir ../gone && "
                       "vortell-embed -n x --bytes=x.bin -o ../x.c ../fourteen; s=$?; cd .. && "
                       "ls x.* 2>/dev/null; exit $s",
            .out = "",
            .status = 1,
            .err = "vortell-embed: could not find the current folder: No such file or directory\n",
            .posix_only = "removes the current folder"},
        ToolCase{
            .name = "CurrentFolderRemovedBeforeATable",
            .command = "mkdir gone && cd gone && rmdir ../gone && vortell-embed -t t -o ../t.c "
                       "../fourteen",
            .out = "",
            .status = 1,
            .err = "vortell-embed: could not find the current folder: No such file or directory\n",
            .posix_only = "removes the current folder"},
        // A reader that stops early: the rest cannot be written, which is said, not a silent end.
        ToolCase{
            .name = "FifoReaderStopsEarly",
            .command = "mkfifo early && { head -c 10 early >/dev/null & } && "
                       "vortell-embed -o early max h; s=$?; wait; [ -p early ] && exit $s; exit 99",
            .out = "",
            .status = 1,
            .err = "vortell-embed: could not write early: Broken pipe\n",
            .posix_only = "makes a FIFO"},
        // What no program is sure to link is refused before it is read, whole or in a table.
        ToolCase{
            .name = "FileTooLargeToLink",
            .command = "truncate -s 3G huge && vortell-embed -n x --bytes=x.bin -o x.c huge; s=$?; "
                       "rm -f huge; ls x.* 2>/dev/null; exit $s",
            .out = "",
            .status = 1,
            .err = "vortell-embed: The requested file \"huge\" is larger than 1073741824 bytes, "
                   "the most a program is sure to link\n",
            .posix_only = "makes a sparse file"},
        ToolCase{
            .name = "FileTooLargeToLinkInATable",
            .command = "truncate -s 5G huge && vortell-embed -t t --bytes=t.bin -o t.c huge; s=$?; "
                       "rm -f huge; ls t.* 2>/dev/null; exit $s",
            .out = "",
            .status = 1,
            .err = "vortell-embed: The requested file \"huge\" is larger than 1073741824 bytes, "
                   "the most a program is sure to link\n",
            .posix_only = "makes a sparse file"},
        ToolCase{.name = "TableTooLargeToLink",
                 .command = "truncate -s 600M h1 && truncate -s 600M h2 && "
                            "vortell-embed -t t --bytes=t.bin -o t.c h1 h2; s=$?; rm -f h1 h2; "
                            "ls t.* 2>/dev/null; exit $s",
                 .out = "",
                 .status = 1,
                 .err = "vortell-embed: the files of the table hold more than 1073741824 bytes "
                        "together, the most a program is sure to link, from \"h2\" on\n",
                 .posix_only = "makes sparse files"},
        // A COFF object takes what its offsets hold (an ELF object for x86-64 takes more: the
        // beyond_a_gib test; one for another machine, what any program is sure to link: the
        // elf_objects tests).
        ToolCase{
            .name = "FileTooLargeForCoff",
            .command = "truncate -s 5G huge && vortell-embed -n x --object=x.obj --machine=arm64 "
                       "-o x.c huge; s=$?; rm -f huge; ls x.* 2>/dev/null; exit $s",
            .out = "",
            .status = 1,
            .err = "vortell-embed: The requested file \"huge\" is larger than 4294967295 bytes, "
                   "the most a COFF object holds\n",
            .posix_only = "makes a sparse file"},
        ToolCase{.name = "TableTooLargeForCoff",
                 .command = "truncate -s 3G h1 && truncate -s 2G h2 && "
                            "vortell-embed -t t --object=t.obj --machine=x64 -o t.c h1 h2; s=$?; "
                            "rm -f h1 h2; ls t.* 2>/dev/null; exit $s",
                 .out = "",
                 .status = 1,
                 .err = "vortell-embed: the files of the table hold more than 4294967295 bytes "
                        "together, the most a COFF object holds, from \"h2\" on\n",
                 .posix_only = "makes sparse files"},
        // Memory that runs out while the input is read is a read that failed: a stream, which
        // tells no size, is held whole.
        ToolCase{
            .name = "NoMemoryForTheInput",
            .command = "head -c 64000000 /dev/zero | "
                       "(ulimit -v 40000 && vortell-embed -n x --bytes=x.bin -o x.c /dev/stdin); "
                       "s=$?; ls x.* 2>/dev/null; exit $s",
            .out = "",
            .status = 1,
            .err = "vortell-embed: Could not read the requested file \"/dev/stdin\"\n",
            .posix_only = "limits memory with ulimit",
            .unsanitized_only = "a sanitizer needs far more address space than the limit"},
        // A regular file is read in pieces as it is written, in every form of -n, so the same
        // limit takes it whole.
        ToolCase{.name = "LargeFileInPieces",
                 .command = "head -c 64000000 /dev/urandom >big64 && (ulimit -v 40000 && "
                            "vortell-embed -n x --bytes=x.bin -o x.c big64 && "
                            "vortell-embed -n y --object=y.obj --machine=x64 -o y.c big64 && "
                            "vortell-embed -n z -o z.c big64) && cmp big64 x.bin && "
                            "tail -c +61 y.obj | head -c 64000000 | cmp - big64 && "
                            "grep -c 'z_size = sizeof z;' z.c",
                 .out = "1\n",
                 .status = 0,
                 .err = "",
                 .posix_only = "limits memory with ulimit",
                 .unsanitized_only = "a sanitizer needs far more address space than the limit"},
        ToolCase{"NoOutput", "vortell-embed fourteen d", "", 1, bad_usage("-o OUTPUT is required")},
        ToolCase{"NoType", "vortell-embed -o out fourteen", "", 1,
                 bad_usage("INPUT and TYPE are required")},
        ToolCase{"TooManyOperands", "vortell-embed -o out fourteen d 1 2 3", "", 1,
                 bad_usage("too many operands, from 3")},
        ToolCase{"UnknownOption", "vortell-embed -x -o out fourteen d", "", 1,
                 bad_usage("unknown option -x")},
        ToolCase{"ValueMissingAtTheEnd", "vortell-embed -o", "", 1,
                 bad_usage("a value is missing after -o")},
        ToolCase{"AlignNotAPowerOfTwo", "vortell-embed -n x --align=48 -o out fourteen d", "", 1,
                 bad_usage("--align takes a power of two from 1 to 8192, not 48")},
        ToolCase{"HeaderWithoutName", "vortell-embed --header=x.h -o out fourteen d", "", 1,
                 bad_usage("--header, --bytes, --object, --machine, --align and --nul go with "
                           "--name or --table")},
        // An empty value names nothing: said so, not as a file of no name.
        ToolCase{"EmptyOutput", "vortell-embed -o '' fourteen d", "", 1,
                 bad_usage("--output takes a value, not an empty one")},
        ToolCase{"EmptyList", "vortell-embed -t t --list= -o t.c", "", 1,
                 bad_usage("--list takes a value, not an empty one")},
        ToolCase{"EmptyPattern", "vortell-embed -t t --directory=. --include= -o t.c", "", 1,
                 bad_usage("--include takes a value, not an empty one")},
        // An option of one value given twice: whichever was meant, the other would be lost.
        ToolCase{"OutputGivenTwice", "vortell-embed -o out -o other fourteen d", "", 1,
                 bad_usage("--output is given twice")},
        ToolCase{"HeaderGivenTwice",
                 "vortell-embed -n x --header=a.h --header b.h -o x.c fourteen; s=$?; "
                 "ls x.c a.h b.h 2>/dev/null; exit $s",
                 "", 1, bad_usage("--header is given twice")},
        ToolCase{"AlignGivenTwice", "vortell-embed -n x --align=4 --align=8 -o x.c fourteen", "", 1,
                 bad_usage("--align is given twice")},
        ToolCase{"TableGivenTwice", "vortell-embed -t a -t b -o x.c fourteen", "", 1,
                 bad_usage("--table is given twice")},
        ToolCase{"CacheGivenTwice",
                 "vortell-embed -t a --compress=gzip --copies-cache=c --copies-cache=d -o x.c "
                 "fourteen",
                 "", 1, bad_usage("--copies-cache is given twice")}),
    case_name);

// An option after the operands would be read as a bound, or not at all; after -- it is an
// operand like any other, and a negative END is a number.
INSTANTIATE_TEST_SUITE_P(
    EmbedOptionAmongOperands, Tool,
    CASES(ToolCase{"OutputAfterTheOperands", "vortell-embed fourteen d -o", "", 1,
                   bad_usage("options go before INPUT, not after it: -o")},
          ToolCase{"LongNameAfterTheOperands",
                   "vortell-embed -o o2 fourteen h --name=blob; s=$?; "
                   "[ -e o2 ] && echo left; exit $s",
                   "", 1, bad_usage("options go before INPUT, not after it: --name=blob")},
          ToolCase{"ShortNameAsEnd", "vortell-embed -o o3 fourteen h 0 -n", "", 1,
                   bad_usage("options go before INPUT, not after it: -n")},
          ToolCase{"OptionAsType", "vortell-embed -o o3 empty -n blob", "", 1,
                   bad_usage("options go before INPUT, not after it: -n")},
          ToolCase{"AfterDashDashAnOperand", "vortell-embed -o out -- fourteen d 0 -n && cat out",
                   empty_initializer, 0}),
    case_name);

// The user's files are never written over: OUTPUT, the header and INPUT must be three files,
// however they are spelled or linked. Each case checks that INPUT is unchanged.
#define INPUT_KEPT(command)                                                                        \
    "cp fourteen x; " command "; s=$?; cmp -s x fourteen && exit $s; exit 99"

// Two cases pin the order of the checks: with type Q, or with an input over the size limit, the
// message is still that the two are one file, so that comparison comes before the type and the
// size are judged. The path in a message is the first-named file's as the command spelled it: ./x
// or y for OUTPUT against INPUT, ./same.c for the header against OUTPUT. The two links to nothing
// end with ls of the link's target, which must print nothing: a refused run may not have created
// it through the link.
INSTANTIATE_TEST_SUITE_P(
    EmbedOneFileNamedTwice, Tool,
    CASES(
        ToolCase{"OutputIsTheInput", INPUT_KEPT("vortell-embed -o x x h"), "", 1,
                 "vortell-embed: OUTPUT and INPUT are one file: x\n"},
        ToolCase{"OutputIsTheInputSpelledOtherwise",
                 INPUT_KEPT("vortell-embed -o ./x \"$PWD/x\" h"), "", 1,
                 "vortell-embed: OUTPUT and INPUT are one file: ./x\n"},
        ToolCase{"OutputIsAHardLinkToTheInput", INPUT_KEPT("ln x y && vortell-embed -o y x h"), "",
                 1, "vortell-embed: OUTPUT and INPUT are one file: y\n"},
        ToolCase{"OutputIsASymbolicLinkToTheInput",
                 INPUT_KEPT("ln -s x y && vortell-embed -o y x h"), "", 1,
                 "vortell-embed: OUTPUT and INPUT are one file: y\n"},
        ToolCase{"OutputIsTheInputWithAnUnknownType", INPUT_KEPT("vortell-embed -o x x Q"), "", 1,
                 "vortell-embed: OUTPUT and INPUT are one file: x\n"},
        ToolCase{
            "OutputIsAnInputOverTheLimit",
            "cp over big; vortell-embed -o big big h; s=$?; cmp -s big over && exit $s; exit 99",
            "", 1, "vortell-embed: OUTPUT and INPUT are one file: big\n"},
        ToolCase{"HeaderIsTheInput",
                 "cp fourteen x; vortell-embed -n blob --header=x -o out.c x h; s=$?; "
                 "cmp -s x fourteen && [ ! -e out.c ] && exit $s; exit 99",
                 "", 1, "vortell-embed: the header and INPUT are one file: x\n"},
        ToolCase{"HeaderIsTheOutput",
                 "vortell-embed -n blob --header=same.c -o same.c fourteen h; s=$?; [ ! -e same.c "
                 "] && exit $s; exit 99",
                 "", 1, "vortell-embed: the header and OUTPUT are one file: same.c\n"},
        // A link to nothing is one file with what it names, which another output may be.
        ToolCase{
            .name = "OutputIsALinkToTheHeaderToBe",
            .command = "ln -s x.h lh.c && vortell-embed -n x --header=x.h -o lh.c fourteen; s=$?; "
                       "ls x.h 2>/dev/null; exit $s",
            .out = "",
            .status = 1,
            .err = "vortell-embed: the header and OUTPUT are one file: x.h\n",
            .posix_only = "makes a symbolic link"},
        ToolCase{.name = "OutputIsALinkToTheCopyToBe",
                 .command =
                     "ln -s x.bin lb.c && vortell-embed -n x --bytes=x.bin -o lb.c fourteen; s=$?; "
                     "ls x.bin 2>/dev/null; exit $s",
                 .out = "",
                 .status = 1,
                 .err = "vortell-embed: the copy of the bytes and OUTPUT are one file: x.bin\n",
                 .posix_only = "makes a symbolic link"},
        ToolCase{"HeaderIsTheOutputSpelledOtherwise",
                 "vortell-embed -n blob --header=./same.c -o same.c fourteen h", "", 1,
                 "vortell-embed: the header and OUTPUT are one file: ./same.c\n"}),
    case_name);

// What the linkable form may name an array: generated C compiles in every program, so keywords,
// the names the output and the C library use, and names reserved to the compiler are refused.
INSTANTIATE_TEST_SUITE_P(
    EmbedName, Tool,
    CASES(
        ToolCase{"NotAnIdentifier", "vortell-embed -n 2x -o out fourteen d", "", 1,
                 bad_usage("--name \"2x\" is not a C identifier; choose another")},
        ToolCase{
            "EndsWithUnderscore", "vortell-embed -n logo_ -o out fourteen d", "", 1,
            bad_usage("--name \"logo_\" is one that ends with _, so that the _size and the other "
                      "names made from it hold __, reserved to the compiler; choose another")},
        ToolCase{
            "Keyword", "vortell-embed -n int -o out fourteen d", "", 1,
            bad_usage("--name \"int\" is a keyword or a name of the C library; choose another")},
        ToolCase{
            "KeywordOfCpp", "vortell-embed -n class -o out fourteen d", "", 1,
            bad_usage("--name \"class\" is a keyword or a name of the C library; choose another")},
        ToolCase{
            "NameTheOutputUses", "vortell-embed -n size_t -o out fourteen d", "", 1,
            bad_usage("--name \"size_t\" is a keyword or a name of the C library; choose another")},
        ToolCase{
            "MacroOfTheOutput", "vortell-embed -n NULL -o out fourteen d", "", 1,
            bad_usage("--name \"NULL\" is a keyword or a name of the C library; choose another")},
        ToolCase{
            "FunctionOfTheLibrary", "vortell-embed -n printf -o out fourteen d", "", 1,
            bad_usage("--name \"printf\" is a keyword or a name of the C library; choose another")},
        ToolCase{"TwoUnderscores", "vortell-embed -n __x -o out fourteen d", "", 1,
                 bad_usage(
                     "--name \"__x\" is reserved to the compiler and its library; choose another")},
        ToolCase{"UnderscoreAndCapital", "vortell-embed -n _Reserved -o out fourteen d", "", 1,
                 bad_usage("--name \"_Reserved\" is reserved to the compiler and its library; "
                           "choose another")},
        ToolCase{"PrefixOfTheGeneratedMacros",
                 "vortell-embed -n VORTELL_FILE_DECLARED -o out fourteen d", "", 1,
                 bad_usage("--name \"VORTELL_FILE_DECLARED\" is one that begins as the generated "
                           "C's own names do "
                           "(vortell_ or VORTELL_); choose another")},
        ToolCase{
            "PrefixOfTheGeneratedArrays", "vortell-embed -n vortell_t_1 -o out fourteen d", "", 1,
            bad_usage("--name \"vortell_t_1\" is one that begins as the generated C's own names do "
                      "(vortell_ or VORTELL_); choose another")},
        ToolCase{
            "NamespaceOfCpp", "vortell-embed -n std -o out fourteen d", "", 1,
            bad_usage("--name \"std\" is a keyword or a name of the C library; choose another")},
        ToolCase{"UnderscoreAndDigitIsTaken",
                 "vortell-embed -n _2d_font -o out fourteen d && grep -c _2d_font out", "4\n", 0,
                 "", true}),
    case_name);

// What OUTPUT already is decides how it is written: a regular file is replaced, keeping its
// permissions, and a link to one keeps its link; a device or a FIFO is written through and never
// replaced or removed.
INSTANTIATE_TEST_SUITE_P(
    EmbedOutputKinds, Tool,
    CASES(
        ToolCase{.name = "PermissionsKept",
                 .command = "printf stale >m && chmod 640 m && vortell-embed -o m fourteen d && "
                            "stat -c %a m && cmp m expected_decimal && echo same",
                 .out = "640\nsame\n",
                 .status = 0,
                 .shell_text = true,
                 .posix_only = "reads POSIX permissions"},
        ToolCase{.name = "NewFileFollowsTheUmask",
                 .command = "umask 027 && vortell-embed -o n fourteen d && stat -c %a n",
                 .out = "640\n",
                 .status = 0,
                 .shell_text = true,
                 .posix_only = "reads POSIX permissions"},
        ToolCase{
            .name = "LinkToAFileKeepsItsLink",
            .command = "printf stale >real && ln -s real l && vortell-embed -o l fourteen d && "
                       "[ -L l ] && cat real",
            .out = worked_decimal,
            .status = 0,
            .posix_only = "makes a symbolic link"},
        ToolCase{
            .name = "FifoIsWrittenThrough",
            .command = "mkfifo p && { cat p >got & } && vortell-embed -o p fourteen d && wait && "
                       "[ -p p ] && cat got",
            .out = worked_decimal,
            .status = 0,
            .posix_only = "makes a FIFO"},
        ToolCase{.name = "NullDeviceIsWrittenThrough",
                 .command = "vortell-embed -o null fourteen d && [ -c null ] && echo kept",
                 .out = "kept\n",
                 .status = 0,
                 .shell_text = true,
                 .posix_only = "makes a device node",
                 .as_root = true},
        ToolCase{
            .name = "FullDeviceFailsAndStays",
            .command = "vortell-embed -o full fourteen d; s=$?; [ -c full ] && exit $s; exit 99",
            .out = "",
            .status = 1,
            .err = "vortell-embed: could not write full: No space left on device\n",
            .posix_only = "makes a device node",
            .as_root = true},
        ToolCase{
            .name = "LongestNameOfAFile",
            .command = "n=$(printf '%0255d' 0) && vortell-embed -o $n fourteen d && "
                       "vortell-embed -o $n fourteen h && cat $n && ls -A | grep vortell | wc -l",
            .out = worked_hexadecimal + "0\n",
            .status = 0,
            .shell_text = true,
            .posix_only = "counts on a name of 255 bytes"},
        // A path that names an open descriptor of the run is written through it, where it stands
        // and as it appends: what the caller wrote there before stays.
        ToolCase{
            .name = "LinkToStandardOutputAppends",
            .command =
                "printf 'step 1\\n' >log && ln -s /proc/self/fd/1 so && "
                "{ vortell-embed -o so fourteen d && echo step 3; } >>log && [ -L so ] && cat log",
            .out = "step 1\n" + worked_decimal + "step 3\n",
            .status = 0,
            .posix_only = "names /proc/self/fd"},
        ToolCase{
            .name = "StandardOutputWrittenWhereItStands",
            .command =
                "{ echo step 1; vortell-embed -o /dev/stdout fourteen d; echo step 3; } >log2 && "
                "cat log2",
            .out = "step 1\n" + worked_decimal + "step 3\n",
            .status = 0,
            .posix_only = "names /dev/stdout"},
        ToolCase{.name = "DescriptorOfTheCaller",
                 .command = "echo before >log3 && vortell-embed -n x -o /dev/fd/3 fourteen "
                            "3>>log3 && head -n 3 log3",
                 .out = "before\n/* Written by vortell-embed. */\n#include <stddef.h>\n",
                 .status = 0,
                 .posix_only = "names /dev/fd"},
        ToolCase{
            .name = "DeletedStandardOutputIsNoPath",
            .command =
                "exec 4>gone.log && rm gone.log && vortell-embed -o /proc/self/fd/4 fourteen d && "
                "[ ! -e gone.log ] && ls -A | grep -c '^[.]vortell-'; true",
            .out = "0\n",
            .status = 0,
            .shell_text = true,
            .posix_only = "names /proc/self/fd"},
        // A link to nothing makes the file it names, written whole beside it first.
        ToolCase{
            .name = "LinkToNothingIntoAFullFileSystem",
            .command =
                "mkdir small && unshare --mount sh -c 'mount -t tmpfs -o size=64k tmpfs small && "
                "ln -s small/out.c into_small && vortell-embed -n x -o into_small max h; s=$?; "
                "ls -A small; exit $s'",
            .out = "",
            .status = 1,
            .err = "vortell-embed: could not write into_small: No space left on device\n",
            .posix_only = "mounts a file system",
            .as_root = true},
        // A run refused while another puts the set in place removes none of the set it placed.
        ToolCase{
            .name = "ConcurrentSuccessAndRefusalLeaveAWholeSet",
            .command =
                "partial=0; for i in $(seq 100); do printf $i >in && "
                "{ vortell-embed -n x --bytes=x.bin --header=x.h -o x.c in & } && a=$! && "
                "{ vortell-embed -n x --bytes=x.bin --header=x.h -o x.c missing 2>/dev/null & } && "
                "wait $a && wait && n=$(ls x.c x.bin x.h 2>/dev/null | wc -l) && "
                "{ [ $n -eq 3 ] || [ $n -eq 0 ] || partial=$((partial + 1)); }; done; echo "
                "$partial",
            .out = "0\n",
            .status = 0,
            .shell_text = true,
            .posix_only = "runs the programs at once through the shell"},
        // Runs that write one pair at once leave the pair of one of them, never a mix.
        ToolCase{.name = "ConcurrentRunsLeaveOnePair",
                 .command =
                     "for i in $(seq 20); do vortell-embed -n n$i --header=p.h -o p.c fourteen d & "
                     "done; wait; grep -h 'extern const unsigned char' p.c p.h | uniq | wc -l",
                 .out = "1\n",
                 .status = 0,
                 .shell_text = true,
                 .posix_only = "runs the programs at once through the shell"}),
    case_name);

}  // namespace
