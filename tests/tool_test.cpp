// The built program, run through the shell as its users run it: a table of command lines with
// the exact standard output, standard error and exit status each must give.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "test_files.h"

namespace {

struct ToolCase {
    const char* name;
    std::string command;  // run by sh in a folder holding the fixtures below
    std::string out;
    int status;
    std::string err = "";
    bool shell_text = false;  // `out` comes from the shell, not the tool, so keeps its line ends
    const char* posix_only = nullptr;  // why the case is left out of the Windows table
    bool as_root = false;  // runs on the device nodes `full` and `null`, or mounts: root only
    const char* unsanitized_only = nullptr;  // why the case is left out of a sanitizer build
};

struct Outcome {
    std::string out;
    std::string err;
    int status;
};

const std::string worked_decimal =
    "\n{\n"
    "       0,   1,   2,   3,   4,   5,   6,   7,   8,   9,  10,  11,\n"
    "      12,  13\n"
    "};\n\n";
const std::string worked_hexadecimal =
    "\n{\n"
    "       0, 0x1, 0x2, 0x3, 0x4, 0x5, 0x6, 0x7, 0x8, 0x9, 0xa, 0xb,\n"
    "     0xc, 0xd\n"
    "};\n\n";
const std::string empty_initializer = "\n{\n    \n};\n\n";
const std::string usage =
    "16bit usage: VORTELL <infile> <type D:H> <start> <end>\n"
    "The <start> defaults to 0, the <end> defaults to the eof\n\n";

#ifdef VORTELL_WINDOWS_TOOL
// The tool under test is a Windows build, run under Wine. Its standard output is a text stream
// there, so each line feed of the expected output arrives as CR LF; what needs a POSIX device,
// tool or user is left out, by name.
constexpr bool windows_tool = true;
#else
constexpr bool windows_tool = false;
#endif

#ifdef VORTELL_SANITIZED
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif

std::string with_line_ends_of_the_tool(const std::string& text)
{
    if (!windows_tool)
        return text;
    std::string converted;
    for (const char c : text) {
        if (c == '\n')
            converted += '\r';
        converted += c;
    }
    return converted;
}

// Shows the command line, not the bytes of the case, when a case fails.
void PrintTo(const ToolCase& c, std::ostream* os)
{
    *os << c.command;
}

std::string values(const std::string& lines)
{
    return "\n{\n    " + lines + "\n};\n\n";
}

// Every byte value, 0 to 255, as an initializer, with printf's rendering of each as the reference.
std::string every_byte_value(const char* format)
{
    std::string lines;
    for (unsigned value = 0; value < 256; ++value) {
        if (value != 0)
            lines += value % 12 == 0 ? ",\n    " : ",";
        char field[8];
        std::snprintf(field, sizeof field, format, value);
        lines += field;
    }
    return values(lines);
}

// Runs `command` through the shell in `dir`, with standard input empty.
Outcome run_in(const std::filesystem::path& dir, const std::string& command)
{
    const TempDir scratch;
    const auto out = scratch.path / "out";
    const auto err = scratch.path / "err";
    const std::string script = "cd '" + dir.string() + "' && { " + command + "\n} >'" +
                               out.string() + "' 2>'" + err.string() + "' </dev/null";
    const int status = std::system(script.c_str());
    return {read_file(out), read_file(err), WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

class Tool : public testing::TestWithParam<ToolCase> {
protected:
    static void SetUpTestSuite()
    {
        fixtures = new TempDir;
        write_file(*fixtures, "fourteen", counting_bytes(14));
        write_file(*fixtures, "all", counting_bytes(256));
        write_file(*fixtures, "a b %s %n", counting_bytes(14));
        write_file(*fixtures, "empty", "");
        write_file(*fixtures, "max", counting_bytes(65535));
        write_file(*fixtures, "over", counting_bytes(65536));
        write_file(*fixtures, "expected_decimal", worked_decimal);
        write_file(*fixtures, "expected_part", "\x02\x03\x04");
        // Device nodes of the scratch folder's own, never the machine's: a program under test
        // could replace or remove what it is given.
        if (geteuid() == 0) {
            const auto node = [](const std::filesystem::path& path, unsigned minor) {
                return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, minor)) == 0;
            };
            if (!node(fixtures->path / "null", 3) || !node(fixtures->path / "full", 7))
                std::filesystem::remove(fixtures->path / "null");
        }
        std::filesystem::create_directory(fixtures->path / "folder");
    }

    static void TearDownTestSuite()
    {
        delete fixtures;
        fixtures = nullptr;
    }

    // `unsealed FILE` shows a C text that vortell-embed wrote without its seal, the digest on
    // its last line, and fails where that line is not a seal.
    static Outcome run(const std::string& command)
    {
        return run_in(fixtures->path,
                      "PATH='" VORTELL_BIN_DIR "':\"$PATH\" && unsealed() { tail -n 1 \"$1\" | "
                      "grep -q '^/[*] vortell-embed seal [0-9a-f]\\{16\\} [*]/' && sed '$d' \"$1\"; } && " +
                          command);
    }

    static TempDir* fixtures;
};

TempDir* Tool::fixtures = nullptr;

TEST_P(Tool, GivesExactOutputAndStatus)
{
    if (windows_tool && GetParam().posix_only != nullptr)
        GTEST_SKIP() << "left out of the Windows table: " << GetParam().posix_only;
    if (GetParam().as_root && !std::filesystem::exists(fixtures->path / "null"))
        GTEST_SKIP() << "SKIPPED: device nodes and mounts are made only as root";
    if (sanitized && GetParam().unsanitized_only != nullptr)
        GTEST_SKIP() << "left out of a sanitizer build: " << GetParam().unsanitized_only;
    const Outcome outcome = run(GetParam().command);
    EXPECT_EQ(outcome.out,
              GetParam().shell_text ? GetParam().out : with_line_ends_of_the_tool(GetParam().out));
    EXPECT_EQ(outcome.err, with_line_ends_of_the_tool(GetParam().err));
    EXPECT_EQ(outcome.status, GetParam().status);
}

std::string case_name(const testing::TestParamInfo<ToolCase>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Usage, Tool, testing::Values(
    ToolCase{"NoArguments", "vortell", usage, 1},
    ToolCase{"InfileOnlyOpensNothing", "vortell missing", usage, 1},
    ToolCase{.name = "UsageToAFullDisk", .command = "vortell >/dev/full", .out = "", .status = 1,
             .err = "vortell: could not write standard output: No space left on device\n",
             .posix_only = "writes to /dev/full"}),
    case_name);

INSTANTIATE_TEST_SUITE_P(WholeFile, Tool, testing::Values(
    ToolCase{"Decimal", "vortell fourteen d", worked_decimal, 0},
    ToolCase{"Hexadecimal", "vortell fourteen h", worked_hexadecimal, 0},
    ToolCase{"UpperCaseD", "vortell fourteen D", worked_decimal, 0},
    ToolCase{"UpperCaseH", "vortell fourteen H", worked_hexadecimal, 0},
    ToolCase{"OnlyFirstLetterCountsHex", "vortell fourteen hex", worked_hexadecimal, 0},
    ToolCase{"OnlyFirstLetterCountsH2", "vortell fourteen H2", worked_hexadecimal, 0},
    ToolCase{"OnlyFirstLetterCountsDec", "vortell fourteen Dec", worked_decimal, 0},
    ToolCase{"EmptyFile", "vortell empty d", empty_initializer, 0},
    ToolCase{"PathWithSpacesAndPercents", "vortell 'a b %s %n' d", worked_decimal, 0},
    ToolCase{"EveryByteValueDecimal", "vortell all d", every_byte_value(" %3d"), 0},
    ToolCase{"EveryByteValueHexadecimal", "vortell all H", every_byte_value("%#4x"), 0},
    ToolCase{.name = "LargestFileWhole", .command = "vortell max h | wc -c", .out = "354991\n",
             .status = 0, .posix_only = "measures the output in Linux line ends"},
    ToolCase{.name = "LargestFileLastLine", .command = "vortell max h | tail -c 25",
             .out = ",\n    0xfc,0xfd,0xfe\n};\n\n", .status = 0,
             .posix_only = "measures the output in Linux line ends"}),
    case_name);

INSTANTIATE_TEST_SUITE_P(Range, Tool, testing::Values(
    ToolCase{"StartOnlyRunsToTheEnd", "vortell fourteen d 10", values("  10,  11,  12,  13"), 0},
    ToolCase{"StartAndEnd", "vortell fourteen h 2 5", values(" 0x2, 0x3, 0x4"), 0},
    ToolCase{"StartEqualToEnd", "vortell fourteen d 5 5", empty_initializer, 0},
    ToolCase{"StartAboveEnd", "vortell fourteen d 9 3", empty_initializer, 0},
    ToolCase{"StartPastTheFile", "vortell fourteen d 20", empty_initializer, 0},
    ToolCase{"EndPastTheFileIsClamped", "vortell fourteen d 12 100", values("  12,  13"), 0},
    ToolCase{"MinusOneEndIsClamped", "vortell fourteen d 12 -1", values("  12,  13"), 0},
    ToolCase{"BoundsReadLikeNumbers", "vortell fourteen d ' +12' 13abc", values("  12"), 0},
    ToolCase{"BoundWithoutDigitsIsZero", "vortell fourteen d 0x20 1", values("   0"), 0},
    ToolCase{"WrappedStartPastTheFile", "vortell fourteen d 70000", empty_initializer, 0},
    ToolCase{"ArgumentsPastTheFourthIgnored", "vortell fourteen d 12 14 99 x",
             values("  12,  13"), 0},
    ToolCase{"SmallRangeOfTheLargestFile", "vortell max d 65533", values(" 253, 254"), 0}),
    case_name);

INSTANTIATE_TEST_SUITE_P(NotOpened, Tool, testing::Values(
    ToolCase{"MissingFile", "vortell missing d",
             "Could not open the requested file \"missing\"\n\n", 1},
    ToolCase{"MissingFileBeforeBadType", "vortell missing x",
             "Could not open the requested file \"missing\"\n\n", 1},
    ToolCase{"EmptyPath", "vortell '' d", "Could not open the requested file \"\"\n\n", 1},
    ToolCase{"Directory", "vortell folder h", "Could not open the requested file \"folder\"\n\n", 1},
    ToolCase{"PercentsPrintedUnchanged", "vortell 'no %s %n %d' d",
             "Could not open the requested file \"no %s %n %d\"\n\n", 1}),
    case_name);

INSTANTIATE_TEST_SUITE_P(TooLarge, Tool, testing::Values(
    ToolCase{"OneByteOverTheLimit", "vortell over d",
             "The requested file \"over\" is larger than 65535 bytes\n\n", 1},
    ToolCase{"WhateverTheRange", "vortell over h 0 1",
             "The requested file \"over\" is larger than 65535 bytes\n\n", 1},
    ToolCase{.name = "EndlessDevice", .command = "vortell /dev/zero h",
             .out = "The requested file \"/dev/zero\" is larger than 65535 bytes\n\n", .status = 1,
             .posix_only = "reads /dev/zero"},
    ToolCase{.name = "LargePipe", .command = "cat over | vortell /dev/stdin d",
             .out = "The requested file \"/dev/stdin\" is larger than 65535 bytes\n\n", .status = 1,
             .posix_only = "reads /dev/stdin"}),
    case_name);

INSTANTIATE_TEST_SUITE_P(SizeUnknownBeforeReading, Tool, testing::Values(
    ToolCase{.name = "Pipe", .command = "cat fourteen | vortell /dev/stdin d",
             .out = worked_decimal, .status = 0, .posix_only = "reads /dev/stdin"},
    ToolCase{.name = "LargestPipe",
             .command = "vortell max h >file && cat max | vortell /dev/stdin h | cmp - file && echo same",
             .out = "same\n", .status = 0, .posix_only = "reads /dev/stdin"},
    ToolCase{.name = "NullDevice", .command = "vortell /dev/null h", .out = empty_initializer,
             .status = 0, .posix_only = "reads /dev/null"},
    ToolCase{.name = "ProcFileWithSizeZero",
             .command = "cat /proc/version >copy && vortell copy d >file && vortell /proc/version d | cmp - file && echo same",
             .out = "same\n", .status = 0, .posix_only = "reads /proc"},
    ToolCase{.name = "ReadFails", .command = "vortell /proc/self/mem d",
             .out = "Could not read the requested file \"/proc/self/mem\"\n\n", .status = 1,
             .posix_only = "reads /proc"}),
    case_name);

INSTANTIATE_TEST_SUITE_P(TypeLetter, Tool, testing::Values(
    ToolCase{"Unknown", "vortell fourteen x", "Unknown type \"x\": expected D or H\n\n", 1},
    ToolCase{"UnknownWordShownWhole", "vortell fourteen 'x %s' 1 2",
             "Unknown type \"x %s\": expected D or H\n\n", 1},
    ToolCase{"Empty", "vortell fourteen ''", "Unknown type \"\": expected D or H\n\n", 1},
    ToolCase{"UnknownWithEmptyRange", "vortell fourteen xyz 20", empty_initializer, 0},
    ToolCase{"UnknownWithEmptyFile", "vortell empty q", empty_initializer, 0}),
    case_name);

INSTANTIATE_TEST_SUITE_P(OutputFails, Tool, testing::Values(
    ToolCase{.name = "FullDisk", .command = "vortell fourteen d >/dev/full", .out = "", .status = 1,
             .err = "vortell: could not write standard output: No space left on device\n",
             .posix_only = "writes to /dev/full"},
    ToolCase{.name = "FullDiskLargestFile", .command = "vortell max h >/dev/full", .out = "",
             .status = 1,
             .err = "vortell: could not write standard output: No space left on device\n",
             .posix_only = "writes to /dev/full"},
    ToolCase{.name = "Closed", .command = "vortell fourteen d >&-", .out = "", .status = 1,
             .err = "vortell: could not write standard output: Bad file descriptor\n",
             .posix_only = "closes standard output with the shell's >&-"},
    ToolCase{.name = "FailureMessageToAFullDisk", .command = "vortell missing d >/dev/full",
             .out = "", .status = 1,
             .err = "vortell: could not write standard output: No space left on device\n",
             .posix_only = "writes to /dev/full"}),
    case_name);

// The companion for builds: the tool's very output, written into a file as a build wants it.
INSTANTIATE_TEST_SUITE_P(Embed, Tool, testing::Values(
    ToolCase{"WholeFile", "vortell-embed -o out fourteen d && cat out", worked_decimal, 0},
    ToolCase{"EveryByteValue", "vortell-embed -oout all h && cat out", every_byte_value("%#4x"), 0},
    ToolCase{"Range", "vortell-embed -o out fourteen h 2 5 && cat out", values(" 0x2, 0x3, 0x4"), 0},
    ToolCase{"EndOperandLikeAnOption", "vortell-embed -o out fourteen d 12 -1 && cat out",
             values("  12,  13"), 0},
    ToolCase{"LongOptionAndDashDash", "vortell-embed --output=out -- fourteen H && cat out",
             worked_hexadecimal, 0},
    ToolCase{"EmptyRangeWhateverTheType", "vortell-embed -o out fourteen x 20 && cat out",
             empty_initializer, 0},
    ToolCase{"ChangedOutputIsReplaced", "printf stale >out && vortell-embed -o out fourteen d && cat out",
             worked_decimal, 0},
    ToolCase{"UnchangedOutputKeepsItsTime",
             "vortell-embed -o out fourteen d && touch -t 200001010000 out && "
             "vortell-embed -o out fourteen d && [ out -ot fourteen ] && cat out",
             worked_decimal, 0},
    ToolCase{.name = "LeavesNothingElseBeside",
             .command = "mkdir o && vortell-embed -o o/out fourteen d && ls -A o", .out = "out\n",
             .status = 0, .shell_text = true},
    ToolCase{"Version", "vortell-embed --version", "vortell-embed " VORTELL_VERSION "\n", 0},
    // Written whole before its first line is read: a reader that stops early is not checked here.
    ToolCase{"Help", "vortell-embed --help >help.txt && head -n 1 help.txt",
             "Usage: vortell-embed [OPTION]... -o OUTPUT INPUT TYPE [START [END]]\n", 0},
    ToolCase{.name = "HelpToAFullDisk", .command = "vortell-embed --help >/dev/full", .out = "",
             .status = 1,
             .err = "vortell-embed: could not write standard output: No space left on device\n",
             .posix_only = "writes to /dev/full"}),
    case_name);

// What vortell-embed says of a command line it cannot take.
std::string bad_usage(const std::string& why)
{
    return "vortell-embed: " + why + "\nTry 'vortell-embed --help'.\n";
}

// A failed run says why on standard error, exits 1 and leaves no output, not even a stale one
// from an earlier run. A command that checks what is left ends with "&& exit $s; exit 99", so
// that a failed check shows as a status of its own.
#define LEAVES_NOTHING(command) \
    "vortell-embed -o out fourteen h; " command "; s=$?; [ -e out ] && echo left; exit $s"

// `command` leaves `file`, as `setup` made it, as it was.
#define FILE_KEPT(file, setup, command) \
    setup " && cp " file " kept && " command "; s=$?; cmp -s " file " kept && exit $s; exit 99"

INSTANTIATE_TEST_SUITE_P(EmbedFails, Tool, testing::Values(
    ToolCase{"MissingInput", LEAVES_NOTHING("vortell-embed -o out missing d"), "", 1,
             "vortell-embed: Could not open the requested file \"missing\"\n"},
    ToolCase{"TooLarge", LEAVES_NOTHING("vortell-embed -o out over d"), "", 1,
             "vortell-embed: The requested file \"over\" is larger than 65535 bytes\n"},
    ToolCase{"UnknownType", LEAVES_NOTHING("vortell-embed -o out fourteen x"), "", 1,
             "vortell-embed: Unknown type \"x\": expected D or H\n"},
    ToolCase{"UnknownTypeOfTheLinkableForm", LEAVES_NOTHING("vortell-embed -n x -o out fourteen q"),
             "", 1, "vortell-embed: Unknown type \"q\": expected D or H\n"},
    // Only what vortell-embed writes is removed: a file of the user's named by mistake stays.
    ToolCase{"KeepsAFileItDidNotWrite",
             "printf png >logo.png; vortell-embed -o logo.png logo.inc h; s=$?; cat logo.png; exit $s",
             "png", 1, "vortell-embed: Could not open the requested file \"logo.inc\"\n"},
    ToolCase{"KeepsAFileThatBeginsAsAnInitializer",
             FILE_KEPT("settings.json", "printf '\\n{\\n  \"volume\": 11\\n}\\n' >settings.json",
                       "vortell-embed -o settings.json missing h"),
             "", 1, "vortell-embed: Could not open the requested file \"missing\"\n"},
    ToolCase{"KeepsAHandWrittenInitializer",
             FILE_KEPT("palette.inc", "printf '\\n{\\n 255, 0, 0, /* red */\\n};\\n\\n' >palette.inc",
                       "vortell-embed -o palette.inc missing h"),
             "", 1, "vortell-embed: Could not open the requested file \"missing\"\n"},
    ToolCase{"KeepsAnEditedSource",
             FILE_KEPT("gen.c", "vortell-embed -n x -o gen.c fourteen && echo '/* mine */' >>gen.c",
                       "vortell-embed -n x -o gen.c missing"),
             "", 1, "vortell-embed: Could not open the requested file \"missing\"\n"},
    // A copy of the bytes is proven by the source that brings it in: one that the stale source
    // does not name, or whose bytes are not the ones that source records, stays.
    // The stale source goes all the same.
    ToolCase{"KeepsACopyNamedByMistake",
             "vortell-embed -n logo --bytes=logo.bytes -o logo.c fourteen && "
             "printf 'int main(void);\\n' >main.c && cp main.c kept && "
             "vortell-embed -n logo --bytes=main.c -o logo.c missing; s=$?; "
             "ls logo.c 2>/dev/null; cmp -s main.c kept && exit $s; exit 99",
             "", 1, "vortell-embed: Could not open the requested file \"missing\"\n"},
    ToolCase{"KeepsACopyChangedSince",
             "vortell-embed -n x --bytes=x.bin -o x.c fourteen && printf mine >x.bin && "
             "vortell-embed -n x --bytes=x.bin -o x.c missing; s=$?; ls x.*; exit $s",
             "x.bin\n", 1, "vortell-embed: Could not open the requested file \"missing\"\n", true},
    ToolCase{"OutputIsAFolder", "mkdir folder_out && vortell-embed -o folder_out fourteen d; "
             "s=$?; [ -d folder_out ] && exit $s; exit 99", "", 1,
             "vortell-embed: could not replace folder_out: Is a directory\n"},
    ToolCase{"OutputIsALinkToAFolder", "mkdir f && ln -s f l && vortell-embed -o l fourteen d; "
             "s=$?; [ -L l ] && [ -d f ] && exit $s; exit 99", "", 1,
             "vortell-embed: could not replace l: Is a directory\n"},
    // One folder spelled two ways is held once: a second hold of it would wait for the first.
    ToolCase{"OneFolderSpelledTwice",
             "vortell-embed -n x --header=x.h -o ./x.c fourteen && "
             "timeout 60 vortell-embed -n x --header=x.h -o ./x.c missing; s=$?; "
             "ls x.* 2>/dev/null; exit $s",
             "", 1, "vortell-embed: Could not open the requested file \"missing\"\n"},
    ToolCase{"OutputEndsInASeparator", "vortell-embed -o sep/ fourteen d; s=$?; ls sep 2>/dev/null; exit $s",
             "", 1, "vortell-embed: could not write sep/: Is a directory\n"},
    ToolCase{"OutputFolderMissing", "vortell-embed -o nowhere/out fourteen d", "", 1,
             "vortell-embed: could not write nowhere/out: No such file or directory\n"},
    ToolCase{.name = "CurrentFolderRemoved",
             .command = "mkdir gone && cd gone && rmdir ../gone && "
                        "vortell-embed -n x --bytes=x.bin -o ../x.c ../fourteen; s=$?; cd .. && "
                        "ls x.* 2>/dev/null; exit $s",
             .out = "", .status = 1,
             .err = "vortell-embed: could not find the current folder: No such file or directory\n",
             .posix_only = "removes the current folder"},
    ToolCase{.name = "CurrentFolderRemovedBeforeATable",
             .command = "mkdir gone && cd gone && rmdir ../gone && vortell-embed -t t -o ../t.c "
                        "../fourteen",
             .out = "", .status = 1,
             .err = "vortell-embed: could not find the current folder: No such file or directory\n",
             .posix_only = "removes the current folder"},
    // A reader that stops early: the rest cannot be written, which is said, not a silent end.
    ToolCase{.name = "FifoReaderStopsEarly",
             .command = "mkfifo early && { head -c 10 early >/dev/null & } && "
                        "vortell-embed -o early max h; s=$?; wait; [ -p early ] && exit $s; exit 99",
             .out = "", .status = 1, .err = "vortell-embed: could not write early: Broken pipe\n",
             .posix_only = "makes a FIFO"},
    // What no program is sure to link is refused before it is read, whole or in a table.
    ToolCase{.name = "FileTooLargeToLink",
             .command = "truncate -s 3G huge && vortell-embed -n x --bytes=x.bin -o x.c huge; s=$?; "
                        "rm -f huge; ls x.* 2>/dev/null; exit $s",
             .out = "", .status = 1,
             .err = "vortell-embed: The requested file \"huge\" is larger than 1073741824 bytes, "
                    "the most a program is sure to link\n",
             .posix_only = "makes a sparse file"},
    ToolCase{.name = "FileTooLargeToLinkInATable",
             .command = "truncate -s 5G huge && vortell-embed -t t --bytes=t.bin -o t.c huge; s=$?; "
                        "rm -f huge; ls t.* 2>/dev/null; exit $s",
             .out = "", .status = 1,
             .err = "vortell-embed: The requested file \"huge\" is larger than 1073741824 bytes, "
                    "the most a program is sure to link\n",
             .posix_only = "makes a sparse file"},
    ToolCase{.name = "TableTooLargeToLink",
             .command = "truncate -s 600M h1 && truncate -s 600M h2 && "
                        "vortell-embed -t t --bytes=t.bin -o t.c h1 h2; s=$?; rm -f h1 h2; "
                        "ls t.* 2>/dev/null; exit $s",
             .out = "", .status = 1,
             .err = "vortell-embed: the files of the table hold more than 1073741824 bytes "
                    "together, the most a program is sure to link, from \"h2\" on\n",
             .posix_only = "makes sparse files"},
    // Memory that runs out while the input is read is a read that failed.
    ToolCase{.name = "NoMemoryForTheInput",
             .command = "head -c 64000000 /dev/zero >big64 && "
                        "(ulimit -v 40000 && vortell-embed -n x --bytes=x.bin -o x.c big64); s=$?; "
                        "rm -f big64; ls x.* 2>/dev/null; exit $s",
             .out = "", .status = 1,
             .err = "vortell-embed: Could not read the requested file \"big64\"\n",
             .posix_only = "limits memory with ulimit",
             .unsanitized_only = "a sanitizer needs far more address space than the limit"},
    ToolCase{"NoOutput", "vortell-embed fourteen d", "", 1,
             bad_usage("-o OUTPUT is required")},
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
                       "--name or --table")}),
    case_name);

