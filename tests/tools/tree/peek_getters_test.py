#!/usr/bin/env python3
"""The accessor mover on a small tree made here: what leaves a header, what stays, how the tests'
calls are rewritten, and that a second run changes nothing."""
import io
import os
import sys
import tempfile
import unittest
from contextlib import redirect_stdout

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "tree"))
import peek_getters  # noqa: E402

TREE = {
    "game/x/thing.h": """\
#pragma once

namespace vesk {

class CThing {
public:
    void SetCount(int c) { m_count = c; }
    // How many there are (0 as made).
    int GetCount() const { return m_count; }

    bool IsFull() const { return m_count >= kMax; }
    // Twice the count, and how many are used.
    int GetDoubled() const { return m_count * 2; }
    int GetUsed() const { return m_used; }
    int GetShared() const { return m_used; }
    enum class Mode { A, B };
    Mode GetMode() const { return m_mode; }
    CThing* GetNext() const { return m_next; }

private:
    static constexpr int kMax = 4;
    int m_count = 0;
    int m_used = 0;
    Mode m_mode = Mode::A;
    CThing* m_next = nullptr;
};

template <typename T>
class TBox {
public:
    int GetSize() const { return m_size; }

private:
    int m_size = 0;
};

}  // namespace vesk
""",
    "game/x/user.cpp": '#include "game/x/thing.h"\nint Use(const vesk::CThing& t) { return t.GetUsed(); }\n',
    "tests/x/thing_test.cpp": """\
#include <memory>

#include "game/x/thing.h"

struct Double {
    int GetShared() const { return 1; }
};

void Check(vesk::CThing& t, std::unique_ptr<vesk::CThing>& p, vesk::TBox<int>& box) {
    (void)t.GetCount();
    (void)p->GetCount();
    (void)(t.GetDoubled() + t.IsFull() + t.GetUsed() + box.GetSize());
    (void)t.GetMode();
    (void)p->GetNext()->GetCount();
    (void)Double().GetShared();
}
""",
}


class PeekGettersTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = self.tmp.name
        for path, text in TREE.items():
            full = os.path.join(self.root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as f:
                f.write(text)

    def tearDown(self):
        self.tmp.cleanup()

    def read(self, path):
        with open(os.path.join(self.root, path)) as f:
            return f.read()

    def run_tool(self):
        out = io.StringIO()
        with redirect_stdout(out):
            self.assertEqual(peek_getters.main([self.root]), 0)
        return out.getvalue()

    def test_moves_test_only_accessors_and_rewrites_their_calls(self):
        self.run_tool()
        header = self.read("game/x/thing.h")
        for gone in ("GetCount", "GetDoubled", "GetMode", "How many there are"):
            self.assertNotIn(gone, header)
        # A body naming a constant, a name the program uses, one a test double shares, a template's.
        for kept in ("IsFull", "GetUsed", "GetShared", "GetSize"):
            self.assertIn(kept, header)
        self.assertIn("// Twice the count, and how many are used.\n    int GetUsed()", header)
        self.assertIn("friend struct ThingPeek;", header)
        self.assertEqual(header.count("friend struct"), 1)

        peek = self.read("tests/support/peek/game/x/thing_peek.h")
        self.assertIn('#include "game/x/thing.h"', peek)
        self.assertIn("namespace vesk {", peek)
        self.assertIn("    // How many there are (0 as made).\n"
                      "    static int GetCount(const CThing& o) { return o.m_count; }", peek)
        self.assertIn("    // Twice the count, and how many are used.\n"
                      "    static int GetDoubled(const CThing& o) { return o.m_count * 2; }", peek)
        self.assertIn("static CThing::Mode GetMode(const CThing& o) { return o.m_mode; }", peek)

        test = self.read("tests/x/thing_test.cpp")
        self.assertIn('#include "game/x/thing.h"\n#include "tests/support/peek/game/x/thing_peek.h"', test)
        self.assertIn("(void)vesk::ThingPeek::GetCount(t);", test)
        self.assertIn("(void)vesk::ThingPeek::GetCount(*p);", test)
        self.assertIn("vesk::ThingPeek::GetDoubled(t) + t.IsFull() + t.GetUsed() + box.GetSize()", test)
        self.assertIn("(void)Double().GetShared();", test)
        self.assertIn("(void)vesk::ThingPeek::GetCount(*vesk::ThingPeek::GetNext(*p));", test)

    def test_a_second_run_changes_nothing_but_calls_merged_since(self):
        self.run_tool()
        before = {p: self.read(p) for p in ("game/x/thing.h", "tests/support/peek/game/x/thing_peek.h",
                                            "tests/x/thing_test.cpp")}
        with open(os.path.join(self.root, "tests/x/later_test.cpp"), "w") as f:
            f.write('#include "game/x/thing.h"\nint Later(const vesk::CThing& t) { return t.GetCount(); }\n')
        self.run_tool()
        for path, text in before.items():
            self.assertEqual(self.read(path), text, path)
        self.assertIn("return vesk::ThingPeek::GetCount(t);", self.read("tests/x/later_test.cpp"))


if __name__ == "__main__":
    unittest.main()
