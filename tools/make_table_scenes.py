"""Writes the scene files of the table screen: Boot.json (the objects that live for the whole
run) and GameTable.json (laid over Game.json: camera, table background, seat badges, header,
panels, dialogs), with its landscape variant in landscape/. The build runs it through
tools/make_scenes.py.

The world is the table camera's (tools/scene_kit.py); the landscape table's middle stands
TABLE_X right of the canvas centre, clear of the header's side column.
"""
import make_review_scene as review_scene
import make_shop_scenes as shop_scenes
import scene_kit as K
from scene_kit import (BUTTON, BUTTON_ALT, BUTTON_DIM, FULL, GOLD, INK, PANEL_INK, SHADE,
                       button, call, dialog, framed_box, image, label, mirrored, node, pick,
                       plain, pulsing, rect, row_buttons, services, text_comp, world_to_canvas)

TABLE_X = 0.875  # the landscape table's middle, world x
SIDE_W = 330  # the landscape header's column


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


def header():
    """A bar along the top (portrait) or a column down the left side (landscape)."""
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
                            **pick(dict(left, pos=(70, 0)), K.at_column_top(-105))),
                      {"type": "Button", "onClick": [call("GameManager.EnableBackPanel")]}],
             [plain("Glyph", "←", 56, INK, True, **FULL)]),
        node("History", [image("#FFFFFF22", raycast=True, size=(100, 100),
                               **pick(dict(left, pos=(185, 0)), K.at_column_top(0))),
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
    ], pos=pick((0, 190), (round(TABLE_X * K.UNIT), 120)))
    return node("HokmPanel", [{"type": "RectTransform", **rect(**FULL)}, ], [box],
                active=False)


def result_panel():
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
        ], pos=pick((0, 150), (round(TABLE_X * K.UNIT), 0))),
    ], active=False)


def game_over_panel():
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


def table_scene():
    c = "TableCanvas"
    bg_h = K.WORLD_WIDTH * K.CANVAS_H / K.CANVAS_W
    # The pictures are portrait: turned a quarter, they fill the landscape view unstretched.
    # Larger than the view: shrunk beside an advert strip, the table still fills the sides.
    bg_w, bg_h = K.WORLD_WIDTH * K.BACKDROP_BLEED, bg_h * K.BACKDROP_BLEED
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
               pos=pick((-340.0, -185.0), (SIDE_W / 2 - K.CANVAS_W / 2, -226)), size=(170, 80),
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
        node("Main Camera", [{"type": "Camera", "visibleWidth": K.WORLD_WIDTH,
                              "backgroundColor": "#0E3B24"},
                             {"type": "CameraFix", "fixedWidth": K.WORLD_WIDTH},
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
        K.rules_screen(),
        review_scene.review_canvas(),
        K.overlay(pick(-170, -60)),
        services(c),
        node("Screen", [screen]),
    ]
    return {"nodes": nodes}


def write_scenes(out):
    K.write(out, "Boot.json", boot_scene())
    for _ in K.each_canvas():
        K.write(out, pick("", "landscape/") + "GameTable.json", table_scene())
