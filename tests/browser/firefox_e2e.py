#!/usr/bin/env python3
"""Лимварь's extension in the real Firefox ESR, end to end: the host
registered with `limvar browsers --register` in a home folder of the test's,
the .xpi installed as a temporary add-on over Marionette, a page served from
loopback, and the extension's own add, has and find run in one of its pages;
the line read back from Murvik.txt on disk. Run it in a network namespace of
its own (tests/care/in_net_namespace.sh).

Usage: firefox_e2e.py LIMVAR XPI. Exits 77 (skipped) where no firefox-esr is
installed."""

import json
import os
import shutil
import socket
import subprocess
import sys
import time

from browser_world import (PAGE_TITLE, PATIENCE, fail, read_list, register, run_browser,
                           serve_page, test_world)

ADDON_ID = "limvar@limvar.invalid"
# The extension's moz-extension:// host, fixed in the profile so that its
# pages can be opened by address.
ADDON_UUID = "5f0c3c1e-9a41-4c53-9a5e-6d1b2f6a7c01"
EXTENSION_PAGE = f"moz-extension://{ADDON_UUID}/_generated_background_page.html"
MARIONETTE_PORT = 2828


class Marionette:
    """Marionette's protocol: "length:json" packets, commands [0, id, name,
    parameters], answers [1, id, error, result]."""

    def __init__(self, port):
        deadline = time.monotonic() + PATIENCE
        while True:
            try:
                self.sock = socket.create_connection(("127.0.0.1", port))
                break
            except OSError:
                if time.monotonic() > deadline:
                    raise RuntimeError("Marionette never listened")
                time.sleep(0.2)
        self.buffer = b""
        self.next_id = 0
        self._packet()  # the greeting

    def _packet(self):
        while b":" not in self.buffer:
            self._more()
        length, rest = self.buffer.split(b":", 1)
        n = int(length)
        self.buffer = rest
        while len(self.buffer) < n:
            self._more()
        packet, self.buffer = self.buffer[:n], self.buffer[n:]
        return json.loads(packet)

    def _more(self):
        chunk = self.sock.recv(65536)
        if not chunk:
            raise RuntimeError("Firefox closed Marionette's connection")
        self.buffer += chunk

    def call(self, name, **parameters):
        self.next_id += 1
        data = json.dumps([0, self.next_id, name, parameters]).encode()
        self.sock.sendall(str(len(data)).encode() + b":" + data)
        while True:
            answer = self._packet()
            if answer[0] == 1 and answer[1] == self.next_id:
                if answer[2]:
                    raise RuntimeError(f"{name}: {answer[2]}")
                return answer[3]


def main():
    limvar, xpi = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    firefox = shutil.which("firefox-esr") or shutil.which("firefox")
    if not firefox:
        print("skipped: no firefox-esr here (Debian's package firefox-esr, make deps-test)")
        return 77
    work, env = test_world("limvar-firefox-", MOZ_HEADLESS="1")
    os.makedirs(f"{work}/home/.mozilla")
    profile = f"{work}/profile"
    os.makedirs(profile)
    prefs = {
        "marionette.port": MARIONETTE_PORT,
        "extensions.webextensions.uuids": json.dumps({ADDON_ID: ADDON_UUID}),
        "browser.shell.checkDefaultBrowser": False,
        "datareporting.policy.dataSubmissionEnabled": False,
        "toolkit.telemetry.reportingpolicy.firstRun": False,
        "app.update.disabledForTesting": True,
        "browser.startup.homepage_override.mstone": "ignore",
    }
    with open(f"{profile}/user.js", "w") as f:
        for name, value in prefs.items():
            f.write(f"user_pref({json.dumps(name)}, {json.dumps(value)});\n")
    list_file = register(limvar, env, "Firefox")
    server, base = serve_page("<p>страница</p>")
    page = f"{base}/page"

    def start(log):
        return subprocess.Popen([firefox, "--headless", "--marionette",
                                 "--remote-allow-system-access", "--no-remote",
                                 "--profile", profile], env=env, stdout=log, stderr=log)

    return run_browser(work, "firefox", start,
                       lambda: run(Marionette(MARIONETTE_PORT), xpi, page, list_file), server)


