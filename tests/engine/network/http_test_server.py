"""A small HTTP(S) server for the network tests, on 127.0.0.1 only.

Prints its port on the first line. Stops when its standard input closes or after a minute.
Paths: /missing answers 404, /redirect sends to /echo, /hang accepts and never answers,
anything else echoes the method, the header lines and the body.
"""
import http.server
import os
import ssl
import sys
import threading
import time


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def answer(self, code, body, extra=()):
        self.send_response(code)
        self.send_header("Content-Length", str(len(body)))
        for name, value in extra:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)

    def route(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        if self.path == "/missing":
            self.answer(404, b"no such page")
        elif self.path == "/redirect":
            self.answer(302, b"", [("Location", "/echo")])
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
