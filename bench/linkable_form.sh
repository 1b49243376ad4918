#!/bin/sh
# The cost of embedding a large file with vortell-embed, in one run, for gcc and clang: the embed
# step of the table form (what vortell_add_library runs) and of the linkable form against cp of
# the file, then the compile of each form against the floor, an assembler file that brings in the
# same bytes with .incbin (seconds, and the compiler's peak memory in MiB). The portable C form
# is compiled only up to PORTABLE_MIB (8 by default): beyond it gcc needs minutes and gigabytes.
#   bench/linkable_form.sh [vortell-embed]     defaults to build/vortell-embed, a Release build
# Needs GNU time and bc (Debian: apt-get install time bc); clang is measured where it is installed.
set -eu
embed=$(realpath "${1:-build/vortell-embed}")
portable_mib=${PORTABLE_MIB:-8}
runs=${RUNS:-3}
command -v /usr/bin/time bc >/dev/null 2>&1 || { echo "bench/linkable_form.sh: needs GNU time and bc" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# The least of `runs` runs of a command: "seconds peak-MiB".
measure() {
    best=""
    i=0
    while [ "$i" -lt "$runs" ]; do
        # GNU time gives the peak memory; its clock counts only hundredths, so date times the run.
        start=$(date +%s%N)
        /usr/bin/time -f "%M" -o time.txt "$@" >/dev/null 2>&1
        end=$(date +%s%N)
        read -r kib <time.txt
        seconds=$(echo "scale=3; ($end - $start) / 1000000000" | bc | sed 's|^\.|0.|')
        line="$seconds $((kib / 1024))"
        if [ -z "$best" ] || [ "$(echo "$seconds < ${best%% *}" | bc)" -eq 1 ]; then
            best=$line
        fi
        i=$((i + 1))
    done
    echo "$best"
}

printf '| MiB | compiler | step: table | step: -n | cp | table form: s / MiB | -n form: s / MiB | floor: s / MiB | portable form: s / MiB |\n'
printf '|---|---|---|---|---|---|---|---|---|\n'
for mib in 1 8 64; do
    head -c $((mib * 1024 * 1024)) /dev/urandom >in.bin
    table_step=$(measure "$embed" -t assets --bytes="$work/assets.bin" -o table.c in.bin)
    step=$(measure "$embed" -n blob --bytes="$work/blob.bin" -o fast.c in.bin)
    copy=$(measure cp in.bin copy.bin)
    printf '.section .rodata\n.globl blob\nblob:\n.incbin "%s"\n.section .note.GNU-stack,"",@progbits\n' \
        "$work/in.bin" >floor.s
    if [ "$mib" -le "$portable_mib" ]; then
        "$embed" -n blob -o portable.c in.bin
    fi
    for compiler in gcc clang; do
        command -v "$compiler" >/dev/null 2>&1 || continue
        table=$(measure "$compiler" -O2 -c table.c -o table.o)
        fast=$(measure "$compiler" -O2 -c fast.c -o fast.o)
        floor=$(measure "$compiler" -c floor.s -o floor.o)
        portable="(not measured)"
        if [ "$mib" -le "$portable_mib" ]; then
            portable=$(measure "$compiler" -O2 -c portable.c -o portable.o | sed 's| | / |')
        fi
        printf '| %s | %s | %s s | %s s | %s s | %s | %s | %s | %s |\n' "$mib" "$compiler" \
            "${table_step%% *}" "${step%% *}" "${copy%% *}" "$(echo "$table" | sed 's| | / |')" \
            "$(echo "$fast" | sed 's| | / |')" "$(echo "$floor" | sed 's| | / |')" "$portable"
    done
done
