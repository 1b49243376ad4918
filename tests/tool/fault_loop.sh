# Runs vortell-embed over a table with every feature that keeps or removes files (a folder walked
# with depfiles and their links, compressed copies kept in a cache, the copy of the bytes, or
# with FORM "object" the object of the bytes, and a header), RUNS times, each under a fault of its own: with a set of system calls (a strace set)
# the Nth call of each fails with EIO in the Nth run, or with "kill" the run is killed at a moment
# of its own. Each run changes the site from the old one to the new. After each:
#   - a run that says it succeeded left the new set, byte for byte;
#   - one that failed (or was killed once it had placed the new set whole) left the old set
#     whole, or its source stopped at the #error, or the new set whole, or no source (removed as
#     stale) beside which only files of the old set stay: never a mix;
#   - the next run, without a fault, gives the new set and leaves nothing of either behind, in
#     the outputs' folder, the cache or the links;
#   - what is not the run's under the names of its leftovers there (a FIFO, a link, a hard link
#     to a user's file) stays as it was.
# Prints how many runs were whole and how many failed; exits 1 where any check did not hold.
#   sh fault_loop.sh <strace set|kill> RUNS WAYS [FORM]
# WAYS: "--compress=gzip" where vortell-embed has it, else ""; FORM: "object", or the copy.
set -u
copy=t.bin
form="--bytes=t.bin"
if [ "${4:-}" = object ]; then
    copy=t.obj
    form="--object=t.obj --machine=x64"
fi
cache=""
[ -z "$3" ] || cache="$3 --copies-cache=cache"
E="vortell-embed -t t --directory=site --depfile=t.d --depfile-links=links $cache $form --header=t.h -o t.c"
site() {
    rm -rf site && mkdir -p site/css && yes "$1 body { margin: 0 }" | head -c 1000000 >site/css/a.css &&
        printf '%s\n' "$1" >"site/it's (1).txt"
}
site old && $E && mkdir -p old && cp t.c t.h $copy old/ && site new && $E && mkdir -p new &&
    cp t.c t.h $copy new/ || exit 90
# What is not the run's, under the names of its leftovers, in each folder it keeps things in: a
# FIFO (never opened so that a run waits), a link to a user's file and a hard link of it (never
# removed, the file never written).
printf 'the user' >user.txt
mkfifo .vortell-0123abcd.tmp && ln -s user.txt .vortell-0123abce.tmp &&
    ln user.txt .vortell-0123abcf.old || exit 92
if [ -n "$cache" ]; then
    mkfifo cache/.vortell-0123abcd.tmp || exit 92
fi
theirs() {
    [ -p .vortell-0123abcd.tmp ] && [ -L .vortell-0123abce.tmp ] && [ -f .vortell-0123abcf.old ] &&
        { [ -z "$cache" ] || [ -p cache/.vortell-0123abcd.tmp ]; } &&
        [ "$(cat user.txt)" = "the user" ]
}
bad=0 n=1 whole=0 failed=0
while [ $n -le "$2" ]; do
    site old && $E || exit 91
    site new
    if [ "$1" = kill ]; then
        # Killed from 0 to 79 ms in, a moment of its own in each run.
        { $E 2>/dev/null & }
        p=$!
        sleep "0.0$(((n * 7) % 80 / 10))$(((n * 7) % 10))"
        kill -KILL $p 2>/dev/null
        wait $p 2>/dev/null
        s=$?
    else
        strace -f -o strace.out -e inject="$1":error=EIO:when=$n $E 2>/dev/null
        s=$?
    fi
    if [ $s -eq 0 ]; then
        whole=$((whole + 1))
        for f in t.c t.h $copy; do
            cmp -s $f new/$f || { echo "run $n: status 0, and $f is not the new one"; bad=1; }
        done
    elif ! grep -q '#error' t.c 2>/dev/null &&
        ! { cmp -s t.c new/t.c && cmp -s t.h new/t.h && cmp -s $copy new/$copy; }; then
        failed=$((failed + 1))
        for f in t.c t.h $copy; do
            cmp -s $f old/$f || { [ ! -e t.c ] && [ ! -e $f ]; } ||
                { echo "run $n: it failed, and $f is neither the old one nor gone"; bad=1; }
        done
    else
        failed=$((failed + 1))
    fi
    $E || { echo "run $n: the run after it failed"; bad=1; }
    for f in t.c t.h $copy; do
        cmp -s $f new/$f || { echo "run $n: the run after it did not give the new $f"; bad=1; }
    done
    left=$(find . cache links -maxdepth 1 -name '.vortell-*' ! -name '.vortell-0123abc[def].*' \
        2>/dev/null | wc -l)
    [ "$left" -eq 0 ] || { echo "run $n: $left files left behind"; bad=1; }
    theirs || { echo "run $n: what is not the run's was touched"; bad=1; }
    n=$((n + 1))
done
echo "$whole whole, $failed failed"
exit $bad
