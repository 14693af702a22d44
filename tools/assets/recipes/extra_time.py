"""The extra-time offer: a card with a stopwatch and a fruit, its buy and close buttons."""

from assetlib import kit, shapes
from assetlib.canvas import Canvas
from assetlib.recipe import Recipe

DIR = "GameResHD/AddBuff_1/"
CARD = (540, 420)
# Where the game draws the price, in the card's pixels: right of the fruit.
PRICE_AT = (400, 152)


def card(p, t):
    kt = p["kit"]
    c = kit.card(*CARD, p, title=t["title"])
    w = CARD[0]
    # Time for fruit: the game writes the price beside the fruit (PRICE_AT).
    shapes.stopwatch(c, w / 2 - 150, 150, 46, p, hand_angle=150)
    c.text(w / 2 - 90, 150, "+", 54, kt["ribbon"], stroke=4, stroke_fill="#ffffff")
    shapes.fruit(c, w / 2 - 28, 156, 38, p)
    c.text(w / 2, 238, t["lines"][0], c.fit_size(t["lines"][0], 34, w - 90), kt["text"])
    c.text(w / 2, 286, t["lines"][1], c.fit_size(t["lines"][1], 34, w - 90), kt["ribbon"])
    return c.result()


def build(ctx):
    p = ctx.data("palette.json")
    t = ctx.data("texts.json")["extra_time"]
    kt = p["kit"]
    ctx.save_png(card(p, t), DIR + "bj.png")
    fruit = lambda c, x, y, r: kit.fruit_icon(c, x, y, r, p)  # noqa: E731
    ctx.save_png(kit.pill(240, 92, t["ok"], kt["green"], icon=fruit), DIR + "queren.png")
    ctx.save_png(kit.pill(240, 92, t["ok"], kt["green"], pressed=True, icon=fruit),
                 DIR + "queren_on.png")
    ctx.save_png(kit.round_button(72, kt["red"], "close"), DIR + "guanbi.png")
    ctx.save_png(kit.round_button(72, kt["red"], "close", True), DIR + "guanbi_on.png")


RECIPES = [
    Recipe("extra_time",
           [DIR + n + ".png" for n in ["bj", "queren", "queren_on", "guanbi", "guanbi_on"]],
           build, data=["palette.json", "texts.json"]),
]