// An option after the operands would be read as a bound, or not at all; after -- it is an
// operand like any other, and a negative END is a number.
INSTANTIATE_TEST_SUITE_P(EmbedOptionAmongOperands, Tool, testing::Values(
    ToolCase{"OutputAfterTheOperands", "vortell-embed fourteen d -o", "", 1,
             bad_usage("options go before INPUT, not after it: -o")},
    ToolCase{"LongNameAfterTheOperands", "vortell-embed -o o2 fourteen h --name=blob; s=$?; "
             "[ -e o2 ] && echo left; exit $s", "", 1,
             bad_usage("options go before INPUT, not after it: --name=blob")},
    ToolCase{"ShortNameAsEnd", "vortell-embed -o o3 fourteen h 0 -n", "", 1,
             bad_usage("options go before INPUT, not after it: -n")},
    ToolCase{"OptionAsType", "vortell-embed -o o3 empty -n blob", "", 1,
             bad_usage("options go before INPUT, not after it: -n")},
    ToolCase{"AfterDashDashAnOperand", "vortell-embed -o out -- fourteen d 0 -n && cat out",
             empty_initializer, 0}),
    case_name);

// The user's files are never written over: OUTPUT, the header and INPUT must be three files,
// however they are spelled or linked. Each case checks that INPUT is unchanged.
#define INPUT_KEPT(command) "cp fourteen x; " command "; s=$?; cmp -s x fourteen && exit $s; exit 99"

