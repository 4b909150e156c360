#!/usr/bin/env python3
"""Kills the installer with SIGKILL while it replaces a large file and while it rewrites a
registry file, and checks that nothing is lost.

The script copies a 16 MiB file over an older one, then deletes a registry key tree with
3000 subkeys, which rewrites the registry file once. A first run to the end gives the new
contents and how long the replaces take: each writes a temporary file beside its target and
renames it over the target, from the moment the replace opens the target's directory (to
make the file there, after looking for abandoned ones) until the rename. Where the file
system can, the temporary file has no name until just before the rename. Every further run
starts from the old contents and is killed: a third of them at a random moment while the
file is being copied, a third while the registry file is being rewritten, and a third at
any moment of the run.

Afterwards the file and the registry file each hold their old or their new content whole.
A kill aimed at a replace that left the old content landed in the middle of it; enough kills
must land there for the test to mean anything. Where temporary files can be made without a
name, the kills leave none behind, but for one at most in all the rounds (a kill in the
moment between naming it and renaming it). Every temporary file left must be unlocked and
lie in its target's directory, where the next replace removes it; the test removes them
itself before the next run. Every run writes a log (--log): a kill leaves it in whole lines,
and one that lands in the registry rewrite leaves the line of the copy before.

    kill_test.py [--program build/bin/xmlinstaller] [--rounds 45]
"""

import argparse
import ctypes
import fcntl
import os
import random
import re
import shutil
import select
import signal
import struct
import subprocess
import sys
import tempfile
import time

SCRIPT = """<?xml version="1.0"?>
<!DOCTYPE script [
  <!ELEMENT script (copy|delete)*>
  <!ELEMENT copy (file*)>
  <!ATTLIST copy to CDATA #IMPLIED from CDATA #IMPLIED>
  <!ELEMENT delete ((file|dir|registrykey)*)>
  <!ATTLIST delete from CDATA #IMPLIED>
  <!ELEMENT file (#PCDATA)>
  <!ELEMENT dir (#PCDATA)>
  <!ELEMENT registrykey (#PCDATA)>
]>
<script>
  <copy to="C:\\App"><file>big.bin</file></copy>
  <delete from="C:\\"><registrykey>HKEY_CURRENT_USER\\Software\\Big</registrykey></delete>
</script>
"""
TEMP_NAME = re.compile(r"\.xmlinstaller-[A-Za-z0-9]{6}")
# Of the kills aimed at a replace, at least this share must land before its rename.
LANDED_SHARE = 1 / 3


def user_reg(subkeys, kept):
    """A tree Big to delete, and a tree Keep whose 1 KiB values stay, so that the rewrite
    takes a while too."""
    lines = ["WINE REGISTRY Version 2\n\n[Software\\\\Big] 1700000000\n\n"]
    for i in range(subkeys):
        lines.append('[Software\\\\Big\\\\Key%d] 1700000000\n"Value"="%s"\n\n' % (i, "v" * 100))
    for i in range(kept):
        lines.append('[Software\\\\Keep\\\\Key%d] 1700000000\n"Value"="%s"\n\n' % (i, "k" * 1024))
    return "".join(lines).encode()


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, data, stamp):
    with open(path, "wb") as f:
        f.write(data)
    os.utime(path, (stamp, stamp))


def temp_files(directory):
    return [os.path.join(directory, name) for name in os.listdir(directory) if TEMP_NAME.fullmatch(name)]


def makes_unnamed_files(directory):
    try:
        os.close(os.open(directory, os.O_TMPFILE | os.O_WRONLY, 0o600))
        return True
    except OSError:
        return False


def unlocked(path):
    with open(path, "rb") as f:
        try:
            fcntl.flock(f, fcntl.LOCK_EX | fcntl.LOCK_NB)
            return True
        except BlockingIOError:
            return False


