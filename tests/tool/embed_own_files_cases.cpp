// What vortell-embed keeps, removes and reads back on its own: only folders it made and marked
// (a depfile's links, the compressed copies), only files it wrote at that very path, only
// outputs that a later step can read back by name, and nothing that could block it.
#include <string>
#include <vector>

#include "tool_table.h"

namespace {

const std::string not_ours =
    ": it holds files that are not vortell-embed's; name a new or an empty folder, which it "
    "marks with CACHEDIR.TAG as its own\n";

// A folder of the user's named for the links, `with` the options given: refused, and the
// user's file in it is as it was, not removed nor made a link.
ToolCase users_folder_of_links(const char* name, const std::string& with)
{
    return {.name = name,
            .command = "rm -rf b && mkdir b && echo important >b/report.txt && "
                       "vortell-embed -t site --depfile-links=b" +
                       with +
                       " --depfile=site.d -o site.c fourteen; s=$?; [ -L b/report.txt ] && "
                       "echo a link; cat b/report.txt; ls site.c site.d 2>/dev/null; exit $s",
            .out = "important\n",
            .status = 1,
            .err = "vortell-embed: could not keep the links in b" + not_ours,
            .shell_text = true};
}

// A folder of links: only one it made, or an empty one, which it marks; nothing of the user's is
// removed or turned into a link, and in its own folder only its links are touched.
INSTANTIATE_TEST_SUITE_P(
    EmbedLinksFolder, Tool,
    CASES(users_folder_of_links("OfTheUserIsRefused", ""),
          users_folder_of_links("OfTheUserIsRefusedForMake", " --depfile-for-make"),
          ToolCase{.name = "TheCurrentFolderIsRefused",
                   .command = "vortell-embed -t site --depfile-links=. --depfile-for-make "
                              "--depfile=site.d -o site.c fourteen; s=$?; cmp fourteen all "
                              "2>/dev/null; ls fourteen all; exit $s",
                   .out = "all\nfourteen\n",
                   .status = 1,
                   .err = "vortell-embed: could not keep the links in ." + not_ours,
                   .shell_text = true},
          ToolCase{.name = "AFileIsRefused",
                   .command = "printf mine >f && vortell-embed -t site --depfile-links=f "
                              "--depfile=site.d -o site.c fourteen; s=$?; cat f; exit $s",
                   .out = "mine",
                   .status = 1,
                   .err = "vortell-embed: could not keep the links in f: it is not a folder\n",
                   .shell_text = true},
          ToolCase{.name = "AnEmptyFolderIsMarked",
                   .command = "rm -rf e && mkdir e && vortell-embed -t site --depfile-links=e "
                              "--depfile-for-make --depfile=site.d -o site.c fourteen && ls e | "
                              "sed 's/^[0-9a-f]\\{16\\}$/H/' && head -n 1 e/CACHEDIR.TAG",
                   .out = "CACHEDIR.TAG\nH\ngone\nSignature: 8a477f597d28d172789f06886806bc55\n",
                   .status = 0,
                   .shell_text = true,
                   .posix_only = "makes symbolic links"},
          // A file put in the folder since, even under a name such as a link's, stays, and so does
          // a link of the user's under another name.
          ToolCase{.name = "OnlyItsOwnLinksAreRemoved",
                   .command = "rm -rf l && mkdir q && cp fourteen 'q/a;b' && "
                              "vortell-embed -t t --directory=q --depfile=t.d --depfile-links=l "
                              "-o t.c && printf mine >l/0123456789abcdef && ln -s q l/mine && "
                              "rm 'q/a;b' && vortell-embed -t t --directory=q --depfile=t.d "
                              "--depfile-links=l -o t.c && ls l && rm -r q",
                   .out = "0123456789abcdef\nCACHEDIR.TAG\nmine\n",
                   .status = 0,
                   .shell_text = true,
                   .posix_only = "makes symbolic links"}),
    case_name);

// Compressible files for the cache's rows.
const std::string two_files =
    "yes aaaa | head -c 5000 >a.txt && yes bbbbbbbb | head -c 7000 >b.txt && ";
const std::string cached = "vortell-embed -t site --compress=gzip --copies-cache=cache -o site.c "
                           "a.txt b.txt";

std::vector<ToolCase> cache_cases()
{
    if (compressions_built.find("gzip") == std::string_view::npos)
        return {};
    return {
        // A FIFO under a leftover's name in the cache is never opened so that the run waits.
        {.name = "FifoNamedAsALeftover",
         .command = "rm -rf cache && " + two_files + cached +
                    " && mkfifo cache/.vortell-0123abcd.tmp && timeout -s KILL 20 " + cached +
                    " && [ -p cache/.vortell-0123abcd.tmp ] && echo kept",
         .out = "kept\n",
         .status = 0,
         .posix_only = "makes a FIFO"},
        // An entry that is a copy of the file's bytes but not as small as the margin asks is not
        // taken: the table is what a run without the cache gives.
        {.name = "EntryLargerThanTheMargin",
         .command = "rm -rf cache && " + two_files + cached +
                    " && cp site.c first.c && n=$(sha256sum a.txt | cut -c1-64)-10-6.gzip && "
                    "python3 -c \"import gzip, sys; sys.stdout.buffer.write(gzip.compress(open("
                    "'a.txt', 'rb').read(), compresslevel=0, mtime=0))\" >x && { cat x; { cat x; "
                    "printf %s $n; } | sha256sum | cut -c1-64 | tr -d '\\n'; } >cache/$n && " +
                    cached + " && cmp site.c first.c && echo same",
         .out = "same\n",
         .status = 0,
         .shell_text = true,
         .needs = "python3"},
        // An entry made whole of other bytes' copy, under this file's name, is not taken for its
        // copy: it is proven a copy of these very bytes before it is used.
        {.name = "EntryOfOtherBytes",
         .command = "rm -rf cache && " + two_files + cached +
                    " && cp site.c first.c && n=$(sha256sum a.txt | cut -c1-64)-10-6.gzip && "
                    "printf other | gzip -n >x && { cat x; { cat x; printf %s $n; } | sha256sum "
                    "| cut -c1-64 | tr -d '\\n'; } >cache/$n && " +
                    cached + " && cmp site.c first.c && echo same",
         .out = "same\n",
         .status = 0,
         .shell_text = true},
        // An entry moved under the name of another is not taken for that file's copy.
        {.name = "EntriesSwapped",
         .command = "rm -rf cache && " + two_files + cached +
                    " && cp site.c first.c && cd cache && set -- *.gzip && mv $1 x && mv $2 $1 && "
                    "mv x $2 && cd .. && " +
                    cached + " && cmp site.c first.c && echo same",
         .out = "same\n",
         .status = 0,
         .shell_text = true},
        // Files of the user's named as the cache names its own are neither pruned nor read.
        {.name = "OfTheUserIsRefused",
         .command = "rm -rf cache && mkdir cache && " + two_files +
                    "printf one >cache/$(printf '%064d' 0)-2.html && "
                    "printf two >cache/0123456789abcdef-1.pdf && " +
                    cached + "; s=$?; cat cache/*; ls site.c 2>/dev/null; exit $s",
         .out = "onetwo",
         .status = 1,
         .err = "vortell-embed: could not keep the compressed copies in cache" + not_ours,
         .shell_text = true},
        // What a killed run left in the cache is cleared by the next run.
        {.name = "LeftoversCleared",
         .command = "rm -rf cache && " + two_files + cached +
                    " && printf half >cache/.vortell-0123abcd.tmp && " + cached +
                    " && ls -A cache | grep -c '^[.]vortell-'; true",
         .out = "0\n",
         .status = 0,
         .shell_text = true,
         .posix_only = "reads the folder with ls"},
        // A FIFO where an entry would be is never opened to wait for a writer.
        {.name = "AFifoIsNotWaitedFor",
         .command = "rm -rf cache && " + two_files + cached +
                    " && rm cache/*.gzip && mkfifo cache/$(sha256sum a.txt | cut -c1-64)-10.gzip "
                    "&& cp site.c first.c && timeout -s KILL 20 " +
                    cached + " && cmp site.c first.c && echo same",
         .out = "same\n",
         .status = 0,
         .shell_text = true,
         .posix_only = "makes a FIFO"},
    };
}

INSTANTIATE_TEST_SUITE_P(EmbedCopiesCache, Tool, testing::ValuesIn(here(cache_cases())), case_name);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Tool);

