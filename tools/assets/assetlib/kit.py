"""The player's two children and the pieces every box is built from: buttons, cards, badges.

Drawing is in final pixels on a Canvas; colours come from the palette's "kids" and "kit" groups.
A child is measured by its full height H (sprout on the head included) and stands on `foot`.
"""

import math

from PIL import ImageChops

from . import shapes
from .canvas import Canvas, mix


# -- the children -----------------------------------------------------------------------------


def _sprout(c, cx, top, size, p):
    """The little sprout every child wears on the head: the game's mark."""
    c.curve([(cx, top + size * 0.55), (cx - size * 0.06, top + size * 0.3), (cx, top + size * 0.1)],
            p["leaf"]["dark"], size * 0.14)
    c.curve([(cx, top + size * 0.55), (cx - size * 0.06, top + size * 0.3), (cx, top + size * 0.1)],
            p["stem"], size * 0.08)
    shapes.leaf(c, (cx, top + size * 0.12), -150, size * 0.62, size * 0.36, p)
    shapes.leaf(c, (cx, top + size * 0.1), -30, size * 0.7, size * 0.4, p)


def head(c, cx, cy, r, p, girl, mood="smile", blink=False):
    """A round child's head of radius `r` centred at (cx, cy), sprout and hair included."""
    k = p["kids"]
    hair = k["hair_girl"] if girl else k["hair_boy"]
    if girl:
        # Pigtails behind the head, each tied with a bow.
        for sx in (-1, 1):
            tx, ty = cx + sx * r * 1.02, cy + r * 0.05
            c.ellipse(tx + sx * r * 0.12, ty + r * 0.22, r * 0.3, r * 0.4, fill=hair)
            c.circle(tx + sx * r * 0.05, ty - r * 0.12, r * 0.16, fill=k["bow"])
            for bx in (-1, 1):
                c.polygon([(tx + sx * r * 0.05, ty - r * 0.12),
                           (tx + sx * r * 0.05 + bx * r * 0.26, ty - r * 0.3),
                           (tx + sx * r * 0.05 + bx * r * 0.26, ty + r * 0.06)], fill=k["bow"])
            c.circle(tx + sx * r * 0.05, ty - r * 0.12, r * 0.08, fill=k["bow_knot"])
    _sprout(c, cx + r * 0.05, cy - r * 1.62, r * 0.75, p)
    # Ears, then the face, then the hair cap over the top of the face.
    for sx in (-1, 1):
        c.circle(cx + sx * r * 0.93, cy + r * 0.08, r * 0.17, fill=k["skin_shade"])
    c.ellipse(cx, cy + r * 0.04, r * 0.96, r * 0.92, fill=k["skin"])
    cap = []
    for i in range(41):
        a = math.radians(180 + i * 4.5)
        cap.append((cx + r * 1.02 * math.cos(a), cy - r * 0.02 + r * 1.0 * math.sin(a)))
    # The fringe: soft scallops across the forehead.
    n = 5 if girl else 4
    for i in range(n * 8 + 1):
        t = i / (n * 8)
        x = cx + r * 0.98 - t * r * 1.96
        bump = abs(math.sin(math.pi * t * n))
        cap.append((x, cy - r * 0.3 + r * (0.22 if girl else 0.16) * bump))
    c.polygon(cap, fill=hair)
    c.ellipse(cx - r * 0.42, cy - r * 0.62, r * 0.22, r * 0.1, fill=(255, 255, 255, 60))
    if girl:
        c.circle(cx + r * 0.56, cy - r * 0.5, r * 0.13, fill=k["clip"])
        c.circle(cx + r * 0.56, cy - r * 0.5, r * 0.06, fill=k["clip_core"])
    face(c, cx, cy + r * 0.18, r, p, mood, blink)


def face(c, cx, cy, r, p, mood="smile", blink=False):
    k = p["kids"]
    ex, ey = r * 0.36, -r * 0.02
    for sx in (-1, 1):
        x = cx + sx * ex
        if blink or mood == "laugh":
            c.arc(x, cy + ey + r * 0.06, r * 0.13, r * 0.1, 200, 340, k["eye"], r * 0.07)
        else:
            c.ellipse(x, cy + ey, r * 0.12, r * 0.15, fill=k["eye"])
            c.circle(x + r * 0.04, cy + ey - r * 0.06, r * 0.05, fill="#ffffff")
            c.circle(x - r * 0.04, cy + ey + r * 0.05, r * 0.022, fill="#ffffff")
        c.ellipse(cx + sx * r * 0.62, cy + r * 0.22, r * 0.15, r * 0.09, fill=k["cheek"])
    if mood in ("laugh", "open"):
        c.pieslice(cx, cy + r * 0.2, r * 0.2, 0, 180, k["mouth"])
        c.ellipse(cx, cy + r * 0.33, r * 0.1, r * 0.05, fill=k["tongue"])
    else:
        c.arc(cx, cy + r * 0.16, r * 0.19, r * 0.15, 20, 160, k["mouth"], r * 0.07)


