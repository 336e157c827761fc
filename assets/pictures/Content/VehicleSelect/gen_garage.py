"""Vehicle garage: the hangar, the four vehicles with separate wheels, the chief."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools"))
from menus_kit import *  # noqa: E402,F403

W, H = 1024, 768
FLOOR = 768 - 330        # SVG y of the back wall's foot; vehicles stand on y 180..240 (up)

# Each vehicle picture, its size and its wheel centres and radii in its own
# space (y up). The wheels are separate pictures that turn about their centre.
CAR = dict(size=(480, 260), wheels=[(100, 75), (180, 75), (379, 75)], r=38)
TRUCK2 = dict(size=(500, 250), wheels=[(118, 82), (382, 82)], r=46)
ZDJ = dict(size=(460, 210), wheels=[(154, 17), (321, 22)], r=[17, 19])
PLANE = dict(size=(440, 240), wheels=[(162, 64), (302, 73)], r=[20, 33])


def background():
    b = f'<rect width="{W}" height="{H}" fill="#d9e4ee"/>'
    # back wall: panels and three open doors onto the sky
    for x in range(0, W, 128):
        b += f'<line x1="{x}" y1="0" x2="{x}" y2="{FLOOR}" {stroke(3, "#b7c6d4")}/>'
    b += f'<rect y="0" width="{W}" height="60" fill="{RED}" {stroke()}/>'
    for x in range(-64, W + 64, 128):
        b += circle(x + 64, 30, 14, YELLOW)
    for i, x in enumerate((40, 380, 720)):
        b += rrect(x, 130, 264, FLOOR - 130 + 8, 16, SKY)
        b += cloud(x + 90, 200, 0.45) + hill(x + 180, FLOOR, 260, 60, GREEN)
        b += f'<rect x="{x}" y="{FLOOR - 12}" width="264" height="12" fill="{GREEN}"/>'
        b += rrect(x - 10, 116, 284, 28, 8, GREY_DARK)
        for k in range(3):
            b += f'<line x1="{x + 4}" y1="{150 + k * 14}" x2="{x + 260}" y2="{150 + k * 14}" {stroke(3, GREY)}/>'
    # floor: concrete apron with parking stripes
    b += f'<rect y="{FLOOR}" width="{W}" height="{H - FLOOR}" fill="#aab3bd" {stroke()}/>'
    b += f'<rect y="{FLOOR + 150}" width="{W}" height="{H - FLOOR - 150}" fill="#98a2ad"/>'
    for x in range(0, W, 256):
        b += poly([(x + 10, H - 30), (x + 130, H - 30), (x + 150, H - 50), (x + 30, H - 50)], YELLOW,
                  outline=False)
    b += f'<rect y="{FLOOR + 10}" width="{W}" height="10" fill="{YELLOW}"/>'
    # hoses and a helmet rack on the wall, well above the vehicles
    b += circle(340, 90, 0, WHITE, outline=False)
    return svg(W, H, b)


def shadow(w, h, y):
    return ellipse(w / 2, h - y, w * 0.42, 9, OUTLINE, outline=False, extra='opacity="0.2"')


def car_close():
    w, h = CAR["size"]
    wx = [x for x, _ in CAR["wheels"]]
    ground = up(h, CAR["wheels"][0][1]) + CAR["r"]
    b = shadow(w, h, 37)
    b += ladder_truck(w, 45, wx, CAR["r"], ground, 335)
    return svg(w, h, b)


def truck2_frame(phase):
    w, h = TRUCK2["size"]
    return svg(w, h, tank_truck(w, 20, 166, phase=phase))


def zdj_close():
    w, h = ZDJ["size"]
    b = shadow(w, h, 1)
    for (x, y), r in zip(ZDJ["wheels"], ZDJ["r"]):
        b += rrect(x - 5, 120, 10, up(h, y) - 120, 4, GREY_DARK)
    b += jet_plane(w, h)
    return svg(w, h, b)


def plane_close():
    w, h = PLANE["size"]
    b = shadow(w, h, 40)
    for (x, y), r in zip(PLANE["wheels"], PLANE["r"]):
        b += poly([(x - 6, 120), (x + 6, 120), (x + 4, up(h, y)), (x - 4, up(h, y))], GREY_DARK)
    b += group(propeller_plane(w, 170), 0, 0)
    return svg(w, h, b)


def wheel_pic(r):
    s = 2 * r + 6
    return svg(s, s, wheel(s / 2, s / 2, r))


def santa():
    w, h = 150, 210
    b = rrect(30, 120, 90, 86, 24, RED)                       # coat
    b += rrect(30, 150, 90, 12, 4, YELLOW, outline=False)     # reflective band
    b += rrect(68, 120, 14, 86, 0, WHITE, outline=False, extra='opacity="0.6"')
    b += circle(75, 82, 42, SKIN)
    b += path("M40,92 Q75,160 110,92 Q100,118 75,120 Q50,118 40,92 Z", WHITE)   # beard
    b += happy_face(75, 78, 40)
    b += ellipse(75, 46, 58, 10, RED_DARK)                    # helmet brim
    b += path("M30,46 Q32,4 75,2 Q118,4 120,46 Z", RED)
    b += circle(75, 26, 11, YELLOW)
    b += circle(30, 150, 13, SKIN) + circle(124, 128, 13, SKIN)  # hands, one waving
    return svg(w, h, b)


def main(out):
    p = "Content/VehicleSelect/"
    write(out, p + "bg.png", background())
    write(out, p + "car_close.png", car_close())
    write(out, p + "car_wheel.png", wheel_pic(CAR["r"]))
    write(out, p + "truck2_close.png", truck2_frame(0))
    write(out, p + "truck2_wheel.png", wheel_pic(TRUCK2["r"]))
    write(out, p + "zdj_close.png", zdj_close())
    write(out, p + "zdj_wheel_l.png", wheel_pic(ZDJ["r"][0]))
    write(out, p + "zdj_wheel_r.png", wheel_pic(ZDJ["r"][1]))
    write(out, p + "plane_close.png", plane_close())
    write(out, p + "plane_wheel_l.png", wheel_pic(PLANE["r"][0]))
    write(out, p + "plane_wheel_r.png", wheel_pic(PLANE["r"][1]))
    write(out, p + "santa.png", santa())


if __name__ == "__main__":
    main(sys.argv[1])
