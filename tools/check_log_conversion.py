#!/usr/bin/env python3
"""Prove that a log-call conversion kept every call.

Compares each changed source between a git revision (before) and the work
tree (after). In both, every gated log call - the two-step
`if (Gate()) LogPrintf("%s: ...", name, ...)` and the macro
`BCAM_LOG_X(name, "...", ...)` - is read as (gate, format with adjacent
literals joined, arguments with spacing collapsed). The lists must be equal,
call by call in order, and the text around the calls must be the same but
for spacing. Prints one line per file and a total; exit 1 on a difference.

Usage: check_log_conversion.py [--before REV] [PATH...]
  --before  the revision before the conversion (default HEAD)
  PATH      limits the files read (default sdk/ tests/ bench/ examples/)
"""
import argparse
import pathlib
import re
import subprocess
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import log_calls  # noqa: E402


def calls_and_rest(text):
    """The calls' keys in order, and the text between them (spacing
    collapsed) with a mark where each call stood."""
    found = list(log_calls.two_step_calls(text)) + list(log_calls.macro_calls(text))
    found.sort()
    keys, rest, last = [], [], 0
    for start, end, gate, fmt, args in found:
        keys.append(log_calls.key(gate, fmt, args))
        rest.append(text[last:start])
        rest.append("\0")
        last = end
    rest.append(text[last:])
    joined = re.sub(r"\s+", " ", "".join(rest))
    joined = re.sub(r"\s*;?\s*\0\s*;?\s*", "\0", joined)
    return keys, joined


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("--before", default="HEAD")
    parser.add_argument("paths", nargs="*", default=["sdk", "tests", "bench", "examples"])
    a = parser.parse_args(argv)
    root = subprocess.check_output(["git", "rev-parse", "--show-toplevel"], text=True).strip()
    changed = subprocess.check_output(
        ["git", "diff", "--name-only", a.before, "--", *a.paths], text=True, cwd=root).split()
    bad, total, macro_calls = 0, 0, 0
    for name in changed:
        path = pathlib.Path(root) / name
        if not path.exists():
            print(f"{name}: removed")
            bad += 1
            continue
        before = subprocess.check_output(["git", "show", f"{a.before}:{name}"], text=True, cwd=root)
        after = path.read_text()
        kb, rb = calls_and_rest(before)
        ka, ra = calls_and_rest(after)
        converted = len(list(log_calls.macro_calls(after))) - len(list(log_calls.macro_calls(before)))
        if kb != ka:
            bad += 1
            for i, (x, y) in enumerate(zip(kb, ka)):
                if x != y:
                    print(f"{name}: call {i + 1} differs:\n  before {x}\n  after  {y}")
                    break
            else:
                print(f"{name}: {len(kb)} calls before, {len(ka)} after")
        elif rb != ra:
            bad += 1
            print(f"{name}: the text around the calls changed")
        else:
            print(f"{name}: {converted} converted, {len(ka)} gated calls identical")
        total += len(ka)
        macro_calls += converted
    print(f"{len(changed)} files, {macro_calls} calls converted, {total} gated calls compared, "
          f"{bad} files differ")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
