"""The purchase dialog: one card for each form (fruit short, a world character, a happiness
refill) and its two buttons."""

from assetlib import kit
from assetlib.recipe import Recipe

CARD = (540, 400)
FORMS = ["bj_hl", "bj_sj", "bj_kx"]


def form_card(p, form, t):
    kt = p["kit"]
    ribbon = {"bj_hl": kt["orange"], "bj_sj": kt["blue"], "bj_kx": kt["pink"]}[form]["bottom"]
    c = kit.card(*CARD, p, title=t["title"], ribbon=ribbon)
    cx, cy = 118, 176
    if form == "bj_kx":
        c.radial_glow(cx, cy, 80, "#ffffff", 0.8)
        kit.heart_icon(c, cx, cy, 46, p)
        kit.fruit_icon(c, cx + 44, cy + 46, 22, p)
    elif form == "bj_hl":
        c.radial_glow(cx, cy, 80, "#ffffff", 0.8)
        kit.fruit_icon(c, cx, cy + 4, 48, p)
    else:
        def glyph(cc, x, y, r):
            cc.text(x, y - 3, "字", r * 1.1, "#ffffff")

        kit.icon_disc(c, cx, cy, 52, kt["green"]["bottom"], glyph)
    for i, line in enumerate(t["lines"]):
        size = c.fit_size(line, 34, CARD[0] - 230)
        c.text(356, 144 + i * 58, line, size, kt["text"] if i == 0 else ribbon)
    return c.result()


def build(ctx):
    p = ctx.data("palette.json")
    t = ctx.data("texts.json")["purchase"]
    kt = p["kit"]
    for form in FORMS:
        ctx.save_png(form_card(p, form, t[form]), f"GameResHD/goumai_1/{form}.png")
    ctx.save_png(kit.pill(220, 84, t["ok"], kt["orange"]), "GameResHD/goumai_1/ok.png")
    ctx.save_png(kit.pill(220, 84, t["ok"], kt["orange"], pressed=True),
                 "GameResHD/goumai_1/ok_on.png")
    ctx.save_png(kit.round_button(72, kt["red"], "close"), "GameResHD/goumai_1/btclose.png")
    ctx.save_png(kit.round_button(72, kt["red"], "close", True),
                 "GameResHD/goumai_1/btclose_on.png")


RECIPES = [
    Recipe("purchase",
           [f"GameResHD/goumai_1/{n}.png" for n in FORMS + ["ok", "ok_on", "btclose",
                                                           "btclose_on"]],
           build, data=["palette.json", "texts.json"]),
]
