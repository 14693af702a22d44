"""Role creation: a stage on the meadow, the boy and the girl hopping into view, their buttons,
the nickname box and the create button, all in one sheet."""

from assetlib import kit, shapes, sheet
from assetlib.canvas import Canvas, mix
from assetlib.recipe import Recipe

W, H = 640, 960
FIGURE = (300, 380)
FOOT = 352  # where the child stands inside a figure frame, in pixels from its top
FIGURE_H = 290
# Centres on the backdrop, in pixels from the top-left corner, of what the screen puts there:
# the figure at (W/2 + 2, 270) points, the sex buttons at y 145, the nickname box's corner at
# (135, 86) and the create button at (160, 42).
FIGURE_CENTRE = (W / 2 + 4, H - 2 * 270)
STAGE_Y = FIGURE_CENTRE[1] - FIGURE[1] / 2 + FOOT
NAME_BOX = (270, H - 2 * 86 - 52, 270 + 280, H - 2 * 86)

# One row per frame: (lift, squash, left arm, right arm, mood). The child crouches, hops, lands
# and waves; the last row is the pose that stays on screen.
BOY_STEPS = [
    (0, 1.0, 14, 14, "smile"),
    (0, 0.95, 24, 24, "smile"),
    (0, 0.9, 34, 34, "open"),
    (18, 1.06, 120, 120, "laugh"),
    (34, 1.05, 150, 150, "laugh"),
    (40, 1.02, 160, 160, "laugh"),
    (32, 1.0, 140, 140, "laugh"),
    (14, 1.0, 90, 90, "open"),
    (0, 0.92, 40, 40, "smile"),
    (0, 1.02, 16, 60, "smile"),
    (0, 1.0, 14, 150, "open"),
    (0, 1.0, 14, 125, "open"),
    (0, 1.0, 14, 150, "smile"),
]
GIRL_STEPS = [
    (0, 1.0, 14, 14, "smile"),
    (0, 0.95, 26, 26, "smile"),
    (0, 0.9, 36, 36, "open"),
    (16, 1.06, 110, 110, "laugh"),
    (30, 1.05, 145, 145, "laugh"),
    (38, 1.03, 165, 165, "laugh"),
    (36, 1.0, 160, 160, "laugh"),
    (24, 1.0, 130, 130, "laugh"),
    (8, 1.0, 80, 80, "open"),
    (0, 0.92, 40, 40, "smile"),
    (0, 1.02, 60, 16, "smile"),
    (0, 1.0, 150, 14, "open"),
    (0, 1.0, 125, 14, "open"),
    (0, 1.0, 150, 14, "smile"),
]


def backdrop(p, t):
    sky = p["sky"]
    c = Canvas(W, H, background=sky[0])
    c.vgradient([(0.0, sky[0]), (0.35, sky[1]), (0.6, sky[2]), (1.0, sky[3])])
    shapes.cloud(c, 96, 236, 130, p)
    shapes.cloud(c, 560, 300, 110, p)
    shapes.sun(c, 560, 92, 40, p)
    title = p["title"]
    c.shadow(lambda g: g.text(W / 2, 96, t["title"], 62, "#000000"), blur=5, offset=(0, 6),
             colour=title["shadow"] + "66")
    c.text(W / 2, 96, t["title"], 62, title["fill"], stroke=7, stroke_fill=title["outline"])
    c.text(W / 2, 170, t["subtitle"], 34, title["shadow"], stroke=4, stroke_fill="#ffffff")

    shapes.hills(c, p, 560)
    shapes.flowers(c, p, [(52, 640, 9), (600, 660, 8), (40, 860, 8), (590, 900, 9),
                          (130, 930, 6), (520, 820, 6)])
    # A round stage under the figure, lit from above.
    sx, sy = FIGURE_CENTRE[0], STAGE_Y
    c.radial_glow(sx, sy - 160, 260, "#ffffff", 0.6)
    c.ellipse(sx, sy + 14, 170, 40, fill=mix(p["soil"]["side"], "#ffffff", 0.2))
    c.ellipse(sx, sy, 166, 34, fill=p["map"]["plaza"])
    c.ellipse(sx, sy - 4, 140, 24, fill="#ffffff")
    for i, (dx, col) in enumerate([(-190, p["heart"]), (196, p["star"])]):
        if i == 0:
            shapes.heart(c, sx + dx, sy - 230, 40, col)
        else:
            shapes.sparkle(c, sx + dx, sy - 260, 20, col)
    shapes.sparkle(c, sx - 150, sy - 340, 12, p["star"])
    shapes.heart(c, sx + 170, sy - 120, 26, p["heart"])

    # The nickname's label, left of the box the screen puts there.
    x0, y0, x1, y1 = NAME_BOX
    c.rrect(x0 - 120, y0 + 2, x0 - 14, y1 - 2, 22, fill=(255, 255, 255, 200))
    c.text(x0 - 67, (y0 + y1) / 2 - 2, t["name"], 30, p["kit"]["text"])
    return c.result()


