"""The demo world: the ids the code relies on plus what the demo adds, with their pictures.

The tables (Config/) are written elsewhere from Resources/README.md; the names here are the
frame, animation and sound names those tables must use. The pieces table's board mode,
animation mode, direction flag and fixed classes are filled from here (piece_table.py).
"""

from dataclasses import dataclass, field

FARM, MINE, SEA = 1, 2, 3
# Piece classes the board treats apart: coins fly to the coins icon, runes to the runes icon.
COIN, RUNE = 6, 7
# Animation modes: 0 picture, 1 looping "01", 2 still "02" with an extra "03" now and then.
LOOPING, HELD = 1, 2


@dataclass
class Piece:
    id: int
    base: str          # image base: frame "<base>.png", animation "Animations/<base>.sam"
    glyph: str
    tile: tuple
    mode: int          # board mode, 0 for pieces of every board
    group: int
    alt: bool = False          # "<base>_2.png" (and its small picture)
    seasonal: bool = False     # "<base>_1.png" .. "<base>_4.png"
    anim_mode: int = 0         # non-zero: "Animations/<base>.sam"
    normal_map: bool = False   # mine pieces: "<base>_n.png" beside the sheets
    cls: int = None            # class the world fixes (coins, runes); None keeps the table's
    directional: bool = False  # "<base>_01.png".."_08.png" and their animations
    shape: str = "round"       # the tile: round, square, hex, diamond, octagon, drop

    @property
    def animated(self):
        return self.anim_mode != 0


