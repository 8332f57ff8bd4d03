"""Sixteen round portraits: 0-7 men, 8-15 women, flat shapes on a coloured disc."""

from .svg import circle, doc, ellipse, ellipse_path, fmt, path, rad_grad, rect

S = 256
C = S / 2

# skin, hair colour, hair style, extra features, background, clothes
PEOPLE = [
    ("#eab38a", "#1d1a18", "short", {"brows": 1}, "#4a8fd8", "#2c3e58"),
    ("#c68642", "#3b2416", "side", {"beard": "full"}, "#e67e22", "#f2efe6"),
    ("#f3c9a6", "#b5522a", "curly", {"moustache": 1}, "#2fa866", "#6a3d8f"),
    ("#8d5524", "#141210", "afro", {}, "#9b59b6", "#f4c542"),
    ("#e0ac69", "#b9b9b9", "bald", {"beard": "full", "glasses": 1}, "#169c84", "#7b4a2a"),
    ("#ffd9b0", "#8a5a32", "quiff", {"moustache": 1}, "#c8374a", "#1f6fa8"),
    ("#b57a4f", "#101010", "spiky", {"beard": "goatee"}, "#e8b923", "#2d2d2d"),
    ("#d9a07a", "#e3e3e3", "short", {"moustache": 1, "glasses": 1}, "#3e5670", "#a23a3a"),
    ("#f3cfb3", "#4a2a18", "long", {"lips": 1}, "#e0568a", "#2a7fa0"),
    ("#c68642", "#1e7f7a", "scarf", {"lips": 1}, "#f0a23a", "#f2e6d0"),
    ("#ffdcb0", "#e0b450", "bob", {"lips": 1}, "#3a8fd6", "#d64a6a"),
    ("#8d5524", "#16120f", "curls", {"lips": 1, "earrings": 1}, "#1aab8f", "#f1e3c8"),
    ("#e0ac69", "#8e2438", "scarf_dots", {"lips": 1}, "#7f8c9a", "#34405e"),
    ("#f1c27d", "#a8441e", "ponytail", {"lips": 1, "earrings": 1}, "#8e44ad", "#2f9a5a"),
    ("#d7a27a", "#1a1412", "bun", {"lips": 1}, "#35b56a", "#c25a2a"),
    ("#b57a4f", "#2c3a6a", "scarf_long", {"lips": 1, "glasses": 1}, "#e5603f", "#c9b28a"),
]

HEAD_CX, HEAD_CY, HEAD_RX, HEAD_RY = C, 118, 44, 53


def _shade(hex_colour, f):
    """Darken (f < 1) or lighten (f > 1) a colour."""
    r, g, b = (int(hex_colour[i:i + 2], 16) for i in (1, 3, 5))
    if f < 1:
        r, g, b = (int(v * f) for v in (r, g, b))
    else:
        r, g, b = (int(v + (255 - v) * (f - 1)) for v in (r, g, b))
    return f"#{r:02x}{g:02x}{b:02x}"


def _body(skin, clothes, female, neck=True):
    out = rect(C - 17, 150, 34, 52, 8, fill=_shade(skin, 0.85)) if neck else ""
    out += path(
        "M 30 262 C 34 214 72 192 128 192 C 184 192 222 214 226 262 Z", fill=clothes
    )
    # Neckline.
    if not neck:
        pass
    elif female:
        out += path("M 106 192 C 112 214 144 214 150 192 Z", fill=_shade(skin, 0.85))
    else:
        out += path("M 110 192 L 128 222 L 146 192 Z", fill=_shade(skin, 0.85))
        out += path("M 104 192 L 128 224 L 116 236 Z M 152 192 L 128 224 L 140 236 Z", fill=_shade(clothes, 1.25))
    return out


def _head(skin):
    out = ellipse(HEAD_CX - HEAD_RX, 122, 9, 13, fill=_shade(skin, 0.9))
    out += ellipse(HEAD_CX + HEAD_RX, 122, 9, 13, fill=_shade(skin, 0.9))
    out += ellipse(HEAD_CX, HEAD_CY, HEAD_RX, HEAD_RY, fill=skin)
    return out


