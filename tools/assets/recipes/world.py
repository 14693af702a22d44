"""The world: the map of five regions with their opening sparkles, the jigsaw's region pictures,
spots, tiles and completion pictures, the repeat screen, the character library and the
purchase box. Every region is drawn by one function at any size, so the map button, the
jigsaw picture, the completion frames and the purchase box's chapter picture agree."""

import math

from assetlib import kit, shapes
from assetlib.canvas import Canvas, mix
from assetlib.recipe import Recipe

REGIONS = ["huoshan", "bingyuan", "kongdao", "haidi", "shamo"]
FINISH = {"huoshan": "pt_huoshan_wcdh", "bingyuan": "pt_bingdao_wcdh", "kongdao": "pt_kongdao_wcdh",
          "haidi": "pt_haidi_wcdh", "shamo": "pt_shamo_wcdh"}
BUTTON = (240, 200)
TILE = (108, 112)
SPOT = 100
FINISH_SIZE = (540, 640)
WORDS = ["faxian", "conglin"] + REGIONS
# The chapter pictures of the purchase box, by file.
BUY_CHAPTERS = {"pt_conglin": "conglin", "pt_huoshan_wcdh03": "huoshan",
                "pt_bingyuan": "bingyuan", "pt_kongdao": "kongdao", "pt_haidi": "haidi"}
# The purchase box names the adventure chapter that teaches a region's characters as the chapter
# map does: its name (texts.json, adventure chapters) and an island in its ground colours, those
# of the chapter map's islands.
CHAPTER_GROUND = [("#8fd35e", "#5fae38"), ("#ffe7b0", "#e8c27a"), ("#6f8fd8", "#3d5aa8"),
                  ("#f2c27a", "#d99a4a"), ("#ffffff", "#b8d8f0")]


# -- the regions ------------------------------------------------------------------------------


def paste(c, img):
    """A finished picture of the canvas's own size laid over it."""
    c.composite(img.resize((c.width * c.k, c.height * c.k)), 0, 0)


def island(c, cx, cy, w, top, edge):
    """A rounded island body: `top` face with an `edge` rim below it."""
    c.ellipse(cx, cy + w * 0.08, w * 0.5, w * 0.17, fill=edge)
    c.ellipse(cx, cy, w * 0.5, w * 0.16, fill=top)


def sea_ring(c, cx, cy, w, p):
    c.ellipse(cx, cy + w * 0.1, w * 0.56, w * 0.2, fill=(255, 255, 255, 120))


def volcano(c, cx, cy, w, p, t=1.0):
    wd = p["world"]
    sea_ring(c, cx, cy, w, p)
    island(c, cx, cy, w, wd["sand"], wd["sand_dark"])
    base, peak = cy + w * 0.02, cy - w * 0.5
    c.polygon([(cx - w * 0.38, base), (cx - w * 0.1, peak), (cx + w * 0.1, peak),
               (cx + w * 0.38, base)], fill=wd["rock"])
    c.polygon([(cx - w * 0.38, base), (cx - w * 0.1, peak), (cx - w * 0.02, peak),
               (cx - w * 0.18, base)], fill=wd["rock_dark"])
    # Lava running down from the crater.
    c.polygon([(cx - w * 0.1, peak), (cx + w * 0.1, peak), (cx + w * 0.06, peak + w * 0.1),
               (cx + w * 0.12, peak + w * 0.26), (cx + w * 0.03, peak + w * 0.18),
               (cx - w * 0.04, peak + w * 0.3), (cx - w * 0.06, peak + w * 0.12)],
              fill=wd["lava"])
    c.ellipse(cx, peak, w * 0.1, w * 0.03, fill=wd["lava_glow"])
    for dx, dy, r in [(0.03, -0.07, 0.06), (0.1, -0.14, 0.07), (0.18, -0.2, 0.08)]:
        c.circle(cx + w * dx, peak + w * dy, w * r, fill=wd["smoke"])
    shapes.sprout_plant(c, cx + w * 0.36, cy, w * 0.16, p)


