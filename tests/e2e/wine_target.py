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
START_REGISTRY = "start.reg"  # in the prefix's folder, for "reg import"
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

    @staticmethod
    def path_of(native_path):
        """A path as the program takes it on its command line."""
        return windows_path_of(native_path)

    def __enter__(self):
        # The settings of scripts/wine-environment, which keep Wine quiet and headless.
        environment = subprocess.run(["bash", "-c", 'source scripts/wine-environment && env -0'], cwd=self.root,
                                     check=True, capture_output=True).stdout.decode()
        self.env = dict(line.split("=", 1) for line in environment.split("\0") if "=" in line)
        self.home = tempfile.mkdtemp(prefix="xi-e2e-wine-")
        self.base = os.path.join(self.home, "prefix")
        try:
            self.base_shell('make_wine_prefix "$1" && stop_wine_server "$1"')
            drive = os.path.join(self.base, "drive_c")
            self.system_entries = {os.path.relpath(os.path.join(folder, name), drive)
                                   for folder, dirs, files in os.walk(drive) for name in dirs + files}
        except BaseException:
            self.__exit__()
            raise
        return self

    def __exit__(self, *_):
        self.base_shell('stop_wine_server "$1"')
        shutil.rmtree(self.home, ignore_errors=True)

    def base_shell(self, command):
        """Runs `command` with the functions of scripts/wine-environment, $1 the base prefix."""
        subprocess.run(["bash", "-c", "source scripts/wine-environment && " + command, "-", self.base], cwd=self.root,
                       env=dict(self.env, HOME=self.home), check=True, stdin=subprocess.DEVNULL, timeout=TIMEOUT)

    def make_prefix(self, prefix, drives, hives):
        shutil.copytree(self.base, prefix, symlinks=True, copy_function=link_or_copy)
        for letter in drives:
            if not os.path.lexists(os.path.join(prefix, "dosdevices", letter + ":")):
                os.mkdir(os.path.join(prefix, "drive_" + letter))
                os.symlink(os.path.join("..", "drive_" + letter), os.path.join(prefix, "dosdevices", letter + ":"))
        if hives:
            text = "".join(wine_registry.import_text(wine_registry.read_hive(path), ROOTS[name])
                           for name, path in hives.items())
            with open(os.path.join(prefix, START_REGISTRY), "wb") as f:  # UTF-16: string data is taken as it is
                f.write(b"\xff\xfe" + text.encode("utf-16-le"))

    def foreign_entries(self, letter):
        """Wine's own entries of drive C:: those of the base prefix, whatever Wine writes into
        its Windows folder as it runs (it sets up devices on a prefix's first start), and the
        cookie and cache stores that the internet library keeps in the user's profile."""
        if letter != "c":
            return lambda entry: False
        return lambda entry: (entry in self.system_entries or entry.split(os.sep)[0] == "windows" or
                              re.fullmatch(r"users/[^/]+/AppData/Local/Microsoft/Windows/.+", entry) is not None)

    def run(self, scratch, program_dir, args, wineprefix=None):
        assert wineprefix is None, "a scenario that names its own WINEPREFIX runs on POSIX only"
        prefix = os.path.join(scratch, "prefix")
        env = dict(self.env, WINEPREFIX=prefix, HOME=scratch)
        program = os.path.join(program_dir, os.path.basename(self.program))
        shutil.copy2(self.program, program)
        wine = [env["WINELOADER"]]
        # One server for the steps below; stopping it writes the registry files. Should this
        # runner die first, the server ends by itself a while after its last program.
        subprocess.run([env["WINESERVER"], f"-p{TIMEOUT}"], env=env, check=True, stdin=subprocess.DEVNULL)
        try:
            if os.path.exists(os.path.join(prefix, START_REGISTRY)):
                command = wine + ["reg", "import", windows_path_of(os.path.join(prefix, START_REGISTRY))]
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
