#!/usr/bin/env python3
"""How much each scene fills a frame, in screens, by blend mode.

    bench/scenes/fill_table.py BUILD [BUILD ...] [--size WxH ...] [--window] [--resources DIR]

Plays each mission from launch to the photo (the e2e sweep's scripts, the lost
boards and the big fire included, without their dumps and screenshots) with
--frame-stats and prints, for every scene, the screens of opaque, blended and
additive fill per frame and their sum, each as median / worst. Headless (the
default) the runner counts what a window of the frame's size would be sent,
which is exact and the same every run; with --window the game plays in a
window under xvfb-run and the figures are what its renderer was sent, with
each scene's median frame in milliseconds beside them (pin the run with
taskset -c 0,1 for a phone's two cores). Sizes default to 1920x1080 and the
phone shape 2340x1080. Several builds are shown side by side (before/after).
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
RESOURCES = os.path.join(ROOT, "build", "resources")
# The seeds the e2e sweep plays each mission with.
PLAYS = {"car": 3, "plane": 1}


def program(build):
    for p in (os.path.join(build, "app", "firecrew"), os.path.join(build, "firecrew")):
        if os.access(p, os.X_OK):
            return p
    sys.exit(f"no firecrew under {build}")


def play(fire, mission, size, window, work, resources):
    src = os.path.join(ROOT, "tests", "e2e", "scripts", f"sweep-{mission}.txt")
    script = os.path.join(work, f"fill-{mission}.txt")
    with open(src) as f, open(script, "w") as out:
        out.writelines(l for l in f if not l.startswith(("dump ", "screenshot ")))
    stats = os.path.join(work, f"fill-{mission}-{size}.jsonl")
    cmd = [fire, "--seed", str(PLAYS[mission]), "--frame-size", size, "--script", script,
           "--frame-stats", stats, "--config-dir", os.path.join(work, "cfg"),
           "--storage", os.path.join(work, "st"), "--resources", resources]
    if window:
        w, h = size.split("x")
        cmd = ["xvfb-run", "-a", "-s", f"-screen 0 {w}x{h}x24"] + cmd
    else:
        cmd.insert(1, "--headless")
    run = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if run.returncode != 0:
        sys.exit(f"failed ({run.returncode}): {' '.join(cmd)}\n{run.stderr[-2000:]}")
    return [json.loads(l) for l in open(stats) if l.startswith('{"scene"')]


def cell(pair):
    return f"{pair[0]:4.2f}/{pair[1]:4.2f}"


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("builds", nargs="+")
    ap.add_argument("--size", action="append", help="WxH (repeatable); default 1920x1080 and 2340x1080")
    ap.add_argument("--window", action="store_true", help="play in a window under xvfb-run")
    ap.add_argument("--resources", default=RESOURCES)
    args = ap.parse_args()
    sizes = args.size or ["1920x1080", "2340x1080"]
    resources = os.path.abspath(args.resources)
    fires = [(b, program(b)) for b in args.builds]
    worst = {}
    with tempfile.TemporaryDirectory() as work:
        for size in sizes:
            print(f"\n## {size}, {'window' if args.window else 'headless count'}: screens of fill per frame, median/worst\n")
            head = "| mission | scene | build | opaque | blended | additive | total |"
            if args.window:
                head += " median frame ms |"
            print(head)
            print("|" + "---|" * (head.count("|") - 1))
            for mission in PLAYS:
                rows = {b: play(f, mission, size, args.window, work, resources) for b, f in fires}
                for scene in [r["scene"] for r in rows[fires[0][0]]]:
                    for b, _ in fires:
                        r = next((x for x in rows[b] if x["scene"] == scene), None)
                        if not r or "fill" not in r:
                            continue
                        fill = r["fill"]
                        line = (f"| {mission} | {scene} | {os.path.basename(os.path.normpath(b))} | "
                                f"{cell(fill['opaque'])} | {cell(fill['blended'])} | "
                                f"{cell(fill['additive'])} | {cell(fill['total'])} |")
                        if args.window:
                            line += f" {r['medianMs']:.2f} |"
                        print(line)
                        key = (b, size)
                        worst[key] = max(worst.get(key, (0, "")), (fill["total"][1], f"{mission} {scene}"))
    print()
    for (b, size), (w, where) in worst.items():
        print(f"worst frame, {os.path.basename(os.path.normpath(b))} at {size}: {w:.2f} screens ({where})")


if __name__ == "__main__":
    main()
