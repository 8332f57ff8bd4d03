#!/usr/bin/env python3
"""Writes the scene files of the table screen: assets/scenes/Boot.json (the objects that live for
the whole run) and assets/scenes/GameTable.json (laid over Game.json: camera, table background,
seat badges, header, panels, dialogs), with its landscape variant in assets/scenes/landscape/;
the pre-game panel is drawn here for the home scene, which tools/make_home_scene.py writes. Run
from the repository root after changing the layout here:

    python3 tools/make_table_scenes.py

Every file is written for each canvas (set_canvas): portrait, 1080 x 1920 units, and landscape,
1920 x 1080, with the same nodes, differing only in layout. Y is up; a widget's position is
relative to its anchor point in its parent (the parent's centre unless anchors say otherwise).
The world is the table camera's: WORLD_WIDTH units across, the canvas centre at (0, 0); the
landscape table's middle stands TABLE_X right of it, clear of the header's side column.
"""
import json
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCENES = os.path.join(ROOT, "assets", "scenes")

CANVASES = {
    # canvas: (width, height, world units across)
    "portrait": (1080, 1920, 6.8),
    "landscape": (1920, 1080, 10.2),
}
CANVAS = "portrait"
CANVAS_W, CANVAS_H, WORLD_WIDTH = CANVASES[CANVAS]
UNIT = CANVAS_W / WORLD_WIDTH  # canvas units per world unit
TABLE_X = 0.875  # the landscape table's middle, world x
SIDE_W = 330  # the landscape header's column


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
DARK = "#10231A"
PANEL = "#F3EBD6"
PANEL_EDGE = "#8C6A2E"
PANEL_INK = "#3A2A10"
BUTTON = "#2F7D4F"
BUTTON_ALT = "#8A3B2E"
BUTTON_DIM = "#6B6B6B"
DIM = "#00000099"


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
    return node(name, comps, kids, active=active)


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


# ------------------------------------------------------------------ the persistent objects

def sound_manager():
    clips = ["click", "shuffle", "impact", "hokm", "purchase", "cheers",
             "shove1", "shove2", "shove3", "place1", "place2", "place3"]
    return node("SoundManager",
                [{"type": "SoundManager", "button": "./click", "shuffle": "./shuffle",
                  "impact": "./impact", "hokm": "./hokm", "purchase": "./purchase",
                  "cheers": "./cheers", "shove": ["./shove1", "./shove2", "./shove3"],
                  "place": ["./place1", "./place2", "./place3"]}],
                [node(c, [{"type": "AudioSource", "clip": c}]) for c in clips],
                persistent=True)


def boot_scene():
    # The store facade comes first: the program-wide holder reads the stores when it wakes.
    return {"nodes": [
        node("DataBase", [{"type": "DataBaseHolder"}], persistent=True),
        node("UserData", [{"type": "UserDataHolder"}], persistent=True),
        node("Core", [{"type": "Core"}], persistent=True),
        sound_manager(),
    ]}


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


# ------------------------------------------------------------------ the table screen

SEATS = {
    # world position of each badge
    0: (2.55, -2.55),
    1: (2.55, 2.3),
    2: (2.25, 4.45),
    3: (-2.55, 2.3),
}
WIDE_SEATS = {0: (4.45, -2.2), 1: (4.35, 2.2), 2: (2.75, 2.25), 3: (-2.6, 2.2)}


