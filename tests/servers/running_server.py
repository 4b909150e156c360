"""Runs a test server of this folder for the length of a with-block, for scripts that need one.

    with running_server.HttpServer(root, control) as host:
        ...  # host is "127.0.0.1:<port>"

HttpsServer and FtpServer do the same for http over TLS (with a fresh self-signed certificate)
and for ftp.

The control folder is made if needed and holds the server's port, stop and log files.
"""

import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
START_SECONDS = 10


class HttpServer:
    script = "http_server.py"
    interpreter = sys.executable
    options = []

    def __init__(self, root, control):
        self.root = root
        self.control = control
        self.process = None

    def __enter__(self):
        os.makedirs(self.control, exist_ok=True)
        with open(os.path.join(self.control, "server.out"), "wb") as out:
            command = [self.interpreter, os.path.join(HERE, self.script), *self.options,
                       "--root", self.root, "--control", self.control]
            self.process = subprocess.Popen(command, stdout=out, stderr=subprocess.STDOUT)
        port_file = os.path.join(self.control, "port")
        deadline = time.monotonic() + START_SECONDS
        while not os.path.exists(port_file):
            if self.process.poll() is not None or time.monotonic() > deadline:
                self.__exit__(None, None, None)
                raise RuntimeError(f"{self.script} did not start; see " + os.path.join(self.control, "server.out"))
            time.sleep(0.05)
        with open(port_file, encoding="ascii") as f:
            return "127.0.0.1:" + f.read()

    def __exit__(self, *exception):
        with open(os.path.join(self.control, "stop"), "w", encoding="ascii"):
            pass
        try:
            self.process.wait(timeout=START_SECONDS)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        return False


class HttpsServer(HttpServer):
    options = ["--tls"]


class FtpServer(HttpServer):
    script = "ftp_server.py"
    interpreter = "/usr/bin/python3"  # the one with Debian's python3-pyftpdlib