class TempFileWatch:
    """Reports, through inotify, when replaces in some directories start (the directory is
    opened, or a temporary file made there) and end (a temporary file is renamed away):
    polling can miss a replace of a millisecond, a queue of events cannot."""

    IN_OPEN, IN_MOVED_FROM, IN_CREATE = 0x20, 0x40, 0x100
    EVENT = struct.Struct("iIII")

    def __init__(self, directories):
        libc = ctypes.CDLL(None, use_errno=True)
        self.fd = libc.inotify_init1(os.O_CLOEXEC)
        self.directories = {}
        for directory in directories:
            mask = self.IN_OPEN | self.IN_CREATE | self.IN_MOVED_FROM
            wd = libc.inotify_add_watch(self.fd, directory.encode(), mask) if self.fd >= 0 else -1
            if wd < 0:
                sys.exit("kill_test: inotify: " + os.strerror(ctypes.get_errno()))
            self.directories[wd] = directory

    def close(self):
        os.close(self.fd)

    def forget(self):
        """Drops the events so far."""
        while select.select([self.fd], [], [], 0)[0]:
            os.read(self.fd, 65536)

    def events(self, timeout):
        """Waits up to `timeout` seconds; answers (directory, True for a start, False for an
        end) for each event of a replace."""
        if not select.select([self.fd], [], [], timeout)[0]:
            return []
        data = os.read(self.fd, 65536)
        found, at = [], 0
        while at < len(data):
            wd, mask, _, length = self.EVENT.unpack_from(data, at)
            name = data[at + self.EVENT.size:at + self.EVENT.size + length].rstrip(b"\0").decode()
            at += self.EVENT.size + length
            directory = self.directories[wd]
            if not name and mask & self.IN_OPEN:
                found.append((directory, True))
            elif TEMP_NAME.fullmatch(name) and mask & (self.IN_CREATE | self.IN_MOVED_FROM):
                found.append((directory, bool(mask & self.IN_CREATE)))
        return found


def replace_times(process, watch):
    """Waits for `process` to end; answers, by directory, how long the first replace there
    took from its start to its rename."""
    made, taken = {}, {}
    while True:
        ended = process.poll() is not None
        events = watch.events(0 if ended else 0.01)
        for directory, created in events:
            now = time.monotonic()
            if created:
                made.setdefault(directory, now)
            elif directory in made:
                taken.setdefault(directory, now - made[directory])
        if ended and not events:
            return taken


