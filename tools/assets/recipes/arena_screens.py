"""The arena's lists (a background, a title and three looks of each drill's button: open,
pressed, locked), the result box and the pause box."""

import math

from assetlib import kit, shapes
from assetlib.canvas import Canvas, mix
from assetlib.recipe import Recipe

W, H = 640, 960
BUTTON = (560, 200)
LISTS = {"fy": ("kuangchanglistfy_1", ["fy_game1", "fy_game2", "fy_game3"]),
         "jy": ("kuangchanglistjy_1", ["jy_game1", "jy_game2"])}
RESULT = "kuangchangjiesuan_1"
PAUSE = "KuangChangUI_1"
RESULT_CARD = (600, 620)


def list_background(p, tint):
    c = Canvas(W, H, background="#ffffff")
    c.vgradient([(0.0, mix("#8fd3f7", tint, 0.35)), (0.6, mix("#d8f1fc", tint, 0.2)),
                 (1.0, "#f6fcff")])
    shapes.cloud(c, 520, 210, 130, p)
    shapes.cloud(c, 110, 300, 100, p)
    hill = p["hill"]
    c.ellipse(140, 930, 420, 120, fill=hill["back"])
    c.ellipse(560, 950, 360, 130, fill=hill["front"])
    shapes.flowers(c, p, [(70, 920, 9), (230, 940, 8), (460, 930, 10), (600, 945, 8)])
    return c.result()


def title(p, text, colour):
    c = Canvas(400, 100)
    c.shadow(lambda g: g.rrect(20, 16, 380, 86, 34, fill="#000000"), blur=4, offset=(0, 4),
             colour=(20, 60, 90, 80))
    c.rrect(20, 12, 380, 84, 34, fill="#ffffff")
    c.rrect(28, 20, 372, 76, 28, fill=colour)
    c.text(200, 47, text, c.fit_size(text, 44, 320), "#ffffff", stroke=4,
           stroke_fill=mix(colour, "#000000", 0.3))
    return c.result()


# -- drill icons: each shows, small, what its drill asks ----------------------------------------


def icon_same(c, x, y, r, p):
    for dx, dy in ((-0.5, -0.2), (0.5, 0.25)):
        c.rrect(x + dx * r - r * 0.38, y + dy * r - r * 0.38, x + dx * r + r * 0.38,
                y + dy * r + r * 0.38, r * 0.12, fill="#ffffff")
        c.circle(x + dx * r, y + dy * r, r * 0.2, fill="#ffc83d")
    c.stroke([(x - r * 0.1, y), (x + r * 0.08, y + r * 0.1)], "#ffffff", r * 0.08)


def icon_pair(c, x, y, r, p):
    c.rrect(x - r * 0.88, y - r * 0.4, x - r * 0.12, y + r * 0.36, r * 0.12, fill="#ffffff")
    c.circle(x - r * 0.5, y - r * 0.02, r * 0.2, fill="#ffc83d")
    c.rrect(x + r * 0.12, y - r * 0.4, x + r * 0.88, y + r * 0.36, r * 0.12, fill="#ffffff")
    c.text(x + r * 0.5, y - r * 0.03, "日", r * 0.52, "#4a3020")


