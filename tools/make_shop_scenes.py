"""The shop's three list dialogs, the settings screen and the table's free-coins box, laid into
both scenes by tools/make_home_scene.py and tools/make_table_scenes.py. Texts are laid out in
Farsi and carry their English form (LangSwitcher); the toggle rows are horizontal rows, so their
caption moves to the other end in English.
"""
import scene_kit as K
from scene_kit import (BUTTON, BUTTON_DIM, FULL, INK, PANEL, PANEL_INK, SHADE, button, call,
                       framed_box, image, label, node, plain, rect, text_comp)

BLUE = "#2F5F9A"
CAPTION = "#6B5A3A"
BOX_W, BOX_H = 980, 1640  # portrait; landscape boxes are as wide and as high as box()
WIDE_H = 1000
WIDE_SETTINGS_W = 1700


def list_box():
    """The lists' box on this canvas (the lists scroll); the settings box is wider in
    landscape, its rows in two columns."""
    return K.pick((BOX_W, BOX_H), (BOX_W, WIDE_H))

# Each list: its dialog's name, component, title, row component, grid and picture size.
LISTS = {
    "cards": ("CardsDialog", "cardsCtrl", "طرح کارت‌ها", "Card faces", "cardRow", 3, 300, 470, (240, 336)),
    "tables": ("TablesDialog", "backCtrl", "میزها", "Tables", "backRow", 3, 300, 560, (230, 409)),
    "avatars": ("AvatarsDialog", "avatarCtrl", "چهره‌ها", "Avatars", "avatarRow", 4, 228, 300,
                (180, 180)),
}


def price_tag(y):
    return node("Price", [{"type": "RectTransform", **rect(pos=(0, y), size=(200, 56))}], [
        node("Coin", [image("#FFFFFF", "art/icons/coin.png", pos=(-52, 0), size=(48, 48))]),
        node("Text", [text_comp("0", 36, PANEL_INK, "DejaVuSans-Bold", "MiddleLeft",
                                pos=(28, 0), size=(110, 56))]),
        # An owned entry's "Owned" or "Chosen", in the price's place.
        node("State", [text_comp("", 30, "#1E7A3C", "DejaVuSans-Bold", pos=(0, 0),
                                 size=(200, 56))], active=False),
    ])


def row_template(kind):
    _, _, _, _, row, _, cw, ch, (pw, ph) = LISTS[kind]
    top = dict(amin=(0.5, 1), amax=(0.5, 1))
    lock = node("Lock", [image("#FFFFFF", "art/shop/lock.png", pos=(0, 30), size=(110, 110))])
    if row == "avatarRow":
        # On the picture's upper corner, clear of the face.
        lock = node("Lock", [image("#FFFFFF", "art/shop/lock.png",
                                   pos=(pw / 2 - 26, 22 + ph / 2 - 26), size=(64, 64))])
        comps = [image("#FFFFFF", "art/shop/row_plain.png", raycast=True, **top,
                       size=(cw - 16, ch - 16)),
                 {"type": "Button", "onClick": [call("avatarRow.onClick", ".")]},
                 {"type": "avatarRow", "imglock": "./Lock", "imgcard": "./Picture",
                  "txtprice": "./Price/Text", "selected": "art/shop/row_selected.png",
                  "unselected": "art/shop/row_plain.png"}]
        kids = [node("Picture", [image("#FFFFFF", pos=(0, 22), size=(pw, ph))]), lock,
                price_tag(-ch / 2 + 40)]
        return node("Row", comps, kids)
    comps = [image("#FFFFFF00", raycast=True, **top, size=(cw - 10, ch - 10)),
             {"type": "Button", "onClick": [call(row + ".onClick", ".")]},
             {"type": row, "imglock": "./Lock", "imgcard": "./Picture", "outline": "./Outline",
              "txtprice": "./Price/Text"}]
    # The backing shows through the face previews' transparent corners.
    kids = [node("Outline", [image("#000000", pos=(0, 30), size=(pw + 16, ph + 16))]),
            node("Backing", [image(PANEL, pos=(0, 30), size=(pw + 4, ph + 4))]),
            node("Picture", [image("#FFFFFF", pos=(0, 30), size=(pw, ph))]), lock,
            price_tag(-ch / 2 + 40)]
    return node("Row", comps, kids)


