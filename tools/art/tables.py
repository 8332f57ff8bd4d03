"""Table backgrounds, 1080 x 1920: a base colour, a quiet texture and a vignette.

Fine texture is kept to sparse, two-level flecks so that each file stays small after
the palette step; everything else is smooth gradients, which compress well.
"""

import math

from .svg import doc, fmt, path, poly, rad_grad, rect, star_points

TW, TH = 1080, 1920

TABLES = [
    {"kind": "felt", "centre": "#2f8f52", "edge": "#124a28", "seed": 3, "palette": 48},   # green
    {"kind": "felt", "centre": "#2f6aa0", "edge": "#112c4c", "seed": 5, "palette": 48},   # blue
    {"kind": "felt", "centre": "#9a2c3c", "edge": "#44101a", "seed": 7, "palette": 48},   # burgundy
    {"kind": "wood", "centre": "#8a5a34", "edge": "#3e2412", "seed": 9, "palette": 64},   # walnut
    {"kind": "tile", "centre": "#2b8a88", "edge": "#0f3f44", "seed": 11, "palette": 40},  # turquoise tiles
    {"kind": "felt", "centre": "#5e3a86", "edge": "#24123a", "seed": 13, "palette": 48},  # aubergine
]


def _fleck(fid, seed, colour_matrix, threshold, freq="0.75"):
    # Alpha is 0 below the threshold and 1 above it: a sparse two-level pattern.
    return (
        f'<filter id="{fid}" x="0" y="0" width="{TW}" height="{TH}" filterUnits="userSpaceOnUse" '
        f'color-interpolation-filters="sRGB">'
        f'<feTurbulence type="fractalNoise" baseFrequency="{freq}" numOctaves="1" seed="{seed}"/>'
        f'<feColorMatrix type="matrix" values="{colour_matrix} 20 0 0 0 {fmt(-20 * threshold)}"/>'
        f'<feComponentTransfer><feFuncA type="discrete" tableValues="0 1"/></feComponentTransfer>'
        f"</filter>"
    )


def _smooth(fid, seed, freq, octaves=3):
    # Grey low-frequency noise; its grey level becomes a gentle light/dark mottling.
    return (
        f'<filter id="{fid}" x="0" y="0" width="{TW}" height="{TH}" filterUnits="userSpaceOnUse" '
        f'color-interpolation-filters="sRGB">'
        f'<feTurbulence type="fractalNoise" baseFrequency="{freq}" numOctaves="{octaves}" seed="{seed}"/>'
        f'<feColorMatrix type="matrix" values="1 0 0 0 0  1 0 0 0 0  1 0 0 0 0  0 0 0 0 1"/>'
        f"</filter>"
    )


WHITE = "0 0 0 0 1  0 0 0 0 1  0 0 0 0 1 "
BLACK = "0 0 0 0 0  0 0 0 0 0  0 0 0 0 0 "


def _felt(t):
    defs = _smooth("mottle", t["seed"], "0.006", 3)
    defs += _fleck("light", t["seed"] + 1, WHITE, 0.68, "0.45")
    defs += _fleck("dark", t["seed"] + 2, BLACK, 0.68, "0.45")
    body = rect(0, 0, TW, TH, fill="#808080", filter="url(#mottle)", opacity=0.10, style="mix-blend-mode:overlay")
    body += rect(0, 0, TW, TH, fill="#fff", filter="url(#light)", opacity=0.07)
    body += rect(0, 0, TW, TH, fill="#000", filter="url(#dark)", opacity=0.09)
    return defs, body


def _wood(t):
    defs = _smooth("grain", t["seed"], "0.07 0.0022", 2)
    body = rect(0, 0, TW, TH, fill="#808080", filter="url(#grain)", opacity=0.35, style="mix-blend-mode:overlay")
    # Planks of slightly different tone with dark seams.
    x, i = 0, 0
    widths = [196, 172, 214, 180, 160, 158]
    for w in widths:
        tone = ("#fff", 0.05) if i % 2 else ("#000", 0.06)
        body += rect(x, 0, w, TH, fill=tone[0], opacity=tone[1])
        x += w
        body += rect(x - 2, 0, 3, TH, fill="#1c0f06", opacity=0.45)
        i += 1
    # Butt joints, staggered from plank to plank.
    x = 0
    for i, w in enumerate(widths):
        for y in (420 + 530 * (i % 3), 1460 - 370 * (i % 2)):
            body += rect(x, y, w, 3, fill="#1c0f06", opacity=0.35)
        x += w
    return defs, body


def _tile(t):
    defs = _smooth("mottle", t["seed"], "0.004", 2)
    defs += _fleck("dark", t["seed"] + 2, BLACK, 0.66)
    body = rect(0, 0, TW, TH, fill="#808080", filter="url(#mottle)", opacity=0.12, style="mix-blend-mode:overlay")
    size = 180
    inner = math.cos(math.radians(45)) / math.cos(math.radians(22.5))
    motifs = ""
    for gy in range(-1, TH // size + 2):
        for gx in range(0, TW // size + 1):
            cx, cy = gx * size + size / 2, gy * size + size / 2 + 60
            motifs += poly(star_points(cx, cy, 62, 62 * inner, 8)) + " "
    body += path(motifs, fill="#ffffff", fill_opacity=0.04, stroke="#ffffff", stroke_opacity=0.06, stroke_width=2)
    grout = ""
    for gx in range(0, TW // size + 1):
        grout += f"M {gx * size} 0 V {TH} "
    for gy in range(-1, TH // size + 2):
        grout += f"M 0 {gy * size + 60} H {TW} "
    body += path(grout, fill="none", stroke="#06201f", stroke_opacity=0.35, stroke_width=4)
    body += rect(0, 0, TW, TH, fill="#000", filter="url(#dark)", opacity=0.05)
    return defs, body


def table_svg(i):
    t = TABLES[i]
    defs = rad_grad("base", [(0, t["centre"]), (1, t["edge"])], cx=0.5, cy=0.46, r=0.78)
    defs += rad_grad("vignette", [(0.5, "#000", 0), (1, "#000", 0.42)], cx=0.5, cy=0.5, r=0.72)
    tex_defs, tex = {"felt": _felt, "wood": _wood, "tile": _tile}[t["kind"]](t)
    body = rect(0, 0, TW, TH, fill="url(#base)") + tex + rect(0, 0, TW, TH, fill="url(#vignette)")
    return doc(TW, TH, body, defs + tex_defs)
