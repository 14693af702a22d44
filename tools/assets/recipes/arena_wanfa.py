"""How each arena game is played (one instructions card per game, a picture of its own, and the
GO button in sheet "wanfa.plist") and the Schulte table's numbers and tap marks (sheet "shuerte.plist")."""

import math

from assetlib import kit, shapes, sheet
from assetlib.canvas import Canvas, mix
from assetlib.recipe import Recipe

CARD = (800, 1000)
TILE = 96
GAMES = ["fanying_wanfa_01", "fanying_wanfa_02", "fanying_wanfa_03", "jiyi_wanfa_01",
         "jiyi_wanfa_02"]


def mini_card(c, x, y, s, colour, draw=None, text=None):
    c.rrect(x - s / 2, y - s / 2 + 4, x + s / 2, y + s / 2 + 4, s * 0.18,
            fill=mix(colour, "#000000", 0.25))
    c.rrect(x - s / 2, y - s / 2, x + s / 2, y + s / 2, s * 0.18, fill=colour)
    c.rrect(x - s / 2 + 6, y - s / 2 + 6, x + s / 2 - 6, y + s / 2 - 6, s * 0.14,
            fill="#fffdf6")
    if text:
        c.text(x, y - 2, text, s * 0.56, "#4a3020")
    elif draw:
        draw(c, x, y, s)


def tiny_sun(c, x, y, s):
    c.circle(x, y, s * 0.22, fill="#ffc83d")
    for i in range(8):
        a = math.radians(i * 45)
        c.stroke([(x + s * 0.28 * math.cos(a), y + s * 0.28 * math.sin(a)),
                  (x + s * 0.36 * math.cos(a), y + s * 0.36 * math.sin(a))], "#ffb020", s * 0.05)


def tiny_fish(c, x, y, s):
    c.polygon([(x + s * 0.18, y), (x + s * 0.36, y - s * 0.14), (x + s * 0.36, y + s * 0.14)],
              fill="#1f7fd0")
    c.ellipse(x - s * 0.04, y, s * 0.26, s * 0.17, fill="#3fa9f5")
    c.circle(x - s * 0.16, y - s * 0.03, s * 0.04, fill="#1a2a3a")


def tiny_flower(c, x, y, s):
    for i in range(6):
        a = math.radians(i * 60)
        c.circle(x + s * 0.16 * math.cos(a), y + s * 0.16 * math.sin(a), s * 0.11,
                 fill="#ff6b9a")
    c.circle(x, y, s * 0.1, fill="#ffd23d")


def tiny_moon(c, x, y, s):
    c.circle(x, y, s * 0.27, fill="#ffe066")
    c.circle(x + s * 0.14, y - s * 0.1, s * 0.25, fill="#fffdf6")


def tiny_cover(c, x, y, s):
    c.rrect(x - s / 2 + 6, y - s / 2 + 6, x + s / 2 - 6, y + s / 2 - 6, s * 0.14,
            fill="#5aa7f0")
    c.text(x, y - 2, "?", s * 0.5, "#ffffff")


def arrow(c, x0, y0, x1, y1, colour):
    c.stroke([(x0, y0), (x1, y1)], colour, 10)
    a = math.atan2(y1 - y0, x1 - x0)
    tip = [(x1 + 18 * math.cos(a), y1 + 18 * math.sin(a)),
           (x1 + 22 * math.cos(a + 2.4), y1 + 22 * math.sin(a + 2.4)),
           (x1 + 22 * math.cos(a - 2.4), y1 + 22 * math.sin(a - 2.4))]
    c.polygon(tip, fill=colour)


def swipe_diagram(c, p, paired, memory):
    """Four cards round a centre card; a hand-drawn arrow shows the swipe to its partner."""
    kt = p["kit"]
    cx, cy, d, s = 400, 330, 140, 100
    draws = [tiny_sun, tiny_fish, tiny_flower, tiny_moon]
    spots = [(cx - d, cy), (cx, cy + d), (cx + d, cy), (cx, cy - d)]
    for (x, y), draw in zip(spots, draws):
        mini_card(c, x, y, s, "#ffc83d" if draw is tiny_fish else "#9fd3f7",
                  tiny_cover if memory else draw)
    mini_card(c, cx, cy, s * 1.1, kt["orange"]["bottom"],
              draw=None if paired else tiny_fish, text="鱼" if paired else None)
    arrow(c, cx, cy + s * 0.6, cx, cy + d - s * 0.62, kt["red"]["bottom"])


