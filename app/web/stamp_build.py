#!/usr/bin/env python3
"""Writes the list of the page's files and the service worker that keeps them.

    python3 stamp_build.py --out DIR --template sw.js.in [--compress FILE]... FILE...

build.json names every file of this build with its size in bytes and its
SHA-256, and a build id taken from all of them. The page checks what it
downloads against the list, and the service worker keeps a file only when it
matches, so a half-uploaded or stale file is never run nor kept. sw.js gets
the same list built in: the worker answers for the list itself, so a page it
serves and the list it checks against always come from one build. Files are
rewritten only when their text changes.

Each --compress file also gets its pre-compressed copies beside it, FILE.gz
(gzip -9) and FILE.br (brotli, when the brotli program is there), for
servers that send them with Content-Encoding; they are redone only when the
file is newer.
"""

import argparse
import gzip
import hashlib
import json
import os
import shutil
import subprocess
import sys


def write_if_changed(path, text):
    if os.path.exists(path) and open(path, encoding="utf-8").read() == text:
        return
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)


def newer(path, than):
    return not os.path.exists(than) or os.stat(path).st_mtime_ns > os.stat(than).st_mtime_ns


def precompress(path):
    if newer(path, path + ".gz"):
        with open(path, "rb") as f, open(path + ".gz.tmp", "wb") as out:
            # No name or time inside: the same file gives the same bytes.
            with gzip.GzipFile(filename="", mode="wb", fileobj=out, compresslevel=9, mtime=0) as z:
                shutil.copyfileobj(f, z)
        os.replace(path + ".gz.tmp", path + ".gz")
    if shutil.which("brotli") and newer(path, path + ".br"):
        subprocess.run(["brotli", "--force", "--quality=11", "--output=" + path + ".br.tmp", path], check=True)
        # brotli gives its output the input's time stamp, in whole seconds:
        # older than the input, which would read as stale.
        os.utime(path + ".br.tmp")
        os.replace(path + ".br.tmp", path + ".br")


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--out", required=True, help="the web build's folder")
    ap.add_argument("--template", required=True)
    ap.add_argument("--compress", action="append", default=[], help="a path inside --out to pre-compress")
    ap.add_argument("files", nargs="+", help="paths inside --out")
    args = ap.parse_args(argv)
    files = {}
    for rel in args.files:
        path = os.path.join(args.out, rel)
        try:
            data = open(path, "rb").read()
        except OSError as e:
            print(f"stamp_build: cannot read {path}: {e}", file=sys.stderr)
            return 1
        files[rel] = {"size": len(data), "sha256": hashlib.sha256(data).hexdigest()}
    whole = hashlib.sha256("".join(f"{rel} {f['sha256']}\n" for rel, f in sorted(files.items())).encode())
    listing = {"build": whole.hexdigest()[:16], "files": files}
    text = json.dumps(listing, indent=1, sort_keys=True) + "\n"
    write_if_changed(os.path.join(args.out, "build.json"), text)
    template = open(args.template, encoding="utf-8").read()
    worker = template.replace("@FIRECREW_WEB_BUILD@", json.dumps(listing, sort_keys=True))
    write_if_changed(os.path.join(args.out, "sw.js"), worker)
    for rel in args.compress:
        precompress(os.path.join(args.out, rel))
    return 0


if __name__ == "__main__":
    sys.exit(main())
