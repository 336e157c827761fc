"""The layout checker on small hand-made dumps: what it counts, what it lets
through and what it reports."""

import importlib.machinery
import importlib.util
import json
import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(__file__), "..", "..", "scripts", "layout-check")
loader = importlib.machinery.SourceFileLoader("layout_check", CHECKER)
spec = importlib.util.spec_from_loader("layout_check", loader)
layout_check = importlib.util.module_from_spec(spec)
loader.exec_module(layout_check)

VISIBLE = [0, 128, 1365.33, 768]  # 1920 x 1080


def node(name, box, children=(), **fields):
    n = {"className": name, "tag": -1, "worldBox": box, "visible": True, "displayedOpacity": 255,
         "children": list(children)}
    n.update(fields)
    return n


def dump(*children, outgoing=None):
    return {"visibleRect": VISIBLE, "running": node("Scene", [0, 0, 1365.33, 1024], children),
            "outgoing": outgoing}


def outside(d):
    return [" > ".join(path) for path, *_ in layout_check.check(d)[1]]


def checked(d):
    return len(layout_check.check(d)[0])


class LayoutCheckTest(unittest.TestCase):
    def test_touchable_and_must_be_seen_nodes_must_lie_wholly_inside(self):
        cases = [
            # (box, fields, counted, outside)
            ([100, 200, 50, 50], {"touchable": True}, 1, False),
            ([100, 870, 50, 50], {"touchable": True}, 1, True),   # the valve above the top
            ([-10, 200, 50, 50], {"mustSee": True}, 1, True),     # off the left edge
            ([1365.5, 500, 0, 0], {"mustSee": True}, 1, False),   # an emitter on the edge
            ([682, 100, 0, 0], {"mustSee": True}, 1, True),       # a big fire below the bottom
            ([100, 870, 50, 50], {}, 0, False),                   # decoration may be cut
            ([100, 870, 50, 50], {"touchable": True, "visible": False}, 0, False),
            ([100, 870, 50, 50], {"touchable": True, "displayedOpacity": 0}, 0, False),
        ]
        for box, fields, counted, off in cases:
            with self.subTest(box=box, fields=fields):
                d = dump(node("Piece", box, **fields))
                self.assertEqual(checked(d), counted)
                self.assertEqual(bool(outside(d)), off)

    def test_at_a_phones_shape_every_touch_area_is_a_fingertip_across(self):
        # A 2402 x 1082 frame shows 1024 x 461.3 points: 146 mm across, so
        # 10 mm is 70.1 points.
        phone = [0, 153.35, 1024, 461.3]
        cases = [
            # (frame's visible rect, worldBox, touchBox, fails)
            (phone, [100, 200, 80, 80], None, False),
            (phone, [100, 200, 37, 300], None, True),             # the thin ladder as drawn
            (phone, [100, 200, 37, 300], [78, 200, 81, 300], False),  # ... with its wider area
            (phone, [100, 200, 80, 80], [110, 210, 60, 60], True),    # an area smaller than it
            (phone, [100, 200, 54, 54], [92, 192, 70.1, 70.1], False),  # just a fingertip
            ([0, 147.7, 1024, 472.6], [100, 200, 54, 54], None, True),  # 19.5:9, a top button
            (VISIBLE, [100, 200, 54, 54], None, False),           # 16:9 is not a phone's shape
            ([0, 0, 1024, 768], [100, 200, 30, 30], None, False),  # nor is 4:3
        ]
        for area, box, touch, fails in cases:
            with self.subTest(area=area, box=box, touch=touch):
                piece = node("Piece", box, touchable=True)
                if touch:
                    piece["touchBox"] = touch
                d = {"visibleRect": area, "running": node("Scene", [0, 0, 1024, 768], [piece]),
                     "outgoing": None}
                self.assertEqual(bool(outside(d)), fails)
        # What only must be seen has no touch area to measure.
        d = {"visibleRect": phone, "outgoing": None,
             "running": node("Scene", [0, 0, 1024, 768], [node("Fire", [300, 300, 20, 20], mustSee=True)])}
        self.assertFalse(outside(d))

    def test_a_hidden_parent_hides_the_pieces_under_it(self):
        d = dump(node("Layer", [0, 0, 10, 10], [node("Piece", [0, 900, 50, 50], touchable=True)],
                      visible=False))
        self.assertEqual(checked(d), 0)

    def test_a_picture_running_off_the_edge_needs_a_finger_sized_part_inside(self):
        hose = {"touchable": True, "runsOffEdge": True}
        self.assertFalse(outside(dump(node("Hose", [300, -372, 130, 780], **hose))))
        self.assertTrue(outside(dump(node("Hose", [300, -372, 130, 520], **hose))))  # 20 points show
        self.assertTrue(outside(dump(node("Hose", [1340, 300, 500, 120], **hose))))  # a sliver at the side

    def test_a_scroll_views_content_counts_only_where_the_view_shows_it_whole(self):
        strip = node("DRScrollView", [100, 200, 800, 400], [
            node("ControlButton", [150, 250, 200, 200], touchable=True),
            node("ControlButton", [1200, 250, 200, 200], touchable=True),  # scrolled away
        ])
        d = dump(strip)
        self.assertEqual(checked(d), 1)
        self.assertFalse(outside(d))
        # The view itself off the screen still fails what it shows.
        low = node("DRScrollView", [100, 0, 800, 400], [node("Item", [150, 10, 100, 100], touchable=True)])
        self.assertTrue(outside(dump(low)))

    def test_during_a_fade_the_scene_going_out_is_checked(self):
        coming = node("Piece", [-300, 300, 50, 50], mustSee=True)   # on its way in
        going = node("Scene", [0, 0, 1365, 1024], [node("Fire", [682, 128, 0, 0], mustSee=True)])
        d = dump(coming, outgoing=going)
        self.assertEqual(checked(d), 1)
        self.assertFalse(outside(d))

    def test_the_command_names_what_is_outside_and_its_status_says_so(self):
        with tempfile.TemporaryDirectory() as tmp:
            good = os.path.join(tmp, "good.json")
            bad = os.path.join(tmp, "bad.json")
            broken = os.path.join(tmp, "broken.json")
            with open(good, "w") as f:
                json.dump(dump(node("Piece", [100, 200, 50, 50], touchable=True)), f)
            with open(bad, "w") as f:
                json.dump(dump(node("WaterBar", [583, 839, 128, 128], touchable=True)), f)
            with open(broken, "w") as f:
                f.write("{")
            run = lambda *files: subprocess.run([sys.executable, CHECKER, *files],
                                                capture_output=True, text=True)
            ok = run(good)
            self.assertEqual(ok.returncode, 0)
            self.assertIn("1 dumps, 1 touchable or must-be-seen nodes checked, 0 outside", ok.stdout)
            failed = run(good, bad)
            self.assertEqual(failed.returncode, 1)
            self.assertIn("bad.json: OUTSIDE touchable", failed.stdout)
            self.assertIn("WaterBar", failed.stdout)
            small = os.path.join(tmp, "small.json")
            with open(small, "w") as f:
                d = dump(node("Ladder", [100, 200, 37, 300], touchable=True))
                d["visibleRect"] = [0, 153.35, 1024, 461.3]
                json.dump(d, f)
            tiny = run(small)
            self.assertEqual(tiny.returncode, 1)
            self.assertIn("small.json: TOO SMALL touchable", tiny.stdout)
            self.assertIn("touch 5.3 x 42.8 mm (under 10 mm)", tiny.stdout)
            self.assertIn("0 outside, 1 under a fingertip", tiny.stdout)
            self.assertEqual(run(broken).returncode, 2)


if __name__ == "__main__":
    unittest.main()
