"""Writes Game.json, the table controller's scene: the layout anchors of the hands
(one fan for seat 0, one row for the others, and the layouts of every hand length, all under the
hand parent, which stands at one seat's placement at a time), where the first hakem's cards are
turned up, the won piles, the deck of 52 cards and the trump icon; and its landscape variant
landscape/Game.json (the same nodes, placed for the wide table). World units, the table centre
near (0, 0). The build runs it through tools/make_scenes.py.
"""
import json
import os

import scene_kit as K

# Landscape: the table's middle stands right of the canvas's, clear of the side column.
LANDSCAPE_X = 0.875

LAYOUTS = {
    "portrait": {
        "fan_step": 0.4, "fan_droop": 0.012, "fan_tilt": 2.5,
        "centre": (0, 0.4), "hand": (0, -3.9),
        "placements": [(0, -3.9, 0), (2.55, 0.35, 90), (0, 4.3, 0), (-2.55, 0.35, 90)],
        "search": [(0, -1.9), (1.6, 0.4), (0, 2.5), (-1.6, 0.4)],
        "random": (0, -0.7), "hokm": (-2.4, 4.6),
        "team1": (-2.5, -2.4, 0), "team2": (2.5, 3.3, 90),
    },
    # The wide table is low: a flatter fan, which needs less height to show whole above the
    # window's lower edge, and a trick drawn together in height and spread in width, so that no
    # card of it reaches the partner's row of backs or the human's hand (nor the winner lifted
    # with its gold edge).
    "landscape": {
        "fan_step": 0.42, "fan_droop": 0.006, "fan_tilt": 1.6, "trick_spread": (1.3, 0.42),
        "centre": (LANDSCAPE_X, 0.2), "hand": (LANDSCAPE_X, -2.35),
        "placements": [(LANDSCAPE_X, -2.35, 0), (4.35, 0.15, 90), (1.0, 2.7, 0),
                       (-2.6, 0.15, 90)],
        "search": [(LANDSCAPE_X, -1.4), (LANDSCAPE_X + 2.0, 0.15), (LANDSCAPE_X, 1.75),
                   (LANDSCAPE_X - 2.0, 0.15)],
        "random": (LANDSCAPE_X, -0.1), "hokm": (-4.224, -0.106),
        "team1": (-3.3, -1.6, 0), "team2": (-0.45, 2.55, 90),
    },
}


def num(v):
    """A number as the file has always written it: whole numbers bare, others rounded."""
    return v if isinstance(v, int) else round(v, 3)


def fan(L, count, centre_index):
    """Seat 0's cards: a fan, lower and more tilted towards its ends."""
    out = []
    for i in range(count):
        d = i - centre_index
        out.append({"name": str(i),
                    "position": [num(L["fan_step"] * d), num(-L["fan_droop"] * d * d), 0],
                    "rotation": [0, 0, num(L["fan_tilt"] * (centre_index - i))]})
    return out


def row(step, count, centre_index):
    return [{"name": str(i), "position": [num(step * (i - centre_index)), 0, 0]}
            for i in range(count)]


def anchors(L):
    hand = [
        {"name": "player1CardPositions", "children": fan(L, 13, 6)},
        {"name": "anotherCardPositions", "children": row(0.12, 13, 6)},
    ]
    hand += [{"name": f"handCardsPosition{k}", "children": fan(L, k, (k - 1) / 2)}
             for k in range(1, 14)]
    hand += [{"name": f"anotherhandCardsPosition{k}", "children": row(0.12, k, (k - 1) / 2)}
             for k in range(1, 14)]
    hx, hy = L["hand"]
    return {"name": "anchors", "active": False, "children": [
        {"name": "handParent", "position": [hx, hy, 0], "rotation": [0, 0, 0], "children": hand},
        {"name": "handPlacements", "children": [
            {"name": str(i), "position": [x, y, 0], "rotation": [0, 0, r]}
            for i, (x, y, r) in enumerate(L["placements"])]},
        {"name": "searchSpots", "children": [
            {"name": str(i), "position": [x, y, 0]} for i, (x, y) in enumerate(L["search"])]},
        {"name": "randomPos", "position": [*L["random"], 0]},
        {"name": "hokmPlace", "position": [*L["hokm"], 0]},
        {"name": "centertr", "position": [*L["centre"], 0]},
    ]}


def pile(name, first, step):
    x, y, r = first
    return {"name": name, "children": [
        {"name": str(i), "position": [num(x + step * i), y, 0], "rotation": [0, 0, r]}
        for i in range(7)]}


def game_scene(L):
    centre = [*L["centre"], 0]
    deck = [{"name": f"card{s}_{n}", "position": centre,
             "components": [{"type": "CardView", "suit": s, "number": n,
                             "faceDir": "art/cards/faces", "faceDesigns": 3}]}
            for s in range(4) for n in range(13)]
    manager = {"type": "GameManager"}
    if "trick_spread" in L:
        manager["trickSpread"] = list(L["trick_spread"])
    return {"nodes": [{"name": "Game", "components": [manager], "children": [
        anchors(L),
        {"name": "slots", "children": [{"name": str(i)} for i in range(13)]},
        {"name": "fieldParent"},
        pile("team1ResultPositions", L["team1"], 0.18),
        pile("team2ResultPositions", L["team2"], -0.18),
        {"name": "deck", "children": deck},
        {"name": "hokmImage", "position": centre, "active": False,
         "components": [{"type": "MoveScript"}]},
        {"name": "dragParent"},
        {"name": "resultDownPanel", "children": [{"name": "resultPanel", "active": False}]},
        {"name": "hokmPanel", "active": False, "children": [
            {"name": "hokmPanelWithSaras"}, {"name": "hokmPanelWithoutSaras"}]},
        {"name": "gameOverPanel", "active": False},
    ]}]}


def dump(n, indent):
    """One node a line; a node with children opens them on its line and closes them on its own."""
    pad = " " * indent
    kids = n.get("children")
    head = {k: v for k, v in n.items() if k != "children"}
    if not kids:
        return pad + json.dumps(head, ensure_ascii=False)
    text = json.dumps(head, ensure_ascii=False)[:-1] + ', "children": [\n'
    text += ",\n".join(dump(k, indent + 2) for k in kids)
    return pad + text + "\n" + pad + "]}"


def write(out, name, doc):
    K.write_text(out, name, '{"nodes": [\n' + ",\n".join(dump(n, 2) for n in doc["nodes"])
                 + "\n]}\n")


def write_scenes(out):
    write(out, "Game.json", game_scene(LAYOUTS["portrait"]))
    write(out, os.path.join("landscape", "Game.json"), game_scene(LAYOUTS["landscape"]))
