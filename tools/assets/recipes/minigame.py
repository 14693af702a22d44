"""The two falling-grid games: the countdown and top bar, the colour buttons and cannons, the
object sets, the effects and the backgrounds.

Colour is never the only cue: red things are round, yellow things are triangles and blue things
are squares, on the objects, the buttons, the cannons, the bursts and the shots alike.
"""

import math

from PIL import Image

from assetlib import kit, shapes, sheet
from assetlib.canvas import Canvas, mix, rgba
from assetlib.recipe import Recipe

RES = "GameResHD/"
COLOURS = [("r", "red", "circle"), ("y", "yellow", "triangle"), ("b", "blue", "square")]
CELL = 120  # an object, in pixels (60 points)
BUTTON = (212, 160)  # a third of the width; its height is the grid's bottom edge
BEAM = (96, 720)
W, H = 640, 960


# -- the three shapes -------------------------------------------------------------------------


def outline(kind, cx, cy, r):
    """The points of a shape of "radius" r (a circle is given as None)."""
    if kind == "triangle":
        return [(cx + r * 1.08 * math.cos(math.radians(a)), cy + r * 0.16 +
                 r * 1.08 * math.sin(math.radians(a))) for a in (-90, 30, 150)]
    if kind == "square":
        return [(cx - r * 0.86, cy - r * 0.86), (cx + r * 0.86, cy - r * 0.86),
                (cx + r * 0.86, cy + r * 0.86), (cx - r * 0.86, cy + r * 0.86)]
    return None


def mark(c, kind, cx, cy, r, fill, edge=None, width=0):
    """A plain shape: the symbol a button or cannon carries for its colour."""
    pts = outline(kind, cx, cy, r)
    if pts is None:
        c.circle(cx, cy, r, fill=fill, outline=edge, width=width)
    elif kind == "square":
        c.rrect(pts[0][0], pts[0][1], pts[2][0], pts[2][1], r * 0.22, fill=fill, outline=edge,
                width=width)
    else:
        if edge:
            c.stroke(pts + [pts[0]], edge, width * 2)
        c.stroke(pts + [pts[0]], fill, r * 0.18)
        c.polygon(pts, fill=fill)


def body(c, kind, cx, cy, r, g, squash=1.0):
    """A shape with depth: a dark rim, the body, a light top and a shine."""
    ry = r * squash
    mark(c, kind, cx, cy + r * 0.08, r * 1.04, g["edge"])
    if kind == "circle":
        c.ellipse(cx, cy, r, ry, fill=g["dark"])
        c.ellipse(cx, cy - ry * 0.06, r * 0.92, ry * 0.86, fill=g["body"])
        c.ellipse(cx - r * 0.32, cy - ry * 0.45, r * 0.3, ry * 0.16, fill=(255, 255, 255, 150))
    else:
        mark(c, kind, cx, cy, r, g["dark"])
        mark(c, kind, cx, cy - r * 0.06, r * 0.88, g["body"])
        if kind == "square":
            c.rrect(cx - r * 0.6, cy - r * 0.7, cx + r * 0.2, cy - r * 0.52, r * 0.08,
                    fill=(255, 255, 255, 150))
        else:
            c.ellipse(cx - r * 0.16, cy - r * 0.42, r * 0.12, r * 0.2, fill=(255, 255, 255, 150))


def face(c, cx, cy, r, p, blink=False):
    g = p["game"]
    for sx in (-1, 1):
        x = cx + sx * r * 0.3
        if blink:
            c.arc(x, cy, r * 0.12, r * 0.08, 200, 340, g["eye"], r * 0.07)
        else:
            c.ellipse(x, cy, r * 0.12, r * 0.15, fill="#ffffff")
            c.ellipse(x, cy + r * 0.03, r * 0.08, r * 0.1, fill=g["eye"])
            c.circle(x + r * 0.03, cy - r * 0.03, r * 0.03, fill="#ffffff")
    c.arc(cx, cy + r * 0.2, r * 0.2, r * 0.14, 20, 160, g["mouth"], r * 0.07)


