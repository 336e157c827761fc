#!/usr/bin/env python3
"""The web build's packed copy of the resources: the record of each
picture's solid and empty cells describes the pictures as packed, after
quantising, not the asset build's own.

    python3 snapshot_test.py PATH/TO/app/web
"""

import os
import subprocess
import sys
import tempfile
import unittest

snapshot = None
cover = None
SIDE = 64


def write_png(path, alpha):
    """A SIDE x SIDE red picture; alpha(x, y) gives each pixel's alpha."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    pixels = bytearray()
    for y in range(SIDE):
        for x in range(SIDE):
            pixels += bytes((230, 40, 30, alpha(x, y)))
    subprocess.run(["convert", "-size", f"{SIDE}x{SIDE}", "-depth", "8", "rgba:-", "PNG32:" + path],
                   input=bytes(pixels), check=True)


def opaque(x, y):
    return 255


def clear(x, y):
    return 0


class PackedCoverTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.use_folder("first")
        self.real_shrink = snapshot.shrink_png

        def stand_in(source, out):
            rel = os.path.relpath(source, self.raw)
            write_png(out, self.quantised[rel])
        snapshot.shrink_png = stand_in

    def tearDown(self):
        snapshot.shrink_png = self.real_shrink
        self.dir.cleanup()

    def use_folder(self, name):
        self.raw = os.path.join(self.dir.name, name, "copy.raw")
        self.copy = os.path.join(self.dir.name, name, "copy")
        self.quantised = {}  # picture -> the alpha the stand-in quantiser gives it

    def raw_pictures(self, pictures):
        """The asset build's output: the pictures and their cover record."""
        for rel, alpha in pictures.items():
            write_png(os.path.join(self.raw, rel), alpha)
        lines = [cover.cover_line(rel, os.path.join(self.raw, rel)) for rel in sorted(pictures)]
        with open(os.path.join(self.raw, cover.COVER_INDEX), "w") as f:
            f.write("# written by the asset build\n" + "\n".join(l for l in lines if l) + "\n")

    def packed_record(self):
        with open(os.path.join(self.copy, cover.COVER_INDEX)) as f:
            return [l.strip() for l in f if l.strip() and not l.startswith("#")]

    def test_cells_that_quantising_changed_are_recorded_as_packed(self):
        # (what the asset build drew, what the quantiser made of it, the
        # asset build's line, the packed copy's line)
        cases = [
            ("an opaque corner at 254", opaque, lambda x, y: 254 if (x, y) == (0, 0) else 255,
             "a.png 32 2 2 2s/2s", "a.png 32 2 2 1m1s/2s"),
            ("a faint pixel in the clear", clear, lambda x, y: 1 if (x, y) == (63, 63) else 0,
             "a.png 32 2 2 2e/2e", "a.png 32 2 2 2e/1e1m"),
            ("nothing changed", opaque, opaque, "a.png 32 2 2 2s/2s", "a.png 32 2 2 2s/2s"),
        ]
        for name, drawn, quantised, before, after in cases:
            with self.subTest(name):
                self.use_folder(name.replace(" ", "-"))
                self.raw_pictures({"a.png": drawn})
                self.quantised["a.png"] = quantised
                with open(os.path.join(self.raw, cover.COVER_INDEX)) as f:
                    self.assertIn(before + "\n", f.read())
                snapshot.pack_copy(self.raw, self.copy, True, 2)
                self.assertEqual(self.packed_record(), [after])

    def test_a_later_picture_change_redoes_the_record_and_none_leaves_it(self):
        self.raw_pictures({"a.png": opaque, "b.png": opaque})
        self.quantised = {"a.png": opaque, "b.png": opaque}
        self.assertTrue(snapshot.pack_copy(self.raw, self.copy, True, 2))
        self.assertEqual(self.packed_record(), ["a.png 32 2 2 2s/2s", "b.png 32 2 2 2s/2s"])
        record = os.path.join(self.copy, cover.COVER_INDEX)
        stamp = os.stat(record).st_mtime_ns
        self.assertFalse(snapshot.pack_copy(self.raw, self.copy, True, 2))
        self.assertEqual(os.stat(record).st_mtime_ns, stamp)

        # The asset build redraws one picture (its record line stays the same,
        # the file is new); the quantiser now lowers a corner of it.
        self.quantised["b.png"] = lambda x, y: 200 if x > 40 and y > 40 else 255
        self.raw_pictures({"a.png": opaque, "b.png": opaque})
        self.assertTrue(snapshot.pack_copy(self.raw, self.copy, True, 2))
        self.assertEqual(self.packed_record(), ["a.png 32 2 2 2s/2s", "b.png 32 2 2 2s/1s1m"])

    def test_without_quantising_the_record_is_the_asset_builds(self):
        self.raw_pictures({"a.png": opaque})
        snapshot.pack_copy(self.raw, self.copy, False, 2)
        with open(os.path.join(self.raw, cover.COVER_INDEX)) as raw, \
                open(os.path.join(self.copy, cover.COVER_INDEX)) as packed:
            self.assertEqual(packed.read(), raw.read())


if __name__ == "__main__":
    web = os.path.abspath(sys.argv.pop(1))
    sys.path.insert(0, web)
    import snapshot_resources as snapshot  # noqa: E402
    import cover  # noqa: E402  (put on the path by snapshot_resources)
    unittest.main()
