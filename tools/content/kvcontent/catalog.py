"""Which frame goes on which sheet, and its picture."""

import math

from PIL import Image

from . import art, ui, world
from .art import Canvas, rgb, shade

# Sheets in load order. background is opaque (the game loads it as RGB565).
SHEETS = ["gui", "Animations_Shine", "Animations_Village", "buildings", "workers", "background",
          "tools", "puzzles", "Animations_Puzzles", "resources", "walkers", "collections_field",
          "collections_mine", "collections_sea", "coatOfArms", "Animations_MainMenu",
          "Animations_Castle"] + [name for _, name in world.LANDS] + [v.name for v in world.VILLAGES]
OPAQUE = {"background"}
EXACT = {"gui"}  # every slice family lives here

MAIN_MENU = {"android_achiev_icon_02.png", "cloudsbg.png", "intro_skip_bg.png", "main_menu_01_113x80.png",
             "main_menu_01_309x103.png", "main_menu_01_94x73.png"}
NOT_GUI = {"hat.png", "bushes.png", "heart.png", "methane_shadow.png"}
# Pixels of water along the bottom of a village picture: every trail and stream lies in it.
VILLAGE_WATER = 92
# By chest number; 0 is the bonus island's, in sand.
CHEST_COLOURS = {0: (235, 210, 150), 1: (200, 160, 100), 2: (170, 150, 130), 3: (150, 180, 200)}
CREST_BACKGROUNDS = {"background_01.png", "background_02.png", "background_shadow.png"}


def board_frames():
    f = {}
    # The board's area is 600 x 600: each frame side reaches 88 points beyond it on both ends.
    f["farm_border.png"] = ui.board_strip(90, 776, (150, 100, 55), 10)
    f["mine_border.png"] = ui.board_strip(88, 774, (95, 85, 80), 10)
    f["sea_border.png"] = ui.half_frame(340, 680, (60, 110, 160), 40)
    f["heart.png"] = art.icon(40, 40, "❤️")
    f["methane_shadow.png"] = ui.icon_frame("methane_shadow.png")
    f["mine_earth3.png"] = art.background(96, 96, (120, 90, 70), (95, 70, 55), pattern="rock", opaque=False)
    f["mine_puzzle_dirt_lava.png"] = art.background(96, 96, (200, 80, 40), (120, 50, 30), pattern="rock", opaque=False)
    f["mine_puzzle_gas.png"] = art.icon(96, 96, "💨", (200, 230, 170))
    f["mine_puzzle_gasx.png"] = art.icon(96, 96, "☁️", (220, 240, 190))
    f["mine_puzzle_mole_background.png"] = art.icon(96, 96, "🕳️", (120, 90, 70))
    for i in range(1, 9):
        c = Canvas(48, 48)
        c.ellipse(4, 8 + i % 3, 44, 44, rgb(shade((140, 130, 125), 0.8 + i * 0.04)), outline=rgb((80, 75, 70)), width=2)
        f[f"mine_border_stone_0{i}.png"] = c.done()
    for i in range(1, 4):
        f[f"end_farm{i}.png"] = art.panel(260, 80, [(240, 190, 60), (240, 130, 50), (215, 60, 50)][i - 1], f"{4 - i} LEFT")
    return f


def hud_patterns():
    f = {}
    for i, g in enumerate(["🌸", "☀️", "🍂", "❄️"], 1):
        f[f"farm_timebar_0{i}.png"] = ui.square_icon(64, 40, g, [(200, 235, 170), (250, 230, 130), (240, 180, 110), (220, 235, 250)][i - 1])
    for i, g in enumerate(["🥈", "🥇", "💎"], 1):
        f[f"mine_timebar_resource_0{i}.png"] = art.icon(40, 40, g)
    for i, g in enumerate(["🪨", "🔩", "🥈", "🥇", "💎"], 1):
        f[f"progress_bar_resource_0{i}.png"] = art.icon(40, 40, g)
    return f