# -- object sets ------------------------------------------------------------------------------

APPEAR = [0.3, 0.6, 1.12, 0.94, 1.0]


def friend(p, kind, g, scale, blink=False, squash=1.0):
    """Set 1: round, three-cornered and square little friends with faces."""
    c = Canvas(CELL, CELL)
    r = CELL * 0.4 * scale
    cx, cy = CELL / 2, CELL / 2 + (CELL * 0.4 - r) * 0.3
    c.ellipse(cx, CELL - 8, r * 0.8, r * 0.12, fill=(0, 0, 0, 40))
    body(c, kind, cx, cy, r, g, squash)
    if scale > 0.5:
        face(c, cx, cy + (r * 0.12 if kind == "triangle" else 0), r, p, blink)
    return c.result()


def gem(p, kind, g, scale, sparkle=False):
    """Set 2: cut gems, with facets drawn on each shape."""
    c = Canvas(CELL, CELL)
    r = CELL * 0.4 * scale
    cx, cy = CELL / 2, CELL / 2
    c.ellipse(cx, CELL - 8, r * 0.8, r * 0.12, fill=(0, 0, 0, 40))
    body(c, kind, cx, cy, r, g)
    light = rgba(g["light"], 0.85)
    if kind == "circle":
        c.circle(cx, cy, r * 0.5, fill=light)
        c.circle(cx, cy, r * 0.34, fill=g["body"])
        for i in range(8):
            a = math.radians(i * 45)
            c.stroke([(cx + r * 0.34 * math.cos(a), cy + r * 0.34 * math.sin(a)),
                      (cx + r * 0.86 * math.cos(a), cy + r * 0.86 * math.sin(a))],
                     rgba(g["dark"], 0.6), r * 0.05)
    elif kind == "triangle":
        inner = outline(kind, cx, cy, r * 0.46)
        c.polygon(inner, fill=light)
        for (x, y), (ox, oy) in zip(inner, outline(kind, cx, cy, r * 0.95)):
            c.stroke([(x, y), (ox, oy)], rgba(g["dark"], 0.6), r * 0.05)
    else:
        s = r * 0.42
        c.rrect(cx - s, cy - s, cx + s, cy + s, r * 0.08, fill=light)
        for sx, sy in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
            c.stroke([(cx + sx * s, cy + sy * s), (cx + sx * r * 0.8, cy + sy * r * 0.8)],
                     rgba(g["dark"], 0.6), r * 0.05)
    if sparkle or scale > 1.05:
        shapes.sparkle(c, cx + r * 0.55, cy - r * 0.6, r * 0.28, "#ffffff")
    return c.result()


def splash_frame(p, i):
    """A drop that lands below the grid: a splat, then drops flying apart and fading."""
    w, h = 120, 80
    c = Canvas(w, h)
    t = (i + 1) / 4
    alpha = 1.0 - 0.7 * t
    c.ellipse(w / 2, h - 10, 20 + 36 * t, 6 + 4 * t, fill=(120, 160, 200, int(150 * alpha)))
    for k in range(6):
        a = math.radians(200 + k * 28)
        d = 10 + 40 * t
        x, y = w / 2 + d * math.cos(a), h - 14 + d * 0.8 * math.sin(a) + 30 * t * t
        c.circle(x, y, 6 * (1 - 0.5 * t), fill=(140, 190, 235, int(230 * alpha)))
    return c.result()


def object_set(p, style):
    frames = {}
    for letter, name, kind in COLOURS:
        g = p["game"][name]
        for n, s in enumerate(APPEAR, 1):
            img = friend(p, kind, g, s) if style == 1 else gem(p, kind, g, s)
            frames[f"wuti0{style}_{letter}_{n:02d}.png"] = img
        if style == 1:
            frames[f"wuti01_{letter}_06.png"] = friend(p, kind, g, 1.0)
            frames[f"wuti01_{letter}_07.png"] = friend(p, kind, g, 1.0, blink=True, squash=0.94)
        else:
            frames[f"wuti02_{letter}_06.png"] = gem(p, kind, g, 1.0)
            frames[f"wuti02_{letter}_07.png"] = gem(p, kind, g, 1.0, sparkle=True)
    for i in range(4):
        frames[f"DX-XS200{i + 1:02d}.png"] = splash_frame(p, i)
    return frames