INSTANTIATE_TEST_SUITE_P(EmbedOneFileNamedTwice, Tool, testing::Values(
    ToolCase{"OutputIsTheInput", INPUT_KEPT("vortell-embed -o x x h"), "", 1,
             "vortell-embed: OUTPUT and INPUT are one file: x\n"},
    ToolCase{"OutputIsTheInputSpelledOtherwise", INPUT_KEPT("vortell-embed -o ./x \"$PWD/x\" h"),
             "", 1, "vortell-embed: OUTPUT and INPUT are one file: ./x\n"},
    ToolCase{"OutputIsAHardLinkToTheInput", INPUT_KEPT("ln x y && vortell-embed -o y x h"), "", 1,
             "vortell-embed: OUTPUT and INPUT are one file: y\n"},
    ToolCase{"OutputIsASymbolicLinkToTheInput", INPUT_KEPT("ln -s x y && vortell-embed -o y x h"),
             "", 1, "vortell-embed: OUTPUT and INPUT are one file: y\n"},
    ToolCase{"OutputIsTheInputWithAnUnknownType", INPUT_KEPT("vortell-embed -o x x Q"), "", 1,
             "vortell-embed: OUTPUT and INPUT are one file: x\n"},
    ToolCase{"OutputIsAnInputOverTheLimit",
             "cp over big; vortell-embed -o big big h; s=$?; cmp -s big over && exit $s; exit 99", "", 1,
             "vortell-embed: OUTPUT and INPUT are one file: big\n"},
    ToolCase{"HeaderIsTheInput",
             "cp fourteen x; vortell-embed -n blob --header=x -o out.c x h; s=$?; "
             "cmp -s x fourteen && [ ! -e out.c ] && exit $s; exit 99", "", 1,
             "vortell-embed: the header and INPUT are one file: x\n"},
    ToolCase{"HeaderIsTheOutput",
             "vortell-embed -n blob --header=same.c -o same.c fourteen h; s=$?; [ ! -e same.c ] && exit $s; exit 99",
             "", 1, "vortell-embed: the header and OUTPUT are one file: same.c\n"},
    // A link to nothing is one file with what it names, which another output may be.
    ToolCase{.name = "OutputIsALinkToTheHeaderToBe",
             .command = "ln -s x.h lh.c && vortell-embed -n x --header=x.h -o lh.c fourteen; s=$?; "
                        "ls x.h 2>/dev/null; exit $s",
             .out = "", .status = 1, .err = "vortell-embed: the header and OUTPUT are one file: x.h\n",
             .posix_only = "makes a symbolic link"},
    ToolCase{.name = "OutputIsALinkToTheCopyToBe",
             .command = "ln -s x.bin lb.c && vortell-embed -n x --bytes=x.bin -o lb.c fourteen; s=$?; "
                        "ls x.bin 2>/dev/null; exit $s",
             .out = "", .status = 1,
             .err = "vortell-embed: the copy of the bytes and OUTPUT are one file: x.bin\n",
             .posix_only = "makes a symbolic link"},
    ToolCase{"HeaderIsTheOutputSpelledOtherwise",
             "vortell-embed -n blob --header=./same.c -o same.c fourteen h", "", 1,
             "vortell-embed: the header and OUTPUT are one file: ./same.c\n"}),
    case_name);

// What the linkable form may name an array: generated C compiles in every program, so keywords,
// the names the output and the C library use, and names reserved to the compiler are refused.
INSTANTIATE_TEST_SUITE_P(EmbedName, Tool, testing::Values(
    ToolCase{"NotAnIdentifier", "vortell-embed -n 2x -o out fourteen d", "", 1,
             bad_usage("--name \"2x\" is not a C identifier; choose another")},
    ToolCase{"EndsWithUnderscore", "vortell-embed -n logo_ -o out fourteen d", "", 1,
             bad_usage("--name \"logo_\" is one that ends with _, so that the _size and the other "
                       "names made from it hold __, reserved to the compiler; choose another")},
    ToolCase{"Keyword", "vortell-embed -n int -o out fourteen d", "", 1,
             bad_usage("--name \"int\" is a keyword or a name of the C library; choose another")},
    ToolCase{"KeywordOfCpp", "vortell-embed -n class -o out fourteen d", "", 1,
             bad_usage("--name \"class\" is a keyword or a name of the C library; choose another")},
    ToolCase{"NameTheOutputUses", "vortell-embed -n size_t -o out fourteen d", "", 1,
             bad_usage("--name \"size_t\" is a keyword or a name of the C library; choose another")},
    ToolCase{"MacroOfTheOutput", "vortell-embed -n NULL -o out fourteen d", "", 1,
             bad_usage("--name \"NULL\" is a keyword or a name of the C library; choose another")},
    ToolCase{"FunctionOfTheLibrary", "vortell-embed -n printf -o out fourteen d", "", 1,
             bad_usage("--name \"printf\" is a keyword or a name of the C library; choose another")},
    ToolCase{"TwoUnderscores", "vortell-embed -n __x -o out fourteen d", "", 1,
             bad_usage("--name \"__x\" is reserved to the compiler and its library; choose another")},
    ToolCase{"UnderscoreAndCapital", "vortell-embed -n _Reserved -o out fourteen d", "", 1,
             bad_usage("--name \"_Reserved\" is reserved to the compiler and its library; choose another")},
    ToolCase{"PrefixOfTheGeneratedMacros", "vortell-embed -n VORTELL_FILE_DECLARED -o out fourteen d",
             "", 1,
             bad_usage("--name \"VORTELL_FILE_DECLARED\" is one that begins as the generated C's own names do "
                       "(vortell_ or VORTELL_); choose another")},
    ToolCase{"PrefixOfTheGeneratedArrays", "vortell-embed -n vortell_t_1 -o out fourteen d", "", 1,
             bad_usage("--name \"vortell_t_1\" is one that begins as the generated C's own names do "
                       "(vortell_ or VORTELL_); choose another")},
    ToolCase{"NamespaceOfCpp", "vortell-embed -n std -o out fourteen d", "", 1,
             bad_usage("--name \"std\" is a keyword or a name of the C library; choose another")},
    ToolCase{"UnderscoreAndDigitIsTaken",
             "vortell-embed -n _2d_font -o out fourteen d && grep -c _2d_font out", "4\n", 0, "",
             true}),
    case_name);

const std::string source_opening =
    "/* Written by vortell-embed. */\n"
    "#include <stddef.h>\n"
    "\n"
    "#ifdef __cplusplus\n"
    "extern \"C\" {\n"
    "#endif\n"
    "extern const unsigned char logo[];\n"
    "extern const size_t logo_size;\n"
    "\n";
const std::string source_closing = "#ifdef __cplusplus\n}\n#endif\n";
const std::string aligned_as_the_language_can =
    "#if defined(__GNUC__)\n"
    "#define VORTELL_ALIGNED(n) __attribute__((aligned(n)))\n"
    "#elif defined(__cplusplus) && (__cplusplus >= 201103L || \\\n"
    "                              (defined(_MSVC_LANG) && _MSVC_LANG >= 201103L))\n"
    "#define VORTELL_ALIGNED(n) alignas(n)\n"
    "#elif !defined(__cplusplus) && defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L\n"
    "#define VORTELL_ALIGNED(n) _Alignas(n)\n"
    "#elif defined(_MSC_VER)\n"
    "#define VORTELL_ALIGNED(n) __declspec(align(n))\n"
    "#else\n"
    "#error \"no way to align an array is known for this compiler: ask vortell-embed for no "
    "--align\"\n"
    "#endif\n";

// The object form, for compilers with MSVC's front end: the bytes in a COFF object, the sizes in
// C (the objects themselves are linked and checked by the coff_objects test). A failed run
// removes the object an earlier run wrote, which its source proves vortell-embed's, and
// nothing else.
INSTANTIATE_TEST_SUITE_P(EmbedObject, Tool, testing::Values(
    ToolCase{.name = "SizeInTheSource",
             .command = "vortell-embed -n logo --object=logo.obj --machine=x64 -o logo.c fourteen "
                        "&& grep -c '^const size_t logo_size = 14;' logo.c && od -A n -t x1 -N 2 logo.obj",
             .out = "1\n 64 86\n", .status = 0, .shell_text = true},
    ToolCase{.name = "TableSizesInTheSource",
             .command = "printf 'named\\tall\\n' >o.list && vortell-embed -t t --list=o.list "
                        "--object=t.obj --machine=arm64 -o t.c fourteen && "
                        "grep -c -e '^const size_t named_size = 256;' -e '^extern const unsigned "
                        "char vortell_t_1' t.c && od -A n -t x1 -N 2 t.obj",
             .out = "2\n 64 aa\n", .status = 0, .shell_text = true},
    ToolCase{.name = "StaleObjectRemoved",
             .command = "vortell-embed -t t --object=t.obj --machine=x86 -o t.c fourteen && "
                        "vortell-embed -t t --object=t.obj --machine=x86 "
                        "-o t.c missing; s=$?; ls t.* 2>/dev/null; exit $s",
             .out = "", .status = 1,
             .err = "vortell-embed: Could not open the requested file \"missing\"\n"},
    ToolCase{.name = "ObjectNotOursKept",
             .command = "vortell-embed -t t --object=t.obj --machine=x86 -o t.c fourteen && "
                        "printf 'mine' >t.obj && vortell-embed -t t --object=t.obj --machine=x86 "
                        "-o t.c missing; s=$?; ls t.* 2>/dev/null; exit $s",
             .out = "t.obj\n", .status = 1,
             .err = "vortell-embed: Could not open the requested file \"missing\"\n",
             .shell_text = true},
    ToolCase{.name = "ObjectIsTheInput",
             .command = "vortell-embed -t t --object=fourteen --machine=x64 -o t.c fourteen",
             .out = "", .status = 1,
             .err = "vortell-embed: the object and an input are one file: fourteen\n"},
    ToolCase{.name = "ObjectWithoutAMachine",
             .command = "vortell-embed -t t --object=t.obj -o t.c fourteen", .out = "", .status = 1,
             .err = bad_usage("--object needs --machine: x64, x86 or arm64")},
    ToolCase{.name = "UnknownMachine",
             .command = "vortell-embed -n x --object=x.obj --machine=mips -o x.c fourteen",
             .out = "", .status = 1,
             .err = bad_usage("--machine takes x64, x86 or arm64, not mips")},
    ToolCase{.name = "MachineWithoutAnObject",
             .command = "vortell-embed -t t --machine=x64 -o t.c fourteen", .out = "", .status = 1,
             .err = bad_usage("--machine goes with --object")},
    ToolCase{.name = "ObjectAndCopy",
             .command = "vortell-embed -n x --object=x.obj --bytes=x.bin --machine=x64 -o x.c "
                        "fourteen",
             .out = "", .status = 1, .err = bad_usage("--object and --bytes do not go together")},
    ToolCase{.name = "ObjectWithoutANameOrATable",
             .command = "vortell-embed --object=x.obj --machine=x64 -o x fourteen d", .out = "",
             .status = 1,
             .err = bad_usage("--header, --bytes, --object, --machine, --align and --nul go with "
                              "--name or --table")}),
    case_name);

