"""Every .sam animation of the pack, built from frames of the sheets loaded before it."""

import math

from . import world
from .sam import BLUE_KEY, GREEN_KEY, Animation, Obj, Section

FPS = 24


def steps(n):
    """n positions 0..1 with an ease-in-out, so looped motion has no jerk at the ends."""
    if n == 1:
        return [0.0]
    return [0.5 - 0.5 * math.cos(math.pi * i / (n - 1)) for i in range(n)]


def lerp(a, b, t):
    return a + (b - a) * t


def fade(c, a):
    return (c[0], c[1], c[2], max(0, min(255, int(a))))


def sec(label, n, fn):
    """A section of n frames; fn(t, i) gives the stage at position t (0..1)."""
    return Section(label, [fn(t, i) for i, t in enumerate(steps(n))])


def loop_sec(label, n, fn):
    """A looping section: fn(phase) with phase 0..1 not repeating the start at the end."""
    return Section(label, [fn(i / n, i) for i in range(n)])


def anim(name, w, h, *sections, fps=FPS):
    return Animation(f"Animations/{name}", w, h, fps, list(sections))


def bob(image, x, y, amp=4, n=24, label="01", scale=1.0):
    return loop_sec(label, n, lambda p, i: {1: Obj(image, x, y + amp * math.sin(2 * math.pi * p), scale, scale)})


# ---- shared animations ---------------------------------------------------------------------

def cloud_transition():
    w, h = 1024, 768
    covered = [(150, 160), (420, 400), (200, 640), (600, 120), (860, 420), (520, 620), (350, 280), (700, 600)]

    def state(t):
        st = {}
        for k, (cx, cy) in enumerate(covered):
            ox = -500 if cx < w / 2 else w + 500
            x = lerp(ox, cx, t)
            st[k + 1] = Obj("anim_cloud.png", x, cy, 4.2, 4.2)
        return st
    return anim("cloud_transition.sam", w, h,
                sec("01", 18, lambda t, i: state(t)),
                sec("02", 18, lambda t, i: state(1 - t)))


def main_menu_01():
    w, h = 1024, 768

    # Everything a player reads or taps stays within y 64..704, which a 1136 x 640 window shows.
    # `leave` takes the whole menu away; `clear` only what stands below the banner, so that the
    # intro plays behind a banner that stays to carry its story lines. `flags` is the phase of
    # the boards' sway: 1.0 and 0.0 are the same pose, so the loops join without a jump.
    # The title plate rests low enough on the banner for the options book, whose top edge lies at
    # y 89, to hide it whole rather than leave a red sliver above the book.
    title_y = 148

    def scene(t_title=1.0, t_castle=1.0, leave=0.0, flags=1.0, clear=0.0):
        low = 400 * leave + 700 * clear
        banner_y = lerp(-120, 200, t_title) - 300 * leave
        # The banner in two halves, the right one mirrored, meeting (one point over) at the middle.
        st = {1: Obj("mm_hill.png", 512, 760 + 200 * leave + 400 * clear, 2.3, 2.2),
              2: Obj("mm_castle.png", 512, lerp(900, 525, t_castle) + low),
              3: Obj("main_menu_01_309x103.png", 512 - 154, banner_y),
              4: Obj("main_menu_01_309x103.png", 512 + 154, banner_y, -1.0, 1.0),
              5: Obj("mm_title.png", 512, lerp(-200, title_y, t_title) - 300 * leave, color=fade((255, 255, 255), 255 * t_title))}
        # Options on the left board, start on the right one. The middle board only keeps the
        # count the menu follows (its items take the first and the third): it is not seen, as a
        # board that says and does nothing would only puzzle the player.
        for k, (x, y, sx, sy) in enumerate(((320, 390, 1.8, 1.2), (512, 470, 0.9, 0.55), (704, 390, 1.8, 1.2))):
            sway = 3 * math.sin(2 * math.pi * flags + k) if k != 1 else 0.0
            tint = fade((255, 255, 255), 0) if k == 1 else None
            st[6 + k] = Obj("main_menu_01_94x73.png", x, y + low + sway, sx, sy, color=tint) if tint else \
                Obj("main_menu_01_94x73.png", x, y + low + sway, sx, sy)
        st[9] = Obj("main_menu_01_113x80.png", 512, 612 + low)
        return st
    return anim("main_menu_01.sam", w, h,
                sec("01", 24, lambda t, i: scene(t, t)),
                loop_sec("02", 24, lambda p, i: scene(flags=p)),
                sec("04", 16, lambda t, i: scene(t, 1.0)),
                loop_sec("05", 24, lambda p, i: scene(flags=p)),
                sec("06", 18, lambda t, i: scene(leave=t)),
                sec("07", 24, lambda t, i: scene(clear=t)),
                sec("08", 18, lambda t, i: scene(clear=1.0)))


