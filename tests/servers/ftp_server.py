"""An ftp server for the fetch tests, bound to 127.0.0.1 on a free port.

The user tester with password secret and anonymous users both log in to --root and may
list and read. Every command a client sends is logged (the password as "****").
"""

import logging

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

import server_control


def main():
    logging.basicConfig(level=logging.WARNING)
    arguments = server_control.parse_arguments(__doc__)
    request_log = server_control.RequestLog(arguments.control)

    authorizer = DummyAuthorizer()
    authorizer.add_user("tester", "secret", arguments.root, perm="elr")
    authorizer.add_anonymous(arguments.root, perm="elr")

    class LoggingHandler(FTPHandler):
        timeout = 10  # seconds a client may stay silent
        auth_failed_timeout = 0.1  # the pause after a refused login

        def pre_process_command(self, line, cmd, arg):
            request_log.add(command=cmd, argument="****" if cmd == "PASS" else arg)
            super().pre_process_command(line, cmd, arg)

    LoggingHandler.authorizer = authorizer
    server = FTPServer(("127.0.0.1", 0), LoggingHandler)
    server_control.announce_port(arguments.control, server.address[1])
    server_control.serve_until_stopped(
        arguments.control, lambda: server.serve_forever(timeout=server_control.POLL_SECONDS, blocking=False))
    server.close_all()
    server_control.announce_stopped(arguments.control)


if __name__ == "__main__":
    main()