// The linkable form: a definition for C and C++ alike, and a header that declares it.
INSTANTIATE_TEST_SUITE_P(EmbedLinkable, Tool, testing::Values(
    ToolCase{"Source", "vortell-embed -n logo -o logo.c fourteen d 12 && unsealed logo.c",
             source_opening + "const unsigned char logo[] =\n{\n      12,  13\n};\n"
                              "const size_t logo_size = sizeof logo;\n" + source_closing, 0},
    ToolCase{"Aligned", "vortell-embed -n logo --align 64 -o logo.c fourteen h 0 1 && unsealed logo.c",
             source_opening + aligned_as_the_language_can + "VORTELL_ALIGNED(64)\n"
                              "const unsigned char logo[] =\n{\n       0\n};\n"
                              "const size_t logo_size = sizeof logo;\n" + source_closing, 0},
    ToolCase{"EmptyFile", "vortell-embed -n logo -o logo.c empty d && unsealed logo.c",
             source_opening + "const unsigned char logo[1] = {0};\n"
                              "const size_t logo_size = 0;\n" + source_closing, 0},
    ToolCase{"Header", "vortell-embed -n logo --header=logo.h -o logo.c fourteen d && unsealed logo.h",
             "/* Written by vortell-embed. */\n#ifndef VORTELL_ARRAY_logo_H\n#define VORTELL_ARRAY_logo_H\n\n"
             "#include <stddef.h>\n\n#ifdef __cplusplus\nextern \"C\" {\n#endif\n"
             "extern const unsigned char logo[];\nextern const size_t logo_size;\n" +
                 source_closing + "\n#endif\n", 0},
    ToolCase{"FailureRemovesBoth",
             "vortell-embed -n logo --header=logo.h -o logo.c fourteen d && "
             "vortell-embed -n logo --header=logo.h -o logo.c missing d; "
             "s=$?; ls logo.* 2>/dev/null; exit $s", "", 1,
             "vortell-embed: Could not open the requested file \"missing\"\n"},
    // Both are written before either is put in place: a header that cannot be written leaves
    // no source of this run, nor the stale source of the last.
    ToolCase{"HeaderThatCannotBeWrittenRemovesBoth",
             "vortell-embed -n logo --header=logo.h -o logo.c fourteen d && "
             "vortell-embed -n other --header=nowhere/logo.h -o logo.c fourteen d; "
             "s=$?; ls logo.*; exit $s", "logo.h\n", 1,
             "vortell-embed: could not write nowhere/logo.h: No such file or directory\n", true},
    // Guards keep the name's case, so headers for a and A can be included together.
    ToolCase{"GuardsKeepTheCase",
             "vortell-embed -n a --header=ha.h -o a.c fourteen d && "
             "vortell-embed -n A --header=hA.h -o A.c fourteen h 0 3 && "
             "printf '#include \"ha.h\"\\n#include \"hA.h\"\\n"
             "int main(void) { return a_size == 14 && A_size == 3 ? 0 : 1; }\\n' >m.c && "
             "cc -Wall -Werror -o m m.c a.c A.c && ./m && echo both",
             "both\n", 0, "", true, "compiles with the machine's cc"},
    // An array and a table of one name have headers of their own, which go together.
    ToolCase{"ArrayAndTableOfOneName",
             "vortell-embed -n logo --header=logo.h -o logo.c fourteen d && "
             "vortell-embed -t logo --header=logo_table.h -o logo_table.c all && "
             "printf '#include \"logo.h\"\\n#include \"logo_table.h\"\\n"
             "int main(void) { return logo_size == 14 && logo_find(\"all\") ? 0 : 1; }\\n' >m.c && "
             "cc -Wall -Werror -o m m.c logo.c logo_table.c && ./m && echo both",
             "both\n", 0, "", true, "compiles with the machine's cc"}),
    case_name);

// A program that holds `name` and `name`_size from the sources given and checks them against
// the file `expected`, compiled and run by the machine's cc, to which a warning of its assembler
// is an error too.
std::string compiled_check(const std::string& name, const std::string& sources,
                           const std::string& expected, bool nul = false)
{
    return "printf '#include <stdio.h>\n#include <string.h>\n#include \"" + name + ".h\"\n"
           "int main(void) { static unsigned char b[1 << 20]; FILE *f = fopen(\"" + expected + "\", \"rb\");\n"
           "size_t n = fread(b, 1, sizeof b, f); return n == " + name + "_size && "
           "memcmp(b, " + name + ", n) == 0" + (nul ? " && " + name + "[n] == 0" : "") +
           " ? 0 : 1; }\n' >check.c && cc -Wall -Wextra -Werror -Wa,--fatal-warnings -o check check.c " +
           sources +
           " && ./check && echo same";
}

// What vortell-embed says of /dev/zero, which never ends.
const std::string endless_stream =
    "vortell-embed: The requested file \"/dev/zero\" is a stream of more than 1073741824 bytes\n";

// The linkable form at any size: the bytes copied beside the source, which brings them in with
// the assembler's .incbin; the source names the copy by an absolute path, whatever it holds.
INSTANTIATE_TEST_SUITE_P(EmbedLinkableAnySize, Tool, testing::Values(
    ToolCase{.name = "OverTheToolsLimit",
             .command = "vortell-embed -n big --bytes=big.bin --header=big.h -o big.c over && " +
                        compiled_check("big", "big.c", "over"),
             .out = "same\n", .status = 0, .posix_only = "compiles with the machine's cc"},
    ToolCase{.name = "RangeWithinTheLimit",
             .command = "vortell-embed -n part --bytes=part.bin --header=part.h -o part.c fourteen h 2 5"
                        " && cmp part.bin expected_part && " +
                        compiled_check("part", "part.c", "expected_part"),
             .out = "same\n", .status = 0, .posix_only = "compiles with the machine's cc"},
    ToolCase{.name = "PathThatMustBeQuoted",
             .command = "mkdir -p 'q \"a\\b?? \xc3\xa9\n\tx' && vortell-embed -n odd --nul "
                        "--bytes='q \"a\\b?? \xc3\xa9\n\tx/odd.bin' --header=odd.h -o odd.c fourteen && " +
                        compiled_check("odd", "odd.c", "fourteen", true),
             .out = "same\n", .status = 0, .posix_only = "compiles with the machine's cc"},
    ToolCase{.name = "PortableOverTheLimit",
             .command = "vortell-embed -n big --nul --header=big.h -o big.c over d && " +
                        compiled_check("big", "big.c", "over", true),
             .out = "same\n", .status = 0, .posix_only = "compiles with the machine's cc"},
    ToolCase{.name = "NoRangeOverTheLimit", .command = "vortell-embed -n big -o big.c over h 0 10",
             .out = "", .status = 1,
             .err = "vortell-embed: The requested file \"over\" is larger than 65535 bytes, so it "
                    "takes no START or END\n"},
    // A pipe or a device is read to its end, in growing pieces, but one that never ends is not
    // read for ever: the most a stream may give is 1 GiB.
    ToolCase{.name = "PipeOfTwoPieces",
             .command = "cat over over | vortell-embed -n x --bytes=x.bin -o x.c /dev/stdin && "
                        "cat over over | cmp - x.bin && echo same",
             .out = "same\n", .status = 0, .posix_only = "reads /dev/stdin"},
    ToolCase{.name = "EndlessStream",
             .command = "vortell-embed -n x --bytes=x.bin -o x.c /dev/zero; s=$?; "
                        "ls x.* 2>/dev/null; exit $s",
             .out = "", .status = 1,
             .err = endless_stream,
             .posix_only = "reads /dev/zero"},
    ToolCase{.name = "EndlessStreamInATable",
             .command = "vortell-embed -t t --base=/ -o t.c /dev/zero; s=$?; ls t.* 2>/dev/null; "
                        "exit $s",
             .out = "", .status = 1,
             .err = endless_stream,
             .posix_only = "reads /dev/zero"},
    ToolCase{.name = "CopyIsTheInput",
             .command = "cp fourteen x; vortell-embed -n x --bytes=x -o x.c x; s=$?; "
                        "cmp -s x fourteen && exit $s; exit 99",
             .out = "", .status = 1,
             .err = "vortell-embed: the copy of the bytes and INPUT are one file: x\n"},
    ToolCase{.name = "InputRequired", .command = "vortell-embed -n x -o x.c", .out = "",
             .status = 1, .err = bad_usage("INPUT is required")},
    // A failure takes the stale copy with the stale source.
    ToolCase{.name = "FailureRemovesTheCopy",
             .command = "vortell-embed -n x --bytes=x.bin -o x.c fourteen && "
                        "vortell-embed -n x --bytes=x.bin -o x.c missing; s=$?; "
                        "ls x.* 2>/dev/null; exit $s",
             .out = "", .status = 1,
             .err = "vortell-embed: Could not open the requested file \"missing\"\n"}),
    case_name);

// A program that goes through the table `t` of the sources given, compiled and run by the
// machine's cc: prints each entry's path and size, in the table's order, then whether every
// entry is in order, is found by its path and holds the bytes of the file at `base`/path, and a
// path not in the table finds nothing.
std::string table_check(const std::string& sources, const std::string& base)
{
    return "cat >tcheck.c <<'EOF'\n"
           "#include <stdio.h>\n#include <string.h>\n#include \"t.h\"\n"
           "int main(void) {\n"
           "    int good = t_find(\"no such file\") == NULL;\n"
           "    for (size_t i = 0; i < t_file_count; ++i) {\n"
           "        const struct vortell_file *f = &t_files[i];\n"
           "        char name[4096]; unsigned char b[100000]; FILE *in; size_t n;\n"
           "        printf(\"%s %zu\\n\", f->path, f->size);\n"
           "        good &= t_find(f->path) == f && (i == 0 || strcmp(t_files[i - 1].path, f->path) < 0);\n"
           "        snprintf(name, sizeof name, \"" + base + "/%s\", f->path);\n"
           "        in = fopen(name, \"rb\");\n"
           "        n = in ? fread(b, 1, sizeof b, in) : 0;\n"
           "        good &= in && n == f->size && memcmp(b, f->data, n) == 0;\n"
           "        if (in) fclose(in);\n"
           "    }\n"
           "    puts(good ? \"good\" : \"bad\");\n"
           "    return !good;\n"
           "}\n"
           "EOF\n"
           "cc -Wall -Wextra -Werror -o tcheck tcheck.c " + sources + " && ./tcheck";
}

// The table form: the files named and listed, under their paths relative to the base folder,
// sorted byte by byte, each found by its path with exactly its bytes, in the portable form and
// through the assembler's .incbin; what it refuses, before anything is written.
const std::string tree = "rm -rf tree && mkdir -p tree/css tree/js 'tree/sp ace' && "
                         "cp fourteen tree/css/index.html && cp all tree/js/index.html && "
                         "cp over 'tree/sp ace/\xc3\xa9t\xc3\xa9.bin' && cp empty tree/Z && ";
const std::string tree_listing = "tree/Z\n"
                                 "tree/css/index.html\n"
                                 "tree/js/index.html\n"
                                 "tree/sp ace/\xc3\xa9t\xc3\xa9.bin\n";