def _arm(c, shoulder, side, angle, length, width, sleeve, skin):
    """An arm hanging from `shoulder`, turned `angle` degrees out to `side` (-1 left, 1 right)
    from straight down."""
    a = math.radians(angle)
    dx, dy = side * math.sin(a), math.cos(a)
    sx, sy = shoulder
    elbow = (sx + length * 0.45 * dx, sy + length * 0.45 * dy)
    hand = (sx + length * dx, sy + length * dy)
    c.stroke([shoulder, hand], skin, width * 0.78)
    c.stroke([shoulder, elbow], sleeve, width)
    c.circle(hand[0], hand[1], width * 0.62, fill=skin)
    return hand


def child(c, cx, foot, H, p, girl, arms=(15, 15), squash=1.0, lift=0.0, mood="smile",
          blink=False, ground=None):
    """A whole child. `arms` are the (left, right) arm angles out from the body, in degrees
    (180 is straight up); `squash` < 1 crouches, > 1 stretches; `lift` raises it off the ground
    at `ground` (default `foot`), where its shadow stays."""
    k = p["kids"]
    ground = foot if ground is None else ground
    f = foot - lift
    sw = 1 / math.sqrt(squash)

    def X(u):
        return cx + u * H * sw

    def Y(v):
        return f - v * H * squash

    shadow_w = H * 0.2 * max(0.45, 1 - lift / (H * 0.6))
    c.ellipse(cx, ground - 2, shadow_w, H * 0.035, fill=(40, 60, 30, 60))
    skin = k["skin"]
    shirt = k["dress"] if girl else k["shirt"]
    shirt_dark = k["dress_dark"] if girl else k["shirt_dark"]
    # Legs and shoes.
    for s in (-1, 1):
        c.stroke([(X(s * 0.055), Y(0.2)), (X(s * 0.06), Y(0.04))], skin, H * 0.06)
        c.ellipse(X(s * 0.075), Y(0.025), H * 0.055 * sw, H * 0.03, fill=k["shoe"])
        c.ellipse(X(s * 0.065), Y(0.035), H * 0.02 * sw, H * 0.01, fill=(255, 255, 255, 90))
    if girl:
        c.polygon([(X(-0.11), Y(0.45)), (X(0.11), Y(0.45)), (X(0.2), Y(0.15)), (X(-0.2), Y(0.15))],
                  fill=shirt)
        c.ellipse(X(0), Y(0.155), H * 0.2 * sw, H * 0.035, fill=shirt)
        for i in range(5):
            u = -0.16 + i * 0.08
            c.circle(X(u), Y(0.17), H * 0.018, fill=k["dress_dot"])
        c.rrect(X(-0.12), Y(0.46), X(0.12), Y(0.36), H * 0.04, fill=shirt_dark)
    else:
        c.rrect(X(-0.1), Y(0.25), X(0.1), Y(0.15), H * 0.03, fill=k["shorts"])
        c.rrect(X(-0.14), Y(0.46), X(0.14), Y(0.22), H * 0.07, fill=shirt)
        c.rrect(X(-0.14), Y(0.27), X(0.14), Y(0.22), H * 0.025, fill=shirt_dark)
        shapes.star(c, X(0), Y(0.35), H * 0.045, k["shirt_star"])
    hands = []
    for i, s in enumerate((-1, 1)):
        shoulder = (X(s * 0.115), Y(0.42))
        hands.append(_arm(c, shoulder, s, arms[i], H * 0.19, H * 0.068, shirt_dark, skin))
    head(c, X(0), Y(0.63), H * 0.2, p, girl, mood, blink)
    return hands


# -- boxes and buttons ------------------------------------------------------------------------


def gradient_fill(c, shape, stops, box):
    """Fills the silhouette drawn by `shape(canvas)` with a vertical gradient over `box`."""
    ghost = Canvas(c.width, c.height)
    shape(ghost)
    paint = Canvas(c.width, c.height)
    paint.vgradient(stops, box)
    alpha = ImageChops.multiply(paint.image.getchannel("A"), ghost.image.getchannel("A"))
    paint.image.putalpha(alpha)
    c.composite(paint.image, 0, 0)


