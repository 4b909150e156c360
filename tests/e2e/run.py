#!/usr/bin/env python3
"""Runs the installer through the install scenarios in this folder and checks the outcome.

Each scenario is a folder:

    scenario.json   what to run and what must hold afterwards (keys below)
    program/        the files placed next to the program: the script, its DTD, sources
    drive_<x>/      the starting contents of drive X: (any letter but z)
    system.reg      the starting HKEY_LOCAL_MACHINE, user.reg HKEY_CURRENT_USER (optional)
    www/            served over http on 127.0.0.1 while the scenario runs (optional); the text
                    {http} in the files of program/, www/ and expected/ stands for the
                    server's "127.0.0.1:port"
    expected/       what the folders and registry files hold afterwards:
                    expected/program/, expected/drive_<x>/ compared whole (names, contents,
                    last-write times); expected/system.reg, expected/user.reg byte for byte
                    (under Wine: the keys below those that either file names, by value
                    names, types and data). A folder or registry file missing under
                    expected/ must be unchanged.

scenario.json keys (all optional):

    "args"      command-line arguments, default none; {scratch} stands for the folder the
                program is started in, as the program names it
    "exit"      exit status, default 0
    "stdout", "stderr"  the exact output, default empty. Placeholders: {program} is the
                program's directory as the program sees it (ending in "\\"), {module} the
                program's file name, {version} the project's version, {address} any eight
                hexadecimal digits, {any} any text, and each name of REASONS (such as
                {not found}) what the target's system says for that failure.
    "log"       the log file the run writes, relative to the folder the program is started
                in; its content must match expected.log of the scenario folder, with the
                placeholders above and CR LF read as LF. A file expected.stdout, when there
                is one, is the "stdout". Both targets match the one expected.log, whose
                placeholders stand only for the header's time, machine and user, the
                program's folder and name, and the system's words for a failure: so the two
                programs' logs list the same decisions.
    "console"   true when stdout and stderr are the program's own text (help, the plan of a
                dry run), which stays where it is under Wine, rather than boxes
    "wine", "posix"  keys that hold on that target only, in place of those above
    "fixture"   another scenario whose folder this one starts from: its files, with this
                folder's on top, its "pe" and "times" beside this one's, and its
                expected.log where this folder has none
    "pe"        {"path": {"version": "1.2.3.4", "label": "text"}}: files to generate as PE
                images with that version resource, the path relative to the scenario folder
                (so also "expected/...").
    "times"     {"path": "YYYY-MM-DD HH:MM:SS"}: last-write times (local time) of starting
                and expected files, the path relative to the scenario folder; every other
                file has 2020-01-01 12:00:00.
    "skip"      {"wine": "reason"}: the targets on which the scenario cannot hold, and why.
    "wineprefix"  the WINEPREFIX the POSIX program is started with, as written (a relative
                one names a folder below the one the program is started in); default the
                scenario's prefix, by its full path

Each scenario runs in a scratch folder of its own with its own Wine-style prefix
(WINEPREFIX, dosdevices/<x>: linked to the drives, the registry files), and HOME pointed
there too, so nothing outside the scratch folder is touched.

The machine-dependent steps (making the prefix, running the program, comparing the registry)
belong to a Target. PosixTarget runs the native build; WineTarget (wine_target.py) runs the
Windows build under Wine, where every box comes on standard error, so the expected "stdout"
and "stderr" are expected there one after the other. On Wine, drive C: also holds Wine's
own files, which the comparison leaves out.

    run.py [--target posix|wine] [--program PROGRAM] [--keep] [scenario ...]
"""

import argparse
import contextlib
import datetime
import filecmp
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "servers"))
import running_server  # noqa: E402
import versioned_pe  # noqa: E402
import wine_target  # noqa: E402
from wine_target import windows_path_of  # noqa: E402

DEFAULT_TIME = "2020-01-01 12:00:00"
HIVES = ("system.reg", "user.reg")
# What each target's system says for the failures that scenarios provoke.
REASONS = {
    "{not found}": {"posix": "No such file or directory", "wine": "File not found"},
    "{path not found}": {"posix": "No such file or directory", "wine": "Path not found"},
}


def project_version():
    with open(os.path.join(ROOT, "CMakeLists.txt"), encoding="utf-8") as f:
        return re.search(r"project\(\w+ VERSION ([0-9.]+)", f.read()).group(1)


