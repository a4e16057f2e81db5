"""Key-frame animation files (.sam): a writer that diffs whole stage states, and a reader.

Coordinates of a stage state are the animation's own: x to the right, y downwards, origin at
the top-left of the bounds. A placed object names an image (a sprite frame), its centre, a
scale, a rotation (degrees, clockwise on screen) and a colour.
"""

import math
import struct
from dataclasses import dataclass, field

from .errors import ContentError

MAGIC = b"MAS."
WHITE = (255, 255, 255, 255)
GREEN_KEY = (0, 255, 0, 255)
BLUE_KEY = (0, 0, 255, 255)


@dataclass
class Obj:
    image: str
    x: float
    y: float
    sx: float = 1.0
    sy: float = 1.0
    rot: float = 0.0
    color: tuple = WHITE


@dataclass
class Section:
    label: str
    frames: list  # each a dict object id -> Obj


@dataclass
class Animation:
    path: str  # relative to the resource root, "Animations/x.sam"
    width: int
    height: int
    fps: int
    sections: list = field(default_factory=list)


def _s16(v):
    return struct.pack("<h", v)


def _s32(v):
    return struct.pack("<i", v)


def _string(text):
    data = text.encode("utf-8")
    return _s16(len(data)) + data


def _matrix(obj, w, h):
    """Linear part and translation, in the reader's terms, for an object's centre placement."""
    r = math.radians(obj.rot)
    c, s = math.cos(r), math.sin(r)
    # The linear part acts on the sprite's y-up quad: a clockwise turn on screen.
    m00, m01 = c * obj.sx, s * obj.sy
    m10, m11 = -s * obj.sx, c * obj.sy
    tx = obj.x - (m00 * w / 2 + m01 * h / 2)
    ty = obj.y - (m10 * w / 2 + m11 * h / 2)
    return (m00, m01, m10, m11), (tx, ty)


def encode(anim, frame_sizes):
    """Bytes of the file. frame_sizes maps each image name to its (width, height) in pixels."""
    if not anim.sections:
        raise ContentError(anim.path, "animation without sections")
    images = []
    index = {}
    for sec in anim.sections:
        if not sec.frames:
            raise ContentError(anim.path, f"section '{sec.label}' has no frames")
        for state in sec.frames:
            for oid, obj in state.items():
                if not 0 <= oid < 1024:
                    raise ContentError(anim.path, f"object id {oid} out of range")
                if obj.image not in index:
                    if obj.image not in frame_sizes:
                        raise ContentError(anim.path, f"image '{obj.image}' is not a sprite frame")
                    index[obj.image] = len(images)
                    images.append(obj.image)
    if len(images) > 256:
        raise ContentError(anim.path, "more than 256 images")
    labels = [s.label for s in anim.sections]
    if len(set(labels)) != len(labels):
        raise ContentError(anim.path, "duplicate section name")

    out = bytearray(MAGIC)
    out += _s32(1)
    out += bytes([anim.fps])
    for v in (0, 0, anim.width * 20, anim.height * 20):
        out += _s32(v)
    out += _s16(len(images))
    for name in images:
        w, h = frame_sizes[name]
        out += _string(name) + _s16(w) + _s16(h)
        # Identity image transform: a = d = 1, b = c = 0, no translation.
        out += _s32(1310720) + _s32(0) + _s32(0) + _s32(1310720) + _s16(0) + _s16(0)

    frames = [(sec.label if i == 0 else None, state)
              for sec in anim.sections for i, state in enumerate(sec.frames)]
    out += _s16(len(frames))
    stage = {}  # id -> (image index, matrix, translation, colour) as written
    for label, state in frames:
        removals = sorted(oid for oid in stage if oid not in state)
        additions = []
        moves = []
        for oid in sorted(state):
            obj = state[oid]
            img = index[obj.image]
            w, h = frame_sizes[obj.image]
            lin, tr = _matrix(obj, w, h)
            lin_q = tuple(int(round(v * 65536)) for v in lin)
            tr_q = tuple(int(round(v * 20)) for v in tr)
            prev = stage.get(oid)
            if prev is None or prev[0] != img:
                additions.append((oid, img))
                prev = None  # an addition resets the colour
            if prev is None or prev[1:] != (lin_q, tr_q, obj.color):
                moves.append((oid, lin_q, tr_q, obj.color, prev is None))
            stage[oid] = (img, lin_q, tr_q, obj.color)
        for oid in removals:
            del stage[oid]
        for group in (removals, additions, moves):
            if len(group) > 255:
                raise ContentError(anim.path, "more than 255 changes in one frame")
        flags = (1 if removals else 0) | (2 if additions else 0) | (4 if moves else 0) | (8 if label else 0)
        out += bytes([flags])
        if removals:
            out += bytes([len(removals)])
            for oid in removals:
                out += _s16(oid)
        if additions:
            out += bytes([len(additions)])
            for oid, img in additions:
                out += bytes([oid & 0xFF, (oid >> 8) & 7, img])
        if moves:
            out += bytes([len(moves)])
            for oid, lin_q, tr_q, color, fresh in moves:
                mflags = (oid >> 8) & 3
                identity = lin_q == (65536, 0, 0, 65536)
                if not identity:
                    mflags |= 0x10
                wide = not all(-32768 <= v <= 32767 for v in tr_q)
                if wide:
                    mflags |= 0x08
                if color != WHITE:
                    mflags |= 0x20
                out += bytes([oid & 0xFF, mflags])
                if not identity:
                    m00, m01, m10, m11 = lin_q
                    out += _s32(m00) + _s32(-m01) + _s32(-m10) + _s32(m11)
                pack = _s32 if wide else _s16
                out += pack(tr_q[0]) + pack(tr_q[1])
                if color != WHITE:
                    out += bytes(color)
        if label:
            out += _string(label)
    return bytes(out)


