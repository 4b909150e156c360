#!/usr/bin/env python3
"""Writes small PE32+ DLL images that carry a version resource, for install scenarios.

The image holds one section, .rsrc, with one RT_VERSION resource (name 1, language 0409):
the fixed file version and a string table for translation 040904E4 with the FileVersion
string and a Comments string naming the file's label, so that two files of one version can
still be told apart by their bytes. The image has no code; it is only ever read.

    versioned_pe.py OUT.dll 2.0.0.0 [LABEL]
"""

import struct
import sys

FILE_ALIGNMENT = 0x200
SECTION_ALIGNMENT = 0x1000
RESOURCE_RVA = 0x1000
RT_VERSION = 16


def _pad4(data: bytes) -> bytes:
    return data + b"\0" * (-len(data) % 4)


def _version_block(key: str, value: bytes, value_length: int, text: bool, children=()) -> bytes:
    """One node of the version tree: length, value length, type, key, value, children."""
    body = struct.pack("<HH", value_length, 1 if text else 0) + (key + "\0").encode("utf-16-le")
    body = _pad4(b"\0\0" + body)[2:]  # the key is padded to 4 bytes from the node's start
    body += value
    for child in children:
        body = _pad4(b"\0\0" + body)[2:]
        body += child
    return struct.pack("<H", len(body) + 2) + body


def _string(key: str, value: str) -> bytes:
    encoded = (value + "\0").encode("utf-16-le")
    return _version_block(key, encoded, len(value) + 1, True)


def version_resource(version: str, label: str) -> bytes:
    major, minor, release, build = (int(field) for field in version.split("."))
    fixed = struct.pack(
        "<13I",
        0xFEEF04BD, 0x00010000,
        (major << 16) | minor, (release << 16) | build,  # file version
        (major << 16) | minor, (release << 16) | build,  # product version
        0x3F, 0, 0x00040004, 2, 0, 0, 0)  # flags mask, flags, NT Win32, DLL, subtype, date
    table = _version_block("040904E4", b"", 0, True, [
        _string("FileVersion", version.replace(".", ", ")),
        _string("Comments", label),
    ])
    strings = _version_block("StringFileInfo", b"", 0, True, [table])
    translation = _version_block("Translation", struct.pack("<HH", 0x0409, 0x04E4), 4, False)
    variables = _version_block("VarFileInfo", b"", 0, True, [translation])
    return _version_block("VS_VERSION_INFO", fixed, len(fixed), False, [strings, variables])


def _directory(entries) -> bytes:
    """A resource directory with (id, offset) entries; offsets are final."""
    data = struct.pack("<IIHHHH", 0, 0, 0, 0, 0, len(entries))
    for identifier, offset in entries:
        data += struct.pack("<II", identifier, offset)
    return data


def resource_section(resource: bytes) -> bytes:
    subdirectory = 0x80000000
    # Three directories of one entry each (24 bytes apiece), then the data entry, then data.
    type_dir, name_dir, language_dir, data_entry, data = 0, 24, 48, 72, 88
    section = _directory([(RT_VERSION, subdirectory | name_dir)])
    section += _directory([(1, subdirectory | language_dir)])
    section += _directory([(0x0409, data_entry)])
    section += struct.pack("<IIII", RESOURCE_RVA + data, len(resource), 0, 0)
    assert len(section) == data and type_dir == 0
    return section + resource


def pe_image(version: str, label: str = "") -> bytes:
    section = resource_section(version_resource(version, label))
    raw_size = len(section) + (-len(section) % FILE_ALIGNMENT)
    virtual_size = len(section)
    image_size = RESOURCE_RVA + virtual_size + (-virtual_size % SECTION_ALIGNMENT)

    dos = b"MZ" + b"\0" * 0x3A + struct.pack("<I", 0x40)
    coff = struct.pack("<HHIIIHH", 0x8664, 1, 0, 0, 0, 240, 0x2022)
    optional = struct.pack("<HBBIIIII", 0x20B, 14, 0, 0, raw_size, 0, 0, 0)
    optional += struct.pack("<QIIHHHHHHIIIIHHQQQQII", 0x180000000, SECTION_ALIGNMENT, FILE_ALIGNMENT,
                            6, 0, 0, 0, 6, 0, 0, image_size, FILE_ALIGNMENT, 0, 2, 0,
                            0x100000, 0x1000, 0x100000, 0x1000, 0, 16)
    directories = [(0, 0)] * 16
    directories[2] = (RESOURCE_RVA, virtual_size)
    optional += b"".join(struct.pack("<II", rva, size) for rva, size in directories)
    assert len(optional) == 240
    header = struct.pack("<8sIIIIIIHHI", b".rsrc", virtual_size, RESOURCE_RVA, raw_size, FILE_ALIGNMENT,
                         0, 0, 0, 0, 0x40000040)
    headers = dos + b"PE\0\0" + coff + optional + header
    headers += b"\0" * (FILE_ALIGNMENT - len(headers))
    return headers + section + b"\0" * (raw_size - len(section))


def main(argv) -> int:
    if len(argv) not in (3, 4):
        print(__doc__.strip().splitlines()[-1].strip(), file=sys.stderr)
        return 2
    with open(argv[1], "wb") as out:
        out.write(pe_image(argv[2], argv[3] if len(argv) == 4 else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
