"""A small HTTP(S) server for the network tests, on 127.0.0.1 only.

Prints its port on the first line. Stops when its standard input closes or after a minute.
Paths: /missing answers 404, /redirect sends to /echo, /redirect?to=URL sends to URL, /loop
sends to itself, /hang accepts and never answers, /big?N answers N bytes with their length,
/endless?N sends chunks without a length until N bytes or the client goes, /headers?N sends N
header lines of 1 KiB; anything else echoes the method, the header lines and the body.
"""
import http.server
import os
import ssl
import sys
import threading
import time
import urllib.parse


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def handle(self):
        try:
            super().handle()
        except OSError:
            pass  # a client that aborted an answer may reset the connection

    def answer(self, code, body, extra=()):
        self.send_response(code)
        self.send_header("Content-Length", str(len(body)))
        for name, value in extra:
            self.send_header(name, value)
        self.end_headers()
        try:
            self.wfile.write(body)
        except OSError:
            self.close_connection = True  # the client refused the rest

    def endless(self, total):
        self.send_response(200)
        self.send_header("Transfer-Encoding", "chunked")
        self.end_headers()
        chunk = b"x" * 65536
        sent = 0
        try:
            while sent < total:
                self.wfile.write(b"%x\r\n%s\r\n" % (len(chunk), chunk))
                sent += len(chunk)
            self.wfile.write(b"0\r\n\r\n")
        except OSError:
            pass  # the client stopped reading
        self.close_connection = True

    def route(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        path, _, query = self.path.partition("?")
        if self.path == "/missing":
            self.answer(404, b"no such page")
        elif self.path == "/redirect":
            self.answer(302, b"", [("Location", "/echo")])
        elif path == "/redirect" and query.startswith("to="):
            self.answer(302, b"", [("Location", urllib.parse.unquote(query[3:]))])
        elif self.path == "/loop":
            self.answer(302, b"", [("Location", "/loop")])
        elif path == "/big":
            self.answer(200, b"b" * int(query))
        elif path == "/endless":
            self.endless(int(query))
        elif path == "/headers":
            self.answer(200, b"ok", [("X-Filler-%d" % i, "h" * 1024) for i in range(int(query))])
        elif self.path == "/hang":
            time.sleep(30)
        else:
            lines = "".join("%s: %s\n" % (k, v) for k, v in self.headers.items())
            text = "%s %s\n%s\nlength=%d\n" % (self.command, self.path, lines, len(body))
            self.answer(200, text.encode() + body)

    do_GET = do_POST = do_PUT = do_DELETE = route


def main():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    if len(sys.argv) == 3:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(sys.argv[1], sys.argv[2])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)

    def stop_when_stdin_closes():
        sys.stdin.read()
        os._exit(0)

    threading.Thread(target=stop_when_stdin_closes, daemon=True).start()
    threading.Timer(60, lambda: os._exit(0)).start()
    server.serve_forever()


main()
