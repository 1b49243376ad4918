#!/bin/sh
# What a folder of many files costs a build: for 1,000, 10,000 and 50,000 files of 8 bytes in
# folders of 100, and for `site`, a web site of real files from Debian's packages (jQuery,
# Bootstrap, Font Awesome, SQLite's documentation and a CJK font), the seconds a configure, a
# full build, a build with nothing changed, one after a byte of a small file changed (the least
# of three), and one after a file added take, with Ninja and with Make, and the build folder's
# size, for a program that embeds the folder with vortell_add_library(site DIRECTORY web BASE
# web); with Ninja, the same by hand: an assembler file with .incbin for each file and a C table
# of them, which a script writes and CMake configures again for a file added. Then what the
# table's source takes to compile, and a lookup by path against a std::unordered_map built at
# start-up.
#   bench/folders.sh <install prefix of vortell> [counts and site...]    (needs ninja, GNU time;
#   for site: libjs-jquery libjs-bootstrap fonts-font-awesome sqlite3-doc fonts-arphic-uming)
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

# Fills web/ with `count` files of 8 bytes in folders of 100, or with the site; sets `small`,
# a small file of it.
fill_web() {
    if [ "$1" = site ]; then
        mkdir -p web/fonts
        cp -rL /usr/share/javascript/jquery web/jquery
        cp -rL /usr/share/javascript/bootstrap web/bootstrap
        cp -rL /usr/share/fonts-font-awesome web/font-awesome
        cp -rL /usr/share/doc/sqlite3 web/sqlite
        cp /usr/share/fonts/truetype/arphic/uming.ttc web/fonts/
        small=web/sqlite/about.html
        return
    fi
    i=0
    while [ $i -lt "$1" ]; do
        mkdir -p "web/d$((i / 100))"
        printf 'file%04d' $((i % 10000)) >"web/d$((i / 100))/f$i.txt"
        i=$((i + 1))
    done
    small=web/d0/f0.txt
}

# Run with --by-hand in the folder that holds web/, writes only hand/; with --site, fills web/
# in the current folder with the site (bench/serving.sh).
if [ "${1:-}" = --by-hand ]; then
    write_by_hand
    exit
fi
if [ "${1:-}" = --site ]; then
    fill_web site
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

# Changes the fifth byte of `small` to $1, which each build gets anew.
change_a_byte() {
    printf '%s' "$1" | dd of="$small" bs=1 seek=4 conv=notrunc status=none
}

# The least seconds of three builds of the build folder $1, each after a byte changed anew.
changed_builds() {
    for byte in A B C; do
        change_a_byte $byte
        seconds cmake --build "$1"
    done | sort -n | head -n 1
}

# The size of the files under a folder, in MB.
megabytes() {
    du -s --apparent-size -B1 "$1" | awk '{ printf "%.1f", $1 / 1000000 }'
}

# The program, which prints the count of files, and lookup.cpp, which prints the nanoseconds a
# lookup of every path, in a shuffled order, takes through the table and through a
# std::unordered_map built first, and the milliseconds that building takes.
write_program() {
    cat >CMakeLists.txt <<'END'
cmake_minimum_required(VERSION 3.20)
project(folders C)
find_package(vortell CONFIG REQUIRED)
vortell_add_library(site DIRECTORY web BASE web)
add_executable(count main.c)
target_link_libraries(count PRIVATE site)
END
    printf '#include <stdio.h>\n#include "site.h"\nint main(void) { printf("%%zu\\n", site_file_count); return 0; }\n' >main.c
    cat >lookup.cpp <<'END'
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string_view>
#include <unordered_map>
#include <vector>
#include "site.h"
int main() {
    using clock = std::chrono::steady_clock;
    std::vector<const char *> paths;
    for (size_t i = 0; i < site_file_count; ++i)
        paths.push_back(site_files[i].path);
    std::shuffle(paths.begin(), paths.end(), std::mt19937(1));
    const size_t rounds = 2000000 / paths.size() + 1;
    size_t found = 0;
    const auto start = clock::now();
    for (size_t r = 0; r < rounds; ++r)
        for (const char *path : paths)
            found += site_find(path) != nullptr;
    const auto by_table = clock::now();
    std::unordered_map<std::string_view, const vortell_file *> map;
    map.reserve(site_file_count);
    for (size_t i = 0; i < site_file_count; ++i)
        map.emplace(site_files[i].path, &site_files[i]);
    const auto built = clock::now();
    for (size_t r = 0; r < rounds; ++r)
        for (const char *path : paths)
            found += map.find(path) != map.end();
    const auto by_map = clock::now();
    const auto ns = [&](clock::duration d) {
        return std::chrono::duration<double, std::nano>(d).count() / double(rounds * paths.size());
    };
    std::printf("%.0f | %.0f | %.2f\n", ns(by_table - start), ns(by_map - built),
                std::chrono::duration<double, std::milli>(built - by_table).count());
    return found == 2 * rounds * paths.size() ? 0 : 1;
}
END
}

