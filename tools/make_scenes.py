#!/usr/bin/env python3
"""Writes every generated scene file (the table's, the home screen's and its advert parts, each
with its landscape variant) into a folder:

    python3 tools/make_scenes.py OUT [LIST]

The build runs it (CMakeLists.txt) into <build>/assets/scenes, beside links to the hand-written
scenes of assets/scenes; what it writes is not kept in the repository. LIST, written last, names
the files written, one a line: the build's mark that OUT is up to date. A file the previous LIST
named that is made no more is removed from OUT.
"""
import os
import sys

sys.dont_write_bytecode = True

import make_advert_scene  # noqa: E402
import make_game_scene  # noqa: E402
import make_home_scene  # noqa: E402
import make_table_scenes  # noqa: E402
import scene_kit  # noqa: E402

GENERATORS = (make_game_scene, make_table_scenes, make_home_scene, make_advert_scene)


def read_list(path):
    try:
        with open(path, encoding="utf-8") as f:
            return [line.rstrip("\n") for line in f if line.strip()]
    except FileNotFoundError:
        return []


def main(argv):
    if len(argv) not in (2, 3):
        print("usage: make_scenes.py OUT [LIST]", file=sys.stderr)
        return 2
    out = argv[1]
    listing = argv[2] if len(argv) == 3 else None
    for generator in GENERATORS:
        generator.write_scenes(out)
    written = scene_kit.WRITTEN
    if listing:
        for name in set(read_list(listing)) - set(written):
            # Only a file of our own: a link stands for a hand-written scene.
            path = os.path.join(out, name)
            if os.path.isfile(path) and not os.path.islink(path):
                os.remove(path)
        part = listing + ".part"
        with open(part, "w", encoding="utf-8") as f:
            f.write("".join(name + "\n" for name in written))
        os.replace(part, listing)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
