"""The character card, where a character is written stroke by stroke and traced with a finger:
the card, its "写一写" button (with a pencil) and its close cross. Pixels are twice the phone's
design points (the card is 600 x 760 px, 300 x 380 points)."""

from assetlib import kit
from assetlib.recipe import Recipe

OUT = "GameResHD/writing/"
CARD = (600, 760)
BUTTON = (300, 104)


def pencil(c, cx, cy, r):
    """A yellow pencil lying from the lower left to the upper right, its point down."""
    a, b = (cx - r * 0.75, cy + r * 0.75), (cx + r * 0.55, cy - r * 0.55)
    c.stroke([a, b], "#7a4a10", r * 0.62)
    c.stroke([a, b], "#ffd23f", r * 0.44)
    c.stroke([b, (cx + r * 0.8, cy - r * 0.8)], "#ff8fa3", r * 0.5)
    c.polygon([(a[0] - r * 0.28, a[1] + r * 0.28), (a[0] - r * 0.05, a[1] - r * 0.3),
               (a[0] + r * 0.3, a[1] + r * 0.05)], fill="#f2d2a9")


def build(ctx):
    p = ctx.data("palette.json")
    kt = p["kit"]
    ctx.save_png(kit.card(*CARD, p).result(), f"{OUT}card.png")
    for pressed, name in ((False, "xie"), (True, "xie_on")):
        ctx.save_png(kit.pill(*BUTTON, "写一写", kt["green"], pressed, icon=pencil),
                     f"{OUT}{name}.png")
    ctx.save_png(kit.round_button(72, kt["red"], "close"), f"{OUT}close.png")
    ctx.save_png(kit.round_button(72, kt["red"], "close", True), f"{OUT}close_on.png")


RECIPES = [Recipe("writing", [f"{OUT}{n}.png" for n in ("card", "xie", "xie_on", "close",
                                                        "close_on")],
                  build, data=["palette.json"])]
