// The tool itself: its usage, whole files and ranges, what it refuses, its type letters, its
// output failing, and the faults of the system on its way.
#include "tool_table.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

// Expected on standard output, not standard error, although the status that goes with it is 1.
const std::string usage = "16bit usage: VORTELL <infile> <type D:H> <start> <end>\n"
                          "The <start> defaults to 0, the <end> defaults to the eof\n\n";

// One operand is not enough to start: `missing` does not exist, yet the usage appears instead of a
// message about opening it. When the usage itself cannot be written, the reason goes to standard
// error, and `out` is empty because the shell sent standard output to the device.
INSTANTIATE_TEST_SUITE_P(
    Usage, Tool,
    CASES(ToolCase{"NoArguments", "vortell", usage, 1},
          ToolCase{"InfileOnlyOpensNothing", "vortell missing", usage, 1},
          ToolCase{.name = "UsageToAFullDisk",
                   .command = "vortell >/dev/full",
                   .out = "",
                   .status = 1,
                   .err = "vortell: could not write standard output: No space left on device\n",
                   .posix_only = "writes to /dev/full"}),
    case_name);

// The count 354991 follows from the layout. The 65535 values take 4 characters each, 262140, with
// 65534 commas between them; 5461 of those commas also carry a line end and four spaces, 27305
// more; the opening and closing lines add 12. The last line starts at offset 65532, which is 12
// times 5461, and so holds the three bytes 0xfc, 0xfd and 0xfe.
INSTANTIATE_TEST_SUITE_P(
    WholeFile, Tool,
    CASES(ToolCase{"Decimal", "vortell fourteen d", worked_decimal, 0},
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
          ToolCase{.name = "LargestFileWhole",
                   .command = "vortell max h | wc -c",
                   .out = "354991\n",
                   .status = 0,
                   .posix_only = "measures the output in Linux line ends"},
          ToolCase{.name = "LargestFileLastLine",
                   .command = "vortell max h | tail -c 25",
                   .out = ",\n    0xfc,0xfd,0xfe\n};\n\n",
                   .status = 0,
                   .posix_only = "measures the output in Linux line ends"}),
    case_name);

