#!/usr/bin/env python3
"""Draws the house adverts' pictures into assets/art/adverts/ (tools/art/adverts.py).

Run from the repository root:

    python3 tools/make_advert_art.py

Needs librsvg2-bin (rsvg-convert) and optipng, as tools/make_art.py does.
"""
import os
import shutil
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from art import adverts  # noqa: E402
from make_art import draw  # noqa: E402


def main():
    for tool in ("rsvg-convert", "optipng"):
        if not shutil.which(tool):
            sys.exit(f"make_advert_art: {tool} not found; install librsvg2-bin and optipng")
    work = tempfile.mkdtemp(prefix="make_advert_art_")
    sizes = draw([(rel, make, None) for rel, make in adverts.jobs()], work)
    for rel, size in sizes.items():
        print(f"make_advert_art: {rel} {size // 1024} KiB")
    shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
