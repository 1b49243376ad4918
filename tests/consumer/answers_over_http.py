#!/usr/bin/env python3
"""Sends each request of tests/tool/checks/requests.txt with curl to the example server (on
libmicrohttpd) and to a server on each adapter the installed vortell has, each built against it to
serve the tree that table is of, and checks each answer as RFC 9110 gives it: the status, the
coding, the ETag (the SHA-256 of what is sent, a copy's own), the range and its bytes, the
lengths, the headers a status has; no header twice. A request with no / in front, or a method in
lower case, is not sent: no HTTP request holds the first, and cpp-httplib answers the second 400
itself, as it does any method it does not know, so that those (501) go to the servers on
libmicrohttpd alone. A header sent twice is one list to each adapter; Host is one, and Date is sent. Then each adapter serves a
table of the bare bytes, without ETags, types or copies: each file whole, a range of it, HEAD and
a path it has not.
  answers_over_http.py <vortell source> <installed vortell> <scratch folder>
Run by needs.sh, which looks for curl, brotli and zstd; skipped (77) where vortell has no adapter
of one library, after checking the other, or failed under CI."""
import email.utils
import hashlib
import os
import re
import shutil
import socket
import subprocess
import sys
import time

source, prefix, work = sys.argv[1:4]
decompress = {"gzip": ["gzip", "-dc"], "br": ["brotli", "-dc"], "zstd": ["zstd", "-dcq"]}

shutil.rmtree(work, ignore_errors=True)
tree = os.path.join(work, "tree")
os.makedirs(os.path.join(tree, "docs"))
files = {
    "index.html": "".join(f"<p>line {i % 7}</p>\n" for i in range(1, 201)).encode(),
    "docs/a.css": "".join(f"p {{ margin: {i % 5}px }}\n" for i in range(1, 301)).encode(),
    "img.bin": os.urandom(1000),
    "empty.txt": b"",
}
files["docs/index.html"] = files["index.html"]
for path, data in files.items():
    with open(os.path.join(tree, path), "wb") as out:
        out.write(data)


def build(name, project, *options):
    """The folder `project` is built in to serve tree/, configured with `options`."""
    folder = os.path.join(work, name)
    # Release, whose optimizer warns of more than a build without one.
    configured = subprocess.run(
        ["cmake", "-S", project, "-B", folder, f"-DCMAKE_PREFIX_PATH={prefix}", f"-DSITE={tree}",
         "-DCMAKE_BUILD_TYPE=Release", *options], capture_output=True, text=True)
    built = configured.returncode == 0 and subprocess.run(
        ["cmake", "--build", folder], capture_output=True, text=True)
    if not built or built.returncode != 0:
        sys.exit(f"{name}: the build failed:\n{configured.stdout}{configured.stderr}"
                 + (f"{built.stdout}{built.stderr}" if built else ""))
    return folder


def serving(program, check):
    """The failures `check` finds in the answers of `program`, started on a free port."""
    server = subprocess.Popen([program], stdout=subprocess.PIPE, text=True)
    try:
        return check(f"http://127.0.0.1:{server.stdout.readline().strip()}")
    finally:
        server.kill()
        server.wait()


def fetch(site, method, path, headers):
    """curl's answer: the status, the headers by lowercase name (a list each), the body."""
    command = ["curl", "-sS", "--path-as-is", "--max-time", "10", "-D", "-", "-o",
               os.path.join(work, "body")]
    command += ["--head"] if method == "HEAD" else ["-X", method]
    for name, value in headers.items():
        if value is not None:
            command += ["-H", f"{name}: {value}" if value else f"{name};"]
    # curl writes no file where no body comes, and writes HEAD's headers as one.
    if os.path.exists(os.path.join(work, "body")):
        os.remove(os.path.join(work, "body"))
    head = subprocess.run(command + [site + path], capture_output=True, check=True).stdout
    body = b""
    if method != "HEAD" and os.path.exists(os.path.join(work, "body")):
        with open(os.path.join(work, "body"), "rb") as got:
            body = got.read()
    lines = head.decode("latin-1").split("\r\n")
    fields = {}
    for line in lines[1:]:
        if ":" in line:
            name, value = line.split(":", 1)
            fields.setdefault(name.strip().lower(), []).append(value.strip())
    return int(lines[0].split()[1]), fields, body


