#!/usr/bin/env python3
"""Builds the game's resources from the sources in assets/.

    python3 assets/tools/build.py [--out DIR] [--jobs N] [--force]

Pictures: every hand-written `pictures/<resource path>.svg` and every SVG a
`pictures/**/gen_*.py` generator writes is rendered at twice its size in
points (PNG, or JPEG when the resource name ends in .jpg).
Sounds: `sounds/gen_*.py` generators write `<resource path>.wav` files; those
whose resource name ends in .mp3 are encoded with lame, the others copied.
Particles (`particles/*.plist`) and the font (`fonts/*`) are copied.
The desktop icon: `icon/gen_*.py` generators write `<name>.svg` files, each
rendered at the freedesktop hicolor sizes into the icons folder (`--icons`,
default `icons` beside the resources folder), the SVG copied as the scalable
one.

Incremental: an output is rebuilt only when a source it comes from (the SVG,
its generator, or a kit module the generator imports) is newer. Generated
files that come out byte-identical keep their old time stamp, so touching a
generator re-renders only what really changed. Any failure names the file and
makes the exit status non-zero.
"""

import argparse
import concurrent.futures
import fcntl
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

import loudness
from cover import COVER_INDEX, write_cover_index
import trim
import textfiles

ASSETS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TOOLS = os.path.join(ASSETS, "tools")
ROOT = os.path.dirname(ASSETS)
DEFAULT_OUT = os.path.join(ROOT, "build", "resources")

PICTURE_EXTS = (".png", ".jpg")
ICON_SIZES = (48, 64, 128, 256)   # pixels; the menus and docks of desktops ask for these
SOUND_EXTS = (".mp3", ".wav")
MUSIC_KBPS = 96
EFFECT_KBPS = 112


class BuildError(Exception):
    pass


def mtime(path):
    try:
        return os.stat(path).st_mtime
    except FileNotFoundError:
        return None


def up_to_date(output, sources):
    """True when `output` exists and is at least as new as every source."""
    out = mtime(output)
    if out is None:
        return False
    return all((mtime(s) or float("inf")) <= out for s in sources)


_IMPORT = re.compile(r"^\s*(?:from\s+(\w+)|import\s+([\w, ]+))", re.M)


def kit_deps(script, seen=None):
    """The script plus every local module it imports, transitively.

    Local means a .py beside the script or in assets/tools."""
    seen = set() if seen is None else seen
    if script in seen:
        return seen
    seen.add(script)
    try:
        text = open(script, encoding="utf-8").read()
    except OSError:
        return seen
    names = set()
    for m in _IMPORT.finditer(text):
        if m.group(1):
            names.add(m.group(1))
        else:
            names.update(n.strip().split(" ")[0] for n in m.group(2).split(","))
    for name in names:
        for folder in (os.path.dirname(script), TOOLS):
            candidate = os.path.join(folder, name + ".py")
            if os.path.isfile(candidate):
                kit_deps(candidate, seen)
                break
    return seen


def run(cmd, what, **kw):
    try:
        proc = subprocess.run(cmd, capture_output=True, text=True, **kw)
    except OSError as e:
        raise BuildError(f"{what}: cannot run {cmd[0]}: {e}")
    if proc.returncode != 0:
        msg = (proc.stderr or proc.stdout).strip()
        raise BuildError(f"{what}: {cmd[0]} exited with {proc.returncode}\n{msg}")
    return proc


def sync_tree(src_root, dst_root):
    """Mirror src_root into dst_root, leaving unchanged files (and their time
    stamps) alone and deleting files that are gone from src_root."""
    keep = set()
    for folder, _, files in os.walk(src_root):
        for f in files:
            src = os.path.join(folder, f)
            rel = os.path.relpath(src, src_root)
            keep.add(rel)
            dst = os.path.join(dst_root, rel)
            new = open(src, "rb").read()
            try:
                if open(dst, "rb").read() == new:
                    continue
            except OSError:
                pass
            os.makedirs(os.path.dirname(dst), exist_ok=True)
            with open(dst, "wb") as fh:
                fh.write(new)
    for folder, _, files in os.walk(dst_root):
        for f in files:
            path = os.path.join(folder, f)
            if os.path.relpath(path, dst_root) not in keep:
                os.remove(path)


