"""Writes parts/HomeAdverts.json, the nodes the home scene carries for adverts:

- "AdmobAds", the advert gateway, with the cover shown while a rewarded video loads;
- "HouseAdverts", the desktop services' screen: the consent dialog, the banner strip, the
  interstitial and rewarded panels of our own content with their countdowns, and the strip that
  shows the daily reminder when it comes due;
- "VersionCanvas", the label with the installed version.

The house adverts stand over the banner strip; every other canvas is shrunk into the rest of the
screen while the strip shows (platform/canvas_shape.h).

The first two are persistent: they come with the first home scene and a later copy removes
itself. The build runs it through tools/make_scenes.py.

The pictures come from tools/make_advert_art.py. The canvas is 1080 x 1920 units, y up; the
landscape variant (parts/landscape/HomeAdverts.json, 1920 x 1080) has the same nodes, the house
panels' picture left of their words.
"""
import os

import scene_kit as K
from scene_kit import (BUTTON, BUTTON_DIM, FULL, GOLD, INK, PANEL_INK, button, call, framed_box,
                       image, label, mirrored, node, pick, text_comp)

H = "HouseAdverts"
BANNER_H = 170


def admob_node():
    cover = node("Loading", [image("#000000B0", raycast=True, **FULL)], [
        label("Text", "در حال آماده شدن ویدیو…", "Loading the video…", 48, INK, bold=True,
              pos=(0, 0), size=(900, 140)),
    ], active=False)
    return node("AdmobAds", [{"type": "Canvas", "sortingOrder": 40, "overStrip": True},
                             {"type": "AdmobAds", "loadingPanel": "./Loading"}],
                [cover], persistent=True)


def countdown(name="Countdown"):
    return node(name, [image("#000000A0", "@circle", pos=(-90, -90), size=(120, 120),
                             amin=(1, 1), amax=(1, 1))], [
        node("Text", [text_comp("5", 56, INK, "DejaVuSans-Bold", **FULL)])])


def close_button(op):
    return node("Close", [image("#FFFFFFE0", "@circle", raycast=True, pos=(-90, -90),
                                size=(120, 120), amin=(1, 1), amax=(1, 1)),
                          {"type": "Button", "onClick": [call(op, H)]}], [
        node("Text", [text_comp("✕", 60, "#222222", "DejaVuSans-Bold", **FULL)])],
        active=False)


def house_panel(name, picture, title_fa, title_en, body_fa, body_en, op, extra=None):
    kids = [
        node("Picture", [image("#FFFFFF", picture, pos=pick((0, 120), (-440, 0)),
                               size=pick((1000, 1000), (820, 820)))]),
        label("Title", title_fa, title_en, 72, GOLD, bold=True, pos=pick((0, 760), (470, 200)),
              size=pick((1000, 160), (880, 160))),
        label("Body", body_fa, body_en, 44, INK, pos=pick((0, -520), (470, 0)),
              size=pick((960, 200), (880, 200))),
        node("Tag", [text_comp("AD", 32, "#FFFFFFB0", "DejaVuSans-Bold", "UpperLeft",
                               amin=(0, 1), amax=(0, 1), pivot=(0, 1), pos=(30, -30),
                               size=(120, 60))]),
        countdown(),
        close_button(op),
    ] + (extra or [])
    return node(name, [image("#14213D", raycast=True, **FULL)], kids, active=False)


def banner():
    return node("Banner", [image("#FFFFFF", "art/adverts/banner.png", raycast=True,
                                 amin=(0, 1), amax=(1, 1), pivot=(0.5, 1), pos=(0, 0),
                                 size=(0, BANNER_H))], [
        *[node(f"Coin{side}", [image("#FFFFFF", "art/adverts/coin.png", amin=(x, 0.5),
                                     amax=(x, 0.5), pos=(95 - 190 * x, 0), size=(124, 124))])
          for side, x in (("Left", 0), ("Right", 1))],
        label("Text", "هر روز گردونه را بچرخانید!", "Spin the wheel every day!", 44, INK,
              bold=True, pos=(0, 0), size=(740, 150)),
    ], active=False)


