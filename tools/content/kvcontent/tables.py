"""Checks of the design tables under Config/ and of the string tables, one function per table.

Each check takes the pack's root and a `fault(path, message)` callback and reports every fault it
finds; `check_all` runs them in the configuration's load order.
"""

import json
import os
import re
import xml.etree.ElementTree as ElementTree

STRICT_NUMBER = re.compile(r"^\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?")
FIELDS_PER_TEXT_ROW = 21
# The languages the game offers (its column pair in the string table and its name); every text
# needs a cell in each. Keep in step with the offered languages of LocalisationManager.
OFFERED_LANGUAGES = {0: "English", 1: "German", 2: "Polish", 4: "French", 5: "Chinese (simplified)",
                     6: "Chinese (traditional)", 7: "Russian", 8: "Spanish", 9: "Italian"}
# A translation the same as the English text is a text not translated, except for names (the
# villages' and the languages' own), texts without letters or of one letter (a unit), and these
# words, the same in the language and in English (a number beside one is allowed too).
NAME_KEYS = re.compile(r"^(village_\d+|village_name_\d+|mm_[a-z]{2}(_han[st])?)$")
SAME_AS_ENGLISH = {
    "German": {"Cloud", "Gas", "Gold", "Lava", "Magnet", "Mine", "OK", "Portal", "Rose", "Statue", "Surfer", "Veteran"},
    "Polish": {"Beryl", "OK", "Portal", "Surfer"},
    "French": {"Collection", "Dynamite", "Grain", "Influence", "Invitation", "Mine", "Missions", "Notifications", "OK",
               "Options", "Rose", "Runes", "Statue", "Village"},
    "Russian": set(),
    "Chinese (simplified)": set(),
    "Chinese (traditional)": set(),
    "Spanish": {"Gas", "Lava", "No", "Portal"},
    "Italian": {"Gas", "Lava", "No", "OK"},
}
# Texts that stand in for a text not yet written.
PLACEHOLDER_TEXTS = [re.compile(p) for p in (
    r"^[A-Z]{2}: ", r"^About the ", r": one of the pieces", r"^Counter \d+$", r"\b(news|line) \d+$",
    r"^EMPTY$", r"^\d+$", r"^(TODO|TBD|XXX)\b", r"^Lorem ipsum")]


def placeholder_in(text):
    """The pattern a text matches when it only stands in for one, or None."""
    for pattern in PLACEHOLDER_TEXTS:
        if pattern.search(text):
            return pattern.pattern
    return None


def format_markers(text):
    """The printf and numbered markers of a text: the unnumbered in order, then the numbered sorted
    (a translation may reorder those). Kept in step with the game's reader."""
    ordered, numbered = [], []
    for m in re.finditer(r"%%|%(\d+\$)?[-+#0-9.l]*[disufgxXc@]|\{\d+\}", text):
        marker = m.group(0)
        if marker == "%%":
            continue
        (numbered if marker.startswith("{") or m.group(1) else ordered).append(marker)
    return ordered + sorted(numbered)


def copied_from_english(key, name, text, english):
    if text not in english or NAME_KEYS.match(key):
        return False
    letters = [c for c in text if c.isalpha()]
    if len(letters) <= 1:
        return False
    return re.sub(r"\s*\d+\s*", "", text) not in SAME_AS_ENGLISH.get(name, set())


def read_bytes(root, path):
    full = os.path.join(root, path)
    if not os.path.exists(full):
        return None
    with open(full, "rb") as f:
        return f.read()


def table_rows(data):
    """Rows as the loader sees them: split at runs of CR and LF, header first."""
    text = data.decode("utf-8")
    return [r for r in re.split(r"[\r\n]+", text) if r != ""]


def merged_fields(row):
    return [f for f in re.split(r",+", row)] if row else []


def required_text_keys(required):
    path = os.path.join(required, "text_keys.txt")
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as f:
        return [ln.strip() for ln in f if ln.strip() and not ln.startswith("#")]


def required_tables(required):
    path = os.path.join(required, "tables.txt")
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as f:
        return [ln.strip() for ln in f if ln.strip() and not ln.startswith("#")]


def check_no_leading_line_break(root, fault):
    folder = os.path.join(root, "Config")
    if not os.path.isdir(folder):
        return
    for name in sorted(os.listdir(folder)):
        if name.endswith(".csv"):
            data = read_bytes(root, f"Config/{name}")
            if data and data[:1] in (b"\r", b"\n"):
                fault(f"Config/{name}", "begins with a line break, which turns the header into data")


def check_stringdb(root, required, fault):
    path = "Config/stringdb.csv"
    data = read_bytes(root, path)
    if data is None:
        return set()
    if b"\r" in data:
        fault(path, "holds a carriage return (lines end with LF only)")
    if data.endswith(b"\n"):
        fault(path, "ends with a line break after its last row")
    lines = data.decode("utf-8").split("\n")
    keys = set()
    for number, line in enumerate(lines[1:], start=2):
        if line == "":
            fault(path, f"line {number} is empty")
            continue
        fields = line.split("\t")
        if len(fields) != FIELDS_PER_TEXT_ROW:
            fault(path, f"line {number} has {len(fields)} fields, not {FIELDS_PER_TEXT_ROW}")
        key = fields[0].replace('"', "")
        if key != key.lower():
            fault(path, f"line {number}: key '{key}' is not lower case")
        english = [f.replace('"', "") for f in fields[1:3]]
        for language, name in OFFERED_LANGUAGES.items():
            forms = [f.replace('"', "") for f in fields[2 * language + 1:2 * language + 3]]
            if not any(forms):
                fault(path, f"line {number}: key '{key}' has no {name} text")
            for text in forms:
                pattern = text and placeholder_in(text)
                if pattern:
                    fault(path, f"line {number}: key '{key}': {name} text '{text}' is a placeholder ({pattern})")
                if not text or language == 0:
                    continue
                if format_markers(text) != format_markers(english[0]):
                    fault(path, f"line {number}: key '{key}': {name} text '{text}' does not keep the markers "
                                f"{' '.join(format_markers(english[0])) or '(none)'} of the English text")
                if copied_from_english(key, name, text, english):
                    fault(path, f"line {number}: key '{key}': {name} text '{text}' is the English text copied")
        if key in keys:
            fault(path, f"line {number}: key '{key}' repeats")
        keys.add(key)
    for key in required_text_keys(required):
        if key not in keys:
            fault(path, f"required key '{key}' is missing")
    return keys


def check_village_names(root, text_keys, fault):
    path = "Config/village_names.csv"
    data = read_bytes(root, path)
    if data is None:
        return
    if not data.endswith(b"\r\n"):
        fault(path, "the last row does not end with CRLF")
    rows = data.decode("utf-8").split("\r\n")[1:-1]
    ids = set()
    for number, row in enumerate(rows, start=2):
        if "\n" in row or "\r" in row:
            fault(path, f"row {number} does not end with CRLF")
        fields = row.split(",")
        if len(fields) < 2 or not fields[0].strip().lstrip("+-").isdigit():
            fault(path, f"row {number} needs a numeric id and a text key")
            continue
        if fields[0] in ids:
            fault(path, f"row {number}: id {fields[0]} repeats")
        ids.add(fields[0])
        if fields[1] not in text_keys:
            fault(path, f"row {number}: key '{fields[1]}' is not in Config/stringdb.csv")


VAR_DATA_STRICT = [6, 10, 11, 12, 13, 14, 15, 16] + list(range(18, 31)) + list(range(33, 39))


def check_var_data(root, fault):
    path = "Config/var_data.csv"
    data = read_bytes(root, path)
    if data is None:
        return
    rows = table_rows(data)
    if len(rows) != 2:
        fault(path, f"has {max(len(rows) - 1, 0)} data rows, not one")
        return
    fields = merged_fields(rows[1])
    for column in VAR_DATA_STRICT:
        if column < len(fields) and not STRICT_NUMBER.match(fields[column]):
            fault(path, f"column {column} ('{fields[column]}') is not a number")
    if len(fields) > 6 and STRICT_NUMBER.match(fields[6]) and float(STRICT_NUMBER.match(fields[6]).group(0)) == 0:
        fault(path, "column 6 (rune exchange rate) is 0")
    if len(fields) <= 32 or fields[32].strip() == "":
        fault(path, "column 32 (obstacle step values) is empty")
    # The herald's voices play by id: each must be a sound of the sound table.
    sound_table = read_bytes(root, "Config/sound.csv")
    if len(fields) > 31 and sound_table is not None:
        sounds = {f[0] for f in (merged_fields(r) for r in table_rows(sound_table)[1:]) if f}
        for voice in [t for t in re.split(r";+", fields[31]) if t != ""]:
            if voice not in sounds:
                fault(path, f"column 31 (speaker voices): sound {voice} is not in Config/sound.csv")


PUZZLE_FIELDS = 47
PUZZLE_STRICT = [6, 14, 21, 23, 24] + list(range(36, 46))
PUZZLE_STRICT_LISTS = [9, 32, 33, 43]
# Columns with a closed set of values: board mode (0 every board), animation mode, direction flag,
# cooldown in moves.
PUZZLE_RANGES = {37: range(0, 4), 40: range(0, 3), 45: range(0, 2), 46: range(0, 100)}
SHIP_PIECE = "38"
DIRECTIONS = range(1, 9)


def known_sound_ids(root, required):
    """Ids of Config/sound.csv when the pack has it, else those the required list names."""
    data = read_bytes(root, "Config/sound.csv")
    if data is not None:
        return {fields[0] for fields in (merged_fields(r) for r in table_rows(data)[1:]) if fields}
    path = os.path.join(required, "sounds.txt")
    ids = set()
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            for line in f:
                parts = line.split()
                if len(parts) >= 3 and parts[0] == "sound":
                    ids.add(parts[1])
    return ids


def image_base(name):
    return name.split(".", 1)[0]


def puzzle_frames(fields):
    """Every frame the code may ask for a piece: image, alternative, small forms, seasons, group icon."""
    image = fields[5]
    base = image_base(image)
    alternative = fields[6].strip() not in ("0", "")
    shown = base + "_2.png" if alternative else image
    names = [image, image_base(shown) + "_small.png"]
    if alternative:
        names += [shown, base + "_small.png"]
    if fields[36].strip() not in ("0", ""):
        names += [f"{base}_{season}.png" for season in range(1, 5)]
    if fields[1].strip() == "1":
        names.append(f"puzzle_group_{fields[2].strip()}.png")
    pid = int(fields[0])
    if (103 <= pid <= 120 or pid == 266) and int(fields[21]) >= 0:
        names.append(f"chest_{int(fields[21]):02d}_open.png")
    return names


def direction_files(base):
    """The pictures and animations a directional kind turns through, by direction 1..8."""
    return [(f"{base}_0{d}.png", f"Animations/{base}_0{d}.sam") for d in DIRECTIONS]


