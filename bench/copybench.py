#!/usr/bin/env python3
"""Times the installer copying a large tree, beside `cp -a` of the same tree.

In a scratch folder with a Wine-style prefix of its own (drive C: only, WINEPREFIX and HOME
pointed there), the driver builds a tree of FILES files of MB MiB in all, PER_FOLDER files to
a folder, one file in ten a PE image with a version resource (the rest of its bytes an
overlay the version reader never touches). Next to the installer it writes an install script
with one `copy` per folder. Each round then times:

    cp -a          the tree into an empty folder of drive C:
    installer      the script, copying the tree into an empty folder of drive C:
    cp -a again    the tree over cp's own copies
    installer again  the same script over the installer's copies; every source has the same
                   version and last-write time as its copy, so the copy rule copies it again;
                   the driver counts the files that were replaced (a new inode) or kept

Every run sees the same page cache: the source tree is read once beforehand (so all runs are
warm-cache reads), and before each run its destination is removed and the machine synced, so
no run pays for another's writeback. Writeback of a run's own output is not waited for, by
cp or by the installer. Wall and processor (user + system) seconds are of the child process
alone. The machine may be shared, so each round starts with another of cp and the installers,
and the driver prints every round and then the best of the rounds for each run, with its ratio
to the best cp -a into an empty folder. Last come the ratios that the goals are about, each
taken between two runs of one round (so under much the same load): an installer into an
empty folder to cp -a into one, an installer over its copies to cp -a over its copies, and
an installer writing a log to the same installer without; their median and range over the
rounds.

    copybench.py [--program build-rel/bin/xmlinstaller ...] [--files 2000] [--mb 1024]
                 [--per-folder 100] [--rounds 4] [--log] [--dir PARENT] [--keep]

Several --program options time several builds of the installer side by side (say, with and
without a change), each into an empty folder and then over its own copies. With --log, each
build is also timed writing a log of its run (`--log FILE`, in the scratch folder).
"""

import argparse
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(REPO, "tests", "e2e"))
import versioned_pe  # noqa: E402

PE_EVERY = 10
SOURCE_TIME = time.mktime((2024, 6, 1, 12, 0, 0, 0, 0, -1))  # an even second, as DOS times are


def file_sizes(count, total, rng):
    """`count` sizes from a few KiB to about twice the mean, adding up to `total` bytes."""
    weights = [rng.uniform(0.01, 2.0) for _ in range(count)]
    scale = total / sum(weights)
    sizes = [int(weight * scale) for weight in weights]
    sizes[-1] += total - sum(sizes)
    return sizes


