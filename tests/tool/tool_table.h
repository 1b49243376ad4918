// The built programs, run through the shell as their users run them: tables of command lines
// with the exact standard output, standard error and exit status each must give. Each file of
// cases instantiates the suites below with a table of its own.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "test_files.h"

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
    const char* needs = nullptr;  // a command the case runs beyond the machine's cc and sh
};

struct Outcome {
    std::string out;
    std::string err;
    int status;
};

#ifdef VORTELL_WINDOWS_TOOL
// The tool under test is a Windows build, run under Wine. Its standard output is a text stream
// there, so each line feed of the expected output arrives as CR LF; what needs a POSIX device,
// tool or user is left out, by name.
inline constexpr bool windows_tool = true;
#else
inline constexpr bool windows_tool = false;
#endif

// The ways of compressing that the vortell-embed under test was built with: "gzip br zstd".
#ifdef VORTELL_WINDOWS_TOOL
inline constexpr std::string_view compressions_built = VORTELL_WINDOWS_COMPRESSES;
#else
inline constexpr std::string_view compressions_built = VORTELL_COMPRESSES;
#endif

#ifdef VORTELL_SANITIZED
inline constexpr bool sanitized = true;
#else
inline constexpr bool sanitized = false;
#endif

// Runs `command` through the shell in `dir`, with standard input empty.
Outcome run_in(const std::filesystem::path& dir, const std::string& command);

// The suite of command lines, run in a folder of fixtures that the whole suite shares: the files
// `fourteen` (the bytes 0 to 13), `all` (0 to 255), `a b %s %n` (as fourteen), `empty`, `max`
// (65535 bytes), `over` (65536), `expected_decimal`, `expected_part` (2, 3, 4), the folder
// `folder`, and as root the device nodes `null` and `full`.
class Tool : public testing::TestWithParam<ToolCase> {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    // Runs `command` among the fixtures, with the programs first on the path.
    static Outcome run(const std::string& command);

    static TempDir* fixtures;
};

// Faults the system can give at each step, injected by strace into the calls on one path. Each
// row gives the one outcome it must: the initializer and 0, a message and 1, or the
// write-failure line and 1; never status 0 with anything else. The runs that write to `out`
// show there what was written, so standard output proper stays empty.
class Fault : public Tool {};

// The cases of `all` that the programs under test can run: a Windows build leaves out those
// that need a POSIX device, tool or user, and a sanitizer build those its runtime cannot run.
std::vector<ToolCase> here(std::vector<ToolCase> all);
// The same for the faults, which are injected with strace: none in a Windows build.
std::vector<ToolCase> faults(std::vector<ToolCase> all);
// A table's cases as they are written, one ToolCase after another.
#define CASES(...) testing::ValuesIn(here({__VA_ARGS__}))
#define FAULTS(...) testing::ValuesIn(faults({__VA_ARGS__}))

// Whether the suite runs under CI, which has installed every tool the tests use.
bool under_ci();

// Ends the running test where `what`, a tool that tests/run installs, is not `present`: it is
// skipped, saying so, or under CI, where it has been installed, it fails.
#define NEEDS(present, what)                                                                       \
    do {                                                                                           \
        if (present)                                                                               \
            break;                                                                                 \
        if (under_ci())                                                                            \
            GTEST_FAIL() << "needs " << (what) << ", which tests/run installs";                    \
        GTEST_SKIP() << "SKIPPED: needs " << (what);                                               \
    } while (false)

// Whether `command` is on the path.
bool on_path(const char* command);

// Shows the command line, not the bytes of the case, when a case fails.
void PrintTo(const ToolCase& c, std::ostream* os);

// Each case's test is named for it.
std::string case_name(const testing::TestParamInfo<ToolCase>& info);

// The tool's output for the bytes 0 to 13, in either style, and for none.
inline const std::string worked_decimal =
    "\n{\n"
    "       0,   1,   2,   3,   4,   5,   6,   7,   8,   9,  10,  11,\n"
    "      12,  13\n"
    "};\n\n";
inline const std::string worked_hexadecimal =
    "\n{\n"
    "       0, 0x1, 0x2, 0x3, 0x4, 0x5, 0x6, 0x7, 0x8, 0x9, 0xa, 0xb,\n"
    "     0xc, 0xd\n"
    "};\n\n";
inline const std::string empty_initializer = "\n{\n    \n};\n\n";

// The initializer of the values in `lines`, as the tool writes it.
std::string values(const std::string& lines);

// Every byte value, 0 to 255, as an initializer, with printf's rendering of each in `format` as
// the reference.
std::string every_byte_value(const char* format);

// What vortell-embed says of a command line it cannot take.
std::string bad_usage(const std::string& why);

// A failed run says why on standard error, exits 1 and leaves no output, not even a stale one
// from an earlier run. A command that checks what is left ends with "&& exit $s; exit 99", so
// that a failed check shows as a status of its own.
#define LEAVES_NOTHING(command)                                                                    \
    "vortell-embed -o out fourteen h; " command "; s=$?; [ -e out ] && echo left; exit $s"

// `command` leaves `file`, as `setup` made it, as it was.
#define FILE_KEPT(file, setup, command)                                                            \
    setup " && cp " file " kept && " command "; s=$?; cmp -s " file " kept && exit $s; exit 99"

// A fault injected into the calls on `path`, among the fixtures.
#define INJECT(path, fault) "strace -f -o strace.out -P \"$PWD/" path "\" -e inject=" fault " "

// Compiles and runs, with the machine's cc, to which a warning of its assembler is an error too,
// a program that holds `name` and `name`_size (declared by `name`.h) from the sources given, and
// checks them against the file `expected`, and with `nul` the 0 after them; prints "same".
std::string compiled_check(const std::string& name, const std::string& sources,
                           const std::string& expected, bool nul = false);

// Compiles and runs, with the machine's cc, a program that goes through the table `t` (of t.h)
// of the sources given: prints each entry's path and size, in the table's order, then "good"
// where every entry is in order, is found by its path and holds the bytes of the file at
// `base`/path, and a path not in the table finds nothing.
std::string table_check(const std::string& sources, const std::string& base);
