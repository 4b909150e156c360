"""An http server for the fetch tests, bound to 127.0.0.1 on a free port.

Files under --root are served as they are. Beyond that:
  /private/...  needs Basic credentials tester:secret; without them a 401 page is sent
  /fail/...     answers 500 with an error page that does not say "404 Not Found"
  /hangup/...   closes the connection without answering
  a missing file answers 404 with a page that says "404 Not Found" and names the path, as
  common servers do
"""

import base64
import html
import http.server
import os
import socket
import ssl
import subprocess
import threading

import server_control

CREDENTIALS = "Basic " + base64.b64encode(b"tester:secret").decode("ascii")
NOT_FOUND_PAGE = (
    "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML 2.0//EN\">\n"
    "<html><head><title>404 Not Found</title></head><body><h1>Not Found</h1>"
    "<p>The requested URL {} was not found on this server.</p></body></html>\n"
)
SERVER_ERROR_PAGE = b"<html><body><h1>Internal Server Error</h1><p>Try again later.<br></body></html>\n"
UNAUTHORIZED_PAGE = b"<html><body><h1>Authorization Required</h1></body></html>\n"


class Handler(http.server.SimpleHTTPRequestHandler):
    timeout = 10  # seconds a client may stay silent

    def log_message(self, format, *args):
        pass

    def do_GET(self):
        self.server.request_log.add(
            request_line=self.requestline,
            user_agent=self.headers.get("User-Agent"),
            authorization=self.headers.get("Authorization"),
            pragma=self.headers.get("Pragma"),
        )
        if self.path.startswith("/hangup/"):
            self.close_connection = True
            self.connection.shutdown(socket.SHUT_RDWR)
            return
        if self.path.startswith("/fail/"):
            self.send_page(500, SERVER_ERROR_PAGE)
            return
        if self.path.startswith("/private/") and self.headers.get("Authorization") != CREDENTIALS:
            self.send_page(401, UNAUTHORIZED_PAGE, [("WWW-Authenticate", 'Basic realm="tests"')])
            return
        if not os.path.isfile(self.translate_path(self.path)):
            self.send_page(404, NOT_FOUND_PAGE.format(html.escape(self.path)).encode("utf-8"))
            return
        super().do_GET()

    def send_page(self, status, page, headers=()):
        self.send_response(status)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(page)))
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(page)


def make_tls_context(control):
    key = os.path.join(control, "key.pem")
    certificate = os.path.join(control, "certificate.pem")
    subprocess.run(
        ["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
         "-subj", "/CN=127.0.0.1", "-keyout", key, "-out", certificate],
        check=True, capture_output=True)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(certificate, key)
    return context


def main():
    arguments = server_control.parse_arguments(__doc__)
    root = arguments.root

    class RootHandler(Handler):
        def __init__(self, *args, **kwargs):
            super().__init__(*args, directory=root, **kwargs)

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), RootHandler)
    server.daemon_threads = True
    server.request_log = server_control.RequestLog(arguments.control)
    if arguments.tls:
        server.socket = make_tls_context(arguments.control).wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    server_control.announce_port(arguments.control, server.server_address[1])
    server_control.serve_until_stopped(arguments.control)
    server.shutdown()
    server.server_close()
    server_control.announce_stopped(arguments.control)


if __name__ == "__main__":
    main()
