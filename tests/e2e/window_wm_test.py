#!/usr/bin/env python3
"""The desktop window under a window manager (openbox on a virtual X
display): the window opens at the default size, is resized through the
window manager while the home scene plays, and the scene is laid out again
for the new shape (its dump passes scripts/layout-check and the pinned
button stays in the middle, the background covers it all); the size the window was left at is stored in
the settings and the next start opens there, unless it no longer fits the
screen.

    window_wm_test.py PROGRAM RESOURCES CHECKER WORKDIR
"""
import json
import os
import shutil
import subprocess
import sys
import time

SCREEN = (1920, 1200)


def start_display(work):
    """Xvfb on a free display with openbox on it; returns (env, processes)."""
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0",
                             "%dx%dx24" % SCREEN, "-nolisten", "tcp"],
                            pass_fds=[write_fd], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    with os.fdopen(read_fd) as fh:
        number = fh.readline().strip()
    if not number:
        raise RuntimeError("Xvfb did not start")
    env = dict(os.environ, DISPLAY=":" + number)
    # Under the sanitizer a real window loads the system's GL and X drivers,
    # which keep allocations to the end and are unloaded before the leak
    # report can name them; what this test checks is the layout, so leaks
    # are not counted here (every headless test still counts them).
    # Also when ctest is run by hand, where the sanitizer counts leaks by
    # default; a later option wins, and a program without it ignores it.
    options = env.get("ASAN_OPTIONS", "").replace("detect_leaks=1", "detect_leaks=0")
    env["ASAN_OPTIONS"] = (options + ":" if options else "") + "detect_leaks=0"
    env.pop("WAYLAND_DISPLAY", None)
    env.pop("SDL_VIDEODRIVER", None)
    ready = os.path.join(work, "openbox-ready")
    # openbox runs its startup command once it manages the screen.
    wm = subprocess.Popen(["openbox", "--sm-disable", "--startup", "touch " + ready], env=env,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.time() + 10
    while not os.path.exists(ready):
        if time.time() > deadline or wm.poll() is not None:
            raise RuntimeError("openbox did not start")
        time.sleep(0.05)
    return env, [wm, xvfb]


def find(node, test):
    if test(node):
        return node
    for child in node.get("children", []):
        hit = find(child, test)
        if hit:
            return hit
    return None


def run_game(program, resources, config, script_text, env, work, name):
    script = os.path.join(work, name + ".txt")
    with open(script, "w", encoding="utf-8") as fh:
        fh.write(script_text)
    return subprocess.run([program, "--seed", "3", "--resources", resources, "--config-dir", config,
                           "--storage", os.path.join(work, "storage"), "--script", script,
                           "--max-seconds", "20"],
                          env=env, capture_output=True, text=True, timeout=60)


def main(program, resources, checker, work):
    missing = [p for p in ("Xvfb", "openbox") if not shutil.which(p)]
    if missing:
        print("skipped: %s not installed (scripts/deps.txt lists them)" % " and ".join(missing))
        return 77
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    config = os.path.join(work, "config")
    failures = []
    env, processes = start_display(work)
    try:
        before = os.path.join(work, "before.json")
        after = os.path.join(work, "after.json")
        first = run_game(program, resources, config, f"""wait 4
expect-scene HomeScene
dump {before}
screenshot {os.path.join(work, "before.png")}
resize 1600x1000
frames 20
dump {after}
screenshot {os.path.join(work, "after.png")}
""", env, work, "resize")
        if first.returncode != 0:
            failures.append("the resized run ended with status %d: %s" % (first.returncode, first.stderr[-600:]))
        else:
            if "window: 1280 x 720" not in first.stderr:
                failures.append("the window did not open at the default 1280 x 720: " + first.stderr[-400:])
            dumps = [json.load(open(p, encoding="utf-8")) for p in (before, after)]
            if dumps[0]["frameSize"] != [1280, 720] or dumps[1]["frameSize"] != [1600, 1000]:
                failures.append("frames %s then %s, not 1280 x 720 then 1600 x 1000" % (
                    dumps[0]["frameSize"], dumps[1]["frameSize"]))
            check = subprocess.run([sys.executable, checker, before, after], capture_output=True, text=True)
            if check.returncode != 0:
                failures.append("layout-check: " + check.stdout[-800:])
            # The play button stays in the middle of what shows, and the
            # picture behind it still covers the whole of it.
            for d in dumps:
                x, y, w, h = d["visibleRect"]
                play = find(d["running"], lambda n: n.get("file", "").endswith("play.png"))
                back = find(d["running"], lambda n: n.get("file", "").endswith("startpage.jpg"))
                if not play or not back:
                    failures.append("no play button or background in the dump at %s" % d["frameSize"])
                    continue
                px, py, pw, ph = play["worldBox"]
                if abs(px + pw / 2 - (x + w / 2)) > 2 or abs(py + ph / 2 - (y + h / 2)) > 2:
                    failures.append("play %s is not in the middle of %s" % (play["worldBox"], d["visibleRect"]))
                bx, by, bw, bh = back["worldBox"]
                if bx > x + 0.5 or by > y + 0.5 or bx + bw < x + w - 0.5 or by + bh < y + h - 0.5:
                    failures.append("the background %s does not cover %s" % (back["worldBox"], d["visibleRect"]))
        # The next start opens where the player left the window.
        again = run_game(program, resources, config, "frames 2\n", env, work, "again")
        if "window: 1600 x 1000" not in again.stderr:
            failures.append("the next start did not open at 1600 x 1000: " + again.stderr[-400:])
        # A size that no longer fits the screen is not used.
        with open(os.path.join(config, "settings.txt"), "w", encoding="utf-8") as fh:
            fh.write("# firecrew settings 1\nwindowWidth=i:3000\nwindowHeight=i:1000\n")
        big = run_game(program, resources, config, "frames 2\n", env, work, "big")
        if "does not fit the screen's" not in big.stderr or "window: 1280 x 720" not in big.stderr:
            failures.append("a remembered size larger than the screen was not refused: " + big.stderr[-400:])
    finally:
        for p in processes:
            p.terminate()
            try:
                p.wait(timeout=5)
            except subprocess.TimeoutExpired:
                p.kill()
    for f in failures:
        print("FAIL:", f)
    if not failures:
        print("window under openbox: opened 1280 x 720, resized to 1600 x 1000 and laid out again; "
              "the next start opened at 1600 x 1000")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:5]))