def ice(c, cx, cy, w, p, t=1.0):
    wd = p["world"]
    sea_ring(c, cx, cy, w, p)
    island(c, cx, cy, w, wd["ice"], wd["ice_dark"])
    for dx, h, s in [(-0.2, 0.42, 0.22), (0.12, 0.55, 0.26), (0.3, 0.3, 0.16)]:
        x, base = cx + w * dx, cy + w * 0.02
        c.polygon([(x - w * s, base), (x, base - w * h), (x + w * s, base)], fill=wd["ice_mid"])
        c.polygon([(x - w * s * 0.35, base - w * h * 0.65), (x, base - w * h),
                   (x + w * s * 0.35, base - w * h * 0.65)], fill=wd["ice"])
        c.polygon([(x, base - w * h), (x + w * s, base), (x + w * s * 0.4, base)],
                  fill=wd["ice_dark"])
    for dx, dy in [(-0.36, -0.5), (0.38, -0.56), (-0.05, -0.7)]:
        shapes.sparkle(c, cx + w * dx, cy + w * dy, w * 0.05, "#ffffff")


def sky_island(c, cx, cy, w, p, t=1.0):
    wd = p["world"]
    for dx, dy, r in [(-0.3, 0.1, 0.16), (0.0, 0.16, 0.2), (0.3, 0.1, 0.16)]:
        c.circle(cx + w * dx, cy + w * dy, w * r, fill=p["cloud"]["shade"])
        c.circle(cx + w * dx, cy + w * dy - w * 0.03, w * r * 0.9, fill="#ffffff")
    c.polygon([(cx - w * 0.34, cy - w * 0.05), (cx + w * 0.34, cy - w * 0.05),
               (cx + w * 0.08, cy + w * 0.22), (cx - w * 0.1, cy + w * 0.2)], fill=wd["rock"])
    island(c, cx, cy - w * 0.08, w * 0.72, wd["grass"], wd["grass_dark"])
    tree_x = cx - w * 0.08
    c.rrect(tree_x - w * 0.03, cy - w * 0.4, tree_x + w * 0.03, cy - w * 0.1, w * 0.02,
            fill=p["map"]["trunk"])
    c.circle(tree_x, cy - w * 0.46, w * 0.16, fill=p["map"]["tree"][1])
    c.circle(tree_x - w * 0.03, cy - w * 0.49, w * 0.13, fill=p["map"]["tree"][0])
    shapes.star(c, cx + w * 0.22, cy - w * 0.45, w * 0.07, p["star"])
    shapes.sparkle(c, cx + w * 0.36, cy - w * 0.26, w * 0.04, p["star"])


def sea_floor(c, cx, cy, w, p, t=1.0):
    wd = p["world"]
    r = w * 0.46
    c.circle(cx, cy - r * 0.62, r, fill=(255, 255, 255, 200))
    c.circle(cx, cy - r * 0.62, r * 0.93, fill=wd["deep"][0])
    c.ellipse(cx, cy + r * 0.05, r * 0.9, r * 0.22, fill=wd["sand"])
    for dx, h, colour in [(-0.5, 0.7, wd["coral"]), (0.45, 0.55, wd["coral2"])]:
        x = cx + r * dx
        for k in (-1, 0, 1):
            c.stroke([(x, cy), (x + k * r * 0.12, cy - r * h * (0.8 if k else 1))], colour,
                     r * 0.09)
    for dx in (-0.15, 0.1):
        c.stroke([(cx + r * dx, cy), (cx + r * dx - r * 0.1, cy - r * 0.4),
                  (cx + r * dx + r * 0.05, cy - r * 0.7)], wd["weed"], r * 0.06)
    fx, fy = cx + r * 0.05, cy - r * 0.95
    c.ellipse(fx, fy, r * 0.2, r * 0.12, fill=wd["fish"])
    c.polygon([(fx + r * 0.16, fy), (fx + r * 0.34, fy - r * 0.12), (fx + r * 0.34, fy + r * 0.12)],
              fill=wd["fish"])
    c.circle(fx - r * 0.1, fy - r * 0.02, r * 0.03, fill="#3a2618")
    for dx, dy, br in [(-0.3, -1.1, 0.05), (-0.36, -1.25, 0.035), (0.4, -1.2, 0.04)]:
        c.circle(cx + r * dx, cy + r * dy, r * br, outline="#ffffff", width=max(1, r * 0.015))
    c.ellipse(cx - r * 0.35, cy - r * 1.22, r * 0.2, r * 0.1, fill=(255, 255, 255, 110))


