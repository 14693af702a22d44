"""The swipe drills' pictures (sheet "kuangchangpic.plist"): set A, six things a child knows
(kc_a01 .. kc_a06), and set B, the character of each (kc_b01 .. kc_b06), taken from the
character table, so the paired drills match a picture with its character."""

import math

from assetlib import shapes, sheet
from assetlib.canvas import Canvas, mix
from assetlib.recipe import Recipe

SIZE = 160
# Each thing with its character, in set order.
PAIRS = [("cat", "猫"), ("sun", "日"), ("moon", "月"), ("fish", "鱼"), ("flower", "花"),
         ("mountain", "山")]
FRAMES = ([f"kc_a{i:02d}.png" for i in range(1, 7)] + [f"kc_b{i:02d}.png" for i in range(1, 7)])
# Card colours, one per pair, so a picture and its character also share a colour.
RIMS = ["#ff9f43", "#ffc83d", "#7c8cff", "#35b8e0", "#ff6b9a", "#5ccf7a"]


def card(rim):
    c = Canvas(SIZE, SIZE)
    c.shadow(lambda g: g.rrect(8, 8, SIZE - 8, SIZE - 6, 28, fill="#000000"), blur=4,
             offset=(0, 4), colour=(30, 50, 80, 80))
    c.rrect(6, 6, SIZE - 6, SIZE - 8, 28, fill=rim)
    c.rrect(14, 14, SIZE - 14, SIZE - 16, 22, fill="#fffdf6")
    return c


def cat(c, p):
    fur, dark = "#ffb45c", "#e0852a"
    cx, cy = 80, 86
    for s in (-1, 1):
        c.polygon([(cx + s * 44, cy - 10), (cx + s * 40, cy - 58), (cx + s * 12, cy - 34)],
                  fill=fur)
        c.polygon([(cx + s * 38, cy - 18), (cx + s * 36, cy - 48), (cx + s * 18, cy - 32)],
                  fill="#ffd9c2")
    c.ellipse(cx, cy, 48, 40, fill=fur)
    c.stroke([(cx - 10, cy - 38), (cx - 6, cy - 24)], dark, 5)
    c.stroke([(cx + 10, cy - 38), (cx + 6, cy - 24)], dark, 5)
    c.ellipse(cx, cy + 16, 22, 15, fill="#fff1e0")
    for s in (-1, 1):
        c.ellipse(cx + s * 18, cy - 4, 6, 8, fill="#3a2a1a")
        c.circle(cx + s * 18 + 2, cy - 7, 2.2, fill="#ffffff")
        for k in (-1, 1):
            c.stroke([(cx + s * 22, cy + 14 + k * 4), (cx + s * 52, cy + 10 + k * 10)],
                     "#8a5a30", 2)
    c.polygon([(cx - 6, cy + 8), (cx + 6, cy + 8), (cx, cy + 15)], fill="#ff7a8a")
    c.arc(cx - 6, cy + 16, 6, 5, 0, 160, "#8a5a30", 2.5)
    c.arc(cx + 6, cy + 16, 6, 5, 20, 180, "#8a5a30", 2.5)


def sun(c, p):
    shapes.sun(c, 80, 78, 34, p)


def moon(c, p):
    c.radial_glow(80, 78, 66, "#fff7c0", 0.6)
    c.circle(80, 78, 44, fill="#ffe066")
    c.circle(104, 64, 40, fill="#fffdf6")
    c.circle(62, 92, 5, fill="#f5c542")
    c.circle(58, 66, 4, fill="#f5c542")
    for x, y in ((118, 104), (126, 48), (104, 124)):
        shapes.star(c, x, y, 7, "#ffc83d")


def fish(c, p):
    body, fin = "#3fa9f5", "#1f7fd0"
    c.polygon([(112, 80), (140, 56), (136, 80), (140, 104)], fill=fin)
    c.ellipse(76, 80, 44, 30, fill=body)
    c.polygon([(70, 52), (92, 40), (96, 58)], fill=fin)
    for k in range(3):
        c.arc(86 + k * 12, 80, 10, 18, 300, 60, mix(body, "#ffffff", 0.35), 3)
    c.circle(52, 74, 8, fill="#ffffff")
    c.circle(50, 74, 4.5, fill="#1a2a3a")
    c.arc(42, 88, 7, 4, 20, 150, "#1a4a7a", 2.5)
    for x, y, r in ((36, 44, 6), (28, 28, 4)):
        c.circle(x, y, r, outline="#7fd0ff", width=2)


def flower(c, p):
    c.stroke([(80, 92), (80, 140)], "#4fae3a", 7)
    shapes.leaf(c, (80, 126), -30, 30, 12, p)
    shapes.leaf(c, (80, 118), -150, 26, 11, p)
    for i in range(6):
        a = math.radians(i * 60 - 90)
        c.circle(80 + 24 * math.cos(a), 64 + 24 * math.sin(a), 17, fill="#ff6b9a")
    c.circle(80, 64, 15, fill="#ffd23d")
    c.circle(76, 60, 4, fill=(255, 255, 255, 150))


def mountain(c, p):
    c.polygon([(20, 132), (64, 52), (104, 132)], fill="#6fb65a")
    c.polygon([(56, 132), (100, 36), (144, 132)], fill="#4f9a3e")
    c.polygon([(88, 62), (100, 36), (112, 62), (104, 58), (100, 64), (94, 58)], fill="#ffffff")
    c.polygon([(56, 68), (64, 52), (72, 68), (64, 64)], fill="#ffffff")
    c.rrect(16, 128, 144, 140, 6, fill="#8fd16e")


DRAW = {"cat": cat, "sun": sun, "moon": moon, "fish": fish, "flower": flower,
        "mountain": mountain}


def thing(p, name, rim):
    c = card(rim)
    DRAW[name](c, p)
    return c.result()


def character(ch, rim):
    c = card(rim)
    c.text(80, 76, ch, 92, "#4a3020", stroke=4, stroke_fill="#ffffff")
    return c.result()


def table_characters(text):
    rows = [line.split("\t") for line in text.splitlines() if line.strip()]
    head = rows[0]
    return {r[head.index("char")] for r in rows[1:]}


def build(ctx):
    p = ctx.data("palette.json")
    known = table_characters(ctx.data("characters.tsv"))
    frames = {}
    for i, ((name, ch), rim) in enumerate(zip(PAIRS, RIMS), start=1):
        if ch not in known:
            raise SystemExit(f"arena pictures: {ch} is not in the character table")
        frames[f"kc_a{i:02d}.png"] = thing(p, name, rim)
        frames[f"kc_b{i:02d}.png"] = character(ch, rim)
    texture, plist = sheet.build(frames, "kuangchangpic.png")
    ctx.save_png(texture, "GameResHD/kuangchangpic.png")
    ctx.save_plist(plist, "GameResHD/kuangchangpic.plist")


RECIPES = [
    Recipe("arena_pictures", ["GameResHD/kuangchangpic.png", "GameResHD/kuangchangpic.plist"],
           build, data=["palette.json", "characters.tsv"]),
]
