"""What the end-to-end tests of the extension share: a test's own folders
and environment, the program registered as a user registers it, pages
served from 127.0.0.2, and a browser run that leaves nothing behind."""

import http.server
import os
import shutil
import subprocess
import sys
import tempfile
import threading

PAGE_TITLE = "Борщ — рецепт"
# How long the browser may take to start or to load a page before the test
# gives up: a guard against a hang, not a measure of anything.
PATIENCE = 60


def fail(text):
    print("FAIL:", text)
    sys.exit(1)


def read_list(list_file):
    with open(list_file, "rb") as f:
        return f.read()


def test_world(prefix, **extra_env):
    """A fresh folder for the user's home, config and data folders, and the
    environment that points there."""
    work = tempfile.mkdtemp(prefix=prefix)
    env = dict(os.environ, HOME=f"{work}/home", XDG_CONFIG_HOME=f"{work}/config",
               XDG_DATA_HOME=f"{work}/data", XDG_CACHE_HOME=f"{work}/cache", **extra_env)
    os.makedirs(f"{work}/home")
    return work, env


def register(limvar, env, browser_name):
    """Registers the program as a user does; the list's path."""
    registered = subprocess.run([limvar, "browsers", "--register"], env=env,
                                capture_output=True, text=True)
    if registered.returncode != 0 or browser_name not in registered.stdout:
        fail(f"limvar browsers --register: {registered.stdout}{registered.stderr}")
    return f"{env['XDG_DATA_HOME']}/limvar/Murvik.txt"


def serve_page(body):
    """A server on 127.0.0.2 that answers every path with an HTML page of
    PAGE_TITLE and body."""
    page = (f"<!doctype html><html><head><meta charset=utf-8><title>{PAGE_TITLE}"
            f"</title></head><body>{body}</body></html>").encode("utf-8")

    class Pages(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            self.send_response(200)
            self.send_header("Content-Type", "text/html; charset=utf-8")
            self.send_header("Content-Length", str(len(page)))
            self.end_headers()
            self.wfile.write(page)

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.2", 0), Pages)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, f"http://127.0.0.2:{server.server_port}"


def run_browser(work, name, start, test, server):
    """Starts the browser (start(log) gives the process), runs test(), and
    whatever happens ends the browser and the server and removes work; on a
    failure it prints the end of the browser's log. The test's status."""
    log_path = f"{work}/{name}.log"
    log = open(log_path, "wb")
    browser = start(log)
    status = 1
    try:
        status = test()
    except (RuntimeError, OSError) as error:
        print("FAIL:", error)
    finally:
        browser.kill()
        browser.wait()
        server.shutdown()
        log.close()
        if status != 0:
            sys.stdout.write(open(log_path, errors="replace").read()[-4000:])
        shutil.rmtree(work, ignore_errors=True)
    return status
