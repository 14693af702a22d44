"""The grown-ups' gate before a purchase or a share: a card, a round hold button with a hand on
it (the ring that fills while it is held is drawn by the game), and the close cross."""

from assetlib import kit
from assetlib.canvas import Canvas, mix
from assetlib.recipe import Recipe

DIR = "GameResHD/gate/"
CARD = (560, 600)
HOLD = 240


def hold_button(p, pressed):
    """A big round button with a pointing hand: hold it down."""
    colours = p["kit"]["green"]
    c = Canvas(HOLD, HOLD)
    r = HOLD / 2 - 4
    cx = HOLD / 2
    cy = HOLD / 2 + (HOLD * 0.03 if pressed else 0)
    dark = 0.15 if pressed else 0
    c.circle(cx, HOLD / 2 + HOLD * 0.03, r * 0.95, fill=colours["base"])
    c.circle(cx, cy, r * 0.92, fill="#ffffff")
    c.circle(cx, cy, r * 0.82, fill=mix(colours["bottom"], "#000000", dark))
    c.circle(cx, cy - r * 0.06, r * 0.75, fill=mix(colours["top"], "#000000", dark))
    # The hand: a raised finger over a fist, pressing the middle.
    skin, edge = "#ffd9b3", "#c98a5a"
    s = HOLD / 96 * 0.8
    x, y = cx - 2 * s, cy - 30 * s
    c.rrect(x - 9 * s, y, x + 9 * s, y + 50 * s, 9 * s, fill=skin, outline=edge, width=2.5)
    c.rrect(x - 24 * s, y + 34 * s, x + 30 * s, y + 82 * s, 16 * s, fill=skin, outline=edge,
            width=2.5)
    for k in range(3):
        fx = x + (3 + k * 9) * s
        c.stroke([(fx, y + 40 * s), (fx, y + 54 * s)], edge, 2)
    c.ellipse(x - 24 * s, y + 56 * s, 10 * s, 16 * s, fill=skin, outline=edge, width=2.5)
    return c.result()


def build(ctx):
    p = ctx.data("palette.json")
    kt = p["kit"]
    ctx.save_png(kit.card(*CARD, p).result(), DIR + "bj.png")
    ctx.save_png(hold_button(p, False), DIR + "hold.png")
    ctx.save_png(hold_button(p, True), DIR + "hold_on.png")
    ctx.save_png(kit.round_button(88, kt["red"], "close"), DIR + "guanbi.png")
    ctx.save_png(kit.round_button(88, kt["red"], "close", True), DIR + "guanbi_on.png")


RECIPES = [
    Recipe("parental_gate",
           [DIR + n + ".png" for n in ["bj", "hold", "hold_on", "guanbi", "guanbi_on"]],
           build, data=["palette.json"]),
]
