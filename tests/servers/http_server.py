"""An http server for the fetch tests, bound to 127.0.0.1 on a free port.

Files under --root are served as they are. Beyond that:
  /private/...        needs Basic credentials tester:secret; without them a 401 page is sent
  /fail/...           answers 500 with an error page that does not say "404 Not Found"
  /gone/...           answers 404 with a page that does not say it either
  /hangup/...         closes the connection without answering
  /stall/...          reads the request and never answers
  /stall-body/PATH    sends the headers and the file at PATH, announced as longer, then stalls
  a missing file answers 404 with a page that says "404 Not Found" and names the path, as
  common servers do

Besides, a port on which connections are never taken, so that connecting to it waits, is
written to the file "unanswered-port" of the control directory.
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
GONE_PAGE = b"<html><body><p>Nothing here.</p></body></html>\n"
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
        if self.path.startswith("/gone/"):
            self.send_page(404, GONE_PAGE)
            return
        if self.path.startswith("/stall/"):
            self.server.stopping.wait()
            return
        if self.path.startswith("/stall-body/"):
            with open(self.translate_path(self.path[len("/stall-body"):]), "rb") as served:
                content = served.read()
            self.send_response(200)
            self.send_header("Content-Length", str(len(content) + 1000))
            self.end_headers()
            self.wfile.write(content)
            self.wfile.flush()
            self.server.stopping.wait()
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


def open_unanswered_port(control):
    """A listening socket whose queue of connections is full and never taken from, so that
    the system answers no further connection attempt: they wait until the client gives up."""
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(0)
    fillers = []
    for _ in range(2):
        filler = socket.socket()
        filler.setblocking(False)
        filler.connect_ex(listener.getsockname())
        fillers.append(filler)
    server_control.announce(control, "unanswered-port", str(listener.getsockname()[1]))
    return [listener, *fillers]


def main():
    arguments = server_control.parse_arguments(__doc__)
    root = arguments.root
    unanswered = open_unanswered_port(arguments.control)

    class RootHandler(Handler):
        def __init__(self, *args, **kwargs):
            super().__init__(*args, directory=root, **kwargs)

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), RootHandler)
    server.daemon_threads = True
    server.stopping = threading.Event()  # ends the stalls
    server.request_log = server_control.RequestLog(arguments.control)
    if arguments.tls:
        server.socket = make_tls_context(arguments.control).wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    server_control.announce_port(arguments.control, server.server_address[1])
    server_control.serve_until_stopped(arguments.control)
    server.stopping.set()
    server.shutdown()
    server.server_close()
    for unanswered_socket in unanswered:
        unanswered_socket.close()
    server_control.announce_stopped(arguments.control)


if __name__ == "__main__":
    main()