def intro_01():
    # Below the menu's banner, which carries the story lines over it, and timed to them: the
    # picture opens, winter falls with the third line and gives way again with the sixth.
    def ease(a, b, t):
        x = max(0.0, min(1.0, (t - a) / (b - a)))
        return 0.5 - 0.5 * math.cos(math.pi * x)

    def stage(t):
        opened = ease(0.0, 3.0, t)
        winter = ease(8.8, 10.3, t) * (1 - ease(15.6, 17.6, t))
        grey = int(255 - 45 * winter)
        return {1: Obj("anim_intro_scroll.png", 512, 445, lerp(0.05, 1.0, opened), 1.0,
                       color=fade((255, 255, 255), 255 * min(1, opened * 3))),
                2: Obj("anim_intro_winter.png", 512, 445, lerp(0.05, 1.0, opened), 1.0,
                       color=fade((255, 255, 255), 255 * winter)),
                3: Obj("mm_castle.png", 512, lerp(580, 425, opened), color=(grey, grey, min(255, grey + 30),
                                                                           int(255 * min(1, opened * 2))))}
    frames = int(22.3 * FPS)
    return anim("intro_01.sam", 1024, 768, Section("01", [stage(i / FPS) for i in range(frames)]))


def curtain_01():
    def st(open_t):
        return {1: Obj("anim_curtain.png", lerp(256, -128, open_t), 384, 2.0, 1.6),
                2: Obj("anim_curtain.png", lerp(768, 1152, open_t), 384, 2.0, 1.6)}
    return anim("curtain_01.sam", 1024, 768, sec("01", 24, lambda t, i: st(t)), sec("03", 24, lambda t, i: st(1 - t)))


def herold():
    def st(x, trumpet=0.0):
        return {1: Obj("anim_herold.png", x, 130), 2: Obj("anim_trumpet.png", x + 60, 70 - 8 * trumpet, rot=-20 * trumpet),
                3: Obj("anim_herold_scroll.png", x, 180)}
    return anim("herold.sam", 240, 240,
                sec("01", 20, lambda t, i: st(lerp(-140, 120, t), t)),
                sec("02", 16, lambda t, i: st(lerp(120, 380, t))))


def kingdom_name():
    # The banner is its picture twice, the right half mirrored, bobbing gently as one piece (halves
    # moving apart would open a step at the seam); the kingdom map lays the name along the two
    # halves, so "01" loops without a jump.
    def state(p, i):
        sway = 2.5 * math.sin(2 * math.pi * p)
        return {1: Obj("kingdom_name_309x103.png", 164.5, 56 + sway, 1.0, 1.0),
                2: Obj("kingdom_name_309x103.png", 472.5, 56 + sway, -1.0, 1.0)}
    return anim("kingdom_name.sam", 637, 152, loop_sec("01", 48, state))


def pulse(name, image, w, h, amp=0.12, n=24):
    return anim(name, w, h, loop_sec("01", n, lambda p, i: {
        1: Obj(image, w / 2, h / 2, 1 + amp * math.sin(2 * math.pi * p), 1 + amp * math.sin(2 * math.pi * p))}))


def build_animation():
    def st(t, i):
        return {1: Obj("anim_dust.png", 60, 130, lerp(1, 2.5, t), lerp(1, 2.5, t), color=fade((255, 255, 255), 255 * (1 - t))),
                2: Obj("anim_dust.png", 140, 130, lerp(1, 2.5, t), lerp(1, 2.5, t), color=fade((255, 255, 255), 255 * (1 - t))),
                3: Obj("anim_hammer.png", 100, 60 + 20 * abs(math.sin(t * 4 * math.pi)), rot=-40 * abs(math.sin(t * 4 * math.pi)))}
    return anim("build_animation.sam", 200, 180, sec("build", 30, st))


def paint_animation():
    # The drops take the paint colours: green key = first colour, blue key = second.
    def st(t, i):
        return {1: Obj("anim_brush.png", lerp(40, 160, t), 50 + 10 * math.sin(t * 6 * math.pi), rot=30),
                2: Obj("anim_paint_drop.png", 70, lerp(60, 150, t), color=GREEN_KEY),
                3: Obj("anim_paint_drop.png", 130, lerp(40, 150, t), color=BLUE_KEY)}
    return anim("paint_animation.sam", 200, 180, sec("01", 24, st))