P = Piece
PIECES = [
    # Farm: base pieces of groups 100..104 and their next pieces.
    P(1, "piece_wheat", "🌾", (235, 205, 110), FARM, 100, seasonal=True),
    P(2, "piece_apple", "🍎", (240, 140, 130), FARM, 101, alt=True),
    P(3, "piece_carrot", "🥕", (245, 170, 90), FARM, 102),
    P(4, "piece_grapes", "🍇", (190, 150, 220), FARM, 103),
    P(5, "piece_sunflower", "🌻", (250, 220, 90), FARM, 104),
    P(20, "piece_beehive", "🐝", (250, 200, 80), FARM, 120),
    P(21, "piece_bread", "🍞", (230, 180, 120), FARM, 100),
    P(22, "piece_pie", "🥧", (230, 160, 110), FARM, 101),
    P(45, "piece_sapling", "🌱", (150, 210, 120), FARM, 123),
    P(46, "piece_tree", "🌳", (120, 190, 100), FARM, 123),
    P(47, "piece_egg", "🥚", (245, 235, 215), FARM, 128),
    P(48, "piece_chick", "🐥", (250, 225, 120), FARM, 128),
    P(49, "piece_hen", "🐔", (240, 220, 200), FARM, 128),
    P(50, "piece_pumpkin", "🎃", (245, 160, 70), FARM, 133),
    P(34, "piece_mole", "🦫", (180, 140, 110), FARM, 134),
    P(35, "piece_rabbit", "🐇", (220, 220, 230), FARM, 135, anim_mode=HELD),
    P(51, "piece_rose", "🌹", (240, 150, 160), FARM, 121),
    P(159, "piece_clover", "🍀", (140, 210, 120), FARM, 159),
    P(246, "piece_goat", "🐐", (220, 215, 200), FARM, 246),
    P(263, "piece_boulder", "🪨", (170, 165, 160), FARM, 263),
    P(265, "piece_scarecrow", "🧑‍🌾", (225, 200, 140), FARM, 265),
    P(269, "piece_wild", "🌈", (255, 255, 255), FARM, 269),
    # Mine: base pieces of groups 110..114 and the ores.
    P(6, "piece_stone", "🪨", (120, 140, 175), MINE, 110, normal_map=True, shape="hex"),
    P(7, "piece_coal", "⚫", (60, 58, 64), MINE, 111, normal_map=True, shape="square"),
    P(8, "piece_mushroom", "🍄", (225, 120, 110), MINE, 112, normal_map=True),
    P(9, "piece_bone", "🦴", (245, 232, 190), MINE, 113, normal_map=True, shape="diamond"),
    P(10, "piece_amber", "🟠", (240, 160, 50), MINE, 114, normal_map=True, shape="drop"),
    P(11, "piece_hole", "🕳️", (90, 75, 65), MINE, 11),
    P(12, "piece_copper", "🟤", (205, 130, 80), MINE, 112, normal_map=True, shape="octagon"),
    P(13, "piece_tin", "⚪", (200, 200, 205), MINE, 113, normal_map=True, shape="diamond"),
    P(14, "piece_diamond", "💎", (190, 230, 250), MINE, 114, normal_map=True, shape="drop"),
    P(15, "piece_crystal", "🔷", (150, 190, 250), MINE, 115, normal_map=True),
    P(16, "piece_iron", "🔩", (170, 175, 185), MINE, 116, normal_map=True),
    P(17, "piece_silver", "🥈", (210, 215, 225), MINE, 117, normal_map=True),
    P(18, "piece_gold", "🥇", (250, 210, 80), MINE, 118, normal_map=True),
    P(19, "piece_beryl", "💚", (130, 220, 160), MINE, 119, normal_map=True),
    P(36, "piece_gas", "💨", (200, 230, 170), MINE, 290),
    P(37, "piece_rubble", "🧱", (175, 130, 110), MINE, 37),
    P(79, "piece_bomb", "💣", (90, 90, 100), MINE, 79),
    P(80, "piece_drill", "🔧", (170, 175, 185), MINE, 80),
    P(81, "piece_digger", "🐀", (170, 150, 140), MINE, 81),
    P(254, "piece_morph_red", "🔴", (240, 120, 110), MINE, 254, anim_mode=LOOPING),
    P(255, "piece_morph_blue", "🔵", (120, 160, 240), MINE, 255, anim_mode=LOOPING),
    P(256, "piece_morph_green", "🟢", (130, 210, 130), MINE, 256, anim_mode=LOOPING),
    P(264, "piece_lava", "🌋", (240, 110, 60), MINE, 264),
    P(26, "piece_rune", "🔮", (180, 150, 230), MINE, 126, normal_map=True, cls=RUNE),
    # Sea: the two base pieces the sea board places (23 and 28, each heading a line: fish to
    # octopus, shell to pearl), the sea coin 33 and rune 121, whirl, changers that leave base
    # pieces behind, pirates.
    P(23, "piece_fish", "🐟", (130, 190, 240), SEA, 140),
    P(28, "piece_shell", "🐚", (245, 210, 200), SEA, 141),
    P(42, "piece_crab", "🦀", (240, 130, 110), SEA, 142),
    P(43, "piece_octopus", "🐙", (230, 150, 200), SEA, 143),
    P(44, "piece_pearl", "🫧", (220, 235, 250), SEA, 144),
    P(247, "piece_whirl", "🌀", (120, 170, 230), SEA, 247),
    P(251, "piece_pirate_01", "🏴‍☠️", (90, 90, 100), SEA, 251),
    P(252, "piece_pirate_02", "☠️", (110, 100, 110), SEA, 252),
    P(253, "piece_pirate_boss", "🦜", (200, 80, 70), SEA, 253),
    P(33, "piece_coin", "🪙", (250, 215, 90), SEA, 125, cls=COIN),
    P(121, "piece_sea_rune", "🔱", (120, 200, 210), SEA, 127, cls=RUNE),
    P(249, "piece_shark", "🦈", (150, 175, 200), SEA, 249),
    P(250, "piece_gull", "🕊️", (200, 220, 235), SEA, 250),
    # Every board: present, treasure maps and their chests (map id + 18 = chest id). The boards
    # find a map of chest level n in group 1000 x mode + n and its chest in 1000 x mode + 100 + n.
    P(245, "piece_present", "🎁", (240, 120, 150), 0, 245),
    P(85, "piece_map_farm", "🗺️", (235, 215, 170), FARM, 1001),
    P(86, "piece_map_mine", "🗺️", (200, 190, 170), MINE, 2001),
    P(87, "piece_map_sea", "🗺️", (190, 215, 235), SEA, 3001),
    P(103, "piece_chest_farm", "🧰", (200, 160, 100), FARM, 1101),
    P(104, "piece_chest_mine", "🧰", (170, 150, 130), MINE, 2101),
    P(105, "piece_chest_sea", "🧰", (150, 180, 200), SEA, 3101),
    P(248, "piece_map_royal", "📜", (240, 220, 160), 0, 248),
    P(266, "piece_chest_royal", "👑", (250, 210, 90), 0, 266),
]

# Rows of the pieces table that show pictures drawn for others: the ship (whose pictures
# come with its levels below), the sea's level-2 map and its chest, and the bonus island's chest
# (level 0, no map leads to it).
TABLE_ONLY_PIECES = [
    P(38, "sea_puzzle_ship_01", "⛵", (150, 200, 230), SEA, 38, anim_mode=LOOPING, directional=True),
    P(88, "piece_map_sea", "🗺️", (190, 215, 235), SEA, 3002),
    P(106, "piece_chest_sea", "🧰", (150, 180, 200), SEA, 3102),
    P(107, "piece_chest_sea", "🧰", (150, 180, 200), SEA, 3100),
]