def pill(w, h, label, colours, pressed=False, size=None, icon=None, radius=None):
    """A thick pill button of w x h pixels with a lip below; pressed, it sinks onto the lip and
    darkens. `colours` is a palette entry with top, bottom, base, text and edge; `icon(c, cx, cy,
    r)` draws a small picture before the label."""
    c = Canvas(w, h)
    pad = max(3, h * 0.06)
    x0, x1 = pad, w - pad
    lip_bottom = h - pad
    lip = max(5, h * 0.1)
    sink = lip * 0.8 if pressed else 0
    top, bottom = pad + sink, lip_bottom - lip + sink
    r = (bottom - top) / 2 if radius is None else radius
    c.shadow(lambda g: g.rrect(x0, top + lip, x1, lip_bottom, r, fill="#000000"), blur=2,
             offset=(0, 1), colour=(40, 30, 0, 70))
    c.rrect(x0, top + lip * 0.5, x1, lip_bottom, r, fill=colours["base"])
    stops = [(0.0, colours["top"]), (1.0, colours["bottom"])]
    if pressed:
        stops = [(0.0, mix(colours["top"], "#000000", 0.14)),
                 (1.0, mix(colours["bottom"], "#000000", 0.14))]
    gradient_fill(c, lambda g: g.rrect(x0, top, x1, bottom, r, fill="#ffffff"), stops,
                  (x0, top, x1, bottom))
    c.rrect(x0 + r * 0.6, top + (bottom - top) * 0.08, x1 - r * 0.6, top + (bottom - top) * 0.3,
            (bottom - top) * 0.11, fill=(255, 255, 255, 55 if pressed else 90))
    cy = (top + bottom) / 2
    left, right = x0 + r * 0.5, x1 - r * 0.5
    if icon:
        ir = (bottom - top) * 0.34
        icon(c, left + ir + 2, cy, ir)
        left += ir * 2 + 4
    if label:
        fs = c.fit_size(label, size or (bottom - top) * 0.56, right - left)
        ink = colours["text"] if not pressed else mix(colours["text"], "#000000", 0.1)
        c.text((left + right) / 2, cy - (bottom - top) * 0.03, label, fs, ink,
               stroke=max(2, fs * 0.09), stroke_fill=colours["edge"])
    return c.result()


def round_button(d, colours, symbol, pressed=False):
    """A round d x d button with a white symbol: "close" (a cross) or "person"."""
    c = Canvas(d, d)
    r = d / 2 - 2
    cx = d / 2
    sink = d * 0.05 if pressed else 0
    cy = d / 2 - d * 0.03 + sink
    c.circle(cx, d / 2 + d * 0.04, r * 0.95, fill=colours["base"])
    c.circle(cx, cy, r * 0.92, fill="#ffffff")
    inner = colours["bottom"] if not pressed else mix(colours["bottom"], "#000000", 0.15)
    c.circle(cx, cy, r * 0.78, fill=inner)
    c.circle(cx, cy - r * 0.08, r * 0.7, fill=colours["top"] if not pressed
             else mix(colours["top"], "#000000", 0.15))
    c.ellipse(cx - r * 0.25, cy - r * 0.42, r * 0.26, r * 0.13, fill=(255, 255, 255, 110))
    s = r * 0.36
    if symbol == "close":
        for a, b in (((-1, -1), (1, 1)), ((-1, 1), (1, -1))):
            c.stroke([(cx + a[0] * s, cy + a[1] * s), (cx + b[0] * s, cy + b[1] * s)],
                     colours["edge"], r * 0.26)
            c.stroke([(cx + a[0] * s, cy + a[1] * s), (cx + b[0] * s, cy + b[1] * s)],
                     "#ffffff", r * 0.17)
    elif symbol == "person":
        c.circle(cx, cy - s * 0.45, s * 0.5, fill="#ffffff")
        c.pieslice(cx, cy + s * 1.0, s * 0.95, 180, 360, "#ffffff")
    return c.result()


def card(w, h, p, title=None, ribbon=None):
    """A cream card with a thick soft border and a shadow; an optional title ribbon on top."""
    kt = p["kit"]
    c = Canvas(w, h)
    m = 10
    top = m + (24 if title else 0)

    def body(g, colour):
        g.rrect(m, top, w - m, h - m - 4, 36, fill=colour)

    c.shadow(lambda g: body(g, "#000000"), blur=7, offset=(0, 5), colour=(30, 60, 20, 90))
    body(c, kt["card_edge"])
    c.rrect(m + 10, top + 10, w - m - 10, h - m - 14, 28, fill=kt["card"])
    c.rrect(m + 24, top + 18, w - m - 24, top + 34, 8, fill=(255, 255, 255, 150))
    if title:
        ribbon = ribbon or kt["ribbon"]
        tw = min(w - 80, c.text_width(title, 34) + 90)
        x0, x1 = (w - tw) / 2, (w + tw) / 2
        for s in (-1, 1):
            ex = x0 if s < 0 else x1
            c.polygon([(ex - s * 10, 14), (ex + s * 30, 20), (ex + s * 16, 44), (ex + s * 30, 68),
                       (ex - s * 10, 62)], fill=mix(ribbon, "#000000", 0.25))
        c.rrect(x0, 4, x1, 62, 16, fill=ribbon)
        c.rrect(x0 + 12, 10, x1 - 12, 22, 6, fill=(255, 255, 255, 70))
        c.text(w / 2, 32, title, c.fit_size(title, 34, tw - 40), "#ffffff", stroke=3,
               stroke_fill=mix(ribbon, "#000000", 0.3))
    return c