SCORE_EXTS = (".abc",)


def run_generator(script, cache_dir, force):
    """Runs a gen_*.py into its own cache folder when it, a kit or a score
    beside it (the notation the sound generator plays) changed."""
    folder = os.path.dirname(script)
    scores = [os.path.join(folder, f) for f in os.listdir(folder) if f.endswith(SCORE_EXTS)]
    deps = sorted(kit_deps(script) | set(scores))
    stamp = os.path.join(cache_dir, ".stamp")
    if not force and up_to_date(stamp, deps):
        return False
    with tempfile.TemporaryDirectory(prefix="firecrew-gen-") as tmp:
        run([sys.executable, script, tmp], os.path.relpath(script, ROOT),
            cwd=os.path.dirname(script))
        sync_tree(tmp, cache_dir)
    with open(stamp, "w") as fh:
        fh.write(" ".join(os.path.relpath(d, ROOT) for d in deps) + "\n")
    return True


def files_in(folder):
    for dirpath, _, files in os.walk(folder):
        for f in sorted(files):
            if not f.startswith("."):
                yield os.path.join(dirpath, f)


def collect(cache_root, root_dir, source_ext, resource_exts, jobs, force, log):
    """Maps resource path -> (source file, extra dependency files).

    Hand-written sources `<resource path><source_ext>` live in root_dir;
    generators gen_*.py anywhere under root_dir write more of them."""
    found = {}
    generators = []
    if not os.path.isdir(root_dir):
        return found

    def add(resource, source, deps):
        if not resource.endswith(resource_exts):
            log(f"warning: {os.path.relpath(source, ROOT)} does not name a resource "
                f"(expected <path>{'|'.join(resource_exts)}{source_ext}); skipped")
            return
        if resource in found:
            raise BuildError(f"{resource} comes from two sources: "
                             f"{os.path.relpath(found[resource][0], ROOT)} and "
                             f"{os.path.relpath(source, ROOT)}")
        found[resource] = (source, deps)

    for path in files_in(root_dir):
        name = os.path.basename(path)
        if name.startswith("gen_") and name.endswith(".py"):
            generators.append(path)
        elif name.endswith(source_ext):
            add(os.path.relpath(path, root_dir)[: -len(source_ext)], path, ())

    def gen_one(script):
        rel = os.path.relpath(script, ASSETS)
        cache_dir = os.path.join(cache_root, "gen", rel[: -len(".py")])
        os.makedirs(cache_dir, exist_ok=True)
        ran = run_generator(script, cache_dir, force)
        return script, cache_dir, ran

    errors = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        futures = [pool.submit(gen_one, g) for g in generators]
        results = []
        for fut in futures:
            try:
                results.append(fut.result())
            except BuildError as e:
                errors.append(str(e))
    for script, cache_dir, ran in results:
        if ran:
            log(f"generated {os.path.relpath(script, ROOT)}")
        for path in files_in(cache_dir):
            if path.endswith(source_ext):
                # The generated file itself is the truth: an edit to the
                # generator that leaves it byte-identical re-renders nothing.
                add(os.path.relpath(path, cache_dir)[: -len(source_ext)], path, ())
    if errors:
        raise BuildError("\n".join(errors))
    return found


_NUMBER = re.compile(r"^\s*([0-9.]+)\s*(px)?\s*$")


def svg_size(path):
    """Width and height in points from the root element of an SVG."""
    head = open(path, encoding="utf-8", errors="replace").read(4096)
    m = re.search(r"<svg\b[^>]*>", head, re.S)
    if not m:
        raise BuildError(f"{os.path.relpath(path, ROOT)}: no <svg> element")
    tag = m.group(0)
    size = []
    for attr in ("width", "height"):
        a = re.search(attr + r'\s*=\s*"([^"]*)"', tag)
        n = _NUMBER.match(a.group(1)) if a else None
        if not n:
            raise BuildError(f"{os.path.relpath(path, ROOT)}: the <svg> needs a plain "
                             f"{attr} in points")
        size.append(float(n.group(1)))
    return size


