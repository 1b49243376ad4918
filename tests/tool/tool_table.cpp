/*
 * Filters tables of command lines for the build under test, runs each through the shell and
 * compares output, error text and exit status with the row. Rows enter through `here` or `faults`;
 * the two parameterized tests pass their command to Tool::run, which sets up the path and hands
 * over to run_in. The fixture folder lives from a suite's first test to its last, so a file that
 * one command leaves there is seen by later ones.
 */
#include "tool_table.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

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

}  // namespace

std::vector<ToolCase> here(std::vector<ToolCase> all)
{
    // A row erased here yields no test at all, whereas missing root or a missing tool is found at
    // run time and reported.
    std::erase_if(all, [](const ToolCase& c) {
        return (windows_tool && c.posix_only != nullptr) ||
               (sanitized && c.unsanitized_only != nullptr);
    });
    return all;
}

std::vector<ToolCase> faults(std::vector<ToolCase> all)
{
    return windows_tool ? std::vector<ToolCase>{} : here(std::move(all));
}

bool under_ci()
{
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::string_view(ci) == "true";
}

bool on_path(const char* command)
{
    return std::system(("command -v " + std::string(command) + " >/dev/null 2>&1").c_str()) == 0;
}

void PrintTo(const ToolCase& c, std::ostream* os)
{
    *os << c.command;
}

std::string case_name(const testing::TestParamInfo<ToolCase>& info)
{
    return info.param.name;
}

std::string values(const std::string& lines)
{
    return "\n{\n    " + lines + "\n};\n\n";
}

std::string every_byte_value(const char* format)
{
    std::string lines;
    for (unsigned value = 0; value < 256; ++value) {
        // The separator goes before each value but the first, so none trails: between 11 and 12
        // stand a comma, a line end and the indent, between 12 and 13 a comma alone.
        if (value != 0)
            lines += value % 12 == 0 ? ",\n    " : ",";
        // Both formats in use need four characters and the NUL: " %3d" gives " 255" and "%#4x"
        // gives "0xff".
        char field[8];
        std::snprintf(field, sizeof field, format, value);
        lines += field;
    }
    return values(lines);
}

std::string bad_usage(const std::string& why)
{
    return "vortell-embed: " + why + "\nTry 'vortell-embed --help'.\n";
}

// Runs `command` through the shell in `dir`, with standard input empty.
Outcome run_in(const std::filesystem::path& dir, const std::string& command)
{
    const TempDir scratch;
    const auto out = scratch.path / "out";
    const auto err = scratch.path / "err";
    // The braces keep the command in this same shell, so its `exit 99` becomes the script's
    // status; the line feed before the closing brace ends the command.
    const std::string script = "cd '" + dir.string() + "' && { " + command + "\n} >'" +
                               out.string() + "' 2>'" + err.string() + "' </dev/null";
    const int status = std::system(script.c_str());
    // A shell ended by a signal has no exit status and gives -1, outside the 0 to 255 that an exit
    // can give.
    return {read_file(out), read_file(err), WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

TempDir* Tool::fixtures = nullptr;

void Tool::SetUpTestSuite()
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
        // Either failure removes `null`, since the test looks for that one node to decide whether
        // both can be used.
        if (!node(fixtures->path / "null", 3) || !node(fixtures->path / "full", 7))
            std::filesystem::remove(fixtures->path / "null");
    }
    std::filesystem::create_directory(fixtures->path / "folder");
}

void Tool::TearDownTestSuite()
{
    delete fixtures;
    fixtures = nullptr;
}

// `unsealed FILE` shows a C text that vortell-embed wrote without its seal, the digest on its
// last line, and fails where that line is not a seal.
Outcome Tool::run(const std::string& command)
{
    // In `unsealed`, sed drops the last line only after grep has matched it as a seal; otherwise
    // grep's failure is the function's status.
    return run_in(
        fixtures->path,
        "PATH='" VORTELL_BIN_DIR "':\"$PATH\" && unsealed() { tail -n 1 \"$1\" | "
        "grep -q '^/[*] vortell-embed seal [0-9a-f]\\{16\\} [*]/' && sed '$d' \"$1\"; } && " +
            command);
}

TEST_P(Tool, GivesExactOutputAndStatus)
{
    if (GetParam().as_root && !std::filesystem::exists(fixtures->path / "null"))
        GTEST_SKIP() << "SKIPPED: needs root, for device nodes and mounts";
    if (GetParam().needs != nullptr)
        NEEDS(on_path(GetParam().needs), GetParam().needs);
    const Outcome outcome = run(GetParam().command);
    EXPECT_EQ(outcome.out,
              GetParam().shell_text ? GetParam().out : with_line_ends_of_the_tool(GetParam().out));
    EXPECT_EQ(outcome.err, with_line_ends_of_the_tool(GetParam().err));
    EXPECT_EQ(outcome.status, GetParam().status);
}

// The Windows table has no faults to inject.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Fault);

TEST_P(Fault, GivesItsOneOutcome)
{
    NEEDS(on_path("strace"), "strace (Debian: strace)");
    // LeakSanitizer cannot run under a tracer; the rest of a sanitizer build still checks.
    // strace matches an open by its absolute path, so `relative` shows paths as the table does.
    const Outcome outcome =
        run("export ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" && "
            "relative() { \"$@\" >said; status=$?; sed \"s|$PWD/||\" said; return $status; } && " +
            std::string(GetParam().command));
    EXPECT_EQ(outcome.out, GetParam().out);
    EXPECT_EQ(outcome.err, GetParam().err);
    EXPECT_EQ(outcome.status, GetParam().status);
}

std::string compiled_check(const std::string& name, const std::string& sources,
                           const std::string& expected, bool nul)
{
    // The single quotes carry the double quotes through the shell, so for `logo` HEADER becomes
    // the string literal "logo.h" while ARRAY stays the bare identifier.
    return "cc -Wall -Wextra -Werror -Wa,--fatal-warnings -I. -DHEADER='\"" + name +
           ".h\"' -DARRAY=" + name + " -DEXPECTED='\"" + expected + "\"'" + (nul ? " -DNUL" : "") +
           " -o check '" VORTELL_CHECKS_DIR "/holds_array.c' " + sources +
           " && ./check && echo same";
}

std::string table_check(const std::string& sources, const std::string& base)
{
    return "cc -Wall -Wextra -Werror -I. -DBASE='\"" + base +
           "\"' -o tcheck '" VORTELL_CHECKS_DIR "/walks_table.c' " + sources + " && ./tcheck";
}
