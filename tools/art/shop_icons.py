"""The shop's lock badge and the settings screen's symbols: drawn like the home screen's button
symbols (white lines with a soft shadow), 160 x 160 on transparency."""

from .home_icons import C, INK, LINE, S, _doc
from .svg import circle, path, rect


def lock():
    b = path(f"M{C - 26} {C - 6} V{C - 30} a26 26 0 0 1 52 0 V{C - 6}", **dict(LINE, stroke_width=11))
    b += rect(C - 44, C - 8, 88, 70, rx=12, fill=INK)
    b += circle(C, C + 20, 10, fill="#3a2a10")
    b += rect(C - 4, C + 22, 8, 22, fill="#3a2a10")
    return _doc(b)


def sound():
    b = path(f"M{C - 50} {C - 20} H{C - 24} L{C + 6} {C - 46} V{C + 46} L{C - 24} {C + 20} H{C - 50} Z",
             fill=INK)
    b += path(f"M{C + 24} {C - 24} a34 34 0 0 1 0 48", **LINE)
    b += path(f"M{C + 40} {C - 44} a60 60 0 0 1 0 88", **LINE)
    return _doc(b)


def tap():
    b = circle(C - 4, C - 30, 24, **dict(LINE, stroke_width=7))
    b += path(f"M{C - 4} {C - 30} V{C + 30} M{C - 4} {C + 6} h30 v30 M{C - 4} {C + 30} "
              f"q-20 0 -30 -14", **LINE)
    return _doc(b)


def speed():
    b = path(f"M{C - 56} {C + 26} a58 58 0 0 1 112 0", **LINE)
    b += path(f"M{C} {C + 26} L{C + 30} {C - 18}", **dict(LINE, stroke_width=11))
    b += circle(C, C + 26, 10, fill=INK)
    return _doc(b)


def language():
    b = circle(C, C, 54, **LINE)
    b += path(f"M{C - 54} {C} H{C + 54} M{C} {C - 54} q-34 54 0 108 M{C} {C - 54} q34 54 0 108", **LINE)
    return _doc(b)


def _row(fill, edge):
    from .svg import doc
    return doc(S, S, rect(4, 4, S - 8, S - 8, rx=22, fill=fill, stroke=edge, stroke_width=6))


def row_selected():
    return _row("#f2c230", "#8c6a2e")


def row_plain():
    return _row("#f3ebd6", "#c9b78f")


def jobs():
    names = {"lock": lock, "sound": sound, "tap": tap, "speed": speed, "language": language,
             "row_selected": row_selected, "row_plain": row_plain}
    return [(f"shop/{n}.png", f) for n, f in names.items()]