def render(resource, source, out_dir, cache, scales):
    out = os.path.join(out_dir, resource)
    os.makedirs(os.path.dirname(out), exist_ok=True)
    w, h = svg_size(source)
    pw, ph = str(round(w * 2)), str(round(h * 2))
    tmp = out + ".tmp.png"
    try:
        run(["rsvg-convert", "-w", pw, "-h", ph, source, "-o", tmp], resource)
        if resource.endswith(".jpg"):
            jtmp = out + ".tmp.jpg"
            run(["convert", tmp, "-background", "white", "-flatten", "-quality", "90", jtmp],
                resource)
            os.replace(jtmp, out)
        else:
            try:
                line = trim.finish_png(resource, tmp, trim.stored_scale(resource, scales))
            except subprocess.CalledProcessError as e:
                raise BuildError(f"{resource}: cutting it to its drawn part failed: "
                                 f"{(e.stderr or b'').decode(errors='replace').strip()}")
            trim.write_record(cache, resource, line)
            os.replace(tmp, out)
    finally:
        for t in (tmp, out + ".tmp.jpg"):
            if os.path.exists(t):
                os.remove(t)
    return resource


def encoding_settings(cache):
    """A file whose time stamp says when the sound encoding last changed (bit
    rates, targets), so a change re-encodes every sound and nothing else does."""
    path = os.path.join(cache, "sounds", "encoding.txt")
    text = (f"music {MUSIC_KBPS} kb/s, effects {EFFECT_KBPS} kb/s, "
            f"{loudness.MUSIC_TARGET} / {loudness.EFFECT_TARGET} LUFS, "
            f"{loudness.TRUE_PEAK_LIMIT} dBTP\n")
    return textfiles.write_if_changed(path, text)


# Figures of the sounds encoded in this run, so the levels table need not
# measure them again.
_measured = {}


def encode(resource, source, out_dir):
    out = os.path.join(out_dir, resource)
    os.makedirs(os.path.dirname(out), exist_ok=True)
    tmp = out + ".tmp"
    try:
        if resource.endswith(".mp3"):
            if os.path.basename(resource).startswith("1_BGM"):
                # Stereo music: joint stereo at a rate that keeps the
                # glockenspiel's shimmer clean.
                mode = ["-m", "j", "-b", str(MUSIC_KBPS)]
            else:
                mode = ["-m", "m", "-b", str(EFFECT_KBPS)]
            # The encoder's filtering moves loudness and peaks a little: measure
            # what it wrote and encode once more, scaled, when it strayed.
            scale = 1.0
            for _ in range(4):
                run(["lame", "--quiet", "-q", "2", "--resample", "44.1", *mode, "--cbr",
                     "--scale", f"{scale:.4f}", source, tmp], resource)
                figures = loudness.measure(tmp)
                off = loudness.target_for(resource) - figures["loudness"]
                headroom = loudness.TRUE_PEAK_LIMIT - 0.2 - figures["true_peak"]
                step = min(off, headroom)
                if headroom >= 0 and (abs(off) <= 0.5 or abs(step) <= 0.05):
                    break
                scale *= 10 ** (step / 20)
            _measured[resource] = figures
        else:
            shutil.copyfile(source, tmp)
        os.replace(tmp, out)
    finally:
        if os.path.exists(tmp):
            os.remove(tmp)
    return resource


def copy(resource, source, out_dir):
    out = os.path.join(out_dir, resource)
    os.makedirs(os.path.dirname(out), exist_ok=True)
    tmp = out + ".tmp"
    shutil.copyfile(source, tmp)
    os.replace(tmp, out)
    return resource


def plain_files(folder, prefix, skip=()):
    """resource -> source for files copied as they are."""
    found = {}
    if not os.path.isdir(folder):
        return found
    for path in files_in(folder):
        name = os.path.basename(path)
        if name in skip or name.endswith((".md", ".py")):
            continue
        found[prefix + os.path.relpath(path, folder)] = (path, ())
    return found


SIZE_INDEX = "picture-sizes.txt"


