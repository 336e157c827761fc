"""The game's application icon: the crew's red fire truck on a round sky badge.

Drawn for the smallest size it is shown at (48 px, where one pixel is 5.3
points of this 256-point square): few shapes, outlines twice the house width,
a ladder with fat rungs and big wheels, no small faces or text.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
from menus_kit import (svg, stroke, rrect, circle, path, write, OUTLINE, RED, RED_DARK, SKY,  # noqa: E402
                       SKY_LIGHT, YELLOW, GREEN, WHITE, GREY, CREAM)
from style import OUTLINE_WIDTH  # noqa: E402

S = 256
BOLD = OUTLINE_WIDTH * 2


def bold(fill):
    return f'fill="{fill}" {stroke(BOLD)}'


def badge():
    # The ground strip is cut to the badge so the circle keeps its clean rim;
    # a white edge outside the outline keeps the badge apart from dark panels.
    return ('<defs><clipPath id="badge"><circle cx="128" cy="128" r="118"/></clipPath></defs>'
            f'<circle cx="128" cy="128" r="127" fill="{WHITE}"/>'
            f'<circle cx="128" cy="128" r="118" fill="{SKY}"/>'
            f'<g clip-path="url(#badge)"><rect x="0" y="190" width="{S}" height="{S - 190}" fill="{GREEN}" '
            f'{stroke(BOLD)}/></g>'
            f'<circle cx="128" cy="128" r="118" fill="none" {stroke(BOLD)}/>')


def truck():
    out = ""
    # rear body with a white stripe and two locker doors
    out += f'<rect x="30" y="112" width="128" height="74" rx="12" {bold(RED)}/>'
    out += rrect(40, 120, 50, 28, 6, RED_DARK, outline=False)
    out += rrect(98, 120, 50, 28, 6, RED_DARK, outline=False)
    out += rrect(34, 156, 120, 12, 4, WHITE, outline=False)
    # cab with a rounded nose, a big window and a headlight
    out += path("M150,186 L150,88 Q150,76 162,76 L196,76 Q214,76 220,100 L228,150 Q230,186 210,186 Z",
                RED, width=BOLD)
    out += f'<rect x="164" y="90" width="44" height="40" rx="10" {bold(SKY_LIGHT)}/>'
    out += f'<rect x="212" y="152" width="16" height="14" rx="5" fill="{YELLOW}" {stroke(OUTLINE_WIDTH)}/>'
    # roof light, glowing
    out += circle(186, 62, 22, YELLOW, outline=False, extra='opacity="0.55"')
    out += f'<rect x="174" y="54" width="24" height="22" rx="8" {bold(YELLOW)}/>'
    # ladder on the roof: two rails and fat rungs
    out += f'<rect x="26" y="82" width="130" height="28" rx="6" {bold(GREY)}/>'
    for x in range(40, 150, 26):
        out += f'<rect x="{x}" y="88" width="12" height="16" rx="3" fill="{CREAM}" {stroke(OUTLINE_WIDTH)}/>'
    # bumper and big wheels
    out += f'<rect x="24" y="180" width="210" height="14" rx="7" fill="{OUTLINE}"/>'
    for cx in (70, 190):
        out += circle(cx, 192, 28, OUTLINE, outline=False)
        out += f'<circle cx="{cx}" cy="192" r="13" {bold(GREY)}/>'
        out += circle(cx, 192, 4, WHITE, outline=False)
    return out


def main(outdir):
    write(outdir, "firecrew", svg(S, S, badge() + truck()))


if __name__ == "__main__":
    main(sys.argv[1])