def desert(c, cx, cy, w, p, t=1.0):
    wd = p["world"]
    sea_ring(c, cx, cy, w, p)
    island(c, cx, cy, w, wd["dune"], wd["dune_dark"])
    base = cy + w * 0.01
    c.polygon([(cx - w * 0.3, base), (cx - w * 0.05, base - w * 0.42), (cx + w * 0.2, base)],
              fill=wd["pyramid"])
    c.polygon([(cx - w * 0.05, base - w * 0.42), (cx + w * 0.2, base), (cx + w * 0.04, base)],
              fill=wd["pyramid_dark"])
    x = cx + w * 0.32
    c.rrect(x - w * 0.04, base - w * 0.32, x + w * 0.04, base, w * 0.04, fill=wd["cactus"])
    c.rrect(x - w * 0.12, base - w * 0.22, x - w * 0.06, base - w * 0.1, w * 0.03,
            fill=wd["cactus"])
    c.rrect(x - w * 0.12, base - w * 0.12, x, base - w * 0.08, w * 0.02, fill=wd["cactus"])
    shapes.sun(c, cx - w * 0.34, cy - w * 0.48, w * 0.09, p, face=False, rays=8)


def forest(c, cx, cy, w, p, t=1.0):
    wd = p["world"]
    island(c, cx, cy, w, wd["grass"], wd["grass_dark"])
    for dx, s in [(-0.28, 0.34), (0.02, 0.44), (0.28, 0.32)]:
        x = cx + w * dx
        c.rrect(x - w * 0.03, cy - w * s * 0.6, x + w * 0.03, cy, w * 0.02, fill=p["map"]["trunk"])
        c.circle(x, cy - w * s * 0.9, w * s * 0.4, fill=p["map"]["tree"][1])
        c.circle(x - w * 0.02, cy - w * s * 0.95, w * s * 0.32, fill=p["map"]["tree"][0])


DRAW = {"huoshan": volcano, "bingyuan": ice, "kongdao": sky_island, "haidi": sea_floor,
        "shamo": desert, "conglin": forest}


def region_picture(name, w, h, p, scale=0.9):
    c = Canvas(w, h)
    DRAW[name](c, w / 2, h * 0.78, w * scale, p)
    return c


def name_plate(c, cx, cy, text, p, size=26):
    wd = p["world"]
    tw = c.text_width(text, size) + size * 1.2
    c.rrect(cx - tw / 2, cy - size * 0.75 + 3, cx + tw / 2, cy + size * 0.75 + 3, size * 0.7,
            fill=wd["plate_edge"])
    c.rrect(cx - tw / 2, cy - size * 0.75, cx + tw / 2, cy + size * 0.75, size * 0.7,
            fill=wd["plate"])
    c.text(cx, cy, text, size, p["kit"]["text"])


def map_button(name, p, t, locked):
    w, h = BUTTON
    c = Canvas(w, h)
    c.radial_glow(w / 2, h * 0.6, w * 0.45, "#ffffff", 0.5)
    DRAW[name](c, w / 2, h * 0.66, w * 0.78, p)
    name_plate(c, w / 2, h - 24, t["regions"][name], p)
    img = c.result()
    if not locked:
        return img
    img = kit.grey(img)
    lc = Canvas(w, h)
    paste(lc, img)
    kit.lock(lc, w / 2, h * 0.45, 34, p)
    return lc.result()


