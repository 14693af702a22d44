"""The message box and the quit question, drawn like the game's own boxes: a cream card, and
pill buttons deep enough in colour that their white labels (written over them by the game)
stand out at least three to one."""

from assetlib import kit
from assetlib.canvas import mix
from assetlib.recipe import Recipe

RES = "GameResHD/messagebox/"
# The card at the phone's box size (272 x 168 points), and a button face.
CARD = (544, 336)
FACE = (216, 76)
# Faces under a white label: the answer that goes on in deep green, the other in slate.
FACES = {
    "green": {"top": "#3f9c25", "bottom": "#2f7a17", "base": "#22590f", "text": "#ffffff",
              "edge": "#1c4a0c"},
    "slate": {"top": "#6f7f8d", "bottom": "#556573", "base": "#3c4853", "text": "#ffffff",
              "edge": "#323c45"},
}


def build(ctx):
    p = ctx.data("palette.json")
    ctx.save_png(kit.card(*CARD, p).result(), RES + "panel.png")
    for name, colours in FACES.items():
        ctx.save_png(kit.pill(*FACE, "", colours), f"{RES}{name}.png")
        pressed = dict(colours, top=mix(colours["top"], "#000000", 0.1))
        ctx.save_png(kit.pill(*FACE, "", pressed, pressed=True), f"{RES}{name}_on.png")


RECIPES = [
    Recipe("message_box",
           [RES + "panel.png"] + [f"{RES}{n}{s}.png" for n in FACES for s in ("", "_on")], build,
           data=["palette.json"]),
]