def carriage(name, image):
    # The caravan node answers taps on the box from 0.25 to 0.7 of the width and 0.15 to 0.55 of
    # the height (from the bottom) and walks the path with it: the carriage stays centred there,
    # rocking back as it sets off rather than driving away from the node.
    x, y = 152, 91
    return anim(name, 320, 140,
                sec("01", 12, lambda t, i: {1: Obj(image, x, y + 2 * math.sin(t * math.pi))}),
                sec("02", 24, lambda t, i: {1: Obj(image, x - 8 * math.sin(t * math.pi), y, rot=-6 * math.sin(t * math.pi))}),
                loop_sec("03_loop", 12, lambda p, i: {1: Obj(image, x, y - 3 * abs(math.sin(2 * math.pi * p)))}))


def surfer():
    return anim("surfer.sam", 200, 200,
                loop_sec("01", 24, lambda p, i: {1: Obj("anim_wave.png", 100, 160), 2: Obj("anim_surfer.png", 100, 110 + 6 * math.sin(2 * math.pi * p), rot=8 * math.sin(2 * math.pi * p))}),
                loop_sec("02", 24, lambda p, i: {1: Obj("anim_wave.png", 100, 160), 2: Obj("anim_surfer.png", 100, 110 - 50 * math.sin(math.pi * p), rot=360 * p)}))


def trade_ship(n):
    img = f"anim_trade_ship_0{n}.png"
    return anim(f"trade_port_ship_0{n}.sam", 160, 160,
                loop_sec("01", 24, lambda p, i: {1: Obj(img, 80, 80 + 3 * math.sin(2 * math.pi * p), rot=4 * math.sin(2 * math.pi * p))}),
                loop_sec("02", 24, lambda p, i: {1: Obj(img, 80, 80 + 2 * math.sin(2 * math.pi * p))}))


# The farmer and the miner walk along a bar 40 points high: small figures standing on its floor.
WORKER_SCALE = 0.3


def stripe_farm_worker():
    k = WORKER_SCALE
    return anim("stripe_farm_worker.sam", 30, 44,
                sec("01", 12, lambda t, i: {1: Obj("anim_farm_worker.png", 15, 24, k, k, rot=-15 * math.sin(t * math.pi))}),
                sec("02", 16, lambda t, i: {1: Obj("anim_farm_worker.png", 15, 24 - 3 * math.sin(t * math.pi), k, k),
                                            2: Obj("anim_calendar_page.png", 24, lerp(14, 2, t), k, k, rot=90 * t, color=fade((255, 255, 255), 255 * (1 - t)))}))


def stripe_mine_worker():
    k = WORKER_SCALE
    return anim("stripe_mine_worker.sam", 30, 44,
                sec("01", 12, lambda t, i: {1: Obj("anim_mine_worker.png", 15, 24, k, k, rot=-20 * math.sin(t * math.pi))}))


def sailor(name, image):
    return anim(name, 140, 160,
                sec("in", 12, lambda t, i: {1: Obj(image, 70, lerp(220, 90, t))}),
                loop_sec("idle", 24, lambda p, i: {1: Obj(image, 70, 90 + 2 * math.sin(2 * math.pi * p), rot=3 * math.sin(2 * math.pi * p))}),
                sec("out", 12, lambda t, i: {1: Obj(image, 70, lerp(90, 220, t))}))


def counter():
    def show(img, t=1.0):
        return {1: Obj(img, 40, 40, lerp(1.4, 1.0, t), lerp(1.4, 1.0, t))}
    return anim("counter.sam", 80, 80,
                sec("1", 6, lambda t, i: show("anim_counter_1.png", t)),
                sec("2", 6, lambda t, i: show("anim_counter_2.png", t)),
                sec("3", 6, lambda t, i: show("anim_counter_3.png", t)),
                sec("3_down", 8, lambda t, i: show("anim_counter_3.png" if t < 0.5 else "anim_counter_2.png", t)),
                sec("2_down", 8, lambda t, i: show("anim_counter_2.png" if t < 0.5 else "anim_counter_1.png", t)))


def burst(name, image, w, h, n=16, grow=2.0):
    return anim(name, w, h, sec("01", n, lambda t, i: {
        1: Obj(image, w / 2, h / 2, lerp(0.4, grow, t), lerp(0.4, grow, t), color=fade((255, 255, 255), 255 * (1 - t * t)))}))


