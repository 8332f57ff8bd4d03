"""Writes Home.json, the home screen: the balance, the avatar, the controls that lead to a match,
the fortune wheel, the daily gift, coins for a video, the shop lists, the settings, the store
pages and sharing; the exit dialog, the update prompt, the free-coins box, the wheel dialog and
the pre-game panel. The build runs it through tools/make_scenes.py.

The canvas is 1080 x 1920 units, y up (tools/scene_kit.py); the landscape variant
(landscape/Home.json, 1920 x 1080) has the same nodes with the title and the cards on the left
and the controls on the right. Rows of controls carry MirrorInFarsi, so they read right to left
in Farsi.
"""
import math

import make_shop_scenes as shop_scenes
import scene_kit as K
from scene_kit import (BUTTON, BUTTON_ALT, BUTTON_DIM, FULL, GOLD, INK, PANEL_INK, SHADE,
                       button, call, fit, framed_box, image, label, mirrored, node, pick, plain,
                       rect, scaled, services, text_comp)

C = "HomeCanvas"
BLUE = "#2F5F9A"
WHEEL_R = 380       # the prize ring's radius in canvas units
WHEEL_Y = 215       # the wheel's centre above the wheel box's centre
WHEEL_BOX_Y = 30    # the wheel box's centre above the canvas centre
# Landscape: the wheel on the left of a wide box, the words and controls on the right.
WIDE_WHEEL = (-330, -30)
WIDE_SIDE_X = 390
WIDE_BOX = (1600, 1000)
LABEL_R = 0.68      # where the prize labels sit, as a part of the radius
INNER_R = 172


def round_button(name, icon, calls, fa, en, pos, size=150, color=BUTTON, caption=True,
                 caption_size=30, axis=0):
    """A round coloured button with a white symbol and a caption under it."""
    kids = [node("Icon", [image("#FFFFFF", f"art/home/{icon}.png", size=(size * 0.72,) * 2)])]
    if caption:
        kids.append(K.control_part(label("Caption", fa, en, caption_size, INK, bold=True,
                                         pos=(0, -size / 2 - 30), size=(size + 60, 50))))
    n = node(name, [image(color, "@circle", raycast=True, pos=pos, size=(size, size)),
                    {"type": "Button", "onClick": calls}], kids)
    return mirrored(n, axis)


# Landscape: the controls' column stands right of the canvas's centre.
RIGHT_X = 420


def top_bar():
    y = pick(860, 460)  # the avatar's ring inside the canvas
    wide = pick(1, 2)  # landscape spreads the bar over the canvas's width
    balance = node("Balance", [image("#00000080", raycast=False, pos=(-130 * wide, y),
                                     size=(340, 96))], [
        node("Coin", [image("#FFFFFF", "art/icons/coin.png", pos=(-125, 0), size=(80, 80))]),
        node("Coins", [text_comp("0", 50, GOLD, "DejaVuSans-Bold", "MiddleCenter", pos=(30, 0),
                                 size=(240, 90))]),
    ])
    avatar = node("Avatar", [image("#F2C230", "@circle", raycast=True, pos=(-440 * wide, y),
                                   size=(150, 150)),
                             {"type": "Button", "onClick": [call("avatarCtrl.show")]}], [
        node("Picture", [image("#FFFFFF", "art/avatars/0.png", size=(136, 136))]),
    ])
    # Each language by its own name in its own script.
    lang = button("Language", [call("MainMenu.ToggleLanguage")], pos=(200 * wide, y),
                  size=(260, 84),
                  color="#00000080", children=[
                      node("Label", [text_comp("فارسی | English", 32, INK,
                                               "NotoSansArabic-Regular", rtl=True, **FULL)])])
    settings = round_button("Settings", "settings", [call("settingCtrl.show")], "تنظیمات",
                            "Settings", (440 * wide, y), size=120, color="#00000080",
                            caption=False)
    return [mirrored(avatar), mirrored(balance), mirrored(lang), settings]