# -- effects ----------------------------------------------------------------------------------


def burst_frame(p, kind, g, i, n=5):
    """A cleared object: a ring of its colour opens and small shapes of its kind fly out."""
    s = 160
    c = Canvas(s, s)
    t = (i + 1) / n
    cx = cy = s / 2
    alpha = 1.0 - 0.6 * t
    c.circle(cx, cy, 20 + 50 * t, outline=rgba(g["light"], alpha), width=10 * (1 - t) + 3)
    c.radial_glow(cx, cy, 30 + 30 * t, g["light"], 0.9 * (1 - t))
    for k in range(6):
        a = math.radians(k * 60 + 30 * t)
        d = 18 + 52 * t
        mark(c, kind, cx + d * math.cos(a), cy + d * math.sin(a), 11 * (1.1 - 0.5 * t),
             rgba(g["body"], alpha), "#ffffff", 2)
    return c.result()


def smoke_frame(p, i, n=8):
    s = 160
    c = Canvas(s, s)
    t = (i + 1) / n
    alpha = int(220 * (1 - t))
    for k in range(7):
        a = math.radians(k * 51 + 10)
        d = 8 + 40 * t
        c.circle(s / 2 + d * math.cos(a), s / 2 + d * math.sin(a) - 10 * t, 14 + 14 * t,
                 fill=(255, 255, 255, alpha))
    return c.result()


def warning_frame(p, i):
    """Time is short: the screen's edges glow red and pulse (drawn at half size)."""
    w, h = W // 2, H // 2
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    px = img.load()
    strength = 0.45 + 0.35 * math.sin(math.pi * i / 3)
    red = rgba(p["game"]["warn"])
    for y in range(h):
        for x in range(w):
            d = min(x, y, w - 1 - x, h - 1 - y)
            if d < 36:
                a = (1 - d / 36) ** 2 * strength
                px[x, y] = red[:3] + (int(255 * a),)
    return img


def beam_frame(p, kind, g, bright):
    """A shot: a beam of the cannon's colour with its shape along it."""
    w, h = BEAM
    c = Canvas(w, h)
    a = 1.0 if bright else 0.55
    c.rrect(w * 0.22, 0, w * 0.78, h, w * 0.28, fill=rgba(g["body"], 0.55 * a))
    c.rrect(w * 0.36, 0, w * 0.64, h, w * 0.14, fill=rgba(g["light"], 0.9 * a))
    c.rrect(w * 0.45, 0, w * 0.55, h, w * 0.05, fill=(255, 255, 255, int(230 * a)))
    for k in range(5):
        y = h * (0.1 + 0.2 * k) + (18 if bright else 0)
        mark(c, kind, w / 2, y, 16, rgba(g["body"], a), "#ffffff", 3)
    return c.result()


def effects(p):
    frames = {}
    for (letter, name, kind), code in zip(COLOURS, (400, 500, 600)):
        for i in range(5):
            frames[f"DX-XS{code}{i + 1:02d}.png"] = burst_frame(p, kind, p["game"][name], i)
    for i in range(8):
        frames[f"DX-XS00{i + 1:02d}.png"] = smoke_frame(p, i)
    for i in range(4):
        frames[f"DX-XS700{i + 1:02d}.png"] = warning_frame(p, i)
        frames[f"DX-XS200{i + 1:02d}.png"] = splash_frame(p, i)
    # Shots: yellow 01-02, red 03-04, blue 05-06.
    for n, (name, kind) in enumerate((("yellow", "triangle"), ("red", "circle"),
                                      ("blue", "square"))):
        for k in range(2):
            frames[f"300{2 * n + k + 1:02d}.png"] = beam_frame(p, kind, p["game"][name], k == 0)
    return frames


# -- the bar, the countdown, the buttons ------------------------------------------------------