# ---- reading -------------------------------------------------------------------------------

class _Reader:
    def __init__(self, data):
        self.data = data
        self.pos = 0

    def byte(self):
        if self.pos >= len(self.data):
            raise ValueError("truncated")
        b = self.data[self.pos]
        self.pos += 1
        return b

    def take(self, n):
        if self.pos + n > len(self.data):
            raise ValueError("truncated")
        chunk = self.data[self.pos:self.pos + n]
        self.pos += n
        return chunk

    def s16(self):
        return struct.unpack("<h", self.take(2))[0]

    def s32(self):
        return struct.unpack("<i", self.take(4))[0]

    def string(self):
        n = self.s16()
        return self.take(n).decode("utf-8") if n > 0 else ""


@dataclass
class SamInfo:
    fps: int
    width: int
    height: int
    images: list      # (name, width, height)
    frame_count: int
    labels: dict      # name -> (first, last)
    frames: list      # per frame: sorted list of (id, image index, matrix 6-tuple, colour)


def decode(data, path="<sam>"):
    """Parses a file strictly: truncation, trailing bytes and bad references are errors."""
    try:
        r = _Reader(data)
        if r.take(4) != MAGIC:
            raise ContentError(path, "bad magic")
        if r.s32() != 1:
            raise ContentError(path, "wrong version")
        fps = r.byte()
        bounds = [int(r.s32() / 20.0) for _ in range(4)]
        images = []
        for _ in range(r.s16()):
            name = r.string()
            w, h = r.s16(), r.s16()
            for _ in range(4):
                r.s32()
            r.s16(), r.s16()
            images.append((name, w, h))
        count = r.s16()
        if count < 1:
            raise ContentError(path, "no frames")
        stage = {}
        frames = []
        starts = []
        for f in range(count):
            flags = r.byte()
            if flags & 1:
                for _ in range(r.byte()):
                    stage.pop(r.s16(), None)
            if flags & 2:
                for _ in range(r.byte()):
                    lo, hi, img = r.byte(), r.byte(), r.byte()
                    oid = lo + 256 * (hi & 7)
                    if img >= len(images):
                        raise ContentError(path, f"frame {f}: image index {img} out of range")
                    m = stage[oid][1] if oid in stage else (1.0, 0.0, 0.0, 0.0, 1.0, 0.0)
                    stage[oid] = (img, m, WHITE)
            if flags & 4:
                for _ in range(r.byte()):
                    lo, mflags = r.byte(), r.byte()
                    oid = lo + 256 * (mflags & 3)
                    if oid not in stage:
                        raise ContentError(path, f"frame {f}: move of object {oid} that is not placed")
                    m00, m01, m10, m11 = 1.0, 0.0, 0.0, 1.0
                    if mflags & 0x10:
                        a, b, c, d = (r.s32() / 65536.0 for _ in range(4))
                        m00, m01, m10, m11 = a, -b, -c, d
                    elif mflags & 0x40:
                        ang = r.s16() / 1000.0
                        m00, m01, m10, m11 = math.cos(ang), math.sin(ang), -math.sin(ang), math.cos(ang)
                    if mflags & 0x08:
                        tx, ty = r.s32() / 20.0, r.s32() / 20.0
                    else:
                        tx, ty = r.s16() / 20.0, r.s16() / 20.0
                    color = stage[oid][2]
                    if mflags & 0x20:
                        color = tuple(r.byte() for _ in range(4))
                    stage[oid] = (stage[oid][0], (m00, m01, tx, m10, m11, ty), color)
            if flags & 8:
                starts.append((r.string(), f))
            frames.append([(oid,) + stage[oid] for oid in sorted(stage)])
        if r.pos != len(data):
            raise ContentError(path, f"{len(data) - r.pos} bytes after the last frame")
    except ValueError:
        raise ContentError(path, "truncated file") from None
    except KeyError as e:
        raise ContentError(path, f"bad object reference {e}") from None
    if not starts:
        raise ContentError(path, "no section label")
    starts.sort(key=lambda s: s[1])
    labels = {}
    for i, (name, first) in enumerate(starts):
        last = starts[i + 1][1] - 1 if i + 1 < len(starts) else count - 1
        labels.setdefault(name, (first, last))
    return SamInfo(fps, bounds[2], bounds[3], images, count, labels, frames)