def _face(skin, hair, f):
    dark = "#2a1a12"
    out = ""
    for side in (-1, 1):
        x = C + side * 17
        out += ellipse(x, 120, 5.5, 6.5, fill=dark)
        out += circle(x + 1.8, 118, 1.8, fill="#ffffff")
        # Brows in the hair colour, a little darker so grey brows still show.
        out += path(
            f"M {fmt(x - side * 10)} 106 Q {fmt(x)} {100 if f.get('lips') else 102} {fmt(x + side * 10)} 106",
            fill="none", stroke=_shade(hair, 0.75), stroke_width=4.5 if not f.get("lips") else 3.2, stroke_linecap="round",
        )
        out += ellipse(x - side * 2, 137, 7, 4, fill="#e2736a", fill_opacity=0.25)
    out += path("M 128 124 Q 123 138 126 142 Q 130 144 133 141", fill="none", stroke=_shade(skin, 0.7), stroke_width=3, stroke_linecap="round")
    lips = "#c0404c" if f.get("lips") else _shade(skin, 0.55)
    out += path("M 113 152 Q 128 164 143 152 Q 128 158 113 152 Z", fill=lips, stroke=lips, stroke_width=2.5, stroke_linejoin="round")
    if f.get("glasses"):
        for side in (-1, 1):
            out += circle(C + side * 17, 120, 12, fill="#ffffff", fill_opacity=0.15, stroke="#2b2b2b", stroke_width=3)
        out += path("M 123 119 Q 128 115 133 119", fill="none", stroke="#2b2b2b", stroke_width=3)
    if f.get("earrings"):
        for side in (-1, 1):
            out += circle(C + side * HEAD_RX, 140, 4.5, fill="#f2c94c", stroke="#a07a10", stroke_width=1)
    return out


def _facial_hair(hair, f):
    out = ""
    beard = f.get("beard")
    if beard == "full":
        out += path(
            "M 84 116 C 84 160 100 182 128 184 C 156 182 172 160 172 116 "
            "C 168 138 160 146 150 148 C 144 144 112 144 106 148 C 96 146 88 138 84 116 Z",
            fill=hair,
        )
        out += path("M 112 152 Q 128 162 144 152 Q 128 170 112 152 Z", fill="#7a3a3a")
    elif beard == "goatee":
        out += path("M 114 160 Q 128 186 142 160 Q 128 168 114 160 Z", fill=hair)
    if f.get("moustache") or beard == "full" or beard == "goatee":
        out += path("M 108 150 C 116 140 124 142 128 146 C 132 142 140 140 148 150 C 138 148 132 150 128 151 C 124 150 118 148 108 150 Z", fill=hair)
    return out


def _hair_back(style, hair):
    if style in ("long", "curls"):
        if style == "long":
            return path("M 78 110 C 72 60 104 52 128 52 C 152 52 184 60 178 110 L 186 206 C 160 214 96 214 70 206 Z", fill=hair)
        out = ""
        for x, y, r in ((80, 110, 28), (176, 110, 28), (74, 150, 26), (182, 150, 26), (80, 186, 24), (176, 186, 24), (128, 72, 44)):
            out += circle(x, y, r, fill=hair)
        return out
    if style == "ponytail":
        return path("M 168 96 C 206 96 214 150 196 196 C 190 170 182 140 166 124 Z", fill=hair)
    if style == "bun":
        return circle(C, 58, 22, fill=hair)
    if style == "bob":
        return path("M 76 112 C 70 62 104 54 128 54 C 152 54 186 62 180 112 L 182 166 C 172 172 162 172 158 168 L 98 168 C 94 172 84 172 74 166 Z", fill=hair)
    if style == "afro":
        return path(ellipse_path(C, 96, 66, 56), fill=hair)
    if style.startswith("scarf"):
        long = style == "scarf_long"
        return path(
            "M 66 128 C 60 66 96 44 128 44 C 160 44 196 66 190 128 "
            + ("C 196 180 206 214 222 262 L 34 262 C 50 214 60 180 66 128 Z" if long else
               "C 194 170 204 200 196 226 C 170 236 86 236 60 226 C 52 200 62 170 66 128 Z"),
            fill=hair,
        )
    return ""


