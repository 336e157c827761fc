#!/usr/bin/env python3
"""Builds every sound of the game as 16-bit WAV files at 44.1 kHz.

    python3 gen_sounds.py OUTDIR     writes OUTDIR/Sounds/<name>.wav

The music and the instrumental effects are scores (music.abc, effects.abc)
played by FluidSynth with the General MIDI SoundFont; water, fire, engines and
air are shaped noise (noise.py). Each sound is then brought to one loudness by
an EBU R128 meter: the effects to one target, the music a set amount under
them so it sits beneath. Loops are cut so their end runs into their start:
instruments by folding what rings past the end back onto the head, noise beds
by being periodic in the loop's length.
"""

import os
import sys

try:
    import mido  # noqa: F401
    import numpy  # noqa: F401
except ImportError:
    # Debian's python3-numpy and python3-mido belong to Debian's interpreter;
    # a build run by another Python hands the job over to it.
    debian = "/usr/bin/python3"
    if os.path.realpath(sys.executable) != os.path.realpath(debian) and os.path.exists(debian):
        os.execv(debian, [debian, *sys.argv])
    sys.exit("gen_sounds.py needs numpy and mido (Debian: python3-numpy python3-mido)")

import multiprocessing  # noqa: E402
import wave  # noqa: E402

import numpy as np  # noqa: E402

import level  # noqa: E402
import noise  # noqa: E402
from loudness import target_for  # noqa: E402
from render import (RATE, fade_out, fold, glide, length_in_bars, mix, mono, render_abc,  # noqa: E402
                    seconds, trim, trim_silence)

MUSIC = "Sounds/1_BGM.mp3"


def fx(name, length=None, **kw):
    """An effect's score from effects.abc, mono, from its first note."""
    x = trim_silence(mono(render_abc("effects.abc", name, **kw)))
    return trim(x, length) if length else x


# --- the recipes ------------------------------------------------------------

def music():
    x = render_abc("music.abc", "Fire Crew", tail=4.0)
    return fold(x, length_in_bars("music.abc", "Fire Crew"))


