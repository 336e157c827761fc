"""Plane flight: the endless sky and the three flying hazards (two frames each)."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools"))
from menus_kit import *  # noqa: E402,F403

W, H = 1024, 768


def sky():
    # Bands span the width; everything else is `wrapped`, so copies tile.
    b = f'<rect width="{W}" height="{H}" fill="{SKY}"/>'
    b += f'<rect y="380" width="{W}" height="{H - 380}" fill="{SKY_LIGHT}" opacity="0.5"/>'
    for x, y, s in ((120, 120, 0.9), (520, 220, 0.6), (830, 90, 0.75), (330, 420, 0.7), (760, 470, 0.55)):
        b += wrapped(lambda cx: cloud(cx, y, s, outline=False, fill="#ffffff") , x, W,)
    for cx, w, h in ((0, 520, 70), (360, 520, 90), (700, 560, 60)):
        b += wrapped(lambda x: hill(x, H - 70, w, h, GREEN_DARK), cx, W)
    b += f'<rect y="{H - 80}" width="{W}" height="80" fill="{GREEN}"/>'
    b += f'<line x1="0" y1="{H - 80}" x2="{W}" y2="{H - 80}" {stroke()}/>'
    for x, rt in ((60, True), (250, False), (430, True), (640, True), (880, False)):
        b += wrapped(lambda cx: tree(cx, H - 40, 0.6, rt), x, W)
    b += wrapped(lambda cx: house(cx, H - 30, 90, 60, CREAM, RED), 520, W)
    return svg(W, H, b)


OW, OH = 120, 100


def bird(frame):
    # A round little bird flapping: wings up, then down.
    b = ellipse(60, 60, 34, 26, YELLOW)
    wing = "M52,54 Q30,16 14,30 Q24,52 52,62 Z" if frame == 0 else "M52,56 Q28,92 12,78 Q26,60 52,60 Z"
    b += path(wing, ORANGE)
    b = poly([(30, 56), (8, 46), (12, 72)], ORANGE) + b     # tail
    b += poly([(94, 58), (112, 64), (94, 70)], ORANGE)     # beak
    b += circle(80, 52, 7, WHITE) + circle(82, 52, 3.5, OUTLINE, outline=False)
    b += line(70, 40, 88, 46, 4)      # a cross brow, like every hazard's
    # drawn facing right, mirrored: it flies to the left, towards the plane
    return svg(OW, OH, f'<g transform="translate({OW},0) scale(-1,1)">{b}</g>')


def storm(frame):
    b = cloud(60, 42, 0.62, fill="#8c96a8")
    b += cross_face(60, 46, 16)
    bolt = [(62, 62), (48, 82), (60, 82), (52, 98), (76, 74), (62, 74), (70, 62)]
    b += poly(bolt, YELLOW if frame == 0 else WHITE)
    if frame == 1:
        b += circle(60, 80, 18, YELLOW, outline=False, extra='opacity="0.35"')
    return svg(OW, OH, b)


def rock(frame):
    # A tumbling rock: the second frame is the first turned a quarter.
    body = path("M30,92 Q8,74 16,50 Q22,24 52,20 Q86,16 100,44 Q112,74 90,92 Z", GREY)
    body += path("M36,40 Q48,30 62,32", "none", extra=f'{stroke(4, WHITE)} opacity="0.6"')
    body += cross_face(60, 62, 26)
    trail = (line(104, 44, 118, 40, 5, ORANGE) + line(108, 62, 120, 62, 5, ORANGE)
             + line(104, 80, 118, 84, 5, ORANGE))
    turn = "rotate(20 60 56) " if frame == 1 else ""
    body = f'<g transform="{turn}translate(60,56) scale(0.85) translate(-60,-56)">{body}</g>'
    return svg(OW, OH, trail + body)


def main(out):
    p = "Content/DrivePlane/"
    write(out, p + "bg.png", sky())
    for k, fn in ((1, bird), (2, storm), (3, rock)):
        for f in (0, 1):
            write(out, p + f"obs_{k}_{f + 1}.png", fn(f))


if __name__ == "__main__":
    main(sys.argv[1])