def daily_offer():
    """The daily gift: the controller's first child, hidden until the day's check shows it."""
    offer = node("Offer", [image("#8C6A2E", raycast=True, pos=(0, 0), size=(900, 132))], [
        node("Fill", [image("#F2C230", size=(888, 120))]),
        mirrored(node("Gift", [image("#B8862B", "@circle", pos=(-370, 0), size=(104, 104))], [
            node("Icon", [image("#FFFFFF", "art/home/gift.png", size=(80, 80))])])),
        label("Text", "هدیهٔ امروز: ۵۰ سکه", "Daily gift: 50 coins", 38, PANEL_INK, bold=True,
              mirror=True, align="MiddleLeft", pos=(-50, 0), size=(480, 110)),
        mirrored(button("Collect", [call("DailyReward.collect", C + "/Daily")], "دریافت",
                        "Collect", pos=(300, 0), size=(230, 96), color=BUTTON, font_size=40)),
    ], active=False)
    return node("Daily", [{"type": "RectTransform", "anchoredPosition": pick([0, -115],
                                                                            [RIGHT_X, 300]),
                           "size": [900, 132]}, {"type": "DailyReward"}], [offer])


def icon_row():
    y = pick(-650, -215)
    x0 = pick(0, RIGHT_X)
    buttons = [
        ("Wheel", "wheel", [call("MainMenu.checktime")], "گردونه", "Wheel", "#B8862B"),
        ("FreeCoins", "video", [call("MainMenu.onVideoRewardClick")], "۲۰ سکه", "20 coins", BLUE),
        ("CardFaces", "faces", [call("cardsCtrl.show", args=[True])], "کارت‌ها", "Cards", BUTTON),
        ("CardBacks", "backs", [call("cardsCtrl.show", args=[False])], "پشت کارت", "Backs", BUTTON),
        ("Tables", "tables", [call("backCtrl.show")], "میزها", "Tables", BUTTON),
    ]
    out = []
    for i, (name, icon, calls, fa, en, colour) in enumerate(buttons):
        out.append(round_button(name, icon, calls, fa, en, (x0 - 420 + 210 * i, y), 150, colour,
                                axis=x0))
    return out


def bottom_row():
    y = pick(-840, -430)
    x0 = pick(0, RIGHT_X)
    buttons = [
        ("Rate", "star", [call("MainMenu.Rate")], "امتیاز", "Rate"),
        ("Share", "share", [call("MainMenu.OnClickRateUs")], "دعوت", "Share"),
        ("MoreApps", "more", [call("MainMenu.moreApps")], "بازی‌ها", "Games"),
        ("AppA", "app_a", [call("MainMenu.PelnikOpen")], "بازی الف", "Game A"),
        ("AppB", "app_b", [call("MainMenu.SorvelOpen")], "بازی ب", "Game B"),
        ("Exit", "exit", [call("MainMenu.exitGame")], "خروج", "Exit"),
    ]
    out = []
    for i, (name, icon, calls, fa, en) in enumerate(buttons):
        colour = BUTTON_ALT if name == "Exit" else "#00000080"
        out.append(round_button(name, icon, calls, fa, en, (x0 - 425 + 170 * i, y), 104, colour,
                                caption_size=26, axis=x0))
    return out


def stretch_box(name, size, children, pos=(0, 0)):
    """A panel whose fill follows the frame's size (the exit dialog's frame changes height)."""
    w, h = size
    return node(name, [image(K.PANEL_EDGE, pos=pos, size=(w, h))],
                [node("Fill", [image(K.PANEL, amin=(0, 0), amax=(1, 1), size=(-12, -12))],
                      children)])


def at_top(y):
    return dict(amin=(0.5, 1), amax=(0.5, 1), pos=(0, y))


def at_bottom(y):
    return dict(amin=(0.5, 0), amax=(0.5, 0), pos=(0, y))


