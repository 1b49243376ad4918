#!/bin/sh
# What the copies cache saves a clean build: the table step of FOLDER with copies in gzip, br and
# zstd, compressing every file, against the same step finding every copy in a cache that an
# earlier run filled (and checking each: decompressed, its size and SHA-256); the least of three
# runs each, seconds, with the page faults of the last. Without FOLDER, 1,000 generated pages of
# text, 343 MB.
#   bench/copies_cache.sh <vortell-embed> [FOLDER]    (needs GNU time)
set -eu
embed=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ $# -gt 1 ]; then
    site=$(cd "$2" && pwd)
else
    site=$work/site
    mkdir "$site"
    i=1
    while [ $i -le 1000 ]; do
        seq $i $((i * 30 + 100)) | sed "s/^/<p class=\"c$((i % 7))\">line /" >"$site/f$i.html"
        i=$((i + 1))
    done
fi
cd "$work"
echo 'const int p = 0; const int *const q = &p;' >probe.c
cc -c probe.c -o probe.o
# The least of three runs of the step with the options given, and the page faults of the last.
step() {
    best="" faults=""
    for _ in 1 2 3; do
        /usr/bin/time -f "%e %R" -o time "$embed" -t t --base="$site" --directory="$site" --etags \
            --compress=gzip --compress=br --compress=zstd "$@" --object=t.o \
            --object-like=probe.o --header=t.h -o t.c
        read -r seconds faults <time
        best=$(echo "$best $seconds" | awk '{ m = $1; for (i = 2; i <= NF; ++i) if ($i < m) m = $i; print m }')
    done
    echo "$best $faults"
}
read -r compressing compressing_faults <<END
$(step)
END
"$embed" -t t --base="$site" --directory="$site" --compress=gzip --compress=br --compress=zstd \
    --copies-cache=cache -o warm.c
read -r cached cached_faults <<END
$(step --copies-cache=cache)
END
echo "| step | seconds | page faults |"
echo "|---|---|---|"
echo "| every copy made | $compressing | $compressing_faults |"
echo "| every copy found in the cache | $cached | $cached_faults |"
echo "| ratio | $(echo "$cached $compressing" | awk '{ printf "%.2f", $1 / $2 }') | |"
