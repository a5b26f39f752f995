#!/usr/bin/env python3
"""Лимварь's extension in the real Chromium, end to end: the host registered
with `limvar browsers --register` in a home folder of the test's, the
extension loaded unpacked into a fresh profile, a page served from loopback,
and the extension's own add, has and find run in its service worker through
the DevTools protocol (over --remote-debugging-pipe); the line read back from
Murvik.txt on disk. Run it in a network namespace of its own
(tests/care/in_net_namespace.sh): Chromium then reaches nothing but lo.

Usage: chromium_e2e.py LIMVAR EXTENSION_FOLDER. Exits 77 (skipped) where no
Chromium is installed."""

import fcntl
import json
import os
import shutil
import subprocess
import sys
import time

from browser_world import (PAGE_TITLE, PATIENCE, fail, read_list, register, run_browser,
                           serve_page, test_world)

EXTENSION_ID = "caplhgkfmjgjllmghkibfnjmconolgaa"
LINK_TEXT = "Другая страница"


class DevTools:
    """The DevTools protocol over the pipe: NUL-terminated JSON messages."""

    def __init__(self, to_browser, from_browser):
        self.out = os.fdopen(to_browser, "wb", buffering=0)
        self.inp = os.fdopen(from_browser, "rb", buffering=0)
        self.buffer = b""
        self.next_id = 0

    def _message(self):
        while b"\0" not in self.buffer:
            chunk = self.inp.read(65536)
            if not chunk:
                raise RuntimeError("the browser closed the DevTools pipe")
            self.buffer += chunk
        raw, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(raw)

    def call(self, method, session=None, **params):
        self.next_id += 1
        if os.environ.get("LIMVAR_E2E_TRACE"): print("->", method, params, file=sys.stderr)
        message = {"id": self.next_id, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        self.out.write(json.dumps(message).encode() + b"\0")
        while True:
            answer = self._message()
            if answer.get("id") == self.next_id:
                if "error" in answer:
                    raise RuntimeError(f"{method}: {answer['error']}")
                return answer["result"]


def high_pipe():
    """A pipe whose ends are above the numbers 3 and 4 that the browser's
    ends are moved to."""
    ends = []
    for fd in os.pipe():
        ends.append(fcntl.fcntl(fd, fcntl.F_DUPFD_CLOEXEC, 10))
        os.close(fd)
    return ends


def main():
    limvar, extension = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    chromium = shutil.which("chromium")
    if not chromium:
        print("skipped: no chromium here (Debian's package chromium, make deps-test)")
        return 77
    work, env = test_world("limvar-chromium-")
    profile = f"{work}/config/chromium"
    os.makedirs(profile)
    # Chromium reads the user's manifests from its profile's
    # NativeMessagingHosts, here ~/.config/chromium's.
    list_file = register(limvar, env, "Chromium")
    server, base = serve_page(f"<p><a id=other href=/other?x=1>{LINK_TEXT}</a></p>")
    page = f"{base}/page"
    other = f"{base}/other?x=1"

    commands_r, commands_w = high_pipe()
    events_r, events_w = high_pipe()
    args = [chromium, "--headless=new", "--disable-gpu", "--no-first-run",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--disable-quic", "--no-default-browser-check", f"--user-data-dir={profile}",
            f"--disable-extensions-except={extension}", f"--load-extension={extension}",
            "--enable-unsafe-extension-debugging", "--remote-debugging-pipe", "about:blank"]
    if os.geteuid() == 0:
        args.insert(1, "--no-sandbox")

    def pipes():
        os.dup2(commands_r, 3)
        os.dup2(events_w, 4)

    def start(log):
        # The browser's ends move to 3 and 4 in the child; every other
        # descriptor of this process is closed on exec already (Python
        # makes them so).
        browser = subprocess.Popen(args, env=env, stdout=log, stderr=log, close_fds=False,
                                   preexec_fn=pipes)
        os.close(commands_r)
        os.close(events_w)
        return browser

    return run_browser(work, "chromium", start,
                       lambda: run(DevTools(commands_w, events_r), page, other, list_file),
                       server)


def service_worker(devtools):
    deadline = time.monotonic() + PATIENCE
    url = f"chrome-extension://{EXTENSION_ID}/background.js"
    while time.monotonic() < deadline:
        for target in devtools.call("Target.getTargets")["targetInfos"]:
            if target["type"] == "service_worker" and target["url"] == url:
                session = devtools.call("Target.attachToTarget", targetId=target["targetId"],
                                        flatten=True)["sessionId"]
                devtools.call("Runtime.runIfWaitingForDebugger", session=session)
                return session
        time.sleep(0.1)
    fail(f"the extension's service worker {url} never started")


def evaluate(devtools, session, expression):
    result = devtools.call("Runtime.evaluate", session=session, awaitPromise=True,
                           returnByValue=True,
                           expression=f"(async () => JSON.stringify((await ({expression})) ?? null))()")
    if "exceptionDetails" in result:
        fail(f"{expression}: {json.dumps(result['exceptionDetails'], ensure_ascii=False)}")
    return json.loads(result["result"]["value"])


def run(devtools, page, other, list_file):
    session = service_worker(devtools)
    devtools.call("Target.createTarget", url=page)
    tab = f"chrome.tabs.query({{url: {json.dumps(page)}, status: 'complete'}}).then(t => t[0])"
    deadline = time.monotonic() + PATIENCE
    while evaluate(devtools, session, tab) is None:
        if time.monotonic() > deadline:
            fail(f"{page} never loaded")
        time.sleep(0.1)

    # The toolbar button's action on the page's tab.
    added = evaluate(devtools, session, f"{tab}.then(t => limvar.addTab(t))")
    expected_line = f"{page} {PAGE_TITLE}"
    if added.get("added") is not True or added.get("line") != expected_line:
        fail(f"add answered {added}")
    expected = (expected_line + "\r\n").encode("cp1251")
    if read_list(list_file) != expected:
        fail(f"Murvik.txt holds {read_list(list_file)!r}, not {expected!r}")
    badge = evaluate(devtools, session, f"{tab}.then(t => chrome.action.getBadgeText({{tabId: t.id}}))")
    if badge != "✓":
        fail(f"the badge shows {badge!r} after the add")

    has = evaluate(devtools, session, f"limvar.ask({{request: 'has', address: {json.dumps(page)}}})")
    if has.get("has") is not True or has.get("line") != expected_line:
        fail(f"has answered {has}")
    found = evaluate(devtools, session, "limvar.find('БОРЩ')")
    if [line["address"] for line in found] != [page]:
        fail(f"find answered {found}")

    again = evaluate(devtools, session, f"{tab}.then(t => limvar.addTab(t))")
    if again.get("added") is not False or read_list(list_file) != expected:
        fail(f"a second add answered {again} and left {read_list(list_file)!r}")

    # The link menu's action. Its text is read from the page only with the
    # access a real click on the menu item gives (activeTab), which the
    # DevTools protocol cannot give: here the link's address comes alone, as
    # when a page cannot be read.
    link = evaluate(devtools, session,
                    f"{tab}.then(t => limvar.addLink({{linkUrl: {json.dumps(other)}, frameId: 0}}, t))")
    expected += f"{other}\r\n".encode("cp1251")
    if link.get("added") is not True or read_list(list_file) != expected:
        fail(f"the link's add answered {link} and left {read_list(list_file)!r}")
    # What choosing a line in the address bar's list opens, as ">>" would.
    for address, url in (("https://a.invalid/x", "https://a.invalid/x"),
                         ("www.a.invalid", "http://www.a.invalid"),
                         ("ftp.a.invalid/f", "ftp://ftp.a.invalid/f"),
                         ("C:\\Мои файлы\\a.txt", "file:///C:/Мои файлы/a.txt")):
        opened = evaluate(devtools, session, f"limvar.openable({json.dumps(address)})")
        if opened != url:
            fail(f"{address} opens as {opened}, not {url}")
    print("chromium: add, badge, has, find, second add, link add, omnibox targets: all as expected")
    return 0


if __name__ == "__main__":
    sys.exit(main())
