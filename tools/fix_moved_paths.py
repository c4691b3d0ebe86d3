#!/usr/bin/env python3
"""Rewrite includes and path mentions after files moved.

Reads the pairs of tools/moved_paths.tsv (old path, new path, both relative
to the repository root) and rewrites, in every text file given (default: the
files git tracks under sdk/, tests/, bench/, examples/, tools/ and cmake/,
and the CMakeLists.txt files, but the layout check's fixture), each mention of an old path:
  - "sdk/<old>" and "tests/<old>" as written from the root;
  - "<old>" relative to sdk/ or tests/, the form of an #include.
A mention counts only as a whole path (not inside a longer path or name), so
running the script again changes nothing.

Usage: fix_moved_paths.py [--table FILE] [--check] [FILE ...]
  --check  write nothing; list the files that would change, exit 1 if any.
"""
import argparse
import pathlib
import re
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
TREES = ("sdk/", "tests/")
DEFAULT_DIRS = ("sdk", "tests", "bench", "examples", "tools", "cmake")


def read_table(path):
    pairs = []
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if not line.strip() or line.startswith("#"):
            continue
        fields = line.split("\t")
        if len(fields) != 2:
            raise SystemExit(f"{path}:{number}: expected: old path, tab, new path")
        pairs.append((fields[0], fields[1]))
    return pairs


def patterns(pairs):
    """(regex, replacement) for every way a moved path is written."""
    out = []
    for old, new in pairs:
        forms = [(old, new)]
        for tree in TREES:
            if old.startswith(tree) and new.startswith(tree):
                forms.append((old[len(tree):], new[len(tree):]))
        for o, n in forms:
            out.append((re.compile(r"(?<![\w/.-])" + re.escape(o) + r"(?![\w.])"), n))
    return out


def default_files():
    listed = subprocess.run(["git", "ls-files", *DEFAULT_DIRS, "CMakeLists.txt"], cwd=ROOT,
                            capture_output=True, text=True, check=True).stdout.split()
    # The layout check's fixture is a tree of its own whose paths only look
    # like those of sdk/.
    return [ROOT / f for f in listed if f != "tools/moved_paths.tsv" and not f.startswith("tests/layout/")]


def rewrite(text, rules):
    for regex, replacement in rules:
        text = regex.sub(replacement, text)
    return text


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--table", type=pathlib.Path, default=ROOT / "tools" / "moved_paths.tsv")
    parser.add_argument("--check", action="store_true")
    parser.add_argument("files", nargs="*", type=pathlib.Path)
    args = parser.parse_args()
    rules = patterns(read_table(args.table))
    changed = []
    for path in args.files or default_files():
        try:
            text = path.read_text(encoding="utf-8")
        except (UnicodeDecodeError, IsADirectoryError, FileNotFoundError):
            continue
        new = rewrite(text, rules)
        if new != text:
            changed.append(path)
            if not args.check:
                path.write_text(new, encoding="utf-8")
    for path in changed:
        print(path)
    return 1 if args.check and changed else 0


if __name__ == "__main__":
    sys.exit(main())
