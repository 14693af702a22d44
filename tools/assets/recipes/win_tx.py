"""The outcome boxes' effects: a turning golden ray burst and a star that pops in for the
victory box, a monkey scratching its head for the defeat box."""

import math

from PIL import Image, ImageChops

from assetlib import shapes, sheet
from assetlib.canvas import Canvas, rgba
from assetlib.recipe import Recipe

SHINE = 300
SHINE_FRAMES = 8
RAYS = 12
STAR = 120

# Scale, opacity and sparkle ring (radius, size, opacity) of each star frame: it shoots past
# its size, settles back and keeps a clean last frame, since that one stays on screen.
STAR_STEPS = [
    (0.25, 0.55, None),
    (0.62, 0.9, None),
    (1.12, 1.0, (40, 7, 1.0)),
    (0.94, 1.0, (52, 9, 0.75)),
    (1.0, 1.0, None),
]


def radial_fade(size, inner, outer):
    """An alpha mask of `size` pixels: opaque inside `inner`, fading to nothing at `outer`."""
    mask = Image.new("L", (size, size), 0)
    px = mask.load()
    c = (size - 1) / 2
    for y in range(size):
        for x in range(size):
            d = math.hypot(x - c, y - c)
            t = min(1.0, max(0.0, (d - inner) / max(1e-9, outer - inner)))
            px[x, y] = round(255 * (1 - t) ** 1.6)
    return mask


def shine_frame(p, index, fade):
    """One frame of the burst; the ray pattern repeats every 60 degrees, so eight frames that
    each turn 7.5 degrees further loop without a jump."""
    s = p["shine"]
    c = Canvas(SHINE, SHINE)
    cx = cy = SHINE / 2
    turn = index * (720 / RAYS) / SHINE_FRAMES
    for i in range(RAYS):
        a = math.radians(turn + i * 360 / RAYS)
        # Every ray reaches the edge, where the fade hides its end; the narrow ones are paler.
        length = SHINE * 0.5
        half = math.radians(7 if i % 2 == 0 else 4)
        ink = s["ray"] if i % 2 == 0 else rgba(s["ray"], 0.6)
        c.polygon([(cx + 6 * math.cos(a + math.pi / 2), cy + 6 * math.sin(a + math.pi / 2)),
                   (cx + length * math.cos(a - half), cy + length * math.sin(a - half)),
                   (cx + length * math.cos(a + half), cy + length * math.sin(a + half)),
                   (cx + 6 * math.cos(a - math.pi / 2), cy + 6 * math.sin(a - math.pi / 2))],
                  fill=ink)
    c.image.putalpha(ImageChops.multiply(c.image.getchannel("A"), fade))
    # The glow breathes once per turn of the loop.
    breath = 0.5 + 0.5 * math.cos(2 * math.pi * index / SHINE_FRAMES)
    c.radial_glow(cx, cy, SHINE * 0.34, s["glow"], 0.75 + 0.2 * breath)
    c.radial_glow(cx, cy, SHINE * 0.16, s["core"], 0.9)
    return c.result()


def pop_star(c, cx, cy, r, sp):
    shapes.star(c, cx, cy + r * 0.04, r * 1.1, sp["edge"])
    shapes.star(c, cx, cy, r, sp["fill"])
    # The upper-left half of each point catches the light.
    pts = []
    for i in range(10):
        a = math.radians(-90 + i * 36)
        rr = r if i % 2 == 0 else r * 0.48
        pts.append((cx + rr * math.cos(a) * 0.78, cy + rr * math.sin(a) * 0.78 - r * 0.04))
    c.polygon(pts[7:] + pts[:2] + [(cx, cy)], fill=sp["light"])
    c.ellipse(cx - r * 0.2, cy - r * 0.32, r * 0.13, r * 0.08, fill=(255, 255, 255, 200))