def check(site, every_method=True):
    """The failures of the table's requests sent to `site`; a method no server knows only where
    `every_method`, the library passing one to the table."""
    failures, copies = [], {}

    def representation(path, coding):
        """The bytes a GET of `path` in `coding` sends whole, a copy checked against its file."""
        data = files[path]
        if coding is None:
            return data
        if (path, coding) not in copies:
            status, fields, body = fetch(site, "GET", "/" + path, {"Accept-Encoding": coding})
            plain = subprocess.run(decompress[coding], input=body, capture_output=True).stdout
            if status != 200 or fields.get("content-encoding") != [coding] or plain != data:
                failures.append(f"/{path}: its {coding} copy is not the file")
            copies[(path, coding)] = body
        return copies[(path, coding)]

    with open(os.path.join(source, "tests/tool/checks/requests.txt")) as table:
        rows = [line.rstrip("\n").split("\t") for line in table if line[0] not in "#\n"]
    for row in rows:
        method, path, accept, none_match, range_, if_range, status, coding, part, varies = [
            None if value == "-" else "" if value == '""' else value for value in row]
        if not path.startswith("/") or method != method.upper() or (
                status == "501" and not every_method):
            continue
        name = {"/": "index.html", "/docs/": "docs/index.html"}.get(path, path[1:])
        status = int(status)
        coding = {"copy": "br", None: None}.get(coding, coding)
        data = representation(name, coding) if status in (200, 206, 304, 416) else b""
        etag = '"' + hashlib.sha256(data).hexdigest() + '"'

        def condition(text):
            if text is None or not text.endswith("="):
                return text
            return text[:-2 if text.endswith("W=") else -1] + (
                "W/" if text.endswith("W=") else "") + etag

        got, fields, body = fetch(site, method, path, {
            "Accept-Encoding": accept, "If-None-Match": condition(none_match), "Range": range_,
            "If-Range": condition(if_range)})
        first, last = 0, len(data) - 1
        if part not in ("all", None):
            low, high = part.split("-")
            first = len(data) - int(high) if not low else int(low)
            last = int(high) if low and high else len(data) - 1
        wrong = []
        if got != status:
            wrong.append(f"status {got}")
        for field, values in fields.items():
            if len(values) > 1:
                wrong.append(f"{field} {len(values)} times")
        one = {field: values[-1] for field, values in fields.items()}
        if one.get("content-encoding") != (coding if status in (200, 206, 416) else None):
            wrong.append(f"Content-Encoding {one.get('content-encoding')}")
        if ("vary" in one) != (varies == "yes"):
            wrong.append(f"Vary {one.get('vary')}")
        if status in (200, 206, 304, 416) and one.get("etag") != etag:
            wrong.append(f"ETag {one.get('etag')}")
        expected = data[first:last + 1] if status in (200, 206) else b""
        if body != (expected if method == "GET" else b""):
            wrong.append(f"a body of {len(body)} bytes, not {len(expected)}")
        if status != 304 and one.get("content-length") != str(len(expected)):
            wrong.append(f"Content-Length {one.get('content-length')}")
        if status == 304 and one.get("content-length") not in (None, str(len(data))):
            wrong.append(f"Content-Length {one.get('content-length')} in a 304")
        range_sent = {206: f"bytes {first}-{last}/{len(data)}", 416: f"bytes */{len(data)}"}
        if one.get("content-range") != range_sent.get(status):
            wrong.append(f"Content-Range {one.get('content-range')}")
        if status in (200, 206) and "content-type" not in one:
            wrong.append("no Content-Type")
        if (status == 301) != (one.get("location") == "/docs/"):
            wrong.append(f"Location {one.get('location')}")
        if (status == 405) != ("allow" in one):
            wrong.append(f"Allow {one.get('allow')}")
        if wrong:
            failures.append(f"{method} {path} {row[2:6]}: " + ", ".join(wrong))
    # A decoded %00 finds no file, whichever way the library decodes it.
    got, _, _ = fetch(site, "GET", "/index.html%00x", {})
    if got not in (400, 404):
        failures.append(f"/index.html%00x: status {got}")
    return failures


def check_bare(site):
    """The failures of a table without ETags, types or copies, at `site`."""
    failures = []
    for path, data in files.items():
        for method, range_, status, expected in (("GET", None, 200, data),
                                                 ("HEAD", None, 200, b""),
                                                 ("GET", "bytes=-5", 206, data[-5:])):
            if status == 206 and not data:
                status = 416
                expected = b""
            got, fields, body = fetch(site, method, "/" + path,
                                      {"Accept-Encoding": "gzip, br", "Range": range_})
            one = {field: values[-1] for field, values in fields.items()}
            length = len(data) if method == "HEAD" else len(expected)
            if (got, body, one.get("content-length")) != (status, expected, str(length)) or (
                    "etag" in one or "content-encoding" in one or "vary" in one):
                failures.append(f"{method} /{path} {range_}: {got}, {len(body)} bytes, {one}")
    got, _, _ = fetch(site, "GET", "/nothing", {})
    if got != 404:
        failures.append(f"/nothing: status {got}")
    return failures


def raw(site, request):
    """The status and the headers by lowercase name (a list each) that `site` answers the bytes
    `request` with, on a connection of their own: what curl would mend is sent as it is."""
    host, port = site.rsplit("/", 1)[1].split(":")
    with socket.create_connection((host, int(port)), timeout=10) as connection:
        connection.sendall(request)
        got = b""
        while b"\r\n\r\n" not in got:
            more = connection.recv(65536)
            if not more:
                break
            got += more
    lines = got.split(b"\r\n\r\n")[0].decode("latin-1").split("\r\n")
    fields = {}
    for line in lines[1:]:
        name, _, value = line.partition(":")
        fields.setdefault(name.strip().lower(), []).append(value.strip())
    return int(lines[0].split()[1]) if lines[0].startswith("HTTP/") else 0, fields


