"""Title screen: the background and its round buttons."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools"))
from menus_kit import *  # noqa: E402,F403

W, H = 1024, 768


def background():
    b = f'<rect width="{W}" height="{H}" fill="{SKY}"/>'
    b += f'<rect y="{H * 0.55}" width="{W}" height="{H}" fill="{SKY_LIGHT}" opacity="0.5"/>'
    b += sun(900, 95, 48)
    b += cloud(170, 110, 0.9) + cloud(640, 70, 0.7) + cloud(-40, 300, 0.8) + cloud(1080, 300, 0.8)
    # far hills run past both edges so wide screens see more of the same
    for cx, w, h in ((-60, 500, 90), (300, 600, 70), (720, 560, 95), (1100, 500, 80)):
        b += hill(cx, 560, w, h, GREEN_DARK)
    b += f'<rect y="540" width="{W}" height="{H - 540}" fill="{GREEN}" {stroke()}/>'
    # fire station on the left, doors open
    b += rrect(30, 330, 250, 215, 10, RED)
    b += poly([(14, 340), (155, 262), (296, 340)], RED_DARK)
    b += circle(155, 312, 24, YELLOW) + star(155, 312, 15, RED, outline=False)
    for i in range(2):
        b += rrect(52 + i * 116, 390, 96, 155, 10, GREY_DARK)
        for k in range(4):
            b += f'<line x1="{56 + i * 116}" y1="{405 + k * 34}" x2="{144 + i * 116}" y2="{405 + k * 34}" {stroke(3, GREY)}/>'
    # tower with a bell
    b += rrect(240, 250, 60, 100, 8, RED)
    b += poly([(232, 256), (270, 214), (308, 256)], RED_DARK)
    b += circle(270, 292, 16, YELLOW)
    # a happy truck parked at the right, below the middle
    b += group(ladder_truck(380, 74, [79, 144, 306], 30, 198, 265, with_wheels=True), 620, 420)
    # road
    b += f'<rect y="640" width="{W}" height="70" fill="{ASPHALT}" {stroke()}/>'
    for x in range(16, W, 128):
        b += rrect(x, 670, 64, 10, 5, WHITE, outline=False)
    # flowers
    for x in (350, 420, 560, 1000, 20):
        b += circle(x, 600, 9, PINK) + circle(x, 600, 4, YELLOW, outline=False)
    b += tree(360, 545, 0.9) + tree(560, 545, 0.75, round_top=False)
    # the title badge: a helmet with a star, high in the middle
    b += ellipse(512, 205, 150, 22, RED_DARK)
    b += path("M382,205 Q382,70 512,65 Q642,70 642,205 Z", RED)
    b += path("M512,70 L512,200", "none", extra=f'{stroke(10, RED_DARK)}')
    b += circle(512, 150, 40, YELLOW) + star(512, 150, 28, RED)
    b += rrect(420, 95, 30, 60, 14, WHITE, outline=False, extra='opacity="0.35"')
    return svg(W, H, b)


def round_button(size, fill, icon):
    r = size / 2 - 4
    c = size / 2
    b = circle(c, c + 3, r, OUTLINE, outline=False)
    b += circle(c, c, r - 1, fill)
    b += circle(c, c, r - 10, "none", outline=False, extra=f'stroke="{WHITE}" stroke-width="4" opacity="0.5"')
    b += icon
    return svg(size, size, b)


def play():
    s = 220
    icon = poly([(88, 62), (88, 158), (166, 110)], WHITE)
    icon += rrect(52, 44, 26, 20, 10, WHITE, outline=False, extra='opacity="0.35"')
    return round_button(s, GREEN, icon)


def speaker(on):
    ic = poly([(30, 50), (46, 50), (66, 32), (66, 88), (46, 70), (30, 70)], WHITE)
    if on:
        for r in (16, 30):
            ic += f'<path d="M{72 + r * 0.1},{60 - r} A{r},{r} 0 0 1 {72 + r * 0.1},{60 + r}" fill="none" {stroke(7, WHITE)}/>'
    else:
        ic += line(76, 44, 100, 76, 9, RED) + line(100, 44, 76, 76, 9, RED)
    return round_button(120, SKY_DARK if on else GREY, ic)


def moregames():
    ic = ""
    for i, col in enumerate((RED, YELLOW, GREEN, PINK)):
        ic += rrect(30 + (i % 2) * 32, 30 + (i // 2) * 32, 28, 28, 7, col)
    return round_button(120, ORANGE, ic)


def privacy():
    ic = path("M50,22 L78,32 Q78,70 50,82 Q22,70 22,32 Z", WHITE)
    ic += rrect(40, 46, 20, 18, 4, SKY_DARK) + f'<path d="M44,46 L44,40 Q50,32 56,40 L56,46" fill="none" {stroke(4)}/>'
    return round_button(100, NAVY, ic)


def main(out):
    p = "Content/HomePage/"
    write(out, p + "startpage.jpg", background())
    write(out, p + "play.png", play())
    write(out, p + "sound_on.png", speaker(True))
    write(out, p + "sound_off.png", speaker(False))
    write(out, p + "moregames.png", moregames())
    write(out, p + "privacy.png", privacy())


if __name__ == "__main__":
    main(sys.argv[1])
