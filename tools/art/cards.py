"""Card faces (three designs of 52) and their shop previews."""

import math

from . import glyphs as G
from .svg import circle, doc, fmt, group, path, poly, rect, star_points, ellipse_path

W, H = 250, 350
RADIUS = 16

# Suit order everywhere: hearts, spades, diamonds, clubs.
DESIGNS = [
    {  # classic: two colours on white
        "name": "classic",
        "bg": "#ffffff",
        "border": "#8c8c8c",
        "suits": ["#c8102e", "#161616", "#c8102e", "#161616"],
        "rank_h": 46, "rank_stroke": 9.5, "index_suit": 32, "cap": "butt", "join": "miter",
        "gold": "#d4a22a", "gold_dark": "#8a6414", "tint": ["#fbe3e3", "#e6e9f0", "#fbe3e3", "#e6e9f0"],
        "accent": "#1f4e9c",
    },
    {  # four colours, heavier figures for small screens
        "name": "four colour",
        "bg": "#ffffff",
        "border": "#7a7a7a",
        "suits": ["#d0121b", "#161616", "#1450c8", "#12843a"],
        "rank_h": 48, "rank_stroke": 11, "index_suit": 34, "cap": "round", "join": "round",
        "gold": "#e0b02e", "gold_dark": "#8d6a12", "tint": ["#fde1e1", "#e4e4e4", "#dfe8fb", "#dcf2e2"],
        "accent": "#444444",
    },
    {  # tile colours: cream ground, turquoise frame, lapis and crimson
        "name": "tile",
        "bg": "#fbf3e1",
        "border": "#1d6f78",
        "suits": ["#b71c2c", "#1b2f6e", "#c2461a", "#0f5a55"],
        "rank_h": 47, "rank_stroke": 12.5, "index_suit": 33, "cap": "round", "join": "round",
        "gold": "#c99a2e", "gold_dark": "#7a5a12", "tint": ["#f6dcd2", "#d9e0ef", "#f8e0cc", "#d3ebe6"],
        "accent": "#1d8a8f",
        "frame": True, "chip": True, "arch": True,
    },
]

INDEX_X = 29
INDEX_TOP = 14

# Pip grid: three columns, rows as fractions between the top and bottom row.
COL = {"L": 84.0, "C": 125.0, "R": 166.0}
ROW_TOP, ROW_BOTTOM = 68.0, 282.0
LAYOUTS = {
    2: [("C", 0), ("C", 1)],
    3: [("C", 0), ("C", 0.5), ("C", 1)],
    4: [("L", 0), ("R", 0), ("L", 1), ("R", 1)],
    5: [("L", 0), ("R", 0), ("C", 0.5), ("L", 1), ("R", 1)],
    6: [("L", 0), ("R", 0), ("L", 0.5), ("R", 0.5), ("L", 1), ("R", 1)],
    7: [("L", 0), ("R", 0), ("C", 0.25), ("L", 0.5), ("R", 0.5), ("L", 1), ("R", 1)],
    8: [("L", 0), ("R", 0), ("C", 0.25), ("L", 0.5), ("R", 0.5), ("C", 0.75), ("L", 1), ("R", 1)],
    9: [("L", 0), ("R", 0), ("L", 1 / 3), ("R", 1 / 3), ("C", 0.5), ("L", 2 / 3), ("R", 2 / 3), ("L", 1), ("R", 1)],
    10: [
        ("L", 0), ("R", 0), ("C", 1 / 6), ("L", 1 / 3), ("R", 1 / 3),
        ("L", 2 / 3), ("R", 2 / 3), ("C", 5 / 6), ("L", 1), ("R", 1),
    ],
}


