"""Writing the build's small text files: indexes, records and settings stamps.

A reader (the game, a test, the next build) must never see half a file, so
every write goes through a temporary file and a rename. Indexes and settings
stamps are only rewritten when their text changed: their time stamps are what
later steps compare to know whether to work again.
"""

import os


def write_text(path, text):
    """Writes `text` to `path` whole or not at all."""
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)
    return path


def write_if_changed(path, text):
    """Like write_text, but leaves the file (and its time stamp) alone when it
    already holds `text`. Returns the path."""
    try:
        if open(path, encoding="utf-8").read() == text:
            return path
    except OSError:
        pass
    return write_text(path, text)
