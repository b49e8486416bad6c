#!/usr/bin/env python3
"""The layer check on small trees made here: what passes, what fails and where it says it failed."""
import io
import os
import sys
import tempfile
import unittest
from contextlib import redirect_stderr, redirect_stdout

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "layers"))
import check_layers  # noqa: E402

TABLE = """\
0 | platform | -     | layers
1 | low      | below | low things
2 | left     | below | one side
2 | right    | below | other side
3 | top      | low   | only low
4 | game     | below | the game
[exceptions]
"""


def run(files, exceptions="", table_text=None):
    """Writes the tree and the table, runs the check, returns (exit code, messages)."""
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(text)
        table = os.path.join(root, "layers.txt")
        with open(table, "w", encoding="utf-8") as f:
            f.write((TABLE if table_text is None else table_text) + exceptions)
        err = io.StringIO()
        with redirect_stderr(err), redirect_stdout(io.StringIO()):
            code = check_layers.main(["--root", root, "--table", table])
        return code, err.getvalue()


BASE = {
    "platform/os/os.h": "#include <vector>\n",
    "engine/low/low.h": '#include "platform/os/os.h"\n',
    "engine/low/low_internal.h": "",
    "engine/left/left.h": "",
    "engine/right/right.h": "",
    "engine/top/top.h": "",
    "game/area/thing.h": "",
}


class LayerCheckTest(unittest.TestCase):
    def test_includes(self):
        # (includer, include line, expected message fragment or None when allowed)
        cases = [
            ("engine/left/a.cpp", '#include "engine/low/low.h"', None),
            ("engine/left/a.cpp", '#include "left.h"', None),
            ("engine/low/a.cpp", '#include "engine/low/low_internal.h"', None),
            ("game/area/a.cpp", '#include "engine/top/top.h"', None),
            ("game/area/a.cpp", '#include "platform/os/os.h"', None),
            ("engine/top/a.cpp", '#include "engine/low/low.h"', None),
            ("engine/low/a.cpp", '#include "engine/left/left.h"',
             "engine/low/a.cpp:2: 'low' (rank 1) may not include 'engine/left/left.h' of 'left' (rank 2)"),
            ("engine/left/a.cpp", '  #  include <engine/right/right.h>',
             "engine/left/a.cpp:2: 'left' (rank 2) may not include"),
            ("engine/top/a.cpp", '#include "engine/left/left.h"', "engine/top/a.cpp:2: 'top' (rank 3)"),
            ("engine/left/a.cpp", '#include "engine/low/low_internal.h"', "a private header of 'low'"),
            ("engine/left/a.cpp", '#include "../low/low.h"', None),
            ("engine/low/a.cpp", '#include "../left/left.h"', "may not include '../left/left.h'"),
            ("engine/low/a.cpp", '#include "game/area/thing.h"', "'low' (rank 1) may not include"),
            ("platform/os/a.cpp", '#include "engine/low/low.h"', "'platform' (rank 0) may not include"),
            ("engine/left/a.cpp", '#include "engine/nowhere/x.h"', "which is not in the layer table"),
        ]
        for includer, line, expected in cases:
            with self.subTest(includer=includer, line=line):
                code, err = run({**BASE, includer: "// first line\n" + line + "\n"})
                if expected is None:
                    self.assertEqual(code, 0, err)
                else:
                    self.assertEqual(code, 1)
                    self.assertIn(expected, err)

    def test_exceptions_pass_listed_includes_and_fail_when_stale(self):
        files = {**BASE, "engine/low/a.cpp": '#include "engine/top/top.h"\n'}
        code, err = run(files, "engine/low/a.cpp | engine/top/top.h | reason\n")
        self.assertEqual(code, 0, err)
        code, err = run(BASE, "engine/low/a.cpp | engine/top/top.h | reason\n")
        self.assertEqual(code, 1)
        self.assertIn("matches no include", err)

    def test_module_missing_from_the_table_fails(self):
        code, err = run({**BASE, "engine/extra/x.cpp": ""})
        self.assertEqual(code, 1)
        self.assertIn("module 'extra' is not in the layer table", err)

    def test_bad_tables_fail(self):
        cases = [
            ("2 | bad | top | uses a higher rank\n", "may not use 'top'"),
            ("5 | bad | nowhere | unknown\n", "unknown module 'nowhere'"),
            ("x | bad | below | no rank\n", "a module row is"),
            ("1 | low | below | twice\n", "listed twice"),
        ]
        for row, expected in cases:
            with self.subTest(row=row):
                head, tail = TABLE.split("[exceptions]")
                with tempfile.TemporaryDirectory() as root:
                    table = os.path.join(root, "layers.txt")
                    with open(table, "w", encoding="utf-8") as f:
                        f.write(head + row + "[exceptions]" + tail)
                    err = io.StringIO()
                    with redirect_stderr(err), redirect_stdout(io.StringIO()):
                        code = check_layers.main(["--root", root, "--table", table])
                self.assertEqual(code, 1)
                self.assertIn(expected, err.getvalue())

    def test_game_folders_are_modules_once_the_table_ranks_them(self):
        table = TABLE.replace("4 | game     | below | the game\n",
                              "4 | game/base | below | the game's bottom\n"
                              "5 | game/mid  | below | above it\n"
                              "5 | game/side | below | beside mid\n"
                              "6 | game/top  | below | the game's top\n")
        files = {**BASE, "game/base/base.h": "", "game/base/base_internal.h": "", "game/mid/mid.h": "",
                 "game/side/side.h": "", "game/top/top.h": ""}
        del files["game/area/thing.h"]
        cases = [
            ("game/mid/a.cpp", '#include "game/base/base.h"', None),
            ("game/top/a.cpp", '#include "game/mid/mid.h"', None),
            ("game/mid/a.cpp", '#include "game/mid/mid.h"', None),
            ("game/base/a.cpp", '#include "game/base/base_internal.h"', None),
            ("game/base/a.cpp", '#include "engine/top/top.h"', None),
            ("game/base/a.cpp", '#include "game/mid/mid.h"',
             "game/base/a.cpp:2: 'game/base' (rank 4) may not include 'game/mid/mid.h' of 'game/mid' (rank 5)"),
            ("game/mid/a.cpp", '#include "game/side/side.h"', "'game/mid' (rank 5) may not include"),
            ("game/top/a.cpp", '#include "game/base/base_internal.h"', "a private header of 'game/base'"),
            ("engine/top/a.cpp", '#include "game/base/base.h"', "'top' (rank 3) may not include"),
            ("game/extra/a.cpp", "", "module 'game/extra' is not in the layer table"),
        ]
        for includer, line, expected in cases:
            with self.subTest(includer=includer, line=line):
                code, err = run({**files, includer: "// first line\n" + line + "\n"}, table_text=table)
                if expected is None:
                    self.assertEqual(code, 0, err)
                else:
                    self.assertEqual(code, 1)
                    self.assertIn(expected, err)

    def test_game_exceptions_name_files_of_game_folders(self):
        table = TABLE.replace("4 | game     | below | the game\n",
                              "4 | game/base | below | low\n5 | game/top | below | high\n")
        files = {**BASE, "game/top/top.h": "", "game/base/a.cpp": '#include "game/top/top.h"\n'}
        del files["game/area/thing.h"]
        code, err = run(files, "game/base/a.cpp | game/top/top.h | reason\n", table_text=table)
        self.assertEqual(code, 0, err)


if __name__ == "__main__":
    unittest.main()