def check_host_and_date(site):
    """The failures of RFC 9112's Host (an HTTP/1.1 request without one, and any with two, are
    answered 400) and of RFC 9110's Date, in IMF-fixdate and the time now, on every answer."""
    failures = []
    fixdate = re.compile(r"(Mon|Tue|Wed|Thu|Fri|Sat|Sun), \d\d (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|"
                         r"Sep|Oct|Nov|Dec) \d{4} \d\d:\d\d:\d\d GMT")
    # A later HTTP/1 is read as 1.1, or refused; a method no library knows is refused by one
    # (400) or answered 501: a status of its own, but with Date.
    for request, wanted in ((b"GET /index.html HTTP/1.1\r\nHost: a\r\n\r\n", 200),
                            (b"GET /index.html HTTP/1.1\r\n\r\n", 400),
                            (b"GET /index.html HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n", 400),
                            (b"GET /index.html HTTP/1.0\r\n\r\n", 200),
                            (b"GET /index.html HTTP/1.2\r\n\r\n", 400),
                            (b"GET http://a/index.html HTTP/1.1\r\nHost: a\r\n\r\n", 200),
                            (b"GET HTTP://a:80/docs/ HTTP/1.1\r\nHost: a\r\n\r\n", 200),
                            (b"GET http://a HTTP/1.1\r\nHost: a\r\n\r\n", 200),
                            (b"BREW /index.html HTTP/1.1\r\nHost: a\r\n\r\n", None)):
        status, fields = raw(site, request)
        dates = fields.get("date", [])
        said = request.decode().replace("\r\n", " ").strip()
        if wanted is not None and status != wanted:
            failures.append(f"{said}: status {status}, not {wanted}")
        # The absolute form is answered with the file of its path.
        if request.startswith(b"GET http") and wanted == 200 and fields.get(
                "content-length") != [str(len(files["index.html"]))]:
            failures.append(f"{said}: Content-Length {fields.get('content-length')}")
        if len(dates) != 1 or not fixdate.fullmatch(dates[0]) or abs(
                email.utils.parsedate_to_datetime(dates[0]).timestamp() - time.time()) > 60:
            failures.append(f"{said}: Date {dates}")
    return failures


def check_joined(site):
    """The failures of a header sent twice, which each adapter reads as one list (RFC 9110, 5.3):
    an If-None-Match of another ETag, then one of the file's, is answered 304; an Accept-Encoding
    that weighs the file's own bytes low, then one that takes gzip, is answered in gzip."""
    _, fields, _ = fetch(site, "GET", "/index.html", {})
    failures = []
    for headers, wanted, said in (
            (['If-None-Match: "other"', f"If-None-Match: {fields['etag'][0]}"], "304 ",
             "If-None-Match sent twice"),
            (["Accept-Encoding: identity;q=0.1", "Accept-Encoding: gzip"], "200 gzip",
             "Accept-Encoding sent twice")):
        command = ["curl", "-sS", "--max-time", "10", "-o", os.path.join(work, "body"), "-w",
                   "%{http_code} %header{content-encoding}"]
        for header in headers:
            command += ["-H", header]
        got = subprocess.run(command + [site + "/index.html"], capture_output=True, text=True,
                             check=True).stdout
        if got != wanted:
            failures.append(f"{said}: {got}")
    return failures


adapters = build("adapters", os.path.join(source, "tests/consumer/adapters"))
bare = build("bare", os.path.join(source, "tests/consumer/adapters"), "-DCOLUMNS=")
servers = []
if os.path.exists(os.path.join(adapters, "server_mhd")):
    example = build("example", os.path.join(source, "examples/server"))
    servers.append(("the example server", os.path.join(example, "server"),
                    lambda site: check(site) + check_joined(site) + check_host_and_date(site)))
for adapter in ("httplib", "mhd"):
    if os.path.exists(os.path.join(adapters, f"server_{adapter}")):
        servers.append((f"{adapter}", os.path.join(adapters, f"server_{adapter}"),
                        lambda site, mhd=adapter == "mhd": check(site, mhd) + check_joined(site) +
                        check_host_and_date(site)))
        servers.append((f"{adapter}, a bare table", os.path.join(bare, f"server_{adapter}"),
                        check_bare))
missing = [adapter for adapter in ("httplib", "mhd")
           if not os.path.exists(os.path.join(adapters, f"server_{adapter}"))]
bad = False
for name, program, checked_by in servers:
    failures = serving(program, checked_by)
    print(f"{name}: {len(failures)} answers otherwise")
    for failure in failures:
        print("  " + failure)
    bad |= bool(failures)
if not bad and missing:
    # Passed, but for adapters it could not build: skipped, saying which, or under CI, where
    # tests/run installs their libraries and pkg-config, failed.
    print(f"SKIPPED: no server on {', '.join(missing)}: needs pkg-config and libcpp-httplib-dev, "
          "libmicrohttpd-dev")
    sys.exit(1 if os.environ.get("CI") == "true" else 77)
sys.exit(1 if bad else 0)
