#!/usr/bin/env python3
"""Reports file-local names that two source files of one unity scope share.

The unity build (cmake/Unity.cmake) compiles the files of one scope (an SDK
layer, a test program's folder, a simulated peer) together. A name that is
local to its file - declared in an anonymous namespace, declared `static` at
namespace scope, or a macro the file defines - then meets the same name of
another file of its batch: a redefinition at best, and at worst an overload
that quietly takes the other file's calls. So within a scope no two files
may give a file-local name in the same namespace the same spelling, nor
spell it like a name a header of the scope declares in that namespace; a
helper that several files need belongs in a header, once.

Usage: check_unity_names.py --root DIR [--root DIR ...] [--skip SCOPE ...]
                            [--fixture DIR --expect FILE]
--skip names a scope whose files are each a program of their own (the fuzz
targets, the benchmarks, the examples beside the tree's root). With
--fixture, the check first shows that it bites: the problems of the small
tree DIR must be exactly the lines of FILE.
Prints one line per clash; exits 1 when there is any.
"""

import argparse
import os
import re
import sys

SOURCE_ENDINGS = (".c", ".cc", ".cpp", ".cxx")
HEADER_ENDINGS = (".h", ".hpp")


def scope_of(rel):
    """The unity scope of a path relative to the tree (cmake/Unity.cmake)."""
    parts = rel.split("/")
    n = len(parts)
    if n < 3:
        return parts[0] if n > 1 else "."
    if parts[1] == "platform" and n > 4:
        return "/".join(parts[:4])
    if parts[1] == "peers" and n > 3:
        return "/".join(parts[:3])
    return "/".join(parts[:2])


LEXEME = re.compile(r"""//[^\n]*|/\*.*?\*/|R"([^(\s]*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|(?<![\w'])'(?:\\.|[^'\\\n])*'""", re.S)


def strip(text):
    """Blanks comments, string and character literals (keeping line breaks)
    and joins continued preprocessor lines."""
    text = re.sub(r"\\\n", " ", text)

    def blank(m):
        t = m.group(0)
        keep = "\n" * t.count("\n")
        if t.startswith("//"):
            return ""
        if t.startswith("/*"):
            return keep
        return '""' + keep

    return LEXEME.sub(blank, text)


IDENT = r"[A-Za-z_]\w*"
MACRO_CALL = re.compile(r"^\s*[A-Z_][A-Z0-9_]*\s*\((?:[^()]|\([^()]*\))*\)\s*$", re.S)
KEYWORDS = {
    "const", "constexpr", "static", "inline", "volatile", "unsigned", "signed", "struct", "class", "enum", "union",
    "typename", "template", "operator", "return", "thread_local", "extern", "mutable", "auto", "void", "int",
    "char", "bool", "long", "short", "double", "float", "noexcept", "override", "final", "decltype", "sizeof",
    "alignas", "consteval", "constinit", "friend", "virtual", "explicit", "using", "namespace", "typedef",
    "if", "while", "for", "switch", "new", "delete", "throw", "requires", "concept",
}


