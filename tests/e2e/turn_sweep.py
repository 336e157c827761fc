#!/usr/bin/env python3
"""The turning sweep: a play-through whose frame changes shape at every step.

    turn_sweep.py PROGRAM RESOURCES SEED SCRIPT OUT_DIR SHAPE...

SCRIPT is a sweep script (a dump at each step, @OUT@ for the dump prefix).
Before each dump the frame turns to the next of the SHAPEs (the first is the
shape the run starts at), so every scene is laid out again while it plays.
The run has to finish; every dump has to pass scripts/layout-check; and at
each landscape shape the pieces that take touches or must be seen have to lie
within a point of where a run started at that shape puts them
(scripts/layout-compare) at the same moment.
"""

import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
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
        sys.exit("the play-through at %s stopped (status %d): %s" %
                 (size, run.returncode, " / ".join(failures) or run.stdout[-400:]))


def turned_script(text, out, shapes):
    """The sweep script with a resize before each dump; returns it and the
    shape each dump is taken at, by its file name."""
    lines, at = [], {}
    step = 0
    for line in text.replace("@OUT@", out).splitlines():
        words = line.split()
        if words[:1] == ["dump"]:
            step += 1
            shape = shapes[step % len(shapes)]
            lines.append("resize %s" % shape)
            at[words[1]] = shape
        lines.append(line)
    return "\n".join(lines) + "\n", at


def landscape(shape):
    w, h = (int(v) for v in shape.split("x"))
    return w >= h


def main(argv):
    if len(argv) < 6:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    program, resources, seed, script, out_dir = argv[:5]
    shapes = argv[5:]
    shutil.rmtree(out_dir, ignore_errors=True)
    os.makedirs(out_dir)
    text = open(script).read()
    name = os.path.splitext(os.path.basename(script))[0]

    turned, at = turned_script(text, os.path.join(out_dir, "turned"), shapes)
    turned_path = os.path.join(out_dir, name + "-turned.txt")
    open(turned_path, "w").write(turned)
    play(program, resources, seed, shapes[0], turned_path, os.path.join(out_dir, "tmp-turned"))

    problems = 0
    dumps = sorted(at)
    check = subprocess.run([sys.executable, os.path.join(TOOLS, "layout-check")] + dumps)
    if check.returncode != 0:
        problems += 1

    for shape in sorted(set(s for s in at.values() if landscape(s))):
        prefix = os.path.join(out_dir, "fresh-" + shape)
        fresh_path = prefix + ".txt"
        open(fresh_path, "w").write(text.replace("@OUT@", prefix))
        play(program, resources, seed, shape, fresh_path, os.path.join(out_dir, "tmp-" + shape))
        turned_prefix = os.path.join(out_dir, "turned")
        for dump in dumps:
            if at[dump] != shape:
                continue
            fresh = prefix + dump[len(turned_prefix):]
            compare = subprocess.run(
                [sys.executable, os.path.join(TOOLS, "layout-compare"), dump, fresh])
            if compare.returncode != 0:
                problems += 1
    if problems:
        print("turning sweep: %d checks failed" % problems)
        return 1
    print("turning sweep: %d dumps checked over %s" % (len(dumps), " -> ".join(shapes)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