def alarm_bell():
    """The station's electric bell: its hammer strikes eighteen times a second,
    each strike ringing on under the next. The strikes are laid round the loop,
    so what rings past its end carries on at its start."""
    strike = trim_silence(mono(render_abc("effects.abc", "Sounds/37_alarm.mp3", tail=2.0)))
    n = seconds(1.0)
    rng = np.random.default_rng(37)
    out = np.zeros(n)
    strikes = 18
    for k in range(strikes):
        idx = (np.arange(len(strike)) + k * n // strikes) % n
        np.add.at(out, idx, rng.uniform(0.8, 1.0) * strike)
    return out


def bark_twice():
    rng = np.random.default_rng(11)
    woof = noise.bark(11)
    again = noise.bark(12, f0=560.0)
    return mix(woof, again, 0.05 * rng.standard_normal(seconds(0.02)), at=[0.0, 0.22, 0.0])


def plane_rev():
    n = seconds(1.4)
    t = np.arange(n) / n
    curve = 0.45 + 0.7 * t ** 1.5
    x = noise.propeller(n, curve, np.random.default_rng(42))
    return x * np.minimum(1, t / 0.2) * np.minimum(1, (1 - t) / 0.15)


def recipes():
    """resource path -> (function giving the samples, loop length in seconds or None)."""
    S = "Sounds/"
    return {
        MUSIC: (music, None),
        S + "2_warning.mp3": (lambda: fx(S + "2_warning.mp3", 1.4), None),
        S + "3_telephonerang.mp3": (lambda: fx(S + "3_telephonerang.mp3", 1.9), None),
        S + "4_thiefheihei.mp3": (lambda: fx(S + "4_thiefheihei.mp3", 1.4), None),
        S + "5_garage.mp3": (lambda: mix(noise.rolling_door(1.1, 5), 0.8 * fx(S + "5_garage.mp3", 0.5),
                                         at=[0, 0.95]), None),
        S + "6_choosed.mp3": (lambda: fx(S + "6_choosed.mp3", 0.7), None),
        S + "7_drivecrash.mp3": (lambda: fx(S + "7_drivecrash.mp3", 0.7), None),
        S + "8_peopleup.mp3": (lambda: fx(S + "8_peopleup.mp3", 1.2), None),
        S + "9_dead1.mp3": (lambda: fx(S + "9_dead1.mp3", 1.3), None),
        S + "10_dead2.mp3": (lambda: fx(S + "10_dead2.mp3", 2.0), None),
        S + "11_dog.mp3": (bark_twice, None),
        S + "12_dogrunning.mp3": (lambda: fx(S + "12_dogrunning.mp3", 0.9), None),
        S + "13_dogcrash.mp3": (lambda: fx(S + "13_dogcrash.mp3", 0.5), None),
        S + "14_dogdead.mp3": (lambda: trim(glide(fx(S + "14_dogdead.mp3", 1.2), 1.0, 0.8), 0.9), None),
        S + "15_energy.mp3": (lambda: fx(S + "15_energy.mp3", 1.0), None),
        S + "16_food.mp3": (lambda: fx(S + "16_food.mp3", 0.5), None),
        S + "17_countdown.mp3": (lambda: fx(S + "17_countdown.mp3", 0.5), None),
        S + "18_lightbroken.mp3": (lambda: mix(fx(S + "18_lightbroken.mp3", 0.9),
                                               0.25 * noise.splash(0.3, 18, bright=6000)), None),
        S + "19_thiefcrawl.mp3": (lambda: fx(S + "19_thiefcrawl.mp3", 1.0), None),
        S + "20_lightfocus1.mp3": (lambda: fx(S + "20_lightfocus1.mp3", 1.1), None),
        S + "21_tap.mp3": (lambda: fx(S + "21_tap.mp3", 0.25), None),
        S + "22_thieffallingdown.mp3": (lambda: glide(fx(S + "22_thieffallingdown.mp3", 1.0), 1.0, 0.45),
                                        None),
        S + "23_firework.mp3": (lambda: mix(0.5 * glide(fx(S + "40_jump.mp3", 0.6), 0.8, 1.8),
                                            fx(S + "23_firework.mp3", 1.4), at=[0, 0.0]), None),
        S + "24_thiefhead.mp3": (lambda: fx(S + "24_thiefhead.mp3", 0.4), None),
        S + "button.mp3": (lambda: fx(S + "button.mp3", 0.25), None),
        S + "26_scaleplate.mp3": (lambda: fx(S + "26_scaleplate.mp3", 0.5), None),
        S + "27_decoration.mp3": (lambda: fx(S + "27_decoration.mp3", 0.8), None),
        S + "28_reset.mp3": (lambda: mix(fx(S + "28_reset.mp3", 0.8),
                                         0.3 * noise.whoosh(0.45, 28, 1500, 5000)), None),
        S + "29_ski.mp3": (lambda: noise.whoosh(0.55, 29, 900, 4500), None),
        S + "30_deerappear.mp3": (lambda: fx(S + "30_deerappear.mp3", 1.0), None),
        S + "31_sleep.wav": (lambda: fx(S + "31_sleep.wav", 1.5), None),
        S + "32_yeah.mp3": (lambda: fx(S + "32_yeah.mp3", 1.8), None),
        S + "33_carcrash.mp3": (lambda: fx(S + "33_carcrash.mp3", 0.7), None),
        S + "34_bagscale.mp3": (lambda: noise.pump_stroke(0.4, 34), None),
        S + "35_planedrive.mp3": (lambda: noise.propeller_loop(2.0, 35), 2.0),
        S + "36_cardrive.mp3": (lambda: noise.truck_engine(2.0, 36), 2.0),
        S + "37_alarm.mp3": (alarm_bell, 1.0),
        S + "38_bigfire.mp3": (lambda: noise.fire_roar(3.0, 38), 3.0),
        S + "39_extinguisher.mp3": (lambda: noise.powder_hiss(1.5, 39), 1.5),
        S + "40_jump.mp3": (lambda: fade_out(glide(fx(S + "40_jump.mp3", 0.5), 0.7, 1.7), 0.2), None),
        S + "41_vhselect.mp3": (lambda: fx(S + "41_vhselect.mp3", 1.0), None),
        S + "42_planeup.mp3": (plane_rev, None),
        S + "43_addgas.mp3": (lambda: mix(fx(S + "43_addgas.mp3", 0.9),
                                          0.3 * noise.bubbles(0.7, 10, np.random.default_rng(43))), None),
        S + "44_water.mp3": (lambda: mix(noise.splash(0.7, 44), 0.3 * fx(S + "44_water.mp3", 0.5),
                                         at=[0, 0.08]), None),
        S + "45_pipe.mp3": (lambda: noise.hose_jet(1.5, 45), 1.5),
        S + "46_starblink.mp3": (lambda: fx(S + "46_starblink.mp3", 0.8), None),
        S + "47_rotateladder.mp3": (lambda: fx(S + "47_rotateladder.mp3", 0.3), None),
        S + "48_laddermove.mp3": (lambda: fx(S + "48_laddermove.mp3", 0.45), None),
        S + "49_spraywater.mp3": (lambda: noise.water_dump(1.0, 49), None),
        S + "50_decoration.mp3": (lambda: fx(S + "50_decoration.mp3", 0.9), None),
        S + "51_decoration.mp3": (lambda: fx(S + "51_decoration.mp3", 0.9), None),
        S + "52_decoration.mp3": (lambda: fx(S + "52_decoration.mp3", 0.9), None),
    }


def write_wav(path, x):
    """16-bit PCM, mono or stereo, with a little dither so quiet tails stay smooth."""
    rng = np.random.default_rng(0)
    scaled = x * 32767.0 + rng.uniform(-0.5, 0.5, x.shape) + rng.uniform(-0.5, 0.5, x.shape)
    data = np.clip(np.round(scaled), -32768, 32767).astype("<i2")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as w:
        w.setnchannels(1 if x.ndim == 1 else 2)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data.tobytes())


def make(job):
    out, name = job
    make_samples, period = recipes()[name]
    x = make_samples()
    if period and len(x) != seconds(period):
        raise ValueError(f"{name}: a loop of {len(x)} samples, expected {seconds(period)}")
    x = level.normalise(x, target_for(name), name)
    write_wav(os.path.join(out, name + ".wav"), x)
    return name


def workers():
    try:
        return len(os.sched_getaffinity(0))
    except AttributeError:
        return os.cpu_count() or 2


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: gen_sounds.py OUTDIR")
    out = sys.argv[1]
    names = sorted(recipes(), key=lambda n: 0 if n == MUSIC else 1)   # the longest first
    with multiprocessing.Pool(workers()) as pool:
        for _ in pool.imap_unordered(make, [(out, n) for n in names]):
            pass


if __name__ == "__main__":
    main()
