"""Trump emblems, badges and small signs, all 256 x 256 on transparency."""

import math

from . import glyphs as G
from .svg import circle, doc, fmt, lin_grad, path, poly, rad_grad, rect, star_points

S = 256
C = S / 2

SUIT_COLOURS = ["#c8102e", "#161616", "#c8102e", "#161616"]
GOLD = [(0, "#fff1b0"), (0.45, "#f2c232"), (1, "#a8741a")]


def _badge(light=True):
    defs = rad_grad("face", [(0, "#ffffff"), (1, "#efe6cf")] if light else [(0, "#2c4474"), (1, "#141f3a")], cx=0.5, cy=0.38, r=0.65)
    defs += lin_grad("rim", GOLD, 0, 0, 0, 1)
    body = circle(C, C + 3, 118, fill="#000000", fill_opacity=0.25)
    body += circle(C, C, 118, fill="url(#rim)")
    body += circle(C, C, 104, fill="url(#face)", stroke="#8a6414", stroke_width=2)
    body += circle(C, C, 96, fill="none", stroke="#c9a23a", stroke_width=1.5, stroke_opacity=0.8)
    return defs, body


def hokm_svg(code):
    if code < 4:
        defs, body = _badge(True)
        body += G.suit(code, C, C + 2, 132, SUIT_COLOURS[code])
        return doc(S, S, body, defs)
    defs, body = _badge(False)
    # Four faint suits round the edge: every suit counts the same when there is no trump.
    for k, s in enumerate((0, 1, 2, 3)):
        a = math.radians(-135 + 90 * k)
        body += G.suit(s, C + 80 * math.cos(a), C + 80 * math.sin(a), 19, "#8ea3cf", extra='fill-opacity="0.55"')
    colour = {4: "#5fd68a", 5: "#ff9a4a", 6: "#ff7aa2"}[code]
    if code == 4:
        body += _arrow(C, C, 110, up=True, colour=colour)
    elif code == 5:
        body += _arrow(C, C, 110, up=False, colour=colour)
    else:
        # Ace stays on top, the rest run downwards.
        body += G.rank("A", C - 34, C - 40, 80, 14, "#f2c94c", "round", "round")
        body += _arrow(C + 36, C, 104, up=False, colour=colour, width=32)
    return doc(S, S, body, defs)


def _arrow(cx, cy, length, up, colour, width=44):
    h = length / 2
    head = width * 1.15
    pts = [
        (cx, cy - h), (cx + head, cy - h + head), (cx + width / 3.2, cy - h + head),
        (cx + width / 3.2, cy + h), (cx - width / 3.2, cy + h), (cx - width / 3.2, cy - h + head),
        (cx - head, cy - h + head),
    ]
    if not up:
        pts = [(x, 2 * cy - y) for x, y in pts]
    return path(poly(pts), fill=colour, stroke="#0d1428", stroke_width=4, stroke_linejoin="round")


def crown_svg():
    defs = lin_grad("gold", GOLD, 0, 0, 0, 1) + lin_grad("band", [(0, "#f7d768"), (1, "#9c6a14")], 0, 0, 0, 1)
    l, r, base, top = 34, 222, 178, 64
    pts = [(l, base), (l - 6, top + 26), (76, 126), (96, top + 6), (128, 118), (160, top + 6), (180, 126), (r + 6, top + 26), (r, base)]
    body = path(poly([(x, y + 5) for x, y in pts]), fill="#000000", fill_opacity=0.25)
    body += path(poly(pts), fill="url(#gold)", stroke="#6e4a0c", stroke_width=5, stroke_linejoin="round")
    body += rect(l - 4, base - 8, r - l + 8, 40, 8, fill="url(#band)", stroke="#6e4a0c", stroke_width=5)
    for x, y in ((l - 6, top + 26), (96, top + 6), (160, top + 6), (r + 6, top + 26)):
        body += circle(x, y - 8, 11, fill="url(#gold)", stroke="#6e4a0c", stroke_width=4)
    body += path(poly(star_points(128, top - 18, 18, 8, 4)), fill="#fff1b0", stroke="#6e4a0c", stroke_width=3, stroke_linejoin="round")
    for x, colour in ((76, "#2f6fd6"), (128, "#d0243a"), (180, "#1f9a5a")):
        body += circle(x, base + 12, 10, fill=colour, stroke="#4a300a", stroke_width=3)
        body += circle(x - 3, base + 9, 3, fill="#ffffff", fill_opacity=0.7)
    body += path(f"M {l + 14} {base - 24} L {r - 14} {base - 24}", stroke="#fff6c8", stroke_width=3, stroke_opacity=0.6, stroke_linecap="round")
    return doc(S, S, body, defs)