def exit_dialog():
    d = C + "/ExitDialog"
    f = d + "/Box/Fill"
    advert = node("Advert", [image("#FFFFFF", raycast=True, size=(800, 280), pos=(0, 20))], [
        node("Icon", [{"type": "RawImage", "color": "#FFFFFF", "raycastTarget": False,
                       **rect(pos=(-300, 40), size=(150, 150))}]),
        node("Choices", [{"type": "RawImage", "color": "#FFFFFF", "raycastTarget": False,
                          **rect(pos=(370, 115), size=(40, 40))}]),
        node("Headline", [text_comp("", 40, PANEL_INK, "DejaVuSans-Bold", "MiddleLeft",
                                    pos=(90, 70), size=(560, 70))]),
        node("Advertiser", [text_comp("", 30, "#6B5A3A", "DejaVuSans", "MiddleLeft",
                                      pos=(90, 10), size=(560, 50))]),
        node("Action", [image(BLUE, raycast=True, pos=(200, -90), size=(320, 80))], [
            node("Text", [text_comp("", 34, INK, "DejaVuSans-Bold", **FULL)])]),
    ], active=False)
    buttons = [
        mirrored(button("Leave", [call("MainMenu.exit")], "خروج", "Exit", pos=(-170, 0),
                        size=(300, 110), color=BUTTON_ALT)),
        mirrored(button("Stay", [call("AnimatedClose.Close", d)], "ماندن", "Stay",
                        pos=(170, 0), size=(300, 110), color=BUTTON)),
    ]
    box = stretch_box("Box", (880, 420), [
        node("Title", label("Title", "از بازی خارج می‌شوید؟", "Leave the game?", 46, PANEL_INK,
                            bold=True, **at_top(-90), size=(800, 110))["components"]),
        # Covered by the advert once one has loaded.
        label("Body", "سکه‌ها و بازی ذخیره‌شده می‌مانند.", "Your coins and saved match are kept.",
              34, "#5A4A2A", pos=(0, 10), size=(780, 100)),
        advert,
        node("Buttons", [{"type": "RectTransform", **rect(**at_bottom(100), size=(800, 120))}],
             buttons),
    ])
    # The back key never closes it: the answer is Exit or Stay.
    return node("ExitDialog", [image("#000000CC", raycast=True, **FULL),
                               {"type": "AnimatedClose", "Offset": 1400, "backCloses": False},
                               {"type": "MsgboxExit", "adNativePanel": f + "/Advert",
                                "adIcon": f + "/Advert/Icon", "adChoices": f + "/Advert/Choices",
                                "adHeadline": f + "/Advert/Headline",
                                "adCallToAction": f + "/Advert/Action/Text",
                                "adAdvertiser": f + "/Advert/Advertiser"}],
                [box], active=False)


def update_dialog():
    d = C + "/UpdateDialog"
    return K.dialog("UpdateDialog", "نسخهٔ تازه آمده است", "A new version is out", [
        mirrored(button("Update", [call("MainMenu.downloadGame")], "به‌روزرسانی", "Update",
                        pos=(-170, -150), size=(300, 110), color=BUTTON)),
        mirrored(button("Cancel", [call("AnimatedClose.Close", d)], "بعداً", "Later",
                        pos=(170, -150), size=(300, 110), color=BUTTON_DIM)),
    ], body=[label("Body", "برای ادامهٔ بازی، آن را به‌روز کنید.", "Please update to keep playing.", 34,
                   "#5A4A2A", pos=(0, 40), size=(780, 100))])


def polar(r, deg):
    a = math.radians(deg)
    return [round(r * math.cos(a), 1), round(r * math.sin(a), 1)]


