"""The little picture vocabulary of the game: sun, clouds, hills, sprouts, faces and props.

Every function draws onto a Canvas in final pixel units and takes the palette dictionary
(data/palette.json) so that colours live in one place.
"""

import math

from .canvas import mix, rotate


def sun(c, cx, cy, r, p, face=True, rays=12):
    s = p["sun"]
    c.radial_glow(cx, cy, r * 2.4, s["glow"], 0.9)
    for i in range(rays):
        a = math.radians(i * 360 / rays + 8)
        inner, outer = r * 1.22, r * (1.62 if i % 2 == 0 else 1.45)
        c.stroke(
            [(cx + inner * math.cos(a), cy + inner * math.sin(a)),
             (cx + outer * math.cos(a), cy + outer * math.sin(a))],
            s["ray"], r * 0.16)
    c.circle(cx, cy, r, fill=s["edge"])
    c.circle(cx - r * 0.04, cy - r * 0.05, r * 0.9, fill=s["core"])
    if face:
        smiling_face(c, cx, cy + r * 0.05, r * 0.9, p, closed_eyes=True)


def cloud(c, cx, cy, w, p):
    bumps = [(-0.26, -0.02, 0.2), (-0.02, -0.16, 0.27), (0.27, -0.02, 0.19)]

    def shape(cv, colour, dy):
        cv.ellipse(cx, cy + dy, w * 0.5, w * 0.16, fill=colour)
        for bx, by, br in bumps:
            cv.circle(cx + bx * w, cy + by * w + dy, br * w, fill=colour)

    shape(c, p["cloud"]["shade"], w * 0.05)
    shape(c, p["cloud"]["body"], 0)


def hills(c, p, top):
    """Rolling hills whose highest point sits at y = top; they run off the bottom edge."""
    W, H = c.width, c.height
    h = p["hill"]
    c.ellipse(W * 0.85, top + (H - top) * 0.55, W * 0.75, (H - top) * 0.75, fill=h["far"])
    c.ellipse(W * 0.05, top + (H - top) * 0.35, W * 0.8, (H - top) * 0.62, fill=h["back"])
    c.ellipse(W * 0.7, top + (H - top) * 0.7, W * 0.9, (H - top) * 0.6, fill=h["front"])


def flowers(c, p, spots):
    for x, y, r in spots:
        for i in range(5):
            a = math.radians(i * 72 - 90)
            c.circle(x + r * math.cos(a), y + r * math.sin(a), r * 0.62, fill=p["hill"]["flower"])
        c.circle(x, y, r * 0.55, fill=p["sun"]["core"])


def leaf(c, base, angle, length, width, p, two_tone=True):
    """A pointed leaf growing from `base` towards `angle` degrees (0 = right, -90 = up)."""
    bx, by = base
    steps = 24
    top, bottom = [], []
    for i in range(steps + 1):
        t = i / steps
        half = width / 2 * math.sin(math.pi * t) ** 0.75 * (1 - 0.25 * t)
        top.append((bx + t * length, by - half))
        bottom.append((bx + t * length, by + half))
    outline = top + bottom[::-1]
    lf = p["leaf"]
    shape = rotate(outline, base, angle)
    c.polygon(shape, fill=lf["mid"])
    if two_tone:
        axis = [(bx + t / steps * length, by) for t in range(steps + 1)]
        c.polygon(rotate(top + axis[::-1], base, angle), fill=lf["light"])
    vein = [(bx + length * 0.12, by), (bx + length * 0.4, by + width * 0.04),
            (bx + length * 0.68, by)]
    c.curve(rotate(vein, base, angle), lf["vein"] + "90", max(1.5, width * 0.035))
    # A dark rim keeps green leaves readable in front of green hills.
    c.stroke(shape + shape[:1], lf["dark"], max(2.0, width * 0.04))


def soil(c, cx, cy, w, h, p):
    s = p["soil"]
    c.ellipse(cx, cy + h * 0.15, w / 2, h * 0.75, fill=s["side"])
    c.ellipse(cx, cy, w / 2 * 0.96, h * 0.55, fill=s["top"])
    for dx, dy, r in [(-0.28, 0.05, 0.025), (0.18, -0.12, 0.02), (0.3, 0.12, 0.022),
                      (-0.1, 0.2, 0.018), (0.05, 0.02, 0.015), (-0.36, -0.1, 0.016)]:
        c.circle(cx + dx * w, cy + dy * h * 2, r * w, fill=s["grain"])


def sprout_plant(c, cx, ground, height, p):
    """Stem with two leaves and a bud, standing on `ground`."""
    h = height
    top = (cx + h * 0.02, ground - h)
    spine = [(cx, ground + h * 0.05), (cx - h * 0.18, ground - h * 0.45), top]
    c.curve(spine, p["leaf"]["dark"], h * 0.075 + 5)
    c.curve(spine, p["stem"], h * 0.075)
    leaf(c, (top[0] - h * 0.02, top[1] + h * 0.05), -155, h * 0.55, h * 0.3, p)
    leaf(c, (top[0] + h * 0.02, top[1] + h * 0.02), -28, h * 0.66, h * 0.34, p)
    leaf(c, (top[0], top[1] + h * 0.02), -92, h * 0.2, h * 0.12, p, two_tone=False)