def check_directions(root, where, base, frames, fault, path):
    for frame, animation in direction_files(base):
        if frames is not None and frame not in frames:
            fault(path, f"{where}: direction frame '{frame}' is not in any sheet")
        if not os.path.exists(os.path.join(root, animation)):
            fault(path, f"{where}: direction animation {animation} is missing")


def check_puzzle_def(root, required, text_keys, frames, fault):
    """Returns {piece id: fields} of the rows that could be read."""
    path = "Config/puzzle_def.csv"
    data = read_bytes(root, path)
    if data is None:
        return {}
    pieces = {}
    for number, row in enumerate(table_rows(data)[1:], start=1):
        fields = merged_fields(row)
        if len(fields) != PUZZLE_FIELDS:
            fault(path, f"row {number} has {len(fields)} fields, not {PUZZLE_FIELDS}")
            continue
        bad = [c for c in PUZZLE_STRICT if not STRICT_NUMBER.match(fields[c])]
        bad += [c for c in PUZZLE_STRICT_LISTS
                if not all(STRICT_NUMBER.match(e) for e in re.split(r";+", fields[c]))]
        for column in bad:
            fault(path, f"row {number} column {column} ('{fields[column]}') is not a strict number")
        if bad or not STRICT_NUMBER.match(fields[0]):
            continue
        ranged = False
        for column, allowed in PUZZLE_RANGES.items():
            if not INTEGER.match(fields[column].strip()) or int(fields[column]) not in allowed:
                fault(path, f"row {number} column {column} ('{fields[column]}') is not {allowed.start}..{allowed.stop - 1}")
                ranged = True
            else:
                fields[column] = str(int(fields[column]))
        if ranged:
            continue
        piece = fields[0].strip()
        if piece in pieces:
            fault(path, f"row {number}: piece {piece} repeats")
            continue
        pieces[piece] = fields
    sounds = known_sound_ids(root, required)
    for piece, fields in pieces.items():
        where = f"piece {piece}"
        tint = re.split(r";+", fields[43])
        if tint[0].strip() != "-1" and (len(tint) != 3 or not all(0 <= int(float(t)) <= 255 for t in tint)):
            fault(path, f"{where}: tint '{fields[43]}' is neither -1 nor three numbers 0..255")
        actions = re.split(r";+", fields[33])
        if len(actions) > 1 and len(actions) % 3 != 0:
            fault(path, f"{where}: unlock actions '{fields[33]}' are not whole triples")
        target = fields[23].strip()
        if target not in ("-1", "0") and target not in pieces:
            fault(path, f"{where}: discovery target {target} is not a piece")
        pid = int(piece)
        # A piece set row brings its piece's whole group onto the board.
        if 85 <= pid <= 120 or pid in (248, 266):
            mates = sorted(int(p) for p, f in pieces.items() if f[2] == fields[2] and p != piece)
            if mates:
                fault(path, f"{where}: a map or chest shares group {fields[2]} with pieces {', '.join(map(str, mates))}")
        if 85 <= pid <= 102 and str(pid + 18) not in pieces:
            fault(path, f"{where}: the map's chest {pid + 18} is not a piece")
        if frames is not None:
            for name in puzzle_frames(fields):
                if name not in frames:
                    fault(path, f"{where}: frame '{name}' is not in any sheet")
        # A directional kind shows its direction animations whatever its animation mode.
        if fields[45] == "1":
            check_directions(root, where, image_base(fields[5]), frames, fault, path)
        elif fields[40] != "0" and not os.path.exists(os.path.join(root, "Animations", image_base(fields[5]) + ".sam")):
            fault(path, f"{where}: animated, but Animations/{image_base(fields[5])}.sam is missing")
        if piece == SHIP_PIECE and fields[45] != "1":
            fault(path, f"{where}: the ship needs the directional-images flag (column 45)")
        if fields[8].strip() != "-1":
            for particle in re.split(r";+", fields[8]):
                if not os.path.exists(os.path.join(root, "Particles", particle)):
                    fault(path, f"{where}: particle file Particles/{particle} is missing")
        for sound in re.split(r";+", fields[7]):
            if sound.strip() != "-1" and sounds and sound.strip() not in sounds:
                fault(path, f"{where}: collect sound {sound} is not a sound id")
        key = fields[4].lower()
        for wanted in [key, key + "_collect", key + "_cantcollect"] + [k.lower() for k in re.split(r";+", fields[35])]:
            if wanted not in text_keys:
                fault(path, f"{where}: text key '{wanted}' is not in Config/stringdb.csv")
        if fields[42].strip() not in ("0", "-1") and int(fields[42]) > 0:
            xml = os.path.join("Puzzles_xml", image_base(fields[5]) + ".xml")
            if not os.path.exists(os.path.join(root, xml)):
                fault(path, f"{where}: has an object description, but {xml} is missing")
    return pieces


# The sea board refills with base pieces 23 and 28 and knows 33 and 121 as its coin and rune; the
# changers 249 and 250 and the whirl leave base pieces behind. A pack with a sea must give them
# to the sea, or those refills bring another board's pieces onto it.
SEA_BASE_PIECES = ("23", "28")
SEA_ONLY_PIECES = {"33": "the sea coin", "121": "the sea rune"}
LEAVES_BEHIND = {"249": "23", "250": "28", "247": "28"}


def check_sea_pieces(pieces, fault):
    path = "Config/puzzle_def.csv"
    if not any(fields[37] == "3" for fields in pieces.values()):
        return
    for base in SEA_BASE_PIECES:
        fields = pieces.get(base)
        if fields is None:
            fault(path, f"piece {base}: the sea board places it as a base piece, but it is not a piece")
            continue
        if fields[37] != "3":
            fault(path, f"piece {base}: the sea board places it as a base piece, but its board mode is {fields[37]}, not 3")
            continue
        if fields[15].strip() != "1":
            fault(path, f"piece {base}: a base piece of the sea has grade 1, not {fields[15]}")
        line = [p for p, f in pieces.items() if f[2] == fields[11] and f[37] == "3" and p != base]
        if fields[11].strip() == "-1" or not line:
            fault(path, f"piece {base}: a base piece of the sea heads a line, but its next group {fields[11]} has no sea piece")
    for piece, role in SEA_ONLY_PIECES.items():
        if piece in pieces and pieces[piece][37] != "3":
            fault(path, f"piece {piece}: the sea board takes it for {role}, but its board mode is {pieces[piece][37]}, not 3")
    for piece, left in LEAVES_BEHIND.items():
        if piece in pieces and left in pieces and pieces[piece][37] != pieces[left][37]:
            fault(path, f"piece {piece} leaves piece {left} behind, but plays on board {pieces[piece][37]} and {left} on "
                        f"board {pieces[left][37]}")


def check_object_descriptions(root, folder, frames, fault):
    full = os.path.join(root, folder)
    if not os.path.isdir(full):
        return
    for name in sorted(os.listdir(full)):
        if not name.endswith(".xml"):
            continue
        path = f"{folder}/{name}"
        try:
            element = ElementTree.parse(os.path.join(full, name)).getroot()
        except ElementTree.ParseError as e:
            fault(path, f"is not XML ({e})")
            continue
        if element.tag != "object" or "name" not in element.attrib:
            fault(path, "the root is not an \"object\" with a \"name\"")
            continue
        items = element.find("items")
        layers = list(items) if items is not None else []
        while layers and layers[0].tag != "item":
            layers.pop(0)
        for index, layer in enumerate(layers):
            missing = [a for a in ("image", "scaleX", "scaleY", "puzzleGroupId") if a not in layer.attrib]
            if missing:
                fault(path, f"layer {index} lacks {', '.join(missing)}")
            colour = [a in layer.attrib for a in ("r", "g", "b", "a")]
            if any(colour) and not all(colour):
                fault(path, f"layer {index} gives only some of r, g, b, a")
            image = layer.attrib.get("image", "")
            is_anim = layer.attrib.get("isAnim", "0").lower() in ("1", "true")
            if frames is not None and image and not is_anim and image not in frames:
                fault(path, f"layer {index}: frame '{image}' is not in any sheet")
            if is_anim and image and not os.path.exists(os.path.join(root, "Animations", image)):
                fault(path, f"layer {index}: animation Animations/{image} is missing")
            if "idleMin" in layer.attrib and int(layer.attrib.get("idleMax", "0")) < int(layer.attrib["idleMin"]):
                fault(path, f"layer {index}: idleMax is below idleMin")


COLOR_FIELDS = 8


def check_color_table(root, path, default_kinds, fault):
    """Returns the colour ids of the table."""
    data = read_bytes(root, path)
    if data is None:
        return set()
    ids, defaults = set(), {}
    for number, row in enumerate(table_rows(data)[1:], start=1):
        fields = merged_fields(row)
        if len(fields) != COLOR_FIELDS or not all(INTEGER.match(f) for f in fields):
            fault(path, f"row {number} needs {COLOR_FIELDS} integers")
            continue
        if fields[0] in ids:
            fault(path, f"row {number}: colour {fields[0]} repeats")
            continue
        ids.add(fields[0])
        if not all(0 <= int(f) <= 255 for f in fields[1:4]):
            fault(path, f"row {number}: a channel is not 0..255")
        defaults.setdefault(int(fields[6]), fields[0])
    for kind in default_kinds:
        if kind not in defaults:
            fault(path, f"no colour of default kind {kind}")
    return ids


def check_colors(root, fault):
    check_color_table(root, "Config/coat_colors.csv", [1], fault)
    return check_color_table(root, "Config/colors.csv", [1, 2, 3], fault)


def check_crests(root, frames, fault):
    path = "Config/coat_of_arms.csv"
    data = read_bytes(root, path)
    if data is None:
        return
    for number, row in enumerate(table_rows(data)[1:], start=1):
        fields = merged_fields(row)
        if not all(INTEGER.match(fields[c]) for c in (0, 2, 3, 4) if c < len(fields)):
            fault(path, f"row {number}: columns 0, 2, 3 and 4 are integers")
        if len(fields) > 1 and frames is not None and fields[1] not in frames:
            fault(path, f"row {number}: crest frame '{fields[1]}' is not in any sheet")


# The last, the lowest ship slot that may carry the resource, may be left out.
RESOURCE_FIELDS = (15, 16)


