"""SVG text helpers and the PNG render step shared by every picture."""

import math
import os
import shutil
import subprocess


def doc(width, height, body, defs=""):
    return (
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
        f'viewBox="0 0 {width} {height}">'
        f"<defs>{defs}</defs>{body}</svg>"
    )


def fmt(v):
    # Short, stable numbers keep the SVG text (and so the output) reproducible.
    s = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if s == "-0" else s


def attrs(**kw):
    out = []
    for k, v in kw.items():
        if v is None:
            continue
        name = k.rstrip("_").replace("_", "-")
        out.append(f'{name}="{fmt(v) if isinstance(v, float) else v}"')
    return " ".join(out)


def rect(x, y, w, h, rx=0, **kw):
    return f'<rect x="{fmt(x)}" y="{fmt(y)}" width="{fmt(w)}" height="{fmt(h)}" rx="{fmt(rx)}" {attrs(**kw)}/>'


def circle(cx, cy, r, **kw):
    return f'<circle cx="{fmt(cx)}" cy="{fmt(cy)}" r="{fmt(r)}" {attrs(**kw)}/>'


def ellipse(cx, cy, rx, ry, **kw):
    return f'<ellipse cx="{fmt(cx)}" cy="{fmt(cy)}" rx="{fmt(rx)}" ry="{fmt(ry)}" {attrs(**kw)}/>'


def path(d, **kw):
    return f'<path d="{d}" {attrs(**kw)}/>'


def group(body, transform=None, **kw):
    t = f' transform="{transform}"' if transform else ""
    return f"<g{t} {attrs(**kw)}>{body}</g>"


def poly(points, close=True):
    d = "M " + " L ".join(f"{fmt(x)} {fmt(y)}" for x, y in points)
    return d + (" Z" if close else "")


def star_points(cx, cy, r_out, r_in, n, rot=-90.0):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def ellipse_path(cx, cy, rx, ry):
    return (
        f"M {fmt(cx - rx)} {fmt(cy)} A {fmt(rx)} {fmt(ry)} 0 1 0 {fmt(cx + rx)} {fmt(cy)} "
        f"A {fmt(rx)} {fmt(ry)} 0 1 0 {fmt(cx - rx)} {fmt(cy)} Z"
    )


def lin_grad(gid, stops, x1=0, y1=0, x2=0, y2=1):
    s = "".join(
        f'<stop offset="{fmt(o)}" stop-color="{c}" stop-opacity="{fmt(a)}"/>' for o, c, a in _stops(stops)
    )
    return f'<linearGradient id="{gid}" x1="{fmt(x1)}" y1="{fmt(y1)}" x2="{fmt(x2)}" y2="{fmt(y2)}">{s}</linearGradient>'


def rad_grad(gid, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None, units=None):
    s = "".join(
        f'<stop offset="{fmt(o)}" stop-color="{c}" stop-opacity="{fmt(a)}"/>' for o, c, a in _stops(stops)
    )
    f = ""
    if fx is not None:
        f = f' fx="{fmt(fx)}" fy="{fmt(fy)}"'
    u = f' gradientUnits="{units}"' if units else ""
    return f'<radialGradient id="{gid}" cx="{fmt(cx)}" cy="{fmt(cy)}" r="{fmt(r)}"{f}{u}>{s}</radialGradient>'


def _stops(stops):
    for st in stops:
        if len(st) == 2:
            yield st[0], st[1], 1.0
        else:
            yield st


def render(svg_text, out_png, tmp_dir):
    """Write the SVG text into tmp_dir and render it to out_png with rsvg-convert."""
    os.makedirs(os.path.dirname(out_png), exist_ok=True)
    os.makedirs(tmp_dir, exist_ok=True)
    tmp_svg = os.path.join(tmp_dir, os.path.basename(out_png)[:-4] + ".svg")
    with open(tmp_svg, "w", encoding="utf-8") as f:
        f.write(svg_text)
    subprocess.run(["rsvg-convert", "-f", "png", "-o", out_png, tmp_svg], check=True)


def optimise(png, palette_colours=None):
    """Shrink a PNG losslessly, or to a palette first when a colour count is given.

    The palette step runs without dithering: dither noise would cost more bytes than the
    smooth gradients it hides.
    """
    if palette_colours and shutil.which("pngquant"):
        subprocess.run(
            ["pngquant", "--force", "--strip", "--nofs", "--speed", "1", "--output", png,
             str(palette_colours), "--", png],
            check=True,
        )
    if shutil.which("optipng"):
        subprocess.run(["optipng", "-quiet", "-o2", "-strip", "all", png], check=True)