def _index(d, s, number):
    colour = d["suits"][s]
    text = G.RANK_TEXT[number]
    h = d["rank_h"]
    sz = d["index_suit"]
    x, top = INDEX_X, INDEX_TOP
    out = ""
    if d.get("chip"):
        # Light figures on a tab of the suit colour in the corner: bold, and still colour-coded.
        x, top = INDEX_X + 1, INDEX_TOP + 3
        out += rect(6, 6, 2 * x - 12, top + h + sz + 18 - 6, 10, fill=colour)
        colour = d["bg"]
    # Two figures side by side need a lighter line to stay apart.
    stroke = d["rank_stroke"] * (0.85 if text == "10" else 1.0)
    out += G.rank(text, x, top, h, stroke, colour, d["cap"], d["join"])
    out += G.suit(s, x, top + h + 8 + sz / 2, sz, colour)
    return out


def _both_indices(d, s, number):
    one = _index(d, s, number)
    return one + group(one, transform=f"rotate(180 {W / 2} {H / 2})")


def _pips(d, s, count):
    colour = d["suits"][s]
    size = 46 if count <= 8 else 42
    out = ""
    for col, f in LAYOUTS[count]:
        y = ROW_TOP + (ROW_BOTTOM - ROW_TOP) * f
        out += G.suit(s, COL[col], y, size, colour, flip=f > 0.5)
    return out


def _frame(d):
    """Outline of the card; the tile design adds an inner frame band."""
    out = rect(1, 1, W - 2, H - 2, RADIUS - 1, fill=d["bg"], stroke=d["border"], stroke_width=2)
    if d.get("frame"):
        out += rect(5, 5, W - 10, H - 10, RADIUS - 4, fill="none", stroke=d["border"], stroke_width=3)
        out += rect(9.5, 9.5, W - 19, H - 19, RADIUS - 7, fill="none", stroke=d["gold"], stroke_width=1.2)
    return out


def _rosette(cx, cy, r, colour, n=16, width=1.6):
    """A ring of small petals, used around aces."""
    out = ""
    for i in range(n):
        a = 2 * math.pi * i / n
        x, y = cx + r * math.cos(a), cy + r * math.sin(a)
        deg = math.degrees(a) + 90
        out += group(
            path("M 0 -7 C 4 -3 4 3 0 7 C -4 3 -4 -3 0 -7 Z", fill=colour),
            transform=f"translate({fmt(x)} {fmt(y)}) rotate({fmt(deg)})",
        )
    out += circle(cx, cy, r - 11, fill="none", stroke=colour, stroke_width=width)
    out += circle(cx, cy, r + 11, fill="none", stroke=colour, stroke_width=width)
    return out


def _ace(d, s, uid):
    colour = d["suits"][s]
    cx, cy = W / 2, H / 2
    out = ""
    if d["name"] == "tile":
        # An eight-pointed star of the tile pattern behind the pip.
        # The eight-pointed star of the tiles (two squares turned by 45 degrees).
        inner = math.cos(math.radians(45)) / math.cos(math.radians(22.5))
        out += path(poly(star_points(cx, cy, 100, 100 * inner, 8)), fill=d["tint"][s], stroke=d["border"], stroke_width=2.5, stroke_linejoin="round")
        out += path(poly(star_points(cx, cy, 86, 86 * inner, 8)), fill="none", stroke=d["gold"], stroke_width=1.5, stroke_linejoin="round")
        out += circle(cx, cy, 62, fill=d["bg"], stroke=d["gold"], stroke_width=2)
        for i in range(16):
            a = math.radians(i * 22.5)
            out += circle(cx + 55 * math.cos(a), cy + 55 * math.sin(a), 2.2, fill=d["border"])
        out += G.suit(s, cx, cy, 92, colour)
    elif d["name"] == "classic":
        out += _rosette(cx, cy, 84, d["gold"])
        out += circle(cx, cy, 66, fill=d["tint"][s], stroke="none")
        out += G.suit(s, cx, cy + 1, 104, colour)
        # Fine flourish lines above and below.
        for sign in (-1, 1):
            y0 = cy + sign * 112
            out += path(
                f"M {cx - 46} {y0} C {cx - 24} {y0 - sign * 14} {cx - 10} {y0 - sign * 14} {cx} {y0} "
                f"C {cx + 10} {y0 - sign * 14} {cx + 24} {y0 - sign * 14} {cx + 46} {y0}",
                fill="none", stroke=d["gold_dark"], stroke_width=2, stroke_linecap="round",
            )
            out += circle(cx, y0 + sign * 6, 4, fill=d["gold"])
    else:
        out += circle(cx, cy, 86, fill=d["tint"][s], stroke=colour, stroke_width=3)
        out += circle(cx, cy, 76, fill="none", stroke=colour, stroke_width=1.2, stroke_dasharray="3 5")
        out += G.suit(s, cx, cy + 1, 112, colour)
    return out


