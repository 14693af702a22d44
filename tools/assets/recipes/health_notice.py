"""The health-game notice shown after the logo: a calm card with the standard four lines."""

from assetlib import shapes
from assetlib.canvas import Canvas
from assetlib.recipe import Recipe

W, H = 640, 960
CARD = (56, 230, 584, 760)


def build(ctx):
    p = ctx.data("palette.json")
    t = ctx.data("texts.json")["health_notice"]
    n = p["notice"]
    c = Canvas(W, H, background=n["top"])
    c.vgradient([(0.0, n["top"]), (1.0, n["bottom"])])

    # Quiet corner leaves, drawn in one pale tone so they stay in the background.
    pale = dict(p, leaf={"light": n["leaf"], "mid": n["leaf"], "dark": n["leaf"],
                         "vein": n["leaf"]})
    shapes.leaf(c, (-10, 120), -20, 170, 80, pale, two_tone=False)
    shapes.leaf(c, (-10, 150), 25, 120, 56, pale, two_tone=False)
    shapes.leaf(c, (650, 850), 160, 170, 80, pale, two_tone=False)
    shapes.leaf(c, (650, 820), -155, 120, 56, pale, two_tone=False)

    x0, y0, x1, y1 = CARD
    c.shadow(lambda g: g.rrect(x0, y0, x1, y1, 36, fill="#000000"), blur=14, offset=(0, 10),
             colour=(30, 80, 90, 45))
    c.rrect(x0, y0, x1, y1, 36, fill=n["card"], outline=n["card_edge"], width=3)

    c.text(W / 2, y0 + 82, t["title"], 52, n["title"])
    rule_y = y0 + 145
    c.stroke([(x0 + 70, rule_y), (W / 2 - 30, rule_y)], n["rule"], 3)
    c.stroke([(W / 2 + 30, rule_y), (x1 - 70, rule_y)], n["rule"], 3)
    shapes.leaf(c, (W / 2 - 2, rule_y + 8), -145, 28, 15, pale, two_tone=False)
    shapes.leaf(c, (W / 2 + 2, rule_y + 8), -35, 28, 15, pale, two_tone=False)

    size = min(c.fit_size(line, 34, x1 - x0 - 70, "regular") for line in t["lines"])
    for i, line in enumerate(t["lines"]):
        c.text(W / 2, rule_y + 80 + i * 80, line, size, n["text"], weight="regular")
    ctx.save_png(c.result(), "GameResHD/jiankangyouxigonggao.png")


RECIPES = [
    Recipe("health_notice",
           ["GameResHD/jiankangyouxigonggao.png"],
           build, data=["palette.json", "texts.json"]),
]