def consent_dialog():
    buttons = [
        mirrored(button("Allow", [call("HouseAdvertScreen.ConsentAllow", H)], "قبول", "Allow",
                        pos=(-190, -170), size=(340, 110), color=BUTTON)),
        mirrored(button("Refuse", [call("HouseAdvertScreen.ConsentRefuse", H)], "نه، ممنون",
                        "No, thanks", pos=(190, -170), size=(340, 110), color=BUTTON_DIM)),
    ]
    kids = [
        label("Title", "تبلیغ‌ها در بازی", "Adverts in this game", 50, PANEL_INK, bold=True,
              pos=(0, 190), size=(860, 110)),
        label("Body", "بازی رایگان است و تبلیغ نشان می‌دهد. اجازه می‌دهید؟ پاسخ شما به خاطر "
              "سپرده می‌شود.", "The game is free and shows adverts. May it show them? Your "
              "answer is remembered.", 36, "#5A4A2A", pos=(0, 30), size=(860, 220)),
    ] + buttons
    return node("Consent", [image("#000000CC", raycast=True, **FULL)],
                [framed_box("Box", (940, 560), kids)], active=False)


def reminder():
    """The daily reminder when it comes due while the game runs: a strip under the top edge."""
    return node("Reminder", [image("#1E2A44F0", raycast=False, amin=(0, 1), amax=(1, 1),
                                   pivot=(0.5, 1), pos=(0, -20), size=(-60, 190))], [
        node("Icon", [image("#FFFFFF", "art/adverts/icon.png", pos=(-420, 0), size=(130, 130))]),
        node("Title", [text_comp("", 44, GOLD, "DejaVuSans-Bold", pos=(80, 40), size=(800, 70))]),
        node("Text", [text_comp("", 30, INK, "DejaVuSans", pos=(70, -35), size=(780, 80))]),
    ], active=False)


def house_adverts():
    earned = label("Earned", "تمام شد! ۲۰ سکه گرفتید.", "Done! 20 coins are yours.",
                   48, GOLD, bold=True, pos=pick((0, -740), (470, -220)),
                   size=pick((960, 120), (880, 120)), active=False)
    # The seconds the video has left, in words, where the earned line comes after.
    left = node("Left", [text_comp("", 44, "#FFFFFFD0", "DejaVuSans",
                                   pos=pick((0, -740), (470, -220)),
                                   size=pick((960, 120), (880, 120)))], active=False)
    screen = {"type": "HouseAdvertScreen", "banner": "./Banner",
              "interstitial": "./Interstitial", "rewarded": "./Rewarded", "consent": "./Consent"}
    banner_of_reminder = {"type": "ReminderBanner", "box": "./Reminder",
                          "title": "./Reminder/Title", "text": "./Reminder/Text"}
    return node(H, [{"type": "Canvas", "sortingOrder": 60, "overStrip": True}, screen, banner_of_reminder], [
        banner(),
        reminder(),
        house_panel("Interstitial", "art/adverts/shop.png", "فروشگاه حکم", "The Hokm shop",
                    "کارت‌ها، پشت کارت‌ها و میزهای تازه با سکه‌های شما.",
                    "New card faces, backs and tables for your coins.",
                    "HouseAdvertScreen.CloseInterstitial"),
        house_panel("Rewarded", "art/adverts/wheel.png", "گردونهٔ شانس", "The fortune wheel",
                    "تا پایان ببینید و ۲۰ سکه بگیرید.", "Watch to the end to earn 20 coins.",
                    "HouseAdvertScreen.CloseRewarded", [earned, left]),
        consent_dialog(),
    ], persistent=True)


def version_canvas():
    # Over the home screen's backdrop and under its controls and dialogs.
    return node("VersionCanvas", [{"type": "Canvas", "sortingOrder": -5}], [
        node("Version", [text_comp("", 30, "#FFFFFFB0", "DejaVuSans", "UpperLeft",
                                   amin=(0, 1), amax=(0, 1), pivot=(0, 1), pos=(30, -250),
                                   size=(300, 50)),
                         {"type": "VersionCtrl"}]),
    ])


def write_scenes(out):
    for _ in K.each_canvas():
        K.write(out, os.path.join("parts", pick("", "landscape"), "HomeAdverts.json"),
                {"nodes": [admob_node(), house_adverts(), version_canvas()]})
