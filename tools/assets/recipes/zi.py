"""The character pictures zi/<character>.png: the character in the Kai face of school books on
a practice grid, its pinyin above it, on a tile in its chapter's colour.

The screens show these at 0.6 (the victory box) to 0.7 (the world's tiles) of their size; at
144 px (72 design points) the character stands about 35 points high there and its pinyin about
9, which a child's eye and a parent's both read on a phone.
"""

import json
from pathlib import Path

from assetlib import fonts
from assetlib.canvas import Canvas, mix
from assetlib.recipe import Recipe

RES = "GameResHD/"
SIZE = 144
PER_RECIPE = 25
DATA = Path(__file__).resolve().parent.parent / "data" / "characters.json"
# One colour a chapter: volcano, ice field, sky island, sea floor, desert.
CHAPTER_COLOURS = ["#EE7440", "#3E9BDB", "#4DAF5A", "#8A67D2", "#DB9A1E"]
FACE = "#FFFBF0"
INK = "#2B2118"


def readings():
    # The outputs must be known when the recipes are listed, before any build runs.
    return json.loads(DATA.read_text(encoding="utf-8"))["readings"]


def chapter_of(reading):
    return (reading["id"] - 1) // 100


def dashed(c, x0, y0, x1, y1, colour, dash=4.0, gap=3.0, width=1.2):
    length = ((x1 - x0) ** 2 + (y1 - y0) ** 2) ** 0.5
    t = 0.0
    while t < length:
        a, b = t / length, min(t + dash, length) / length
        c.stroke([(x0 + (x1 - x0) * a, y0 + (y1 - y0) * a),
                  (x0 + (x1 - x0) * b, y0 + (y1 - y0) * b)], colour, width)
        t += dash + gap


def draw(char, reading):
    colour = CHAPTER_COLOURS[chapter_of(reading)]
    c = Canvas(SIZE, SIZE, scale=4)
    # A tile with a darker foot, so it looks like something to press.
    c.rrect(2, 6, SIZE - 2, SIZE - 2, 24, fill=mix(colour, "#000000", 0.28))
    c.rrect(2, 2, SIZE - 2, SIZE - 6, 24, fill=colour)
    face = (10, 42, SIZE - 10, SIZE - 14)
    c.rrect(*face, 16, fill=FACE)
    # The practice grid (tian zi ge) children write characters in.
    grid = mix(colour, FACE, 0.45)
    cx, cy = (face[0] + face[2]) / 2, (face[1] + face[3]) / 2
    dashed(c, face[0] + 6, cy, face[2] - 6, cy, grid)
    dashed(c, cx, face[1] + 5, cx, face[3] - 5, grid)

    pinyin = reading["pinyin"]
    size = c.fit_size(pinyin, 27, SIZE - 28, "bold")
    c.text(SIZE / 2, 22, pinyin, size, "#FFFFFF", "bold", stroke=1.4,
           stroke_fill=mix(colour, "#000000", 0.35))

    # Centre the glyph's own outline, not its line box: Kai glyphs sit low in theirs.
    glyph = 78
    left, top, right, bottom = fonts.font("kai", glyph * c.k).getbbox(char)
    x = cx - (left + right) / 2 / c.k
    y = cy - (top + bottom) / 2 / c.k
    c.text(x, y, char, glyph, INK, "kai", anchor="la", stroke=0.7, stroke_fill=INK)
    return c.result()


def build_group(chars):
    def build(ctx):
        all_readings = readings()
        for ch in chars:
            ctx.save_png(draw(ch, all_readings[ch]), f"{RES}zi/{ch}.png")
    return build


def recipes():
    table = readings()
    chars = list(table)
    out = []
    for k in range(0, len(chars), PER_RECIPE):
        group = chars[k:k + PER_RECIPE]
        # Only what is drawn: a new word or spoken text leaves the pictures as they are.
        share = json.dumps({ch: [table[ch]["id"], table[ch]["pinyin"]] for ch in group},
                           ensure_ascii=False)
        out.append(Recipe(f"character_pictures_{k // PER_RECIPE + 1}",
                          [f"{RES}zi/{ch}.png" for ch in group], build_group(group),
                          inputs=share))
    return out


RECIPES = recipes()
