"""The dress-up scene's finish page, its picker frame, category buttons,
balloons and the people waiting to be rescued (Content/FinishPage/)."""
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools"))
from ui_kit import (svg, write, rrect, circle, path, ellipse, stroke, person, star_path, up,  # noqa: E402
                    happy_face, flame, OUTLINE, RED, RED_DARK, SKY, SKY_LIGHT, SKY_DARK, YELLOW,
                    ORANGE, GREEN, GREEN_DARK, WHITE, CREAM, GREY, GREY_DARK, NAVY, SKIN, BROWN,
                    PURPLE, PURPLE_LIGHT, PINK)

W, H = 1024, 768
# Where the worn glasses land on the picture, in its own space (y up): the
# fire fighter's eyes are drawn there.
EYES = (525, 425)


def firefighter(cx, eye_y):
    """A big smiling fire fighter whose eyes are at (cx, eye_y), SVG space."""
    head_r = 95
    head_cy = eye_y + 10
    out = ""
    body_top = head_cy + head_r - 10
    out += rrect(cx - 150, body_top, 300, 330, 90, RED)                       # coat
    out += rrect(cx - 150, body_top + 150, 300, 26, 0, YELLOW, outline=False)  # reflective band
    out += f'<line x1="{cx}" y1="{body_top + 20}" x2="{cx}" y2="{body_top + 330}" {stroke(5)}/>'
    out += circle(cx, head_cy, head_r, SKIN)
    out += circle(cx - 40, eye_y, 11, OUTLINE, outline=False) + circle(cx + 40, eye_y, 11, OUTLINE, outline=False)
    out += f'<path d="M{cx - 45},{eye_y + 40} Q{cx},{eye_y + 80} {cx + 45},{eye_y + 40}" fill="none" {stroke(7)}/>'
    out += circle(cx - 62, eye_y + 35, 14, PINK, outline=False, extra='opacity="0.6"')
    out += circle(cx + 62, eye_y + 35, 14, PINK, outline=False, extra='opacity="0.6"')
    out += path(f"M{cx - head_r + 5},{head_cy - 25} Q{cx},{head_cy - head_r - 40} {cx + head_r - 5},{head_cy - 25} "
                f"Q{cx},{head_cy - 70} {cx - head_r + 5},{head_cy - 25} Z", BROWN)
    return out


def finish_bg():
    """A party under a sunny sky: bunting, confetti, the fire fighter in the
    middle. Edges are more of the same so wide screens can crop them."""
    rng = random.Random(5)
    out = f'<rect width="{W}" height="{H}" fill="{SKY}"/>'
    for r, col in ((700, SKY_LIGHT), (520, SKY), (340, SKY_LIGHT)):
        out += circle(W / 2, H + 120, r, col, outline=False, extra='opacity="0.5"')
    out += f'<rect y="620" width="{W}" height="148" fill="{GREEN}"/>'
    out += f'<path d="M0,620 L{W},620" {stroke()}/>'
    # bunting
    out += f'<path d="M-10,40 Q{W / 2},140 {W + 10},40" fill="none" {stroke(4)}/>'
    cols = (RED, YELLOW, GREEN, SKY_DARK, ORANGE, PURPLE)
    for i in range(17):
        t = i / 16
        x = -10 + t * (W + 20)
        y = 40 + 4 * 100 * t * (1 - t) * 0.5 * 2 * 0.5 * 2 / 2
        out += path(f"M{x - 22},{y} L{x + 22},{y + 2} L{x},{y + 46} Z", cols[i % len(cols)], width=3)
    for _ in range(60):
        x, y = rng.uniform(0, W), rng.uniform(120, 600)
        if abs(x - W / 2) < 200 and y > 220:
            continue
        out += rrect(x, y, 10, 18, 3, cols[rng.randrange(len(cols))], outline=False,
                     extra=f'transform="rotate({rng.randint(0, 180)} {x} {y})"')
    for x, y in ((120, 200), (900, 180), (200, 480), (840, 470)):
        out += f'<path d="{star_path(x, y, 30, 13)}" fill="{YELLOW}" {stroke(3)}/>'
    out += firefighter(EYES[0], up(H, EYES[1]))
    return svg(W, H, out)


