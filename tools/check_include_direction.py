#!/usr/bin/env python3
"""Check the layout of sdk/ or of app/: the layer order of every #include
"...", no include cycle between the concept folders of a layer, and no
over-full folder.

The layers, lowest first (docs/architecture.md), of the SDK (--tree sdk):

    port  <  foundation  <  tl  <  kernels, usb, gige, gentl, pcie (siblings)
          <  pipeline  <  camera  <  models  <  capi  <  platform/<os>

and of the desktop application (--tree app):

    base  <  sdk, measure (siblings)  <  files  <  views  <  camera
          <  panels  <  shell

A file may include its own layer and the layers below it; siblings do not
include each other. platform/<os>/ holds the operating-system halves of every
layer and may include any of them, and its own system's platform files, but
never the other system's. Nothing outside platform/ includes platform/.
Includes that name no file of the tree (the public header, system headers
written with quotes) are not edges.

Inside a layer, concept folders (every folder below the layer's own, e.g.
camera/object, pipeline/core, platform/linux/usb/transport; the layer folder
itself is one more) may include each other, but never in a cycle: the check
names each cycle with one include of each of its edges. A folder holding more
than --max-files source files is named too.

Usage: check_include_direction.py [--tree sdk|app] [--root DIR] [--expect FILE] [--max-files N]
  --tree    whose layer order applies (default sdk)
  --root    the tree to read (default: the folder of that name beside tools/)
  --max-files  the most source files one folder may hold (default 30)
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
# pcie) are siblings of usb and gige; both build on the device-description
# model (tl), which has a rank of its own below them.
LAYERS = {
    "port": 0,
    "foundation": 1,
    "tl": 2,
    "kernels": 3,
    "usb": 3,
    "gige": 3,
    "gentl": 3,
    "pcie": 3,
    "pipeline": 4,
    "camera": 5,
    "models": 6,
    "capi": 7,
    "platform": 8,
}
# The desktop application's layers (app/), in the same form. The application
# has no platform/ folder: it builds on Linux only.
APP_LAYERS = {
    "base": 0,
    "sdk": 1,
    "measure": 1,
    "files": 2,
    "views": 3,
    "camera": 4,
    "panels": 5,
    "shell": 6,
}
TREES = {"sdk": LAYERS, "app": APP_LAYERS}
SOURCE_SUFFIXES = {".h", ".hpp", ".c", ".cpp", ".inc"}
MAX_FILES = 30
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def layer_of(relative):
    """'platform/<os>' for the platform folders, else the top folder."""
    parts = relative.parts
    if parts[0] == "platform" and len(parts) > 2:
        return "platform/" + parts[1]
    return parts[0]


def rank_of(layer, layers=LAYERS):
    return layers.get(layer.split("/")[0])


def verdict(source, target, layers=LAYERS):
    """None when `source` may include `target`, else the reason."""
    if source == target:
        return None
    if target.startswith("platform"):
        if not source.startswith("platform"):
            return f"{source} may not include {target}: only platform/ includes platform/"
        return f"{source} may not include {target}: one system's files never include another's"
    if source.startswith("platform"):
        return None
    if rank_of(target, layers) < rank_of(source, layers):
        return None
    if rank_of(target, layers) == rank_of(source, layers):
        return f"{source} may not include {target}: siblings do not include each other"
    return f"{source} may not include {target}: an upward include"


def folder_cycles(edges):
    """The cycles of a folder graph {folder: {folder: example}}: each strongly
    connected set of more than one folder, as a sorted list, in sorted order."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on_stack.add(v)
        for w in sorted(edges.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            component = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                component.append(w)
                if w == v:
                    break
            if len(component) > 1:
                found.append(sorted(component))

    for v in sorted(edges):
        if v not in index:
            visit(v)
    return sorted(found)


def check(root, max_files=MAX_FILES, layers=LAYERS):
    problems = []
    files = sorted(p for p in root.rglob("*") if p.is_file() and p.suffix in SOURCE_SUFFIXES)
    per_folder = {}
    for path in files:
        folder = path.parent.relative_to(root).as_posix()
        per_folder[folder] = per_folder.get(folder, 0) + 1
    for folder, count in sorted(per_folder.items()):
        if count > max_files:
            problems.append(f"{folder}/: {count} source files, more than {max_files}: split it by concept")
    folder_edges = {}  # within one layer: folder -> {included folder: first include}
    for path in files:
        relative = path.relative_to(root)
        if len(relative.parts) < 2:
            continue  # files directly under the root belong to no layer
        source = layer_of(relative)
        if rank_of(source, layers) is None:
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
            if rank_of(target, layers) is None:
                problems.append(f"{relative}:{number}: {header}: folder {header.parts[0]}/ has no place in the "
                                "layer order")
                continue
            reason = verdict(source, target, layers)
            if reason:
                problems.append(f"{relative}:{number}: {reason} ({header})")
            elif source == target:
                here, there = relative.parent.as_posix(), header.parent.as_posix()
                if here != there:
                    folder_edges.setdefault(here, {}).setdefault(there, f"{relative}:{number}")
    for cycle in folder_cycles(folder_edges):
        members = set(cycle)
        links = [f"{folder_edges[a][b]} ({a} -> {b})" for a in cycle for b in sorted(folder_edges.get(a, {}))
                 if b in members]
        problems.append(f"folders {', '.join(cycle)} include each other in a cycle: {'; '.join(links)}")
    return problems, len(files)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tree", choices=sorted(TREES), default="sdk")
    parser.add_argument("--root", type=pathlib.Path)
    parser.add_argument("--expect", type=pathlib.Path)
    parser.add_argument("--max-files", type=int, default=MAX_FILES)
    args = parser.parse_args()
    root = args.root or pathlib.Path(__file__).resolve().parent.parent / args.tree
    problems, count = check(root, args.max_files, TREES[args.tree])
    if args.expect:
        expected = [l for l in args.expect.read_text(encoding="utf-8").splitlines() if l.strip()]
        for line in sorted(set(expected) - set(problems)):
            print(f"not reported: {line}")
        for line in sorted(set(problems) - set(expected)):
            print(f"reported, not expected: {line}")
        if sorted(expected) != sorted(problems):
            return 1
        print(f"the {len(expected)} known layout problems are reported, and no other")
        return 0
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} layout problem(s) in {count} files")
        return 1
    print(f"every include follows the layer order, no concept folders form a cycle, no folder is over-full "
          f"({count} files)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
