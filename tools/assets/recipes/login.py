"""The platform sign-in screen: a meadow with the waving sprout buddy and one big button."""

from PIL import ImageChops

from assetlib import shapes
from assetlib.canvas import Canvas, mix
from assetlib.recipe import Recipe

W, H = 640, 960
BUTTON_W, BUTTON_H = 400, 120
# Where the button's centre lands on the backdrop, in pixels from the top-left corner; the
# layout puts it at (160, 110) points, low enough for a child's thumb.
BUTTON_CENTRE = (W / 2, H - 2 * 110)


def waving_buddy(c, cx, cy, r, p):
    """The buddy with one arm raised high and a little wave drawn beside the hand."""
    lf = p["leaf"]
    hand = (cx + r * 1.42, cy - r * 0.62)
    arms = [
        ([(cx + r * 0.7, cy + r * 0.05), (cx + r * 1.22, cy - r * 0.12), hand], hand),
        ([(cx - r * 0.7, cy + r * 0.2), (cx - r * 1.05, cy + r * 0.42),
          (cx - r * 1.18, cy + r * 0.62)], (cx - r * 1.18, cy + r * 0.62)),
    ]
    for control, (hx, hy) in arms:
        c.curve(control, lf["dark"], r * 0.26)
        c.curve(control, lf["mid"], r * 0.17)
        c.circle(hx, hy, r * 0.17, fill=lf["dark"])
        c.circle(hx, hy, r * 0.13, fill=lf["light"])
    shapes.buddy(c, cx, cy, r, p)
    # Two short arcs beside the raised hand say it is moving.
    hx, hy = hand
    for i, rr in enumerate((r * 0.34, r * 0.5)):
        c.arc(hx, hy, rr, rr, -75 + i * 6, -15 - i * 6, p["sun"]["edge"], r * 0.06)


def backdrop(p, t):
    sky = p["sky"]
    c = Canvas(W, H, background=sky[0])
    c.vgradient([(0.0, sky[0]), (0.4, sky[1]), (0.62, sky[2]), (1.0, sky[3])])
    shapes.sun(c, 548, 112, 48, p)
    shapes.cloud(c, 110, 92, 150, p)
    shapes.cloud(c, 575, 300, 110, p)
    shapes.cloud(c, 70, 420, 90, p)

    title = p["title"]
    c.shadow(lambda g: g.text(W / 2, 172, t["title"], 150, "#000000"),
             blur=6, offset=(0, 8), colour=title["shadow"] + "66")
    c.text(W / 2, 172, t["title"], 150, title["fill"], stroke=10, stroke_fill=title["outline"])
    c.text(W / 2, 292, t["tagline"], c.fit_size(t["tagline"], 40, W - 80), title["shadow"],
           stroke=4, stroke_fill="#ffffff")

    shapes.hills(c, p, 610)
    shapes.flowers(c, p, [(60, 700, 9), (140, 660, 7), (575, 690, 8), (610, 760, 6),
                          (48, 900, 8), (160, 930, 7), (480, 915, 8), (600, 870, 7)])
    waving_buddy(c, 300, 500, 96, p)
    shapes.heart(c, 150, 440, 40, p["heart"])
    shapes.heart(c, 520, 500, 30, p["heart"])
    shapes.sparkle(c, 470, 380, 18, p["star"])
    shapes.sparkle(c, 120, 540, 14, p["star"])
    shapes.sparkle(c, 540, 590, 12, p["star"])

    # A soft pool of light under the button, so it reads as the thing to press.
    bx, by = BUTTON_CENTRE
    c.radial_glow(bx, by + 6, 250, "#ffffff", 0.55)
    c.text(W / 2, by + 108, t["hint"], c.fit_size(t["hint"], 30, W - 120, "regular"), "#ffffff",
           weight="regular", stroke=3, stroke_fill=p["leaf"]["dark"])
    return c.result()


def gradient_fill(c, shape, stops, box):
    """Fills the silhouette drawn by `shape(canvas)` with a vertical gradient over `box`."""
    ghost = Canvas(c.width, c.height)
    shape(ghost)
    paint = Canvas(c.width, c.height)
    paint.vgradient(stops, box)
    alpha = ImageChops.multiply(paint.image.getchannel("A"), ghost.image.getchannel("A"))
    paint.image.putalpha(alpha)
    c.composite(paint.image, 0, 0)


def account_badge(c, cx, cy, r, b):
    """A round white badge with a little person: the account being signed in."""
    c.circle(cx, cy, r, fill=b["badge"])
    c.circle(cx, cy - r * 0.22, r * 0.3, fill=b["icon"])
    c.pieslice(cx, cy + r * 0.62, r * 0.56, 180, 360, b["icon"])


def button(p, t, pressed):
    """The sign-in button: a thick pill with a lip below; pressed, it sinks onto the lip."""
    b = p["login_button"]
    c = Canvas(BUTTON_W, BUTTON_H)
    x0, x1 = 10, BUTTON_W - 10
    lip_top, lip_bottom = 22, BUTTON_H - 6
    sink = 10 if pressed else 0
    top, bottom = 8 + sink, lip_bottom - 12 + sink
    radius = (bottom - top) / 2

    c.shadow(lambda g: g.rrect(x0, lip_top, x1, lip_bottom, radius, fill="#000000"), blur=3,
             offset=(0, 2), colour=(60, 30, 0, 70))
    c.rrect(x0, lip_top, x1, lip_bottom, radius, fill=b["base"])
    face = [b["pressed_top"], b["pressed_bottom"]] if pressed else [b["top"], b["bottom"]]
    gradient_fill(c, lambda g: g.rrect(x0, top, x1, bottom, radius, fill="#ffffff"),
                  [(0.0, face[0]), (1.0, face[1])], (x0, top, x1, bottom))
    shine = (255, 255, 255, 60 if pressed else 95)
    c.rrect(x0 + 30, top + 7, x1 - 30, top + 26, 10, fill=shine)

    cy = (top + bottom) / 2
    badge_r = 30
    badge_x = x0 + 22 + badge_r
    account_badge(c, badge_x, cy, badge_r, b)
    text_left = badge_x + badge_r + 10
    size = c.fit_size(t["button"], 46, x1 - 26 - text_left)
    ink = b["text"] if not pressed else mix(b["text"], b["pressed_top"], 0.12)
    c.text((text_left + x1 - 26) / 2, cy - 2, t["button"], size, ink, stroke=3,
           stroke_fill=b["text_edge"])
    return c.result()


def build(ctx):
    p = ctx.data("palette.json")
    t = ctx.data("texts.json")["login"]
    ctx.save_png(backdrop(p, t), "GameResHD/360Login_1/bg.png")
    ctx.save_png(button(p, t, pressed=False), "GameResHD/360Login_1/go.png")
    ctx.save_png(button(p, t, pressed=True), "GameResHD/360Login_1/go_on.png")


RECIPES = [
    Recipe("login",
           ["GameResHD/360Login_1/bg.png", "GameResHD/360Login_1/go.png",
            "GameResHD/360Login_1/go_on.png"],
           build, data=["palette.json", "texts.json"]),
]