INSTANTIATE_TEST_SUITE_P(EmbedTable, Tool, testing::Values(
    ToolCase{.name = "Portable",
             .command = tree + "vortell-embed -t t --base=tree --header=t.h -o t.c tree/js/index.html "
                        "'tree/sp ace/\xc3\xa9t\xc3\xa9.bin' tree/Z tree/css/index.html && " +
                        table_check("t.c", "tree"),
             .out = "Z 0\ncss/index.html 14\njs/index.html 256\nsp ace/\xc3\xa9t\xc3\xa9.bin 65536\n"
                    "good\n",
             .status = 0, .posix_only = "compiles with the machine's cc"},
    ToolCase{.name = "AssemblerFromAList",
             .command = tree + "printf '" + tree_listing + "' >tree.list && "
                        "vortell-embed -t t --base=tree --list=tree.list --bytes=t.bin --nul --align=64 "
                        "--header=t.h -o t.c && " + table_check("t.c", "tree"),
             .out = "Z 0\ncss/index.html 14\njs/index.html 256\nsp ace/\xc3\xa9t\xc3\xa9.bin 65536\n"
                    "good\n",
             .status = 0, .posix_only = "compiles with the machine's cc"},
    // A listed name also defines the array under it, and its size.
    ToolCase{.name = "NamedInTheList",
             .command = "printf 'twelve\\tfourteen\\n' >named.list && vortell-embed -t t "
                        "--list=named.list --bytes=named.bin --header=t.h -o t.c && "
                        "cp t.h twelve.h && " + compiled_check("twelve", "t.c", "fourteen"),
             .out = "same\n", .status = 0, .posix_only = "compiles with the machine's cc"},
    ToolCase{.name = "EmptyTable",
             .command = "vortell-embed -t t --header=t.h -o t.c && " + table_check("t.c", "."),
             .out = "good\n", .status = 0, .posix_only = "compiles with the machine's cc"},
    ToolCase{.name = "OutsideTheBase",
             .command = "mkdir -p base && vortell-embed -t t --base=base -o t.c fourteen 2>err; "
                        "s=$?; sed \"s|$PWD|.|\" err >&2; exit $s",
             .out = "", .status = 1,
             .err = "vortell-embed: \"fourteen\" is not inside the base folder \"./base\"\n",
             .posix_only = "names the folder by its POSIX path"},
    // A build folder inside the source: each file's path is from the innermost base that holds
    // it, whichever is named first, as it would be with the build folder elsewhere.
    ToolCase{.name = "InnermostBase",
             .command = "rm -rf src seen && mkdir -p src/web src/build/gen seen/web seen/gen && "
                        "cp fourteen src/web/x && cp all src/build/gen/y && cp empty src/build/z && "
                        "cp src/web/x seen/web && cp src/build/gen/y seen/gen && cp empty seen/z && "
                        "vortell-embed -t t --base=src/build --base=src --header=t.h -o t.c "
                        "src/web/x src/build/gen/y src/build/z && " + table_check("t.c", "seen"),
             .out = "gen/y 256\nweb/x 14\nz 0\ngood\n", .status = 0,
             .posix_only = "compiles with the machine's cc"},
    ToolCase{.name = "OutsideEveryBase",
             .command = "mkdir -p base other && vortell-embed -t t --base=base --base=other -o t.c "
                        "fourteen 2>err; s=$?; sed \"s|$PWD|.|g\" err >&2; exit $s",
             .out = "", .status = 1,
             .err = "vortell-embed: \"fourteen\" is not inside any of the base folders \"./base\", "
                    "\"./other\"\n",
             .posix_only = "names the folders by their POSIX paths"},
    // Names in UTF-8 everywhere, on Windows too: in the list, under the folder, in the folder
    // the run is in and in the outputs' paths.
    ToolCase{.name = "NamesInUtf8",
             .command = "rm -rf 'bw-Jos\xc3\xa9' && mkdir -p 'bw-Jos\xc3\xa9/web/\xc3\xbcn\xc3\xaf' && "
                        "cd 'bw-Jos\xc3\xa9' && cp ../fourteen 'web/caf\xc3\xa9.txt' && "
                        "cp ../all 'web/\xc3\xbcn\xc3\xaf/\xe6\x97\xa5\xe6\x9c\xac.txt' && "
                        "printf 'caf\\tweb/caf\xc3\xa9.txt\\n' >list && "
                        "vortell-embed -t t --base=web --list=list --directory=web "
                        "--header=\"$PWD/t.h\" -o \"$PWD/t.c\" && grep -c 'vortell_t_[0-9]*, ' t.c && "
                        "grep -F -c '\"caf\\303\\251.txt\", caf' t.c && "
                        "grep -F -c '\"\\303\\274n\\303\\257/\\346\\227\\245\\346\\234\\254.txt\"' t.c",
             .out = "1\n1\n1\n", .status = 0, .shell_text = true},
    // The bytes stream through: memory holds a piece, whatever the files hold, in either form.
    ToolCase{.name = "LittleMemoryForLargeFiles",
             .command = "head -c 64000000 /dev/urandom >big && head -c 20000000 /dev/urandom >mid && "
                        "(ulimit -v 16384 && vortell-embed -t t --bytes=t.bin -o t.c big fourteen && "
                        "vortell-embed -t p -o p.c mid) && cat big fourteen | cmp - t.bin && "
                        "grep -c '^const struct vortell_file p_files' p.c; s=$?; "
                        "rm -f big mid t.bin p.c; exit $s",
             .out = "1\n", .status = 0, .posix_only = "limits memory with ulimit",
             .unsanitized_only = "a sanitizer needs far more address space than the limit"},
    // Spelled out, a file of several pieces, a 0 after it.
    ToolCase{.name = "PortableInPieces",
             .command = "for i in $(seq 1600); do cat all; done >large && "
                        "printf 'large\\tlarge\\n' >large.list && "
                        "vortell-embed -t t --list=large.list --nul --header=large.h -o t.c && " +
                        compiled_check("large", "t.c", "large", true),
             .out = "same\n", .status = 0, .posix_only = "compiles with the machine's cc"},
    ToolCase{.name = "OnePathTwice", .command = "vortell-embed -t t -o t.c fourteen ./fourteen",
             .out = "", .status = 1,
             .err = "vortell-embed: \"fourteen\" and \"./fourteen\" both have the path fourteen "
                    "in the table\n"},
    // A line may give the file its path in the table, after a second tab; one that is no path
    // of a table is refused.
    ToolCase{.name = "PathGivenInTheList",
             .command = "rm -rf given && mkdir -p given/js && cp all given/js/app.js && "
                        "printf 'app\\tbuilt.js\\tjs/app.js\\n' >given.list && cp all built.js && cp all app.js && "
                        "vortell-embed -t t --base=given --list=given.list --directory=given "
                        "--header=t.h -o t.c 2>&1; "
                        "printf 'app\\tbuilt.js\\tapp.js\\n' >given.list && "
                        "vortell-embed -t t --base=given --list=given.list --header=t.h -o t.c && " +
                        table_check("t.c", "."),
             .out = "vortell-embed: \"built.js\" and \"given/js/app.js\" both have the path "
                    "js/app.js in the table\napp.js 256\ngood\n",
             .status = 0, .posix_only = "compiles with the machine's cc"},
    ToolCase{.name = "PathGivenIsNoPath",
             .command = "printf 'a\\tfourteen\\t../x\\n' >up.list && vortell-embed -t t --list=up.list -o t.c",
             .out = "", .status = 1,
             .err = "vortell-embed: the path \"../x\" given to \"fourteen\" is not one of a table: "
                    "parts joined by /, none of them empty, . or .., and no tab, carriage return or "
                    "line feed\n"},
    ToolCase{.name = "OneNameTwice",
             .command = "printf 'a\\tfourteen\\na\\tall\\n' >twice.list && "
                        "vortell-embed -t t --list=twice.list -o t.c",
             .out = "", .status = 1,
             .err = "vortell-embed: \"fourteen\" and \"all\" both give the name a\n"},
    ToolCase{.name = "NameOfTheTable",
             .command = "printf 't_find\\tfourteen\\n' >find.list && "
                        "vortell-embed -t t --list=find.list -o t.c",
             .out = "", .status = 1,
             .err = "vortell-embed: the table t and \"fourteen\" both give the name t_find\n"},
    ToolCase{.name = "ViewOfAnotherName",
             .command = "printf 'a\\tfourteen\\na_text\\tall\\n' >view.list && "
                        "vortell-embed -t t --list=view.list -o t.c",
             .out = "", .status = 1,
             .err = "vortell-embed: \"fourteen\" and \"all\" both give the name a_text\n"},
    ToolCase{.name = "NameOfAnArrayOfTheTable",
             .command = "printf 'vortell_t_1\\tfourteen\\n' >own.list && "
                        "vortell-embed -t t --list=own.list --bytes=t.bin -o t.c all",
             .out = "", .status = 1,
             .err = "vortell-embed: the name \"vortell_t_1\" of \"fourteen\" is one that begins as the generated "
                    "C's own names do (vortell_ or VORTELL_); choose another\n"},
    ToolCase{.name = "NameReserved",
             .command = "printf 'int\\tfourteen\\n' >int.list && vortell-embed -t t --list=int.list -o t.c",
             .out = "", .status = 1,
             .err = "vortell-embed: the name \"int\" of \"fourteen\" is a keyword or a name of the C "
                    "library; choose another\n"},
    ToolCase{.name = "ListIsAFolder", .command = "vortell-embed -t t --list=folder -o t.c",
             .out = "", .status = 1,
             .err = "vortell-embed: could not read folder: Is a directory\n",
             .posix_only = "says the system's reason"},
    ToolCase{.name = "ListLineWithNoName",
             .command = "printf '\\tfourteen\\n' >tab.list && vortell-embed -t t --list=tab.list -o t.c",
             .out = "", .status = 1,
             .err = "vortell-embed: a line of tab.list has no name before its tab: fourteen\n"},
    ToolCase{.name = "ListLineWithANul",
             .command = "printf 'fourteen\\000x\\n' >zero.list && vortell-embed -t t --list=zero.list -o t.c",
             .out = "", .status = 1, .err = "vortell-embed: a line of zero.list holds a NUL byte\n"},
    // A .. takes away the part before it, as it does in the table's path, even where that part
    // is a link: the entry's bytes are those of the file at its path.
    ToolCase{.name = "DotDotAfterALink",
             .command = "mkdir -p web elsewhere/sub && cp fourteen web/x && cp all elsewhere/x && "
                        "ln -s ../elsewhere/sub web/js && "
                        "vortell-embed -t t --base=web --header=t.h -o t.c web/js/../x && " +
                        table_check("t.c", "web"),
             .out = "x 14\ngood\n", .status = 0, .posix_only = "makes a symbolic link"},
    ToolCase{.name = "ListUnreadable", .command = "vortell-embed -t t --list=missing.list -o t.c",
             .out = "", .status = 1,
             .err = "vortell-embed: could not read missing.list: No such file or directory\n",
             .posix_only = "says the system's reason"},
    // A failure leaves no stale source, header or copy.
    ToolCase{.name = "FileMissing",
             .command = "vortell-embed -t f --bytes=f.bin --header=f.h -o f.c fourteen && "
                        "vortell-embed -t f --bytes=f.bin --header=f.h -o f.c fourteen missing; "
                        "s=$?; ls f.* 2>/dev/null; exit $s",
             .out = "", .status = 1,
             .err = "vortell-embed: Could not open the requested file \"missing\"\n"},
    ToolCase{.name = "OutputIsAnInput",
             .command = "cp fourteen x14; vortell-embed -t t -o x14 all x14; s=$?; "
                        "cmp -s x14 fourteen && exit $s; exit 99",
             .out = "", .status = 1, .err = "vortell-embed: OUTPUT and an input are one file: x14\n"},
    // Even an input that vortell-embed once wrote is kept when another input is missing.
    ToolCase{.name = "OutputIsAnInputItWrote",
             .command = "vortell-embed -t g -o g.c fourteen && cp g.c g.keep && "
                        "vortell-embed -t g -o g.c g.c missing; s=$?; cmp -s g.c g.keep && exit $s; exit 99",
             .out = "", .status = 1, .err = "vortell-embed: OUTPUT and an input are one file: g.c\n"},
    ToolCase{.name = "HeaderIsTheList",
             .command = "printf 'fourteen\\n' >h.list && vortell-embed -t t --list=h.list --header=h.list "
                        "-o t.c; s=$?; cat h.list; exit $s",
             .out = "fourteen\n", .status = 1,
             .err = "vortell-embed: the header and the list are one file: h.list\n",
             .shell_text = true},
    ToolCase{.name = "OptionAfterTheFiles", .command = "vortell-embed -t t -o t.c fourteen --nul",
             .out = "", .status = 1,
             .err = bad_usage("options go before the files, not after them: --nul")},
    ToolCase{.name = "NameAndTable", .command = "vortell-embed -t t -n x -o t.c fourteen",
             .out = "", .status = 1, .err = bad_usage("--name and --table do not go together")},
    ToolCase{.name = "TableNotAnIdentifier", .command = "vortell-embed -t 2d -o t.c fourteen",
             .out = "", .status = 1,
             .err = bad_usage("--table \"2d\" is not a C identifier; choose another")},
    ToolCase{.name = "BaseWithoutTable", .command = "vortell-embed --base=. -o out fourteen h",
             .out = "", .status = 1, .err = bad_usage("--base, --list and --type go with --table")},
    ToolCase{.name = "UnknownType", .command = "vortell-embed -t t --type=q -o t.c fourteen",
             .out = "", .status = 1, .err = bad_usage("--type takes d or h, not q")},
    ToolCase{.name = "TypeOfMoreThanALetter", .command = "vortell-embed -t t --type=hex -o t.c fourteen",
             .out = "", .status = 1, .err = bad_usage("--type takes d or h, not hex")},
    ToolCase{.name = "TypeEmpty", .command = "vortell-embed -t t --type= -o t.c fourteen",
             .out = "", .status = 1, .err = bad_usage("--type takes d or h, not ")}),
    case_name);

// Folders walked for their files: links followed to files and folders, hidden names left out,
// patterns and a skipped folder applied, a named file kept once under its name; and each way a
// walk cannot go on, said. The depfile names what the run read, for a build system.
const std::string site = "rm -rf site elsewhere && mkdir -p site/css site/.git elsewhere/lib && "
                         "cp fourteen site/index.html && cp all site/css/a.css && "
                         "cp empty site/.hidden && cp fourteen site/.git/config && "
                         "cp all elsewhere/lib/x.js && ln -s ../elsewhere/lib site/lib && "
                         "ln -s index.html site/home.html && ";
