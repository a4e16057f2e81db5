"""The interface frames: panels, slice families, bars, buttons and icons of the screens."""

import math
import random

from PIL import Image, ImageChops, ImageFilter

from . import art
from .art import Canvas, rgb, shade

PARCHMENT = (238, 220, 182)
WOOD = (150, 100, 55)
GOLD = (240, 190, 60)
SKY = (120, 185, 230)
LEAF = (110, 180, 80)
BERRY = (200, 70, 110)
STONE = (150, 150, 160)
INK = (60, 45, 35)


def ring_panel(w, h, fill, border, radius, band=True, top=None, top_height=None):
    """A panel symmetric under flips (and under transposition when square), for cutting.
    `top` colours a header band, `top_height` high (to its square lower edge) when given."""
    c = Canvas(w, h)
    bw = max(2.0, radius * 0.35)
    c.rrect(0, 0, w, h, radius, rgb(border))
    c.rrect(bw, bw, w - bw, h - bw, max(1, radius - bw), rgb(shade(fill, 1.15) if band else fill))
    if band:
        c.rrect(bw * 1.6, bw * 1.6, w - bw * 1.6, h - bw * 1.6, max(1, radius - bw * 1.6), rgb(fill))
    if top is not None and top_height is not None:
        c.rrect(bw, bw, w - bw, top_height, max(1, radius - bw), rgb(top))
        c.rrect(bw, top_height / 2, w - bw, top_height, 0, rgb(top))
    elif top is not None:
        c.rrect(bw, bw, w - bw, bw + radius * 0.9, max(1, radius - bw), rgb(top))
    return c.done()


def nine(names, corner, edge, fill, border, centre=True, radius=None):
    """Three-piece slices (corner, edge[, centre]) cut from one square panel."""
    side = 2 * corner + edge
    img = ring_panel(side, side, fill, border, radius or corner * 0.7)
    out = {names[0]: img.crop((0, 0, corner, corner)),
           names[1]: img.crop((corner, 0, corner + edge, corner))}
    if centre:
        out[names[2]] = img.crop((corner, corner, corner + edge, corner + edge))
    return out


SHIP_HEIGHT = 280
HULL = (170, 120, 75)


def ship_hull(part):
    """A piece of the harbour's ship seen from the side: the bow, a stretch of planks, the stern."""
    w = 40 if part == "middle" else 110
    h = SHIP_HEIGHT
    c = Canvas(w, h)
    if part == "bow":
        outline = [(0, 6), (w, 14), (w, h - 8), (w * 0.6, h - 8), (w * 0.25, h * 0.7), (w * 0.05, h * 0.35)]
    elif part == "stern":
        outline = [(0, 14), (w * 0.75, 14), (w, 2), (w * 0.92, h * 0.45), (w * 0.7, h * 0.8), (w * 0.4, h - 8), (0, h - 8)]
    else:
        outline = [(0, 14), (w, 14), (w, h - 8), (0, h - 8)]
    c.poly(outline, rgb(HULL), outline=rgb(shade(HULL, 0.55)))
    # Planks, and the rail along the top.
    for y in range(44, h - 20, 34):
        c.line([(0 if part != "bow" else w * 0.3, y), (w if part != "stern" else w * 0.6, y)], rgb(shade(HULL, 0.8)), 2)
    c.line([(0, 16), (w, 16)], rgb(shade(HULL, 0.5)), 5)
    return c.done()


def crate(size):
    """A dark wooden crate: light writing on it reads."""
    c = Canvas(size, size)
    wood = (105, 68, 38)
    c.rrect(2, 2, size - 2, size - 2, 6, rgb(wood), outline=rgb(shade(wood, 0.55)), width=3)
    for y in (size * 0.35, size * 0.65):
        c.line([(6, y), (size - 6, y)], rgb(shade(wood, 0.75)), 2)
    c.line([(8, 8), (size - 8, size - 8)], rgb(shade(wood, 0.8)), 4)
    return c.done()


def frame_only(names, corner, edge, border):
    """Slices of a bare frame: the centre is transparent."""
    side = 2 * corner + edge
    c = Canvas(side, side)
    bw = corner * 0.45
    c.rrect(0, 0, side, side, corner * 0.7, rgb(border))
    c.d.rounded_rectangle(c.s(bw, bw, side - bw - 1, side - bw - 1), radius=corner * 0.3 * art.SS, fill=(0, 0, 0, 0))
    img = c.done()
    return {names[0]: img.crop((0, 0, corner, corner)),
            names[1]: img.crop((corner, 0, corner + edge, corner))}


def six(names, corner, edge, fill, border, top=None):
    """Six-piece slices: top corner, bottom corner, side edge, top edge, bottom edge, centre."""
    side = 2 * corner + edge
    img = ring_panel(side, side, fill, border, corner * 0.7, top=top)
    tc, bc, se, te, be, ce = names
    return {tc: img.crop((0, 0, corner, corner)),
            bc: img.crop((0, side - corner, corner, side)),
            se: img.crop((0, corner, corner, corner + edge)),
            te: img.crop((corner, 0, corner + edge, corner)),
            be: img.crop((corner, side - corner, corner + edge, side)),
            ce: img.crop((corner, corner, corner + edge, corner + edge))}


def pill(w, h, fill, border, flat=False):
    c = Canvas(w, h)
    r = 4 if flat else h / 2
    bw = max(2.0, h / 12)
    c.rrect(0, 0, w, h, r, rgb(border))
    c.rrect(bw, bw, w - bw, h - bw, max(1, r - bw), rgb(fill))
    c.rrect(bw * 2, bw * 1.5, w - bw * 2, h * 0.45, max(1, r - bw * 2), rgb(shade(fill, 1.35), 120))
    return c.done()


def bar(names, cap, middle, h, fill, border, flat=False):
    """KVScaleBar pieces: end cap (mirrored for the right) and middle, or left/middle/right."""
    w = 2 * cap + middle
    img = pill(w, h, fill, border, flat)
    out = {names[0]: img.crop((0, 0, cap, h)), names[1]: img.crop((cap, 0, cap + middle, h))}
    if len(names) == 3:
        out[names[2]] = img.crop((cap + middle, 0, w, h))
    return out


def rows(names, w_cap, w_mid, heights, fill, border, top=None):
    """Info-panel rows: three-piece bars stacked; cut from one tall panel."""
    total = sum(heights)
    w = 2 * w_cap + w_mid
    # The header band fills the whole top row, so that a title centred on the row lies on it.
    img = ring_panel(w, total, fill, border, min(w_cap, heights[0]) * 0.7, top=top, top_height=heights[0])
    out = {}
    y = 0
    for (l, m, r), h in zip(names, heights):
        out[l] = img.crop((0, y, w_cap, y + h))
        out[m] = img.crop((w_cap, y, w_cap + w_mid, y + h))
        out[r] = img.crop((w_cap + w_mid, y, w, y + h))
        y += h
    return out


def cloud_slices(names, corner, edge, fill):
    """Speech-bubble slices (corner, edge, inside) and its tail."""
    out = nine(names[:3], corner, edge, fill, shade(fill, 0.6))
    c = Canvas(corner, corner)
    c.poly([(0, 0), (corner, 0), (corner * 0.2, corner)], rgb(fill), outline=rgb(shade(fill, 0.6)))
    out[names[3]] = c.done()
    return out