def check_resources(root, text_keys, frames, fault):
    """Returns {resource id: fields}."""
    path = "Config/resource_def.csv"
    data = read_bytes(root, path)
    if data is None:
        return {}
    resources = {}
    for number, row in enumerate(table_rows(data)[1:], start=1):
        if "" in row.split(","):
            fault(path, f"row {number} has an empty field, which shifts the columns after it")
        fields = merged_fields(row)
        if len(fields) not in RESOURCE_FIELDS:
            fault(path, f"row {number} has {len(fields)} fields, not 15 or 16")
            continue
        numbers = [0, 1] + list(range(6, len(fields)))
        if not all(STRICT_NUMBER.match(fields[c]) for c in numbers):
            fault(path, f"row {number}: columns 0, 1 and 6 on are numbers")
            continue
        if fields[0] in resources:
            fault(path, f"row {number}: resource {fields[0]} repeats")
            continue
        resources[fields[0]] = fields
        if frames is not None and fields[3] not in frames:
            fault(path, f"resource {fields[0]}: icon '{fields[3]}' is not in any sheet")
        if fields[2].lower() not in text_keys:
            fault(path, f"resource {fields[0]}: text key '{fields[2]}' is not in Config/stringdb.csv")
    return resources


def check_resource_groups(pieces, resources, fault):
    """Every resource a piece yields exists and is yielded by pieces of one group only."""
    groups = {}
    for piece, fields in sorted(pieces.items(), key=lambda p: int(p[0])):
        resource = fields[13].strip()
        if int(resource) < 0:
            continue
        if resource not in resources:
            fault("Config/puzzle_def.csv", f"piece {piece}: resource {resource} is not in Config/resource_def.csv")
            continue
        first = groups.setdefault(resource, (fields[2].strip(), piece))
        if first[0] != fields[2].strip():
            fault("Config/puzzle_def.csv", f"resource {resource} comes from piece {first[1]} of group {first[0]} "
                                           f"and piece {piece} of group {fields[2].strip()}")


ENTITY_FIELDS = 24
ENTITY_NUMBERS = [0, 1, 2, 5, 6, 7, 8, 13, 16, 17, 18, 19, 20, 21, 22]
ENTITY_GROUPS = {12: 3, 14: 2, 15: 3}


def whole_groups(elements, size):
    """Whether a list of pairs or triples ends in a whole group; -1 in a triple's first place
    stands alone, a lone -1 pair means none."""
    i = 0
    while i < len(elements):
        if elements[i] == "-1" and (size == 3 or i + 1 == len(elements)):
            i += 1
            continue
        if i + size > len(elements):
            return False
        i += size
    return True


def check_entities(root, text_keys, frames, resources, colors, fault):
    path = "Config/entities.csv"
    data = read_bytes(root, path)
    if data is None:
        return
    entities = {}
    for number, row in enumerate(table_rows(data)[1:], start=1):
        if "" in row.split(","):
            fault(path, f"row {number} has an empty field, which shifts the columns after it")
        fields = merged_fields(row)
        if len(fields) != ENTITY_FIELDS:
            fault(path, f"row {number} has {len(fields)} fields, not {ENTITY_FIELDS}")
            continue
        bad = [c for c in ENTITY_NUMBERS if not STRICT_NUMBER.match(fields[c])]
        bad += [c for c in (9, 11, 12, 14, 15, 23) if not all(STRICT_NUMBER.match(e) for e in fields[c].split(";"))]
        if not all(STRICT_NUMBER.match(e[1:] if e.startswith("c") else e) for e in fields[10].split(";")):
            bad.append(10)
        for column in bad:
            fault(path, f"row {number} column {column} ('{fields[column]}') is not a number")
        if bad:
            continue
        if fields[0] in entities:
            fault(path, f"row {number}: entity {fields[0]} repeats")
            continue
        entities[fields[0]] = fields
    for entity, fields in entities.items():
        where = f"entity {entity}"
        kind, graphic = fields[2], fields[4]
        if kind not in ("1", "2", "3"):
            fault(path, f"{where}: type {kind} is not 1, 2 or 3")
        for column, size in ENTITY_GROUPS.items():
            if not whole_groups(fields[column].split(";"), size):
                fault(path, f"{where}: column {column} ('{fields[column]}') does not hold whole groups of {size}")
        cost = fields[14].split(";")
        for resource in cost[0::2]:
            if resource != "-1" and resource not in resources:
                fault(path, f"{where}: cost resource {resource} is not in Config/resource_def.csv")
        for column in (9, 11):
            for other in fields[column].split(";"):
                if other != "-1" and other not in entities:
                    fault(path, f"{where}: column {column} names entity {other}, which is not in the table")
        for other in fields[10].split(";"):
            if other != "-1" and not other.startswith("c") and other not in entities:
                fault(path, f"{where}: requires entity {other}, which is not in the table")
        pair = fields[23].split(";")
        if len(pair) == 2 and colors and not all(c in colors for c in pair):
            fault(path, f"{where}: colours '{fields[23]}' are not all in Config/colors.csv")
        wanted = [graphic + ".png"]
        if kind == "2":
            wanted.append(graphic + "_small.png")
            if fields[18] != "0":
                wanted.append(graphic + "_skirt.png")
        if frames is not None:
            for name in wanted:
                if name not in frames:
                    fault(path, f"{where}: frame '{name}' is not in any sheet")
        if fields[17] == "2" and not os.path.exists(os.path.join(root, "Buildings_xml", graphic + ".xml")):
            fault(path, f"{where}: graphic kind 2, but Buildings_xml/{graphic}.xml is missing")
        key = fields[3].lower()
        # A tool waiting for its target describes itself with its "_altdesc" text.
        for wanted_key in (key, key + "_desc") + ((key + "_altdesc",) if kind == "3" else ()):
            if wanted_key not in text_keys:
                fault(path, f"{where}: text key '{wanted_key}' is not in Config/stringdb.csv")


def check_piece_sets(root, pieces, fault):
    for name, strict_piece, strict_weights, weights, mode in (("farm", False, True, 4, "1"), ("mine", True, False, 4, "2"),
                                                              ("sea", True, False, 1, "3")):
        path = f"Config/{name}.csv"
        data = read_bytes(root, path)
        if data is None:
            continue
        for number, row in enumerate(table_rows(data)[1:], start=1):
            fields = merged_fields(row)
            if len(fields) < 4:
                fault(path, f"row {number} has no weight")
                continue
            if strict_piece and not STRICT_NUMBER.match(fields[1]):
                fault(path, f"row {number}: piece id '{fields[1]}' is not a number")
                continue
            for column in range(3, min(len(fields), 3 + weights)):
                if strict_weights and not STRICT_NUMBER.match(fields[column]):
                    fault(path, f"row {number} column {column} ('{fields[column]}') is not a number")
            piece = pieces.get(fields[1].strip())
            if piece is None:
                fault(path, f"row {number}: piece {fields[1]} is not in Config/puzzle_def.csv")
            elif piece[37] not in ("0", mode):
                fault(path, f"row {number}: piece {fields[1]} is of board mode {piece[37]}, not {mode} or 0")


def check_minerals(root, pieces, fault):
    path = "Config/minerals.csv"
    data = read_bytes(root, path)
    if data is None:
        return
    first = False
    for number, row in enumerate(table_rows(data)[1:], start=1):
        fields = merged_fields(row)
        if len(fields) < 6 or not all(STRICT_NUMBER.match(f) for f in fields[:6]):
            fault(path, f"row {number} needs six numbers")
            continue
        if not 1 <= int(fields[1]) <= 4:
            fault(path, f"row {number}: mine tier {fields[1]} is not 1..4")
        if fields[2].strip() not in pieces:
            fault(path, f"row {number}: piece {fields[2]} is not in Config/puzzle_def.csv")
        first = first or int(fields[4]) == 11
    if not first:
        fault(path, "no mineral has column 4 = 11 (the first mineral)")


SOUND_TABLES = {
    "sound": ("Config/sound.csv", "Sfx", 183),
    "music": ("Config/music.csv", "Music", 12),
}
INTEGER = re.compile(r"^[+-]?\d+$")
VOICE_LIST_COLUMN = 31


def required_sound_ids(required, kind):
    """The ids the code plays, from sounds.txt ('sound 12 Sfx/x.aac'; '-' for a file named by path)."""
    path = os.path.join(required, "sounds.txt")
    if not os.path.exists(path):
        return []
    ids = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            parts = line.split()
            if len(parts) == 3 and parts[0] == kind and INTEGER.match(parts[1]):
                ids.append(int(parts[1]))
    return ids


def voice_list_ids(root):
    """The sound ids of the speaker's voice list in the global values table (0 plays nothing)."""
    data = read_bytes(root, "Config/var_data.csv")
    rows = table_rows(data) if data else []
    fields = merged_fields(rows[1]) if len(rows) > 1 else []
    if len(fields) <= VOICE_LIST_COLUMN:
        return []
    return [int(t) for t in re.split(r";+", fields[VOICE_LIST_COLUMN]) if INTEGER.match(t) and int(t) > 0]


def check_sound_table(root, required, fault, kind, also_required=()):
    """Rows are read in sequence (a short row reuses the name and volume before it); a name gets
    ".aac" unless it ends with it. Whether the files decode is the sound check's, which probes
    every file under Sfx/ and Music/."""
    path, folder, last_id = SOUND_TABLES[kind]
    data = read_bytes(root, path)
    if data is None:
        return
    name, registered = "", set()
    for number, row in enumerate(table_rows(data)[1:], start=2):
        if "" in row.split(","):
            fault(path, f"row {number} has an empty field, which shifts the columns after it")
        fields = merged_fields(row)
        if not fields or fields == [""]:
            continue
        if not INTEGER.match(fields[0]) or not 1 <= int(fields[0]) <= last_id:
            fault(path, f"row {number}: id '{fields[0]}' is not a {kind} id from 1 to {last_id}")
            continue
        if len(fields) > 1:
            name = fields[1]
        if len(fields) > 2 and not STRICT_NUMBER.match(fields[2]):
            fault(path, f"row {number}: volume '{fields[2]}' is not a number")
        if name in ("", "0"):
            if kind == "sound":
                continue
            fault(path, f"row {number}: music id {fields[0]} has no file name")
            continue
        file = f"{folder}/{name}" if name.endswith(".aac") else f"{folder}/{name}.aac"
        if not os.path.isfile(os.path.join(root, file)):
            fault(path, f"row {number}: {file} does not exist")
            continue
        registered.add(int(fields[0]))
    for ident in sorted(set(required_sound_ids(required, kind)) | set(also_required)):
        if ident not in registered:
            fault(path, f"{kind} id {ident} has no file")


def check_sounds(root, required, fault):
    check_sound_table(root, required, fault, "sound", voice_list_ids(root))


def check_music(root, required, fault):
    check_sound_table(root, required, fault, "music")


def required_dialogs(required):
    path = os.path.join(required, "dialogs.txt")
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as f:
        return [int(t) for ln in f if not ln.startswith("#") for t in ln.split()]


def worker_ids(root):
    """Ids of the type-2 rows of Config/entities.csv."""
    data = read_bytes(root, "Config/entities.csv")
    rows = table_rows(data)[1:] if data else []
    return {f[0].strip() for f in (merged_fields(r) for r in rows) if len(f) > 2 and f[2].strip() == "2"}