def icon_grid(c, x, y, r, p):
    for i in range(9):
        cx = x + (i % 3 - 1) * r * 0.52
        cy = y + (i // 3 - 1) * r * 0.52
        c.rrect(cx - r * 0.22, cy - r * 0.22, cx + r * 0.22, cy + r * 0.22, r * 0.06,
                fill="#ffffff")
        c.text(cx, cy - 1, str([5, 1, 8, 3, 9, 2, 7, 4, 6][i]), r * 0.26, "#3b7bd0")


def icon_memory(c, x, y, r, p):
    c.rrect(x - r * 0.8, y - r * 0.5, x - r * 0.05, y + r * 0.4, r * 0.12, fill="#ffffff")
    c.circle(x - r * 0.42, y - r * 0.05, r * 0.2, fill="#ff6b9a")
    c.rrect(x + r * 0.05, y - r * 0.5, x + r * 0.8, y + r * 0.4, r * 0.12, fill="#5aa7f0")
    c.text(x + r * 0.42, y - r * 0.07, "?", r * 0.5, "#ffffff")


def icon_memory_pair(c, x, y, r, p):
    c.rrect(x - r * 0.8, y - r * 0.5, x - r * 0.05, y + r * 0.4, r * 0.12, fill="#5aa7f0")
    c.text(x - r * 0.42, y - r * 0.07, "?", r * 0.5, "#ffffff")
    c.rrect(x + r * 0.05, y - r * 0.5, x + r * 0.8, y + r * 0.4, r * 0.12, fill="#ffffff")
    c.text(x + r * 0.42, y - r * 0.07, "花", r * 0.46, "#4a3020")


ICONS = {"fy_game1": (icon_same, "blue"), "fy_game2": (icon_pair, "orange"),
         "fy_game3": (icon_grid, "green"), "jy_game1": (icon_memory, "pink"),
         "jy_game2": (icon_memory_pair, "orange")}


def drill_button(p, stem, lines, look, locked_text):
    """look 1 open, 2 pressed, 3 locked."""
    kt = p["kit"]
    w, h = BUTTON
    draw, colour_name = ICONS[stem]
    colour = kt[colour_name]
    c = Canvas(w, h)
    sink = 6 if look == 2 else 0
    c.shadow(lambda g: g.rrect(10, 14, w - 10, h - 8, 40, fill="#000000"), blur=5,
             offset=(0, 5), colour=(20, 50, 80, 90))
    c.rrect(10, 18, w - 10, h - 6, 40, fill=colour["base"])
    face = mix("#fffaf0", "#000000", 0.08) if look == 2 else "#fffaf0"
    c.rrect(10, 10 + sink, w - 10, h - 14 + sink, 40, fill=colour["bottom"])
    c.rrect(20, 20 + sink, w - 20, h - 24 + sink, 32, fill=face)
    kit.icon_disc(c, 100, h / 2 - 4 + sink, 64, colour["bottom"],
                  lambda cc, x, y, r: draw(cc, x, y, r, p))
    c.text(350, 72 + sink, lines[0], c.fit_size(lines[0], 52, 330), kt["text"])
    c.text(350, 132 + sink, lines[1], c.fit_size(lines[1], 34, 330), kt["soft_text"])
    img = c.result()
    if look == 3:
        img = kit.grey(img)
        lock = Canvas(w, h)
        lock.rrect(w - 150, 34, w - 34, 110, 30, fill=(60, 60, 70, 160))
        lock.text(w - 92, 72, locked_text, 28, "#ffffff")
        kit.lock(lock, 100, h / 2 - 10, 80, p)
        img.alpha_composite(lock.result())
    return img


def result_card(p, t):
    """The result card; its rows stand where the box puts the four numbers."""
    kt = p["kit"]
    w, h = RESULT_CARD
    c = kit.card(w, h, p, title=t["result_title"])
    # Card spans design (10, 85)..(310, 395); a number at design (x, y) is at these pixels.
    def at(x, y):
        return (x - 10) * 2, (395 - y) * 2

    # Above the rows, the sprout friend cheers between two stars: the end of a drill is
    # seen as a good thing before any number is read.
    shapes.buddy(c, w / 2, 150, 48, p)
    for sx in (-1, 1):
        shapes.star(c, w / 2 + sx * 120, 150, 26, p["star"], spin=sx * 12)
        shapes.sparkle(c, w / 2 + sx * 175, 110, 12, p["star"])
    rows = t["result_rows"]
    for (x, y), label in zip([(162, 260), (140, 210), (140, 160)], rows[:3]):
        X, Y = at(x, y)
        c.rrect(40, Y - 34, 370, Y + 34, 30, fill=(255, 236, 200))
        c.text(150, Y, label, c.fit_size(label, 32, 200), kt["text"], anchor="mm")
    X, Y = at(230, 190)
    c.circle(X, Y, 92, fill=mix(kt["card_edge"], "#ffffff", 0.3))
    c.circle(X, Y, 80, fill="#ffffff")
    shapes.star(c, X, Y - 120, 26, p["star"])
    c.text(X, Y - 62, rows[3], c.fit_size(rows[3], 28, 150), kt["ribbon"])
    return c.result()


def pause_card(p, t):
    kt = p["kit"]
    c = kit.card(520, 420, p, title=t["pause_title"], ribbon=kt["blue"]["bottom"])
    shapes.stopwatch(c, 260, 150, 44, p, hand_angle=300)
    return c.result()


def build(ctx):
    p = ctx.data("palette.json")
    t = ctx.data("texts.json")["arena"]
    kt = p["kit"]
    for key, (folder, stems) in LISTS.items():
        d = f"GameResHD/{folder}/"
        tint = "#b9f0c8" if key == "fy" else "#ffd6e6"
        ctx.save_png(list_background(p, tint), d + "bj.png")
        ctx.save_png(title(p, t[f"{key}_title"], kt["blue" if key == "fy" else "pink"]["bottom"]),
                     d + "biaoti.png")
        for stem in stems:
            for look in (1, 2, 3):
                ctx.save_png(drill_button(p, stem, t[stem], look, t["locked"]),
                             f"{d}{stem}{look}.png")
    d = f"GameResHD/{RESULT}/"
    ctx.save_png(result_card(p, t), d + "bj.png")
    for name, label, colour in (("game_chongxin", t["again"], kt["orange"]),
                                ("game_jixu", t["continue"], kt["green"])):
        ctx.save_png(kit.pill(240, 92, label, colour), d + name + ".png")
        ctx.save_png(kit.pill(240, 92, label, colour, pressed=True), d + name + "_on.png")
    d = f"GameResHD/{PAUSE}/"
    ctx.save_png(pause_card(p, t), d + "bj.png")
    for name, label, colour in (("jixu", t["resume"], kt["green"]),
                                ("liebiao", t["to_list"], kt["orange"])):
        ctx.save_png(kit.pill(240, 92, label, colour), d + name + ".png")
        ctx.save_png(kit.pill(240, 92, label, colour, pressed=True), d + name + "_on.png")


def outputs():
    out = []
    for folder, stems in LISTS.values():
        out += [f"GameResHD/{folder}/bj.png", f"GameResHD/{folder}/biaoti.png"]
        out += [f"GameResHD/{folder}/{s}{k}.png" for s in stems for k in (1, 2, 3)]
    out += [f"GameResHD/{RESULT}/{n}.png" for n in
            ["bj", "game_chongxin", "game_chongxin_on", "game_jixu", "game_jixu_on"]]
    out += [f"GameResHD/{PAUSE}/{n}.png" for n in ["bj", "jixu", "jixu_on", "liebiao",
                                                   "liebiao_on"]]
    return out


RECIPES = [
    Recipe("arena_screens", outputs(), build, data=["palette.json", "texts.json"]),
]