def kill_during(process, watch, directory, window, rng):
    """Kills `process` at a random moment of the first three quarters of `window` after a
    replace starts in `directory`, as the load of the machine may make a replace quicker than
    the shortest one measured; it may end first. Answers whether the replace had started."""
    while process.poll() is None:
        if (directory, True) in watch.events(0.01):
            time.sleep(rng.uniform(0, 0.75 * window))
            process.send_signal(signal.SIGKILL)
            return True
    return False


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", default="build/bin/xmlinstaller")
    parser.add_argument("--rounds", type=int, default=45)
    options = parser.parse_args()

    scratch = tempfile.mkdtemp(prefix="xp-kill-")
    try:
        prefix = os.path.join(scratch, "prefix")
        app = os.path.join(prefix, "drive_c", "App")
        os.makedirs(app)
        os.makedirs(os.path.join(prefix, "dosdevices"))
        os.symlink(os.path.join("..", "drive_c"), os.path.join(prefix, "dosdevices", "c:"))
        program_dir = os.path.join(scratch, "program")
        os.makedirs(program_dir)
        program = os.path.join(program_dir, "xmlinstaller")
        shutil.copy2(options.program, program)
        with open(os.path.join(program_dir, "InstallScript.XML"), "w") as f:
            f.write(SCRIPT)
        write(os.path.join(program_dir, "big.bin"), os.urandom(1 << 20) * 16, 1700000000)

        target = os.path.join(app, "big.bin")
        hive = os.path.join(prefix, "user.reg")
        old_file = b"the old content\n"
        old_hive = user_reg(3000, 1000)
        env = dict(os.environ, WINEPREFIX=prefix, HOME=scratch)
        watch = TempFileWatch((app, prefix))
        log = os.path.join(scratch, "kill.log")

        def start():
            write(target, old_file, 1600000000)
            write(hive, old_hive, 1600000000)
            write(log, b"", 1600000000)
            watch.forget()
            return subprocess.Popen([program, "--log", log], cwd=scratch, env=env,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        # Runs to the end: the new contents, and the shortest time each replace took
        # (writing the registry file waits for the disk, which varies a lot).
        durations, windows = [], {app: [], prefix: []}
        for _ in range(3):
            began = time.monotonic()
            process = start()
            taken = replace_times(process, watch)
            if process.returncode != 0:
                sys.exit("kill_test: the installer failed on its own")
            durations.append(time.monotonic() - began)
            for directory in windows:
                if directory not in taken:
                    sys.exit("kill_test: no replace through a temporary file in " + directory)
                windows[directory].append(taken[directory])
        new_file, new_hive = read(target), read(hive)
        if new_file == old_file or new_hive == old_hive:
            sys.exit("kill_test: the run changed nothing")
        copy_window, rewrite_window = min(windows[app]), min(windows[prefix])

        failures = []
        aimed = {app: 0, prefix: 0}
        landed = {app: 0, prefix: 0}
        left = 0  # temporary files left by the kills
        took_new = {"file": 0, "registry": 0}
        rng = random.Random(20261212)
        for round_number in range(options.rounds):
            process = start()
            aim = (app, prefix, None)[round_number % 3]
            started = False
            if aim == app:
                started = kill_during(process, watch, app, copy_window, rng)
            elif aim == prefix:
                started = kill_during(process, watch, prefix, rewrite_window, rng)
            else:
                time.sleep(rng.uniform(0, min(durations)))
                process.send_signal(signal.SIGKILL)
            process.wait()

            kept_old = {}
            for label, path, old, new in (("file", target, old_file, new_file),
                                          ("registry", hive, old_hive, new_hive)):
                now = read(path)
                if now not in (old, new):
                    failures.append("round %d: the %s holds %d bytes, neither old nor new"
                                    % (round_number, label, len(now)))
                took_new[label] += now == new
                kept_old[label] = now == old
            logged = read(log)
            if logged and not logged.endswith(b"\n"):
                failures.append("round %d: the log ends inside a line" % round_number)
            if aim:
                aimed[aim] += 1
                landed[aim] += started and kept_old["file" if aim == app else "registry"]
            if aim == prefix and started and kept_old["registry"] and b"\nCopied " not in logged:
                failures.append("round %d: the log lacks the copy done before the kill" % round_number)
            for directory in (app, prefix):
                left += len(temp_files(directory))
                for temp in temp_files(directory):
                    if not unlocked(temp):
                        failures.append("round %d: %s is still locked" % (round_number, temp))
                    os.remove(temp)  # as the next replace in the directory would
            for directory, _, names in os.walk(scratch):
                failures.extend("round %d: %s left outside its target's directory"
                                % (round_number, os.path.join(directory, name))
                                for name in names if TEMP_NAME.fullmatch(name))
        watch.close()

        print("kill_test: %d kills over %.2f s runs; of those aimed at the %.1f ms copy, %d of %d "
              "landed in it; of those aimed at the %.1f ms registry rewrite, %d of %d; "
              "the file took the new content %d times, the registry file %d times; "
              "%d temporary files were left"
              % (options.rounds, min(durations), copy_window * 1000, landed[app], aimed[app],
                 rewrite_window * 1000, landed[prefix], aimed[prefix],
                 took_new["file"], took_new["registry"], left))
        for directory, what in ((app, "copy"), (prefix, "registry rewrite")):
            if landed[directory] < LANDED_SHARE * aimed[directory]:
                failures.append("too few kills landed in the %s to show anything" % what)
        if left > 1 and makes_unnamed_files(app) and makes_unnamed_files(prefix):
            failures.append("the kills left %d temporary files, where they can be made without a name" % left)
        for failure in failures:
            print("kill_test: " + failure, file=sys.stderr)
        sys.exit(1 if failures else 0)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