def strict_items(text, keep_empty):
    """Whether every item of a ";" list is a strict number; SplitString lists keep empty items."""
    items = text.split(";") if keep_empty else [t for t in re.split(r";+", text) if t != ""]
    return all(STRICT_NUMBER.match(t) for t in items)


def check_lands(root, fault):
    """Returns the land ids."""
    path = "Config/land.csv"
    data = read_bytes(root, path)
    if data is None:
        return set()
    lands = set()
    for number, row in enumerate(table_rows(data)[1:], start=1):
        fields = merged_fields(row)
        if not STRICT_NUMBER.match(fields[0]):
            fault(path, f"row {number}: land id '{fields[0]}' is not a number")
            continue
        lands.add(fields[0].strip())
        for column in (2, 3):
            lead = STRICT_NUMBER.match(fields[column]) if column < len(fields) else None
            if column >= len(fields) or fields[column] == "" or (lead and lead.group(0).strip() == "-1"):
                continue
            cells = re.split(r";+", fields[column])
            if len(cells) % 3 != 0 or not all(STRICT_NUMBER.match(c) for c in cells):
                fault(path, f"row {number} column {column} ('{fields[column]}') is not -1 or whole triples of numbers")
        if len(fields) > 1 and not os.path.exists(os.path.join(root, "Atlases", fields[1] + ".plist")):
            fault(path, f"land {fields[0]}: sheet Atlases/{fields[1]}.plist is missing")
    if "1" not in lands:
        fault(path, "land 1, the one the kingdom map shows, is missing")
    return lands


LAND_SLOT_FIELDS = 15
LAND_SLOT_NUMBERS = [0, 1, 2, 3, 8, 9, 10, 11, 14]
LAND_SLOT_VILLAGES = ["1", "2", "3", "4", "5", "7"]
LAND_SLOT_KEYS = ["1", "2"]


def check_land_slots(root, text_keys, fault):
    path = "Config/land_slots.csv"
    data = read_bytes(root, path)
    if data is None:
        return
    spots = {}
    for number, row in enumerate(table_rows(data)[1:], start=1):
        fields = row.split(",")
        if len(fields) != LAND_SLOT_FIELDS:
            fault(path, f"row {number} has {len(fields)} fields, not {LAND_SLOT_FIELDS} (every \",\" counts here)")
            continue
        bad = [c for c in LAND_SLOT_NUMBERS if not STRICT_NUMBER.match(fields[c])]
        bad += [c for c in (4, 7) if not strict_items(fields[c], True)]
        bad += [c for c in (6,) if fields[c] == "" or not strict_items(fields[c], False)]
        for column in bad:
            fault(path, f"row {number} column {column} ('{fields[column]}') is not a number (write -1 for none)")
        if bad:
            continue
        if fields[0] in spots:
            fault(path, f"row {number}: spot {fields[0]} repeats")
            continue
        spots[fields[0]] = fields
        if fields[12].lower() not in text_keys:
            fault(path, f"spot {fields[0]}: name key '{fields[12]}' is not in Config/stringdb.csv")
    for spot, fields in spots.items():
        if fields[8] != "-1" and fields[8] not in spots:
            fault(path, f"spot {spot}: parent spot {fields[8]} is not in the table")
        for other in fields[4].split(";"):
            if other != "-1" and other not in spots:
                fault(path, f"spot {spot}: linked spot {other} is not in the table")
    villages = {f[1] for f in spots.values()}
    keys = {f[2] for f in spots.values()}
    for village in LAND_SLOT_VILLAGES:
        if village not in villages:
            fault(path, f"village {village} has no spot")
    for key in LAND_SLOT_KEYS:
        if key not in keys:
            fault(path, f"no spot has the key {key}")
    if not any("2" in f[7].split(";") for f in spots.values()):
        fault(path, "caravan 2 is on no spot's route")


LAND_MAP_ARRAYS = ["spots", "spotsCaravans", "villages", "barriers", "items", "particles", "roads", "paths", "decors",
                   "villagesLabels"]


def land_slot_keys_and_roads(root):
    """The spot keys of Config/land_slots.csv and every road id its spots list."""
    data = read_bytes(root, "Config/land_slots.csv")
    keys, roads = set(), set()
    for row in table_rows(data or b"")[1:]:
        fields = row.split(",")
        if len(fields) == LAND_SLOT_FIELDS and STRICT_NUMBER.match(fields[2]):
            keys.add(int(fields[2]))
            roads.update(int(r) for r in fields[7].split(";") if STRICT_NUMBER.match(r) and r.strip() != "-1")
    return keys, roads


def check_land_maps(root, frames, fault):
    """Land/<name>.json of every land: what the land layer asserts on, and that its names exist."""
    data = read_bytes(root, "Config/land.csv")
    if data is None:
        return
    keys, listed_roads = land_slot_keys_and_roads(root)
    for row in table_rows(data)[1:]:
        fields = merged_fields(row)
        if len(fields) < 2:
            continue
        path = f"Land/{fields[1]}.json"
        raw = read_bytes(root, path)
        if raw is None:
            fault(path, "the land map of a land of Config/land.csv is missing")
            continue
        try:
            land = json.loads(raw.decode("utf-8"))
        except (UnicodeDecodeError, ValueError) as e:
            fault(path, f"does not parse: {e}")
            continue
        if not isinstance(land, dict):
            fault(path, "is not a JSON object")
            continue
        for key in LAND_MAP_ARRAYS:
            if not isinstance(land.get(key), list):
                fault(path, f"'{key}' is missing or not an array")
                land[key] = []
        integer = lambda v: isinstance(v, int) and not isinstance(v, bool)  # noqa: E731
        for key in ("spots", "villages", "barriers", "items", "particles", "roads"):
            for number, element in enumerate(land[key]):
                where = f"{key}[{number}]"
                depth = element.get("transformation", {}).get("depth") if isinstance(element, dict) else None
                if not integer(depth):
                    fault(path, f"{where}: the transformation has no integer 'depth'")
                name = element.get("imageName") if isinstance(element, dict) else None
                if not isinstance(name, str):
                    fault(path, f"{where}: 'imageName' is not a text")
                    continue
                if key == "particles":
                    if not os.path.exists(os.path.join(root, "Particles", name)):
                        fault(path, f"{where}: Particles/{name} is missing")
                elif ".sam" in name and key in ("items", "barriers"):
                    if not os.path.exists(os.path.join(root, "Animations", name)):
                        fault(path, f"{where}: Animations/{name} is missing")
                else:
                    check_frame(path, where, name, frames, fault)
                if key == "villages":
                    if "." not in name:
                        fault(path, f"{where}: imageName '{name}' has no '.', so its building frame cannot be named")
                    else:
                        check_frame(path, where, name[:name.rfind(".")] + "_active" + name[name.rfind("."):], frames, fault)
                id_key = "obstacleId" if key == "roads" else "id"
                if key in ("spots", "villages", "barriers", "roads") and not integer(element.get(id_key)):
                    fault(path, f"{where}: '{id_key}' is not an integer")
                elif key in ("spots", "villages", "barriers") and element[id_key] not in keys:
                    fault(path, f"{where}: id {element[id_key]} is no spot key of Config/land_slots.csv")
        roads = {r.get("obstacleId") for r in land["roads"] if isinstance(r, dict)}
        for road in sorted(listed_roads - roads):
            fault(path, f"road {road}, listed by Config/land_slots.csv, is not on the map")
        for number, element in enumerate(land["paths"]):
            if "wagon" in element and not isinstance(element["wagon"], bool):
                fault(path, f"paths[{number}]: 'wagon' is not true or false")
            if not integer(element.get("obstacleId")):
                fault(path, f"paths[{number}]: 'obstacleId' is not an integer")
        for number, element in enumerate(land["decors"]):
            t = element.get("transformation", {})
            if not all(integer(v) for v in (element.get("decorSpotId"), element.get("decorSpotType"), t.get("depth"))):
                fault(path, f"decors[{number}]: 'decorSpotId', 'decorSpotType' and the depth must be integers")
        for key in ("spotsCaravans", "villagesLabels"):
            for number, element in enumerate(land[key]):
                t = element.get("transformation", {})
                if not integer(element.get("spotId")) or not all(
                        isinstance(t.get(c), (int, float)) and not isinstance(t.get(c), bool) for c in ("x", "y")):
                    fault(path, f"{key}[{number}]: needs an integer 'spotId' and numbers 'x' and 'y'")


DIALOG_FIELDS = 8


def check_dialogs(root, required, text_keys, frames, fault):
    path = "Config/dialogs.csv"
    data = read_bytes(root, path)
    if data is None:
        return
    workers = worker_ids(root)
    dialogs = set()
    for number, row in enumerate(table_rows(data)[1:], start=1):
        fields = row.split(",")
        if len(fields) != DIALOG_FIELDS:
            fault(path, f"row {number} has {len(fields)} fields, not {DIALOG_FIELDS} (every \",\" counts here)")
            continue
        bad = [c for c in (0, 1, 2, 6, 7) if not STRICT_NUMBER.match(fields[c])]
        if fields[5] != "" and not STRICT_NUMBER.match(fields[5]):
            bad.append(5)
        for column in bad:
            fault(path, f"row {number} column {column} ('{fields[column]}') is not a number")
        if bad:
            continue
        dialogs.add(int(fields[0]))
        if fields[1].strip() not in workers:
            fault(path, f"row {number}: speaker {fields[1]} is not a worker of Config/entities.csv")
        if not 1 <= int(fields[2]) <= 4:
            fault(path, f"row {number}: slot {fields[2]} is not 1..4")
        if fields[3].lower() not in text_keys:
            fault(path, f"row {number}: text key '{fields[3]}' is not in Config/stringdb.csv")
        if fields[4].endswith(".png") and frames is not None and fields[4] not in frames:
            fault(path, f"row {number}: picture '{fields[4]}' is not in any sheet")
    for dialog in required_dialogs(required):
        if dialog not in dialogs:
            fault(path, f"required dialog {dialog} is missing")


CASTLE_FIELDS = 23
CASTLE_NUMBERS = [0, 1, 4, 5, 6, 7, 11, 12, 13, 14, 15, 16, 17, 19, 21]
CASTLE_GROUPS = {18: 3, 20: 2, 22: 4}


def whole_castle_groups(elements, size):
    """-1 in a first place stands alone in lists of three and skips its pair in lists of four."""
    i = 0
    while i < len(elements):
        if elements[i] == "-1":
            i += 2 if size == 4 else (1 if size == 3 or i + 1 == len(elements) else 2)
            continue
        if i + size > len(elements):
            return False
        i += size
    return True


