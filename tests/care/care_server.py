#!/usr/bin/env python3
"""The web servers of the link care tests, on loopback addresses only.

care_server.py CERT KEY TLS_ADDRESS:PORT ADDRESS:PORT...

Serves every case the tests ask for by its path (see route()), plain HTTP on
each ADDRESS:PORT and HTTPS with the self-signed CERT on TLS_ADDRESS:PORT;
an address given as silent=ADDRESS:PORT takes no connection (silent()).
Prints "ready" once every socket listens, then serves until killed.

care_server.py --control ADDRESS:PORT CERT KEY

Starts the servers for a test that cannot start a program of this system
itself (the Windows tests under Wine): prints "control PORT" once it listens
on ADDRESS:PORT (port 0: one the system picks), then takes one connection
at a time. "start TLS_ADDRESS:PORT ADDRESS:PORT..." starts the servers as
above, in a process of their own (each test gets servers that have seen no
request), and answers "ready" once they listen; "stop", or the connection's
end, stops them, and "stopped" comes once they are gone.
"""
import http.server
import signal
import socket
import ssl
import struct
import subprocess
import sys
import threading
import time
import urllib.parse
import zlib

lock = threading.Lock()
seen = set()  # paths asked once already (the "once" cases)
# Requests of /slow/ waiting at once, per server and in all: the client's
# limits as the servers see them (/stats).
active = {"all": 0}
most = {"all": 0}
slow_asked = [0]  # requests of /slow/ in all
slow_paths = {}  # requests of each /slow/ path (with its query)
# /slow/hold waits while this is clear (/stats/hold, /stats/release).
released = threading.Event()
released.set()
# The gates of /gate/N: how many wait at each, and how many rounds of N
# went through it.
gate = threading.Condition()
gates = {}


# Per server: when its last request of /slow/ ended, and the shortest time
# from such an end to the next request's start, in ms (/stats/gap).
last_end = {}
least_gap = {}


def enter(server):
    with lock:
        for key in ("all", server):
            active[key] = active.get(key, 0) + 1
            most[key] = max(most.get(key, 0), active[key])
        if server in last_end:
            gap = (time.monotonic() - last_end[server]) * 1000
            least_gap[server] = min(least_gap.get(server, gap), gap)


def leave(server):
    with lock:
        for key in ("all", server):
            active[key] -= 1
        last_end[server] = time.monotonic()


def through_gate(size):
    """Waits until size requests wait at the gate of that size, which then
    lets them all go; False when they did not come within a minute."""
    with gate:
        state = gates.setdefault(size, {"waiting": 0, "round": 0})
        state["waiting"] += 1
        mine = state["round"]
        if state["waiting"] == size:
            state["waiting"] = 0
            state["round"] += 1
            gate.notify_all()
            return True
        if gate.wait_for(lambda: state["round"] != mine, timeout=60):
            return True
        state["waiting"] -= 1
        return False


PAGES = {
    # header charset, meta charset, body encoding, title
    "utf8": ("utf-8", "windows-1251", "utf-8", "Привет, мир — UTF-8"),
    "cp1251": ("windows-1251", "utf-8", "cp1251", "Привет, мир в 1251"),
    "koi8": ("koi8-r", "windows-1251", "koi8_r", "Привет из KOI8-R"),
    "meta-koi8": (None, "koi8-r", "koi8_r", "Только meta: KOI8-R"),
    "latin2": ("iso-8859-2", "utf-8", "iso8859_2", "Zażółć gęślą jaźń"),
    "cyrillic": ("iso-8859-5", "koi8-r", "iso8859_5", "Кириллица в ISO-8859-5"),
    "bom": ("windows-1251", "windows-1251", "utf-8-sig", "С меткой порядка байтов"),
}


bomb = []


