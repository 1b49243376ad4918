// vortell-embed's table form: files by path, named and listed, and folders walked for them.
#include "tool_table.h"

namespace {

// The table form: the files named and listed, under their paths relative to the base folder,
// sorted byte by byte, each found by its path with exactly its bytes, in the portable form and
// through the assembler's .incbin; what it refuses, before anything is written.
const std::string tree = "rm -rf tree && mkdir -p tree/css tree/js 'tree/sp ace' && "
                         "cp fourteen tree/css/index.html && cp all tree/js/index.html && "
                         "cp over 'tree/sp ace/\xc3\xa9t\xc3\xa9.bin' && cp empty tree/Z && ";
// These four lines name the files that `tree` makes, so a file added there needs a line here and
// in the outputs the cases expect. They stand in byte order: Z is 0x5a and comes before c, j and
// s, which a sort that ignored case would not give. AssemblerFromAList puts the text inside single
// quotes as the format of printf, so a %, a backslash or a single quote in a name would not arrive
// as written. The lines hold no tab, so no file gets a name of its own, and the space in "sp ace"
// stays part of the path.
const std::string tree_listing = "tree/Z\n"
                                 "tree/css/index.html\n"
                                 "tree/js/index.html\n"
                                 "tree/sp ace/\xc3\xa9t\xc3\xa9.bin\n";
// Paths that hold every byte a path of a table may hold, and what C could misread: ?? before a
// character of a trigraph, a backslash before digits, a digit after an escape. The compiler
// reads each back as it was given.
std::string every_path_byte()
{
    // The bytes are added in rising order, one of each, so among them are the double quote (34), $
    // (36), % (37), the single quote (39), ? (63), the backslash (92) and the backquote (96). A
    // shell or a format string would act on several of these, which is why the result has to go
    // through shell_quoted and be given to printf as an argument, not as its format. It begins
    // with 0x01, and the place of this path in the sorted table rests on that.
    std::string path;
    // The counter is an int because an unsigned char could not reach 256 and the loop would not
    // end. It starts at 1, for a NUL would end a shell argument and a C string. A tab parts the
    // fields of a list's line and a line feed ends the line, so either would cut the path short,
    // and the tool refuses a carriage return in a path as it does those two. A slash would make
    // two parts of what is here one. The comparisons are made on the int, before the cast makes
    // bytes from 128 up negative where char is signed.
    for (int byte = 1; byte < 256; ++byte)
        if (byte != '\t' && byte != '\n' && byte != '\r' && byte != '/')
            path += static_cast<char>(byte);
    // The result is 251 bytes long: the 255 values from 1 to 255 less the four left out. With no
    // slash it is a single part, and it is neither . nor .., so it keeps the rule for a table's
    // paths. The bytes from 0x80 to 0xff follow one another in order, which is not valid UTF-8, so
    // whatever carries this path on its way to the compiler and back has to treat it as bytes and
    // not as text to decode or to mend.
    return path;
}
const std::string misreadable_path = "a?"
                                     "?=b?"
                                     "?/c\\012d\x01"
                                     "7e\"f?"
                                     "?";

// `text` in single quotes for the shell.
std::string shell_quoted(const std::string& text)
{
    // The opening quote comes first, so an empty text still gives '' and stays an argument, where
    // nothing at all would vanish from the command and move the arguments after it up by one. A
    // NUL cannot be carried by any quoting, so the text must hold none, which every_path_byte
    // keeps to by starting at 1.
    std::string quoted = "'";
    // Between single quotes the shell takes each character as it is, $, backquote, backslash and
    // line feed among them, with the single quote as the one exception, for it ends the quoting.
    // That one is therefore written as four characters: close the quotes, an escaped quote, open
    // them again. So it's becomes 'it'\''s', which the shell joins into one word. Both arms of the
    // choice are strings because a string and a char have no common type that would do here: the
    // char has to become a string of length one first.
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    // The closing quote goes on a copy, and no space is added on either side. The caller has to
    // part two quoted texts itself: set side by side, the shell would join them into one argument.
    // In paths_read_back that would leave the second %s of printf with nothing, and the line for y
    // would have an empty path.
    return quoted + "'";
}

// printf writes a list of two lines, each a name, a file and the path it is to have, parted by
// tabs: x is fourteen and y is all. The doubled backslashes leave \t and \n for printf to turn
// into bytes, while the two paths come in through %s, so a % or a backslash in them is written as
// it is. The command ends in a space and without -o, so that each case adds its own end, with
// --bytes=t.bin or without. misreadable_path must stay defined above this, for strings at this
// level are made in the order they stand in the file.
const std::string paths_read_back =
    "printf 'x\\tfourteen\\t%s\\ny\\tall\\t%s\\n' " + shell_quoted(every_path_byte()) + " " +
    shell_quoted(misreadable_path) +
    " >odd.list && vortell-embed -t t --list=odd.list --header=t.h ";
// The output expected is each path and a line feed, in the table's byte order and not the list's
// by chance: every_path_byte begins with 0x01 and misreadable_path with a, 0x61, so the first
// comes first. A change to the first byte of either could turn the two round. Both the list and
// this text are made from the same two sources, so a byte added to a path is expected here without
// another edit. As neither path holds a line feed, the two lines cannot run into each other.
const std::string paths_as_given = every_path_byte() + "\n" + misreadable_path + "\n";

// Each file's ETag is its SHA-256, as sha256sum gives it: a file of no bytes, files under and
// over a piece of the reading, one of exactly a piece (1 MiB), and in the forms that do not
// spell the bytes, one of three pieces and one over 64 MiB.
const std::string etag_files =
    "head -c 1048576 /dev/urandom >mib && head -c 67108870 /dev/urandom >big && "
    "cat mib mib mib >three && ";
// `form` is the options that choose how the bytes are kept, `inputs` the files, and `objects` what
// else the link needs: t.o when the bytes are in an object, nothing otherwise. All three go into
// the command unquoted, so that one string can hold several words, and a name with a space would
// be split. `inputs` must name at least one file, since sha256sum without one reads standard
// input; the case of no files spells out its own command. No name may contain "good", for the grep
// below would drop its line from one side of the comparison only.
std::string etags_read_back(const std::string& form, const std::string& inputs,
                            const std::string& objects = "")
{
    // The files are made anew from random bytes, so no sum can be written down: sha256sum works
    // them out in the same run. Its lines are sorted by name, the second field, to stand in the
    // order of the table, and cmp sets them against what the program said, less its line "good".
    // For that the program has to print in the layout of sha256sum. The steps are joined by &&, so
    // a failed compile or a sum that differs stops the command before tail prints the last line,
    // and the expected "good" is missing. The file big is 67108870 bytes, 6 more than 64 MiB.
    return etag_files + "vortell-embed -t t --etags " + form + " --header=t.h -o t.c " + inputs +
           " && cc -I. -o etags '" VORTELL_CHECKS_DIR "/prints_etags.c' t.c " + objects +
           " && ./etags >said && "
           "sha256sum " +
           inputs +
           " | sort -k 2 >sums && grep -v good said >listed && "
           "cmp sums listed && tail -n 1 said";
}
// A table read from disk, in `form`, compiled with `compiler`: the file a.txt as each find gives
// it, while it is changed and removed, and a file that tells no size as the build read it.
// With gzip copies where vortell-embed makes them, which a file read from disk has none of.
std::string from_disk(const std::string& form, const std::string& compiler)
{
    // This one flag settles two things below which have to agree: whether the tool is asked for
    // gzip copies, and whether the check is compiled with GZIP defined. With one and not the
    // other, the check and the table would not match. Where the tool was built without gzip, the
    // same case still runs, only without the copies. The test is for the word anywhere in the list
    // of compressions, so another entry containing it would count as well.
    const bool gzip = compressions_built.find("gzip") != std::string_view::npos;
    // The folder is made afresh, as a.txt is changed and removed while the program runs. b.css is
    // 4000 bytes, 250 times a line of 16, which compresses well; `yes` would never end, but head
    // closes the pipe, and the pipeline takes its status from head, so the && goes on.
    // /proc/version lies outside the base, hence the third field of its line, which gives it a
    // path in the table. `compiler` stays unquoted because it carries flags, and its -x c++ holds
    // for both sources after it. Each choice by gzip has to join a std::string, since two literals
    // cannot be added.
    return "rm -rf site && mkdir site && printf 'one\\n' >site/a.txt && yes 'p { margin: 0 }' | "
           "head -c 4000 >site/b.css && printf 'v\\t/proc/version\\tproc/version\\n' >t.list && "
           "vortell-embed -t t --base=site --directory=site --list=t.list --etags " +
           std::string(gzip ? "--compress=gzip " : "") + "--from-disk " + form +
           " --header=t.h -o t.c && " + compiler + (gzip ? " -DGZIP" : "") +
           " -I. -o read '" VORTELL_CHECKS_DIR "/reads_from_disk.c' t.c && ./read";
}
// The first line is what from_disk writes into a.txt before the build, so the two have to change
// together. The command itself writes nothing else there: the longer text comes from the running
// program, and "none" is what a find gives once the file is gone. The second text differs in
// length from the first, so a size kept from the build would show as a text cut short. The
// portable form, the fast form and the build as C++ all expect this same output, for where the
// bytes were kept must not change what a reader sees.
const std::string from_disk_read = "one\ntwo, and longer\nnone\ngood\n";
// These are the inputs small enough for the portable form, which spells each byte out in C; the
// largest is mib, of 1 MiB. A command that uses them has to make mib first, as etag_files does and
// as ShortEtagsInEveryForm does for itself. That case also counts them: it runs three forms, keeps
// each distinct line once, and expects 5, one for each name here. If a form gave another ETag
// there would be more lines, and cmp would fail too. A name added here needs that 5 changed.
const std::string few_etag_inputs = "empty fourteen max over mib";
// The two added, 3 MiB and a little over 64 MiB, go to the forms that keep the bytes in a file or
// an object, where the C does not grow with them. They exist only once etag_files has run, so a
// command that names these inputs must begin with it. EtagsInTheObject goes through all seven: for
// each it prints how many lines of t.obj and of t.c hold the sum, and sort -u folds equal answers
// into the single line "1 0". This string is made from the one above and has to stay below it.
const std::string etag_inputs = few_etag_inputs + " three big";

// SHA-256 adds at least 9 bytes and fills blocks of 64, so the lengths in the first case lie at
// the edges: 55 and 9 make exactly one block, 56 needs a second, 119 and 9 make two, 120 needs a
// third. Where a case has to look at or tidy files after a refusal, it saves the tool's status in
// s and exits with it, or the last command's status would hide it. The cases that guard an input
// exit with 99 if its bytes changed, which cannot be taken for the expected 1.
INSTANTIATE_TEST_SUITE_P(
    EmbedTable, Tool,
    CASES(
        // Read from disk, each file's ETag is the SHA-256 of its bytes, as the built table's: of
        // every length about SHA-256's blocks of 64 bytes and the 9 it adds.
        ToolCase{.name = "FromDiskETagsAreSha256",
                 .command = "rm -rf site && mkdir site && for n in 0 1 55 56 63 64 65 119 120 "
                            "1000; do head -c $n max >site/f$n; done && vortell-embed -t t "
                            "--base=site --directory=site --etags --from-disk --header=t.h -o t.c "
                            "&& cc -I. -o etags '" VORTELL_CHECKS_DIR
                            "/disk_etags.c' t.c && ./etags",
                 .out = "good\n",
                 .status = 0,
                 .posix_only = "compiles with cc"},
        ToolCase{
            .name = "MediaTypes",
            .command = "printf 'a\\tfourteen\\tsite/index.html\\nb\\tfourteen\\tsite/App.JS\\n"
                       "c\\tfourteen\\tsite/f.woff2\\nd\\tfourteen\\tsite/d.wasm\\n"
                       "e\\tfourteen\\tsite/LICENSE\\nf\\tfourteen\\tsite/blob\\n' >m.list && "
                       "vortell-embed -t t --media-types --media-type=.WASM=application/x-test "
                       "--media-type=site/LICENSE=text/plain --list=m.list --header=t.h "
                       "-o t.c && cc -I. -o types '" VORTELL_CHECKS_DIR
                       "/prints_types.c' t.c && ./types",
            .out = "site/App.JS: text/javascript; charset=utf-8\n"
                   "site/LICENSE: text/plain\n"
                   "site/blob: application/octet-stream\n"
                   "site/d.wasm: application/x-test\n"
                   "site/f.woff2: font/woff2\n"
                   "site/index.html: text/html; charset=utf-8\n"
                   "good\n",
            .status = 0,
            .posix_only = "compiles with the machine's cc"},
        ToolCase{.name = "MediaTypeRuleWithoutAType",
                 .command = "vortell-embed -t t --media-types --media-type=.wasm -o t.c fourteen",
                 .out = "",
                 .status = 1,
                 .err = bad_usage("--media-type takes SUFFIX=TYPE, not .wasm")},
        ToolCase{
            .name = "MediaTypeRuleAlone",
            .command = "vortell-embed -t t --media-type=.wasm=application/wasm -o t.c fourteen",
            .out = "",
            .status = 1,
            .err = bad_usage("--media-type goes with --media-types")},
        ToolCase{.name = "FromDisk",
                 .command = from_disk("", "cc -std=c99 -Wall -Wextra -pedantic -Werror"),
                 .out = from_disk_read,
                 .status = 0,
                 .posix_only = "compiles with the machine's cc"},
        ToolCase{.name = "FromDiskFast",
                 .command = from_disk("--bytes=t.bin", "cc"),
                 .out = from_disk_read,
                 .status = 0,
                 .posix_only = "compiles with the machine's cc"},
        ToolCase{.name = "FromDiskAlone",
                 .command = "mkdir site && printf 'one\\n' >site/a.txt && vortell-embed -t t "
                            "--base=site --directory=site --from-disk --header=t.h -o t.c && "
                            "cc -std=c99 -Wall -Wextra -pedantic -Werror -c t.c && "
                            "c++ -x c++ -Wall -Wextra -Werror -c t.c && echo compiled",
                 .out = "compiled\n",
                 .status = 0,
                 .posix_only = "compiles with the machine's cc"},
        ToolCase{.name = "FromDiskInCxx",
                 .command = from_disk("", "c++ -x c++ -Wall -Wextra -Werror"),
                 .out = from_disk_read,
                 .status = 0,
                 .posix_only = "compiles with the machine's c++"},
        // FileState on many threads at once while the file is written anew, under ThreadSanitizer
        // where the compiler has it; a FIFO put in its place is not waited on.
        ToolCase{.name = "FromDiskOnManyThreads",
                 .command = "rm -rf site && mkdir site && printf 'one\\n' >site/a.txt && "
                            "printf 'p {}' >site/b.css && vortell-embed -t t --base=site "
                            "--directory=site --etags --from-disk --header=t.h -o t.c && "
                            "check='" VORTELL_CHECKS_DIR "/reads_from_disk_at_once.c' && "
                            "{ cc -fsanitize=thread -pthread -g -I. -o at_once \"$check\" t.c "
                            "2>/dev/null || cc -pthread -I. -o at_once \"$check\" t.c; } && "
                            "timeout -s KILL 120 ./at_once",
                 .out = "good\n",
                 .status = 0,
                 .posix_only = "compiles with the machine's cc and POSIX threads",
                 .unsanitized_only = "builds with ThreadSanitizer, which no other sanitizer joins"},
        ToolCase{.name = "EtagsPortable",
                 .command = etags_read_back("", few_etag_inputs),
                 .out = "good\n",
                 .status = 0,
                 .posix_only = "compiles with the machine's cc"},
        ToolCase{.name = "EtagsFast",
                 .command = etags_read_back("--bytes=t.bin", etag_inputs),
                 .out = "good\n",
                 .status = 0,
                 .posix_only = "compiles with the machine's cc"},
        // In an object, the ETags are in it, where the source points: their length is the same
        // for any bytes, so new bytes of the same size leave the source as it was.
        ToolCase{.name = "EtagsInTheObject",
                 .command = etag_files +
                            "vortell-embed -t t --etags --object=t.obj --machine=x64 -o t.c " +
                            etag_inputs + " && sha256sum " + etag_inputs +
                            " | while read -r sum file; do echo $(grep -ac \"$sum\" t.obj) "
                            "$(grep -c \"$sum\" t.c); done | sort -u",
                 .out = "1 0\n",
                 .status = 0,
                 .posix_only = "reads the source with sha256sum and grep"},
        ToolCase{
            .name = "EtagsInAnElfObject",
            .command = "printf 'const int probe = 0;\\n' >probe.c && cc -c probe.c -o "
                       "probe.o && " +
                       etags_read_back("--object=t.o --object-like=probe.o", etag_inputs, "t.o"),
            .out = "good\n",
            .status = 0,
            .posix_only = "compiles with the machine's cc"},
        ToolCase{.name = "NewBytesOfTheSameSizeLeaveTheSourceWithEtags",
                 .command = "printf 'const int probe = 0;\\n' >probe.c && cc -c probe.c -o "
                            "probe.o && seq 1000 >a && vortell-embed -t t --etags "
                            "--object=t.o --object-like=probe.o -o t.c a && ls -i t.c >before && "
                            "sed -i 's/^5$/6/' a && vortell-embed -t t --etags "
                            "--object=t.o --object-like=probe.o -o t.c a && ls -i t.c | cmp - "
                            "before && grep -ac \"$(sha256sum a | cut -c1-64)\" t.o",
                 .out = "1\n",
                 .status = 0,
                 .posix_only = "compiles with the machine's cc"},
        // Short ETags, in every form: 128 bits of each file's SHA-256 in base64url, as Python's
        // hashlib and base64 give them.
        ToolCase{
            .name = "ShortEtagsInEveryForm",
            .command = "head -c 1048576 /dev/urandom >mib && printf 'const int probe = 0;\n' "
                       ">probe.c && cc -c probe.c -o probe.o && "
                       "printf '#include <stdio.h>\n#include \"t.h\"\nint main(void) { size_t i; "
                       "for (i = 0; i < t_file_count; ++i) printf(\"%%s %%s\\\\n\", "
                       "t_files[i].path, t_etag(&t_files[i])); return 0; }\n' >e.c && for form in "
                       "'' --bytes=t.bin '--object=t.o --object-like=probe.o'; do rm -f t.o && "
                       "vortell-embed -t t --etags --short-etags $form --header=t.h -o t.c " +
                       few_etag_inputs +
                       " && cc -I. -o e e.c t.c $(ls t.o 2>/dev/null) && ./e; done | sort -u "
                       ">got && python3 -c 'import base64, hashlib, sys\nfor name in "
                       "sys.argv[1:]:\n    digest = hashlib.sha256(open(name, \"rb\").read())\n   "
                       " print(name, chr(34) + base64.urlsafe_b64encode(digest.digest()[:16])."
                       "decode().rstrip(\"=\") + chr(34))' " +
                       few_etag_inputs + " | sort | cmp - got && wc -l <got",
            .out = "5\n",
            .status = 0,
            .posix_only = "compiles with the machine's cc",
            .needs = "python3"},
        ToolCase{.name = "EtagsOfNoFiles",
                 .command = "vortell-embed -t t --etags --header=t.h -o t.c && cc -I. -o etags "
                            "'" VORTELL_CHECKS_DIR "/prints_etags.c' t.c && ./etags",
                 .out = "good\n",
                 .status = 0,
                 .posix_only = "compiles with the machine's cc"},
        ToolCase{.name = "PathsOfEveryByte",
                 .command = paths_read_back +
                            "-o t.c && cc -std=c99 -I. -o paths '" VORTELL_CHECKS_DIR
                            "/prints_paths.c' t.c && ./paths",
                 .out = paths_as_given,
                 .status = 0,
                 .shell_text = true,
                 .posix_only = "compiles with the machine's cc"},
        ToolCase{.name = "PathsOfEveryByteFast",
                 .command = paths_read_back +
                            "--bytes=t.bin -o t.c && cc -std=c99 -I. -o paths '" VORTELL_CHECKS_DIR
                            "/prints_paths.c' t.c && ./paths",
                 .out = paths_as_given,
                 .status = 0,
                 .shell_text = true,
                 .posix_only = "compiles with the machine's cc"},
        ToolCase{
            .name = "Portable",
            .command = tree +
                       "vortell-embed -t t --base=tree --header=t.h -o t.c tree/js/index.html "
                       "'tree/sp ace/\xc3\xa9t\xc3\xa9.bin' tree/Z tree/css/index.html && " +
                       table_check("t.c", "tree"),
            .out = "Z 0\ncss/index.html 14\njs/index.html 256\nsp ace/\xc3\xa9t\xc3\xa9.bin 65536\n"
                   "good\n",
            .status = 0,
            .posix_only = "compiles with the machine's cc"},
        // Paths of every length a step of the lookup's hash takes apart, with bytes past ASCII.
        ToolCase{.name = "FoundAtEveryLength",
                 .command = "mkdir tree && for n in $(seq 1 19); do p=$(printf %0${n}d 7); "
                            "printf $n >tree/$p; printf $n >tree/$p\xc3\xa9; done && "
                            "vortell-embed -t t --base=tree --directory=tree --header=t.h -o t.c "
                            "&& " +
                            table_check("t.c", "tree") + " | sed -n '$p;1p'",
                 .out = "0000000000000000007 2\ngood\n",
                 .status = 0,
                 .posix_only = "compiles with the machine's cc"},
        ToolCase{
            .name = "AssemblerFromAList",
            .command =
                tree + "printf '" + tree_listing +
                "' >tree.list && "
                "vortell-embed -t t --base=tree --list=tree.list --bytes=t.bin --nul --align=64 "
                "--header=t.h -o t.c && " +
                table_check("t.c", "tree"),
            .out = "Z 0\ncss/index.html 14\njs/index.html 256\nsp ace/\xc3\xa9t\xc3\xa9.bin 65536\n"
                   "good\n",
            .status = 0,
            .posix_only = "compiles with the machine's cc"},
        // A listed name also defines the array under it, and its size.
        ToolCase{.name = "NamedInTheList",
                 .command = "printf 'twelve\\tfourteen\\n' >named.list && vortell-embed -t t "
                            "--list=named.list --bytes=named.bin --header=t.h -o t.c && "
                            "cp t.h twelve.h && " +
                            compiled_check("twelve", "t.c", "fourteen"),
                 .out = "same\n",
                 .status = 0,
                 .posix_only = "compiles with the machine's cc"},
        ToolCase{.name = "EmptyTable",
                 .command = "vortell-embed -t t --header=t.h -o t.c && " + table_check("t.c", "."),
                 .out = "good\n",
                 .status = 0,
                 .posix_only = "compiles with the machine's cc"},
        ToolCase{
            .name = "OutsideTheBase",
            .command = "mkdir -p base && vortell-embed -t t --base=base -o t.c fourteen 2>err; "
                       "s=$?; sed \"s|$PWD|.|\" err >&2; exit $s",
            .out = "",
            .status = 1,
            .err = "vortell-embed: \"fourteen\" is not inside the base folder \"./base\"\n",
            .posix_only = "names the folder by its POSIX path"},
        // A build folder inside the source: each file's path is from the innermost base that holds
        // it, whichever is named first, as it would be with the build folder elsewhere.
        ToolCase{
            .name = "InnermostBase",
            .command = "rm -rf src seen && mkdir -p src/web src/build/gen seen/web seen/gen && "
                       "cp fourteen src/web/x && cp all src/build/gen/y && cp empty src/build/z && "
                       "cp src/web/x seen/web && cp src/build/gen/y seen/gen && cp empty seen/z && "
                       "vortell-embed -t t --base=src/build --base=src --header=t.h -o t.c "
                       "src/web/x src/build/gen/y src/build/z && " +
                       table_check("t.c", "seen"),
            .out = "gen/y 256\nweb/x 14\nz 0\ngood\n",
            .status = 0,
            .posix_only = "compiles with the machine's cc"},
        ToolCase{
            .name = "OutsideEveryBase",
            .command = "mkdir -p base other && vortell-embed -t t --base=base --base=other -o t.c "
                       "fourteen 2>err; s=$?; sed \"s|$PWD|.|g\" err >&2; exit $s",
            .out = "",
            .status = 1,
            .err = "vortell-embed: \"fourteen\" is not inside any of the base folders \"./base\", "
                   "\"./other\"\n",
            .posix_only = "names the folders by their POSIX paths"},
        // Names in UTF-8 everywhere, on Windows too: in the list, under the folder, in the folder
        // the run is in and in the outputs' paths.
        ToolCase{
            .name = "NamesInUtf8",
            .command =
                "rm -rf 'bw-Jos\xc3\xa9' && mkdir -p 'bw-Jos\xc3\xa9/web/\xc3\xbcn\xc3\xaf' && "
                "cd 'bw-Jos\xc3\xa9' && cp ../fourteen 'web/caf\xc3\xa9.txt' && "
                "cp ../all 'web/\xc3\xbcn\xc3\xaf/\xe6\x97\xa5\xe6\x9c\xac.txt' && "
                "printf 'caf\\tweb/caf\xc3\xa9.txt\\n' >list && "
                "vortell-embed -t t --base=web --list=list --directory=web "
                "--header=\"$PWD/t.h\" -o \"$PWD/t.c\" && grep -c 'vortell_t_[0-9]*, ' t.c && "
                "grep -F -c '\"caf\\303\\251.txt\", caf' t.c && "
                "grep -F -c '\"\\303\\274n\\303\\257/\\346\\227\\245\\346\\234\\254.txt\"' t.c",
            .out = "1\n1\n1\n",
            .status = 0,
            .shell_text = true},
        // The bytes stream through: memory holds a piece, whatever the files hold, in either form.
        ToolCase{.name = "LittleMemoryForLargeFiles",
                 .command =
                     "head -c 64000000 /dev/urandom >big && head -c 20000000 /dev/urandom >mid && "
                     "(ulimit -v 16384 && vortell-embed -t t --bytes=t.bin -o t.c big fourteen && "
                     "vortell-embed -t p -o p.c mid) && cat big fourteen | cmp - t.bin && "
                     "grep -c '^const struct vortell_file p_files' p.c; s=$?; "
                     "rm -f big mid t.bin p.c; exit $s",
                 .out = "1\n",
                 .status = 0,
                 .posix_only = "limits memory with ulimit",
                 .unsanitized_only = "a sanitizer needs far more address space than the limit"},
        // Spelled out, a file of several pieces, a 0 after it.
        ToolCase{
            .name = "PortableInPieces",
            .command = "for i in $(seq 1600); do cat all; done >large && "
                       "printf 'large\\tlarge\\n' >large.list && "
                       "vortell-embed -t t --list=large.list --nul --header=large.h -o t.c && " +
                       compiled_check("large", "t.c", "large", true),
            .out = "same\n",
            .status = 0,
            .posix_only = "compiles with the machine's cc"},
        ToolCase{
            .name = "OnePathTwice",
            .command = "vortell-embed -t t -o t.c fourteen ./fourteen",
            .out = "",
            .status = 1,
            .err = "vortell-embed: \"fourteen\" and \"./fourteen\" both have the path fourteen "
                   "in the table\n"},
        // A line may give the file its path in the table, after a second tab; one that is no path
        // of a table is refused.
        ToolCase{
            .name = "PathGivenInTheList",
            .command = "rm -rf given && mkdir -p given/js && cp all given/js/app.js && "
                       "printf 'app\\tbuilt.js\\tjs/app.js\\n' >given.list && cp all built.js && "
                       "cp all app.js && "
                       "vortell-embed -t t --base=given --list=given.list --directory=given "
                       "--header=t.h -o t.c 2>&1; "
                       "printf 'app\\tbuilt.js\\tapp.js\\n' >given.list && "
                       "vortell-embed -t t --base=given --list=given.list --header=t.h -o t.c && " +
                       table_check("t.c", "."),
            .out = "vortell-embed: \"built.js\" and \"given/js/app.js\" both have the path "
                   "js/app.js in the table\napp.js 256\ngood\n",
            .status = 0,
            .posix_only = "compiles with the machine's cc"},
        ToolCase{
            .name = "PathGivenIsNoPath",
            .command = "printf 'a\\tfourteen\\t../x\\n' >up.list && vortell-embed -t t "
                       "--list=up.list -o t.c",
            .out = "",
            .status = 1,
            .err = "vortell-embed: the path \"../x\" given to \"fourteen\" is not one of a table: "
                   "parts joined by /, none of them empty, . or .., and no tab, carriage return or "
                   "line feed\n"},
        ToolCase{.name = "OneNameTwice",
                 .command = "printf 'a\\tfourteen\\na\\tall\\n' >twice.list && "
                            "vortell-embed -t t --list=twice.list -o t.c",
                 .out = "",
                 .status = 1,
                 .err = "vortell-embed: \"fourteen\" and \"all\" both give the name a\n"},
        ToolCase{.name = "NameOfTheTable",
                 .command = "printf 't_find\\tfourteen\\n' >find.list && "
                            "vortell-embed -t t --list=find.list -o t.c",
                 .out = "",
                 .status = 1,
                 .err = "vortell-embed: the table t and \"fourteen\" both give the name t_find\n"},
        ToolCase{.name = "ViewOfAnotherName",
                 .command = "printf 'a\\tfourteen\\na_text\\tall\\n' >view.list && "
                            "vortell-embed -t t --list=view.list -o t.c",
                 .out = "",
                 .status = 1,
                 .err = "vortell-embed: \"fourteen\" and \"all\" both give the name a_text\n"},
        ToolCase{.name = "NameOfAnArrayOfTheTable",
                 .command = "printf 'vortell_t_1\\tfourteen\\n' >own.list && "
                            "vortell-embed -t t --list=own.list --bytes=t.bin -o t.c all",
                 .out = "",
                 .status = 1,
                 .err = "vortell-embed: the name \"vortell_t_1\" of \"fourteen\" is one that "
                        "begins as the generated "
                        "C's own names do (vortell_ or VORTELL_); choose another\n"},
        ToolCase{
            .name = "NameReserved",
            .command =
                "printf 'int\\tfourteen\\n' >int.list && vortell-embed -t t --list=int.list -o t.c",
            .out = "",
            .status = 1,
            .err =
                "vortell-embed: the name \"int\" of \"fourteen\" is a keyword or a name of the C "
                "library; choose another\n"},
        ToolCase{.name = "ListIsAFolder",
                 .command = "vortell-embed -t t --list=folder -o t.c",
                 .out = "",
                 .status = 1,
                 .err = "vortell-embed: could not read folder: Is a directory\n",
                 .posix_only = "says the system's reason"},
        ToolCase{
            .name = "ListLineWithNoName",
            .command =
                "printf '\\tfourteen\\n' >tab.list && vortell-embed -t t --list=tab.list -o t.c",
            .out = "",
            .status = 1,
            .err = "vortell-embed: a line of tab.list has no name before its tab: fourteen\n"},
        ToolCase{.name = "ListLineWithANul",
                 .command = "printf 'fourteen\\000x\\n' >zero.list && vortell-embed -t t "
                            "--list=zero.list -o t.c",
                 .out = "",
                 .status = 1,
                 .err = "vortell-embed: a line of zero.list holds a NUL byte\n"},
        // A .. takes away the part before it, as it does in the table's path, even where that part
        // is a link: the entry's bytes are those of the file at its path.
        ToolCase{
            .name = "DotDotAfterALink",
            .command = "mkdir -p web elsewhere/sub && cp fourteen web/x && cp all elsewhere/x && "
                       "ln -s ../elsewhere/sub web/js && "
                       "vortell-embed -t t --base=web --header=t.h -o t.c web/js/../x && " +
                       table_check("t.c", "web"),
            .out = "x 14\ngood\n",
            .status = 0,
            .posix_only = "makes a symbolic link"},
        ToolCase{.name = "ListUnreadable",
                 .command = "vortell-embed -t t --list=missing.list -o t.c",
                 .out = "",
                 .status = 1,
                 .err = "vortell-embed: could not read missing.list: No such file or directory\n",
                 .posix_only = "says the system's reason"},
        // A failure leaves no stale source, header or copy.
        ToolCase{
            .name = "FileMissing",
            .command = "vortell-embed -t f --bytes=f.bin --header=f.h -o f.c fourteen && "
                       "vortell-embed -t f --bytes=f.bin --header=f.h -o f.c fourteen missing; "
                       "s=$?; ls f.* 2>/dev/null; exit $s",
            .out = "",
            .status = 1,
            .err = "vortell-embed: Could not open the requested file \"missing\": No such file or "
                   "directory\n"},
        ToolCase{.name = "OutputIsAnInput",
                 .command = "cp fourteen x14; vortell-embed -t t -o x14 all x14; s=$?; "
                            "cmp -s x14 fourteen && exit $s; exit 99",
                 .out = "",
                 .status = 1,
                 .err = "vortell-embed: OUTPUT and an input are one file: x14\n"},
        // Even an input that vortell-embed once wrote is kept when another input is missing.
        ToolCase{.name = "OutputIsAnInputItWrote",
                 .command = "vortell-embed -t g -o g.c fourteen && cp g.c g.keep && "
                            "vortell-embed -t g -o g.c g.c missing; s=$?; cmp -s g.c g.keep && "
                            "exit $s; exit 99",
                 .out = "",
                 .status = 1,
                 .err = "vortell-embed: OUTPUT and an input are one file: g.c\n"},
        ToolCase{
            .name = "HeaderIsTheList",
            .command =
                "printf 'fourteen\\n' >h.list && vortell-embed -t t --list=h.list --header=h.list "
                "-o t.c; s=$?; cat h.list; exit $s",
            .out = "fourteen\n",
            .status = 1,
            .err = "vortell-embed: the header and the list are one file: h.list\n",
            .shell_text = true},
        ToolCase{.name = "OptionAfterTheFiles",
                 .command = "vortell-embed -t t -o t.c fourteen --nul",
                 .out = "",
                 .status = 1,
                 .err = bad_usage("options go before the files, not after them: --nul")},
        ToolCase{.name = "NameAndTable",
                 .command = "vortell-embed -t t -n x -o t.c fourteen",
                 .out = "",
                 .status = 1,
                 .err = bad_usage("--name and --table do not go together")},
        ToolCase{.name = "TableNotAnIdentifier",
                 .command = "vortell-embed -t 2d -o t.c fourteen",
                 .out = "",
                 .status = 1,
                 .err = bad_usage("--table \"2d\" is not a C identifier; choose another")},
        ToolCase{.name = "BaseWithoutTable",
                 .command = "vortell-embed --base=. -o out fourteen h",
                 .out = "",
                 .status = 1,
                 .err = bad_usage(
                     "--base, --list, --type, --etags, the media types, the compressed copies and "
                     "--from-disk go with --table")},
        ToolCase{.name = "ShortEtagsAlone",
                 .command = "vortell-embed -t t --short-etags -o t.c fourteen",
                 .out = "",
                 .status = 1,
                 .err = bad_usage("--short-etags goes with --etags")},
        ToolCase{.name = "ShortEtagsFromDisk",
                 .command = "vortell-embed -t t --etags --short-etags --from-disk -o t.c fourteen",
                 .out = "",
                 .status = 1,
                 .err = bad_usage("--short-etags and --from-disk do not go together")},
        ToolCase{.name = "ShortEtagsWithoutTable",
                 .command = "vortell-embed --short-etags -o out fourteen h",
                 .out = "",
                 .status = 1,
                 .err = bad_usage(
                     "--base, --list, --type, --etags, the media types, the compressed copies and "
                     "--from-disk go with --table")},
        ToolCase{.name = "UnknownType",
                 .command = "vortell-embed -t t --type=q -o t.c fourteen",
                 .out = "",
                 .status = 1,
                 .err = bad_usage("--type takes d or h, not q")},
        ToolCase{.name = "TypeOfMoreThanALetter",
                 .command = "vortell-embed -t t --type=hex -o t.c fourteen",
                 .out = "",
                 .status = 1,
                 .err = bad_usage("--type takes d or h, not hex")},
        ToolCase{.name = "TypeEmpty",
                 .command = "vortell-embed -t t --type= -o t.c fourteen",
                 .out = "",
                 .status = 1,
                 .err = bad_usage("--type takes a value, not an empty one")}),
    case_name);

// Folders walked for their files: links followed to files and folders, hidden names left out,
// patterns and a skipped folder applied, a named file kept once under its name; and each way a
// walk cannot go on, said. The depfile names what the run read, for a build system.
const std::string site = "rm -rf site elsewhere && mkdir -p site/css site/.git elsewhere/lib && "
                         "cp fourteen site/index.html && cp all site/css/a.css && "
                         "cp empty site/.hidden && cp fourteen site/.git/config && "
                         "cp all elsewhere/lib/x.js && ln -s ../elsewhere/lib site/lib && "
                         "ln -s index.html site/home.html && ";
// The base and the folder walked are the same, so a file's path starts below site: css/a.css, not
// site/css/a.css. No files are named at the end, and there is no &&, only a space, so a case can
// go on with more options, which the tool takes only ahead of files, or with the next command. A
// case that expects a refusal adds nothing, and the command then ends with the tool's own status.
// `site` has to run first, for it removes and makes the folder.
const std::string walk = "vortell-embed -t t --base=site --directory=site --header=t.h -o t.c ";
INSTANTIATE_TEST_SUITE_P(
    EmbedFolders, Tool,
    CASES(
        ToolCase{.name = "LinksFollowed",
                 .command = site + walk + "&& " + table_check("t.c", "site"),
                 .out = "css/a.css 256\nhome.html 14\nindex.html 14\nlib/x.js 256\ngood\n",
                 .status = 0,
                 .posix_only = "makes symbolic links"},
        ToolCase{.name = "HiddenTaken",
                 .command = site + walk + "--hidden && " + table_check("t.c", "site"),
                 .out = ".git/config 14\n.hidden 0\ncss/a.css 256\nhome.html 14\nindex.html 14\n"
                        "lib/x.js 256\ngood\n",
                 .status = 0,
                 .posix_only = "makes symbolic links"},
        ToolCase{.name = "LinksLeftOut",
                 .command = site + walk + "--no-links && " + table_check("t.c", "site"),
                 .out = "css/a.css 256\nindex.html 14\ngood\n",
                 .status = 0,
                 .posix_only = "makes symbolic links"},
        ToolCase{.name = "Included",
                 .command = site + walk + "--include='*.css' --include='lib/*' && " +
                            table_check("t.c", "site"),
                 .out = "css/a.css 256\nlib/x.js 256\ngood\n",
                 .status = 0,
                 .posix_only = "makes symbolic links"},
        ToolCase{.name = "Excluded",
                 .command = site + walk + "--exclude='*.html' --exclude=lib && " +
                            table_check("t.c", "site"),
                 .out = "css/a.css 256\ngood\n",
                 .status = 0,
                 .posix_only = "makes symbolic links"},
        ToolCase{.name = "FolderSkipped",
                 .command = site + walk + "--skip-folder=site/css && " + table_check("t.c", "site"),
                 .out = "home.html 14\nindex.html 14\nlib/x.js 256\ngood\n",
                 .status = 0,
                 .posix_only = "makes symbolic links"},
        ToolCase{.name = "BuildFoldersSkipped",
                 .command =
                     site +
                     "mkdir -p site/b1 site/b2/meson-private && cp empty site/b1/CMakeCache.txt && "
                     "cp all site/b1/x.bin && cp all site/b2/y.bin && " +
                     walk + "--skip-build-folders && " + table_check("t.c", "site"),
                 .out = "css/a.css 256\nhome.html 14\nindex.html 14\nlib/x.js 256\ngood\n",
                 .status = 0,
                 .posix_only = "makes symbolic links"},
        // A file named in the list and found in the folder is one entry, under its name.
        ToolCase{.name = "NamedAndWalked",
                 .command = site + "printf 'home\\tsite/index.html\\n' >named.list && " + walk +
                            "--list=named.list && " + table_check("t.c", "site") +
                            " && grep -c 'home_size;' t.h",
                 .out = "css/a.css 256\nhome.html 14\nindex.html 14\nlib/x.js 256\ngood\n1\n",
                 .status = 0,
                 .posix_only = "makes symbolic links"},
        ToolCase{
            .name = "LinkInALoop",
            .command = site + "ln -s .. site/css/up && " + walk,
            .out = "",
            .status = 1,
            .err = "vortell-embed: \"site/css/up\" leads back into \"site\", a folder it is in\n",
            .posix_only = "makes symbolic links"},
        ToolCase{.name = "LinkToNothing",
                 .command = site + "ln -s nowhere site/gone && " + walk,
                 .out = "",
                 .status = 1,
                 .err = "vortell-embed: \"site/gone\" is a link to nothing there\n",
                 .posix_only = "makes symbolic links"},
        ToolCase{
            .name = "NeitherFileNorFolder",
            .command = site + "mkfifo site/pipe && " + walk,
            .out = "",
            .status = 1,
            .err = "vortell-embed: \"site/pipe\" is neither a file nor a folder, which a table "
                   "cannot hold\n",
            .posix_only = "makes a FIFO"},
        ToolCase{.name = "NotAFolder",
                 .command = "vortell-embed -t t --directory=fourteen -o t.c",
                 .out = "",
                 .status = 1,
                 .err = "vortell-embed: \"fourteen\" is not a folder\n"},
        ToolCase{
            .name = "Depfile",
            .command = "rm -rf dep && mkdir -p dep/sub && cp fourteen 'dep/a b#c$d' && "
                       "cp all dep/sub/x && printf 'fourteen\\n' >d.list && "
                       "vortell-embed -t t --list=d.list --directory=dep --depfile=t.d "
                       "--depfile-target=stamp -o t.c && cat t.d",
            .out =
                "stamp: \\\n  d.list \\\n  dep \\\n  dep/a\\ b\\#c$$d \\\n  dep/sub \\\n"
                "  dep/sub/x \\\n  fourteen\n"
                "\nd.list:\n\ndep:\n\ndep/a\\ b\\#c$$d:\n\ndep/sub:\n\ndep/sub/x:\n\nfourteen:\n",
            .status = 0,
            .shell_text = true,
            .posix_only = "names a file with a #"},
        // Given again, each depfile takes its share of the names under its own target, each folder
        // with its files.
        ToolCase{
            .name = "DepfileInShares",
            .command = "rm -rf dep && mkdir -p dep/sub && cp fourteen dep/a && cp all dep/sub/x && "
                       "vortell-embed -t t --directory=dep --depfile=1.d --depfile=2.d "
                       "--depfile=3.d --depfile-target=one --depfile-target=two "
                       "--depfile-target=three -o t.c && cat 1.d 2.d 3.d",
            .out = "one:\ntwo: \\\n  dep/sub \\\n  dep/sub/x\n\ndep/sub:\n\ndep/sub/x:\n"
                   "three: \\\n  dep \\\n  dep/a\n\ndep:\n\ndep/a:\n",
            .status = 0},
        // A name keeps its share, and one new since joins its nearest folder's that was there,
        // whose change the build saw: the new folder's files are not left in a share it did not
        // run.
        ToolCase{
            .name = "DepfileSharesKeepTheirNames",
            .command = "rm -rf dep && mkdir -p dep/sub && cp fourteen dep/a && cp all dep/sub/x && "
                       "e() { vortell-embed -t t --directory=dep --depfile=1.d --depfile=2.d "
                       "--depfile=3.d --depfile-target=one --depfile-target=two "
                       "--depfile-target=three -o t.c; } && e && mkdir -p dep/new/deep && "
                       "cp all dep/new/deep/y && cp all dep/sub/z && e && cat 1.d 2.d 3.d",
            .out = "one:\ntwo: \\\n  dep/sub \\\n  dep/sub/x \\\n  dep/sub/z\n"
                   "\ndep/sub:\n\ndep/sub/x:\n\ndep/sub/z:\n"
                   "three: \\\n  dep \\\n  dep/a \\\n  dep/new \\\n  dep/new/deep \\\n"
                   "  "
                   "dep/new/deep/y\n\ndep:\n\ndep/a:\n\ndep/new:\n\ndep/new/deep:\n\ndep/new/deep/"
                   "y:\n",
            .status = 0},
        // Make, reading the depfile, runs the step again when a file is removed or renamed, for
        // each name is a target of its own with nothing to make it.
        ToolCase{
            .name = "MakeAfterAFileIsRemovedOrRenamed",
            .command = "rm -rf mk && mkdir -p mk/web && cd mk && printf 1 >web/one.txt && "
                       "printf 2 >web/two.txt && printf 'site.stamp:\\n\\tvortell-embed -t site "
                       "--directory=web --depfile=site.d --depfile-target=site.stamp -o site.c && "
                       "touch site.stamp\\n-include site.d\\n' >Makefile && make -s && "
                       "rm web/one.txt && make -s && grep -c one.txt site.c; "
                       "mv web/two.txt web/three.txt && make -s && grep -c three.txt site.c",
            .out = "0\n1\n",
            .status = 0,
            .shell_text = true,
            .posix_only = "runs Make"},
        // A folder named with a / at its end is the folder of its files: they share its rule, and
        // a file added joins it, whose change the build saw, so one run of the step sees it.
        ToolCase{.name = "DepfileFolderWithASlashKeepsItsFiles",
                 .command = "rm -rf sl && mkdir -p sl/web && cd sl && printf 1 >web/a && d='' && "
                            "for i in $(seq 32); do d=\"$d --depfile=$i.d --depfile-target=s$i\"; "
                            "done && e() { vortell-embed -t t --directory=web/ $d -o t.c; } && e "
                            "&& printf 2 >web/b && e && grep -l '^  web/ ' *.d | xargs grep -c "
                            "'^  web/[ab]'",
                 .out = "2\n",
                 .status = 0,
                 .shell_text = true},
        ToolCase{
            .name = "DepfileTargetsAsManyAsTheDepfiles",
            .command = "vortell-embed -t t --depfile=1.d --depfile=2.d --depfile-target=one "
                       "-o t.c",
            .out = "",
            .status = 1,
            .err = bad_usage("--depfile-target is given once for each --depfile, or not at all")},
        ToolCase{.name = "DepfileCannotHoldATab",
                 .command = "rm -rf tab && mkdir tab && cp fourteen \"tab/a$(printf '\\t')b\" && "
                            "vortell-embed -t t --directory=tab --depfile=t.d -o t.c; s=$?; "
                            "ls t.c t.d 2>/dev/null; exit $s",
                 .out = "",
                 .status = 1,
                 .err = "vortell-embed: \"tab/a\tb\" has a tab or a line end in its name, which a "
                        "list of dependencies cannot hold; rename it\n",
                 .posix_only = "names a file with a tab"},
        // A name that Make or Ninja would cut is listed through a link to it, which goes once the
        // name does; without a folder for links it is refused.
        ToolCase{
            .name = "DepfileLinks",
            .command =
                "rm -rf q l && mkdir q && cp fourteen \"q/it's (1).txt\" && cp all q/plain.txt && "
                "vortell-embed -t t --directory=q --depfile=t.d --depfile-links=l -o t.c && "
                "sed -e \"s|$PWD|.|\" -e 's/[0-9a-f]\\{16\\}/H/' t.d && "
                "readlink l/*[0-9a-f] | sed \"s|$PWD|.|\" && rm \"q/it's (1).txt\" && "
                "vortell-embed -t t --directory=q --depfile=t.d --depfile-links=l -o t.c && "
                "ls l",
            .out = "t.c: \\\n  ./l/H \\\n  q \\\n  q/plain.txt\n\n./l/H:\n\nq:\n\nq/plain.txt:\n"
                   "./q/it's (1).txt\nCACHEDIR.TAG\n",
            .status = 0,
            .shell_text = true,
            .posix_only = "makes symbolic links"},
        // For Make, every name goes through a link, and that of a file removed leads to an old
        // empty file, never to nothing.
        ToolCase{
            .name = "DepfileForMake",
            .command =
                "rm -rf m l && mkdir m && cp fourteen m/a && cp all m/b && "
                "vortell-embed -t t --directory=m --depfile=t.d --depfile-links=l "
                "--depfile-for-make -o t.c && sed -e \"s|$PWD|.|\" -e 's/[0-9a-f]\\{16\\}/H/' t.d "
                "&& "
                "rm m/a && vortell-embed -t t --directory=m --depfile=t.d --depfile-links=l "
                "--depfile-for-make -o t.c && ls l | wc -l && find l -lname '*/gone' | wc -l && "
                "find l/gone -mtime +3650 | wc -l",
            .out =
                "t.c: \\\n  ./l/H \\\n  ./l/H \\\n  ./l/H\n\n./l/H:\n\n./l/H:\n\n./l/H:\n5\n1\n1\n",
            .status = 0,
            .shell_text = true,
            .posix_only = "makes symbolic links"},
        ToolCase{.name = "DepfileForMakeWithoutLinks",
                 .command = "vortell-embed -t t --depfile=t.d --depfile-for-make -o t.c",
                 .out = "",
                 .status = 1,
                 .err = bad_usage("--depfile-for-make goes with --depfile-links")},
        ToolCase{
            .name = "DepfileWithoutLinks",
            .command = "rm -rf q && mkdir q && cp fourteen 'q/a;b' && "
                       "vortell-embed -t t --directory=q --depfile=t.d -o t.c; s=$?; "
                       "ls t.c t.d 2>/dev/null; exit $s",
            .out = "",
            .status = 1,
            .err = "vortell-embed: \"q/a;b\" has a ; in its name, which a list of dependencies "
                   "cannot hold as it is; name a folder for links with --depfile-links\n",
            .posix_only = "names a file with a ;"},
        ToolCase{.name = "HiddenWithoutAFolder",
                 .command = "vortell-embed -t t --hidden -o t.c",
                 .out = "",
                 .status = 1,
                 .err = bad_usage("--hidden, --no-links, --include, --exclude and the folders to "
                                  "skip go with --directory")},
        ToolCase{.name = "DepfileWithoutATable",
                 .command = "vortell-embed --depfile=t.d -o out fourteen h",
                 .out = "",
                 .status = 1,
                 .err = bad_usage("--directory and --depfile go with --table")},
        ToolCase{.name = "DepfileTargetAlone",
                 .command = "vortell-embed -t t --depfile-target=x -o t.c",
                 .out = "",
                 .status = 1,
                 .err = bad_usage("--depfile-target and --depfile-links go with --depfile")},
        // The single forms walk nothing and list nothing read: what serves those is refused there
        // too, never taken and ignored.
        ToolCase{.name = "HiddenWithoutATable",
                 .command = "vortell-embed --hidden -o out fourteen h",
                 .out = "",
                 .status = 1,
                 .err = bad_usage("--hidden, --no-links, --include, --exclude and the folders to "
                                  "skip go with --directory")},
        ToolCase{.name = "SkipWithAName",
                 .command = "vortell-embed -n logo --skip-build-folders -o logo.c fourteen",
                 .out = "",
                 .status = 1,
                 .err = bad_usage("--hidden, --no-links, --include, --exclude and the folders to "
                                  "skip go with --directory")},
        ToolCase{.name = "DepfileTargetWithoutATable",
                 .command = "vortell-embed --depfile-target=x -o out fourteen h",
                 .out = "",
                 .status = 1,
                 .err = bad_usage("--depfile-target and --depfile-links go with --depfile")}),
    case_name);

}  // namespace