def land_decor_spot_types(root):
    """{land id: spot types of its map's decoration spots}, for the lands whose map is in the pack."""
    data = read_bytes(root, "Config/land.csv")
    types = {}
    for row in table_rows(data)[1:] if data else []:
        fields = merged_fields(row)
        if len(fields) < 2:
            continue
        full = os.path.join(root, "Land", fields[1] + ".json")
        if not os.path.exists(full):
            continue
        try:
            with open(full, encoding="utf-8") as f:
                decors = json.load(f).get("decors", [])
            types[fields[0].strip()] = {d.get("decorSpotType") for d in decors if isinstance(d, dict)}
        except (ValueError, AttributeError):
            types[fields[0].strip()] = set()  # the land map's own check names the fault
    return types


def check_castles(root, lands, text_keys, frames, fault):
    path = "Config/castle.csv"
    data = read_bytes(root, path)
    if data is None:
        return
    castles = set()
    links = []
    spot_types = land_decor_spot_types(root)
    for number, row in enumerate(table_rows(data)[1:], start=1):
        if "" in row.split(","):
            fault(path, f"row {number} has an empty field, which shifts the columns after it")
        fields = merged_fields(row)
        if len(fields) != CASTLE_FIELDS:
            fault(path, f"row {number} has {len(fields)} fields, not {CASTLE_FIELDS}")
            continue
        bad = [c for c in CASTLE_NUMBERS if not STRICT_NUMBER.match(fields[c])]
        bad += [c for c in (8, 10, 18, 20, 22) if not strict_items(fields[c], False)]
        if not all(STRICT_NUMBER.match(e[1:] if e.startswith("c") else e) for e in re.split(r";+", fields[9])):
            bad.append(9)
        for column in bad:
            fault(path, f"row {number} column {column} ('{fields[column]}') is not a number")
        if bad:
            continue
        where = f"castle {fields[0]}"
        if fields[0] in castles:
            fault(path, f"row {number}: {where} repeats")
            continue
        castles.add(fields[0])
        if fields[1] not in lands:
            fault(path, f"{where}: land {fields[1]} is not in Config/land.csv")
        for column, size in CASTLE_GROUPS.items():
            if not whole_castle_groups(re.split(r";+", fields[column]), size):
                fault(path, f"{where}: column {column} ('{fields[column]}') does not hold whole groups of {size}")
        graphic = fields[3]
        if fields[15] == "2":
            if not os.path.exists(os.path.join(root, "Buildings_xml", graphic + ".xml")):
                fault(path, f"{where}: graphic kind 2, but Buildings_xml/{graphic}.xml is missing")
        elif frames is not None and graphic + ".png" not in frames:
            fault(path, f"{where}: frame '{graphic}.png' is not in any sheet")
        key = fields[2].lower()
        for wanted in (key, key + "_desc"):
            if wanted not in text_keys:
                fault(path, f"{where}: text key '{wanted}' is not in Config/stringdb.csv")
        spot_type = int(float(fields[13]))
        if int(float(fields[19])) >= 1:
            if spot_type < 1:
                fault(path, f"{where}: a castle part (column 19) on spot type {spot_type}, which no spot has")
            elif fields[1] in spot_types and spot_type not in spot_types[fields[1]]:
                fault(path, f"{where}: a castle part on spot type {spot_type}, which the map of land {fields[1]} lacks")
        elif fields[0] == "1":
            fault(path, f"{where}: the castle itself must be a castle part (column 19 of 1 or more)")
        if fields[0] == "1" and spot_type != 1:
            fault(path, f"{where}: the castle itself stands on spot type 1, not {spot_type}")
        for column, what in ((8, "predecessor"), (10, "follow-up")):
            links += [(where, what, i) for i in re.split(r";+", fields[column]) if i.strip() != "-1"]
    for where, what, other in links:
        if other not in castles:
            fault(path, f"{where}: {what} {other} is not a castle")


BLACKLIST_SUFFIXES = ["ENG", "DE", "ES", "FR", "IT", "JP", "KO", "RU", "TU", "PL"]


def check_blacklists(root, fault):
    for suffix in BLACKLIST_SUFFIXES:
        path = f"Config/blacklist_{suffix}.csv"
        data = read_bytes(root, path)
        if data is None:
            continue
        words = [r.split(",")[0] for r in table_rows(data)[1:]]
        if not words:
            fault(path, "holds no word after its header row")
        for number, word in enumerate(words, start=1):
            if "".join(word.split()) == "":
                fault(path, f"row {number}: the word is empty, which would forbid names of only white space")


def check_all(root, required, fault, frames=None):
    for path in required_tables(required):
        if not os.path.exists(os.path.join(root, path)):
            fault(path, "required table is missing")
    check_no_leading_line_break(root, fault)
    check_var_data(root, fault)
    colors = check_colors(root, fault)
    check_sounds(root, required, fault)
    check_music(root, required, fault)
    keys = check_stringdb(root, required, fault)
    check_village_names(root, keys, fault)
    pieces = check_puzzle_def(root, required, keys, frames, fault)
    check_sea_pieces(pieces, fault)
    check_object_descriptions(root, "Puzzles_xml", frames, fault)
    check_minerals(root, pieces, fault)
    check_crests(root, frames, fault)
    check_piece_sets(root, pieces, fault)
    resources = check_resources(root, keys, frames, fault)
    check_resource_groups(pieces, resources, fault)
    check_entities(root, keys, frames, resources, colors, fault)
    check_object_descriptions(root, "Buildings_xml", frames, fault)
    lands = check_lands(root, fault)
    check_land_slots(root, keys, fault)
    check_land_maps(root, frames, fault)
    check_dialogs(root, required, keys, frames, fault)
    check_castles(root, lands, keys, frames, fault)
    villages = check_villages(root, keys, fault, pieces)
    check_endless_presets(root, villages, fault)
    check_village_entity_limits(root, villages, fault)
    check_village_sources(root, pieces, fault)
    check_village_cargo(root, fault)
    check_village_spots(root, fault)
    check_village_story(root, fault)
    check_village_pace(root, pieces, fault)
    quest_sets = check_royal_quests(root, fault)
    caravan_tiers = check_challenges(root, keys, frames, quest_sets, fault)
    check_achievements(root, keys, frames, fault)
    check_caravans(root, caravan_tiers, fault)
    if SHIP_PIECE in pieces:
        check_ship_levels(root, frames, fault)
    check_blacklists(root, fault)
    tools = tool_ids(root)
    check_levels(root, fault)
    check_kingdom_levels(root, keys, frames, fault)
    check_daily_rewards(root, pieces, keys, frames, fault)
    check_ad_rewards(root, fault)
    check_chests(root, pieces, fault)
    check_treasures(root, resources, tools, fault)
    check_collections(root, keys, frames, fault)
    check_lights(root, pieces, fault)
    offers = check_inapps(root, keys, frames, fault)
    check_promos(root, offers, fault)
    check_boosters(root, tools, fault)
    check_trade_offers(root, resources, fault)
    check_update_popups(root, keys, fault)
    check_credits(root, fault)


# Level, reward, chest, offer and shop tables. Every demo row gives every column, so a short
# row or an empty field is a fault even where the loader would carry a value over.

DECIMAL = re.compile(r"^[+-]?(\d+\.?\d*|\.\d+)$")


def tool_ids(root):
    """The entities of type 3."""
    data = read_bytes(root, "Config/entities.csv")
    if data is None:
        return set()
    rows = (merged_fields(r) for r in table_rows(data)[1:])
    return {fields[0] for fields in rows if len(fields) > 2 and fields[2] == "3"}


def full_rows(root, path, columns, fault, integers=(), decimals=(), integer_lists=()):
    """The rows of `columns` fields whose numeric columns read, as (row number, fields)."""
    data = read_bytes(root, path)
    if data is None:
        return []
    rows = []
    for number, row in enumerate(table_rows(data)[1:], start=1):
        if "" in row.split(","):
            fault(path, f"row {number} has an empty field, which shifts the columns after it")
        fields = merged_fields(row)
        if len(fields) != columns:
            fault(path, f"row {number} has {len(fields)} fields, not {columns}")
            continue
        bad = [c for c in integers if not INTEGER.match(fields[c])]
        bad += [c for c in decimals if not DECIMAL.match(fields[c])]
        bad += [c for c in integer_lists if not all(INTEGER.match(e) for e in fields[c].split(";"))]
        for column in sorted(bad):
            fault(path, f"row {number} column {column} ('{fields[column]}') is not a number")
        if not bad:
            rows.append((number, fields))
    return rows


def check_frame(path, where, name, frames, fault):
    if frames is not None and name not in frames:
        fault(path, f"{where}: frame '{name}' is not in any sheet")


def check_text_key(path, where, key, text_keys, fault):
    if key.lower() not in text_keys:
        fault(path, f"{where}: text key '{key}' is not in Config/stringdb.csv")


def check_levels(root, fault):
    path = "Config/levels.csv"
    previous = None
    for expected, (number, fields) in enumerate(full_rows(root, path, 5, fault, integers=(0, 2, 3, 4)), start=1):
        if int(fields[0]) != expected:
            fault(path, f"row {number}: level {fields[0]} where level {expected} is due (levels go in order from 1)")
        if previous is not None and int(fields[2]) < previous:
            fault(path, f"row {number}: experience {fields[2]} is below the level before")
        previous = int(fields[2])
        if fields[4] not in ("-1", "1", "2", "3"):
            fault(path, f"row {number}: reward currency {fields[4]} is not -1, 1, 2 or 3")


CREST_BACKGROUNDS = ("background_01.png", "background_02.png", "background_shadow.png")


def check_kingdom_levels(root, text_keys, frames, fault):
    path = "Config/kingdom_levels.csv"
    for number, fields in full_rows(root, path, 5, fault, integers=(0, 1)):
        where = f"row {number}"
        layers = fields[2].split(";")
        for background in CREST_BACKGROUNDS:
            if background not in layers:
                fault(path, f"{where}: crest layers lack '{background}'")
        for layer in layers:
            if layer:
                check_frame(path, where, layer, frames, fault)
        check_text_key(path, where, fields[3], text_keys, fault)


def check_daily_rewards(root, pieces, text_keys, frames, fault):
    path = "Config/daily_rewards.csv"
    for number, fields in full_rows(root, path, 6, fault, integers=range(5)):
        where = f"row {number}"
        if fields[2] != "-1" and pieces and fields[2] not in pieces:
            fault(path, f"{where}: special prize {fields[2]} is not a piece")
        # The special prize's tooltip has a line for each property of the piece, keyed by its bit.
        if fields[2] in pieces:
            for property_number in int_items(pieces[fields[2]][34]):
                if 1 <= property_number <= 31:
                    check_text_key(path, where, f"pf_{1 << (property_number - 1)}", text_keys, fault)
        check_frame(path, where, fields[5] + ".png", frames, fault)