def seat_badge(seat):
    pos = world_to_canvas(*pick(SEATS, WIDE_SEATS)[seat])
    base = f"TableCanvas/Seats/Seat{seat}"
    return node(f"Seat{seat}", [
        {"type": "RectTransform", "anchoredPosition": pos, "size": [220, 240]},
        {"type": "ProfileCntrl", "index": seat, "imgprofile": base + "/Avatar",
         "imgtaj": base + "/Crown", "txtname": base + "/Plate/Name", "imgnobat": base + "/Turn",
         "imgprogress": base + "/Progress"},
    ], [
        node("Turn", [image("#FFFFFF", "art/icons/turn.png", pos=(0, 20), size=(200, 200))],
             active=False),
        node("Rim", [image("#F3EBD6", "@circle", pos=(0, 20), size=(142, 142))]),
        node("Avatar", [image("#FFFFFF", "art/avatars/0.png", pos=(0, 20), size=(132, 132))]),
        node("Progress", [dict(image(GOLD, "@ring", pos=(0, 20), size=(158, 158)),
                               imageType="Filled", fillMethod="Radial360", fillOrigin=2,
                               fillAmount=0)]),
        node("Crown", [image("#FFFFFF", "art/icons/crown.png", pos=(-58, 84), size=(84, 84))],
             active=False),
        node("Plate", [image("#000000B0", pos=(0, -86), size=(210, 50))],
             [node("Name", [text_comp("", 30, INK, "DejaVuSans", **FULL)])]),
    ])


def at_column_top(x):
    """In the landscape header's column: a place in the row of controls along its top."""
    return dict(amin=(0.5, 1), amax=(0.5, 1), pos=(x, -70))


def header():
    """A bar along the top (portrait) or a column down the left side (landscape)."""
    import make_shop_scenes as shop_scenes  # it builds on the helpers above
    h = "TableCanvas/Header"
    left = dict(amin=(0, 0.5), amax=(0, 0.5))
    right = dict(amin=(1, 0.5), amax=(1, 0.5))
    return node("Header", [
        image("#0B1A12D0", **pick(dict(amin=(0, 1), amax=(1, 1), pivot=(0.5, 1), size=(0, 130)),
                                  dict(amin=(0, 0), amax=(0, 1), pivot=(0, 0.5),
                                       size=(SIDE_W, 0)))),
        {"type": "HeaderCntrl", "txtmyscore": h + "/Scores/Mine",
         "txtanotherscore": h + "/Scores/Theirs", "txtdastcount": h + "/Length/Value"},
    ], [
        node("Back", [image("#FFFFFF22", raycast=True, size=(100, 100),
                            **pick(dict(left, pos=(70, 0)), at_column_top(-105))),
                      {"type": "Button", "onClick": [call("GameManager.EnableBackPanel")]}],
             [plain("Glyph", "←", 56, INK, True, **FULL)]),
        node("History", [image("#FFFFFF22", raycast=True, size=(100, 100),
                               **pick(dict(left, pos=(185, 0)), at_column_top(0))),
                         {"type": "Button", "onClick": [
                             call("AnimatedClose.Open", "TableCanvas/HistoryPanel")]}],
             [plain("Glyph", "☰", 52, INK, True, **FULL)]),
        # The last trick, face up again (the table screen listens to this button): just under
        # the header's right end, clear of the top seat's badge.
        node("LastTrick", [image("#0B1A12D0", raycast=True, size=(70, 90),
                                 **pick(dict(amin=(1, 0), amax=(1, 0), pos=(-45, -52)),
                                        dict(amin=(0.5, 0), amax=(0.5, 0), pos=(0, 80)))),
                           {"type": "Button"}],
             [node("Back", [image("#FFFFFF", "art/cards/backs/0.png", pos=(-7, 6),
                                  size=(32, 45))]),
              node("Front", [image("#FFFFFF", "art/cards/faces/0/0_12.png", pos=(7, -6),
                                   size=(32, 45))])]),
        # In the column each team's name, points and tricks of the hand stand one over another.
        node("Scores", [{"type": "RectTransform", "anchoredPosition": pick([10, 0], [0, 300]),
                         "size": pick([460, 120], [SIDE_W, 200])}], [
            label("We", "ما", "We", 30, "#CFE8D8", pos=pick((-175, 18), (-80, 62)),
                  size=(100, 50)),
            plain("Mine", "0", 60, GOLD, True, pos=pick((-70, 0), (-80, 5)), size=(100, 90)),
            plain("Dash", "–", 48, INK, pos=(0, pick(0, 5)), size=(40, 90)),
            plain("Theirs", "0", 60, "#F2A08A", True, pos=pick((70, 0), (80, 5)),
                  size=(100, 90)),
            label("They", "آن‌ها", "They", 30, "#F4D3C9", pos=pick((180, 18), (80, 62)),
                  size=(130, 50)),
            # Each team's tricks of the hand: a small card and the number, under its name.
            trick_count("MyTricks", pick((-160, -30), (-80, -60))),
            trick_count("TheirTricks", pick((180, -30), (80, -60))),
        ]),
        node("Length", [pick({"type": "RectTransform", "anchorMin": [1, 0.5], "anchorMax": [1, 0.5],
                              "anchoredPosition": [-235, 0], "size": [140, 110]},
                             {"type": "RectTransform", "anchorMin": [0.5, 0.5],
                              "anchorMax": [0.5, 0.5], "anchoredPosition": [0, 140],
                              "size": [140, 110]})], [
            label("Caption", "دست‌ها", "Hands", 26, "#CFE8D8", pos=(0, 24), size=(140, 44)),
            plain("Value", "7", 44, INK, True, pos=(0, -20), size=(140, 60)),
        ]),
        node("Video", [image("#FFFFFF22", raycast=True, size=(130, 100),
                             **pick(dict(right, pos=(-80, 0)), dict(pos=(0, -345)))),
                       {"type": "Button", "onClick": [
                           call("GameManager.EnableShowVideoPanel")]}],
             [node("Coin", [image("#FFFFFF", "art/icons/coin.png", pos=(-28, 0),
                                  size=(64, 64))]),
              plain("Amount", "+20", 30, GOLD, True, pos=(30, 0), size=(70, 60))]),
        shop_scenes.table_settings_button(),
    ])


