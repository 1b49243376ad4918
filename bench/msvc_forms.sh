#!/bin/sh
# What each way of putting a file's bytes into a program costs with MSVC's front end, as clang-cl
# gives it: for random files of 1, 8 and 64 MiB, the seconds and the compiler's peak MiB of the
# compile, and the seconds of the link (lld-link) of a program that uses the bytes, for
#   brace form:  vortell-embed's portable form, every byte spelled out (up to 8 MiB: beyond it
#                the compile takes minutes and gigabytes);
#   strings:     the bytes as string literals of 4,096 bytes each, written here with od and awk;
#   #embed:      C23's #embed of the file;
#   .incbin:     a C file that only does __asm__(".incbin ...") of the file, the floor;
#   object:      vortell-embed's object form, as vortell_add_library asks for it: its step
#                writes the object, and the compile is of its small source.
# and the step against a cp of the file. The least of three runs of each.
#   bench/msvc_forms.sh <vortell-embed> [MiB...]   (needs clang-cl-19, lld-link-19, GNU time, bc)
set -eu
embed=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
shift
sizes=${*:-1 8 64}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# No C library of MSVC's here: the table's source takes strcmp's declaration from string.h.
cl="clang-cl-19 /nologo /c /O2 /Zl /GS- /I."
printf 'int strcmp(const char *a, const char *b);\n' >string.h
link="lld-link-19 /nologo /nodefaultlib /entry:start /subsystem:console"

# The least seconds and the peak MiB of three runs of the command.
measure() {
    best=""
    for run in 1 2 3; do
        /usr/bin/time -f '%e %M' -o time "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
        read -r seconds kilobytes <time
        if [ -z "$best" ] || [ "$(echo "$seconds < $best" | bc)" = 1 ]; then
            best=$seconds
            peak=$((kilobytes / 1024))
        fi
    done
}

# A program that reads the last byte of blob, so that the linker keeps it, and the one function
# of the C library that a table's lookup calls, as no C library is linked.
cat >start.c <<'END'
extern const unsigned char blob[];
extern const unsigned long long blob_length;
int start(void) { return blob[blob_length - 1]; }
int strcmp(const char *a, const char *b)
{
    while (*a != '\0' && *a == *b) {
        ++a;
        ++b;
    }
    return (unsigned char)*a - (unsigned char)*b;
}
END
$cl start.c

echo "| MiB | form | compile: s / MiB | link: s | step: s | cp: s |"
echo "|---|---|---|---|---|---|"
for size in $sizes; do
    head -c $((size * 1048576)) /dev/urandom >file
    length=$((size * 1048576))
    printf 'const unsigned long long blob_length = %d;\n' "$length" >length.c
    $cl length.c
    measure sh -c "rm -f copy && cp file copy"
    cp_seconds=$best

    # The object, as vortell_add_library makes it: the table's step writes it, the compile is
    # of the sizes and the table alone.
    printf 'blob\tfile\n' >blob.list
    measure sh -c "rm -f blob.obj && '$embed' -t t --list=blob.list --object=blob.obj \
        --machine=x64 -o object.c"
    step=$best
    measure $cl object.c
    compile="$best / $peak"
    measure $link /out:object.exe start.obj length.obj object.obj blob.obj
    echo "| $size | object | $compile | $best | $step | $cp_seconds |"

    printf '__asm__(".section .rdata,\\"dr\\"\\n.globl blob\\nblob:\\n.incbin \\"%s/file\\"");\n' \
        "$work" >incbin.c
    measure $cl incbin.c
    compile="$best / $peak"
    measure $link /out:incbin.exe start.obj length.obj incbin.obj
    echo "| $size | .incbin | $compile | $best | | |"

    printf 'const unsigned char blob[] = {\n#embed "file"\n};\n' >embed.c
    measure $cl /clang:-std=c23 embed.c
    compile="$best / $peak"
    measure $link /out:embed.exe start.obj length.obj embed.obj
    echo "| $size | #embed | $compile | $best | | |"

    od -An -v -t o1 file | awk '
        BEGIN { printf "const unsigned char blob[] =\n\"" }
        { for (i = 1; i <= NF; ++i) { printf "\\%s", $i; if (++n % 4096 == 0) printf "\"\n\"" } }
        END { print "\";" }' >strings.c
    measure $cl strings.c
    compile="$best / $peak"
    measure $link /out:strings.exe start.obj length.obj strings.obj
    echo "| $size | strings | $compile | $best | | |"

    if [ "$size" -le 8 ]; then
        "$embed" -n blob -o brace.c file
        measure $cl brace.c
        compile="$best / $peak"
        measure $link /out:brace.exe start.obj length.obj brace.obj
        echo "| $size | brace form | $compile | $best | | |"
    fi
done