def check_ad_rewards(root, fault):
    path = "Config/ad_reward.csv"
    rows = full_rows(root, path, 4, fault, integers=(0, 1, 2), decimals=(3,))
    for number, fields in rows:
        if not 1 <= int(fields[1]) <= 4:
            fault(path, f"row {number}: currency {fields[1]} is not 1 to 4")
    if read_bytes(root, path) is not None and "1" not in {fields[0] for _, fields in rows}:
        fault(path, "no reward 1, which the first video ever gives")


def check_chests(root, pieces, fault):
    path = "Config/chests.csv"
    if read_bytes(root, path) is None:
        return
    pairs = set()
    for number, fields in full_rows(root, path, 5, fault, integers=range(5)):
        if fields[2] not in ("1", "2", "3"):
            fault(path, f"row {number}: board mode {fields[2]} is not 1, 2 or 3")
        pairs.add((fields[1], fields[2]))
    # A chest opens on its own board (board mode 0: on every board).
    needed = set()
    for piece, fields in pieces.items():
        if (103 <= int(piece) <= 120 or int(piece) == 266) and int(fields[21]) >= 0:
            mode = fields[37].strip() if len(fields) > 37 else "0"
            for each in (("1", "2", "3") if mode == "0" else (mode,)):
                needed.add((fields[21].strip(), each))
    for chest, mode in sorted(needed):
        if (chest, mode) not in pairs:
            fault(path, f"no chest of chest number {chest} in board mode {mode}")


def check_treasures(root, resources, tools, fault):
    path = "Config/treasures.csv"
    for number, fields in full_rows(root, path, 7, fault, integers=range(6), decimals=(6,)):
        where = f"row {number}"
        kind, reward = fields[3], fields[4]
        if kind not in ("1", "2", "3", "4", "5"):
            fault(path, f"{where}: reward type {kind} is not 1 to 5")
        if kind == "2" and resources and reward not in resources:
            fault(path, f"{where}: resource {reward} is not in Config/resource_def.csv")
        if kind == "3" and tools and reward not in tools:
            fault(path, f"{where}: tool {reward} is not in Config/entities.csv")


def check_collections(root, text_keys, frames, fault):
    path = "Config/collections.csv"
    for number, fields in full_rows(root, path, 12, fault, integers=(0, 1, 2, 3, 7, 8, 10), decimals=(9,),
                                    integer_lists=(6, 11)):
        where = f"row {number}"
        items, orders = fields[5].split(";"), fields[6].split(";")
        if len(items) != len(orders):
            fault(path, f"{where}: {len(items)} items but {len(orders)} drawing orders")
        for item in items:
            check_frame(path, where, item, frames, fault)
        check_text_key(path, where, fields[4], text_keys, fault)


def check_lights(root, pieces, fault):
    path = "Config/lights.csv"
    for number, fields in full_rows(root, path, 5, fault, integers=range(5)):
        if not all(0 <= int(c) <= 255 for c in fields[1:4]):
            fault(path, f"row {number}: a channel is not 0..255")
        if pieces and fields[0] not in pieces:
            fault(path, f"row {number}: light {fields[0]} is not a piece")


INAPP_NUMBERS = (0, 2, 3, 6, 9, 10, 11, 12, 13)


def check_inapps(root, text_keys, frames, fault):
    """Returns the offer ids."""
    path = "Config/inapps.csv"
    if read_bytes(root, path) is None:
        return set()
    offers = {}
    for number, fields in full_rows(root, path, 17, fault, integers=INAPP_NUMBERS, integer_lists=(14,)):
        where = f"offer {fields[0]}"
        contents = fields[4].split(";")
        if contents[0] != "-1" and (len(contents) % 3 != 0 or not all(INTEGER.match(c) for c in contents)):
            fault(path, f"{where}: contents '{fields[4]}' are neither -1 nor groups of three numbers")
        for picture in fields[7].split(";"):
            check_frame(path, where, picture, frames, fault)
        if fields[8] != "-1":
            for picture in fields[8].split(";"):
                check_frame(path, where, picture, frames, fault)
        check_text_key(path, where, fields[1], text_keys, fault)
        # A content of kind 4 (the offer's own goods) is explained by the offer's name and description.
        if contents[0] != "-1" and "4" in contents[0::3]:
            for suffix in ("_name", "_desc"):
                check_text_key(path, where, fields[1] + suffix, text_keys, fault)
        offers.setdefault(fields[0], fields)
    for offer, fields in offers.items():
        if not 1 <= int(fields[3]) <= 13:
            fault(path, f"offer {offer}: mode {fields[3]} is none of the shop's 1 to 13")
        if int(fields[13]) > 0 and fields[6] not in ("0", "-1") and fields[6] not in offers:
            fault(path, f"offer {offer}: the old price comes from offer {fields[6]}, which is not in the table")
        if fields[3] in ("5", "6", "7", "8", "9"):
            check_text_key(path, f"offer {offer} (price)", fields[5], text_keys, fault)
    for fixed in ("31", "33"):
        if fixed not in offers:
            fault(path, f"no offer {fixed}")
    if not any(f[3] == "12" for f in offers.values()):
        fault(path, "no offer of mode 12")
    if not any(f[3] == "11" and int(f[13]) > 0 for f in offers.values()):
        fault(path, "no offer of mode 11 with an order above 0")
    return set(offers)


def check_promos(root, offers, fault):
    path = "Config/promos.csv"
    for number, fields in full_rows(root, path, 4, fault, integers=(0, 1), integer_lists=(2, 3)):
        for column in (2, 3):
            for offer in fields[column].split(";"):
                if offer != "-1" and offers and offer not in offers:
                    fault(path, f"row {number}: offer {offer} is not in Config/inapps.csv")


def check_boosters(root, tools, fault):
    path = "Config/boosters.csv"
    if read_bytes(root, path) is None:
        return
    ids = set()
    for number, fields in full_rows(root, path, 6, fault, integers=(0, 2, 3), decimals=(4,), integer_lists=(1, 5)):
        ids.add(fields[0])
        items = fields[1].split(";")
        if len(items) % 2 != 0:
            fault(path, f"row {number}: tools '{fields[1]}' are not pairs of tool and amount")
        for tool in items[0::2]:
            if tools and tool not in tools:
                fault(path, f"row {number}: tool {tool} is not in Config/entities.csv")
    if "75" not in ids:
        fault(path, "no booster 75")


def check_trade_offers(root, resources, fault):
    path = "Config/trade_port.csv"
    entities = {str(i) for i in first_column_ids(root, "Config/entities.csv")}
    for number, fields in full_rows(root, path, 6, fault, integers=(0, 3, 4, 5), integer_lists=(1, 2)):
        for column in (1, 2):
            item = fields[column].split(";")
            if len(item) != 3:
                fault(path, f"row {number} column {column}: '{fields[column]}' is not kind;id;amount")
            elif item[0] == "2" and resources and item[1] not in resources:
                fault(path, f"row {number} column {column}: resource {item[1]} is not in Config/resource_def.csv")
        if fields[1].split(";")[0] != "2":
            fault(path, f"row {number}: the asked item is not a resource (kind 2)")
        given = fields[2].split(";")
        if len(given) == 3 and given[0] not in ("1", "2", "3"):
            fault(path, f"row {number}: the given item is neither a currency, a resource nor a tool (kinds 1 to 3)")
        if len(given) == 3 and given[0] == "3" and entities and given[1] not in entities:
            fault(path, f"row {number}: tool {given[1]} is not in Config/entities.csv")
        # The port's time events keep 16 bits of the id; an offer of no duration would come back every frame.
        if INTEGER.match(fields[0]) and not 1 <= int(fields[0]) <= 65535:
            fault(path, f"row {number}: offer id {fields[0]} is not within 1 to 65535")
        if INTEGER.match(fields[3]) and int(fields[3]) < 1:
            fault(path, f"row {number}: duration {fields[3]} is not a positive number of seconds")


def check_update_popups(root, text_keys, fault):
    path = "Config/updatepopup.csv"
    for number, fields in full_rows(root, path, 3, fault, integers=(0, 1)):
        if fields[1] != "1":
            continue
        # The popup finds its keys in their exact case.
        for suffix in ("_updatepopup_h1", "_updatepopup_t1"):
            if fields[2] + suffix not in text_keys:
                fault(path, f"row {number}: text key '{fields[2]}{suffix}' is not in Config/stringdb.csv")


def check_credits(root, fault):
    full_rows(root, "Config/credits.csv", 2, fault)


# Village tables. Their loaders merge runs of commas, so an empty field would shift the columns
# after it; every demo row gives every column.

VILLAGE_COLUMNS = 43
ENDLESS_PRESET_COLUMNS = 30
# The ids some handler of a village script takes, by handler: ruleset, village, trade port,
# conductor, land, worker effects and building bonuses, tool actions.
HANDLED_ACTIONS = (
    set(range(1, 13)) | set(range(22, 29)) | set(range(40, 44)) | set(range(47, 51)) | set(range(53, 58))
    | {63, 64, 71, 72, 79, 80, 36}
    | {9, 13, 19, 22, 29, 30, 31, 32, 33, 35, 36, 51, 52, 66, 76, 77, 78, 81}
    | {74, 75}
    | {34, 39, 46, 65, 69, 70, 82, 83, 84, 85}
    | {67, 68}
)
# The land runs the start actions too and reports any id it neither takes nor ignores.
LAND_KNOWN_ACTIONS = {9, 13, 14, 15, 16, 17, 18, 19, 22, 29, 30, 31, 32, 33, 34, 35, 36, 39, 46, 51, 52, 65,
                      66, 81, 67, 68}
LAND_ACTIONS = {67, 68}


def first_column_ids(root, path):
    data = read_bytes(root, path)
    rows = table_rows(data)[1:] if data else []
    ids = set()
    for row in rows:
        fields = merged_fields(row)
        if fields and INTEGER.match(fields[0]):
            ids.add(int(fields[0]))
    return ids


def village_rows(root, path, columns, fault):
    data = read_bytes(root, path)
    if data is None:
        return []
    rows = []
    for number, row in enumerate(table_rows(data)[1:], start=1):
        if row == "":
            continue
        if "" in row.split(","):
            fault(path, f"row {number} has an empty field, which shifts the columns after it")
        fields = merged_fields(row)
        if len(fields) != columns:
            fault(path, f"row {number} has {len(fields)} fields, not {columns}")
            continue
        rows.append((number, fields))
    return rows


def int_items(text):
    return [int(t) for t in re.split(r";+", text) if INTEGER.match(t)]


# Kinds the board treats as obstacles (changers, destroyers, the immovable piece), and the ship.
NOT_PLAIN_PIECES = {38, 34, 35, 36, 80, 246, 247, 249, 250, 251, 252, 253, 264, 265, 79, 81, 263}


def plain_sea_piece(piece, pieces):
    """A sea piece that is no ship, obstacle, map or chest."""
    if piece not in pieces or pieces[piece][37] != "3" or not INTEGER.match(piece):
        return False
    pid = int(piece)
    return pid not in NOT_PLAIN_PIECES and not 85 <= pid <= 120 and pid != 266


