"""What every scene generator builds with: the canvas being laid out (set_canvas, pick), the
colours, the node and widget helpers, the pieces both the home and the table scene carry (the
overlay of toasts and fade, the rules, a dialog, a row of buttons) and the writing of a scene
file into the output folder.

Every file is laid out for each canvas: portrait, 1080 x 1920 units, and landscape, 1920 x 1080,
with the same nodes, differing only in layout. Y is up; a widget's position is relative to its
anchor point in its parent (the parent's centre unless anchors say otherwise). The world is the
table camera's: WORLD_WIDTH units across, the canvas centre at (0, 0).
"""
import json
import os

CANVASES = {
    # canvas: (width, height, world units across)
    "portrait": (1080, 1920, 6.8),
    "landscape": (1920, 1080, 10.2),
}
CANVAS = "portrait"
CANVAS_W, CANVAS_H, WORLD_WIDTH = CANVASES[CANVAS]
UNIT = CANVAS_W / WORLD_WIDTH  # canvas units per world unit


def set_canvas(canvas):
    global CANVAS, CANVAS_W, CANVAS_H, WORLD_WIDTH, UNIT
    CANVAS = canvas
    CANVAS_W, CANVAS_H, WORLD_WIDTH = CANVASES[canvas]
    UNIT = CANVAS_W / WORLD_WIDTH


def landscape():
    return CANVAS == "landscape"


def pick(portrait, wide):
    """The portrait or the landscape form of a layout value."""
    return wide if landscape() else portrait


def fit(size, room=1000):
    """A landscape scale for a box `size` high that would not fit the canvas's height."""
    return pick(None, None if size <= room else round(room / size, 3))


def scaled(n, scale):
    if scale is not None:
        n["scale"] = [scale, scale, 1]
    return n


def world_to_canvas(x, y):
    """A world point as a canvas position relative to the canvas centre."""
    return [round(x * UNIT, 1), round(y * UNIT, 1)]


# ------------------------------------------------------------------ colours and fonts

INK = "#FFFFFF"
GOLD = "#F2C230"
PANEL = "#F3EBD6"
PANEL_EDGE = "#8C6A2E"
PANEL_INK = "#3A2A10"
BUTTON = "#2F7D4F"
BUTTON_ALT = "#8A3B2E"
BUTTON_DIM = "#6B6B6B"


# ------------------------------------------------------------------ node helpers

def node(name, components=None, children=None, active=True, **extra):
    n = {"name": name}
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    if not active:
        n["active"] = False
    n.update(extra)
    return n


def rect(pos=(0, 0), size=(100, 100), amin=None, amax=None, pivot=None):
    r = {"anchoredPosition": list(pos), "size": list(size)}
    if amin is not None:
        r["anchorMin"] = list(amin)
    if amax is not None:
        r["anchorMax"] = list(amax)
    if pivot is not None:
        r["pivot"] = list(pivot)
    return r


FULL = dict(amin=(0, 0), amax=(1, 1), size=(0, 0))
# A dialog's shade: past the canvas's sides too, where the table's canvas, shrunk with the world
# to give the banner its room, leaves the table's edges bare; never over the banner's strip.
SHADE = dict(amin=(0, 0), amax=(1, 1), size=(2200, 0))


def image(color="#FFFFFF", sprite=None, raycast=False, **r):
    c = {"type": "Image", "color": color, "raycastTarget": raycast}
    if sprite:
        c["sprite"] = sprite
    c.update(rect(**r))
    return c


def text_comp(text="", fs=40, color=INK, font="DejaVuSans", align="MiddleCenter", rtl=False,
              **r):
    c = {"type": "Text", "text": text, "fontSize": fs, "color": color, "font": font,
         "alignment": align, "rightToLeft": rtl}
    c.update(rect(**r))
    return c


MIRRORED_ALIGN = {"UpperLeft": "UpperRight", "MiddleLeft": "MiddleRight",
                  "LowerLeft": "LowerRight", "UpperRight": "UpperLeft",
                  "MiddleRight": "MiddleLeft", "LowerRight": "LowerLeft"}


def label(name, fa, en, fs=40, color=INK, bold=False, align="MiddleCenter", mirror=False,
          active=True, **r):
    """A text in both languages (LangSwitcher): laid out in Farsi, right to left, with its
    English form; `align` is the English alignment, mirrored for Farsi when `mirror`."""
    fa_align = MIRRORED_ALIGN.get(align, align) if mirror else align
    farsi = "NotoSansArabic-Bold" if bold else "NotoSansArabic-Regular"
    latin = "DejaVuSans-Bold" if bold else "DejaVuSans"
    return node(name, [text_comp(fa, fs, color, farsi, fa_align, rtl=True, **r),
                       {"type": "LangSwitcher", "engText": en, "engFont": latin,
                        "mirror": mirror}], active=active)


def plain(name, text, fs=40, color=INK, bold=False, align="MiddleCenter", **r):
    return node(name, [text_comp(text, fs, color, "DejaVuSans-Bold" if bold else "DejaVuSans",
                                 align, **r)])


def call(op, target=None, args=None):
    b = {"call": op}
    if target is not None:
        b["target"] = target
    if args is not None:
        b["args"] = args
    return b


def button(name, calls, fa=None, en=None, pos=(0, 0), size=(300, 110), color=BUTTON,
           ink=INK, font_size=44, sprite=None, children=None, active=True, interactable=True):
    comps = [image(color, sprite, raycast=True, pos=pos, size=size),
             {"type": "Button", "onClick": calls, "interactable": interactable}]
    kids = []
    if en is not None:
        kids.append(label("Label", fa, en, font_size, ink, bold=True, **FULL))
    kids += children or []
    for k in kids:
        control_part(k)
    return node(name, comps, kids, active=active)