def declared_name(stmt):
    """The name a namespace-scope declaration or definition head declares, or
    None (templates' parameter lists and attributes are skipped)."""
    s = stmt.strip()
    s = re.sub(r"\[\[.*?\]\]", " ", s)
    while True:
        m = re.match(r"template\s*<", s)
        if not m:
            break
        depth, j = 0, m.end() - 1
        while j < len(s):
            if s[j] == "<":
                depth += 1
            elif s[j] == ">":
                depth -= 1
                if depth == 0:
                    break
            j += 1
        s = s[j + 1:].strip()
    if not s or s.startswith(("#", "static_assert", "extern \"", "using namespace", "namespace")):
        return None
    # An alias or a using-declaration may be repeated; a different meaning
    # of the same alias fails to compile, so neither can clash silently.
    if s.startswith(("using", "typedef")):
        return None
    m = re.match(r"(?:struct|class|union|enum(?:\s+class|\s+struct)?)\s+(?:alignas\([^)]*\)\s*)?(" + IDENT + r")", s)
    if m and "(" not in s[: m.end()]:
        rest = s[m.end():].lstrip()
        if not rest or rest[0] in ":{" or rest.startswith("final"):
            return [m.group(1)]
    # A function (the name before the first top-level parenthesis) or a
    # variable (the name before =, {, [ or the end).
    head = s
    cut = len(head)
    depth = 0
    for k, ch in enumerate(head):
        if ch in "<":
            depth += 1
        elif ch in ">" and depth:
            depth -= 1
        elif depth == 0 and ch in "=({[":
            cut = k
            break
    before = head[:cut].rstrip()
    if before.endswith("operator") or re.search(r"operator\s*\S+$", before):
        return None
    m = re.search(r"(" + IDENT + r")\s*$", before)
    if not m or m.group(1) in KEYWORDS:
        return None
    name = m.group(1)
    prefix = before[: m.start()].rstrip()
    if prefix.endswith("::"):
        return None  # the definition of something declared elsewhere
    if not re.search(r"[\w>*&]\s*$", prefix):
        return None  # no type in front: an expression or a macro call
    names = [name]
    if head[cut:cut + 1] != "(":
        # further declarators of a variable: `constexpr int kA = 1, kB = 2;`
        depth = 0
        for k in range(cut, len(head)):
            ch = head[k]
            if ch in "([{<":
                depth += 1
            elif ch in ")]}>" and depth:
                depth -= 1
            elif ch == "," and depth == 0:
                m2 = re.match(r"\s*[*&]*\s*(" + IDENT + r")", head[k + 1:])
                if m2:
                    names.append(m2.group(1))
    return names


def file_local_names(text, public=False):
    """(namespace path, name) of every file-local declaration of `text`, and
    the macros it defines and does not #undef; with `public`, the names it
    declares for other files instead (a header's)."""
    text = strip(text)
    names = set()
    macros = {}
    for m in re.finditer(r"^[ \t]*#[ \t]*(define|undef)[ \t]+(" + IDENT + ")", text, re.M):
        if m.group(1) == "define":
            macros[m.group(2)] = True
        else:
            macros.pop(m.group(2), None)
    body = re.sub(r"^[ \t]*#.*$", "", text, flags=re.M)
    # stack of scopes: ("ns", name) for a namespace, ("anon",) for an
    # anonymous one, ("block",) for anything else.
    stack = []
    stmt = []  # the text of the statement so far at namespace scope
    n = len(body)
    i = 0
    special = re.compile(r"[{};\n]")
    while i < n:
        at_namespace_scope = all(s[0] != "block" for s in stack)
        m = special.search(body, i)
        if not m:
            break
        if at_namespace_scope:
            stmt.append(body[i:m.start()])
        i = m.start()
        c = body[i]
        if c == "{":
            head = "".join(stmt).strip()
            m = re.match(r"^(?:inline\s+)?namespace\s*(" + IDENT + r"(?:::" + IDENT + r")*)?\s*$", head)
            if at_namespace_scope and m:
                if m.group(1):
                    for part in m.group(1).split("::"):
                        stack.append(("ns", part))
                    stack.append(("group", len(m.group(1).split("::"))))
                else:
                    stack.append(("anon",))
            elif at_namespace_scope and re.match(r'^extern\s*""$', head):
                stack.append(("extern",))
            else:
                if at_namespace_scope:
                    record(head, stack, names, public)
                    if re.match(r"^(?:typedef\s+)?enum(?:\s+" + IDENT + r")?\s*(?::[^{]*)?$", head):
                        # the enumerators of a plain enum are names of the enclosing scope
                        end = body.find("}", i)
                        for item in body[i + 1 : end if end > 0 else n].split(","):
                            m2 = re.match(r"\s*(" + IDENT + r")", item)
                            if m2:
                                record_name(m2.group(1), stack, names, public)
                if at_namespace_scope:
                    # skip the whole block: nothing inside it is at namespace scope
                    depth, k = 0, i
                    while True:
                        m3 = re.compile(r"[{}]").search(body, k)
                        if not m3:
                            k = n
                            break
                        depth += 1 if m3.group(0) == "{" else -1
                        k = m3.end()
                        if depth == 0:
                            break
                    i = k
                    stmt = []
                    continue
                stack.append(("block",))
            stmt = []
        elif c == "}":
            if stack:
                top = stack.pop()
                if top[0] == "group":
                    for _ in range(top[1]):
                        stack.pop()
            if all(s[0] != "block" for s in stack):
                stmt = []
        elif c == ";" and at_namespace_scope:
            record("".join(stmt), stack, names, public)
            stmt = []
        elif c == "\n" and at_namespace_scope:
            if MACRO_CALL.match("".join(stmt)):
                stmt = []  # a macro call without a semicolon ends where its line ends
            else:
                stmt.append(c)
        i += 1
    return names, set(macros)