def smiling_face(c, cx, cy, size, p, closed_eyes=False):
    f = p["face"]
    ex, ey = size * 0.34, -size * 0.08
    for sx in (-1, 1):
        x = cx + sx * ex
        if closed_eyes:
            c.arc(x, cy + ey + size * 0.04, size * 0.11, size * 0.09, 200, 340, f["eye"],
                  size * 0.05)
        else:
            c.ellipse(x, cy + ey, size * 0.085, size * 0.11, fill=f["eye"])
            c.circle(x + size * 0.03, cy + ey - size * 0.04, size * 0.03, fill=f["shine"])
        c.ellipse(cx + sx * size * 0.52, cy + size * 0.16, size * 0.12, size * 0.07,
                  fill=f["blush"] + "b0")
    c.arc(cx, cy + size * 0.1, size * 0.2, size * 0.16, 20, 160, f["mouth"], size * 0.05)


def buddy(c, cx, cy, r, p):
    """The player's sprout friend: a round green bean with a face and leaves on its head."""
    lf = p["leaf"]
    c.shadow(lambda g: g.ellipse(cx, cy + r * 1.02, r * 0.8, r * 0.16, fill="#000000"),
             blur=6, offset=(0, 0), colour=(0, 0, 0, 50))
    for sx in (-1, 1):
        c.ellipse(cx + sx * r * 0.42, cy + r * 0.92, r * 0.26, r * 0.14, fill=lf["dark"])
    c.curve([(cx, cy - r * 0.9), (cx - r * 0.05, cy - r * 1.15), (cx + r * 0.02, cy - r * 1.3)],
            p["stem"], r * 0.1)
    top = (cx + r * 0.02, cy - r * 1.28)
    leaf(c, top, -160, r * 0.8, r * 0.46, p)
    leaf(c, top, -25, r * 0.9, r * 0.5, p)
    c.circle(cx, cy, r, fill=lf["mid"])
    c.ellipse(cx - r * 0.05, cy - r * 0.08, r * 0.9, r * 0.86, fill=lf["light"])
    c.ellipse(cx - r * 0.38, cy - r * 0.5, r * 0.2, r * 0.12, fill="#ffffff70")
    smiling_face(c, cx, cy + r * 0.08, r * 0.95, p)


def heart(c, cx, cy, size, colour, shine=True):
    pts = []
    for i in range(64):
        t = 2 * math.pi * i / 64
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        pts.append((cx + x * size / 32, cy - y * size / 32))
    c.polygon(pts, fill=colour)
    if shine:
        c.ellipse(cx - size * 0.22, cy - size * 0.18, size * 0.1, size * 0.07, fill="#ffffff90")


def star(c, cx, cy, r, colour, spin=0):
    pts = []
    for i in range(10):
        a = math.radians(spin - 90 + i * 36)
        rr = r if i % 2 == 0 else r * 0.48
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    c.polygon(pts, fill=colour)


def sparkle(c, cx, cy, r, colour):
    pts = []
    for i in range(8):
        a = math.radians(-90 + i * 45)
        rr = r if i % 2 == 0 else r * 0.22
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    c.polygon(pts, fill=colour)


def fruit(c, cx, cy, r, p):
    f = p["fruit"]
    c.curve([(cx, cy - r * 0.7), (cx + r * 0.05, cy - r * 1.0), (cx + r * 0.15, cy - r * 1.2)],
            f["stalk"], r * 0.14)
    c.circle(cx - r * 0.3, cy, r * 0.78, fill=f["body"])
    c.circle(cx + r * 0.3, cy, r * 0.78, fill=f["body"])
    c.ellipse(cx, cy + r * 0.15, r * 0.95, r * 0.7, fill=f["body"])
    c.ellipse(cx - r * 0.42, cy - r * 0.28, r * 0.18, r * 0.26, fill=f["shine"])
    lf_base = (cx + r * 0.1, cy - r * 1.0)
    pts = []
    for i in range(13):
        t = i / 12
        pts.append((lf_base[0] + t * r * 0.75, lf_base[1] - math.sin(math.pi * t) * r * 0.22))
    for i in range(12, -1, -1):
        t = i / 12
        pts.append((lf_base[0] + t * r * 0.75, lf_base[1] + math.sin(math.pi * t) * r * 0.22))
    c.polygon(rotate(pts, lf_base, -30), fill=f["leaf"])


