#!/usr/bin/env python3
"""The turning sweep: play-throughs whose frame changes shape at every step.

    turn_sweep.py PROGRAM RESOURCES SEED SCRIPT OUT_DIR SHAPE...

SCRIPT is a sweep script (a dump at each step, @OUT@ for the dump prefix).

- The turned run starts at the first SHAPE and turns to the next one before
  each dump, so every scene is laid out again while it plays. It has to
  finish, and every dump has to pass scripts/layout-check. Its dumps are
  compared (scripts/layout-compare --placed-only: what a tilt or a finger
  steered went where that play took it) with those of a run started at the
  shape turned to, as long as the two runs have drawn the same random numbers
  (a drive played partly on another shape collects other items, and the
  pieces placed at random after that differ).
- A run at each landscape SHAPE turns to the next SHAPE and straight back
  before each dump: no frame passes, so it is at the same moment as the run
  started there, and every piece that takes touches or must be seen has to
  lie within a point of where that run has it.
- Turned mid-animation (MID_TURNS: a background zooming in, buttons on their
  bouncing way out, the target hopping over the town, the chosen target
  gliding to the middle, a big fire rising, the road and sky running, a
  plane flying in, balloons rising): the run started at the first SHAPE
  turns to the next one that far before a dump, and at the dump, once the
  animation is over, every visible node has to lie within a point of where
  the run started there has it. A turn with frames to stay turns back to the
  first SHAPE after them and is compared with the run started there.
- Away and back mid-play (TRIPS): the run started at the second SHAPE turns
  to the first one that long after a dump (or before it) and back some frames
  later; it has to finish (each answer the child gives after it still reaches
  its button). The next dump is compared like a turned step; a dump the trip
  came before has to match the run started there node for node.
"""

import json
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

# (dump, seconds before it[, frames before turning back]): a turn while
# something moves to a place the layout gives, settled by the dump. Counted
# back through waits only.
MID_TURNS = [
    ("splash", 0.4),       # the splash picture zooming in
    ("home", 1.3),         # the small buttons bouncing out to the edges
    ("alarm", 1.0),        # the target on its last hop, its hint yet to pop in
    ("alarm-fire", 2.7),   # the target gliding to the middle, the fire rising
    ("garage-fire", 1.5),  # the big fire rising over the garage
    ("drive", 0.5),        # the road and the items on it running
    ("drive", 2.0, 12),    # and turned back in the middle of a scroll
    ("flight", 3.8),       # the plane steered on its way to the far end of its band
    ("plane-in", 2.0),     # the rescue's plane flying in under the cut sky
    ("finish", 2.5, 12),   # balloons let go while the screen is taller for a moment
]
# (script, dump, seconds after it, frames away): a turn away and back while
# a game plays on, its pieces moving on the other shape for a while.
TRIPS = [
    # The second drive round: items on the road when the phone turns, and
    # items that come in on the phone; each must still meet the truck, or the
    # round ends otherwise than the child sees it.
    ("sweep-car.txt", "lost", 38.8, 30),
    ("sweep-car.txt", "lost", 41.8, 30),
    # Before the dump, which then has to match the run started there node
    # for node: the fire room built on the other shape (its fires and its
    # count-in cover), and the room up (the truck hidden under it).
    ("sweep-car.txt", "room", -2.35, 12),
    ("sweep-car.txt", "room", -1.0, 12),
]
TOOLS = os.path.join(HERE, "..", "..", "scripts")


