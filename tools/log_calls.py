"""Reading the gated log calls of a C++ source: the shared part of
convert_log_calls.py and check_log_conversion.py.

A two-step call is

    if (LogDebugOn()) LogPrintf("%s: fmt", name, args...);

(any spacing and line breaks between the tokens); a macro call is

    BCAM_LOG_DEBUG(name, "fmt", args...);

Both read as the same call: (gate, format, arguments), where the format is
the text of the format expression with adjacent string literals joined and
the arguments are the texts of the arguments with their spacing collapsed.
"""
import re

GATES = {
    "LogErrorOn": "BCAM_LOG_ERROR",
    "LogDebugOn": "BCAM_LOG_DEBUG",
    "LogVerboseOn": "BCAM_LOG_VERBOSE",
    "LogDetailOn": "BCAM_LOG_DETAIL",
}
MACROS = {macro: gate for gate, macro in GATES.items()}

TWO_STEP = re.compile(r"\bif\s*\(\s*(" + "|".join(GATES) + r")\s*\(\s*\)\s*\)\s*LogPrintf\s*\(")
MACRO_CALL = re.compile(r"\b(" + "|".join(MACROS) + r")\s*\(")
NAME_PREFIX = '"%s: '


def skip_literal(text, i):
    """Index after the string or character literal starting at text[i]."""
    quote = text[i]
    i += 1
    while text[i] != quote:
        i += 2 if text[i] == "\\" else 1
    return i + 1


def call_arguments(text, open_paren):
    """The argument texts of the call whose '(' is at `open_paren`, and the
    index after its ')'. None when the call holds a comment or a
    preprocessor line (those are left to a person)."""
    depth, i, start, args = 0, open_paren, open_paren + 1, []
    while True:
        c = text[i]
        if c in "\"'":
            i = skip_literal(text, i)
            continue
        if text.startswith("//", i) or text.startswith("/*", i):
            return None
        if c == "\n" and text[i + 1 :].lstrip(" \t").startswith("#"):
            return None
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
            if depth == 0:
                args.append(text[start:i])
                return args, i + 1
        elif c == "," and depth == 1:
            args.append(text[start:i])
            start = i + 1
        i += 1


def normalise(expression):
    """An argument with its spacing collapsed outside literals."""
    out, i, expression = [], 0, expression.strip()
    while i < len(expression):
        c = expression[i]
        if c in "\"'":
            j = skip_literal(expression, i)
            out.append(expression[i:j])
            i = j
        elif c.isspace():
            while i < len(expression) and expression[i].isspace():
                i += 1
            out.append(" ")
        else:
            out.append(c)
            i += 1
    return "".join(out)


def join_literals(expression):
    """A format expression as a list of pieces: adjacent string literals
    joined into one, other tokens (macros such as BCAM_FMT_WS) kept."""
    pieces, i, e = [], 0, expression.strip()
    while i < len(e):
        if e[i] == '"':
            j = skip_literal(e, i)
            body = e[i + 1 : j - 1]
            if pieces and pieces[-1].startswith('"'):
                pieces[-1] = pieces[-1][:-1] + body + '"'
            else:
                pieces.append('"' + body + '"')
            i = j
        elif e[i].isspace():
            i += 1
        else:
            m = re.match(r"[A-Za-z_][A-Za-z_0-9]*", e[i:])
            if not m:
                raise ValueError(f"format is not literals and macros: {expression!r}")
            pieces.append(m.group(0))
            i += len(m.group(0))
    return pieces


def ends_statement(text, end):
    """Index after the ';' that follows text[end:], or None when the call is
    not a statement of its own (or is followed by an else)."""
    m = re.match(r"\s*;", text[end:])
    if not m:
        return None
    after = end + m.end()
    if re.match(r"\s*else\b", text[after:]):
        return None
    return after


def two_step_calls(text):
    """(start, end, gate, format, args) of every convertible two-step call:
    a format that starts with "%s: " and a name argument after it."""
    for m in TWO_STEP.finditer(text):
        parsed = call_arguments(text, m.end() - 1)
        if parsed is None:
            continue
        args, close = parsed
        end = ends_statement(text, close)
        if end is None or len(args) < 2:
            continue
        if not args[0].strip().startswith(NAME_PREFIX):
            continue
        yield m.start(), end, m.group(1), args[0], args[1:]


def macro_calls(text):
    """(start, end, gate, format, args) of every macro call, read back as
    the two-step call it stands for."""
    for m in MACRO_CALL.finditer(text):
        if text[: m.start()].rstrip().endswith("#define"):
            continue
        parsed = call_arguments(text, m.end() - 1)
        if parsed is None:
            raise ValueError(f"macro call with a comment inside at {m.start()}")
        args, close = parsed
        fmt = NAME_PREFIX + '" ' + args[1]
        yield m.start(), close, MACROS[m.group(1)], fmt, [args[0]] + args[2:]


def key(gate, fmt, args):
    """What must not change: the gate, the joined format, the arguments."""
    return gate, tuple(join_literals(fmt)), tuple(normalise(a) for a in args)
