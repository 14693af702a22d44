"""The eye-rest reminder: a meadow path that runs far away to the crab's little house, a child
looking into the distance, and the crab's walk."""

import math

from assetlib import kit, shapes, sheet
from assetlib.canvas import Canvas, bezier, mix
from assetlib.recipe import Recipe

W, H = 640, 960
CRAB = (120, 100)
CRAB_FRAMES = 8
# The crab starts at (25, 75) points and walks by (190, 300): the path must run from there to
# the far end, in pixels from the top-left corner.
START = (2 * 25, H - 2 * 75)
END = (2 * (25 + 190), H - 2 * (75 + 300))
PATH = [(70, H + 40), START, (300, 560), (360, 330), END]
HORIZON = 250


def path_outline(width_near, width_far):
    centre = bezier(PATH, 80)
    left, right = [], []
    for i, (x, y) in enumerate(centre):
        t = i / (len(centre) - 1)
        a, b = centre[max(0, i - 1)], centre[min(len(centre) - 1, i + 1)]
        dx, dy = b[0] - a[0], b[1] - a[1]
        n = math.hypot(dx, dy) or 1
        half = (width_near + (width_far - width_near) * t ** 0.7) / 2
        left.append((x - dy / n * half, y + dx / n * half))
        right.append((x + dy / n * half, y - dx / n * half))
    return left + right[::-1], centre


def tree(c, x, y, s, p):
    m = p["map"]
    c.rrect(x - s * 0.09, y - s * 0.5, x + s * 0.09, y, s * 0.05, fill=m["trunk"])
    c.circle(x, y - s * 0.75, s * 0.42, fill=m["tree"][1])
    c.circle(x - s * 0.05, y - s * 0.8, s * 0.36, fill=m["tree"][0])
    c.circle(x - s * 0.15, y - s * 0.92, s * 0.1, fill=(255, 255, 255, 60))


def house(c, x, y, s, p):
    m = p["map"]
    c.rrect(x - s * 0.4, y - s * 0.55, x + s * 0.4, y, s * 0.06, fill=m["wall"])
    c.polygon([(x - s * 0.55, y - s * 0.5), (x, y - s * 1.0), (x + s * 0.55, y - s * 0.5)],
              fill=m["roof"])
    door = mix(m["roof"], "#000000", 0.3)
    c.rrect(x - s * 0.12, y - s * 0.3, x + s * 0.12, y, s * 0.05, fill=door)


def backdrop(p, t):
    sky = p["sky"]
    m = p["map"]
    c = Canvas(W, H, background=sky[0])
    c.vgradient([(0.0, sky[0]), (0.2, sky[1]), (0.3, sky[2]), (1.0, sky[3])])
    shapes.cloud(c, 90, 230, 90, p)
    shapes.cloud(c, 590, 250, 70, p)
    # Far hills on the horizon; the crab's house sits on the one the path climbs.
    c.ellipse(140, HORIZON + 70, 260, 90, fill=p["hill"]["far"])
    c.ellipse(500, HORIZON + 40, 230, 80, fill=mix(p["hill"]["far"], "#ffffff", 0.15))
    c.rrect(-10, HORIZON + 40, W + 10, H + 10, 0, fill=p["hill"]["back"])
    c.ellipse(W / 2, HORIZON + 420, W * 0.9, 300, fill=p["hill"]["front"])
    house(c, END[0] + 62, END[1] + 2, 40, p)
    for x, y, s in [(560, HORIZON + 40, 40), (600, HORIZON + 50, 30), (250, HORIZON + 60, 34),
                    (120, HORIZON + 90, 50), (40, HORIZON + 110, 60), (600, 470, 80)]:
        tree(c, x, y, s, p)

    outline, centre = path_outline(210, 16)
    c.polygon(outline, fill=m["path_edge"])
    inner, _ = path_outline(180, 10)
    c.polygon(inner, fill=m["path"])
    for i in range(4, len(centre) - 6, 7):
        x, y = centre[i]
        far = i / len(centre)
        c.ellipse(x + 18 * (1 - far), y, 10 * (1 - far) + 2, 5 * (1 - far) + 1,
                  fill=mix(m["path_edge"], "#ffffff", 0.3))
    shapes.flowers(c, p, [(260, 880, 8), (330, 780, 7), (30, 560, 7), (240, 470, 6),
                          (470, 420, 6), (150, 400, 5), (620, 900, 8)])

    # The child at the lower right (a frame of its own, the role's boy or girl) looks far away.
    shapes.sparkle(c, 430, 600, 14, p["star"])

    # The title and the advice, in the sky above the far end of the path.
    title = p["title"]
    c.shadow(lambda g: g.text(W / 2, 62, t["title"], 64, "#000000"), blur=5, offset=(0, 6),
             colour=title["shadow"] + "66")
    c.text(W / 2, 62, t["title"], 64, title["fill"], stroke=7, stroke_fill=title["outline"])
    for i, line in enumerate(t["lines"]):
        c.text(W / 2, 130 + i * 44, line, 34, p["kit"]["text"], stroke=4, stroke_fill="#ffffff")
    eye(c, 146, 62, 34, p)
    eye(c, W - 146, 62, 34, p)
    return c.result()