def star_frame(p, scale, opacity, ring):
    sp = p["star_pop"]
    c = Canvas(STAR, STAR)
    cx = cy = STAR / 2
    r = 46 * scale
    if ring:
        c.radial_glow(cx, cy, r * 1.25, p["shine"]["glow"], 0.7 * ring[2])
    pop_star(c, cx, cy, r, sp)
    if ring:
        radius, size, alpha = ring
        for i in range(6):
            a = math.radians(-60 + i * 60)
            shapes.sparkle(c, cx + radius * math.cos(a), cy + radius * math.sin(a), size,
                           rgba(sp["sparkle"], alpha))
            b = a + math.radians(30)
            c.circle(cx + radius * 1.05 * math.cos(b), cy + radius * 1.05 * math.sin(b),
                     size * 0.28, fill=rgba(sp["sparkle"], alpha))
    img = c.result()
    if opacity < 1:
        img.putalpha(img.getchannel("A").point(lambda v: round(v * opacity)))
    return img


def monkey_frame(p, i):
    """The defeat box's monkey, scratching its head and swaying."""
    s = 220
    c = Canvas(s, s)
    fur, face_col, dark = "#a0673a", "#f5d6ae", "#6d4222"
    sway = math.sin(i * math.pi / 2) * 6
    cx, cy = s / 2 + sway, 120
    c.ellipse(cx, 200, 60, 12, fill=(0, 0, 0, 40))
    c.ellipse(cx, 170, 48, 40, fill=fur)
    c.ellipse(cx, 178, 28, 22, fill=face_col)
    for sx in (-1, 1):
        c.circle(cx + sx * 62, cy - 4, 20, fill=fur)
        c.circle(cx + sx * 62, cy - 4, 11, fill=face_col)
    c.circle(cx, cy - 10, 58, fill=fur)
    c.ellipse(cx - 18, cy - 4, 26, 30, fill=face_col)
    c.ellipse(cx + 18, cy - 4, 26, 30, fill=face_col)
    c.ellipse(cx, cy + 20, 38, 24, fill=face_col)
    for sx in (-1, 1):
        c.ellipse(cx + sx * 18, cy - 8, 6, 8, fill="#3a2a1e")
        c.arc(cx + sx * 18, cy - 22, 10, 5, 200, 340, dark, 3)
    c.arc(cx, cy + 34, 12, 7, 200, 340, "#7a2a1a", 4)
    # One arm up scratching, moving a little each frame.
    lift = (i % 2) * 8
    c.stroke([(cx + 40, 160), (cx + 70, 110 - lift), (cx + 52, 62 - lift)], fur, 16)
    c.circle(cx + 50, 60 - lift, 11, fill=face_col)
    c.stroke([(cx - 40, 160), (cx - 62, 190)], fur, 16)
    if i % 2:
        for k in range(3):
            c.arc(cx + 70 + k * 6, 40 - k * 8, 6, 4, 180, 360, "#6a8bd6", 3)
    return c.result()


def build(ctx):
    p = ctx.data("palette.json")
    fade = radial_fade(SHINE * 2, SHINE * 0.2, SHINE)
    frames = {}
    for i in range(SHINE_FRAMES):
        frames["WIN_100%02d.png" % i] = shine_frame(p, i, fade)
    for i, (scale, opacity, ring) in enumerate(STAR_STEPS):
        frames["Xing_100%02d.png" % (i + 1)] = star_frame(p, scale, opacity, ring)
    for i in range(4):
        frames["houzi-sx100%02d.png" % i] = monkey_frame(p, i)
    texture, plist = sheet.build(frames, "win_tx.png")
    ctx.save_png(texture, "GameResHD/win_tx.png")
    ctx.save_plist(plist, "GameResHD/win_tx.plist")


RECIPES = [
    Recipe("win_tx", ["GameResHD/win_tx.png", "GameResHD/win_tx.plist"], build,
           data=["palette.json"]),
]
