"""Six card backs: a white margin, a patterned field and a small centre medallion."""

import math

from . import glyphs as G
from .cards import H, RADIUS, W
from .svg import circle, doc, fmt, group, path, poly, rect, star_points

INNER = 11  # width of the plain margin round the pattern


def _pattern(pid, size, body, w=None, h=None, transform=None):
    t = f' patternTransform="{transform}"' if transform else ""
    return (
        f'<pattern id="{pid}" patternUnits="userSpaceOnUse" width="{fmt(w or size)}" '
        f'height="{fmt(h or size)}"{t}>{body}</pattern>'
    )


def _octagram(cx, cy, r):
    inner = math.cos(math.radians(45)) / math.cos(math.radians(22.5))
    return poly(star_points(cx, cy, r, r * inner, 8))


def _lattice():
    t = 18
    body = rect(0, 0, t, t, fill="#1e4d9e")
    body += path(f"M 0 0 L {t} {t} M {t} 0 L 0 {t}", stroke="#7fa6e6", stroke_width=1.6)
    body += path(poly([(t / 2, t / 2 - 3), (t / 2 + 3, t / 2), (t / 2, t / 2 + 3), (t / 2 - 3, t / 2)]), fill="#dfe9fb")
    pat = _pattern("pat", t, body)
    med = _oval_medallion("#1e4d9e", "#dfe9fb", "#7fa6e6", G.SPADES, "#dfe9fb")
    return pat, "#ffffff", "#1e4d9e", med


def _red():
    t = 22
    body = rect(0, 0, t, t, fill="#b0182c")
    # Four-petal rosettes on a square grid, small dots between them.
    c = t / 2
    for a in (0, 90, 180, 270):
        body += group(path("M 0 0 C 3 -3 6 -3 7 0 C 6 3 3 3 0 0 Z", fill="#f2b8bf"), transform=f"translate({c} {c}) rotate({a})")
    for x, y in ((0, 0), (t, 0), (0, t), (t, t)):
        body += circle(x, y, 1.8, fill="#e88a95")
    pat = _pattern("pat", t, body)
    med = _oval_medallion("#b0182c", "#fbe4e7", "#e88a95", G.HEARTS, "#fbe4e7")
    return pat, "#ffffff", "#b0182c", med


def _persian_star():
    t = 40
    body = rect(0, 0, t, t, fill="#0f5a3c")
    line = dict(fill="none", stroke="#c8a44a", stroke_width=1.4, stroke_linejoin="round")
    body += path(_octagram(t / 2, t / 2, 15), fill="#1c7a52", stroke="#c8a44a", stroke_width=1.4, stroke_linejoin="round")
    body += path(_octagram(t / 2, t / 2, 7), fill="#e6d08a")
    # Crosses between the stars, split over the four corners of the tile.
    for x, y in ((0, 0), (t, 0), (0, t), (t, t)):
        body += path(poly([(x - 5, y - 9), (x + 5, y - 9), (x + 5, y - 5), (x + 9, y - 5), (x + 9, y + 5), (x + 5, y + 5),
                           (x + 5, y + 9), (x - 5, y + 9), (x - 5, y + 5), (x - 9, y + 5), (x - 9, y - 5), (x - 5, y - 5)]), **line)
    pat = _pattern("pat", t, body, transform="translate(5 15)")
    med = circle(W / 2, H / 2, 36, fill="#0f5a3c", stroke="#e6d08a", stroke_width=3)
    med += path(_octagram(W / 2, H / 2, 30), fill="#c8a44a", stroke="#e6d08a", stroke_width=1.5)
    med += path(_octagram(W / 2, H / 2, 16), fill="#0f5a3c")
    med += circle(W / 2, H / 2, 6, fill="#e6d08a")
    return pat, "#f4ecd8", "#0f5a3c", med


