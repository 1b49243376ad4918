#!/bin/sh
# What each thing a server asks of a table costs on `site`, bench/folders.sh's web site of real
# files (52 MB): for vortell_add_library(site DIRECTORY web BASE web) with none of them, ETAGS,
# MEDIA_TYPES, each way of COMPRESS and all of them, the seconds a full build and a build after
# a byte of a page changed take (Ninja, Release), the peak memory of the full build (its largest
# step's: vortell-embed's where it compresses), and the size of the program, which looks up
# every file. With a second prefix, an earlier vortell too, for
# the table with none.
#   bench/serving.sh <install prefix of vortell> [<install prefix of an earlier vortell>]
#   (needs ninja, GNU time, and the site's packages: see bench/folders.sh)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
prefix=$(cd "$1" && pwd)
earlier=${2:+$(cd "$2" && pwd)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
sh "$here/folders.sh" --site
page=web/sqlite/about.html

cat >main.c <<'END'
#include <stdio.h>
#include "site.h"
int main(void)
{
    size_t i, found = 0;
    for (i = 0; i < site_file_count; ++i)
        found += site_find(site_files[i].path) != NULL;
    printf("%u\n", (unsigned)found);
    return found != site_file_count;
}
END

# Seconds and the peak memory, in MB, of the command that $@ runs.
measure() {
    /usr/bin/time -f '%e %M' -o "$work/time" "$@" >/dev/null 2>&1
    awk '{ printf "%s | %d", $1, $2 / 1024 }' "$work/time"
}

runs=0
echo "| asked for | vortell | full build, s | a byte changed, s | peak memory, MB | program, MB |"
echo "|---|---|---|---|---|---|"
run() {  # run <name> <which vortell> <its prefix> <options of vortell_add_library>
    name=$1 which=$2 with=$3
    shift 3
    rm -rf build
    cat >CMakeLists.txt <<END
cmake_minimum_required(VERSION 3.20)
project(serving C)
find_package(vortell CONFIG REQUIRED)
vortell_add_library(site DIRECTORY web BASE web $*)
add_executable(program main.c)
target_link_libraries(program PRIVATE site)
END
    cmake -S . -B build -G Ninja -DCMAKE_PREFIX_PATH="$with" -DCMAKE_BUILD_TYPE=Release >/dev/null
    full=$(measure cmake --build build)
    [ "$(build/program)" -gt 800 ] || { echo "the program found too few files" >&2; exit 1; }
    # A byte no build has seen, so that each sees a change of content.
    runs=$((runs + 1))
    printf '%s' "$runs" | dd of="$page" bs=1 seek=4 conv=notrunc status=none
    changed=$(measure cmake --build build)
    size=$(du --apparent-size -B1 build/program | awk '{ printf "%.1f", $1 / 1000000 }')
    echo "| $name | $which | ${full% |*} | ${changed% |*} | ${full#* | } | $size |"
}
if [ -n "$earlier" ]; then
    run none earlier "$earlier"
fi
run none this "$prefix"
run ETAGS this "$prefix" ETAGS
run MEDIA_TYPES this "$prefix" MEDIA_TYPES
for way in gzip br zstd; do
    run "COMPRESS $way" this "$prefix" COMPRESS "$way"
done
run all this "$prefix" ETAGS MEDIA_TYPES COMPRESS gzip br zstd