def opening_frame(name, p, n):
    """A sparkling ring that grows and fades over the newly opened region."""
    w, h = BUTTON
    c = Canvas(w, h)
    k = n / 4
    c.radial_glow(w / 2, h / 2, w * (0.3 + 0.25 * k), p["world"]["glow"], 1.0 - 0.6 * k)
    count = 8
    for i in range(count):
        a = 2 * math.pi * i / count + k * 0.6
        rr = w * (0.16 + 0.26 * k)
        size = w * (0.07 - 0.02 * k)
        colour = p["star"] if i % 2 else "#ffffff"
        shapes.star(c, w / 2 + math.cos(a) * rr, h / 2 + math.sin(a) * rr * 0.8, size, colour,
                    spin=i * 10)
    return c.result()


def map_background(p, t):
    wd = p["world"]
    c = Canvas(640, 960, background=wd["sea"][1])
    c.vgradient([(0.0, p["sky"][0]), (0.2, p["sky"][2]), (0.24, wd["sea"][0]),
                 (0.7, wd["sea"][1]), (1.0, wd["sea"][2])])
    for x, y, s in [(90, 110, 150), (480, 70, 120), (300, 170, 90)]:
        shapes.cloud(c, x, y, s, p)
    # Little waves all over the sea.
    for row in range(12):
        for col in range(6):
            x = 50 + col * 110 + (row % 2) * 55
            y = 260 + row * 58
            c.arc(x, y, 16, 7, 200, 340, (255, 255, 255, 110), 3)
    # The dotted way from region to region, bottom to top.
    stops = [(232, 110), (88, 182), (232, 252), (88, 322), (232, 392)]
    pts = [(2 * x, 960 - 2 * y) for x, y in stops]
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        for i in range(1, 9):
            f = i / 9
            c.circle(x0 + (x1 - x0) * f, y0 + (y1 - y0) * f - math.sin(math.pi * f) * 30, 6,
                     fill=(255, 255, 255, 190))
    kit_title(c, 280, 62, t["title"], p)
    return c.result()


def kit_title(c, cx, cy, text, p):
    kt = p["kit"]
    size = 40
    tw = c.text_width(text, size) + 90
    c.rrect(cx - tw / 2, cy - 34 + 6, cx + tw / 2, cy + 34 + 6, 30, fill=mix(kt["orange"]["base"],
                                                                            "#000000", 0.1))
    c.rrect(cx - tw / 2, cy - 34, cx + tw / 2, cy + 34, 30, fill=kt["orange"]["bottom"])
    c.rrect(cx - tw / 2 + 16, cy - 28, cx + tw / 2 - 16, cy - 14, 7, fill=(255, 255, 255, 80))
    c.text(cx, cy, text, size, "#ffffff", stroke=3, stroke_fill=kt["orange"]["edge"])


# -- the jigsaw -------------------------------------------------------------------------------


def jigsaw_background(name, p, t):
    wd = p["world"]
    c = Canvas(640, 960, background=p["sky"][1])
    if name == "haidi":
        c.vgradient([(0.0, wd["deep"][0]), (1.0, wd["deep"][1])])
    else:
        c.vgradient([(0.0, p["sky"][0]), (0.45, p["sky"][2]), (0.5, wd["sea"][0]),
                     (1.0, wd["sea"][2])])
        for x, y, s in [(120, 300, 140), (520, 250, 110)]:
            shapes.cloud(c, x, y, s, p)
    DRAW[name](c, 320, 760, 600, p)
    # The shelf the strip of tiles stands on.
    c.rrect(0, 0, 640, 150, 0, fill=wd["shelf"])
    c.rrect(0, 138, 640, 158, 0, fill=wd["shelf_dark"])
    c.rrect(22, 16, 618, 132, 22, fill=mix(wd["shelf"], "#ffffff", 0.35))
    c.text(340, 186, t["jigsaw_hint"], 26, "#ffffff", stroke=3, stroke_fill=p["kit"]["text"])
    return c.result()


def spot(p, pressed=False):
    wd = p["world"]
    c = Canvas(SPOT, SPOT)
    r = SPOT / 2 - 4
    c.circle(SPOT / 2, SPOT / 2 + 3, r, fill=(0, 0, 0, 50))
    c.circle(SPOT / 2, SPOT / 2, r, fill=(255, 255, 255, 230 if not pressed else 255))
    for i in range(16):
        a0 = i * 22.5
        c.arc(SPOT / 2, SPOT / 2, r - 5, r - 5, a0, a0 + 12, wd["speaker"], 4)
    speaker_icon(c, SPOT / 2, SPOT / 2, 22, wd["speaker"], waves=2)
    return c.result()


