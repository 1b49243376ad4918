#!/bin/sh
# What a folder of many files costs a build: for 1,000, 10,000 and 50,000 files of 8 bytes in
# folders of 100, the seconds a configure, a full build, a build with nothing changed, one after
# one byte changed, and one after a file added take, with Ninja and with Make, for a program
# that embeds the folder with vortell_add_library(site DIRECTORY web BASE web); and, with Ninja,
# the same by hand: an assembler file with .incbin for each file and a C table of them, which a
# script writes and CMake configures again for a file added.
#   bench/folders.sh <install prefix of vortell> [counts...]     (needs ninja and GNU time)
set -eu

# By hand: writes hand/ for what web/ holds now, an assembler file for each file, named for its
# path, written only where it is new, as a hand would.
write_by_hand() {
    mkdir -p hand
    find "$PWD/web" -type f | LC_ALL=C sort | awk -v web="$PWD/web/" '
        {
            path = substr($0, length(web) + 1); id = "f_" path; gsub(/[^A-Za-z0-9_]/, "_", id)
            files[NR] = $0; paths[NR] = path; ids[NR] = id
            source = "hand/" id ".S"
            if ((getline line < source) > 0) close(source)
            else printf ".section .rodata\n.globl %s\n%s:\n.incbin \"%s\"\n", id, id, $0 > source
            close(source)
        }
        END {
            print "cmake_minimum_required(VERSION 3.20)\nproject(hand C ASM)" > "hand/CMakeLists.txt"
            print "add_executable(count main.c table.c" > "hand/CMakeLists.txt"
            for (i = 1; i <= NR; ++i) printf "  %s.S\n", ids[i] > "hand/CMakeLists.txt"
            print ")" > "hand/CMakeLists.txt"
            for (i = 1; i <= NR; ++i)
                printf "set_source_files_properties(%s.S PROPERTIES OBJECT_DEPENDS \"%s\")\n", ids[i], files[i] > "hand/CMakeLists.txt"
            print "#include <stddef.h>\nstruct file { const char *path; const unsigned char *data; };" > "hand/table.c"
            for (i = 1; i <= NR; ++i) printf "extern const unsigned char %s[];\n", ids[i] > "hand/table.c"
            print "const struct file files[] = {" > "hand/table.c"
            for (i = 1; i <= NR; ++i) printf "    {\"%s\", %s},\n", paths[i], ids[i] > "hand/table.c"
            print "};\nconst size_t file_count = sizeof files / sizeof files[0];" > "hand/table.c"
        }'
    printf '#include <stdio.h>\n#include <stddef.h>\nextern const size_t file_count;\nint main(void) { printf("%%zu\\n", file_count); return 0; }\n' >hand/main.c
}

# Run with --by-hand in the folder that holds web/, writes only hand/.
if [ "${1:-}" = --by-hand ]; then
    write_by_hand
    exit
fi
script=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")
prefix=$(cd "$1" && pwd)
shift
counts=${*:-1000 10000 50000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Seconds that the command takes.
seconds() {
    /usr/bin/time -f %e -o "$work/time" "$@" >/dev/null 2>&1
    cat "$work/time"
}

echo "| files | generator | configure | full build | nothing changed | one byte changed | one file added |"
echo "|---|---|---|---|---|---|---|"
for count in $counts; do
    rm -rf "$work/project"
    mkdir -p "$work/project"
    cd "$work/project"
    i=0
    while [ $i -lt "$count" ]; do
        mkdir -p "web/d$((i / 100))"
        printf 'file%04d' $((i % 10000)) >"web/d$((i / 100))/f$i.txt"
        i=$((i + 1))
    done
    cat >CMakeLists.txt <<'EOF'
cmake_minimum_required(VERSION 3.20)
project(folders C)
find_package(vortell CONFIG REQUIRED)
vortell_add_library(site DIRECTORY web BASE web)
add_executable(count main.c)
target_link_libraries(count PRIVATE site)
EOF
    printf '#include <stdio.h>\n#include "site.h"\nint main(void) { printf("%%zu\\n", site_file_count); return 0; }\n' >main.c
    for generator in Ninja "Unix Makefiles"; do
        rm -rf build
        configure=$(seconds cmake -S . -B build -G "$generator" -DCMAKE_PREFIX_PATH="$prefix")
        full=$(seconds cmake --build build)
        [ "$(build/count)" -eq "$count" ] || { echo "the table holds $(build/count) files, not $count" >&2; exit 1; }
        nothing=$(seconds cmake --build build)
        printf 'fileXXXX' >web/d0/f0.txt
        changed=$(seconds cmake --build build)
        printf 'new file' >web/d0/added.txt
        added=$(seconds cmake --build build)
        rm web/d0/added.txt
        echo "| $count | $generator | $configure | $full | $nothing | $changed | $added |"
    done
    rm -rf hand build-hand
    write_by_hand
    configure=$(seconds cmake -S hand -B build-hand -G Ninja)
    full=$(seconds cmake --build build-hand)
    [ "$(build-hand/count)" -eq "$count" ] || { echo "by hand: $(build-hand/count) files" >&2; exit 1; }
    nothing=$(seconds cmake --build build-hand)
    printf 'fileYYYY' >web/d0/f0.txt
    changed=$(seconds cmake --build build-hand)
    printf 'new file' >web/d0/added.txt
    added=$(seconds sh -c "'$script' --by-hand && cmake --build build-hand")
    rm web/d0/added.txt
    echo "| $count | Ninja, by hand | $configure | $full | $nothing | $changed | $added |"
done