def shine(name):
    def st(t, i):
        return {k + 1: Obj(f"shine_glint_0{k % 3 + 1}.png", 48 + 30 * math.cos(k * 2.1), 48 + 30 * math.sin(k * 2.1),
                           math.sin(math.pi * min(1, max(0, t * 1.5 - k * 0.2))) + 0.01,
                           math.sin(math.pi * min(1, max(0, t * 1.5 - k * 0.2))) + 0.01) for k in range(3)}
    return anim(name, 96, 96, sec("01", 18, st))


def open_chest(n, part):
    box, lid = f"anim_chest_0{n}_box.png", f"anim_chest_0{n}_lid.png"
    if part == "a":
        return anim(f"open_chest_0{n}a.sam", 160, 160, sec("01", 20, lambda t, i: {
            1: Obj(lid, 80, lerp(70, 30, t), rot=-35 * t), 2: Obj("anim_sparkle.png", 80, lerp(90, 40, t), lerp(0.5, 2, t), lerp(0.5, 2, t))}))
    return anim(f"open_chest_0{n}b.sam", 160, 160, sec("01", 20, lambda t, i: {
        1: Obj("anim_burst.png", 80, 80, lerp(0.5, 1.5, t), lerp(0.5, 1.5, t), color=fade((255, 255, 255), 200 * t)),
        2: Obj(box, 80, 110)}))


def puzzle_appear(name, image):
    # The stage is wide enough for the piece's name, which the popup sets 166 points above its centre.
    c = 200

    def piece(s, rot=0.0, a=255):
        return {1: Obj("anim_burst.png", c, c, s * 2.4, s * 2.4, rot=rot, color=fade((255, 255, 255), a * 0.6)),
                2: Obj(image, c, c, s, s)}
    return anim(name, 2 * c, 2 * c,
                sec("01", 14, lambda t, i: piece(lerp(0.1, 1.0, t))),
                loop_sec("02", 24, lambda p, i: piece(1 + 0.05 * math.sin(2 * math.pi * p), rot=360 * p / 6)),
                sec("03", 12, lambda t, i: piece(lerp(1.0, 0.1, t), a=255 * (1 - t))))


def simple_loop(name, image, w, h, rot=False, n=24):
    if rot:
        return anim(name, w, h, loop_sec("01", n, lambda p, i: {1: Obj(image, w / 2, h / 2, rot=360 * p)}))
    return pulse(name, image, w, h, n=n)


def loading_01():
    return anim("loading_01.sam", 120, 40, loop_sec("01", 24, lambda p, i: {
        k + 1: Obj("anim_loading_dot.png", 20 + 40 * k, 20, 0.6 + 0.4 * max(0, math.sin(2 * math.pi * (p - k / 3))),
                   0.6 + 0.4 * max(0, math.sin(2 * math.pi * (p - k / 3)))) for k in range(3)}))


def tutorial_hand(n):
    # Wide enough for the message text under it to read in a few lines.
    moves = {1: (110, 0), 2: (80, 40), 3: (60, 50), 4: (0, -50)}
    dx, dy = moves[n]
    return anim(f"tutorial_{n:02d}.sam", 360, 180, loop_sec("01", 24, lambda p, i: {
        1: Obj("anim_tutorial_hand.png", 180 - dx / 2 + dx * math.sin(math.pi * p / 2),
               90 - dy / 2 + dy * math.sin(math.pi * p / 2))}))


def ribbon_01():
    return anim("ribbon_01.sam", 140, 100, sec("01", 14, lambda t, i: {
        1: Obj("anim_ribbon_end.png", lerp(140, 70, t), 50, lerp(0.2, 1.0, t), 1.0)}))


# ---- data-driven families ------------------------------------------------------------------

def piece_anim(base, image, morpher=False, w=110, h=110):
    """Idle "01" (mode 1), still "02" (mode 0), "03" extra (mode 2), "04" reaction, "move";
    morphers also "explode" and "off"."""
    cx, cy = w / 2, h / 2

    def at(s=1.0, rot=0.0, dy=0.0, a=255):
        return {1: Obj(image, cx, cy + dy, s, s, rot, fade((255, 255, 255), a))}
    return anim(f"{base}.sam", w, h,
                loop_sec("01", 24, lambda p, i: at(1 + 0.06 * math.sin(2 * math.pi * p))),
                sec("02", 1, lambda t, i: at()),
                sec("03", 12, lambda t, i: at(rot=12 * math.sin(t * 2 * math.pi))),
                sec("04", 10, lambda t, i: at(1 + 0.2 * math.sin(t * math.pi))),
                sec("move", 8, lambda t, i: at(dy=-10 * math.sin(t * math.pi))),
                *([sec("explode", 10, lambda t, i: at(lerp(1, 1.8, t), a=255 * (1 - t))),
                   sec("off", 8, lambda t, i: at(lerp(1, 0.2, t), a=255 * (1 - t)))] if morpher else []))