def trick_count(name, pos):
    return node(name, [{"type": "RectTransform", "anchoredPosition": list(pos),
                        "size": [80, 44]}], [
        node("Card", [image("#FFFFFF", "art/cards/backs/0.png", pos=(-22, 0), size=(24, 34))]),
        plain("Value", "0", 32, INK, True, pos=(14, 0), size=(44, 44)),
    ])


def pile_counts():
    """Each team's tricks of the hand in a round badge beside its won pile: over team 1's first
    pile spot, right of team 2's (clear of the seat badges)."""
    def badge(name, world):
        return node(name, [image("#0B1A12D8", "@circle", pos=world_to_canvas(*world),
                                 size=(70, 70))],
                    [node("Rim", [image(GOLD, "@ring", size=(70, 70))]),
                     plain("Value", "0", 38, INK, True, **FULL)], active=False)
    return node("PileCounts", [{"type": "RectTransform", **rect(**FULL)}], [
        badge("Team1", pick((-2.5, -1.83), (-3.1, -2.3))),
        badge("Team2", pick((2.94, 3.3), (-1.0, 2.05))),
    ])


def trump_panel():
    p = "TableCanvas/HokmPanel"

    def suit_buttons(codes, y, size=170, gap=30):
        n = len(codes)
        total = n * size + (n - 1) * gap
        x0 = -total / 2 + size / 2
        return [button(f"Choice{c}", [call("GameManager.HokmButton", args=[c])],
                       pos=(x0 + i * (size + gap), y), size=(size, size), color="#FFFFFF",
                       children=[node("Icon", [image("#FFFFFF", f"art/icons/hokm_{c}.png",
                                                     size=(size - 24, size - 24))])])
                for i, c in enumerate(codes)]

    variant_names = [
        label("SarasName", "سرس", "Saras", 28, PANEL_INK, pos=(-160, -220), size=(160, 40)),
        label("NarasName", "نرس", "Naras", 28, PANEL_INK, pos=(0, -220), size=(160, 40)),
        label("TaknarasName", "تک‌نرس", "Taknaras", 28, PANEL_INK, pos=(160, -220),
              size=(160, 40)),
    ]
    timer = node("Timer", [{"type": "RectTransform", "anchoredPosition": [340, 190],
                            "size": [120, 120]},
                           {"type": "HokmTimer", "imgprogress": p + "/Box/Fill/Timer/Ring",
                            "txttimer": p + "/Box/Fill/Timer/Seconds"}], [
        node("Back", [image("#00000022", "@ring", size=(110, 110))]),
        node("Ring", [dict(image("#C0392B", "@ring", size=(110, 110)), imageType="Filled",
                           fillMethod="Radial360", fillOrigin=2, fillAmount=1)]),
        plain("Seconds", "6", 48, PANEL_INK, True, size=(110, 110)),
    ])
    box = framed_box("Box", (940, 560), [
        label("Title", "حکم را انتخاب کنید", "Choose the trump", 48, PANEL_INK, bold=True,
              pos=(-40, 190), size=(700, 100)),
        timer,
        node("WithoutSaras", [{"type": "RectTransform", "size": [940, 560]}],
             suit_buttons([0, 1, 2, 3], -40, size=190)),
        node("WithSaras", [{"type": "RectTransform", "size": [940, 560]}],
             suit_buttons([0, 1, 2, 3], 45, size=150) + suit_buttons([4, 5, 6], -120, size=130)
             + variant_names, active=False),
    ], pos=pick((0, 190), (round(TABLE_X * UNIT), 120)))
    return node("HokmPanel", [{"type": "RectTransform", **rect(**FULL)}, ], [box],
                active=False)


