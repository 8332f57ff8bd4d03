"""The house adverts: our own pictures promoting the game's shop and fortune wheel, shown by the
desktop advertising service in place of outside adverts; the banner strip, the native advert's
icon and its AdChoices mark. Shapes only: every text is a widget over the picture."""

import math

from .svg import circle, doc, fmt, group, lin_grad, path, rad_grad, rect, star_points, poly

GOLD = [(0, "#fff1b0"), (0.45, "#f2c232"), (1, "#a8741a")]


def _coin(cx, cy, r):
    return (circle(cx, cy, r, fill="url(#gold)", stroke="#8a5a12", stroke_width=r * 0.08) +
            circle(cx, cy, r * 0.72, fill="none", stroke="#a8741a", stroke_width=r * 0.06) +
            path(poly(star_points(cx, cy, r * 0.5, r * 0.22, 5)), fill="#fff6c8"))


def _card(x, y, w, h, angle, colour):
    body = (rect(-w / 2, -h / 2, w, h, rx=w * 0.08, fill="#fdfaf2", stroke="#c9b88a",
                 stroke_width=4) +
            circle(0, -h * 0.12, w * 0.2, fill=colour) +
            path(poly([(-w * 0.2, h * 0.02), (w * 0.2, h * 0.02), (0, h * 0.3)]), fill=colour))
    return group(body, transform=f"translate({fmt(x)} {fmt(y)}) rotate({fmt(angle)})")


def shop_svg():
    s = 1000
    defs = (lin_grad("gold", GOLD) +
            rad_grad("glow", [(0, "#3c6fb0"), (1, "#14213d")]))
    body = rect(0, 0, s, s, rx=60, fill="url(#glow)")
    for i, (a, col) in enumerate([(-24, "#c62828"), (-8, "#1b1b1b"), (8, "#c62828"),
                                  (24, "#1b1b1b")]):
        body += _card(500 + (i - 1.5) * 120, 430 + abs(i - 1.5) * 30, 260, 380, a, col)
    for cx, cy, r in [(230, 800, 90), (380, 850, 70), (700, 820, 100), (840, 760, 60)]:
        body += _coin(cx, cy, r)
    return doc(s, s, body, defs)


def wheel_svg():
    s = 1000
    c = s / 2
    defs = lin_grad("gold", GOLD) + rad_grad("glow", [(0, "#6a1b9a"), (1, "#14213d")])
    body = rect(0, 0, s, s, rx=60, fill="url(#glow)")
    colours = ["#C62828", "#EF6C00", "#2E7D32", "#1565C0", "#6A1B9A", "#00838F", "#AD1457",
               "#8D6E00"]
    r = 380
    for j, col in enumerate(colours):
        a0 = math.radians(90 + 45 * j - 22.5)
        a1 = math.radians(90 + 45 * j + 22.5)
        x0, y0 = c + r * math.cos(a0), c - r * math.sin(a0)
        x1, y1 = c + r * math.cos(a1), c - r * math.sin(a1)
        body += path(f"M{fmt(c)} {fmt(c)} L{fmt(x0)} {fmt(y0)} A{r} {r} 0 0 0 {fmt(x1)} "
                     f"{fmt(y1)} Z", fill=col)
    body += circle(c, c, r, fill="none", stroke="url(#gold)", stroke_width=28)
    body += _coin(c, c, 110)
    body += path(poly([(c - 50, 40), (c + 50, 40), (c, 150)]), fill="url(#gold)",
                 stroke="#8a5a12", stroke_width=6)
    return doc(s, s, body, defs)


def banner_svg():
    w, h = 1080, 170
    defs = lin_grad("gold", GOLD) + lin_grad("band", [(0, "#2f5f9a"), (1, "#14213d")], x2=1, y2=0)
    body = rect(0, 0, w, h, fill="url(#band)") + rect(0, 0, w, 8, fill="url(#gold)")
    return doc(w, h, body, defs)


def coin_svg():
    # The banner's coins, apart from its band so that a wider strip never stretches them.
    s = 248
    return doc(s, s, _coin(s / 2, s / 2, 116), lin_grad("gold", GOLD))


def icon_svg():
    s = 256
    defs = lin_grad("gold", GOLD) + rad_grad("glow", [(0, "#3c6fb0"), (1, "#14213d")])
    body = rect(0, 0, s, s, rx=48, fill="url(#glow)") + _card(110, 120, 110, 160, -12, "#c62828")
    body += _coin(170, 170, 52)
    return doc(s, s, body, defs)


def adchoices_svg():
    s = 64
    body = (circle(32, 32, 30, fill="#ffffff", stroke="#00aecd", stroke_width=4) +
            path("M24 18 L46 32 L24 46 Z", fill="#00aecd"))
    return doc(s, s, body)


def jobs():
    return [("adverts/shop.png", shop_svg), ("adverts/wheel.png", wheel_svg),
            ("adverts/banner.png", banner_svg), ("adverts/coin.png", coin_svg),
            ("adverts/icon.png", icon_svg),
            ("adverts/adchoices.png", adchoices_svg)]
