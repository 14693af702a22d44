"""The hub: the map two screens wide with its stops, the cloud, the windmill, the mode buttons
and the airship; the status bar, the role panel and the back bar."""

import math

from assetlib import kit, shapes, sheet
from assetlib.canvas import Canvas, bezier, mix, rotate
from assetlib.recipe import Recipe

MAP_W, MAP_H = 1280, 960
MODE = (132, 112)
SHIP = (200, 128)
LOCK = (96, 104)
MILL = 120
MILL_FRAMES = 8


def px(x, y):
    """A point on the map, in points from its lower-left corner, as pixels from the top-left."""
    return 2 * x, MAP_H - 2 * y


# Where the screen puts each button on the map, in points.
STOPS = {"main_shijie": (90, 195), "main_fanying": (147, 253), "main_jiyi": (195, 330),
         "jingji": (272, 375)}
LOCKS = [(402, 396), (478, 360), (570, 322)]
SHIP_AT = (180, 110)
MILL_AT = (320, 200)


# -- the map ----------------------------------------------------------------------------------


def tree(c, x, y, s, p, round_top=True):
    m = p["map"]
    c.ellipse(x, y, s * 0.4, s * 0.1, fill=(40, 80, 20, 50))
    c.rrect(x - s * 0.08, y - s * 0.5, x + s * 0.08, y, s * 0.05, fill=m["trunk"])
    if round_top:
        c.circle(x, y - s * 0.75, s * 0.42, fill=m["tree"][1])
        c.circle(x - s * 0.05, y - s * 0.8, s * 0.36, fill=m["tree"][0])
        c.circle(x - s * 0.16, y - s * 0.92, s * 0.1, fill=(255, 255, 255, 60))
    else:
        for i, k in enumerate((1.0, 0.8, 0.6)):
            top = y - s * (0.55 + i * 0.28)
            c.polygon([(x - s * 0.4 * k, top + s * 0.3), (x, top - s * 0.25),
                       (x + s * 0.4 * k, top + s * 0.3)], fill=m["tree"][i % 2])


def plaza(c, x, y, rx, ry, p, locked=False):
    m = p["map"]
    edge = mix(m["plaza_edge"], "#9aa7b5", 0.6) if locked else m["plaza_edge"]
    top = mix(m["plaza"], "#dfe8f2", 0.6) if locked else m["plaza"]
    c.ellipse(x, y + ry * 0.35, rx, ry, fill=mix(edge, "#000000", 0.15))
    c.ellipse(x, y, rx, ry, fill=edge)
    c.ellipse(x, y - ry * 0.08, rx * 0.9, ry * 0.8, fill=top)


def through(points, steps=24):
    """A smooth line through every point (Catmull-Rom)."""
    pts = [points[0]] + list(points) + [points[-1]]
    out = []
    for i in range(1, len(pts) - 2):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[i + 1], pts[i + 2]
        for k in range(steps):
            t = k / steps
            out.append(tuple(
                0.5 * (2 * p1[j] + (-p0[j] + p2[j]) * t
                       + (2 * p0[j] - 5 * p1[j] + 4 * p2[j] - p3[j]) * t * t
                       + (-p0[j] + 3 * p1[j] - 3 * p2[j] + p3[j]) * t ** 3)
                for j in range(2)))
    out.append(points[-1])
    return out


def dotted_path(c, points, p, width=34):
    m = p["map"]
    line = through(points)
    c.stroke(line, m["path_edge"], width + 8)
    c.stroke(line, m["path"], width)
    for i in range(3, len(line) - 3, 6):
        x, y = line[i]
        c.circle(x, y, width * 0.12, fill=mix(m["path_edge"], "#ffffff", 0.35))


def river(c, p):
    m = p["map"]
    bank = [(760, -20), (700, 180), (780, 380), (700, 600), (820, 800), (760, 990)]
    line = bezier(bank, 120)
    c.stroke(line, m["water_edge"], 96)
    c.stroke(line, m["water"], 80)
    for i in range(6, len(line) - 6, 14):
        x, y = line[i]
        c.stroke([(x - 16, y), (x + 4, y - 3)], m["water_light"], 6)


