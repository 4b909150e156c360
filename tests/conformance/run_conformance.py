#!/usr/bin/env python3
"""Runs the XML 1.0 tests of the W3C conformance suite through xpcheck, xmllint and xmlwf.

Each test is scored by its type:
  not-wf   rejected (the document does not load);
  valid    accepted and validated without a violation;
  invalid  accepted, and a violation reported.
xmlwf does not validate, so it scores only whether it accepts or rejects.

The scores are printed per collection and type, side by side, as a Markdown table. The run
fails (exit 1) when xpcheck crashes, trips a sanitizer, or takes longer than the time limit
on any test; the scores themselves are reported, not asserted. The tests xpcheck fails are
listed after the table: first the faults, then, counted by rule, the ones listed in
expected-differences.txt, where this parser's rules differ from XML 1.0 on purpose.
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
        self.locator = None

    def setDocumentLocator(self, locator):
        self.locator = locator

    def startElement(self, name, attrs):
        base = self.bases[-1]
        if "xml:base" in attrs:
            base = os.path.join(base, attrs["xml:base"])
        self.bases.append(base)
        if name == "TESTCASES" and len(self.bases) == 3:
            self.collections.append(os.path.relpath(base, self.bases[0]).split(os.sep)[0])
        if name == "TEST" and self.is_xml10(attrs):
            self.tests.append(Test(attrs["ID"], attrs["TYPE"], self.test_path(base, attrs["URI"]),
                                   self.collections[-1] if self.collections else "?"))

    def endElement(self, name):
        self.bases.pop()

    def test_path(self, base, uri):
        path = os.path.normpath(os.path.join(base, uri))
        # A few entries carry an xml:base that names no folder of the suite; their files lie
        # beside the sub-catalogue that lists them.
        if not os.path.exists(path) and self.locator and self.locator.getSystemId():
            beside = os.path.normpath(os.path.join(os.path.dirname(self.locator.getSystemId()), uri))
            if os.path.exists(beside):
                return beside
        return path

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
    """Answers {test id: rule text}. A line "rule KEY TEXT" words a rule once; a line
    "TEST-ID KEY" marks a test whose failure that rule causes."""
    rules, marked = {}, {}
    if os.path.exists(path):
        with open(path, encoding="utf-8") as listing:
            for line in listing:
                line = line.strip()
                if not line or line.startswith("#"):
                    continue
                first, _, rest = line.partition(" ")
                if first == "rule":
                    key, _, text = rest.strip().partition(" ")
                    rules[key] = text.strip()
                else:
                    marked[first] = rest.strip()
    unknown = sorted({key for key in marked.values() if key not in rules})
    if unknown:
        raise SystemExit(f"{path}: no rule line for {', '.join(unknown)}")
    return {ident: (key, rules[key]) for ident, key in marked.items()}


def print_failures(failures, differences, tests_failed):
    """Lists the faults one by one, the deliberate differences by rule, and the listed tests
    that now pass."""
    faults = [line for ident, line in failures if ident not in differences]
    print(f"\nxpcheck faults, failures not in expected-differences.txt: {len(faults)}")
    for line in faults:
        print("  " + line)
    by_rule = defaultdict(list)
    for ident, _ in failures:
        if ident in differences:
            by_rule[differences[ident]].append(ident)
    print(f"\nxpcheck deliberate differences, by the rule that causes them: "
          f"{sum(len(idents) for idents in by_rule.values())}")
    for (key, text), idents in sorted(by_rule.items(), key=lambda item: -len(item[1])):
        print(f"  {len(idents):3} {key}: {text}")
    stale = sorted(ident for ident in differences if ident not in tests_failed)
    if stale:
        print(f"\nlisted in expected-differences.txt but not failing: {' '.join(stale)}")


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
            failures.append((test.ident, f"{test.kind} {test.ident} {test.path} ({ours.verdict})"))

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

    print_failures(failures, differences, {ident for ident, _ in failures})
    print(f"\nxpcheck: {len(crashes)} crashes or time-outs")
    if options.failures:
        with open(options.failures, "w", encoding="utf-8") as listing:
            for ident, line in sorted(failures, key=lambda failure: failure[1]):
                mark = "deliberate" if ident in differences else "fault"
                listing.write(f"{mark} {line}\n")
    for line in crashes:
        print("CRASH", line, file=sys.stderr)
    return 1 if crashes else 0


if __name__ == "__main__":
    sys.exit(main())
