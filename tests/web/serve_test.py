#!/usr/bin/env python3
"""scripts/web-serve sends the pre-compressed copy the browser accepts, with
the right Content-Encoding and type, and never a copy older than its file.

    python3 serve_test.py PATH/TO/scripts/web-serve
"""

import gzip
import os
import socket
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.request

SERVER = None


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class WebServeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.TemporaryDirectory()
        root = cls.dir.name
        cls.plain = b"\0asm" + bytes(range(256)) * 40
        with open(os.path.join(root, "index.wasm"), "wb") as f:
            f.write(cls.plain)
        with open(os.path.join(root, "index.wasm.gz"), "wb") as f:
            f.write(gzip.compress(cls.plain))
        with open(os.path.join(root, "index.wasm.br"), "wb") as f:
            f.write(b"brotli stand-in")
        with open(os.path.join(root, "old.data"), "wb") as f:
            f.write(b"new contents")
        with open(os.path.join(root, "old.data.gz"), "wb") as f:
            f.write(gzip.compress(b"old contents"))
        past = time.time() - 100
        os.utime(os.path.join(root, "old.data.gz"), (past, past))
        cls.port = free_port()
        cls.proc = subprocess.Popen([sys.executable, SERVER, "--port", str(cls.port), root],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            try:
                socket.create_connection(("127.0.0.1", cls.port), timeout=0.1).close()
                break
            except OSError:
                time.sleep(0.05)

    @classmethod
    def tearDownClass(cls):
        cls.proc.terminate()
        cls.proc.wait()
        cls.dir.cleanup()

    def get(self, name, accept):
        req = urllib.request.Request(f"http://127.0.0.1:{self.port}/{name}")
        if accept is not None:
            req.add_header("Accept-Encoding", accept)
        with urllib.request.urlopen(req) as r:
            return r.headers, r.read()

    def test_each_accept_encoding_gets_its_copy(self):
        cases = [
            ("gzip, deflate, br", "br", b"brotli stand-in"),
            ("gzip", "gzip", None),
            ("br;q=0, gzip;q=1", "gzip", None),
            ("identity", None, None),
            (None, None, None),
        ]
        for accept, coding, body in cases:
            with self.subTest(accept=accept):
                headers, data = self.get("index.wasm", accept)
                self.assertEqual(headers.get("Content-Encoding"), coding)
                self.assertEqual(headers.get("Content-Type"), "application/wasm")
                self.assertEqual(int(headers.get("Content-Length")), len(data))
                if coding == "gzip":
                    self.assertEqual(gzip.decompress(data), self.plain)
                elif body is not None:
                    self.assertEqual(data, body)
                else:
                    self.assertEqual(data, self.plain)

    def test_a_copy_older_than_its_file_is_not_sent(self):
        headers, data = self.get("old.data", "gzip")
        self.assertIsNone(headers.get("Content-Encoding"))
        self.assertEqual(data, b"new contents")

    def test_the_page_is_always_checked_with_the_server(self):
        with open(os.path.join(self.dir.name, "index.html"), "w") as f:
            f.write("<!doctype html>")
        headers, _ = self.get("", "gzip")
        self.assertEqual(headers.get("Cache-Control"), "no-cache")


if __name__ == "__main__":
    SERVER = sys.argv.pop(1)
    unittest.main()
