"""The speaker button beside every spoken text: pressed, it says the text again. 88 px, so 44
design points on the phone rows (88 of the large tablet's doubled units)."""

from assetlib.canvas import Canvas, mix
from assetlib.recipe import Recipe

SIZE = 88
OUT = "GameResHD/voice/"


def round_button(colours, pressed):
    """A round button in the kit's colours, like the close cross's, sinking when pressed: its
    canvas and the centre and radius of its face."""
    c = Canvas(SIZE, SIZE)
    r = SIZE / 2 - 2
    cx = SIZE / 2
    cy = SIZE / 2 - SIZE * 0.03 + (SIZE * 0.05 if pressed else 0)
    c.circle(cx, SIZE / 2 + SIZE * 0.04, r * 0.95, fill=colours["base"])
    c.circle(cx, cy, r * 0.92, fill="#ffffff")
    c.circle(cx, cy, r * 0.78, fill=mix(colours["bottom"], "#000000", 0.15 if pressed else 0))
    c.circle(cx, cy - r * 0.08, r * 0.7, fill=mix(colours["top"], "#000000", 0.15 if pressed else 0))
    return c, cx, cy


def speaker(p, pressed):
    c, cx, cy = round_button(p["kit"]["blue"], pressed)
    s = SIZE * 0.12
    # The box and cone of a loudspeaker, and two waves in front of it.
    x = cx - 0.4 * s
    c.polygon([(x - 1.6 * s, cy - 0.6 * s), (x - 0.7 * s, cy - 0.6 * s), (x + 0.4 * s, cy - 1.5 * s),
               (x + 0.4 * s, cy + 1.5 * s), (x - 0.7 * s, cy + 0.6 * s), (x - 1.6 * s, cy + 0.6 * s)],
              fill="#ffffff")
    for k, rr in enumerate((1.3, 2.2)):
        c.arc(x + 0.5 * s, cy, rr * s, rr * s, -50, 50, "#ffffff", s * (0.42 - 0.08 * k))
    return c.result()


HAND = 96
HOWTO = "GameResHD/howto/"


def hand(p):
    """A pointing hand, fingertip at the top centre: it shows a child where to press."""
    c = Canvas(HAND, HAND)
    skin, edge = "#ffd9b3", "#c98a5a"
    cx = HAND * 0.45
    # The raised finger, then the fist below it with three folded fingers and the thumb.
    c.rrect(cx - 9, 6, cx + 9, 56, 9, fill=skin, outline=edge, width=2.5)
    c.rrect(cx - 24, 40, cx + 30, 88, 16, fill=skin, outline=edge, width=2.5)
    for k in range(3):
        x = cx + 3 + k * 9
        c.stroke([(x, 46), (x, 60)], edge, 2)
    c.ellipse(cx - 24, 62, 10, 16, fill=skin, outline=edge, width=2.5)
    c.ellipse(cx - 2, 16, 5, 6, fill="#fff0e0")
    return c.result()


def howto_button(p, pressed):
    """The pause box's way back to the lesson: a round green button with the hand on it."""
    c, cx, cy = round_button(p["kit"]["green"], pressed)
    c.text(cx, cy, "?", SIZE * 0.5, "#ffffff")
    return c.result()


def build_howto(ctx):
    p = ctx.data("palette.json")
    ctx.save_png(hand(p), f"{HOWTO}hand.png")
    ctx.save_png(howto_button(p, False), f"{HOWTO}howto.png")
    ctx.save_png(howto_button(p, True), f"{HOWTO}howto_on.png")


def build(ctx):
    p = ctx.data("palette.json")
    ctx.save_png(speaker(p, False), f"{OUT}speaker.png")
    ctx.save_png(speaker(p, True), f"{OUT}speaker_on.png")


RECIPES = [Recipe("speaker", [f"{OUT}speaker.png", f"{OUT}speaker_on.png"], build,
                  data=["palette.json"]),
           Recipe("howto", [f"{HOWTO}{n}.png" for n in ("hand", "howto", "howto_on")],
                  build_howto, data=["palette.json"])]