def countdown_frame(p, label):
    s = 240
    c = Canvas(s, s)
    g = p["game"]
    c.circle(s / 2, s / 2 + 6, 100, fill=(0, 0, 0, 50))
    c.circle(s / 2, s / 2, 100, fill="#ffffff")
    c.circle(s / 2, s / 2, 88, fill=g["count"])
    c.circle(s / 2, s / 2, 78, fill=mix(g["count"], "#ffffff", 0.2))
    size = 120 if len(label) == 1 else c.fit_size(label, 64, 150)
    c.text(s / 2, s / 2 - 4, label, size, "#ffffff", stroke=6, stroke_fill=mix(g["count"],
                                                                                "#000000", 0.3))
    return c.result()


def top_bar(p):
    g = p["game"]
    c = Canvas(W, 80)
    c.vgradient([(0, mix(g["bar"], "#ffffff", 0.15)), (1, g["bar"])], (0, 0, W, 72))
    c.rrect(0, 68, W, 80, 4, fill=g["bar_edge"])
    # Slots behind the three labels (fruit at 70 points, time at 150, progress at W - 75).
    for x0, x1 in ((84, 190), (238, 366), (410, 574)):
        c.rrect(x0, 12, x1, 66, 27, fill=g["bar_slot"])
    shapes.fruit(c, 100, 42, 15, p)
    shapes.stopwatch(c, 258, 40, 17, p)
    shapes.star(c, 430, 38, 18, p["star"])
    return c.result()


def pause_button(p):
    kt = p["kit"]
    c = Canvas(64, 64)
    c.circle(32, 35, 29, fill=kt["blue"]["base"])
    c.circle(32, 31, 29, fill="#ffffff")
    c.circle(32, 31, 24, fill=kt["blue"]["bottom"])
    c.rrect(21, 19, 29, 43, 3, fill="#ffffff")
    c.rrect(35, 19, 43, 43, 3, fill="#ffffff")
    return c.result()


def shop_button(p, pressed):
    """The clear-all item: a magic wand over the grid, for one fruit."""
    kt = p["kit"]
    c = Canvas(72, 72)
    colours = kt["green"]
    sink = 3 if pressed else 0
    c.circle(36, 39, 32, fill=colours["base"])
    c.circle(36, 35 + sink, 32, fill="#ffffff")
    c.circle(36, 35 + sink, 27, fill=colours["bottom"] if not pressed
             else mix(colours["bottom"], "#000000", 0.15))
    c.stroke([(22, 52 + sink), (44, 26 + sink)], "#7a4a2a", 6)
    c.stroke([(22, 52 + sink), (44, 26 + sink)], "#ffd54a", 3)
    shapes.star(c, 47, 22 + sink, 11, p["star"])
    for x, y, r in ((26, 22, 4), (56, 38, 3.5), (54, 14, 3)):
        shapes.sparkle(c, x, y + sink, r, "#ffffff")
    shapes.fruit(c, 54, 54 + sink, 8, p)
    return c.result()


def colour_button(p, kind, g, pressed):
    """A big button of one colour, with its shape on it so the colour is not the only cue."""
    w, h = BUTTON
    c = Canvas(w, h)
    sink = 8 if pressed else 0
    c.rrect(6, 22, w - 6, h - 4, 34, fill=g["edge"])
    top = g["body"] if not pressed else g["dark"]
    c.rrect(6, 10 + sink, w - 6, h - 16 + sink, 34, fill=top)
    c.rrect(20, 18 + sink, w - 20, 40 + sink, 11, fill=(255, 255, 255, 70))
    mark(c, kind, w / 2, h / 2 - 2 + sink, 38, "#ffffff")
    mark(c, kind, w / 2, h / 2 - 2 + sink, 26, g["light"] if not pressed else g["body"])
    return c.result()