# The child, shading the eyes, on a frame of its own: its feet CHILD_FOOT pixels from the top.
CHILD = (240, 360)
CHILD_FOOT = 340
# The countdown's badge, a number is written on it by the game.
BADGE = (120, 120)


def child_frame(p, girl):
    c = Canvas(*CHILD)
    kit.child(c, CHILD[0] / 2, CHILD_FOOT, 300, p, girl, arms=(20, 168), mood="smile")
    return c.result()


def badge(p):
    w, h = BADGE
    c = Canvas(w, h)
    c.shadow(lambda g: g.circle(w / 2, h / 2, 54, fill="#000000"), blur=4, offset=(0, 4),
             colour=(0, 0, 0, 60))
    c.circle(w / 2, h / 2, 54, fill=p["title"]["fill"])
    c.circle(w / 2, h / 2, 44, fill="#ffffff")
    return c.result()


def eye(c, cx, cy, r, p):
    c.ellipse(cx, cy, r, r * 0.62, fill="#ffffff", outline=p["title"]["fill"], width=5)
    c.circle(cx, cy, r * 0.42, fill=p["kids"]["eye"])
    c.circle(cx + r * 0.14, cy - r * 0.14, r * 0.13, fill="#ffffff")


def crab_frame(p, i):
    cr = p["crab"]
    w, h = CRAB
    c = Canvas(w, h)
    phase = 2 * math.pi * i / CRAB_FRAMES
    bob = 2.5 * abs(math.sin(phase))
    cx, cy = w / 2, h * 0.6 - bob
    c.ellipse(cx, h - 8, 36, 6, fill=(60, 40, 20, 50))
    # Three legs a side, stepping in turn.
    for s in (-1, 1):
        for j in range(3):
            swing = 10 * math.sin(phase + j * 2.1 + (0 if s > 0 else math.pi))
            base = (cx + s * (14 + j * 7), cy + 8)
            knee = (cx + s * (30 + j * 6), cy + 2 + swing * 0.3)
            foot = (cx + s * (36 + j * 5) + swing * 0.4, h - 10 - max(0, swing) * 0.5)
            c.stroke([base, knee, foot], cr["leg"], 5)
    # Claws raised high, opening and closing.
    for s in (-1, 1):
        snap = 8 + 6 * math.sin(phase * 2 + (0 if s > 0 else 1.5))
        arm = [(cx + s * 20, cy - 4), (cx + s * 34, cy - 18), (cx + s * 38, cy - 30)]
        c.stroke(arm, cr["leg"], 6)
        tip = (cx + s * 40, cy - 38)
        c.circle(tip[0], tip[1], 12, fill=cr["claw"])
        c.circle(tip[0] + s * 5, tip[1] - 11 - snap * 0.35, 7, fill=cr["claw"])
        c.stroke([(tip[0] - s * 2, tip[1] - 3), (tip[0] + s * 9, tip[1] - 8 - snap * 0.3)],
                 mix(cr["claw"], "#000000", 0.35), 2.5)
        c.circle(tip[0] - s * 4, tip[1] - 3, 3, fill=(255, 255, 255, 90))
    c.ellipse(cx, cy + 2, 32, 22, fill=mix(cr["body"], "#000000", 0.2))
    c.ellipse(cx, cy, 32, 21, fill=cr["body"])
    c.ellipse(cx - 8, cy - 9, 11, 5, fill=(255, 255, 255, 90))
    # Eyes on stalks, a smile and pink cheeks.
    for s in (-1, 1):
        c.stroke([(cx + s * 9, cy - 14), (cx + s * 11, cy - 26)], cr["leg"], 4)
        c.circle(cx + s * 11, cy - 29, 7, fill="#ffffff")
        c.circle(cx + s * 11 + 1, cy - 29, 3.6, fill=p["kids"]["eye"])
        c.circle(cx + s * 11 + 2, cy - 31, 1.3, fill="#ffffff")
        c.ellipse(cx + s * 19, cy + 3, 5, 3, fill=p["kids"]["cheek"])
    c.arc(cx, cy - 1, 7, 6, 20, 160, p["kids"]["mouth"], 2.5)
    return c.result()


def build(ctx):
    p = ctx.data("palette.json")
    t = ctx.data("texts.json")["eye_rest"]
    frames = {"shilibaohu.png": backdrop(p, t), "yanbao_nan.png": child_frame(p, False),
              "yanbao_nv.png": child_frame(p, True), "yanbao_time.png": badge(p)}
    for i in range(CRAB_FRAMES):
        frames["pangxie00%02d.png" % (i + 1)] = crab_frame(p, i)
    texture, plist = sheet.build(frames, "yanbao.png")
    ctx.save_png(texture, "GameResHD/yanbao.png")
    ctx.save_plist(plist, "GameResHD/yanbao.plist")


RECIPES = [
    Recipe("eye_rest", ["GameResHD/yanbao.png", "GameResHD/yanbao.plist"], build,
           data=["palette.json", "texts.json"]),
]