def record_name(name, stack, names, public=False):
    if any(s[0] == "anon" for s in stack) != public:
        names.add(("::".join(p[1] for p in stack if p[0] == "ns"), name))


def record(stmt, stack, names, public=False):
    anon = any(s[0] == "anon" for s in stack)
    s = stmt.strip()
    is_static = re.match(r"^(?:template\s*<[^;{]*?>\s*)?(?:inline\s+|constexpr\s+)*static\b", s) is not None
    if (anon or is_static) == public:
        return
    path = "::".join(p[1] for p in stack if p[0] == "ns")
    for name in declared_name(s) or []:
        names.add((path, name))


def scan(roots, skip=()):
    tree = os.path.commonpath([os.path.abspath(os.path.join(r, "..")) for r in roots])
    by_scope = {}
    declared = {}  # scope -> {(namespace path, name): the first header of the scope declaring it}
    for root in roots:
        for dirpath, dirnames, filenames in os.walk(root):
            dirnames[:] = sorted(d for d in dirnames if d != "build" and not d.endswith("fixture"))
            for f in sorted(filenames):
                path = os.path.join(dirpath, f)
                rel = os.path.relpath(path, tree).replace(os.sep, "/")
                if f.endswith(HEADER_ENDINGS):
                    with open(path, encoding="utf-8", errors="replace") as fh:
                        for key in file_local_names(fh.read(), public=True)[0]:
                            declared.setdefault(scope_of(rel), {}).setdefault(key, rel)
                    continue
                if not f.endswith(SOURCE_ENDINGS):
                    continue
                with open(path, encoding="utf-8", errors="replace") as fh:
                    names, macros = file_local_names(fh.read())
                by_scope.setdefault(scope_of(rel), []).append((rel, names, macros))
    problems = []
    # A file-local name that a header of the scope declares in the same
    # namespace becomes an overload of (or a clash with) it wherever the two
    # meet.
    for scope in sorted(by_scope):
        if scope in skip:
            continue
        headers = declared.get(scope, {})
        for rel, names, _ in by_scope[scope]:
            for key in sorted(names):
                if key in headers:
                    path, name = key
                    problems.append(f"{scope}: {path + '::' if path else ''}{name} is file-local in {rel} "
                                    f"and declared in {headers[key]}")
    for scope in sorted(by_scope):
        if scope in skip:
            continue
        seen = {}
        for rel, names, macros in by_scope[scope]:
            for key in sorted(names):
                seen.setdefault(("name",) + key, []).append(rel)
            for m in sorted(macros):
                seen.setdefault(("macro", "", m), []).append(rel)
        for key in sorted(seen):
            files = seen[key]
            if len(files) < 2:
                continue
            kind, path, name = key
            what = f"macro {name}" if kind == "macro" else f"{path + '::' if path else ''}{name}"
            problems.append(f"{scope}: {what} is file-local in {', '.join(files)}")
    return problems


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--root", action="append", default=[], help="a folder of the tree (sdk, tests, ...)")
    ap.add_argument("--skip", action="append", default=[], help="a scope whose files are separate programs")
    ap.add_argument("--fixture", help="a tree whose problems must be exactly those of --expect (the check's own test)")
    ap.add_argument("--expect", help="the problems expected of --fixture")
    args = ap.parse_args()
    if args.fixture:
        roots = [os.path.join(args.fixture, d) for d in sorted(os.listdir(args.fixture))]
        found = scan([os.path.abspath(r) for r in roots if os.path.isdir(r)])
        with open(args.expect, encoding="utf-8") as fh:
            expected = [l.rstrip("\n") for l in fh if l.strip()]
        if found != expected:
            print("the check misses or invents problems on its fixture; expected:\n  " + "\n  ".join(expected) +
                  "\nfound:\n  " + "\n  ".join(found))
            return 1
    problems = scan([os.path.abspath(r) for r in args.root], set(args.skip))
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