def local_timestamp(text):
    return datetime.datetime.strptime(text, "%Y-%m-%d %H:%M:%S").timestamp()


class PosixTarget:
    """The native build over a Wine-style prefix of plain files."""

    name = "posix"
    boxes_on_stderr = False

    def __init__(self, program):
        self.program = program

    @staticmethod
    def path_of(native_path):
        """A path as the program takes it on its command line."""
        return native_path

    def make_prefix(self, prefix, drives, hives):
        """The prefix with the drive letters `drives` and the starting registry files `hives`
        ({"user.reg": path})."""
        os.makedirs(os.path.join(prefix, "dosdevices"))
        for letter in drives:
            os.symlink(os.path.join("..", "drive_" + letter), os.path.join(prefix, "dosdevices", letter + ":"))
        for name, path in hives.items():
            shutil.copy2(path, os.path.join(prefix, name))

    def foreign_entries(self, letter):
        """Tells the entries of drive `letter` that belong to the system, not to the scenario."""
        return lambda entry: False

    def run(self, scratch, program_dir, args, wineprefix=None):
        env = dict(os.environ, WINEPREFIX=wineprefix or os.path.join(scratch, "prefix"), HOME=scratch)
        program = os.path.join(program_dir, os.path.basename(self.program))
        shutil.copy2(self.program, program)
        done = subprocess.run([program] + args, cwd=scratch, env=env, capture_output=True, timeout=120)
        return done.returncode, done.stdout.decode("utf-8", "replace"), done.stderr.decode("utf-8", "replace")

    def compare_hive(self, start, expected, scratch, name):
        """The registry file byte for byte: a change keeps every other byte as it was."""
        return compare_files(expected, os.path.join(scratch, "prefix", name), name)