// A failed run removes a file only where vortell-embed wrote it at that very path: an unedited
// copy of its output, named by mistake, is the user's. `command` is a FILE_KEPT of it, whose
// run fails for want of its input.
const std::string missing_input =
    "vortell-embed: Could not open the requested file \"missing\": No such file or directory\n";
ToolCase copy_stays(const char* name, const std::string& command, const char* posix_only = nullptr)
{
    return {.name = name,
            .command = command,
            .out = "",
            .status = 1,
            .err = missing_input,
            .posix_only = posix_only};
}

INSTANTIATE_TEST_SUITE_P(
    EmbedOwnership, Tool,
    CASES(
        copy_stays("ACopyOfASourceStays",
                   FILE_KEPT("vendored.c",
                             "vortell-embed -n d -o d.c fourteen && cp d.c vendored.c",
                             "vortell-embed -n d -o vendored.c missing")),
        // The tool's own output has no room for a seal: where the file system keeps extended
        // attributes, the mark of where it was written proves it.
        copy_stays("ACopyOfAnInitializerStays",
                   FILE_KEPT("vendored.inc",
                             "vortell-embed -o out.inc fourteen h && cp out.inc vendored.inc",
                             "vortell-embed -o vendored.inc missing h"),
                   "marks a file with an attribute, which Windows keeps none of"),
        copy_stays("ACopyOfATableStays",
                   FILE_KEPT("vendored.c",
                             "vortell-embed -t d -o d.c fourteen && cp d.c vendored.c",
                             "vortell-embed -t d -o vendored.c missing")),
        copy_stays("ACopyOfAnObjectStays",
                   FILE_KEPT("user.obj",
                             "vortell-embed -n d --machine=x64 --object=d.obj -o d.c fourteen && "
                             "cp d.obj user.obj",
                             "vortell-embed -n d --machine=x64 --object=user.obj -o d.c missing")),
        // Its own, at the path it wrote them, still go.
        ToolCase{.name = "ItsOwnGo",
                 .command = "vortell-embed -n d --machine=x64 --object=d.obj --header=d.h -o d.c "
                            "fourteen && vortell-embed -o d.inc fourteen h && "
                            "vortell-embed -n d --machine=x64 --object=d.obj --header=d.h -o d.c "
                            "missing; s=$?; vortell-embed -o d.inc missing h; "
                            "ls d.c d.h d.obj d.inc 2>/dev/null; exit $s",
                 .out = "",
                 .status = 1,
                 .err = missing_input + missing_input}),
    case_name);