def result_panel():
    import make_review_scene as review_scene  # it builds on the helpers here
    return node("ResultPanel", [{"type": "RectTransform", **rect(**FULL)},
                                {"type": "ResultCntrl",
                                 "txtscore": "TableCanvas/ResultPanel/Box/Fill/Score"}], [
        framed_box("Box", (820, 900), [
            label("Title", "پایان دست", "Hand over", 50, PANEL_INK, bold=True, pos=(0, 360),
                  size=(700, 100)),
            # Each team's caption stands over its own number in both languages.
            label("We", "ما", "We", 32, "#6B5A3A", pos=(-150, 270), size=(260, 60)),
            label("They", "آن‌ها", "They", 32, "#6B5A3A", pos=(150, 270), size=(260, 60)),
            plain("Score", "0  -  0", 96, PANEL_INK, True, pos=(0, 175), size=(700, 130)),
            # The hand itself: its winner, its tricks, a shut-out, the points it gave.
            node("Rule", [image("#8C6A2E66", pos=(0, 95), size=(700, 4))]),
            # Row captions stand on the reading side: left in English, right in Farsi.
            mirrored(label("TricksCaption", "دست‌ها", "Tricks", 30, "#6B5A3A", pos=(-300, 35),
                           size=(160, 60))),
            plain("Tricks", "0  -  0", 60, PANEL_INK, True, pos=(0, 35), size=(500, 90)),
            mirrored(label("GainedCaption", "امتیاز", "Points", 30, "#6B5A3A", pos=(-300, -50),
                           size=(160, 60))),
            plain("Gained", "+0      +0", 46, "#6B5A3A", True, pos=(0, -50), size=(500, 80)),
            node("Winner", [text_comp("", 44, PANEL_INK, "DejaVuSans-Bold", pos=(0, -140),
                                      size=(760, 70))]),
            node("Kot", [text_comp("", 40, "#B8862B", "DejaVuSans-Bold", pos=(0, -205),
                                   size=(760, 60))], active=False),
            # The one pulsing control: a pulse redraws every frame while it shows.
            mirrored(pulsing(button("Next", [call("ResultCntrl.Hide", "TableCanvas/ResultPanel")],
                                    "دست بعد", "Next hand", pos=(190, -345), size=(360, 120)))),
            mirrored(review_scene.result_review_button((-190, -345), (340, 110))),
        ], pos=pick((0, 150), (round(TABLE_X * UNIT), 0))),
    ], active=False)