def write_levels(sounds, out_dir, levels_path, jobs, force):
    """Measures every built sound (loudness, true peak, rate, channels) into
    the levels table the asset tests check. Kept beside the resources, not in
    them: the game never reads it. Returns True when it was rewritten."""
    files = {r: os.path.join(out_dir, r) for r in sorted(sounds)}
    try:
        listed = [line.split(" ", 1)[0] for line in open(levels_path, encoding="utf-8")
                  if line.strip() and not line.startswith("#")]
    except OSError:
        listed = None
    if not force and listed == list(files) and up_to_date(levels_path, list(files.values())):
        return False
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        figures = dict(zip(files, pool.map(
            lambda r: _measured.get(r) or loudness.measure(files[r]), files)))
    lines = [loudness.table_line(r, figures[r], os.path.getsize(p)) for r, p in files.items()]
    textfiles.write_text(levels_path, loudness.HEADER + "\n".join(lines) + "\n")
    return True


def write_size_index(pictures, out_dir):
    """Every picture's size in points, so the game can stand in a placeholder
    of the right size for a picture that is missing or damaged."""
    lines = ["# picture width height (points), written by assets/tools/build.py"]
    for resource, (source, _deps) in sorted(pictures.items()):
        w, h = svg_size(source)
        lines.append(f"{resource} {w:g} {h:g}")
    text = "\n".join(lines) + "\n"
    textfiles.write_if_changed(os.path.join(out_dir, SIZE_INDEX), text)


def build(out_dir, jobs, force, log, levels_path):
    cache = out_dir.rstrip("/") + ".cache"
    os.makedirs(out_dir, exist_ok=True)
    os.makedirs(cache, exist_ok=True)

    tasks = []   # (resource, source, function)
    errors = []
    try:
        pictures = collect(os.path.join(cache, "pictures"), os.path.join(ASSETS, "pictures"),
                           ".svg", PICTURE_EXTS, jobs, force, log)
    except BuildError as e:
        errors.append(str(e))
        pictures = {}
    try:
        sounds = collect(os.path.join(cache, "sounds"), os.path.join(ASSETS, "sounds"),
                         ".wav", SOUND_EXTS, jobs, force, log)
    except BuildError as e:
        errors.append(str(e))
        sounds = {}
    particles = plain_files(os.path.join(ASSETS, "particles"), "Particle/")
    fonts = plain_files(os.path.join(ASSETS, "fonts"), "fonts/")

    settings = encoding_settings(cache)
    scales = trim.read_drawn_scales()
    cut_settings = trim.settings_file(cache, scales)

    def render_picture(resource, source, out_dir):
        return render(resource, source, out_dir, cache, scales)

    for table, fn in ((pictures, render_picture), (sounds, encode), (particles, copy),
                      (fonts, copy)):
        for resource, (source, deps) in sorted(table.items()):
            extra = {encode: [settings], render_picture: [cut_settings]}.get(fn, [])
            deps = [source, *deps, *extra]
            # A PNG built before its cut was recorded is cut now.
            unrecorded = (fn is render_picture and resource.endswith(".png")
                          and not os.path.exists(trim.record_path(cache, resource)))
            if force or unrecorded or not up_to_date(os.path.join(out_dir, resource), deps):
                tasks.append((resource, source, fn))

    all_resources = (set(pictures) | set(sounds) | set(particles) | set(fonts)
                     | {SIZE_INDEX, COVER_INDEX, trim.TRIM_INDEX})
    clashes = set(pictures) & (set(sounds) | set(particles) | set(fonts))
    for c in sorted(clashes):
        errors.append(f"{c} comes from more than one kind of source")

    done = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        futures = {pool.submit(fn, r, s, out_dir): r for r, s, fn in tasks}
        for fut in concurrent.futures.as_completed(futures):
            try:
                fut.result()
                done += 1
            except BuildError as e:
                errors.append(str(e))
            except Exception as e:  # a bad file must still name itself
                errors.append(f"{futures[fut]}: {type(e).__name__}: {e}")

    if not errors:
        try:
            write_size_index(pictures, out_dir)
        except BuildError as e:
            errors.append(str(e))
        try:
            trim.write_trim_index(pictures, out_dir, cache)
        except OSError as e:
            errors.append(f"{trim.TRIM_INDEX}: {e}")
        try:
            if write_levels(sounds, out_dir, levels_path, jobs, force):
                log(f"measured {len(sounds)} sounds into {levels_path}")
        except loudness.MeterError as e:
            errors.append(str(e))
    if not errors:
        # After every picture is final: what it records is read off the built files.
        try:
            with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
                write_cover_index(pictures, out_dir, os.path.join(cache, "cover"), pool)
        except (OSError, ValueError, subprocess.CalledProcessError) as e:
            errors.append(f"{COVER_INDEX}: {e}")

    # Outputs whose source is gone would otherwise linger and hide a missing file.
    removed = 0
    if not errors:
        for path in files_in(out_dir):
            rel = os.path.relpath(path, out_dir)
            if rel not in all_resources:
                os.remove(path)
                removed += 1
    return done, removed, len(all_resources), errors


