"""The four intro pages that tell a child how to play, packed into one sprite sheet."""

from assetlib import shapes, sheet
from assetlib.canvas import Canvas, mix
from assetlib.recipe import Recipe

W, H = 640, 960


def frame(p, caption, index, hills_top):
    """Sky, hills, the caption card and the page dots shared by every page."""
    theme = p["pages"][index]
    sky = theme["sky"]
    c = Canvas(W, H, background=sky[0])
    c.vgradient([(0.0, sky[0]), (0.55, sky[1]), (1.0, sky[2])])
    shapes.hills(c, p, hills_top)

    x0, y0, x1, y1 = 40, 44, 600, 290
    shapes.bubble(c, x0, y0, x1, y1, p)
    c.text(W / 2, y0 + 72, caption["title"], c.fit_size(caption["title"], 52, x1 - x0 - 60),
           theme["accent"])
    size = min(c.fit_size(line, 32, x1 - x0 - 60, "regular") for line in caption["lines"])
    for i, line in enumerate(caption["lines"]):
        c.text(W / 2, y0 + 146 + i * 50, line, size, p["bubble"]["text"], weight="regular")
    return c


def finish(c, p, index):
    c.rrect(W / 2 - 86, 902, W / 2 + 86, 942, 20, fill=(0, 0, 0, 40))
    shapes.page_dots(c, W / 2, 922, 4, index, p)
    return c.result()


def page_welcome(p, caption, labels):
    c = frame(p, caption, 0, 740)
    shapes.sun(c, 92, 370, 40, p)
    shapes.cloud(c, 520, 360, 130, p)
    shapes.cloud(c, 590, 470, 80, p)
    shapes.flowers(c, p, [(80, 830, 10), (180, 880, 8), (480, 860, 10), (580, 800, 8)])
    shapes.buddy(c, 320, 610, 118, p)
    shapes.heart(c, 150, 520, 48, p["heart"])
    shapes.heart(c, 500, 560, 36, p["heart"])
    shapes.sparkle(c, 190, 640, 16, p["star"])
    shapes.sparkle(c, 470, 470, 20, p["star"])
    shapes.sparkle(c, 540, 660, 12, p["star"])
    return finish(c, p, 0)


def page_characters(p, caption, labels):
    c = frame(p, caption, 1, 830)
    chars = labels["tiles"]
    tiles = p["tiles"]
    bx0, by0, bx1, by1 = 96, 326, 544, 786
    c.shadow(lambda g: g.rrect(bx0, by0, bx1, by1, 30, fill="#000000"), blur=10,
             offset=(0, 8), colour=(120, 60, 20, 50))
    c.rrect(bx0, by0, bx1, by1, 30, fill=p["board"]["fill"], outline=p["board"]["edge"], width=4)

    s, gap = 76, 8
    left = bx0 + (bx1 - bx0 - 5 * s - 4 * gap) / 2
    heights = [2, 3, 1, 3, 2]
    k = 0
    for col, stack in enumerate(heights):
        for row in range(stack):
            x = left + col * (s + gap)
            y = by1 - 22 - (row + 1) * s - row * gap
            shapes.tile(c, x, y, s, tiles[(col + row * 2) % len(tiles)], chars[k % len(chars)], p)
            k += 1
    for i, (col, y) in enumerate([(1, 410), (2, 490), (4, 430)]):
        x = left + col * (s + gap)
        for j in range(3):
            c.stroke([(x + 18 + j * 20, y - 34 + (j % 2) * 8), (x + 18 + j * 20, y - 12)],
                     (200, 150, 110, 110), 5)
        shapes.tile(c, x, y, s, tiles[(i * 2 + 3) % len(tiles)], labels["falling"][i], p)

    for i, colour in enumerate(tiles):
        cx = W / 2 + (i - 2) * 96
        c.circle(cx, 846, 34, fill=mix(colour, "#000000", 0.22))
        c.circle(cx, 841, 32, fill=colour)
        c.ellipse(cx - 10, 829, 13, 7, fill=(255, 255, 255, 110))
    shapes.sparkle(c, 80, 360, 18, p["star"])
    shapes.sparkle(c, 566, 540, 14, p["star"])
    return finish(c, p, 1)