def game_over_panel():
    import make_review_scene as review_scene  # it builds on the helpers here
    g = "TableCanvas/GameOverPanel"
    return node("GameOverPanel", [image("#000000B0", raycast=True, **SHADE),
                                  {"type": "GameoverCntrl", "txtscore": g + "/Box/Fill/Score",
                                   "txtstatus": g + "/Box/Fill/Status",
                                   "txtsubtitle": g + "/Box/Fill/Subtitle",
                                   "winclip": g + "/WinClip", "lossclip": g + "/LossClip",
                                   "loseVideoButton": g + "/Box/Fill/LoseVideo"}], [
        node("WinClip", [{"type": "AudioSource", "clip": "win"}]),
        node("LossClip", [{"type": "AudioSource", "clip": "loss"}]),
        framed_box("Box", (880, 820), [
            node("Status", [text_comp("", 110, PANEL_INK, "NotoSansArabic-Bold", rtl=True,
                                      pos=(0, 270), size=(800, 170))]),
            plain("Subtitle", "", 44, "#6B5A3A", pos=(0, 165), size=(800, 70)),
            label("We", "ما", "We", 32, "#6B5A3A", pos=(-150, 90), size=(260, 60)),
            label("They", "آن‌ها", "They", 32, "#6B5A3A", pos=(150, 90), size=(260, 60)),
            plain("Score", "0  -  0", 96, PANEL_INK, True, pos=(0, 0), size=(700, 130)),
            mirrored(button("Home", [call("GameManager.GotoHome")], "خانه", "Home",
                            pos=(-275, -160), size=(250, 120), font_size=40)),
            # The match's last hand has no history row: it is reviewed from here.
            review_scene.result_review_button((0, -160), (250, 120)),
            mirrored(button("Rate", [call("GameManager.EnableRatePanel")], "امتیاز بدهید",
                            "Rate us", pos=(275, -160), size=(250, 120), color="#B8862B",
                            font_size=38)),
            button("LoseVideo", [call("GameManager.EnableLoseShowVideoPanel")],
                   "۲۰ سکه با دیدن ویدیو", "20 coins for a video", pos=(0, -310),
                   size=(720, 110), color="#2F5F9A", font_size=38),
        ]),
    ], active=False)


def history_panel():
    import make_review_scene as review_scene  # it builds on the helpers here
    h = "TableCanvas/HistoryPanel"
    row = node("Row", [{"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1],
                        "pivot": [0.5, 1], "size": [640, 80]},
                       {"type": "HistoryRow"}], [
        plain("dast", "", 40, PANEL_INK, True, pos=(-245, 0), size=(140, 80)),
        plain("score", "", 40, "#1E7A3C", pos=(-85, 0), size=(160, 80)),
        plain("anotherscore", "", 40, "#B3261E", pos=(85, 0), size=(160, 80)),
        review_scene.history_review_button((245, 0), (140, 64)),
    ])
    return node("HistoryPanel", [image("#000000CC", raycast=True, **SHADE),
                                 {"type": "AnimatedClose", "Offset": 1400}], [
        framed_box("Box", (760, 1000), [
            label("Title", "دست‌های این بازی", "Hands of this match", 46, PANEL_INK, bold=True,
                  pos=(0, 420), size=(700, 100)),
            label("Hand", "امتیازها", "Points", 30, "#6B5A3A", pos=(-245, 330),
                  size=(150, 60)),
            label("We", "دست ما", "Our tricks", 30, "#6B5A3A", pos=(-85, 330), size=(170, 60)),
            label("They", "دست آن‌ها", "Their tricks", 30, "#6B5A3A", pos=(85, 330),
                  size=(170, 60)),
            node("List", [image("#00000010", raycast=True, pos=(0, -20), size=(660, 620)),
                          {"type": "ScrollRect", "content": h + "/Box/Fill/List/Content",
                           "horizontal": False}], [
                node("Content", [{"type": "RectTransform", "anchorMin": [0.5, 1],
                                  "anchorMax": [0.5, 1], "pivot": [0.5, 1],
                                  "size": [640, 0]},
                                 {"type": "HistoryList", "rowHeight": 80, "rowTemplate": row}]),
            ]),
            button("Close", [call("AnimatedClose.Close", h)], "بستن", "Close",
                   pos=(0, -410), size=(320, 110), color=BUTTON_ALT),
        ]),
    ], active=False)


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


