"""The fortune wheel: the prize ring, the multiplier disc, the pointer, the rays shown at an award
and the gesture hint. Sector j of both wheels is centred 45 j degrees anticlockwise from the top,
where the pointer stands: a wheel turned by -45 j degrees brings sector j under the pointer,
which is the sector the game pays. Fills are flat so a pixel under the pointer names its sector.
"""

import math

from .svg import circle, doc, fmt, lin_grad, path, rad_grad, rect

# The first wheel's sector colours, by label index; the game's screen test reads them back.
OUTER_COLOURS = ["#C62828", "#EF6C00", "#2E7D32", "#1565C0", "#6A1B9A", "#00838F", "#AD1457", "#8D6E00"]
# The second wheel's values and their colours.
INNER_VALUES = ["2", "10", "2", "3", "2", "5", "2", "3"]
INNER_COLOURS = {"2": "#E9D8A6", "3": "#A5D6A7", "5": "#81D4FA", "10": "#FFAB91"}
GOLD = [(0, "#fff1b0"), (0.45, "#f2c232"), (1, "#a8741a")]

OUTER = 720
INNER = 360


def _pt(c, r, deg):
    a = math.radians(deg)
    return c + r * math.cos(a), c - r * math.sin(a)


def _wedge(c, r0, r1, a0, a1):
    """A ring sector between radii r0 < r1 from angle a0 to a1 (degrees, anticlockwise)."""
    x0, y0 = _pt(c, r1, a0)
    x1, y1 = _pt(c, r1, a1)
    d = f"M {fmt(x0)} {fmt(y0)} A {fmt(r1)} {fmt(r1)} 0 0 0 {fmt(x1)} {fmt(y1)} "
    if r0 <= 0:
        return d + f"L {fmt(c)} {fmt(c)} Z"
    x2, y2 = _pt(c, r0, a1)
    x3, y3 = _pt(c, r0, a0)
    return d + f"L {fmt(x2)} {fmt(y2)} A {fmt(r0)} {fmt(r0)} 0 0 1 {fmt(x3)} {fmt(y3)} Z"


def outer_svg():
    c = OUTER / 2
    defs = lin_grad("rim", GOLD, 0, 0, 0, 1)
    body = circle(c, c + 8, 352, fill="#000000", fill_opacity=0.3)
    body += circle(c, c, 352, fill="url(#rim)", stroke="#6e4a0c", stroke_width=4)
    for j, colour in enumerate(OUTER_COLOURS):
        centre = 90 + 45 * j
        body += path(_wedge(c, 0, 326, centre - 22.5, centre + 22.5), fill=colour)
    # Gold dividers and pegs on the sector edges.
    for j in range(8):
        edge = 90 + 45 * j + 22.5
        x0, y0 = _pt(c, 150, edge)
        x1, y1 = _pt(c, 326, edge)
        body += path(f"M {fmt(x0)} {fmt(y0)} L {fmt(x1)} {fmt(y1)}", stroke="#f2c232", stroke_width=5)
        px, py = _pt(c, 339, edge)
        body += circle(px, py, 8, fill="#fff6d0", stroke="#8a5e10", stroke_width=2)
    body += circle(c, c, 326, fill="none", stroke="#7a520c", stroke_width=3)
    return doc(OUTER, OUTER, body, defs)


def inner_svg():
    c = INNER / 2
    defs = lin_grad("rim2", GOLD, 0, 0, 0, 1)
    defs += rad_grad("hub", [(0, "#fff6d0"), (0.6, "#f2c232"), (1, "#a8741a")], cx=0.45, cy=0.4, r=0.6)
    body = circle(c, c + 5, 176, fill="#000000", fill_opacity=0.35)
    body += circle(c, c, 176, fill="url(#rim2)", stroke="#6e4a0c", stroke_width=3)
    for j, v in enumerate(INNER_VALUES):
        centre = 90 + 45 * j
        body += path(_wedge(c, 0, 162, centre - 22.5, centre + 22.5), fill=INNER_COLOURS[v])
    for j in range(8):
        edge = 90 + 45 * j + 22.5
        x1, y1 = _pt(c, 162, edge)
        body += path(f"M {fmt(c)} {fmt(c)} L {fmt(x1)} {fmt(y1)}", stroke="#b8862b", stroke_width=3)
    body += circle(c, c, 50, fill="url(#hub)", stroke="#7a520c", stroke_width=4)
    body += circle(c, c, 16, fill="#7a520c")
    return doc(INNER, INNER, body, defs)


def pointer_svg():
    w, h = 160, 200
    defs = lin_grad("pg", GOLD, 0, 0, 1, 1)
    tri = "M 24 58 L 136 58 L 80 192 Z"
    body = path(tri, fill="#000000", fill_opacity=0.3, transform="translate(0 6)")
    body += path(tri, fill="url(#pg)", stroke="#6e4a0c", stroke_width=5, stroke_linejoin="round")
    body += circle(80, 58, 46, fill="url(#pg)", stroke="#6e4a0c", stroke_width=5)
    body += circle(80, 58, 18, fill="#C62828", stroke="#6e4a0c", stroke_width=3)
    return doc(w, h, body, defs)


def rays_svg():
    s = 900
    c = s / 2
    defs = rad_grad("glow", [(0, "#fff3b0", 0.9), (0.55, "#f2c232", 0.35), (1, "#f2c232", 0)])
    body = ""
    for k in range(16):
        a0 = k * 22.5
        body += path(_wedge(c, 0, 450, a0 - 5, a0 + 5), fill="url(#glow)")
    body += circle(c, c, 300, fill="url(#glow)")
    return doc(s, s, body, defs)


def hand_svg():
    """A pointing finger with a tap ring: press here."""
    s = 220
    body = circle(96, 60, 44, fill="none", stroke="#ffffff", stroke_width=8, stroke_opacity=0.8)
    glove = (
        "M 84 60 C 84 46 108 46 108 60 L 108 118 C 110 106 132 104 134 120 C 136 110 156 108 158 124 "
        "C 160 116 180 116 180 132 L 180 170 C 180 196 160 212 134 212 L 112 212 "
        "C 92 212 80 204 70 188 L 44 146 C 38 134 52 124 62 132 L 84 152 Z"
    )
    body += path(glove, fill="#000000", fill_opacity=0.3, transform="translate(4 6)")
    body += path(glove, fill="#ffffff", stroke="#3a2a10", stroke_width=6, stroke_linejoin="round")
    return doc(s, s, body)


def jobs():
    return [
        ("wheel/outer.png", outer_svg),
        ("wheel/inner.png", inner_svg),
        ("wheel/pointer.png", pointer_svg),
        ("wheel/rays.png", rays_svg),
        ("wheel/hand.png", hand_svg),
    ]
