#!/bin/sh
# Requests a second that the example server (examples/server, on libmicrohttpd, built Release for
# a folder) answers against nginx serving the same folder from disk with sendfile, a worker a
# core, and Go's http.FileServer(http.Dir(...)), for a small page and a file of 5 MiB, measured
# with wrk on the loopback interface alone, SECONDS each (5 by default), keep-alive, 64
# connections on 4 threads, no Accept-Encoding.
#   bench/http.sh <install prefix of vortell> [SECONDS]
#   (needs wrk, nginx, golang-go, python3 and libmicrohttpd-dev)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
prefix=$(cd "$1" && pwd)
seconds=${2:-5}
for command in wrk go nginx python3; do
    command -v "$command" >/dev/null 2>&1 || { echo "bench/http.sh: needs $command" >&2; exit 1; }
done
work=$(mktemp -d)
servers=""
trap 'for pid in $servers; do kill "$pid" 2>/dev/null || true; done; rm -rf "$work"' EXIT
cd "$work"
mkdir site
sed -n 1,40p "$here/../examples/server/web/index.html" >site/small.html
head -c 5242880 /dev/urandom >site/large.bin

cmake -S "$here/../examples/server" -B example -G Ninja -DCMAKE_BUILD_TYPE=Release \
    "-DCMAKE_PREFIX_PATH=$prefix" "-DSITE=$work/site" >/dev/null
cmake --build example >/dev/null
cat >main.go <<'END'
// Serves the folder of its argument from disk on a free port of 127.0.0.1, the port printed first.
package main

import (
	"fmt"
	"net"
	"net/http"
	"os"
)

func main() {
	listener, err := net.Listen("tcp", "127.0.0.1:0")
	if err != nil {
		panic(err)
	}
	fmt.Println(listener.Addr().(*net.TCPAddr).Port)
	panic(http.Serve(listener, http.FileServer(http.Dir(os.Args[1]))))
}
END
HOME=$work GOCACHE=$work/go-cache GOPATH=$work/go GO111MODULE=off go build -o go-server main.go

# Starts a server, its port into the file `port`.
start() {
    "$@" >port &
    servers="$servers $!"
    i=0
    until [ -s port ]; do
        i=$((i + 1))
        [ $i -lt 100 ] || { echo "bench/http.sh: $1 did not start" >&2; exit 1; }
        sleep 0.1
    done
}
start example/server
vortell=$(cat port)
rm port
start ./go-server site
go=$(cat port)
rm port
# nginx as a site's static server is set up: a worker a core, sendfile, no log of each request;
# its own files in the scratch folder and its workers this user's, so that it runs as any user
# and reads the folder.
nginx=$(python3 "$here/../tests/consumer/free_port.py")
mkdir nginx
cat >nginx/nginx.conf <<END
user $(id -un) $(id -gn);
worker_processes auto;
daemon off;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log;
events { worker_connections 4096; }
http {
    access_log off;
    sendfile on;
    tcp_nopush on;
    client_body_temp_path $work/nginx/body;
    proxy_temp_path $work/nginx/proxy;
    fastcgi_temp_path $work/nginx/fastcgi;
    uwsgi_temp_path $work/nginx/uwsgi;
    scgi_temp_path $work/nginx/scgi;
    server { listen 127.0.0.1:$nginx; root $work/site; }
}
END
nginx -p "$work/nginx" -c "$work/nginx/nginx.conf" &
servers="$servers $!"
i=0
until python3 "$here/../tests/consumer/free_port.py" --answers "$nginx"; do
    i=$((i + 1))
    [ $i -lt 100 ] || { echo "bench/http.sh: nginx did not start" >&2; exit 1; }
    sleep 0.1
done

echo "| file | vortell, requests/s | nginx, requests/s | Go, requests/s | vortell / nginx | vortell / Go |"
echo "|---|---|---|---|---|---|"
for file in small.html large.bin; do
    for port in "$vortell" "$nginx" "$go"; do
        wrk -t4 -c64 "-d${seconds}s" "http://127.0.0.1:$port/$file" >wrk.txt
        grep -q 'Non-2xx' wrk.txt && { cat wrk.txt >&2; exit 1; }
        awk '/^Requests\/sec/ { print int($2) }' wrk.txt >"rate.$port"
    done
    a=$(cat "rate.$vortell") b=$(cat "rate.$nginx") c=$(cat "rate.$go")
    echo "| $file ($(stat -c %s "site/$file") bytes) | $a | $b | $c |" \
        "$(echo "scale=2; $a / $b" | bc) | $(echo "scale=2; $a / $c" | bc) |"
done