def backgrounds():
    f = {}
    # The board takes its size from the background: the area, 600 x 600, which it scales to cover its frame.
    f["farm_default_bg.png"] = art.background(600, 600, (150, 205, 110), (100, 160, 70), "", pattern="grass")
    f["sea_puzzle_bg_01.png"] = art.background(600, 600, (90, 170, 220), (40, 100, 170), "", pattern="waves")
    f["mine_default_bg.png"] = art.background(1000, 750, (120, 95, 75), (70, 55, 45), "", pattern="rock")
    return f


def main_menu():
    f = {"cloudsbg.png": ui.cloud_band(1024, 256)}
    for name in MAIN_MENU - {"cloudsbg.png"}:
        f[name] = ui.icon_frame(name)
    # Title picture and clouds of the menu and the transitions.
    f["mm_title.png"] = ui.ribbon(420, 110, (200, 50, 50), "Korvalle 2")
    f["mm_castle.png"] = art.building(300, 300, (225, 220, 235), (90, 80, 150), "castle")
    f["mm_hill.png"] = art.background(512, 160, (130, 190, 90), (90, 150, 60), opaque=False)
    return f


def _shield(cx, top, w, h):
    """Outline of a shield, w wide and h high, its top edge at `top`, pointed at the bottom."""
    pts = [(cx - w / 2, top), (cx + w / 2, top)]
    side = top + h * 0.55
    pts.append((cx + w / 2, side))
    steps = 12
    for i in range(1, steps + 1):
        t = i / steps
        # A quarter curve from the side's end down to the point.
        pts.append((cx + w / 2 * (1 - t) ** 1.4, side + (top + h - side) * t ** 0.8))
    for x, y in reversed(pts[2:-1]):
        pts.append((2 * cx - x, y))
    return pts


