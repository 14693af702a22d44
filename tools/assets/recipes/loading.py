"""The busy overlay's spinner: a little sprout inside a ring of coloured dots, one of which
leads the way round while the others fade behind it. Eight frames make one turn."""

import math

from assetlib import shapes, sheet
from assetlib.canvas import Canvas, rgba
from assetlib.recipe import Recipe

SIZE = 120
FRAMES = 8
RING = 42
DOT = 9.5


def frame(p, index):
    c = Canvas(SIZE, SIZE)
    cx = cy = SIZE / 2
    # A pale disc keeps the sprout readable on any screen behind the dimmed backdrop.
    c.circle(cx, cy, 30, fill=rgba(p["cloud"]["body"], 0.92), outline=p["cloud"]["shade"],
             width=2)
    shapes.sprout_plant(c, cx, cy + 19, 26, p)
    colours = p["tiles"]
    for k in range(FRAMES):
        # k steps behind the leading dot, which sits at `index` counted clockwise from the top.
        behind = (index - k) % FRAMES
        a = math.radians(-90 + k * 360 / FRAMES)
        x, y = cx + RING * math.cos(a), cy + RING * math.sin(a)
        fade = 1 - behind / FRAMES
        r = DOT * (0.55 + 0.45 * fade)
        colour = colours[k % len(colours)]
        c.circle(x, y, r + 1.5, fill=rgba(p["cloud"]["body"], 0.35 + 0.6 * fade))
        c.circle(x, y, r, fill=rgba(colour, 0.3 + 0.7 * fade))
    return c.result()


def build(ctx):
    p = ctx.data("palette.json")
    frames = {"load100%02d.png" % (i + 1): frame(p, i) for i in range(FRAMES)}
    texture, plist = sheet.build(frames, "loading.png")
    ctx.save_png(texture, "GameResHD/loading.png")
    ctx.save_plist(plist, "GameResHD/loading.plist")


RECIPES = [
    Recipe("loading", ["GameResHD/loading.png", "GameResHD/loading.plist"], build,
           data=["palette.json"]),
]
