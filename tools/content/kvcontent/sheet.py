"""Sprite sheets: packs frames into one texture and writes the property list the engine reads.

The property list uses format 2 (rectangles as text, a rotation flag, the untrimmed size and
the visible rectangle). Frames are not trimmed and not turned, so every frame reads back as
exactly the picture that was drawn.
"""

import os
import plistlib

from PIL import Image

from .errors import ContentError

MAX_SIDE = 2048
# Border pixels are repeated into the gap so that filtering at a frame's edge never picks up
# its neighbour; nine-slice pieces rely on it to join without seams.
EXTRUDE = 1
GAP = 2 * EXTRUDE + 1


def _pot(n):
    p = 1
    while p < n:
        p *= 2
    return p


def palette(img):
    """256 colours with alpha: about a quarter of the bytes. The quantiser dithers, so sheets
    whose pieces are stretched and joined (slices) keep full colour instead."""
    return img.quantize(256, method=Image.Quantize.LIBIMAGEQUANT)


class FrameRegistry:
    """Frame names are global: the first sheet loaded wins, so a name may exist only once."""

    def __init__(self):
        self._owner = {}

    def claim(self, name, sheet_path):
        other = self._owner.get(name)
        if other is not None:
            where = "this sheet" if other == sheet_path else other
            raise ContentError(sheet_path, f"duplicate frame name '{name}' (already in {where})")
        self._owner[name] = sheet_path

    def names(self):
        return dict(self._owner)


class Sheet:
    def __init__(self, name, registry, max_side=MAX_SIDE, opaque=False, exact=False):
        self.name = name
        self.path = f"Atlases/{name}.plist"
        self.texture_path = f"Atlases/{name}.png"
        self.max_side = max_side
        self.opaque = opaque
        self.exact = exact  # keep full colour (slices), else store a palette
        self._registry = registry
        self._frames = []  # (name, RGBA image)

    def add(self, frame_name, image):
        w, h = image.size
        if w < 1 or h < 1:
            raise ContentError(self.path, f"frame '{frame_name}' is empty ({w}x{h})")
        if w > self.max_side or h > self.max_side:
            raise ContentError(self.path, f"frame '{frame_name}' ({w}x{h}) is larger than the sheet "
                                          f"({self.max_side}x{self.max_side})")
        self._registry.claim(frame_name, self.path)
        self._frames.append((frame_name, image.convert("RGBA")))

    def __len__(self):
        return len(self._frames)

    def _pack(self, width):
        """Shelf packing, tallest first; returns placements and the used height, or None."""
        order = sorted(self._frames, key=lambda f: (-f[1].size[1], -f[1].size[0], f[0]))
        x = y = shelf = 0
        places = {}
        for name, img in order:
            w, h = img.size[0] + GAP, img.size[1] + GAP
            if w > width:
                return None
            if x + w > width:
                x, y, shelf = 0, y + shelf, 0
            places[name] = (x + EXTRUDE, y + EXTRUDE)
            x += w
            shelf = max(shelf, h)
        return places, y + shelf

    def layout(self):
        # Try square-ish power-of-two widths from small to large; take the smallest area.
        best = None
        for width in (64, 128, 256, 512, 1024, 2048):
            if width > self.max_side:
                break
            packed = self._pack(width)
            if packed is None:
                continue
            places, used = packed
            height = _pot(used)
            if height > self.max_side:
                continue
            if best is None or width * height < best[0] * best[1]:
                best = (width, height, places)
        if best is None:
            raise ContentError(self.path, f"{len(self._frames)} frames do not fit into "
                                          f"{self.max_side}x{self.max_side}")
        return best

    def write(self, root):
        width, height, places = self.layout()
        tex = Image.new("RGBA", (width, height), (0, 0, 0, 0))
        frames = {}
        for name, img in self._frames:
            x, y = places[name]
            w, h = img.size
            # Extrude: paste the picture shifted by one pixel in every direction first.
            for dx in range(-EXTRUDE, EXTRUDE + 1):
                for dy in range(-EXTRUDE, EXTRUDE + 1):
                    if dx or dy:
                        tex.paste(img, (x + dx, y + dy))
            tex.paste(img, (x, y))
            frames[name] = {
                "frame": f"{{{{{x},{y}}},{{{w},{h}}}}}",
                "offset": "{0,0}",
                "rotated": False,
                "sourceColorRect": f"{{{{0,0}},{{{w},{h}}}}}",
                "sourceSize": f"{{{w},{h}}}",
            }
        if self.opaque:
            tex = tex.convert("RGB")
        if not self.exact:
            tex = palette(tex)
        os.makedirs(os.path.join(root, "Atlases"), exist_ok=True)
        tex.save(os.path.join(root, self.texture_path), optimize=True)
        plist = {
            "frames": frames,
            "metadata": {
                "format": 2,
                "textureFileName": self.texture_path,
                "realTextureFileName": self.texture_path,
                "size": f"{{{width},{height}}}",
            },
        }
        with open(os.path.join(root, self.path), "wb") as f:
            plistlib.dump(plist, f, sort_keys=True)
        return width, height