// END is exclusive, so 2 5 gives the bytes 2, 3 and 4, and an END past the file stops at its size.
// Lines are counted from START, not from the file's beginning: from 10, the values 10 to 13 share
// one line although offset 12 would begin a new one in the whole file. A bound is read up to its
// first character that is no digit, so 13abc is 13 and 0x20 is 0. The start 70000 is past the 14
// bytes whether taken whole or modulo 65536, which is 4464.
INSTANTIATE_TEST_SUITE_P(
    Range, Tool,
    CASES(ToolCase{"StartOnlyRunsToTheEnd", "vortell fourteen d 10", values("  10,  11,  12,  13"),
                   0},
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

// These messages go to standard output with status 1, and standard error stays empty. The file is
// tried before the type letter is judged, so `missing x` complains of the file. A folder counts as
// one that could not be opened, and percent signs in a path must come out as they went in, which
// shows that the path is not used as a printf format.
INSTANTIATE_TEST_SUITE_P(
    NotOpened, Tool,
    CASES(ToolCase{"MissingFile", "vortell missing d",
                   "Could not open the requested file \"missing\"\n\n", 1},
          ToolCase{"MissingFileBeforeBadType", "vortell missing x",
                   "Could not open the requested file \"missing\"\n\n", 1},
          ToolCase{"EmptyPath", "vortell '' d", "Could not open the requested file \"\"\n\n", 1},
          ToolCase{"Directory", "vortell folder h",
                   "Could not open the requested file \"folder\"\n\n", 1},
          ToolCase{"PercentsPrintedUnchanged", "vortell 'no %s %n %d' d",
                   "Could not open the requested file \"no %s %n %d\"\n\n", 1}),
    case_name);

// The fixture `over` has 65536 bytes, one more than `max`, which other rows accept. The limit
// holds for the file and not for the range: asking for the single byte 0 to 1 is refused as well.
// /dev/zero has no end, so that row finishes only if reading stops once the limit is passed.
INSTANTIATE_TEST_SUITE_P(
    TooLarge, Tool,
    CASES(ToolCase{"OneByteOverTheLimit", "vortell over d",
                   "The requested file \"over\" is larger than 65535 bytes\n\n", 1},
          ToolCase{"WhateverTheRange", "vortell over h 0 1",
                   "The requested file \"over\" is larger than 65535 bytes\n\n", 1},
          ToolCase{.name = "EndlessDevice",
                   .command = "vortell /dev/zero h",
                   .out = "The requested file \"/dev/zero\" is larger than 65535 bytes\n\n",
                   .status = 1,
                   .posix_only = "reads /dev/zero"},
          ToolCase{.name = "LargePipe",
                   .command = "cat over | vortell /dev/stdin d",
                   .out = "The requested file \"/dev/stdin\" is larger than 65535 bytes\n\n",
                   .status = 1,
                   .posix_only = "reads /dev/stdin"}),
    case_name);

// Here the size reported beforehand says nothing of the content: a pipe has none to give, and a
// file under /proc reports 0 while holding text. Two rows therefore print the same bytes from a
// regular file first and compare, with cmp's status deciding whether "same" appears.
// /proc/self/mem can be opened but has nothing mapped at its start, so it gives the message for
// reading, not the one for opening.
INSTANTIATE_TEST_SUITE_P(
    SizeUnknownBeforeReading, Tool,
    CASES(ToolCase{.name = "Pipe",
                   .command = "cat fourteen | vortell /dev/stdin d",
                   .out = worked_decimal,
                   .status = 0,
                   .posix_only = "reads /dev/stdin"},
          ToolCase{
              .name = "LargestPipe",
              .command =
                  "vortell max h >file && cat max | vortell /dev/stdin h | cmp - file && echo same",
              .out = "same\n",
              .status = 0,
              .posix_only = "reads /dev/stdin"},
          ToolCase{.name = "NullDevice",
                   .command = "vortell /dev/null h",
                   .out = empty_initializer,
                   .status = 0,
                   .posix_only = "reads /dev/null"},
          ToolCase{.name = "ProcFileWithSizeZero",
                   .command = "cat /proc/version >copy && vortell copy d >file && vortell "
                              "/proc/version d | cmp - file && echo same",
                   .out = "same\n",
                   .status = 0,
                   .posix_only = "reads /proc"},
          ToolCase{.name = "ReadFails",
                   .command = "vortell /proc/self/mem d",
                   .out = "Could not read the requested file \"/proc/self/mem\"\n\n",
                   .status = 1,
                   .posix_only = "reads /proc"}),
    case_name);

// The letter matters only when there is a byte to print: `xyz 20` starts past the 14 bytes and `q`
// meets an empty file, so both give the empty initializer and status 0. With bytes in range the
// whole word is quoted back, percent signs included.
INSTANTIATE_TEST_SUITE_P(
    TypeLetter, Tool,
    CASES(ToolCase{"Unknown", "vortell fourteen x", "Unknown type \"x\": expected D or H\n\n", 1},
          ToolCase{"UnknownWordShownWhole", "vortell fourteen 'x %s' 1 2",
                   "Unknown type \"x %s\": expected D or H\n\n", 1},
          ToolCase{"Empty", "vortell fourteen ''", "Unknown type \"\": expected D or H\n\n", 1},
          ToolCase{"UnknownWithEmptyRange", "vortell fourteen xyz 20", empty_initializer, 0},
          ToolCase{"UnknownWithEmptyFile", "vortell empty q", empty_initializer, 0}),
    case_name);

// Output that is lost must not end in status 0, be it short, long or itself an error message.
// /dev/full fails each write for lack of space, and `>&-` leaves no open descriptor, hence the
// different reason. In the last row the message about `missing` is what cannot be written, so only
// the write failure reaches standard error.
INSTANTIATE_TEST_SUITE_P(
    OutputFails, Tool,
    CASES(ToolCase{.name = "FullDisk",
                   .command = "vortell fourteen d >/dev/full",
                   .out = "",
                   .status = 1,
                   .err = "vortell: could not write standard output: No space left on device\n",
                   .posix_only = "writes to /dev/full"},
          ToolCase{.name = "FullDiskLargestFile",
                   .command = "vortell max h >/dev/full",
                   .out = "",
                   .status = 1,
                   .err = "vortell: could not write standard output: No space left on device\n",
                   .posix_only = "writes to /dev/full"},
          ToolCase{.name = "Closed",
                   .command = "vortell fourteen d >&-",
                   .out = "",
                   .status = 1,
                   .err = "vortell: could not write standard output: Bad file descriptor\n",
                   .posix_only = "closes standard output with the shell's >&-"},
          ToolCase{.name = "FailureMessageToAFullDisk",
                   .command = "vortell missing d >/dev/full",
                   .out = "",
                   .status = 1,
                   .err = "vortell: could not write standard output: No space left on device\n",
                   .posix_only = "writes to /dev/full"}),
    case_name);

// Each row adds the system's text for the error it injects: ENOSPC gives "No space left on
// device", EIO gives "Input/output error".
const std::string write_failed = "vortell: could not write standard output: ";

// `when=N` makes only the Nth matching call fail. Refusals that concern the file, ENOENT and
// EACCES, say "open", while running out of memory in the same call says "read". A failed status
// call also says "read", even for `folder`, which without the fault is reported as not opened: the
// status is asked before the kind of file is judged. The trace goes to strace.out, so standard
// error holds just the tool's own words.
INSTANTIATE_TEST_SUITE_P(
    Input, Fault,
    FAULTS(
        ToolCase{"OpenMissing",
                 "relative " INJECT("fourteen",
                                    "openat:error=ENOENT:when=1") "vortell \"$PWD/fourteen\" d",
                 "Could not open the requested file \"fourteen\"\n\n", 1},
        ToolCase{"OpenRefused",
                 "relative " INJECT("fourteen",
                                    "openat:error=EACCES:when=1") "vortell \"$PWD/fourteen\" d",
                 "Could not open the requested file \"fourteen\"\n\n", 1},
        ToolCase{"OpenOutOfMemory",
                 "relative " INJECT("fourteen",
                                    "openat:error=ENOMEM:when=1") "vortell \"$PWD/fourteen\" d",
                 "Could not read the requested file \"fourteen\"\n\n", 1},
        ToolCase{"StatusFails", INJECT("fourteen", "%fstat:error=EIO:when=1") "vortell fourteen d",
                 "Could not read the requested file \"fourteen\"\n\n", 1},
        ToolCase{"StatusOfADirectoryFails",
                 INJECT("folder", "%fstat:error=EIO:when=1") "vortell folder d",
                 "Could not read the requested file \"folder\"\n\n", 1},
        ToolCase{"StatusOfTheLargestFileFails",
                 INJECT("max", "%fstat:error=EIO:when=1") "vortell max h",
                 "Could not read the requested file \"max\"\n\n", 1},
        ToolCase{"ReadFails", INJECT("fourteen", "read:error=EIO:when=1") "vortell fourteen d",
                 "Could not read the requested file \"fourteen\"\n\n", 1},
        ToolCase{"ReadOfTheLargestFileFails",
                 INJECT("max", "read:error=EIO:when=1") "vortell max h",
                 "Could not read the requested file \"max\"\n\n", 1},
        // A file of known size is read with one request, so a second read never comes.
        ToolCase{"SecondReadNeverComes",
                 "vortell max h >expected && " INJECT(
                     "max", "read:error=EIO:when=2") "vortell max h | cmp - expected && echo same",
                 "same\n", 0},
        // A file over the limit is refused on its size, before anything is read.
        ToolCase{"TooLargeIsNeverRead", INJECT("over", "read:error=EIO:when=1") "vortell over h",
                 "The requested file \"over\" is larger than 65535 bytes\n\n", 1},
        // A pipe is read to its end, so a failure after its first bytes still counts.
        ToolCase{"PipeFailsAfterItsFirstBytes",
                 "mkfifo pipe && { cat fourteen >pipe & } && " INJECT(
                     "pipe", "read:error=EIO:when=2") "vortell pipe d",
                 "Could not read the requested file \"pipe\"\n\n", 1},
        // Nothing read is lost when closing a file that was only read fails.
        ToolCase{"CloseFails", INJECT("fourteen", "close:error=EIO:when=1") "vortell fourteen d",
                 worked_decimal, 0}),
    case_name);

// The fault is tied to the path `out`, so the message on standard error still gets through.
// `when=3` lets two writes of the long output succeed first, and the run must fail all the same.
// The close row holds only while the tool closes standard output itself and checks the result;
// left to the end of the process, that error would go unseen.
INSTANTIATE_TEST_SUITE_P(
    Output, Fault,
    FAULTS(ToolCase{"FirstWriteFails",
                    INJECT("out", "write:error=ENOSPC:when=1") "vortell fourteen d >out", "", 1,
                    write_failed + "No space left on device\n"},
           ToolCase{"LaterWriteFails", INJECT("out", "write:error=EIO:when=3") "vortell max h >out",
                    "", 1, write_failed + "Input/output error\n"},
           ToolCase{"MessageWriteFails",
                    INJECT("out", "write:error=ENOSPC:when=1") "vortell missing d >out", "", 1,
                    write_failed + "No space left on device\n"},
           ToolCase{"UsageWriteFails", INJECT("out", "write:error=EIO:when=1") "vortell >out", "",
                    1, write_failed + "Input/output error\n"},
           ToolCase{"CloseFails", INJECT("out", "close:error=EIO:when=1") "vortell fourteen d >out",
                    "", 1, write_failed + "Input/output error\n"}),
    case_name);

#ifndef VORTELL_WINDOWS_TOOL
// A file that exists but may not be read. Permission bits do not hold for root, so as root the
// tool runs as the unprivileged user 65534, from a folder and a copy of the tool that this user
// can reach; a readable file beside the unreadable one shows that only its permissions differ.
TEST(Permissions, FileThatMayNotBeReadIsNotOpened)
{
    using std::filesystem::perms;
    // A plain TEST has no share in the fixtures of Tool, so it builds a folder of its own.
    const TempDir dir;
    // This is mode 0711: others may pass through the folder to a name they know, but not list it.
    std::filesystem::permissions(dir.path,
                                 perms::owner_all | perms::group_exec | perms::others_exec);
    std::filesystem::copy_file(VORTELL_BIN_DIR "/vortell", dir.path / "vortell");
    // Both files are written while they still have ordinary permissions, and with the same
    // content, before the modes below set them apart.
    write_file(dir, "readable", "ab");
    write_file(dir, "secret", "ab");
    // Mode 0404 serves both ways of running: an ordinary user reads it as the owner, user 65534 as
    // one of the others.
    std::filesystem::permissions(dir.path / "readable", perms::owner_read | perms::others_read);
    std::filesystem::permissions(dir.path / "secret", perms::none);

    // Stays empty for an ordinary user, whose commands then run directly.
    std::string as_user;
    if (geteuid() == 0) {
        // The trailing space lets the prefix stand before a command. Supplementary groups are
        // cleared so that none of root's remain to grant access.
        as_user = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
        // Tries the switch on `true` first, so that a missing or refused setpriv skips the test
        // instead of looking like a failure of the tool.
        if (std::system((as_user + "true >/dev/null 2>&1").c_str()) != 0)
            GTEST_SKIP() << "running as root without a way to become user 65534 (setpriv), so "
                            "read permissions are not enforced and cannot be tested";
    }
    // The control run: 'a' and 'b' are 0x61 and 0x62, and their appearance proves that the folder,
    // the copied program and the change of user all work. Without it, a refusal below could have
    // another cause.
    const Outcome readable = run_in(dir.path, as_user + "./vortell readable h");
    EXPECT_EQ(readable.out, values("0x61,0x62"));
    EXPECT_EQ(readable.status, 0);
    const Outcome secret = run_in(dir.path, as_user + "./vortell secret h");
    // The refusal reads exactly like that for a missing file, again on standard output.
    EXPECT_EQ(secret.out, "Could not open the requested file \"secret\"\n\n");
    EXPECT_EQ(secret.err, "");
    EXPECT_EQ(secret.status, 1);
}
#endif

}  // namespace
