#!/usr/bin/env python3
"""The move script on small git trees made here: what it moves, what it rewrites, that a second run
changes nothing, and the faults it stops on."""
import io
import os
import subprocess
import sys
import tempfile
import unittest
from contextlib import redirect_stderr, redirect_stdout

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "tree"))
import apply_moves  # noqa: E402

MOVES = """\
[game/data]
-        army_core
army     army_*
battle   battle_* *_ai
move     game/data/lone.h game/other/lone.h
"""

TREE = {
    "game/data/army_info.h": '#pragma once\n#include "game/data/battle_ai.h"\n',
    "game/data/army_info.cpp": '#include "game/data/army_info.h"\n#include "army_info_internal.h"\n'
                               + "".join(f"int f{i}();\n" for i in range(20)),
    "game/data/army_info_internal.h": "#pragma once\n",
    "game/data/army_tables.def": "X(a)\n",
    "game/data/army_core.h": "#pragma once\n",
    "game/data/battle_ai.h": "#pragma once\n#include <game/data/army_tables.def>\n",
    "game/data/root.h": '#pragma once\n#include "game/data/army_info.h"\n#include "game/data/army_infos.h"\n',
    "game/data/army_infos.h": "#pragma once\n",
    "game/data/lone.h": "#pragma once\n",
    "game/other/user.cpp": '#include "game/data/lone.h"\n#include "../data/army_core.h"\n',
    "tools/x/CMakeLists.txt": "set(src ${ROOT}/game/data/battle_ai.h game/data/battle_ai.hpp)\n",
    "README.md": "See game/data/army_info.cpp, game/data/army_info.c and tests/game/data/army_info.h.\n",
}


class Tree:
    def __init__(self, files=TREE, moves=MOVES):
        self.tmp = tempfile.TemporaryDirectory()  # removed with the object
        self.root = self.tmp.name
        for path, text in files.items():
            self.write(path, text)
        self.write("tools/tree/moves.txt", moves)
        self.git("init", "-q")
        self.git("add", "-A")
        self.git("-c", "user.name=t", "-c", "user.email=t@t", "commit", "-qm", "start")

    def write(self, path, text):
        full = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)

    def read(self, path):
        with open(os.path.join(self.root, path), encoding="utf-8") as f:
            return f.read()

    def git(self, *args):
        return subprocess.run(["git", "-C", self.root, *args], check=True, capture_output=True,
                              text=True).stdout

    def run(self, *extra):
        out, err = io.StringIO(), io.StringIO()
        with redirect_stdout(out), redirect_stderr(err):
            code = apply_moves.main(["--root", self.root, "--moves",
                                     os.path.join(self.root, "tools/tree/moves.txt"), *extra])
        return code, out.getvalue(), err.getvalue()


