"""Wine's registry files ("WINE REGISTRY Version 2") as keys and values, for the Wine target.

A hive is read into a dict from the folded key path (letter case ignored, "\\" between the
parts) to a Key, whose values map the folded value name ("" for the default value) to its
type and data bytes, string data as UTF-16LE with its terminating zero, as the registry
holds them. Keys that the file lists only through their subkeys are there too. Two hives so
read compare by keys, value names, types and data, whatever the order, spacing, write times
and escapes of their files.
"""

import re

REG_SZ, REG_EXPAND_SZ, REG_BINARY, REG_DWORD = 1, 2, 3, 4
CONTROL_ESCAPES = {"a": 0x07, "b": 0x08, "e": 0x1B, "f": 0x0C, "n": 0x0A, "r": 0x0D, "t": 0x09, "v": 0x0B}


class Key:
    def __init__(self, path):
        self.path = path  # as spelled in the file
        self.values = {}  # folded name -> (name, type, data)


def fold(name):
    return name.upper()


def unescape(text, start, terminator):
    """The text the file escapes from `start` up to an unescaped `terminator`, and the position
    after that terminator."""
    out = []
    i = start
    while i < len(text):
        c = text[i]
        i += 1
        if c == terminator:
            return "".join(out), i
        if c != "\\" or i == len(text):
            out.append(c)
            continue
        c = text[i]
        i += 1
        if c == "x":
            digits = re.match(r"[0-9a-fA-F]{1,4}", text[i:])
            if digits:
                out.append(chr(int(digits.group(), 16)))
                i += len(digits.group())
            else:
                out.append("x")
        elif "0" <= c <= "7":
            digits = re.match(r"[0-7]{1,3}", text[i - 1:]).group()
            out.append(chr(int(digits, 8)))
            i += len(digits) - 1
        else:
            out.append(chr(CONTROL_ESCAPES[c]) if c in CONTROL_ESCAPES else c)
    raise ValueError(f"no closing {terminator!r} in: {text}")


def parse_data(text):
    """(type, data bytes) of the text after "=" on a value line."""
    def as_string(kind, rest):
        if not rest.startswith('"'):
            raise ValueError(f"string data without quotes: {text}")
        string, _ = unescape(rest, 1, '"')
        return kind, (string + "\0").encode("utf-16-le")

    if text.startswith('"'):
        return as_string(REG_SZ, text)
    match = re.match(r"(str|hex)(?:\(([0-9a-fA-F]+)\))?:(.*)$", text, re.DOTALL)
    if match:
        kind = int(match.group(2), 16) if match.group(2) else (REG_SZ if match.group(1) == "str" else REG_BINARY)
        if match.group(1) == "str":
            return as_string(kind, match.group(3))
        digits = re.sub(r"[\s,\\]", "", match.group(3))
        return kind, bytes.fromhex(digits)
    match = re.fullmatch(r"dword:([0-9a-fA-F]{8})\s*", text)
    if match:
        return REG_DWORD, int(match.group(1), 16).to_bytes(4, "little")
    raise ValueError(f"unrecognised value data: {text}")


def logical_lines(content):
    """The file's lines, with hex data continued over several lines joined into one."""
    lines = content.split("\n")
    i = 0
    while i < len(lines):
        line = lines[i].rstrip("\r")
        while line.rstrip().endswith("\\") and re.match(r'("|@).*=hex', line) and i + 1 < len(lines):
            i += 1
            line = line.rstrip()[:-1] + lines[i].rstrip("\r")
        yield line
        i += 1


def parse_hive(content):
    """The keys of a hive file's text."""
    keys = {}
    key = None
    for line in logical_lines(content):
        if line.startswith("["):
            path, end = unescape(line, 1, "]")
            key = add_key(keys, path)
        elif line.startswith(('"', "@")) and key is not None:
            if line.startswith("@"):
                name, rest = "", line[1:]
            else:
                name, end = unescape(line, 1, '"')
                rest = line[end:]
            rest = rest.lstrip()
            if not rest.startswith("="):
                raise ValueError(f"value line without '=': {line}")
            kind, data = parse_data(rest[1:].lstrip())
            key.values[fold(name)] = (name, kind, data)
    return keys


def add_key(keys, path):
    """The key of `path`, made with its parents where they are missing."""
    parts = path.split("\\")
    for depth in range(1, len(parts) + 1):
        keys.setdefault(fold("\\".join(parts[:depth])), Key("\\".join(parts[:depth])))
    return keys[fold(path)]


def read_hive(path):
    """The keys of a hive file; none when it does not exist."""
    try:
        with open(path, encoding="utf-8") as f:
            return parse_hive(f.read())
    except FileNotFoundError:
        return {}


def listed_keys(path):
    """The folded paths of the keys that a hive file names in its key lines."""
    try:
        with open(path, encoding="utf-8") as f:
            return {fold(unescape(line, 1, "]")[0]) for line in logical_lines(f.read()) if line.startswith("[")}
    except FileNotFoundError:
        return set()


def import_text(keys, root):
    """A .reg file that `reg import` reads, setting the keys below the root key `root` (e.g.
    "HKEY_CURRENT_USER"). Every value is written in hexadecimal with its type, so that its
    data arrives byte for byte."""
    lines = ["Windows Registry Editor Version 5.00", ""]
    for folded in sorted(keys):
        key = keys[folded]
        lines.append(f"[{root}\\{key.path}]")
        for name, kind, data in key.values.values():
            quoted = "@" if name == "" else '"' + name.replace("\\", "\\\\").replace('"', '\\"') + '"'
            lines.append(f"{quoted}=hex({kind:x}):" + ",".join(f"{byte:02x}" for byte in data))
        lines.append("")
    return "\r\n".join(lines) + "\r\n"


def describe(kind, data):
    if kind in (REG_SZ, REG_EXPAND_SZ) and len(data) % 2 == 0:
        return f"type {kind} {data.decode('utf-16-le', 'replace')!r}"
    return f"type {kind} {data.hex()}"


def compare_subtrees(expected, actual, roots, label):
    """Differences between two hives within the subtrees of the folded key paths `roots`."""
    def within(keys):
        return {path for path in keys if any(path == root or path.startswith(root + "\\") for root in roots)}

    failures = []
    for path in sorted(within(expected) | within(actual)):
        if path not in actual:
            failures.append(f"{label}: key {expected[path].path} missing")
        elif path not in expected:
            failures.append(f"{label}: key {actual[path].path} should not be there")
        else:
            want, got = expected[path].values, actual[path].values
            for name in sorted(set(want) | set(got)):
                where = f"{label}: {expected[path].path} value {(want.get(name) or got.get(name))[0] or '@'}"
                if name not in got:
                    failures.append(f"{where} missing")
                elif name not in want:
                    failures.append(f"{where} should not be there")
                elif want[name][1:] != got[name][1:]:
                    failures.append(f"{where} is {describe(*got[name][1:])}, expected {describe(*want[name][1:])}")
    return failures
