"""The Windows build under Wine as a target of the scenario runner (run.py).

One base prefix is made with wineboot per run; each scenario gets a copy of it, in which the
PE images (Wine's DLLs and programs, which Wine never rewrites) are hard links to the base's
and every other file is copied, since Wine rewrites some of them in place. Drive C: is the
prefix's own, holding Wine's Windows folder beside the scenario's files; other drives are
folders of the prefix linked from dosdevices/. The starting registry files are loaded with
Wine's "reg import", and the registry is read back from the files that the Wine server
writes in full when it stops.
"""

import os
import re
import shutil
import subprocess
import tempfile

import wine_registry

ROOTS = {"system.reg": "HKEY_LOCAL_MACHINE", "user.reg": "HKEY_CURRENT_USER"}
TIMEOUT = 120


def windows_path_of(native_path):
    """The path as a program sees it, on either target: on drive Z:, which is "/"."""
    return "Z:" + native_path.replace("/", "\\")


def is_pe_image(path):
    with open(path, "rb") as f:
        return f.read(2) == b"MZ"


def link_or_copy(source, destination):
    if is_pe_image(source):
        os.link(source, destination)
    else:
        shutil.copy2(source, destination)


class WineTarget:
    name = "wine"
    boxes_on_stderr = True  # no desktop: every box falls back to standard error

    def __init__(self, program, root):
        self.program = program
        self.root = root

    def __enter__(self):
        # The settings of scripts/wine-environment, which keep Wine quiet and headless.
        environment = subprocess.run(["bash", "-c", 'source scripts/wine-environment && env -0'], cwd=self.root,
                                     check=True, capture_output=True).stdout.decode()
        self.env = dict(line.split("=", 1) for line in environment.split("\0") if "=" in line)
        self.home = tempfile.mkdtemp(prefix="xi-e2e-wine-")
        self.base = os.path.join(self.home, "prefix")
        try:
            self.wine_shell('make_wine_prefix "$1" && stop_wine_server "$1"', self.base, self.home)
            drive = os.path.join(self.base, "drive_c")
            self.system_entries = {os.path.relpath(os.path.join(folder, name), drive)
                                   for folder, dirs, files in os.walk(drive) for name in dirs + files}
        except BaseException:
            shutil.rmtree(self.home, ignore_errors=True)
            raise
        return self

    def __exit__(self, *_):
        self.wine_shell('stop_wine_server "$1"', self.base, self.home)
        shutil.rmtree(self.home, ignore_errors=True)

    def wine_shell(self, command, prefix, home):
        subprocess.run(["bash", "-c", "source scripts/wine-environment && " + command, "-", prefix], cwd=self.root,
                       env=dict(self.env, HOME=home), check=True, stdin=subprocess.DEVNULL, timeout=TIMEOUT)

    def make_prefix(self, prefix, drives, hives):
        shutil.copytree(self.base, prefix, symlinks=True, copy_function=link_or_copy)
        for letter in drives:
            if not os.path.lexists(os.path.join(prefix, "dosdevices", letter + ":")):
                os.mkdir(os.path.join(prefix, "drive_" + letter))
                os.symlink(os.path.join("..", "drive_" + letter), os.path.join(prefix, "dosdevices", letter + ":"))
        self.registry_file = None
        if hives:
            text = "".join(wine_registry.import_text(wine_registry.read_hive(path), ROOTS[name])
                           for name, path in hives.items())
            self.registry_file = os.path.join(os.path.dirname(prefix), "start.reg")
            with open(self.registry_file, "wb") as f:  # in UTF-16, so string data is taken as it is
                f.write(b"\xff\xfe" + text.encode("utf-16-le"))

    def foreign_entries(self, letter):
        """Wine's own entries of drive C:: those of the base prefix, whatever Wine writes into
        its Windows folder as it runs (it sets up devices on a prefix's first start), and the
        cookie and cache stores that the internet library keeps in the user's profile."""
        if letter != "c":
            return lambda entry: False
        return lambda entry: (entry in self.system_entries or entry.split(os.sep)[0] == "windows" or
                              re.fullmatch(r"users/[^/]+/AppData/Local/Microsoft/Windows/.+", entry) is not None)

    def run(self, scratch, program_dir, args):
        env = dict(self.env, WINEPREFIX=os.path.join(scratch, "prefix"), HOME=scratch)
        program = os.path.join(program_dir, os.path.basename(self.program))
        shutil.copy2(self.program, program)
        wine = [env["WINELOADER"]]
        # A persistent server for the steps below; stopping it writes the registry files.
        subprocess.run([env["WINESERVER"], f"-p{TIMEOUT}"], env=env, check=True, stdin=subprocess.DEVNULL)
        try:
            if self.registry_file:
                command = wine + ["reg", "import", windows_path_of(self.registry_file)]
                status, out, err = self.run_wine(command, scratch, env)
                if status != 0:
                    raise RuntimeError(f"reg import failed with {status}: {out}{err}")
            return self.run_wine(wine + [program] + args, scratch, env)
        finally:
            subprocess.run([env["WINESERVER"], "-k"], env=env, stdin=subprocess.DEVNULL)

    @staticmethod
    def run_wine(command, scratch, env):
        """Status, standard output and standard error of a Windows program. Its output goes
        through files: Wine's background services inherit the handles, and would hold a pipe
        open after the program ended."""
        with tempfile.TemporaryFile(dir=scratch) as out, tempfile.TemporaryFile(dir=scratch) as err:
            status = subprocess.run(command, cwd=scratch, env=env, stdin=subprocess.DEVNULL, stdout=out, stderr=err,
                                    timeout=TIMEOUT).returncode
            out.seek(0)
            err.seek(0)
            return status, out.read().decode("utf-8", "replace"), err.read().decode("utf-8", "replace")

    def compare_hive(self, start, expected, scratch, name):
        """The keys and values below every key that the starting or expected file names;
        the rest of the registry is Wine's."""
        roots = wine_registry.listed_keys(start) | wine_registry.listed_keys(expected)
        return wine_registry.compare_subtrees(wine_registry.read_hive(expected),
                                              wine_registry.read_hive(os.path.join(scratch, "prefix", name)),
                                              roots, name)
