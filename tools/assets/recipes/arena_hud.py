"""The arena games' head-up display (sheet "clocks.plist": time bar and frame, clock icon, pause
button, the child's head, the "perfect" and "good" badges, the card back that covers a place)
and the backgrounds of the swipe drills and the Schulte table."""

import math

from assetlib import kit, shapes, sheet
from assetlib.canvas import Canvas, mix
from assetlib.recipe import Recipe

W, H = 640, 960
# The four places and the centre of play, in design points (origin lower-left).
PLACES = [(40, 232), (160, 105), (280, 232), (160, 360)]
CENTRE = (160, 232)


def px(x, y):
    return 2 * x, H - 2 * y


def meadow(c, p, sky, hill_tint):
    c.vgradient([(0.0, sky[0]), (0.55, sky[1]), (1.0, sky[2])])
    c.radial_glow(520, 110, 180, "#fff7c8", 0.7)
    shapes.cloud(c, 130, 130, 150, p)
    shapes.cloud(c, 470, 220, 110, p)
    hill = p["hill"]
    c.ellipse(120, 900, 420, 170, fill=mix(hill["far"], hill_tint, 0.3))
    c.ellipse(560, 920, 380, 190, fill=mix(hill["back"], hill_tint, 0.3))
    c.rrect(-20, 860, W + 20, H + 20, 30, fill=mix(hill["front"], hill_tint, 0.2))
    shapes.flowers(c, p, [(60, 900, 10), (170, 930, 8), (420, 910, 10), (590, 935, 9), (300, 945, 8)])


def drill_background(p):
    c = Canvas(W, H, background="#ffffff")
    meadow(c, p, ["#8fd3f7", "#c9ecfb", "#f3fbff"], "#ffffff")
    # A soft pad under each place and a ring round the centre of play, so the child sees where
    # the pictures go.
    for x, y in PLACES:
        X, Y = px(x, y)
        c.circle(X, Y + 6, 78, fill=(40, 90, 120, 40))
        c.circle(X, Y, 78, fill=(255, 255, 255, 150))
        c.circle(X, Y, 70, outline=(255, 255, 255, 230), width=4)
    X, Y = px(*CENTRE)
    c.circle(X, Y, 112, fill=(255, 250, 220, 120))
    for i in range(24):
        a = math.radians(i * 15)
        c.circle(X + 112 * math.cos(a), Y + 112 * math.sin(a), 5, fill=(255, 200, 90, 200))
    # Dotted tracks from the centre to each place.
    for x, y in PLACES:
        tx, ty = px(x, y)
        for k in range(1, 6):
            t = k / 6
            c.circle(X + (tx - X) * t, Y + (ty - Y) * t, 4, fill=(255, 255, 255, 200))
    return c.result()


def schulte_background(p):
    c = Canvas(W, H, background="#ffffff")
    meadow(c, p, ["#ffd3a8", "#ffe9cf", "#fff8ee"], "#ffe0a0")
    board = p["board"]
    # The board the grids stand on: 3 x 3 to 5 x 5 cells between x 60..235 and y 135..335.
    x0, y0 = px(40, 385)
    x1, y1 = px(280, 90)
    c.shadow(lambda g: g.rrect(x0, y0, x1, y1, 40, fill="#000000"), blur=10, offset=(0, 8),
             colour=(90, 50, 10, 80))
    c.rrect(x0, y0, x1, y1, 40, fill=board["edge"])
    c.rrect(x0 + 14, y0 + 14, x1 - 14, y1 - 14, 30, fill=board["fill"])
    return c.result()


def bar_fill(p):
    kt = p["kit"]
    c = Canvas(400, 28)
    c.rrect(2, 2, 398, 26, 12, fill=kt["bar_fill"])
    c.rrect(10, 5, 390, 11, 4, fill=kt["bar_shine"])
    return c.result()