class Scenario:
    def __init__(self, folder):
        self.folder = folder
        self.name = os.path.basename(folder)
        with open(os.path.join(folder, "scenario.json"), encoding="utf-8") as f:
            self.spec = json.load(f)
        self.fixture = Scenario(os.path.join(HERE, self.spec["fixture"])) if "fixture" in self.spec else None
        self.folders = ([self.fixture.folder] if self.fixture else []) + [folder]
        self.expected_log = read_text(os.path.join(folder, "expected.log"))
        if self.expected_log is None and self.fixture:
            self.expected_log = self.fixture.expected_log
        stdout = read_text(os.path.join(folder, "expected.stdout"))
        if stdout is not None:
            self.spec["stdout"] = stdout
        self.drives = sorted({entry[len("drive_"):] for folder in self.folders for entry in os.listdir(folder)
                              if entry.startswith("drive_") and len(entry) == len("drive_x")})

    def starting_spec(self, key):
        """The "pe" or "times" of the fixture and of this scenario."""
        return dict(self.fixture.starting_spec(key) if self.fixture else {}, **self.spec.get(key, {}))

    def prepare(self, scratch, target, servers):
        """Copies the scenario into the scratch folder, starts its server (kept in `servers`),
        gives its files their times, and makes the prefix and the program's folder from that
        copy, which stays as it was."""
        work = os.path.join(scratch, "scenario")
        for folder in self.folders:
            shutil.copytree(folder, work, dirs_exist_ok=True,
                            ignore=shutil.ignore_patterns("scenario.json", "expected.log", "expected.stdout"))
        if os.path.isdir(os.path.join(work, "www")):
            host = servers.enter_context(
                running_server.HttpServer(os.path.join(work, "www"), os.path.join(scratch, "http")))
            for folder in ("program", "www", "expected"):
                replace_in_files(os.path.join(work, folder), b"{http}", host.encode("ascii"))
        for path, version in self.starting_spec("pe").items():
            os.makedirs(os.path.dirname(os.path.join(work, path)), exist_ok=True)
            with open(os.path.join(work, path), "wb") as out:
                out.write(versioned_pe.pe_image(version["version"], version.get("label", "")))
        for root, _, files in os.walk(work):
            for name in files:
                path = os.path.join(root, name)
                stamp = local_timestamp(self.starting_spec("times").get(os.path.relpath(path, work), DEFAULT_TIME))
                os.utime(path, (stamp, stamp))

        prefix = os.path.join(scratch, "prefix")
        target.make_prefix(prefix, self.drives, {hive: os.path.join(work, hive) for hive in HIVES
                                                 if os.path.exists(os.path.join(work, hive))})
        for letter in self.drives:
            shutil.copytree(os.path.join(work, "drive_" + letter), os.path.join(prefix, "drive_" + letter),
                            dirs_exist_ok=True)
        program_dir = os.path.join(scratch, "program")
        shutil.copytree(os.path.join(work, "program"), program_dir)
        return work, program_dir

    def spec_for(self, target):
        """The keys of scenario.json that hold on `target`."""
        return dict(self.spec, **self.spec.get(target.name, {}))

    def expected_output(self, target):
        """The expected standard output and standard error of the program on `target`."""
        spec = self.spec_for(target)
        out, err = spec.get("stdout", ""), spec.get("stderr", "")
        return ("", out + err) if target.boxes_on_stderr and not spec.get("console") else (out, err)

    @staticmethod
    def output_pattern(text, program_dir, program_name, target):
        """A pattern for the expected output `text`."""
        placeholders = {
            "{program}": re.escape(windows_path_of(program_dir) + "\\"),
            "{module}": re.escape(program_name),
            "{version}": re.escape(project_version()),
            "{address}": "[0-9A-F]{8}",
            "{any}": ".*?",
        }
        placeholders.update({name: re.escape(words[target.name]) for name, words in REASONS.items()})
        parts = re.split("(" + "|".join(re.escape(name) for name in placeholders) + ")", text)
        return "".join(placeholders.get(part, re.escape(part)) for part in parts)

    def run(self, target, keep):
        scratch = tempfile.mkdtemp(prefix="xi-e2e-")
        failures = []
        try:
            with contextlib.ExitStack() as servers:
                work, program_dir = self.prepare(scratch, target, servers)
                spec = self.spec_for(target)
                args = [arg.replace("{scratch}", target.path_of(scratch)) for arg in spec.get("args", [])]
                status, out, err = target.run(scratch, program_dir, args, spec.get("wineprefix"))
            program_name = os.path.basename(target.program)

            if status != spec.get("exit", 0):
                failures.append(f"exit status {status}, expected {spec.get('exit', 0)}")
            pattern = lambda text: self.output_pattern(text, program_dir, program_name, target)  # noqa: E731
            for key, actual, wanted in zip(("stdout", "stderr"), (out, err), self.expected_output(target)):
                if not re.fullmatch(pattern(wanted), actual, re.DOTALL):
                    failures.append(f"{key} was:\n{indent(actual)}\nexpected:\n{indent(wanted)}")
            if "log" in spec:
                failures += compare_log(os.path.join(scratch, spec["log"]), self.expected_log, pattern)

            expected = os.path.join(work, "expected")
            trees = [("program", program_dir)] + [
                ("drive_" + letter, os.path.join(scratch, "prefix", "drive_" + letter)) for letter in self.drives]
            for name, actual_dir in trees:
                expected_dir = os.path.join(expected, name)
                if not os.path.isdir(expected_dir):
                    expected_dir = os.path.join(work, name)  # unchanged
                if name == "program":
                    ignore = {program_name}.__contains__
                else:
                    scenario_entries = set(listing(expected_dir)) | set(listing(os.path.join(work, name)))
                    foreign = target.foreign_entries(name[-1])
                    ignore = lambda entry: entry not in scenario_entries and foreign(entry)  # noqa: E731
                failures += compare_trees(expected_dir, actual_dir, name, ignore)
            for hive in HIVES:
                start_hive = os.path.join(work, hive)
                expected_hive = os.path.join(expected, hive)
                if not os.path.exists(expected_hive):
                    expected_hive = start_hive  # unchanged, or still absent
                failures += target.compare_hive(start_hive, expected_hive, scratch, hive)
        finally:
            if keep:
                print(f"  scratch folder kept: {scratch}")
            else:
                shutil.rmtree(scratch, ignore_errors=True)
        return failures


def read_text(path):
    """The text of the file `path`, or None when there is none."""
    if not os.path.exists(path):
        return None
    with open(path, encoding="utf-8") as f:
        return f.read()


def replace_in_files(folder, old, new):
    for root, _, files in os.walk(folder):
        for name in files:
            path = os.path.join(root, name)
            with open(path, "rb") as f:
                content = f.read()
            if old in content:
                with open(path, "wb") as f:
                    f.write(content.replace(old, new))


