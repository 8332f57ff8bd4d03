"""Suit symbols and rank figures as our own vector paths (no font is used for either)."""

from .svg import ellipse_path, fmt

HEARTS, SPADES, DIAMONDS, CLUBS = 0, 1, 2, 3

# Each suit fills a 100 x 100 box; its visual centre is the box centre.
SUIT_PATHS = {
    HEARTS: (
        "M 50 95 C 44 84 30 72 17 58 C 8 48 3 40 3 29 C 3 14 14 4 27 4 "
        "C 37 4 45 10 50 20 C 55 10 63 4 73 4 C 86 4 97 14 97 29 "
        "C 97 40 92 48 83 58 C 70 72 56 84 50 95 Z"
    ),
    SPADES: (
        "M 50 3 C 56 14 70 26 82 37 C 92 46 97 54 97 64 C 97 77 87 85 76 85 "
        "C 66 85 58 80 54 72 C 55 84 59 91 68 97 L 32 97 C 41 91 45 84 46 72 "
        "C 42 80 34 85 24 85 C 13 85 3 77 3 64 C 3 54 8 46 18 37 C 30 26 44 14 50 3 Z"
    ),
    DIAMONDS: "M 50 2 C 60 19 72 35 88 50 C 72 65 60 81 50 98 C 40 81 28 65 12 50 C 28 35 40 19 50 2 Z",
    CLUBS: (
        "M 50 5 C 62 5 71 14 71 26 C 71 33 68 39 63 43 C 66 42 70 41 74 41 "
        "C 86 41 96 50 96 62 C 96 74 86 84 74 84 C 65 84 58 79 54 71 "
        "C 55 83 59 91 68 97 L 32 97 C 41 91 45 83 46 71 C 42 79 35 84 26 84 "
        "C 14 84 4 74 4 62 C 4 50 14 41 26 41 C 30 41 34 42 37 43 "
        "C 32 39 29 33 29 26 C 29 14 38 5 50 5 Z"
    ),
}

RANK_TEXT = ["2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A"]

# Rank figures are stroked centre lines in a box 100 high; the second value is the box width.
RANK_PATHS = {
    "2": ("M 8 26 C 8 11 18 3 31 3 C 45 3 54 12 54 26 C 54 42 42 53 8 97 L 57 97", 62),
    "3": (
        "M 7 14 C 12 7 20 3 30 3 C 43 3 52 11 52 24 C 52 37 43 46 27 46 "
        "C 45 46 56 56 56 72 C 56 88 45 97 30 97 C 19 97 10 93 5 85",
        62,
    ),
    "4": ("M 43 97 L 43 3 L 4 68 L 59 68", 63),
    "5": (
        "M 52 3 L 14 3 L 10 45 C 16 40 23 38 30 38 C 46 38 56 50 56 67 "
        "C 56 85 45 97 29 97 C 18 97 10 92 5 85",
        61,
    ),
    "6": (
        "M 50 9 C 45 5 39 3 32 3 C 15 3 6 22 6 55 C 6 83 16 97 31 97 "
        "C 46 97 56 86 56 70 C 56 53 46 42 31 42 C 18 42 9 51 6 62",
        62,
    ),
    "7": ("M 4 3 L 56 3 C 40 30 28 60 24 97", 60),
    "8": (
        "M 30 47 C 16 47 9 39 9 26 C 9 12 18 3 30 3 C 42 3 51 12 51 26 C 51 39 44 47 30 47 "
        "C 14 47 5 57 5 72 C 5 87 16 97 30 97 C 44 97 55 87 55 72 C 55 57 46 47 30 47 Z",
        60,
    ),
    "10": ("M 3 19 L 18 3 L 18 97 " + ellipse_path(65, 50, 18, 47), 86),
    "J": ("M 44 3 L 44 70 C 44 88 36 97 24 97 C 12 97 5 89 5 77", 52),
    "Q": (ellipse_path(32, 50, 28, 47) + " M 38 72 L 60 99", 64),
    "K": ("M 7 3 L 7 97 M 55 3 L 7 62 M 23 43 L 57 97", 62),
    "A": ("M 3 97 L 31 3 L 59 97 M 12 68 L 50 68", 62),
}
# A nine is a six turned half round (see rank()); only its width is kept here.
RANK_PATHS["9"] = ("", 62)


def suit(s, cx, cy, size, fill, flip=False, extra=""):
    """A suit symbol centred on (cx, cy), size pixels high; flip turns it upside down."""
    k = size / 100.0
    rot = " rotate(180 50 50)" if flip else ""
    return (
        f'<path d="{SUIT_PATHS[s]}" fill="{fill}" {extra} '
        f'transform="translate({fmt(cx - 50 * k)} {fmt(cy - 50 * k)}) scale({fmt(k)}){rot}"/>'
    )


def rank_width(text, height):
    return RANK_PATHS[text][1] * height / 100.0


def rank(text, cx, top, height, stroke, colour, cap="round", join="round", squeeze=1.0):
    """A rank figure centred on cx with its top at top; stroke is in output pixels."""
    k = height / 100.0
    d, w = RANK_PATHS[text]
    sw = stroke / k
    style = (
        f'fill="none" stroke="{colour}" stroke-width="{fmt(sw)}" '
        f'stroke-linecap="{cap}" stroke-linejoin="{join}" stroke-miterlimit="3"'
    )
    tr = f"translate({fmt(cx - w * k * squeeze / 2)} {fmt(top)}) scale({fmt(k * squeeze)} {fmt(k)})"
    if text == "9":
        six = RANK_PATHS["6"][0]
        return f'<g transform="{tr}"><path d="{six}" {style} transform="rotate(180 31 50)"/></g>'
    return f'<path d="{d}" {style} transform="{tr}"/>'