def bridge(c, x, y, p):
    m = p["map"]
    c.rrect(x - 70, y - 22, x + 70, y + 22, 14, fill=mix(m["trunk"], "#000000", 0.2))
    c.rrect(x - 66, y - 24, x + 66, y + 16, 12, fill=m["trunk"])
    for i in range(-5, 6):
        c.stroke([(x + i * 12, y - 20), (x + i * 12, y + 12)], mix(m["trunk"], "#000000", 0.25), 3)
    for s in (-1, 1):
        c.stroke([(x - 66, y + s * 20), (x + 66, y + s * 20)], mix(m["trunk"], "#ffffff", 0.2), 5)


def cottage(c, x, y, s, p, roof=None):
    m = p["map"]
    roof = roof or m["roof"]
    c.ellipse(x, y + 2, s * 0.6, s * 0.1, fill=(40, 80, 20, 50))
    c.rrect(x - s * 0.42, y - s * 0.6, x + s * 0.42, y, s * 0.06, fill=m["wall"])
    c.polygon([(x - s * 0.58, y - s * 0.52), (x, y - s * 1.05), (x + s * 0.58, y - s * 0.52)],
              fill=roof)
    c.rrect(x - s * 0.12, y - s * 0.32, x + s * 0.12, y, s * 0.05, fill=mix(roof, "#000000", 0.3))
    c.rrect(x + s * 0.18, y - s * 0.45, x + s * 0.34, y - s * 0.3, s * 0.03, fill=p["map"]["water"])


