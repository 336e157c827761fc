"""Loudness of a sound file by ffmpeg's EBU R128 meter (ebur128).

The game plays its effects at one level, so every effect is brought to one
loudness and the music sits a set amount below them. Integrated loudness
needs 0.4 s of sound to say anything; a shorter sound is measured by its
largest momentary loudness over the sound followed by silence, which is what
a listener hears of a click or a tick.
"""

import re
import subprocess

EFFECT_TARGET = -18.0      # LUFS, every effect
MUSIC_TARGET = -25.0       # LUFS, the background music, under the effects
TRUE_PEAK_LIMIT = -1.0     # dBTP, for the shipped files
SHORT = 0.4                # seconds: below this, momentary loudness is used

LEVELS_FILE = "sound-levels.txt"


def target_for(resource):
    """The loudness a sound of the game is brought to."""
    return MUSIC_TARGET if resource.rsplit("/", 1)[-1].startswith("1_BGM") else EFFECT_TARGET

_MOMENTARY = re.compile(r"\bM:\s*(-?[0-9.]+|-inf)")
_INTEGRATED = re.compile(r"Integrated loudness:\s*I:\s*(-?[0-9.]+|-inf)\s*LUFS", re.S)
_PEAK = re.compile(r"True peak:\s*Peak:\s*(-?[0-9.]+|-inf)\s*dBFS", re.S)


class MeterError(Exception):
    pass


def _number(text):
    return float("-inf") if text == "-inf" else float(text)


def _parse(log, path, seconds):
    summary = log[log.rfind("Summary:"):]
    integrated = _INTEGRATED.search(summary)
    peak = _PEAK.search(summary)
    if not integrated or not peak:
        raise MeterError(f"{path}: no loudness summary in ffmpeg's output")
    true_peak = _number(peak.group(1))
    if seconds < SHORT:
        values = [_number(m) for m in _MOMENTARY.findall(log[: log.rfind("Summary:")])]
        if not values:
            raise MeterError(f"{path}: no momentary loudness in ffmpeg's output")
        return "momentary", max(values), true_peak
    return "integrated", _number(integrated.group(1)), true_peak


_STREAM = re.compile(r"Stream #0:0.*?: Audio: [^,]+, (\d+) Hz, (mono|stereo|\d+ channels)")


def measure(path):
    """Every figure of the levels table for one file, as a dict: its length
    as decoded (encoder delay and padding trimmed, as the game's decoder
    does), sample rate, channels, measure, loudness and true peak. One ffmpeg
    run decodes the file once for both the meter and the sample count."""
    cmd = ["ffmpeg", "-nostdin", "-hide_banner", "-nostats", "-i", path, "-filter_complex",
           "[0:a]asplit=2[m][c];[m]apad=pad_dur=0.5,ebur128=peak=true:framelog=info[o]",
           "-map", "[o]", "-f", "null", "-", "-map", "[c]", "-ac", "1", "-f", "u8", "pipe:1"]
    proc = subprocess.run(cmd, capture_output=True)
    log = proc.stderr.decode(errors="replace")
    if proc.returncode != 0:
        raise MeterError(f"{path}: ffmpeg exited with {proc.returncode}\n{log[-2000:]}")
    stream = _STREAM.search(log)
    if not stream:
        raise MeterError(f"{path}: ffmpeg names no audio stream")
    rate = int(stream.group(1))
    channels = {"mono": 1, "stereo": 2}.get(stream.group(2)) or int(stream.group(2).split()[0])
    seconds = len(proc.stdout) / rate
    kind, loud, peak = _parse(log, path, seconds)
    return {"seconds": seconds, "rate": rate, "channels": channels, "measure": kind,
            "loudness": loud, "true_peak": peak}


HEADER = ("# Loudness of every sound as shipped, by ffmpeg's EBU R128 meter; written by\n"
          "# assets/tools/build.py. Sounds shorter than 0.4 s are measured by momentary\n"
          "# loudness over the sound followed by silence, the others by integrated loudness.\n"
          "# sound seconds rate channels measure loudness(LUFS) true-peak(dBTP) bytes\n")


def table_line(resource, figures, size):
    return (f"{resource} {figures['seconds']:.3f} {figures['rate']} {figures['channels']} "
            f"{figures['measure']} {figures['loudness']:.1f} {figures['true_peak']:.1f} {size}")
