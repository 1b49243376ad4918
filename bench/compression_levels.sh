#!/bin/sh
# What each way of COMPRESS costs at its levels on a real site, FOLDER (bench/folders.sh's web
# site of real files where none is given): the seconds vortell-embed takes to write the table's
# object with every file's copy, on every core, and what the copies hold, in MB and against the
# files; then a clean build (CMake, Ninja, Release) of a program of the table with ETAGS and
# MEDIA_TYPES, without copies and with all three ways at the levels taken where none is asked.
#   bench/compression_levels.sh <install prefix of vortell> [FOLDER]
#   (needs GNU time, bc, a C compiler, ninja, and without FOLDER the site's packages: see
#   bench/folders.sh)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
prefix=$(cd "$1" && pwd)
embed=$prefix/bin/vortell-embed
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ $# -ge 2 ]; then
    ln -s "$(cd "$2" && pwd)" "$work/web"
    cd "$work"
else
    cd "$work"
    sh "$here/folders.sh" --site
fi
echo 'const int probe = 0;' >probe.c
cc -c probe.c -o probe.o
"$embed" -t site --base=web --directory=web --hidden --object=none.o --object-like=probe.o \
    -o none.c
none=$(stat -c %s none.o)
files=$(du -sbL --apparent-size web/ | cut -f1)
echo "$(grep -c '^    {"' none.c) files, $(echo "scale=1; $files / 1000000" | bc) MB"
echo "| way:level | seconds | copies, MB | of the files |"
echo "|---|---|---|---|"
for asked in gzip:6 gzip:9 br:4 br:5 br:7 br:9 br:11 zstd:3 zstd:9 zstd:12 zstd:19; do
    /usr/bin/time -f %e -o time "$embed" -t site --base=web --directory=web --hidden \
        --compress="$asked" --object=copies.o --object-like=probe.o -o copies.c
    copies=$(($(stat -c %s copies.o) - none))
    echo "| $asked | $(cat time) | $(echo "scale=1; $copies / 1000000" | bc) |" \
        "$(echo "scale=1; 100 * $copies / $files" | bc) % |"
done

printf '#include <stdio.h>\n#include "site.h"\nint main(void) { return site_file_count == 0; }\n' \
    >main.c
for copies in "" "COMPRESS gzip br zstd"; do
    rm -rf project
    mkdir project
    cat >project/CMakeLists.txt <<END
cmake_minimum_required(VERSION 3.20)
project(levels C)
find_package(vortell CONFIG REQUIRED)
vortell_add_library(site DIRECTORY "$work/web" BASE "$work/web" HIDDEN ETAGS MEDIA_TYPES $copies)
add_executable(main "$work/main.c")
target_link_libraries(main PRIVATE site)
END
    cmake -S project -B project/build -G Ninja -DCMAKE_BUILD_TYPE=Release \
        "-DCMAKE_PREFIX_PATH=$prefix" >/dev/null
    /usr/bin/time -f %e -o time cmake --build project/build >/dev/null
    echo "clean build, ${copies:-no copies}: $(cat time) s"
done