def table_dialogs():
    c = "TableCanvas"
    leave_text = [label("Body", "بازی ذخیره می‌شود و بعداً می‌توانید آن را ادامه دهید.",
                        "The match is saved; you can resume it later.", 34, "#5A4A2A",
                        pos=(0, 40), size=(780, 130))]
    exit_panel = dialog("ExitPanel", "از بازی خارج می‌شوید؟", "Leave the match?", row_buttons([
        ("Leave", "خروج", "Leave", [call("GameManager.BackPanelOK")], BUTTON_ALT),
        ("Stay", "ادامه", "Stay", [call("AnimatedClose.Close", c + "/ExitPanel")], BUTTON),
    ], -150), body=leave_text)
    back_panel = dialog("BackPanel", "از بازی خارج می‌شوید؟", "Leave the match?", row_buttons([
        ("Leave", "خروج", "Leave", [call("GameManager.BackPanelOK")], BUTTON_ALT),
        ("Stay", "ادامه", "Stay", [call("GameManager.DisableBackPanel")], BUTTON),
    ], -150), body=leave_text)
    rate = dialog("RateDialog", "از بازی لذت بردید؟", "Enjoying the game?", row_buttons([
        ("Ok", "امتیاز", "Rate", [call("GameManager.RateOk")], "#B8862B"),
        ("Skip", "بعداً", "Later", [call("GameManager.RateSkip")], BUTTON),
        ("Cancel", "هرگز", "Never", [call("GameManager.RateCancel")], BUTTON_DIM),
    ], -150, width=240, gap=30), body=[
        label("Body", "با امتیاز دادن به ما کمک کنید.", "Please take a moment to rate it.", 34,
              "#5A4A2A", pos=(0, 40), size=(780, 100))])
    video = dialog("VideoPanel", "سکه رایگان", "Free coins", row_buttons([
        ("Watch", "تماشا", "Watch", [call("GameManager.ShowVideo"),
                                     call("GameManager.onVideoRewardClick")], "#2F5F9A"),
        ("No", "نه", "No", [call("GameManager.DisableShowVideoPanel")], BUTTON_DIM),
    ], -150), body=[
        label("Body", "با دیدن یک ویدیو ۲۰ سکه بگیرید.", "Watch a video to earn 20 coins.",
              34, "#5A4A2A", pos=(0, 40), size=(780, 100))])
    video_lose = dialog("VideoLosePanel", "سکه رایگان", "Free coins", row_buttons([
        ("Watch", "تماشا", "Watch", [call("GameManager.ShowLoseVideo"),
                                     call("GameManager.onVideoRewardClick")], "#2F5F9A"),
        ("No", "نه، به خانه", "No, home", [call("GameManager.DisableLoseShowVideoPanel")],
         BUTTON_DIM),
    ], -150), body=[
        label("Body", "با دیدن یک ویدیو ۲۰ سکه بگیرید.", "Watch a video to earn 20 coins.",
              34, "#5A4A2A", pos=(0, 40), size=(780, 100))])
    return [exit_panel, back_panel, rate, video, video_lose]


# How much larger than the view a backdrop picture is drawn: enough for a screen shrunk beside
# the advert strip (platform/canvas_shape.h) to show no edge of it.
BACKDROP_BLEED = 1.25


