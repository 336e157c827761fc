#!/usr/bin/env python3
"""Copies the built resources into the web build's own folder, for packing.

    python3 snapshot_resources.py --resources DIR --copy DIR --stamp FILE

The resource folder is shared by every preset of a checkout, and another
preset's asset build may be rewriting it while this one links. The copy is
taken under the lock the asset build holds while it writes (DIR.lock, the
same flock), so it is always one whole build of the resources, and only the
web build ever touches the copy. Unchanged files keep their time stamps; the
stamp file changes only when the copy does, so the page relinks only then.
"""

import argparse
import fcntl
import hashlib
import os
import shutil
import sys


def listing(root):
    """Relative path -> (size, mtime in ns) of every file under root."""
    found = {}
    for folder, dirs, files in os.walk(root):
        dirs.sort()
        for name in files:
            path = os.path.join(folder, name)
            st = os.stat(path)
            found[os.path.relpath(path, root)] = (st.st_size, st.st_mtime_ns)
    return found


def mirror(source, copy):
    """Makes `copy` hold exactly the files of `source`. Returns True when it changed."""
    wanted = listing(source)
    have = listing(copy) if os.path.isdir(copy) else {}
    changed = False
    for rel, stamp in sorted(wanted.items()):
        if have.get(rel) == stamp:
            continue
        dst = os.path.join(copy, rel)
        os.makedirs(os.path.dirname(dst), exist_ok=True)
        tmp = dst + ".copying"
        shutil.copy2(os.path.join(source, rel), tmp)
        os.replace(tmp, dst)
        changed = True
    for rel in sorted(set(have) - set(wanted)):
        os.remove(os.path.join(copy, rel))
        changed = True
    # Folders left empty by removed files would still be packed.
    for folder, dirs, files in os.walk(copy, topdown=False):
        if folder != copy and not dirs and not files:
            os.rmdir(folder)
    return changed


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--resources", required=True)
    ap.add_argument("--copy", required=True)
    ap.add_argument("--stamp", required=True)
    args = ap.parse_args(argv)
    source = os.path.abspath(args.resources).rstrip("/")
    if not os.path.isdir(source):
        print(f"snapshot_resources: {source} is missing: build the resources first", file=sys.stderr)
        return 1
    with open(source + ".lock", "a") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        changed = mirror(source, args.copy)
    text = "".join(f"{rel} {size} {mtime}\n" for rel, (size, mtime) in sorted(listing(args.copy).items()))
    digest = hashlib.sha256(text.encode()).hexdigest()
    old = open(args.stamp).read() if os.path.exists(args.stamp) else ""
    if changed or old != digest:
        with open(args.stamp, "w") as f:
            f.write(digest)
    return 0


if __name__ == "__main__":
    sys.exit(main())
