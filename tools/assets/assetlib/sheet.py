"""Sprite sheets: frames packed into one texture, described by an Apple XML plist (format 2)."""

import math

from PIL import Image

PADDING = 2  # transparent pixels between frames, so filtering never picks up a neighbour


def pack(sizes, padding=PADDING):
    """Shelf packing: returns ({name: (x, y)}, (width, height)) for {name: (w, h)}."""
    if not sizes:
        return {}, (1, 1)
    area = sum((w + padding) * (h + padding) for w, h in sizes.values())
    limit = max(max(w for w, _ in sizes.values()), math.ceil(math.sqrt(area)))
    order = sorted(sizes, key=lambda n: (-sizes[n][1], -sizes[n][0], n))
    places = {}
    x = y = shelf = 0
    used_w = 0
    for name in order:
        w, h = sizes[name]
        if x > 0 and x + w > limit:
            x, y, shelf = 0, y + shelf + padding, 0
        places[name] = (x, y)
        used_w = max(used_w, x + w)
        shelf = max(shelf, h)
        x += w + padding
    return places, (used_w, y + shelf)


def _rect(x, y, w, h):
    return "{{%d,%d},{%d,%d}}" % (x, y, w, h)


def build(frames, texture_name):
    """Packs {frame name: RGBA image}; returns (texture image, plist dictionary)."""
    sizes = {name: img.size for name, img in frames.items()}
    places, (tw, th) = pack(sizes)
    texture = Image.new("RGBA", (tw, th), (0, 0, 0, 0))
    described = {}
    for name in sorted(frames):
        img = frames[name].convert("RGBA")
        x, y = places[name]
        w, h = img.size
        texture.paste(img, (x, y))
        described[name] = {
            "frame": _rect(x, y, w, h),
            "offset": "{0,0}",
            "rotated": False,
            "sourceColorRect": _rect(0, 0, w, h),
            "sourceSize": "{%d,%d}" % (w, h),
        }
    plist = {
        "frames": described,
        "metadata": {"format": 2, "textureFileName": texture_name, "size": "{%d,%d}" % (tw, th)},
    }
    return texture, plist
