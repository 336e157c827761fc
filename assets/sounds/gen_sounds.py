#!/usr/bin/env python3
"""Synthesises every sound of the game as 16-bit mono WAV files.

    python3 gen_sounds.py OUTDIR     writes OUTDIR/Sounds/<name>.wav

Everything is made from sine tones, filtered noise and a couple of spoken
words (espeak-ng), with a fixed random seed per sound so a rebuild gives the
same bytes. Loops are cut so their end runs straight into their start:
tones use whole numbers of cycles, noise beds are cross-faded over the seam.
Kept soft on purpose: children hear these hundreds of times.
"""

import math
import multiprocessing
import os
import random
import struct
import subprocess
import sys
import tempfile
import wave

RATE = 22050
TAU = 2 * math.pi


# --- building blocks ----------------------------------------------------------

def silence(seconds):
    return [0.0] * int(seconds * RATE)


def env_ad(n, attack, decay_power=1.0):
    """Quick rise then a smooth fall to zero over n samples."""
    a = max(1, int(attack * RATE))
    out = []
    for i in range(n):
        if i < a:
            out.append(i / a)
        else:
            t = (i - a) / max(1, n - a)
            out.append((1 - t) ** decay_power)
    return out


def tone(freq, seconds, amp=0.5, attack=0.005, decay=1.5, harmonics=(1.0,), vibrato=0.0,
         freq_end=None):
    """A soft tone; freq_end glides the pitch (exponentially) to a new note."""
    n = int(seconds * RATE)
    env = env_ad(n, attack, decay)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = freq if freq_end is None else freq * (freq_end / freq) ** (i / n)
        if vibrato:
            f *= 1 + 0.01 * vibrato * math.sin(TAU * 5.5 * t)
        phase += TAU * f / RATE
        s = 0.0
        for k, h in enumerate(harmonics, 1):
            s += h * math.sin(phase * k)
        out.append(amp * env[i] * s)
    return out


def noise(seconds, amp=0.5, cutoff=0.2, attack=0.005, decay=1.0, rng=None, envelope=True):
    """Filtered white noise; cutoff 0..1 is a one-pole low-pass coefficient."""
    rng = rng or random.Random(1)
    n = int(seconds * RATE)
    env = env_ad(n, attack, decay) if envelope else [1.0] * n
    y = 0.0
    out = []
    for i in range(n):
        y += cutoff * (rng.uniform(-1, 1) - y)
        out.append(amp * env[i] * y / max(cutoff, 0.05) ** 0.5)
    return out


def mix(*parts, at=None):
    """Sums parts; `at` gives each part's start time in seconds."""
    at = at or [0.0] * len(parts)
    length = max(int(t * RATE) + len(p) for p, t in zip(parts, at))
    out = [0.0] * length
    for p, t in zip(parts, at):
        o = int(t * RATE)
        for i, s in enumerate(p):
            out[o + i] += s
    return out


def seq(*parts, gap=0.0):
    out = []
    for p in parts:
        out.extend(p)
        out.extend(silence(gap))
    return out


def gain(samples, g):
    return [s * g for s in samples]


def tremolo(samples, rate, depth):
    return [s * (1 - depth + depth * 0.5 * (1 + math.sin(TAU * rate * i / RATE)))
            for i, s in enumerate(samples)]


def make_loop(samples, fade=0.15):
    """Cross-fades the tail over the head so the sound repeats with no seam."""
    f = int(fade * RATE)
    body = samples[:-f]
    tail = samples[-f:]
    for i in range(f):
        w = i / f
        body[i] = body[i] * w + tail[i] * (1 - w)
    return body


def speak(text, pitch=60, speed=150, voice="en-us"):
    """A spoken word through espeak-ng, resampled to RATE (nearest sample)."""
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "w.wav")
        subprocess.run(["espeak-ng", "-v", voice, "-p", str(pitch), "-s", str(speed),
                        "-w", path, text], check=True, capture_output=True)
        with wave.open(path) as w:
            rate, n, width = w.getframerate(), w.getnframes(), w.getsampwidth()
            raw = w.readframes(n)
    if width != 2:
        raise RuntimeError("espeak-ng wrote an unexpected sample width")
    data = struct.unpack(f"<{len(raw) // 2}h", raw)
    step = rate / RATE
    return [data[int(i * step)] / 32768.0 for i in range(int(len(data) / step))]