def hub_map(p):
    m = p["map"]
    c = Canvas(MAP_W, MAP_H, background=m["grass"][0])
    c.vgradient([(0.0, p["sky"][1]), (0.09, p["sky"][2]), (0.1, m["grass"][0]),
                 (0.6, m["grass"][1]), (1.0, m["grass"][2])])
    # Gentle hills across the back, higher on the misty right, the land still to come.
    c.ellipse(220, 120, 360, 90, fill=p["hill"]["far"])
    c.ellipse(620, 110, 260, 70, fill=mix(p["hill"]["far"], p["hill"]["back"], 0.5))
    for x, y, rx, ry in [(900, 160, 260, 170), (1150, 130, 240, 190)]:
        c.ellipse(x, y, rx, ry, fill=mix(p["hill"]["far"], m["fog"], 0.45))
    shapes.cloud(c, 120, 40, 120, p)
    # Grass patches, darker dabs, for texture.
    for i in range(70):
        x = (i * 397) % MAP_W
        y = 150 + (i * 233) % (MAP_H - 160)
        c.ellipse(x, y, 26, 9, fill=mix(m["grass"][1], m["grass_dark"], 0.35)[:3] + (144,))
    river(c, p)
    bridge(c, 735, 170, p)
    # The pond at the lower left.
    c.ellipse(120, 850, 120, 58, fill=m["water_edge"])
    c.ellipse(120, 845, 110, 50, fill=m["water"])
    c.ellipse(90, 830, 40, 10, fill=m["water_light"])

    dock = px(*SHIP_AT)
    stops = {k: px(*v) for k, v in STOPS.items()}
    locks = [px(*v) for v in LOCKS]
    # One path runs from the airship's pad past every stop, over the bridge and into the mist.
    route = [(dock[0], dock[1] + 30)] + [(x, y + 40) for x, y in
                                         (stops[k] for k in ("main_shijie", "main_fanying",
                                                             "main_jiyi", "jingji"))]
    dotted_path(c, route + [(735, 170)], p)
    dotted_path(c, [(735, 170)] + [(x, y + 40) for x, y in locks], p, width=26)

    for name, (x, y) in stops.items():
        plaza(c, x, y + 40, 86, 30, p)
    for x, y in locks:
        plaza(c, x, y + 40, 64, 24, p, locked=True)
    # The airship's launch pad: a round pad with a painted ring and two flags.
    x, y = dock
    c.ellipse(x, y + 56, 120, 36, fill=mix(m["plaza_edge"], "#000000", 0.15))
    c.ellipse(x, y + 48, 120, 36, fill=m["plaza_edge"])
    c.ellipse(x, y + 44, 108, 30, fill="#ffffff")
    c.ellipse(x, y + 44, 86, 22, fill=p["kit"]["orange"]["top"])
    c.ellipse(x, y + 44, 70, 16, fill="#ffffff")
    for fx in (x - 128, x + 128):
        c.stroke([(fx, y + 52), (fx, y - 30)], m["trunk"], 5)
        c.polygon([(fx, y - 30), (fx + 36, y - 18), (fx, y - 6)], fill=p["people"]["flag"])

    # A grassy mound for the windmill the screen stands there.
    x, y = px(*MILL_AT)
    c.ellipse(x, y + 84, 96, 26, fill=mix(m["grass"][1], m["grass_dark"], 0.5))
    c.ellipse(x, y + 78, 90, 22, fill=p["hill"]["far"])

    # Trees, cottages and flowers where no button sits.
    for x, y, s, r in [(60, 260, 70, True), (130, 300, 50, False), (40, 420, 80, True),
                       (470, 330, 60, True), (520, 360, 44, False), (420, 640, 56, True),
                       (500, 700, 70, True), (40, 650, 60, False), (260, 880, 60, True),
                       (580, 900, 70, True), (660, 760, 56, False), (640, 380, 54, True),
                       (900, 420, 64, True), (980, 560, 80, True), (1220, 520, 70, False),
                       (1100, 700, 64, True), (920, 820, 80, True), (1230, 880, 60, True),
                       (1040, 420, 50, False), (560, 120, 46, False), (350, 120, 50, True)]:
        tree(c, x, y, s, p, r)
    cottage(c, 500, 470, 70, p)
    cottage(c, 90, 720, 60, p, roof=p["kit"]["blue"]["bottom"])
    cottage(c, 1000, 700, 70, p, roof=p["kit"]["pink"]["bottom"])
    shapes.flowers(c, p, [(230, 690, 8), (270, 720, 6), (470, 560, 7), (430, 180, 6),
                          (570, 520, 7), (880, 640, 8), (1180, 640, 7), (960, 900, 6),
                          (60, 540, 7), (330, 600, 6), (700, 880, 7), (1130, 420, 6)])
    # Mist over the land still to come, thickest at the far right.
    for x, y, w in [(930, 60, 150), (1070, 150, 130), (1240, 210, 150), (980, 330, 130),
                    (1230, 380, 110), (860, 230, 90)]:
        shapes.cloud(c, x, y, w, p)
    c.radial_glow(1100, 200, 300, m["fog"], 0.55)
    return c.result()


