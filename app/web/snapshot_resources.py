#!/usr/bin/env python3
"""Copies the built resources into the web build's own folder, for packing.

    python3 snapshot_resources.py --resources DIR --copy DIR --stamp FILE [--no-shrink]
                                  [--first-pack RULES --first DIR --rest FILE]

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

With --first-pack, the packed copy is split: the files RULES names (the
splash's and the home scene's) are linked into --first, which the page packs
with its code, and the rest go into one file, --rest (its parts listed in
REST with .json added: path and size, in order), which the page fetches in
the background and writes beside them.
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


def first_pack_rules(path):
    rules = []
    for line in open(path, encoding="utf-8"):
        line = line.split("#", 1)[0].strip()
        if line:
            rules.append(line)
    return rules


def in_first_pack(rel, rules):
    return "/" not in rel or any(rel == r or (r.endswith("/") and rel.startswith(r)) for r in rules)


def write_if_changed(path, data):
    try:
        if open(path, "rb").read() == data:
            return False
    except OSError:
        pass
    with open(path + ".tmp", "wb") as f:
        f.write(data)
    os.replace(path + ".tmp", path)
    return True


def split(copy, rules, first, rest):
    """Links the first pack's files into `first` and writes the others into
    `rest` and its list. Returns True when the first pack changed."""
    files = sorted(listing(copy))
    firsts = [rel for rel in files if in_first_pack(rel, rules)]
    others = [rel for rel in files if not in_first_pack(rel, rules)]
    changed = False
    have = listing(first) if os.path.isdir(first) else {}
    for rel in firsts:
        src, dst = os.path.join(copy, rel), os.path.join(first, rel)
        st = os.stat(src)
        if have.get(rel) == (st.st_size, st.st_mtime_ns):
            continue
        os.makedirs(os.path.dirname(dst), exist_ok=True)
        if os.path.exists(dst):
            os.remove(dst)
        os.link(src, dst)
        changed = True
    for rel in sorted(set(have) - set(firsts)):
        os.remove(os.path.join(first, rel))
        changed = True
    for folder, dirs, names in os.walk(first, topdown=False):
        if folder != first and not dirs and not names:
            os.rmdir(folder)
    blob, parts = bytearray(), []
    for rel in others:
        data = open(os.path.join(copy, rel), "rb").read()
        parts.append({"path": rel, "size": len(data)})
        blob += data
    write_if_changed(rest, bytes(blob))
    write_if_changed(rest + ".json", (json.dumps(parts, indent=0) + "\n").encode())
    return changed


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--resources", required=True)
    ap.add_argument("--copy", required=True)
    ap.add_argument("--stamp", required=True)
    ap.add_argument("--no-shrink", action="store_true", help="pack the pictures as they are")
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--first-pack", help="the rules naming the first pack's files")
    ap.add_argument("--first", help="folder for the first pack's files")
    ap.add_argument("--rest", help="file for all the other files")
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
    packed = copy
    if args.first_pack:
        changed = split(copy, first_pack_rules(args.first_pack), args.first, args.rest)
        packed = args.first
    text = "".join(f"{rel} {size} {mtime}\n" for rel, (size, mtime) in sorted(listing(packed).items()))
    digest = hashlib.sha256(text.encode()).hexdigest()
    old = open(args.stamp).read() if os.path.exists(args.stamp) else ""
    if changed or old != digest:
        with open(args.stamp, "w") as f:
            f.write(digest)
    return 0


if __name__ == "__main__":
    sys.exit(main())
