#!/usr/bin/env python3
"""Opens a page in headless Chromium once for each coding, Chromium made to accept that one alone
(and once none), through the DevTools protocol on a pipe, and checks that the page and every part
of it loaded, each answered 200, in that coding where a copy was sent, and that the page's own
script says what it loaded.
  browser.py <url> <scratch folder> <what the page's #loaded says when all loaded> [<SPKI>]
SPKI, the base64 of the SHA-256 of a certificate's public key, is one Chromium is to trust, for
a page served over HTTPS with a certificate of its own."""
import json
import os
import subprocess
import sys
import time

url, work, loaded = sys.argv[1:4]
trusted = [f"--ignore-certificate-errors-spki-list={sys.argv[4]}"] if len(sys.argv) > 4 else []
commands_in, commands_out = os.pipe()
answers_in, answers_out = os.pipe()


def wire_pipes():
    """Chromium reads the protocol from descriptor 3 and writes it to 4, left open for it."""
    commands, answers = os.dup(commands_in), os.dup(answers_out)
    os.dup2(commands, 3)
    os.dup2(answers, 4)


os.makedirs(work, exist_ok=True)
# Chromium's sandbox cannot start as root; an ordinary user keeps it. Nothing reaches past this
# machine: no background fetches, no first-run pages.
sandbox = ["--no-sandbox"] if hasattr(os, "geteuid") and os.geteuid() == 0 else []
browser = subprocess.Popen(
    ["chromium", "--headless", *sandbox, "--disable-gpu", "--disable-quic", "--no-first-run",
     "--disable-background-networking", "--disable-component-update", "--disable-sync",
     "--remote-debugging-pipe", f"--user-data-dir={os.path.join(work, 'profile')}", *trusted,
     "about:blank"],
    preexec_fn=wire_pipes, close_fds=False, stdout=subprocess.DEVNULL,
    stderr=open(os.path.join(work, "chromium.log"), "wb"), env=dict(os.environ, HOME=work))
os.close(commands_in)
os.close(answers_out)
pending = b""
events = []
next_id = 0


def send(method, params=None, session=None):
    """The result of a command, the events that come meanwhile kept in `events`."""
    global next_id, pending
    next_id += 1
    message = {"id": next_id, "method": method, "params": params or {}}
    if session:
        message["sessionId"] = session
    os.write(commands_out, json.dumps(message).encode() + b"\0")
    while True:
        while b"\0" not in pending:
            chunk = os.read(answers_in, 65536)
            if not chunk:
                sys.exit(f"chromium went away: {open(os.path.join(work, 'chromium.log')).read()}")
            pending += chunk
        text, pending = pending.split(b"\0", 1)
        reply = json.loads(text)
        if reply.get("id") == next_id:
            if "error" in reply:
                sys.exit(f"{method}: {reply['error']}")
            return reply["result"]
        events.append(reply)


def load(codings):
    """What went wrong loading the page with Chromium accepting `codings` alone."""
    target = send("Target.createTarget", {"url": "about:blank"})["targetId"]
    session = send("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
    for method, params in (("Network.enable", {}), ("Page.enable", {}),
                           ("Network.setCacheDisabled", {"cacheDisabled": True}),
                           ("Network.setExtraHTTPHeaders",
                            {"headers": {"Accept-Encoding": codings[0] if codings else
                                         "identity"}})):
        send(method, params, session)
    del events[:]
    send("Page.navigate", {"url": url}, session)
    said = ""
    deadline = time.monotonic() + 20
    while said != loaded and time.monotonic() < deadline:
        time.sleep(0.1)
        said = send("Runtime.evaluate", {"expression": "document.getElementById('loaded')"
                                         ".textContent", "returnByValue": True},
                    session)["result"].get("value", "")
    wrong = [] if said == loaded else [f"the page says {said!r}"]
    answered = {}
    for event in events:
        params = event.get("params", {})
        if event.get("method") == "Network.responseReceived":
            response = params["response"]
            headers = {name.lower(): value for name, value in response["headers"].items()}
            answered[response["url"]] = (response["status"], headers.get("content-encoding"))
        elif event.get("method") == "Network.loadingFailed":
            wrong.append(f"{params.get('errorText')} for request {params.get('requestId')}")
    for part, (status, coding) in sorted(answered.items()):
        # The browser's own asking for an icon, which the page does not name.
        if part.endswith("/favicon.ico"):
            continue
        if status != 200 or (coding is not None and [coding] != codings):
            wrong.append(f"{part}: {status} in {coding}")
    in_coding = sum(1 for _, coding in answered.values() if coding is not None)
    answered.pop(url + "favicon.ico", None)
    if codings and in_coding == 0:
        wrong.append(f"nothing sent in {codings[0]}")
    send("Target.closeTarget", {"targetId": target})
    print(f"{codings[0] if codings else 'identity'}: {len(answered)} parts, {in_coding} in it")
    return wrong


failures = []
try:
    for codings in (["gzip"], ["br"], ["zstd"], []):
        failures += load(codings)
finally:
    browser.kill()
    browser.wait()
for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