def portrait(d, p, girl, ring=None):
    """A round badge of diameter d with the child's head in it."""
    k = p["kids"]
    c = Canvas(d, d)
    r = d / 2
    ring = ring or k["ring"]
    c.circle(r, r + d * 0.02, r - 1, fill=mix(ring, "#000000", 0.2))
    c.circle(r, r, r - 2, fill=ring)
    c.circle(r, r, r * 0.84, fill=k["ring_inner_girl"] if girl else k["ring_inner"])
    inner = Canvas(d, d)
    head(inner, r, r * 1.2, r * 0.56, p, girl)
    # Keep the head inside the inner disc.
    mask = Canvas(d, d)
    mask.circle(r, r, r * 0.84, fill="#ffffff")
    alpha = ImageChops.multiply(inner.image.getchannel("A"), mask.image.getchannel("A"))
    inner.image.putalpha(alpha)
    c.composite(inner.image, 0, 0)
    c.ellipse(r - r * 0.35, r - r * 0.6, r * 0.28, r * 0.12, fill=(255, 255, 255, 80))
    return c.result()


def icon_disc(c, cx, cy, r, colour, draw):
    """A round coloured disc with a white rim and a small picture drawn by `draw(c, cx, cy, r)`."""
    c.circle(cx, cy + r * 0.08, r, fill=mix(colour, "#000000", 0.25))
    c.circle(cx, cy, r, fill="#ffffff")
    c.circle(cx, cy, r * 0.84, fill=colour)
    c.ellipse(cx - r * 0.3, cy - r * 0.45, r * 0.3, r * 0.14, fill=(255, 255, 255, 90))
    draw(c, cx, cy, r * 0.84)


def lock(c, cx, cy, s, p):
    """A padlock of about s pixels high."""
    kt = p["kit"]
    c.arc(cx, cy - s * 0.12, s * 0.26, s * 0.3, 180, 360, mix(kt["lock"], "#000000", 0.3),
          s * 0.13)
    c.arc(cx, cy - s * 0.12, s * 0.26, s * 0.3, 180, 360, kt["lock_shackle"], s * 0.08)
    c.stroke([(cx - s * 0.26, cy - s * 0.12), (cx - s * 0.26, cy + s * 0.02)],
             kt["lock_shackle"], s * 0.08)
    c.stroke([(cx + s * 0.26, cy - s * 0.12), (cx + s * 0.26, cy + s * 0.02)],
             kt["lock_shackle"], s * 0.08)
    c.rrect(cx - s * 0.4, cy - s * 0.02, cx + s * 0.4, cy + s * 0.48, s * 0.1,
            fill=mix(kt["lock"], "#000000", 0.25))
    c.rrect(cx - s * 0.4, cy - s * 0.05, cx + s * 0.4, cy + s * 0.42, s * 0.1, fill=kt["lock"])
    c.rrect(cx - s * 0.32, cy, cx + s * 0.32, cy + s * 0.08, s * 0.04, fill=(255, 255, 255, 90))
    c.circle(cx, cy + s * 0.17, s * 0.07, fill=kt["lock_hole"])
    c.stroke([(cx, cy + s * 0.17), (cx, cy + s * 0.3)], kt["lock_hole"], s * 0.06)


def grey(img, amount=0.85):
    """The disabled look of a picture: mostly grey and a little lighter."""
    a = img.getchannel("A")
    g = img.convert("L").convert("RGBA")
    out = ImageChops.blend(img.convert("RGBA"), g, amount)
    out = ImageChops.blend(out, ImageChops.add(out, out.point(lambda v: 30)), 0.5)
    out.putalpha(a)
    return out


def heart_icon(c, cx, cy, r, p):
    shapes.heart(c, cx, cy + r * 0.05, r * 1.7, p["heart"])


def fruit_icon(c, cx, cy, r, p):
    shapes.fruit(c, cx, cy + r * 0.2, r * 0.75, p)


def star_icon(c, cx, cy, r, p):
    shapes.star(c, cx, cy + r * 0.06, r * 1.02, mix(p["star"], "#000000", 0.2))
    shapes.star(c, cx, cy, r, p["star"])

