#!/usr/bin/env python3
"""Sorts the files of the large modules into their sub-folders, as tools/tree/moves.txt lists them.

Each file is moved with `git mv`, so `git log --follow` keeps its history. Every path the tree
names for a moved file is rewritten: the includes (quoted or angled) of engine/, game/, main/,
platform/, tools/, tests/, bench/ and fuzz/, and the paths in the build files, the layer table,
the tools and the documents. A relative include that a move would break becomes a rooted one.

The script is idempotent: a file already in its sub-folder stays, and a second run changes
nothing. Files merged later into a module's folder are moved on the next run, and the old paths
their includes still name are rewritten, since the old path of every file a rule covers is known.

It stops before changing anything, naming what is wrong, when a move has no source, when its
destination is taken, when a file to move is not tracked by git, or when the working tree has
changes of its own; and it fails after the moves when an include names a file of the tree that
does not exist.

usage: apply_moves.py [--root DIR] [--moves FILE] [--dry-run] [--allow-dirty]
"""
import argparse
import fnmatch
import os
import re
import subprocess
import sys

# The folders whose includes are rooted at the top of the tree.
TOPS = ("engine", "game", "platform", "main", "tools", "tests", "bench", "fuzz")
SOURCES = (".h", ".hpp", ".cpp", ".cc", ".inl", ".def", ".inc")
INCLUDE = re.compile(r'^(\s*#\s*include\s*)(?:"([^"]+)"|<([^>]+)>)', re.M)
# A path of the tree as prose, build files and includes name it: from the root, or after a build
# file's variable (${PROJECT_SOURCE_DIR}/game/...), never inside another folder's path (tests/game/...).
PATH = re.compile(r'(?:(?<=\}/)|(?<![\w/.-]))((?:engine|game)/[A-Za-z0-9_/]+\.[A-Za-z0-9_]+)(?![\w/])')


class Fail(Exception):
    pass


def key_of(name):
    """The name a rule matches: the file name up to its first dot, less a trailing _internal, so a
    header, its source, its private header and its .def table always move together."""
    stem = name.split(".", 1)[0]
    return stem[: -len("_internal")] if stem.endswith("_internal") else stem


def parse_moves(path):
    """[(module, [(sub, [patterns])])] in file order, and [(old, new)] for the single moves."""
    modules, singles = [], []
    errors = []
    current = None
    with open(path, encoding="utf-8") as f:
        for n, raw in enumerate(f, 1):
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            where = f"{path}:{n}"
            if line.startswith("[") and line.endswith("]"):
                module = line[1:-1].strip()
                if module.count("/") != 1 or not module.startswith(("engine/", "game/")):
                    errors.append(f"{where}: a section names a module: [engine/NAME] or [game/NAME]")
                    current = None
                    continue
                current = (module, [])
                modules.append(current)
                continue
            cells = line.split()
            if cells[0] == "move":
                if len(cells) != 3:
                    errors.append(f"{where}: a single move is 'move old/path new/path'")
                    continue
                singles.append((cells[1], cells[2], where))
                continue
            if current is None:
                errors.append(f"{where}: a rule comes after its module's [section]")
                continue
            sub = cells[0].rstrip("/")
            if len(cells) < 2 or (sub != "-" and not re.fullmatch(r"[a-z0-9_]+", sub)):
                errors.append(f"{where}: a rule is 'sub_folder pattern...' (one folder deep)")
                continue
            current[1].append((sub, cells[1:], where))
    if errors:
        raise Fail("\n".join(errors))
    return modules, singles


def git(root, *args, capture=True):
    result = subprocess.run(["git", "-C", root, *args], capture_output=capture, text=True)
    if result.returncode != 0:
        raise Fail(f"git {' '.join(args[:3])}...: {result.stderr.strip()}")
    return result.stdout


def plan(root, modules, singles, tracked):
    """(moves, mapping, warnings): the moves still to make as (old, new), and every old path a rule
    or single move covers, made or not, mapped to its new path."""
    moves, mapping, warnings, errors = [], {}, [], []
    for module, rules in modules:
        subs = {sub for sub, _, _ in rules}
        used = set()

        def rule_for(name):
            k = key_of(name)
            for sub, patterns, where in rules:
                for p in patterns:
                    if fnmatch.fnmatchcase(k, p):
                        used.add((where, p))
                        return sub
            return None

        folder = os.path.join(root, module)
        if not os.path.isdir(folder):
            errors.append(f"module folder {module} does not exist")
            continue
        for name in sorted(os.listdir(folder)):
            full = os.path.join(folder, name)
            rel = f"{module}/{name}"
            if os.path.isdir(full):
                if name in subs:
                    # Files already in a sub-folder of a rule: their old paths stay known.
                    for inner in sorted(os.listdir(full)):
                        if rule_for(inner) == name:
                            mapping[f"{module}/{inner}"] = f"{rel}/{inner}"
                continue
            sub = rule_for(name)
            if sub is None or sub == "-":
                continue
            new = f"{module}/{sub}/{name}"
            if rel not in tracked:
                errors.append(f"{rel}: not tracked by git, so it cannot be moved with its history")
            elif os.path.exists(os.path.join(root, new)):
                errors.append(f"{rel}: its destination {new} exists already")
            else:
                moves.append((rel, new))
                mapping[rel] = new
        for sub, patterns, where in rules:
            for p in patterns:
                if (where, p) not in used:
                    warnings.append(f"{where}: pattern '{p}' matches no file of {module}")
    for old, new, where in singles:
        have_old = os.path.exists(os.path.join(root, old))
        have_new = os.path.exists(os.path.join(root, new))
        if have_old and have_new:
            errors.append(f"{where}: both {old} and {new} exist")
        elif have_old:
            if old not in tracked:
                errors.append(f"{where}: {old} is not tracked by git")
            else:
                moves.append((old, new))
                mapping[old] = new
        elif have_new:
            mapping[old] = new
        else:
            errors.append(f"{where}: neither {old} nor {new} exists")
    news = [new for _, new in moves]
    for new in sorted({n for n in news if news.count(n) > 1}):
        errors.append(f"two files would move to {new}")
    if errors:
        raise Fail("\n".join(errors))
    return moves, mapping, warnings