def check_villages(root, text_keys, fault, pieces):
    """Returns the village ids."""
    path = "Config/village.csv"
    entities = first_column_ids(root, "Config/entities.csv")
    music = first_column_ids(root, "Config/music.csv")
    sets = [first_column_ids(root, f"Config/{mode}.csv") for mode in ("farm", "mine", "sea")]
    villages = set()
    for number, fields in village_rows(root, path, VILLAGE_COLUMNS, fault):
        where = f"row {number}"
        if not INTEGER.match(fields[0]):
            fault(path, f"{where}: id '{fields[0]}' is not a number")
            continue
        if int(fields[0]) in villages:
            fault(path, f"{where}: village {fields[0]} repeats")
        villages.add(int(fields[0]))
        check_text_key(path, where, fields[2], text_keys, fault)
        for column, known, mode in zip((5, 6, 7), sets, ("farm", "mine", "sea")):
            if not INTEGER.match(fields[column]) or int(fields[column]) not in known:
                fault(path, f"{where}: {mode} piece set '{fields[column]}' does not exist")
        for column in (15, 16):
            for ident in int_items(fields[column]):
                if ident != -1 and ident not in entities:
                    fault(path, f"{where} column {column}: entity {ident} does not exist")
        for column, allowed in ((35, HANDLED_ACTIONS & LAND_KNOWN_ACTIONS), (36, LAND_ACTIONS)):
            tokens = [t for t in re.split(r";+", fields[column]) if t != ""]
            i = 0
            while i < len(tokens):
                if tokens[i] == "-1":
                    i += 1
                    continue
                if not INTEGER.match(tokens[i]) or int(tokens[i]) not in allowed:
                    fault(path, f"{where} column {column}: action '{tokens[i]}' is not handled there")
                i += 3
        tokens = int_items(fields[37])
        for music_id in tokens[0::2]:
            if music_id not in music:
                fault(path, f"{where}: music {music_id} does not exist")
        # The workers switch, the bonus island and changers on unlocked pieces are flags.
        for column in (22, 39, 42):
            if fields[column] not in ("0", "1"):
                fault(path, f"{where} column {column}: '{fields[column]}' is neither 0 nor 1")
        # The base sea piece and the piece behind the ship are 0 (none fixed) or a plain piece of
        # the sea.
        for column in (40, 41):
            piece = fields[column]
            if piece != "0" and not plain_sea_piece(piece, pieces):
                fault(path, f"{where} column {column}: '{piece}' is neither 0 nor a plain sea piece")
    return villages


def check_endless_presets(root, villages, fault):
    path = "Config/finished_villages.csv"
    dialogs = first_column_ids(root, "Config/dialogs.csv")
    sets = [first_column_ids(root, f"Config/{mode}.csv") for mode in ("farm", "mine", "sea")]
    # The first endless pick of a village takes its row with the first-preset flag; without one
    # the village cannot go endless.
    first_flags = {}
    for number, fields in village_rows(root, path, ENDLESS_PRESET_COLUMNS, fault):
        where = f"row {number}"
        if not INTEGER.match(fields[1]) or int(fields[1]) not in villages:
            fault(path, f"{where}: village '{fields[1]}' does not exist")
        else:
            village = int(fields[1])
            first = INTEGER.match(fields[25]) is not None and int(fields[25]) != 0
            first_flags[village] = first_flags.get(village, False) or first
        # A missing set leaves the endless board with no pieces at all.
        for column, known, mode in zip((2, 3, 4), sets, ("farm", "mine", "sea")):
            if not INTEGER.match(fields[column]) or int(fields[column]) not in known:
                fault(path, f"{where}: {mode} piece set '{fields[column]}' does not exist")
        if not INTEGER.match(fields[26]) or int(fields[26]) <= 0:
            fault(path, f"{where}: tier '{fields[26]}' is not above 0")
        if fields[28] != "-1" and (not INTEGER.match(fields[28]) or int(fields[28]) not in dialogs):
            fault(path, f"{where}: dialog '{fields[28]}' does not exist")
    for village in sorted(v for v, first in first_flags.items() if not first):
        fault(path, f"village {village} has endless presets but none with the first-preset flag")


def check_village_entity_limits(root, villages, fault):
    path = "Config/villages_def.csv"
    entities = first_column_ids(root, "Config/entities.csv")
    data = read_bytes(root, path)
    if data is None:
        return
    for number, row in enumerate(table_rows(data)[1:], start=1):
        if row == "":
            continue
        if "" in row.split(","):
            fault(path, f"row {number} has an empty field, which shifts the villages after it")
        fields = merged_fields(row)
        if not INTEGER.match(fields[0]) or int(fields[0]) not in entities:
            fault(path, f"row {number}: entity '{fields[0]}' does not exist")
        for column, count in enumerate(fields[3:], start=3):
            if not INTEGER.match(count):
                fault(path, f"row {number} column {column}: count '{count}' is not a number")
            elif int(count) != 0 and column - 2 not in villages:
                fault(path, f"row {number}: village {column - 2} does not exist")


# Resources a player can only buy from a board: the free workers, the influence and the seal
# are kept by the profile or always present.
KEPT_RESOURCES = {"31", "32", "99"}


def piece_set_members(root):
    """{mode: {set id: [piece ids]}} of the farm, mine and sea piece sets."""
    sets = {}
    for mode in ("farm", "mine", "sea"):
        data = read_bytes(root, f"Config/{mode}.csv")
        members = {}
        for row in table_rows(data)[1:] if data else []:
            fields = merged_fields(row)
            if len(fields) >= 2 and INTEGER.match(fields[0]) and INTEGER.match(fields[1]):
                members.setdefault(fields[0], []).append(fields[1])
        sets[mode] = members
    return sets


def board_resources(set_pieces, pieces):
    """The resources the pieces of a village's sets give: a set entry brings its whole group,
    and a long chain grows the next group, which gives its own."""
    by_group = {}
    for pid, fields in pieces.items():
        by_group.setdefault(fields[2], []).append(pid)
    seen, groups = set(), []
    for pid in set_pieces:
        if pid in pieces:
            groups.append(pieces[pid][2])
    while groups:
        group = groups.pop()
        if group in seen or group == "-1":
            continue
        seen.add(group)
        for pid in by_group.get(group, []):
            groups.append(pieces[pid][11])
    return {pieces[pid][13] for group in seen for pid in by_group.get(group, []) if pieces[pid][13] != "-1"}


def building_rows(root):
    """{entity id: fields} of Config/entities.csv, the first row of an id kept."""
    data = read_bytes(root, "Config/entities.csv")
    entities = {}
    for row in table_rows(data)[1:] if data else []:
        fields = merged_fields(row)
        if len(fields) == ENTITY_FIELDS and fields[0] not in entities:
            entities[fields[0]] = fields
    return entities


def village_buy_lists(root, entities):
    """[(village id, its village.csv fields, the entities its buy list can come to hold, its
    presets, {(entity, village): allowed count})] of every village."""
    available = {}
    data = read_bytes(root, "Config/villages_def.csv")
    for row in table_rows(data)[1:] if data else []:
        fields = merged_fields(row)
        for column, count in enumerate(fields[3:], start=3):
            if INTEGER.match(count):
                available[(fields[0], column - 2)] = int(count)
    lists = []
    data = read_bytes(root, "Config/village.csv")
    for row in table_rows(data)[1:] if data else []:
        fields = merged_fields(row)
        if len(fields) != VILLAGE_COLUMNS or not INTEGER.match(fields[0]):
            continue
        village = int(fields[0])
        presets = [e for e in fields[16].split(";") if e in entities]
        # What the village's buy list can come to hold: its first unlocks, what stands from the
        # start, what their buildings unlock in turn, and the decorations the influence unlocks.
        reached, waiting = set(), [e for e in fields[15].split(";") + presets if e in entities]
        waiting += [e for e, f in entities.items() if f[2] == "1" and DECIMAL.match(f[21]) and float(f[21]) > 0]
        while waiting:
            entity = waiting.pop()
            if entity in reached or available.get((entity, village), 0) <= 0:
                continue
            reached.add(entity)
            waiting += [e for e in entities[entity][11].split(";") if e in entities]
        lists.append((village, fields, reached, presets, available))
    return lists


def check_village_sources(root, pieces, fault):
    """Every building a village can offer costs only resources that one of its boards gives."""
    path = "Config/entities.csv"
    entities = building_rows(root)
    names = {}
    data = read_bytes(root, "Config/resource_def.csv")
    for row in table_rows(data)[1:] if data else []:
        fields = merged_fields(row)
        if len(fields) >= 3:
            names.setdefault(fields[0], fields[2])
    sets = piece_set_members(root)
    for village, fields, reached, presets, available in village_buy_lists(root, entities):
        set_pieces = []
        for column, mode in zip((5, 6, 7), ("farm", "mine", "sea")):
            set_pieces += sets[mode].get(fields[column], [])
        given = board_resources(set_pieces, pieces)
        for entity in sorted(reached, key=int):
            row_fields = entities[entity]
            if row_fields[2] != "1" or available[(entity, village)] <= presets.count(entity):
                continue
            cost = row_fields[14].split(";")
            for resource in cost[0::2]:
                if resource != "-1" and resource not in KEPT_RESOURCES and resource not in given:
                    fault(path, f"village {village}: building {entity} ({row_fields[3]}) needs resource {resource} "
                                f"({names.get(resource, 'unknown')}), which no board of the village gives")


# The spot types a building's second id puts it on: the fields' entrance, the mine's, the harbour.
FIELDS_SPOT, MINE_SPOT, HARBOUR_SPOT = "501", "502", "503"


def check_village_cargo(root, fault):
    """A village whose buy list holds a harbour also holds a way onto its fields and into its
    mine: the ship sails only with farm goods and mine goods aboard, which only those boards give."""
    entities = building_rows(root)
    for village, _, reached, _, _ in village_buy_lists(root, entities):
        spots = {entities[e][16] for e in reached if entities[e][2] == "1"}
        if HARBOUR_SPOT not in spots:
            continue
        for spot, what in ((FIELDS_SPOT, "fields"), (MINE_SPOT, "mine")):
            if spot not in spots:
                fault("Config/village.csv", f"village {village}: its harbour's ship needs {what} goods, and no "
                                            f"building it can come to hold opens its {what}")


def layout_spot_counts(root, layout):
    """{spot type (text): number of spots} of a village layout; None when it cannot be read (the
    game then shows an empty map, which other checks do not judge)."""
    raw = read_bytes(root, f"Villages/{layout}")
    try:
        spots = json.loads(raw.decode("utf-8")).get("spots") if raw is not None else None
    except (UnicodeDecodeError, ValueError, AttributeError):
        return None
    if not isinstance(spots, list):
        return None
    counts = {}
    for spot in spots:
        kind = spot.get("spotType") if isinstance(spot, dict) else None
        if isinstance(kind, int) and not isinstance(kind, bool):
            counts[str(kind)] = counts.get(str(kind), 0) + 1
    return counts


