#!/usr/bin/env python3
"""Builds examples/server against the installed vortell and starts it on the loopback interface,
then holds IDLE connections that send nothing and DRIPPING ones that send a request's head a
byte a second, as a client that means harm does; meanwhile each of ten new clients must be
answered in full within five seconds. Every connection is closed and the server stopped,
whatever the outcome.
  slow_clients.py <vortell source> <installed vortell> <scratch folder> [IDLE [DRIPPING]]
Run by needs.sh, which looks for python3; IDLE is 2,000 and DRIPPING 32 where none are given."""
import os
import resource
import shutil
import socket
import subprocess
import sys
import threading
import time

source, prefix, work = sys.argv[1:4]
idle = int(sys.argv[4]) if len(sys.argv) > 4 else 2000
dripping = int(sys.argv[5]) if len(sys.argv) > 5 else 32

# A descriptor for each connection held, and some.
soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
wanted = idle + dripping + 256
if hard != resource.RLIM_INFINITY and hard < wanted:
    print(f"SKIPPED: needs {wanted} descriptors, and this process may have {hard}")
    sys.exit(1 if os.environ.get("CI") == "true" else 77)
resource.setrlimit(resource.RLIMIT_NOFILE, (max(soft, wanted), hard))

shutil.rmtree(work, ignore_errors=True)
built = subprocess.run(["cmake", "-S", os.path.join(source, "examples/server"), "-B", work,
                        f"-DCMAKE_PREFIX_PATH={prefix}"], capture_output=True, text=True)
if built.returncode == 0:
    built = subprocess.run(["cmake", "--build", work], capture_output=True, text=True)
if built.returncode != 0:
    sys.exit(f"the example server did not build:\n{built.stdout}{built.stderr}")


def answered(port):
    """Whether a new client's GET of / is answered 200 in full within five seconds."""
    deadline = time.monotonic() + 5
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=5) as client:
            client.sendall(b"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n")
            got = b""
            while time.monotonic() < deadline:
                client.settimeout(max(deadline - time.monotonic(), 0.01))
                more = client.recv(65536)
                if not more:
                    break
                got += more
    except OSError:
        return False
    head, _, body = got.partition(b"\r\n\r\n")
    lines = head.decode("latin-1").split("\r\n")
    length = [line.split(":", 1)[1].strip() for line in lines
              if line.lower().startswith("content-length:")]
    return lines[0].startswith("HTTP/1.1 200") and length == [str(len(body))]


server = subprocess.Popen([os.path.join(work, "server")], stdout=subprocess.PIPE, text=True)
held = []
stop = threading.Event()
try:
    port = int(server.stdout.readline())
    for _ in range(idle):
        held.append(socket.create_connection(("127.0.0.1", port), timeout=5))
    slow = [socket.create_connection(("127.0.0.1", port), timeout=5) for _ in range(dripping)]
    held += slow

    def drip():
        """A byte a second on each slow connection, of a head that never ends."""
        head = b"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: " + b"a" * 10000
        at = 0
        while not stop.wait(1):
            for connection in slow:
                try:
                    connection.send(head[at:at + 1])
                except OSError:
                    pass
            at = min(at + 1, len(head) - 1)

    dripper = threading.Thread(target=drip)
    dripper.start()
    time.sleep(2)
    count = sum(answered(port) for _ in range(10))
    stop.set()
    dripper.join()
    print(f"{count} of 10 new clients answered beside {idle} idle and {dripping} dripping")
    sys.exit(0 if count == 10 else 1)
finally:
    stop.set()
    for connection in held:
        connection.close()
    server.terminate()
    try:
        server.wait(timeout=10)
    except subprocess.TimeoutExpired:
        server.kill()
        server.wait()
