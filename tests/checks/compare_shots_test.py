#!/usr/bin/env python3
"""scripts/compare-shots over two small folders of screenshots: identical
pictures pass, one pixel off or a missing picture fails and is named."""
import pathlib
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

TOOL = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "compare-shots"


def write_png(path, width, height, pixel, filter_type=0):
    """An RGBA picture, every pixel `pixel(x, y)`, each row filtered alike."""
    rows = b""
    for y in range(height):
        line = b"".join(bytes(pixel(x, y)) for x in range(width))
        if filter_type == 1:  # Sub: each byte less the one a pixel before
            line = bytes((line[i] - (line[i - 4] if i >= 4 else 0)) & 255 for i in range(len(line)))
        rows += bytes([filter_type]) + line

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
                     + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def gradient(x, y):
    return (x * 20, y * 30, 100, 255)


class CompareShots(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.before = pathlib.Path(self.tmp.name) / "before"
        self.after = pathlib.Path(self.tmp.name) / "after"
        for folder in (self.before, self.after):
            write_png(folder / "car" / "home.png", 8, 6, gradient)
            write_png(folder / "plane" / "alarm.png", 5, 5, gradient)

    def tearDown(self):
        self.tmp.cleanup()

    def run_tool(self):
        return subprocess.run([sys.executable, str(TOOL), str(self.before), str(self.after)],
                              capture_output=True, text=True)

    def test_identical_pictures_pass_whatever_their_filters(self):
        write_png(self.after / "car" / "home.png", 8, 6, gradient, filter_type=1)
        result = self.run_tool()
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("0 pixel(s) differ", result.stdout)

    def test_one_pixel_off_fails_and_names_the_picture(self):
        write_png(self.after / "car" / "home.png", 8, 6,
                  lambda x, y: (1, 2, 3, 255) if (x, y) == (3, 2) else gradient(x, y))
        result = self.run_tool()
        self.assertEqual(result.returncode, 1)
        self.assertIn("car/home.png", result.stdout)
        self.assertIn("1 pixel(s) differ", result.stdout)

    def test_a_missing_picture_fails(self):
        (self.after / "plane" / "alarm.png").unlink()
        result = self.run_tool()
        self.assertEqual(result.returncode, 1)
        self.assertIn("plane/alarm.png", result.stdout)


if __name__ == "__main__":
    unittest.main()
