"""A supersampled drawing surface: recipes draw in final pixels, edges come out smooth.

Everything is drawn at `scale` times the final size and shrunk once at the end. An opaque
canvas blends translucent paint directly; a transparent one paints translucent shapes on a
scratch layer and composites it, so alpha adds up the way it looks.
"""

import math

from PIL import Image, ImageDraw, ImageFilter

from . import fonts


def rgba(colour, alpha=None):
    """Accepts "#rrggbb", "#rrggbbaa" or a tuple; `alpha` (0..1) overrides the alpha."""
    if isinstance(colour, str):
        h = colour.lstrip("#")
        c = tuple(int(h[i : i + 2], 16) for i in range(0, len(h), 2))
    else:
        c = tuple(colour)
    if len(c) == 3:
        c = c + (255,)
    if alpha is not None:
        c = c[:3] + (round(255 * alpha),)
    return c


def mix(a, b, t):
    a, b = rgba(a), rgba(b)
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(4))


def bezier(points, steps=48):
    """Points along a Bezier curve of any degree (de Casteljau)."""
    out = []
    for i in range(steps + 1):
        t = i / steps
        pts = list(points)
        while len(pts) > 1:
            pts = [
                (p[0] + (q[0] - p[0]) * t, p[1] + (q[1] - p[1]) * t) for p, q in zip(pts, pts[1:])
            ]
        out.append(pts[0])
    return out


def rotate(points, centre, degrees):
    a = math.radians(degrees)
    ca, sa = math.cos(a), math.sin(a)
    cx, cy = centre
    return [(cx + (x - cx) * ca - (y - cy) * sa, cy + (x - cx) * sa + (y - cy) * ca)
            for x, y in points]