def is_text(path):
    try:
        with open(path, "rb") as f:
            return b"\0" not in f.read(8192)
    except OSError:
        return False


def rewrite(root, rel, text, mapping, moved_from):
    """The file's text with every old path it names replaced. `moved_from` is the file's folder
    before the moves, which its relative includes are resolved against."""
    text = PATH.sub(lambda m: mapping.get(m.group(1), m.group(1)), text)
    if not rel.endswith(SOURCES):
        return text
    here_now = os.path.dirname(rel)

    def fix(m):
        name = m.group(2)
        if name is None or name.split("/", 1)[0] in TOPS:
            return m.group(0)
        target = os.path.normpath(os.path.join(moved_from, name)).replace(os.sep, "/")
        if not os.path.isfile(os.path.join(root, target)):
            return m.group(0)  # a system, library or generated header
        new_target = mapping.get(target, target)
        if os.path.normpath(os.path.join(here_now, name)).replace(os.sep, "/") == new_target:
            return m.group(0)  # still finds its file from where the includer is now
        return f'{m.group(1)}"{new_target}"'

    return INCLUDE.sub(fix, text)


def check_includes(root, files):
    """Every include that names a file of the tree by its rooted path must find it."""
    missing = []
    for rel in files:
        if not rel.endswith(SOURCES) or rel.startswith("tests/tools/"):
            continue
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
            text = f.read()
        for m in INCLUDE.finditer(text):
            name = m.group(2) or m.group(3)
            top = name.split("/", 1)[0]
            if top in TOPS and "/" in name and not os.path.isfile(os.path.join(root, name)):
                line = text.count("\n", 0, m.start()) + 1
                missing.append(f"{rel}:{line}: includes {name}, which is not in the tree")
    return missing


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description="Move the large modules' files into sub-folders.")
    parser.add_argument("--root", default=os.path.normpath(os.path.join(here, "..", "..")))
    parser.add_argument("--moves", default=os.path.join(here, "moves.txt"))
    parser.add_argument("--dry-run", action="store_true", help="print the plan, change nothing")
    parser.add_argument("--allow-dirty", action="store_true",
                        help="run on a working tree with changes of its own")
    args = parser.parse_args(argv)
    root = os.path.abspath(args.root)
    try:
        modules, singles = parse_moves(args.moves)
        if not args.dry_run and not args.allow_dirty:
            if git(root, "status", "--porcelain", "--untracked-files=no").strip():
                raise Fail("the working tree has changes: commit them first, so the moves stand alone")
        tracked = set(git(root, "ls-files", "-z").split("\0")) - {""}
        moves, mapping, warnings = plan(root, modules, singles, tracked)
        for w in warnings:
            print(f"warning: {w}", file=sys.stderr)
        moving = dict(moves)

        # Every rewrite is worked out from the tree as it stands, before the first move.
        changed = {}
        rules_file = os.path.abspath(args.moves)
        for rel in sorted(tracked):
            full = os.path.join(root, rel)
            # The rules name the old paths on purpose: they stay as written.
            if full == rules_file or not os.path.isfile(full) or not is_text(full):
                continue
            with open(full, encoding="utf-8", errors="surrogateescape") as f:
                text = f.read()
            new_rel = moving.get(rel, rel)
            new_text = rewrite(root, new_rel, text, mapping, os.path.dirname(rel))
            if new_text != text:
                changed[new_rel] = new_text

        print(f"apply_moves: {len(moves)} file(s) to move, {len(changed)} file(s) to rewrite")
        if args.dry_run:
            counts = {}
            for old, new in moves:
                counts.setdefault(os.path.dirname(new), 0)
                counts[os.path.dirname(new)] += 1
            for folder in sorted(counts):
                print(f"  {folder}: {counts[folder]} moved in")
            movers = {old for old, _ in moves}
            for module, _ in modules:
                left = [n for n in os.listdir(os.path.join(root, module))
                        if os.path.isfile(os.path.join(root, module, n)) and f"{module}/{n}" not in movers]
                print(f"  {module}: {len(left)} file(s) stay directly in the folder")
            return 0

        by_folder = {}
        for old, new in moves:
            by_folder.setdefault(os.path.dirname(new), []).append(old)
        for folder, olds in sorted(by_folder.items()):
            os.makedirs(os.path.join(root, folder), exist_ok=True)
            for start in range(0, len(olds), 200):
                git(root, "mv", "--", *olds[start:start + 200], folder + "/")
        for rel, text in sorted(changed.items()):
            with open(os.path.join(root, rel), "w", encoding="utf-8", errors="surrogateescape") as f:
                f.write(text)
        if changed:
            git(root, "add", "--", *sorted(changed))

        files = sorted(set(git(root, "ls-files", "-z").split("\0")) - {""})
        missing = check_includes(root, [f for f in files if os.path.isfile(os.path.join(root, f))])
        if missing:
            raise Fail("\n".join(missing) + f"\n{len(missing)} include(s) name no file of the tree")
        print("apply_moves: done; every rooted include finds its file")
        return 0
    except Fail as e:
        print(f"apply_moves: {e}", file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
