#!/usr/bin/env python3
"""Draws every picture under assets/art/ from our own vector shapes.

Run from the repository root:

    python3 tools/make_art.py            # everything
    python3 tools/make_art.py faces icons   # only some kinds

Kinds: faces, backs, tables, avatars, icons, wheel, home, shop. Needs Python 3 and these Debian packages:
librsvg2-bin (rsvg-convert renders the SVG text), optipng (lossless PNG compression) and
pngquant (palette step for the large table backgrounds). The same tool versions give the same
files byte for byte; the PNGs are committed, so the game build never runs this.
"""

import argparse
import concurrent.futures
import os
import shutil
import sys
import tempfile

# No bytecode caches beside the sources.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from art import avatars, backs, cards, home_icons, icons, shop_icons, tables, wheel  # noqa: E402
from art.svg import optimise, render  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "assets", "art")
TABLE_LIMIT = 400 * 1024


def jobs(kinds):
    """(relative output path, SVG maker, palette colours or None) for each picture."""
    out = []
    if "faces" in kinds:
        for d in range(len(cards.DESIGNS)):
            for s in range(4):
                for n in range(13):
                    out.append((f"cards/faces/{d}/{s}_{n}.png", lambda d=d, s=s, n=n: cards.card_svg(d, s, n), None))
            out.append((f"cards/faces/{d}/preview.png", lambda d=d: cards.preview_svg(d), None))
    if "backs" in kinds:
        for i in range(len(backs.BACKS)):
            out.append((f"cards/backs/{i}.png", lambda i=i: backs.back_svg(i), None))
    if "tables" in kinds:
        for i in range(len(tables.TABLES)):
            out.append((f"tables/{i}.png", lambda i=i: tables.table_svg(i), tables.TABLES[i]["palette"]))
    if "avatars" in kinds:
        for i in range(len(avatars.PEOPLE)):
            out.append((f"avatars/{i}.png", lambda i=i: avatars.avatar_svg(i), None))
    if "icons" in kinds:
        for c in range(7):
            out.append((f"icons/hokm_{c}.png", lambda c=c: icons.hokm_svg(c), None))
        for name in ("crown", "turn", "not_allowed", "coin"):
            out.append((f"icons/{name}.png", getattr(icons, f"{name}_svg"), None))
    if "wheel" in kinds:
        out += [(rel, make, None) for rel, make in wheel.jobs()]
    if "home" in kinds:
        out += [(rel, make, None) for rel, make in home_icons.jobs()]
    if "shop" in kinds:
        out += [(rel, make, None) for rel, make in shop_icons.jobs()]
    return out


def draw(todo, work):
    """Renders and compresses each (relative output path, SVG maker, palette colours or None)
    under assets/art/, the SVG text going under `work`; returns each picture's size in bytes."""
    def run(job):
        rel, make, palette = job
        dest = os.path.join(OUT, rel)
        # SVG names must differ per picture: several renders run at once.
        svg_dir = os.path.join(work, os.path.dirname(rel))
        render(make(), dest, svg_dir)
        optimise(dest, palette)
        return rel, os.path.getsize(dest)

    sizes = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        for rel, size in pool.map(run, todo):
            sizes[rel] = size
    return sizes


def main():
    kinds_all = ["faces", "backs", "tables", "avatars", "icons", "wheel", "home", "shop"]
    ap = argparse.ArgumentParser(description="Draw the game's pictures into assets/art/.")
    ap.add_argument("kinds", nargs="*", help="what to draw: " + ", ".join(kinds_all) + " (default: all)")
    ap.add_argument("--keep-svg", metavar="DIR", help="also keep the SVG text of every picture in DIR")
    args = ap.parse_args()
    kinds = args.kinds or kinds_all
    unknown = [k for k in kinds if k not in kinds_all]
    if unknown:
        ap.error(f"unknown kind {unknown[0]!r}; choose from {', '.join(kinds_all)}")
    for tool in ("rsvg-convert", "optipng", "pngquant"):
        if not shutil.which(tool):
            sys.exit(f"make_art: {tool} not found; install librsvg2-bin, optipng and pngquant")

    work = args.keep_svg or tempfile.mkdtemp(prefix="make_art_")
    sizes = draw(jobs(kinds), work)
    if not args.keep_svg:
        shutil.rmtree(work, ignore_errors=True)

    total = sum(sizes.values())
    print(f"make_art: {len(sizes)} pictures, {total / 1024 / 1024:.1f} MiB")
    big = [r for r, s in sizes.items() if r.startswith("tables/") and s > TABLE_LIMIT]
    for r in big:
        print(f"make_art: warning: {r} is {sizes[r] // 1024} KiB (aim under {TABLE_LIMIT // 1024})")


if __name__ == "__main__":
    main()