// What a later step reads back by name (a copy of the bytes, an object, a header, a depfile) is
// a regular file: a device, a FIFO or a descriptor there is refused before anything is written.
std::string read_back_refused(const std::string& named)
{
    return "vortell-embed: could not write " + named +
           ": a later step reads it back by its name, and that is not a regular file\n";
}

INSTANTIATE_TEST_SUITE_P(
    EmbedReadBack, Tool,
    CASES(ToolCase{.name = "CopyToStandardOutput",
                   .command = "vortell-embed -n x --bytes=/dev/stdout -o x.c fourteen; s=$?; "
                              "ls x.c 2>/dev/null; exit $s",
                   .out = "",
                   .status = 1,
                   .err = read_back_refused("/dev/stdout"),
                   .posix_only = "names /dev/stdout"},
          ToolCase{.name = "ObjectToADescriptor",
                   .command = "vortell-embed -n x --machine=x64 --object=/dev/fd/3 -o x.c fourteen "
                              "3>obj; s=$?; ls x.c 2>/dev/null; wc -c <obj; exit $s",
                   .out = "0\n",
                   .status = 1,
                   .err = read_back_refused("/dev/fd/3"),
                   .posix_only = "names /dev/fd"},
          ToolCase{
              .name = "HeaderToAFifo",
              .command = "rm -f h.fifo && mkfifo h.fifo && timeout -s KILL 20 vortell-embed -n x "
                         "--header=h.fifo -o x.c fourteen; s=$?; ls x.c 2>/dev/null; exit $s",
              .out = "",
              .status = 1,
              .err = read_back_refused("h.fifo"),
              .posix_only = "makes a FIFO"},
          ToolCase{
              .name = "DepfileToAFifo",
              .command = "rm -f d.fifo && mkfifo d.fifo && timeout -s KILL 20 vortell-embed -t x "
                         "--depfile=d.fifo -o x.c fourteen; s=$?; ls x.c 2>/dev/null; exit $s",
              .out = "",
              .status = 1,
              .err = read_back_refused("d.fifo"),
              .posix_only = "makes a FIFO"},
          // The source itself may still go wherever the caller points it.
          ToolCase{.name = "SourceToStandardOutput",
                   .command = "vortell-embed -n x -o /dev/stdout fourteen | head -n 1",
                   .out = "/* Written by vortell-embed. */\n",
                   .status = 0,
                   .posix_only = "names /dev/stdout"}),
    case_name);

