#!/bin/sh
# What each way of COMPRESS costs at its levels on `site`, bench/folders.sh's web site of real
# files: the seconds vortell-embed takes to write the table's object with every file's copy, on
# every core, and what the copies hold, in MB and against the files.
#   bench/compression_levels.sh <install prefix of vortell>   (needs GNU time, bc, a C compiler,
#   and the site's packages: see bench/folders.sh)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
embed=$(cd "$1" && pwd)/bin/vortell-embed
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
sh "$here/folders.sh" --site
echo 'const int probe = 0;' >probe.c
cc -c probe.c -o probe.o
"$embed" -t site --base=web --directory=web --object=none.o --object-like=probe.o -o none.c
none=$(stat -c %s none.o)
files=$(du -sb --apparent-size web | cut -f1)
echo "| way:level | seconds | copies, MB | of the files |"
echo "|---|---|---|---|"
for asked in gzip:6 gzip:9 br:5 br:9 br:11 zstd:3 zstd:19; do
    /usr/bin/time -f %e -o time "$embed" -t site --base=web --directory=web \
        --compress="$asked" --object=copies.o --object-like=probe.o -o copies.c
    copies=$(($(stat -c %s copies.o) - none))
    echo "| $asked | $(cat time) | $(echo "scale=1; $copies / 1000000" | bc) |" \
        "$(echo "scale=1; 100 * $copies / $files" | bc) % |"
done