class Canvas:
    def __init__(self, width, height, background=None, scale=2):
        self.width, self.height, self.k = width, height, scale
        self.opaque = background is not None
        if self.opaque:
            self.image = Image.new("RGB", (width * scale, height * scale), rgba(background)[:3])
        else:
            self.image = Image.new("RGBA", (width * scale, height * scale), (0, 0, 0, 0))
        self.draw = ImageDraw.Draw(self.image, "RGBA")

    # -- plumbing ---------------------------------------------------------------------------

    def _s(self, v):
        return v * self.k

    def _pts(self, points):
        return [(x * self.k, y * self.k) for x, y in points]

    def _box(self, box):
        return [v * self.k for v in box]

    def _paint(self, fn, *colours):
        translucent = any(c is not None and rgba(c)[3] < 255 for c in colours)
        if self.opaque or not translucent:
            fn(self.draw)
            return
        layer = Image.new("RGBA", self.image.size, (0, 0, 0, 0))
        fn(ImageDraw.Draw(layer))
        self.image.alpha_composite(layer)

    def _ink(self, c):
        return None if c is None else rgba(c)

    # -- fills ------------------------------------------------------------------------------

    def vgradient(self, stops, box=None):
        """Vertical gradient through (position 0..1, colour) stops over `box` (default all)."""
        x0, y0, x1, y1 = self._box(box) if box else (0, 0, *self.image.size)
        h = max(1, int(y1 - y0))
        stops = [(p, rgba(c)) for p, c in stops]
        column = Image.new("RGBA", (1, h))
        px = column.load()
        for y in range(h):
            t = y / max(1, h - 1)
            for (p0, c0), (p1, c1) in zip(stops, stops[1:]):
                if p0 <= t <= p1:
                    px[0, y] = mix(c0, c1, (t - p0) / max(1e-9, p1 - p0))
                    break
            else:
                px[0, y] = stops[0][1] if t < stops[0][0] else stops[-1][1]
        strip = column.resize((int(x1 - x0), h))
        if self.opaque:
            self.image.paste(strip.convert("RGB"), (int(x0), int(y0)), strip)
        else:
            self.image.alpha_composite(strip, (int(x0), int(y0)))

    def radial_glow(self, cx, cy, radius, colour, strength=1.0):
        """A soft round glow fading from `colour` at the centre to nothing at `radius`."""
        r = int(self._s(radius))
        size = 2 * r
        # Pillow's gradient reads 181 at the middle of an edge, i.e. at the circle's radius.
        mask = Image.radial_gradient("L").resize((size, size))
        mask = mask.point(lambda v: int(255 * strength * max(0.0, 1 - v / 181) ** 2))
        spot = Image.new("RGBA", (size, size), rgba(colour))
        spot.putalpha(mask)
        self.composite(spot, self._s(cx) - r, self._s(cy) - r)

    def composite(self, layer, x, y):
        """Paste an RGBA layer at supersampled coordinates, honouring its alpha."""
        x, y = int(round(x)), int(round(y))
        if self.opaque:
            self.image.paste(layer.convert("RGB"), (x, y), layer)
        else:
            full = Image.new("RGBA", self.image.size, (0, 0, 0, 0))
            full.paste(layer, (x, y))
            self.image.alpha_composite(full)

    # -- shapes -----------------------------------------------------------------------------

    def ellipse(self, cx, cy, rx, ry, fill=None, outline=None, width=0):
        box = self._box((cx - rx, cy - ry, cx + rx, cy + ry))
        self._paint(
            lambda d: d.ellipse(box, fill=self._ink(fill), outline=self._ink(outline),
                                width=int(self._s(width))),
            fill, outline)

    def circle(self, cx, cy, r, fill=None, outline=None, width=0):
        self.ellipse(cx, cy, r, r, fill, outline, width)

    def rrect(self, x0, y0, x1, y1, radius, fill=None, outline=None, width=0):
        box = self._box((x0, y0, x1, y1))
        self._paint(
            lambda d: d.rounded_rectangle(box, radius=self._s(radius), fill=self._ink(fill),
                                          outline=self._ink(outline), width=int(self._s(width))),
            fill, outline)

    def polygon(self, points, fill=None, outline=None, width=0):
        pts = self._pts(points)
        self._paint(
            lambda d: d.polygon(pts, fill=self._ink(fill), outline=self._ink(outline),
                                width=int(self._s(width))),
            fill, outline)

    def pieslice(self, cx, cy, r, start, end, fill):
        box = self._box((cx - r, cy - r, cx + r, cy + r))
        self._paint(lambda d: d.pieslice(box, start, end, fill=self._ink(fill)), fill)

    def arc(self, cx, cy, rx, ry, start, end, colour, width):
        box = self._box((cx - rx, cy - ry, cx + rx, cy + ry))
        self._paint(lambda d: d.arc(box, start, end, fill=self._ink(colour),
                                    width=int(self._s(width))), colour)

    def stroke(self, points, colour, width):
        """A thick polyline with round ends and joints: one quad per segment, a disc per vertex."""
        pts = self._pts(points)
        half = self._s(width) / 2
        ink = self._ink(colour)

        def fn(d):
            for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
                length = math.hypot(x1 - x0, y1 - y0)
                if length == 0:
                    continue
                nx, ny = -(y1 - y0) / length * half, (x1 - x0) / length * half
                d.polygon([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny),
                           (x0 - nx, y0 - ny)], fill=ink)
            for x, y in pts:
                d.ellipse((x - half, y - half, x + half, y + half), fill=ink)

        self._paint(fn, colour)

    def curve(self, control, colour, width, steps=48):
        self.stroke(bezier(control, steps), colour, width)

    def shadow(self, paint, blur=8, offset=(0, 6), colour=(0, 0, 0, 60)):
        """Draw `paint(canvas)` as a blurred, offset silhouette in `colour` under what follows."""
        ghost = Canvas(self.width, self.height, None, self.k)
        paint(ghost)
        alpha = ghost.image.getchannel("A").filter(ImageFilter.GaussianBlur(self._s(blur)))
        c = rgba(colour)
        alpha = alpha.point(lambda v: v * c[3] // 255)
        layer = Image.new("RGBA", self.image.size, c[:3] + (0,))
        layer.putalpha(alpha)
        self.composite(layer, self._s(offset[0]), self._s(offset[1]))

    # -- text -------------------------------------------------------------------------------

    def text_width(self, text, size, weight="bold"):
        return fonts.font(weight, int(self._s(size))).getlength(text) / self.k

    def fit_size(self, text, size, max_width, weight="bold"):
        while size > 8 and self.text_width(text, size, weight) > max_width:
            size -= 1
        return size

    def text(self, x, y, text, size, fill, weight="bold", anchor="mm", stroke=0, stroke_fill=None):
        f = fonts.font(weight, int(self._s(size)))
        pos = (self._s(x), self._s(y))
        self._paint(
            lambda d: d.text(pos, text, font=f, fill=self._ink(fill), anchor=anchor,
                             stroke_width=int(self._s(stroke)),
                             stroke_fill=self._ink(stroke_fill) if stroke_fill else None),
            fill, stroke_fill)

    # -- result -----------------------------------------------------------------------------

    def result(self):
        img = self.image.resize((self.width, self.height), Image.LANCZOS)
        return img.convert("RGBA")