def speaker_icon(c, cx, cy, s, colour, waves):
    c.rrect(cx - s * 0.9, cy - s * 0.35, cx - s * 0.4, cy + s * 0.35, s * 0.1, fill=colour)
    c.polygon([(cx - s * 0.45, cy - s * 0.35), (cx + s * 0.1, cy - s * 0.8),
               (cx + s * 0.1, cy + s * 0.8), (cx - s * 0.45, cy + s * 0.35)], fill=colour)
    for k in range(waves):
        rr = s * (0.45 + 0.35 * k)
        c.arc(cx + s * 0.15, cy, rr, rr, -50, 50, colour, s * 0.16)


def speaker_frame(p, n):
    c = Canvas(108, 108)
    c.circle(54, 54, 50, fill=(255, 255, 255, 220))
    c.circle(54, 54, 50, outline=p["world"]["speaker"], width=4)
    speaker_icon(c, 50, 54, 28, p["world"]["speaker"], waves=n - 1)
    return c.result()


def character_tile(p):
    """The box a character sits in: cream with a red four-square grid, green rim."""
    wd = p["world"]
    w, h = TILE
    c = Canvas(w, h)
    c.rrect(4, 8, w - 4, h - 2, 18, fill=mix(wd["tile_edge"], "#000000", 0.25))
    c.rrect(4, 4, w - 4, h - 8, 18, fill=wd["tile_edge"])
    c.rrect(11, 11, w - 11, h - 15, 12, fill=wd["tile_face"])
    cx, cy = w / 2, (11 + h - 15) / 2
    for k in range(10):
        f0, f1 = 11 + k * 8.6, 11 + k * 8.6 + 4.3
        c.stroke([(f0, cy), (min(f1, w - 11), cy)], wd["grid"], 1.6)
        g0, g1 = 11 + k * 8.6, 11 + k * 8.6 + 4.3
        c.stroke([(cx, g0), (cx, min(g1, h - 15))], wd["grid"], 1.6)
    return c.result()


def question_tile(p):
    wd = p["world"]
    w, h = TILE
    c = Canvas(w, h)
    c.rrect(4, 8, w - 4, h - 2, 18, fill=wd["question_dark"])
    c.rrect(4, 4, w - 4, h - 8, 18, fill=wd["question"])
    c.rrect(16, 10, w - 16, 22, 6, fill=(255, 255, 255, 90))
    c.text(w / 2, h / 2 - 6, "?", 60, "#ffffff", stroke=3, stroke_fill=wd["question_dark"])
    kit.fruit_icon(c, w - 24, h - 28, 12, p)
    return c.result()


def arrow(p, left):
    c = Canvas(40, 80)
    colour = p["kit"]["orange"]["bottom"]
    pts = [(30, 10), (8, 40), (30, 70)] if left else [(10, 10), (32, 40), (10, 70)]
    c.stroke(pts, "#ffffff", 16)
    c.stroke(pts, colour, 9)
    return c.result()


def finish_frame(name, p, n):
    """The region's picture coming to life: grey, then colour with sparkles, then shining."""
    w, h = FINISH_SIZE
    c = Canvas(w, h)
    c.radial_glow(w / 2, h * 0.55, w * (0.35 + 0.08 * n), p["world"]["glow"], 0.4 + 0.2 * n)
    pic = region_picture(name, w, h, p, 0.86).result()
    if n == 1:
        pic = kit.grey(pic, 0.7)
    paste(c, pic)
    if n >= 2:
        for i in range(6 + 4 * (n - 2)):
            a = 2 * math.pi * i / (6 + 4 * (n - 2))
            shapes.star(c, w / 2 + math.cos(a) * w * 0.42, h * 0.5 + math.sin(a) * h * 0.36,
                        14 + 6 * (n - 2), p["star"] if i % 2 else "#ffffff", spin=i * 15)
    return c.result()