def gzip_bomb_blocks():
    """The gzip bomb's first block (the gzip header and 16 MiB of zeros) and
    the block sent after it without end (16 MiB of zeros more, which refers
    to nothing but zeros before it): made once, then sent as fast as the
    connection takes it, so that what a client reads of it is bounded by
    bytes, never by how fast this machine compresses."""
    with lock:
        if not bomb:
            packer = zlib.compressobj(9, zlib.DEFLATED, 31)
            zeros = b"\0" * (1 << 24)
            for _ in range(2):
                bomb.append(packer.compress(zeros) + packer.flush(zlib.Z_SYNC_FLUSH))
        return bomb


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "care-test"

    def log_message(self, *args):
        pass

    def version_string(self):  # the Server header: a case may play another's
        return getattr(self, "serve_as", None) or super().version_string()

    def do_HEAD(self):
        self.handle_case(head=True)

    def do_GET(self):
        self.handle_case(head=False)

    def send(self, code, body=b"", headers=(), head=False, ctype="text/html"):
        self.send_response(code)
        for name, value in headers:
            self.send_header(name, value)
        if ctype:
            self.send_header("Content-Type", ctype)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if not head:
            self.wfile.write(body)

    def handle_case(self, head):
        path = self.path
        self.serve_as = None
        key = "%s:%d" % self.server.server_address[:2]
        if path.startswith("/stats"):
            with lock:
                if path == "/stats/asked":
                    text = "".join("%d %s\n" % (n, p) for p, n in sorted(slow_paths.items()))
                elif path == "/stats/gap":
                    text = "%d" % least_gap.get(key, -1)
                else:
                    text = "%d %d %d" % (most.get(key, 0), most["all"], slow_asked[0])
                if path == "/stats/reset":
                    most.clear()
                    most["all"] = 0
                if path == "/stats/hold":
                    released.clear()
                if path == "/stats/release":
                    released.set()
            return self.send(200, text.encode(), head=head, ctype="text/plain")
        try:
            self.route(path, head)
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
            self.close_connection = True

    def first_time(self, path):
        with lock:
            first = path not in seen
            seen.add(path)
        return first

    def site(self, name, path, head):
        """The sites played by name (the Host header), whatever the path: True
        when name is one of them, its answer sent."""
        if name == "one-page.invalid":  # every address: the same page
            body = b"<html><head><title>Welcome</title></head><body>Our shop</body></html>"
            self.send(200, body, head=head)
            return True
        if name == "home-only.invalid":  # every address but the first page: sent there
            if path == "/":
                self.send(200, b"<title>Home</title>" + b"h" * 500, head=head)
                return True
            self.send(302, b"", [("Location", "/")], head)
            return True
        if name == "search.invalid":  # every address: a page of its own
            body = "<title>Search: %s</title>" % urllib.parse.unquote(path)
            self.send(200, body.encode(), head=head)
            return True
        if name == "one-title.invalid":  # one title, pages of their own sizes
            size = 4000 if path.startswith("/item") else 300
            self.send(200, b"<title>Shop</title>" + b"s" * size, head=head)
            return True
        return False

    def route(self, path, head):
        name = self.headers.get("Host", "").rsplit(":", 1)[0].lower()
        if self.site(name, path.split("?")[0], head):
            return
        parts = path.split("?")[0].strip("/").split("/")
        case = parts[0]
        if case == "ok":
            return self.send(200, b"<html><head><title>OK page</title></head></html>", head=head)
        if case == "status":
            return self.send(int(parts[1]), b"status", head=head)
        if case == "redirect":  # /redirect/CODE/target...
            target = "/" + "/".join(parts[2:])
            return self.send(int(parts[1]), b"", [("Location", target)], head)
        if case == "redirect-abs":  # /redirect-abs/CODE/HOST:PORT/target...
            target = "http://%s/%s" % (parts[2], "/".join(parts[3:]))
            return self.send(int(parts[1]), b"", [("Location", target)], head)
        if case == "loop":
            return self.send(302, b"", [("Location", "/loop-back")], head)
        if case == "loop-back":
            return self.send(302, b"", [("Location", "/loop")], head)
        if case == "chain":  # 10,000 permanent redirects, then a page
            n = int(parts[1])
            if n >= 10000:
                return self.send(200, b"end", head=head)
            return self.send(301, b"", [("Location", "/chain/%d" % (n + 1))], head)
        if case == "nohead":
            if head:
                return self.send(int(parts[1]) if len(parts) > 1 else 405, b"", head=True)
            return self.send(200, b"<title>GET only</title>", head=False)
        if case == "once503":
            if self.first_time(path):
                return self.send(503, b"busy", head=head)
            return self.send(200, b"fine now", head=head)
        if case == "once429":
            if self.first_time(path):
                return self.send(429, b"slow down", [("Retry-After", parts[1])], head)
            return self.send(200, b"fine now", head=head)
        if case == "always429":  # /always429/VALUE, percent-encoded
            value = urllib.parse.unquote(parts[1])
            return self.send(429, b"slow down", [("Retry-After", value)], head)
        if case == "slow":  # /slow/MS or /slow/hold, counted while it waits (see /stats)
            key = "%s:%d" % self.server.server_address[:2]
            with lock:
                slow_asked[0] += 1
                slow_paths[path] = slow_paths.get(path, 0) + 1
            enter(key)
            try:
                if parts[1] == "hold":  # until /stats/release
                    released.wait(600)
                else:
                    time.sleep(int(parts[1]) / 1000)
            finally:
                leave(key)
            return self.send(200, b"<title>slow</title>", head=head)
        if case == "gate":  # /gate/N: answered once N wait at once, counted as /slow/ is
            key = "%s:%d" % self.server.server_address[:2]
            enter(key)
            try:
                through = through_gate(int(parts[1]))
            finally:
                leave(key)
            return self.send(200 if through else 504, b"<title>gate</title>", head=head)
        if case == "reset":
            self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            self.connection.close()
            self.close_connection = True
            return
        if case == "bot":  # /bot/STATUS/SIGN[/VALUE]: what a bot-protection service sends
            code, sign = int(parts[1]), parts[2]
            headers = []
            body = b"<html><head><title>Forbidden</title></head></html>"
            if sign == "mitigated":
                headers.append(("cf-mitigated", "challenge"))
            elif sign == "server":
                self.serve_as = parts[3]
            elif sign == "cookie":
                headers.append(("Set-Cookie", "session=1; Path=/"))
                headers.append(("Set-Cookie", "%s=x1y2; Path=/; HttpOnly" % parts[3]))
            elif sign == "title":
                body = b"<html><head><title>Just a moment...</title></head></html>"
            return self.send(code, body, headers, head)
        if case == "for-sale":  # a domain-sale page, or a page that only says so past 64 KiB
            pages = {
                "en": ("<title>example.org</title><h1>This Domain Is For Sale!</h1>", "ascii"),
                "ru": ("<title>Домен</title><p>Этот домен продаётся.</p>", "cp1251"),
                "ru-tags": ("<title>x</title><p>Домен <b>ПРОДАЁТСЯ</b></p>", "utf-8"),
                "late": ("<title>Notes</title>" + "<p>notes</p>" * 7000
                         + "this domain is for sale", "ascii"),
            }
            text, encoding = pages[parts[1]]
            ctype = "text/html; charset=" + ("windows-1251" if encoding == "cp1251" else "utf-8")
            return self.send(200, text.encode(encoding), head=head, ctype=ctype)
        if case == "titled":  # a page whose title merely says so
            return self.send(200, b"<title>Not Found: the band's page</title>", head=head)
        if case == "page":
            return self.page(parts[1], head)
        if case == "og":
            body = '<html><head><meta property="og:title" content="Только &amp; og:title"></head>'
            return self.send(200, body.encode("utf-8"), head=head, ctype="text/html; charset=utf-8")
        if case == "challenge":
            body = b"<html><head><title>Just a moment...</title></head></html>"
            return self.send(200, body, head=head)
        if case == "endless-headers":
            self.send_response(200)
            self.flush_headers()
            junk = b"X-Junk: " + b"j" * 1000 + b"\r\n"
            while True:
                self.wfile.write(junk)
        if case == "huge-body":  # 10 GB announced, sent until the client leaves
            self.send_response(200)
            self.send_header("Content-Type", "text/html")
            self.send_header("Content-Length", str(10 * 1024**3))
            self.end_headers()
            if head:
                return
            block = b"<p>" + b"x" * 65533
            while True:
                self.wfile.write(block)
        if case == "huge-title":  # a title of 100 MB
            self.send_response(200)
            self.send_header("Content-Type", "text/html")
            self.send_header("Content-Length", str(100 * 1024**2 + 26))
            self.end_headers()
            if head:
                return
            self.wfile.write(b"<html><head><title>")
            block = b"A" * 65536
            for _ in range(1600):
                self.wfile.write(block)
            self.wfile.write(b"</title>")
            return
        if case == "gzip-bomb":  # a small answer that unpacks without end
            self.send_response(200)
            self.send_header("Content-Type", "text/html")
            self.send_header("Content-Encoding", "gzip")
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            if head:
                return
            first, again = gzip_bomb_blocks()
            self.wfile.write(b"%x\r\n%s\r\n" % (len(first), first))
            block = b"%x\r\n%s\r\n" % (len(again), again)
            while True:
                self.wfile.write(block)
        if case == "cut-headers":  # the connection closed in the middle of the headers
            self.wfile.write(b"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nX-Cut: in the mi")
            self.close_connection = True
            return
        if case == "bad-chunk":  # HEAD refused, so that a check asks GET; a chunk size "zz"
            if head:
                return self.send(405, b"", head=True)
            self.wfile.write(b"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n"
                             b"Transfer-Encoding: chunked\r\n\r\n"
                             b"zz\r\n<html><head><title>Broken chunks</title></head>\r\n0\r\n\r\n")
            self.close_connection = True
            return
        if case == "huge-header":  # one header line of 1 MiB
            self.send_response(200)
            self.send_header("X-Huge", "h" * (1 << 20))
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        return self.send(404, b"no such case", head=head)

    def page(self, name, head):
        header, meta, encoding, title = PAGES[name]
        html = ('<html><head><meta charset="%s"><title>%s</title></head><body>x</body></html>'
                % (meta, title))
        ctype = "text/html" + ("; charset=" + header if header else "")
        return self.send(200, html.encode(encoding), head=head, ctype=ctype)


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True
    # As a web server's: a check asks up to 128 at once, and a backlog of
    # 5 would drop connections for the client to try again a second later.
    request_queue_size = 512