def control_part(n):
    """A text in a control takes the control's state tint too: a disabled button's words dim
    with its fill. Not a control of its own inside it."""
    types = [c.get("type") for c in n.get("components", [])]
    if "Text" in types and not {"Button", "Toggle", "ControlPart"} & set(types):
        n["components"].append({"type": "ControlPart"})
    return n


def mirrored(n, axis=0):
    """The node stands on the other side of its parent's centre (or of the line `axis` right of
    it) in Farsi (rows of buttons read right to left)."""
    m = {"type": "MirrorInFarsi"}
    if axis:
        m["axis"] = axis
    n["components"].append(m)
    return n


def pulsing(n, speed=0.25, limit=0.93):
    n["components"].append({"type": "BoomBoom", "speed": speed, "limit": limit})
    return n


def framed_box(name, size, children, pos=(0, 0), color=PANEL, edge=PANEL_EDGE, **extra):
    """A panel box with a darker edge around it."""
    w, h = size
    return node(name, [image(edge, pos=pos, size=(w + 12, h + 12))],
                [node("Fill", [image(color, size=(w, h))], children)], **extra)


def dialog(name, title_fa, title_en, buttons, box_size=(880, 500), active=False, body=None):
    """A full-screen dimmed dialog that slides in (AnimatedClose)."""
    kids = [label("Title", title_fa, title_en, 46, PANEL_INK, bold=True,
                  pos=(0, box_size[1] / 2 - 110), size=(box_size[0] - 80, 160))]
    kids += body or []
    kids += buttons
    return node(name, [image("#000000CC", raycast=True, **SHADE),
                       {"type": "AnimatedClose", "Offset": 1400}],
                [framed_box("Box", box_size, kids)], active=active)


def row_buttons(buttons, y, width=300, gap=40, height=110):
    """Buttons side by side, centred, first on the left (on the right in Farsi): each is
    (name, fa, en, calls, color)."""
    n = len(buttons)
    total = n * width + (n - 1) * gap
    x0 = -total / 2 + width / 2
    out = []
    for i, (name, fa, en, calls, color) in enumerate(buttons):
        out.append(mirrored(button(name, calls, fa, en, pos=(x0 + i * (width + gap), y),
                                   size=(width, height), color=color)))
    return out


# ------------------------------------------------------------------ pieces of every scene

OVERLAY = "OverlayCanvas"


def overlay(toast_y):
    """Toasts and the fade, over every screen and dialog of the scene (the rules included);
    only the adverts' own canvases stand higher."""
    return node(OVERLAY, [{"type": "Canvas", "sortingOrder": 20}], [toast(toast_y), fade()])


def services(canvas):
    """Per-scene fade, toast and their sound; `canvas` is the scene's screen (the overlay is
    the same for every scene)."""
    del canvas
    return node("Services", [
        {"type": "AudioSource", "clip": "toast"},
        {"type": "FadeManager", "screen": OVERLAY + "/Fade", "fadeTime": 0.25},
        {"type": "ToastManager", "toastObject": OVERLAY + "/Toast",
         "text": OVERLAY + "/Toast/Text", "showTime": 2,
         "redColor": "#B3261E", "greenColor": "#1E7A3C", "blackColor": "#111111"},
    ])


def toast(y):
    return node("Toast", [image("#F5F2E8F0", pos=(0, y), size=(900, 130))],
                [node("Text", [text_comp("", 56, "#111111", "NotoSansArabic-Regular",
                                         **FULL)])], active=False)


def fade():
    return node("Fade", [image("#000000", **FULL)])


def at_column_top(x):
    """In the landscape header's column: a place in the row of controls along its top."""
    return dict(amin=(0.5, 1), amax=(0.5, 1), pos=(x, -70))


RULES = "RulesCanvas/RulesScreen"


def rules_screen():
    """The rules: a canvas of its own over the scene's others (the version label's too); the
    screen lays its own text out when it opens (table/rules_screen.cpp)."""
    return node("RulesCanvas", [{"type": "Canvas", "sortingOrder": 10}], [
        node("RulesScreen", [image("#0E2A1C", raycast=True, **FULL), {"type": "RulesScreen"}],
             active=False)])


def rules_button(pos, size, font_size=40, color="#00000080", axis=0):
    """A control that opens the rules; it stands on the other side (of `axis`) in Farsi."""
    return mirrored(button("Rules", [call("RulesScreen.Open", RULES)], "قوانین", "Rules",
                           pos=pos, size=size, color=color, font_size=font_size), axis)


# How much larger than the view a backdrop picture is drawn: enough for a screen shrunk beside
# the advert strip (platform/canvas_shape.h) to show no edge of it.
BACKDROP_BLEED = 1.25


# ------------------------------------------------------------------ writing

def each_canvas():
    """Lays out for each canvas in turn (portrait first), then goes back to portrait."""
    try:
        for canvas in CANVASES:
            set_canvas(canvas)
            yield canvas
    finally:
        set_canvas("portrait")


# The files written in this run, relative to their folder.
WRITTEN = []


def write_text(out, name, text):
    """Writes a scene file as `name` under the folder `out`, in place of what was there. A link
    stands for a hand-written scene (the build links those beside the generated ones): it is
    never written through."""
    path = os.path.join(out, name)
    if os.path.islink(path):
        raise SystemExit(f"{path}: a hand-written scene has this name; a generated one may not")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    part = path + ".part"
    with open(part, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(part, path)
    WRITTEN.append(os.path.normpath(name))


def write(out, name, doc):
    """Writes a scene document, one field a line."""
    write_text(out, name, json.dumps(doc, ensure_ascii=False, indent=1) + "\n")
