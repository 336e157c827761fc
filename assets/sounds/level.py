"""Brings a sound to its loudness with ffmpeg's EBU R128 meter, keeping its
true peak under a ceiling (a gentle look-ahead limiter takes off the few
peaks that would poke through)."""

import os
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


def _oversampled_peak(x, chunk=1 << 15, margin=256):
    """Per-sample peak of the signal between its samples too (4x oversampling,
    a chunk at a time; each chunk's edges, where the transform wraps, are cut)."""
    flat = x[:, None] if x.ndim == 1 else x
    n = len(flat)
    out = np.abs(flat).max(axis=1)
    for start in range(0, n, chunk):
        lo, hi = max(0, start - margin), min(n, start + chunk + margin)
        seg = flat[lo:hi]
        up = np.abs(np.fft.irfft(np.fft.rfft(seg, axis=0), 4 * len(seg), axis=0) * 4).max(axis=1)
        end = min(n, start + chunk)
        part = up[4 * (start - lo): 4 * (end - lo)].reshape(end - start, 4).max(axis=1)
        out[start:end] = np.maximum(out[start:end], part)
    return out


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


def _biquad_response(b, a, w):
    z = np.exp(-1j * w)
    return (b[0] + b[1] * z + b[2] * z * z) / (a[0] + a[1] * z + a[2] * z * z)


def _k_weighting(n_fft):
    """|H|^2 of the ITU-R BS.1770 K-weighting (its high shelf and high-pass,
    designed for RATE as the EBU meters do) on an rfft grid of n_fft points."""
    w = 2 * np.pi * np.fft.rfftfreq(n_fft, 1.0 / RATE) / RATE
    f0, gain_db, q = 1681.974450955533, 3.999843853973347, 0.7071752369554196
    k = np.tan(np.pi * f0 / RATE)
    vh = 10 ** (gain_db / 20)
    vb = vh ** 0.4996667741545416
    a0 = 1 + k / q + k * k
    shelf = _biquad_response([(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0,
                              (vh - vb * k / q + k * k) / a0],
                             [1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0], w)
    f0, q = 38.13547087602444, 0.5003270373238773
    k = np.tan(np.pi * f0 / RATE)
    a0 = 1 + k / q + k * k
    highpass = _biquad_response([1, -2, 1], [1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0], w)
    return np.abs(shelf * highpass) ** 2


def estimate(x):
    """(measure, loudness, true peak) worked out here with numpy, by the same
    rules as the meter (K-weighting, 400 ms blocks every 100 ms, the absolute
    and relative gates, momentary loudness for short sounds). The filter is
    applied by its magnitude alone, so it can differ from the meter by a few
    tenths: good for finding the gain, and the meter has the last word."""
    y = x if x.ndim == 2 else x[:, None]
    padded = np.concatenate([y, np.zeros((seconds(0.5), y.shape[1]))])
    n = len(padded)
    n_fft = 1 << (n - 1).bit_length()   # a size the transform is quick at
    weighted = np.fft.irfft(np.fft.rfft(padded, n_fft, axis=0) * np.sqrt(_k_weighting(n_fft))[:, None],
                            n_fft, axis=0)[:n]
    power = np.cumsum(np.concatenate([np.zeros((1, y.shape[1])), weighted ** 2]), axis=0)
    block, hop = seconds(0.4), seconds(0.1)
    starts = np.arange(0, max(1, n - block + 1), hop)
    energy = ((power[starts + block] - power[starts]) / block).sum(axis=1)
    block_lufs = -0.691 + 10 * np.log10(np.maximum(energy, 1e-20))
    peak = 20 * np.log10(max(_oversampled_peak(x).max(), 1e-12))
    if len(x) / RATE < loudness.SHORT:
        return "momentary", float(block_lufs.max()), peak
    kept = energy[block_lufs > -70]
    if not len(kept):
        return "integrated", float("-inf"), peak
    relative = -0.691 + 10 * np.log10(kept.mean()) - 10
    gated = energy[(block_lufs > -70) & (block_lufs > relative)]
    return "integrated", float(-0.691 + 10 * np.log10(gated.mean())), peak


def _towards(y, target, meter, what, rounds, tolerance):
    """Gain (and a limiter where needed) until `meter` finds y at target."""
    for attempt in range(rounds):
        _, loud, peak = meter(y)
        if not np.isfinite(loud):
            raise ValueError(f"{what}: silent")
        gain = target - loud
        if abs(gain) <= tolerance and peak <= CEILING:
            return y, True
        if peak + gain > CEILING:
            # Limit so the peak after the gain sits a little under the ceiling.
            y = limit(y, 10 ** ((CEILING - 0.3 - 0.2 * attempt - gain) / 20))
        else:
            y = y * 10 ** (gain / 20)
    return y, False


def normalise(x, target, what):
    """Samples scaled (and if need be limited) to `target` LUFS with the true
    peak at most CEILING. The gain is found with the estimate, which costs no
    process; then the meter checks and corrects. Its gates make loudness not
    quite follow a gain on sounds with long quiet tails, so every step is
    measured again."""
    y = np.asarray(x, dtype=np.float64)
    top = np.abs(y).max()
    if top <= 0:
        raise ValueError(f"{what}: silent")
    y = y * (10 ** (-6 / 20) / top)
    if len(y) < seconds(20):   # on a long piece the meter itself is quicker
        y, _ = _towards(y, target, estimate, what, 24, 0.05)
    y, done = _towards(y, target, measure, what, 8, 0.1)
    if not done:
        raise ValueError(f"{what}: cannot reach {target} LUFS under {CEILING} dBTP")
    return y