def _crown(cx, top, w, h, gold, dark, jewel):
    """King's emblem: five points with balls on a band."""
    l, r = cx - w / 2, cx + w / 2
    band = top + h * 0.72
    pts = [(l, band), (l, top + h * 0.25)]
    for i in range(1, 5):
        x = l + w * i / 4
        pts.append((x - w / 8, top + h * 0.52))
        pts.append((x, top + h * 0.12 if i != 4 else top + h * 0.25))
    pts[-1] = (r, top + h * 0.25)
    pts.append((r, band))
    out = path(poly(pts), fill=gold, stroke=dark, stroke_width=2, stroke_linejoin="round")
    out += rect(l - 2, band, w + 4, h * 0.28, 3, fill=gold, stroke=dark, stroke_width=2)
    for i in range(5):
        x = l + w * i / 4
        y = top + h * (0.12 if i not in (0, 4) else 0.25)
        out += circle(x, y - 5, 5.5, fill=gold, stroke=dark, stroke_width=1.5)
    for i in range(3):
        out += circle(cx + (i - 1) * w / 3.2, band + h * 0.14, 4.5, fill=jewel, stroke=dark, stroke_width=1)
    return out


def _tiara(cx, top, w, h, gold, dark, jewel):
    """Queen's emblem: arches under a flower."""
    l = cx - w / 2
    base = top + h * 0.8
    d = f"M {fmt(l)} {fmt(base)} "
    for i in range(3):
        x0 = l + w * i / 3
        x1 = x0 + w / 3
        peak = top + (h * 0.18 if i == 1 else h * 0.4)
        d += f"C {fmt(x0)} {fmt(peak)} {fmt(x1)} {fmt(peak)} {fmt(x1)} {fmt(base)} "
    d += f"L {fmt(l + w)} {fmt(base + h * 0.18)} L {fmt(l)} {fmt(base + h * 0.18)} Z"
    out = path(d, fill=gold, stroke=dark, stroke_width=2, stroke_linejoin="round")
    # Flower on the middle arch.
    fy = top + h * 0.14
    for i in range(6):
        a = i * 60
        out += group(ellipse_path_el(0, -7, 4.5, 7, jewel, dark), transform=f"translate({fmt(cx)} {fmt(fy)}) rotate({a})")
    out += circle(cx, fy, 4, fill=gold, stroke=dark, stroke_width=1)
    for i in (-1, 1):
        out += circle(cx + i * w / 3, top + h * 0.4 - 2, 4.5, fill=jewel, stroke=dark, stroke_width=1)
    out += circle(cx, base + h * 0.09, 3.5, fill=jewel, stroke=dark, stroke_width=1)
    return out


def ellipse_path_el(cx, cy, rx, ry, fill, stroke):
    return path(ellipse_path(cx, cy, rx, ry), fill=fill, stroke=stroke, stroke_width=1)