def crest_frames():
    """The coat of arms: two white halves the player's colours tint, a rim over them, and the
    decorations later kingdom levels add, each centred on the same point as the shield."""
    f = {}
    w, h = 92, 104
    for name, keep_left in (("background_01.png", True), ("background_02.png", False)):
        c = Canvas(w, h)
        half = [(x, y) for x, y in _shield(w / 2, 2, w - 4, h - 4)]
        c.poly(half, (250, 250, 250, 255))
        img = c.done()
        # Only one half stays: the other is the right-hand frame's.
        px = img.load()
        for y in range(h):
            for x in range(w):
                if (x >= w // 2) == keep_left:
                    px[x, y] = (0, 0, 0, 0)
        f[name] = img
    c = Canvas(96, 108)
    c.line(_shield(48, 4, 88, 100) + [_shield(48, 4, 88, 100)[0]], (70, 45, 25, 255), 4)
    # A soft dark fold down the middle and a light one along the top.
    c.line([(48, 6), (48, 100)], (40, 25, 10, 60), 3)
    c.line([(10, 9), (86, 9)], (255, 255, 255, 90), 3)
    f["background_shadow.png"] = c.done()
    for i, g in enumerate(world.CRESTS, 1):
        f[f"crest_{i:02d}.png"] = art.emblem(128, 128, g)
    # Gold rim (the compact crest's one decoration), wings, crown.
    c = Canvas(106, 118)
    rim = _shield(53, 3, 100, 112)
    c.line(rim + [rim[0]], (215, 170, 50, 255), 6)
    c.line(rim + [rim[0]], (250, 225, 120, 255), 2)
    for x, y in ((10, 8), (96, 8), (53, 113)):
        c.ellipse(x - 4, y - 4, x + 4, y + 4, (250, 220, 110, 255), outline=(150, 110, 30, 255), width=1)
    f["crest_layer_01.png"] = c.done()
    c = Canvas(230, 130)
    for side in (-1, 1):
        root = (115 + side * 44, 62)
        # A fan of pointed feathers, the longest level with the shield's middle.
        for k, (deg, length) in enumerate(((50, 44), (28, 54), (6, 60), (-16, 54), (-38, 44))):
            a = math.radians(deg)
            dx, dy = side * math.cos(a), -math.sin(a)
            nx, ny = -dy, dx
            tip = (root[0] + dx * length, root[1] + dy * length)
            half = 7
            feather = [(root[0] + nx * half * 0.4, root[1] + ny * half * 0.4),
                       (root[0] + dx * length * 0.55 + nx * half, root[1] + dy * length * 0.55 + ny * half),
                       tip,
                       (root[0] + dx * length * 0.55 - nx * half, root[1] + dy * length * 0.55 - ny * half),
                       (root[0] - nx * half * 0.4, root[1] - ny * half * 0.4)]
            fill = (245, 242, 235, 255) if k % 2 == 0 else (222, 216, 205, 255)
            c.poly(feather, fill, outline=(120, 110, 100, 255))
            c.line([root, tip], (150, 140, 125, 255), 1)
    f["crest_layer_02.png"] = c.done()
    c = Canvas(120, 180)
    crown = [(28, 36), (34, 6), (46, 24), (60, 2), (74, 24), (86, 6), (92, 36)]
    c.poly(crown, (235, 190, 60, 255), outline=(140, 100, 20, 255))
    for x in (34, 60, 86):
        c.ellipse(x - 5, 2, x + 5, 12, (200, 40, 60, 255))
    c.rrect(26, 32, 94, 42, 3, (215, 170, 50, 255), outline=(140, 100, 20, 255), width=1)
    f["crest_layer_03.png"] = c.done()
    return f


def piece_frames():
    f = {}
    for p in world.PIECES:
        f[p.base + ".png"] = art.piece(96, p.glyph, p.tile, p.shape)
        f[p.base + "_small.png"] = art.piece(48, p.glyph, p.tile, p.shape)
        if p.alt:
            f[p.base + "_2.png"] = art.piece(96, p.glyph, shade(p.tile, 1.3), p.shape)
            f[p.base + "_2_small.png"] = art.piece(48, p.glyph, shade(p.tile, 1.3), p.shape)
        if p.seasonal:
            for s, tint in zip(world.SEASONS, [(200, 235, 170), (250, 230, 130), (240, 180, 110), (220, 235, 250)]):
                f[f"{p.base}_{s}.png"] = art.piece(96, p.glyph, tint, p.shape)
    for n in world.SHIP_LEVELS:
        base = f"sea_puzzle_ship_0{n}"
        g = world.SHIP_GLYPHS[n]
        f[base + ".png"] = art.piece(96, g, (150, 200, 230))
        f[base + "_small.png"] = art.piece(48, g, (150, 200, 230))
        for d in range(1, 9):
            img = art.emoji(g, 80)
            # Direction d = 1..8 turns the ship in 45 degree steps; the arrow shows where it heads.
            c = Canvas(96, 96)
            c.paste(img, 8, 8)
            pic = c.done().rotate(-45 * (d - 1), resample=Image.BICUBIC)
            mark = art.arrow(28, 18, (255, 255, 255), "right").rotate(-45 * (d - 1), expand=True, resample=Image.BICUBIC)
            pic.alpha_composite(mark, (48 - mark.size[0] // 2, 48 - mark.size[1] // 2))
            f[f"{base}_0{d}.png"] = pic
    for g, glyph in world.GROUP_ICONS.items():
        f[f"puzzle_group_{g}.png"] = art.icon(64, 64, glyph, (240, 225, 190))
        f[f"puzzle_group_{g}_2.png"] = art.icon(48, 48, glyph, (250, 240, 215))
    for n in world.CHEST_NUMBERS:
        f[f"chest_0{n}_open.png"] = art.icon(96, 96, "🧰", CHEST_COLOURS[n])
    return f


def piece_animation_frames():
    """Pictures the piece animations move: glitter, bursts and the chest lids."""
    f = {}
    f["anim_sparkle.png"] = art.icon(32, 32, "✨")
    f["anim_star_small.png"] = art.icon(24, 24, "⭐")
    f["anim_burst.png"] = art.glow(96, 96, (255, 220, 120), rays=6)
    f["anim_smoke.png"] = art.icon(64, 64, "💨")
    f["anim_fire.png"] = art.icon(64, 64, "🔥")
    f["anim_explosion.png"] = art.icon(96, 96, "💥")
    for n in world.CHEST_NUMBERS:
        col = CHEST_COLOURS[n]
        f[f"anim_chest_0{n}_box.png"] = ui.square_icon(96, 64, "🧰", col)
        f[f"anim_chest_0{n}_lid.png"] = art.panel(96, 28, shade(col, 0.8), "")
    f["anim_counter_1.png"] = art.icon(64, 64, None, (240, 190, 60), "1")
    f["anim_counter_2.png"] = art.icon(64, 64, None, (240, 150, 50), "2")
    f["anim_counter_3.png"] = art.icon(64, 64, None, (215, 70, 60), "3")
    return f


def shine_frames():
    f = {}
    for i, col in enumerate([(255, 255, 255), (200, 230, 255), (255, 240, 180)], 1):
        f[f"shine_glint_0{i}.png"] = art.glow(48, 48, col, rays=4)
    return f


def village_anim_frames():
    """Pictures of the shared village, menu and effect animations."""
    f = {}
    f["anim_cloud.png"] = ui.puffy_cloud(256, 160)
    f["anim_exclamation.png"] = art.icon(48, 64, "❗")
    f["anim_question.png"] = art.icon(48, 64, "❓")
    f["anim_spot_ring.png"] = ui.border_square(80, 80, (255, 230, 120), 6)
    f["anim_spot_ring_02.png"] = ui.border_square(80, 80, (150, 220, 255), 6)
    f["anim_hammer.png"] = art.icon(64, 64, "🔨")
    f["anim_dust.png"] = art.icon(64, 64, "💨")
    f["anim_paint_drop.png"] = art.icon(48, 48, "💧")
    f["anim_brush.png"] = art.icon(64, 64, "🖌️")
    f["anim_carriage.png"] = art.icon(128, 96, "🐎")
    f["anim_carriage_02.png"] = art.icon(128, 96, "🛒")
    f["anim_surfer.png"] = art.icon(96, 96, "🏄")
    f["anim_wave.png"] = art.icon(96, 64, "🌊")
    for i, g in enumerate(["⛵", "🚤", "🚢"], 1):
        f[f"anim_trade_ship_0{i}.png"] = art.icon(128, 128, g)
    f["anim_farm_worker.png"] = art.figure(96, 128, (120, 170, 80))
    f["anim_mine_worker.png"] = art.figure(96, 128, (120, 110, 100))
    f["anim_calendar_page.png"] = art.panel(72, 72, (250, 240, 215), "")
    f["anim_steer_man.png"] = art.figure(96, 128, (70, 130, 190))
    f["anim_scope_man.png"] = art.figure(96, 128, (60, 100, 150))
    f["anim_herold.png"] = art.figure(160, 220, (180, 40, 50))
    f["anim_trumpet.png"] = art.icon(64, 64, "📯")
    # The herald holds his message up on this, where the banner puts the text.
    f["anim_herold_scroll.png"] = art.panel(236, 112, ui.PARCHMENT, "")
    f["anim_curtain.png"] = art.background(256, 512, (170, 40, 50), (120, 20, 30), opaque=False)
    f["anim_intro_scroll.png"] = ui.story_picture(600, 220)
    f["anim_intro_winter.png"] = ui.story_picture(600, 220, winter=True)
    f["anim_hourglass.png"] = art.icon(96, 96, "⏳")
    f["anim_loading_dot.png"] = art.line_piece(24, 24, (255, 255, 255), dot=True)
    f["anim_tutorial_hand.png"] = art.icon(80, 80, "👆")
    f["anim_booster_box.png"] = art.icon(128, 128, "🎁")
    f["anim_research_book.png"] = art.icon(128, 128, "📖")
    f["anim_ribbon_end.png"] = ui.ribbon_tail(120, 80, (200, 50, 50))
    return f


def building_frames():
    f = {}
    for b in world.BUILDINGS + world.CASTLES:
        f[b.graphic + ".png"] = art.building(160, 160, b.wall, b.roof, b.kind, b.glyph)
        f[b.graphic + "_base.png"] = art.building(160, 160, b.wall, b.roof, b.kind,
                                                  layer="trim" if b.painted_walls else "base")
        f[b.graphic + "_roof.png"] = art.building(160, 160, b.wall, b.roof, b.kind, layer="roof")
        if b.painted_walls:
            f[b.graphic + "_wall.png"] = art.building(160, 160, b.wall, b.roof, b.kind, layer="wall")
        if b.glyph:
            f[b.graphic + "_sign.png"] = art.icon(40, 40, b.glyph)
        if b.blueprint:
            f[b.graphic + "_blueprint.png"] = art.building(160, 160, (120, 160, 220), (90, 130, 200), b.kind)
    return f


def castle_anim_frames():
    return {"anim_castle_flag.png": art.icon(48, 48, "🚩"), "anim_confetti.png": art.icon(48, 48, "🎉")}


def worker_frames():
    f = {}
    for w in world.WORKERS:
        f[w.graphic + ".png"] = ui.square_icon(128, 128, w.glyph, shade(w.body, 1.5))
    return f


def walker_frames():
    f = {}
    for w in world.WORKERS:
        f[w.graphic + "_small.png"] = art.figure(40, 56, w.body, part="body")
        if w.skirt:
            f[w.graphic + "_skirt.png"] = art.figure(40, 56, w.body, part="skirt")
    f["worker_base_small.png"] = art.figure(40, 56, (200, 170, 120), part="body")
    # Walk cycle: legs and hands swing over 24 steps; legs_0015 is the standing pose.
    import math
    for i in range(1, 25):
        t = (i - 15) / 24 * 2 * math.pi
        c = Canvas(40, 24)
        sw = 7 * math.sin(t)
        c.line([(16, 0), (16 + sw, 22)], rgb((80, 60, 50)), 5)
        c.line([(24, 0), (24 - sw, 22)], rgb((80, 60, 50)), 5)
        f[f"legs_{i:04d}.png"] = c.done()
        c = Canvas(48, 28)
        c.line([(10, 2), (10 - sw * 0.8, 24)], rgb((240, 200, 160)), 5)
        c.line([(38, 2), (38 + sw * 0.8, 24)], rgb((240, 200, 160)), 5)
        f[f"hands_{i:04d}.png"] = c.done()
    f["hat.png"] = ui.icon_frame("hat.png")
    return f


def resource_frames():
    f = {}
    for r in world.RESOURCES:
        f[r.icon + ".png"] = art.emblem(64, 64, r.glyph)
        f[r.icon + "_sub.png"] = art.icon(32, 32, r.glyph)
    return f


def tool_frames():
    return {g + ".png": ui.square_icon(96, 96, glyph, col) for _, g, glyph, col in world.TOOLS}


def collection_frames(sheet):
    prefix, glyphs, col = world.COLLECTIONS[sheet]
    return {f"{prefix}_0{i}.png": art.icon(80, 80, g, col) for i, g in enumerate(glyphs, 1)}


def gui_extras():
    f = {}
    for name, g in world.DAILY_ICONS:
        f[name + ".png"] = art.icon(72, 72, g, (250, 240, 215))
    for name, g in world.INAPP_PICTURES:
        f[name + ".png"] = ui.square_icon(110, 110, g, (250, 235, 200))
    return f


def land_frames(name):
    f = {f"{name}_bg.png": art.background(world.LAND_WIDTH, world.LAND_HEIGHT, (150, 200, 110), (110, 170, 80), pattern="grass", opaque=False)}
    for v in world.VILLAGES:
        f[f"land_village_{v.id:02d}.png"] = art.building(128, 128, (200, 195, 185), (150, 145, 140), "house", v.tree)
        f[f"land_village_{v.id:02d}_active.png"] = art.building(128, 128, (250, 235, 200), (200, 80, 60), "house", v.tree)
    # An open spot is where the next village will be founded: its disc shows the houses to come.
    f["land_spot_01.png"] = art.icon(48, 48, "🏘️", (240, 200, 80))
    f["land_spot_castle.png"] = art.icon(64, 64, "🏰", (230, 225, 240))
    f["land_barrier_01.png"] = art.icon(96, 96, "🚧", None)
    f["land_tree_01.png"] = art.icon(72, 72, "🌳")
    f["land_tree_02.png"] = art.icon(72, 72, "🌲")
    f["land_mountain_01.png"] = art.icon(128, 128, "⛰️")
    f["land_lake_01.png"] = art.icon(128, 96, "🌊")
    f["land_road_01.png"] = art.line_piece(64, 24, (200, 170, 120))
    return f


def village_frames(v):
    # The trade ships and the surfer keep to the bottom edge (the layouts' trails and streams).
    return {
        f"{v.name}_bg.png": art.background(1024, 768, v.sky, v.grass, pattern="grass", opaque=False, water=VILLAGE_WATER),
        f"{v.name}_tree.png": art.icon(96, 96, v.tree),
        f"{v.name}_bush.png": art.icon(64, 64, "🌿"),
        f"{v.name}_rock.png": art.icon(64, 64, "🪨"),
        f"{v.name}_fence.png": art.line_piece(96, 24, (160, 110, 70)),
        f"{v.name}_flowers.png": art.icon(48, 48, "🌼"),
        f"{v.name}_spot.png": art.icon(96, 64, None, shade(v.grass, 0.8), ""),
    }


def build():
    """All sheets: name -> {frame name -> image}."""
    sheets = {name: {} for name in SHEETS}

    def put(sheet, frames):
        for k, img in frames.items():
            if not k.startswith("_"):
                sheets[sheet].setdefault(k, []).append(img)

    ui_frames = ui.frames()
    for name in list(ui_frames):
        if name in MAIN_MENU or name in CREST_BACKGROUNDS:
            del ui_frames[name]
    put("gui", ui_frames)
    put("gui", {n: ui.icon_frame(n) for n in ui.ICONS
                if n not in MAIN_MENU and n not in NOT_GUI})
    put("gui", hud_patterns())
    put("gui", gui_extras())
    put("puzzles", board_frames())
    put("puzzles", {"bushes.png": ui.icon_frame("bushes.png")})
    put("puzzles", piece_frames())
    put("Animations_Puzzles", piece_animation_frames())
    put("Animations_Shine", shine_frames())
    put("Animations_Village", village_anim_frames())
    put("Animations_MainMenu", main_menu())
    put("Animations_Castle", castle_anim_frames())
    put("background", backgrounds())
    put("buildings", building_frames())
    put("workers", worker_frames())
    put("walkers", walker_frames())
    put("resources", resource_frames())
    put("tools", tool_frames())
    for s in world.COLLECTIONS:
        put(s, collection_frames(s))
    put("coatOfArms", crest_frames())
    for _, name in world.LANDS:
        put(name, land_frames(name))
    for v in world.VILLAGES:
        put(v.name, village_frames(v))
    return sheets


def standalone_images():
    """Pictures loaded as files, not frames: the error picture, the splash logo and the mine normal maps."""
    out = {"error_texture.png": art.error_texture(), "maker_logo.png": art.maker_logo()}
    for p in world.PIECES:
        if p.normal_map:
            out[p.base + "_n.png"] = normal_map(96)
    return out


def normal_map(size):
    """A dome: normals point outwards from the centre (tangent-space colours)."""
    import math
    img = Image.new("RGBA", (size, size))
    px = img.load()
    r = size / 2
    for y in range(size):
        for x in range(size):
            nx, ny = (x + 0.5 - r) / r, (r - y - 0.5) / r
            d = nx * nx + ny * ny
            if d >= 1:
                px[x, y] = (128, 128, 255, 255)
                continue
            nz = math.sqrt(1 - d)
            px[x, y] = (int((nx * 0.5 + 0.5) * 255), int((ny * 0.5 + 0.5) * 255), int((nz * 0.5 + 0.5) * 255), 255)
    return img