def _dark_gold():
    t = 16
    body = rect(0, 0, t, t, fill="#141a2e") + circle(t / 2, t / 2, 1.3, fill="#6d5a2a")
    pat = _pattern("pat", t, body)
    gold, pale = "#d2a84a", "#f0d98c"
    med = ""
    # Double frame with diamond studs at the corners.
    x0, y0, x1, y1 = INNER + 9, INNER + 9, W - INNER - 9, H - INNER - 9
    med += rect(x0, y0, x1 - x0, y1 - y0, 6, fill="none", stroke=gold, stroke_width=2)
    med += rect(x0 + 6, y0 + 6, x1 - x0 - 12, y1 - y0 - 12, 4, fill="none", stroke=gold, stroke_width=0.9)
    for x, y in ((x0, y0), (x1, y0), (x0, y1), (x1, y1)):
        med += path(poly([(x, y - 9), (x + 9, y), (x, y + 9), (x - 9, y)]), fill=gold, stroke="#141a2e", stroke_width=1)
    cx, cy = W / 2, H / 2
    for i in range(12):
        a = i * 30
        med += group(path("M 0 -62 C 9 -48 9 -34 0 -24 C -9 -34 -9 -48 0 -62 Z", fill="none", stroke=gold, stroke_width=1.6),
                     transform=f"translate({cx} {cy}) rotate({a})")
    med += circle(cx, cy, 26, fill="#141a2e", stroke=gold, stroke_width=2.5)
    med += path(_octagram(cx, cy, 20), fill=gold)
    med += circle(cx, cy, 6, fill=pale)
    med += circle(cx, cy, 68, fill="none", stroke=gold, stroke_width=1.2)
    return pat, "#141a2e", "#141a2e", med


def _waves():
    w, h = 40, 16
    body = rect(0, 0, w, h, fill="#5a2a86")
    for dy, colour in ((4, "#8f5cc2"), (12, "#74419f")):
        body += path(f"M 0 {dy} C 10 {dy - 5} 10 {dy - 5} 20 {dy} C 30 {dy + 5} 30 {dy + 5} 40 {dy}",
                     fill="none", stroke=colour, stroke_width=2.4)
    pat = _pattern("pat", 0, body, w=w, h=h)
    med = _oval_medallion("#5a2a86", "#efe3fa", "#b48ee0", G.DIAMONDS, "#efe3fa")
    return pat, "#ffffff", "#5a2a86", med


def _checks():
    t = 20
    body = rect(0, 0, t, t, fill="#0f7676")
    body += rect(0, 0, t / 2, t / 2, fill="#1a9a95") + rect(t / 2, t / 2, t / 2, t / 2, fill="#1a9a95")
    body += path(f"M {t / 4} 0 V {t} M {3 * t / 4} 0 V {t} M 0 {t / 4} H {t} M 0 {3 * t / 4} H {t}", stroke="#7fd0c8", stroke_width=0.8, stroke_opacity=0.7)
    pat = _pattern("pat", t, body, transform="rotate(45)")
    med = _oval_medallion("#0f7676", "#e2f5f2", "#7fd0c8", G.CLUBS, "#e2f5f2")
    return pat, "#ffffff", "#0f7676", med


def _oval_medallion(ground, light, line, s, pip):
    cx, cy = W / 2, H / 2
    out = path(
        f"M {cx} {cy - 48} C {cx + 30} {cy - 48} {cx + 40} {cy - 24} {cx + 40} {cy} "
        f"C {cx + 40} {cy + 24} {cx + 30} {cy + 48} {cx} {cy + 48} "
        f"C {cx - 30} {cy + 48} {cx - 40} {cy + 24} {cx - 40} {cy} "
        f"C {cx - 40} {cy - 24} {cx - 30} {cy - 48} {cx} {cy - 48} Z",
        fill=ground, stroke=light, stroke_width=4,
    )
    out += path(
        f"M {cx} {cy - 40} C {cx + 24} {cy - 40} {cx + 32} {cy - 20} {cx + 32} {cy} "
        f"C {cx + 32} {cy + 20} {cx + 24} {cy + 40} {cx} {cy + 40} "
        f"C {cx - 24} {cy + 40} {cx - 32} {cy + 20} {cx - 32} {cy} "
        f"C {cx - 32} {cy - 20} {cx - 24} {cy - 40} {cx} {cy - 40} Z",
        fill="none", stroke=line, stroke_width=1.5,
    )
    out += G.suit(s, cx, cy, 38, pip)
    return out


BACKS = [_lattice, _red, _persian_star, _dark_gold, _waves, _checks]


def back_svg(i):
    pat, margin, edge, med = BACKS[i]()
    defs = pat + (
        f'<clipPath id="field"><rect x="{INNER}" y="{INNER}" width="{W - 2 * INNER}" '
        f'height="{H - 2 * INNER}" rx="{RADIUS - 8}"/></clipPath>'
    )
    body = rect(1, 1, W - 2, H - 2, RADIUS - 1, fill=margin, stroke="#7a7a7a", stroke_width=2)
    body += rect(INNER, INNER, W - 2 * INNER, H - 2 * INNER, RADIUS - 8, fill="url(#pat)")
    body += rect(INNER, INNER, W - 2 * INNER, H - 2 * INNER, RADIUS - 8, fill="none", stroke=edge, stroke_width=2)
    body += med
    return doc(W, H, body, defs)
