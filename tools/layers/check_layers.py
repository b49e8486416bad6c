#!/usr/bin/env python3
"""Checks every include of engine/, platform/, game/ and main/ against the layer table.

The modules are the folders of engine/ and, once the table ranks them, of game/ (named game/<area>);
platform/ and main/ are one module each.

A module may include its own headers and those of the modules the table lets it use; another
module's private headers (*_internal.h) never. Each include that breaks this is printed as
file:line with the rule it breaks, and the check fails. Exceptions listed in the table pass; a
listed exception that no longer matches an include fails too, so the list stays true.

usage: check_layers.py [--root DIR] [--table FILE]
"""
import argparse
import os
import re
import sys

TOPS = ("engine", "platform", "game", "main")
INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')


class Table:
    def __init__(self):
        self.rank = {}      # module -> rank
        self.uses = {}      # module -> set of modules it may include
        self.exceptions = {}  # (file, header) -> [reason, line, used]

    def splits_game(self):
        """True when the table ranks the game's folders (game/<area>) rather than the whole game."""
        return any(m.startswith("game/") for m in self.rank)


def parse_table(path):
    table = Table()
    errors = []
    declared = {}  # module -> raw "may use" text, resolved once every rank is known
    in_exceptions = False
    with open(path, encoding="utf-8") as f:
        for n, raw in enumerate(f, 1):
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            if line == "[exceptions]":
                in_exceptions = True
                continue
            cells = [c.strip() for c in line.split("|")]
            where = f"{path}:{n}"
            if in_exceptions:
                if len(cells) != 3 or not all(cells):
                    errors.append(f"{where}: an exception is 'file | header | reason'")
                    continue
                table.exceptions[(cells[0], cells[1])] = [cells[2], where, False]
                continue
            if len(cells) != 4 or not cells[0].isdigit() or not cells[1]:
                errors.append(f"{where}: a module row is 'rank | module | may use | holds'")
                continue
            if cells[1] in table.rank:
                errors.append(f"{where}: module '{cells[1]}' is listed twice")
                continue
            table.rank[cells[1]] = int(cells[0])
            declared[cells[1]] = (cells[2], where)
    for module, (text, where) in declared.items():
        rank = table.rank[module]
        if text == "below":
            table.uses[module] = {m for m, r in table.rank.items() if r < rank}
        elif text == "-":
            table.uses[module] = set()
        else:
            uses = {u.strip() for u in text.split(",")}
            for u in sorted(uses):
                if u not in table.rank:
                    errors.append(f"{where}: '{module}' may use unknown module '{u}'")
                elif table.rank[u] >= rank:
                    errors.append(f"{where}: '{module}' may not use '{u}' of rank {table.rank[u]}")
            table.uses[module] = uses
    return table, errors


def module_of(rel, table=None):
    """The module of a path relative to the root, or None outside the checked folders. The game is
    one module, or one module per folder (game/<area>) when the table ranks its folders."""
    parts = rel.split("/")
    if parts[0] not in TOPS or len(parts) < 2:
        return None
    if parts[0] == "engine":
        return parts[1] if len(parts) > 2 else None
    if parts[0] == "game" and len(parts) > 2 and table is not None and table.splits_game():
        return "game/" + parts[1]
    return parts[0]


def resolve(root, includer, name):
    """The included file's path relative to the root: rooted names first, then the includer's folder."""
    if name.split("/", 1)[0] in TOPS:
        return name
    local = os.path.normpath(os.path.join(os.path.dirname(includer), name))
    if os.path.isfile(os.path.join(root, local)):
        return local.replace(os.sep, "/")
    return None  # a system or library header


def check(root, table):
    errors = []
    unknown = set()
    for top in TOPS:
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            for name in sorted(files):
                if not name.endswith((".h", ".hpp", ".cpp", ".inl")):
                    continue
                rel = os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")
                here = module_of(rel, table)
                if here is None:
                    continue
                if here not in table.rank:
                    unknown.add(here)
                    continue
                errors += check_file(root, rel, here, table)
    for module in sorted(unknown):
        errors.append(f"module '{module}' is not in the layer table: give it a rank in tools/layers/layers.txt")
    for (path, header), (_, where, used) in sorted(table.exceptions.items()):
        if not used:
            errors.append(f"{where}: exception '{path} | {header}' matches no include: remove it")
    return errors


def check_file(root, rel, here, table):
    errors = []
    with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
        for n, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            name = m.group(1) or m.group(2)
            target = resolve(root, rel, name)
            if target is None:
                continue
            there = module_of(target, table)
            if there is None:
                continue
            problem = None
            if there not in table.rank:
                problem = f"'{here}' includes '{name}' of module '{there}', which is not in the layer table"
            elif there != here and there not in table.uses[here]:
                problem = (f"'{here}' (rank {table.rank[here]}) may not include '{name}' "
                           f"of '{there}' (rank {table.rank[there]})")
            elif there != here and os.path.basename(target).endswith("_internal.h"):
                problem = f"'{here}' includes '{name}', a private header of '{there}'"
            if problem is None:
                continue
            listed = table.exceptions.get((rel, target))
            if listed is not None:
                listed[2] = True
                continue
            errors.append(f"{rel}:{n}: {problem}")
    return errors


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description="Check includes against the module layers.")
    parser.add_argument("--root", default=os.path.normpath(os.path.join(here, "..", "..")))
    parser.add_argument("--table", default=os.path.join(here, "layers.txt"))
    args = parser.parse_args(argv)
    table, errors = parse_table(args.table)
    if not errors:
        errors = check(args.root, table)
    for e in errors:
        print(e, file=sys.stderr)
    if errors:
        print(f"layer check: {len(errors)} problem(s); the order is in {args.table}", file=sys.stderr)
        return 1
    print(f"layer check: every include keeps the layers ({len(table.exceptions)} listed exception(s))")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
