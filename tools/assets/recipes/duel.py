"""The parent-child games: the list with its game cards, the ready box, the duel's field, its
pictures and monkeys (sheet qinzi_Game), the badge sheet chebiao, the pause button, and the
result and pause boxes."""

import math

from assetlib import kit, shapes, sheet
from assetlib.canvas import Canvas, mix
from assetlib.recipe import Recipe

RES = "GameResHD/"
W, H = 640, 960
CARD = (240, 360)
GAMES = ["qz_game1", "qz_game2", "qz_game3"]
RED = {"top": "#ff7b6b", "bottom": "#e8433a", "base": "#b52b25", "text": "#ffffff",
       "edge": "#9c211c"}
BLUE = {"top": "#6cc4ff", "bottom": "#2f8fe8", "base": "#1f66b5", "text": "#ffffff",
        "edge": "#1a5599"}
FRUIT = [("#ff5a4e", "#ffd0c8"), ("#ffa526", "#ffe3b0"), ("#ffd93b", "#fff4bf"),
         ("#8a4fd8", "#e1c9ff")]
BUGS = ["#6bbf3a", "#7a5a3a", "#3a3a52"]


# -- the duel's pictures ----------------------------------------------------------------------


def fruit_picture(i, p):
    body, shine = FRUIT[i]
    c = Canvas(120, 120)
    cx, cy = 60, 66
    if i == 3:  # a bunch of grapes
        for k, (dx, dy) in enumerate([(-22, -18), (0, -22), (22, -18), (-12, 2), (12, 2),
                                      (0, 24)]):
            c.circle(cx + dx, cy + dy, 17, fill=mix(body, "#000000", 0.25))
            c.circle(cx + dx, cy + dy - 1, 15, fill=body)
            c.circle(cx + dx - 5, cy + dy - 6, 4, fill=shine)
        c.stroke([(cx, cy - 40), (cx + 4, cy - 52)], "#7a4a22", 6)
        c.ellipse(cx + 18, cy - 48, 14, 7, fill="#5cb83a")
        return c.result()
    c.shadow(lambda g: g.circle(cx, cy, 42, fill="#000000"), blur=3, offset=(0, 3),
             colour=(0, 0, 0, 60))
    c.circle(cx, cy, 42, fill=mix(body, "#000000", 0.18))
    c.circle(cx, cy - 2, 40, fill=body)
    c.ellipse(cx - 16, cy - 18, 11, 15, fill=shine)
    if i == 1:  # an orange's dimple
        c.circle(cx, cy - 36, 4, fill=mix(body, "#000000", 0.3))
    c.stroke([(cx, cy - 38), (cx + 5, cy - 54)], "#7a4a22", 6)
    c.ellipse(cx + 20, cy - 50, 16, 8, fill="#5cb83a")
    return c.result()


def bug_picture(i, p):
    colour = BUGS[i]
    c = Canvas(120, 120)
    cx, cy = 60, 62
    dark = mix(colour, "#000000", 0.35)
    for s in (-1, 1):
        for k in range(3):
            y = cy - 12 + k * 16
            c.stroke([(cx + s * 24, y), (cx + s * 44, y - 6 + k * 6), (cx + s * 50, y + 4)],
                     dark, 5)
        c.stroke([(cx + s * 8, cy - 34), (cx + s * 18, cy - 52)], dark, 4)
        c.circle(cx + s * 19, cy - 53, 4, fill=dark)
    c.ellipse(cx, cy + 6, 30, 36, fill=dark)
    c.ellipse(cx, cy + 4, 27, 33, fill=colour)
    if i == 0:  # a ladybird's spots on green would look odd: stripes instead
        for k in range(3):
            c.stroke([(cx - 24, cy - 6 + k * 14), (cx + 24, cy - 6 + k * 14)], dark, 4)
    elif i == 1:
        c.stroke([(cx, cy - 26), (cx, cy + 36)], dark, 3)
        for dx, dy in [(-12, -4), (12, -4), (-10, 16), (10, 16)]:
            c.circle(cx + dx, cy + dy, 5, fill=dark)
    else:
        for dx, dy in [(-10, 0), (10, 10), (-6, 20), (8, -10)]:
            c.circle(cx + dx, cy + dy, 4, fill="#8b8bb0")
    c.circle(cx, cy - 28, 15, fill=dark)
    # A cross little face: the bug takes points away.
    for s in (-1, 1):
        c.circle(cx + s * 6, cy - 30, 4, fill="#ffffff")
        c.circle(cx + s * 6, cy - 29, 2, fill="#000000")
        c.stroke([(cx + s * 2, cy - 37), (cx + s * 10, cy - 35)], "#ffffff", 2)
    c.arc(cx, cy - 18, 5, 3, 200, 340, "#ffffff", 2)
    return c.result()


