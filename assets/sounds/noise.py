"""The sounds no instrument makes: water, fire, engines, air.

Noise is shaped in the frequency domain over the whole buffer, so a bed of n
samples is periodic in n: a loop made of it repeats with no seam at all, as
long as its modulations also fit whole cycles into the loop (every rate here
is rounded to a whole number of cycles per loop). Every sound takes a seed,
so a rebuild gives the same samples.
"""

import numpy as np

from render import RATE, seconds


def shaped(n, shape, rng):
    """n samples of noise whose spectrum is shape(frequencies in Hz), periodic in n."""
    spectrum = np.fft.rfft(rng.standard_normal(n))
    spectrum *= shape(np.fft.rfftfreq(n, 1.0 / RATE))
    y = np.fft.irfft(spectrum, n)
    return y / (np.sqrt(np.mean(y * y)) + 1e-12)


def band(low, high, slope=2.0):
    """A soft band-pass: flat between low and high, falling `slope` orders outside."""
    def shape(f):
        f = np.maximum(f, 1.0)
        return 1.0 / (1.0 + (low / f) ** slope) / (1.0 + (f / high) ** slope)
    return shape


def whole_cycles(rate, n):
    """The nearest rate (Hz) that fits a whole number of cycles into n samples."""
    cycles = max(1, round(rate * n / RATE))
    return cycles * RATE / n


def wobble(n, rate, depth, phase=0.0):
    """1 +- depth, swinging at a rate that fits the loop."""
    t = np.arange(n) / RATE
    return 1.0 + depth * np.sin(2 * np.pi * whole_cycles(rate, n) * t + phase)


def slow_random(n, rng, smooth_hz):
    """A periodic random curve around 0 with features about 1/smooth_hz long."""
    return shaped(n, lambda f: np.exp(-(f / smooth_hz) ** 2), rng)


def envelope(n, attack, decay, power=1.0):
    """Rise over `attack` seconds, then an exponential fall with time constant `decay`."""
    t = np.arange(n) / RATE
    rise = np.minimum(1.0, t / max(attack, 1e-4))
    return rise * np.exp(-np.maximum(0.0, t - attack) / decay) ** power


def bursts(n, times, lengths, amps, rng, colour=band(1500, 9000), circular=True):
    """Short decaying noise bursts (crackles, drips) placed at times (seconds)."""
    out = np.zeros(n)
    grain = shaped(seconds(0.05), colour, rng)
    for t, length, amp in zip(times, lengths, amps):
        k = min(len(grain), seconds(length))
        env = np.exp(-np.arange(k) / (k / 4.0))
        start = seconds(t)
        idx = np.arange(start, start + k)
        idx = idx % n if circular else idx[idx < n]
        out[idx] += amp * grain[: len(idx)] * env[: len(idx)]
    return out


def bubbles(length, count, rng, low=350.0, high=1400.0, spread=None):
    """Little rising blips, the sound a bubble makes as it pops at the surface."""
    n = seconds(length)
    out = np.zeros(n)
    spread = spread or length * 0.8
    for _ in range(count):
        start = rng.uniform(0, spread)
        dur = rng.uniform(0.02, 0.05)
        f0 = rng.uniform(low, high)
        k = seconds(dur)
        t = np.arange(k) / RATE
        f = f0 * (1 + 1.6 * t / dur)
        phase = 2 * np.pi * np.cumsum(f) / RATE
        blip = np.sin(phase) * np.sin(np.pi * t / dur) ** 2
        o = seconds(start)
        k = min(k, n - o)
        out[o:o + k] += rng.uniform(0.4, 1.0) * blip[:k]
    return out


# --- loops -------------------------------------------------------------------

def fire_roar(length, seed):
    """A big fire: a deep rushing roar that breathes, flames whooshing in the
    middle and wood crackling on top."""
    rng = np.random.default_rng(seed)
    n = seconds(length)
    roar = shaped(n, band(40, 350, 2.0), rng) * (1 + 0.35 * slow_random(n, rng, 2.0))
    whoosh = shaped(n, band(300, 1800, 1.5), rng) * np.clip(1 + 0.8 * slow_random(n, rng, 3.0), 0.1, None)
    count = int(14 * length)
    times = rng.uniform(0, length, count)
    crackle = bursts(n, times, rng.uniform(0.004, 0.02, count), rng.uniform(0.5, 3.0, count) ** 2, rng)
    return 0.9 * roar + 0.35 * whoosh + 0.45 * crackle