const std::string walk = "vortell-embed -t t --base=site --directory=site --header=t.h -o t.c ";
INSTANTIATE_TEST_SUITE_P(EmbedFolders, Tool, testing::Values(
    ToolCase{.name = "LinksFollowed", .command = site + walk + "&& " + table_check("t.c", "site"),
             .out = "css/a.css 256\nhome.html 14\nindex.html 14\nlib/x.js 256\ngood\n",
             .status = 0, .posix_only = "makes symbolic links"},
    ToolCase{.name = "HiddenTaken",
             .command = site + walk + "--hidden && " + table_check("t.c", "site"),
             .out = ".git/config 14\n.hidden 0\ncss/a.css 256\nhome.html 14\nindex.html 14\n"
                    "lib/x.js 256\ngood\n",
             .status = 0, .posix_only = "makes symbolic links"},
    ToolCase{.name = "LinksLeftOut",
             .command = site + walk + "--no-links && " + table_check("t.c", "site"),
             .out = "css/a.css 256\nindex.html 14\ngood\n", .status = 0,
             .posix_only = "makes symbolic links"},
    ToolCase{.name = "Included",
             .command = site + walk + "--include='*.css' --include='lib/*' && " +
                        table_check("t.c", "site"),
             .out = "css/a.css 256\nlib/x.js 256\ngood\n", .status = 0,
             .posix_only = "makes symbolic links"},
    ToolCase{.name = "Excluded",
             .command = site + walk + "--exclude='*.html' --exclude=lib && " +
                        table_check("t.c", "site"),
             .out = "css/a.css 256\ngood\n", .status = 0, .posix_only = "makes symbolic links"},
    ToolCase{.name = "FolderSkipped",
             .command = site + walk + "--skip-folder=site/css && " + table_check("t.c", "site"),
             .out = "home.html 14\nindex.html 14\nlib/x.js 256\ngood\n", .status = 0,
             .posix_only = "makes symbolic links"},
    ToolCase{.name = "BuildFoldersSkipped",
             .command = site + "mkdir -p site/b1 site/b2/meson-private && cp empty site/b1/CMakeCache.txt && "
                        "cp all site/b1/x.bin && cp all site/b2/y.bin && " + walk +
                        "--skip-build-folders && " + table_check("t.c", "site"),
             .out = "css/a.css 256\nhome.html 14\nindex.html 14\nlib/x.js 256\ngood\n",
             .status = 0, .posix_only = "makes symbolic links"},
    // A file named in the list and found in the folder is one entry, under its name.
    ToolCase{.name = "NamedAndWalked",
             .command = site + "printf 'home\\tsite/index.html\\n' >named.list && " + walk +
                        "--list=named.list && " + table_check("t.c", "site") +
                        " && grep -c 'home_size;' t.h",
             .out = "css/a.css 256\nhome.html 14\nindex.html 14\nlib/x.js 256\ngood\n1\n",
             .status = 0, .posix_only = "makes symbolic links"},
    ToolCase{.name = "LinkInALoop", .command = site + "ln -s .. site/css/up && " + walk,
             .out = "", .status = 1,
             .err = "vortell-embed: \"site/css/up\" leads back into \"site\", a folder it is in\n",
             .posix_only = "makes symbolic links"},
    ToolCase{.name = "LinkToNothing", .command = site + "ln -s nowhere site/gone && " + walk,
             .out = "", .status = 1,
             .err = "vortell-embed: \"site/gone\" is a link to nothing there\n",
             .posix_only = "makes symbolic links"},
    ToolCase{.name = "NeitherFileNorFolder", .command = site + "mkfifo site/pipe && " + walk,
             .out = "", .status = 1,
             .err = "vortell-embed: \"site/pipe\" is neither a file nor a folder, which a table "
                    "cannot hold\n",
             .posix_only = "makes a FIFO"},
    ToolCase{.name = "NotAFolder",
             .command = "vortell-embed -t t --directory=fourteen -o t.c", .out = "", .status = 1,
             .err = "vortell-embed: \"fourteen\" is not a folder\n"},
    ToolCase{.name = "Depfile",
             .command = "rm -rf dep && mkdir -p dep/sub && cp fourteen 'dep/a b#c$d' && "
                        "cp all dep/sub/x && printf 'fourteen\\n' >d.list && "
                        "vortell-embed -t t --list=d.list --directory=dep --depfile=t.d "
                        "--depfile-target=stamp -o t.c && cat t.d",
             .out = "stamp: \\\n  d.list \\\n  dep \\\n  dep/a\\ b\\#c$$d \\\n  dep/sub \\\n"
                    "  dep/sub/x \\\n  fourteen\n",
             .status = 0, .shell_text = true, .posix_only = "names a file with a #"},
    // Given again, each depfile takes its share of the names under its own target, each folder
    // with its files.
    ToolCase{.name = "DepfileInShares",
             .command = "rm -rf dep && mkdir -p dep/sub && cp fourteen dep/a && cp all dep/sub/x && "
                        "vortell-embed -t t --directory=dep --depfile=1.d --depfile=2.d "
                        "--depfile=3.d --depfile-target=one --depfile-target=two "
                        "--depfile-target=three -o t.c && cat 1.d 2.d 3.d",
             .out = "one:\ntwo: \\\n  dep/sub \\\n  dep/sub/x\nthree: \\\n  dep \\\n  dep/a\n",
             .status = 0},
    // A name keeps its share, and one new since joins its nearest folder's that was there, whose
    // change the build saw: the new folder's files are not left in a share it did not run.
    ToolCase{.name = "DepfileSharesKeepTheirNames",
             .command = "rm -rf dep && mkdir -p dep/sub && cp fourteen dep/a && cp all dep/sub/x && "
                        "e() { vortell-embed -t t --directory=dep --depfile=1.d --depfile=2.d "
                        "--depfile=3.d --depfile-target=one --depfile-target=two "
                        "--depfile-target=three -o t.c; } && e && mkdir -p dep/new/deep && "
                        "cp all dep/new/deep/y && cp all dep/sub/z && e && cat 1.d 2.d 3.d",
             .out = "one:\ntwo: \\\n  dep/sub \\\n  dep/sub/x \\\n  dep/sub/z\n"
                    "three: \\\n  dep \\\n  dep/a \\\n  dep/new \\\n  dep/new/deep \\\n"
                    "  dep/new/deep/y\n",
             .status = 0},
    ToolCase{.name = "DepfileTargetsAsManyAsTheDepfiles",
             .command = "vortell-embed -t t --depfile=1.d --depfile=2.d --depfile-target=one "
                        "-o t.c",
             .out = "", .status = 1,
             .err = bad_usage("--depfile-target is given once for each --depfile, or not at all")},
    ToolCase{.name = "DepfileCannotHoldATab",
             .command = "rm -rf tab && mkdir tab && cp fourteen \"tab/a$(printf '\\t')b\" && "
                        "vortell-embed -t t --directory=tab --depfile=t.d -o t.c; s=$?; "
                        "ls t.c t.d 2>/dev/null; exit $s",
             .out = "", .status = 1,
             .err = "vortell-embed: \"tab/a\tb\" has a tab or a line end in its name, which a "
                    "list of dependencies cannot hold; rename it\n",
             .posix_only = "names a file with a tab"},
    // A name that Make or Ninja would cut is listed through a link to it, which goes once the
    // name does; without a folder for links it is refused.
    ToolCase{.name = "DepfileLinks",
             .command = "rm -rf q l && mkdir q && cp fourteen \"q/it's (1).txt\" && cp all q/plain.txt && "
                        "vortell-embed -t t --directory=q --depfile=t.d --depfile-links=l -o t.c && "
                        "sed -e \"s|$PWD|.|\" -e 's/[0-9a-f]\\{16\\}/H/' t.d && "
                        "readlink l/* | sed \"s|$PWD|.|\" && rm \"q/it's (1).txt\" && "
                        "vortell-embed -t t --directory=q --depfile=t.d --depfile-links=l -o t.c && "
                        "ls l | wc -l",
             .out = "t.c: \\\n  ./l/H \\\n  q \\\n  q/plain.txt\n./q/it's (1).txt\n0\n",
             .status = 0, .shell_text = true, .posix_only = "makes symbolic links"},
    // For Make, every name goes through a link, and that of a file removed leads to an old
    // empty file, never to nothing.
    ToolCase{.name = "DepfileForMake",
             .command = "rm -rf m l && mkdir m && cp fourteen m/a && cp all m/b && "
                        "vortell-embed -t t --directory=m --depfile=t.d --depfile-links=l "
                        "--depfile-for-make -o t.c && sed -e \"s|$PWD|.|\" -e 's/[0-9a-f]\\{16\\}/H/' t.d && "
                        "rm m/a && vortell-embed -t t --directory=m --depfile=t.d --depfile-links=l "
                        "--depfile-for-make -o t.c && ls l | wc -l && find l -lname '*/gone' | wc -l && "
                        "find l/gone -mtime +3650 | wc -l",
             .out = "t.c: \\\n  ./l/H \\\n  ./l/H \\\n  ./l/H\n4\n1\n1\n",
             .status = 0, .shell_text = true, .posix_only = "makes symbolic links"},
    ToolCase{.name = "DepfileForMakeWithoutLinks",
             .command = "vortell-embed -t t --depfile=t.d --depfile-for-make -o t.c", .out = "",
             .status = 1, .err = bad_usage("--depfile-for-make goes with --depfile-links")},
    ToolCase{.name = "DepfileWithoutLinks",
             .command = "rm -rf q && mkdir q && cp fourteen 'q/a;b' && "
                        "vortell-embed -t t --directory=q --depfile=t.d -o t.c; s=$?; "
                        "ls t.c t.d 2>/dev/null; exit $s",
             .out = "", .status = 1,
             .err = "vortell-embed: \"q/a;b\" has a ; in its name, which a list of dependencies "
                    "cannot hold as it is; name a folder for links with --depfile-links\n",
             .posix_only = "names a file with a ;"},
    ToolCase{.name = "HiddenWithoutAFolder", .command = "vortell-embed -t t --hidden -o t.c",
             .out = "", .status = 1,
             .err = bad_usage("--hidden, --no-links, --include, --exclude and the folders to "
                              "skip go with --directory")},
    ToolCase{.name = "DepfileWithoutATable",
             .command = "vortell-embed --depfile=t.d -o out fourteen h", .out = "", .status = 1,
             .err = bad_usage("--directory and --depfile go with --table")},
    ToolCase{.name = "DepfileTargetAlone",
             .command = "vortell-embed -t t --depfile-target=x -o t.c", .out = "", .status = 1,
             .err = bad_usage("--depfile-target and --depfile-links go with --depfile")}),
    case_name);

// What any compiler takes in its strictest mode: each array its own short statement of the
// assembler's, and an alignment spelled as the language and compiler at hand can.
std::string strict(const std::string& compilers, const std::string& standards,
                   const std::string& sources)
{
    return "for std in " + standards + "; do for cc in " + compilers + "; do "
           "command -v $cc >/dev/null || continue; for f in " + sources + "; do "
           "$cc -x $lang -std=$std -pedantic-errors -Wall -Wextra -Werror -c $f -o /dev/null "
           "2>strict.err || echo \"$cc -std=$std $f: $(grep -m 1 error strict.err)\"; "
           "done; done; done; echo done";
}
const std::string many_files = "mkdir -p many && for i in $(seq 400); do printf \"file $i\" "
                               ">many/f$i.txt; done && ls many/* | head -n 25 >l25 && ls many/* >l400 && ";

INSTANTIATE_TEST_SUITE_P(EmbedStrictStandards, Tool, testing::Values(
    ToolCase{.name = "FastTableInC",
             .command = many_files + "vortell-embed -t t --list=l25 --bytes=t25.bin --header=t.h "
                        "-o t25.c && lang=c && " + strict("cc clang", "c89 c99 c11 c17", "t25.c"),
             .out = "done\n", .status = 0, .posix_only = "compiles with the machine's cc"},
    ToolCase{.name = "FastTableInCpp",
             .command = many_files + "vortell-embed -t t --list=l400 --bytes=t400.bin --header=t.h "
                        "-o t400.c && lang=c++ && " +
                        strict("c++ clang++", "c++98 c++11 c++17 c++20", "t400.c"),
             .out = "done\n", .status = 0, .posix_only = "compiles with the machine's c++"},
    ToolCase{.name = "AlignedPortableInC",
             .command = "vortell-embed -n logo --align=64 -o logo.c fourteen && "
                        "vortell-embed -t p --align=16 -o p.c fourteen all && lang=c && " +
                        strict("cc clang", "c89 c99 c11 c17", "logo.c p.c"),
             .out = "done\n", .status = 0, .posix_only = "compiles with the machine's cc"},
    // The strictest warnings clang has, all of them, for the sources and a program that
    // includes every header (in C++ less its warnings of what C++98 lacks).
    ToolCase{.name = "EveryWarningOfClang",
             .command = "printf 'twelve\\tfourteen\\n' >w.list && "
                        "vortell-embed -t wf --list=w.list --bytes=wf.bin --header=wf.h --align=16 --nul "
                        "-o wf.c all && vortell-embed -t wu --bytes=wu.bin --header=wu.h -o wu.c all && "
                        "vortell-embed -t we --bytes=we.bin --header=we.h -o we.c && "
                        "vortell-embed -t wp --header=wp.h --align=16 -o wp.c fourteen all && "
                        "vortell-embed -n wn --bytes=wn.bin --header=wn.h -o wn.c fourteen && "
                        "vortell-embed -n wa --header=wa.h --align=8 -o wa.c fourteen && "
                        "printf '#include \"wf.h\"\\n#include \"wu.h\"\\n#include \"we.h\"\\n"
                        "#include \"wp.h\"\\n#include \"wn.h\"\\n#include \"wa.h\"\\n"
                        "int main(void) { return wf_file_count == 1 ? 0 : 1; }\\n' >wm.c && "
                        "if command -v clang >/dev/null; then "
                        "for f in wf.c wu.c we.c wp.c wn.c wa.c wm.c; do "
                        "clang -Weverything -Werror -c $f -o /dev/null || echo \"C: $f\"; "
                        "clang++ -x c++ -std=c++20 -Weverything -Wno-c++98-compat -Werror -c $f "
                        "-o /dev/null || echo \"C++: $f\"; done; fi; echo done",
             .out = "done\n", .status = 0, .posix_only = "compiles with the machine's clang"},
    ToolCase{.name = "AlignedPortableInCpp",
             .command = "vortell-embed -n logo --align=64 -o logo.c fourteen && "
                        "vortell-embed -t p --align=16 -o p.c fourteen all && lang=c++ && " +
                        strict("c++ clang++", "c++98 c++11 c++17 c++20", "logo.c p.c"),
             .out = "done\n", .status = 0, .posix_only = "compiles with the machine's c++"}),
    case_name);