// The outputs of a run in a folder it walks are never its inputs: the second run takes the same
// files as the first; named as an input, one is refused still.
INSTANTIATE_TEST_SUITE_P(
    EmbedOutputsInAWalk, Tool,
    CASES(
        ToolCase{.name = "AreLeftOut",
                 .command = "rm -rf w && mkdir w && cp fourteen w/a && cd w && for run in 1 2; do "
                            "vortell-embed -t t --directory=. --bytes=t.bin --header=t.h "
                            "--depfile=t.d -o t.c || exit 1; done && grep -c '^    {\"' t.c",
                 .out = "1\n",
                 .status = 0,
                 .shell_text = true},
        // Nor what it keeps there: the first run, which makes the folder of links in the folder
        // it walks, takes the same files as the next.
        ToolCase{.name = "NorItsFolderOfLinks",
                 .command = "rm -rf w && mkdir w && cp fourteen 'w/a;b' && cd w && for run in 1 2; "
                            "do vortell-embed -t t --directory=. --depfile=../w.d "
                            "--depfile-links=links -o ../w.c || exit 1; done && "
                            "grep -c '^    {\"' ../w.c",
                 .out = "1\n",
                 .status = 0,
                 .shell_text = true,
                 .posix_only = "makes symbolic links"},
        ToolCase{.name = "NamedAsAnInputAreRefused",
                 .command = "rm -rf w && mkdir w && cp fourteen w/a && cd w && "
                            "vortell-embed -t t -o t.c a && vortell-embed -t t -o t.c a t.c",
                 .out = "",
                 .status = 1,
                 .err = "vortell-embed: OUTPUT and an input are one file: t.c\n"}),
    case_name);

// What vortell-embed did not make is never opened in a way that can block, written or removed,
// whatever its name, and a run can always be interrupted.
const std::string marked_folder_refused =
    ": it holds files that are not vortell-embed's; name a new or an empty folder, which it "
    "marks with CACHEDIR.TAG as its own\n";