def powder_hiss(length, seed):
    """An extinguisher: a strong, steady hiss of gas and powder."""
    rng = np.random.default_rng(seed)
    n = seconds(length)
    hiss = shaped(n, band(1800, 9000, 2.0), rng) * wobble(n, 7.0, 0.08)
    body = shaped(n, band(250, 1200, 2.0), rng) * (1 + 0.2 * slow_random(n, rng, 4.0))
    return hiss + 0.35 * body


def hose_jet(length, seed):
    """A fire hose: the rushing jet of water and the spatter where it lands."""
    rng = np.random.default_rng(seed)
    n = seconds(length)
    rush = shaped(n, band(400, 5000, 1.5), rng) * (1 + 0.25 * slow_random(n, rng, 6.0))
    low = shaped(n, band(90, 500, 2.0), rng) * (1 + 0.3 * slow_random(n, rng, 3.0))
    count = int(40 * length)
    drops = bursts(n, rng.uniform(0, length, count), rng.uniform(0.005, 0.02, count),
                   rng.uniform(0.3, 1.2, count), rng, band(800, 6000))
    return rush + 0.5 * low + 0.5 * drops


def _pulse_train(n, rate, width, rng, jitter=0.15):
    """Periodic engine firing: one soft pulse per stroke, each a little different."""
    count = max(1, round(rate * n / RATE))
    out = np.zeros(n)
    k = seconds(width)
    shape = np.hanning(2 * k)[k:] if k > 1 else np.ones(1)
    for i in range(count):
        start = int(i * n / count)
        idx = (np.arange(len(shape)) + start) % n
        out[idx] += (1 + jitter * rng.standard_normal()) * shape
    return out


def _colour(x, shape):
    n = len(x)
    return np.fft.irfft(np.fft.rfft(x) * shape(np.fft.rfftfreq(n, 1.0 / RATE)), n)


def truck_engine(length, seed):
    """A fire truck's diesel at a steady drive: a low throb of firing strokes
    with a rough, rattly edge."""
    rng = np.random.default_rng(seed)
    n = seconds(length)
    strokes = _pulse_train(n, 36.0, 0.012, rng)
    throb = _colour(strokes - strokes.mean(), band(30, 420, 2.0))
    throb /= np.sqrt(np.mean(throb ** 2)) + 1e-12
    rattle = shaped(n, band(300, 2500, 2.0), rng) * (0.5 + strokes / (strokes.max() + 1e-9))
    rumble = shaped(n, band(25, 160, 2.0), rng)
    return (throb + 0.3 * rattle + 0.4 * rumble) * wobble(n, 3.0, 0.1)


def propeller(n, rpm_curve, rng):
    """A propeller plane: the engine's buzz chopped by the blades. rpm_curve
    (one value per sample, 1 = cruising) lets the engine rev."""
    engine_hz = 68.0 * rpm_curve
    blade_hz = 19.0 * rpm_curve
    engine_phase = 2 * np.pi * np.cumsum(engine_hz) / RATE
    blade_phase = 2 * np.pi * np.cumsum(blade_hz) / RATE
    buzz = sum(np.sin(k * engine_phase) / k ** 0.9 for k in range(1, 14))
    buzz = _colour(buzz, band(60, 1800, 2.0))
    buzz /= np.sqrt(np.mean(buzz ** 2)) + 1e-12
    chop = 0.55 + 0.45 * (0.5 + 0.5 * np.cos(blade_phase)) ** 2
    air = shaped(n, band(250, 3500, 1.5), rng)
    return buzz * chop + 0.35 * air * chop


def propeller_loop(length, seed):
    n = seconds(length)
    rng = np.random.default_rng(seed)
    # Rates rounded so both the engine and the blades fit whole cycles.
    rpm = whole_cycles(19.0, n) / 19.0
    curve = np.full(n, rpm)
    x = propeller(n, curve, rng)
    return x * wobble(n, 0.5, 0.06)


# --- one-shots ---------------------------------------------------------------

