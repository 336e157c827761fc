"""Particle textures: soft white shapes that the particle colours tint, and
the big fire's flame, drawn in its own colours (the tint only warms it)."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from ui_kit import svg, write, star_path  # noqa: E402
import menus_kit  # noqa: E402


def soft(size, stops, shape):
    grad = ('<defs><radialGradient id="g" cx="50%" cy="50%" r="50%">'
            + "".join(f'<stop offset="{o}" stop-color="#ffffff" stop-opacity="{a}"/>' for o, a in stops)
            + "</radialGradient></defs>")
    return svg(size, size, grad + shape)


def big_flame(size=96):
    """The fire pictures' red-orange-yellow flame, without the outline, its edge
    softened a little so that a heap of them reads as one wall of fire."""
    blur = ('<defs><filter id="soft" x="-10%" y="-10%" width="120%" height="120%">'
            '<feGaussianBlur stdDeviation="1.2"/></filter></defs>')
    body = menus_kit.flame(size / 2, size - 3, size * 0.8, size * 0.92, outline=False)
    return svg(size, size, blur + f'<g filter="url(#soft)">{body}</g>')


def fire_wall(width=640, height=160):
    """The big fire's body: a row of the same flames heaped into a wall, solid
    from a little below its tongues to the bottom, so that it is drawn once,
    unblended, where hundreds of flames used to pile up. Its edges are the
    flames' own; the moving flames are drawn over its top."""
    from style import RED, ORANGE, YELLOW  # noqa: E402
    body = f'<rect x="0" y="{height * 0.55}" width="{width}" height="{height * 0.45}" fill="{RED}"/>'
    rows = [(0.0, 120, 118, 10), (30.0, 100, 92, 11), (12.0, 80, 64, 12)]  # offset, w, h, count
    for offset, w, h, count in rows:
        step = width / count
        for i in range(count):
            cx = offset + step * (i + 0.5) + (7 if i % 2 else -5)
            tall = h * (1.0 + 0.12 * ((i * 7) % 3 - 1))
            body += menus_kit.flame(cx, height + 6, w, tall, frame=i % 3, outline=False)
    # The wall runs on past both sides of the screen: flames wrap round.
    return svg(width, height, body)


def main(out):
    write(out, "Particle/dot.png", soft(32, [(0, 1), (0.5, 0.6), (1, 0)],
                                        '<circle cx="16" cy="16" r="16" fill="url(#g)"/>'))
    write(out, "Particle/smoke.png", soft(64, [(0, 0.9), (0.6, 0.45), (1, 0)],
                                          '<circle cx="32" cy="32" r="32" fill="url(#g)"/>'))
    # Taller than wide and brightest low down, like the body of a flame.
    write(out, "Particle/flame.png", soft(64, [(0, 1), (0.45, 0.75), (1, 0)],
                                          '<ellipse cx="32" cy="36" rx="24" ry="28" fill="url(#g)"/>'))
    write(out, "Particle/bigflame.png", big_flame())
    write(out, "Particle/firewall.png", fire_wall())
    write(out, "Particle/star.png", svg(32, 32,
          f'<path d="{star_path(16, 17, 15, 6.5)}" fill="#ffffff" stroke="#ffffff" '
          f'stroke-width="2" stroke-linejoin="round"/>'
          '<circle cx="16" cy="16" r="4" fill="#ffffff"/>'))
    write(out, "Particle/drop.png", svg(16, 24,
          '<path d="M8,1 C12,8 15,12 15,16 A7,7 0 0 1 1,16 C1,12 4,8 8,1 Z" fill="#ffffff" '
          'fill-opacity="0.9"/><ellipse cx="5.5" cy="16" rx="1.6" ry="3" fill="#ffffff"/>'))


if __name__ == "__main__":
    main(sys.argv[1])