# Ship levels of the sea board: base "sea_puzzle_ship_0<n>", 8 direction pictures and files.
SHIP_LEVELS = [1, 2, 3]
SHIP_GLYPHS = {1: "⛵", 2: "🚤", 3: "🚢"}
# Chest numbers (maps and chests, treasures): "chest_0<n>_open.png", open_chest_0<n>a/b.sam;
# 0 is the sea's bonus island.
CHEST_NUMBERS = [0, 1, 2, 3]
SEASONS = [1, 2, 3, 4]

# Piece groups shown with a group icon "puzzle_group_<g>.png" (display kind 1).
GROUP_ICONS = {100: "🌾", 101: "🍎", 102: "🥕", 103: "🍇", 104: "🌻", 110: "🪨", 111: "⚫",
               112: "🍄", 113: "🦴", 114: "🟠", 140: "🐟", 141: "🐚", 142: "🦀", 143: "🐙", 144: "🫧"}


@dataclass
class Resource:
    id: int
    icon: str   # frame "<icon>.png" and "<icon>_sub.png"
    glyph: str
    color: tuple


RESOURCES = [
    Resource(1, "res_grain", "🌾", (235, 205, 110)),
    Resource(2, "res_bread", "🍞", (230, 180, 120)),
    Resource(3, "res_stone", "🪨", (165, 160, 155)),
    Resource(4, "res_iron", "🔩", (170, 175, 185)),
    Resource(5, "res_gold", "🥇", (250, 210, 80)),
    Resource(6, "res_fish", "🐟", (130, 190, 240)),
    Resource(7, "res_pearl", "🫧", (220, 235, 250)),
    Resource(8, "res_wood", "🪵", (170, 120, 80)),
    Resource(9, "res_fruit", "🍎", (240, 140, 130)),
    Resource(10, "res_gem", "💎", (190, 230, 250)),
    Resource(31, "res_workers", "👷", (240, 190, 60)),
    Resource(32, "res_influence", "👑", (240, 200, 80)),
    Resource(99, "res_seal", "📜", (240, 220, 160)),
]


@dataclass
class Building:
    id: int
    graphic: str
    wall: tuple
    roof: tuple
    glyph: str = ""       # sign on the building
    blueprint: bool = False
    kind: str = "house"   # shape: house, hall, tower, castle, hut, barn, sign
    # The walls take the second paint colour: a plain wall layer under the door, windows and rim.
    painted_walls: bool = False


BUILDINGS = [
    Building(3, "bld_townhall", (235, 220, 190), (190, 70, 60), "🏛️", kind="hall"),
    Building(4, "bld_mine", (160, 150, 140), (110, 90, 80), "⛏️", kind="hut"),
    Building(17, "bld_portal", (200, 190, 230), (130, 90, 200), "🌀", kind="tower"),
    Building(66, "bld_settlement", (230, 210, 170), (170, 110, 60), "🏘️"),
    Building(68, "bld_manor", (240, 230, 210), (80, 120, 170), "🏡", kind="hall"),
    Building(75, "bld_library", (230, 220, 200), (120, 80, 60), "📚", kind="hall"),
    Building(95, "bld_watchtower", (200, 190, 170), (100, 100, 110), "🔭", kind="tower"),
    Building(96, "bld_farmhouse", (245, 230, 200), (200, 90, 60), "🌾"),
    Building(118, "bld_cottage", (250, 240, 220), (220, 120, 80), "🖌️", painted_walls=True),
    Building(120, "bld_well", (190, 190, 200), (120, 90, 60), "🪣", kind="hut"),
    Building(121, "bld_signpost", (200, 160, 110), (150, 100, 60), "🪧", kind="sign"),
    Building(130, "bld_harbour", (210, 200, 180), (70, 120, 170), "⚓", kind="barn"),
    Building(131, "bld_barn", (200, 80, 60), (120, 60, 40), "🐄", kind="barn"),
    Building(134, "bld_bakery", (240, 220, 190), (170, 100, 50), "🍞"),
    Building(169, "bld_signpost_small", (210, 170, 120), (160, 110, 70), "🪧", kind="sign"),
    Building(170, "bld_sorceress", (150, 110, 170), (80, 50, 110), "🔮", kind="hut"),
    Building(182, "bld_portal_ruin", (170, 160, 180), (100, 90, 110), "🌀", kind="tower"),
    Building(183, "bld_wave_hut", (220, 230, 240), (60, 150, 200), "🏄", kind="hut"),
    Building(501, "bld_workshop", (230, 200, 160), (140, 90, 50), "🔨"),
    Building(505, "bld_trade_port", (220, 200, 170), (50, 110, 160), "⚖️", kind="hall"),
]