def schulte_diagram(c, p):
    kt = p["kit"]
    order = [7, 2, 9, 4, 1, 6, 3, 8, 5]
    for i, n in enumerate(order):
        x = 270 + (i % 3) * 130
        y = 200 + (i // 3) * 130
        colour = kt["green"]["bottom"] if n <= 3 else "#ffffff"
        c.rrect(x - 56, y - 56, x + 56, y + 56, 22, fill=mix(colour, "#000000", 0.15))
        c.rrect(x - 56, y - 60, x + 56, y + 52, 22, fill=colour)
        c.text(x, y - 4, str(n), 62, "#ffffff" if n <= 3 else kt["text"])
    for a, b in ((4, 1), (1, 6)):
        x0, y0 = 270 + (a % 3) * 130, 200 + (a // 3) * 130
        x1, y1 = 270 + (b % 3) * 130, 200 + (b // 3) * 130
        c.curve([(x0, y0 + 30), ((x0 + x1) / 2, (y0 + y1) / 2 + 70), (x1, y1 + 30)],
                kt["red"]["bottom"], 8)


def instructions(p, key, lines):
    kt = p["kit"]
    w, h = CARD
    c = kit.card(w, h, p, title=lines[0])
    if key == "fanying_wanfa_03":
        schulte_diagram(c, p)
    else:
        swipe_diagram(c, p, key.endswith("02"), key.startswith("jiyi"))
    for i, line in enumerate(lines[1:]):
        c.text(w / 2, 580 + i * 66, line, c.fit_size(line, 50, w - 110),
               kt["text"] if i == 0 else kt["ribbon"])
    return c.result()


def go_button(p, label, pressed):
    return kit.pill(240, 100, label, p["kit"]["green"], pressed=pressed)


def number_tile(p, n):
    kt = p["kit"]
    colours = [kt["blue"], kt["orange"], kt["pink"], kt["green"]]
    col = colours[(n - 1) % 4]
    c = Canvas(TILE, TILE)
    c.rrect(4, 8, TILE - 4, TILE - 2, 22, fill=col["base"])
    c.rrect(4, 4, TILE - 4, TILE - 8, 22, fill=col["bottom"])
    c.rrect(10, 8, TILE - 10, TILE - 16, 17, fill=col["top"])
    c.rrect(18, 12, TILE - 18, 22, 5, fill=(255, 255, 255, 80))
    c.text(TILE / 2, TILE / 2 - 4, str(n), 50 if n < 10 else 42, "#ffffff", stroke=4,
           stroke_fill=col["edge"])
    return c.result()


def mark(p, right):
    c = Canvas(TILE, TILE)
    colour = p["kit"]["green"]["bottom"] if right else p["kit"]["red"]["bottom"]
    c.circle(TILE / 2, TILE / 2, 40, fill=(255, 255, 255, 210))
    c.circle(TILE / 2, TILE / 2, 40, outline=colour, width=7)
    if right:
        c.stroke([(28, 50), (42, 64), (70, 34)], colour, 12)
    else:
        c.stroke([(32, 32), (64, 64)], colour, 12)
        c.stroke([(64, 32), (32, 64)], colour, 12)
    return c.result()


def build_wanfa(ctx):
    p = ctx.data("palette.json")
    t = ctx.data("texts.json")["arena"]
    # Each game shows one card, so each card is a picture of its own: a sheet of all five would
    # be decoded whole (18 MiB) for the one card, and for the GO button the grids' how-to shows.
    for key in GAMES:
        ctx.save_png(instructions(p, key, t["wanfa"][key]), f"GameResHD/{key}.png")
    frames = {"game_go01.png": go_button(p, t["go"], False),
              "game_go02.png": go_button(p, t["go"], True)}
    texture, plist = sheet.build(frames, "wanfa.png")
    ctx.save_png(texture, "GameResHD/wanfa.png")
    ctx.save_plist(plist, "GameResHD/wanfa.plist")


def build_schulte(ctx):
    p = ctx.data("palette.json")
    frames = {f"fanying_03_{n:02d}.png": number_tile(p, n) for n in range(1, 26)}
    # "ture" is the name the game asks for.
    frames["fanying_03_ture.png"] = mark(p, True)
    frames["fanying_03_false.png"] = mark(p, False)
    texture, plist = sheet.build(frames, "shuerte.png")
    ctx.save_png(texture, "GameResHD/shuerte.png")
    ctx.save_plist(plist, "GameResHD/shuerte.plist")


RECIPES = [
    Recipe("arena_wanfa", ["GameResHD/wanfa.png", "GameResHD/wanfa.plist"] +
           [f"GameResHD/{key}.png" for key in GAMES], build_wanfa,
           data=["palette.json", "texts.json"]),
    Recipe("arena_schulte", ["GameResHD/shuerte.png", "GameResHD/shuerte.plist"], build_schulte,
           data=["palette.json"]),
]