def page_together(p, caption, labels):
    c = frame(p, caption, 2, 790)
    pe = p["people"]

    c.rrect(60, 320, 290, 560, 30, fill=(255, 255, 255, 150))
    shapes.stopwatch(c, 175, 430, 66, p)
    c.text(175, 532, labels["watch"], 30, p["pages"][2]["accent"])

    c.rrect(350, 320, 580, 560, 30, fill=(255, 255, 255, 150))
    tiles = p["tiles"]
    shapes.tile(c, 380, 380, 80, tiles[3], "?", p)
    shapes.tile(c, 470, 380, 80, tiles[1], "", p)
    shapes.star(c, 510, 416, 28, "#ffffff")
    c.text(465, 532, labels["memory"], 30, p["pages"][2]["accent"])

    dad_hands = [(226, 766), (252, 770)]
    kid_hands = [(404, 792), (426, 795)]
    rope = [(150, 758), (320, 800), (500, 798)]
    c.curve(rope, pe["rope"], 9)
    c.polygon([(318, 796), (300, 840), (336, 840)], fill=pe["flag"])
    shapes.person(c, 560, 872, 215, pe["mum"], p, [(518, 690), (606, 690)], long_hair=True)
    shapes.person(c, 170, 880, 250, pe["dad"], p, dad_hands)
    shapes.person(c, 470, 890, 175, pe["child"], p, kid_hands)
    shapes.heart(c, 560, 610, 30, p["heart"])
    return finish(c, p, 2)


def page_grow(p, caption, labels):
    c = frame(p, caption, 3, 760)
    lf = p["leaf"]
    c.stroke([(250, 800), (250, 600)], p["soil"]["side"], 36)
    for dx, dy, r in [(-90, -20, 80), (70, -30, 85), (-20, -110, 95), (0, 10, 90),
                      (-110, 50, 55), (110, 45, 58)]:
        c.circle(250 + dx, 520 + dy, r + 5, fill=lf["dark"])
    for dx, dy, r in [(-90, -20, 80), (70, -30, 85), (-20, -110, 95), (0, 10, 90),
                      (-110, 50, 55), (110, 45, 58)]:
        c.circle(250 + dx, 520 + dy, r, fill=lf["mid"])
    for dx, dy, r in [(-70, -50, 42), (-35, -150, 46), (60, -70, 36)]:
        c.circle(250 + dx, 520 + dy, r, fill=mix(lf["light"], lf["mid"], 0.4))
    for x, y in [(180, 470), (310, 420), (240, 570), (120, 560), (350, 540), (220, 380)]:
        shapes.fruit(c, x, y, 24, p)

    shapes.buddy(c, 490, 700, 62, p)
    shapes.star(c, 490, 520, 58, p["star"])
    c.text(490, 526, labels["level"], 26, p["badge"]["text"], stroke=3, stroke_fill="#ffffff")
    c.stroke([(590, 660), (590, 580)], p["pages"][3]["accent"], 12)
    c.polygon([(566, 590), (614, 590), (590, 556)], fill=p["pages"][3]["accent"])

    for x0, icon, label in [(60, "heart", labels["happiness"]), (340, "fruit", labels["fruit"])]:
        c.shadow(lambda g, x0=x0: g.rrect(x0, 816, x0 + 240, 884, 34, fill="#000000"), blur=6,
                 offset=(0, 4), colour=(20, 80, 50, 50))
        c.rrect(x0, 816, x0 + 240, 884, 34, fill="#ffffff")
        if icon == "heart":
            shapes.heart(c, x0 + 44, 850, 44, p["heart"])
        else:
            shapes.fruit(c, x0 + 44, 854, 22, p)
        c.text(x0 + 148, 849, label, 32, p["pages"][3]["accent"])
    return finish(c, p, 3)


PAGES = [page_welcome, page_characters, page_together, page_grow]


def build(ctx):
    p = ctx.data("palette.json")
    texts = ctx.data("texts.json")
    frames = {}
    for i, draw in enumerate(PAGES):
        frames["shuoming_%02d.png" % (i + 1)] = draw(p, texts["intro"][i], texts["intro_labels"])
    texture, plist = sheet.build(frames, "shuoming.png")
    ctx.save_png(texture, "GameResHD/shuoming.png")
    ctx.save_plist(plist, "GameResHD/shuoming.plist")


RECIPES = [
    Recipe("intro_pages", ["GameResHD/shuoming.png", "GameResHD/shuoming.plist"], build,
           data=["palette.json", "texts.json"]),
]