def indent(text):
    return "\n".join("    | " + line for line in text.split("\n"))


def listing(folder):
    entries = {}
    for root, dirs, files in os.walk(folder):
        for name in dirs + files:
            path = os.path.join(root, name)
            entries[os.path.relpath(path, folder)] = path
    return entries


def compare_trees(expected_dir, actual_dir, label, ignore):
    """Differences between two folders: names, kinds, contents and last-write times, leaving
    out the entries for which `ignore` answers true."""
    failures = []
    expected = listing(expected_dir) if os.path.isdir(expected_dir) else {}
    actual = listing(actual_dir) if os.path.isdir(actual_dir) else {}
    for name in sorted(set(expected) | set(actual)):
        if ignore(name):
            continue
        where = f"{label}/{name}"
        if name not in actual:
            failures.append(f"{where}: missing")
        elif name not in expected:
            failures.append(f"{where}: should not be there")
        elif os.path.isdir(expected[name]) != os.path.isdir(actual[name]):
            failures.append(f"{where}: file and directory differ")
        elif os.path.isfile(expected[name]):
            if not filecmp.cmp(expected[name], actual[name], shallow=False):
                failures.append(f"{where}: content differs")
            want = os.stat(expected[name]).st_mtime
            got = os.stat(actual[name]).st_mtime
            if abs(got - want) > 0.001:
                failures.append(f"{where}: last-write time {datetime.datetime.fromtimestamp(got)}, "
                                f"expected {datetime.datetime.fromtimestamp(want)}")
    return failures


def compare_log(path, expected, pattern):
    """The log file against the expected text, read line by line (CR LF as LF)."""
    if not os.path.exists(path):
        return [f"no log file {path}"]
    with open(path, "rb") as f:
        actual = f.read().decode("utf-8", "replace").replace("\r\n", "\n")
    if re.fullmatch(pattern(expected), actual, re.DOTALL):
        return []
    return [f"log was:\n{indent(actual)}\nexpected:\n{indent(expected)}"]


def compare_files(expected, actual, label):
    if not os.path.exists(expected):
        return [f"{label}: should not be there"] if os.path.exists(actual) else []
    if not os.path.exists(actual):
        return [f"{label}: missing"]
    with open(expected, "rb") as e, open(actual, "rb") as a:
        want, got = e.read(), a.read()
    if want == got:
        return []
    return [f"{label} differs:\n{indent(got.decode('utf-8', 'replace'))}\nexpected:\n"
            f"{indent(want.decode('utf-8', 'replace'))}"]


def main():
    root = ROOT
    parser = argparse.ArgumentParser(description="Runs the install scenarios.")
    parser.add_argument("--target", choices=("posix", "wine"), default="posix",
                        help="the native build, or the Windows build under Wine")
    parser.add_argument("--program", help="default build/bin/xmlinstaller, or build-win/bin/xmlinstaller.exe")
    parser.add_argument("--keep", action="store_true", help="keep the scratch folders")
    parser.add_argument("scenarios", nargs="*", help="scenario names (default: all)")
    options = parser.parse_args()

    built = ("build", "bin", "xmlinstaller") if options.target == "posix" else ("build-win", "bin", "xmlinstaller.exe")
    program = os.path.abspath(options.program or os.path.join(root, *built))
    if not os.path.isfile(program):
        print(f"no program at {program}", file=sys.stderr)
        return 2
    names = options.scenarios or sorted(
        entry for entry in os.listdir(HERE) if os.path.isfile(os.path.join(HERE, entry, "scenario.json")))
    with contextlib.ExitStack() as stack:
        if options.target == "posix":
            target = PosixTarget(program)
        else:
            target = stack.enter_context(wine_target.WineTarget(program, root))
        failed = skipped = 0
        for name in names:
            scenario = Scenario(os.path.join(HERE, name))
            reason = scenario.spec.get("skip", {}).get(target.name)
            if reason:
                print(f"skip  {name}: {reason}")
                skipped += 1
                continue
            failures = scenario.run(target, options.keep)
            print(("ok    " if not failures else "FAIL  ") + name)
            for failure in failures:
                print("  " + failure.replace("\n", "\n  "))
            failed += bool(failures)
    print(f"{len(names) - skipped - failed} of {len(names) - skipped} scenarios passed ({skipped} skipped)")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