def finish_background(p):
    """Behind the completion: rays of light from the middle of a bright sky."""
    c = Canvas(640, 960, background=p["sky"][1])
    c.vgradient([(0.0, p["sky"][0]), (0.6, p["sky"][2]), (1.0, p["sky"][3])])
    for i in range(16):
        a0 = 2 * math.pi * i / 16
        a1 = a0 + math.pi / 16
        c.polygon([(320, 560), (320 + math.cos(a0) * 900, 560 + math.sin(a0) * 900),
                   (320 + math.cos(a1) * 900, 560 + math.sin(a1) * 900)],
                  fill=(255, 255, 255, 60))
    c.radial_glow(320, 560, 300, p["world"]["glow"], 0.8)
    c.rrect(30, 40, 610, 140, 40, fill=(255, 255, 255, 150))
    return c.result()


def word_picture(text, p, colour=None, size=44):
    c = Canvas(int(size * len(text) * 1.1 + 30), int(size * 1.5))
    c.text(c.width / 2, c.height / 2, text, size, colour or "#ffffff", stroke=4,
           stroke_fill=p["kit"]["text"])
    return c.result()


def chapter_picture(n, p):
    top, side = CHAPTER_GROUND[n - 1]
    c = Canvas(220, 160)
    c.ellipse(110, 112, 96, 30, fill=(0, 40, 80, 50))
    c.ellipse(110, 96, 100, 40, fill=mix(side, "#000000", 0.2))
    c.ellipse(110, 88, 100, 40, fill=side)
    c.ellipse(110, 80, 98, 36, fill=top)
    kt = p["kit"]
    c.circle(110, 62, 34, fill=kt["ribbon"])
    c.circle(110, 60, 28, fill="#ffffff")
    c.text(110, 60, str(n), 36, kt["ribbon"])
    return c.result()


def chapter_name(text):
    """A chapter's name without its "第N章" prefix."""
    return text.split(" ")[-1]


def number_picture(n, p, t):
    c = Canvas(120, 120)
    shapes.star(c, 60, 64, 56, mix(p["star"], "#000000", 0.15))
    shapes.star(c, 60, 60, 54, p["star"])
    c.text(60, 64, str(n), 44 if n < 10 else 36, "#ffffff", stroke=3,
           stroke_fill=mix(p["star"], "#000000", 0.35))
    return c.result()


# -- repeat, library and purchase ---------------------------------------------------------------


def soft_background(p, top, bottom):
    c = Canvas(640, 960, background=top)
    c.vgradient([(0.0, top), (1.0, bottom)])
    for x, y, s in [(110, 150, 150), (520, 110, 120), (420, 860, 160)]:
        shapes.cloud(c, x, y, s, p)
    return c


def repeat_background(p, t):
    c = soft_background(p, p["sky"][0], p["sky"][3])
    for i, colour in enumerate(["#ff8a8a", "#ffc46b", "#fff07a", "#9be07a", "#7ac8ff"]):
        r = 300 - i * 16
        c.arc(320, 560, r, r * 0.8, 180, 360, colour, 16)
    return c.result()


def library_background(p, t):
    wd = p["world"]
    c = Canvas(640, 960, background=wd["paper"])
    c.vgradient([(0.0, mix(wd["paper"], "#ffe2a0", 0.5)), (1.0, wd["paper"])])
    c.rrect(30, 176, 610, 796, 30, fill=mix(wd["shelf"], "#ffffff", 0.55))
    c.rrect(40, 186, 600, 786, 24, fill="#fffdf6")
    c.text(360, 870, t["library_hint"], 28, p["kit"]["text"])
    return c.result()


def library_band(name, p):
    wd = p["world"]
    c = Canvas(640, 180)
    c.vgradient([(0.0, p["sky"][0]), (1.0, p["sky"][2])] if name != "haidi"
                else [(0.0, wd["deep"][0]), (1.0, wd["deep"][1])])
    DRAW[name](c, 110, 150, 190, p)
    DRAW[name](c, 540, 156, 150, p)
    return c.result()