def turn_svg():
    defs = (
        '<filter id="glow" x="-20%" y="-20%" width="140%" height="140%">'
        '<feGaussianBlur stdDeviation="7"/></filter>'
    )
    body = circle(C, C, 102, fill="none", stroke="#ffd84a", stroke_width=18, filter="url(#glow)", opacity=0.9)
    body += circle(C, C, 102, fill="none", stroke="#ffe98a", stroke_width=8)
    body += circle(C, C, 102, fill="none", stroke="#ffffff", stroke_width=2.5, stroke_opacity=0.9)
    # A small pointer at the top, so the marker also reads where the ring is hidden.
    body += path(poly([(C - 16, 4), (C + 16, 4), (C, 26)]), fill="#ffe98a", stroke="#b8860b", stroke_width=2.5, stroke_linejoin="round")
    return doc(S, S, body, defs)


def not_allowed_svg():
    r, w = 100, 26
    a = math.radians(45)
    x, y = r * math.cos(a), r * math.sin(a)
    bar = f"M {fmt(C - x)} {fmt(C - y)} L {fmt(C + x)} {fmt(C + y)}"
    body = circle(C, C, r, fill="#ffffff", fill_opacity=0.3)
    # A dark edge keeps the red sign visible over red cards.
    body += circle(C, C, r, fill="none", stroke="#5a0000", stroke_width=w + 8)
    body += path(bar, stroke="#5a0000", stroke_width=w + 8)
    body += circle(C, C, r, fill="none", stroke="#e0201c", stroke_width=w)
    body += path(bar, stroke="#e0201c", stroke_width=w)
    return doc(S, S, body)


def coin_svg():
    defs = lin_grad("gold", GOLD, 0.2, 0, 0.8, 1)
    defs += lin_grad("inner", [(0, "#c48a1c"), (0.5, "#f0c23c"), (1, "#fff0a6")], 0.2, 0, 0.8, 1)
    body = circle(C, C + 6, 112, fill="#000000", fill_opacity=0.25)
    body += circle(C, C, 112, fill="url(#gold)", stroke="#7a520c", stroke_width=5)
    body += circle(C, C, 88, fill="url(#inner)", stroke="#8a5e10", stroke_width=3)
    # Milled edge.
    for i in range(40):
        ang = math.radians(i * 9)
        body += path(
            f"M {fmt(C + 96 * math.cos(ang))} {fmt(C + 96 * math.sin(ang))} L {fmt(C + 106 * math.cos(ang))} {fmt(C + 106 * math.sin(ang))}",
            stroke="#a87414", stroke_width=3, stroke_linecap="round",
        )
    inner = math.cos(math.radians(45)) / math.cos(math.radians(22.5))
    body += path(poly(star_points(C, C, 60, 60 * inner, 8)), fill="url(#gold)", stroke="#7a520c", stroke_width=4, stroke_linejoin="round")
    body += circle(C, C, 20, fill="#fff0a6", stroke="#7a520c", stroke_width=3)
    body += path("M 60 92 C 80 58 118 44 150 48", fill="none", stroke="#ffffff", stroke_width=8, stroke_opacity=0.45, stroke_linecap="round")
    return doc(S, S, body, defs)