def speech_bubble(names, corner, edge, fill):
    """The nine-piece speech bubble: corner, edge and fill slices, and the lower left corner with
    its tail, twice the corner's size, the body's corner in its upper right quarter."""
    border = shade(fill, 0.6)
    side = 2 * corner + edge
    panel = ring_panel(side, side, fill, border, corner * 0.7)
    out = nine(names[:3], corner, edge, fill, border)
    c = Canvas(2 * corner, 2 * corner)
    c.poly([(corner + 2, corner - 3), (2 * corner - 6, corner - 3), (2, 2 * corner - 2)], rgb(fill), outline=rgb(border))
    tail = c.done()
    tail.alpha_composite(panel.crop((0, side - corner, corner, side)), (corner, 0))
    out[names[3]] = tail
    return out


def progress(w, h, fill, empty=False):
    c = Canvas(w, h)
    if empty:
        c.rrect(0, 0, w, h, h / 2, rgb((60, 45, 35)))
        c.rrect(2, 2, w - 2, h - 2, h / 2 - 2, rgb((35, 28, 22)))
    else:
        c.rrect(0, 0, w, h, h / 2, rgb(fill))
        c.rrect(2, 2, w - 2, h * 0.45, h / 3, rgb(shade(fill, 1.4), 140))
    return c.done()


def button_icon(w, h, glyph, fill, txt=""):
    """A round button face with an emoji."""
    return art.icon(w, h, glyph, fill, txt)


