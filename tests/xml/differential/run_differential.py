#!/usr/bin/env python3
"""Compares xpcheck with expat on generated well-formed documents.

Each document of docgen.py (a fixed seed: the same documents every run) is loaded by
`xpcheck --no-validate --canonical --raw` and parsed by Python's pyexpat; the two canonical
forms must agree byte for byte, white space in element content left out of both (see
expat_canonical.py). A document xpcheck refuses, or reads differently, fails the run; the
failing documents stay in the directory the run names, each in a folder with its external
entities, to be read again by hand.
"""

import argparse
import concurrent.futures
import os
import random
import shutil
import subprocess
import sys
import tempfile

from docgen import DocumentGenerator
from expat_canonical import ExpatError, canonical_form

SANITIZER_MARKS = (b"AddressSanitizer", b"LeakSanitizer", b"runtime error:")


def compare(xpcheck, path, document):
    """Returns None when xpcheck and expat agree on `document`, written at `path`, else why not."""
    expected, element_content = canonical_form(document.data, files=document.files)
    run = subprocess.run([xpcheck, "--no-validate", "--canonical", "--raw", "--no-catalog", "--nonet", path],
                         capture_output=True, timeout=30)
    if any(mark in run.stderr for mark in SANITIZER_MARKS) or run.returncode not in (0, 1):
        return f"xpcheck crashed (status {run.returncode}):\n{run.stderr.decode(errors='replace')}"
    if run.returncode != 0:
        return "refused: " + run.stderr.decode(errors="replace").strip()
    try:
        actual, _ = canonical_form(run.stdout, element_content)
    except ExpatError as error:
        return f"canonical form is not well-formed ({error}): {run.stdout!r}"
    if actual == expected:
        return None
    at = next(i for i in range(min(len(actual), len(expected)) + 1) if actual[i:i + 1] != expected[i:i + 1])
    start = max(0, at - 60)
    return (f"differs at byte {at}\n  xpcheck: {actual[start:at + 60]!r}\n"
            f"  expat:   {expected[start:at + 60]!r}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--xpcheck", required=True)
    parser.add_argument("--count", type=int, default=300)
    parser.add_argument("--seed", type=int, default=14)
    parser.add_argument("--jobs", type=int, default=2)
    args = parser.parse_args()

    generator = DocumentGenerator(random.Random(args.seed))
    directory = tempfile.mkdtemp(prefix="xp-differential-")
    documents = []
    for number in range(args.count):
        document = generator.document()
        # A document and its external entities have a directory of their own.
        folder = os.path.join(directory, f"doc-{number:04d}")
        os.mkdir(folder)
        for name, data in [("doc.xml", document.data), *document.files.items()]:
            with open(os.path.join(folder, name), "wb") as file:
                file.write(data)
        documents.append((os.path.join(folder, "doc.xml"), document))

    failures = []
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        outcomes = pool.map(lambda entry: (entry, _outcome(args.xpcheck, entry)), documents)
        for (path, document), outcome in outcomes:
            if outcome is None:
                shutil.rmtree(os.path.dirname(path))
            else:
                failures.append(f"{path} ({document.encoding}): {outcome}")

    encodings = sorted({document.encoding for _, document in documents})
    external = sum(1 for _, document in documents if document.files)
    print(f"{args.count} documents (seed {args.seed}; {', '.join(encodings)}; {external} with external entities): "
          f"{args.count - len(failures)} agree with expat, {len(failures)} differ")
    for failure in failures:
        print(failure)
    if not failures:
        os.rmdir(directory)
    return 1 if failures else 0


def _outcome(xpcheck, entry):
    path, document = entry
    try:
        return compare(xpcheck, path, document)
    except ExpatError as error:
        # The generator is meant to write well-formed documents only.
        return f"expat refuses the generated document: {error}"


if __name__ == "__main__":
    sys.exit(main())
