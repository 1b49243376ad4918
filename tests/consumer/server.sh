#!/bin/sh
# Builds examples/server against the installed vortell, starts it, and fetches every file of its
# table with curl, plainly and asking for gzip: each holds exactly its file's bytes (a gzip copy
# once decompressed), under its media type and ETag, answered 304 when If-None-Match names the
# ETag; then opens the page in headless Chromium in each coding, whose own script says what
# loaded; then all of that page again over HTTPS, with a certificate made for it.
#   tests/consumer/server.sh <vortell source> <installed vortell> <scratch folder>
# Run by needs.sh, which looks for curl, chromium, openssl and python3; skipped (77) without the packages
# the site takes its files from, or failed under CI, where tests/run installs them.
set -eu
source_dir=$1 prefix=$2 work=$3
for file in javascript/jquery/jquery.min.js javascript/bootstrap/css/bootstrap.min.css \
    fonts-font-awesome/css/font-awesome.min.css; do
    [ -e "/usr/share/$file" ] || {
        echo "SKIPPED: needs libjs-jquery, libjs-bootstrap and fonts-font-awesome"
        [ "${CI:-}" != true ] || exit 1
        exit 77
    }
done
rm -rf "$work"
mkdir -p "$work/got"
cmake -S "$source_dir/examples/server" -B "$work/build" "-DCMAKE_PREFIX_PATH=$prefix" >"$work/log"
cmake --build "$work/build" >>"$work/log"

"$work/build/server" >"$work/port" &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
i=0
until [ -s "$work/port" ]; do
    i=$((i + 1))
    [ $i -lt 100 ] || { echo "the server did not start"; exit 1; }
    sleep 0.1
done
site="http://127.0.0.1:$(cat "$work/port")"
fail() {
    echo "$*"
    exit 1
}
# The value of header $1 in the headers $2 that curl wrote.
header() {
    tr -d '\r' <"$2" | sed -n "s/^$1: //p"
}

# Every path of the table, from the paths its object holds, each with its 0, and the file it
# came from.
objcopy -O binary --only-section=.rodata.vortell_site_paths "$work/build/vortell/site/site-bytes.o" \
    "$work/paths"