def cannon(p, kind, g, pressed):
    """A cannon of one colour with its shape on the barrel; pressed it recoils and glows."""
    w, h = BUTTON
    c = Canvas(w, h)
    kick = 8 if pressed else 0
    cx = w / 2
    # Wheels and carriage.
    c.rrect(cx - 78, h - 50, cx + 78, h - 8, 18, fill=g["edge"])
    c.rrect(cx - 72, h - 54, cx + 72, h - 16, 16, fill=g["dark"])
    for sx in (-1, 1):
        c.circle(cx + sx * 54, h - 16, 16, fill="#5a4636")
        c.circle(cx + sx * 54, h - 16, 7, fill="#c9b79c")
    # The barrel points up.
    c.rrect(cx - 34, 18 + kick, cx + 34, h - 44, 16, fill=g["edge"])
    c.rrect(cx - 30, 14 + kick, cx + 30, h - 48, 14, fill=g["body"])
    c.rrect(cx - 40, 8 + kick, cx + 40, 30 + kick, 10, fill=g["dark"])
    c.rrect(cx - 22, 36 + kick, cx - 12, h - 56, 4, fill=(255, 255, 255, 80))
    mark(c, kind, cx, 66 + kick, 22, "#ffffff")
    mark(c, kind, cx, 66 + kick, 14, g["light"])
    if pressed:
        c.radial_glow(cx, 12, 40, g["light"], 0.9)
    return c.result()


def error_mark(p):
    c = Canvas(200, 200)
    warn = p["game"]["warn"]
    c.circle(100, 104, 80, fill=(0, 0, 0, 50))
    c.circle(100, 100, 80, fill="#ffffff")
    c.circle(100, 100, 68, fill=warn)
    for a, b in (((-1, -1), (1, 1)), ((-1, 1), (1, -1))):
        c.stroke([(100 + a[0] * 30, 100 + a[1] * 30), (100 + b[0] * 30, 100 + b[1] * 30)],
                 "#ffffff", 18)
    return c.result()


# -- backgrounds ------------------------------------------------------------------------------


def lanes(c, colour):
    """Three soft lanes down the grid, so a child sees which column is which."""
    for k in range(3):
        x = (2 * k + 1) * W / 6
        c.rrect(x - 92, 96, x + 92, H - 150, 40, fill=colour)


def background(p, key, scene):
    g = p["game"]
    sky = g[key]
    c = Canvas(W, H, background=sky[0])
    c.vgradient([(0, sky[0]), (0.6, sky[1]), (1, sky[2])])
    if scene == "meadow":
        shapes.sun(c, 540, 170, 46, p)
        shapes.cloud(c, 150, 200, 150, p)
        shapes.cloud(c, 420, 320, 110, p)
        shapes.hills(c, p, 700)
        shapes.flowers(c, p, [(80, 860, 12), (210, 900, 10), (420, 880, 12), (560, 850, 10)])
    elif scene == "sea":
        shapes.cloud(c, 120, 170, 120, p)
        shapes.cloud(c, 480, 240, 150, p)
        c.vgradient([(0, p["map"]["sea"][0]), (1, p["map"]["sea"][1])], (0, 640, W, H))
        for k in range(6):
            y = 680 + k * 50
            c.arc(110 + 80 * (k % 2), y, 60, 12, 200, 340, (255, 255, 255, 140), 5)
            c.arc(420 + 80 * (k % 2), y + 20, 60, 12, 200, 340, (255, 255, 255, 140), 5)
        c.ellipse(W / 2, H + 40, 420, 120, fill=p["map"]["sand"])
    elif scene == "night":
        for k in range(40):
            x = (k * 137) % W
            y = (k * 71) % 620
            shapes.sparkle(c, x, y + 20, 4 + k % 4, (255, 255, 230, 200))
        c.circle(520, 160, 50, fill="#fff5c8")
        c.circle(545, 145, 46, fill=sky[0])
        c.ellipse(160, 880, 300, 120, fill="#2e4a8c")
        c.ellipse(520, 900, 300, 140, fill="#34559a")
    elif scene == "sand":
        shapes.sun(c, 110, 160, 50, p, face=True)
        c.ellipse(180, 900, 360, 150, fill="#f2c27a")
        c.ellipse(540, 930, 320, 170, fill="#e8b066")
        for x in (90, 560):
            c.rrect(x - 12, 700, x + 12, 860, 10, fill="#6aa84f")
            c.rrect(x - 40, 740, x - 24, 800, 8, fill="#6aa84f")
            c.rrect(x + 24, 720, x + 40, 790, 8, fill="#6aa84f")
    else:
        for k in range(30):
            x = (k * 97) % W
            y = (k * 131) % 900
            c.circle(x, y + 30, 4 + k % 3, fill=(255, 255, 255, 200))
        c.ellipse(150, 900, 320, 130, fill="#ffffff")
        c.ellipse(520, 920, 300, 150, fill="#eef6ff")
    lanes(c, (255, 255, 255, 70))
    return c.result()