def wheel_dialog():
    d = C + "/WheelDialog"
    f = d + "/Box/Fill"
    w = f + "/Wheels"
    # Label j sits 45 j degrees anticlockwise from the pointer, turned to read upright there.
    prizes = [node(f"Prize{j}", [text_comp("", 62, INK, "DejaVuSans-Bold",
                                           pos=polar(WHEEL_R * LABEL_R, 90 + 45 * j),
                                           size=(190, 84))], rotation=[0, 0, 45 * j])
              for j in range(8)]
    values = ["2", "10", "2", "3", "2", "5", "2", "3"]
    multipliers = [node(f"Value{j}", [text_comp("×" + v, 36, PANEL_INK, "DejaVuSans-Bold",
                                                pos=polar(112, 90 + 45 * j), size=(100, 50))],
                        rotation=[0, 0, 45 * j]) for j, v in enumerate(values)]
    wheel_at = pick((0, WHEEL_Y), WIDE_WHEEL)
    side = pick(0, WIDE_SIDE_X)  # the column of the words and controls
    wheels = node("Wheels", [{"type": "RectTransform", "anchoredPosition": list(wheel_at),
                              "size": [2 * WHEEL_R, 2 * WHEEL_R]}], [
        # In landscape no larger than the box's height, past which the glow showed on the shade.
        node("Rays", [image("#FFFFFF", "art/wheel/rays.png", size=pick((1000,) * 2, (920,) * 2))],
             active=False),
        node("Circle", [image("#FFFFFF", "art/wheel/outer.png", size=(2 * WHEEL_R + 10,) * 2)],
             prizes),
        node("Circle2", [image("#FFFFFF", "art/wheel/inner.png", size=(2 * INNER_R,) * 2)],
             multipliers),
        node("Pointer", [image("#FFFFFF", "art/wheel/pointer.png", pos=(0, WHEEL_R + 30),
                               size=(112, 140))]),
    ])
    panel_y = pick(-330, 0)
    waiting = node("Waiting", [{"type": "RectTransform", "anchoredPosition": [side, panel_y],
                                "size": pick([900, 300], [700, 300])}], active=False, children=[
        label("Caption", "چرخش رایگان بعدی", "Next free spin in", 36, "#6B5A3A",
              pos=(0, 100), size=pick((800, 60), (680, 60))),
        node("Time", [text_comp("", 64, PANEL_INK, "DejaVuSans-Bold", pos=(0, 30),
                                size=pick((800, 90), (680, 90)))]),
        button("Reset", [call("FortuneWheelManager.resetWheelbyAd", d)], "چرخش با ویدیو",
               "Spin now with a video", pos=(0, -90), size=(620, 110), color=BLUE, font_size=38),
    ])
    spin_calls = [call("FortuneWheelManager.CanTurn", d), call("FortuneWheelManager.startspin", d),
                  call("Node.SetActive", f + "/Swipe", [False])]
    # In landscape it stops short of the wheel's ring, which it would otherwise paint over.
    swipe = node("Swipe", [image(K.PANEL, raycast=True, pos=(side, panel_y),
                                 size=pick((900, 300), (640, 300)))], [
        # Touching the wheel itself spins it too.
        node("Area", [image("#FFFFFF00", raycast=True,
                            pos=(wheel_at[0] - side, wheel_at[1] - panel_y),
                            size=(2 * WHEEL_R, 2 * WHEEL_R)),
                      {"type": "Button", "onClick": spin_calls, "clickSound": False}]),
        button("Spin", spin_calls, "بچرخان!", "Spin!", pos=(0, 0), size=(520, 150),
               color="#B8862B", font_size=60),
    ], active=False)
    # Still, like the pulses left off this screen: a screen that does not change is not drawn
    # again, which the software renderer needs.
    # Its fingertip on the right end of the spin control, past the words of the video control
    # that takes the spin control's place while a spin waits.
    hand = node("Hand", [image("#FFFFFF", "art/wheel/hand.png", pos=(side + 300, panel_y - 85),
                               size=(150, 150))], active=False)
    reward = node("Reward", [{"type": "RectTransform",
                              "anchoredPosition": [side, pick(-600, -280)],
                              "size": [900, 220]}], [
        node("Coin", [image("#FFFFFF", "art/icons/coin.png", pos=(-70, 60), size=(80, 80))]),
        node("Delta", [text_comp("", 64, "#1E7A3C", "DejaVuSans-Bold", "MiddleLeft",
                                 pos=(90, 60), size=(240, 90))]),
        mirrored(button("Collect", [call("FortuneWheelManager.Collect", d)], "دریافت",
                        "Collect", pos=(-200, -50), size=(360, 110), color=BUTTON)),
        mirrored(button("Boost", [call("FortuneWheelManager.boostbyAd", d)], "چند برابر",
                        "Multiply", pos=(200, -50), size=(360, 110), color=BLUE,
                        children=[mirrored(node("Video", [image("#FFFFFF", "art/home/video.png",
                                                                pos=(-150, 0),
                                                                size=(56, 56))]))])),
    ], active=False)
    close = mirrored(button("Close", [call("FortuneWheelManager.Close", d)],
                            pos=pick((410, 730), (WIDE_BOX[0] / 2 - 80, WIDE_BOX[1] / 2 - 80)),
                            size=(100, 100), color=BUTTON_ALT,
                            children=[plain("Glyph", "✕", 50, INK, True, **FULL)]))
    bw, bh = pick((1000, 1620), WIDE_BOX)
    box = node("Box", [image(K.PANEL_EDGE, pos=(0, pick(WHEEL_BOX_Y, 0)), size=(bw, bh))], [
        node("Fill", [image(K.PANEL, size=(bw - 12, bh - 12))], [
            label("Title", "گردونهٔ شانس", "Fortune wheel", 58, PANEL_INK, bold=True,
                  pos=pick((0, 755), (side, 300)), size=(700, 100)),
            wheels, waiting, swipe, hand, reward, close,
        ]),
    ])
    manager = {
        "type": "FortuneWheelManager",
        "Circle": w + "/Circle", "Circle2": w + "/Circle2",
        "txtprizes": [f"{w}/Circle/Prize{j}" for j in range(8)],
        "CoinsDeltaText": f + "/Reward/Delta", "txttime": f + "/Waiting/Time",
        "hand": f + "/Hand", "swipePanel": f + "/Swipe", "rewardPanel": f + "/Reward",
        "eff": w + "/Rays", "waitPanel": f + "/Waiting", "wheelclip": "wheel", "winclip": "win",
    }
    return node("WheelDialog", [image("#000000CC", raycast=True, **FULL),
                          {"type": "AnimatedClose", "Offset": 1900},
                          {"type": "AudioSource", "clip": "wheel"}, manager], [box], active=False)