def in_extension(marionette, expression, loading=False):
    """Runs expression (a promise, in the extension's own page) and gives its
    value. While the page is loading (loading=True), a script the page's
    navigation cut short gives None: asked again by the caller."""
    script = ("const [done] = arguments; const {limvar, browser} = window;"
              f" (async () => JSON.stringify((await ({expression})) ?? null))()"
              ".then(done, (e) => done(JSON.stringify({error: String(e)})));")
    value = marionette.call("WebDriver:ExecuteAsyncScript", script=script, args=[],
                            scriptTimeout=PATIENCE * 1000)["value"]
    if value is None:
        if loading:
            return None
        fail(f"{expression}: no answer (the extension's page went away)")
    result = json.loads(value)
    if isinstance(result, dict) and "error" in result and "ok" not in result:
        fail(f"{expression}: {result['error']}")
    return result


def run(marionette, xpi, page, list_file):
    marionette.call("WebDriver:NewSession", capabilities={})
    marionette.call("Addon:Install", path=xpi, temporary=True)
    marionette.call("WebDriver:Navigate", url=page)
    # A page of the extension's own, where its API and its functions are:
    # opened from the browser's chrome, as Marionette navigates to web pages
    # only.
    before = set(marionette.call("WebDriver:GetWindowHandles"))
    marionette.call("Marionette:SetContext", value="chrome")
    marionette.call("WebDriver:ExecuteScript", args=[], script=(
        "const w = Services.wm.getMostRecentWindow('navigator:browser');"
        f" w.gBrowser.selectedTab = w.gBrowser.addTab({json.dumps(EXTENSION_PAGE)},"
        " {triggeringPrincipal: Services.scriptSecurityManager.getSystemPrincipal()});"))
    marionette.call("Marionette:SetContext", value="content")
    deadline = time.monotonic() + PATIENCE
    while not (new := set(marionette.call("WebDriver:GetWindowHandles")) - before):
        if time.monotonic() > deadline:
            fail("the extension's page never opened")
        time.sleep(0.1)
    marionette.call("WebDriver:SwitchToWindow", handle=new.pop())
    while in_extension(marionette, "typeof limvar", loading=True) != "object":
        if time.monotonic() > deadline:
            fail("the extension's page never loaded its script")
        time.sleep(0.1)
    tab = f"browser.tabs.query({{}}).then(tabs => tabs.find(t => t.url === {json.dumps(page)}))"

    added = in_extension(marionette, f"{tab}.then(t => limvar.addTab(t))")
    expected_line = f"{page} {PAGE_TITLE}"
    if added.get("added") is not True or added.get("line") != expected_line:
        fail(f"add answered {added}")
    expected = (expected_line + "\r\n").encode("cp1251")
    if read_list(list_file) != expected:
        fail(f"Murvik.txt holds {read_list(list_file)!r}, not {expected!r}")
    badge = in_extension(marionette, f"{tab}.then(t => browser.action.getBadgeText({{tabId: t.id}}))")
    if badge != "✓":
        fail(f"the badge shows {badge!r} after the add")
    has = in_extension(marionette, f"limvar.ask({{request: 'has', address: {json.dumps(page)}}})")
    if has.get("has") is not True:
        fail(f"has answered {has}")
    found = in_extension(marionette, "limvar.find('БОРЩ')")
    if [line["address"] for line in found] != [page]:
        fail(f"find answered {found}")
    again = in_extension(marionette, f"{tab}.then(t => limvar.addTab(t))")
    if again.get("added") is not False or read_list(list_file) != expected:
        fail(f"a second add answered {again} and left {read_list(list_file)!r}")
    print("firefox: add, badge, has, find, second add: all as expected")
    return 0


if __name__ == "__main__":
    sys.exit(main())