def star_picture(i, p):
    c = Canvas(110, 110)
    cx, cy = 55, 57
    colour = p["star"] if i == 0 else "#ff8fd0"
    c.radial_glow(cx, cy, 54, "#fff6b0" if i == 0 else "#ffd6f0", 0.9)
    shapes.star(c, cx, cy + 3, 44, mix(colour, "#000000", 0.25))
    shapes.star(c, cx, cy, 42, colour)
    shapes.star(c, cx - 2, cy - 4, 20, mix(colour, "#ffffff", 0.45))
    c.circle(cx - 9, cy + 2, 3, fill="#5a3a10")
    c.circle(cx + 9, cy + 2, 3, fill="#5a3a10")
    c.arc(cx, cy + 6, 7, 5, 20, 160, "#5a3a10", 2)
    shapes.sparkle(c, cx + 34, cy - 34, 10, "#ffffff")
    return c.result()


def monkey(shirt, face):
    """A monkey seen from the front, arms up to catch: face 1 waiting, 2 glad, 3 sour."""
    c = Canvas(140, 110)
    cx, cy = 70, 52
    fur, skin = "#9a6132", "#f3cfa0"
    dark = mix(fur, "#000000", 0.3)
    # Arms raised to catch.
    for s in (-1, 1):
        c.stroke([(cx + s * 26, cy + 36), (cx + s * 52, cy + 10), (cx + s * 58, cy - 16)], fur, 14)
        c.circle(cx + s * 58, cy - 20, 9, fill=skin)
    c.rrect(cx - 30, cy + 26, cx + 30, cy + 58, 14, fill=shirt["bottom"])
    c.rrect(cx - 26, cy + 28, cx + 26, cy + 38, 6, fill=shirt["top"])
    for s in (-1, 1):
        c.circle(cx + s * 38, cy - 4, 13, fill=fur)
        c.circle(cx + s * 38, cy - 4, 8, fill=skin)
    c.circle(cx, cy, 36, fill=dark)
    c.circle(cx, cy - 1, 34, fill=fur)
    c.ellipse(cx, cy + 8, 26, 22, fill=skin)
    c.ellipse(cx - 11, cy - 10, 12, 13, fill=skin)
    c.ellipse(cx + 11, cy - 10, 12, 13, fill=skin)
    if face == 2:
        for s in (-1, 1):
            c.arc(cx + s * 11, cy - 8, 6, 5, 200, 340, "#3a2410", 3)
        c.pieslice(cx, cy + 8, 14, 0, 180, "#b0303a")
        c.ellipse(cx, cy + 16, 7, 4, fill="#ff7f8a")
        c.ellipse(cx - 22, cy + 6, 6, 4, fill=(255, 120, 120, 130))
        c.ellipse(cx + 22, cy + 6, 6, 4, fill=(255, 120, 120, 130))
    elif face == 3:
        for s in (-1, 1):
            c.circle(cx + s * 11, cy - 9, 4, fill="#3a2410")
            c.stroke([(cx + s * 5, cy - 20), (cx + s * 17, cy - 16)], "#3a2410", 3)
        c.arc(cx, cy + 20, 10, 6, 200, 340, "#3a2410", 3)
        c.ellipse(cx + 24, cy - 14, 3, 5, fill="#7cc8ff")
    else:
        for s in (-1, 1):
            c.circle(cx + s * 11, cy - 9, 5, fill="#3a2410")
            c.circle(cx + s * 11 - 1, cy - 11, 2, fill="#ffffff")
        c.arc(cx, cy + 10, 9, 6, 20, 160, "#3a2410", 3)
    c.circle(cx - 3, cy + 2, 2, fill="#3a2410")
    c.circle(cx + 3, cy + 2, 2, fill="#3a2410")
    return c.result()