times="| files | build | configure | full build | nothing changed | one byte changed | one file added | build folder, MB |
|---|---|---|---|---|---|---|---|"
tables="| files | data, MB | compile of the table, s | its memory, MB | the step, s | \`cat\` of the files, s | lookup by path, ns | std::unordered_map, ns | the map built, ms |
|---|---|---|---|---|---|---|---|---|"
for count in $counts; do
    rm -rf "$work/project"
    mkdir -p "$work/project"
    cd "$work/project"
    fill_web "$count"
    files=$(find web -type f | wc -l)
    write_program
    for generator in Ninja "Unix Makefiles"; do
        rm -rf build
        configure=$(seconds cmake -S . -B build -G "$generator" -DCMAKE_PREFIX_PATH="$prefix" \
                    -DCMAKE_BUILD_TYPE=Release)
        full=$(seconds cmake --build build)
        [ "$(build/count)" -eq "$files" ] || { echo "the table holds $(build/count) files, not $files" >&2; exit 1; }
        nothing=$(seconds cmake --build build)
        changed=$(changed_builds build)
        printf 'new file' >web/added.txt
        added=$(seconds cmake --build build)
        rm web/added.txt
        cmake --build build >/dev/null
        times="$times
| $count | $generator | $configure | $full | $nothing | $changed | $added | $(megabytes build) |"
    done
    # The table's source compiled alone, in a Ninja build again.
    rm -rf build
    cmake -S . -B build -G Ninja -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build build >/dev/null
    object=$(cd build && ninja -t targets all | grep -o '^[^:]*site[.]c[.]o' | head -n 1)
    touch build/vortell/site/site.c
    /usr/bin/time -f '%e %M' -o "$work/compile" ninja -C build "$object" >/dev/null
    read -r compile memory <"$work/compile"
    # The step alone, as the build runs it, its files read from the cache, against cat of them.
    probe=$(find build -name 'probe.c.o' | head -n 1)
    mkdir -p step
    step="'$prefix/bin/vortell-embed' -t site --base='$PWD/web' --directory='$PWD/web' \
        --object=step/site.o --object-like='$probe' --header=step/site.h -o step/site.c"
    sh -c "$step"
    step_time=$(seconds sh -c "$step")
    find web -type f -exec cat {} + >cat.out
    cat_time=$(seconds sh -c 'find web -type f -exec cat {} + >cat.out')
    rm -rf step cat.out
    # The library's archive holds the bytes' object too.
    c++ -O2 -std=c++17 -Ibuild/vortell/site/include -o lookup lookup.cpp build/libsite.a
    tables="$tables
| $count | $(megabytes web) | $compile | $((memory / 1024)) | $step_time | $cat_time | $(./lookup) |"
    rm -rf hand build-hand
    write_by_hand
    configure=$(seconds cmake -S hand -B build-hand -G Ninja)
    full=$(seconds cmake --build build-hand)
    [ "$(build-hand/count)" -eq "$files" ] || { echo "by hand: $(build-hand/count) files" >&2; exit 1; }
    nothing=$(seconds cmake --build build-hand)
    changed=$(changed_builds build-hand)
    printf 'new file' >web/added.txt
    added=$(seconds sh -c "'$script' --by-hand && cmake --build build-hand")
    rm web/added.txt
    times="$times
| $count | Ninja, by hand | $configure | $full | $nothing | $changed | $added | $(megabytes build-hand) |"
done
echo "$times"
echo
echo "$tables"