def table_scene():
    import make_shop_scenes as shop_scenes  # it builds on the helpers above
    import make_review_scene as review_scene
    c = "TableCanvas"
    bg_h = WORLD_WIDTH * CANVAS_H / CANVAS_W
    # The pictures are portrait: turned a quarter, they fill the landscape view unstretched.
    # Larger than the view: shrunk beside an advert strip, the table still fills the sides.
    bg_w, bg_h = WORLD_WIDTH * BACKDROP_BLEED, bg_h * BACKDROP_BLEED
    bg_size = pick([round(bg_w, 4), round(bg_h, 4)], [round(bg_h, 4), round(bg_w, 4)])
    bg_turn = pick({}, {"rotation": [0, 0, 90]})
    screen = {
        "type": "TableScreen",
        "profiles": [f"{c}/Seats/Seat{i}" for i in range(4)],
        "headercntrl": c + "/Header",
        "resultcntrl": c + "/ResultPanel",
        "gameovercntrl": c + "/GameOverPanel",
        "history": c + "/HistoryPanel/Box/Fill/List/Content",
        "hokmPanel": c + "/HokmPanel",
        "hokmPanelWithSaras": c + "/HokmPanel/Box/Fill/WithSaras",
        "hokmPanelWithoutSaras": c + "/HokmPanel/Box/Fill/WithoutSaras",
        "hokmImagesSource": [f"art/icons/hokm_{i}.png" for i in range(7)],
        "hokmIconSize": 0.8,
        "back": "Background",
        "particle": c + "/Sparks",
        "cameraScript": "Main Camera",
        "exitPanel": c + "/ExitPanel",
        "backPanel": c + "/BackPanel",
        "rateDialog": c + "/RateDialog",
        "videoPanel": c + "/VideoPanel",
        "videoButton": c + "/Header/Video",
        "videoLosePanel": c + "/VideoLosePanel",
        "yorturnTxt": c + "/YourTurn",
        "btnsetting": c + "/Header/Settings",
        "msgboxfreeCoin": c + "/FreeCoinDialog",
        "hintButton": c + "/Hint",
        "noPic": "NoPic",
        "cardslot": "CardSlot",
    }
    # Its badges, counts and trump place stand over the world's cards: beside an advert strip it
    # is shrunk as the world is.
    canvas = node(c, [{"type": "Canvas", "followsWorld": True}], [
        node("Footer", [image("#00000055", amin=(0, 0), amax=(1, 0), pivot=(0.5, 0),
                              size=(0, 24)),
                        {"type": "Footer", "foot": c + "/Footer", "yposfooter": 0}]),
        node("Seats", [{"type": "RectTransform", **rect(**FULL)}],
             [seat_badge(i) for i in range(4)]),
        pile_counts(),
        # Over the last trick while it is looked back at.
        label("LastTrickCaption", "دست قبل", "Last trick", 40, GOLD, bold=True, active=False,
              pos=world_to_canvas(*pick((0, 2.85), (TABLE_X, 2.65))), size=(460, 70)),
        # Landscape: in seat 0's place of the trick, empty while it is seat 0's turn.
        label("YourTurn", "نوبت شماست", "Your turn", 44, GOLD, bold=True, active=False,
              pos=world_to_canvas(*pick((0, -2.5), (TABLE_X, -1.45))), size=(460, 80)),
        header(),
        # Left of the table, over team 1's won pile and its count, and not mirrored, so it never
        # covers seat 0's badge or the pile; in landscape in the header's column, over its
        # shade, between the trump's name and the video offer.
        button("Hint", [call("GameManager.ShowHint")], "راهنما", "Hint",
               pos=pick((-340.0, -185.0), (SIDE_W / 2 - CANVAS_W / 2, -226)), size=(170, 80),
               color="#2F7D4F", ink="#FFFFFF", font_size=38, active=False),
        trump_panel(),
        result_panel(),
        node("Sparks", [{"type": "RectTransform", **rect(**FULL)},
                        {"type": "ParticleBurst", "count": 16, "reach": 180,
                         "duration": 0.9}]),
        game_over_panel(),
        history_panel(),
        *table_dialogs(),
        *shop_scenes.table_parts(),
    ])
    nodes = [
        node("Main Camera", [{"type": "Camera", "visibleWidth": WORLD_WIDTH,
                              "backgroundColor": "#0E3B24"},
                             {"type": "CameraFix", "fixedWidth": WORLD_WIDTH},
                             {"type": "AudioSource", "clip": "camera"}],
             position=[0, 0, -10]),
        node("Background", [{"type": "SpriteRenderer", "sprite": "art/tables/0.png",
                             "size": bg_size, "sortingOrder": -100}], **bg_turn),
        # The drop target over the table, above the cards lying there so a drop always
        # reaches it; invisible.
        node("CardSlot", [{"type": "SpriteRenderer", "color": "#FFFFFF00",
                           "size": pick([6.8, 6.0], [6.0, 4.3]), "sortingOrder": 40},
                          {"type": "BoxCollider2D", "size": pick([6.8, 6.0], [6.0, 4.3])},
                          {"type": "CardSlot"}], position=pick([0, 0.3, 0], [TABLE_X, 0.55, 0])),
        node("NoPic", [{"type": "SpriteRenderer", "sprite": "art/icons/not_allowed.png",
                        "size": [0.8, 0.8], "sortingOrder": 60}], active=False),
        canvas,
        rules_screen(),
        review_scene.review_canvas(),
        overlay(pick(-170, -60)),
        services(c),
        node("Screen", [screen]),
    ]
    return {"nodes": nodes}