def setup_panel():
    """The pre-game panel: the level, the match's length and the no-trump variants."""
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


def home_scene():
    left = -480  # landscape: the title and the cards stand left of the centre
    # The pictures are portrait: turned a quarter, they fill the landscape canvas unstretched.
    # Larger than the canvas, so that beside the advert strip it still reaches the sides.
    bleed = (1080 * K.BACKDROP_BLEED, 1920 * K.BACKDROP_BLEED)
    background = pick(node("Background", [image("#FFFFFF", "art/tables/0.png", size=bleed)]),
                      node("Background", [image("#FFFFFF", "art/tables/0.png", size=bleed)],
                           rotation=[0, 0, 90]))
    # The backdrop has a canvas of its own, under the version label (tools/make_advert_scene.py),
    # so that the home screen's dialogs cover that label.
    backdrop = node("HomeBackdrop", [{"type": "Canvas", "sortingOrder": -10}], [
        background,
        node("Shade", [image("#00000060", **FULL)]),
    ])
    canvas = node(C, [{"type": "Canvas"}], [
        *top_bar(),
        node("Title", [text_comp("حکم", 220, GOLD, "NotoSansArabic-Bold", rtl=True,
                                 pos=pick((0, 610), (left, 290)), size=(1000, 280))]),
        label("Subtitle", "بازی حکم", "Hokm", 60, INK, bold=True, pos=pick((0, 435), (left, 120)),
              size=(1000, 100)),
        node("Cards", [image("#FFFFFF", "art/cards/faces/0/preview.png",
                             pos=pick((0, 150), (left, -190)),
                             size=pick((380, 532), (300, 420)))]),
        daily_offer(),
        # Asks first while a saved match would be lost, then opens the pre-game panel.
        button("Play", [call("MainMenu.NewMatch")], "بازی جدید", "New match",
               pos=pick((0, -290), (RIGHT_X, 130)), size=(620, 150), font_size=56),
        button("Resume", [call("MainMenu.ResumeGame")], "ادامه بازی", "Resume match",
               pos=pick((0, -455), (RIGHT_X, -30)), size=(620, 120), color=BLUE,
               font_size=48),
        mirrored(button("Stats", [call("StatsScreen.Open")], "آمار", "Stats",
                        pos=pick((425, -455), (RIGHT_X + 425, -30)),
                        size=(190, 120), color="#00000080", font_size=40), pick(0, RIGHT_X)),
        # Across the resume control from the statistics.
        K.rules_button(pick((-425, -455), (RIGHT_X - 425, -30)), (190, 120),
                       axis=pick(0, RIGHT_X)),
        *icon_row(),
        *bottom_row(),
        setup_panel(),
        wheel_dialog(),
        *shop_scenes.screens(C),
        shop_scenes.free_coin_dialog(C, "MainMenu"),
        update_dialog(),
        exit_dialog(),
    ])
    menu = {"type": "MainMenu", "btnresume": C + "/Resume", "txtcoins": C + "/Balance/Coins",
            "imgavatar": C + "/Avatar/Picture", "msgboxExit": C + "/ExitDialog",
            "forceupdateMsgbox": C + "/UpdateDialog",
            "btncancelupdate": C + "/UpdateDialog/Box/Fill/Cancel",
            "msgboxfreeCoin": C + "/FreeCoinDialog", "wheelmanager": C + "/WheelDialog"}
    return {"nodes": [
        backdrop,
        canvas,
        K.rules_screen(),
        K.overlay(pick(700, 380)),
        node("Services", services(C)["components"] + [menu]),
    ]}


def write_scenes(out):
    for _ in K.each_canvas():
        K.write(out, pick("", "landscape/") + "Home.json", home_scene())