def _plume(cx, top, w, h, gold, dark, jewel):
    """Jack's emblem: a feathered cap."""
    base = top + h * 0.82
    cap = (
        f"M {fmt(cx - w / 2)} {fmt(base)} C {fmt(cx - w / 2)} {fmt(top + h * 0.38)} "
        f"{fmt(cx + w / 2)} {fmt(top + h * 0.38)} {fmt(cx + w / 2)} {fmt(base)} Z"
    )
    feather = (
        f"M {fmt(cx + w * 0.1)} {fmt(top + h * 0.55)} C {fmt(cx - w * 0.1)} {fmt(top + h * 0.2)} "
        f"{fmt(cx + w * 0.1)} {fmt(top)} {fmt(cx + w * 0.45)} {fmt(top - h * 0.05)} "
        f"C {fmt(cx + w * 0.35)} {fmt(top + h * 0.2)} {fmt(cx + w * 0.3)} {fmt(top + h * 0.4)} "
        f"{fmt(cx + w * 0.1)} {fmt(top + h * 0.55)} Z"
    )
    out = path(feather, fill=jewel, stroke=dark, stroke_width=1.5)
    out += path(
        f"M {fmt(cx + w * 0.1)} {fmt(top + h * 0.55)} C {fmt(cx + w * 0.15)} {fmt(top + h * 0.3)} "
        f"{fmt(cx + w * 0.25)} {fmt(top + h * 0.1)} {fmt(cx + w * 0.43)} {fmt(top - h * 0.03)}",
        fill="none", stroke=dark, stroke_width=1.2,
    )
    out += path(cap, fill=gold, stroke=dark, stroke_width=2)
    out += rect(cx - w / 2 - 4, base - 2, w + 8, h * 0.2, 4, fill=gold, stroke=dark, stroke_width=2)
    out += circle(cx, base + h * 0.08, 4.5, fill=jewel, stroke=dark, stroke_width=1)
    return out


def _arch(x0, y0, x1, y1, spring):
    """A pointed arch: straight sides up to spring, two curves meeting at the apex."""
    cx = (x0 + x1) / 2
    half = (x1 - x0) / 2
    return (
        f"M {fmt(x0)} {fmt(y1)} L {fmt(x0)} {fmt(spring)} "
        f"C {fmt(x0)} {fmt(spring - half * 0.9)} {fmt(cx - half * 0.25)} {fmt(y0 + half * 0.35)} {fmt(cx)} {fmt(y0)} "
        f"C {fmt(cx + half * 0.25)} {fmt(y0 + half * 0.35)} {fmt(x1)} {fmt(spring - half * 0.9)} {fmt(x1)} {fmt(spring)} "
        f"L {fmt(x1)} {fmt(y1)} Z"
    )


def _tile_panel(d, s, uid, x0, y0, x1, y1):
    colour = d["suits"][s]
    pid, cid = f"{uid}_tiles", f"{uid}_archclip"
    t = 28
    inner = math.cos(math.radians(45)) / math.cos(math.radians(22.5))
    tile = path(poly(star_points(t / 2, t / 2, 11, 11 * inner, 8)), fill="none", stroke=colour, stroke_width=0.9, stroke_opacity=0.35)
    tile += path(f"M 0 0 L 4 0 L 0 4 Z M {t} 0 L {t - 4} 0 L {t} 4 Z M 0 {t} L 4 {t} L 0 {t - 4} Z M {t} {t} L {t - 4} {t} L {t} {t - 4} Z", fill=colour, fill_opacity=0.3)
    outer = _arch(x0, y0, x1, y1, y0 + 64)
    defs = (
        f'<pattern id="{pid}" patternUnits="userSpaceOnUse" width="{t}" height="{t}" '
        f'patternTransform="translate({fmt(x0 + 5)} {fmt(y0)})">{tile}</pattern>'
        f'<clipPath id="{cid}"><path d="{outer}"/></clipPath>'
    )
    out = f"<defs>{defs}</defs>"
    out += path(outer, fill=d["tint"][s], stroke=colour, stroke_width=2.5)
    out += path(outer, fill=f"url(#{pid})", clip_path=f"url(#{cid})")
    out += path(_arch(x0 + 6, y0 + 10, x1 - 6, y1 - 6, y0 + 68), fill="none", stroke=d["gold"], stroke_width=1.5)
    return out


