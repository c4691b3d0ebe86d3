#!/usr/bin/env python3
"""Writes the defect-area fixtures of defect_area_test.cpp into defect_areas/.

Each fixture is a camera's defect area: the record (length L, letter '2',
body length U, bzip2 body), then zero bytes up to the area length. The
models of the tests have three sensor modes.

Usage: make_defect_areas.py [output folder]
"""
import bz2
import os
import struct
import sys


def group(x_high, y_high, points):
    """One pixel group: points are (x low, y low) pairs."""
    return (struct.pack("<BBH", x_high, y_high, len(points)) + bytes(p[1] for p in points) +
            bytes(p[0] for p in points))


def table(pixels=b"", n=0, detailed=None, lines=None):
    out = struct.pack("<I", n) + pixels
    if detailed is not None:
        out += struct.pack("<I", len(detailed))
        for x, y, a, b, c, kind in detailed:
            out += struct.pack("<hhhhIB", x, y, a, b, c, kind)
    if lines is not None:
        out += struct.pack("<I", len(lines))
        for a, x, y, kind in lines:
            out += struct.pack("<hhhB", a, x, y, kind)
    return out


def body(version, tables, count=None):
    return version.encode() + struct.pack("<H", len(tables) if count is None else count) + b"".join(tables)


def area(raw_body, length=None, letter=b"2", record_length=None, size=None, corrupt=False):
    comp = bz2.compress(raw_body) if raw_body else b""
    if corrupt:
        comp = comp[:10] + bytes(b ^ 0x5A for b in comp[10:20]) + comp[20:]
    size_field = len(raw_body) if size is None else size
    record = struct.pack("<I", 9 + len(comp) if record_length is None else record_length) + letter
    record += struct.pack("<I", size_field) + comp
    total = len(record) + 48 if length is None else length
    return record + bytes(max(0, total - len(record)))


def fixtures():
    empty = table()
    v2 = [table(group(1, 2, [(4, 3)]), 1), empty, table(group(0, 0, [(10, 20), (30, 40)]), 2)]
    yield "v2", area(body("2", v2))
    yield "v3", area(body("3", [table(group(0, 0, [(5, 6)]), 1, []), table(b"", 0, [(7, 8, 1, 2, 3, 2)]),
                                 table(b"", 0, [])]))
    yield "v4", area(body("4", [table(group(0, 1, [(1, 1)]), 1, [], []), table(b"", 0, [], [(12, 3, 9, 0)]),
                                 table(b"", 0, [(1, 1, 0, 0, 0, 0)], [(4, 0, 5, 1)])]))
    yield "short-record", area(body("2", v2), record_length=8)
    yield "wrong-letter", area(body("2", v2), letter=b"3")
    yield "bad-version", area(body("5", v2))
    yield "two-modes", area(body("2", v2[:2]))
    yield "corrupt", area(body("2", v2 * 20), corrupt=True)
    yield "wrong-size", area(body("2", v2), size=len(body("2", v2)) + 1)
    yield "too-many", area(body("2", [table(b"", 0x100000), empty, empty]))
    yield "overflow", area(body("2", [table(group(0, 0, [(1, 1), (2, 2)]), 1), empty, empty]))
    yield "short-data", area(body("3", [table(group(0, 0, [(1, 1)]), 1), empty, empty]))
    many = b"".join(group(0, 0, [(i % 251, i // 251 % 251)] * 255) for i in range(257))
    # Bodies of 130 KiB: areas long enough for the 32x rule.
    yield "at-65535", area(body("2", [table(many, 257 * 255), empty, empty]), length=5000)
    yield "over-65535", area(body("3", [table(many, 257 * 255, [(1, 1, 0, 0, 0, 0)]), table(b"", 0, []),
                                        table(b"", 0, [])]), length=5000)
    # U of 32 times the area length, and one more.
    padded = body("2", [empty, empty, empty])
    yield "u-32x", area(padded + bytes(32 * 4096 - len(padded)), length=4096)
    yield "u-32x-plus-1", area(padded + bytes(32 * 4096 + 1 - len(padded)), length=4096)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                             "defect_areas")
    os.makedirs(out, exist_ok=True)
    for name, data in fixtures():
        with open(os.path.join(out, name + ".bin"), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