def list_dialog(canvas, kind):
    name, comp, fa, en, _, cols, cw, ch, _ = LISTS[kind]
    d = f"{canvas}/{name}"
    f = d + "/Box/Fill"
    box_w, box_h = list_box()
    view_h = box_h - 330
    content = node("Content", [{"type": "RectTransform", **rect(
        amin=(0.5, 1), amax=(0.5, 1), pivot=(0.5, 1), pos=(0, 0), size=(cols * cw, 100))}])
    scroll = node("List", [image("#00000014", raycast=True, pos=(0, -10), size=(box_w - 60, view_h)),
                           {"type": "ScrollRect", "content": f + "/List/Content"}], [content])
    close = button("Close", [call("AnimatedClose.Close", d)], "بستن", "Close",
                   pos=(0, -box_h / 2 + 90), size=(320, 100), color=BUTTON_DIM, font_size=40)
    titles = [label("Title", fa, en, 56, PANEL_INK, bold=True, pos=(0, box_h / 2 - 85),
                    size=(760, 110))]
    ctrl = {"type": comp, "content": f + "/List/Content", "columns": cols, "cellWidth": cw,
            "cellHeight": ch, "rowTemplate": row_template(kind)}
    if kind == "cards":
        # One dialog for faces and backs: the title of the kind shown.
        titles.append(label("BacksTitle", "پشت کارت‌ها", "Card backs", 56, PANEL_INK, bold=True,
                            pos=(0, box_h / 2 - 85), size=(760, 110), active=False))
        ctrl.update(titleFaces=f + "/Title", titleBacks=f + "/BacksTitle")
    box = framed_box("Box", (box_w, box_h), [*titles, scroll, close])
    return node(name, [image("#000000CC", raycast=True, **SHADE),
                       {"type": "AnimatedClose", "Offset": 1900}, ctrl], [box], active=False)


def switch(name, path):
    """An on/off switch: a grey track with its knob at the start of the line, covered by the
    green 'on' face with its knob at the end (left and right swap in Farsi)."""
    return node(name, [image(BUTTON_DIM, raycast=True, size=(150, 80)),
                       {"type": "Toggle", "checkmark": path + "/On"}], [
        K.mirrored(node("Knob", [image("#FFFFFF", "@circle", pos=(-35, 0), size=(64, 64))])),
        node("On", [image(BUTTON, size=(150, 80))], [
            K.mirrored(node("Knob", [image("#FFFFFF", "@circle", pos=(35, 0),
                                           size=(64, 64))]))]),
    ])


def toggle_row(name, fa, en, y, f, x=0):
    """Caption and switch in one horizontal row: laid out for Farsi (the caption last, at the
    right); in English the caption moves first."""
    return node(name, [{"type": "RectTransform", **rect(pos=(x, y), size=(820, 110))},
                       {"type": "HorizontalLayoutGroup", "spacing": 40,
                        "childAlignment": "MiddleCenter"}], [
        switch("Switch", f"{f}/{name}/Switch"),
        label("Caption", fa, en, 42, PANEL_INK, bold=True, align="MiddleRight", size=(600, 100)),
    ])


def picker(name, fa, en, y, prev, nxt, cycle, first_prev_on=False, x=0):
    return node(name, [{"type": "RectTransform", "anchoredPosition": [x, y],
                        "size": [820, 170]}], [
        label("Caption", fa, en, 38, CAPTION, pos=(0, 55), size=(760, 60)),
        button("Prev", [prev], pos=(-270, -28), size=(120, 100), color=BUTTON,
               interactable=first_prev_on, children=[plain("Glyph", "◀", 46, INK, **FULL)]),
        # Tapping the value itself steps through the values.
        node("Value", [dict(text_comp("", 48, PANEL_INK, "DejaVuSans-Bold", pos=(0, -28),
                                      size=(400, 100)), raycastTarget=True),
                       {"type": "Button", "onClick": [cycle]}]),
        button("Next", [nxt], pos=(270, -28), size=(120, 100), color=BUTTON,
               children=[plain("Glyph", "▶", 46, INK, **FULL)]),
    ])


def preview(name, fa, en, x, size, picture, calls):
    w, h = size
    return K.mirrored(node(name, [image(PANEL, raycast=True, pos=(x, 0), size=(250, 420)),
                                  {"type": "Button", "onClick": calls}], [
        node("Frame", [image(K.PANEL_EDGE, pos=(0, 40), size=(w + 12, h + 12))]),
        node("Backing", [image("#FFFFFF", pos=(0, 40), size=(w + 2, h + 2))]),
        node("Picture", [image("#FFFFFF", picture, pos=(0, 40), size=(w, h))]),
        K.control_part(label("Caption", fa, en, 32, PANEL_INK, bold=True, pos=(0, -150),
                             size=(250, 56))),
    ]))