// What OUTPUT already is decides how it is written: a regular file is replaced, keeping its
// permissions, and a link to one keeps its link; a device or a FIFO is written through and never
// replaced or removed.
INSTANTIATE_TEST_SUITE_P(EmbedOutputKinds, Tool, testing::Values(
    ToolCase{.name = "PermissionsKept",
             .command = "printf stale >m && chmod 640 m && vortell-embed -o m fourteen d && "
                        "stat -c %a m && cmp m expected_decimal && echo same",
             .out = "640\nsame\n", .status = 0, .shell_text = true,
             .posix_only = "reads POSIX permissions"},
    ToolCase{.name = "NewFileFollowsTheUmask",
             .command = "umask 027 && vortell-embed -o n fourteen d && stat -c %a n",
             .out = "640\n", .status = 0, .shell_text = true,
             .posix_only = "reads POSIX permissions"},
    ToolCase{.name = "LinkToAFileKeepsItsLink",
             .command = "printf stale >real && ln -s real l && vortell-embed -o l fourteen d && "
                        "[ -L l ] && cat real",
             .out = worked_decimal, .status = 0, .posix_only = "makes a symbolic link"},
    ToolCase{.name = "FifoIsWrittenThrough",
             .command = "mkfifo p && { cat p >got & } && vortell-embed -o p fourteen d && wait && "
                        "[ -p p ] && cat got",
             .out = worked_decimal, .status = 0, .posix_only = "makes a FIFO"},
    ToolCase{.name = "NullDeviceIsWrittenThrough",
             .command = "vortell-embed -o null fourteen d && [ -c null ] && echo kept",
             .out = "kept\n", .status = 0, .shell_text = true,
             .posix_only = "makes a device node", .as_root = true},
    ToolCase{.name = "FullDeviceFailsAndStays",
             .command = "vortell-embed -o full fourteen d; s=$?; [ -c full ] && exit $s; exit 99",
             .out = "", .status = 1,
             .err = "vortell-embed: could not write full: No space left on device\n",
             .posix_only = "makes a device node", .as_root = true},
    ToolCase{.name = "LongestNameOfAFile",
             .command = "n=$(printf '%0255d' 0) && vortell-embed -o $n fourteen d && "
                        "vortell-embed -o $n fourteen h && cat $n && ls -A | grep vortell | wc -l",
             .out = worked_hexadecimal + "0\n", .status = 0, .shell_text = true,
             .posix_only = "counts on a name of 255 bytes"},
    // A path that names an open descriptor of the run is written through it, where it stands and
    // as it appends: what the caller wrote there before stays.
    ToolCase{.name = "LinkToStandardOutputAppends",
             .command = "printf 'step 1\\n' >log && ln -s /proc/self/fd/1 so && "
                        "{ vortell-embed -o so fourteen d && echo step 3; } >>log && [ -L so ] && cat log",
             .out = "step 1\n" + worked_decimal + "step 3\n", .status = 0,
             .posix_only = "names /proc/self/fd"},
    ToolCase{.name = "StandardOutputWrittenWhereItStands",
             .command = "{ echo step 1; vortell-embed -o /dev/stdout fourteen d; echo step 3; } >log2 && "
                        "cat log2",
             .out = "step 1\n" + worked_decimal + "step 3\n", .status = 0,
             .posix_only = "names /dev/stdout"},
    ToolCase{.name = "DescriptorOfTheCaller",
             .command = "echo before >log3 && vortell-embed -n x --header=/dev/fd/3 -o x.c fourteen "
                        "3>>log3 && head -n 3 log3",
             .out = "before\n/* Written by vortell-embed. */\n#ifndef VORTELL_ARRAY_x_H\n",
             .status = 0, .posix_only = "names /dev/fd"},
    ToolCase{.name = "DeletedStandardOutputIsNoPath",
             .command = "exec 4>gone.log && rm gone.log && vortell-embed -o /proc/self/fd/4 fourteen d && "
                        "[ ! -e gone.log ] && ls -A | grep -c '^[.]vortell-'; true",
             .out = "0\n", .status = 0, .shell_text = true, .posix_only = "names /proc/self/fd"},
    // A link to nothing makes the file it names, written whole beside it first.
    ToolCase{.name = "LinkToNothingIntoAFullFileSystem",
             .command = "mkdir small && unshare --mount sh -c 'mount -t tmpfs -o size=64k tmpfs small && "
                        "ln -s small/out.c into_small && vortell-embed -n x -o into_small max h; s=$?; "
                        "ls -A small; exit $s'",
             .out = "", .status = 1,
             .err = "vortell-embed: could not write into_small: No space left on device\n",
             .posix_only = "mounts a file system", .as_root = true},
    // A run refused while another puts the set in place removes none of the set it placed.
    ToolCase{.name = "ConcurrentSuccessAndRefusalLeaveAWholeSet",
             .command = "partial=0; for i in $(seq 100); do printf $i >in && "
                        "{ vortell-embed -n x --bytes=x.bin --header=x.h -o x.c in & } && a=$! && "
                        "{ vortell-embed -n x --bytes=x.bin --header=x.h -o x.c missing 2>/dev/null & } && "
                        "wait $a && wait && n=$(ls x.c x.bin x.h 2>/dev/null | wc -l) && "
                        "{ [ $n -eq 3 ] || [ $n -eq 0 ] || partial=$((partial + 1)); }; done; echo $partial",
             .out = "0\n", .status = 0, .shell_text = true,
             .posix_only = "runs the programs at once through the shell"},
    // Runs that write one pair at once leave the pair of one of them, never a mix.
    ToolCase{.name = "ConcurrentRunsLeaveOnePair",
             .command = "for i in $(seq 20); do vortell-embed -n n$i --header=p.h -o p.c fourteen d & "
                        "done; wait; grep -h 'extern const unsigned char' p.c p.h | uniq | wc -l",
             .out = "1\n", .status = 0, .shell_text = true,
             .posix_only = "runs the programs at once through the shell"}),
    case_name);

// Faults the system can give at each step, injected by strace into the calls on one path: the
// input's open, its status, its read and its close, and the writes and close of the output. Each
// row gives the one outcome it must: the initializer and 0, a message and 1, or the write-failure
// line and 1; never status 0 with anything else. The runs that write to `out` show there what
// was written, so standard output proper stays empty.
class Fault : public Tool {};