def buy_card(p, t):
    c = kit.card(540, 600, p, title=t["buy_title"], ribbon=p["kit"]["orange"]["bottom"])
    # Beside the child's head, above the chapter and checkpoint that teach the character.
    c.text(330, 144, t["buy_line"], c.fit_size(t["buy_line"], 30, 300), p["kit"]["text"])
    return c.result()


def confirm_card(p, t):
    c = kit.card(540, 360, p, title=t["confirm_title"], ribbon=p["kit"]["green"]["bottom"])
    # The price as shijietiaojian.xml asks it (a test holds the two together); said as written.
    line = t["confirm_line"]
    c.text(270, 160, line, c.fit_size(line, 32, 460), p["kit"]["text"])
    kit.fruit_icon(c, 270, 224, 26, p)
    return c.result()


def build(ctx):
    p = ctx.data("palette.json")
    t = ctx.data("texts.json")["world"]
    kt = p["kit"]
    save = ctx.save_png

    save(map_background(p, t), "GameResHD/ShiJieEnter_1/bj.png")
    for name in REGIONS:
        save(map_button(name, p, t, False), f"GameResHD/ShiJieEnter_1/{name}.png")
        save(map_button(name, p, t, True), f"GameResHD/ShiJieEnter_1/{name}_suo.png")
        for n in range(1, 5):
            save(opening_frame(name, p, n), f"GameResHD/ShiJieEnter_1/pt_sj_{name}{n:02d}.png")

    for r, name in enumerate(REGIONS):
        save(jigsaw_background(name, p, t), f"GameResHD/ShiJiePT_1/pt_yp_bj{r + 1:02d}.png")
        for n in range(1, 4):
            save(finish_frame(name, p, n), f"GameResHD/ShiJiePT_1/{FINISH[name]}{n:02d}.png")
    save(spot(p), "GameResHD/ShiJiePT_1/pt_yp_ting.png")
    save(spot(p, True), "GameResHD/ShiJiePT_1/pt_yp_ting_on.png")
    for n in range(1, 5):
        save(speaker_frame(p, n), f"GameResHD/ShiJiePT_1/pt_yp_boyin{n:02d}.png")
    save(character_tile(p), "GameResHD/ShiJiePT_1/pt_hanzilan.png")
    save(question_tile(p), "GameResHD/ShiJiePT_1/pt_wenhao.png")
    save(arrow(p, True), "GameResHD/ShiJiePT_1/jiantou1.png")
    save(arrow(p, False), "GameResHD/ShiJiePT_1/jiantou2.png")
    save(word_picture(t["done"], p, kt["orange"]["bottom"]), "GameResHD/ShiJiePT_1/pt_wancheng.png")
    save(finish_background(p), "GameResHD/ShiJiePT_1/pt_wancheng_bj.png")

    words = dict(t["regions"], faxian=t["found"])
    for w in WORDS:
        save(word_picture(words[w], p), f"GameResHD/ShiJieZiTi/pt_z_{w}.png")
    for n in range(1, 11):
        save(number_picture(n, p, t), f"GameResHD/ShiJieZiTi/pt_z_{n}.png")

    save(repeat_background(p, t), "GameResHD/ShiJieRepeat_1/bj.png")
    save(kit.pill(300, 96, t["repeat"], kt["orange"]), "GameResHD/ShiJieRepeat_1/repeat.png")
    save(kit.pill(300, 96, t["repeat"], kt["orange"], pressed=True),
         "GameResHD/ShiJieRepeat_1/repeat_on.png")
    save(kit.pill(300, 96, t["library"], kt["blue"]), "GameResHD/ShiJieRepeat_1/ziku.png")
    save(kit.pill(300, 96, t["library"], kt["blue"], pressed=True),
         "GameResHD/ShiJieRepeat_1/ziku_on.png")

    save(library_background(p, t), "GameResHD/ShiJieWords_1/bj.png")
    for name in REGIONS:
        save(library_band(name, p), f"GameResHD/ShiJieWords_1/pt_bj_{name}.png")

    save(buy_card(p, t), "GameResHD/ShiJieBuy_1/buybj.png")
    save(confirm_card(p, t), "GameResHD/ShiJieBuy_1/gmtishi.png")
    save(kit.portrait(120, p, False), "GameResHD/ShiJieBuy_1/nan.png")
    save(kit.portrait(120, p, True), "GameResHD/ShiJieBuy_1/nv.png")
    for file, name in BUY_CHAPTERS.items():
        pic = region_picture(name, 220, 160, p, 0.8)
        save(pic.result(), f"GameResHD/ShiJieBuy_1/{file}.png")
    chapters = ctx.data("texts.json")["adventure"]["chapters"]
    for n in range(1, len(CHAPTER_GROUND) + 1):
        save(chapter_picture(n, p), f"GameResHD/ShiJieBuy_1/pt_zhangjie{n}.png")
        save(word_picture(chapter_name(chapters[n - 1]), p, size=34),
             f"GameResHD/ShiJieZiTi/pt_z_zhangjie{n}.png")
    for name, label, colours in [("go", t["go"], kt["pink"]), ("buy", t["buy"], kt["orange"]),
                                 ("tsqueren", t["confirm"], kt["green"])]:
        save(kit.pill(200, 84, label, colours), f"GameResHD/ShiJieBuy_1/{name}.png")
        save(kit.pill(200, 84, label, colours, pressed=True),
             f"GameResHD/ShiJieBuy_1/{name}_on.png")
    save(kit.round_button(72, kt["red"], "close"), "GameResHD/ShiJieBuy_1/guanbi.png")
    save(kit.round_button(72, kt["red"], "close", True), "GameResHD/ShiJieBuy_1/guanbi_on.png")