def check_village_spots(root, fault):
    """A village has a spot for every building its buy list can come to hold and for every
    building it starts with: a building without a free spot is paid for and cannot stand, and
    the buildings after it in the story (its manor) never come. An upgrade stands on its base's
    spot and needs none."""
    entities = building_rows(root)
    for village, fields, reached, presets, available in village_buy_lists(root, entities):
        spots = layout_spot_counts(root, fields[4])
        if spots is None:
            continue
        needed = {}
        for entity in set(reached) | set(presets):
            row = entities[entity]
            if row[2] != "1" or any(base != "-1" for base in row[9].split(";") if base):
                continue
            count = max(available.get((entity, village), 0), presets.count(entity))
            needed.setdefault(row[16], []).append((int(entity), count))
        for kind in sorted(needed, key=lambda k: int(k) if INTEGER.match(k) else 0):
            total, have = sum(count for _, count in needed[kind]), spots.get(kind, 0)
            if total > have:
                names = ", ".join(f"{entities[str(e)][3]}" + (f" x{c}" if c > 1 else "")
                                  for e, c in sorted(needed[kind]))
                fault(f"Villages/{fields[4]}", f"village {village}: {total} buildings of spot type {kind} "
                                               f"({names}), and {have} spot{'s' if have != 1 else ''} of that type")


# The building effect that ends a village's story: its caravan comes for the end of the village.
STORY_END_ACTION = "19"


def check_village_story(root, fault):
    """A village whose buy list holds a building that ends its story has a story goal to own it:
    without one the book never tells the player what finishes the village."""
    entities = building_rows(root)
    goals = set()
    for row in table_rows(read_bytes(root, "Config/challenges.csv") or b"")[1:]:
        fields = merged_fields(row)
        if len(fields) >= 14 and fields[1] == STORY_CATEGORY and fields[3] == OWN_BUILDINGS_GOAL:
            goals.update((fields[5], village) for village in fields[13].split(";"))
    for village, _, reached, presets, available in village_buy_lists(root, entities):
        for entity in sorted(reached, key=int):
            effects = entities[entity][15].split(";")
            if STORY_END_ACTION not in effects[0::3] or available[(entity, village)] <= presets.count(entity):
                continue
            if (entity, str(village)) not in goals and (entity, "0") not in goals:
                fault("Config/challenges.csv", f"village {village}: building {entity} ({entities[entity][3]}) ends "
                                               "its story, and no story goal of the village asks for it")


# How a player gathers on a board, for the pace of a village's story: a board gives about ten
# chains of four pieces, and the pieces come as the set's weights bring them.
PIECES_PER_BOARD = 40
# About 30 to 45 minutes of play at two to three minutes a board, with the village between.
STORY_BOARDS = 16
STORY_CATEGORY = "1"
OWN_BUILDINGS_GOAL = "13"


def board_rates(set_weights, pieces):
    """{resource: (pieces a board gives of it / pieces per resource)} of one board's piece set."""
    total = sum(weight for _, weight in set_weights)
    rates = {}
    if total <= 0:
        return rates
    for pid, weight in set_weights:
        fields = pieces.get(pid)
        if fields is None or fields[13] == "-1" or not INTEGER.match(fields[14]) or int(fields[14]) < 1:
            continue
        rate = PIECES_PER_BOARD * weight / total / int(fields[14])
        rates[fields[13]] = rates.get(fields[13], 0.0) + rate
    return rates


def check_village_pace(root, pieces, fault):
    """The buildings a village's story asks for can be gathered in about STORY_BOARDS boards."""
    entities = {}
    for row in table_rows(read_bytes(root, "Config/entities.csv") or b"")[1:]:
        fields = merged_fields(row)
        if len(fields) == ENTITY_FIELDS:
            entities.setdefault(fields[0], fields)
    story = {}
    for row in table_rows(read_bytes(root, "Config/challenges.csv") or b"")[1:]:
        fields = merged_fields(row)
        if len(fields) >= 14 and fields[1] == STORY_CATEGORY and fields[3] == OWN_BUILDINGS_GOAL \
                and fields[5] in entities and INTEGER.match(fields[6]):
            for village in fields[13].split(";"):
                story.setdefault(village, []).append((fields[5], int(fields[6])))
    weights = {}
    for mode in ("farm", "mine", "sea"):
        sets = {}
        for row in table_rows(read_bytes(root, f"Config/{mode}.csv") or b"")[1:]:
            fields = merged_fields(row)
            if len(fields) >= 4 and DECIMAL.match(fields[3]):
                sets.setdefault(fields[0], []).append((fields[1], float(fields[3])))
        weights[mode] = sets
    for row in table_rows(read_bytes(root, "Config/village.csv") or b"")[1:]:
        fields = merged_fields(row)
        if len(fields) != VILLAGE_COLUMNS or fields[0] not in story:
            continue
        rates = {mode: board_rates(weights[mode].get(fields[column], []), pieces)
                 for column, mode in zip((5, 6, 7), ("farm", "mine", "sea"))}
        need = {}
        for building, count in story[fields[0]]:
            cost = entities[building][14].split(";")
            for resource, amount in zip(cost[0::2], cost[1::2]):
                if resource not in KEPT_RESOURCES and INTEGER.match(amount):
                    need[resource] = need.get(resource, 0) + int(amount) * count
        # Each board mode is played until its slowest resource is in; the modes add up.
        boards = {}
        for resource, amount in need.items():
            best = max(((rate.get(resource, 0.0), mode) for mode, rate in rates.items()), default=(0.0, ""))
            if best[0] > 0:
                boards[best[1]] = max(boards.get(best[1], (0.0, "")), (amount / best[0], resource))
        total = sum(count for count, _ in boards.values())
        if total > STORY_BOARDS:
            slowest = ", ".join(f"{mode} {count:.1f} boards for resource {resource}"
                                for mode, (count, resource) in sorted(boards.items()))
            fault("Config/village.csv", f"village {fields[0]}: its story's buildings take about {total:.1f} boards "
                                        f"to gather ({slowest}), more than {STORY_BOARDS}")


# Goal tables: royal quests, challenges, achievements and caravans.

CHALLENGE_ICON_FRAMES = (
    "puzzle_group_0.png", "menu_ico_market_01.png", "menu_ico_tools_01.png", "menu_ico_buildings_01.png",
    "exp_bar_star.png", "icon_farm.png", "icon_mine.png", "icon_sea.png", "gui_influence.png", "portal_gui.png",
    "icon_settlement.png", "booster_gui.png", "icon_port.png", "sea_puzzle_pirate_01.png",
)
ROYAL_CATEGORY = "4"
CARAVAN_CATEGORY = "3"


def check_royal_quests(root, fault):
    """Returns the quest set ids."""
    path = "Config/social_quests.csv"
    sets = set()
    integers = [c for c in range(23) if c != 7]
    for number, fields in full_rows(root, path, 23, fault, integers=integers, integer_lists=(7,)):
        if len(fields[7].split(";")) > 2:
            fault(path, f"row {number}: the farm grid '{fields[7]}' holds more than two numbers")
        if fields[1] in sets:
            fault(path, f"row {number}: quest set {fields[1]} is used by an earlier quest")
        sets.add(fields[1])
    return sets


def check_challenges(root, text_keys, frames, quest_sets, fault):
    """Returns the tiers of the caravan challenges."""
    path = "Config/challenges.csv"
    if read_bytes(root, path) is None:
        return set()
    for name in CHALLENGE_ICON_FRAMES:
        check_frame(path, "challenge icon", name, frames, fault)
    caravan_tiers = set()
    ids = set()
    workers = worker_ids(root)
    integers = [c for c in range(16) if c not in (4, 13)]
    for number, fields in full_rows(root, path, 16, fault, integers=integers, integer_lists=(13,)):
        where = f"row {number}"
        if fields[0] in ids:
            fault(path, f"{where}: challenge id {fields[0]} repeats")
        ids.add(fields[0])
        if fields[3] == "21":
            fault(path, f"{where}: type 21 is refused by the game")
        check_text_key(path, where, fields[4], text_keys, fault)
        if fields[12] != "-1" and fields[12] not in workers:
            fault(path, f"{where}: giver {fields[12]} is neither -1 nor a worker of Config/entities.csv")
        if fields[1] == ROYAL_CATEGORY and fields[2] not in quest_sets:
            fault(path, f"{where}: royal challenge tier {fields[2]} is no quest set")
        if fields[1] == CARAVAN_CATEGORY:
            caravan_tiers.add(fields[2])
    return caravan_tiers


def check_achievements(root, text_keys, frames, fault):
    path = "Config/achievements_def.csv"
    for number, fields in full_rows(root, path, 15, fault, integers=(0, 3, 4, 5, 6, 9, 10, 14)):
        where = f"row {number}"
        triple = fields[7].split(";")
        if len(triple) != 3 or not all(INTEGER.match(t) for t in triple):
            fault(path, f"{where}: '{fields[7]}' is not a triple of three numbers")
        tier = int(fields[3])
        if not 1 <= tier <= 6:
            fault(path, f"{where}: trophy tier {tier} is not 1 to 6")
        else:
            check_frame(path, where, f"achiev_trophy_{tier:02d}.png", frames, fault)
        if not 1000 <= int(fields[4]) <= 1064:
            fault(path, f"{where}: group {fields[4]} is no counter key")
        check_text_key(path, where, fields[1], text_keys, fault)
        check_text_key(path, where, fields[2], text_keys, fault)


def ship_image_base(level):
    return f"sea_puzzle_ship_0{level}" if level < 10 else f"sea_puzzle_ship_{level}"


def check_ship_levels(root, frames, fault):
    """Every ship level a sea board may sail has its eight direction pictures and animations;
    villages always sail level 1."""
    levels = {1: "villages"}
    for path, column in (("Config/social_quests.csv", 20), ("Config/caravan.csv", 21)):
        data = read_bytes(root, path)
        for row in table_rows(data)[1:] if data else []:
            fields = merged_fields(row)
            if len(fields) > column and INTEGER.match(fields[column]):
                levels.setdefault(int(fields[column]), path)
    for level, source in sorted(levels.items()):
        check_directions(root, f"ship level {level} (of {source})", ship_image_base(level), frames, fault,
                         "Animations")


def check_caravans(root, caravan_tiers, fault):
    path = "Config/caravan.csv"
    integers = [c for c in range(25) if c not in (3, 22, 23)]
    for number, fields in full_rows(root, path, 25, fault, integers=integers, integer_lists=(3,)):
        if fields[20] not in caravan_tiers:
            fault(path, f"row {number}: challenge tier {fields[20]} has no caravan challenges")
