#!/usr/bin/env python3
"""A contact sheet of built character pictures, to look at after changing them or the table.

    /usr/bin/python3 tools/content/contact_sheet.py BUILD/Resources OUT.png [PER_CHAPTER | CHARS]

Takes PER_CHAPTER characters (default 8) spread over each chapter, or the characters CHARS, shows each picture at the
0.7 scale of the world's tiles, and writes its word and the word's reading under it, so that the
pinyin drawn on the picture can be checked against the table.
"""

import sys
from pathlib import Path

from PIL import Image, ImageDraw, ImageFont

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
from content import table  # noqa: E402

FONT = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"
SCALE, CELL_W, CELL_H = 0.7, 130, 150


def main(argv):
    resources, out = Path(argv[0]), Path(argv[1])
    choice = argv[2] if len(argv) > 2 else "8"
    rows = table.load(Path(__file__).resolve().parents[1] / "assets/data/characters.tsv")
    picked = []
    if choice.isdigit():
        per_chapter = int(choice)
        for chapter in range(1, table.CHAPTERS + 1):
            of_chapter = [r for r in rows if r.chapter == chapter]
            step = len(of_chapter) / per_chapter
            picked += [of_chapter[int(i * step + step / 2)] for i in range(per_chapter)]
    else:
        by_char = {r.char: r for r in rows}
        picked = [by_char[c] for c in choice]
        per_chapter = min(8, len(picked))
    lines = -(-len(picked) // per_chapter)
    sheet = Image.new("RGB", (per_chapter * CELL_W, lines * CELL_H), "#9CC7E8")
    draw = ImageDraw.Draw(sheet)
    font = ImageFont.truetype(FONT, 15, index=2)
    for i, row in enumerate(picked):
        x, y = (i % per_chapter) * CELL_W, (i // per_chapter) * CELL_H
        with Image.open(resources / "GameResHD" / "zi" / f"{row.char}.png") as pic:
            size = round(pic.width * SCALE)
            small = pic.convert("RGBA").resize((size, size), Image.BILINEAR)
        sheet.paste(small, (x + (CELL_W - size) // 2, y + 6), small)
        draw.text((x + CELL_W // 2, y + size + 12), f"{row.id} {row.word}", font=font,
                  fill="#1C2B3A", anchor="mt")
        draw.text((x + CELL_W // 2, y + size + 30), row.word_pinyin, font=font,
                  fill="#1C2B3A", anchor="mt")
    sheet.save(out)
    print(f"{len(picked)} pictures: {out}")


if __name__ == "__main__":
    main(sys.argv[1:])