class MovesTest(unittest.TestCase):
    def test_moves_with_history_and_rewrites_every_path(self):
        t = Tree()
        code, out, err = t.run()
        self.assertEqual(code, 0, err)
        for path in ("game/data/army/army_info.h", "game/data/army/army_info.cpp",
                     "game/data/army/army_info_internal.h", "game/data/army/army_tables.def",
                     "game/data/army/army_infos.h", "game/data/battle/battle_ai.h", "game/other/lone.h",
                     "game/data/army_core.h", "game/data/root.h"):
            self.assertTrue(os.path.isfile(os.path.join(t.root, path)), path)
        # git sees renames, so --follow keeps each file's history.
        status = t.git("status", "--porcelain")
        self.assertIn("R  game/data/army_info.cpp -> game/data/army/army_info.cpp", status)
        # Rooted, angled and relative includes; a relative include that still resolves stays.
        self.assertEqual(t.read("game/data/root.h"), '#pragma once\n#include "game/data/army/army_info.h"\n'
                         '#include "game/data/army/army_infos.h"\n')
        self.assertIn("#include <game/data/army/army_tables.def>", t.read("game/data/battle/battle_ai.h"))
        self.assertIn('#include "army_info_internal.h"', t.read("game/data/army/army_info.cpp"))
        user = t.read("game/other/user.cpp")
        self.assertIn('#include "game/other/lone.h"', user)
        self.assertIn('#include "../data/army_core.h"', user)
        # Paths in build files and prose, but not a longer name or another tree's path.
        self.assertEqual(t.read("tools/x/CMakeLists.txt"),
                         "set(src ${ROOT}/game/data/battle/battle_ai.h game/data/battle_ai.hpp)\n")
        self.assertEqual(t.read("README.md"), "See game/data/army/army_info.cpp, game/data/army_info.c and "
                         "tests/game/data/army_info.h.\n")

        t.git("-c", "user.name=t", "-c", "user.email=t@t", "commit", "-qam", "moved")
        code, out, _ = t.run()
        self.assertEqual(code, 0)
        self.assertIn("0 file(s) to move, 0 file(s) to rewrite", out)
        self.assertEqual(t.git("status", "--porcelain"), "")
        self.assertIn("start", t.git("log", "--follow", "--format=%s", "--", "game/data/army/army_info.cpp"))

    def test_a_file_merged_later_moves_and_old_includes_are_rewritten(self):
        t = Tree()
        self.assertEqual(t.run()[0], 0)
        t.write("game/data/army_late.h", '#include "game/data/army_info.h"\n')
        t.write("game/other/late.cpp", '#include "game/data/battle_ai.h"\n')
        t.git("add", "-A")
        t.git("-c", "user.name=t", "-c", "user.email=t@t", "commit", "-qm", "late")
        code, _, err = t.run()
        self.assertEqual(code, 0, err)
        self.assertEqual(t.read("game/data/army/army_late.h"), '#include "game/data/army/army_info.h"\n')
        self.assertEqual(t.read("game/other/late.cpp"), '#include "game/data/battle/battle_ai.h"\n')

    def test_faults_stop_it_before_any_change(self):
        cases = [
            ("taken destination", {"game/data/army/army_core2.h": "", "game/data/army_core2.h": ""},
             "its destination game/data/army/army_core2.h exists already"),
            ("no source", {}, "neither game/data/gone.h nor game/data/gone2.h exists"),
        ]
        for name, extra, message in cases:
            with self.subTest(name):
                moves = MOVES + ("move game/data/gone.h game/data/gone2.h\n" if name == "no source" else "")
                t = Tree({**TREE, **extra}, moves)
                code, _, err = t.run()
                self.assertEqual(code, 1)
                self.assertIn(message, err)
                self.assertEqual(t.git("status", "--porcelain"), "")

        t = Tree()
        t.write("game/data/army_new.h", "")  # not added to git
        code, _, err = t.run()
        self.assertEqual(code, 1)
        self.assertIn("game/data/army_new.h: not tracked by git", err)

        t = Tree()
        t.write("game/data/root.h", "changed\n")
        code, _, err = t.run()
        self.assertEqual(code, 1)
        self.assertIn("the working tree has changes", err)

    def test_an_include_of_a_missing_file_fails_loudly(self):
        t = Tree({**TREE, "game/other/broken.cpp": '#include "game/data/never_there.h"\n'})
        code, _, err = t.run()
        self.assertEqual(code, 1)
        self.assertIn("game/other/broken.cpp:1: includes game/data/never_there.h, which is not in the tree", err)

    def test_bad_rules_are_named_by_line(self):
        t = Tree(moves="army army_*\n[game/data]\nArmy/x army_*\nmove a\n")
        code, _, err = t.run("--dry-run")
        self.assertEqual(code, 1)
        self.assertIn("moves.txt:1: a rule comes after its module's [section]", err)
        self.assertIn("moves.txt:3: a rule is", err)
        self.assertIn("moves.txt:4: a single move is", err)


if __name__ == "__main__":
    unittest.main()
