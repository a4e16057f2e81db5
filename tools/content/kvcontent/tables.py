"""Checks of the design tables under Config/ and of the string tables, one function per table.

Each check takes the pack's root and a `fault(path, message)` callback and reports every fault it
finds; `check_all` runs them in the configuration's load order.
"""

import os
import re

STRICT_NUMBER = re.compile(r"^\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?")
FIELDS_PER_TEXT_ROW = 21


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


def check_all(root, required, fault):
    for path in required_tables(required):
        if not os.path.exists(os.path.join(root, path)):
            fault(path, "required table is missing")
    check_no_leading_line_break(root, fault)
    check_var_data(root, fault)
    check_sounds(root, required, fault)
    check_music(root, required, fault)
    keys = check_stringdb(root, required, fault)
    check_village_names(root, keys, fault)
