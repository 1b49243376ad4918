#!/bin/sh
# What Ninja takes to read a step's list of what it read (its depfile), as one list of N names or
# as SHARES lists of N / SHARES names each, a step each: the seconds of the build that reads them,
# less those of the steps themselves, which write the lists and do nothing else. Why the table
# step shares its names among 32 lists (cmake/vortell_embed_step.cmake).
#   bench/depfile_shares.sh [N [SHARES...]]    (needs ninja; default 50000 names, 1 4 32 shares)
set -eu
n=${1:-50000}
shift || :
[ $# -gt 0 ] || set -- 1 4 32
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir files
i=0
while [ $i -lt "$n" ]; do
    : >files/f$i
    i=$((i + 1))
done
ls -1 files >names
# write.sh OUT SHARE SHARES: the list of the names of share SHARE, as a step writes it.
cat >write.sh <<'END'
{ printf '%s:' "$1"; awk -v s="$3" -v n="$2" 'NR % s == n % s { printf " ../files/%s", $0 }' ../names; echo; } >"$1.d"
touch "$1"
END
now() { date +%s%N; }
echo "| names | lists | the build, ms | its steps alone, ms | Ninja's reading of the lists, ms |"
echo "|---|---|---|---|---|"
for shares in "$@"; do
    rm -rf b && mkdir b && cd b
    {
        printf 'rule list\n  command = sh ../write.sh $out $share %s\n' "$shares"
        printf '  depfile = $out.d\n  deps = gcc\n'
        s=1
        while [ $s -le "$shares" ]; do
            printf 'build w%s: list\n  share = %s\n' $s $s
            s=$((s + 1))
        done
    } >build.ninja
    start=$(now)
    ninja -j 1 >/dev/null
    built=$(($(now) - start))
    start=$(now)
    s=1
    while [ $s -le "$shares" ]; do
        sh ../write.sh alone $s "$shares"
        s=$((s + 1))
    done
    alone=$(($(now) - start))
    cd ..
    echo "| $n | $shares | $((built / 1000000)) | $((alone / 1000000)) | $(((built - alone) / 1000000)) |"
done
