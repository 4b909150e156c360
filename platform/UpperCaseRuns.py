#!/usr/bin/env python3
"""Writes platform/UpperCaseRuns.h, Windows' upper-casing of UTF-16 units as runs, from the
Unicode data of Python's unicodedata.

Windows upper-cases a unit when Unicode gives it a simple upper-case mapping whose simple
lower-case mapping leads back to it; so "ſ" (whose upper case "S" lowers to "s"), "ı", "ς",
"µ" and the title-case digraphs stay as they are, and every mapping is one half of a pair.
Python gives full mappings; where the full upper case is longer than one character, the
simple one is the title-case letter that lowers to the unit ("ᾳ" to "ᾼ"), if any ("ß" has
none). Surrogates are never mapped: a unit is upper-cased on its own.
"""

import os
import unicodedata

HEADER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "UpperCaseRuns.h")


def upper_case_pairs():
    """(unit, its upper-case unit) for every unit that Windows upper-cases."""
    titlecase_of = {}  # lower-case unit -> title-case letters that lower to it
    for unit in range(0x10000):
        if 0xD800 <= unit <= 0xDFFF:
            continue
        lower = chr(unit).lower()
        if len(lower) == 1 and ord(lower) != unit and len(chr(unit).upper()) > 1:
            titlecase_of.setdefault(ord(lower), []).append(unit)
    pairs = []
    for unit in range(0x10000):
        if 0xD800 <= unit <= 0xDFFF:
            continue
        upper = chr(unit).upper()
        if len(upper) == 1:
            if ord(upper) != unit and upper.lower() == chr(unit):
                pairs.append((unit, ord(upper)))
        elif unit in titlecase_of:
            (title,) = titlecase_of[unit]
            pairs.append((unit, title))
    return pairs


def runs(pairs):
    """Pairs grouped into runs: units `step` apart that all move by the same distance."""
    grouped = []
    for unit, upper in pairs:
        distance = upper - unit
        if grouped:
            first, last, step, run_distance = grouped[-1]
            gap = unit - last
            if run_distance == distance and (gap == step or (first == last and gap in (1, 2))):
                grouped[-1] = (first, unit, gap, distance)
                continue
        grouped.append((unit, unit, 1, distance))
    return grouped


def shown(unit):
    return chr(unit) if unicodedata.category(chr(unit)).startswith("L") else "U+%04X" % unit


def header_text():
    lines = [
        "// Windows' upper-casing of UTF-16 units, as runs of units that move by the same distance.",
        "// Written by platform/UpperCaseRuns.py from Unicode %s; do not edit."
        % unicodedata.unidata_version,
        "#pragma once",
        "",
        "#include <cstdint>",
        "",
        "namespace platform {",
        "",
        "/// The units first, first + step, ... up to last become unit + distance.",
        "struct UpperCaseRun {",
        "  char16_t first;",
        "  char16_t last;",
        "  uint8_t step;",
        "  int32_t distance;",
        "};",
        "",
        "inline constexpr UpperCaseRun kUpperCaseRuns[] = {",
    ]
    for first, last, step, distance in runs(upper_case_pairs()):
        span = (lambda a, b: shown(a) if a == b else "%s..%s" % (shown(a), shown(b)))
        lines.append("    {0x%04X, 0x%04X, %d, %d},  // %s -> %s"
                     % (first, last, step, distance, span(first, last),
                        span(first + distance, last + distance)))
    lines += ["};", "", "}  // namespace platform", ""]
    return "\n".join(lines)


def main():
    with open(HEADER, "w", encoding="utf-8") as f:
        f.write(header_text())


if __name__ == "__main__":
    main()
