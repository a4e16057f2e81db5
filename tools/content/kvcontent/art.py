"""Placeholder art: panels, slices, icons, pieces, figures and backgrounds drawn with Pillow.

Everything is drawn at four times the size and scaled down, which gives smooth edges without
any randomness, so the same call always gives the same pixels.
"""

import math
import os
import random
from functools import lru_cache

from PIL import Image, ImageDraw, ImageFilter, ImageFont

from .errors import ContentError

FONT_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
FONT_EMOJI = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"
SS = 4  # supersampling factor


def _need(path):
    if not os.path.exists(path):
        raise ContentError(path, "missing source (install the Debian font package that provides it)")
    return path


@lru_cache(maxsize=64)
def font(size):
    return ImageFont.truetype(_need(FONT_BOLD), max(6, int(size)))


@lru_cache(maxsize=1)
def _emoji_font():
    return ImageFont.truetype(_need(FONT_EMOJI), 109)


@lru_cache(maxsize=256)
def _emoji_raw(ch):
    im = Image.new("RGBA", (160, 160), (0, 0, 0, 0))
    ImageDraw.Draw(im).text((10, 10), ch, font=_emoji_font(), embedded_color=True)
    box = im.getbbox()
    if box is None:
        raise ContentError(FONT_EMOJI, f"no picture for {ch!r}")
    return im.crop(box)


