#!/usr/bin/env python3
"""Check that every #include "..." under sdk/ follows the layer order.

The layers, lowest first (docs/architecture.md):

    port  <  foundation  <  kernels, usb, gige (siblings)  <  pipeline
          <  camera  <  models  <  capi  <  platform/<os>

A file may include its own layer and the layers below it; siblings do not
include each other. platform/<os>/ holds the operating-system halves of every
layer and may include any of them, and its own system's platform files, but
never the other system's. Nothing outside platform/ includes platform/.
Includes that name no file of the tree (the public header, system headers
written with quotes) are not edges.

Usage: check_include_direction.py [--root DIR] [--expect FILE]
  --root    the tree to read (default: the sdk/ beside tools/)
  --expect  the lines the tree is known to give (a fixture of edges against
            the order): exit 0 only when exactly those lines come out.
Without --expect: exit 0 when every edge follows the order, else 1 with one
line per edge against it: "<file>:<line>: <from> may not include <to>:
<rule> (<header>)".
"""
import argparse
import pathlib
import re
import sys

# Layer of each top folder below sdk/, and its rank; equal ranks are
# siblings. A folder missing here is an error, so that a new folder gets a
# place in the order when it is made. The transport families to come (gentl,
# pcie) are siblings of usb and gige.
LAYERS = {
    "port": 0,
    "foundation": 1,
    "kernels": 2,
    "usb": 2,
    "gige": 2,
    "gentl": 2,
    "pcie": 2,
    "pipeline": 3,
    "camera": 4,
    "models": 5,
    "capi": 6,
    "platform": 7,
}
SOURCE_SUFFIXES = {".h", ".hpp", ".c", ".cpp", ".inc"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def layer_of(relative):
    """'platform/<os>' for the platform folders, else the top folder."""
    parts = relative.parts
    if parts[0] == "platform" and len(parts) > 2:
        return "platform/" + parts[1]
    return parts[0]


def rank_of(layer):
    return LAYERS.get(layer.split("/")[0])


def verdict(source, target):
    """None when `source` may include `target`, else the reason."""
    if source == target:
        return None
    if target.startswith("platform"):
        if not source.startswith("platform"):
            return f"{source} may not include {target}: only platform/ includes platform/"
        return f"{source} may not include {target}: one system's files never include another's"
    if source.startswith("platform"):
        return None
    if rank_of(target) < rank_of(source):
        return None
    if rank_of(target) == rank_of(source):
        return f"{source} may not include {target}: siblings do not include each other"
    return f"{source} may not include {target}: an upward include"


def check(root):
    problems = []
    files = sorted(p for p in root.rglob("*") if p.is_file() and p.suffix in SOURCE_SUFFIXES)
    for path in files:
        relative = path.relative_to(root)
        if len(relative.parts) < 2:
            continue  # files directly under the root belong to no layer
        source = layer_of(relative)
        if rank_of(source) is None:
            problems.append(f"{relative}: folder {relative.parts[0]}/ has no place in the layer order")
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            header = pathlib.PurePosixPath(m.group(1))
            if not (root / header).is_file() or len(header.parts) < 2:
                continue
            target = layer_of(header)
            if rank_of(target) is None:
                problems.append(f"{relative}:{number}: {header}: folder {header.parts[0]}/ has no place in the "
                                "layer order")
                continue
            reason = verdict(source, target)
            if reason:
                problems.append(f"{relative}:{number}: {reason} ({header})")
    return problems, len(files)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", type=pathlib.Path,
                        default=pathlib.Path(__file__).resolve().parent.parent / "sdk")
    parser.add_argument("--expect", type=pathlib.Path)
    args = parser.parse_args()
    problems, count = check(args.root)
    if args.expect:
        expected = [l for l in args.expect.read_text(encoding="utf-8").splitlines() if l.strip()]
        for line in sorted(set(expected) - set(problems)):
            print(f"not reported: {line}")
        for line in sorted(set(problems) - set(expected)):
            print(f"reported, not expected: {line}")
        if sorted(expected) != sorted(problems):
            return 1
        print(f"the {len(expected)} known edges against the layer order are reported, and no other")
        return 0
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include(s) against the layer order in {count} files")
        return 1
    print(f"every include follows the layer order ({count} files)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
