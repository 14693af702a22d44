"""The attribute-growth box: a card, one picture per attribute, a flashing arrow, a dancing monkey,
and the close and share buttons."""

import math

from assetlib import kit, shapes
from assetlib.canvas import Canvas, mix
from assetlib.recipe import Recipe

DIR = "GameResHD/ShuXingUp_1/"
CARD = (560, 440)
PICTURE = (150, 150)
KINDS = ["fanying", "jiyi", "wenyi", "jiaoliu", "shizi"]
MONKEY = (120, 140)
ARROW = (64, 84)

BROWN = "#a8683a"
BROWN_DARK = "#7c4622"
FACE = "#f6d2a8"


def card(p, t):
    return kit.card(*CARD, p, title=t["title"]).result()


def icon(c, kind, cx, cy, r, p):
    if kind == "fanying":
        shapes.stopwatch(c, cx, cy + r * 0.1, r * 0.62, p, hand_angle=40)
    elif kind == "jiyi":
        # A light bulb: a bright idea remembered.
        c.circle(cx, cy - r * 0.15, r * 0.5, fill="#fff27a")
        c.rrect(cx - r * 0.24, cy + r * 0.25, cx + r * 0.24, cy + r * 0.55, r * 0.08,
                fill="#d9dde2")
        c.stroke([(cx - r * 0.18, cy + r * 0.36), (cx + r * 0.18, cy + r * 0.36)], "#9aa3ad",
                 r * 0.06)
        c.stroke([(cx - r * 0.14, cy - r * 0.1), (cx, cy + r * 0.1), (cx + r * 0.14, cy - r * 0.1)],
                 "#e0a21a", r * 0.07)
    elif kind == "wenyi":
        # A paint palette with dots of colour.
        c.ellipse(cx, cy, r * 0.62, r * 0.5, fill="#fff3dc")
        c.circle(cx + r * 0.22, cy + r * 0.2, r * 0.12, fill=mix("#fff3dc", "#000000", 0.2))
        for i, colour in enumerate(p["tiles"][:4]):
            a = math.radians(200 + i * 45)
            c.circle(cx + r * 0.36 * math.cos(a), cy + r * 0.3 * math.sin(a), r * 0.11,
                     fill=colour)
    elif kind == "jiaoliu":
        # Two speech bubbles.
        c.rrect(cx - r * 0.62, cy - r * 0.5, cx + r * 0.15, cy + r * 0.05, r * 0.2, fill="#ffffff")
        c.polygon([(cx - r * 0.45, cy), (cx - r * 0.2, cy), (cx - r * 0.5, cy + r * 0.25)],
                  fill="#ffffff")
        c.rrect(cx - r * 0.1, cy - r * 0.1, cx + r * 0.62, cy + r * 0.42, r * 0.2, fill="#ffe27a")
        c.polygon([(cx + r * 0.2, cy + r * 0.4), (cx + r * 0.45, cy + r * 0.4),
                   (cx + r * 0.5, cy + r * 0.62)], fill="#ffe27a")
    else:
        c.text(cx, cy, "字", r * 0.9, "#ffffff", stroke=3, stroke_fill="#2f7a17")


def picture(p, kind, label):
    kt = p["kit"]
    w, h = PICTURE
    c = Canvas(w, h)
    colour = {"fanying": kt["blue"], "jiyi": kt["orange"], "wenyi": kt["pink"],
              "jiaoliu": kt["green"], "shizi": kt["green"]}[kind]["bottom"]
    kit.icon_disc(c, w / 2, 58, 52, colour, lambda cc, x, y, r: icon(cc, kind, x, y, r, p))
    c.text(w / 2, 132, label, c.fit_size(label, 28, w - 6), kt["text"], stroke=3,
           stroke_fill="#ffffff")
    return c.result()


def arrow(p, i):
    """An upward arrow; the three frames grow brighter and rise a little, so it flashes."""
    w, h = ARROW
    c = Canvas(w, h)
    lift = (0, 5, 10)[i]
    glow = (0.35, 0.65, 1.0)[i]
    c.radial_glow(w / 2, h / 2 - lift, w * 0.55, "#fff6a0", glow)
    g = p["kit"]["green"]
    top = 6 - lift + 10
    pts = [(w / 2, top), (w - 6, top + 34), (w / 2 + 12, top + 34), (w / 2 + 12, h - 8 - lift),
           (w / 2 - 12, h - 8 - lift), (w / 2 - 12, top + 34), (6, top + 34)]
    c.polygon(pts, fill=g["base"])
    inner = [(x + (w / 2 - x) * 0.18, y + 4) for x, y in pts]
    c.polygon(inner, fill=mix(g["top"], "#ffffff", 0.25 * i))
    return c.result()