def build_tree(payload, count, total, per_folder):
    """Writes the source tree; answers the files' paths relative to `payload`."""
    rng = random.Random(7)
    noise = os.urandom(16 << 20)
    names = []
    for index, size in enumerate(file_sizes(count, total, rng)):
        folder = f"d{index // per_folder:02d}"
        if index % PE_EVERY == 0:
            name = f"{folder}/m{index:04d}.dll"
            head = versioned_pe.pe_image(f"1.{index // 100}.{index % 100}.0", name)
        else:
            name, head = f"{folder}/f{index:04d}.dat", b""
        os.makedirs(os.path.join(payload, folder), exist_ok=True)
        path = os.path.join(payload, name)
        with open(path, "wb") as out:
            out.write(head)
            left = max(size - len(head), 0)
            while left:
                start = rng.randrange(len(noise) // 2)
                chunk = noise[start:start + min(left, len(noise) // 2)]
                out.write(chunk)
                left -= len(chunk)
        os.chmod(path, 0o755 if name.endswith(".dll") else 0o644)
        os.utime(path, (SOURCE_TIME, SOURCE_TIME))
        names.append(name)
    return names


def write_script(program_dir, names):
    """The install script: one copy per folder, from the program's own folder."""
    folders = sorted({name.split("/")[0] for name in names})
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', '<!DOCTYPE install SYSTEM "install.dtd">', "<install>"]
    for folder in folders:
        lines.append(f'  <copy to="C:\\Program Files\\Bench\\{folder}">')
        lines += [f"    <file>payload\\{name.replace('/', chr(92))}</file>"
                  for name in names if name.startswith(folder + "/")]
        lines.append("  </copy>")
    lines += ["  <failmsg>The benchmark copy failed.</failmsg>", "</install>", ""]
    with open(os.path.join(program_dir, "InstallScript.XML"), "w", encoding="utf-8") as out:
        out.write("\n".join(lines))
    shutil.copy(os.path.join(REPO, "demo", "install.dtd"), program_dir)


def read_all(folder):
    for root, _, files in os.walk(folder):
        for name in files:
            with open(os.path.join(root, name), "rb") as f:
                while f.read(1 << 20):
                    pass


def timed(command, env=None, cwd=None):
    """Runs `command`; answers wall seconds, processor seconds and its output."""
    start = time.perf_counter()
    child = subprocess.Popen(command, env=env, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    output = child.stdout.read()
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0 or output:
        sys.exit(f"{command[0]} ended with status {child.returncode}:\n{output.decode(errors='replace')}")
    return wall, usage.ru_utime + usage.ru_stime


def prepare_run(destination=None):
    """The same start for every run: its destination gone and nothing left to write back."""
    if destination:
        shutil.rmtree(destination, ignore_errors=True)
    os.sync()


def inodes(folder, names):
    return {name: os.stat(os.path.join(folder, name)).st_ino for name in names}


def check_copies(source, destination, names):
    """Every copy holds its source's bytes, last-write time and permission bits."""
    for name in names:
        original, copy = os.path.join(source, name), os.path.join(destination, name)
        a, b = os.stat(original), os.stat(copy)
        if (a.st_size, a.st_mtime_ns, a.st_mode) != (b.st_size, b.st_mtime_ns, b.st_mode):
            sys.exit(f"{copy} differs from its source in size, time or permissions")
        with open(original, "rb") as f, open(copy, "rb") as g:
            while True:
                x, y = f.read(1 << 20), g.read(1 << 20)
                if x != y:
                    sys.exit(f"{copy} differs from its source")
                if not x:
                    break


def install_twice(command, env, cwd, payload, installed, names):
    """Runs `command` into an empty folder and again over its copies, checking both; answers
    the two timings and how many files the second run replaced."""
    prepare_run(installed)
    first = timed(command, env=env, cwd=cwd)
    check_copies(payload, installed, names)
    before = inodes(installed, names)
    prepare_run()
    second = timed(command, env=env, cwd=cwd)
    check_copies(payload, installed, names)
    after = inodes(installed, names)
    return first, second, sum(before[name] != after[name] for name in names)


CP_LABEL = "cp -a, into an empty folder"
CP_AGAIN_LABEL = "cp -a again, over its copies"


def print_table(title, timings, pick, note):
    """One row per run: the timings that `pick` chooses from its rounds, and their ratios to
    those of cp -a into an empty folder."""
    print(f"{title} ({note}):\n")
    print("| Run | Wall s | Processor s | Wall ÷ cp | Processor ÷ cp |")
    print("|---|---:|---:|---:|---:|")
    reference = pick(timings[CP_LABEL])
    for label, runs in timings.items():
        chosen = pick(runs)
        cells = [" / ".join(f"{value:.2f}" for value in column) for column in zip(*chosen)]
        ratios = [" / ".join(f"{value / base:.2f}" if base else "-" for value, base in zip(column, base_column))
                  for column, base_column in zip(zip(*chosen), zip(*reference))]
        print(f"| {label} | {cells[0]} | {cells[1]} | {ratios[0]} | {ratios[1]} |")
    print()


def print_paired_ratios(timings, pairs, rounds):
    """One row per pair of runs (label, goal, measured, reference): the ratios of the two
    runs' timings taken within each round, whose runs shared the machine's load most closely,
    as their median and their range over the rounds."""
    print(f"Ratios within a round (median and range over {rounds} rounds):\n")
    print("| Ratio | Goal | Wall, median | Wall, range | Processor, median | Processor, range |")
    print("|---|---:|---:|---:|---:|---:|")
    for label, goal, measured, reference in pairs:
        cells = []
        for column in range(2):
            ratios = sorted(run[column] / base[column] for run, base in zip(timings[measured], timings[reference]))
            cells += [f"{statistics.median(ratios):.2f}", f"{ratios[0]:.2f} to {ratios[-1]:.2f}"]
        print(f"| {label} | ≤ {goal:.2f} | " + " | ".join(cells) + " |")
    print()


def main():
    parser = argparse.ArgumentParser(description=__doc__.strip().splitlines()[0])
    parser.add_argument("--program", action="append",
                        help="the installer; given more than once, each is timed in every round "
                        "(default: build-rel/bin/xmlinstaller)")
    parser.add_argument("--files", type=int, default=2000)
    parser.add_argument("--mb", type=int, default=1024)
    parser.add_argument("--per-folder", type=int, default=100, help="files in each folder of the tree")
    parser.add_argument("--rounds", type=int, default=4)
    parser.add_argument("--log", action="store_true", help="time each installer with --log too")
    parser.add_argument("--dir", default=None, help="where the scratch folder goes (default: $TMPDIR)")
    parser.add_argument("--keep", action="store_true", help="leave the scratch folder")
    args = parser.parse_args()
    sources = args.program or [os.path.join(REPO, "build-rel", "bin", "xmlinstaller")]

    scratch = os.path.abspath(tempfile.mkdtemp(prefix="copybench-", dir=args.dir))
    try:
        prefix = os.path.join(scratch, "prefix")
        drive_c = os.path.join(prefix, "drive_c")
        os.makedirs(os.path.join(prefix, "dosdevices"))
        os.makedirs(drive_c)
        os.symlink(os.path.join("..", "drive_c"), os.path.join(prefix, "dosdevices", "c:"))
        program_dir = os.path.join(scratch, "program")
        payload = os.path.join(program_dir, "payload")
        os.makedirs(payload)
        programs = []
        for number, source in enumerate(sources):
            name = "xmlinstaller" if len(sources) == 1 else f"{number + 1}-{os.path.basename(source)}"
            shutil.copy2(source, os.path.join(program_dir, name))
            programs.append((name, [os.path.join(program_dir, name)]))
            if args.log:
                programs.append((f"{name} --log", programs[-1][1] + ["--log", os.path.join(scratch, f"{name}.log")]))

        print(f"Building {args.files} files, {args.mb} MiB, in {scratch} ...", flush=True)
        names = build_tree(payload, args.files, args.mb << 20, args.per_folder)
        write_script(program_dir, names)
        read_all(payload)  # warm: every run reads the tree from the page cache

        env = dict(os.environ, WINEPREFIX=prefix, HOME=scratch)
        installed = os.path.join(drive_c, "Program Files", "Bench")
        cp_copy = os.path.join(drive_c, "cp-copy")
        def copy_with_cp():
            prepare_run(cp_copy)
            timings.setdefault(CP_LABEL, []).append(timed(["cp", "-a", payload, cp_copy]))
            prepare_run()
            timings.setdefault(CP_AGAIN_LABEL, []).append(timed(["cp", "-a", payload + "/.", cp_copy]))

        def install_with(name, command):
            first, second, replaced = install_twice(command, env, scratch, payload, installed, names)
            timings.setdefault(f"{name}, into an empty folder", []).append(first)
            timings.setdefault(f"{name} again, over its copies", []).append(second)
            replacements.setdefault(name, set()).add(replaced)

        timings = {CP_LABEL: []}  # run -> (wall, processor) of each round
        replacements = {}  # installer -> the numbers of files its runs over its copies replaced
        contenders = [copy_with_cp] + [lambda entry=entry: install_with(*entry) for entry in programs]
        for round_index in range(args.rounds):
            # Each round starts with another contender, so that none always runs first.
            shift = round_index % len(contenders)
            for contender in contenders[shift:] + contenders[:shift]:
                contender()

        print(f"\n{args.files} files, {args.mb} MiB, warm page cache, no writeback waited for\n")
        print_table("Each round", timings, lambda runs: runs,
                    "wall and processor seconds of rounds 1 to N")
        print_table(f"Best of {args.rounds} rounds", timings, lambda runs: [tuple(map(min, zip(*runs)))],
                    f"ratios to the best {CP_LABEL}")
        pairs = []
        for name, _ in programs:
            first, again = f"{name}, into an empty folder", f"{name} again, over its copies"
            if name.endswith(" --log"):
                plain = name[:-len(" --log")]
                pairs += [(f"{first} ÷ {plain}, into an empty folder", 1.05, first, f"{plain}, into an empty folder"),
                          (f"{again} ÷ {plain} again", 1.05, again, f"{plain} again, over its copies")]
            else:
                pairs += [(f"{first} ÷ {CP_LABEL}", 1.10, first, CP_LABEL),
                          (f"{again} ÷ {CP_AGAIN_LABEL}", 1.10, again, CP_AGAIN_LABEL)]
        print_paired_ratios(timings, pairs, args.rounds)
        for name, counts in replacements.items():
            print(f"{name} over its copies replaced {' or '.join(map(str, sorted(counts)))} of {len(names)} files "
                  "(a new inode), as each source has its copy's version and time.")
    finally:
        if args.keep:
            print(f"\nScratch folder kept: {scratch}")
        else:
            shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
