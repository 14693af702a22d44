"""The fonts pictures are drawn with: Debian's Noto Sans CJK, Simplified Chinese face, and for
the characters a child learns, the Kai face of school books (Debian's AR PL KaitiM GB)."""

import functools
import os

from PIL import ImageFont

NOTO_DIR = "/usr/share/fonts/opentype/noto"
# Face 2 of the collections is the Simplified Chinese one (JP, KR, SC, TC, HK order).
FONTS = {
    "regular": (os.path.join(NOTO_DIR, "NotoSansCJK-Regular.ttc"), 2),
    "bold": (os.path.join(NOTO_DIR, "NotoSansCJK-Bold.ttc"), 2),
    "kai": ("/usr/share/fonts/truetype/arphic-gkai00mp/gkai00mp.ttf", 0),
}


@functools.lru_cache(maxsize=None)
def font(weight, size):
    path, index = FONTS[weight]
    return ImageFont.truetype(path, size=size, index=index)


def identity():
    """Names and stamps of the font files, so a changed font counts as a changed input."""
    parts = []
    for key in sorted(FONTS):
        path, index = FONTS[key]
        try:
            st = os.stat(path)
            parts.append(f"{key}:{path}:{index}:{st.st_size}:{int(st.st_mtime)}")
        except OSError:
            parts.append(f"{key}:{path}:missing")
    return ";".join(parts)
