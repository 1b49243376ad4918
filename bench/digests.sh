#!/bin/sh
# What the SHA-256 of a table costs, with nettle's and with the portable one side by side: the
# seconds vortell-embed takes for a 256 MiB file with --etags (each file's SHA-256), and with
# --compress=gzip over a cache that already holds its copy (each file's SHA-256 to find the
# copy, and the copy's own for its ETag), each the least of three runs. It builds vortell-embed
# from this tree twice, with -DVORTELL_NETTLE=ON and OFF.
#   bench/digests.sh            (needs cmake, a C++ compiler, nettle-dev and hyperfine)
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for nettle in ON OFF; do
    cmake -S "$here" -B "$work/build-$nettle" -DCMAKE_BUILD_TYPE=Release \
        -DVORTELL_NETTLE=$nettle >/dev/null
    cmake --build "$work/build-$nettle" --target vortell-embed >/dev/null
done
cd "$work"
# Random bytes in base64, which gzip makes a quarter smaller.
head -c 201326592 /dev/urandom | base64 -w 0 >big.bin
embed="-t big -o big.c --bytes=big.bytes --etags --compress=gzip"
embed="$embed --copies-cache=cache big.bin"
for nettle in ON OFF; do
    "build-$nettle/vortell-embed" $embed >/dev/null
done
echo "| SHA-256 | --etags, s | --etags --compress=gzip from the cache, s |"
echo "|---|---|---|"
for nettle in ON OFF; do
    e="build-$nettle/vortell-embed"
    hyperfine --warmup 1 --runs 3 --export-json etags.json "$e -t big -o big.c --bytes=big.bytes --etags big.bin" >/dev/null
    hyperfine --warmup 1 --runs 3 --export-json cached.json "$e $embed" >/dev/null
    least() { python3 -c "import json,sys; print('%.2f' % min(json.load(open(sys.argv[1]))['results'][0]['times']))" "$1"; }
    printf '| %s | %s | %s |\n' "$([ $nettle = ON ] && echo nettle || echo portable)" \
        "$(least etags.json)" "$(least cached.json)"
done
