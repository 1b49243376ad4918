#!/bin/sh
# Runs cached.cmake beside a sccache server of its own: on a free port found now, with a cache
# in the test's folder, and stopped when the test ends, however it ends.
#   sh cached.sh <scratch folder> <cmake> <cached.cmake's options>...
set -eu
work=$1
shift
rm -rf "$work"
mkdir -p "$work"
export SCCACHE_DIR="$work/cache" SCCACHE_IDLE_TIMEOUT=300
server=""
stop() {
    [ -z "$server" ] || { kill "$server" 2>/dev/null || :; wait "$server" 2>/dev/null || :; }
}
trap stop EXIT
trap 'exit 130' INT TERM HUP
for attempt in 1 2 3 4 5; do
    SCCACHE_SERVER_PORT=$(python3 "$(dirname "$0")/free_port.py")
    export SCCACHE_SERVER_PORT
    SCCACHE_NO_DAEMON=1 SCCACHE_START_SERVER=1 sccache >"$work/server.log" 2>&1 &
    server=$!
    # Waited for without a client of sccache's, which would start a server of its own where none
    # answers yet; the server that answers is this one where it is still running and names this
    # test's cache.
    i=0
    while [ $i -lt 50 ] && kill -0 "$server" 2>/dev/null; do
        if python3 "$(dirname "$0")/free_port.py" --answers "$SCCACHE_SERVER_PORT" &&
            kill -0 "$server" 2>/dev/null &&
            sccache --show-stats 2>/dev/null | grep -q "Local disk: \"$SCCACHE_DIR\""; then
            break 2
        fi
        i=$((i + 1))
        sleep 0.1
    done
    stop
    server=""
done
[ -n "$server" ] || { echo "sccache's server did not start:"; cat "$work/server.log"; exit 1; }
"$@"