def settings_screen(canvas, avatars=True):
    """Portrait: one column. Landscape: the settings on the left, the looks on the right."""
    d = f"{canvas}/SettingsScreen"
    f = d + "/Box/Fill"
    box_w, box_h = K.pick((BOX_W, BOX_H), (WIDE_SETTINGS_W, WIDE_H))
    col = K.pick(0, -410)  # the settings' column
    y = K.pick(dict(speed=555, sound=390, tap=275, dim=160, ads=45, lang=-95, caption=-205,
                    looks=-445),
               dict(speed=265, sound=110, tap=0, dim=-110, ads=-290, lang=-265, caption=250,
                    looks=5))
    # Landscape: the advert switch stands under the looks, clear of the bottom row's buttons.
    ads_x = K.pick(col, 410)
    looks_x = K.pick(0, 410)
    looks = node("Looks", [{"type": "RectTransform", "anchoredPosition": [looks_x, y["looks"]],
                            "size": [900, 420]}], [
        preview("Back", "پشت کارت", "Card back", -300, (170, 238), "art/cards/backs/0.png",
                [call("cardsCtrl.show", args=[False])]),
        preview("Face", "طرح کارت", "Card faces", 0, (170, 238), "art/cards/faces/0/preview.png",
                [call("cardsCtrl.show", args=[True])]),
        preview("Table", "میز", "Table", 300, (150, 267), "art/tables/0.png",
                [call("backCtrl.show")]),
    ])
    kids = [
        label("Title", "تنظیمات", "Settings", 60, PANEL_INK, bold=True, pos=(0, box_h / 2 - 85),
              size=(760, 110)),
        picker("Speed", "سرعت بازی", "Game speed", y["speed"], call("settingCtrl.PreSpeed"),
               call("settingCtrl.NextSpeed"), call("settingCtrl.Speed"), x=col),
        toggle_row("Sound", "صدای بازی", "Sound effects", y["sound"], f, x=col),
        toggle_row("Tap", "بازی با یک لمس", "Tap to play", y["tap"], f, x=col),
        toggle_row("Dim", "کم‌رنگ کردن کارت‌های غیرمجاز", "Dim unplayable cards", y["dim"], f,
                   x=col),
        # The answer to the adverts question, which can be changed here.
        toggle_row("Ads", "نمایش تبلیغ", "Show adverts", y["ads"], f, x=ads_x),
        picker("Lang", "زبان", "Language", y["lang"], call("settingCtrl.PreLang"),
               call("settingCtrl.NextLang"), call("settingCtrl.Lang"), x=col),
        label("LooksCaption", "ظاهر بازی (برای خرید لمس کنید)", "Looks (tap to shop)", 34,
              CAPTION, pos=(looks_x, y["caption"]), size=(800, 56)),
        looks,
        # The rules, from the title row's leading corner.
        K.rules_button((K.pick(-370, -box_w / 2 + 150), box_h / 2 - 85), (190, 90), font_size=36,
                       color=BLUE),
    ]
    if avatars:
        kids.append(button("Avatars", [call("avatarCtrl.show")], "چهره", "Avatar",
                           pos=(-190, -box_h / 2 + 90), size=(320, 100), color=BLUE,
                           font_size=40))
    kids.append(button("Close", [call("AnimatedClose.Close", d)], "بستن", "Close",
                       pos=(190 if avatars else 0, -box_h / 2 + 90), size=(320, 100),
                       color=BUTTON_DIM, font_size=40))
    if avatars:
        kids[-2] = K.mirrored(kids[-2])
        kids[-1] = K.mirrored(kids[-1])
    ctrl = {"type": "settingCtrl", "imgcard": f + "/Looks/Back/Picture",
            "imgcardfront": f + "/Looks/Face/Picture", "imgback": f + "/Looks/Table/Picture",
            "btnspeedprev": f + "/Speed/Prev", "btnspeednext": f + "/Speed/Next",
            "btnlangprev": f + "/Lang/Prev", "btnlangnext": f + "/Lang/Next",
            "txtspeed": f + "/Speed/Value", "txtlang": f + "/Lang/Value",
            "sfxToggle": f + "/Sound/Switch", "clickToggle": f + "/Tap/Switch",
            "dimToggle": f + "/Dim/Switch", "adsToggle": f + "/Ads/Switch"}
    return node("SettingsScreen", [image("#000000CC", raycast=True, **SHADE),
                                   {"type": "AnimatedClose", "Offset": 1900}, ctrl],
                [framed_box("Box", (box_w, box_h), kids)], active=False)


def screens(canvas, avatars=True):
    """The settings screen, then the lists it opens (drawn over it)."""
    return [settings_screen(canvas, avatars)] + [list_dialog(canvas, k) for k in LISTS]


def free_coin_dialog(canvas, rewarder):
    """The box that offers coins for a video when there are too few; `rewarder` is the
    component whose onVideoRewardClick shows the video."""
    d = canvas + "/FreeCoinDialog"
    return K.dialog("FreeCoinDialog", "سکه کافی نیست", "Not enough coins", K.row_buttons([
        ("Watch", "تماشا", "Watch", [call("AnimatedClose.Close", d),
                                     call(rewarder + ".onVideoRewardClick")], BLUE),
        ("Close", "بستن", "Close", [call("AnimatedClose.Close", d)], BUTTON_DIM),
    ], -150), body=[label("Body", "با دیدن یک ویدیو ۲۰ سکه بگیرید.",
                          "Watch a video to earn 20 coins.", 34, "#5A4A2A", pos=(0, 40),
                          size=(780, 100))])


def table_settings_button():
    """The table's settings control, in the header after the back and history controls; shown
    once the first deal is done."""
    return node("Settings", [image("#FFFFFF22", raycast=True, size=(100, 100),
                                   **K.pick(dict(amin=(0, 0.5), amax=(0, 0.5), pos=(300, 0)),
                                            K.at_column_top(105))),
                             {"type": "Button", "onClick": [call("settingCtrl.show")]}], [
        node("Icon", [image("#FFFFFF", "art/home/settings.png", size=(80, 80))])],
        active=False)


def table_parts():
    """What the table scene adds over its dialogs: the screens and the free-coins box."""
    return [*screens("TableCanvas"), free_coin_dialog("TableCanvas", "GameManager")]
