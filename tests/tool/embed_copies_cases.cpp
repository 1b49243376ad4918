// vortell-embed's compressed copies of a table's files: each decompressed back to its file's
// bytes by the ways' own programs, kept only where it gains the margin, in every form; and what
// a build without a way's library says.
#include <cctype>
#include <deque>
#include <string_view>
#include <vector>

#include "tool_table.h"

namespace {

struct Way {
    std::string_view name;
    const char* library;
    const char* decompress;  // the program that gives a copy's bytes back
    const char* defined;     // what writes_copies.c is compiled with
};
constexpr Way ways[] = {{"gzip", "zlib", "gzip -dc", "-DGZIP"},
                        {"br", "Brotli", "brotli -dc", "-DBR"},
                        {"zstd", "zstd", "zstd -dcq", "-DZSTD"}};

bool built(const Way& way)
{
    for (std::string_view rest = compressions_built; !rest.empty();) {
        const std::size_t end = std::min(rest.find(' '), rest.size());
        if (rest.substr(0, end) == way.name)
            return true;
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return false;
}

// Files that gain and files that do not: none and 14 bytes, 1 MiB of noise, text under a piece
// of the reading and text over three.
const std::string files =
    "head -c 1048576 /dev/urandom >noise && yes 'body { margin: 0; padding: 0 }' | "
    "head -c 3500000 >text && head -c 5000 text >small.css && ";
const std::string inputs = "empty fourteen noise small.css text";

// The table of `inputs` in `form` with a copy in every way built, its copies written out by a C
// program and each decompressed and compared with its file.
std::string round_trip(const std::string& form)
{
    std::string asked, defined, compared, out;
    for (const Way& way : ways) {
        if (!built(way))
            continue;
        const std::string name(way.name);
        asked += " --compress=" + name;
        defined += ' ';
        defined += way.defined;
        compared += "mkdir -p copies/" + name + " && ";
        out += "small.css " + name + "\ntext " + name + "\n";
    }
    // After the program has written them, in the table's order, which is that of `inputs`.
    std::string check = "{ i=0; for f in " + inputs + "; do for way in";
    for (const Way& way : ways)
        if (built(way))
            check.append(" ").append(way.name);
    check += "; do c=copies/$way/$i; [ ! -e $c ] && continue; case $way in ";
    for (const Way& way : ways)
        if (built(way))
            check += std::string(way.name) + ") " + way.decompress +
                     " <$c | cmp -s - $f || echo "
                     "\"$way of $f differs\";; ";
    check += "esac; done; i=$((i+1)); done; }";
    return files + "vortell-embed -t t" + asked + " " + form + " --header=t.h -o t.c " + inputs +
           " && " + compared + "cc" + defined +
           " -I. -o copies_of '" VORTELL_CHECKS_DIR "/writes_copies.c' t.c && ./copies_of && " +
           check;
}

std::string expected_copies()
{
    std::string out;
    for (const Way& way : ways)
        if (built(way))
            out += "small.css " + std::string(way.name) + "\ntext " + std::string(way.name) + "\n";
    return out + "good\n";
}

// `name` and the way's, kept for as long as the cases.
const char* named(std::string_view name, std::string_view way)
{
    static std::deque<std::string> names;
    return names.emplace_back(std::string(name) + "_" + std::string(way)).c_str();
}

std::vector<ToolCase> copy_cases()
{
    std::vector<ToolCase> cases;
    bool any = false;
    for (const Way& way : ways)
        any = any || built(way);
    if (any) {
        cases.push_back({.name = "RoundTrip",
                         .command = round_trip(""),
                         .out = expected_copies(),
                         .status = 0,
                         .posix_only = "compiles with the machine's cc"});
        // Every standard's strictest mode, and all of clang's warnings, for the sources and a
        // program that includes the header, in the portable and the fast form.
        std::string asked;
        for (const Way& way : ways)
            if (built(way))
                asked.append(" --compress=").append(way.name);
        cases.push_back(
            {.name = "StrictCompilers",
             .command = "vortell-embed -t p" + asked + " --header=p.h -o p.c fourteen all && " +
                        "vortell-embed -t f" + asked +
                        " --bytes=f.bin --header=f.h -o f.c all && " +
                        "printf '#include \"p.h\"\\n#include \"f.h\"\\nint main(void) { "
                        "return p_file_count == 2 ? 0 : 1; }\\n' >m.c && "
                        "for f in p.c f.c m.c; do "
                        "for std in c89 c99 c17; do cc -x c -std=$std -pedantic-errors -Wall "
                        "-Wextra -Werror -c $f -o s.o || echo \"$std: $f\"; done; "
                        "for std in c++98 c++20; do c++ -x c++ -std=$std -pedantic-errors -Wall "
                        "-Wextra -Werror -c $f -o s.o || echo \"$std: $f\"; done; "
                        "clang -Weverything -Werror -c $f -o s.o || echo \"clang: $f\"; "
                        "clang++ -x c++ -std=c++20 -Weverything -Wno-c++98-compat -Werror -c $f "
                        "-o s.o || echo \"clang++: $f\"; done; echo done",
             .out = "done\n",
             .status = 0,
             .posix_only = "compiles with the machine's cc",
             .needs = "clang"});
        // A header of another vortell, whose shared declarations (struct vortell_file, the
        // answer's types) are of another version or of none, stops the compile beside one of
        // this one, in either order, where it would stand for them in the whole program.
        cases.push_back(
            {.name = "HeadersOfAnotherVersionStopTheCompile",
             .command =
                 "vortell-embed -t p --etags --header=p.h -o p.c fourteen && "
                 "vortell-embed -t q --header=q.h -o q.c fourteen && "
                 "sed 's/_DECLARED 1$/_DECLARED 2/' q.h >newer.h && "
                 "sed 's/_DECLARED 1$/_DECLARED/' q.h >older.h && "
                 "for first in newer.h older.h q.h; do printf '#include \"%s\"\\n"
                 "#include \"p.h\"\\nint main(void) { return 0; }\\n' $first >m.c && "
                 "cc -c m.c -o m.o 2>&1 | grep -c 'error: #error \"vortell: headers of tables "
                 "made by vortell versions whose shared declarations differ'; done",
             .out = "2\n2\n0\n",
             .status = 1,
             .posix_only = "compiles with the machine's cc"});
        // Each request a server may be asked, answered by the table as RFC 9110 gives it, in
        // every way the build has, under the sanitizers where the compiler has them.
        if (built(ways[0]))
            cases.push_back(
                {.name = "AnswersAsTheRfcGives",
                 .command =
                     "mkdir -p tree/docs && for i in $(seq 200); do echo \"<p>line $((i % "
                     "7))</p>\"; done >tree/index.html && cp tree/index.html tree/docs/ && for i "
                     "in $(seq 300); do echo \"p { margin: $((i % 5))px }\"; done "
                     ">tree/docs/a.css && head -c 1000 /dev/urandom >tree/img.bin && : "
                     ">tree/empty.txt && vortell-embed -t t --base=tree --directory=tree --etags "
                     "--media-types" +
                     asked +
                     " --header=t.h -o t.c && check='" VORTELL_CHECKS_DIR
                     "/answers.c' && { cc -fsanitize=address,undefined -g -Wall -Wextra -Werror "
                     "-I. -o answers \"$check\" t.c 2>/dev/null || cc -Wall -Wextra -Werror -I. "
                     "-o answers \"$check\" t.c; } && ./answers '" VORTELL_CHECKS_DIR
                     "/requests.txt'",
                 .out = "good\n",
                 .status = 0,
                 .posix_only = "compiles with the machine's cc"});
        // The same from C++, each header a view, empty where the request has none.
        if (built(ways[0]))
            cases.push_back(
                {.name = "AnswersOfViews",
                 .command = "mkdir -p tree && seq 1000 >tree/a.txt && vortell-embed -t t "
                            "--base=tree --directory=tree --etags --compress=gzip --header=t.h "
                            "-o t.c && printf '#include <cstdio>\\n#include \"t.h\"\\nint "
                            "main() { vortell_answer a; int s = t_answer(\"GET\", \"/a.txt\", "
                            "\"gzip\", \"\", \"bytes=0-9\", \"\", a); std::printf(\"%%d "
                            "%%s %%.8s %%zu\\\\n\", s, a.content_encoding, a.content_range, "
                            "a.content_length); return 0; }\\n' >m.cpp && cc -c t.c -o t.o && c++ "
                            "-std=c++17 -Wall -Wextra -Werror -I. -o m m.cpp t.o && ./m",
                 .out = "206 gzip bytes 0- 10\n",
                 .status = 0,
                 .posix_only = "compiles with the machine's cc"});
        // A table whose paths are all shorter than a folder's index.html: asked for a folder,
        // it has none, and looks past no end of its own.
        cases.push_back(
            {.name = "AnswersOfShortPaths",
             .command = "mkdir -p tree && printf x >tree/a && vortell-embed -t t --base=tree "
                        "--directory=tree --header=t.h -o t.c && printf '#include <stdio.h>\\n"
                        "#include <string.h>\\n#include \"t.h\"\\nstatic int answer(const "
                        "char *path) { struct vortell_request r; struct vortell_answer a; "
                        "memset(&r, 0, sizeof r); r.method = \"GET\"; r.method_length = 3; "
                        "r.path = path; r.path_length = strlen(path); return t_answer(&r, &a); "
                        "}\\nint main(void) { printf(\"%%d %%d %%d %%d\\\\n\", answer(\"/\"), "
                        "answer(\"/a\"), answer(\"/a/\"), answer(\"/abcdefghijklmnop/\")); "
                        "return 0; }\\n' >m.c && { cc -fsanitize=address,undefined -g -I. -o m "
                        "m.c t.c 2>/dev/null || cc -I. -o m m.c t.c; } && ./m",
             .out = "404 200 404 404\n",
             .status = 0,
             .posix_only = "compiles with the machine's cc"});
        // Only the copies, in every form: a file that has one keeps no bytes and no ETag of its
        // own, and is answered with the copy or 406; the others keep theirs.
        if (built(ways[0]))
            cases.push_back(
                {.name = "CompressedOnly",
                 .command =
                     "mkdir -p web && yes 'body { margin: 0 }' | head -c 3000 >web/a.css && "
                     "head -c 500 /dev/urandom >web/noise.bin && printf hello >web/tiny.txt && : "
                     ">web/empty && echo 'const int p = 0; const int *const q = &p;' >probe.c "
                     "&& cc -c probe.c -o probe.o && for form in '' --bytes=t.bin "
                     "'--object=t.o --object-like=probe.o'; do rm -f t.o && vortell-embed -t t "
                     "--base=web --directory=web --etags --compress=gzip --compressed-only $form "
                     "--header=t.h -o t.c && cc -Wall -Wextra -Werror -I. -o keeps "
                     "'" VORTELL_CHECKS_DIR
                     "/keeps_copies_alone.c' t.c $(ls t.o 2>/dev/null) && ./keeps >said && "
                     "gzip -dc <0.gz | cmp - web/a.css && grep -qx \"0.gz \\\"$(sha256sum <0.gz "
                     "| cut -c1-64)\\\"\" said && grep -v '^0.gz' said; done | sort | uniq -c | "
                     "sed 's/^ *//'",
                 .out = "3 a.css 3000 copies only: 200 gzip 200 gzip 200 gzip 406 406 406\n"
                        "3 empty 0 kept: 200 200 200 200 200 200\n3 good\n"
                        "3 noise.bin 500 kept: 200 200 200 200 200 200\n"
                        "3 tiny.txt 5 kept: 200 200 200 200 200 200\n",
                 .status = 0,
                 .posix_only = "compiles with the machine's cc"});
        // A file kept only as its copy has no array of its own in an object either, which ALIGN
        // would pad to a flash sector each: ELF and COFF.
        if (built(ways[0]))
            cases.push_back(
                {.name = "CompressedOnlyObjectHoldsNoArrayOfTheFile",
                 .command =
                     "yes 'body { margin: 0 }' | head -c 5000 >a.css && cp a.css b.css && printf "
                     "hello >c.txt && echo 'const int p = 0; const int *const q = &p;' >probe.c "
                     "&& cc -c probe.c -o probe.o && for form in '--object=t.o "
                     "--object-like=probe.o' "
                     "'--object=t.o --machine=x64'; do vortell-embed -t t --compress=gzip "
                     "--compressed-only --align=4096 --nul $form -o t.c a.css b.css c.txt && nm "
                     "t.o "
                     "| grep -o ' vortell_t_[0-9]*$' | tr '\\n' ' '; echo; done",
                 .out = " vortell_t_2 \n vortell_t_2 \n",
                 .status = 0,
                 .posix_only = "compiles with the machine's cc"});
        // Files a pattern keeps from their copies get none, whatever they gain: one that matches
        // them, in any folder, or a folder they are in, as --exclude takes patterns.
        if (built(ways[0]))
            cases.push_back(
                {.name = "ExcludedFromTheCopies",
                 .command =
                     "mkdir -p web/fonts/sub && yes 'body { margin: 0 }' | head -c 5000 "
                     ">web/a.css && cp web/a.css web/fonts/sub/f.css && cp web/a.css "
                     "web/b.ttf && printf '#include <stdio.h>\\n#include \"t.h\"\\nint "
                     "main(void) { size_t i; for (i = 0; i < t_file_count; ++i) printf(\"%%s "
                     "%%d \", t_files[i].path, t_gzip(&t_files[i]) != 0); return 0; }\\n' "
                     ">m.c && for pattern in '*.ttf' fonts/ sub fonts/** '*/sub/'; do "
                     "vortell-embed -t t --base=web --directory=web --compress=gzip "
                     "--compress-exclude=\"$pattern\" --header=t.h -o t.c && cc -I. -o m m.c "
                     "t.c && ./m && echo; done",
                 .out = "a.css 1 b.ttf 0 fonts/sub/f.css 1 \n"
                        "a.css 1 b.ttf 1 fonts/sub/f.css 0 \n"
                        "a.css 1 b.ttf 1 fonts/sub/f.css 0 \n"
                        "a.css 1 b.ttf 1 fonts/sub/f.css 0 \n"
                        "a.css 1 b.ttf 1 fonts/sub/f.css 0 \n",
                 .status = 0,
                 .posix_only = "compiles with the machine's cc"});
        cases.push_back({.name = "RoundTripFast",
                         .command = round_trip("--bytes=t.bin --align=16 --nul"),
                         .out = expected_copies(),
                         .status = 0,
                         .posix_only = "compiles with the machine's cc"});
    }
    for (const Way& way : ways) {
        const std::string name(way.name);
        if (!built(way)) {
            cases.push_back(
                {.name = named("WithoutTheLibrary", name),
                 .command = "vortell-embed -t t --compress=" + name + " -o t.c fourteen",
                 .out = "",
                 .status = 1,
                 .err = bad_usage("--compress=" + name + " needs " + way.library +
                                  ", which this vortell-embed was built without")});
            continue;
        }
        // Half noise, half zeros: a copy of a little over half the file, which a margin of 45
        // keeps and one of 55 does not; the object holds it beside the file's own bytes.
        const std::string half =
            "{ head -c 65536 /dev/urandom; head -c 65536 /dev/zero; } >half && ";
        cases.push_back(
            {.name = named("KeptByTheMargin", name),
             .command =
                 half + "vortell-embed -t t --compress=" + name +
                 " --compress-margin=45 -o t.c half && grep -c 'vortell_t_0_" + name +
                 ", ' t.c; vortell-embed -t t --compress=" + name +
                 " --compress-margin=55 -o t.c half && grep -c '{\"half\", VORTELL_NULL, 0}' t.c",
             .out = "1\n1\n",
             .status = 0,
             .posix_only = "reads the source with grep"});
        // Kept between runs: the same source as a run without the cache, after a file changed
        // and after a copy kept was damaged; what is kept of a file no longer there is removed,
        // and nothing else in the folder, its mark and a file put there since among it.
        const std::string table = "vortell-embed -t t --compress=" + name +
                                  " --copies-cache=cache --header=t.h -o t.c " + inputs;
        cases.push_back(
            {.name = named("KeptBetweenRuns", name),
             .command = files + table + " && printf mine >cache/notes.txt && ls cache | wc -l && " +
                        "echo 'p { }' >>small.css && " + table +
                        " && ls cache | wc -l && for c in cache/*." + name +
                        "; do printf X | dd of=$c bs=1 seek=5 conv=notrunc status=none; done && " +
                        table + " && cp t.c cached.c && vortell-embed -t t --compress=" + name +
                        " --header=t.h -o t.c " + inputs +
                        " && cmp t.c cached.c && cat cache/notes.txt",
             .out = "6\n6\nmine",
             .status = 0,
             .posix_only = "reads the folder with ls"});
        cases.push_back(
            {.name = named("InTheObject", name),
             .command = files + "vortell-embed -t t --compress=" + name +
                        " --object=t.obj --machine=x64 -o t.c " + inputs +
                        " && grep -c 'extern const unsigned char vortell_t_[0-9]*_" + name +
                        "\\[\\];' t.c && [ $(wc -c <t.obj) -gt $((1048576 + 3500000 + 5000)) ] && "
                        "grep -o '{\"text\", vortell_t_4_" +
                        name + ", [0-9]*}' t.c | wc -l",
             .out = "2\n1\n",
             .status = 0,
             .posix_only = "reads the source with grep"});
    }
    // Every pointer the table hands out is safe to hand back: a copy's ETag is that of its own
    // bytes, so that a cache never takes gzip bytes for the file's, in every form.
    if (compressions_built.find("gzip") != std::string_view::npos) {
        for (const auto& [form, options] :
             {std::pair{"Portable", ""}, std::pair{"Fast", " --bytes=t.bin"}}) {
            cases.push_back(
                {.name = named("HandedBack", form),
                 .command = files + "vortell-embed -t t --etags --media-types --compress=gzip" +
                            options + " --header=t.h -o t.c small.css noise && cc -I. -o back '" +
                            VORTELL_CHECKS_DIR
                            "/hands_back.c' t.c && ./back >said && "
                            "{ printf '\"%s\"\\n' $(sha256sum <copy.gz | cut -c1-64); "
                            "echo good; } | cmp - said && gzip -dc copy.gz | cmp - small.css && "
                            "echo same",
                 .out = "same\n",
                 .status = 0,
                 .posix_only = "compiles with the machine's cc"});
        }
    }
    return cases;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(EmbedCopies, Tool, testing::ValuesIn(here(copy_cases())), case_name);

// Each way at the level asked for, and the cache keeps a copy for its level alone; the header
// says which columns and ways the table has, so that code written for more than one form of it
// compiles against each. Of the first way built.
std::vector<ToolCase> level_cases()
{
    for (const Way& way : ways) {
        if (!built(way))
            continue;
        const std::string name(way.name);
        std::string upper = name;
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // A way the table lacks, whose code its macro leaves out.
        const std::string other = name == "br" ? "zstd" : "br";
        const std::string other_upper = name == "br" ? "ZSTD" : "BR";
        const std::string levels = name == "br" ? "0 11 0" : name == "gzip" ? "1 9 1" : "1 19 1";
        return {{.name = "HeaderSaysWhatTheTableHas",
                 .command = "vortell-embed -t t --etags --compress=" + name +
                            " --header=t.h -o t.c fourteen && grep '^#define VORTELL_t_HAS' t.h && "
                            "printf '#include \"t.h\"\\n#ifdef VORTELL_t_HAS_" +
                            other_upper + "\\nint b(void) { return t_" + other +
                            "(t_files) != 0; }\\n#endif\\n' >m.c && cc -Wall -Werror -I. -c m.c && "
                            "echo compiled",
                 .out = "#define VORTELL_t_HAS_ETAGS 1\n#define VORTELL_t_HAS_" + upper +
                        " 1\ncompiled\n",
                 .status = 0,
                 .err = "",
                 .posix_only = "compiles with the machine's cc"},
                {.name = "EachLevelItsOwnCopy",
                 .command = "seq 1 3000 >text && for l in " + levels +
                            "; do vortell-embed -t t --compress=" + name +
                            ":$l --copies-cache=c -o t$l.c text || exit 1; [ -e t$l.first ] || cp "
                            "t$l.c t$l.first; done; set -- " +
                            levels +
                            "; cmp -s t$1.c t$1.first && ! cmp -s t$1.c t$2.c && ls c | grep -c "
                            "'[.]" +
                            name + "$'",
                 .out = "1\n",
                 .status = 0}};
    }
    return {};
}

INSTANTIATE_TEST_SUITE_P(EmbedCopyLevels, Tool, testing::ValuesIn(here(level_cases())), case_name);

INSTANTIATE_TEST_SUITE_P(
    EmbedCopiesRefused, Tool,
    CASES(
        ToolCase{
            "UnknownWay", "vortell-embed -t t --compress=deflate -o t.c fourteen", "", 1,
            bad_usage("--compress takes gzip, br or zstd, each with a level after a : or not, not "
                      "deflate")},
        ToolCase{"WayTwice", "vortell-embed -t t --compress=zstd --compress=zstd -o t.c fourteen",
                 "", 1, bad_usage("--compress names zstd twice")},
        ToolCase{"WayTwiceAtTwoLevels",
                 "vortell-embed -t t --compress=br:5 --compress=br -o t.c fourteen", "", 1,
                 bad_usage("--compress names br twice")},
        ToolCase{"LevelAboveTheWays", "vortell-embed -t t --compress=br:12 -o t.c fourteen", "", 1,
                 bad_usage("--compress=br takes a level from 0 to 11, not 12")},
        ToolCase{"LevelNotANumber", "vortell-embed -t t --compress=gzip:best -o t.c fourteen", "",
                 1, bad_usage("--compress=gzip takes a level from 1 to 9, not best")},
        ToolCase{"MarginAlone", "vortell-embed -t t --compress-margin=5 -o t.c fourteen", "", 1,
                 bad_usage("--compress-margin goes with --compress")},
        ToolCase{"CacheAlone", "vortell-embed -t t --copies-cache=cache -o t.c fourteen", "", 1,
                 bad_usage("--copies-cache goes with --compress")},
        ToolCase{"ExcludeAlone", "vortell-embed -t t --compress-exclude='*.ttf' -o t.c fourteen",
                 "", 1, bad_usage("--compress-exclude goes with --compress")},
        ToolCase{"CompressedOnlyAlone", "vortell-embed -t t --compressed-only -o t.c fourteen", "",
                 1, bad_usage("--compressed-only goes with --compress")},
        ToolCase{"CompressedOnlyFromDisk",
                 "vortell-embed -t t --compress=gzip --compressed-only --from-disk -o t.c fourteen",
                 "", 1, bad_usage("--compressed-only and --from-disk do not go together")},
        ToolCase{"CompressedOnlyWithoutATable", "vortell-embed --compressed-only -o out fourteen h",
                 "", 1,
                 bad_usage("--base, --list, --type, --etags, the media types, the compressed "
                           "copies and --from-disk go with --table")},
        ToolCase{"MarginOfAHundred",
                 "vortell-embed -t t --compress=gzip --compress-margin=100 -o t.c fourteen", "", 1,
                 bad_usage("--compress-margin takes a percent from 0 to 99, not 100")},
        ToolCase{"MarginWithASign",
                 "vortell-embed -t t --compress=gzip --compress-margin=5% -o t.c fourteen", "", 1,
                 bad_usage("--compress-margin takes a percent from 0 to 99, not 5%")},
        ToolCase{"MarginEmpty",
                 "vortell-embed -t t --compress=gzip --compress-margin= -o t.c fourteen", "", 1,
                 bad_usage("--compress-margin takes a value, not an empty one")},
        ToolCase{
            "WithoutATable", "vortell-embed --compress=gzip -o out fourteen h", "", 1,
            bad_usage("--base, --list, --type, --etags, the media types, the compressed copies and "
                      "--from-disk go with --table")}),
    case_name);