def bar_frame(p):
    kt = p["kit"]
    c = Canvas(420, 44)
    c.rrect(2, 2, 418, 42, 20, fill=kt["bar_back"])
    c.rrect(8, 6, 412, 38, 15, fill=mix(kt["bar_back"], "#000000", 0.25))
    return c.result()


def clock_icon(p):
    c = Canvas(52, 52)
    shapes.stopwatch(c, 26, 29, 20, p, hand_angle=60)
    return c.result()


def pause_button(p):
    kt = p["kit"]
    c = Canvas(68, 68)
    b = kt["blue"]
    c.circle(34, 37, 31, fill=b["base"])
    c.circle(34, 34, 31, fill="#ffffff")
    c.circle(34, 34, 26, fill=b["bottom"])
    c.circle(34, 31, 23, fill=b["top"])
    c.rrect(22, 20, 30, 48, 3, fill="#ffffff")
    c.rrect(38, 20, 46, 48, 3, fill="#ffffff")
    return c.result()


def badge(p, text, colour, w):
    """A small badge: the game shows it at 1.6 times, beside the combo count."""
    h = 44
    c = Canvas(w, h)
    c.shadow(lambda g: g.rrect(3, 4, w - 3, h - 3, 18, fill="#000000"), blur=2, offset=(0, 2),
             colour=(80, 40, 0, 90))
    c.rrect(3, 3, w - 3, h - 5, 18, fill="#ffffff")
    c.rrect(6, 6, w - 6, h - 8, 15, fill=colour)
    shapes.star(c, 22, h / 2 - 1, 10, p["star"])
    c.text(w / 2 + 10, h / 2 - 2, text, c.fit_size(text, 22, w - 50), "#ffffff", stroke=2,
           stroke_fill=mix(colour, "#000000", 0.35))
    return c.result()


def cover(p):
    """The back of a card that covers a place in the memory drills."""
    kt = p["kit"]
    c = Canvas(160, 160)
    c.rrect(6, 10, 154, 156, 26, fill=mix(kt["blue"]["base"], "#000000", 0.1))
    c.rrect(6, 4, 154, 150, 26, fill=kt["blue"]["bottom"])
    c.rrect(16, 14, 144, 140, 18, fill=kt["blue"]["top"])
    for i in range(5):
        for j in range(5):
            if (i + j) % 2 == 0:
                c.circle(32 + i * 24, 30 + j * 24, 5, fill=(255, 255, 255, 70))
    c.circle(80, 77, 34, fill="#ffffff")
    c.text(80, 76, "?", 50, kt["blue"]["bottom"])
    return c.result()


def build_sheet(ctx):
    p = ctx.data("palette.json")
    t = ctx.data("texts.json")["arena"]
    kt = p["kit"]
    frames = {
        "g_jindu.png": bar_fill(p),
        "game_shijiantiao.png": bar_frame(p),
        "xiaoshizhong.png": clock_icon(p),
        "pause.png": pause_button(p),
        "nan.png": kit.portrait(140, p, False),
        "nv.png": kit.portrait(140, p, True),
        "game_prefect.png": badge(p, t["perfect"], kt["orange"]["bottom"], 110),
        "game_good.png": badge(p, t["good"], kt["green"]["bottom"], 92),
        "fanying_03_hou.png": cover(p),
    }
    texture, plist = sheet.build(frames, "clocks.png")
    ctx.save_png(texture, "GameResHD/clocks.png")
    ctx.save_plist(plist, "GameResHD/clocks.plist")


def build_backgrounds(ctx):
    p = ctx.data("palette.json")
    ctx.save_png(drill_background(p), "GameResHD/fanying_bj_01.png")
    ctx.save_png(schulte_background(p), "GameResHD/fanying_bj_03.png")


RECIPES = [
    Recipe("arena_hud", ["GameResHD/clocks.png", "GameResHD/clocks.plist"], build_sheet,
           data=["palette.json", "texts.json"]),
    Recipe("arena_backgrounds", ["GameResHD/fanying_bj_01.png", "GameResHD/fanying_bj_03.png"],
           build_backgrounds, data=["palette.json"]),
]
