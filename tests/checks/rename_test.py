#!/usr/bin/env python3
"""scripts/rename over a small throwaway git tree: what it changes, what it
must leave alone, and that a second run changes nothing."""
import pathlib
import subprocess
import sys
import tempfile
import textwrap
import unittest

RENAME = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "rename"

HELPER_H = """\
    #pragma once
    enum class Pin : unsigned { None = 0, Top = 1, Bottom = 2, Left = 4 };
    namespace namespaceST {

    class STVisibleRect {
    public:
        static void place(engine::Node* node, float x, float y, Pin pins = Pin::None);

        // The older boolean form of place(), until every
        // caller names its pins.
        static void setPosition(engine::Node* node, float x, float y, bool top = false,
                                bool bottom = false, bool left = false);
    };

    }  // namespace namespaceST
    """

HELPER_CPP = """\
    #include "Classes/util/STVisibleRect.h"

    namespace namespaceST {

    void STVisibleRect::place(engine::Node* node, float x, float y, Pin pins) {}

    void STVisibleRect::setPosition(engine::Node* node, float x, float y, bool top, bool bottom,
                                    bool left) {
        place(node, x, y);
    }

    }  // namespace namespaceST
    """

SCENE = """\
    #include "Classes/util/STVisibleRect.h"

    using namespaceST::STVisibleRect;

    // The hose button: m_pShuiGuanButton.
    void Scene::build() {
        STVisibleRect::setPosition(m_pShuiGuanButton, 10, 20, false, true, true);
        namespaceST::STVisibleRect::setPosition(m_pBg, 512, 384,
                                                false, false, false);
        log("Scene::build m_pShuiGuanButton at %d", n);
        log("m_pDianZi->isTouchable()");
        log("STVisibleRect: placed");
        setTexture("Content/m_pShuiGuanButton.png");
        char c = 'x'; int n = 1'000;
        m_pShuiGuanButtonX = n;
    }
    """

TEST_SOURCE = """\
    #include "Classes/util/STVisibleRect.h"
    TEST(Scene, Logs) { EXPECT_TRUE(logContains("Scene::build m_pShuiGuanButton at")); }
    """

RENAMES = ("STVisibleRect\tScreenLayout\tstrings\nnamespaceST\t-\nm_pShuiGuanButton\tm_pHoseButton\tstrings\n"
           "m_pDianZi\tm_pCushion\tstrings\n")
MOVES = "Classes/util/STVisibleRect.h\tClasses/util/ScreenLayout.h\n" \
        "Classes/util/STVisibleRect.cpp\tClasses/util/ScreenLayout.cpp\n"


def run(root, tables, *args):
    cmd = [sys.executable, str(RENAME), "--root", str(root), "--tables", str(tables), *args]
    return subprocess.run(cmd, capture_output=True, text=True)


class Rename(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = pathlib.Path(self.tmp.name) / "tree"
        self.tables = pathlib.Path(self.tmp.name) / "tables"
        self.tables.mkdir()
        (self.tables / "renames.tsv").write_text(RENAMES)
        (self.tables / "moves.tsv").write_text(MOVES)
        files = {
            "Classes/util/STVisibleRect.h": HELPER_H,
            "Classes/util/STVisibleRect.cpp": HELPER_CPP,
            "Classes/Scene.cpp": SCENE,
            "tests/game/scene_test.cpp": TEST_SOURCE,
        }
        for path, text in files.items():
            p = self.root / path
            p.parent.mkdir(parents=True, exist_ok=True)
            p.write_text(textwrap.dedent(text))
        subprocess.run(["git", "init", "-q"], cwd=self.root, check=True)
        subprocess.run(["git", "add", "."], cwd=self.root, check=True)

    def tearDown(self):
        self.tmp.cleanup()

    def read(self, path):
        return (self.root / path).read_text()

    def test_renames_reach_code_and_comments_but_not_paths_or_matched_log_lines(self):
        result = run(self.root, self.tables)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertFalse((self.root / "Classes/util/STVisibleRect.h").exists())
        header = self.read("Classes/util/ScreenLayout.h")
        self.assertIn("class ScreenLayout {", header)
        self.assertNotIn("namespace", header)
        scene = self.read("Classes/Scene.cpp")
        self.assertIn('#include "Classes/util/ScreenLayout.h"', scene)
        self.assertNotIn("using", scene)
        self.assertIn("ScreenLayout::setPosition(m_pHoseButton, 10, 20", scene)
        self.assertIn("    ScreenLayout::setPosition(m_pBg", scene)
        self.assertIn("// The hose button: m_pHoseButton.", scene)
        # A test reads this log line, so it keeps its words; paths always do;
        # a log line nobody matches follows the rename.
        self.assertIn('log("Scene::build m_pShuiGuanButton at %d", n);', scene)
        self.assertIn('log("m_pCushion->isTouchable()");', scene)
        # An include of the old header in a test is no log line it matches.
        self.assertIn('log("ScreenLayout: placed");', scene)
        self.assertIn('#include "Classes/util/ScreenLayout.h"', self.read("tests/game/scene_test.cpp"))
        self.assertIn('"Content/m_pShuiGuanButton.png"', scene)
        # Whole identifiers only; a digit separator is no character literal.
        self.assertIn("m_pShuiGuanButtonX = n;", scene)
        self.assertIn("'x'; int n = 1'000;", scene)
        self.assertIn("note: renames.tsv:3: a test or script has 'm_pShuiGuanButton'",
                      result.stdout)

    def test_a_second_run_changes_nothing(self):
        self.assertEqual(run(self.root, self.tables).returncode, 0)
        subprocess.run(["git", "add", "-A"], cwd=self.root, check=True)
        snapshot = {p: p.read_text() for p in self.root.rglob("*.*") if ".git" not in p.parts}
        result = run(self.root, self.tables, "--check")
        self.assertEqual(result.returncode, 0, result.stdout)
        self.assertRegex(result.stdout, r"renames: 0 replacement")
        after = {p: p.read_text() for p in self.root.rglob("*.*") if ".git" not in p.parts}
        self.assertEqual(snapshot, after)

    def test_a_table_may_be_missing(self):
        (self.tables / "moves.tsv").unlink()
        result = run(self.root, self.tables)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertTrue((self.root / "Classes/util/STVisibleRect.h").exists())
        self.assertIn("class ScreenLayout {", self.read("Classes/util/STVisibleRect.h"))

    def test_a_new_name_already_in_use_is_refused(self):
        (self.tables / "renames.tsv").write_text("m_pShuiGuanButton\tm_pBg\n")
        result = run(self.root, self.tables)
        self.assertEqual(result.returncode, 2)
        self.assertIn("m_pBg already exists", result.stdout)
        self.assertIn("m_pShuiGuanButton, 10, 20", self.read("Classes/Scene.cpp"))


if __name__ == "__main__":
    unittest.main()