NOTE = {n: i for i, n in enumerate(["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A",
                                    "A#", "B"])}


def hz(name):
    """'A4' -> 440.0"""
    pitch, octave = name[:-1], int(name[-1])
    return 440.0 * 2 ** ((NOTE[pitch] + 12 * (octave + 1) - 69) / 12)


def chime(names, step=0.09, length=0.5, amp=0.3):
    parts = [tone(hz(n), length, amp, 0.003, 2.5, (1.0, 0.3, 0.1)) for n in names]
    return mix(*parts, at=[i * step for i in range(len(parts))])


# --- the music ----------------------------------------------------------------

def music():
    """A gentle 100 bpm tune of 8 bars; notes ringing past the end wrap to the
    start, so the loop point cannot be heard."""
    beat = 0.6
    total = int(32 * beat * RATE)
    buf = [0.0] * total

    def put(name, start_beat, beats, amp, harm, decay):
        f = hz(name)
        n = int(beats * beat * RATE)
        o = int(start_beat * beat * RATE)
        a = int(0.01 * RATE)
        for i in range(n):
            t = i / RATE
            e = (i / a if i < a else 1.0) * math.exp(-decay * t) * (1 - i / n) ** 0.5
            s = 0.0
            for k, h in enumerate(harm, 1):
                s += h * math.sin(TAU * f * k * t)
            buf[(o + i) % total] += amp * e * s

    chords = ["C", "A", "F", "G", "C", "A", "F", "G"]
    roots = {"C": ("C3", "G3"), "A": ("A2", "E3"), "F": ("F2", "C3"), "G": ("G2", "D3")}
    pads = {"C": ("E4", "G4"), "A": ("C4", "E4"), "F": ("A3", "C4"), "G": ("B3", "D4")}
    for bar, c in enumerate(chords):
        b0 = bar * 4
        r, fifth = roots[c]
        for k, name in enumerate((r, fifth, r, fifth)):
            put(name, b0 + k, 1.2, 0.16, (1.0, 0.35), 2.0)
        for name in pads[c]:
            put(name, b0, 4.5, 0.045, (1.0, 0.1), 0.35)
    melody = [
        ("E5", 0, 1), ("G5", 1, 1), ("A5", 2, 1.5), ("G5", 3.5, 0.5),
        ("E5", 4, 1), ("C5", 5, 1), ("D5", 6, 2),
        ("C5", 8, 1), ("D5", 9, 1), ("E5", 10, 1), ("G5", 11, 1),
        ("D5", 12, 1), ("E5", 13, 0.5), ("D5", 13.5, 0.5), ("B4", 14, 2),
        ("E5", 16, 1), ("G5", 17, 1), ("A5", 18, 1), ("C6", 19, 1),
        ("A5", 20, 1), ("G5", 21, 1), ("E5", 22, 2),
        ("D5", 24, 1), ("E5", 25, 1), ("G5", 26, 1), ("E5", 27, 1),
        ("D5", 28, 1.5), ("B4", 29.5, 0.5), ("C5", 30, 2),
    ]
    for name, start, beats in melody:
        put(name, start, beats + 0.6, 0.13, (1.0, 0.25, 0.08), 1.6)
    # A soft shaker on the off-beats keeps it moving.
    rng = random.Random(7)
    for k in range(32):
        o = int((k + 0.5) * beat * RATE)
        n = int(0.05 * RATE)
        for i in range(n):
            buf[(o + i) % total] += 0.02 * (1 - i / n) ** 2 * rng.uniform(-1, 1)
    return buf


# --- loops --------------------------------------------------------------------