def building_anim(b):
    """Buildings: body, roof in the first paint colour, a sign; "01" idle, "02" still, "03" extra."""
    base, roof = f"{b.graphic}_base.png", f"{b.graphic}_roof.png"
    sign = f"{b.graphic}_sign.png" if b.glyph else None

    def st(lift=0.0, sway=0.0):
        s = {1: Obj(base, 80, 80), 2: Obj(roof, 80, 80 - lift, color=GREEN_KEY)}
        if sign:
            s[3] = Obj(sign, 80, 20 - lift * 2, rot=sway)
        if b.painted_walls:
            # Drawn first, under the trim, in the second paint colour.
            s = {1: Obj(f"{b.graphic}_wall.png", 80, 80, color=BLUE_KEY), **{k + 1: v for k, v in s.items()}}
        return s
    return anim(f"{b.graphic}.sam", 160, 160,
                loop_sec("01", 24, lambda p, i: st(sway=6 * math.sin(2 * math.pi * p))),
                sec("02", 1, lambda t, i: st()),
                sec("03", 16, lambda t, i: st(lift=4 * math.sin(t * math.pi), sway=15 * math.sin(t * 2 * math.pi))))


def build(frame_sizes):
    out = [cloud_transition(), main_menu_01(), intro_01(), curtain_01(), herold(), kingdom_name(),
           pulse("map_spot.sam", "anim_spot_ring.png", 100, 100), pulse("map_spot_02.sam", "anim_spot_ring_02.png", 100, 100),
           anim("exclamation.sam", 64, 96, bob("anim_exclamation.png", 32, 48, 6)),
           anim("exclamation_02.sam", 64, 96, bob("anim_exclamation.png", 32, 48, 10)),
           anim("question_mark.sam", 64, 96, bob("anim_question.png", 32, 48, 6)),
           build_animation(), paint_animation(),
           carriage("carriage_exit.sam", "anim_carriage.png"), carriage("carriage_exit_02.sam", "anim_carriage_02.png"),
           surfer(), trade_ship(1), trade_ship(2), trade_ship(3), stripe_farm_worker(), stripe_mine_worker(),
           sailor("steer_man.sam", "anim_steer_man.png"), sailor("scope_man.sam", "anim_scope_man.png"),
           counter(), burst("explosion.sam", "anim_explosion.png", 160, 160),
           burst("ship_fire.sam", "anim_fire.png", 128, 128, grow=1.6),
           puzzle_appear("puzzle_appear.sam", "puzzle_appear_100x100.png"),
           puzzle_appear("puzzle_appear_2.sam", "puzzle_appear_2_100x100.png"),
           pulse("almanac_research_anim.sam", "anim_research_book.png", 160, 160),
           burst("UI_booster_popup.sam", "anim_booster_box.png", 200, 200, grow=1.3),
           ribbon_01(), loading_01(), simple_loop("clepsidra.sam", "anim_hourglass.png", 120, 120, rot=True, n=48),
           anim("land_flag.sam", 64, 64, loop_sec("01", 24, lambda p, i: {1: Obj("anim_castle_flag.png", 32, 32, rot=8 * math.sin(2 * math.pi * p))})),
           anim("village_smoke.sam", 64, 128, loop_sec("01", 24, lambda p, i: {
               1: Obj("anim_dust.png", 32, lerp(110, 20, p), lerp(0.4, 1.0, p), lerp(0.4, 1.0, p), color=fade((255, 255, 255), 255 * (1 - p)))}))]
    out += [shine(f"{n}_shine.sam") for n in ("diamond", "crystal", "iron", "silver", "gold", "beryl")]
    for n in world.CHEST_NUMBERS:
        out += [open_chest(n, "a"), open_chest(n, "b")]
    out += [tutorial_hand(n) for n in (1, 2, 3, 4)]
    for p in world.PIECES:
        if p.animated:
            out.append(piece_anim(p.base, p.base + ".png", morpher=254 <= p.id <= 262))
    for n in world.SHIP_LEVELS:
        for d in range(1, 9):
            base = f"sea_puzzle_ship_0{n}_0{d}"
            out.append(piece_anim(base, base + ".png"))
    for b in world.BUILDINGS + world.CASTLES:
        out.append(building_anim(b))
    return out


def required():
    """File name and the sections the code plays, for the checker's list."""
    return [(a.path.split("/", 1)[1], [s.label for s in a.sections]) for a in build({})]
