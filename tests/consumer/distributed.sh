#!/bin/sh
# Runs distributed.cmake beside a distccd of its own, the other machine: in a mount namespace of
# its own, which sees at the path of the build folder one of its own, holding other bytes where
# the copy of the bytes would be. It listens on a free port found now and is stopped when the
# test ends, however it ends. distccd runs as nobody, so the build is in a folder of the test's
# that nobody may enter, made under TMPDIR (a home folder may be closed to others), and removed
# at the end.
#   sh distributed.sh <cmake> <distributed.cmake> <its options>...
set -eu
cmake=$1 script=$2
shift 2
work=$(mktemp -d "${TMPDIR:-/tmp}/vortell-distributed.XXXXXX")
chmod 755 "$work"
server=""
stop() {
    [ -z "$server" ] || { kill "$server" 2>/dev/null || :; wait "$server" 2>/dev/null || :; }
    rm -rf "$work"
}
trap stop EXIT
trap 'exit 130' INT TERM HUP
mkdir -p "$work/build" "$work/server"
chown nobody "$work/server"
other_machine='
mount -t tmpfs other "$1" && mkdir -p "$1/vortell/assets" &&
printf "the bytes another build left at this path" >"$1/vortell/assets/assets.bin" &&
exec distccd --no-detach --daemon --allow 127.0.0.1 --listen 127.0.0.1 --port "$2" \
    --user nobody --log-file "$3/log" --log-level info'
for attempt in 1 2 3 4 5; do
    port=$(python3 "$(dirname "$0")/free_port.py")
    rm -f "$work/server/log"
    unshare -m sh -c "$other_machine" sh "$work/build" "$port" "$work/server" &
    server=$!
    i=0
    while [ $i -lt 50 ] && kill -0 "$server" 2>/dev/null; do
        if grep -q "daemon started\|listening on" "$work/server/log" 2>/dev/null; then
            break 2
        fi
        i=$((i + 1))
        sleep 0.1
    done
    stop_one=$server
    server=""
    kill "$stop_one" 2>/dev/null || :
    wait "$stop_one" 2>/dev/null || :
done
[ -n "$server" ] || { echo "distccd did not start:"; cat "$work/server/log" 2>/dev/null; exit 1; }
"$cmake" "$@" -DWORK="$work" -DPORT="$port" -P "$script"
