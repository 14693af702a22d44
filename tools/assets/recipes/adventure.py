"""The adventure's screens: the chapter map with its five islands, the checkpoint list of each
chapter, the victory and defeat boxes, the pause box and the level-up animation."""

import math

from PIL import Image, ImageChops

from assetlib import kit, shapes, sheet
from assetlib.canvas import Canvas, mix, rgba
from assetlib.recipe import Recipe

RES = "GameResHD/"
W, H = 640, 960
CHAPTERS = 5
ISLAND = (520, 560)
STONE = 120
# Checkpoint stones on the list, in points from the lower-left corner (the layout uses them too).
STONES = [(70, 80), (160, 70), (250, 90), (262, 170), (170, 185), (76, 198), (66, 280),
          (158, 296), (250, 306), (196, 380)]
# Each chapter's look: sky, ground and a mark drawn on its island.
THEMES = [
    {"sky": "bg_meadow", "ground": ("#8fd35e", "#5fae38"), "mark": "numbers"},
    {"sky": "bg_sea", "ground": ("#ffe7b0", "#e8c27a"), "mark": "rainbow"},
    {"sky": "bg_night", "ground": ("#6f8fd8", "#3d5aa8"), "mark": "stars"},
    {"sky": "bg_sand", "ground": ("#f2c27a", "#d99a4a"), "mark": "cactus"},
    {"sky": "bg_snow", "ground": ("#ffffff", "#b8d8f0"), "mark": "snowman"},
]


def px(x, y):
    """A point of the 320 x 480 window as pixels from the top-left corner."""
    return 2 * x, H - 2 * y


# -- the chapter map --------------------------------------------------------------------------


def map_background(p):
    c = Canvas(W, H, background=p["sky"][0])
    c.vgradient([(0, p["sky"][0]), (0.55, p["sky"][1]), (1, p["sky"][2])])
    shapes.cloud(c, 120, 180, 160, p)
    shapes.cloud(c, 500, 260, 120, p)
    shapes.cloud(c, 330, 700, 140, p)
    c.vgradient([(0, p["map"]["sea"][0]), (1, p["map"]["sea"][1])], (0, 800, W, H))
    for k in range(5):
        c.arc(80 + 130 * k, 850 + 30 * (k % 2), 50, 10, 200, 340, (255, 255, 255, 140), 5)
    return c.result()


def island_mark(c, kind, cx, cy, p):
    g = p["game"]
    if kind == "numbers":
        for k, (ch, col) in enumerate(zip("123", ("red", "yellow", "blue"))):
            shapes.tile(c, cx - 90 + k * 64, cy - 30, 56, g[col]["body"], ch, p)
    elif kind == "rainbow":
        for k, col in enumerate(("#ff6b5a", "#ffb23e", "#ffe35a", "#8ee04f", "#5cb8ff",
                                 "#9a7dff")):
            c.arc(cx, cy + 10, 120 - k * 14, 100 - k * 14, 180, 360, col, 14)
    elif kind == "stars":
        for k, (dx, dy, r) in enumerate(((-70, -20, 28), (0, -50, 36), (70, -10, 26))):
            shapes.star(c, cx + dx, cy + dy, r, p["star"])
        c.circle(cx + 40, cy - 90, 22, fill="#fff5c8")
    elif kind == "cactus":
        for dx, s in ((-50, 1.0), (50, 0.8)):
            x = cx + dx
            c.rrect(x - 14 * s, cy - 100 * s, x + 14 * s, cy + 10, 12, fill="#5cae3c")
            c.rrect(x - 44 * s, cy - 70 * s, x - 28 * s, cy - 20 * s, 8, fill="#5cae3c")
            c.rrect(x + 28 * s, cy - 80 * s, x + 44 * s, cy - 36 * s, 8, fill="#5cae3c")
        shapes.sun(c, cx, cy - 120, 26, p, face=False)
    else:
        c.circle(cx, cy - 10, 46, fill="#ffffff", outline="#cfe3f2", width=3)
        c.circle(cx, cy - 80, 32, fill="#ffffff", outline="#cfe3f2", width=3)
        for sx in (-1, 1):
            c.circle(cx + sx * 11, cy - 86, 4, fill="#3a2a1e")
        c.polygon([(cx, cy - 78), (cx + 22, cy - 74), (cx, cy - 70)], fill="#ff8a3d")
        c.rrect(cx - 30, cy - 56, cx + 30, cy - 46, 5, fill="#ff5a5a")


