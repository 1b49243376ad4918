// vortell-embed under the faults of the system: outputs it cannot read or remove, a set put
// in place whole or not at all, files that change while read, looks that fail, and a run
// killed or interrupted.
#include "tool_table.h"

#include <string>
#include <vector>

namespace {

// An OUTPUT whose old content cannot be read for the comparison counts as changed, and is
// replaced; one that cannot be removed after a failure is said so.
INSTANTIATE_TEST_SUITE_P(
    EmbedOutput, Fault,
    FAULTS(
        ToolCase{
            "ComparisonCannotRead",
            "head -c 13 fourteen >other && printf '\\014' >>other && vortell-embed -o out other d "
            "&& " INJECT("out", "read:error=EIO") "vortell-embed -o out fourteen d && "
                                                  "cmp out expected_decimal && echo replaced",
            "replaced\n", 0},
        ToolCase{
            "ComparisonCannotOpen",
            "head -c 13 fourteen >other && printf '\\014' >>other && vortell-embed -o out other d "
            "&& " INJECT("out", "openat:error=EMFILE") "vortell-embed -o out fourteen d && "
                                                       "cmp out expected_decimal && echo replaced",
            "replaced\n", 0},
        ToolCase{"StaleOutputCannotBeRemoved",
                 "vortell-embed -o out fourteen d && " INJECT(
                     "out", "unlink:error=EIO") "vortell-embed -o \"$PWD/out\" missing d 2>said; "
                                                "s=$?; sed \"s|$PWD/||\" said >&2; "
                                                "[ -e out ] && echo left; exit $s",
                 "left\n", 1,
                 "vortell-embed: Could not open the requested file \"missing\": No such file or "
                 "directory\n"
                 "vortell-embed: could not remove out: Input/output error\n"},
        // A close that fails, as NFS reports a late write error, is a failed write: the run
        // fails and the old output stays.
        ToolCase{.name = "CloseFails",
                 .command = "vortell-embed -o out fourteen d && strace -f -o strace.out "
                            "-e inject=close:error=EIO vortell-embed -o out all d; s=$?; "
                            "cmp -s out expected_decimal && echo kept; ls -A | grep -c "
                            "'^[.]vortell-'; exit $s",
                 .out = "kept\n0\n",
                 .status = 1,
                 .err = "vortell-embed: could not replace out: Input/output error\n",
                 .unsanitized_only = "a sanitizer's runtime fails to load when every close fails"}),
    case_name);

// A set is put in place whole or not at all: where the Nth rename of the run fails, every file
// is as it was, and nothing of the run is left beside them. The run puts the source in place
// first as a text that stops any compiler, then the copy, the header and the source itself.
std::string set_as_it_was(const std::string& fault)
{
    return "vortell-embed -n logo --bytes=logo.bytes --header=logo.h -o logo.c fourteen && "
           "mkdir was && cp logo.* was/ && "
           "strace -f -o strace.out -e trace=rename -e inject=rename:" +
           fault +
           " vortell-embed -n other --bytes=logo.bytes --header=logo.h -o logo.c all; s=$?; "
           "for f in logo.c logo.bytes logo.h; do cmp -s $f was/$f || echo $f changed; done; "
           "ls -A | grep -c '^[.]vortell-'; exit $s";
}

INSTANTIATE_TEST_SUITE_P(
    EmbedSet, Fault,
    FAULTS(ToolCase{"CopyCannotBePlaced", set_as_it_was("error=EIO:when=2"), "0\n", 1,
                    "vortell-embed: could not replace logo.bytes: Input/output error\n"},
           ToolCase{"HeaderCannotBePlaced", set_as_it_was("error=ENOSPC:when=3"), "0\n", 1,
                    "vortell-embed: could not replace logo.h: No space left on device\n"},
           ToolCase{"SourceCannotBePlaced", set_as_it_was("error=EPERM:when=4"), "0\n", 1,
                    "vortell-embed: could not replace logo.c: Operation not permitted\n"},
           // A file of the user's named as OUTPUT by mistake is as it was, not removed.
           ToolCase{
               "OutputNamedByMistake",
               "printf 'int main(void);\\n' >main.c && cp main.c kept && "
               "strace -f -o strace.out -e trace=rename -e inject=rename:error=EIO:when=2 "
               "vortell-embed -n logo --bytes=logo.bytes --header=logo.h -o main.c fourteen; s=$?; "
               "cmp -s main.c kept || exit 99; ls logo.* 2>/dev/null; exit $s",
               "", 1, "vortell-embed: could not replace logo.bytes: Input/output error\n"},
           // A failed run's stale source that cannot be removed keeps the rest of its set with it.
           ToolCase{
               "SourceCannotBeRemoved",
               "printf abc >in && vortell-embed -t t --object=t.obj --machine=x64 --header=t.h "
               "-o t.c in && mkdir old && cp t.c t.h t.obj old/ && rm in && strace -f -o "
               "strace.out -e trace=unlink -e inject=unlink:error=EIO:when=1 vortell-embed -t t "
               "--object=t.obj --machine=x64 --header=t.h -o t.c in; s=$?; for f in t.c t.h "
               "t.obj; do cmp -s $f old/$f || echo \"$f is not kept\"; done; exit $s",
               "", 1,
               "vortell-embed: Could not open the requested file \"in\": No such file or "
               "directory\nvortell-embed: "
               "could not remove t.c: Input/output error\n"}),
    case_name);

// A file changed in place after its compressed copy was made and before its bytes are written,
// while the second open of it is held back: the copy would be of other bytes.
const std::string changed_after_its_copy =
    std::string("head -c 100000 /dev/zero >big && { ") +
    INJECT("big", "openat:delay_enter=3000000:when=2") +
    "vortell-embed -t t --compress=gzip -o t.c big 2>err & } && p=$! && i=0 && "
    "until [ \"$(cat strace.out 2>/dev/null | grep -c 'openat(')\" -ge 2 ] || [ $i -ge 200 ]; "
    "do sleep 0.05; i=$((i + 1)); done; "
    "printf X | dd of=big bs=1 seek=50 conv=notrunc status=none; wait $p; s=$?; "
    "cat err >&2; ls t.* 2>/dev/null; exit $s";

// A table's file is read as it was settled, held to the size it had then: one that ends early,
// grows, cannot be read, or is replaced by a FIFO fails the run and leaves nothing. Each for a
// small file, read ahead of the outputs, and for one past 64 KiB, read in pieces as they are
// written. (A file that grows is found by the read after its last byte, which gives one more.)
std::vector<ToolCase> read_cases()
{
    const struct {
        std::string made;  // the command that makes a file of the path after it
        const char *ends_early, *grows, *read_fails, *open_fails, *replaced;
    } kinds[] = {
        {"cp max", "EndsEarly", "GrowsWhileRead", "ReadFails", "OpenFails", "ReplacedByAFifo"},
        {"cat max max >", "LargeEndsEarly", "LargeGrowsWhileRead", "LargeReadFails",
         "LargeOpenFails", "LargeReplacedByAFifo"},
    };
    const std::string changed = "vortell-embed: \"big\" changed while it was read; build again\n";
    std::vector<ToolCase> cases;
    for (const auto& kind : kinds) {
        const std::string big = kind.made + " big && ";
        const std::string outcome = "; s=$?; ls t.* 2>/dev/null; exit $s";
        cases.push_back({kind.ends_early,
                         big +
                             INJECT("big", "read:retval=0:when=1") "vortell-embed -t t "
                                                                   "--bytes=t.bin -o t.c big" +
                             outcome,
                         "", 1, changed});
        cases.push_back(
            {kind.grows,
             big + INJECT("big", "read:retval=1:when=2") "vortell-embed -t t -o t.c big" + outcome,
             "", 1, changed});
        cases.push_back({kind.read_fails,
                         big +
                             INJECT("big", "read:error=EIO:when=1") "vortell-embed -t t "
                                                                    "--bytes=t.bin -o t.c big" +
                             outcome,
                         "", 1, "vortell-embed: Could not read the requested file \"big\"\n"});
        cases.push_back({kind.open_fails,
                         big +
                             INJECT("big", "openat:error=EACCES:when=1") "vortell-embed -t t -o "
                                                                         "t.c big" +
                             outcome,
                         "", 1, "vortell-embed: Could not open the requested file \"big\"\n"});
        // A file of a folder walked, replaced by a FIFO while its open is held back, is never
        // waited on.
        const std::string held_back = INJECT("s/a", "openat:delay_enter=2000000:when=1");
        cases.push_back({kind.replaced,
                         "rm -rf s && mkdir s && " + kind.made + " s/a && { timeout -s KILL 20 " +
                             held_back +
                             "vortell-embed -t t --directory=s -o t.c & } && p=$! && sleep 1 && "
                             "rm s/a && mkfifo s/a && wait $p; s=$?; ls t.c 2>/dev/null; exit $s",
                         "", 1, "vortell-embed: \"s/a\" changed while it was read; build again\n"});
    }
    cases.push_back({"ChangedAfterItsCopy", changed_after_its_copy, "", 1, changed});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EmbedTableReads, Fault, testing::ValuesIn(faults(read_cases())),
                         case_name);

// Whether OUTPUT is INPUT must be told before anything is written: a look that fails refuses the
// run, and is never taken for two files.
INSTANTIATE_TEST_SUITE_P(
    EmbedIdentity, Fault,
    FAULTS(
        ToolCase{"LookAtTheInputFails",
                 "cp fourteen x && ln -s x y && " INJECT(
                     "x", "newfstatat:error=EIO:when=1") "vortell-embed -o y x h; s=$?; cmp -s x "
                                                         "fourteen && exit $s; exit 99",
                 "", 1,
                 "vortell-embed: could not tell whether OUTPUT and INPUT are one file: x: "
                 "Input/output error\n"},
        // The input is looked at once; its second look is the output's, through the link.
        ToolCase{"SecondLookFails",
                 "cp fourteen x && ln -s x y && " INJECT(
                     "x", "newfstatat:error=EIO:when=2") "vortell-embed -o y x h; s=$?; cmp -s x "
                                                         "fourteen && exit $s; exit 99",
                 "", 1,
                 "vortell-embed: could not tell whether OUTPUT and INPUT are one file: y: "
                 "Input/output error\n"},
        ToolCase{"LookThroughTheLinkFails",
                 "cp fourteen x && ln -s x y && " INJECT(
                     "x", "newfstatat:error=EIO:when=3") "vortell-embed -o y x h; s=$?; cmp -s x "
                                                         "fourteen && exit $s; exit 99",
                 "", 1,
                 "vortell-embed: could not tell whether OUTPUT and INPUT are one file: y: "
                 "Input/output error\n"}),
    case_name);

// Kills the run while its Nth rename is held back, of three: the source as a text that stops
// any compiler, the copy, the source itself (the header stays as it was). The set that it
// leaves either is the earlier one whole or does not compile, and the next run in the folder clears
// what the killed one left. Prints which ("old", "new" or "stopped") before and after that next
// run, and how many of the killed run's files are left after it.
std::string killed_while_placing(int rename)
{
    const std::string run = "vortell-embed -t t --bytes=t.bin --header=t.h -o t.c a";
    const std::string which =
        "if cc -o check check.c t.c 2>cc.err; then ./check; "
        "else grep -q 'vortell-embed was stopped' cc.err && echo stopped; fi; ";
    return "printf old >a && " + run +
           " && cp a a.old && printf newer >a && "
           "printf '#include <stdio.h>\\n#include <string.h>\\n#include \"t.h\"\\n"
           "int main(void) { const struct vortell_file *f = t_find(\"a\");\\n"
           "puts(f->size == 5 && !memcmp(f->data, \"newer\", 5) ? \"new\" : "
           "f->size == 3 && !memcmp(f->data, \"old\", 3) ? \"old\" : \"mixed\"); return 0; }\\n' "
           ">check.c && { strace -f -o strace.out -e trace=rename "
           "-e inject=rename:delay_enter=5000000:when=" +
           std::to_string(rename) + " " + run +
           " 2>traced & } && p=$! && i=0 && "
           "until [ \"$(cat strace.out 2>/dev/null | grep -c 'rename(')\" -ge " +
           std::to_string(rename) +
           " ] || [ $i -ge 200 ]; do sleep 0.05; i=$((i + 1)); done; "
           "kill -KILL $(pgrep -P $p); wait $p 2>/dev/null; " +
           which + run + " && " + which + "ls -A | grep -c '^[.]vortell-'; true";
}

INSTANTIATE_TEST_SUITE_P(
    EmbedKilledWhilePlacing, Fault,
    FAULTS(ToolCase{"BeforeAnyFile", killed_while_placing(1), "old\nnew\n0\n", 0},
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
           "-e inject=write:delay_enter=5000000:when=1 " + run +
           " 2>traced & } && p=$! && i=0 && "
           "until " +
           writing +
           " || [ $i -ge 200 ]; do sleep 0.05; i=$((i + 1)); done; "
           "kill -" +
           signal +
           " $(pgrep -P $p); wait $p 2>/dev/null; s=$?; "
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
           "sleep 0.05; i=$((i + 1)); done; sleep 0.2; kill -" +
           signal +
           " $e; wait $e 2>/dev/null; s=$?; "
           "kill -0 $h && echo held; { pkill -P $h; kill $h; wait $h; } 2>/dev/null; "
           "ls -A | grep -c '^[.]vortell-'; cmp -s out before && echo kept; "
           "[ $s -gt 128 ] && echo signalled";
}

INSTANTIATE_TEST_SUITE_P(
    EmbedInterrupted, Fault,
    FAULTS(ToolCase{"TerminatedWhileWaiting", interrupted_while_waiting("TERM"),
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

// Many runs, each under a fault of its own (the Nth call of a set failing in the Nth run, or a
// kill at a moment of its own), over every feature that keeps or removes files: see
// fault_loop.sh for what each must leave.
std::string fault_loop(const std::string& fault, int runs, const std::string& form = "copy")
{
    const bool gzip = compressions_built.find("gzip") != std::string_view::npos;
    return "sh '" VORTELL_TOOL_TESTS_DIR "/fault_loop.sh' '" + fault + "' " + std::to_string(runs) +
           " '" + (gzip ? "--compress=gzip" : "") + "' " + form +
           " | sed 's/^[0-9]* whole, [0-9]* failed$/held/'";
}

INSTANTIATE_TEST_SUITE_P(
    EmbedFaultLoop, Fault,
    FAULTS(ToolCase{.name = "FileCalls",
                    .command = fault_loop("%file", 60),
                    .out = "held\n",
                    .status = 0,
                    .unsanitized_only = "a sanitizer's own calls fail under the faults too"},
           ToolCase{.name = "DescriptorCalls",
                    .command = fault_loop("%desc", 60),
                    .out = "held\n",
                    .status = 0,
                    .unsanitized_only = "a sanitizer's own calls fail under the faults too"},
           ToolCase{.name = "Placing",
                    .command = fault_loop("rename,linkat,unlink,symlink,mkdir", 30),
                    .out = "held\n",
                    .status = 0,
                    .unsanitized_only = "a sanitizer's own calls fail under the faults too"},
           ToolCase{
               .name = "Killed", .command = fault_loop("kill", 80), .out = "held\n", .status = 0},
           ToolCase{.name = "ObjectFileCalls",
                    .command = fault_loop("%file", 40, "object"),
                    .out = "held\n",
                    .status = 0,
                    .unsanitized_only = "a sanitizer's own calls fail under the faults too"},
           ToolCase{.name = "ObjectKilled",
                    .command = fault_loop("kill", 40, "object"),
                    .out = "held\n",
                    .status = 0}),
    case_name);

}  // namespace
