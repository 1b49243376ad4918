#!/bin/sh
# Whole-process cost of vortell on a 65,535-byte random file, against cat of vortell's own output
# (the floor: a process that only copies the same text to standard output).
#   bench/compare.sh [tool]     tool defaults to build/vortell, a Release build
# Needs hyperfine, valgrind and GNU time (Debian: apt-get install hyperfine valgrind time).
set -eu
tool=${1:-build/vortell}
runs=${RUNS:-3000}
for needed in hyperfine valgrind /usr/bin/time; do
    command -v "$needed" >/dev/null 2>&1 || { echo "bench/compare.sh: needs $needed" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
head -c 65535 /dev/urandom >"$work/in.bin"
"$tool" "$work/in.bin" h >"$work/out.txt"
echo "input 65535 bytes, output $(wc -c <"$work/out.txt") bytes"

hyperfine -N --style basic --warmup 200 --runs "$runs" --output=null \
    --export-csv "$work/times.csv" "$tool $work/in.bin h" "cat $work/out.txt"
# CSV columns: command,mean,stddev,median,user,system,min,max (seconds)
awk -F, 'NR == 2 { tool = $4 } NR == 3 { cat = $4 }
    END { printf "median: vortell %.1f us, cat %.1f us, ratio %.2f\n", tool * 1e6, cat * 1e6, tool / cat }' \
    "$work/times.csv"

valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" "$tool" "$work/in.bin" h \
    >/dev/null 2>"$work/callgrind.log"
echo "instructions (callgrind, whole run): $(sed -n 's/.*Collected : //p' "$work/callgrind.log")"

for command in "$tool $work/in.bin h" "cat $work/out.txt"; do
    # shellcheck disable=SC2086
    /usr/bin/time -v $command 2>"$work/time.log" >/dev/null
    echo "peak resident memory, ${command%% *}: $(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time.log") KiB"
done