BACKGROUNDS = [("youxi_bj01", "bg_meadow", "meadow"), ("youxi_bj02", "bg_sea", "sea"),
               ("youxi_bj03", "bg_night", "night"), ("youxi_bj04", "bg_sand", "sand"),
               ("youxi_bj05", "bg_snow", "snow")]


# -- builds -----------------------------------------------------------------------------------


def save_sheet(ctx, frames, stem):
    texture, plist = sheet.build(frames, f"{stem}.png")
    ctx.save_png(texture, f"{RES}{stem}.png")
    ctx.save_plist(plist, f"{RES}{stem}.plist")


def build_game1(ctx):
    p = ctx.data("palette.json")
    frames = {f"{n}.png": countdown_frame(p, label)
              for n, label in enumerate(["3", "2", "1", "开始"], 1)}
    frames["g_top.png"] = top_bar(p)
    frames["pause.png"] = pause_button(p)
    frames["zgk_buy01.png"] = shop_button(p, False)
    frames["zgk_buy02.png"] = shop_button(p, True)
    for n, (letter, name, kind) in enumerate(COLOURS, 1):
        g = p["game"][name]
        frames[f"button{n}.png"] = colour_button(p, kind, g, False)
        frames[f"button{n}{n}.png"] = colour_button(p, kind, g, True)
    save_sheet(ctx, frames, "game1")
    ctx.save_png(error_mark(p), f"{RES}erro.png")


def build_effects(ctx):
    save_sheet(ctx, effects(ctx.data("palette.json")), "game_texiao")


def build_objects(style):
    def build(ctx):
        save_sheet(ctx, object_set(ctx.data("palette.json"), style), f"wuti0{style}")
    return build


def build_cannons(ctx):
    p = ctx.data("palette.json")
    frames = {}
    for (letter, name, kind), code in zip(COLOURS, (1, 3, 2)):
        g = p["game"][name]
        frames[f"chong_{letter}_{code}0001.png"] = cannon(p, kind, g, False)
        frames[f"chong_{letter}_{code}0002.png"] = cannon(p, kind, g, True)
    save_sheet(ctx, frames, "jiguangpao")


def build_backgrounds(ctx):
    # One picture each: a grid shows one background, and a sheet of all five would be decoded
    # whole (14 MiB) for it.
    p = ctx.data("palette.json")
    for name, key, scene in BACKGROUNDS:
        ctx.save_png(background(p, key, scene), f"{RES}{name}.png")


def sheet_outputs(stem):
    return [f"{RES}{stem}.png", f"{RES}{stem}.plist"]


RECIPES = [
    Recipe("game1", sheet_outputs("game1") + [f"{RES}erro.png"], build_game1,
           data=["palette.json"]),
    Recipe("game_texiao", sheet_outputs("game_texiao"), build_effects, data=["palette.json"]),
    Recipe("wuti01", sheet_outputs("wuti01"), build_objects(1), data=["palette.json"]),
    Recipe("wuti02", sheet_outputs("wuti02"), build_objects(2), data=["palette.json"]),
    Recipe("jiguangpao", sheet_outputs("jiguangpao"), build_cannons, data=["palette.json"]),
    Recipe("gamebj", [f"{RES}{name}.png" for name, _, _ in BACKGROUNDS], build_backgrounds,
           data=["palette.json"]),
]