def island(p, theme, title, number, pressed=False):
    w, h = ISLAND
    c = Canvas(w, h)
    top, side = theme["ground"]
    cx, cy = w / 2, h * 0.56
    cy = h * 0.42
    c.ellipse(cx, cy + 120, 220, 70, fill=(0, 40, 80, 50))
    c.ellipse(cx, cy + 70, 230, 110, fill=mix(side, "#000000", 0.2))
    c.ellipse(cx, cy + 50, 230, 110, fill=side)
    c.ellipse(cx, cy + 30, 225, 100, fill=top)
    c.ellipse(cx - 80, cy + 10, 60, 18, fill=(255, 255, 255, 60))
    island_mark(c, theme["mark"], cx, cy + 20, p)
    # The chapter's number on a round badge and its name on a ribbon.
    kt = p["kit"]
    bx, by = cx - 180, cy - 20
    c.circle(bx, by + 4, 50, fill=mix(kt["ribbon"], "#000000", 0.2))
    c.circle(bx, by, 50, fill=kt["ribbon"])
    c.circle(bx, by - 4, 42, fill="#ffffff")
    c.text(bx, by - 4, str(number), 56, kt["ribbon"])
    c.rrect(40, h - 110, w - 40, h - 30, 40, fill=mix(kt["ribbon"], "#000000", 0.2))
    c.rrect(40, h - 118, w - 40, h - 38, 40, fill=kt["ribbon"])
    c.text(cx, h - 78, title, c.fit_size(title, 44, w - 120), "#ffffff", stroke=3,
           stroke_fill=mix(kt["ribbon"], "#000000", 0.3))
    img = c.result()
    if pressed:
        shade = Image.new("RGBA", img.size, (0, 0, 0, 50))
        shade.putalpha(ImageChops.multiply(img.getchannel("A"), shade.getchannel("A")))
        img.alpha_composite(shade)
    return img


def dot(p, lit):
    c = Canvas(28, 28)
    if lit:
        c.circle(14, 14, 12, fill="#ffffff")
        c.circle(14, 14, 9, fill=p["kit"]["ribbon"])
    else:
        c.circle(14, 14, 9, fill=(255, 255, 255, 170))
    return c.result()


# -- the checkpoint list ----------------------------------------------------------------------


def list_background(p, theme, index):
    sky = p["game"][theme["sky"]]
    top, side = theme["ground"]
    c = Canvas(W, H, background=sky[0])
    c.vgradient([(0, sky[0]), (0.5, sky[1]), (1, sky[2])])
    c.ellipse(W / 2, H + 120, 520, 420, fill=side)
    c.ellipse(W / 2, H + 140, 500, 400, fill=top)
    # The path from stone to stone.
    pts = [px(x, y) for x, y in STONES]
    kt = p["kit"]
    c.stroke(pts, mix(top, "#000000", 0.2) if index != 4 else "#cfe3f2", 34)
    c.stroke(pts, p["map"]["path"], 24)
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        for t in (0.33, 0.66):
            c.circle(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, 4, fill=p["map"]["path_edge"])
    if index == 2:
        for k in range(30):
            shapes.sparkle(c, (k * 113) % W, (k * 67) % 500 + 60, 4 + k % 3, (255, 255, 230, 200))
    else:
        shapes.cloud(c, 110, 200, 120, p)
        shapes.cloud(c, 520, 140, 100, p)
    # A flag at the end of the path.
    fx, fy = px(*STONES[-1])
    c.stroke([(fx + 50, fy + 10), (fx + 50, fy - 90)], "#7a4a2a", 6)
    c.polygon([(fx + 53, fy - 90), (fx + 110, fy - 72), (fx + 53, fy - 54)], fill=kt["ribbon"])
    # The chapter's name along the bottom, clear of the status bar and the stones.
    c.rrect(150, 898, 490, 946, 24, fill=(255, 255, 255, 190))
    t = p["_texts"]["chapters"][index]
    c.text(W / 2, 922, t, c.fit_size(t, 28, 320), kt["text"])
    return c.result()


def stone(p, state):
    """A checkpoint stone: open, pressed, or locked (grey with a padlock)."""
    c = Canvas(STONE, STONE)
    kt = p["kit"]
    ring = kt["orange"]
    r = STONE / 2 - 6
    cx = cy = STONE / 2
    sink = 4 if state == "pressed" else 0
    c.circle(cx, cy + 6, r, fill=mix(ring["base"], "#000000", 0.1))
    c.circle(cx, cy + sink, r, fill="#ffffff")
    c.circle(cx, cy + sink, r * 0.84, fill=ring["bottom"] if state != "pressed" else ring["base"])
    c.circle(cx, cy - 4 + sink, r * 0.74, fill=ring["top"])
    c.ellipse(cx - r * 0.3, cy - r * 0.5 + sink, r * 0.3, r * 0.12, fill=(255, 255, 255, 110))
    img = c.result()
    if state == "locked":
        img = kit.grey(img)
        lc = Canvas(STONE, STONE)
        kit.lock(lc, cx + 30, cy + 22, 44, p)
        img.alpha_composite(lc.result())
    return img


