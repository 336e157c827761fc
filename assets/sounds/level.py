"""Brings a sound to its loudness with ffmpeg's EBU R128 meter, keeping its
true peak under a ceiling (a gentle look-ahead limiter takes off the few
peaks that would poke through)."""

import os
import subprocess
import sys
import tempfile

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "tools"))
import loudness  # noqa: E402  (assets/tools, shared with the build's levels table)

from render import RATE, seconds  # noqa: E402

# Headroom kept for the MP3 encoder, whose output peaks a little above its input.
CEILING = loudness.TRUE_PEAK_LIMIT - 1.0


def write_float_wav(path, x):
    """32-bit float WAV, for the meter."""
    data = np.asarray(x, dtype="<f4")
    channels = 1 if data.ndim == 1 else data.shape[1]
    raw = data.tobytes()
    header = b"RIFF" + (36 + len(raw)).to_bytes(4, "little") + b"WAVEfmt "
    header += (16).to_bytes(4, "little") + (3).to_bytes(2, "little") + channels.to_bytes(2, "little")
    header += RATE.to_bytes(4, "little") + (RATE * 4 * channels).to_bytes(4, "little")
    header += (4 * channels).to_bytes(2, "little") + (32).to_bytes(2, "little")
    header += b"data" + len(raw).to_bytes(4, "little")
    with open(path, "wb") as f:
        f.write(header + raw)


def measure(x):
    """(measure, loudness, true peak) of samples, by the same meter as the table."""
    with tempfile.TemporaryDirectory(prefix="firecrew-lvl-") as tmp:
        path = os.path.join(tmp, "x.wav")
        write_float_wav(path, x)
        figures = loudness.measure(path)
    return figures["measure"], figures["loudness"], figures["true_peak"]


def _oversampled_peak(x):
    """Per-sample peak of the signal between its samples too (4x oversampling)."""
    m = np.abs(x) if x.ndim == 1 else np.abs(x).max(axis=1)
    flat = x if x.ndim == 1 else x.T
    n = flat.shape[-1]
    spectrum = np.fft.rfft(flat, axis=-1)
    up = np.fft.irfft(spectrum, 4 * n, axis=-1) * 4
    up = np.abs(up) if up.ndim == 1 else np.abs(up).max(axis=0)
    return np.maximum(m, up.reshape(n, 4).max(axis=1))


def limit(x, threshold):
    """Gain that dips just before and during any peak above threshold and
    recovers over 60 ms: transparent on the odd transient."""
    peak = _oversampled_peak(x)
    need = np.minimum(1.0, threshold / np.maximum(peak, 1e-12))
    ahead = seconds(0.002)
    padded = np.concatenate([need, np.ones(ahead)])
    g = need.copy()
    for k in range(1, ahead + 1):
        g = np.minimum(g, padded[k:k + len(need)])
    release = 1.0 / seconds(0.06)
    out = np.empty_like(g)
    level = 1.0
    for i, v in enumerate(g):
        level = min(v, level + (1.0 - level) * release)
        out[i] = level
    return x * (out if x.ndim == 1 else out[:, None])


def normalise(x, target, what):
    """Samples scaled (and if need be limited) to `target` LUFS with the true
    peak at most CEILING. The meter's gates make loudness not quite follow a
    gain on sounds with long quiet tails, so every step is measured again."""
    y = np.asarray(x, dtype=np.float64)
    top = np.abs(y).max()
    if top <= 0:
        raise ValueError(f"{what}: silent")
    y = y * (10 ** (-6 / 20) / top)
    for attempt in range(16):
        _, loud, peak = measure(y)
        if not np.isfinite(loud):
            raise ValueError(f"{what}: silent")
        gain = target - loud
        if abs(gain) <= 0.1 and peak <= CEILING:
            return y
        if peak + gain > CEILING:
            # Limit so the peak after the gain sits a little under the ceiling.
            y = limit(y, 10 ** ((CEILING - 0.3 - 0.2 * attempt - gain) / 20))
            _, loud, peak = measure(y)
            gain = target - loud
        y = y * 10 ** (gain / 20)
    raise ValueError(f"{what}: cannot reach {target} LUFS under {CEILING} dBTP")