INSTANTIATE_TEST_SUITE_P(
    EmbedOthersFiles, Tool,
    CASES(
        // A FIFO under a leftover's name, in an output folder and in the copies' cache.
        ToolCase{.name = "FifoNamedAsALeftover",
                 .command = "rm -rf o && mkdir o && mkfifo o/.vortell-0123abcd.tmp && "
                            "timeout -s KILL 20 vortell-embed -o o/out fourteen d && "
                            "[ -p o/.vortell-0123abcd.tmp ] && echo kept",
                 .out = "kept\n",
                 .status = 0,
                 .posix_only = "makes a FIFO"},
        // Waiting on a FIFO's reader, the run ends on SIGTERM.
        ToolCase{
            .name = "WaitingOnAReaderIsInterrupted",
            .command = "rm -f p && mkfifo p && timeout -s KILL 20 sh -c 'vortell-embed -o p "
                       "fourteen d & pid=$!; sleep 1; kill $pid; wait $pid; echo $?' 2>/dev/null",
            .out = "143\n",
            .status = 0,
            .posix_only = "makes a FIFO"},
        // The user's files under the names a run gives its leftovers stay.
        ToolCase{.name = "UsersFilesNamedAsLeftoversStay",
                 .command = "rm -rf u && mkdir u && printf mine >u/.vortell-0123abcd.old && "
                            "printf mine >u/.vortell-deadbeef.tmp && vortell-embed -o u/out "
                            "fourteen d && vortell-embed -o u/out fourteen h && ls -A u",
                 .out = ".vortell-0123abcd.old\n.vortell-deadbeef.tmp\nout\n",
                 .status = 0,
                 .shell_text = true},
        // A tag that is a hard link to a user's empty file is no mark begun: the file stays
        // empty and the folder is not taken.
        ToolCase{.name = "MarkLinkedToAUsersFile",
                 .command = "rm -rf w hl user && mkdir w hl && cp fourteen w/a && : >user && "
                            "ln user hl/CACHEDIR.TAG && vortell-embed -t t --directory=w "
                            "--depfile=t.d --depfile-links=hl -o t.c; s=$?; [ -s user ] && "
                            "echo written; exit $s",
                 .out = "",
                 .status = 1,
                 .err = "vortell-embed: could not keep the links in hl" + marked_folder_refused,
                 .posix_only = "makes a hard link"},
        // Another tool's tag, even the least a cache folder's tag may hold, makes the folder that
        // tool's.
        ToolCase{.name = "AnotherToolsTag",
                 .command = "rm -rf w fo && mkdir w fo && cp fourteen w/a && printf 'Signature: "
                            "8a477f597d28d172789f06886806bc55\\n' >fo/CACHEDIR.TAG && "
                            "cp fo/CACHEDIR.TAG tag && vortell-embed -t t --directory=w "
                            "--depfile=t.d --depfile-links=fo -o t.c; s=$?; cmp -s fo/CACHEDIR.TAG "
                            "tag || echo rewritten; ls -A fo; exit $s",
                 .out = "CACHEDIR.TAG\n",
                 .status = 1,
                 .err = "vortell-embed: could not keep the links in fo" + marked_folder_refused,
                 .shell_text = true},
        // Where the file system keeps no extended attributes (ramfs), the user's initializer
        // named as OUTPUT of a failing run is not taken for the run's own: it stays.
        ToolCase{.name = "InitializerWhereNoMarkIsKept",
                 .command = "rm -rf r && mkdir r && unshare --mount sh -c 'mount -t ramfs ramfs "
                            "r && vortell fourteen d >r/out && vortell-embed -o r/out missing d; "
                            "s=$?; cmp -s r/out expected_decimal && echo kept; exit $s'",
                 .out = "kept\n",
                 .status = 1,
                 .err = "vortell-embed: Could not open the requested file \"missing\": No such "
                        "file or directory\n"
                        "vortell-embed: r/out stays: its file system keeps no extended "
                        "attributes, so nothing proves it vortell-embed's own output\n",
                 .posix_only = "mounts a file system",
                 .as_root = true},
        // An output under a leftover's name is no leftover: a later run beside it keeps it, and
        // a file of the user's linked to an output keeps no mark of the run's.
        ToolCase{.name = "OutputNamedAsALeftoverStays",
                 .command = "rm -rf n && mkdir n && cd n && vortell-embed -o .vortell-0123abcd.tmp "
                            "../fourteen d && vortell-embed -o other ../fourteen h && ls -A",
                 .out = ".vortell-0123abcd.tmp\nother\n",
                 .status = 0,
                 .shell_text = true},
        ToolCase{.name = "UsersLinkOfAnOutputKeepsNoMark",
                 .command = "rm -f mine out2 && printf precious >mine && ln mine out2 && "
                            "vortell-embed -o out2 fourteen d && vortell-embed -o out2 fourteen h "
                            "&& python3 -c \"import os; print(os.listxattr('mine'))\"",
                 .out = "[]\n",
                 .status = 0,
                 .shell_text = true,
                 .posix_only = "makes a hard link",
                 .needs = "python3"},
        // Interrupted while it waits on a FIFO's reader, the run has placed nothing: the header
        // is the old one, and nothing is left beside it.
        ToolCase{.name = "InterruptedBeforeAnythingIsPlaced",
                 .command = "rm -rf i && mkdir i && cd i && mkfifo o.fifo && printf old >h.h && "
                            "timeout -s KILL 20 sh -c 'vortell-embed -n n -o o.fifo --header=h.h "
                            "../fourteen & pid=$!; sleep 1; kill $pid; wait $pid; echo $?' "
                            "2>/dev/null; cat h.h; ls -A | grep -c '^[.]vortell-'; true",
                 .out = "143\nold0\n",
                 .status = 0,
                 .shell_text = true,
                 .posix_only = "makes a FIFO"},
        // What a run killed while it marked a folder leaves is its own to clear: a begun mark
        // alone, or one already linked as the folder's mark.
        ToolCase{
            .name = "MarksAKilledRunBegan",
            .command = "rm -rf w x y && mkdir w x y && cp fourteen w/a && printf Signature "
                       ">x/.vortell-mark-0000000a && vortell-embed -t t --directory=w "
                       "--depfile=t.d --depfile-links=l -o t.c && cp l/CACHEDIR.TAG y/m && "
                       "ln y/m y/CACHEDIR.TAG && mv y/m y/.vortell-mark-0000000b && python3 -c "
                       "\"import os; [os.setxattr(f, 'user.vortell-embed.leftover', b'1') for "
                       "f in ('x/.vortell-mark-0000000a', 'y/.vortell-mark-0000000b')]\" && "
                       "for f in x y; do vortell-embed -t t --directory=w --depfile=t.d "
                       "--depfile-links=$f -o t.c || exit 1; ls -A $f; done",
            .out = "CACHEDIR.TAG\nCACHEDIR.TAG\n",
            .status = 0,
            .shell_text = true,
            .posix_only = "marks files with extended attributes",
            .needs = "python3"},
        // A user's file under the name a begun mark takes is no begun mark.
        ToolCase{
            .name = "UsersFileNamedAsAMarkBegun",
            .command = "rm -rf w x && mkdir w x && cp fourteen w/a && : >x/.vortell-mark-00000000 "
                       "&& vortell-embed -t t --directory=w --depfile=t.d --depfile-links=x "
                       "-o t.c; s=$?; ls -A x; exit $s",
            .out = ".vortell-mark-00000000\n",
            .status = 1,
            .err = "vortell-embed: could not keep the links in x" + marked_folder_refused,
            .shell_text = true},
        // A folder that cannot be made says why.
        ToolCase{.name = "FolderOnAReadOnlyFileSystem",
                 .command = "rm -rf rofs w && mkdir rofs w && cp fourteen w/a && unshare --mount "
                            "sh -c 'mount -t tmpfs -o "
                            "ro ro rofs && vortell-embed -t t --directory=w --depfile=t.d "
                            "--depfile-links=rofs/l -o t.c'",
                 .out = "",
                 .status = 1,
                 .err = "vortell-embed: could not keep the links in rofs/l: Read-only file "
                        "system\n",
                 .posix_only = "mounts a file system",
                 .as_root = true},
        // Runs at once, sharing a folder of links, each succeed.
        ToolCase{.name = "RunsAtOnceShareTheirLinks",
                 .command = "rm -rf q l fails && mkdir q && cp fourteen \"q/it's (1).txt\" && "
                            "for i in $(seq 30); do for j in 1 2 3 4; do { vortell-embed -t t "
                            "--directory=q --depfile=t$j.d --depfile-links=l -o t$j.c || echo "
                            "failed >>fails; } & done; wait; done; cat fails 2>/dev/null | wc -l",
                 .out = "0\n",
                 .status = 0,
                 .shell_text = true,
                 .posix_only = "makes symbolic links"}),
    case_name);

// A base and a file that lead to one place are one place, however the shell spells them.
INSTANTIATE_TEST_SUITE_P(
    EmbedBaseSpelled, Tool,
    CASES(ToolCase{.name = "ThroughALinkToTheCurrentFolder",
                   .command = "rm -rf real lnk && mkdir -p real/proj/web && ln -s real lnk && "
                              "cp fourteen real/proj/web/index.html && cd lnk/proj && "
                              "vortell-embed -t site --base=\"$PWD/web\" -o s.c web/index.html && "
                              "grep -o '{\"index.html\", vortell_site_0, 14}' s.c",
                   .out = "{\"index.html\", vortell_site_0, 14}\n",
                   .status = 0,
                   .posix_only = "makes symbolic links"}),
    case_name);

}  // namespace
