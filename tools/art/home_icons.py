"""The home screen's button symbols: white line drawings on transparency, 160 x 160, laid on the
round coloured buttons of the scene."""

import math

from . import glyphs as G
from .svg import circle, doc, fmt, path, poly, rect, star_points

S = 160
C = S / 2
INK = "#ffffff"
LINE = dict(fill="none", stroke=INK, stroke_width=9, stroke_linecap="round", stroke_linejoin="round")


def _doc(body):
    shadow = f'<g transform="translate(0 4)" opacity="0.3" style="filter:none">{body}</g>'
    return doc(S, S, shadow.replace(INK, "#000000") + body)


def wheel():
    b = circle(C, C, 56, **LINE)
    for k in range(8):
        a = math.radians(22.5 + 45 * k)
        b += path(f"M {fmt(C)} {fmt(C)} L {fmt(C + 56 * math.cos(a))} {fmt(C + 56 * math.sin(a))}", **dict(LINE, stroke_width=6))
    b += circle(C, C, 12, fill=INK)
    b += path(poly([(C - 14, 8), (C + 14, 8), (C, 30)]), fill=INK)
    return _doc(b)


def video():
    b = rect(22, 38, 116, 84, rx=18, **LINE)
    b += path(poly([(68, 58), (68, 102), (104, 80)]), fill=INK)
    return _doc(b)


def gift():
    b = rect(30, 66, 100, 70, rx=8, **LINE)
    b += rect(22, 48, 116, 24, rx=6, **LINE)
    b += path(f"M {C} 48 L {C} 136", **LINE)
    b += path(f"M {C} 48 C 60 20 36 36 56 48 M {C} 48 C 100 20 124 36 104 48", **dict(LINE, stroke_width=7))
    return _doc(b)


def _card(x, y, w, h, rot):
    return f'<g transform="rotate({rot} {fmt(x + w / 2)} {fmt(y + h)})">' + rect(x, y, w, h, rx=10, fill="#2f7d4f", stroke=INK, stroke_width=7) + "</g>"


def faces():
    b = _card(40, 30, 64, 92, -14) + _card(58, 30, 64, 92, 12)
    b += G.suit(0, 92, 76, 34, INK)
    return _doc(b)


def backs():
    b = rect(44, 22, 72, 116, rx=12, **LINE)
    b += rect(58, 36, 44, 88, rx=6, fill="none", stroke=INK, stroke_width=5)
    b += path(f"M 58 36 L 102 124 M 102 36 L 58 124", **dict(LINE, stroke_width=4))
    return _doc(b)


def tables():
    b = f'<ellipse cx="{C}" cy="70" rx="60" ry="30" fill="none" stroke="{INK}" stroke-width="9"/>'
    b += path("M 46 92 L 38 136 M 114 92 L 122 136", **LINE)
    return _doc(b)


def avatars():
    b = circle(C, 58, 26, **LINE)
    b += path("M 34 136 C 34 96 126 96 126 136", **LINE)
    return _doc(b)


def settings():
    pts = []
    for k in range(16):
        r = 58 if k % 2 == 0 else 44
        a = math.radians(k * 22.5)
        pts.append((C + r * math.cos(a), C + r * math.sin(a)))
    b = path(poly(pts), **dict(LINE, stroke_width=8))
    b += circle(C, C, 18, **dict(LINE, stroke_width=8))
    return _doc(b)


def star():
    inner = 0.45
    return _doc(path(poly(star_points(C, C + 4, 60, 60 * inner, 5)), **LINE))


def share():
    b = circle(48, C, 14, fill=INK) + circle(112, 44, 14, fill=INK) + circle(112, 116, 14, fill=INK)
    b += path(f"M 48 {C} L 112 44 M 48 {C} L 112 116", **dict(LINE, stroke_width=7))
    return _doc(b)


def more():
    b = ""
    for i in range(3):
        for j in range(3):
            b += rect(30 + 38 * i, 30 + 38 * j, 24, 24, rx=6, fill=INK)
    return _doc(b)


def exit_():
    b = path("M 54 44 A 48 48 0 1 0 106 44", **LINE)
    b += path(f"M {C} 24 L {C} 78", **LINE)
    return _doc(b)


def app_a():
    b = rect(28, 28, 104, 104, rx=26, **LINE)
    b += G.suit(1, C, C + 4, 60, INK)
    return _doc(b)


def app_b():
    b = rect(28, 28, 104, 104, rx=26, **LINE)
    b += G.suit(2, C, C + 4, 60, INK)
    return _doc(b)


def jobs():
    names = {"wheel": wheel, "video": video, "gift": gift, "faces": faces, "backs": backs,
             "tables": tables, "avatars": avatars, "settings": settings, "star": star,
             "share": share, "more": more, "exit": exit_, "app_a": app_a, "app_b": app_b}
    return [(f"home/{n}.png", f) for n, f in names.items()]
