#!/usr/bin/env python3
"""Copies the built resources into the web build's own folder, for packing.

    python3 snapshot_resources.py --resources DIR --copy DIR --stamp FILE [--no-shrink]

The resource folder is shared by every preset of a checkout, and another
preset's asset build may be rewriting it while this one links. A plain copy
(COPY.raw) is taken under the lock the asset build holds while it writes
(DIR.lock, the same flock), so it is always one whole build of the
resources, and only the web build ever touches it. The packed copy is made
from it outside the lock: every PNG through pngquant (a palette of at most
256 colours, which the flat-coloured art does not show; kept as it was when
that would not be smaller or would lose too much), the rest as it is. Only
what changed is redone; the stamp file changes only when the packed copy
does, so the page relinks only then.
"""

import argparse
import concurrent.futures
import fcntl
import hashlib
import json
import os
import shutil
import subprocess
import sys

# pngquant's quality range: below the floor it keeps the original.
PNG_QUALITY = "65-95"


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


def shrink_png(source, out):
    """Writes a palette version of `source` to `out`, or a copy when pngquant
    is missing, fails, or would not make it smaller."""
    tmp = out + ".shrinking"
    try:
        done = subprocess.run(["pngquant", "--quality=" + PNG_QUALITY, "--speed", "3", "--strip",
                               "--skip-if-larger", "--force", "--output", tmp, "--", source],
                              capture_output=True)
        if done.returncode == 0 and os.path.exists(tmp):
            os.replace(tmp, out)
            return
    except OSError:
        pass
    if os.path.exists(tmp):
        os.remove(tmp)
    shutil.copyfile(source, out)


def pack_copy(raw, copy, shrink, jobs):
    """Makes `copy` the packed form of `raw`. Returns True when it changed."""
    record_path = copy.rstrip("/") + ".sources.json"
    try:
        record = json.load(open(record_path))
    except (OSError, ValueError):
        record = {}
    wanted = listing(raw)
    have = listing(copy) if os.path.isdir(copy) else {}
    todo = [rel for rel, stamp in sorted(wanted.items())
            if rel not in have or record.get(rel) != [*stamp, shrink]]

    def make(rel):
        src, dst = os.path.join(raw, rel), os.path.join(copy, rel)
        os.makedirs(os.path.dirname(dst), exist_ok=True)
        if shrink and rel.endswith(".png"):
            shrink_png(src, dst)
        else:
            tmp = dst + ".copying"
            shutil.copyfile(src, tmp)
            os.replace(tmp, dst)
        return rel

    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for rel in pool.map(make, todo):
            record[rel] = [*wanted[rel], shrink]
    gone = sorted(set(have) - set(wanted))
    for rel in gone:
        os.remove(os.path.join(copy, rel))
        record.pop(rel, None)
    for folder, dirs, files in os.walk(copy, topdown=False):
        if folder != copy and not dirs and not files:
            os.rmdir(folder)
    with open(record_path + ".tmp", "w") as f:
        json.dump(record, f, sort_keys=True)
    os.replace(record_path + ".tmp", record_path)
    return bool(todo or gone)


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--resources", required=True)
    ap.add_argument("--copy", required=True)
    ap.add_argument("--stamp", required=True)
    ap.add_argument("--no-shrink", action="store_true", help="pack the pictures as they are")
    ap.add_argument("--jobs", type=int, default=4)
    args = ap.parse_args(argv)
    source = os.path.abspath(args.resources).rstrip("/")
    copy = os.path.abspath(args.copy).rstrip("/")
    if not os.path.isdir(source):
        print(f"snapshot_resources: {source} is missing: build the resources first", file=sys.stderr)
        return 1
    with open(source + ".lock", "a") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        mirror(source, copy + ".raw")
    changed = pack_copy(copy + ".raw", copy, not args.no_shrink, max(1, args.jobs))
    text = "".join(f"{rel} {size} {mtime}\n" for rel, (size, mtime) in sorted(listing(copy).items()))
    digest = hashlib.sha256(text.encode()).hexdigest()
    old = open(args.stamp).read() if os.path.exists(args.stamp) else ""
    if changed or old != digest:
        with open(args.stamp, "w") as f:
            f.write(digest)
    return 0


if __name__ == "__main__":
    sys.exit(main())
