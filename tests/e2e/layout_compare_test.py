"""The layout comparer on small hand-made dumps: what it matches, what it lets
through and what it reports."""

import json
import os
import subprocess
import sys
import tempfile
import unittest

COMPARER = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(__file__), "..", "..", "scripts", "layout-compare")


def node(name, box, children=(), **fields):
    n = {"className": name, "tag": -1, "worldBox": box, "visible": True, "displayedOpacity": 255,
         "children": list(children)}
    n.update(fields)
    return n


def dump(*children, random="0001", frame=(1920, 1080)):
    return {"frameSize": list(frame), "visibleRect": [0, 128, 1365.33, 768],
            "randomState": random,
            "running": node("Scene", [0, 0, 1365.33, 1024], children), "outgoing": None}


class LayoutCompareTest(unittest.TestCase):
    def compare(self, turned, fresh, *options):
        with tempfile.TemporaryDirectory() as tmp:
            paths = []
            for name, d in (("turned.json", turned), ("fresh.json", fresh)):
                path = os.path.join(tmp, name)
                with open(path, "w") as f:
                    json.dump(d, f)
                paths.append(path)
            run = subprocess.run([sys.executable, COMPARER] + list(options) + paths,
                                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
            return run.returncode, run.stdout

    def test_marked_pieces_must_lie_within_a_point(self):
        cases = [
            # (turned box, status)
            ([100, 200, 50, 50], 0),
            ([100.9, 199.1, 50, 50], 0),
            ([101.5, 200, 50, 50], 1),   # a pinned button a point and a half off
            ([100, 200, 52, 50], 1),     # drawn at another size
        ]
        fresh = dump(node("Button", [100, 200, 50, 50], touchable=True))
        for box, status in cases:
            with self.subTest(box=box):
                got, text = self.compare(dump(node("Button", box, touchable=True)), fresh)
                self.assertEqual(got, status, text)

    def test_unmarked_pieces_are_not_compared_and_missing_ones_are_named(self):
        got, _ = self.compare(dump(node("Cloud", [0, 0, 9, 9])), dump(node("Cloud", [50, 50, 9, 9])))
        self.assertEqual(got, 0)
        # Siblings of one class are told apart by their order.
        turned = dump(node("Fire", [10, 10, 0, 0], mustSee=True))
        fresh = dump(node("Fire", [10, 10, 0, 0], mustSee=True),
                     node("Fire", [20, 20, 0, 0], mustSee=True))
        got, text = self.compare(turned, fresh)
        self.assertEqual(got, 1)
        self.assertIn("Fire#-1.1", text)

    def test_runs_that_drew_other_numbers_or_show_other_shapes_are_not_compared(self):
        piece = node("Fire", [10, 10, 0, 0], mustSee=True)
        self.assertEqual(self.compare(dump(piece, random="0002"), dump(piece))[0], 3)
        self.assertEqual(self.compare(dump(piece, frame=(1024, 768)), dump(piece))[0], 2)

    def test_placed_only_leaves_steered_pieces_out(self):
        steered = node("Plane", [300, 300, 50, 50], mustSee=True)
        pinned = node("Menu", [0, 0, 0, 0], [node("Button", [10, 900, 50, 50], touchable=True)],
                      placed=True)
        turned = dump(steered, pinned)
        fresh = dump(node("Plane", [600, 300, 50, 50], mustSee=True),
                     node("Menu", [0, 0, 0, 0],
                          [node("Button", [40, 900, 50, 50], touchable=True)], placed=True))
        got, text = self.compare(turned, fresh, "--placed-only")
        self.assertEqual(got, 1, text)
        self.assertIn("Button", text)
        self.assertNotIn("Plane", text)
        self.assertEqual(self.compare(turned, fresh)[1].count(" a fresh run at "), 2)


if __name__ == "__main__":
    unittest.main()
