#!/bin/sh
# What a build step costs against the tool itself: builds 200 steps that each embed a file of
# 1 KiB, with Ninja at -j1, and sets their mean time (from .ninja_log) against a bare run of the
# tool, and against the floor: steps that are only the shell running the bare tool.
#   bench/embed_steps.sh <install prefix of vortell>      (needs ninja and hyperfine)
set -eu
prefix=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

i=0
mkdir "$work/files"
while [ $i -lt 200 ]; do
    head -c 1024 /dev/urandom >"$work/files/file$i.bin"
    i=$((i + 1))
done

# Builds 200 steps, each made by the CMake line that `step` prints for file $i, and prints the
# mean time of a step, in milliseconds, from .ninja_log (start and end, then the output).
mean_step() {
    variant=$1
    mkdir "$work/$variant"
    {
        echo 'cmake_minimum_required(VERSION 3.20)'
        echo 'project(embed_steps LANGUAGES NONE)'
        echo 'find_package(vortell CONFIG REQUIRED)'
        i=0
        while [ $i -lt 200 ]; do
            "$variant" "$i"
            echo "list(APPEND incs \${CMAKE_CURRENT_BINARY_DIR}/file$i.inc)"
            i=$((i + 1))
        done
        echo 'add_custom_target(embedded ALL DEPENDS ${incs})'
    } >"$work/$variant/CMakeLists.txt"
    cmake -S "$work/$variant" -B "$work/$variant/build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
    ninja -C "$work/$variant/build" -j1 >/dev/null
    awk '!/^#/ && $4 ~ /\.inc$/ { sum += $2 - $1; n++ } END { printf "%.2f", sum / n }' \
        "$work/$variant/build/.ninja_log"
}
# The step as users write it.
embed_step() {
    echo "vortell_add_initializer(OUTPUT file$1.inc INPUT $work/files/file$1.bin TYPE H)"
}
# The floor: a step that is only the shell running the bare tool into its output.
shell_step() {
    echo "add_custom_command(OUTPUT file$1.inc COMMAND $prefix/bin/vortell $work/files/file$1.bin h > file$1.inc DEPENDS $work/files/file$1.bin)"
}
step=$(mean_step embed_step)
floor=$(mean_step shell_step)
tool=$(hyperfine -N --warmup 20 --runs 200 --export-json "$work/tool.json" \
    "$prefix/bin/vortell $work/files/file0.bin h" >/dev/null 2>&1 &&
    sed -n 's/.*"mean": *\([0-9.e-]*\).*/\1/p' "$work/tool.json" | head -n 1)
awk -v step="$step" -v floor="$floor" -v tool="$tool" 'BEGIN {
    bare = tool * 1000
    printf "bare run of vortell (hyperfine, 200 runs):         %.2f ms\n", bare
    printf "vortell_add_initializer step (ninja -j1, 200):     %.2f ms, %.1f times the bare run\n", step, step / bare
    printf "shell running the bare tool as a step (the floor): %.2f ms, %.1f times the bare run\n", floor, floor / bare
}'