def icon_outputs(name):
    """Paths inside the icons folder the icon `name` is written to."""
    outs = {f"hicolor/{n}x{n}/apps/{name}.png": n for n in ICON_SIZES}
    outs[f"hicolor/scalable/apps/{name}.svg"] = None
    return outs


def build_icons(icons_dir, cache, force, log):
    """Renders every icon the icon generators write. Returns (built, errors)."""
    errors = []
    sources = {}
    for script in files_in(os.path.join(ASSETS, "icon")):
        name = os.path.basename(script)
        if not (name.startswith("gen_") and name.endswith(".py")):
            continue
        cache_dir = os.path.join(cache, "icons", name[: -len(".py")])
        os.makedirs(cache_dir, exist_ok=True)
        try:
            if run_generator(script, cache_dir, force):
                log(f"generated {os.path.relpath(script, ROOT)}")
        except BuildError as e:
            errors.append(str(e))
            continue
        for path in files_in(cache_dir):
            if path.endswith(".svg"):
                sources[os.path.basename(path)[: -len(".svg")]] = path
    built = 0
    keep = set()
    for name, source in sorted(sources.items()):
        for rel, size in icon_outputs(name).items():
            keep.add(rel)
            out = os.path.join(icons_dir, rel)
            if not force and up_to_date(out, [source]):
                continue
            os.makedirs(os.path.dirname(out), exist_ok=True)
            tmp = out + ".tmp.png"
            try:
                if size is None:
                    copy(rel, source, icons_dir)
                else:
                    run(["rsvg-convert", "-w", str(size), "-h", str(size), source, "-o", tmp], rel)
                    os.replace(tmp, out)
                built += 1
            except BuildError as e:
                errors.append(str(e))
            finally:
                if os.path.exists(tmp):
                    os.remove(tmp)
    if not errors and os.path.isdir(icons_dir):
        for path in files_in(icons_dir):
            if os.path.relpath(path, icons_dir) not in keep:
                os.remove(path)
    return built, errors


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--out", default=DEFAULT_OUT, help="resource folder to write")
    ap.add_argument("--icons", help="icon folder to write (default: icons beside --out)")
    ap.add_argument("--jobs", type=int, default=len(os.sched_getaffinity(0)))
    ap.add_argument("--levels", help="sound levels table to write "
                    f"(default: {loudness.LEVELS_FILE} beside --out)")
    ap.add_argument("--force", action="store_true", help="rebuild everything")
    ap.add_argument("--quiet", action="store_true")
    args = ap.parse_args(argv)
    out_dir = os.path.abspath(args.out)
    icons_dir = os.path.abspath(args.icons or os.path.join(os.path.dirname(out_dir), "icons"))
    levels_path = os.path.abspath(args.levels or os.path.join(os.path.dirname(out_dir),
                                                              loudness.LEVELS_FILE))

    def log(msg):
        if not args.quiet or msg.startswith("warning"):
            print(msg, flush=True)

    start = time.monotonic()
    os.makedirs(os.path.dirname(out_dir), exist_ok=True)
    # Several build folders share one resource folder; take turns.
    with open(out_dir.rstrip("/") + ".lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        done, removed, total, errors = build(out_dir, max(1, args.jobs), args.force, log,
                                             levels_path)
        icons, icon_errors = build_icons(icons_dir, out_dir.rstrip("/") + ".cache", args.force, log)
        errors += icon_errors
    for e in errors:
        print(f"FAILED {e}", file=sys.stderr)
    log(f"icons: {icons} built in {icons_dir}")
    log(f"resources: {done} built, {removed} removed, {total} in {out_dir} "
        f"({time.monotonic() - start:.2f} s)")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