def outputs():
    out = ["GameResHD/ShiJieEnter_1/bj.png"]
    for name in REGIONS:
        out += [f"GameResHD/ShiJieEnter_1/{name}.png", f"GameResHD/ShiJieEnter_1/{name}_suo.png"]
        out += [f"GameResHD/ShiJieEnter_1/pt_sj_{name}{n:02d}.png" for n in range(1, 5)]
    for r, name in enumerate(REGIONS):
        out.append(f"GameResHD/ShiJiePT_1/pt_yp_bj{r + 1:02d}.png")
        out += [f"GameResHD/ShiJiePT_1/{FINISH[name]}{n:02d}.png" for n in range(1, 4)]
    out += [f"GameResHD/ShiJiePT_1/{n}.png" for n in
            ["pt_yp_ting", "pt_yp_ting_on", "pt_hanzilan", "pt_wenhao", "jiantou1", "jiantou2",
             "pt_wancheng", "pt_wancheng_bj"]]
    out += [f"GameResHD/ShiJiePT_1/pt_yp_boyin{n:02d}.png" for n in range(1, 5)]
    out += [f"GameResHD/ShiJieZiTi/pt_z_{w}.png" for w in WORDS]
    out += [f"GameResHD/ShiJieZiTi/pt_z_{n}.png" for n in range(1, 11)]
    out += [f"GameResHD/ShiJieRepeat_1/{n}.png" for n in
            ["bj", "repeat", "repeat_on", "ziku", "ziku_on"]]
    out += ["GameResHD/ShiJieWords_1/bj.png"]
    out += [f"GameResHD/ShiJieWords_1/pt_bj_{name}.png" for name in REGIONS]
    out += [f"GameResHD/ShiJieBuy_1/{n}.png" for n in
            ["buybj", "gmtishi", "nan", "nv", "go", "go_on", "buy", "buy_on", "tsqueren",
             "tsqueren_on", "guanbi", "guanbi_on"]]
    out += [f"GameResHD/ShiJieBuy_1/{f}.png" for f in BUY_CHAPTERS]
    out += [f"GameResHD/ShiJieBuy_1/pt_zhangjie{n}.png" for n in range(1, 6)]
    out += [f"GameResHD/ShiJieZiTi/pt_z_zhangjie{n}.png" for n in range(1, 6)]
    return out


RECIPES = [Recipe("world", outputs(), build, data=["palette.json", "texts.json"])]