def monkey(i):
    """Frame i of eight of a dancing monkey: it sways, bobs, and waves its arms in turn."""
    w, h = MONKEY
    c = Canvas(w, h)
    phase = i / 8 * 2 * math.pi
    sway = math.sin(phase) * 6
    bob = abs(math.sin(phase)) * 5
    cx = w / 2 + sway * 0.4
    body_y = 96 - bob
    head_y = 52 - bob
    # Tail curling behind.
    c.curve([(cx + 16, body_y + 18), (cx + 52, body_y + 20), (cx + 50, body_y - 26),
             (cx + 34 + sway, body_y - 30)], BROWN_DARK, 6)
    # Legs.
    for s in (-1, 1):
        kick = max(0, math.sin(phase + (0 if s < 0 else math.pi))) * 8
        c.stroke([(cx + s * 10, body_y + 14), (cx + s * (16 + kick), h - 10 - kick * 0.5)],
                 BROWN, 11)
        c.ellipse(cx + s * (18 + kick), h - 8 - kick * 0.5, 9, 5, fill=BROWN_DARK)
    # Arms up and down in turn.
    for s in (-1, 1):
        a = math.radians(-70 + 60 * math.sin(phase + (0 if s < 0 else math.pi)))
        sx, sy = cx + s * 16, body_y - 12
        ex, ey = sx + s * 30 * math.cos(a), sy + 30 * math.sin(a)
        c.stroke([(sx, sy), (ex, ey)], BROWN, 10)
        c.circle(ex, ey, 6, fill=FACE)
    c.ellipse(cx, body_y, 22, 26, fill=BROWN)
    c.ellipse(cx, body_y + 4, 13, 17, fill=FACE)
    # Head with ears and a light face.
    for s in (-1, 1):
        c.circle(cx + s * 30, head_y, 11, fill=BROWN)
        c.circle(cx + s * 30, head_y, 6, fill=FACE)
    c.circle(cx, head_y, 30, fill=BROWN)
    c.ellipse(cx - 9, head_y - 2, 12, 14, fill=FACE)
    c.ellipse(cx + 9, head_y - 2, 12, 14, fill=FACE)
    c.ellipse(cx, head_y + 12, 20, 13, fill=FACE)
    blink = i == 5
    for s in (-1, 1):
        if blink:
            c.arc(cx + s * 9, head_y - 2, 5, 3, 0, 180, "#3a2414", 2.5)
        else:
            c.circle(cx + s * 9, head_y - 3, 4.5, fill="#3a2414")
            c.circle(cx + s * 9 + 1.5, head_y - 4.5, 1.5, fill="#ffffff")
    c.arc(cx, head_y + 10, 9, 7, 10, 170, "#7a3a1a", 3)
    c.circle(cx - 16, head_y + 8, 4, fill=(255, 120, 120, 110))
    c.circle(cx + 16, head_y + 8, 4, fill=(255, 120, 120, 110))
    return c.result()


def build(ctx):
    p = ctx.data("palette.json")
    t = ctx.data("texts.json")["attribute_up"]
    kt = p["kit"]
    ctx.save_png(card(p, t), DIR + "bj.png")
    for kind in KINDS:
        ctx.save_png(picture(p, kind, t[kind]), f"{DIR}shuxing_{kind}.png")
    for i in range(3):
        ctx.save_png(arrow(p, i), f"{DIR}main_jiantou_{i + 1:02d}.png")
    for i in range(8):
        ctx.save_png(monkey(i), f"{DIR}fx-houzi{i + 1:02d}.png")
    ctx.save_png(kit.pill(220, 84, t["share"], kt["orange"]), DIR + "fenxiang.png")
    ctx.save_png(kit.pill(220, 84, t["share"], kt["orange"], pressed=True),
                 DIR + "fenxiang_on.png")
    ctx.save_png(kit.round_button(72, kt["red"], "close"), DIR + "guanbi.png")
    ctx.save_png(kit.round_button(72, kt["red"], "close", True), DIR + "guanbi_on.png")


RECIPES = [
    Recipe("attribute_up",
           [DIR + n + ".png" for n in ["bj", "fenxiang", "fenxiang_on", "guanbi", "guanbi_on"]]
           + [f"{DIR}shuxing_{k}.png" for k in KINDS]
           + [f"{DIR}main_jiantou_{i:02d}.png" for i in range(1, 4)]
           + [f"{DIR}fx-houzi{i:02d}.png" for i in range(1, 9)],
           build, data=["palette.json", "texts.json"]),
]