def engine_loop(base, seconds, rumble, seed):
    """An engine hum: harmonics of a base chosen to fit whole cycles."""
    n = int(seconds * RATE)
    f = round(base * seconds) / seconds
    rng = random.Random(seed)
    out = []
    for i in range(n):
        t = i / RATE
        wob = 1 + 0.25 * math.sin(TAU * (round(6 * seconds) / seconds) * t)
        s = (0.5 * math.sin(TAU * f * t) + 0.25 * math.sin(TAU * 2 * f * t)
             + 0.12 * math.sin(TAU * 3 * f * t)) * wob
        out.append(0.35 * s)
    bed = noise(seconds + 0.15, rumble, 0.05, envelope=False, rng=rng)
    bed = make_loop(bed, 0.15)
    return [a + b for a, b in zip(out, bed)]


def bell_loop():
    """A fire-station bell: struck twice a second, each strike ringing out
    before the next (1 s, two strikes, so it repeats seamlessly)."""
    strike = tone(1318.5, 0.5, 0.28, 0.002, 3.0, (1.0, 0.5, 0.25, 0.12))
    low = tone(987.8, 0.5, 0.12, 0.002, 3.0, (1.0, 0.3))
    one = mix(strike, low)
    return seq(one[:int(0.5 * RATE)], one[:int(0.5 * RATE)])


def roar_loop(seed):
    """A big fire: a low rushing roar with crackles."""
    rng = random.Random(seed)
    bed = noise(2.15, 0.45, 0.04, envelope=False, rng=rng)
    bed = tremolo(bed, 1.5, 0.3)
    for _ in range(26):
        o = rng.randint(0, len(bed) - 400)
        amp = rng.uniform(0.1, 0.3)
        for i in range(rng.randint(40, 160)):
            bed[o + i] += amp * (1 - i / 160) * rng.uniform(-1, 1)
    return make_loop(bed, 0.15)


def hiss_loop(seed, cutoff, amp):
    rng = random.Random(seed)
    bed = noise(1.65, amp, cutoff, envelope=False, rng=rng)
    return make_loop(tremolo(bed, 3.3, 0.15), 0.15)


# --- effects ------------------------------------------------------------------

def pop():
    return mix(tone(600, 0.12, 0.5, 0.002, 3, (1.0, 0.2), freq_end=1100),
               noise(0.03, 0.15, 0.5))


def splash(seed, length=0.6, amp=0.5):
    rng = random.Random(seed)
    body = noise(length, amp, 0.35, 0.01, 2.0, rng)
    drops = [tone(rng.uniform(900, 1700), 0.08, 0.12, 0.002, 2.0,
                  freq_end=rng.uniform(1800, 2600)) for _ in range(5)]
    return mix(body, *drops, at=[0] + [rng.uniform(0.05, length * 0.7) for _ in drops])


def thud(seed, amp=0.6):
    return mix(tone(110, 0.35, amp, 0.002, 3, (1.0, 0.4), freq_end=55),
               noise(0.25, 0.35, 0.15, 0.001, 3, random.Random(seed)))


def boing(f0, f1, length=0.4):
    return tone(f0, length, 0.4, 0.004, 1.5, (1.0, 0.3), vibrato=3, freq_end=f1)


def clicks(count, spacing, freq, seed):
    rng = random.Random(seed)
    parts = [mix(tone(freq * rng.uniform(0.95, 1.05), 0.03, 0.35, 0.001, 3),
                 noise(0.02, 0.2, 0.6, rng=rng)) for _ in range(count)]
    return mix(*parts, at=[i * spacing for i in range(count)])


def cheer():
    word = speak("yeah!", pitch=85, speed=140)
    crowd = noise(0.8, 0.12, 0.25, 0.08, 1.2, random.Random(32))
    return mix(gain(word, 0.9), crowd, chime(["C5", "E5", "G5", "C6"], 0.07, 0.5, 0.15),
               at=[0.0, 0.05, 0.1])