def play(program, resources, seed, size, script, tmp):
    os.makedirs(tmp, exist_ok=True)
    run = subprocess.run(
        [program, "--headless", "--seed", seed, "--frame-size", size, "--resources", resources,
         "--config-dir", os.path.join(tmp, "config"), "--storage", os.path.join(tmp, "storage"),
         "--script", script],
        stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if run.returncode != 0:
        failures = [l for l in run.stdout.splitlines() if l.startswith("line ")]
        sys.exit("the play-through at %s (%s) stopped (status %d): %s" %
                 (size, os.path.basename(script), run.returncode,
                  " / ".join(failures) or run.stdout[-400:]))


def rewrite(text, out, before_dump):
    """The sweep script with `before_dump(step)` lines before each dump;
    returns it and the dump files in order."""
    lines, dumps = [], []
    for line in text.replace("@OUT@", out).splitlines():
        words = line.split()
        if words[:1] == ["dump"]:
            lines.extend(before_dump(len(dumps)))
            dumps.append(words[1])
        lines.append(line)
    return "\n".join(lines) + "\n", dumps


def turn_before(text, dump, seconds, insert, inserted_frames=0):
    """The script with the lines `insert` (taking `inserted_frames` of the
    wait) `seconds` (whole frames) before `dump`: the wait it falls in is
    split there. None when waits alone do not reach."""
    lines = text.splitlines()
    at = next((i for i, l in enumerate(lines)
               if l.split()[:1] == ["dump"] and l.split()[1].endswith("-%s.json" % dump)), None)
    if at is None:
        return None
    left = round(seconds * 60)
    for i in range(at - 1, -1, -1):
        words = lines[i].split()
        if words[:1] in (["expect"], ["expect-not"], ["expect-scene"]) or not words or \
                words[0].startswith("#"):
            continue
        if words[:1] != ["wait"]:
            return None
        frames = round(float(words[1]) * 60)
        if frames >= left >= inserted_frames:
            lines[i:i + 1] = (["frames %d" % (frames - left)] + insert +
                              ["frames %d" % (left - inserted_frames)])
            return "\n".join(lines) + "\n"
        left -= frames
    return None


def trip_after(text, dump, seconds, away, back, frames_away):
    """The script with `away`, `frames_away` frames, `back` `seconds` (whole
    frames) after `dump`, the wait it falls in split there; a tap on the way
    counts its two frames. None when no wait is reached; also returns the
    next dump."""
    lines = text.splitlines()
    at = next((i for i, l in enumerate(lines)
               if l.split()[:1] == ["dump"] and l.split()[1].endswith("-%s.json" % dump)), None)
    if at is None:
        return None, None
    left = round(seconds * 60)
    for i in range(at + 1, len(lines)):
        words = lines[i].split()
        if not words or words[0].startswith("#") or words[0] in (
                "expect", "expect-not", "expect-scene", "dump", "screenshot"):
            continue
        if words[0] in ("tap", "tap-node", "tap-node?"):
            left -= 2
            continue
        if words[0] not in ("wait", "frames"):
            return None, None
        frames = round(float(words[1]) * 60) if words[0] == "wait" else int(words[1])
        if frames >= left + frames_away:
            lines[i:i + 1] = ["frames %d" % left, away, "frames %d" % frames_away, back,
                              "frames %d" % (frames - left - frames_away)]
            following = next((l.split()[1] for l in lines[i + 5:] if l.split()[:1] == ["dump"]),
                             None)
            return "\n".join(lines) + "\n", following
        left -= frames
    return None, None


def trip_before(text, dump, seconds, away, back, frames_away):
    """The script with `away`, `frames_away` frames, `back` `seconds` (whole
    frames) before `dump`, the same time in all. None when one wait alone
    does not hold the trip."""
    return turn_before(text, dump, seconds, [away, "frames %d" % frames_away, back], frames_away)


def landscape(shape):
    w, h = (int(v) for v in shape.split("x"))
    return w >= h


def compare(turned, fresh, *options):
    return subprocess.run([sys.executable, os.path.join(TOOLS, "layout-compare")] +
                          list(options) + [turned, fresh]).returncode


def main(argv):
    if len(argv) < 7:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    program, resources, seed, script, out_dir = argv[:5]
    shapes = argv[5:]
    shutil.rmtree(out_dir, ignore_errors=True)
    os.makedirs(out_dir)
    text = open(script).read()
    problems = 0

    def run(name, start, before_dump):
        prefix = os.path.join(out_dir, name)
        body, dumps = rewrite(text, prefix, before_dump)
        path = prefix + ".txt"
        open(path, "w").write(body)
        play(program, resources, seed, start, path, os.path.join(out_dir, "tmp-" + name))
        return prefix, dumps

    # Runs started at each shape, for reference.
    fresh = {}
    for shape in shapes:
        if landscape(shape):
            fresh[shape] = run("fresh-" + shape, shape, lambda step: [])

    def fresh_dump(shape, prefix, dump):
        base, _ = fresh[shape]
        return base + dump[len(prefix):]

    # Turned at every step.
    turned_at = lambda step: shapes[(step + 1) % len(shapes)]
    prefix, dumps = run("turned", shapes[0], lambda step: ["resize " + turned_at(step)])
    if subprocess.run([sys.executable, os.path.join(TOOLS, "layout-check")] + dumps).returncode:
        problems += 1
    compared = 0
    for step, dump in enumerate(dumps):
        shape = turned_at(step)
        if shape not in fresh:
            continue
        status = compare(dump, fresh_dump(shape, prefix, dump), "--placed-only")
        if status == 0:
            compared += 1
        elif status != 3:
            problems += 1
    if compared == 0:
        print("turning sweep: no step of the turned run could be compared")
        problems += 1

    # There and straight back, before every dump.
    for i, shape in enumerate(shapes):
        if shape not in fresh:
            continue
        other = shapes[(i + 1) % len(shapes)]
        prefix, dumps = run("back-" + shape, shape,
                            lambda step: ["resize " + other, "resize " + shape])
        for dump in dumps:
            if compare(dump, fresh_dump(shape, prefix, dump)) != 0:
                problems += 1

    # Turned mid-animation: at the dump every node lies where the run started
    # at the shape turned to has it.
    mid = 0
    for turn in MID_TURNS:
        dump, seconds, back = (turn + (None,))[:3]
        name = "mid-%s-%g%s" % (dump, seconds, "-back" if back else "")
        prefix = os.path.join(out_dir, name)
        insert, ends_at = ["resize " + shapes[1]], shapes[1]
        if back:
            insert, ends_at = insert + ["frames %d" % back, "resize " + shapes[0]], shapes[0]
        body = turn_before(text.replace("@OUT@", prefix), dump, seconds, insert, back or 0)
        if body is None:
            continue
        path = prefix + ".txt"
        open(path, "w").write(body)
        play(program, resources, seed, shapes[0], path, os.path.join(out_dir, "tmp-" + name))
        turned = "%s-%s.json" % (prefix, dump)
        fresh_base, _ = fresh[ends_at]
        if compare(turned, "%s-%s.json" % (fresh_base, dump), "--all") != 0:
            problems += 1
        mid += 1
    if mid == 0:
        print("turning sweep: no turn mid-animation could be placed")
        problems += 1

    # Away and back while a game plays on: the run finishes, and the next
    # dump is compared where the two runs drew the same random numbers.
    trips = 0
    for trip, (mission, dump, seconds, frames_away) in enumerate(TRIPS):
        if os.path.basename(script) != mission:
            continue
        name = "trip%d-%s" % (trip, dump)
        prefix = os.path.join(out_dir, name)
        away, back = "resize " + shapes[0], "resize " + shapes[1]
        fresh_base, _ = fresh[shapes[1]]
        if seconds < 0:
            body = trip_before(text.replace("@OUT@", prefix), dump, -seconds, away, back,
                               frames_away)
            following = "%s-%s.json" % (prefix, dump)
            options, allowed = ["--all"], (0,)
        else:
            body, following = trip_after(text.replace("@OUT@", prefix), dump, seconds, away, back,
                                         frames_away)
            options, allowed = ["--placed-only"], (0, 3)
        if body is None:
            continue
        path = prefix + ".txt"
        open(path, "w").write(body)
        play(program, resources, seed, shapes[1], path, os.path.join(out_dir, "tmp-" + name))
        if following and compare(following, fresh_base + following[len(prefix):],
                                 *options) not in allowed:
            problems += 1
        trips += 1

    if problems:
        print("turning sweep: %d checks failed" % problems)
        return 1
    print("turning sweep: %s; %d turned steps compared, %d turns mid-animation, %d trips" %
          (" -> ".join(shapes), compared, mid, trips))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
