"""Points the game places things at, per background picture.

Coordinates are in the picture's own space (points, origin bottom-left, y up),
exactly as the scenes use them; `svg_point` turns them into SVG space.
The contact sheet draws them over the pictures so a wrong picture shows.
The car rescue's people come from the house picture's generator, which the
asset tests hold to the game's own table.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "pictures",
                                "Content", "CarRescue"))

from gen_car_rescue import WINDOW_SLOTS, JUMPER_PLACES  # noqa: E402

# resource -> list of (label, (x, y))
MARKS = {
    "Content/GameSelect/bg.png": [
        ("check 0 car", (299, 209)), ("check 1 car", (821, 284)),
        ("check 2 plane", (286, 510)), ("check 3 plane", (684, 572)),
    ],
    "Content/CarRescue/bg.png":
        [(f"window {i + 1}", p) for i, p in enumerate(WINDOW_SLOTS)]
        + [(f"jumper {i}", p) for i, p in enumerate(JUMPER_PLACES)]
        + [(f"fire {i + 1}", p) for i, p in enumerate([
            (223, 326), (420, 332), (665, 295), (854, 450), (262, 530), (418, 564),
            (800, 598), (251, 635), (600, 692), (578, 494), (443, 468)])],
    "Content/PlaneRescue/bg.png": [
        ("fire 1", (139, 293)), ("fire 2", (360, 240)), ("fire 3", (944, 283)),
        ("person 1", (237, 296)), ("person 2", (502, 240)),
        ("person 3", (715, 292)), ("person 4", (824, 292)),
    ],
    "Content/FinishPage/bg.png": [("glasses", (525, 425)), ("hat", (520, 333))],
    "UI/gameover_bg.png": [("yes", (179, 95)), ("no", (381, 95))],
    "UI/gameover_crash.png": [("yes", (179, 95)), ("no", (381, 95))],
    "UI/gameover_fire.png": [("yes", (179, 95)), ("no", (381, 95))],
}


def svg_point(height, point):
    x, y = point
    return x, height - y