def square_icon(w, h, glyph, fill, txt=""):
    c = Canvas(w, h)
    c.rrect(0, 0, w, h, min(w, h) / 5, rgb(shade(fill, 0.55)))
    c.rrect(w / 16, h / 16, w - w / 16, h - h / 16, min(w, h) / 6, rgb(fill))
    img = c.done()
    size = int(min(w, h) * 0.7)
    img.alpha_composite(art.emoji(glyph, size), ((w - size) // 2, (h - size) // 2))
    if txt:
        t = Canvas(w, h)
        art.label(t, txt, 2, h * 0.72, w - 2, h - 2, max_size=h / 5)
        img.alpha_composite(t.done())
    return img


def board_strip(w, h, color, lip):
    """One side of a board's frame, standing upright: the outer edge on the left, the lip that meets the
    pieces on the right. The board turns it a quarter at a time for the four sides."""
    c = Canvas(w, h)
    c.rrect(0, 0, w, h, w * 0.25, rgb(shade(color, 0.7)))
    c.rrect(4, 4, w - 4, h - 4, w * 0.2, rgb(color))
    for y in range(int(w * 0.6), h - int(w * 0.5), int(w * 0.9)):
        c.ellipse(w * 0.35, y - 4, w * 0.35 + 8, y + 4, rgb(shade(color, 0.55)))
    c.rrect(w - lip - 4, 0, w, h, lip * 0.5, rgb(shade(color, 1.25)))
    c.rrect(w - lip * 0.5, 0, w, h, 1, rgb(shade(color, 0.6)))
    return c.done()


def half_frame(w, h, color, thick):
    """The left half of a board's frame, open on the right; flipped it gives the other half."""
    c = Canvas(w, h)
    c.rrect(0, 0, w + thick * 2, h, thick * 1.2, rgb(shade(color, 0.7)))
    c.rrect(4, 4, w + thick * 2, h - 4, thick, rgb(color))
    c.d.rounded_rectangle(c.s(thick, thick, w + thick * 2, h - thick - 1), radius=thick * 0.5 * art.SS,
                          fill=(0, 0, 0, 0))
    return c.done()


def border_square(w, h, color, thick):
    c = Canvas(w, h)
    c.rrect(0, 0, w, h, w / 8, rgb(color))
    c.d.rounded_rectangle(c.s(thick, thick, w - thick - 1, h - thick - 1), radius=w / 10 * art.SS, fill=(0, 0, 0, 0))
    return c.done()


def ribbon(w, h, fill, txt=""):
    c = Canvas(w, h)
    c.poly([(0, h * 0.2), (w * 0.12, h * 0.2), (w * 0.12, h * 0.9), (0, h * 0.9), (w * 0.06, h * 0.55)], rgb(shade(fill, 0.7)))
    c.poly([(w, h * 0.2), (w * 0.88, h * 0.2), (w * 0.88, h * 0.9), (w, h * 0.9), (w * 0.94, h * 0.55)], rgb(shade(fill, 0.7)))
    c.rrect(w * 0.08, 0, w * 0.92, h * 0.8, h * 0.1, rgb(fill), outline=rgb(shade(fill, 0.6)), width=2)
    art.label(c, txt, w * 0.14, h * 0.1, w * 0.86, h * 0.7)
    return c.done()


def half_ribbon(w, h, fill, bend=5):
    """The left half of a banner drawn as two, the right half being its mirror: the band runs to
    the flat seam at the right edge and bends as the text laid on it does (its outer end `bend`
    higher, the seam `bend` lower), so the story lines, which fill the whole banner, stay on it.
    The tail folds away below the outer end."""
    c = Canvas(w, h)
    dark = rgb(shade(fill, 0.62))
    edge = rgb(shade(fill, 0.55))
    top, bottom = h * 0.18, h * 0.82  # around the text's middle line, before the bend
    x0 = w * 0.05
    # The tail, behind the band: a notched end that hangs below it.
    c.poly([(0, h * 0.45), (w * 0.2, h * 0.45), (w * 0.2, h), (0, h), (w * 0.05, h * 0.72)], dark)
    # The fold between the tail and the band.
    c.poly([(x0, bottom - bend), (w * 0.2, bottom - bend * 0.6), (w * 0.2, bottom - bend * 0.6 + h * 0.14)],
           rgb(shade(fill, 0.45)))
    outer_top, outer_bottom = top - bend, bottom - bend
    seam_top, seam_bottom = top + bend, bottom + bend
    c.poly([(x0, outer_top), (w, seam_top), (w, seam_bottom), (x0, outer_bottom)], edge)
    c.poly([(x0 + 2.5, outer_top + 2.5), (w, seam_top + 2.5), (w, seam_bottom - 2.5), (x0 + 2.5, outer_bottom - 2.5)],
           rgb(fill))
    # A lighter stripe along the top edge, as cloth catches the light.
    c.poly([(x0 + 2.5, outer_top + 5), (w, seam_top + 5), (w, seam_top + 9), (x0 + 2.5, outer_top + 9)],
           rgb(shade(fill, 1.18)))
    return c.done()


def story_picture(w, h, winter=False):
    """The intro's picture of the kingdom in a wooden frame: green fields, a sun and small houses,
    or the same land under snow. The castle stands in front of its middle."""
    c = Canvas(w, h)
    frame = (120, 78, 40)
    c.rrect(0, 0, w, h, 14, rgb(shade(frame, 0.7)))
    c.rrect(4, 4, w - 4, h - 4, 11, rgb(frame))
    inner = (12, 12, w - 12, h - 12)
    sky_top, sky_bottom = ((150, 160, 180), (205, 210, 222)) if winter else ((120, 185, 240), (200, 230, 250))
    steps_ = 24
    for k in range(steps_):
        t = k / (steps_ - 1)
        col = tuple(int(sky_top[i] * (1 - t) + sky_bottom[i] * t) for i in range(3))
        y0 = inner[1] + (inner[3] - inner[1]) * 0.7 * k / steps_
        c.rrect(inner[0], y0, inner[2], y0 + (inner[3] - inner[1]) * 0.7 / steps_ + 1, 0, rgb(col))
    if winter:
        c.ellipse(w * 0.8, h * 0.14, w * 0.8 + 40, h * 0.14 + 40, rgb((225, 228, 235)))
    else:
        c.ellipse(w * 0.8, h * 0.12, w * 0.8 + 44, h * 0.12 + 44, rgb((255, 215, 80)))
    far, near = ((225, 230, 240), (245, 247, 252)) if winter else ((110, 170, 80), (130, 195, 90))
    for cx, cy, rx, col in ((0.25, 0.72, 0.45, far), (0.78, 0.7, 0.4, far), (0.5, 0.95, 0.7, near)):
        c.ellipse(w * (cx - rx), h * cy - h * 0.22, w * (cx + rx), h * cy + h * 0.5, rgb(col))
    # Field rows on the near hill.
    row = (230, 234, 244) if winter else (220, 200, 90)
    for k in range(5):
        y = h * (0.8 + k * 0.035)
        for x0, x1 in ((0.06, 0.3), (0.7, 0.94)):
            c.line([(w * x0, y), (w * x1, y)], rgb(row), 2.5)
    wall, roof = ((200, 200, 205), (150, 155, 170)) if winter else ((240, 225, 190), (190, 80, 60))
    for hx, hy in ((0.1, 0.58), (0.2, 0.62), (0.3, 0.56), (0.7, 0.57), (0.8, 0.61), (0.9, 0.58)):
        x, y = w * hx, h * hy
        c.rrect(x - 13, y, x + 13, y + 22, 2, rgb(wall), outline=rgb(shade(wall, 0.6)), width=1.5)
        c.poly([(x - 17, y + 1), (x, y - 14), (x + 17, y + 1)], rgb(roof))
        c.rrect(x - 4, y + 10, x + 4, y + 22, 1, rgb(shade(wall, 0.5)))
        if winter:
            c.poly([(x - 15, y - 1), (x, y - 13), (x + 15, y - 1), (x, y - 8)], rgb((250, 250, 255)))
    if winter:
        rnd = random.Random(w * 5 + h)  # fixed seed: the same picture every run
        for _ in range(70):
            x, y = rnd.uniform(inner[0] + 4, inner[2] - 4), rnd.uniform(inner[1] + 4, inner[3] - 4)
            r = rnd.uniform(1.2, 2.6)
            c.ellipse(x - r, y - r, x + r, y + r, (255, 255, 255, 220))
    # The frame again over the scene's edges, and nothing outside its rounded corners.
    c.rrect(4, 4, w - 4, h - 4, 11, None, outline=rgb(frame), width=8)
    c.rrect(0, 0, w, h, 14, None, outline=rgb(shade(frame, 0.7)), width=4)
    img = c.done()
    shape = Canvas(w, h)
    shape.rrect(0, 0, w, h, 14, (255, 255, 255, 255))
    img.putalpha(ImageChops.multiply(img.getchannel("A"), shape.done().getchannel("A")))
    return img


def puffy_cloud(w, h):
    """One cloud of the transitions: white puffs shaded a little blue underneath, soft-edged and
    without outlines, so that many of them, scaled up and overlapping, make one even bank."""
    c = Canvas(w, h, bg=(240, 246, 252, 0))  # a pale clear ground: the soft edges do not go grey
    puffs = ((0.27, 0.6, 0.23), (0.51, 0.44, 0.27), (0.74, 0.6, 0.23), (0.5, 0.69, 0.21))
    for cx, cy, r in puffs:
        x, y, rr = w * cx, h * cy, w * r
        c.ellipse(x - rr, y - rr * 0.7, x + rr, y + rr * 0.7, rgb((222, 232, 246)))
    for cx, cy, r in puffs:
        x, y, rr = w * cx, h * cy - h * 0.05, w * r * 0.9
        c.ellipse(x - rr, y - rr * 0.7, x + rr, y + rr * 0.7, rgb((255, 255, 255)))
    img = c.done()
    return img.filter(ImageFilter.GaussianBlur(1.5))


def cloud_band(w, h):
    """Soft white clouds on nothing, for drifting over the menu's sky: no edge of the picture shows."""
    c = Canvas(w, h)
    rnd = random.Random(w * 13 + h)  # fixed seed: the same picture every run
    for i in range(9):
        cx = w * (i + 0.5) / 9 + rnd.uniform(-30, 30)
        cy = h * rnd.uniform(0.35, 0.65)
        r = rnd.uniform(38, 56)
        for dx, dy, k in ((-1.1, 0.25, 0.75), (1.1, 0.25, 0.8), (0, 0, 1.0), (-0.5, -0.35, 0.7), (0.55, -0.3, 0.75)):
            rr = r * k
            c.ellipse(cx + dx * r - rr, cy + dy * r - rr * 0.8, cx + dx * r + rr, cy + dy * r + rr * 0.8, (255, 255, 255, 150))
    return c.done()


def ribbon_tail(w, h, fill):
    """The loose end of a ribbon, tucked under it on the left and cut in a swallowtail on the right."""
    c = Canvas(w, h)
    c.poly([(0, h * 0.1), (w, h * 0.1), (w * 0.8, h * 0.5), (w, h * 0.9), (0, h * 0.9)], rgb(shade(fill, 0.8)),
           outline=rgb(shade(fill, 0.55)))
    # The fold where the end turns under the ribbon.
    c.poly([(0, h * 0.1), (w * 0.18, h * 0.1), (0, h * 0.4)], rgb(shade(fill, 0.5)))
    return c.done()


def frames():
    """Every interface frame, by name."""
    f = {}
    # Popup frame and its inner panels.
    f.update(nine(["popup_01.png", "popup_02.png", "popup_03.png"], 48, 32, PARCHMENT, WOOD))
    f.update(nine(["popup_bg_01.png", "popup_bg_02.png", "popup_bg_03.png"], 24, 16, (222, 198, 150), (170, 125, 75)))
    # A thin inner rim laid over the panel; its centre stays open for what the panel holds.
    f.update(frame_only(["popup_bg_04.png", "popup_bg_05.png"], 12, 16, (185, 145, 95)))
    f.update(nine(["tile_01_01.png", "tile_01_02.png", "tile_01_03.png"], 20, 16, (250, 238, 210), (175, 135, 85)))
    f.update(nine(["tile_02_01.png", "tile_02_02.png", "tile_02_03.png"], 20, 16, (205, 228, 245), (80, 120, 165)))
    f.update(nine(["tile_04_01.png", "tile_04_02.png", "tile_04_03.png"], 20, 16, (255, 247, 225), (195, 155, 95)))
    f.update(nine(["tile_05_01.png", "tile_05_02.png", "_unused_tile_05_03"], 20, 16, (240, 215, 160), (160, 110, 60), centre=False))
    f["tile_03_03.png"] = art.slice_centre(16, 16, (250, 238, 210))
    for names, fill, border in ((["tile_border_19.png", "tile_border_20.png", "tile_border_21.png"], (245, 232, 205), (150, 115, 75)),
                                (["tile_border_28.png", "tile_border_29.png", "tile_border_30.png"], (245, 230, 200), (120, 170, 70)),
                                (["tile_border_33.png", "tile_border_34.png", "tile_border_35.png"], (255, 255, 255), (90, 90, 90)),
                                (["tile_border_37.png", "tile_border_36.png", "tile_border_38.png"], (250, 235, 205), (200, 150, 60)),
                                (["tile_border_16.png", "tile_border_17.png", "tile_border_18.png"], (255, 240, 210), (210, 80, 60))):
        f.update(nine(names, 20, 16, fill, border))
    # The special offer frame's seal: a gold stud alone, which the offer cells grow with the card
    # and set on the frame's bottom-left rim; drawn large so that it stays round when grown.
    seal = Canvas(40, 40)
    seal.ellipse(2, 2, 38, 38, rgb(GOLD), outline=rgb(shade(GOLD, 0.55)), width=3)
    seal.ellipse(10, 8, 22, 18, rgb(shade(GOLD, 1.25)))
    f["tile_border_18.png"] = seal.done()
    for names, border in ((["tile_border_05.png", "tile_border_06.png"], (120, 85, 50)),
                          (["tile_border_03.png", "tile_border_04.png"], (240, 200, 80)),
                          (["tile_border_31.png", "tile_border_32.png"], (150, 150, 150))):
        f.update(frame_only(names, 20, 16, border))
    # The selection border is laid out as a nine-slice frame of any size.
    f.update(frame_only(["tile_border_01.png", "tile_border_02.png"], 12, 16, (240, 200, 70)))
    # Six-piece panels: the book, the castle popup and the bonus tooltip.
    f.update(six(["gui_book_01.png", "gui_book_05.png", "gui_book_06.png", "gui_book_02.png", "gui_book_12.png", "gui_book_09.png"],
                 56, 32, (245, 232, 200), (120, 60, 40)))
    f.update(six(["castle_popup_01.png", "castle_popup_09.png", "castle_popup_03.png", "castle_popup_02.png", "castle_popup_08.png", "castle_popup_04.png"],
                 48, 32, (230, 225, 240), (90, 80, 130), top=(120, 100, 170)))
    f.update(six(["bonustime_tooltip_01.png", "bonustime_tooltip_05.png", "bonustime_tooltip_03.png", "bonustime_tooltip_02.png", "bonustime_tooltip_06.png", "bonustime_tooltip_04.png"],
                 20, 16, (255, 250, 230), (200, 150, 40)))
    c = Canvas(28, 20)
    c.poly([(0, 0), (28, 0), (14, 20)], rgb((255, 250, 230)), outline=rgb((200, 150, 40)))
    f["bonustime_tooltip_07.png"] = c.done()
    for n, g in (("06", "🛡️"), ("07", "⚔️")):
        f[f"castle_popup_{n}.png"] = square_icon(120, 160, g, (200, 190, 230), "")
    # The side picture hangs on the frame's left edge beside the story's lines: a slim pennant,
    # where a card as wide as the others lay over their first words.
    c = Canvas(30, 150)
    c.poly([(0, 0), (30, 0), (30, 150), (15, 130), (0, 150)], rgb((120, 100, 170)), outline=rgb((90, 80, 130)))
    f["castle_popup_05.png"] = c.done()
    for n in ("book_tab_01", "book_tab_02", "book_tab_04", "book_tab_06"):
        f[n + ".png"] = art.panel(110, 56, {"book_tab_01": BERRY, "book_tab_02": LEAF, "book_tab_04": SKY, "book_tab_06": GOLD}[n], "")
    # Info-panel rows: top (two styles), middle, band, bottom.
    f.update(rows([("info_bg_01.png", "info_bg_02.png", "info_bg_03.png"), ("info_bg_04.png", "info_bg_05.png", "info_bg_06.png"),
                   ("info_bg_10.png", "info_bg_11.png", "info_bg_12.png")], 32, 16, [40, 24, 40], PARCHMENT, WOOD, top=(160, 98, 44)))
    f.update(rows([("info_bg_13.png", "info_bg_14.png", "info_bg_15.png"), ("_unused_info_mid_l", "_unused_info_mid_m", "_unused_info_mid_r"),
                   ("_unused_info_bot_l", "_unused_info_bot_m", "_unused_info_bot_r")], 32, 16, [40, 24, 40], PARCHMENT, WOOD))
    f.update(bar(["info_bg_07.png", "info_bg_08.png", "info_bg_09.png"], 32, 16, 48, (250, 240, 215), (200, 170, 120), flat=True))
    # Button styles: end cap and middle of a pill.
    # Style 2 carries white amounts: a deep blue keeps them readable; style 3's white labels
    # (message buttons, coin prices) need a deep orange likewise, and style 6's (the log-in
    # button, owned offers) a deep teal.
    colours = {"01": LEAF, "02": (45, 110, 175), "03": (205, 110, 25), "04": (215, 70, 60), "05": (150, 100, 200), "06": GOLD,
               "07": (90, 170, 160), "09": (160, 160, 160), "10": (35, 135, 140), "11": (160, 110, 70), "12": (230, 120, 170),
               "13": (235, 200, 90), "14": (60, 90, 170)}
    for n, col in colours.items():
        f.update(bar([f"button_{n}_01.png", f"button_{n}_02.png"], 32, 16, 64, col, shade(col, 0.5)))
    # Counters, top bar and other strips.
    # 03/04 (moves), 05/06 (island moves) and 07/08 (ship moves) carry dark numbers: light fills.
    for a, b, col in (("01", "02", (60, 45, 35)), ("03", "04", (240, 225, 195)), ("05", "06", (215, 235, 190)),
                      ("07", "08", (205, 228, 245)), ("09", "10", (90, 60, 30)), ("11", "12", (110, 40, 60))):
        f.update(bar([f"counter_bg_{a}.png", f"counter_bg_{b}.png"], 18, 8, 36, col, shade(col, 0.5)))
    # Light enough for the bar's brown numbers to read on it.
    f.update(bar(["topbar_01.png", "topbar_02.png"], 24, 16, 48, (242, 226, 190), WOOD))
    # Tall enough for the shop badge's owned/allowed count.
    f.update(bar(["tile_counter_01.png", "tile_counter_02.png"], 14, 8, 30, (70, 50, 35), (40, 30, 20)))
    f.update(bar(["achiev_bg_01.png", "achiev_bg_02.png"], 32, 16, 72, (245, 230, 195), (170, 130, 80), flat=True))
    f.update(bar(["separating_line_01.png", "separating_line_02.png"], 12, 16, 6, (170, 130, 80), (120, 85, 50)))
    # The trade port's band between its offers and the skip row, stretched to the panel's width:
    # a thin rule, where a reroll sign as tall as the row stretched over the row's words.
    band = Canvas(96, 8)
    band.rrect(0, 1, 96, 7, 3, rgb((200, 165, 110)), outline=rgb((150, 110, 65)), width=1)
    f["challenge_change_bg_01.png"] = band.done()
    f.update(bar(["land_village_label_01.png", "land_village_label_02.png"], 24, 16, 40, (250, 240, 215), WOOD))
    f.update(bar(["tool_popup_01.png", "tool_popup_02.png", "tool_popup_03.png"], 24, 16, 64, (255, 247, 225), (195, 155, 95), flat=True))
    f.update(bar(["buoy_icon_04.png", "buoy_icon_03.png", "buoy_icon_02.png"], 16, 8, 32, (235, 80, 70), (150, 40, 30)))
    f.update(bar(["move_counter_01.png", "move_counter_02.png"], 20, 8, 44, (60, 45, 35), (30, 22, 15)))
    # The swap price over a spot: white amounts on a dark wooden pill.
    f.update(bar(["gui_tool_btn_01.png", "gui_tool_btn_02.png"], 22, 16, 44, (120, 78, 40), (70, 45, 25)))
    f.update(bar(["move_counter_03.png", "move_counter_04.png"], 20, 8, 44, (170, 50, 40), (90, 25, 20)))
    f.update(bar(["travel_time_bg_01.png", "travel_time_bg_02.png", "travel_time_bg_03.png"], 16, 16, 32, (250, 240, 215), WOOD))
    f.update(bar(["store_price_drop_01.png", "store_price_drop_02.png"], 16, 16, 32, (215, 60, 50), (120, 30, 25)))
    # Repeated bars: caps and a segment.
    # Light planks, so that the ship moves loaded read on the quay.
    f.update(bar(["harbor_bar_01.png", "harbor_bar_02.png", "harbor_bar_03.png"], 16, 24, 40, (225, 195, 140), (130, 90, 50), flat=True))
    c = Canvas(40, 16)
    c.poly([(0, 16), (0, 8), (10, 3), (20, 8), (30, 3), (40, 8), (40, 16)], rgb((70, 140, 200)))
    f["harbor_bar_05.png"] = c.done()
    # Daily reward cells (three-piece frames: corner, edge, inside) and borders.
    for a, b, m, col in (("01", "02", "11", (235, 220, 185)), ("03", "04", "12", (200, 225, 170)),
                         ("05", "06", "13", (250, 215, 120)), ("07", "08", "14", (255, 190, 90)),
                         ("09", "10", "15", (220, 200, 240))):
        f.update(nine([f"daily_bg_{a}.png", f"daily_bg_{b}.png", f"daily_bg_{m}.png"], 16, 16, col, shade(col, 0.6)))
    f.update(frame_only(["daily_border_01.png", "daily_border_02.png"], 16, 16, (170, 130, 80)))
    # Speech clouds of challenges and tutorials.
    f.update(cloud_slices(["challanges_cloud_01.png", "challanges_cloud_02.png", "challanges_cloud_03.png", "challanges_cloud_05.png"], 24, 16, (255, 255, 245)))
    f.update(cloud_slices(["tutorial_cloud_01.png", "tutorial_cloud_02.png", "tutorial_cloud_03.png", "tutorial_cloud_05.png"], 24, 16, (255, 248, 220)))
    # The speech bubble of the banners: light (01 to 04) and dark (06 to 09).
    f.update(speech_bubble(["tutorial_cloud_01.png", "tutorial_cloud_02.png", "tutorial_cloud_03.png", "tutorial_cloud_04.png"], 24, 16, (255, 248, 220)))
    f.update(speech_bubble(["tutorial_cloud_06.png", "tutorial_cloud_07.png", "tutorial_cloud_08.png", "tutorial_cloud_09.png"], 24, 16, (92, 70, 56)))
    # Progress and experience bars.
    f["exp_bar_01.png"] = progress(220, 22, (120, 200, 255))
    f["exp_bar_02.png"] = progress(220, 22, (60, 140, 220))
    f["exp_bar_03.png"] = progress(220, 22, (255, 200, 60))
    f["exp_bar_04.png"] = progress(240, 30, None, empty=True)
    f["progress_bar_01.png"] = progress(200, 28, None, empty=True)
    f["progress_bar_02.png"] = progress(190, 20, LEAF)
    f["progress_bar_03.png"] = progress(200, 28, None, empty=True)
    f["progress_bar_04.png"] = progress(190, 20, (220, 160, 60))
    f["progress_bar_05.png"] = progress(190, 20, (120, 200, 255))
    f["progress_bar_07.png"] = progress(160, 18, (240, 120, 60))
    f["progress_bar_resource_bg.png"] = progress(220, 34, None, empty=True)
    f["mine_timebar_background.png"] = progress(300, 40, None, empty=True)
    f["mine_timebar_bg_01.png"] = progress(280, 24, (150, 110, 70))
    f["mine_timebar_bg_02.png"] = progress(280, 24, (190, 150, 90))
    f["mine_timebar_bg_03.png"] = progress(280, 24, (110, 80, 60))
    f["mine_timebar_border_01.png"] = border_square(300, 40, (80, 60, 40), 5)
    f["timebar_cover.png"] = border_square(240, 40, (110, 75, 45), 5)
    f["sidebar_background_01.png"] = ring_panel(351, 120, (120, 85, 55), (70, 50, 30), 12, top=(150, 105, 65))
    f["sidebar_background_02.png"] = art.slice_centre(351, 40, (120, 85, 55))
    for i, part in enumerate(("bow", "middle", "stern")):
        f[f"gui_ship_bg_0{i + 1}.png"] = ship_hull(part)
    f["wooden_box.png"] = crate(80)
    # Lines drawn by the chain: caps and segments.
    f["line_1.png"] = art.line_piece(24, 24, (255, 255, 255), dot=True)
    # Strokes as long as the board's cell steps: the short one stands upright (the line turns it
    # across), the long one spans a diagonal step.
    f["line_2.png"] = art.line_piece(100, 16, (255, 255, 255), vertical=True)
    f["line_3.png"] = art.line_piece(142, 16, (255, 255, 255))
    f["line_dashed_1.png"] = art.line_piece(24, 24, (255, 245, 200), dot=True)
    f["line_dashed_2.png"] = art.line_piece(100, 16, (255, 245, 200), dashed=True, vertical=True)
    f["line_dashed_3.png"] = art.line_piece(142, 16, (255, 245, 200), dashed=True)
    f["line_dashed_4.png"] = art.line_piece(24, 24, (200, 240, 255), dot=True)
    f["line_star_01.png"] = art.icon(40, 40, "⭐")
    f["popup_dashed_line.png"] = art.line_piece(32, 8, (170, 130, 80), dashed=True)
    f["journey_dot_01.png"] = art.line_piece(14, 14, (170, 130, 80), dot=True)
    f["journey_dot_02.png"] = art.line_piece(14, 14, (210, 200, 180), dot=True)
    f["text_bubble_tail.png"] = art.arrow(24, 24, (255, 255, 245), "down")
    f["text_bubble_tail_04.png"] = art.arrow(20, 20, (255, 255, 255), "down")
    f["popup_triangle.png"] = art.arrow(28, 28, PARCHMENT, "down")
    f["triangle_bg.png"] = art.arrow(40, 40, (60, 45, 35), "up")
    f["ribbon.png"] = ribbon(420, 80, (200, 50, 50))
    f["watermark.png"] = art.icon(200, 200, "🏰")
    f["watermark.png"].putalpha(f["watermark.png"].getchannel("A").point(lambda a: a // 4))
    # Rays and glows.
    f["yellow_ray.png"] = art.glow(256, 256, (255, 230, 100), rays=8)
    f["lvlup_ray.png"] = art.glow(256, 256, (255, 250, 200), rays=12)
    f["map_bonus_glow.png"] = art.glow(96, 96, (255, 240, 150))
    f["stor_glow_01.png"] = art.glow(160, 160, (255, 220, 120))
    f["text_decoration.png"] = art.line_piece(160, 12, (200, 160, 80))
    # The volume slider: its track (also its progress) and a round knob.
    f["options_soundlvl.png"] = pill(360, 22, (215, 180, 125), (120, 85, 50))
    f["options_soundlvl_03.png"] = art.icon(44, 44, None, (230, 170, 60))
    f["gui_text_dot.png"] = art.line_piece(12, 12, (120, 85, 50), dot=True)
    f["separating_line_01.png"] = f["separating_line_01.png"]
    return f


# Icons: name -> (glyph, background colour or None, width, height).
ICONS = {
    "achiev_trophy_01.png": ("🏆", (205, 127, 50), 96, 96), "achiev_trophy_02.png": ("🏆", (192, 192, 192), 96, 96),
    "achiev_trophy_03.png": ("🏆", (240, 200, 60), 96, 96), "achiev_trophy_04.png": ("🏆", (120, 200, 230), 96, 96),
    "achiev_trophy_05.png": ("🏆", (170, 110, 220), 96, 96), "achiev_trophy_06.png": ("🏆", (230, 80, 80), 96, 96),
    "almanac_ico_01.png": ("📖", (200, 90, 70), 72, 72), "almanac_ico_02.png": ("📖", (230, 130, 100), 72, 72),
    "almanac_ico_bg.png": (None, (120, 85, 55), 84, 84),
    "android_achiev_icon_02.png": ("🏆", (90, 160, 90), 72, 72),
    "arrow_01.png": ("➡️", None, 48, 48), "banner_icon.png": ("🚩", (220, 200, 160), 64, 64),
    "blueprint_bg.png": ("📐", (70, 110, 170), 120, 120), "booster_gui.png": ("🎁", (150, 100, 200), 72, 72),
    "bushes.png": ("🌳", None, 96, 96),
    "coat_icon_01.png": ("🛡️", (200, 190, 230), 64, 64), "coat_icon_02.png": ("🎨", (230, 190, 190), 64, 64),
    "coat_icon_03.png": ("🎨", (190, 210, 240), 64, 64), "coat_kvlogo.png": ("🛡️", (240, 200, 80), 128, 128),
    "add_color_btn.png": ("➕", (120, 200, 120), 64, 64), "experience.png": ("⭐", None, 56, 56), "experience2.png": ("🌟", None, 56, 56),
    "exp_bar_star.png": ("⭐", None, 48, 48), "facebook_btn.png": ("💬", (60, 90, 170), 72, 72),
    "instagram_btn.png": ("📷", (200, 80, 150), 72, 72), "twitter_btn.png": ("📢", (80, 170, 230), 72, 72),
    "farm_calendar_01.png": (None, (250, 240, 215), 64, 64), "farm_calendar_02.png": (None, (250, 240, 215), 64, 64),
    "gui_almanac_check_sign.png": ("✅", None, 40, 40), "gui_almanac_notification_01.png": ("❗", (220, 60, 50), 36, 36),
    "gui_almanac_questionmark.png": ("❓", (230, 220, 190), 96, 96), "gui_banner.png": ("🚩", None, 64, 96),
    "gui_calendar_02.png": (None, (250, 240, 215), 120, 120), "gui_castle_icon.png": ("🏰", None, 56, 56), "gui_castle_icon_01.png": ("🏰", (230, 225, 240), 64, 64),
    "gui_coins.png": ("🪙", None, 48, 48), "gui_coins_02.png": ("🪙", None, 32, 32),
    "gui_rune.png": ("🔮", None, 48, 48), "gui_rune_02.png": ("🔮", None, 32, 32),
    "gui_influence.png": ("👑", None, 48, 48), "gui_influence_02.png": ("👑", None, 32, 32),
    "gui_exp_star_01.png": ("⭐", None, 48, 48), "gui_exp_star_02.png": ("⭐", None, 32, 32), "gui_exp_star_03.png": ("🌟", None, 64, 64),
    "gui_exp_bonus_01.png": ("⏫", (255, 200, 60), 56, 56), "gui_exp2x.png": ("⏫", (255, 200, 60), 72, 72),
    "gui_extras.png": ("✨", (150, 100, 200), 72, 72), "gui_lock.png": ("🔒", None, 40, 40), "gui_locked.png": ("🔒", (90, 80, 70), 56, 56),
    "gui_package_01.png": ("📦", None, 56, 56), "gui_plus.png": ("➕", (110, 180, 80), 32, 32), "gui_worker.png": ("👷", None, 48, 48),
    "hat.png": ("🎩", None, 32, 32), "heart.png": ("❤️", None, 40, 40), "helm_icon.png": ("☸️", None, 48, 48),
    "icon_farm.png": ("🌾", (200, 225, 150), 64, 64), "icon_mine.png": ("⛏️", (180, 170, 160), 64, 64),
    "icon_port.png": ("⚓", (150, 200, 230), 64, 64), "icon_sea.png": ("🌊", (120, 185, 230), 64, 64),
    "icon_portal.png": ("🌀", (170, 120, 220), 64, 64), "icon_settlement.png": ("🏘️", (220, 200, 160), 64, 64),
    "icon_leaderboards.png": ("👥", (240, 200, 90), 64, 64),
    "journey_caravan_skip.png": ("⏩", (240, 190, 60), 64, 64), "journey_caravan_02_skip.png": ("⏩", (120, 185, 230), 64, 64),
    "journey_caravan_tooltip.png": ("🐎", (250, 240, 215), 80, 80), "journey_caravan_02_tooltip.png": ("⛵", (250, 240, 215), 80, 80),
    "journey_dot_finished.png": ("✅", None, 32, 32), "journey_dot_obstacle.png": ("🚧", None, 32, 32),
    "journey_dot_start.png": ("🏠", None, 32, 32), "journey_newvillage.png": ("🏘️", (250, 240, 215), 64, 64),
    "map_marker_build.png": ("🔨", (110, 180, 80), 56, 56), "map_marker_swap.png": ("🔄", (120, 185, 230), 56, 56),
    "map_marker_upgrade.png": ("⬆️", (240, 190, 60), 56, 56),
    "menu_ico_buildings_01.png": ("🏠", (200, 225, 150), 72, 72), "menu_ico_buildings_02.png": ("🏠", (230, 245, 200), 72, 72),
    "menu_ico_castle_01.png": ("🏰", (200, 190, 230), 72, 72), "menu_ico_castle_02.png": ("🏰", (230, 225, 245), 72, 72),
    "menu_ico_market_01.png": ("⚖️", (240, 200, 120), 72, 72), "menu_ico_market_02.png": ("⚖️", (250, 230, 180), 72, 72),
    "menu_ico_share_01.png": ("📤", (150, 200, 230), 72, 72), "menu_ico_share_02.png": ("📤", (200, 230, 250), 72, 72),
    "menu_ico_store_01.png": ("🛒", (230, 120, 170), 72, 72), "menu_ico_store_02.png": ("🛒", (250, 190, 215), 72, 72),
    "menu_ico_tools_01.png": ("🛠️", (240, 150, 50), 72, 72), "menu_ico_tools_02.png": ("🛠️", (250, 200, 140), 72, 72),
    "menu_ico_workers_01.png": ("👷", (160, 110, 70), 72, 72), "menu_ico_workers_02.png": ("👷", (210, 170, 130), 72, 72),
    "methane_shadow.png": ("💨", None, 96, 96), "none_icon.png": ("🚫", None, 64, 64),
    "options_check_icon.png": ("✅", None, 40, 40), "options_uncheck_icon.png": ("⬜", None, 40, 40),
    "options_music_icon.png": ("🎵", (150, 100, 200), 56, 56), "options_sound_icon.png": ("🔊", (120, 185, 230), 56, 56),
    "paint_icon.png": ("🖌️", (230, 120, 170), 56, 56), "palm_icon.png": ("🌴", None, 40, 40),
    "portal_gui.png": ("🌀", (170, 120, 220), 72, 72), "puzzle_coin.png": ("🪙", None, 40, 40), "puzzle_rune.png": ("🔮", None, 40, 40),
    "puzzle_worker.png": ("👷", None, 40, 40), "puzzle_group_0.png": ("🧩", (220, 200, 160), 64, 64),
    "puzzle_group_0_2.png": ("🧩", (240, 225, 190), 48, 48), "random_ico.png": ("🎲", (220, 200, 160), 64, 64),
    "rate_game.png": ("⭐", (240, 190, 60), 128, 128), "roof_icon.png": ("🛖", (200, 100, 80), 64, 64),
    "sea_puzzle_isle.png": ("🌴", None, 72, 72), "sea_puzzle_pirate_01.png": ("🏴‍☠️", (60, 60, 70), 72, 72),
    "sea_puzzle_steerwheel.png": (None, None, 96, 96), "sea_puzzle_story_01.png": (None, None, 400, 96),
    "sea_puzzle_story_ship_01.png": ("⛵", None, 96, 96),
    "sea_puzzle_telescope_01.png": ("🔭", None, 64, 64), "sea_puzzle_telescope_02.png": ("🔭", (250, 240, 215), 64, 64),
    "sex_female.png": ("👩", (230, 170, 200), 96, 96), "sex_male.png": ("👨", (160, 200, 230), 96, 96),
    "shovel_icon.png": ("⛏️", None, 40, 40), "stats_badge_01.png": ("🎖️", None, 64, 64),
    "store_badge_ico_01.png": ("🏷️", None, 56, 56), "store_badge_ico_02.png": ("🔥", None, 56, 56),
    "store_coin_ico_02.png": ("💰", (240, 200, 80), 96, 96), "store_rune_ico_01.png": ("🔮", (170, 120, 220), 96, 96),
    "store_ico_bg.png": (None, (250, 235, 200), 110, 110), "swap_icon.png": ("🔄", (120, 185, 230), 56, 56),
    "t_x2_sack.png": ("💰", None, 96, 96), "topbar_back_btn.png": ("⬅️", (160, 110, 70), 64, 64),
    "travel_caravan.png": ("🐎", None, 56, 56), "travel_caravan_02.png": ("⛵", None, 56, 56), "travel_caravan_arrow.png": ("➡️", None, 32, 32),
    "tutorial_arrow.png": ("⬇️", None, 72, 72), "tutorial_hand.png": ("👆", None, 80, 80),
    "upgrade_icon.png": ("⬆️", (240, 190, 60), 56, 56), "wagon_icon.png": ("🛒", None, 48, 48), "wagon_icon_02.png": ("⛵", None, 48, 48),
    "wall_icon.png": ("🧱", (200, 100, 80), 64, 64),
    "worker_base.png": ("🧑", (220, 200, 160), 80, 80), "worker_courier.png": ("🏇", (220, 200, 160), 96, 96),
    "x_icon.png": ("❌", None, 48, 48), "intro_skip_bg.png": (None, (45, 32, 24), 170, 120),
    "resource_tooltip_01.png": (None, (255, 250, 235), 64, 64), "resource_tooltip_02.png": (None, (250, 240, 215), 64, 64),
    "resource_tooltip_04.png": (None, (240, 225, 195), 64, 64), "resource_tooltip_05.png": ("➡️", None, 64, 64),
    "puzzle_appear_100x100.png": ("✨", None, 100, 100), "puzzle_appear_2_100x100.png": ("🌟", None, 100, 100),
    "kingdom_name_309x103.png": (None, None, 309, 103), "main_menu_01_309x103.png": (None, None, 309, 103),
    "main_menu_01_94x73.png": (None, (140, 88, 46), 94, 73), "main_menu_01_113x80.png": (None, (120, 75, 40), 113, 80),
    "sea_border_shadow_02.png": (None, None, 64, 32), "palm_map_bg.png": ("🏝️", (240, 220, 160), 160, 120),
}


def level_star(w, h):
    """The level badge: a deep star, so that the white level number reads on it."""
    c = Canvas(w, h)
    points = []
    for i in range(10):
        radius = (w / 2 - 1) if i % 2 == 0 else w * 0.24
        angle = -math.pi / 2 + i * math.pi / 5
        points.append((w / 2 + radius * math.cos(angle), h * 0.53 + radius * math.sin(angle)))
    c.poly(points, rgb((200, 105, 20)), outline=rgb((120, 60, 15)))
    return c.done()


TOOLTIP_HEIGHT = 115  # the hint bubble holds 75-high pictures with room for their counters


def tooltip_frame(name):
    """The hint bubble over the finger: its end cap, its middle, the tip under it, the telescope."""
    body, edge = (250, 240, 215), (150, 120, 80)
    h = TOOLTIP_HEIGHT
    if name == "resource_tooltip_04.png":  # the left end; the bar mirrors it for the right
        c = Canvas(24, h)
        c.rrect(2, 2, 60, h - 2, 18, rgb(body), outline=rgb(edge), width=2)
        return c.done()
    if name == "resource_tooltip_02.png":
        c = Canvas(16, h)
        c.rrect(-20, 2, 36, h - 2, 0, rgb(body), outline=rgb(edge), width=2)
        return c.done()
    if name == "resource_tooltip_01.png":  # centred on the body, the tip hangs below it
        c = Canvas(36, h + 40)
        bottom = 20 + h
        c.poly([(3, bottom - 4), (33, bottom - 4), (18, bottom + 18)], rgb(body), outline=rgb(edge))
        c.rrect(5, bottom - 8, 31, bottom - 1, 0, rgb(body))
        return c.done()
    c = Canvas(112, 112)
    if name == "sea_puzzle_telescope_02.png":  # the lens behind the collectible
        c.ellipse(4, 4, 108, 108, rgb((225, 240, 250)), outline=rgb((120, 150, 170)), width=2)
    else:  # the brass rim over it
        c.ellipse(4, 4, 108, 108, None, outline=rgb((170, 120, 40)), width=8)
        c.ellipse(10, 10, 102, 102, None, outline=rgb((230, 190, 90)), width=2)
    return c.done()


def plank(c, x0, y0, x1, y1, wood, nails_in_corners=False):
    """A wooden board with its grain and its nails, drawn on c."""
    h = y1 - y0
    c.rrect(x0, y0, x1, y1, h * 0.16, rgb(shade(wood, 0.6)))
    c.rrect(x0 + 3, y0 + 3, x1 - 3, y1 - 3, h * 0.12, rgb(wood))
    for y in (y0 + h * 0.34, y0 + h * 0.68):
        c.line([(x0 + 8, y), (x1 - 8, y)], rgb(shade(wood, 0.8)), 1.5)
    nails = [(x, y) for x in (x0 + 8, x1 - 8) for y in (y0 + 8, y1 - 8)] if nails_in_corners else \
        [(x, y0 + h / 2) for x in (x0 + 9, x1 - 9)]
    for x, y in nails:
        c.ellipse(x - 2, y - 2, x + 2, y + 2, rgb(shade(wood, 1.5)))


def skip_sign(w, h, wood):
    """A board on a post. Only its upper half rises above the screen's edge, and the skip label
    sits on the plain board there, so the board is dark enough for the label's tan."""
    c = Canvas(w, h)
    post = w * 0.09
    c.rrect(w / 2 - post / 2, h * 0.45, w / 2 + post / 2, h, 3, rgb(shade(wood, 1.15)), outline=rgb(shade(wood, 0.6)), width=1.5)
    plank(c, 0, 0, w, h * 0.5, wood)
    return c.done()


def sign_board(w, h, wood):
    """The menu's boards carry their white labels themselves: plain wood, dark enough for white."""
    c = Canvas(w, h)
    plank(c, 0, 0, w, h, wood, nails_in_corners=True)
    return c.done()


def calendar_page(w, h, torn=False):
    """A wall calendar without a date printed on it: the game writes the moves left in its body."""
    c = Canvas(w, h)
    top = h * 0.28
    c.rrect(1, 3, w - 1, h - 1, 5, rgb((120, 95, 60)))
    c.rrect(2.5, 4.5, w - 2.5, h - 2.5, 4, rgb((255, 252, 242)))
    c.rrect(2.5, 4.5, w - 2.5, top + 4, 4, rgb((205, 60, 50)))
    c.d.rectangle(c.s(2.5, top, w - 3.5, top + 4), fill=rgb((205, 60, 50)))
    if torn:
        # The page's lower edge is ripped along the perforation.
        teeth = [(x, h - 2.5 - (2 if i % 2 else 0)) for i, x in enumerate(range(3, w - 2, 4))]
        c.poly([(2.5, h - 6)] + teeth + [(w - 2.5, h - 6)], rgb((235, 228, 210)))
    else:
        for x in (w * 0.3, w * 0.7):
            c.rrect(x - 2.5, 0, x + 2.5, 10, 2.5, rgb((90, 90, 95)))
    for y in (h * 0.82, h * 0.9):
        c.line([(w * 0.2, y), (w * 0.8, y)], rgb((225, 215, 190)), 1)
    return c.done()


def steering_wheel(w, h):
    """A wooden wheel with a wide light hub, where the ship moves left are written."""
    c = Canvas(w, h)
    cx, cy = w / 2, h / 2
    r = min(w, h) / 2
    rim, dark, hub = (160, 105, 55), (95, 60, 30), (250, 240, 215)
    for i in range(8):
        a = i * math.pi / 4
        c.line([(cx + r * 0.3 * math.cos(a), cy + r * 0.3 * math.sin(a)),
                (cx + r * 0.95 * math.cos(a), cy + r * 0.95 * math.sin(a))], rgb(dark), r / 7)
        hx, hy = cx + r * 0.88 * math.cos(a), cy + r * 0.88 * math.sin(a)
        c.ellipse(hx - r / 9, hy - r / 9, hx + r / 9, hy + r / 9, rgb(rim), outline=rgb(dark), width=1)
    c.ellipse(cx - r * 0.76, cy - r * 0.76, cx + r * 0.76, cy + r * 0.76, None, outline=rgb(dark), width=r / 6)
    c.ellipse(cx - r * 0.72, cy - r * 0.72, cx + r * 0.72, cy + r * 0.72, None, outline=rgb(rim), width=r / 12)
    c.ellipse(cx - r * 0.6, cy - r * 0.6, cx + r * 0.6, cy + r * 0.6, rgb(hub), outline=rgb(dark), width=2)
    return c.done()


def icon_frame(name):
    if name in ("resource_tooltip_01.png", "resource_tooltip_02.png", "resource_tooltip_04.png",
                "sea_puzzle_telescope_01.png", "sea_puzzle_telescope_02.png"):
        return tooltip_frame(name)
    glyph, fill, w, h = ICONS[name]
    if name == "intro_skip_bg.png":
        return skip_sign(w, h, fill)
    if name in ("main_menu_01_94x73.png", "main_menu_01_113x80.png"):
        return sign_board(w, h, fill)
    if name == "main_menu_01_309x103.png":
        return half_ribbon(w, h, (200, 50, 50))
    if name == "kingdom_name_309x103.png":
        # Two halves meet at a flat seam, the right one mirrored; the name lies straight along them.
        return half_ribbon(w, h, (60, 90, 170), bend=0)
    if name in ("sea_puzzle_steerwheel.png", "helm_icon.png"):
        return steering_wheel(w, h)
    if name == "sea_puzzle_isle.png":
        # A sandy island with its palm at the right: the island moves left are written on the sand.
        c = Canvas(w, h)
        c.ellipse(1, h * 0.22, w - 1, h * 0.92, rgb((170, 220, 240)))
        c.ellipse(5, h * 0.28, w - 5, h * 0.86, rgb((240, 220, 160)), outline=rgb((200, 170, 110)), width=1.5)
        size = int(h * 0.5)
        c.paste(art.emoji(glyph, size), w - size - 2, 0)
        return c.done()
    if name == "sea_puzzle_story_01.png":
        # The strip of sea behind the sea board's moves: drawn across the bar's whole width.
        return art.background(w, h, (125, 195, 235), (45, 120, 180), pattern="waves", opaque=True)
    if name in ("farm_calendar_01.png", "farm_calendar_02.png", "gui_calendar_02.png"):
        return calendar_page(w, h, torn=name.endswith("02.png"))
    if name == "exp_bar_star.png":
        return level_star(w, h)
    if name == "sea_border_shadow_02.png":
        c = Canvas(w, h)
        c.rrect(0, 0, w, h, 8, (0, 0, 40, 90))
        return c.done()
    if glyph is None:
        return art.panel(w, h, fill, "")
    if w != h:
        return square_icon(w, h, glyph, fill or (250, 240, 215))
    return art.icon(w, h, glyph, fill)
