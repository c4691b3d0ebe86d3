#!/usr/bin/env python3
"""Rewrite the two-step gated log calls into the one-macro form.

    if (LogDebugOn()) LogPrintf("%s: %u", "CfgUsbBlockSize", size);
becomes
    BCAM_LOG_DEBUG("CfgUsbBlockSize", "%u", size);

Only calls whose format starts with "%s: " (the operation's name comes
first) and that stand as a statement of their own are rewritten; calls with
a comment or a preprocessor line inside, gates combined with other
conditions, braces or an else are left as they are. The arguments keep their
text; check_log_conversion.py proves that each call keeps its gate, format
and arguments.

Usage: convert_log_calls.py [PATH...]   (default: sdk/ beside tools/)
Rewrites the .h/.cpp/.inc files in place and prints how many calls each got.
"""
import pathlib
import re
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import log_calls  # noqa: E402

SUFFIXES = {".h", ".hpp", ".cpp", ".inc"}


def macro_text(gate, fmt, args):
    fmt = fmt.strip()
    rest = '"' + fmt[len(log_calls.NAME_PREFIX):]
    if rest.startswith('""'):
        tail = rest[2:].lstrip()
        if tail:  # "%s: " followed by more pieces: drop the empty literal
            rest = tail
    name, more = args[0].strip(), args[1:]
    return f"{log_calls.GATES[gate]}({name}, {rest}" + "".join("," + a for a in more) + ");"


def convert(text):
    out, last, count = [], 0, 0
    for start, end, gate, fmt, args in log_calls.two_step_calls(text):
        out.append(text[last:start])
        out.append(macro_text(gate, fmt, args))
        last = end
        count += 1
    out.append(text[last:])
    return "".join(out), count


def sources(paths):
    for p in paths:
        if p.is_file():
            yield p
        else:
            yield from sorted(f for f in p.rglob("*") if f.suffix in SUFFIXES)


def main(argv):
    root = pathlib.Path(__file__).resolve().parent.parent
    paths = [pathlib.Path(a) for a in argv] or [root / "sdk"]
    total = 0
    for f in sources(paths):
        if f.name == "log.h" and f.parent.name == "foundation":
            continue  # the macros' own definition
        text = f.read_text()
        new, count = convert(text)
        if count:
            f.write_text(new)
            print(f"{f}: {count}")
            total += count
    print(f"converted {total} calls")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