def emoji(ch, size):
    """The emoji scaled to fit a size x size square, centred."""
    raw = _emoji_raw(ch)
    scale = size / max(raw.size)
    w, h = max(1, round(raw.size[0] * scale)), max(1, round(raw.size[1] * scale))
    out = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    out.alpha_composite(raw.resize((w, h), Image.LANCZOS), ((size - w) // 2, (size - h) // 2))
    return out


def rgb(c, a=255):
    return (c[0], c[1], c[2], a)


def shade(c, f):
    """Lighter (f > 1) or darker (f < 1) version of a colour."""
    if f >= 1:
        return tuple(min(255, int(v + (255 - v) * (f - 1))) for v in c[:3])
    return tuple(int(v * f) for v in c[:3])


class Canvas:
    """A supersampled drawing surface of w x h final pixels."""

    def __init__(self, w, h, bg=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.img = Image.new("RGBA", (w * SS, h * SS), bg)
        self.d = ImageDraw.Draw(self.img)

    def s(self, *v):
        return [x * SS for x in v]

    def _draw(self, fill, fn):
        # ImageDraw replaces pixels; a translucent fill must blend, so it goes through a layer.
        if fill is not None and len(fill) == 4 and fill[3] < 255:
            layer = Image.new("RGBA", self.img.size, (0, 0, 0, 0))
            fn(ImageDraw.Draw(layer))
            self.img.alpha_composite(layer)
        else:
            fn(self.d)

    def rrect(self, x0, y0, x1, y1, r, fill, outline=None, width=0):
        self._draw(fill, lambda d: d.rounded_rectangle(self.s(x0, y0, x1 - 1, y1 - 1), radius=r * SS, fill=fill,
                                                       outline=outline, width=int(width * SS)))

    def ellipse(self, x0, y0, x1, y1, fill, outline=None, width=0):
        self._draw(fill, lambda d: d.ellipse(self.s(x0, y0, x1, y1), fill=fill, outline=outline, width=int(width * SS)))

    def poly(self, pts, fill, outline=None):
        self._draw(fill, lambda d: d.polygon([(x * SS, y * SS) for x, y in pts], fill=fill, outline=outline))

    def line(self, pts, fill, width):
        self.d.line([(x * SS, y * SS) for x, y in pts], fill=fill, width=int(width * SS), joint="curve")

    def text(self, cx, cy, txt, size, fill=(255, 255, 255, 255), stroke=(40, 30, 20, 255)):
        f = font(size * SS)
        sw = max(1, int(size * SS / 8))
        self.d.text((cx * SS, cy * SS), txt, font=f, fill=fill, anchor="mm", stroke_width=sw,
                    stroke_fill=stroke)

    def paste(self, im, x, y):
        big = im.resize((im.size[0] * SS, im.size[1] * SS), Image.NEAREST)
        self.img.alpha_composite(big, (int(x * SS), int(y * SS)))

    def done(self):
        return self.img.resize((self.w, self.h), Image.LANCZOS)


def fit_text(txt, w, h, max_size=None):
    """A font size at which txt fits into w x h."""
    size = max_size or h
    while size > 6:
        box = font(size).getbbox(txt)
        if box[2] - box[0] <= w and box[3] - box[1] <= h:
            return size
        size -= 1
    return 6


def label(c, txt, x0, y0, x1, y1, max_size=None, fill=(255, 255, 255, 255)):
    if not txt:
        return
    size = fit_text(txt, x1 - x0, y1 - y0, max_size)
    c.text((x0 + x1) / 2, (y0 + y1) / 2, txt, size, fill=fill)


# ---- simple pictures -----------------------------------------------------------------------

def panel(w, h, fill, txt="", radius=None, border=None):
    c = Canvas(w, h)
    r = radius if radius is not None else min(w, h) / 5
    b = border or shade(fill, 0.55)
    bw = max(1.5, min(w, h) / 20)
    c.rrect(0, 0, w, h, r, rgb(b))
    c.rrect(bw, bw, w - bw, h - bw, max(0, r - bw), rgb(fill))
    c.rrect(bw * 2, bw * 2, w - bw * 2, h / 2, max(0, r - bw * 2), rgb(shade(fill, 1.25), 90))
    label(c, txt, bw * 3, bw * 2, w - bw * 3, h - bw * 2, max_size=h / 3)
    return c.done()


def icon(w, h, glyph=None, fill=None, txt="", disc=True):
    """A round badge with an emoji (or a short text) on it."""
    c = Canvas(w, h)
    m = min(w, h)
    cx, cy = w / 2, h / 2
    if fill is not None and disc:
        c.ellipse(cx - m / 2 + 1, cy - m / 2 + 1, cx + m / 2 - 1, cy + m / 2 - 1, rgb(shade(fill, 0.55)))
        c.ellipse(cx - m / 2 + m / 14, cy - m / 2 + m / 14, cx + m / 2 - m / 14, cy + m / 2 - m / 14, rgb(fill))
    if glyph:
        size = int(m * (0.68 if fill is not None and disc else 0.92))
        c.paste(emoji(glyph, size), cx - size / 2, cy - size / 2)
    elif txt:
        label(c, txt, w * 0.12, h * 0.2, w * 0.88, h * 0.8)
    if txt and glyph and h >= 48:
        label(c, txt, 0, h * 0.74, w, h, max_size=h / 5)
    return c.done()


def emblem(w, h, glyph, outline=(255, 250, 238)):
    """A picture standing free with a light rim: its silhouette (an undiscovered resource, a crest
    not yet won) still shows what it is, where a badge's disc would show a plain circle."""
    m = min(w, h)
    rim = max(1.0, m / 28)
    size = int(m - 2 * rim - 2)
    # The rim is grown on a supersampled mask so that it stays round.
    g = emoji(glyph, size * SS)
    at = (int((w - size) / 2 * SS), int((h - size) / 2 * SS))
    mask = Image.new("L", (w * SS, h * SS), 0)
    mask.paste(g.getchannel("A"), at)
    mask = mask.filter(ImageFilter.GaussianBlur(rim * SS * 0.6)).point(lambda a: 255 if a > 12 else 0)
    big = Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))
    big.paste(Image.new("RGBA", big.size, rgb(outline)), (0, 0), mask)
    big.alpha_composite(g, at)
    return big.resize((w, h), Image.LANCZOS)


def glow(w, h, color, rays=0):
    """A soft radial light, optionally with rays (level-up, discovery)."""
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    px = img.load()
    cx, cy = (w - 1) / 2, (h - 1) / 2
    for y in range(h):
        for x in range(w):
            dx, dy = (x - cx) / (w / 2), (y - cy) / (h / 2)
            d = math.hypot(dx, dy)
            a = max(0.0, 1 - d) ** 1.6
            if rays:
                ang = math.atan2(dy, dx)
                a *= 0.35 + 0.65 * max(0.0, math.cos(ang * rays)) ** 3
            px[x, y] = (color[0], color[1], color[2], int(255 * a))
    return img


def water_band(img, height):
    """A shore along the bottom edge: sand, then water with waves, `height` pixels at its deepest."""
    w, h = img.size
    c = Canvas(w, h)
    sand = [(0, h)]
    water = [(0, h)]
    for x in range(0, w + 16, 16):
        wave = 6 * math.sin(x / 70) + 4 * math.sin(x / 23 + 1)
        sand.append((x, h - height - 10 + wave))
        water.append((x, h - height + wave))
    sand.append((w, h))
    water.append((w, h))
    c.poly(sand, rgb((236, 214, 160)))
    c.poly(water, rgb((92, 170, 215)))
    for y in range(h - height + 22, h, 26):
        for x in range(-20, w, 64):
            off = ((y // 26) % 2) * 32
            c.line([(x + off, y), (x + off + 14, y - 5), (x + off + 28, y)], rgb((170, 215, 240)), 2.5)
    img.alpha_composite(c.done())


def background(w, h, top, bottom, txt="", pattern=None, opaque=True, water=0):
    img = Image.new("RGBA", (w, h))
    d = ImageDraw.Draw(img)
    for y in range(h):
        t = y / max(1, h - 1)
        d.line([(0, y), (w, y)], fill=tuple(int(top[i] * (1 - t) + bottom[i] * t) for i in range(3)) + (255,))
    if pattern == "grass":
        # Meadow: soft lighter and darker patches, then tufts of grass and a few flowers.
        rnd = random.Random(w * 7 + h)  # fixed seed: the same picture every run
        patches = Image.new("RGBA", (w, h), (0, 0, 0, 0))
        pd = ImageDraw.Draw(patches)
        for i in range(w * h // 20000):
            x, y = rnd.random() * w, rnd.random() * h
            r = 40 + rnd.random() * 90
            col = shade(bottom, 1.12) if i % 2 else shade(bottom, 0.9)
            pd.ellipse([x - r, y - r * 0.6, x + r, y + r * 0.6], fill=rgb(col, 90))
        img.alpha_composite(patches)
        d = ImageDraw.Draw(img)
        for i in range(0, w * h // 1400):
            x, y = rnd.random() * w, rnd.random() * h
            g = rgb(shade(bottom, 0.78))
            d.line([(x, y), (x - 2, y - 5)], fill=g, width=1)
            d.line([(x + 2, y), (x + 3, y - 6)], fill=g, width=1)
        for i in range(0, w * h // 12000):
            x, y = rnd.random() * w, rnd.random() * h
            d.ellipse([x - 2, y - 2, x + 2, y + 2], fill=rgb([(250, 250, 250), (250, 220, 90), (240, 150, 170)][i % 3]))
    elif pattern == "waves":
        for y in range(20, h, 36):
            for x in range(-20, w, 60):
                off = (y // 36 % 2) * 30
                d.arc([x + off, y, x + off + 40, y + 16], 200, 340, fill=rgb(shade(top, 1.3)), width=3)
    elif pattern == "rock":
        rnd = random.Random(w * 11 + h)
        for i in range(0, w * h // 2500):
            x, y = rnd.random() * w, rnd.random() * h
            r = 6 + rnd.random() * 9
            d.ellipse([x - r, y - r * 0.7, x + r, y + r * 0.7], fill=rgb(shade(bottom, 0.85)))
    if water:
        water_band(img, water)
    if txt:
        c = Canvas(w, h)
        label(c, txt, w * 0.2, h * 0.42, w * 0.8, h * 0.58, max_size=h / 12)
        txt_img = c.done()
        txt_img.putalpha(txt_img.getchannel("A").point(lambda a: a * 2 // 3))
        img.alpha_composite(txt_img)
    return img.convert("RGB").convert("RGBA") if opaque else img


# ---- slices that join without seams --------------------------------------------------------
# A slice family shares one profile: the colour at distance d from the outer edge. A corner
# uses the distance to a rounded outline, an edge the plain distance, so that where they meet
# the rows of pixels are identical.

def profile(fill, border, thickness):
    light = shade(fill, 1.18)

    def at(d):
        if d < 0:
            return (0, 0, 0, 0)
        if d < thickness * 0.55:
            return rgb(border)
        if d < thickness * 0.8:
            return rgb(light)
        return rgb(fill)
    return at


def _aa(prof, d):
    # Average a few sub-positions: soft edges without breaking the join.
    acc = [0, 0, 0, 0]
    for k in range(4):
        col = prof(d - 0.375 + k * 0.25)
        for i in range(4):
            acc[i] += col[i]
    return tuple(v // 4 for v in acc)


def slice_corner(size, prof, radius=None):
    r = size * 0.8 if radius is None else radius
    img = Image.new("RGBA", (size, size))
    px = img.load()
    for y in range(size):
        for x in range(size):
            fx, fy = x + 0.5, y + 0.5
            if fx < r and fy < r:
                d = r - math.hypot(r - fx, r - fy)
            else:
                d = min(fx, fy)
            px[x, y] = _aa(prof, d)
    return img


def slice_edge(length, size, prof):
    """Top edge: outer side up, the profile runs downwards."""
    img = Image.new("RGBA", (length, size))
    px = img.load()
    for y in range(size):
        col = _aa(prof, y + 0.5)
        for x in range(length):
            px[x, y] = col
    return img


def slice_side(size, length, prof):
    """Left edge of a six-piece panel: outer side left."""
    return slice_edge(length, size, prof).transpose(Image.TRANSPOSE)


def slice_centre(w, h, fill):
    return Image.new("RGBA", (w, h), rgb(fill))


def bar_cap(w, h, prof, left=True):
    """End cap of a horizontal strip: round on the outer side, joins the middle flat."""
    img = Image.new("RGBA", (w, h))
    px = img.load()
    r = h / 2
    for y in range(h):
        for x in range(w):
            fx, fy = x + 0.5, y + 0.5
            dy = min(fy, h - fy)
            if fx < r:
                d = r - math.hypot(r - fx, r - fy) if abs(r - fy) < r else -1
            else:
                d = dy
            px[x, y] = _aa(prof, d)
    return img if left else img.transpose(Image.FLIP_LEFT_RIGHT)


def bar_middle(w, h, prof):
    img = Image.new("RGBA", (w, h))
    px = img.load()
    for y in range(h):
        col = _aa(prof, min(y + 0.5, h - y - 0.5))
        for x in range(w):
            px[x, y] = col
    return img


# ---- figures -------------------------------------------------------------------------------

def building(w, h, wall, roof, kind="house", glyph=None, layer="all"):
    """A building by kind; layer "base" leaves the roof out, "roof" draws only the roof in grey.
    For walls painted apart, "wall" is the plain wall body in grey and "trim" the base without it."""
    c = Canvas(w, h)
    if layer == "roof":
        wall, roof = (255, 255, 255), (235, 235, 235)
    edge = rgb(shade(wall, 0.6))
    if kind == "sign":
        return _signpost(c, w, h, wall, roof, layer)
    body = {"house": (0.18, 0.45, 0.82), "hall": (0.08, 0.5, 0.92), "tower": (0.32, 0.3, 0.68),
            "castle": (0.12, 0.42, 0.88), "hut": (0.22, 0.55, 0.78), "barn": (0.14, 0.45, 0.86)}[kind]
    x0, y0, x1 = w * body[0], h * body[1], w * body[2]
    y1 = h * 0.95
    if layer == "wall":
        # Light grey, so the tint reads as the chosen colour and white stays a little shaded.
        c.rrect(x0, y0, x1, y1, w * 0.02, rgb((240, 240, 240)))
        return c.done()
    if layer != "roof":
        c.rrect(x0, y0, x1, y1, w * 0.02, None if layer == "trim" else rgb(wall), outline=edge, width=w / 60)
        if kind == "castle":
            for tx in (0.04, 0.76):
                c.rrect(w * tx, h * 0.3, w * (tx + 0.2), y1, 2, rgb(shade(wall, 0.92)), outline=edge, width=w / 60)
                for k in range(3):
                    c.rrect(w * (tx + 0.005 + k * 0.07), h * 0.24, w * (tx + 0.055 + k * 0.07), h * 0.31, 1, rgb(shade(wall, 0.92)), outline=edge, width=w / 80)
            for k in range(6):
                c.rrect(w * (0.14 + k * 0.125), h * 0.36, w * (0.2 + k * 0.125), h * 0.43, 1, rgb(wall), outline=edge, width=w / 80)
        if kind == "hall":
            for k in range(4):
                cx = w * (0.2 + k * 0.2)
                c.rrect(cx - w * 0.03, h * 0.55, cx + w * 0.03, y1, 2, rgb(shade(wall, 1.15)), outline=edge, width=w / 90)
        door_w = 0.09 if kind != "barn" else 0.16
        c.rrect(w * (0.5 - door_w), h * 0.7, w * (0.5 + door_w), y1, w * 0.05, rgb((110, 70, 40)))
        if kind in ("house", "tower", "barn", "hut"):
            for wx in ((0.25, 0.62) if kind != "tower" else (0.42,)):
                c.rrect(w * wx, h * (0.55 if kind != "tower" else 0.4), w * (wx + 0.13), h * (0.66 if kind != "tower" else 0.52),
                        w * 0.02, rgb((250, 230, 150)), outline=edge, width=w / 80)
    if layer not in ("base", "trim"):
        ro = rgb(shade(roof, 0.6))
        if kind in ("house", "hall"):
            c.poly([(w * (x0 / w - 0.1), y0 + h * 0.03), (w * 0.5, h * 0.12), (w * (x1 / w + 0.1), y0 + h * 0.03)], rgb(roof), outline=ro)
        elif kind == "tower":
            c.poly([(w * 0.26, y0 + h * 0.02), (w * 0.5, h * 0.02), (w * 0.74, y0 + h * 0.02)], rgb(roof), outline=ro)
        elif kind == "castle":
            for tx in (0.04, 0.76):
                c.poly([(w * (tx - 0.02), h * 0.25), (w * (tx + 0.1), h * 0.04), (w * (tx + 0.22), h * 0.25)], rgb(roof), outline=ro)
            c.poly([(w * 0.38, h * 0.36), (w * 0.5, h * 0.14), (w * 0.62, h * 0.36)], rgb(roof), outline=ro)
        elif kind == "hut":
            c.ellipse(w * 0.14, h * 0.22, w * 0.86, h * 0.72, rgb(roof), outline=ro, width=w / 60)
            c.rrect(w * 0.14, h * 0.47, w * 0.86, h * 0.58, 0, rgb(roof))
        elif kind == "barn":
            c.poly([(w * 0.06, y0 + h * 0.03), (w * 0.2, h * 0.2), (w * 0.5, h * 0.1), (w * 0.8, h * 0.2), (w * 0.94, y0 + h * 0.03)],
                   rgb(roof), outline=ro)
        if kind in ("house", "barn"):
            c.rrect(w * 0.66, h * 0.16, w * 0.76, h * 0.34, 1, rgb(shade(wall, 0.8)) if layer != "roof" else rgb((235, 235, 235)))
    if glyph and layer == "all":
        size = int(w * 0.3)
        c.rrect(w * 0.35 - 2, h * 0.52 - size * 0.55, w * 0.35 + size + 2, h * 0.52 + size * 0.45, 4, rgb((250, 240, 215)),
                outline=rgb((120, 85, 50)), width=w / 80)
        c.paste(emoji(glyph, size), w * 0.35, h * 0.52 - size * 0.5)
    return c.done()


def _signpost(c, w, h, wall, roof, layer):
    """Two posts and a broad light board: the village scene writes the village's name across the
    board, about a third down the picture, in dark brown; on a house it lay over the roof."""
    if layer == "wall":
        return c.done()
    edge = rgb(shade(wall, 0.5))
    if layer != "roof":
        for px in (0.22, 0.72):
            c.rrect(w * px, h * 0.3, w * (px + 0.06), h * 0.95, w * 0.02, rgb(shade(wall, 0.7)), outline=edge, width=w / 80)
        # Light wood, for the dark letters of the name.
        c.rrect(w * 0.08, h * 0.2, w * 0.92, h * 0.44, w * 0.04, rgb((240, 222, 186)), outline=edge, width=w / 60)
    if layer not in ("base", "trim"):
        cap = (235, 235, 235) if layer == "roof" else roof
        c.rrect(w * 0.06, h * 0.14, w * 0.94, h * 0.2, w * 0.02, rgb(cap), outline=rgb(shade(cap, 0.6)), width=w / 80)
    return c.done()


def figure(w, h, body, skin=(240, 200, 160), glyph=None, part="all"):
    """A villager: head, body, legs. part picks one layer for the walker animation."""
    c = Canvas(w, h)
    if part in ("all", "body"):
        c.rrect(w * 0.28, h * 0.34, w * 0.72, h * 0.72, w * 0.12, rgb(body), outline=rgb(shade(body, 0.6)), width=w / 30)
        c.ellipse(w * 0.3, h * 0.04, w * 0.7, h * 0.38, rgb(skin), outline=rgb(shade(skin, 0.7)), width=w / 30)
        c.ellipse(w * 0.4, h * 0.17, w * 0.46, h * 0.23, rgb((40, 30, 30)))
        c.ellipse(w * 0.54, h * 0.17, w * 0.6, h * 0.23, rgb((40, 30, 30)))
    if part in ("all", "legs"):
        c.rrect(w * 0.32, h * 0.7, w * 0.46, h * 0.98, w * 0.05, rgb((80, 60, 50)))
        c.rrect(w * 0.54, h * 0.7, w * 0.68, h * 0.98, w * 0.05, rgb((80, 60, 50)))
    if part == "skirt":
        c.poly([(w * 0.3, h * 0.68), (w * 0.7, h * 0.68), (w * 0.8, h * 0.98), (w * 0.2, h * 0.98)],
               rgb(shade(body, 0.8)), outline=rgb(shade(body, 0.5)))
    if glyph and part == "all":
        size = int(w * 0.34)
        c.paste(emoji(glyph, size), w * 0.62, h * 0.02)
    return c.done()


def _tile_outline(shape, m, dy=0.0):
    """The tile's outline in a size-m square: the shape tells pieces apart where light is scarce."""
    cx, cy = m * 0.5, m * 0.48 + dy
    r = m * 0.46
    if shape == "hex":
        return [(cx + r * math.cos(math.radians(a)), cy + r * 0.96 * math.sin(math.radians(a))) for a in range(0, 360, 60)]
    if shape == "diamond":
        return [(cx, cy - r), (cx + r, cy), (cx, cy + r), (cx - r, cy)]
    if shape == "octagon":
        return [(cx + r * math.cos(math.radians(a + 22.5)), cy + r * math.sin(math.radians(a + 22.5))) for a in range(0, 360, 45)]
    if shape == "drop":
        pts = []
        for a in range(0, 360, 10):
            t = math.radians(a)
            # Pointed at the top, round below.
            k = 1 - 0.35 * max(0.0, -math.sin(t)) ** 3
            pts.append((cx + r * 0.9 * math.cos(t) * k, cy + r * math.sin(t) * (1.0 if math.sin(t) > 0 else 1.05)))
        return pts
    return None


def piece(size, glyph, tile, shape="round"):
    """A board piece: a soft tile of its own shape and colour with a recognisable picture."""
    c = Canvas(size, size)
    m = size
    outline = _tile_outline(shape, m)
    if outline is None and shape == "square":
        c.rrect(m * 0.07, m * 0.1, m * 0.95, m * 0.98, m * 0.16, rgb((0, 0, 0), 60))
        c.rrect(m * 0.05, m * 0.04, m * 0.95, m * 0.92, m * 0.16, rgb(tile), outline=rgb(shade(tile, 0.6)), width=m / 28)
        c.rrect(m * 0.16, m * 0.1, m * 0.84, m * 0.4, m * 0.1, rgb(shade(tile, 1.4), 110))
    elif outline is None:
        c.ellipse(m * 0.06, m * 0.1, m * 0.94, m * 0.98, rgb((0, 0, 0), 60))
        c.ellipse(m * 0.04, m * 0.04, m * 0.96, m * 0.92, rgb(tile), outline=rgb(shade(tile, 0.6)), width=m / 28)
        c.ellipse(m * 0.16, m * 0.1, m * 0.84, m * 0.42, rgb(shade(tile, 1.4), 110))
    else:
        c.poly(_tile_outline(shape, m, m * 0.04), rgb((0, 0, 0), 60))
        c.poly(outline, rgb(shade(tile, 0.6)))
        inner = [(m * 0.5 + (x - m * 0.5) * 0.92, m * 0.48 + (y - m * 0.48) * 0.92) for x, y in outline]
        c.poly(inner, rgb(tile))
        c.ellipse(m * 0.24, m * 0.14, m * 0.76, m * 0.38, rgb(shade(tile, 1.4), 100))
    if glyph:
        g = emoji(glyph, int(m * 0.62))
        c.paste(g, m * 0.19, m * 0.16)
    return c.done()


def arrow(w, h, color, direction="right"):
    c = Canvas(w, h)
    pts = [(0.05, 0.35), (0.6, 0.35), (0.6, 0.1), (0.97, 0.5), (0.6, 0.9), (0.6, 0.65), (0.05, 0.65)]
    c.poly([(x * w, y * h) for x, y in pts], rgb(color), outline=rgb(shade(color, 0.5)))
    img = c.done()
    return {"right": img, "left": img.transpose(Image.FLIP_LEFT_RIGHT),
            "down": img.transpose(Image.ROTATE_270), "up": img.transpose(Image.ROTATE_90)}[direction]


def line_piece(w, h, color, dashed=False, dot=False, vertical=False):
    """A cap (dot) or a chalk stroke along w; `vertical` turns the stroke upright (h x w)."""
    c = Canvas(w, h)
    if dot:
        c.ellipse(w * 0.15, h * 0.15, w * 0.85, h * 0.85, rgb(color), outline=rgb(shade(color, 0.6)), width=w / 10)
    elif dashed:
        dash, gap = h * 1.2, h * 0.6
        x = gap / 2
        while x + dash <= w:
            c.rrect(x, h * 0.3, x + dash, h * 0.7, h * 0.2, rgb(color))
            x += dash + gap
    else:
        c.rrect(0, h * 0.25, w, h * 0.75, h * 0.25, rgb(color))
        c.rrect(h * 0.2, h * 0.32, w - h * 0.2, h * 0.45, 0, rgb(shade(color, 1.4)))
    img = c.done()
    return img.transpose(Image.Transpose.ROTATE_90) if vertical else img


def maker_logo(size=256):
    """The maker's mark on the splash: a crowned shield on a red disc, its centre plain gold."""
    c = Canvas(size, size)
    c.ellipse(size * 0.02, size * 0.02, size * 0.98, size * 0.98, (150, 28, 36, 255), (90, 14, 20, 255), int(size * 0.03))
    c.poly([(size * 0.26, size * 0.30), (size * 0.74, size * 0.30), (size * 0.74, size * 0.56),
            (size * 0.5, size * 0.82), (size * 0.26, size * 0.56)], (232, 182, 48, 255), (120, 80, 20, 255))
    c.poly([(size * 0.30, size * 0.26), (size * 0.36, size * 0.14), (size * 0.43, size * 0.22), (size * 0.5, size * 0.10),
            (size * 0.57, size * 0.22), (size * 0.64, size * 0.14), (size * 0.70, size * 0.26)], (232, 182, 48, 255))
    return c.done()


def error_texture(size=128):
    """The picture shown where a frame is missing: loud on purpose."""
    c = Canvas(size, size)
    k = size // 8
    for y in range(8):
        for x in range(8):
            col = (255, 0, 200, 255) if (x + y) % 2 == 0 else (30, 30, 30, 255)
            c.rrect(x * k, y * k, (x + 1) * k, (y + 1) * k, 0, col)
    c.rrect(size * 0.1, size * 0.36, size * 0.9, size * 0.64, size * 0.05, (255, 255, 255, 235))
    label(c, "MISSING", size * 0.14, size * 0.38, size * 0.86, size * 0.62, fill=(220, 0, 60, 255))
    img = c.done()
    return img
