#!/usr/bin/env python3
"""A canned-answer HTTP(S) server on 127.0.0.1 for the tests of the on-line clients.

usage: loopback_server.py ROUTES.json REQUEST_LOG [CERT.pem KEY.pem]

ROUTES.json maps a request path (exactly as sent, query included) to an answer:
  {"status": 200, "body_hex": "...", "headers": [["Content-Type", "text/html"]], "delay": 0.0,
   "hold_until": "/path/of/a/file", "repeat": 1, "gzip": false}
A Content-Length among the headers replaces the true length (a body cut short); "hold_until" keeps
the request waiting until that file exists; "repeat" sends the body that many times over and
"gzip" sends it compressed with "Content-Encoding: gzip". Unknown paths get 404. Each request path is appended to REQUEST_LOG, one per line, before the
answer is sent. The chosen port is printed on the first line of stdout. Standard library only.
"""
import gzip
import http.server
import json
import os
import ssl
import sys
import time


def main():
    routes_file, log_file = sys.argv[1], sys.argv[2]
    with open(routes_file, encoding="utf-8") as f:
        routes = json.load(f)

    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            with open(log_file, "a", encoding="utf-8", errors="surrogateescape") as log:
                log.write(self.path + "\n")
            answer = routes.get(self.path)
            if answer is None:
                answer = {"status": 404, "body_hex": b"not found".hex()}
            time.sleep(answer.get("delay", 0.0))
            hold_until = answer.get("hold_until")
            while hold_until and not os.path.exists(hold_until):
                time.sleep(0.05)
            body = bytes.fromhex(answer.get("body_hex", "")) * answer.get("repeat", 1)
            headers = list(answer.get("headers", []))
            if answer.get("gzip"):
                body = gzip.compress(body)
                headers.append(["Content-Encoding", "gzip"])
            try:
                self.send_response(answer.get("status", 200))
                for name, value in headers:
                    self.send_header(name, value)
                if not any(name.lower() == "content-length" for name, _ in headers):
                    self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)
            except (BrokenPipeError, ConnectionResetError):
                pass  # the client gave up (a time-out test)

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    if len(sys.argv) > 4:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(sys.argv[3], sys.argv[4])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
