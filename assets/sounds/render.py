"""Scores to samples: ABC notation through abc2midi and FluidSynth with the
General MIDI SoundFont, plus the few sample tricks the sounds share (pitch
glides, folding a loop's tail onto its head, fades).

Samples are numpy float arrays at RATE, shape (n,) for mono or (n, 2).
"""

import os
import re
import subprocess
import tempfile

import mido
import numpy as np

RATE = 44100
SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
HERE = os.path.dirname(os.path.abspath(__file__))

# Where each General MIDI instrument sits in the stereo picture (MIDI pan,
# 64 = middle) and how much room it gets (reverb send). Instruments not named
# stand in the middle with a little room.
PAN = {12: 44, 9: 86, 74: 54, 24: 80, 32: 64, 11: 72, 46: 50, 49: 30}
REVERB = {12: 34, 9: 44, 74: 40, 24: 28, 32: 12, 49: 60}
DRUM_CHANNEL = 9


class RenderError(Exception):
    pass


def _run(cmd, what):
    try:
        proc = subprocess.run(cmd, capture_output=True)
    except OSError as e:
        raise RenderError(f"{what}: cannot run {cmd[0]}: {e}")
    if proc.returncode != 0:
        raise RenderError(f"{what}: {cmd[0]} exited with {proc.returncode}\n"
                          f"{(proc.stderr or proc.stdout).decode(errors='replace')[-1500:]}")
    return proc


def tune_numbers(abc_path):
    """title -> tune number (X:) of every tune in an ABC file."""
    numbers = {}
    current = None
    with open(abc_path, encoding="utf-8") as f:
        for line in f:
            m = re.match(r"^X:\s*(\d+)", line)
            if m:
                current = int(m.group(1))
            m = re.match(r"^T:\s*(.+?)\s*$", line)
            if m and current is not None and current not in numbers.values():
                numbers[m.group(1)] = current
    return numbers


def _dress(midi_path, tail, pan, reverb):
    """Sets each channel's pan and reverb from the instrument it starts with and
    lets the render run `tail` seconds past the last note, so notes ring out."""
    mid = mido.MidiFile(midi_path)
    first_program = {}
    for track in mid.tracks:
        for msg in track:
            if msg.type == "program_change" and msg.channel not in first_program:
                first_program[msg.channel] = msg.program
            if hasattr(msg, "channel") and msg.channel == DRUM_CHANNEL:
                first_program.setdefault(DRUM_CHANNEL, 1000)
    setup = []
    for channel, program in sorted(first_program.items()):
        if channel == DRUM_CHANNEL:
            p, r = pan.get("drums", 64), reverb.get("drums", 20)
        else:
            p = pan.get(program, PAN.get(program, 64))
            r = reverb.get(program, REVERB.get(program, 24))
        setup.append(mido.Message("control_change", channel=channel, control=10, value=p, time=0))
        setup.append(mido.Message("control_change", channel=channel, control=91, value=r, time=0))
    mid.tracks[0][0:0] = setup
    # Stretch the longest track's end so the player keeps going for the tail.
    longest = max(mid.tracks, key=lambda t: sum(m.time for m in t))
    ticks = int(tail * 2 * mid.ticks_per_beat)   # generous: any tempo down to 120 bpm
    for msg in reversed(longest):
        if msg.type == "end_of_track":
            msg.time += ticks
            break
    mid.save(midi_path)


def _abc_to_midi(abc_path, abc_name, title, mid):
    numbers = tune_numbers(abc_path)
    if title not in numbers:
        raise RenderError(f"{abc_name}: no tune titled {title!r}")
    proc = _run(["abc2midi", abc_path, str(numbers[title]), "-o", mid], f"{abc_name} {title}")
    out = proc.stdout.decode(errors="replace")
    if "Error" in out or not os.path.isfile(mid):
        raise RenderError(f"{abc_name} {title}: abc2midi: {out.strip()}")


def length_in_bars(abc_name, title):
    """How long the tune lasts in seconds, to its last whole bar line: the
    length a piece that loops repeats at."""
    with tempfile.TemporaryDirectory(prefix="firecrew-snd-") as tmp:
        mid_path = os.path.join(tmp, "score.mid")
        _abc_to_midi(os.path.join(HERE, abc_name), abc_name, title, mid_path)
        mid = mido.MidiFile(mid_path)
    tempo, beats_per_bar = 500000, 4.0
    for msg in mid.tracks[0]:
        if msg.type == "set_tempo":
            tempo = msg.tempo
        elif msg.type == "time_signature":
            beats_per_bar = msg.numerator * 4.0 / msg.denominator
    bar = beats_per_bar * mid.ticks_per_beat
    # Notes may end a few ticks past the last bar line; the bars are whole.
    bars = round(max(sum(m.time for m in t) for t in mid.tracks) / bar)
    return bars * beats_per_bar * tempo / 1e6


