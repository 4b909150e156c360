#!/usr/bin/env python3
"""Runs the XML 1.0 tests of the W3C conformance suite through xpcheck, xmllint and xmlwf.

Each test is scored by its type:
  not-wf   rejected (the document does not load);
  valid    accepted and validated without a violation;
  invalid  accepted, and a violation reported.
xmlwf does not validate, so it scores only whether it accepts or rejects.

The scores are printed per collection and type, side by side, as a Markdown table. The run
fails (exit 1) when xpcheck crashes, trips a sanitizer, or takes longer than the time limit
on any test; the scores themselves are reported, not asserted. Tests listed in
expected-differences.txt are marked there as deliberate: this parser's rules differ from
XML 1.0 for them.
"""

import argparse
import concurrent.futures
import os
import subprocess
import sys
import xml.sax
import xml.sax.handler
from collections import defaultdict
from dataclasses import dataclass

SCORED_TYPES = ("not-wf", "valid", "invalid")
SANITIZER_MARKS = (b"AddressSanitizer", b"LeakSanitizer", b"runtime error:")


@dataclass
class Test:
    ident: str
    kind: str
    path: str
    collection: str


class CatalogueReader(xml.sax.handler.ContentHandler):
    """Collects the TEST entries, resolving each URI against the nested xml:base values."""

    def __init__(self, root):
        super().__init__()
        self.bases = [root]
        self.collections = []
        self.tests = []

    def startElement(self, name, attrs):
        base = self.bases[-1]
        if "xml:base" in attrs:
            base = os.path.join(base, attrs["xml:base"])
        self.bases.append(base)
        if name == "TESTCASES" and len(self.bases) == 3:
            self.collections.append(os.path.relpath(base, self.bases[0]).split(os.sep)[0])
        if name == "TEST" and self.is_xml10(attrs):
            self.tests.append(Test(attrs["ID"], attrs["TYPE"],
                                   os.path.normpath(os.path.join(base, attrs["URI"])),
                                   self.collections[-1] if self.collections else "?"))

    def endElement(self, name):
        self.bases.pop()

    @staticmethod
    def is_xml10(attrs):
        recommendation = attrs.get("RECOMMENDATION", "XML1.0")
        editions = attrs.get("EDITION", "1 2 3 4").split()
        return (recommendation.startswith("XML1.0") and attrs.get("VERSION", "1.0") == "1.0"
                and any(edition in editions for edition in ("1", "2", "3", "4")))


def read_catalogue(suite):
    reader = CatalogueReader(suite)
    parser = xml.sax.make_parser()
    parser.setFeature(xml.sax.handler.feature_external_ges, True)
    parser.setContentHandler(reader)
    # Sub-catalogues are external entities; xml:base in the catalogue is relative to the suite.
    parser.parse(os.path.join(suite, "xmlconf.xml"))
    return reader.tests


@dataclass
class Outcome:
    verdict: str   # "rejected", "accepted", "reported" or "crash"
    detail: str = ""


def run(command, timeout):
    try:
        done = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                              timeout=timeout, stdin=subprocess.DEVNULL)
    except subprocess.TimeoutExpired:
        return None, b"time-out"
    return done.returncode, done.stderr


def xpcheck_outcome(xpcheck, test, timeout):
    code, errors = run([xpcheck, test.path], timeout)
    if code is None:
        return Outcome("crash", "time-out")
    if code < 0 or code > 2 or any(mark in errors for mark in SANITIZER_MARKS):
        return Outcome("crash", f"exit {code}: {errors.decode('utf-8', 'replace')[:300]}")
    return Outcome(("accepted", "rejected", "reported")[code])


def xmllint_outcome(test, timeout):
    code, _ = run(["xmllint", "--noout", "--valid", test.path], timeout)
    if code is None:
        return Outcome("crash", "time-out")
    return Outcome("accepted" if code == 0 else "reported" if code in (3, 4) else "rejected")


def xmlwf_outcome(test, timeout):
    code, _ = run(["xmlwf", "-p", test.path], timeout)
    if code is None:
        return Outcome("crash", "time-out")
    return Outcome("accepted" if code == 0 else "rejected")


def passes(kind, outcome, validates=True):
    if kind == "not-wf":
        return outcome.verdict == "rejected"
    if kind == "valid":
        return outcome.verdict == "accepted"
    if kind == "invalid":
        return outcome.verdict == ("reported" if validates else "accepted")
    return False


def read_differences(path):
    differences = {}
    if os.path.exists(path):
        with open(path, encoding="utf-8") as listing:
            for line in listing:
                line = line.strip()
                if line and not line.startswith("#"):
                    ident, _, reason = line.partition(" ")
                    differences[ident] = reason.strip()
    return differences


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    arguments = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    arguments.add_argument("--suite", required=True, help="the xmlconf folder")
    arguments.add_argument("--xpcheck", required=True)
    arguments.add_argument("--timeout", type=float, default=5.0)
    arguments.add_argument("--failures", help="write the tests xpcheck fails to this file")
    options = arguments.parse_args()

    tests = [test for test in read_catalogue(options.suite) if test.kind in SCORED_TYPES]
    differences = read_differences(os.path.join(here, "expected-differences.txt"))
    tools = {
        "xpcheck": lambda test: xpcheck_outcome(options.xpcheck, test, options.timeout),
        "xmllint": lambda test: xmllint_outcome(test, options.timeout),
        "xmlwf": lambda test: xmlwf_outcome(test, options.timeout),
    }

    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        outcomes = {name: list(pool.map(tool, tests)) for name, tool in tools.items()}

    table = defaultdict(lambda: defaultdict(int))
    failures = []
    crashes = []
    for index, test in enumerate(tests):
        row = (test.collection, test.kind)
        table[row]["total"] += 1
        for name in tools:
            outcome = outcomes[name][index]
            if passes(test.kind, outcome, validates=name != "xmlwf"):
                table[row][name] += 1
        ours = outcomes["xpcheck"][index]
        if ours.verdict == "crash":
            crashes.append(f"{test.ident} {test.path}: {ours.detail}")
        elif not passes(test.kind, ours):
            mark = "deliberate" if test.ident in differences else "fault"
            failures.append(f"{mark} {test.kind} {test.ident} {test.path} ({ours.verdict})")

    print("| Collection | Type | Tests | xpcheck | xmllint | xmlwf |")
    print("|---|---|---:|---:|---:|---:|")
    totals = defaultdict(int)
    for (collection, kind), counts in sorted(table.items()):
        print(f"| {collection} | {kind} | {counts['total']} | {counts['xpcheck']} | "
              f"{counts['xmllint']} | {counts['xmlwf']} |")
        for key, value in counts.items():
            totals[key] += value
    print(f"| all | | {totals['total']} | {totals['xpcheck']} | {totals['xmllint']} | "
          f"{totals['xmlwf']} |")
    print("\nxmlwf does not validate: its valid and invalid rows count documents it accepts.")

    faults = sum(line.startswith("fault") for line in failures)
    print(f"\nxpcheck: {len(failures) - faults} deliberate differences, {faults} faults, "
          f"{len(crashes)} crashes or time-outs")
    if options.failures:
        with open(options.failures, "w", encoding="utf-8") as listing:
            listing.write("\n".join(sorted(failures)) + "\n")
    for line in crashes:
        print("CRASH", line, file=sys.stderr)
    return 1 if crashes else 0


if __name__ == "__main__":
    sys.exit(main())