def cloud_picture(p):
    """The drifting cloud, a little see-through so the buttons it passes stay in view."""
    # Tall enough for the middle bump, which rises 64 pixels above the cloud's centre line.
    c = Canvas(160, 104)
    shapes.cloud(c, 80, 68, 150, p)
    img = c.result()
    img.putalpha(img.getchannel("A").point(lambda v: v * 215 // 255))
    return img


def windmill_frame(p, i):
    """The windmill on the map; eight frames turn its sails half way round, where the two
    colours of sails meet their own places again."""
    m = p["map"]
    c = Canvas(MILL, MILL)
    cx, hub_y = MILL / 2, 44
    c.ellipse(cx, 112, 34, 6, fill=(40, 80, 20, 60))
    c.polygon([(cx - 24, 112), (cx - 14, hub_y), (cx + 14, hub_y), (cx + 24, 112)],
              fill=m["wall"])
    c.polygon([(cx - 18, hub_y + 4), (cx, hub_y - 14), (cx + 18, hub_y + 4)], fill=m["roof"])
    c.rrect(cx - 7, 94, cx + 7, 112, 4, fill=mix(m["roof"], "#000000", 0.3))
    c.circle(cx, 72, 5, fill=p["map"]["water"])
    turn = i * 180 / MILL_FRAMES
    for k in range(4):
        a = math.radians(turn + k * 90)
        ca, sa = math.cos(a), math.sin(a)
        tip = (cx + 44 * ca, hub_y + 44 * sa)
        c.stroke([(cx, hub_y), tip], m["trunk"], 4)
        # The sail sits on one side of its arm.
        nx, ny = -sa, ca
        sail = [(cx + 12 * ca, hub_y + 12 * sa), (cx + 42 * ca, hub_y + 42 * sa),
                (cx + 42 * ca + 14 * nx, hub_y + 42 * sa + 14 * ny),
                (cx + 14 * ca + 10 * nx, hub_y + 14 * sa + 10 * ny)]
        c.polygon(sail, fill="#ffffff" if k % 2 == 0 else p["kit"]["tab"]["bottom"])
    c.circle(cx, hub_y, 7, fill=p["kit"]["orange"]["bottom"])
    c.circle(cx, hub_y, 3, fill="#ffffff")
    return c.result()


# -- the buttons on the map -------------------------------------------------------------------


def icon_stopwatch(c, cx, cy, r, p):
    shapes.stopwatch(c, cx, cy + r * 0.12, r * 0.62, p, hand_angle=40)


def icon_cards(c, cx, cy, r, p):
    for dx, rot, fill, mark in [(-0.28, -12, "#ffffff", "?"), (0.26, 10, p["star"], "")]:
        x = cx + dx * r
        pts = [(x - r * 0.3, cy - r * 0.42), (x + r * 0.3, cy - r * 0.42),
               (x + r * 0.3, cy + r * 0.42), (x - r * 0.3, cy + r * 0.42)]
        c.polygon(rotate(pts, (x, cy), rot), fill=mix(fill, "#000000", 0.15))
        c.polygon(rotate([(a - 3, b - 3) for a, b in pts], (x, cy), rot), fill=fill)
        if mark:
            c.text(x - 3, cy - 2, mark, r * 0.55, p["kit"]["blue"]["bottom"])
        else:
            shapes.star(c, x - 3, cy - 3, r * 0.2, "#ffffff")


def icon_family(c, cx, cy, r, p):
    """A grown-up and a child cheek to cheek over a heart: games played together."""
    shapes.heart(c, cx, cy + r * 0.5, r * 0.8, "#ffffff", shine=False)
    kit.head(c, cx - r * 0.3, cy + r * 0.02, r * 0.34, p, True)
    kit.head(c, cx + r * 0.34, cy + r * 0.16, r * 0.26, p, False)


def icon_globe(c, cx, cy, r, p):
    gr = r * 0.6
    c.circle(cx, cy, gr, fill=p["map"]["water"])
    for dx, dy, w, h in [(-0.3, -0.3, 0.35, 0.25), (0.25, 0.1, 0.4, 0.3), (-0.2, 0.45, 0.3, 0.18)]:
        c.ellipse(cx + dx * gr, cy + dy * gr, w * gr, h * gr, fill=p["leaf"]["mid"])
    c.arc(cx, cy, gr, gr * 0.35, 0, 360, (255, 255, 255, 120), 2)
    c.circle(cx, cy, gr, outline="#ffffff", width=3)
    c.text(cx + gr * 0.72, cy + gr * 0.62, "字", r * 0.42, "#ffffff", stroke=3,
           stroke_fill=p["kit"]["orange"]["edge"])


MODES = [
    ("main_fanying", "fanying", "blue", icon_stopwatch),
    ("jingji", "jingji", "pink", icon_family),
    ("main_jiyi", "jiyi", "orange", icon_cards),
    ("main_shijie", "shijie", "green", icon_globe),
]


def mode_button(p, label, colour, icon):
    kt = p["kit"]
    col = kt[colour]
    w, h = MODE
    c = Canvas(w, h)
    cx, cy, r = w / 2, 44, 40
    c.ellipse(cx, cy + 6, r, r, fill=(30, 60, 20, 60))
    kit.icon_disc(c, cx, cy, r, col["bottom"], lambda cc, x, y, rr: icon(cc, x, y, rr, p))
    lw = 112
    c.rrect(cx - lw / 2, 76, cx + lw / 2, 108, 16, fill=col["base"])
    c.rrect(cx - lw / 2, 72, cx + lw / 2, 104, 16, fill="#ffffff")
    c.rrect(cx - lw / 2 + 4, 76, cx + lw / 2 - 4, 100, 12, fill=col["top"])
    c.text(cx, 87, label, c.fit_size(label, 22, lw - 16), "#ffffff", stroke=3,
           stroke_fill=col["edge"])
    return c.result()


def airship(p, t):
    kt = p["kit"]
    w, h = SHIP
    c = Canvas(w, h)
    c.shadow(lambda g: g.ellipse(100, 50, 88, 42, fill="#000000"), blur=4, offset=(0, 4),
             colour=(30, 60, 20, 60))
    # Tail fins, then the balloon with its stripes, then the basket on ropes.
    c.polygon([(30, 44), (4, 14), (16, 12), (44, 38)], fill=kt["blue"]["bottom"])
    c.polygon([(30, 56), (4, 86), (16, 88), (44, 62)], fill=kt["blue"]["bottom"])
    c.polygon([(30, 44), (8, 20), (16, 18), (40, 40)], fill=kt["blue"]["top"])
    c.ellipse(100, 50, 88, 42, fill=kt["orange"]["bottom"])
    c.ellipse(100, 44, 82, 34, fill=kt["orange"]["top"])
    c.ellipse(100, 50, 30, 41, fill=mix(kt["orange"]["top"], "#ffffff", 0.25))
    c.ellipse(70, 26, 30, 8, fill=(255, 255, 255, 110))
    for x in (76, 124):
        c.stroke([(x, 84), (x + (8 if x < 100 else -8), 104)], kt["bar_back"], 3)
    c.rrect(76, 100, 124, 124, 8, fill=p["map"]["trunk"])
    c.rrect(76, 100, 124, 106, 3, fill=mix(p["map"]["trunk"], "#ffffff", 0.3))
    c.stroke([(124, 112), (140, 112)], kt["lock_shackle"], 4)
    c.text(100, 48, t["chuzheng"], 28, "#ffffff", stroke=3, stroke_fill=kt["orange"]["edge"])
    return c.result()


def lock_picture(p, t):
    w, h = LOCK
    c = Canvas(w, h)
    c.circle(w / 2, 44, 40, fill=(255, 255, 255, 170))
    kit.lock(c, w / 2, 38, 48, p)
    c.rrect(4, 80, w - 4, 102, 11, fill=(90, 110, 130, 170))
    c.text(w / 2, 90, t["locked"], c.fit_size(t["locked"], 16, w - 14), "#ffffff")
    return c.result()


# -- the status bar, the role panel and the back bar ------------------------------------------


REVIEW = (160, 88)


def review_badge(p, t):
    """The hub's review badge: "复习" on an orange pill, a white disc at its right end that the
    game writes the number of reviews on."""
    col = p["kit"]["orange"]
    w, h = REVIEW
    c = Canvas(w, h)
    c.rrect(4, 10, w - 4, h - 2, 36, fill=col["base"])
    c.rrect(4, 4, w - 4, h - 8, 36, fill="#ffffff")
    c.rrect(10, 10, w - 10, h - 14, 30, fill=col["top"])
    c.text(60, 40, t["review"], c.fit_size(t["review"], 32, 84), "#ffffff", stroke=4,
           stroke_fill=col["edge"])
    # The disc's centre, (124, 40) of 160 x 88, is where the game writes the number.
    c.circle(124, 40, 26, fill="#ffffff")
    return c.result()


def status_bar(p, t):
    kt = p["kit"]
    c = Canvas(480, 88)
    c.shadow(lambda g: g.rrect(40, 8, 476, 80, 36, fill="#000000"), blur=3, offset=(0, 3),
             colour=(30, 50, 20, 80))
    c.rrect(40, 8, 476, 80, 36, fill="#ffffff")
    kit.gradient_fill(c, lambda g: g.rrect(46, 14, 470, 74, 30, fill="#ffffff"),
                      [(0, kt["blue"]["top"]), (1, kt["blue"]["bottom"])], (46, 14, 470, 74))
    c.rrect(70, 18, 440, 30, 6, fill=(255, 255, 255, 70))
    # A star before the level, a heart before the happiness points.
    kit.star_icon(c, 150, 44, 22, p)
    c.text(150, 47, t["level"], 13, kt["orange"]["edge"])
    c.rrect(172, 26, 226, 62, 14, fill=(0, 40, 110, 70))
    kit.heart_icon(c, 262, 46, 20, p)
    c.rrect(290, 26, 410, 62, 14, fill=(0, 40, 110, 70))
    return c.result()


def tab_button(p, label, pressed):
    return kit.pill(160, 68, label, p["kit"]["tab"], pressed=pressed)


def attribute_cell(p, key, label):
    kt = p["kit"]
    colours = {"zuonao": "#ff8a65", "younao": "#ba68c8", "shuli": "#4d9bff", "wenyi": "#ff6fa5",
               "jiaoliu": "#4fc3a1", "jiyi": "#ffb23e", "shiziliang": "#7cc44d"}
    marks = {"zuonao": "左", "younao": "右", "shuli": "数", "wenyi": "艺", "jiaoliu": "交",
             "jiyi": "记", "shiziliang": "字"}
    c = Canvas(264, 76)
    c.rrect(2, 8, 262, 76, 30, fill=mix(kt["card_edge"], "#000000", 0.08))
    c.rrect(2, 4, 262, 72, 30, fill="#ffffff")
    colour = colours[key]

    def mark(cc, x, y, r):
        cc.text(x, y - 1, marks[key], r * 1.05, "#ffffff", stroke=2,
                stroke_fill=mix(colour, "#000000", 0.3))

    kit.icon_disc(c, 36, 37, 28, colour, mark)
    c.text(104, 37, label, 26, kt["text"])
    c.rrect(146, 16, 254, 60, 20, fill=mix(kt["card"], kt["card_edge"], 0.35))
    return c.result()


def cheer_cell(p, t):
    """Fills the eighth place of the attributes: the sprout buddy cheering the child on."""
    kt = p["kit"]
    c = Canvas(264, 76)
    c.rrect(2, 8, 262, 76, 30, fill=mix(kt["card_edge"], "#000000", 0.08))
    c.rrect(2, 4, 262, 72, 30, fill=mix(kt["card"], p["leaf"]["light"], 0.25))
    shapes.buddy(c, 40, 44, 18, p)
    c.text(156, 37, t["cheer"], 26, p["leaf"]["dark"])
    return c.result()


def panel_back(p, t):
    kt = p["kit"]
    w, h = 600, 840
    c = kit.card(w, h, p)
    # The head's round frame and the bar's slot, where the layout puts them.
    hx, hy = 116, 840 - 2 * 320
    c.circle(hx, hy, 74, fill=kt["card_edge"])
    c.rrect(198, hy - 74, 218, hy + 74, 10, fill=kt["bar_back"])
    for label, y in ((t["level"], 314), (t["exp"], 290)):
        yy = 840 - 2 * y
        c.rrect(236, yy - 20, 312, yy + 20, 18, fill=kt["tab"]["bottom"])
        c.text(274, yy - 1, label, 24, kt["text"])
    c.rrect(40, 300, w - 40, 306, 3, fill=kt["card_edge"])
    c.rrect(40, 706, w - 40, 712, 3, fill=kt["card_edge"])
    return c.result()


def exp_bar(p):
    kt = p["kit"]
    c = Canvas(140, 20)
    c.rrect(0, 0, 140, 20, 10, fill=kt["bar_fill"])
    c.rrect(6, 3, 134, 8, 3, fill=kt["bar_shine"])
    return c.result()


def backpack(p, t):
    kt = p["kit"]
    c = Canvas(540, 370)
    for row in range(2):
        for col in range(4):
            x, y = 30 + col * 124, 20 + row * 124
            c.rrect(x, y + 6, x + 108, y + 112, 22, fill=mix(kt["card_edge"], "#000000", 0.1))
            c.rrect(x, y, x + 108, y + 106, 22, fill=mix(kt["card"], kt["card_edge"], 0.3))
            c.rrect(x + 10, y + 10, x + 98, y + 96, 16, fill="#ffffff")
    c.text(270, 320, t["backpack"], 28, kt["soft_text"])
    return c.result()


def treasure_map(p, t):
    kt = p["kit"]
    m = p["map"]
    c = Canvas(540, 370)
    paper = [(40, 20), (500, 10), (520, 280), (30, 290)]
    c.polygon([(x + 4, y + 8) for x, y in paper], fill=mix(p["soil"]["side"], "#ffffff", 0.2))
    c.polygon(paper, fill=mix(m["sand"], "#ffffff", 0.2))
    c.curve([(90, 230), (200, 120), (330, 240), (430, 90)], mix(p["soil"]["side"], "#ffffff", 0.3),
            8)
    c.ellipse(150, 110, 50, 30, fill=m["water"])
    tree(c, 380, 230, 60, p, False)
    for d in (-1, 1):
        c.stroke([(430 - 18, 90 - 18 * d), (430 + 18, 90 + 18 * d)], p["people"]["flag"], 8)
    c.text(270, 330, t["treasure"], 28, kt["soft_text"])
    return c.result()


def fruit_tag(p, t):
    kt = p["kit"]
    c = Canvas(168, 68)
    c.rrect(2, 6, 166, 66, 28, fill=mix(kt["card_edge"], "#000000", 0.1))
    c.rrect(2, 2, 166, 62, 28, fill="#ffffff")
    kit.fruit_icon(c, 36, 32, 22, p)
    c.text(108, 32, t["fruit"], 26, kt["text"])
    return c.result()


def build_map(ctx):
    p = ctx.data("palette.json")
    frames = {"menunj.png": hub_map(p), "menu_yun.png": cloud_picture(p)}
    for i in range(MILL_FRAMES):
        frames["54400%02d.png" % i] = windmill_frame(p, i)
    texture, plist = sheet.build(frames, "menumain.png")
    ctx.save_png(texture, "GameResHD/menumain.png")
    ctx.save_plist(plist, "GameResHD/menumain.plist")


def build_buttons(ctx):
    p = ctx.data("palette.json")
    t = ctx.data("texts.json")["hub"]
    for name, key, colour, icon in MODES:
        img = mode_button(p, t[key], colour, icon)
        ctx.save_png(img, f"GameResHD/{name}.png")
        ctx.save_png(kit.grey(img), f"GameResHD/{name}1.png")
    ctx.save_png(airship(p, t), "GameResHD/chuzheng.png")
    ctx.save_png(lock_picture(p, t), "GameResHD/suo.png")
    ctx.save_png(review_badge(p, t), "GameResHD/fuxi.png")


def build_bars(ctx):
    p = ctx.data("palette.json")
    texts = ctx.data("texts.json")
    t = texts["role_panel"]
    kt = p["kit"]
    ctx.save_png(status_bar(p, texts["status_bar"]), "GameResHD/MainMenu_1/bar.png")
    ctx.save_png(kit.portrait(104, p, False), "GameResHD/MainMenu_1/man.png")
    ctx.save_png(kit.portrait(104, p, True), "GameResHD/MainMenu_1/woman.png")
    ctx.save_png(kit.round_button(56, kt["orange"], "person"), "GameResHD/MainMenu_1/role_btn.png")
    ctx.save_png(kit.round_button(56, kt["orange"], "person", True),
                 "GameResHD/MainMenu_1/role_btn_on.png")

    ctx.save_png(panel_back(p, t), "GameResHD/hhlldd_1/bj.png")
    for name, label in t["tabs"].items():
        ctx.save_png(tab_button(p, label, False), f"GameResHD/hhlldd_1/{name}.png")
        ctx.save_png(tab_button(p, label, True), f"GameResHD/hhlldd_1/{name}_on.png")
    ctx.save_png(kit.round_button(68, kt["red"], "close"), "GameResHD/hhlldd_1/zhu_back.png")
    ctx.save_png(kit.round_button(68, kt["red"], "close", True),
                 "GameResHD/hhlldd_1/zhu_back_on.png")
    ctx.save_png(kit.portrait(130, p, False), "GameResHD/hhlldd_1/man130.png")
    ctx.save_png(kit.portrait(130, p, True), "GameResHD/hhlldd_1/woman130.png")
    ctx.save_png(exp_bar(p), "GameResHD/hhlldd_1/lv02.png")
    for key, label in t["attributes"].items():
        ctx.save_png(attribute_cell(p, key, label), f"GameResHD/hhlldd_1/sx_{key}.png")
    ctx.save_png(cheer_cell(p, t), "GameResHD/hhlldd_1/sx_jiayou.png")
    ctx.save_png(backpack(p, t), "GameResHD/hhlldd_1/beibao.png")
    ctx.save_png(treasure_map(p, t), "GameResHD/hhlldd_1/baotu.png")
    ctx.save_png(fruit_tag(p, t), "GameResHD/hhlldd_1/lumo.png")
    ctx.save_png(kit.pill(220, 80, t["share"], kt["blue"]), "GameResHD/hhlldd_1/fenxiang.png")
    ctx.save_png(kit.pill(220, 80, t["share"], kt["blue"], pressed=True),
                 "GameResHD/hhlldd_1/fenxiang_on.png")

    back = texts["back_bar"]["back"]
    ctx.save_png(kit.pill(104, 80, back, kt["orange"]), "GameResHD/Menuback_1/back.png")
    ctx.save_png(kit.pill(104, 80, back, kt["orange"], pressed=True),
                 "GameResHD/Menuback_1/back_on.png")


MODE_OUTPUTS = [f"GameResHD/{name}{suffix}.png" for name, *_ in MODES for suffix in ("", "1")]
TABS = ["shuxingbtn", "beibaobtn", "baotubtn"]
ATTRIBUTES = ["zuonao", "younao", "shuli", "wenyi", "jiaoliu", "jiyi", "shiziliang"]
BAR_OUTPUTS = (
    [f"GameResHD/MainMenu_1/{n}.png" for n in ("bar", "man", "woman", "role_btn", "role_btn_on")]
    + [f"GameResHD/hhlldd_1/{n}.png" for n in
       ["bj", "zhu_back", "zhu_back_on", "man130", "woman130", "lv02", "beibao", "baotu", "lumo",
        "fenxiang", "fenxiang_on"] + TABS + [t + "_on" for t in TABS]
       + ["sx_" + a for a in ATTRIBUTES + ["jiayou"]]]
    + ["GameResHD/Menuback_1/back.png", "GameResHD/Menuback_1/back_on.png"])

RECIPES = [
    Recipe("hub_map", ["GameResHD/menumain.png", "GameResHD/menumain.plist"], build_map,
           data=["palette.json"]),
    Recipe("hub_buttons",
           MODE_OUTPUTS + ["GameResHD/chuzheng.png", "GameResHD/suo.png", "GameResHD/fuxi.png"],
           build_buttons, data=["palette.json", "texts.json"]),
    Recipe("hub_bars", BAR_OUTPUTS, build_bars, data=["palette.json", "texts.json"]),
]
