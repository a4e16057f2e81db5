"""Fills the columns of Config/puzzle_def.csv that the demo world decides.

The rest of the table is written by hand; these columns follow the world so that a piece's
board, animation and pictures cannot disagree with what the generators drew for it:
3 (class, where the world fixes one), 37 (board mode), 40 (animation mode) and 45
(directional pictures).
"""

import os

from . import world
from .errors import ContentError

PATH = "Config/puzzle_def.csv"
FIELDS = 47
GROUP, CLASS, BOARD_MODE, ANIMATION_MODE, DIRECTIONAL = 2, 3, 37, 40, 45
HEADER_NAMES = {BOARD_MODE: "boardmode", ANIMATION_MODE: "animmode", DIRECTIONAL: "directional"}


def world_pieces():
    pieces = {}
    for p in world.PIECES + world.TABLE_ONLY_PIECES:
        if p.id in pieces:
            raise ContentError(PATH, f"the demo world names piece {p.id} twice")
        pieces[p.id] = p
    return pieces


def fill(text, pieces):
    """The table's text with the world's columns filled; every row must be a piece of the world."""
    ending = "\r\n" if "\r\n" in text else "\n"
    rows = [r for r in text.replace("\r\n", "\n").split("\n") if r != ""]
    if not rows:
        raise ContentError(PATH, "has no header")
    out = []
    seen = set()
    for number, row in enumerate(rows):
        fields = row.split(",")
        # A row written before the cooldown column holds nothing back.
        if len(fields) == FIELDS - 1:
            fields.append("cooldown" if number == 0 else "0")
        if len(fields) != FIELDS or "" in fields[:FIELDS - 1]:
            raise ContentError(PATH, f"row {number} has {len(fields)} fields, not {FIELDS - 1} or {FIELDS}")
        if number == 0:
            for column, name in HEADER_NAMES.items():
                fields[column] = name
            out.append(",".join(fields))
            continue
        try:
            pid = int(fields[0])
        except ValueError:
            raise ContentError(PATH, f"row {number}: piece id '{fields[0]}' is not a number") from None
        piece = pieces.get(pid)
        if piece is None:
            raise ContentError(PATH, f"row {number}: piece {pid} is not in the demo world (kvcontent/world.py)")
        seen.add(pid)
        if fields[GROUP].strip() != str(piece.group):
            raise ContentError(PATH, f"row {number}: piece {pid} is in group {fields[GROUP]}, the demo world says {piece.group}")
        if piece.cls is not None:
            fields[CLASS] = str(piece.cls)
        fields[BOARD_MODE] = str(piece.mode)
        fields[ANIMATION_MODE] = str(piece.anim_mode)
        fields[DIRECTIONAL] = "1" if piece.directional else "0"
        out.append(",".join(fields))
    missing = sorted(set(pieces) - seen)
    if missing:
        raise ContentError(PATH, f"the demo world's pieces {', '.join(map(str, missing))} have no row")
    return ending.join(out) + ending


def write(root):
    """Rewrites the table in place when the pack has one; a pack without tables is left alone."""
    full = os.path.join(root, PATH)
    if not os.path.exists(full):
        return
    with open(full, encoding="utf-8", newline="") as f:
        text = f.read()
    filled = fill(text, world_pieces())
    if filled != text:
        with open(full, "w", encoding="utf-8", newline="") as f:
            f.write(filled)