# -- boxes ------------------------------------------------------------------------------------


def star_slot(p):
    """An empty star, the size of the star that pops into it."""
    c = Canvas(120, 120)
    shapes.star(c, 60, 62, 46, (0, 0, 0, 40))
    shapes.star(c, 60, 60, 46, "#e9dcc0")
    shapes.star(c, 60, 60, 36, "#f6ecd8")
    return c.result()


def char_slot(p):
    c = Canvas(100, 100)
    c.rrect(4, 6, 96, 98, 18, fill=mix(p["kit"]["card_edge"], "#000000", 0.1))
    c.rrect(4, 2, 96, 94, 18, fill="#ffffff")
    c.rrect(12, 10, 88, 86, 12, outline=p["kit"]["card_edge"], width=3)
    c.stroke([(50, 14), (50, 82)], rgba(p["kit"]["card_edge"], 0.5), 2)
    c.stroke([(16, 48), (84, 48)], rgba(p["kit"]["card_edge"], 0.5), 2)
    return c.result()


def info_badge(p, kind, label):
    """A small label plate ("经验" with a star, "时间" with a watch) that the numbers sit beside."""
    c = Canvas(200, 60)
    kt = p["kit"]
    c.rrect(2, 4, 198, 58, 26, fill=mix(kt["card_edge"], "#ffffff", 0.4))
    if kind == "exp":
        shapes.star(c, 32, 30, 20, p["star"])
    else:
        shapes.stopwatch(c, 32, 31, 19, p)
    c.text(86, 30, label, 26, kt["text"])
    return c.result()


def win_card(p, t):
    c = kit.card(540, 700, p, title=t["win"])
    return c.result()


def lose_card(p, t):
    c = kit.card(540, 600, p, title=t["lose"], ribbon=p["kit"]["blue"]["bottom"])
    line = t["lose_line"]
    c.text(270, 420, line, c.fit_size(line, 30, 440), p["kit"]["text"])
    return c.result()


def pause_card(p, t):
    c = kit.card(480, 440, p, title=t["pause"], ribbon=p["kit"]["green"]["bottom"])
    return c.result()


def arrow_frame(p, i, n=4):
    """Level-up: golden arrows rising through a glow over the whole window."""
    w, h = W, H
    c = Canvas(w, h)
    c.radial_glow(w / 2, h * 0.45, 340, p["shine"]["glow"], 0.8)
    for k, (x, speed, s) in enumerate(((120, 1.0, 0.8), (320, 1.3, 1.2), (520, 0.9, 0.9),
                                       (220, 1.1, 0.6), (430, 0.8, 0.7))):
        y = (h - ((i / n) * h * speed + k * 230) % h)
        a = 60 * s
        col = p["star"] if k != 1 else p["kit"]["orange"]["bottom"]
        c.polygon([(x, y - a), (x + a, y), (x + a * 0.4, y), (x + a * 0.4, y + a * 1.2),
                   (x - a * 0.4, y + a * 1.2), (x - a * 0.4, y), (x - a, y)], fill=col,
                  outline="#ffffff", width=3)
    for k in range(16):
        y = (h - ((i / n) * h + k * 61) % h)
        shapes.sparkle(c, (k * 149) % w, y, 8 + k % 3, "#ffffff")
    return c.result()


def level_badge(p, label):
    c = Canvas(400, 200)
    kt = p["kit"]
    shapes.star(c, 200, 100, 96, mix(p["star"], "#000000", 0.15))
    shapes.star(c, 200, 96, 90, p["star"])
    c.rrect(20, 110, 380, 184, 36, fill=mix(kt["ribbon"], "#000000", 0.2))
    c.rrect(20, 104, 380, 178, 36, fill=kt["ribbon"])
    c.text(200, 141, label, c.fit_size(label, 48, 320), "#ffffff", stroke=4,
           stroke_fill=mix(kt["ribbon"], "#000000", 0.3))
    return c.result()


# -- builds -----------------------------------------------------------------------------------


def texts(ctx):
    return ctx.data("texts.json")["adventure"]


def build_map(ctx):
    p = ctx.data("palette.json")
    t = texts(ctx)
    ctx.save_png(map_background(p), f"{RES}bigcheck_1/bj.png")
    for n in range(1, CHAPTERS + 1):
        theme = THEMES[n - 1]
        title = t["chapters"][n - 1].split(" ")[1]
        ctx.save_png(island(p, theme, title, n), f"{RES}bigcheck_1/map{n}.png")
        ctx.save_png(island(p, theme, title, n, True), f"{RES}bigcheck_1/map{n}_on.png")
    ctx.save_png(dot(p, False), f"{RES}bigcheck_1/dian.png")
    ctx.save_png(dot(p, True), f"{RES}bigcheck_1/dian1.png")


