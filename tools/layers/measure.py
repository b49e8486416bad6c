#!/usr/bin/env python3
"""Counts that show how well the tree keeps its layers, for notes that compare before and after:
includes that go up the order (or across one rank), pairs of modules that include each other,
hook functions (function-pointer types, and the functions that install them) and global mutable
objects. The last two are found by pattern, not by a compiler: compare counts made by this same
script, never counts made another way.

usage: measure.py [--root DIR] [--table FILE] [--list]
"""
import argparse
import collections
import os
import re
import sys

import check_layers

FN_TYPE = [
    re.compile(r"\busing\s+(\w+)\s*=\s*[^;]*\(\s*\*\s*\)\s*\("),
    re.compile(r"\btypedef\s+[^;]*\(\s*\*\s*(\w+)\s*\)\s*\("),
    re.compile(r"\busing\s+(\w+)\s*=\s*std::function\s*<"),
]
DECL = re.compile(r"\b((?:Set|Install|Register|Add)\w*)\s*\(([^;{]*)\)\s*(?:noexcept\s*)?;")
# A definition at namespace scope (namespaces are not indented here): a type, then a g_ name.
GLOBAL = re.compile(r"^(?:(?:static|inline|thread_local)\s+)*(?!return\b|using\b|typedef\b|extern\b|else\b)"
                    r"[A-Za-z_][\w:<>,\s\*&]*[\s\*&]g_\w+\s*(?:=|\{|;|\[)")
LOCAL_STATIC = re.compile(r"^\s+static\s+(?:thread_local\s+)?(?!const\b|constexpr\b)[\w:<>,\s\*&]+?\s+\**\w+\s*(?:=|\{|;|\[)")


def sources(root):
    for top in check_layers.TOPS:
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            for name in sorted(files):
                if name.endswith((".h", ".cpp")):
                    full = os.path.join(folder, name)
                    yield os.path.relpath(full, root).replace(os.sep, "/"), full


def code_lines(full):
    with open(full, encoding="utf-8", errors="replace") as f:
        for n, line in enumerate(f, 1):
            yield n, line.split("//", 1)[0].rstrip()


def measure(root, table):
    up, pairs = [], set()
    fn_types, installs, globals_ = [], [], []
    texts = {}
    for rel, full in sources(root):
        here = check_layers.module_of(rel, table)
        texts[rel] = list(code_lines(full))
        for n, line in texts[rel]:
            m = check_layers.INCLUDE.match(line)
            if m:
                target = check_layers.resolve(root, rel, m.group(1) or m.group(2))
                there = check_layers.module_of(target, table) if target else None
                if here and there and here != there and here in table.rank and there in table.rank:
                    pairs.add((here, there))
                    if table.rank[there] >= table.rank[here]:
                        up.append(f"{rel}:{n}: {here} -> {there}")
                continue
            for pattern in FN_TYPE:
                for name in pattern.findall(line):
                    fn_types.append((name, f"{rel}:{n}"))
            if "const" not in line.split("g_")[0] and "constexpr" not in line and GLOBAL.match(line):
                globals_.append(f"{rel}:{n}: {line.strip()}")
            elif rel.endswith(".cpp") and LOCAL_STATIC.match(line) and "(" not in line.split("=")[0]:
                globals_.append(f"{rel}:{n}: {line.strip()}")
    names = {name for name, _ in fn_types}
    for rel, lines in texts.items():
        if not rel.endswith(".h"):
            continue
        for n, line in lines:
            for fn, params in DECL.findall(line):
                words = set(re.findall(r"\w+", params))
                if words & names or "(*" in params.replace(" ", "") or any(w.endswith("Hooks") for w in words):
                    installs.append(f"{rel}:{n}: {fn}")
    cycles = sorted((a, b) for a, b in pairs if (b, a) in pairs and a < b)
    return up, cycles, fn_types, installs, globals_


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description="Count layer and seam figures.")
    parser.add_argument("--root", default=os.path.normpath(os.path.join(here, "..", "..")))
    parser.add_argument("--table", default=os.path.join(here, "layers.txt"))
    parser.add_argument("--list", action="store_true", help="print every item counted")
    args = parser.parse_args(argv)
    table, errors = check_layers.parse_table(args.table)
    if errors:
        print("\n".join(errors), file=sys.stderr)
        return 1
    up, cycles, fn_types, installs, globals_ = measure(args.root, table)
    counts = collections.OrderedDict([
        ("upward or sideways includes", up),
        ("module cycles (pairs that include each other)", [f"{a} <-> {b}" for a, b in cycles]),
        ("function-pointer types", [f"{where}: {name}" for name, where in fn_types]),
        ("install functions", installs),
        ("global mutable objects", globals_),
    ])
    for title, items in counts.items():
        print(f"{title}: {len(items)}")
        if args.list or title.startswith("module cycles"):
            for item in items:
                print(f"    {item}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
