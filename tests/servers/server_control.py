"""Start-up and shut-down shared by the test servers.

A test starts a server in the background with a control directory. The server binds a free
port on 127.0.0.1, writes it to "port" there, and serves until a file "stop" appears in the
directory or its lifetime runs out, so a crashed test never leaves a server behind; it
writes "stopped" when it has closed everything. Every
request the server sees is appended to "requests.log" as one JSON object per line.
"""

import argparse
import json
import os
import threading
import time

LIFETIME_SECONDS = 120
POLL_SECONDS = 0.05


def parse_arguments(description):
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--root", required=True, help="directory whose files are served")
    parser.add_argument("--control", required=True, help="directory for port, stop and log files")
    parser.add_argument("--tls", action="store_true", help="serve over TLS with a fresh self-signed certificate")
    return parser.parse_args()


class RequestLog:
    """Appends one JSON line per request; safe to call from several threads."""

    def __init__(self, control):
        self._path = os.path.join(control, "requests.log")
        self._lock = threading.Lock()

    def add(self, **fields):
        with self._lock, open(self._path, "a", encoding="utf-8") as log:
            log.write(json.dumps(fields) + "\n")


def announce(control, name, text):
    # Written under another name first, so the test never reads half a file.
    partial = os.path.join(control, name + ".partial")
    with open(partial, "w", encoding="ascii") as out:
        out.write(text)
    os.replace(partial, os.path.join(control, name))


def announce_port(control, port):
    announce(control, "port", str(port))


def announce_stopped(control):
    announce(control, "stopped", "")


def serve_until_stopped(control, serve_a_while=lambda: time.sleep(POLL_SECONDS)):
    """Calls serve_a_while, which should return within a fraction of a second, until told to stop."""
    stop = os.path.join(control, "stop")
    deadline = time.monotonic() + LIFETIME_SECONDS
    while not os.path.exists(stop) and time.monotonic() < deadline:
        serve_a_while()
