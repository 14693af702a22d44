"""The tip window: a card with the child's head, one message picture per kind of lock, and its
two buttons."""

from assetlib import kit, shapes
from assetlib.canvas import Canvas
from assetlib.recipe import Recipe

CARD = (540, 400)
MESSAGE = (320, 192)
KINDS = ["dengji", "jiyi", "fanying", "guanka", "shiziliang"]


def card(p, t):
    return kit.card(*CARD, p, title=t["title"]).result()


def message(p, kind, lines):
    kt = p["kit"]
    w, h = MESSAGE
    c = Canvas(w, h)

    def icon(cc, x, y, r):
        if kind == "dengji":
            kit.star_icon(cc, x, y, r * 0.7, p)
        elif kind == "jiyi":
            cc.text(x, y - 2, "?", r * 1.2, "#ffffff")
        elif kind == "fanying":
            shapes.stopwatch(cc, x, y + r * 0.1, r * 0.6, p, hand_angle=40)
        elif kind == "guanka":
            cc.stroke([(x - r * 0.3, y + r * 0.6), (x - r * 0.3, y - r * 0.6)], "#ffffff", r * 0.16)
            cc.polygon([(x - r * 0.3, y - r * 0.6), (x + r * 0.55, y - r * 0.3),
                        (x - r * 0.3, y)], fill=p["people"]["flag"])
        else:
            cc.text(x, y - 2, "字", r * 1.0, "#ffffff")

    colour = {"dengji": kt["orange"], "jiyi": kt["orange"], "fanying": kt["blue"],
              "guanka": kt["green"], "shiziliang": kt["green"]}[kind]["bottom"]
    kit.icon_disc(c, w / 2, 34, 28, colour, icon)
    c.text(w / 2, 98, lines[0], c.fit_size(lines[0], 32, w - 10), kt["text"])
    c.text(w / 2, 150, lines[1], c.fit_size(lines[1], 30, w - 10), kt["ribbon"])
    return c.result()


def build(ctx):
    p = ctx.data("palette.json")
    t = ctx.data("texts.json")["tip_window"]
    kt = p["kit"]
    ctx.save_png(card(p, t), "GameResHD/TipWindows_1/bj.png")
    ctx.save_png(kit.portrait(140, p, False), "GameResHD/TipWindows_1/nan.png")
    ctx.save_png(kit.portrait(140, p, True), "GameResHD/TipWindows_1/nv.png")
    for kind in KINDS:
        ctx.save_png(message(p, kind, t[kind]), f"GameResHD/TipWindows_1/{kind}.png")
    ctx.save_png(kit.pill(220, 84, t["ok"], kt["green"]), "GameResHD/TipWindows_1/ok.png")
    ctx.save_png(kit.pill(220, 84, t["ok"], kt["green"], pressed=True),
                 "GameResHD/TipWindows_1/ok_on.png")
    ctx.save_png(kit.round_button(72, kt["red"], "close"), "GameResHD/TipWindows_1/close.png")
    ctx.save_png(kit.round_button(72, kt["red"], "close", True),
                 "GameResHD/TipWindows_1/close_on.png")


RECIPES = [
    Recipe("tip_window",
           [f"GameResHD/TipWindows_1/{n}.png" for n in
            ["bj", "nan", "nv", "ok", "ok_on", "close", "close_on"] + KINDS],
           build, data=["palette.json", "texts.json"]),
]