def _court_pattern(number, colour, uid, x0, y0, x1, y1):
    """A faint ground that tells jack, queen and king apart even at a glance."""
    pid = f"{uid}_ground"
    line = dict(fill="none", stroke=colour, stroke_width=1, stroke_opacity=0.22)
    if number == 11:  # king: lattice
        t = 14
        tile = path(f"M 0 0 L {t} {t} M {t} 0 L 0 {t}", **line)
    elif number == 10:  # queen: dots
        t = 12
        tile = circle(t / 2, t / 2, 1.6, fill=colour, fill_opacity=0.22)
    else:  # jack: chevrons
        t = 12
        tile = path(f"M 0 {t * 0.75} L {t / 2} {t * 0.25} L {t} {t * 0.75}", **line)
    defs = f'<pattern id="{pid}" patternUnits="userSpaceOnUse" width="{t}" height="{t}">{tile}</pattern>'
    return f"<defs>{defs}</defs>" + rect(x0 + 1.5, y0 + 1.5, x1 - x0 - 3, y1 - y0 - 3, 7, fill=f"url(#{pid})")


def _court(d, s, number, uid):
    colour = d["suits"][s]
    tint = d["tint"][s]
    x0, y0, x1, y1 = 58, 18, 192, 332
    if d.get("arch"):
        out = _tile_panel(d, s, uid, x0, y0, x1, y1)
    else:
        out = rect(x0, y0, x1 - x0, y1 - y0, 8, fill=tint, stroke=colour, stroke_width=2.5)
        out += _court_pattern(number, colour, uid, x0, y0, x1, y1)
        out += rect(x0 + 6, y0 + 6, x1 - x0 - 12, y1 - y0 - 12, 5, fill="none", stroke=d["gold"], stroke_width=1.5)
        # Corner studs of the frame.
        for x, y in ((x0 + 6, y0 + 6), (x1 - 6, y0 + 6), (x0 + 6, y1 - 6), (x1 - 6, y1 - 6)):
            out += path(poly([(x, y - 6), (x + 6, y), (x, y + 6), (x - 6, y)]), fill=d["gold"], stroke=d["gold_dark"], stroke_width=1)
    cx = (x0 + x1) / 2
    jewel = d["suits"][0] if s in (1, 3) else d["accent"]
    emblem = {9: _plume, 10: _tiara, 11: _crown}[number]
    top = 58 if d.get("arch") else 44
    out += emblem(cx, top, 80 if d.get("arch") else 86, 60 if d.get("arch") else 64, d["gold"], d["gold_dark"], jewel)
    text = G.RANK_TEXT[number]
    lh = 118
    # The big letter sits on a plain plaque so it reads like an index from afar.
    out += rect(x0 + 16, 132, x1 - x0 - 32, 138, 10, fill=d["bg"], stroke=colour, stroke_width=1.5)
    out += G.rank(text, cx, 142, lh, 17, colour, d["cap"], d["join"])
    out += G.suit(s, cx, 298, 34, colour)
    for i in (-1, 1):
        out += G.suit(s, cx + i * 38, 298, 18, colour)
    return out


def card_body(design, s, number, uid):
    """SVG body of one face, ids prefixed by uid so several cards can share a document."""
    d = DESIGNS[design]
    out = _frame(d)
    if number <= 8:
        out += _pips(d, s, number + 2)
    elif number == 12:
        out += _ace(d, s, uid)
    else:
        out += _court(d, s, number, uid)
    out += _both_indices(d, s, number)
    return out


def card_svg(design, s, number):
    return doc(W, H, card_body(design, s, number, f"c{design}_{s}_{number}"))


def preview_svg(design):
    """Three fanned cards for the shop, drawn on the card's own 5:7 canvas."""
    picks = [(0, 11), (1, 12), (2, 10)] if design != 1 else [(2, 11), (1, 12), (3, 10)]
    k = 0.52
    reach = 120
    pivot_x, pivot_y = W / 2, H / 2 + reach + 6
    body = ""
    for i, (s, n) in enumerate(picks):
        # Turned about a point below the cards, as a hand holds them.
        ang = (i - 1) * 16
        tr = (
            f"rotate({ang} {fmt(pivot_x)} {fmt(pivot_y)}) translate({fmt(pivot_x)} {fmt(pivot_y - reach)}) "
            f"scale({k}) translate({-W / 2} {-H / 2})"
        )
        body += group(card_body(design, s, n, f"p{design}_{i}"), transform=tr)
    return doc(W, H, body)