def sounds():
    """resource path -> function giving the samples."""
    S = "Sounds/"
    return {
        S + "1_BGM.mp3": music,
        S + "2_warning.mp3": lambda: seq(tone(880, 0.3, 0.3, 0.02, 0.3), tone(660, 0.3, 0.3, 0.02, 0.3)),
        S + "3_telephonerang.mp3": lambda: tremolo(seq(tone(1046, 0.4, 0.25, 0.01, 0.5, (1, 0.3)),
                                                       tone(1046, 0.4, 0.25, 0.01, 0.5, (1, 0.3)), gap=0.1), 20, 0.8),
        S + "4_thiefheihei.mp3": lambda: gain(speak("hee hee", pitch=80, speed=170), 0.8),
        S + "5_garage.mp3": lambda: mix(noise(1.0, 0.3, 0.05, 0.1, 1.0, random.Random(5)),
                                        clicks(6, 0.15, 300, 5)),
        S + "6_choosed.mp3": lambda: chime(["G4", "C5", "E5"], 0.08, 0.5),
        S + "7_drivecrash.mp3": lambda: thud(7),
        S + "8_peopleup.mp3": lambda: mix(boing(400, 900, 0.5), chime(["C6"], 0, 0.4, 0.15), at=[0, 0.4]),
        S + "9_dead1.mp3": lambda: boing(500, 200, 0.6),
        S + "10_dead2.mp3": lambda: seq(tone(392, 0.25, 0.3), tone(370, 0.25, 0.3), tone(349, 0.5, 0.3, vibrato=4)),
        S + "11_dog.mp3": lambda: mix(tone(380, 0.15, 0.4, 0.005, 1.5, (1, 0.6, 0.3), freq_end=300),
                                      noise(0.12, 0.2, 0.3, rng=random.Random(11))),
        S + "12_dogrunning.mp3": lambda: clicks(8, 0.1, 500, 12),
        S + "13_dogcrash.mp3": lambda: thud(13, 0.45),
        S + "14_dogdead.mp3": lambda: boing(600, 250, 0.7),
        S + "15_energy.mp3": lambda: chime(["C5", "E5", "G5", "C6", "E6"], 0.06, 0.4),
        S + "16_food.mp3": lambda: seq(tone(700, 0.06, 0.3), tone(900, 0.08, 0.3), gap=0.04),
        S + "17_countdown.mp3": lambda: tone(880, 0.15, 0.3, 0.003, 2, (1, 0.2)),
        S + "18_lightbroken.mp3": lambda: chime(["E7", "C7", "G6", "D7", "A6"], 0.03, 0.3, 0.12),
        S + "19_thiefcrawl.mp3": lambda: mix(noise(0.6, 0.2, 0.1, 0.05, 1, random.Random(19)), clicks(4, 0.15, 200, 19)),
        S + "20_lightfocus1.mp3": lambda: tone(1200, 0.6, 0.2, 0.1, 1, (1, 0.3), vibrato=2, freq_end=1800),
        S + "21_tap.mp3": lambda: clicks(1, 0, 1200, 21),
        S + "22_thieffallingdown.mp3": lambda: boing(1200, 300, 0.8),
        S + "23_firework.mp3": lambda: mix(noise(0.4, 0.25, 0.4, 0.3, 0.5, random.Random(23)),
                                           chime(["G6", "C7", "E7"], 0.05, 0.4, 0.15), at=[0, 0.4]),
        S + "24_thiefhead.mp3": lambda: tone(300, 0.2, 0.4, 0.002, 2, (1, 0.5), freq_end=200),
        S + "button.mp3": pop,
        S + "26_scaleplate.mp3": lambda: boing(250, 500, 0.35),
        S + "27_decoration.mp3": lambda: chime(["E6", "G6", "B6"], 0.05, 0.35, 0.2),
        S + "28_reset.mp3": lambda: mix(noise(0.45, 0.25, 0.25, 0.2, 0.8, random.Random(28)),
                                        tone(900, 0.45, 0.15, 0.05, 1, freq_end=300)),
        S + "29_ski.mp3": lambda: noise(0.5, 0.25, 0.5, 0.1, 1, random.Random(29)),
        S + "30_deerappear.mp3": lambda: chime(["A5", "C#6", "E6"], 0.1, 0.6),
        S + "31_sleep.wav": lambda: seq(tone(392, 0.5, 0.2, 0.1, 0.7), tone(330, 0.5, 0.2, 0.1, 0.7),
                                        tone(262, 0.8, 0.2, 0.1, 0.7)),
        S + "32_yeah.mp3": cheer,
        S + "33_carcrash.mp3": lambda: mix(thud(33), clicks(4, 0.05, 2200, 33), at=[0, 0.05]),
        S + "34_bagscale.mp3": lambda: mix(noise(0.35, 0.3, 0.3, 0.02, 1.2, random.Random(34)),
                                           tone(700, 0.2, 0.15, 0.01, 1, vibrato=6, freq_end=1000)),
        S + "35_planedrive.mp3": lambda: engine_loop(90, 2.0, 0.2, 35),
        S + "36_cardrive.mp3": lambda: engine_loop(55, 2.0, 0.25, 36),
        S + "37_alarm.mp3": bell_loop,
        S + "38_bigfire.mp3": lambda: roar_loop(38),
        S + "39_extinguisher.mp3": lambda: hiss_loop(39, 0.7, 0.25),
        S + "40_jump.mp3": lambda: boing(300, 800, 0.35),
        S + "41_vhselect.mp3": lambda: seq(tone(784, 0.35, 0.3, 0.003, 2, (1, 0.3)), tone(523, 0.5, 0.3, 0.003, 2, (1, 0.3))),
        S + "42_planeup.mp3": lambda: mix(tone(120, 1.2, 0.3, 0.2, 0.8, (1, 0.5, 0.2), freq_end=240),
                                          noise(1.2, 0.2, 0.2, 0.3, 1, random.Random(42))),
        S + "43_addgas.mp3": lambda: seq(*[tone(300 + 80 * k, 0.09, 0.3, 0.005, 1.5, (1, 0.2), freq_end=420 + 80 * k)
                                           for k in range(4)], gap=0.03),
        S + "44_water.mp3": lambda: splash(44),
        S + "45_pipe.mp3": lambda: hiss_loop(45, 0.3, 0.35),
        S + "46_starblink.mp3": lambda: chime(["C7", "G6", "E7", "C7"], 0.07, 0.35, 0.15),
        S + "47_rotateladder.mp3": lambda: clicks(3, 0.07, 900, 47),
        S + "48_laddermove.mp3": lambda: clicks(5, 0.08, 650, 48),
        S + "49_spraywater.mp3": lambda: splash(49, 0.9, 0.45),
        S + "50_decoration.mp3": lambda: chime(["C5", "E5", "G5", "E5", "C6"], 0.08, 0.4),
        S + "51_decoration.mp3": lambda: chime(["D5", "F#5", "A5", "D6"], 0.09, 0.45),
        S + "52_decoration.mp3": lambda: chime(["G4", "B4", "D5", "G5"], 0.1, 0.5),
    }


def write(path, samples, peak=0.7):
    """Normalises to a gentle peak and writes 16-bit mono."""
    top = max(1e-9, max(abs(s) for s in samples))
    g = peak / top
    data = struct.pack(f"<{len(samples)}h", *(int(max(-1.0, min(1.0, s * g)) * 32767) for s in samples))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data)


def _make(job):
    out, name = job
    samples = sounds()[name]()
    peak = 0.55 if name.endswith("1_BGM.mp3") else 0.7
    write(os.path.join(out, name + ".wav"), samples, peak)
    return name


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: gen_sounds.py OUTDIR")
    out = sys.argv[1]
    names = list(sounds())
    with multiprocessing.Pool() as pool:
        # The music takes longest: start it first.
        names.sort(key=lambda n: 0 if "BGM" in n else 1)
        for _ in pool.imap_unordered(_make, [(out, n) for n in names]):
            pass


if __name__ == "__main__":
    main()
