"""The first screen: the Sprout logo over a sunny meadow."""

from assetlib import shapes
from assetlib.canvas import Canvas
from assetlib.recipe import Recipe

W, H = 640, 960


def build(ctx):
    p = ctx.data("palette.json")
    t = ctx.data("texts.json")["logo"]
    sky = p["sky"]
    c = Canvas(W, H, background=sky[0])
    c.vgradient([(0.0, sky[0]), (0.35, sky[1]), (0.62, sky[2]), (1.0, sky[3])])

    shapes.sun(c, 520, 135, 62, p)
    shapes.cloud(c, 130, 150, 190, p)
    shapes.cloud(c, 330, 235, 120, p)
    shapes.cloud(c, 575, 395, 120, p)

    shapes.hills(c, p, 700)
    shapes.flowers(c, p, [(70, 860, 9), (150, 905, 7), (560, 880, 9), (610, 820, 6),
                          (470, 925, 7)])
    shapes.soil(c, 320, 840, 290, 58, p)
    shapes.sprout_plant(c, 318, 832, 195, p)

    title = p["title"]
    c.shadow(lambda g: g.text(W / 2, 330, t["title"], 170, "#000000"),
             blur=6, offset=(0, 8), colour=title["shadow"] + "66")
    c.text(W / 2, 330, t["title"], 170, title["fill"], stroke=10, stroke_fill=title["outline"])
    c.text(W / 2, 462, t["latin"], 64, title["latin"], stroke=6, stroke_fill=title["outline"])
    c.text(W / 2, 532, t["tagline"], 30, title["shadow"], weight="regular")
    ctx.save_png(c.result(), "GameResHD/logo.png")


RECIPES = [
    Recipe("logo", ["GameResHD/logo.png"], build,
           data=["palette.json", "texts.json"]),
]