class SharedServer(Server):
    """The benchmarks' world of many hosts: one listener on every address of
    the namespace's loopback (its only interface), which several processes
    of the servers share, the kernel handing each connection to one."""

    allow_reuse_port = True


def serve(address, tls=None):
    host, port = address.rsplit(":", 1)
    server = (SharedServer if host == "0.0.0.0" else Server)((host, int(port)), Handler)
    if tls:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(*tls)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()


def control(address, cert, key):
    servers = None

    def end(*_):  # killed: the servers too
        if servers:
            servers.terminate()
        sys.exit(0)

    signal.signal(signal.SIGTERM, end)
    host, port = address.rsplit(":", 1)
    listener = socket.create_server((host, int(port)))
    print("control %d" % listener.getsockname()[1], flush=True)
    while True:
        connection, _ = listener.accept()
        with connection, connection.makefile("rwb", buffering=0) as stream:
            words = stream.readline().decode().split()
            if len(words) < 2 or words[0] != "start":
                stream.write(b"unknown\n")
                continue
            servers = subprocess.Popen([sys.executable, __file__, cert, key] + words[1:],
                                       stdout=subprocess.PIPE)
            ready = servers.stdout.readline().startswith(b"ready")
            stream.write(b"ready\n" if ready else b"failed\n")
            if ready:
                stream.readline()  # "stop", or the end
            servers.terminate()
            servers.wait()
            servers.stdout.close()
            servers = None
            stream.write(b"stopped\n")


silent_sockets = []


def silent(address):
    """A host that takes no connection: it listens with no room in its
    queue, filled by two connections of its own, so that the system drops
    every other one's first packet as a silent host's network does."""
    host, port = address.rsplit(":", 1)
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind((host, int(port)))
    listener.listen(0)
    silent_sockets.append(listener)
    for _ in range(2):
        filler = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        filler.setblocking(False)
        filler.connect_ex((host, int(port)))
        silent_sockets.append(filler)
    time.sleep(0.2)


def main():
    if sys.argv[1] == "--control":
        return control(*sys.argv[2:5])
    cert, key, tls_address = sys.argv[1:4]
    serve(tls_address, (cert, key))
    for address in sys.argv[4:]:
        if address.startswith("silent="):
            silent(address[len("silent="):])
        else:
            serve(address)
    print("ready", flush=True)
    threading.Event().wait()


if __name__ == "__main__":
    main()