paths=$(tr '\0' '\n' <"$work/paths")
[ "$(echo "$paths" | wc -l)" -ge 12 ] || fail "too few files in the table: $paths"
copies=0
for path in $paths; do
    case $path in
    vendor/font-awesome/*) file=/usr/share/fonts-${path#vendor/} ;;
    vendor/*) file=/usr/share/javascript/${path#vendor/} ;;
    *) file=$source_dir/examples/server/web/$path ;;
    esac
    curl -sS --fail -D "$work/head" -o "$work/got/plain" "$site/$path"
    cmp -s "$work/got/plain" "$file" || fail "$path: other bytes than $file"
    etag=$(header ETag "$work/head")
    [ "$etag" = "\"$(sha256sum <"$file" | cut -d ' ' -f 1)\"" ] || fail "$path: the ETag $etag"
    [ -n "$(header Content-Type "$work/head")" ] || fail "$path: no Content-Type"
    [ -z "$(header Content-Encoding "$work/head")" ] || fail "$path: encoded unasked"
    status=$(curl -sS -o "$work/got/none" -w '%{http_code}' -H "If-None-Match: $etag" "$site/$path")
    [ "$status" = 304 ] || fail "$path: $status to If-None-Match: $etag"

    curl -sS --fail -D "$work/head" -o "$work/got/asked" -H 'Accept-Encoding: gzip' "$site/$path"
    if [ "$(header Content-Encoding "$work/head")" = gzip ]; then
        copies=$((copies + 1))
        gzip -dc <"$work/got/asked" | cmp -s - "$file" || fail "$path: a gzip copy of other bytes"
        [ "$(wc -c <"$work/got/asked")" -lt "$(wc -c <"$file")" ] || fail "$path: a larger copy"
        gzip_etag=$(header ETag "$work/head")
        [ "$gzip_etag" != "$etag" ] || fail "$path: the copy under the file's own ETag"
        status=$(curl -sS -o "$work/got/none" -w '%{http_code}' -H 'Accept-Encoding: gzip' \
            -H "If-None-Match: $gzip_etag" "$site/$path")
        [ "$status" = 304 ] || fail "$path: $status to If-None-Match: $gzip_etag"
    else
        cmp -s "$work/got/asked" "$file" || fail "$path: other bytes than $file, asked for gzip"
    fi
done
echo "$(echo "$paths" | wc -l) files, $copies of them in gzip"
# Text gains, WOFF2 is compressed already.
curl -sS -D "$work/head" -o "$work/got/asked" -H 'Accept-Encoding: gzip' "$site/vendor/jquery/jquery.min.js"
[ "$(header Content-Encoding "$work/head")" = gzip ] || fail "jQuery without its gzip copy"
curl -sS -D "$work/head" -o "$work/got/asked" -H 'Accept-Encoding: gzip' \
    "$site/vendor/font-awesome/fonts/fontawesome-webfont.woff2"
[ -z "$(header Content-Encoding "$work/head")" ] || fail "WOFF2 in gzip"
[ "$(header Content-Type "$work/head")" = font/woff2 ] || fail "WOFF2 as $(header Content-Type "$work/head")"
# A %00 empties the target, which no table has (400).
for request in "/ 200" "/index.html?v=1 200" "/no-such-file 404" "/%zz 404" "/%00 400"; do
    target=${request% *} expected=${request#* }
    status=$(curl -sS -o "$work/got/none" -w '%{http_code}' "$site$target")
    [ "$status" = "$expected" ] || fail "$target: $status, not $expected"
done
status=$(curl -sS -o "$work/got/none" -w '%{http_code}' -X POST "$site/")
[ "$status" = 405 ] || fail "POST: $status"
# One range of a file, a range outside it, and HEAD, as the table answers them.
jquery=/usr/share/javascript/jquery/jquery.min.js
status=$(curl -sS -o "$work/got/part" -w '%{http_code}' -r 10-19 "$site/vendor/jquery/jquery.min.js")
[ "$status" = 206 ] && tail -c +11 "$jquery" | head -c 10 | cmp -s - "$work/got/part" ||
    fail "bytes 10-19: $status, or other bytes"
curl -sS -D "$work/head" -o "$work/got/none" -H 'Range: bytes=99999999-' \
    "$site/vendor/jquery/jquery.min.js"
[ "$(header Content-Range "$work/head")" = "bytes */$(wc -c <"$jquery")" ] ||
    fail "a range past the end: $(header Content-Range "$work/head")"
curl -sS -I -o "$work/head" "$site/vendor/jquery/jquery.min.js"
[ "$(header Content-Length "$work/head")" = "$(wc -c <"$jquery")" ] || fail "HEAD: another length"

# The page, as a browser loads it, once in each coding and once in none.
everything="loaded: jquery bootstrap-js bootstrap-css font-awesome-css site-css font-awesome-font"
python3 "$source_dir/tests/consumer/browser.py" "$site/" "$work/browser" "$everything" ||
    fail "the page did not load all it uses in each coding"

# Over HTTPS, with a certificate of the user's own: the same page, and no plain HTTP beside it.
kill $server
wait $server 2>/dev/null || :
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$work/key.pem" -out "$work/cert.pem" -days 2 \
    -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 2>"$work/openssl.log" ||
    fail "openssl made no certificate: $(cat "$work/openssl.log")"
: >"$work/port"
"$work/build/server" 0 "$work/cert.pem" "$work/key.pem" >"$work/port" &
server=$!
i=0
until [ -s "$work/port" ]; do
    i=$((i + 1))
    [ $i -lt 100 ] || fail "the server did not start over HTTPS"
    sleep 0.1
done
secure="https://127.0.0.1:$(cat "$work/port")"
curl -sS --fail --cacert "$work/cert.pem" -o "$work/got/secure" "$secure/"
cmp -s "$work/got/secure" "$source_dir/examples/server/web/index.html" ||
    fail "HTTPS: other bytes than index.html"
! curl -sS -o /dev/null "http://127.0.0.1:$(cat "$work/port")/" 2>/dev/null ||
    fail "plain HTTP answered beside HTTPS"
spki=$(openssl x509 -in "$work/cert.pem" -pubkey -noout | openssl pkey -pubin -outform der |
    openssl dgst -sha256 -binary | base64)
python3 "$source_dir/tests/consumer/browser.py" "$secure/" "$work/browser-secure" "$everything" \
    "$spki" || fail "over HTTPS, the page did not load all it uses in each coding"
