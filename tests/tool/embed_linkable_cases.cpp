// vortell-embed's linkable form: an array and its size for C and C++, in the object for MSVC's
// front end, spelled out, and at any size through the assembler.
#include "tool_table.h"

namespace {

const std::string source_opening = "/* Written by vortell-embed. */\n"
                                   "#include <stddef.h>\n"
                                   "\n"
                                   "#ifdef __cplusplus\n"
                                   "extern \"C\" {\n"
                                   "#endif\n"
                                   "extern const unsigned char logo[];\n"
                                   "extern const size_t logo_size;\n"
                                   "\n";
const std::string source_closing = "#ifdef __cplusplus\n}\n#endif\n";
// An object that this machine's C compiler made, whose machine and ABI an ELF object takes.
const std::string probe = "printf 'const int probe = 0;\\n' >probe.c && cc -c probe.c -o probe.o";
// Expected only with --align, between source_opening and the array; with --align 64 the array is
// preceded by VORTELL_ALIGNED(64). The order of the branches decides the result: GCC and Clang
// define __GNUC__ and take the attribute in any language mode, before the standard is looked at.
// _MSVC_LANG is tested because MSVC by default reports __cplusplus as 199711L whatever the
// standard in use. __declspec is then left for MSVC modes with neither alignas nor _Alignas. Any
// other compiler stops at #error instead of building an unaligned array. The escaped backslash and
// newline continue the #elif onto a second line of the generated text.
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
// C (the objects themselves are linked and checked by the coff_objects test). New bytes of the
// same size change the object alone, so that nothing compiles again; new sizes change both. A
// failed run removes the object an earlier run wrote, which its own last bytes prove
// vortell-embed's, and nothing else.
INSTANTIATE_TEST_SUITE_P(
    EmbedObject, Tool,
    CASES(
        ToolCase{
            .name = "SizeInTheSource",
            .command =
                "vortell-embed -n logo --object=logo.obj --machine=x64 -o logo.c fourteen "
                "&& grep -c '^const size_t logo_size = 14;' logo.c && od -A n -t x1 -N 2 logo.obj",
            .out = "1\n 64 86\n",
            .status = 0,
            .shell_text = true},
        ToolCase{
            // A named file's size in the source; the rows, and so the table's own arrays, in the
            // object.
            .name = "TableSizesInTheSource",
            .command = "printf 'named\\tall\\n' >o.list && vortell-embed -t t --list=o.list "
                       "--object=t.obj --machine=arm64 -o t.c fourteen && "
                       "grep -c -e '^const size_t named_size = 256;' -e '^extern const unsigned "
                       "char vortell_t_1' t.c && od -A n -t x1 -N 2 t.obj",
            .out = "1\n 64 aa\n",
            .status = 0,
            .shell_text = true},
        ToolCase{.name = "NewBytesChangeTheObjectAlone",
                 .command = "printf abc >in && vortell-embed -t t --object=t.obj --machine=x64 "
                            "-o t.c in && ls -i t.c >before && printf xyz >in && "
                            "vortell-embed -t t --object=t.obj --machine=x64 -o t.c in && "
                            "ls -i t.c | cmp -s - before && grep -c xyz t.obj && printf wxyz >in "
                            "&& vortell-embed -t t --object=t.obj --machine=x64 -o t.c in && "
                            "ls -i t.c | cmp -s - before && grep -c wxyz t.obj",
                 // Of another size too: the sizes are in the object with the rows.
                 .out = "1\n1\n",
                 .status = 0,
                 .shell_text = true},
        ToolCase{.name = "StaleObjectRemoved",
                 .command = "vortell-embed -t t --object=t.obj --machine=x86 -o t.c fourteen && "
                            "vortell-embed -t t --object=t.obj --machine=x86 "
                            "-o t.c missing; s=$?; ls t.* 2>/dev/null; exit $s",
                 .out = "",
                 .status = 1,
                 .err = "vortell-embed: Could not open the requested file \"missing\": No such "
                        "file or directory\n"},
        ToolCase{
            .name = "ObjectNotOursKept",
            .command = "vortell-embed -t t --object=t.obj --machine=x86 -o t.c fourteen && "
                       "printf 'mine' >t.obj && vortell-embed -t t --object=t.obj --machine=x86 "
                       "-o t.c missing; s=$?; ls t.* 2>/dev/null; exit $s",
            .out = "t.obj\n",
            .status = 1,
            .err = "vortell-embed: Could not open the requested file \"missing\": No such file or "
                   "directory\n",
            .shell_text = true},
        ToolCase{.name = "ObjectIsTheInput",
                 .command = "vortell-embed -t t --object=fourteen --machine=x64 -o t.c fourteen",
                 .out = "",
                 .status = 1,
                 .err = "vortell-embed: the object and an input are one file: fourteen\n"},
        ToolCase{.name = "ObjectWithoutAMachine",
                 .command = "vortell-embed -t t --object=t.obj -o t.c fourteen",
                 .out = "",
                 .status = 1,
                 .err = bad_usage("--object needs --machine: x64, x86 or arm64")},
        ToolCase{.name = "UnknownMachine",
                 .command = "vortell-embed -n x --object=x.obj --machine=mips -o x.c fourteen",
                 .out = "",
                 .status = 1,
                 .err = bad_usage("--machine takes x64, x86 or arm64, not mips")},
        ToolCase{.name = "AlignedBeyondAWindowsImage",
                 .command = "vortell-embed -t t --object=t.obj --machine=x64 --align=8192 "
                            "-o t.c fourteen",
                 .out = "",
                 .status = 1,
                 .err = bad_usage("--align takes at most 4096 with --machine: a Windows image "
                                  "aligns its sections to 4096 bytes")},
        ToolCase{.name = "MachineWithoutAnObject",
                 .command = "vortell-embed -t t --machine=x64 -o t.c fourteen",
                 .out = "",
                 .status = 1,
                 .err = bad_usage("--machine goes with --object")},
        // An ELF object, as the toolchain's own compile of a probe says it must be: linked and
        // run, each array in its own section, with its visibility; and what is refused.
        ToolCase{.name = "ObjectLikeTheToolchain",
                 .command = probe +
                            " && mkdir tree && cp fourteen empty tree/ && "
                            "vortell-embed -t t --base=tree --directory=tree --align=64 "
                            "--nul --object=t.o --object-like=probe.o "
                            "--visibility=hidden --header=t.h -o t.c && " +
                            table_check("t.c t.o", "tree"),
                 .out = "empty 0\nfourteen 14\ngood\n",
                 .status = 0,
                 .err = "",
                 .posix_only = "compiles with cc"},
        ToolCase{.name = "NamedObjectLikeTheToolchain",
                 .command = probe +
                            " && vortell-embed -n logo --object=logo.o "
                            "--object-like=probe.o --nul --header=logo.h -o logo.c "
                            "fourteen && " +
                            compiled_check("logo", "logo.c logo.o", "fourteen", true),
                 .out = "same\n",
                 .status = 0,
                 .err = "",
                 .posix_only = "compiles with cc"},
        // ALIGN and NUL are the files': a table of two small files aligned to 4096 bytes takes a
        // page for each file, not one more for each of the table's own arrays (its index, paths,
        // lengths, ETags), and finds each file.
        ToolCase{.name = "AlignOfTheFilesAlone",
                 .command = probe +
                            " && rm -rf tree && mkdir tree && printf abc >tree/a && printf de "
                            ">tree/b && for n in 4 4096; do vortell-embed -t t --base=tree "
                            "--directory=tree --etags --align=$n --nul --object=t$n.o "
                            "--object-like=probe.o --header=t.h -o t$n.c || exit 1; done && [ "
                            "$(($(wc -c <t4096.o) - $(wc -c <t4.o))) -lt $((3 * 4096)) ] && echo "
                            "small && " +
                            table_check("t4096.c t4096.o", "tree") + " | tail -n 1",
                 .out = "small\ngood\n",
                 .status = 0,
                 .err = "",
                 .posix_only = "compiles with cc"},
        // The rows go where the toolchain keeps a table of pointers, as its probe shows: .rodata
        // in a build that is not position-independent (a microcontroller's), whose program
        // finds every file; .data.rel.ro in one that is.
        ToolCase{.name = "RowsWhereTheProbeKeepsPointers",
                 .command = "printf 'static const int x = 0;\\nconst int *const p = &x;\\n' "
                            ">pp.c && cc -fno-pic -c pp.c -o nopic.o && cc -fPIC -c pp.c -o pic.o "
                            "&& rm -rf tree && mkdir tree && printf abc >tree/a && for k in nopic "
                            "pic; do vortell-embed -t t --base=tree --directory=tree "
                            "--object=$k-t.o --object-like=$k.o --header=t.h -o $k.c && readelf "
                            "-SW $k-t.o | grep -o '[.][a-z.]*[.]t_files' | sort -u; done && cc "
                            "-fno-pic -no-pie -I. -DBASE='\"tree\"' -o check '" VORTELL_CHECKS_DIR
                            "/walks_table.c' nopic.c nopic-t.o && ./check | tail -n 1",
                 .out = ".rela.rodata.t_files\n.rodata.t_files\n.data.rel.ro.t_files\n"
                        ".rela.data.rel.ro.t_files\ngood\n",
                 .status = 0,
                 .err = "",
                 .posix_only = "compiles with cc"},
        // A file renamed to a path longer than any the table had changes the object alone: the
        // answer's lookup of a folder's index.html holds no buffer that a path's length sizes.
        ToolCase{.name = "LongerPathChangesTheObjectAlone",
                 .command = probe + " && mkdir -p tree/docs && printf abc >tree/a && printf i "
                                    ">tree/docs/index.html && e() { vortell-embed -t t --base=tree "
                                    "--directory=tree --object=bytes.o --object-like=probe.o "
                                    "--header=t.h -o t.c; } && e && cc -I. -c t.c -o t_c.o && "
                                    "cp t.c before.c && cp t.h before.h && mv tree/a "
                                    "tree/a-path-longer-than-any && e && cmp t.c before.c && "
                                    "cmp t.h before.h && cc -I. -o check '" VORTELL_CHECKS_DIR
                                    "/answers_paths.c' t_c.o bytes.o && ./check "
                                    "/a-path-longer-than-any /docs/ /docs /a /docs/index.htm",
                 .out = "/a-path-longer-than-any 200\n/docs/ 200\n/docs 301\n/a 404\n"
                        "/docs/index.htm 404\n",
                 .status = 0,
                 .err = "",
                 .posix_only = "compiles with cc"},
        // The files of a folder in an ELF object, their bytes and their count, change the object
        // alone: the source compiled before links with the new object and finds each file.
        ToolCase{.name = "FolderChangesTheObjectAlone",
                 .command =
                     probe +
                     " && mkdir tree && printf abc >tree/a && vortell-embed -t t --base=tree "
                     "--directory=tree --object=bytes.o --object-like=probe.o --header=t.h -o t.c "
                     "&& cc -I. -c t.c -o t_c.o && cp t.c before.c && cp t.h before.h && printf "
                     "'longer bytes' >tree/a && printf new >tree/b && vortell-embed -t t "
                     "--base=tree --directory=tree --object=bytes.o --object-like=probe.o "
                     "--header=t.h -o t.c && cmp t.c before.c && cmp t.h before.h && printf "
                     "'#include <stdio.h>\\n#include \"t.h\"\\nint main(void) { const struct "
                     "vortell_file *a = t_find(\"a\"), *b = t_find(\"b\"); printf(\"%%u %%.*s "
                     "%%.*s\\\\n\", (unsigned)t_file_count, (int)a->size, (const char "
                     "*)a->data, (int)b->size, (const char *)b->data); return 0; }\\n' >m.c && "
                     "cc -I. m.c t_c.o bytes.o -o m && ./m",
                 .out = "2 longer bytes new\n",
                 .status = 0,
                 .err = "",
                 .shell_text = true,
                 .posix_only = "compiles with cc"},
        ToolCase{.name = "ObjectLikeSectionsAndVisibility",
                 .command = probe +
                            " && printf 'logo\\tfourteen\\n' >list && "
                            "vortell-embed -t t --list=list --object=t.o "
                            "--object-like=probe.o --visibility=protected -o t.c empty && "
                            "readelf -sW t.o | awk '$4 == \"OBJECT\" { print $3, $6, $8 }' "
                            "&& readelf -SW t.o | grep -o ' [.][a-z.]*ro[a-z]*[.][a-z_0-9]*'",
                 // The rows at the build's visibility, written where the program loads them;
                 // all the table's own hidden, its integers at their width.
                 .out = "1 HIDDEN vortell_t_0\n14 PROTECTED logo\n15 HIDDEN vortell_t_paths\n"
                        "4 HIDDEN vortell_t_index\n16 HIDDEN vortell_t_lengths\n"
                        "8 HIDDEN vortell_t_mask\n8 PROTECTED t_file_count\n"
                        "48 PROTECTED t_files\n .rodata.vortell_t_0\n .rodata.logo\n"
                        " .rodata.vortell_t_paths\n .rodata.vortell_t_index\n"
                        " .rodata.vortell_t_lengths\n .rodata.vortell_t_mask\n"
                        " .rodata.t_file_count\n .data.rel.ro.t_files\n"
                        " .rela.data.rel.ro.t_files\n",
                 .status = 0,
                 .err = "",
                 .posix_only = "reads the object with readelf"},
        // More sections than the header's fields hold: the extended numbering, as linkers read it.
        ToolCase{.name = "ObjectLikeManySections",
                 .command = probe +
                            " && mkdir many && (cd many && seq 65300 | xargs touch) && "
                            "vortell-embed -t t --base=many --directory=many --object=t.o "
                            "--object-like=probe.o --header=t.h -o t.c && " +
                            table_check("t.c t.o", "many") + " | tail -n 1",
                 .out = "good\n",
                 .status = 0,
                 .err = "",
                 .posix_only = "compiles with cc"},
        ToolCase{.name = "ObjectLikeNotAnObject",
                 .command = "vortell-embed -t u --object=u.o --object-like=fourteen -o u.c "
                            "fourteen; s=$?; ls u.* 2>/dev/null; exit $s",
                 .out = "",
                 .status = 1,
                 .err = "vortell-embed: the object \"fourteen\" gives no machine to write an "
                        "object for: it is not an ELF object\n"},
        ToolCase{.name = "ObjectLikeMissing",
                 .command = "vortell-embed -n x --object=x.o --object-like=missing -o x.c fourteen",
                 .out = "",
                 .status = 1,
                 .err = "vortell-embed: could not read the object \"missing\": No such file or "
                        "directory\n"},
        // What the object is written like is read as the run asks for it: never waited on, and
        // named among what the run read, so that a new one runs the step again.
        ToolCase{.name = "ObjectLikeIsAFifo",
                 .command = "mkfifo p.o && timeout 10 vortell-embed -n x --object=x.o "
                            "--object-like=p.o -o x.c fourteen; s=$?; ls x.* 2>/dev/null; exit $s",
                 .out = "",
                 .status = 1,
                 .err = "vortell-embed: could not read the object \"p.o\": it is not a regular "
                        "file\n",
                 .posix_only = "makes a FIFO"},
        ToolCase{.name = "ObjectLikeInTheDepfile",
                 .command = probe + " && vortell-embed -t t --depfile=t.d --object=t.o "
                                    "--object-like=probe.o -o t.c fourteen && "
                                    "tr ' ' '\\n' <t.d | grep -c '^probe.o$'",
                 .out = "1\n",
                 .status = 0,
                 .err = "",
                 .posix_only = "compiles with cc"},
        ToolCase{
            .name = "ObjectLikeIsTheOutput",
            .command = "vortell-embed -n x --object=x.o --object-like=x.c -o x.c fourteen",
            .out = "",
            .status = 1,
            .err = "vortell-embed: OUTPUT and the object of --object-like are one file: x.c\n"},
        ToolCase{
            .name = "ObjectLikeAndMachine",
            .command = "vortell-embed -n x --object=x.o --object-like=p.o --machine=x64 -o x.c "
                       "fourteen",
            .out = "",
            .status = 1,
            .err = bad_usage("--machine and --object-like do not go together")},
        ToolCase{.name = "ObjectLikeWithoutAnObject",
                 .command = "vortell-embed -n x --object-like=p.o -o x.c fourteen",
                 .out = "",
                 .status = 1,
                 .err = bad_usage("--object-like goes with --object")},
        ToolCase{.name = "VisibilityUnknown",
                 .command = "vortell-embed -n x --object=x.o --object-like=p.o --visibility=public "
                            "-o x.c fourteen",
                 .out = "",
                 .status = 1,
                 .err = bad_usage(
                     "--visibility takes default, hidden, internal or protected, not public")},
        ToolCase{.name = "VisibilityWithoutObjectLike",
                 .command = "vortell-embed -n x --object=x.obj --machine=x64 --visibility=hidden "
                            "-o x.c fourteen",
                 .out = "",
                 .status = 1,
                 .err = bad_usage("--visibility goes with --object-like")},
        ToolCase{.name = "ObjectAndCopy",
                 .command = "vortell-embed -n x --object=x.obj --bytes=x.bin --machine=x64 -o x.c "
                            "fourteen",
                 .out = "",
                 .status = 1,
                 .err = bad_usage("--object and --bytes do not go together")},
        ToolCase{
            .name = "ObjectWithoutANameOrATable",
            .command = "vortell-embed --object=x.obj --machine=x64 -o x fourteen d",
            .out = "",
            .status = 1,
            .err = bad_usage("--header, --bytes, --object, --machine, --align and --nul go with "
                             "--name or --table")}),
    case_name);

// The linkable form: a definition for C and C++ alike, and a header that declares it.
INSTANTIATE_TEST_SUITE_P(
    EmbedLinkable, Tool,
    CASES(
        ToolCase{"Source", "vortell-embed -n logo -o logo.c fourteen d 12 && unsealed logo.c",
                 source_opening +
                     "const unsigned char logo[] =\n{\n      12,  13\n};\n"
                     "const size_t logo_size = sizeof logo;\n" +
                     source_closing,
                 0},
        ToolCase{"Aligned",
                 "vortell-embed -n logo --align 64 -o logo.c fourteen h 0 1 && unsealed logo.c",
                 source_opening + aligned_as_the_language_can +
                     "VORTELL_ALIGNED(64)\n"
                     "const unsigned char logo[] =\n{\n       0\n};\n"
                     "const size_t logo_size = sizeof logo;\n" +
                     source_closing,
                 0},
        ToolCase{"EmptyFile", "vortell-embed -n logo -o logo.c empty d && unsealed logo.c",
                 source_opening +
                     "const unsigned char logo[1] = {0};\n"
                     "const size_t logo_size = 0;\n" +
                     source_closing,
                 0},
        ToolCase{"Header",
                 "vortell-embed -n logo --header=logo.h -o logo.c fourteen d && unsealed logo.h",
                 "/* Written by vortell-embed. */\n#ifndef VORTELL_ARRAY_logo_H\n#define "
                 "VORTELL_ARRAY_logo_H\n\n"
                 "#include <stddef.h>\n\n#ifdef __cplusplus\nextern \"C\" {\n#endif\n"
                 "extern const unsigned char logo[];\nextern const size_t logo_size;\n" +
                     source_closing + "\n#endif\n",
                 0},
        ToolCase{"FailureRemovesBoth",
                 "vortell-embed -n logo --header=logo.h -o logo.c fourteen d && "
                 "vortell-embed -n logo --header=logo.h -o logo.c missing d; "
                 "s=$?; ls logo.* 2>/dev/null; exit $s",
                 "", 1,
                 "vortell-embed: Could not open the requested file \"missing\": No such file or "
                 "directory\n"},
        // Both are written before either is put in place: a header that cannot be written leaves
        // no source of this run, nor the stale source of the last.
        ToolCase{"HeaderThatCannotBeWrittenRemovesBoth",
                 "vortell-embed -n logo --header=logo.h -o logo.c fourteen d && "
                 "vortell-embed -n other --header=nowhere/logo.h -o logo.c fourteen d; "
                 "s=$?; ls logo.*; exit $s",
                 "logo.h\n", 1,
                 "vortell-embed: could not write nowhere/logo.h: No such file or directory\n",
                 true},
        // Guards keep the name's case, so headers for a and A can be included together.
        ToolCase{"GuardsKeepTheCase",
                 "vortell-embed -n a --header=ha.h -o a.c fourteen d && "
                 "vortell-embed -n A --header=hA.h -o A.c fourteen h 0 3 && "
                 "printf '#include \"ha.h\"\\n#include \"hA.h\"\\n"
                 "int main(void) { return a_size == 14 && A_size == 3 ? 0 : 1; }\\n' >m.c && "
                 "cc -Wall -Werror -o m m.c a.c A.c && ./m && echo both",
                 "both\n", 0, "", true, "compiles with the machine's cc"},
        // An array and a table of one name have headers of their own, which go together.
        ToolCase{
            "ArrayAndTableOfOneName",
            "vortell-embed -n logo --header=logo.h -o logo.c fourteen d && "
            "vortell-embed -t logo --header=logo_table.h -o logo_table.c all && "
            "printf '#include \"logo.h\"\\n#include \"logo_table.h\"\\n"
            "int main(void) { return logo_size == 14 && logo_find(\"all\") ? 0 : 1; }\\n' >m.c && "
            "cc -Wall -Werror -o m m.c logo.c logo_table.c && ./m && echo both",
            "both\n", 0, "", true, "compiles with the machine's cc"}),
    case_name);

// What vortell-embed says of /dev/zero, which never ends.
const std::string endless_stream =
    "vortell-embed: The requested file \"/dev/zero\" is a stream of more than 1073741824 bytes\n";

// The linkable form at any size: the bytes copied beside the source, which brings them in with
// the assembler's .incbin; the source names the copy by an absolute path, whatever it holds.
INSTANTIATE_TEST_SUITE_P(
    EmbedLinkableAnySize, Tool,
    CASES(
        ToolCase{
            .name = "OverTheToolsLimit",
            .command = "vortell-embed -n big --bytes=big.bin --header=big.h -o big.c over && " +
                       compiled_check("big", "big.c", "over"),
            .out = "same\n",
            .status = 0,
            .posix_only = "compiles with the machine's cc"},
        ToolCase{
            .name = "RangeWithinTheLimit",
            .command =
                "vortell-embed -n part --bytes=part.bin --header=part.h -o part.c fourteen h 2 5"
                " && cmp part.bin expected_part && " +
                compiled_check("part", "part.c", "expected_part"),
            .out = "same\n",
            .status = 0,
            .posix_only = "compiles with the machine's cc"},
        ToolCase{
            .name = "PathThatMustBeQuoted",
            .command =
                "mkdir -p 'q \"a\\b?? \xc3\xa9\n\tx' && vortell-embed -n odd --nul "
                "--bytes='q \"a\\b?? \xc3\xa9\n\tx/odd.bin' --header=odd.h -o odd.c fourteen && " +
                compiled_check("odd", "odd.c", "fourteen", true),
            .out = "same\n",
            .status = 0,
            .posix_only = "compiles with the machine's cc"},
        ToolCase{.name = "PortableOverTheLimit",
                 .command = "vortell-embed -n big --nul --header=big.h -o big.c over d && " +
                            compiled_check("big", "big.c", "over", true),
                 .out = "same\n",
                 .status = 0,
                 .posix_only = "compiles with the machine's cc"},
        ToolCase{
            .name = "NoRangeOverTheLimit",
            .command = "vortell-embed -n big -o big.c over h 0 10",
            .out = "",
            .status = 1,
            .err = "vortell-embed: The requested file \"over\" is larger than 65535 bytes, so it "
                   "takes no START or END\n"},
        // A pipe or a device is read to its end, in growing pieces, but one that never ends is not
        // read for ever: the most a stream may give is 1 GiB.
        ToolCase{.name = "PipeOfTwoPieces",
                 .command = "cat over over | vortell-embed -n x --bytes=x.bin -o x.c /dev/stdin && "
                            "cat over over | cmp - x.bin && echo same",
                 .out = "same\n",
                 .status = 0,
                 .posix_only = "reads /dev/stdin"},
        ToolCase{.name = "EndlessStream",
                 .command = "vortell-embed -n x --bytes=x.bin -o x.c /dev/zero; s=$?; "
                            "ls x.* 2>/dev/null; exit $s",
                 .out = "",
                 .status = 1,
                 .err = endless_stream,
                 .posix_only = "reads /dev/zero"},
        ToolCase{
            .name = "EndlessStreamInATable",
            .command = "vortell-embed -t t --base=/ -o t.c /dev/zero; s=$?; ls t.* 2>/dev/null; "
                       "exit $s",
            .out = "",
            .status = 1,
            .err = endless_stream,
            .posix_only = "reads /dev/zero"},
        ToolCase{.name = "CopyIsTheInput",
                 .command = "cp fourteen x; vortell-embed -n x --bytes=x -o x.c x; s=$?; "
                            "cmp -s x fourteen && exit $s; exit 99",
                 .out = "",
                 .status = 1,
                 .err = "vortell-embed: the copy of the bytes and INPUT are one file: x\n"},
        ToolCase{.name = "InputRequired",
                 .command = "vortell-embed -n x -o x.c",
                 .out = "",
                 .status = 1,
                 .err = bad_usage("INPUT is required")},
        // A failure takes the stale copy with the stale source.
        ToolCase{.name = "FailureRemovesTheCopy",
                 .command = "vortell-embed -n x --bytes=x.bin -o x.c fourteen && "
                            "vortell-embed -n x --bytes=x.bin -o x.c missing; s=$?; "
                            "ls x.* 2>/dev/null; exit $s",
                 .out = "",
                 .status = 1,
                 .err = "vortell-embed: Could not open the requested file \"missing\": No such "
                        "file or directory\n"}),
    case_name);

}  // namespace
