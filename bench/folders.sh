#!/bin/sh
# What a folder of many files costs a build: for 1,000, 10,000 and 50,000 files of 8 bytes in
# folders of 100, the seconds a configure, a full build, a build with nothing changed, one after
# one byte changed, and one after a file added take, with Ninja and with Make, for a program
# that embeds the folder with vortell_add_library(site DIRECTORY web BASE web).
#   bench/folders.sh <install prefix of vortell> [counts...]     (needs ninja and GNU time)
set -eu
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
done