def build_list(ctx):
    p = dict(ctx.data("palette.json"))
    p["_texts"] = texts(ctx)
    for n in range(1, CHAPTERS + 1):
        ctx.save_png(list_background(p, THEMES[n - 1], n - 1), f"{RES}smallcheck_1/bj{n}.png")
    for state, name in (("open", "gk"), ("pressed", "gk_on"), ("locked", "gk_off")):
        ctx.save_png(stone(p, state), f"{RES}smallcheck_1/{name}.png")


def build_boxes(ctx):
    p = ctx.data("palette.json")
    t = texts(ctx)
    kt = p["kit"]
    ctx.save_png(win_card(p, t), f"{RES}jiesuan_1/bj.png")
    ctx.save_png(kit.portrait(140, p, False), f"{RES}jiesuan_1/nan.png")
    ctx.save_png(kit.portrait(140, p, True), f"{RES}jiesuan_1/nv.png")
    ctx.save_png(star_slot(p), f"{RES}jiesuan_1/xing.png")
    ctx.save_png(char_slot(p), f"{RES}jiesuan_1/zi.png")
    ctx.save_png(info_badge(p, "exp", t["exp"]), f"{RES}jiesuan_1/jingyan.png")
    ctx.save_png(info_badge(p, "time", t["time"]), f"{RES}jiesuan_1/shijian.png")
    for name, label, colours in (("jixu", t["continue"], kt["green"]),
                                 ("fenxiang", t["share"], kt["blue"])):
        ctx.save_png(kit.pill(220, 84, label, colours), f"{RES}jiesuan_1/{name}.png")
        ctx.save_png(kit.pill(220, 84, label, colours, pressed=True),
                     f"{RES}jiesuan_1/{name}_on.png")
    ctx.save_png(lose_card(p, t), f"{RES}shibai_1/bj.png")
    for name, label, colours in (("touxiang", t["back"], kt["orange"]),
                                 ("chongxinkaishi", t["retry"], kt["green"])):
        ctx.save_png(kit.pill(220, 84, label, colours), f"{RES}shibai_1/{name}.png")
        ctx.save_png(kit.pill(220, 84, label, colours, pressed=True),
                     f"{RES}shibai_1/{name}_on.png")
    ctx.save_png(pause_card(p, t), f"{RES}zhanting_1/bj.png")
    for name, label, colours in (("jixu_btn", t["resume"], kt["green"]),
                                 ("tuichu_btn", t["quit"], kt["orange"])):
        ctx.save_png(kit.pill(300, 92, label, colours), f"{RES}zhanting_1/{name}.png")
        ctx.save_png(kit.pill(300, 92, label, colours, pressed=True),
                     f"{RES}zhanting_1/{name}_on.png")


def build_level_up(ctx):
    p = ctx.data("palette.json")
    frames = {f"jiantou_100{i:02d}.png": arrow_frame(p, i) for i in range(4)}
    frames["shengji01.png"] = level_badge(p, texts(ctx)["level_up"])
    texture, plist = sheet.build(frames, "shengji.png")
    ctx.save_png(texture, f"{RES}shengji.png")
    ctx.save_plist(plist, f"{RES}shengji.plist")


def names(folder, stems):
    return [f"{RES}{folder}/{s}.png" for s in stems]


RECIPES = [
    Recipe("chapter_map",
           names("bigcheck_1", ["bj", "dian", "dian1"] + [f"map{n}" for n in range(1, 6)] +
                 [f"map{n}_on" for n in range(1, 6)]),
           build_map, data=["palette.json", "texts.json"]),
    Recipe("checkpoint_list",
           names("smallcheck_1", [f"bj{n}" for n in range(1, 6)] + ["gk", "gk_on", "gk_off"]),
           build_list, data=["palette.json", "texts.json"]),
    Recipe("outcome_boxes",
           names("jiesuan_1", ["bj", "nan", "nv", "xing", "zi", "jingyan", "shijian", "jixu",
                               "jixu_on", "fenxiang", "fenxiang_on"]) +
           names("shibai_1", ["bj", "touxiang", "touxiang_on", "chongxinkaishi",
                              "chongxinkaishi_on"]) +
           names("zhanting_1", ["bj", "jixu_btn", "jixu_btn_on", "tuichu_btn", "tuichu_btn_on"]),
           build_boxes, data=["palette.json", "texts.json"]),
    Recipe("shengji", [f"{RES}shengji.png", f"{RES}shengji.plist"], build_level_up,
           data=["palette.json", "texts.json"]),
]