# Castles and decorations of the kingdom map (castle.csv graphic names); 1 = the castle,
# 7 = the next castle of the tutorial.
CASTLES = [
    Building(1, "castle_01", (220, 215, 225), (90, 80, 150), "🏰", blueprint=True, kind="castle"),
    Building(2, "castle_deco_fountain", (200, 220, 240), (120, 160, 200), "⛲", kind="hut"),
    Building(3, "castle_deco_statue", (220, 220, 210), (160, 160, 150), "🗿", kind="tower"),
    Building(7, "castle_07", (235, 225, 200), (170, 60, 60), "🏯", blueprint=True, kind="castle"),
]


@dataclass
class Worker:
    id: int
    graphic: str
    body: tuple
    glyph: str
    skirt: bool = False


WORKERS = [
    Worker(2001, "worker_farmer", (120, 170, 80), "🧑‍🌾"),
    Worker(2002, "worker_miner", (120, 110, 100), "👷"),
    Worker(2003, "worker_fisher", (70, 130, 190), "🎣"),
    Worker(2004, "worker_baker", (240, 240, 235), "🧑‍🍳", skirt=True),
    Worker(2005, "worker_builder", (220, 150, 60), "🔨"),
    Worker(2012, "worker_portal", (150, 100, 200), "🧙"),
    Worker(2116, "worker_herold", (180, 40, 50), "📯"),
    Worker(2261, "worker_sorceress", (110, 60, 140), "🔮", skirt=True),
    Worker(2027, "worker_picker_27_ink", (60, 60, 110), "🧺"),
    Worker(2024, "worker_trader_24_jade", (60, 150, 110), "⚖️", skirt=True),
]

TOOLS = [
    (1002, "tool_dynamite", "🧨", (220, 80, 60)),
    (1003, "tool_hoe", "🪓", (150, 110, 70)),
    (1018, "tool_watering_can", "🚿", (120, 185, 230)),
    (1039, "tool_undo", "↩️", (200, 200, 210)),
    (1080, "tool_cannon", "💥", (90, 90, 100)),
    (1098, "tool_hourglass", "⏳", (240, 200, 120)),
    (1010, "tool_pickaxe", "⛏️", (170, 160, 150)),
    (1011, "tool_net", "🥅", (150, 200, 230)),
    (1012, "tool_magnet", "🧲", (220, 80, 80)),
]

# Collections: five items each, one collection per board mode.
COLLECTIONS = {
    "collections_field": ("coll_farm", ["🌽", "🍓", "🌷", "🐞", "🦋"], (200, 225, 150)),
    "collections_mine": ("coll_mine", ["💍", "🏺", "🗝️", "⚱️", "🪙"], (190, 180, 170)),
    "collections_sea": ("coll_sea", ["🦑", "🐠", "🐡", "🦞", "🐬"], (150, 200, 230)),
}

CRESTS = ["🦁", "🦅", "🐉", "🦌", "🐺", "🌟"]
DAILY_ICONS = [("daily_coins", "🪙"), ("daily_runes", "🔮"), ("daily_influence", "👑"), ("daily_chest", "🎁")]
INAPP_PICTURES = [("inapp_runes_01", "🔮"), ("inapp_runes_02", "💜"), ("inapp_coins_01", "🪙"),
                  ("inapp_coins_02", "💰"), ("inapp_bundle_01", "🎁"), ("inapp_xp_boost", "⏫"),
                  ("inapp_workers", "👷"), ("inapp_paint", "🎨")]


@dataclass
class Village:
    id: int
    name: str       # sheet "Atlases/<name>.plist", frames "<name>_*.png"
    grass: tuple
    sky: tuple
    tree: str


VILLAGES = [
    Village(1, "village_01", (140, 200, 100), (190, 225, 150), "🌳"),
    Village(2, "village_02", (170, 200, 110), (210, 225, 160), "🌲"),
    Village(3, "village_03", (190, 210, 140), (220, 230, 190), "🌴"),
    Village(4, "village_04", (160, 170, 150), (200, 205, 190), "🌲"),
    Village(5, "village_05", (200, 200, 150), (150, 200, 230), "🌴"),
    Village(7, "village_07", (220, 230, 240), (200, 220, 240), "🌲"),
]

LANDS = [(1, "land_01")]
# The size of a land map (Resources/Land/<name>.json) and of its background picture.
LAND_WIDTH, LAND_HEIGHT = 1136, 800


@dataclass
class Sound:
    id: int
    name: str        # "Sfx/<name>.aac"
    recipe: str      # sox synth arguments
    length: float = 0.3


@dataclass
class Music:
    id: int
    name: str        # "Music/<name>.aac"
    key: str
    tempo: int
    mood: str = "major"
    extra: list = field(default_factory=list)
