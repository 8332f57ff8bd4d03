#!/usr/bin/env python3
"""A configuration endpoint for the HTTPS tests, on loopback: prints its port, then answers
until killed.

    config_server.py CERT KEY

/good a valid document (version 3, not forced); /current the same at this build's version
(no update prompt); /forced the same, forced; /wrong-types members of the wrong type; /big 10 MB; /slow answers after
5 s; /error HTTP 500; /to-http a redirect to plain http; /to-https a redirect to /good."""
import http.server
import ssl
import sys
import time

GOOD = (b'{"Ad_unit_ID_Banner": "srv-banner", "Ad_unit_ID_Interstitial": "srv-inter", '
        b'"Ad_unit_ID_Rewarded_Video": "srv-reward", "Ad_unit_ID_Native": "srv-native", '
        b'"Download_Link": "https://example.test/hokm.apk", "Version_For_Update": "3", '
        b'"Force_Update": false}')
CURRENT = GOOD.replace(b'"Version_For_Update": "3"', b'"Version_For_Update": "1"')
FORCED = GOOD.replace(b'"Force_Update": false', b'"Force_Update": true')
WRONG = b'{"Ad_unit_ID_Banner": 12, "Version_For_Update": [3]}'


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def answer(self, status, body, headers=()):
        self.send_response(status)
        for k, v in headers:
            self.send_header(k, v)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        port = self.server.server_address[1]
        if self.path == "/good":
            self.answer(200, GOOD)
        elif self.path == "/current":
            self.answer(200, CURRENT)
        elif self.path == "/forced":
            self.answer(200, FORCED)
        elif self.path == "/wrong-types":
            self.answer(200, WRONG)
        elif self.path == "/big":
            self.send_response(200)
            self.end_headers()  # no length: the client finds out as it reads
            chunk = b"x" * 65536
            try:
                for _ in range(160):
                    self.wfile.write(chunk)
            except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
                pass
        elif self.path == "/slow":
            time.sleep(5)
            self.answer(200, GOOD)
        elif self.path == "/error":
            self.answer(500, b"server error")
        elif self.path == "/to-http":
            self.answer(302, b"", [("Location", f"http://127.0.0.1:{port}/good")])
        elif self.path == "/to-https":
            self.answer(302, b"", [("Location", f"https://127.0.0.1:{port}/good")])
        else:
            self.answer(404, b"no such page")


def main():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.load_cert_chain(sys.argv[1], sys.argv[2])
    server.socket = ctx.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
