"""Full-screen pictures for the device rows other than the phone's.

The phone row draws its full-screen pictures in portrait at 640 x 960 under "GameResHD". The
large-tablet and small-phone rows look for the same names in folders of their own, at their
landscape resource sizes. Those copies keep the whole portrait picture, scaled to the height and
centred, over a softened copy of it scaled to cover the rest, so every row fills its screen and
nothing of the picture is lost.
"""

from PIL import Image, ImageEnhance, ImageFilter

ROWS = {
    "resources_ipadhd": (1024, 768),
    "resources_iphonehd": (1136, 640),
    "resources_iphone": (960, 640),
}


def outputs(name):
    """The paths of `name` in every other row's folder."""
    return [f"{folder}/{name}" for folder in ROWS]


def fill(picture, size):
    """`picture` whole and centred on a canvas of `size`, over a blurred copy that covers it."""
    width, height = size
    picture = picture.convert("RGBA")
    cover = max(width / picture.width, height / picture.height)
    back = picture.resize((round(picture.width * cover), round(picture.height * cover)),
                          Image.LANCZOS)
    left, top = (back.width - width) // 2, (back.height - height) // 2
    back = back.crop((left, top, left + width, top + height))
    back = back.filter(ImageFilter.GaussianBlur(radius=height / 12))
    back = ImageEnhance.Brightness(back.convert("RGB")).enhance(0.9).convert("RGBA")
    fit = min(width / picture.width, height / picture.height)
    front = picture.resize((round(picture.width * fit), round(picture.height * fit)),
                           Image.LANCZOS)
    back.alpha_composite(front, ((width - front.width) // 2, (height - front.height) // 2))
    return back


def save(ctx, picture, name):
    """Writes the other rows' copies of `picture` as `name` in their folders."""
    for folder, size in ROWS.items():
        ctx.save_png(fill(picture, size), f"{folder}/{name}")