def name_box(p):
    """The nickname box: dark enough for white letters, with round corners that stretch well."""
    c = Canvas(280, 52)
    c.rrect(2, 4, 278, 50, 20, fill=(40, 90, 20, 80))
    c.rrect(2, 2, 278, 48, 20, fill="#ffffff")
    c.rrect(6, 6, 274, 44, 17, fill=p["leaf"]["dark"])
    c.rrect(14, 10, 266, 18, 4, fill=(255, 255, 255, 40))
    return c.result()


def figure_frames(p, prefix, steps, girl):
    frames = {}
    w, h = FIGURE
    for i, (lift, squash, left, right, mood) in enumerate(steps):
        c = Canvas(w, h)
        kit.child(c, w / 2, FOOT, FIGURE_H, p, girl, arms=(left, right), squash=squash,
                  lift=lift, mood=mood)
        frames["%s%02d.png" % (prefix, i + 1)] = c.result()
    return frames


def sex_button(p, label, girl):
    colours = p["kit"]["pink" if girl else "blue"]

    def icon(c, cx, cy, r):
        c.circle(cx, cy, r * 1.08, fill="#ffffff")
        kit.head(c, cx, cy + r * 0.2, r * 0.62, p, girl)

    return kit.pill(192, 88, label, colours, icon=icon)


def chosen_halo(p):
    """The ring round the chosen boy or girl button: a white band edged in the sun's gold."""
    w, h = 224, 120
    c = Canvas(w, h)
    c.shadow(lambda g: g.rrect(4, 4, w - 4, h - 4, (h - 8) / 2, fill="#ffffff"), blur=6,
             offset=(0, 0), colour=(255, 214, 80, 200))
    c.rrect(4, 4, w - 4, h - 4, (h - 8) / 2, fill=p["star"])
    c.rrect(9, 9, w - 9, h - 9, (h - 18) / 2, fill="#ffffff")
    return c.result()


def build(ctx):
    p = ctx.data("palette.json")
    t = ctx.data("texts.json")["role_create"]
    frames = {
        "sel_bj.png": backdrop(p, t),
        "name_bj.png": name_box(p),
        "nan.png": sex_button(p, t["boy"], False),
        "nv.png": sex_button(p, t["girl"], True),
        "create.png": kit.pill(240, 96, t["create"], p["kit"]["orange"]),
        "chosen.png": chosen_halo(p),
    }
    frames.update(figure_frames(p, "11100", BOY_STEPS, False))
    frames.update(figure_frames(p, "22200", GIRL_STEPS, True))
    texture, plist = sheet.build(frames, "role_create.png")
    ctx.save_png(texture, "GameResHD/role_create.png")
    ctx.save_plist(plist, "GameResHD/role_create.plist")


RECIPES = [
    Recipe("role_create", ["GameResHD/role_create.png", "GameResHD/role_create.plist"], build,
           data=["palette.json", "texts.json"]),
]
