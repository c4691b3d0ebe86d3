#!/usr/bin/env python3
"""Compares the names a built SDK library exports with the list in names.txt.

Usage: check_exports.py --os linux|windows --tool NM_OR_OBJDUMP --library FILE
                        --names names.txt
"""
import argparse
import subprocess
import sys


def read_list(path):
    rows = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line and not line.startswith("#"):
                rows.append(line.split())
    return rows


def exported_elf(tool, library):
    out = subprocess.run([tool, "-D", "--defined-only", library], check=True, capture_output=True, text=True).stdout
    names = set()
    for line in out.splitlines():
        parts = line.split()
        # "<address> <type> <name>"; text, data and read-only symbols count
        if len(parts) == 3 and parts[1] in "TtDdRrBbVvWwi":
            names.add(parts[2].split("@")[0])
    return names


def exported_pe(tool, library):
    out = subprocess.run([tool, "-p", library], check=True, capture_output=True, text=True).stdout
    names = set()
    in_table = False
    for line in out.splitlines():
        if "[Ordinal/Name Pointer] Table" in line:
            in_table = True
            continue
        if in_table:
            s = line.strip()
            if not s.startswith("["):
                break
            names.add(s.split()[-1])
    return names


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--os", required=True, choices=["linux", "windows"])
    ap.add_argument("--tool", required=True)
    ap.add_argument("--library", required=True)
    ap.add_argument("--names", required=True)
    a = ap.parse_args()

    expected = {row[0] for row in read_list(a.names) if row[1] in ("all", a.os)}
    got = exported_pe(a.tool, a.library) if a.os == "windows" else exported_elf(a.tool, a.library)

    missing = sorted(expected - got)
    extra = sorted(got - expected)
    for n in missing:
        print("missing export:", n)
    for n in extra:
        print("unexpected export:", n)
    print(f"{len(got)} exported, {len(expected)} expected")
    return 1 if missing or extra else 0


if __name__ == "__main__":
    sys.exit(main())