def _hair_front(style, hair):
    if style == "short":
        return path("M 82 116 C 78 68 104 58 128 58 C 152 58 178 68 174 116 C 170 96 158 84 128 82 C 100 84 86 96 82 116 Z", fill=hair)
    if style == "side":
        return path("M 82 118 C 76 66 104 56 130 56 C 160 56 180 70 174 114 C 168 92 150 84 112 86 C 100 92 88 102 82 118 Z", fill=hair)
    if style == "curly":
        out = ""
        for i in range(9):
            x = 84 + i * 11
            y = 80 - (16 - abs(i - 4) * 4)
            out += circle(x, y + 10, 14, fill=hair)
        return out + path("M 82 112 C 80 92 90 82 100 80 L 156 80 C 166 82 176 92 174 112 C 168 96 156 90 128 90 C 100 90 88 96 82 112 Z", fill=hair)
    if style == "afro":
        return path("M 78 112 C 72 74 100 56 128 56 C 156 56 184 74 178 112 C 168 92 150 84 128 84 C 106 84 88 92 78 112 Z", fill=hair)
    if style == "bald":
        out = path("M 84 128 C 82 110 86 100 92 94 L 96 120 Z", fill=hair)
        return out + path("M 172 128 C 174 110 170 100 164 94 L 160 120 Z", fill=hair)
    if style == "quiff":
        return path("M 82 116 C 78 74 96 50 136 48 C 168 48 182 72 174 114 C 170 96 160 86 140 84 C 150 74 130 66 110 78 C 94 86 86 98 82 116 Z", fill=hair)
    if style == "spiky":
        pts = "M 82 116 L 80 80 L 92 86 L 94 58 L 108 74 L 116 48 L 128 70 L 140 48 L 148 74 L 162 58 L 164 86 L 176 80 L 174 116 C 168 96 156 86 128 84 C 100 86 88 96 82 116 Z"
        return path(pts, fill=hair)
    if style in ("long", "bob", "curls"):
        return path("M 82 116 C 78 70 104 58 128 58 C 152 58 178 70 174 116 C 164 90 150 82 138 80 C 120 94 98 100 82 116 Z", fill=hair)
    if style in ("ponytail", "bun"):
        return path("M 82 114 C 78 70 104 60 128 60 C 152 60 178 70 174 114 C 168 92 154 82 128 82 C 102 82 88 92 82 114 Z", fill=hair)
    if style.startswith("scarf"):
        # The scarf's front: a band framing the face, with the face opening cut out.
        outer = "M 68 130 C 62 70 96 50 128 50 C 160 50 194 70 188 130 C 190 176 168 196 128 200 C 88 196 66 176 68 130 Z"
        hole = ellipse_path(C, 121, 41, 48)
        out = path(outer + " " + hole, fill=hair, fill_rule="evenodd")
        out += path("M 88 88 C 104 72 152 72 168 88", fill="none", stroke=_shade(hair, 1.3), stroke_width=3, stroke_linecap="round")
        if style == "scarf_dots":
            for x, y in ((80, 100), (176, 100), (84, 150), (172, 150), (100, 70), (156, 70), (128, 60), (108, 188), (148, 188)):
                out += circle(x, y, 3.2, fill="#f2d27a")
        return out
    return ""


def avatar_svg(i):
    skin, hair, style, feats, bg, clothes = PEOPLE[i]
    female = i >= 8
    defs = rad_grad("bg", [(0, _shade(bg, 1.25)), (1, _shade(bg, 0.8))], cx=0.5, cy=0.35, r=0.7)
    defs += f'<clipPath id="disc"><circle cx="{C}" cy="{C}" r="{C - 4}"/></clipPath>'
    scarf = style.startswith("scarf")
    portrait = circle(C, C, C - 4, fill="url(#bg)")
    if scarf:
        # The scarf drapes over the clothes and hides the neck.
        portrait += _body(skin, clothes, female, neck=False)
        portrait += _hair_back(style, hair)
    else:
        portrait += _hair_back(style, hair)
        portrait += _body(skin, clothes, female)
    portrait += _head(skin)
    portrait += _face(skin, "#4a2e1e" if scarf else hair, feats)
    portrait += _facial_hair(hair, feats)
    portrait += _hair_front(style, hair)
    body = f'<g clip-path="url(#disc)">{portrait}</g>'
    body += circle(C, C, C - 5, fill="none", stroke="#ffffff", stroke_width=6, stroke_opacity=0.9)
    return doc(S, S, body, defs)