def render_abc(abc_name, title, tail=2.5, pan=None, reverb=None, gain=0.5):
    """Renders the tune titled `title` of assets/sounds/<abc_name> to stereo
    samples, running `tail` seconds past the score so the last notes ring out."""
    abc_path = os.path.join(HERE, abc_name)
    if not os.path.isfile(SOUNDFONT):
        raise RenderError(f"{SOUNDFONT} is missing (Debian package fluid-soundfont-gm)")
    with tempfile.TemporaryDirectory(prefix="firecrew-snd-") as tmp:
        mid = os.path.join(tmp, "score.mid")
        raw = os.path.join(tmp, "score.raw")
        _abc_to_midi(abc_path, abc_name, title, mid)
        _dress(mid, tail, pan or {}, reverb or {})
        _run(["fluidsynth", "-n", "-i", "-q", "-o", "synth.dynamic-sample-loading=1",
              "-o", "synth.chorus.active=0", "-o", "synth.reverb.room-size=0.45",
              "-o", "synth.reverb.level=0.6", "-T", "raw", "-O", "float", "-F", raw,
              "-r", str(RATE), "-g", str(gain), SOUNDFONT, mid], f"{abc_name} {title}")
        data = np.fromfile(raw, dtype="<f4").astype(np.float64)
    return data.reshape(-1, 2)


def mono(x):
    return x.mean(axis=1) if x.ndim == 2 else x


def seconds(s):
    return int(round(s * RATE))


def trim(x, length):
    """The first `length` seconds, ending on a short fade so nothing clicks."""
    n = min(len(x), seconds(length))
    y = x[:n].copy()
    fade = min(n, seconds(0.03))
    ramp = np.linspace(1.0, 0.0, fade)
    y[n - fade:] *= ramp if y.ndim == 1 else ramp[:, None]
    return y


def trim_silence(x, floor_db=-60.0, keep=0.01):
    """Drops the silent lead-in the synthesiser leaves before the first note."""
    level = np.abs(x if x.ndim == 1 else x.max(axis=1))
    top = level.max() if len(level) else 0.0
    if top <= 0:
        return x
    loud = np.nonzero(level > top * 10 ** (floor_db / 20))[0]
    start = max(0, loud[0] - seconds(keep))
    return x[start:]


def fold(x, period):
    """A loop of `period` seconds: what rings past the end is added onto the
    start, exactly as it would sound when the loop repeats, so the seam is
    the render's own continuation."""
    n = seconds(period)
    out = x[:n].copy()
    rest = x[n:]
    while len(rest):
        k = min(n, len(rest))
        out[:k] += rest[:k]
        rest = rest[k:]
    return out


def mix(*parts, at=None, length=None):
    """Sums parts (mono or stereo), part i starting at at[i] seconds."""
    at = at or [0.0] * len(parts)
    stereo = any(p.ndim == 2 for p in parts)
    end = max(seconds(t) + len(p) for p, t in zip(parts, at))
    if length is not None:
        end = seconds(length)
    out = np.zeros((end, 2) if stereo else end)
    for p, t in zip(parts, at):
        o = seconds(t)
        if o >= end:
            continue
        p = p[: end - o]
        if stereo and p.ndim == 1:
            p = np.stack([p, p], axis=1)
        out[o:o + len(p)] += p
    return out


def glide(x, start_ratio, end_ratio, curve=1.0):
    """Plays x at a speed gliding from start_ratio to end_ratio (2 = an octave
    up): the pitch slides as a slide whistle's or a spring's does."""
    n_in = len(x)
    # Output length: integrate 1/ratio over the input.
    approx = int(n_in / ((start_ratio + end_ratio) / 2)) + 1
    t = np.linspace(0.0, 1.0, approx) ** curve
    ratio = start_ratio * (end_ratio / start_ratio) ** t
    pos = np.cumsum(ratio)
    pos = pos[pos < n_in - 1]
    idx = pos.astype(int)
    frac = pos - idx
    if x.ndim == 2:
        frac = frac[:, None]
    return x[idx] * (1 - frac) + x[idx + 1] * frac


def fade_out(x, length):
    """A smooth fall to silence over the last `length` seconds."""
    y = x.copy()
    n = min(len(y), seconds(length))
    ramp = np.cos(np.linspace(0.0, np.pi / 2, n)) ** 2
    y[len(y) - n:] *= ramp if y.ndim == 1 else ramp[:, None]
    return y