def splash(length, seed, bright=3500.0):
    """Water thrown or landing: a burst of spray falling in pitch, with bubbles."""
    rng = np.random.default_rng(seed)
    n = seconds(length)
    hi = shaped(n, band(1200, bright * 2, 1.5), rng) * envelope(n, 0.005, length * 0.15)
    mid = shaped(n, band(300, 2500, 1.5), rng) * envelope(n, 0.02, length * 0.3)
    return hi + 0.8 * mid + 0.5 * bubbles(length, 9, rng)


def water_dump(length, seed):
    """A plane's load of water falling away: a rush that grows, then the splash."""
    rng = np.random.default_rng(seed)
    n = seconds(length)
    t = np.arange(n) / RATE
    rush = shaped(n, band(300, 4000, 1.5), rng) * np.sin(np.pi * np.minimum(1, t / (length * 0.7))) ** 2
    land = np.zeros(n)
    s = splash(length * 0.5, seed + 1)
    o = seconds(length * 0.45)
    land[o:o + len(s)] = s[: n - o]
    return 0.7 * rush + land


def whoosh(length, seed, low=600.0, high=3000.0):
    """Air or snow swept past: a band of noise that rises and falls in pitch."""
    rng = np.random.default_rng(seed)
    n = seconds(length)
    t = np.arange(n) / length / RATE
    hump = np.sin(np.pi * t) ** 2
    bands = np.geomspace(low / 2, high * 1.5, 10)
    centre = np.log(low) + (np.log(high) - np.log(low)) * np.sin(np.pi * t)
    out = np.zeros(n)
    for i in range(len(bands) - 1):
        b = shaped(n, band(bands[i], bands[i + 1], 3.0), rng)
        mid = np.log(np.sqrt(bands[i] * bands[i + 1]))
        out += b * np.exp(-((mid - centre) / 0.6) ** 2)
    return out * hump


def pump_stroke(length, seed):
    """A foot pump's push: air hisses through the valve, rising as it goes."""
    rng = np.random.default_rng(seed)
    n = seconds(length)
    t = np.arange(n) / RATE / length
    bands = np.geomspace(400, 5000, 9)
    centre = np.log(700) + np.log(3000 / 700) * t
    out = np.zeros(n)
    for i in range(len(bands) - 1):
        b = shaped(n, band(bands[i], bands[i + 1], 3.0), rng)
        mid = np.log(np.sqrt(bands[i] * bands[i + 1]))
        out += b * np.exp(-((mid - centre) / 0.5) ** 2)
    env = np.minimum(1, t / 0.15) * np.minimum(1, (1 - t) / 0.12)
    return out * env


def rolling_door(length, seed):
    """A garage door rolling up: a rumble and the slats rattling past."""
    rng = np.random.default_rng(seed)
    n = seconds(length)
    t = np.arange(n) / RATE
    body = shaped(n, band(50, 400, 2.0), rng)
    count = int(26 * length)
    times = np.sort(rng.uniform(0, length * 0.92, count))
    rattle = bursts(n, times, np.full(count, 0.012), rng.uniform(0.6, 1.0, count), rng,
                    band(600, 3000), circular=False)
    env = np.minimum(1, t / 0.1) * np.minimum(1, np.maximum(0, length - t) / 0.15)
    return (0.5 * body + 0.8 * rattle) * env


def bark(seed, f0=520.0):
    """A small friendly dog's woof: a voiced burst falling in pitch through a
    dog's mouth (two formants), with a little breath."""
    rng = np.random.default_rng(seed)
    length = 0.16
    n = seconds(length)
    t = np.arange(n) / RATE
    f = f0 * (1.0 - 0.35 * t / length)
    phase = 2 * np.pi * np.cumsum(f) / RATE
    voice = sum(np.sin(k * phase) / k for k in range(1, 24))
    pad = np.zeros(n * 2)
    pad[:n] = voice

    def mouth(fr):
        return (np.exp(-((fr - 900) / 350) ** 2) + 0.7 * np.exp(-((fr - 1700) / 500) ** 2)
                + 0.25 * np.exp(-((fr - 3000) / 700) ** 2) + 0.05)

    voiced = _colour(pad, mouth)[:n]
    voiced /= np.abs(voiced).max() + 1e-12
    breath = shaped(n, band(700, 4000, 2.0), rng)
    env = np.minimum(1, t / 0.008) * np.exp(-t / 0.05)
    return (voiced + 0.12 * breath / 4) * env
