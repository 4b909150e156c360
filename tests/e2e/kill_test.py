#!/usr/bin/env python3
"""Kills the installer with SIGKILL at random moments while it replaces a large file and
rewrites a registry file, and checks that nothing is lost.

The script copies a large file over an older one and deletes a registry key tree with many
subkeys. One run to the end gives the new contents and how long a run takes; every further
run starts from the old contents and is killed after a random part of that time. Afterwards
the file and the registry file each hold their old or their new content whole, and every
temporary file left behind is unlocked, so the next replace in its directory removes it.

    kill_test.py [--program build/bin/xmlinstaller] [--rounds 12]
"""

import argparse
import fcntl
import os
import random
import re
import shutil
import signal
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
TEMP_PREFIX = ".xmlinstaller-"


def user_reg(subkeys):
    lines = ["WINE REGISTRY Version 2\n\n[Software\\\\Big] 1700000000\n\n"]
    for i in range(subkeys):
        lines.append('[Software\\\\Big\\\\Key%d] 1700000000\n"Value"="%s"\n\n' % (i, "v" * 100))
    lines.append('[Software\\\\Keep] 1700000000\n"Value"="kept"\n')
    return "".join(lines).encode()


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, data, stamp):
    with open(path, "wb") as f:
        f.write(data)
    os.utime(path, (stamp, stamp))


def without_key_times(hive):
    """The registry text without the modification time each key section carries: a rewrite
    stamps the sections it writes with the current second, so two complete rewrites of the
    same change differ there and nowhere else."""
    return re.sub(rb"^(\[.*\]) \d+$", rb"\1", hive, flags=re.MULTILINE)


def unlocked(path):
    with open(path, "rb") as f:
        try:
            fcntl.flock(f, fcntl.LOCK_EX | fcntl.LOCK_NB)
            return True
        except BlockingIOError:
            return False


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", default="build/bin/xmlinstaller")
    parser.add_argument("--rounds", type=int, default=12)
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
        old_hive = user_reg(3000)
        env = dict(os.environ, WINEPREFIX=prefix, HOME=scratch)

        def start():
            write(target, old_file, 1600000000)
            write(hive, old_hive, 1600000000)
            return subprocess.Popen([program], cwd=scratch, env=env,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        began = time.monotonic()
        if start().wait(timeout=300) != 0:
            sys.exit("kill_test: the installer failed on its own")
        duration = time.monotonic() - began
        new_file, new_hive = read(target), read(hive)
        if new_file == old_file or new_hive == old_hive:
            sys.exit("kill_test: the run changed nothing")

        failures = []
        outcomes = {"old": 0, "new": 0}
        rng = random.Random(20261212)
        for round_number in range(options.rounds):
            process = start()
            time.sleep(rng.uniform(0, duration))
            process.send_signal(signal.SIGKILL)
            process.wait()
            for label, path, old, new, normal in (("file", target, old_file, new_file, bytes),
                                                  ("registry", hive, old_hive, new_hive, without_key_times)):
                now = read(path)
                if normal(now) not in (normal(old), normal(new)):
                    failures.append("round %d: the %s holds %d bytes, neither old nor new" % (round_number, label, len(now)))
            outcomes["new" if read(target) == new_file else "old"] += 1

        for directory in (app, prefix):
            for name in os.listdir(directory):
                if name.startswith(TEMP_PREFIX) and not unlocked(os.path.join(directory, name)):
                    failures.append("%s is still locked" % os.path.join(directory, name))
        leftovers = [name for d in (app, prefix) for name in os.listdir(d) if name.startswith(TEMP_PREFIX)]
        print("kill_test: %d kills over %.2f s runs; file kept old %d, took new %d; %d unlocked temporary files left"
              % (options.rounds, duration, outcomes["old"], outcomes["new"], len(leftovers)))
        for failure in failures:
            print("kill_test: " + failure, file=sys.stderr)
        sys.exit(1 if failures else 0)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
