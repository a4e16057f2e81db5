"""Runs every generator in order: sheets first, since animations and particles use their frames."""

import os
import shutil

from . import catalog
from .sheet import FrameRegistry, Sheet

PART_DIRS = {"sheets": ["Atlases"], "animations": ["Animations"], "particles": ["Particles"],
             "sounds": ["Sfx", "Music"], "tables": []}


def build_sheets():
    registry = FrameRegistry()
    sheets = []
    for name, frames in catalog.build().items():
        sheet = Sheet(name, registry, opaque=name in catalog.OPAQUE, exact=name in catalog.EXACT)
        for frame_name in sorted(frames):
            for img in frames[frame_name]:
                sheet.add(frame_name, img)
        sheets.append(sheet)
    return sheets, registry


def frame_sizes(sheets):
    sizes = {}
    for s in sheets:
        for name, img in s._frames:
            sizes[name] = img.size
    return sizes


def generate(out, parts, clean=True):
    os.makedirs(out, exist_ok=True)
    if clean:
        for part in parts:
            for d in PART_DIRS[part]:
                shutil.rmtree(os.path.join(out, d), ignore_errors=True)
    sheets, _ = build_sheets()
    if "sheets" in parts:
        for s in sheets:
            if len(s):
                s.write(out)
        for name, img in catalog.standalone_images().items():
            img.save(os.path.join(out, name), optimize=True)
    sizes = frame_sizes(sheets)
    if "animations" in parts:
        from . import animations, sam
        os.makedirs(os.path.join(out, "Animations"), exist_ok=True)
        for anim in animations.build(sizes):
            data = sam.encode(anim, sizes)
            with open(os.path.join(out, anim.path), "wb") as f:
                f.write(data)
    if "particles" in parts:
        from . import particles
        particles.write(out)
    if "sounds" in parts:
        from . import sounds
        sounds.write(out)
    if "tables" in parts:
        from . import piece_table
        piece_table.write(out)
    from . import readme
    readme.write(out)