def badge(colour, mark):
    c = Canvas(96, 96)
    c.circle(48, 50, 40, fill=mix(colour, "#000000", 0.3))
    c.circle(48, 48, 40, fill="#e8eef5")
    c.circle(48, 48, 32, fill=colour)
    c.text(48, 47, mark, 30, "#ffffff", stroke=2, stroke_fill=mix(colour, "#000000", 0.4))
    return c.result()


def build_sheets(ctx):
    p = ctx.data("palette.json")
    frames = {}
    for i in range(4):
        frames[f"qz_guo{i + 1:02d}.png"] = fruit_picture(i, p)
    for i in range(3):
        frames[f"qz_chong{i + 1:02d}.png"] = bug_picture(i, p)
    for i in range(2):
        frames[f"qz_xing{i + 1:02d}.png"] = star_picture(i, p)
    for side, shirt in (("hong", RED), ("lan", BLUE)):
        for face in (1, 2, 3):
            frames[f"pao_houzi_{side}_{face:02d}.png"] = monkey(shirt, face)
    texture, plist = sheet.build(frames, "qinzi_Game.png")
    ctx.save_png(texture, RES + "qinzi_Game.png")
    ctx.save_plist(plist, RES + "qinzi_Game.plist")
    badges = {"chebiao01.png": badge("#e8433a", "快"), "chebiao02.png": badge("#2f8fe8", "乐")}
    texture, plist = sheet.build(badges, "chebiao.png")
    ctx.save_png(texture, RES + "chebiao.png")
    ctx.save_plist(plist, RES + "chebiao.plist")


# -- the field ---------------------------------------------------------------------------------


def field(p, t):
    """Grass with a red end at the top and a blue one at the bottom, a rope across the middle."""
    c = Canvas(W, H, background="#8fd46a")
    c.vgradient([(0.0, "#a5e07e"), (0.5, "#86cf5e"), (1.0, "#a5e07e")])
    for k in range(0, H, 80):
        c.rrect(0, k, W, k + 40, 0, fill=(255, 255, 255, 22))
    # The two ends, each in its player's colour.
    # Deep enough that the white score and popup labels read on them.
    c.rrect(-20, -40, W + 20, 150, 60, fill=mix(RED["bottom"], "#ffffff", 0.25))
    c.rrect(-20, -40, W + 20, 140, 56, fill=mix(RED["top"], "#000000", 0.05))
    c.rrect(-20, H - 150, W + 20, H + 40, 60, fill=mix(BLUE["bottom"], "#ffffff", 0.25))
    c.rrect(-20, H - 140, W + 20, H + 40, 56, fill=mix(BLUE["top"], "#000000", 0.05))
    # The rope and its knot at the centre line.
    ys = [H / 2 + 8 * math.sin(i / 6) for i in range(0, W + 1, 8)]
    line = [(x, y) for x, y in zip(range(0, W + 1, 8), ys)]
    c.stroke(line, "#8a5a2a", 14)
    c.stroke(line, "#d9a560", 9)
    for x in range(12, W, 28):
        y = H / 2 + 8 * math.sin(x / 48)
        c.stroke([(x - 5, y - 5), (x + 5, y + 5)], "#8a5a2a", 3)
    c.circle(W / 2, H / 2, 22, fill="#ffffff")
    c.circle(W / 2, H / 2, 17, fill="#ffd23e")
    # Arrows: flick toward your own end.
    for sign, colour, y0 in ((-1, RED["bottom"], 270), (1, BLUE["bottom"], 690)):
        for x in (120, W - 120):
            tip = y0 + sign * 60
            tail = y0 - sign * 50
            c.rrect(x - 10, min(y0, tail), x + 10, max(y0, tail), 6, fill=(*_rgb(colour), 80))
            c.polygon([(x - 28, y0), (x + 28, y0), (x, tip)], fill=(*_rgb(colour), 80))
    # Discs under the white score labels of both ends.
    for (x, y), colours in (((W - 140, 44), RED), ((140, H - 44), BLUE)):
        c.circle(x, y + 3, 34, fill=colours["base"])
        c.circle(x, y, 34, fill=colours["bottom"])
        c.circle(x, y, 28, fill=mix(colours["bottom"], "#000000", 0.12))
    for cx, cy in ((60, 420), (580, 540), (90, 600), (560, 380)):
        c.circle(cx, cy, 7, fill="#ffffff")
        c.circle(cx, cy, 3, fill="#ffd23e")
    return c.result()