def frame():
    """The picker's panel; drawn for a nine-slice whose caps are a third of
    each side, so the rounded corners and border stay in the corners."""
    s = 240
    return svg(s, s, rrect(4, 4, s - 8, s - 8, 48, CREAM, extra='fill-opacity="0.96"')
               + rrect(18, 18, s - 36, s - 36, 36, "none", outline=False,
                       extra=f'stroke="{SKY}" stroke-width="6"'))


def category_button(icon, selected):
    s = 120
    ring = YELLOW if selected else WHITE
    fill = ORANGE if selected else SKY
    return svg(s, s, circle(60, 63, 54, SKY_DARK if not selected else RED_DARK, outline=False)
               + circle(60, 60, 54, fill)
               + f'<circle cx="60" cy="60" r="47" fill="none" stroke="{ring}" stroke-width="5"/>'
               + icon(60, 60))


def icon_hat(cx, cy):
    return (path(f"M{cx - 34},{cy + 10} Q{cx - 30},{cy - 32} {cx},{cy - 34} Q{cx + 30},{cy - 32} {cx + 34},{cy + 10} Z", RED)
            + rrect(cx - 44, cy + 6, 88, 14, 7, RED_DARK)
            + path(f"M{cx},{cy - 22} L{cx + 10},{cy - 4} L{cx - 10},{cy - 4} Z", YELLOW, width=3))


def icon_extras(cx, cy):
    return (f'<path d="{star_path(cx - 8, cy - 4, 30, 13)}" fill="{YELLOW}" {stroke(4)}/>'
            + circle(cx + 22, cy + 20, 14, PINK) + circle(cx - 24, cy + 26, 8, GREEN))


def icon_person(cx, cy):
    return person(cx, cy + 40, 82, GREEN, BROWN, wave=True)


def icon_glasses(cx, cy):
    return (circle(cx - 20, cy, 16, SKY_LIGHT) + circle(cx + 20, cy, 16, SKY_LIGHT)
            + f'<path d="M{cx - 4},{cy - 2} Q{cx},{cy - 8} {cx + 4},{cy - 2}" fill="none" {stroke(4)}/>'
            + f'<path d="M{cx - 36},{cy - 4} L{cx - 44},{cy - 12} M{cx + 36},{cy - 4} L{cx + 44},{cy - 12}" {stroke(4)}/>')


def balloon(i):
    rng = random.Random(100 + i)
    cols = (RED, YELLOW, GREEN, SKY, ORANGE, PURPLE, PINK, SKY_DARK, RED_DARK)
    col = cols[i % len(cols)]
    w, h = 100, 170
    out = f'<path d="M50,118 Q{40 + rng.randint(0, 20)},140 50,168" fill="none" {stroke(3)}/>'
    out += ellipse(50, 62, 42, 54, col)
    out += path("M44,118 L56,118 L50,110 Z", col, width=3)
    out += ellipse(36, 42, 9, 16, WHITE, outline=False, extra='opacity="0.5" transform="rotate(25 36 42)"')
    if i % 3 == 0:
        out += happy_face(50, 66, 28)
    elif i % 3 == 1:
        out += f'<path d="{star_path(50, 66, 16, 7)}" fill="{WHITE}" opacity="0.8"/>'
    return svg(w, h, out)


def rescue_person(k):
    """People waving for help from a window or ready to jump."""
    shirts = (YELLOW, GREEN, PINK, SKY_DARK)
    hairs = (BROWN, OUTLINE, ORANGE, BROWN)
    return svg(90, 120, person(45, 118, 108, shirts[k], hairs[k], wave=True))


def main(out):
    write(out, "Content/FinishPage/bg.png", finish_bg())
    write(out, "Content/FinishPage/frame.png", frame())
    # Each button shows what its picker holds. The "glass" button opens the
    # characters and the "person" button opens the glasses, so their icons
    # follow the picker, not the file name.
    icons = {"hat": icon_hat, "extras": icon_extras, "glass": icon_person, "person": icon_glasses}
    for name, icon in icons.items():
        write(out, f"Content/FinishPage/{name}.png", category_button(icon, False))
        write(out, f"Content/FinishPage/{name}_s.png", category_button(icon, True))
    for i in range(17):
        write(out, f"Content/FinishPage/qiuqiu/qiqiu_{i}.png", balloon(i))
    for k in range(4):
        write(out, f"Content/FinishPage/Rescue/p_{k + 1}.png", rescue_person(k))


if __name__ == "__main__":
    main(sys.argv[1])
