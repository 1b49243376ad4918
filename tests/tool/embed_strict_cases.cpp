// What generated C gives every compiler in its strictest mode.
#include "tool_table.h"

namespace {

// What any compiler takes in its strictest mode: each array its own short statement of the
// assembler's, and an alignment spelled as the language and compiler at hand can. `setup` makes
// `sources`, which then compile in every standard of C, or of C++, with both compilers.
ToolCase strict(const char* name, const std::string& setup, bool cpp, const std::string& sources)
{
    const std::string compilers = cpp ? "c++ clang++" : "cc clang";
    const std::string standards = cpp ? "c++98 c++11 c++17 c++20" : "c89 c99 c11 c17";
    return {.name = name,
            .command = setup + (cpp ? "lang=c++" : "lang=c") + " && for std in " + standards +
                       "; do for cc in " + compilers + "; do for f in " + sources +
                       "; do "
                       "$cc -x $lang -std=$std -pedantic-errors -Wall -Wextra -Werror -c $f "
                       "-o strict.o 2>strict.err || "
                       "echo \"$cc -std=$std $f: $(grep -m 1 error strict.err)\"; "
                       "done; done; done; echo done",
            .out = "done\n",
            .status = 0,
            .posix_only =
                cpp ? "compiles with the machine's c++" : "compiles with the machine's cc",
            .needs = "clang"};
}
// A table with its ETags and media types, in the fast form, and one read from disk.
const std::string columns_and_disk =
    "vortell-embed -t s --etags --media-types --bytes=s.bin --header=s.h -o s.c fourteen all && "
    "vortell-embed -t d --etags --media-types --from-disk --header=d.h -o d.c fourteen all && ";
// An array aligned on its own, and a table of aligned portable arrays.
const std::string aligned = "vortell-embed -n logo --align=64 -o logo.c fourteen && "
                            "vortell-embed -t p --align=16 -o p.c fourteen all && ";
const std::string many_files =
    "mkdir -p many && for i in $(seq 400); do printf \"file $i\" "
    ">many/f$i.txt; done && ls many/* | head -n 25 >l25 && ls many/* >l400 && ";

INSTANTIATE_TEST_SUITE_P(
    EmbedStrictStandards, Tool,
    CASES(strict("FastTableInC",
                 many_files +
                     "vortell-embed -t t --list=l25 --bytes=t25.bin --header=t.h -o t25.c && ",
                 false, "t25.c"),
          strict("FastTableInCpp",
                 many_files +
                     "vortell-embed -t t --list=l400 --bytes=t400.bin --header=t.h -o t400.c && ",
                 true, "t400.c"),
          strict("ColumnsAndDiskInC", columns_and_disk, false, "s.c d.c"),
          strict("ColumnsAndDiskInCpp", columns_and_disk, true, "s.c d.c"),
          strict("AlignedPortableInC", aligned, false, "logo.c p.c"),
          strict("AlignedPortableInCpp", aligned, true, "logo.c p.c"),
          // The strictest warnings clang has, all of them, for the sources and a program that
          // includes every header (in C++ less its warnings of what C++98 lacks), tables with
          // their ETags and media types and read from disk among them.
          ToolCase{
              .name = "EveryWarningOfClang",
              .command =
                  "printf 'twelve\\tfourteen\\n' >w.list && "
                  "vortell-embed -t wf --list=w.list --bytes=wf.bin --header=wf.h --align=16 --nul "
                  "-o wf.c all && vortell-embed -t wu --bytes=wu.bin --header=wu.h -o wu.c all && "
                  "vortell-embed -t we --bytes=we.bin --header=we.h -o we.c && "
                  "vortell-embed -t wp --header=wp.h --align=16 -o wp.c fourteen all && "
                  "vortell-embed -n wn --bytes=wn.bin --header=wn.h -o wn.c fourteen && "
                  "vortell-embed -n wa --header=wa.h --align=8 -o wa.c fourteen && "
                  "vortell-embed -t wc --etags --media-types --header=wc.h -o wc.c fourteen all && "
                  "vortell-embed -t wd --etags --media-types --from-disk --header=wd.h -o wd.c "
                  "fourteen all && "
                  "printf '#include \"wf.h\"\\n#include \"wu.h\"\\n#include \"we.h\"\\n"
                  "#include \"wp.h\"\\n#include \"wn.h\"\\n#include \"wa.h\"\\n"
                  "#include \"wc.h\"\\n#include \"wd.h\"\\n"
                  "int main(void) { return wf_file_count == 1 ? 0 : 1; }\\n' >wm.c && "
                  "for f in wf.c wu.c we.c wp.c wn.c wa.c wc.c wd.c wm.c; do "
                  "clang -Weverything -Werror -c $f -o w.o || echo \"C: $f\"; "
                  "clang++ -x c++ -std=c++20 -Weverything -Wno-c++98-compat -Werror -c $f "
                  "-o w.o || echo \"C++: $f\"; done; echo done",
              .out = "done\n",
              .status = 0,
              .posix_only = "compiles with the machine's clang",
              .needs = "clang"}),
    case_name);

}  // namespace