# ------------------------------------------------------------------ home

def setup_panel():
    s = "HomeCanvas/Setup"
    f = s + "/Box/Fill"

    def picker(key, fa, en, y):
        return node(key, [{"type": "RectTransform", "anchoredPosition": [0, y],
                           "size": [800, 150]}], [
            label("Caption", fa, en, 36, "#6B5A3A", pos=(0, 48), size=(700, 56)),
            button("Prev", [call(f"GsettingCntrl.Prev{key}", s)], pos=(-250, -24),
                   size=(110, 96), color=BUTTON,
                   children=[plain("Glyph", "◀", 44, INK, **FULL)]),
            node("Value", [text_comp("", 48, PANEL_INK, "DejaVuSans-Bold", pos=(0, -24),
                                     size=(360, 96))]),
            button("Next", [call(f"GsettingCntrl.Next{key}", s)], pos=(250, -24),
                   size=(110, 96), color=BUTTON,
                   children=[plain("Glyph", "▶", 44, INK, **FULL)]),
        ])

    return node("Setup", [image("#000000CC", raycast=True, **SHADE),
                          {"type": "AnimatedClose", "Offset": 1600},
                          {"type": "GsettingCntrl",
                           "txtsakhti": f + "/Sakhti/Value", "txtdast": f + "/Dast/Value",
                           "txtnaras": f + "/Naras/Value",
                           "btnsakhtiprev": f + "/Sakhti/Prev",
                           "btnsakhtinext": f + "/Sakhti/Next",
                           "btndastprev": f + "/Dast/Prev", "btndastnext": f + "/Dast/Next",
                           "btnnarasprev": f + "/Naras/Prev",
                           "btnnarasnext": f + "/Naras/Next"}], [
        scaled(framed_box("Box", (880, 1060), [
            label("Title", "بازی جدید", "New match", 56, PANEL_INK, bold=True, pos=(0, 430),
                  size=(760, 110)),
            picker("Sakhti", "سختی", "Difficulty", 250),
            picker("Dast", "تعداد دست", "Hands", 60),
            picker("Naras", "سرس و نرس", "Saras and naras", -130),
            button("Start", [call("GsettingCntrl.StartGame", s)], "شروع", "Start",
                   pos=(0, -300), size=(520, 130), font_size=52),
            button("Close", [call("AnimatedClose.Close", s)], "بستن", "Close",
                   pos=(0, -440), size=(320, 100), color=BUTTON_DIM, font_size=40),
        ]), fit(1072)),
    ], active=False)


def write(name, doc):
    """Writes a scene file; `name` is relative to assets/scenes/."""
    path = os.path.join(SCENES, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(doc, f, ensure_ascii=False, indent=1)
        f.write("\n")


def main():
    # Run as a program this file is a module apart from the one the other generators import.
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import make_table_scenes as shared
    write("Boot.json", boot_scene())
    for canvas in CANVASES:
        set_canvas(canvas)
        shared.set_canvas(canvas)
        write(pick("", "landscape/") + "GameTable.json", table_scene())
    set_canvas("portrait")
    shared.set_canvas("portrait")


if __name__ == "__main__":
    main()