def tile(c, x, y, s, colour, char, p):
    """A rounded block with a character, lit from above."""
    dark = mix(colour, "#000000", 0.22)
    c.rrect(x, y + s * 0.06, x + s, y + s, s * 0.2, fill=dark)
    c.rrect(x, y, x + s, y + s * 0.92, s * 0.2, fill=colour)
    c.rrect(x + s * 0.12, y + s * 0.08, x + s * 0.88, y + s * 0.22, s * 0.07,
            fill=(255, 255, 255, 70))
    if char:
        c.text(x + s / 2, y + s * 0.47, char, s * 0.56, p["tile_text"], stroke=s * 0.03,
               stroke_fill=dark)


def person(c, cx, foot, height, shirt, p, hands, long_hair=False):
    """A round-headed figure standing on `foot`; arms reach to the points in `hands`."""
    pe = p["people"]
    hr = height * 0.17
    head_y = foot - height + hr
    body_top, body_bottom = head_y + hr * 0.9, foot - height * 0.22
    bw = height * 0.2
    for sx in (-1, 1):
        c.stroke([(cx + sx * bw * 0.45, body_bottom - 4), (cx + sx * bw * 0.55, foot - 4)],
                 mix(shirt, "#000000", 0.35), height * 0.075)
        c.ellipse(cx + sx * bw * 0.6, foot - 2, height * 0.06, height * 0.03, fill=pe["hair"])
    shoulder_y = body_top + height * 0.06
    for hx, hy in hands:
        sx = -1 if hx < cx else 1
        c.stroke([(cx + sx * bw * 0.7, shoulder_y), (hx, hy)], shirt, height * 0.07)
        c.circle(hx, hy, height * 0.045, fill=pe["skin"])
    c.rrect(cx - bw, body_top, cx + bw, body_bottom, bw * 0.6, fill=shirt)
    if long_hair:
        c.rrect(cx - hr * 1.05, head_y - hr * 0.6, cx + hr * 1.05, head_y + hr * 1.15, hr * 0.6,
                fill=pe["hair"])
    c.circle(cx, head_y, hr, fill=pe["skin"])
    c.pieslice(cx, head_y - hr * 0.05, hr * 1.04, 180, 360, pe["hair"])
    c.ellipse(cx, head_y - hr * 0.05, hr * 1.04, hr * 0.22, fill=pe["skin"])
    c.pieslice(cx, head_y - hr * 0.05, hr * 1.04, 190, 350, pe["hair"])
    smiling_face(c, cx, head_y + hr * 0.28, hr * 0.9, p)


def stopwatch(c, cx, cy, r, p, hand_angle=-50):
    w = p["watch"]
    c.rrect(cx - r * 0.18, cy - r * 1.32, cx + r * 0.18, cy - r * 1.1, r * 0.06, fill=w["body"])
    c.stroke([(cx, cy - r * 1.12), (cx, cy - r * 0.95)], w["body"], r * 0.16)
    c.stroke([(cx + r * 0.72, cy - r * 0.8), (cx + r * 0.86, cy - r * 0.94)], w["body"], r * 0.14)
    c.circle(cx, cy, r, fill=w["body"])
    c.circle(cx, cy, r * 0.8, fill=w["face"])
    for i in range(12):
        a = math.radians(i * 30)
        r0 = r * (0.6 if i % 3 == 0 else 0.66)
        c.stroke([(cx + r0 * math.cos(a), cy + r0 * math.sin(a)),
                  (cx + r * 0.72 * math.cos(a), cy + r * 0.72 * math.sin(a))],
                 w["tick"] if i % 3 else w["hand"], r * 0.05)
    a = math.radians(hand_angle - 90)
    c.stroke([(cx, cy), (cx + r * 0.55 * math.cos(a), cy + r * 0.55 * math.sin(a))],
             w["hand"], r * 0.07)
    c.circle(cx, cy, r * 0.08, fill=w["hand"])


def bubble(c, x0, y0, x1, y1, p, tail=None):
    """A white rounded speech card with a soft shadow; `tail` is the (x, y) it points to."""
    b = p["bubble"]
    r = min(40, (y1 - y0) * 0.3)

    def shape(cv, colour):
        cv.rrect(x0, y0, x1, y1, r, fill=colour)
        if tail:
            tx, ty = tail
            mx = max(x0 + r + 20, min(x1 - r - 20, tx))
            cv.polygon([(mx - 22, y1 - 2), (mx + 22, y1 - 2), (tx, ty)], fill=colour)

    c.shadow(lambda g: shape(g, "#000000"), blur=10, offset=(0, 8), colour=(40, 40, 80, 55))
    shape(c, b["fill"])


def page_dots(c, cx, cy, count, current, p):
    d = p["dots"]
    gap = 34
    x = cx - gap * (count - 1) / 2
    for i in range(count):
        if i == current:
            c.rrect(x + i * gap - 16, cy - 8, x + i * gap + 16, cy + 8, 8, fill=d["on"])
        else:
            c.circle(x + i * gap, cy, 8, fill=d["off"])