def _rgb(hex_colour):
    h = hex_colour.lstrip("#")
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))


def pause_button(pressed=False):
    c = Canvas(60, 60)
    sink = 2 if pressed else 0
    c.circle(30, 32, 26, fill="#2d6a1e")
    c.circle(30, 30 + sink, 26, fill="#ffffff")
    c.circle(30, 30 + sink, 22, fill="#59b83a" if not pressed else "#4a9a30")
    c.rrect(20, 19 + sink, 27, 41 + sink, 3, fill="#ffffff")
    c.rrect(33, 19 + sink, 40, 41 + sink, 3, fill="#ffffff")
    return c.result()


def build_field(ctx):
    p = ctx.data("palette.json")
    t = ctx.data("texts.json")["duel"]
    ctx.save_png(field(p, t), RES + "qinzi_bj_pao.png")
    ctx.save_png(pause_button(), RES + "game_zanting.png")


# -- the list ----------------------------------------------------------------------------------


def list_background(p, t):
    c = Canvas(W, H, background="#fff3d6")
    c.vgradient([(0.0, "#ffe6b8"), (1.0, "#fff8e8")])
    for cx, cy, r in ((90, 200, 120), (560, 120, 90), (520, 820, 140), (80, 880, 100)):
        c.circle(cx, cy, r, fill=(255, 255, 255, 90))
    # A parent and a child holding hands under the title.
    shapes.person(c, 250, 330, 150, RED["bottom"], p, [(300, 250)], long_hair=True)
    shapes.person(c, 360, 330, 100, BLUE["bottom"], p, [(312, 255)])
    shapes.heart(c, 305, 150, 40, p["heart"])
    # The title keeps clear of the way back, at the top right as on every screen.
    c.rrect(90, 20, 500, 110, 40, fill=RED["base"])
    c.rrect(90, 14, 500, 100, 40, fill=RED["bottom"])
    c.text(295, 56, t["list_title"], 54, "#ffffff", stroke=4, stroke_fill=RED["edge"])
    c.text(320, 380, t["list_hint"], 30, p["kit"]["text"])
    return c.result()


def game_card(p, t, game, state):
    """A game's button: 1 normal, 2 pressed, 3 locked."""
    w, h = CARD
    c = Canvas(w, h)
    colours = {"qz_game1": RED, "qz_game2": kit_colour(p, "orange"), "qz_game3": BLUE}[game]
    sink = 6 if state == 2 else 0
    c.shadow(lambda g: g.rrect(8, 14, w - 8, h - 6, 30, fill="#000000"), blur=6, offset=(0, 6),
             colour=(60, 40, 0, 80))
    c.rrect(8, 14 + sink, w - 8, h - 6, 30, fill=colours["base"])
    c.rrect(8, 8 + sink, w - 8, h - 18 + sink, 30, fill="#ffffff")
    c.rrect(18, 18 + sink, w - 18, h - 28 + sink, 22, fill=mix(colours["top"], "#ffffff", 0.55))
    cx, cy = w / 2, 130 + sink
    c.radial_glow(cx, cy, 90, "#ffffff", 0.9)
    if game == "qz_game1":
        art = [(fruit_picture(0, p), -100, -50), (fruit_picture(1, p), -20, -50),
               (fruit_picture(2, p), -60, -90)]
    elif game == "qz_game2":
        art = [(star_picture(0, p), -90, -50), (star_picture(1, p), -20, -70)]
    else:
        art = [(bug_picture(0, p), -100, -50), (fruit_picture(3, p), -20, -70)]
    name = t["games"][game]
    c.rrect(26, 222 + sink, w - 26, 282 + sink, 26, fill=colours["bottom"])
    c.text(cx, 251 + sink, name, c.fit_size(name, 38, w - 70), "#ffffff", stroke=3,
           stroke_fill=colours["edge"])
    c.text(cx, 310 + sink, t["game_lines"][game], 24, p["kit"]["text"])
    img = c.result()
    for picture, dx, dy in art:
        img.alpha_composite(picture, (int(cx + dx), int(cy + dy)))
    if state == 3:
        img = kit.grey(img)
        lc = Canvas(w, h)
        lc.circle(cx, cy, 46, fill=(255, 255, 255, 200))
        kit.lock(lc, cx, cy - 10, 70, p)
        lc.rrect(40, 292, w - 40, 330, 18, fill=(255, 255, 255, 230))
        lc.text(cx, 310, t["locked"], 26, "#6a6a6a")
        img.alpha_composite(lc.result())
    return img