TEST_P(Fault, GivesItsOneOutcome)
{
    if (windows_tool)
        GTEST_SKIP() << "left out of the Windows table: faults are injected with strace";
    if (std::system("strace -V >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "SKIPPED: the fault table needs strace (Debian: strace)";
    // LeakSanitizer cannot run under a tracer; the rest of a sanitizer build still checks.
    // strace matches an open by its absolute path, so `relative` shows paths as the table does.
    const Outcome outcome = run(
        "export ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" && "
        "relative() { \"$@\" >said; status=$?; sed \"s|$PWD/||\" said; return $status; } && " +
        std::string(GetParam().command));
    EXPECT_EQ(outcome.out, GetParam().out);
    EXPECT_EQ(outcome.err, GetParam().err);
    EXPECT_EQ(outcome.status, GetParam().status);
}

#define INJECT(path, fault) "strace -f -o strace.out -P \"$PWD/" path "\" -e inject=" fault " "
const std::string write_failed = "vortell: could not write standard output: ";

INSTANTIATE_TEST_SUITE_P(Input, Fault, testing::Values(
    ToolCase{"OpenMissing", "relative " INJECT("fourteen", "openat:error=ENOENT:when=1") "vortell \"$PWD/fourteen\" d",
             "Could not open the requested file \"fourteen\"\n\n", 1},
    ToolCase{"OpenRefused", "relative " INJECT("fourteen", "openat:error=EACCES:when=1") "vortell \"$PWD/fourteen\" d",
             "Could not open the requested file \"fourteen\"\n\n", 1},
    ToolCase{"OpenOutOfMemory", "relative " INJECT("fourteen", "openat:error=ENOMEM:when=1") "vortell \"$PWD/fourteen\" d",
             "Could not read the requested file \"fourteen\"\n\n", 1},
    ToolCase{"StatusFails", INJECT("fourteen", "%fstat:error=EIO:when=1") "vortell fourteen d",
             "Could not read the requested file \"fourteen\"\n\n", 1},
    ToolCase{"StatusOfADirectoryFails", INJECT("folder", "%fstat:error=EIO:when=1") "vortell folder d",
             "Could not read the requested file \"folder\"\n\n", 1},
    ToolCase{"StatusOfTheLargestFileFails", INJECT("max", "%fstat:error=EIO:when=1") "vortell max h",
             "Could not read the requested file \"max\"\n\n", 1},
    ToolCase{"ReadFails", INJECT("fourteen", "read:error=EIO:when=1") "vortell fourteen d",
             "Could not read the requested file \"fourteen\"\n\n", 1},
    ToolCase{"ReadOfTheLargestFileFails", INJECT("max", "read:error=EIO:when=1") "vortell max h",
             "Could not read the requested file \"max\"\n\n", 1},
    // A file of known size is read with one request, so a second read never comes.
    ToolCase{"SecondReadNeverComes",
             "vortell max h >expected && " INJECT("max", "read:error=EIO:when=2")
             "vortell max h | cmp - expected && echo same", "same\n", 0},
    // A file over the limit is refused on its size, before anything is read.
    ToolCase{"TooLargeIsNeverRead", INJECT("over", "read:error=EIO:when=1") "vortell over h",
             "The requested file \"over\" is larger than 65535 bytes\n\n", 1},
    // A pipe is read to its end, so a failure after its first bytes still counts.
    ToolCase{"PipeFailsAfterItsFirstBytes",
             "mkfifo pipe && { cat fourteen >pipe & } && " INJECT("pipe", "read:error=EIO:when=2")
             "vortell pipe d", "Could not read the requested file \"pipe\"\n\n", 1},
    // Nothing read is lost when closing a file that was only read fails.
    ToolCase{"CloseFails", INJECT("fourteen", "close:error=EIO:when=1") "vortell fourteen d",
             worked_decimal, 0}),
    case_name);

INSTANTIATE_TEST_SUITE_P(Output, Fault, testing::Values(
    ToolCase{"FirstWriteFails", INJECT("out", "write:error=ENOSPC:when=1") "vortell fourteen d >out",
             "", 1, write_failed + "No space left on device\n"},
    ToolCase{"LaterWriteFails", INJECT("out", "write:error=EIO:when=3") "vortell max h >out",
             "", 1, write_failed + "Input/output error\n"},
    ToolCase{"MessageWriteFails", INJECT("out", "write:error=ENOSPC:when=1") "vortell missing d >out",
             "", 1, write_failed + "No space left on device\n"},
    ToolCase{"UsageWriteFails", INJECT("out", "write:error=EIO:when=1") "vortell >out",
             "", 1, write_failed + "Input/output error\n"},
    ToolCase{"CloseFails", INJECT("out", "close:error=EIO:when=1") "vortell fourteen d >out",
             "", 1, write_failed + "Input/output error\n"}),
    case_name);

// An OUTPUT whose old content cannot be read for the comparison counts as changed, and is
// replaced; one that cannot be removed after a failure is said so.
INSTANTIATE_TEST_SUITE_P(EmbedOutput, Fault, testing::Values(
    ToolCase{"ComparisonCannotRead",
             "head -c 13 fourteen >other && printf '\\014' >>other && vortell-embed -o out other d && "
             INJECT("out", "read:error=EIO") "vortell-embed -o out fourteen d && "
             "cmp out expected_decimal && echo replaced", "replaced\n", 0},
    ToolCase{"ComparisonCannotOpen",
             "head -c 13 fourteen >other && printf '\\014' >>other && vortell-embed -o out other d && "
             INJECT("out", "openat:error=EMFILE") "vortell-embed -o out fourteen d && "
             "cmp out expected_decimal && echo replaced", "replaced\n", 0},
    ToolCase{"StaleOutputCannotBeRemoved",
             "vortell-embed -o out fourteen d && " INJECT("out", "unlink:error=EIO")
             "vortell-embed -o \"$PWD/out\" missing d 2>said; s=$?; sed \"s|$PWD/||\" said >&2; "
             "[ -e out ] && echo left; exit $s", "left\n", 1,
             "vortell-embed: Could not open the requested file \"missing\"\n"
             "vortell-embed: could not remove out: Input/output error\n"}),
    case_name);

// A set is put in place whole or not at all: where the Nth rename of the run fails, every file
// is as it was, and nothing of the run is left beside them. The run puts the source in place
// first as a text that stops any compiler, then the copy, the header and the source itself.
std::string set_as_it_was(const std::string& fault)
{
    return "vortell-embed -n logo --bytes=logo.bytes --header=logo.h -o logo.c fourteen && "
           "mkdir was && cp logo.* was/ && "
           "strace -f -o strace.out -e trace=rename -e inject=rename:" + fault +
           " vortell-embed -n other --bytes=logo.bytes --header=logo.h -o logo.c all; s=$?; "
           "for f in logo.c logo.bytes logo.h; do cmp -s $f was/$f || echo $f changed; done; "
           "ls -A | grep -c '^[.]vortell-'; exit $s";
}

INSTANTIATE_TEST_SUITE_P(EmbedSet, Fault, testing::Values(
    ToolCase{"CopyCannotBePlaced", set_as_it_was("error=EIO:when=2"), "0\n", 1,
             "vortell-embed: could not replace logo.bytes: Input/output error\n"},
    ToolCase{"HeaderCannotBePlaced", set_as_it_was("error=ENOSPC:when=3"), "0\n", 1,
             "vortell-embed: could not replace logo.h: No space left on device\n"},
    ToolCase{"SourceCannotBePlaced", set_as_it_was("error=EPERM:when=4"), "0\n", 1,
             "vortell-embed: could not replace logo.c: Operation not permitted\n"},
    // A file of the user's named as OUTPUT by mistake is as it was, not removed.
    ToolCase{"OutputNamedByMistake",
             "printf 'int main(void);\\n' >main.c && cp main.c kept && "
             "strace -f -o strace.out -e trace=rename -e inject=rename:error=EIO:when=2 "
             "vortell-embed -n logo --bytes=logo.bytes --header=logo.h -o main.c fourteen; s=$?; "
             "cmp -s main.c kept || exit 99; ls logo.* 2>/dev/null; exit $s",
             "", 1, "vortell-embed: could not replace logo.bytes: Input/output error\n"}),
    case_name);

// A table's file is read in pieces as the outputs are written, held to the size it had when the
// table was settled: one that ends early, or cannot be read, fails the run and leaves nothing.
// (A file that grows is found by the read after its last byte, which gives one more.)
INSTANTIATE_TEST_SUITE_P(EmbedTableReads, Fault, testing::Values(
    ToolCase{"EndsEarly",
             "cp max big && " INJECT("big", "read:retval=0:when=1")
             "vortell-embed -t t --bytes=t.bin -o t.c big; s=$?; ls t.* 2>/dev/null; exit $s",
             "", 1, "vortell-embed: \"big\" changed while it was read; build again\n"},
    ToolCase{"GrowsWhileRead",
             "cp max big && " INJECT("big", "read:retval=1:when=2")
             "vortell-embed -t t -o t.c big; s=$?; ls t.* 2>/dev/null; exit $s",
             "", 1, "vortell-embed: \"big\" changed while it was read; build again\n"},
    ToolCase{"ReadFails",
             "cp max big && " INJECT("big", "read:error=EIO:when=1")
             "vortell-embed -t t --bytes=t.bin -o t.c big; s=$?; ls t.* 2>/dev/null; exit $s",
             "", 1, "vortell-embed: Could not read the requested file \"big\"\n"},
    ToolCase{"OpenFails",
             "cp max big && " INJECT("big", "openat:error=EACCES:when=1")
             "vortell-embed -t t -o t.c big; s=$?; ls t.* 2>/dev/null; exit $s",
             "", 1, "vortell-embed: Could not open the requested file \"big\"\n"}),
    case_name);

// Whether OUTPUT is INPUT must be told before anything is written: a look that fails refuses the
// run, and is never taken for two files.
INSTANTIATE_TEST_SUITE_P(EmbedIdentity, Fault, testing::Values(
    ToolCase{"LookAtTheInputFails",
             "cp fourteen x && ln -s x y && " INJECT("x", "newfstatat:error=EIO:when=1")
             "vortell-embed -o y x h; s=$?; cmp -s x fourteen && exit $s; exit 99", "", 1,
             "vortell-embed: could not tell whether OUTPUT and INPUT are one file: x: "
             "Input/output error\n"},
    ToolCase{"SecondLookFails",
             "cp fourteen x && ln -s x y && " INJECT("x", "newfstatat:error=EIO:when=2")
             "vortell-embed -o y x h; s=$?; cmp -s x fourteen && exit $s; exit 99", "", 1,
             "vortell-embed: could not tell whether OUTPUT and INPUT are one file: x: "
             "Input/output error\n"},
    ToolCase{"LookThroughTheLinkFails",
             "cp fourteen x && ln -s x y && " INJECT("x", "newfstatat:error=EIO:when=3")
             "vortell-embed -o y x h; s=$?; cmp -s x fourteen && exit $s; exit 99", "", 1,
             "vortell-embed: could not tell whether OUTPUT and INPUT are one file: y: "
             "Input/output error\n"}),
    case_name);

// Kills the run while its Nth rename is held back, of three: the source as a text that stops
// any compiler, the copy, the source itself (the header stays as it was). The set that it
// leaves either is the earlier one whole or does not compile, and the next run in the folder clears what the killed one
// left. Prints which ("old", "new" or "stopped") before and after that next run, and how many
// of the killed run's files are left after it.
std::string killed_while_placing(int rename)
{
    const std::string run = "vortell-embed -t t --bytes=t.bin --header=t.h -o t.c a";
    const std::string which =
        "if cc -o check check.c t.c 2>cc.err; then ./check; "
        "else grep -q 'vortell-embed was stopped' cc.err && echo stopped; fi; ";
    return "printf old >a && " + run + " && cp a a.old && printf newer >a && "
           "printf '#include <stdio.h>\\n#include <string.h>\\n#include \"t.h\"\\n"
           "int main(void) { const struct vortell_file *f = t_find(\"a\");\\n"
           "puts(f->size == 5 && !memcmp(f->data, \"newer\", 5) ? \"new\" : "
           "f->size == 3 && !memcmp(f->data, \"old\", 3) ? \"old\" : \"mixed\"); return 0; }\\n' "
           ">check.c && { strace -f -o strace.out -e trace=rename "
           "-e inject=rename:delay_enter=5000000:when=" + std::to_string(rename) + " " + run +
           " 2>traced & } && p=$! && i=0 && "
           "until [ \"$(cat strace.out 2>/dev/null | grep -c 'rename(')\" -ge " + std::to_string(rename) +
           " ] || [ $i -ge 200 ]; do sleep 0.05; i=$((i + 1)); done; "
           "kill -KILL $(pgrep -P $p); wait $p 2>/dev/null; " + which + run + " && " + which +
           "ls -A | grep -c '^[.]vortell-'; true";
}

INSTANTIATE_TEST_SUITE_P(EmbedKilledWhilePlacing, Fault, testing::Values(
    ToolCase{"BeforeAnyFile", killed_while_placing(1), "old\nnew\n0\n", 0},
    ToolCase{"AfterTheInterimSource", killed_while_placing(2), "stopped\nnew\n0\n", 0},
    ToolCase{"AfterTheCopy", killed_while_placing(3), "stopped\nnew\n0\n", 0}),
    case_name);

// Runs vortell-embed with its first write held back for 5 s and sends it `signal` meanwhile. With
// `named`, the unnamed temporary file is refused it, as on a file system without one, so that it
// writes a named one, which must not outlive the run. Prints how many temporary files are left,
// whether OUTPUT kept its earlier content, and whether the run ended by the signal.
std::string interrupted(const std::string& signal, bool named)
{
    const std::string run = "env --default-signal=INT vortell-embed -o out fourteen d";
    const std::string probe = "env --default-signal=INT vortell-embed -o probe fourteen d";
    std::string command = "vortell-embed -o out fourteen h && cp out before && ";
    std::string refuse_unnamed;
    std::string writing;
    if (named) {
        // Where the open of the unnamed file falls among the run's opens.
        command += "k=$(strace -f -o trace -e trace=openat " + probe +
                   " && grep -n O_TMPFILE trace | cut -d: -f1) && ";
        refuse_unnamed = "-e inject=openat:error=EOPNOTSUPP:when=$k ";
        writing = "ls -A | grep -q '^[.]vortell-'";
    } else {
        writing = "ls -l /proc/$(pgrep -P $p)/fd 2>/dev/null | grep -q deleted";
    }
    // What strace and the shell say of the signal is theirs, not the program's.
    return command + "{ strace -f -o strace.out " + refuse_unnamed +
           "-e inject=write:delay_enter=5000000:when=1 " + run + " 2>traced & } && p=$! && i=0 && "
           "until " + writing + " || [ $i -ge 200 ]; do sleep 0.05; i=$((i + 1)); done; "
           "kill -" + signal + " $(pgrep -P $p); wait $p 2>/dev/null; s=$?; "
           "ls -A | grep -c '^[.]vortell-'; cmp -s out before && echo kept; "
           "[ $s -gt 128 ] && echo signalled";
}

// Sends `signal` to a run that waits for another's hold on the folder: it ends at once, while
// the other still holds it, leaving nothing of its own and OUTPUT as it was.
std::string interrupted_while_waiting(const std::string& signal)
{
    return "vortell-embed -o out fourteen h && cp out before && "
           "{ flock . -c 'touch held; sleep 30' & } && h=$! && i=0 && "
           "until [ -e held ] || [ $i -ge 200 ]; do sleep 0.05; i=$((i + 1)); done; "
           "{ env --default-signal=INT vortell-embed -o out fourteen d & } && e=$! && i=0 && "
           "until ls -l /proc/$e/fd 2>/dev/null | grep -q deleted || [ $i -ge 200 ]; do "
           "sleep 0.05; i=$((i + 1)); done; sleep 0.2; kill -" + signal + " $e; wait $e 2>/dev/null; s=$?; "
           "kill -0 $h && echo held; { pkill -P $h; kill $h; wait $h; } 2>/dev/null; "
           "ls -A | grep -c '^[.]vortell-'; cmp -s out before && echo kept; "
           "[ $s -gt 128 ] && echo signalled";
}

INSTANTIATE_TEST_SUITE_P(EmbedInterrupted, Fault, testing::Values(
    ToolCase{"TerminatedWhileWaiting", interrupted_while_waiting("TERM"),
             "held\n0\nkept\nsignalled\n", 0},
    ToolCase{"InterruptedWhileWaiting", interrupted_while_waiting("INT"),
             "held\n0\nkept\nsignalled\n", 0},
    ToolCase{"Terminated", interrupted("TERM", true), "0\nkept\nsignalled\n", 0},
    ToolCase{"Interrupted", interrupted("INT", true), "0\nkept\nsignalled\n", 0},
    ToolCase{"HungUp", interrupted("HUP", true), "0\nkept\nsignalled\n", 0},
    ToolCase{"KilledWhileUnnamed", interrupted("KILL", false), "0\nkept\nsignalled\n", 0},
    // A named file that a killed run leaves is cleared by the next run in the folder.
    ToolCase{"KilledWhileNamed",
             interrupted("KILL", true) + "; vortell-embed -o out fourteen d && "
                                         "ls -A | grep -c '^[.]vortell-'; true",
             "1\nkept\nsignalled\n0\n", 0}),
    case_name);

// A file that exists but may not be read. Permission bits do not hold for root, so as root the
// tool runs as the unprivileged user 65534, from a folder and a copy of the tool that this user
// can reach; a readable file beside the unreadable one shows that only its permissions differ.
TEST(Permissions, FileThatMayNotBeReadIsNotOpened)
{
    if (windows_tool)
        GTEST_SKIP() << "left out of the Windows table: POSIX permissions and users";
    using std::filesystem::perms;
    const TempDir dir;
    std::filesystem::permissions(dir.path, perms::owner_all | perms::group_exec | perms::others_exec);
    std::filesystem::copy_file(VORTELL_BIN_DIR "/vortell", dir.path / "vortell");
    write_file(dir, "readable", "ab");
    write_file(dir, "secret", "ab");
    std::filesystem::permissions(dir.path / "readable", perms::owner_read | perms::others_read);
    std::filesystem::permissions(dir.path / "secret", perms::none);

    std::string as_user;
    if (geteuid() == 0) {
        as_user = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
        if (std::system((as_user + "true >/dev/null 2>&1").c_str()) != 0)
            GTEST_SKIP() << "running as root without a way to become user 65534 (setpriv), so "
                            "read permissions are not enforced and cannot be tested";
    }
    const Outcome readable = run_in(dir.path, as_user + "./vortell readable h");
    EXPECT_EQ(readable.out, values("0x61,0x62"));
    EXPECT_EQ(readable.status, 0);
    const Outcome secret = run_in(dir.path, as_user + "./vortell secret h");
    EXPECT_EQ(secret.out, "Could not open the requested file \"secret\"\n\n");
    EXPECT_EQ(secret.err, "");
    EXPECT_EQ(secret.status, 1);
}

}  // namespace
