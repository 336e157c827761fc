#!/usr/bin/env python3
"""Writes the list of the page's files and the service worker that keeps them.

    python3 stamp_build.py --out DIR --template sw.js.in FILE...

build.json names every file of this build with its size in bytes and its
SHA-256, and a build id taken from all of them. The page checks what it
downloads against the list, and the service worker keeps a file only when it
matches, so a half-uploaded or stale file is never run nor kept. sw.js gets
the same list built in: the worker answers for the list itself, so a page it
serves and the list it checks against always come from one build. Files are
rewritten only when their text changes.
"""

import argparse
import hashlib
import json
import os
import sys


def write_if_changed(path, text):
    if os.path.exists(path) and open(path, encoding="utf-8").read() == text:
        return
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--out", required=True, help="the web build's folder")
    ap.add_argument("--template", required=True)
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
    return 0


if __name__ == "__main__":
    sys.exit(main())