def kit_colour(p, name):
    return p["kit"][name]


def build_list(ctx):
    p = ctx.data("palette.json")
    t = ctx.data("texts.json")["duel"]
    ctx.save_png(list_background(p, t), RES + "qinzilist_1/qinzilist_bj.png")
    for game in GAMES:
        for state in (1, 2, 3):
            ctx.save_png(game_card(p, t, game, state), f"{RES}qinzilist_1/{game}{state}.png")


# -- the boxes ---------------------------------------------------------------------------------


def ready_card(p, t):
    """Two halves, the top one written upside down for the player at the top end."""
    w, h = 560, 560
    c = kit.card(w, h, p)
    c.rrect(34, 40, w - 34, h / 2 - 8, 24, fill=mix(RED["top"], "#ffffff", 0.7))
    c.rrect(34, h / 2 + 8, w - 34, h - 54, 24, fill=mix(BLUE["top"], "#ffffff", 0.7))
    c.circle(w / 2, h / 2, 30, fill="#ffffff")
    shapes.heart(c, w / 2, h / 2 + 2, 36, p["heart"])
    bottom = Canvas(w, h // 2)
    bottom.text(w / 2, 60, t["ready_title"], 40, BLUE["edge"])
    bottom.text(w / 2, 108, t["ready_hint"], 26, p["kit"]["text"])
    top = Canvas(w, h // 2)
    top.text(w / 2, 60, t["ready_title"], 40, RED["edge"])
    top.text(w / 2, 108, t["ready_hint"], 26, p["kit"]["text"])
    img = c.result()
    img.alpha_composite(bottom.result(), (0, h // 2 + 6))
    img.alpha_composite(top.result().rotate(180), (0, -6))
    return img


def result_card(p, t):
    w, h = 580, 700
    c = kit.card(w, h, p, title=t["result_title"], ribbon=p["kit"]["orange"]["bottom"])
    kt = p["kit"]
    # The two players' bands; the red one written for the top end.
    c.rrect(40, 110, w - 40, 230, 24, fill=mix(RED["top"], "#ffffff", 0.6))
    c.rrect(40, 250, w - 40, 370, 24, fill=mix(BLUE["top"], "#ffffff", 0.6))
    # Each player reads their own band: the red one from the top end, so turned round, its
    # name on the right as the blue one's is on the left.
    c.text(140, 310, t["blue"], 36, BLUE["edge"])
    # The server's figures.
    for i, key in enumerate(("chengji", "cishu", "zuigao")):
        y = 420 + i * 62
        c.rrect(60, y - 24, w - 60, y + 24, 20, fill=(255, 255, 255, 170))
        c.text(170, y, t[key], 30, kt["text"])
    img = c.result()
    label = Canvas(200, 60)
    label.text(100, 30, t["red"], 36, RED["edge"])
    img.alpha_composite(label.result().rotate(180), (w - 240, 140))
    return img


def crown(p):
    """The winner's crown, set beside a player's score on the result card."""
    w, h = 104, 84
    c = Canvas(w, h)
    gold, edge = p["star"], mix(p["star"], "#8a4b00", 0.45)
    points = [(10, 72), (6, 22), (30, 44), (52, 10), (74, 44), (98, 22), (94, 72)]
    c.shadow(lambda g: g.polygon(points, fill="#000000"), blur=3, offset=(0, 3),
             colour=(0, 0, 0, 70))
    c.polygon(points, fill=edge)
    c.polygon([(15, 68), (12, 31), (31, 50), (52, 19), (73, 50), (92, 31), (89, 68)], fill=gold)
    c.rrect(8, 64, w - 8, 78, 6, fill=edge)
    c.rrect(12, 66, w - 12, 75, 4, fill=mix(gold, "#ffffff", 0.25))
    for x, y, r in ((6, 20, 7), (52, 8, 8), (98, 20, 7)):
        c.circle(x, y, r, fill=gold, outline=edge, width=2)
    for x, colour in ((30, p["kit"]["orange"]["top"]), (52, p["kit"]["green"]["top"]),
                      (74, p["kit"]["orange"]["top"])):
        c.circle(x, 58, 6, fill=colour)
    return c.result()


def pause_card(p, t):
    w, h = 560, 600
    c = kit.card(w, h, p)
    c.rrect(34, 40, w - 34, h / 2 - 8, 24, fill=mix(RED["top"], "#ffffff", 0.72))
    c.rrect(34, h / 2 + 8, w - 34, h - 54, 24, fill=mix(BLUE["top"], "#ffffff", 0.72))
    title = Canvas(w, 80)
    title.text(w / 2, 40, t["pause_title"], 44, p["kit"]["text"])
    img = c.result()
    img.alpha_composite(title.result(), (0, h // 2 + 24))
    img.alpha_composite(title.result().rotate(180), (0, h // 2 - 104))
    return img


def build_boxes(ctx):
    p = ctx.data("palette.json")
    t = ctx.data("texts.json")["duel"]
    kt = p["kit"]
    ctx.save_png(ready_card(p, t), RES + "qinzizb_1/zb_bj.png")
    for name, colours in (("zhunbei_s", RED), ("zhunbei_x", BLUE)):
        ctx.save_png(kit.pill(220, 88, t["ready"], colours), f"{RES}qinzizb_1/{name}.png")
        ctx.save_png(kit.pill(220, 88, t["ready"], colours, pressed=True),
                     f"{RES}qinzizb_1/{name}_on.png")
        ctx.save_png(kit.grey(kit.pill(220, 88, t["ready"], colours, pressed=True)),
                     f"{RES}qinzizb_1/{name}_off.png")
    ctx.save_png(result_card(p, t), RES + "qinzijs_1/js_bj.png")
    ctx.save_png(crown(p), RES + "qinzijs_1/crown.png")
    for name, label, colours in (("chongxin", t["again"], kt["orange"]),
                                 ("jixu", t["go_on"], kt["green"])):
        ctx.save_png(kit.pill(220, 84, label, colours), f"{RES}qinzijs_1/{name}.png")
        ctx.save_png(kit.pill(220, 84, label, colours, pressed=True),
                     f"{RES}qinzijs_1/{name}_on.png")
    ctx.save_png(pause_card(p, t), RES + "qinzizt_1/zt_bj.png")
    for name, label, colours in (("back", t["resume"], kt["green"]),
                                 ("exit", t["leave"], kt["orange"])):
        ctx.save_png(kit.pill(200, 84, label, colours), f"{RES}qinzizt_1/{name}.png")
        ctx.save_png(kit.pill(200, 84, label, colours, pressed=True),
                     f"{RES}qinzizt_1/{name}_on.png")


LIST_OUTPUTS = ([RES + "qinzilist_1/qinzilist_bj.png"]
                + [f"{RES}qinzilist_1/{g}{s}.png" for g in GAMES for s in (1, 2, 3)])
BOX_OUTPUTS = ([RES + "qinzizb_1/zb_bj.png"]
               + [f"{RES}qinzizb_1/{n}{e}.png" for n in ("zhunbei_s", "zhunbei_x")
                  for e in ("", "_on", "_off")]
               + [RES + "qinzijs_1/js_bj.png", RES + "qinzijs_1/crown.png"]
               + [f"{RES}qinzijs_1/{n}{e}.png" for n in ("chongxin", "jixu") for e in ("", "_on")]
               + [RES + "qinzizt_1/zt_bj.png"]
               + [f"{RES}qinzizt_1/{n}{e}.png" for n in ("back", "exit") for e in ("", "_on")])

RECIPES = [
    Recipe("duel_sheets", [RES + n for n in ("qinzi_Game.png", "qinzi_Game.plist", "chebiao.png",
                                             "chebiao.plist")],
           build_sheets, data=["palette.json"]),
    Recipe("duel_field", [RES + "qinzi_bj_pao.png", RES + "game_zanting.png"], build_field,
           data=["palette.json", "texts.json"]),
    Recipe("duel_list", LIST_OUTPUTS, build_list, data=["palette.json", "texts.json"]),
    Recipe("duel_boxes", BOX_OUTPUTS, build_boxes, data=["palette.json", "texts.json"]),
]
