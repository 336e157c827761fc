#!/usr/bin/env python3
"""Copies the built resources into the web build's own folder, for packing.

    python3 snapshot_resources.py --resources DIR --copy DIR --stamp FILE [--no-shrink]
                                  [--packs RULES --first DIR --out DIR]

The resource folder is shared by every preset of a checkout, and another
preset's asset build may be rewriting it while this one links. A plain copy
(COPY.raw) is taken under the lock the asset build holds while it writes
(DIR.lock, the same flock), so it is always one whole build of the
resources, and only the web build ever touches it. The packed copy is made
from it outside the lock: every PNG through pngquant (a palette of at most
256 colours, which the flat-coloured art does not show; kept as it was when
that would not be smaller or would lose too much) and the record of their
solid and empty cells worked out again from what pngquant made, the music
at a lower rate (WEB_MUSIC), the rest as it is. Only
what changed is redone; the stamp file changes only when the packed copy
does, so the page relinks only then.

With --packs, the packed copy is split by the packs RULES names
(app/web/packs.txt): the first pack's files are linked into --first, which
the page packs with its code; every later pack is one file, NAME.data in
--out, and packs.json there lists them in order, each with its parts (path
and size, in the order they lie in the file) and whether the page holds it
back until the game asks. The page fetches them in the background and writes
them beside the first pack's files.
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
import wave

# The asset build's record of which cells of each picture are solid or empty.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "tools"))
from cover import COVER_INDEX, write_cover_index  # noqa: E402

# pngquant's quality range: below the floor it keeps the original.
PNG_QUALITY = "65-95"

# The music is by far the largest file. The page's copy is joint stereo at
# 64 kb/s instead of 96: lame's low-pass then sits at 11 kHz, and the music
# has 42 dB less above that than in all (measured on the built track), so
# the stereo picture stays and nothing a phone's or a tablet's speaker plays
# is lost; a third fewer bytes to wait for at the home scene.
WEB_MUSIC = {"Sounds/1_BGM.mp3": 64}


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


def decoded_frames(path, tmp):
    """The number of sample frames lame decodes `path` to (its gapless
    length: the encoder's delay and padding left out), or None."""
    done = subprocess.run(["lame", "--quiet", "--decode", path, tmp], capture_output=True)
    if done.returncode != 0 or not os.path.exists(tmp):
        return None
    try:
        with wave.open(tmp) as w:
            return w.getnframes()
    finally:
        os.remove(tmp)


def shrink_music(source, out, kbps):
    """Writes the music at `kbps` to `out`, or a copy when lame is missing or
    fails, or the new file would not loop exactly as the old one (another
    length once decoded is a gap or a jump at the seam)."""
    tmp = out + ".shrinking"
    wav = out + ".decoding.wav"
    try:
        subprocess.run(["lame", "--quiet", "--decode", source, wav], capture_output=True, check=True)
        # At the game's own rate: lame would resample a low rate to 24 kHz.
        subprocess.run(["lame", "--quiet", "-q", "2", "--resample", "44.1", "-m", "j", "-b", str(kbps),
                        "--cbr", wav, tmp], capture_output=True, check=True)
        os.remove(wav)
        if os.path.getsize(tmp) < os.path.getsize(source) and \
                decoded_frames(tmp, wav) == decoded_frames(source, wav):
            os.replace(tmp, out)
            return
        print(f"snapshot_resources: {source} at {kbps} kb/s would not loop as it does; kept as it is",
              file=sys.stderr)
    except (OSError, subprocess.CalledProcessError):
        pass
    for leftover in (tmp, wav):
        if os.path.exists(leftover):
            os.remove(leftover)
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
    # How a file is packed is part of its record: a new way redoes it.
    def how(rel):
        if not shrink:
            return "copy"
        if rel == COVER_INDEX:
            return "from the packed pictures"
        if rel.endswith(".png"):
            return "pngquant " + PNG_QUALITY
        if rel in WEB_MUSIC:
            return f"lame {WEB_MUSIC[rel]} kb/s"
        return "copy"

    todo = [rel for rel, stamp in sorted(wanted.items())
            if rel not in have or record.get(rel) != [*stamp, how(rel)]]
    # The cover record was worked out from the pictures before quantising,
    # which can turn an alpha of 255 into 254 or a 0 into a faint pixel: the
    # engine would draw a not-quite-opaque cell unblended, or skip a visible
    # one. It is worked out again from the packed pictures, once they are.
    recover = shrink and COVER_INDEX in wanted and \
        any(rel == COVER_INDEX or rel.endswith(".png") for rel in todo)
    copied = [rel for rel in todo if rel != COVER_INDEX or not recover]

    def make(rel):
        src, dst = os.path.join(raw, rel), os.path.join(copy, rel)
        os.makedirs(os.path.dirname(dst), exist_ok=True)
        if shrink and rel.endswith(".png"):
            shrink_png(src, dst)
        elif shrink and rel in WEB_MUSIC:
            shrink_music(src, dst, WEB_MUSIC[rel])
        else:
            tmp = dst + ".copying"
            shutil.copyfile(src, tmp)
            os.replace(tmp, dst)
        return rel

    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for rel in pool.map(make, copied):
            record[rel] = [*wanted[rel], how(rel)]
        if recover:
            write_cover_index([rel for rel in wanted if rel.endswith(".png")], copy, copy + ".cover", pool)
            record[COVER_INDEX] = [*wanted[COVER_INDEX], how(COVER_INDEX)]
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


def pack_rules(path):
    """The packs of a RULES file, in order: [(name, asked, [rule, ...]), ...]."""
    packs = []
    for number, line in enumerate(open(path, encoding="utf-8"), 1):
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        if line.startswith("[") and line.endswith("]"):
            words = line[1:-1].split()
            if not words or words[1:] not in ([], ["asked"]):
                raise SystemExit(f"{path}:{number}: a pack is [name] or [name asked], not {line}")
            packs.append((words[0], words[1:] == ["asked"], []))
        elif not packs:
            raise SystemExit(f"{path}:{number}: {line} comes before the first [pack]")
        else:
            packs[-1][2].append(line)
    if len(packs) < 1:
        raise SystemExit(f"{path}: no packs")
    return packs


def pack_of(rel, packs):
    """The index of the pack `rel` goes in: the first whose rules name it,
    else the one with *. Files at the top of the folder go in the first."""
    if "/" not in rel:
        return 0
    for i, (_, _, rules) in enumerate(packs):
        if any(rel == r or (r.endswith("/") and rel.startswith(r)) for r in rules):
            return i
    for i, (_, _, rules) in enumerate(packs):
        if "*" in rules:
            return i
    raise SystemExit(f"snapshot_resources: no pack takes {rel} (add it to one, or * to the last)")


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


def split(copy, packs, first, out):
    """Links the first pack's files into `first`, writes every later pack
    into `out` (NAME.data) and their list (packs.json). Returns True when
    the first pack changed."""
    files = sorted(listing(copy))
    where = {rel: pack_of(rel, packs) for rel in files}
    firsts = [rel for rel in files if where[rel] == 0]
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
    listed = []
    for i, (name, asked, _) in enumerate(packs[1:], 1):
        blob, parts = bytearray(), []
        for rel in files:
            if where[rel] != i:
                continue
            data = open(os.path.join(copy, rel), "rb").read()
            parts.append({"path": rel, "size": len(data)})
            blob += data
        write_if_changed(os.path.join(out, name + ".data"), bytes(blob))
        listed.append({"name": name, "file": name + ".data", "asked": asked, "parts": parts})
    write_if_changed(os.path.join(out, "packs.json"), (json.dumps({"packs": listed}, indent=0) + "\n").encode())
    return changed


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--resources", required=True)
    ap.add_argument("--copy", required=True)
    ap.add_argument("--stamp", required=True)
    ap.add_argument("--no-shrink", action="store_true", help="pack the pictures as they are")
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--packs", help="the rules naming each pack's files")
    ap.add_argument("--first", help="folder for the first pack's files")
    ap.add_argument("--out", help="folder for the later packs and their list")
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
    if args.packs:
        changed = split(copy, pack_rules(args.packs), args.first, args.out)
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
