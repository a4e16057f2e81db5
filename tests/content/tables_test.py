"""Tests of the pack's table checks, on small tables made here; they need no generator tools."""

import json
import os
import re
import sys
import tempfile
import unittest

TOOLS = os.environ.get("KV2_TOOLS_DIR") or os.path.join(os.path.dirname(__file__), "..", "..", "tools", "content")
sys.path.insert(0, TOOLS)

from kvcontent import tables  # noqa: E402


# A text row in every column: the English cells differ from the translations, as a written one does.
TEXT_ROW = "\t".join(["a_key", "Text", "Text"] + ["text"] * 18)


def text_row(key, english, translation):
    return "\t".join([key, english, ""] + [translation, ""] * 9)


def faults_found(files, check):
    """The faults `check(root, report)` reports on a pack of just `files` (path under the root: text)."""
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, "Config"))
        for name, text in files.items():
            with open(os.path.join(root, name), "w") as f:
                f.write(text)
        found = []
        check(root, lambda path, msg: found.append(msg))
        return found


class TableChecks(unittest.TestCase):
    """Each broken table is named with its fault; the demo pack's tables pass."""

    def faults_of(self, files, keys=("a_key",), sounds=""):
        with tempfile.TemporaryDirectory() as root, tempfile.TemporaryDirectory() as required:
            os.makedirs(os.path.join(root, "Config"))
            for name, data in files.items():
                os.makedirs(os.path.dirname(os.path.join(root, name)), exist_ok=True)
                with open(os.path.join(root, name), "wb") as f:
                    f.write(data)
            with open(os.path.join(required, "text_keys.txt"), "w") as f:
                f.write("\n".join(keys))
            with open(os.path.join(required, "sounds.txt"), "w") as f:
                f.write(sounds)
            found = []
            tables.check_all(root, required, lambda path, msg: found.append(f"{path}: {msg}"))
            return found

    def good(self):
        row = TEXT_ROW
        var = ["0"] * 39
        var[6], var[17], var[31], var[32] = "100", "any", "1;3", "1;2"
        return {
            "Config/stringdb.csv": ("header\n" + row).encode(),
            "Config/village_names.csv": b"id,key\r\n1,a_key\r\n",
            "Config/var_data.csv": ("h\r\n" + ",".join(var) + "\r\n").encode(),
        }

    def test_good_tables_pass(self):
        self.assertEqual(self.faults_of(self.good()), [])

    def test_each_fault_is_named(self):
        row = TEXT_ROW
        cases = [
            ("Config/stringdb.csv", ("header\n" + row + "\n").encode(), "ends with a line break"),
            ("Config/stringdb.csv", ("header\r\n" + row).encode(), "carriage return"),
            ("Config/stringdb.csv", ("header\n" + row + "\n\n" + row.replace("a_key", "b")).encode(), "is empty"),
            ("Config/stringdb.csv", b"header\na_key\tonly", "has 2 fields"),
            ("Config/stringdb.csv", ("header\n" + row + "\n" + row).encode(), "repeats"),
            ("Config/stringdb.csv", ("header\n" + row.replace("a_key", "A_key")).encode(), "not lower case"),
            ("Config/stringdb.csv", ("header\n" + row.replace("a_key", "other")).encode(), "'a_key' is missing"),
            ("Config/stringdb.csv", ("header\n" + "\t".join(["a_key", "text", "", "", ""] + ["text"] * 16)).encode(),
             "'a_key' has no German text"),
            ("Config/stringdb.csv", ("header\n" + row.replace("text", "DE: text", 3)).encode(), "German text 'DE: text' is a placeholder"),
            ("Config/stringdb.csv", ("header\n" + row.replace("text", "Counter 1020", 1)).encode(), "is a placeholder"),
            ("Config/stringdb.csv", ("header\n" + row.replace("text", "About the well.", 1)).encode(), "is a placeholder"),
            ("Config/stringdb.csv", ("header\n" + text_row("a_key", "{0}% done", "fertig")).encode(),
             "German text 'fertig' does not keep the markers {0}"),
            ("Config/stringdb.csv", ("header\n" + text_row("a_key", "%s has %d", "%d hat %s")).encode(),
             "does not keep the markers %s %d"),
            ("Config/stringdb.csv", ("header\n" + text_row("a_key", "Plain", "Plain %s")).encode(),
             "does not keep the markers (none)"),
            ("Config/stringdb.csv", ("header\n" + text_row("a_key", "Build here?", "Build here?")).encode(),
             "Polish text 'Build here?' is the English text copied"),
            ("Config/village_names.csv", b"id,key\r\n1,a_key", "does not end with CRLF"),
            ("Config/village_names.csv", b"id,key\r\n1,a_key\r\n1,a_key\r\n", "id 1 repeats"),
            ("Config/village_names.csv", b"id,key\r\n1,nope\r\n", "'nope' is not in"),
            ("Config/var_data.csv", b"\r\nh\r\n", "begins with a line break"),
        ]
        for name, data, text in cases:
            files = self.good()
            files[name] = data
            found = " | ".join(self.faults_of(files))
            self.assertIn(text, found, name)

    def test_texts_allowed_the_same_as_english(self):
        rows = [
            text_row("a_key", "{0} of {1}", "{1} z {0}"),  # numbered markers may change places
            text_row("village_name_01", "Ashford", "Ashford"),  # a name
            text_row("mm_pl", "Polski", "Polski"),  # a language's own name
            text_row("b", "d", "d"),  # a unit of one letter
            text_row("c", "–", "–"),  # no letters
            text_row("d", "50%% off", "50%% taniej"),
        ]
        files = self.good()
        files["Config/stringdb.csv"] = ("header\n" + "\n".join(rows)).encode()
        self.assertEqual(self.faults_of(files), [])
        # The words the same in a language are allowed in that language only.
        files["Config/stringdb.csv"] = ("header\n" + text_row("a_key", "Portal", "Portal")).encode()
        found = " | ".join(self.faults_of(files))
        for name in ("French", "Russian", "Italian"):
            self.assertIn(f"{name} text 'Portal' is the English text copied", found)
        for name in ("German", "Polish", "Spanish"):
            self.assertNotIn(f"{name} text 'Portal'", found)

    def test_every_key_the_code_names_is_in_the_demo_table(self):
        """Keys written in the game's code, passed to a text lookup, each have a row."""
        source = os.path.join(TOOLS, "..", "..")
        with open(os.path.join(source, "Resources", "Config", "stringdb.csv"), encoding="utf-8") as f:
            keys = {line.split("\t")[0] for line in f.read().split("\n")[1:]}
        lookup = re.compile(r"\b(?:text|Text|localised|Localised|GetString|GetStringMale|GetStringFemale|localisedText|"
                            r"CreateOption|buildAnswer|createMarker|createMessageRow|initWithText)\(\s*\"([a-z_][a-z0-9_]*)\"")
        named = {}
        for folder in ("Game", os.path.join("projects", "proj.linux", "src")):
            for directory, _, files in os.walk(os.path.join(source, folder)):
                for name in files:
                    if name.endswith((".cpp", ".h")):
                        with open(os.path.join(directory, name), encoding="utf-8") as f:
                            for key in lookup.findall(f.read()):
                                named.setdefault(key, name)
        self.assertGreater(len(named), 100)
        missing = sorted(f"{key} ({where})" for key, where in named.items() if key not in keys)
        self.assertEqual(missing, [])

    def test_var_data_rules(self):
        var = ["0"] * 39
        var[17], var[32] = "any", "1"
        files = self.good()
        for change, text in [({6: "0"}, "column 6"), ({10: "ten"}, "column 10 ('ten')"), ({32: " "}, "column 32")]:
            fields = list(var)
            fields[6] = "1"
            for column, value in change.items():
                fields[column] = value
            files["Config/var_data.csv"] = ("h\r\n" + ",".join(fields) + "\r\n").encode()
            self.assertIn(text, " | ".join(self.faults_of(files)))
        files["Config/var_data.csv"] = ("h\r\n" + ",".join(var) + "\r\n" + ",".join(var) + "\r\n").encode()
        self.assertIn("2 data rows", " | ".join(self.faults_of(files)))

    def test_sound_tables(self):
        """Short rows reuse the name before them; ".aac" is added unless the name has it."""
        base = self.good()
        base.update({
            "Sfx/click.aac": b"", "Sfx/ding.aac": b"", "Music/theme.aac": b"",
            "Config/sound.csv": b"id,file,volume\r\n1,click,80\r\n2,ding.aac\r\n3\r\n4,0,100\r\n",
            "Config/music.csv": b"id,file,volume\n1,theme,70\n",
        })
        required = "sound 1 Sfx/click.aac\nsound 3 Sfx/ding.aac\nsound - Sfx/x.aac\nmusic 1 Music/theme.aac\n"
        self.assertEqual(self.faults_of(base, sounds=required), [])
        voices = dict(base)
        voices["Config/var_data.csv"] = base["Config/var_data.csv"].replace(b",1;3,", b",1;9,")
        self.assertIn("column 31 (speaker voices): sound 9 is not in Config/sound.csv",
                      " | ".join(self.faults_of(voices, sounds=required)))

        cases = [
            ("Config/sound.csv", b"h\r\n1,,80\r\n", "row 2 has an empty field"),
            ("Config/sound.csv", b"h\r\n184,click,80\r\n", "id '184' is not a sound id"),
            ("Config/sound.csv", b"h\r\nx,click,80\r\n", "id 'x'"),
            ("Config/sound.csv", b"h\r\n1,click,loud\r\n", "volume 'loud'"),
            ("Config/sound.csv", b"h\r\n1,clack,80\r\n", "Sfx/clack.aac does not exist"),
            ("Config/sound.csv", b"h\r\n1,click,80\r\n", "sound id 3 has no file"),
            ("Config/sound.csv", b"h\r\n1,0\r\n3,ding\r\n", "sound id 1 has no file"),
            ("Config/music.csv", b"h\n13,theme,70\n", "id '13' is not a music id"),
            ("Config/music.csv", b"h\n2,theme,70\n", "music id 1 has no file"),
            ("Config/var_data.csv", None, "sound id 9 has no file"),
        ]
        for name, data, text in cases:
            files = dict(base)
            if data is None:  # the speaker's voice list names sound 9
                var = ["0"] * 39
                var[6], var[17], var[31], var[32] = "100", "any", "1;9", "1"
                data = ("h\r\n" + ",".join(var) + "\r\n").encode()
            files[name] = data
            found = " | ".join(self.faults_of(files, sounds=required))
            self.assertIn(text, found, name)


class PieceTablesTest(unittest.TestCase):
    """The pieces table, its descriptions, the piece sets and the minerals."""

    SHIP = "sea_puzzle_ship_01"
    FRAMES = {"a.png", "a_small.png", "a_2.png", "a_2_small.png", "puzzle_group_100.png", "m.png", "m_small.png",
              "c.png", "c_small.png", "layer.png", "chest_02_open.png", SHIP + ".png", SHIP + "_small.png"}
    FRAMES |= {f"sea_puzzle_ship_01_0{d}.png" for d in range(1, 9)}

    @staticmethod
    def piece(pid, group, image, **columns):
        fields = [str(pid), "0", str(group), "1", "k", image, "0", "2", "-1", "-1", "3", "-1", "0", "-1", "1", "1",
                  "0", "0", "0", "0", "0", "-1", "0", "-1", "0", "0", "0", "1", "0", "0", "-1", "0", "-1", "-1", "-1",
                  "k_d1", "0", "0", "0", "-1", "0", "-1", "0", "-1", "0", "0", "0"]
        for column, value in columns.items():
            fields[int(column[1:])] = value
        return ",".join(fields)

    def good(self):
        keys = ["k", "k_collect", "k_cantcollect", "k_d1"]
        strings = "header\n" + "\n".join("\t".join([k] + ["t"] * 20) for k in keys)
        return {
            "Config/stringdb.csv": strings.encode(),
            "Config/puzzle_def.csv": ("h\r\n" + "\r\n".join([
                self.piece(1, 100, "a.png", c1="1", c6="1", c37="1"),
                self.piece(85, 85, "m.png", c37="3"),
                self.piece(103, 103, "c.png", c42="1", c43="1;2;3", c23="1", c21="2"),
                self.piece(38, 38, self.SHIP + ".png", c37="3", c40="1", c45="1"),
                # The sea's base pieces and the line they head.
                self.piece(23, 140, "a.png", c11="143", c37="3"),
                self.piece(28, 141, "a.png", c11="143", c37="3"),
                self.piece(43, 143, "a.png", c15="2", c37="3"),
            ]) + "\r\n").encode(),
            "Puzzles_xml/c.xml": b'<object name="c"><items><item image="layer.png" scaleX="1" scaleY="1" '
                                 b'puzzleGroupId="-1" r="0" g="255" b="0" a="255"/></items></object>',
            "Config/minerals.csv": b"h\r\n1,1,1,0,11,0\r\n",
            "Config/farm.csv": b"h\r\n1,1,x,1,1,1,1\r\n",
            "Config/sea.csv": b"h\r\n1,85,x,0.5\r\n",
            **{f"Animations/{self.SHIP}_0{d}.sam": b"" for d in range(1, 9)},
        }

    def faults_of(self, files):
        with tempfile.TemporaryDirectory() as root, tempfile.TemporaryDirectory() as required:
            for name, data in files.items():
                os.makedirs(os.path.dirname(os.path.join(root, name)), exist_ok=True)
                with open(os.path.join(root, name), "wb") as f:
                    f.write(data)
            with open(os.path.join(required, "sounds.txt"), "w") as f:
                f.write("sound 2 Sfx/x.aac\n")
            found = []
            tables.check_all(root, required, lambda path, msg: found.append(f"{path}: {msg}"), set(self.FRAMES))
            return found

    def test_good_tables_pass(self):
        self.assertEqual(self.faults_of(self.good()), [])

    def test_each_fault_is_named(self):
        def pieces(*rows):
            return ("h\r\n" + "\r\n".join(rows) + "\r\n").encode()
        chest = self.piece(103, 103, "c.png", c42="1")
        cases = [
            (pieces(self.piece(1, 100, "a.png") + ",extra", chest), "48 fields"),
            (pieces(self.piece(1, 100, "a.png", c46="-1"), chest), "column 46 ('-1') is not 0..99"),
            (pieces(self.piece(1, 100, "a.png", c37="4"), chest), "column 37 ('4') is not 0..3"),
            (pieces(self.piece(1, 100, "a.png", c40="3"), chest), "column 40 ('3') is not 0..2"),
            (pieces(self.piece(1, 100, "a.png", c45="2"), chest), "column 45 ('2') is not 0..1"),
            (pieces(self.piece(1, 100, "a.png", c45="yes"), chest), "column 45 ('yes') is not a strict number"),
            (pieces(self.piece(38, 38, self.SHIP + ".png", c40="1"), chest), "the ship needs the directional-images flag"),
            # Directional: the eight turns, not the plain animation, whatever the animation mode.
            (pieces(self.piece(1, 100, "a.png", c45="1"), chest), "direction frame 'a_08.png'"),
            (pieces(self.piece(1, 100, "a.png", c45="1"), chest), "direction animation Animations/a_01.sam is missing"),
            (pieces(self.piece(1, 100, "a.png", c14="many"), chest), "column 14 ('many')"),
            (pieces(self.piece(1, 100, "a.png", c9="100;x"), chest), "column 9 ('100;x')"),
            (pieces(self.piece(1, 100, "a.png", c43="1;2"), chest), "tint '1;2'"),
            (pieces(self.piece(1, 100, "a.png", c43="1;2;300"), chest), "tint '1;2;300'"),
            (pieces(self.piece(1, 100, "a.png", c23="7"), chest), "discovery target 7"),
            (pieces(self.piece(1, 100, "a.png"), self.piece(86, 86, "m.png"), chest), "chest 104"),
            (pieces(self.piece(1, 100, "a.png"), self.piece(103, 100, "c.png", c42="1")),
             "piece 103: a map or chest shares group 100 with pieces 1"),
            (pieces(self.piece(1, 100, "a.png", c36="1"), chest), "frame 'a_1.png'"),
            (pieces(self.piece(1, 100, "b.png"), chest), "frame 'b_small.png'"),
            (pieces(self.piece(1, 101, "a.png", c1="1"), chest), "frame 'puzzle_group_101.png'"),
            (pieces(self.piece(1, 100, "a.png", c40="1"), chest), "Animations/a.sam"),
            (pieces(self.piece(1, 100, "a.png", c8="fx.plist"), chest), "Particles/fx.plist"),
            (pieces(self.piece(1, 100, "a.png", c7="2;9"), chest), "collect sound 9"),
            (pieces(self.piece(1, 100, "a.png", c35="k_d2"), chest), "'k_d2'"),
            (pieces(self.piece(1, 100, "a.png", c4="other"), chest), "'other_collect'"),
            (pieces(self.piece(1, 100, "a.png", c42="1"), chest), "Puzzles_xml/a.xml is missing"),
            (pieces(self.piece(1, 100, "a.png", c33="7;1"), chest), "not whole triples"),
            (pieces(self.piece(1, 100, "a.png"), self.piece(103, 103, "c.png", c42="1", c21="4")), "'chest_04_open.png'"),
        ]
        for data, text in cases:
            files = self.good()
            files["Config/puzzle_def.csv"] = data
            self.assertIn(text, " | ".join(self.faults_of(files)), text)

    def test_a_special_prize_names_its_properties(self):
        files = self.good()
        files["Config/daily_rewards.csv"] = b"h\r\n1,1,1,1,100,a\r\n"
        self.assertEqual(self.faults_of(files), [])
        files["Config/puzzle_def.csv"] = ("h\r\n" + self.piece(1, 100, "a.png", c1="1", c6="1", c37="1", c34="1;6")
                                         + "\r\n" + self.piece(103, 103, "c.png", c42="1") + "\r\n").encode()
        found = " | ".join(self.faults_of(files))
        self.assertIn("row 1: text key 'pf_1'", found)
        self.assertIn("row 1: text key 'pf_32'", found)

    def test_descriptions_piece_sets_and_minerals(self):
        layer = b'<item image="layer.png" scaleX="1" scaleY="1" puzzleGroupId="-1"/>'
        cases = [
            ("Puzzles_xml/c.xml", b"<object><items/></object>", "with a \"name\""),
            ("Puzzles_xml/c.xml", b"<object name='c'><items>", "is not XML"),
            ("Puzzles_xml/c.xml", b'<object name="c"><items><x/>' + layer + b'<note image="layer.png"/></items></object>',
             "layer 1 lacks scaleX, scaleY, puzzleGroupId"),
            ("Puzzles_xml/c.xml", b'<object name="c"><items><item image="layer.png" scaleX="1" scaleY="1" '
                                  b'puzzleGroupId="-1" r="0"/></items></object>', "only some of r, g, b, a"),
            ("Puzzles_xml/c.xml", b'<object name="c"><items><item image="gone.png" scaleX="1" scaleY="1" '
                                  b'puzzleGroupId="-1"/></items></object>', "frame 'gone.png'"),
            ("Config/minerals.csv", b"h\r\n1,5,1,0,11,0\r\n", "mine tier 5"),
            ("Config/minerals.csv", b"h\r\n1,1,1,0,0,0\r\n", "column 4 = 11"),
            ("Config/minerals.csv", b"h\r\n1,1,9,0,11,0\r\n", "piece 9"),
            ("Config/farm.csv", b"h\r\n1,1,x,1,lots\r\n", "column 4 ('lots')"),
            ("Config/farm.csv", b"h\r\n1,9,x,1\r\n", "piece 9 is not"),
            ("Config/sea.csv", b"h\r\n1,ship,x,1\r\n", "piece id 'ship'"),
            ("Config/sea.csv", b"h\r\n1,1,x,1\r\n", "piece 1 is of board mode 1, not 3 or 0"),
            ("Config/farm.csv", b"h\r\n1,85,x,1,1,1,1\r\n", "piece 85 is of board mode 3, not 1 or 0"),
            ("Config/farm.csv", b"h\r\n1,103,x,1,1,1,1\r\n", None),  # board mode 0 lies on every board
            ("Config/caravan.csv", b"h\r\n" + b",".join([b"1"] * 21 + [b"2"]), "ship level 2 (of Config/caravan.csv): "
             "direction animation Animations/sea_puzzle_ship_02_01.sam is missing"),
        ]
        for name, data, text in cases:
            files = self.good()
            files[name] = data
            found = [f for f in self.faults_of(files) if name in f]
            if text is None:
                self.assertEqual(found, [], name)
            else:
                self.assertIn(text, " | ".join(found), text)


class VillageSwitchesTest(unittest.TestCase):
    """The workers switch and the board switches at the end of a village row."""

    # A sea piece, a sea pirate, a farm piece and the ship (column 37 is the board mode).
    PIECES = {pid: ["0"] * 37 + [mode] for pid, mode in (("40", "3"), ("251", "3"), ("23", "1"), ("38", "3"))}

    @staticmethod
    def row(island, base, behind, changers, workers="1"):
        fields = ["1", "1", "v", "-", "v.json", "1", "1", "1"] + ["1"] * 7 + ["-1", "-1"] + ["1"] * 18 + \
                 ["-1", "-1", "67;1", "0", island, base, behind, changers]
        fields[22] = workers
        return ",".join(fields)

    def faults_of(self, row):
        files = {"Config/village.csv": "h\r\n" + row + "\r\n", "Config/music.csv": "h\r\n67,x\r\n",
                 **{f"Config/{mode}.csv": "h\r\n1,40,x,1\r\n" for mode in ("farm", "mine", "sea")}}
        return faults_found(files, lambda root, report: tables.check_villages(root, {"v"}, report, self.PIECES))

    def test_switches(self):
        cases = [
            (("1", "40", "0", "1"), []),
            (("0", "0", "40", "0"), []),
            (("2", "0", "0", "0"), ["row 1 column 39: '2' is neither 0 nor 1"]),
            (("0", "0", "0", "yes"), ["row 1 column 42: 'yes' is neither 0 nor 1"]),
            # A pirate, a farm piece, the ship, an unknown id: none is a plain piece of the sea.
            (("0", "251", "23", "0"), ["row 1 column 40: '251' is neither 0 nor a plain sea piece",
                                       "row 1 column 41: '23' is neither 0 nor a plain sea piece"]),
            (("0", "38", "999", "0"), ["row 1 column 40: '38' is neither 0 nor a plain sea piece",
                                       "row 1 column 41: '999' is neither 0 nor a plain sea piece"]),
        ]
        for switches, faults in cases:
            with self.subTest(switches):
                self.assertEqual(self.faults_of(self.row(*switches)), faults)
        self.assertEqual(self.faults_of(self.row("0", "0", "0", "0", workers="0")), [])
        self.assertEqual(self.faults_of(self.row("0", "0", "0", "0", workers="2")),
                         ["row 1 column 22: '2' is neither 0 nor 1"])


class VillageSourcesTest(unittest.TestCase):
    """A village whose buildings need a resource none of its boards gives cannot be finished."""

    @staticmethod
    def piece(group, resource, next_group="-1"):
        fields = ["0"] * 45
        fields[2], fields[11], fields[13] = group, next_group, resource
        return fields

    # Wheat gives grain and grows bread, which gives flour; stone gives stone; gold is on no board.
    PIECES = {"1": piece.__func__("100", "1", "120"), "21": piece.__func__("120", "2"),
              "6": piece.__func__("110", "3"), "18": piece.__func__("118", "5")}

    @staticmethod
    def entity(ident, cost, unlocks="-1", kind="1", influence="0"):
        fields = [ident, "0", kind, f"entity_{ident}", "g", "1", "1", "1", "1", "-1", "-1", unlocks, "-1", "0", cost,
                  "-1", "1", "2", "0", "0", "1", influence, "0", "-1"]
        return ",".join(fields)

    def faults_of(self, entities, unlocked="3", presets="3", counts=None):
        village = ["1", "1", "v", "-", "v.json", "1", "1", "1"] + ["1"] * 7 + [unlocked, presets] + ["1"] * 26
        counts = counts or {}
        ids = [row.split(",")[0] for row in entities]
        files = {"Config/village.csv": "h\r\n" + ",".join(village) + "\r\n",
                 "Config/entities.csv": "h\r\n" + "\r\n".join(entities) + "\r\n",
                 "Config/villages_def.csv": "h\r\n" + "".join(f"{i},x,1,{counts.get(i, 1)}\r\n" for i in ids),
                 "Config/resource_def.csv": "h\r\n5,2,resource_gold\r\n2,0,resource_flour\r\n",
                 "Config/farm.csv": "h\r\n1,1,wheat,1,1,1,1\r\n", "Config/mine.csv": "h\r\n1,6,stone,1\r\n",
                 "Config/sea.csv": "h\r\n1,99,none,1\r\n"}
        return faults_found(files, lambda root, report: tables.check_village_sources(root, self.PIECES, report))

    def test_every_needed_resource_has_a_board(self):
        def gold(ident):
            return f"village 1: building {ident} (entity_{ident}) needs resource 5 (resource_gold), which no board " \
                   "of the village gives"
        cases = [
            # The grown piece's resource counts; the kept resources need no board.
            ("bread's flour and the workers", [self.entity("3", "3;1;2;2;31;1;32;4")], {}, []),
            ("a second one to build", [self.entity("3", "5;2")], {"3": 2}, [gold("3")]),
            ("unlocked by a building", [self.entity("3", "3;1", unlocks="68"), self.entity("68", "1;2;5;2")], {}, [gold("68")]),
            ("a decoration", [self.entity("3", "3;1"), self.entity("68", "5;2", influence="5.0")], {}, [gold("68")]),
            # Standing from the start and not to be built again; not allowed in the village.
            ("only the preset", [self.entity("3", "5;2")], {}, []),
            ("not allowed here", [self.entity("3", "3;1", unlocks="68"), self.entity("68", "5;2")], {"68": 0}, []),
            ("never unlocked", [self.entity("3", "3;1"), self.entity("68", "5;2")], {}, []),
            ("a worker", [self.entity("3", "3;1", unlocks="68"), self.entity("68", "5;2", kind="2")], {}, []),
        ]
        for name, entities, counts, faults in cases:
            with self.subTest(name):
                self.assertEqual(self.faults_of(entities, counts=counts), faults)


class VillageStoryTest(unittest.TestCase):
    """A village a building can end has a story goal that asks for that building."""

    @staticmethod
    def entity(ident, unlocks="-1", effects="-1"):
        fields = [ident, "0", "1", f"entity_{ident}", "g", "1", "1", "1", "1", "-1", "-1", unlocks, "-1", "0", "3;1",
                  effects, "1", "2", "0", "0", "1", "0", "0", "-1"]
        return ",".join(fields)

    @staticmethod
    def goal(target, villages, category="1", kind="13"):
        return f"9,{category},1001,{kind},t,{target},1,0,0,0,-1,0,-1,{villages},1,0"

    def faults_of(self, goals, presets="3", ending="65;1;0;19;0;0"):
        # Village 2 only: the town hall stands and unlocks the manor, whose second effect ends the story.
        village = ["2", "1", "v", "-", "v.json", "1", "1", "1"] + ["1"] * 7 + ["3", presets] + ["1"] * 26
        entities = [self.entity("3", unlocks="68"), self.entity("68", effects=ending)]
        files = {"Config/village.csv": "h\r\n" + ",".join(village) + "\r\n",
                 "Config/entities.csv": "h\r\n" + "\r\n".join(entities) + "\r\n",
                 "Config/villages_def.csv": "h\r\n3,x,1,1,1\r\n68,x,1,1,1\r\n",
                 "Config/challenges.csv": "h\r\n" + "".join(g + "\r\n" for g in goals)}
        return faults_found(files, tables.check_village_story)

    def test_the_building_that_ends_a_village_is_a_story_goal_of_it(self):
        missing = ["village 2: building 68 (entity_68) ends its story, and no story goal of the village asks for it"]
        cases = [
            ("no goals at all", [], {}, missing),
            ("the goal is another village's", [self.goal("68", "1")], {}, missing),
            ("a generic goal does not tell the story", [self.goal("68", "2", category="0")], {}, missing),
            ("a goal of another kind", [self.goal("68", "2", kind="0")], {}, missing),
            ("another building's goal", [self.goal("3", "2")], {}, missing),
            ("its own goal", [self.goal("68", "2")], {}, []),
            ("one of the villages listed", [self.goal("68", "1;2;5")], {}, []),
            ("every village's goal", [self.goal("68", "0")], {}, []),
            ("standing from the start, nothing to buy", [], {"presets": "3;68"}, []),
            ("a building that ends nothing", [], {"ending": "65;19;0"}, []),
        ]
        for name, goals, village, faults in cases:
            with self.subTest(name):
                self.assertEqual(self.faults_of(goals, **village), faults)


class VillageCargoTest(unittest.TestCase):
    """A village with a harbour can reach its fields and its mine, whose goods the ship needs."""

    @staticmethod
    def entity(ident, spot, unlocks="-1", kind="1"):
        fields = [ident, "0", kind, f"entity_{ident}", "g", "1", "1", "1", "1", "-1", "-1", unlocks, "-1", "0", "-1",
                  "-1", spot, "2", "0", "0", "1", "0", "0", "-1"]
        return ",".join(fields)

    def faults_of(self, entities, unlocked, counts=None):
        village = ["5", "1", "v", "-", "v.json", "1", "1", "1"] + ["1"] * 7 + [unlocked, "3"] + ["1"] * 26
        counts = counts or {}
        ids = [row.split(",")[0] for row in entities]
        files = {"Config/village.csv": "h\r\n" + ",".join(village) + "\r\n",
                 "Config/entities.csv": "h\r\n" + "\r\n".join(entities) + "\r\n",
                 "Config/villages_def.csv": "h\r\n" + "".join(f"{i},x,1,0,0,0,0,{counts.get(i, 1)}\r\n" for i in ids)}
        return faults_found(files, tables.check_village_cargo)

    def test_a_harbour_needs_the_fields_and_the_mine(self):
        town, harbour = self.entity("3", "1"), self.entity("130", "503")
        workshop, mine = self.entity("501", "501"), self.entity("135", "502")

        def lacks(what):
            return [f"village 5: its harbour's ship needs {what} goods, and no building it can come to hold opens its "
                    f"{what}"]
        cases = [
            ("both offered", [town, harbour, workshop, mine], "3;130;501;135", {}, []),
            ("no harbour, nothing asked", [town, workshop], "3;501", {}, []),
            ("neither", [town, harbour], "3;130", {}, lacks("fields") + lacks("mine")),
            ("no mine", [town, harbour, workshop], "3;130;501", {}, lacks("mine")),
            ("the fields unlocked by another building", [self.entity("3", "1", unlocks="501"), harbour, workshop, mine],
             "3;130;135", {}, []),
            ("the mine not allowed here", [town, harbour, workshop, mine], "3;130;501;135", {"135": 0}, lacks("mine")),
            ("a worker on the mine's number is no mine", [town, harbour, workshop, self.entity("2002", "502", kind="2")],
             "3;130;501;2002", {}, lacks("mine")),
        ]
        for name, entities, unlocked, counts, faults in cases:
            with self.subTest(name):
                self.assertEqual(self.faults_of(entities, unlocked, counts), faults)


class VillageSpotsTest(unittest.TestCase):
    """A village has a spot for every building it starts with or can come to sell."""

    @staticmethod
    def entity(ident, spot, unlocks="-1", build_on="-1"):
        fields = [ident, "0", "1", f"entity_{ident}", "g", "1", "1", "1", "1", build_on, "-1", unlocks, "-1", "0",
                  "-1", "-1", spot, "2", "0", "0", "1", "0", "0", "-1"]
        return ",".join(fields)

    def faults_of(self, entities, unlocked, presets, spots, counts=None):
        village = ["5", "1", "v", "-", "v.json", "1", "1", "1"] + ["1"] * 7 + [unlocked, presets] + ["1"] * 26
        counts = counts or {}
        ids = [row.split(",")[0] for row in entities]
        layout = {"spots": [{"id": i + 1, "spotType": kind} for i, kind in enumerate(spots)]}
        files = {"Config/village.csv": "h\r\n" + ",".join(village) + "\r\n",
                 "Config/entities.csv": "h\r\n" + "\r\n".join(entities) + "\r\n",
                 "Config/villages_def.csv": "h\r\n" + "".join(f"{i},x,1,0,0,0,0,{counts.get(i, 1)}\r\n" for i in ids)}
        files["Villages/v.json"] = json.dumps(layout)
        with tempfile.TemporaryDirectory() as root:
            for name, text in files.items():
                os.makedirs(os.path.dirname(os.path.join(root, name)), exist_ok=True)
                with open(os.path.join(root, name), "w") as f:
                    f.write(text)
            found = []
            tables.check_village_spots(root, lambda path, msg: found.append(f"{path}: {msg}"))
            return found

    def test_every_building_that_can_come_has_a_spot(self):
        town = self.entity("3", "1", unlocks="118;96")
        cottage, farmhouse = self.entity("118", "1"), self.entity("96", "1", unlocks="501")
        workshop = self.entity("501", "501")

        def short(total, kind, names, spots):
            return [f"Villages/v.json: village 5: {total} buildings of spot type {kind} ({names}), and {spots} "
                    f"spot{'s' if spots != 1 else ''} of that type"]
        cases = [
            ("enough", [town, cottage, farmhouse, workshop], "3", "3", [1, 1, 1, 501], {}, []),
            # What the town unlocks comes to the buy list, and the preset stands on a spot too.
            ("the unlocked ones are counted", [town, cottage, farmhouse, workshop], "3", "3", [1, 1, 501], {},
             short(3, "1", "entity_3, entity_96, entity_118", 2)),
            ("two of a kind need two spots", [town, cottage, farmhouse, workshop], "3", "3", [1, 1, 1, 501],
             {"501": 2}, short(2, "501", "entity_501 x2", 1)),
            ("a building the village does not allow needs none", [town, cottage, farmhouse, workshop], "3", "3",
             [1, 1, 501], {"118": 0}, []),
            ("an upgrade stands on its base's spot", [town, cottage, farmhouse, workshop,
                                                     self.entity("121", "1", build_on="118")],
             "3;121", "3", [1, 1, 1, 501], {}, []),
            ("a preset that is not sold still takes a spot", [self.entity("3", "1"), self.entity("120", "1")], "3",
             "3;120", [1], {"120": 0}, short(2, "1", "entity_3, entity_120", 1)),
        ]
        for name, entities, unlocked, presets, spots, counts, faults in cases:
            with self.subTest(name):
                self.assertEqual(self.faults_of(entities, unlocked, presets, spots, counts), faults)


class VillagePaceTest(unittest.TestCase):
    """A village's story that asks for more than its boards give in a session's play is a fault."""

    @staticmethod
    def piece(resource, per="5"):
        fields = ["0"] * 45
        fields[2], fields[11], fields[13], fields[14] = "100", "-1", resource, per
        return fields

    # Sapling gives wood, wheat grain, stone stone; carrot gives nothing.
    PIECES = {"45": piece.__func__("8"), "1": piece.__func__("1"), "3": piece.__func__("-1"),
              "6": piece.__func__("3")}

    def faults_of(self, farm, cost="8;6;3;4", goals=("68",), village="1"):
        row = ["1", "1", "v", "-", "v.json", "1", "1", "1"] + ["1"] * 35
        entity = ["68", "0", "1", "entity_manor", "g", "1", "1", "1", "1", "-1", "-1", "-1", "-1", "0", cost,
                  "-1", "1", "2", "0", "0", "1", "0", "0", "-1"]
        goal_rows = "".join(f"9{i},1,1001,13,t,{g},1,0,0,0,-1,0,2116,{village},{i},0\r\n" for i, g in enumerate(goals))
        files = {"Config/village.csv": "h\r\n" + ",".join(row) + "\r\n",
                 "Config/entities.csv": "h\r\n" + ",".join(entity) + "\r\n",
                 "Config/challenges.csv": "h\r\n" + goal_rows,
                 "Config/farm.csv": "h\r\n" + "".join(f"1,{p},x,{w},1,1,1\r\n" for p, w in farm),
                 "Config/mine.csv": "h\r\n1,6,stone,1\r\n", "Config/sea.csv": "h\r\n"}
        return faults_found(files, lambda root, report: tables.check_village_pace(root, self.PIECES, report))

    def test_the_story_is_gathered_in_a_sessions_boards(self):
        cases = [
            # A quarter of the farm is saplings: 2 wood a board, 3 farms for 6; the mine's 4 stone in half of one.
            ("saplings to spare", [("45", "1"), ("3", "3")], {}, []),
            # Saplings a fortieth of the farm: 0.2 wood a board, 30 farms for the manor's 6.
            ("saplings rare", [("45", "1"), ("3", "39")], {},
             ["village 1: its story's buildings take about 30.5 boards to gather (farm 30.0 boards for resource 8, "
              "mine 0.5 boards for resource 3), more than 16"]),
            # The slowest resource of a board sets its count: grain and wood come together.
            ("two resources on one board", [("45", "1"), ("1", "1"), ("3", "2")], {"cost": "8;6;1;6"}, []),
            ("the goal five times", [("45", "1"), ("3", "3")], {"goals": ("68",) * 5},
             ["village 1: its story's buildings take about 17.5 boards to gather (farm 15.0 boards for resource 8, "
              "mine 2.5 boards for resource 3), more than 16"]),
            # A goal of another village, and the kept resources, ask nothing of this one's boards.
            ("another village's goal", [("45", "1"), ("3", "39")], {"village": "2"}, []),
            ("workers and influence", [("45", "1")], {"cost": "31;1;32;40"}, []),
        ]
        for name, farm, options, faults in cases:
            with self.subTest(name):
                self.assertEqual(self.faults_of(farm, **options), faults)


class SeaPiecesTest(unittest.TestCase):
    """The pieces the sea board places by id belong to the sea."""

    @staticmethod
    def piece(mode, group="1", next_group="-1", tier="1"):
        fields = ["0"] * 38
        fields[2], fields[11], fields[15], fields[37] = group, next_group, tier, mode
        return fields

    def sea(self, **changes):
        pieces = {"23": self.piece("3", "140", "143"), "28": self.piece("3", "141", "144"),
                  "43": self.piece("3", "143", tier="2"), "44": self.piece("3", "144", tier="2"),
                  "33": self.piece("3"), "121": self.piece("3"), "249": self.piece("3"), "247": self.piece("3")}
        pieces.update(changes)
        return {k: v for k, v in pieces.items() if v is not None}

    def faults_of(self, pieces):
        found = []
        tables.check_sea_pieces(pieces, lambda path, msg: found.append(msg))
        return found

    def test_sea_pieces(self):
        cases = [
            ("the demo's sea", self.sea(), []),
            ("a pack without a sea", {"23": self.piece("1"), "33": self.piece("1")}, []),
            ("a farm piece as base", self.sea(**{"23": self.piece("1", "123", "121")}),
             ["piece 23: the sea board places it as a base piece, but its board mode is 1, not 3",
              "piece 249 leaves piece 23 behind, but plays on board 3 and 23 on board 1"]),
            ("no base piece", self.sea(**{"28": None}),
             ["piece 28: the sea board places it as a base piece, but it is not a piece"]),
            ("a base piece of grade 2", self.sea(**{"28": self.piece("3", "141", "144", tier="2")}),
             ["piece 28: a base piece of the sea has grade 1, not 2"]),
            ("a base piece without a line", self.sea(**{"23": self.piece("3", "140")}),
             ["piece 23: a base piece of the sea heads a line, but its next group -1 has no sea piece"]),
            ("a line into the farm", self.sea(**{"43": self.piece("1", "143", tier="2")}),
             ["piece 23: a base piece of the sea heads a line, but its next group 143 has no sea piece"]),
            ("a farm coin and rune", self.sea(**{"33": self.piece("1"), "121": self.piece("1")}),
             ["piece 33: the sea board takes it for the sea coin, but its board mode is 1, not 3",
              "piece 121: the sea board takes it for the sea rune, but its board mode is 1, not 3"]),
        ]
        for name, pieces, faults in cases:
            with self.subTest(name):
                self.assertEqual(self.faults_of(pieces), faults)


class EntityTablesTest(unittest.TestCase):
    """Colours, crests, resources, entities and their descriptions."""

    FRAMES = {"crest.png", "res.png", "hall.png", "hall_base.png", "man.png", "man_small.png", "man_skirt.png", "a.png",
              "a_small.png"}

    @staticmethod
    def entity(eid, kind, graphic, **columns):
        fields = [str(eid), "0", str(kind), "e", graphic, "1", "0", "5", "10", "-1", "-1", "-1", "-1", "60", "-1", "-1",
                  "-1", "0", "0", "0", "1", "0", "0", "-1"]
        for column, value in columns.items():
            fields[int(column[1:])] = value
        return ",".join(fields)

    def good(self):
        keys = ["e", "e_desc", "r", "k", "k_collect", "k_cantcollect", "k_d1"]
        strings = "header\n" + "\n".join("\t".join([k] + ["t"] * 20) for k in keys)
        colours = "h\r\n1,1,2,3,1,0,1,0\r\n2,1,2,3,1,0,2,0\r\n3,1,2,3,1,0,3,0\r\n"
        return {
            "Config/stringdb.csv": strings.encode(),
            "Config/colors.csv": colours.encode(),
            "Config/coat_colors.csv": b"h\r\n1,1,2,3,1,0,1,0\r\n",
            "Config/coat_of_arms.csv": b"h\r\n1,crest.png,5,0,0\r\n2\r\n",
            "Config/resource_def.csv": b"h\r\n1,1,r,res.png,x,y,0,0,1,1,0,10,1.5,0.5,0\r\n",
            "Config/puzzle_def.csv": ("h\r\n" + "\r\n".join([
                PieceTablesTest.piece(1, 100, "a.png", c13="1"), PieceTablesTest.piece(2, 100, "a.png", c13="1"),
            ]) + "\r\n").encode(),
            "Config/entities.csv": ("h\r\n" + "\r\n".join([
                self.entity(1, 1, "hall", c14="1;5", c17="2", c23="1;2", c12="-1;1;3;1"),
                self.entity(2, 2, "man", c18="1", c15="-1;17;100;1", c10="c3;1"),
            ]) + "\r\n").encode(),
            "Buildings_xml/hall.xml": b'<object name="hall"><items><item image="hall_base.png" scaleX="1" scaleY="1" '
                                      b'puzzleGroupId="-1"/></items></object>',
        }

    def faults_of(self, files):
        with tempfile.TemporaryDirectory() as root, tempfile.TemporaryDirectory() as required:
            for name, data in files.items():
                os.makedirs(os.path.dirname(os.path.join(root, name)), exist_ok=True)
                with open(os.path.join(root, name), "wb") as f:
                    f.write(data)
            found = []
            tables.check_all(root, required, lambda path, msg: found.append(f"{path}: {msg}"), set(self.FRAMES))
            return found

    def test_good_tables_pass(self):
        self.assertEqual(self.faults_of(self.good()), [])

    def test_each_fault_is_named(self):
        def rows(*lines):
            return ("h\r\n" + "\r\n".join(lines) + "\r\n").encode()
        man = self.entity(2, 2, "man")
        cases = [
            ("Config/colors.csv", b"h\r\n1,1,2,3,1,0,1\r\n", "needs 8 integers"),
            ("Config/colors.csv", b"h\r\n1,red,2,3,1,0,1,0\r\n", "needs 8 integers"),
            ("Config/colors.csv", b"h\r\n1,1,2,3,1,0,1,0\r\n2,1,2,3,1,0,2,0\r\n", "default kind 3"),
            ("Config/coat_colors.csv", b"h\r\n1,1,2,3,1,0,2,0\r\n", "default kind 1"),
            ("Config/coat_of_arms.csv", b"h\r\n1,gone.png,5,0,0\r\n", "crest frame 'gone.png'"),
            ("Config/resource_def.csv", b"h\r\n1,1,r,res.png,,y,0,0,1,1,0,10,1.5,0.5,0\r\n", "empty field"),
            ("Config/resource_def.csv", b"h\r\n1,1,r,res.png,x,y,0,0,1,1,0,10,1.5,0.5\r\n", "14 fields"),
            ("Config/resource_def.csv", b"h\r\n1,1,r,gone.png,x,y,0,0,1,1,0,10,1.5,0.5,0\r\n", "icon 'gone.png'"),
            ("Config/resource_def.csv", b"h\r\n2,1,r,res.png,x,y,0,0,1,1,0,10,1.5,0.5,0\r\n", "resource 1 is not in"),
            ("Config/puzzle_def.csv", rows(PieceTablesTest.piece(1, 100, "a.png", c13="1"),
                                           PieceTablesTest.piece(2, 101, "a.png", c13="1")), "piece 2 of group 101"),
            ("Config/entities.csv", rows(self.entity(1, 1, "hall") + ",1", man), "25 fields"),
            ("Config/entities.csv", rows(self.entity(1, 1, "hall", c10="cx"), man), "column 10 ('cx')"),
            ("Config/entities.csv", rows(self.entity(1, 1, "hall", c21="much"), man), "column 21 ('much')"),
            ("Config/entities.csv", rows(self.entity(1, 4, "hall"), man), "type 4"),
            ("Config/entities.csv", rows(self.entity(1, 1, "hall", c14="1;5;1"), man), "whole groups of 2"),
            ("Config/entities.csv", rows(self.entity(1, 1, "hall", c15="7;1"), man), "whole groups of 3"),
            ("Config/entities.csv", rows(self.entity(1, 1, "hall", c14="9;5"), man), "cost resource 9"),
            ("Config/entities.csv", rows(self.entity(1, 1, "hall", c9="8"), man), "names entity 8"),
            ("Config/entities.csv", rows(self.entity(1, 1, "hall", c10="8"), man), "requires entity 8"),
            ("Config/entities.csv", rows(self.entity(1, 1, "hall", c23="1;7"), man), "colours '1;7'"),
            ("Config/entities.csv", rows(self.entity(1, 1, "gone"), man), "frame 'gone.png'"),
            ("Config/entities.csv", rows(self.entity(1, 2, "hall"), man), "frame 'hall_small.png'"),
            ("Config/entities.csv", rows(self.entity(1, 2, "hall_base", c18="1"), man), "frame 'hall_base_skirt.png'"),
            ("Config/entities.csv", rows(self.entity(1, 1, "man", c17="2"), man), "Buildings_xml/man.xml is missing"),
            ("Config/entities.csv", rows(self.entity(1, 1, "hall", c3="f"), man), "'f_desc'"),
            ("Buildings_xml/hall.xml", b'<object><items/></object>', "with a \"name\""),
            ("Buildings_xml/hall.xml", b'<object name="hall"><items><item image="a.sam" isAnim="1" scaleX="1" '
                                       b'scaleY="1" puzzleGroupId="-1"/></items></object>', "Animations/a.sam"),
        ]
        for name, data, text in cases:
            files = self.good()
            files[name] = data
            self.assertIn(text, " | ".join(self.faults_of(files)), text)


class KingdomTablesTest(unittest.TestCase):
    """Lands, land spots, dialogs, castles and word blacklists."""

    FRAMES = {"keep.png", "pic.png", "w.png", "w_small.png", "b.png", "w_active.png"}

    @staticmethod
    def spot(sid, village, key, **columns):
        fields = [str(sid), str(village), str(key), "0", "-1", "", "-1", "-1", "-1", "0", "0", "0", "s", "", "0"]
        for column, value in columns.items():
            fields[int(column[1:])] = value
        return ",".join(fields)

    @staticmethod
    def castle(cid, graphic, **columns):
        fields = [str(cid), "1", "c", graphic, "1", "1", "1", "100", "-1", "-1", "-1", "0", "60", "0", "-1", "1", "0",
                  "-1", "-1", "0", "-1", "0", "-1"]
        for column, value in columns.items():
            fields[int(column[1:])] = value
        return ",".join(fields)

    @staticmethod
    def rows(*lines):
        return ("h\r\n" + "\r\n".join(lines) + "\r\n").encode()

    def good(self):
        keys = ["s", "c", "c_desc", "d", "e", "e_desc"]
        strings = "header\n" + "\n".join("\t".join([k] + ["t"] * 20) for k in keys)
        spots = [self.spot(1, 1, 1, c4="2"), self.spot(2, 2, 2, c4="1;3", c7="2", c8="1")]
        spots += [self.spot(i, v, 10 + i, c8="2") for i, v in ((3, 3), (4, 4), (5, 5), (6, 7))]
        return {
            "Config/stringdb.csv": strings.encode(),
            "Config/entities.csv": self.rows(EntityTablesTest.entity(2116, 2, "w"), EntityTablesTest.entity(3, 1, "b")),
            "Config/land.csv": b"h\r\n1,land_01,-1,3;1.5;2\r\n",
            "Atlases/land_01.plist": b"",
            "Config/land_slots.csv": self.rows(*spots),
            "Config/dialogs.csv": self.rows("7,2116,1,d,,,1,0", "7,2116,4,d,pic.png,0.5,0,1"),
            "Config/castle.csv": self.rows(self.castle(1, "keep_xml", c15="2", c22="1;7;0.5;2;-1;9", c13="1", c19="1",
                                                       c10="7"),
                                           self.castle(7, "keep", c18="-1;3;1.5;2", c20="5;2;-1", c8="1", c13="1",
                                                       c19="2", c17="1")),
            "Buildings_xml/keep_xml.xml": b'<object name="keep"/>',
            "Config/blacklist_ENG.csv": b"word,note\r\nBad Word,x\r\n",
            "Land/land_01.json": self.land_map().encode(),
        }

    @staticmethod
    def land_map(**changes):
        """A land map over the good tables' spot keys, with `changes` replacing its arrays."""
        at = {"depth": 1, "x": 1, "y": 2}
        land = {"width": 100, "height": 100,
                "spots": [{"id": 1, "imageName": "pic.png", "transformation": at}],
                "spotsCaravans": [{"spotId": 1, "transformation": {"x": 1, "y": 2}}],
                "villages": [{"id": 2, "imageName": "w.png", "transformation": at}],
                "barriers": [], "items": [{"imageName": "b.png", "transformation": at}], "particles": [],
                "roads": [{"obstacleId": 2, "imageName": "pic.png", "transformation": at}],
                "paths": [{"obstacleId": 2, "path": [], "wagon": False}],
                "decors": [{"decorSpotId": 1, "decorSpotType": 1, "transformation": {"x": 1, "y": 2, "depth": 3}}],
                "villagesLabels": [{"spotId": 2, "transformation": {"x": 1, "y": 2}}]}
        land.update(changes)
        return json.dumps(land)

    def faults_of(self, files, dialogs=None):
        with tempfile.TemporaryDirectory() as root, tempfile.TemporaryDirectory() as required:
            for name, data in files.items():
                os.makedirs(os.path.dirname(os.path.join(root, name)), exist_ok=True)
                with open(os.path.join(root, name), "wb") as f:
                    f.write(data)
            if dialogs:
                with open(os.path.join(required, "dialogs.txt"), "w") as f:
                    f.write(dialogs)
            found = []
            tables.check_all(root, required, lambda path, msg: found.append(f"{path}: {msg}"), set(self.FRAMES))
            return found

    def test_good_tables_pass(self):
        self.assertEqual(self.faults_of(self.good(), "# ids\n7\n"), [])

    def test_missing_required_dialog(self):
        self.assertIn("required dialog 8 is missing", " | ".join(self.faults_of(self.good(), "7 8\n")))

    def test_each_fault_is_named(self):
        good = self.good()
        spots = good["Config/land_slots.csv"].decode().split("\r\n")[1:-1]

        def with_spot(index, line):
            changed = list(spots)
            changed[index] = line
            return self.rows(*changed)

        cases = [
            ("Config/land.csv", b"h\r\n1,land_01,3;1.5\r\n", "whole triples"),
            ("Config/land.csv", b"h\r\n1,land_02,-1\r\n", "Atlases/land_02.plist"),
            ("Config/land.csv", b"h\r\n2,land_01,-1\r\n", "land 1, the one"),
            ("Config/land_slots.csv", with_spot(0, self.spot(1, 1, 1, c4="2") + ","), "16 fields, not 15"),
            ("Config/land_slots.csv", with_spot(0, self.spot(1, 1, 1, c4="")), "column 4 ('')"),
            ("Config/land_slots.csv", with_spot(0, self.spot(1, 1, 1, c4="2", c7="4;;6")), "column 7 ('4;;6')"),
            ("Config/land_slots.csv", with_spot(0, self.spot(1, 1, 1, c4="2", c9="")), "column 9 ('')"),
            ("Config/land_slots.csv", with_spot(0, self.spot(1, 1, 1, c4="2", c12="nokey")), "name key 'nokey'"),
            ("Config/land_slots.csv", with_spot(0, self.spot(1, 1, 1, c4="9")), "linked spot 9"),
            ("Config/land_slots.csv", with_spot(2, self.spot(3, 3, 13, c8="9")), "parent spot 9"),
            ("Config/land_slots.csv", with_spot(5, self.spot(6, 8, 16, c8="2")), "village 7 has no spot"),
            ("Config/land_slots.csv", with_spot(1, self.spot(2, 2, 22, c4="1;3", c7="2", c8="1")), "the key 2"),
            ("Config/land_slots.csv", with_spot(1, self.spot(2, 2, 2, c4="1;3", c8="1")), "caravan 2"),
            ("Config/dialogs.csv", self.rows("7,2116,1,d,,,1"), "7 fields, not 8"),
            ("Config/dialogs.csv", self.rows("7,,1,d,,,1,0"), "column 1 ('')"),
            ("Config/dialogs.csv", self.rows("7,3,1,d,,,1,0"), "speaker 3 is not a worker"),
            ("Config/dialogs.csv", self.rows("7,2116,5,d,,,1,0"), "slot 5"),
            ("Config/dialogs.csv", self.rows("7,2116,1,zz,,,1,0"), "text key 'zz'"),
            ("Config/dialogs.csv", self.rows("7,2116,1,d,gone.png,1,1,0"), "picture 'gone.png'"),
            ("Config/castle.csv", self.rows(self.castle(1, "keep", c9="")), "empty field"),
            ("Config/castle.csv", self.rows(self.castle(1, "keep", c16="yes")), "column 16 ('yes')"),
            ("Config/castle.csv", self.rows(self.castle(1, "keep", c9="cx")), "column 9 ('cx')"),
            ("Config/castle.csv", self.rows(self.castle(1, "keep", c1="2")), "land 2 is not"),
            ("Config/castle.csv", self.rows(self.castle(1, "keep", c18="1;2")), "column 18 ('1;2')"),
            ("Config/castle.csv", self.rows(self.castle(1, "keep", c20="1;2;3")), "column 20 ('1;2;3')"),
            ("Config/castle.csv", self.rows(self.castle(1, "keep", c22="1;2;3")), "column 22 ('1;2;3')"),
            ("Config/castle.csv", self.rows(self.castle(1, "gone")), "frame 'gone.png'"),
            ("Config/castle.csv", self.rows(self.castle(1, "keep", c15="2")), "Buildings_xml/keep.xml is missing"),
            ("Config/castle.csv", self.rows(self.castle(1, "keep", c2="x")), "'x_desc'"),
            ("Config/castle.csv", self.rows(self.castle(1, "keep", c13="1")), "the castle itself must be a castle part"),
            ("Config/castle.csv", self.rows(self.castle(1, "keep", c13="2", c19="1")), "stands on spot type 1, not 2"),
            ("Config/castle.csv", self.rows(self.castle(1, "keep", c13="1", c19="1"), self.castle(7, "keep", c19="1")),
             "castle 7: a castle part (column 19) on spot type 0"),
            ("Config/castle.csv", self.rows(self.castle(1, "keep", c13="1", c19="1", c10="7;9")), "follow-up 9 is not"),
            ("Config/castle.csv", self.rows(self.castle(1, "keep", c13="1", c19="1", c8="3")), "predecessor 3 is not"),
            ("Land/land_01.json", b'{"decors": [{"decorSpotId": 4, "decorSpotType": 2}]}',
             "castle 1: a castle part on spot type 1, which the map of land 1 lacks"),
            ("Land/land_01.json", self.land_map(paths=None).encode(), "'paths' is missing or not an array"),
            ("Land/land_01.json", b"{", "does not parse"),
            ("Land/land_01.json", self.land_map(spots=[{"id": 1, "imageName": "pic.png", "transformation": {"depth": 1.5}}]).encode(),
             "spots[0]: the transformation has no integer 'depth'"),
            ("Land/land_01.json", self.land_map(villages=[{"id": 2, "imageName": "w", "transformation": {"depth": 1}}]).encode(),
             "imageName 'w' has no '.'"),
            ("Land/land_01.json", self.land_map(villages=[{"id": 2, "imageName": "keep.png", "transformation": {"depth": 1}}]).encode(),
             "frame 'keep_active.png'"),
            ("Land/land_01.json", self.land_map(spots=[{"id": 99, "imageName": "pic.png", "transformation": {"depth": 1}}]).encode(),
             "id 99 is no spot key"),
            ("Land/land_01.json", self.land_map(roads=[]).encode(), "road 2, listed by Config/land_slots.csv"),
            ("Land/land_01.json", self.land_map(paths=[{"obstacleId": 2, "path": [], "wagon": 0}]).encode(),
             "'wagon' is not true or false"),
            ("Land/land_01.json", self.land_map(items=[{"imageName": "gone.sam", "transformation": {"depth": 1}}]).encode(),
             "Animations/gone.sam is missing"),
            ("Config/blacklist_ENG.csv", b"word\r\n", "holds no word"),
            ("Config/blacklist_ENG.csv", b"word\r\n ,x\r\n", "the word is empty"),
        ]
        for name, data, text in cases:
            files = self.good()
            files[name] = data
            self.assertIn(text, " | ".join(self.faults_of(files, "7\n")), text)


class EndlessPresetTablesTest(unittest.TestCase):
    """The endless presets of finished villages."""

    @staticmethod
    def preset(pid, village, first, tier=1, dialog="-1", farm="1"):
        fields = ["1"] * tables.ENDLESS_PRESET_COLUMNS
        fields[0], fields[1], fields[2], fields[5] = str(pid), str(village), farm, "7;7"
        fields[25], fields[26], fields[27], fields[28] = first, str(tier), "t", dialog
        return ",".join(fields)

    def faults_of(self, *rows):
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "Config"))
            with open(os.path.join(root, "Config", "finished_villages.csv"), "wb") as f:
                f.write(("h\r\n" + "\r\n".join(rows) + "\r\n").encode())
            with open(os.path.join(root, "Config", "dialogs.csv"), "wb") as f:
                f.write(b"h\r\n7,2116,1,d,,,1,0\r\n")
            for mode in ("farm", "mine", "sea"):
                with open(os.path.join(root, "Config", f"{mode}.csv"), "wb") as f:
                    f.write(b"h\r\n1,1,x,1\r\n11,1,x,1\r\n")
            found = []
            tables.check_endless_presets(root, {1, 2}, lambda path, msg: found.append(msg))
            return found

    def test_rows_and_first_presets(self):
        good = [self.preset(11, 1, "1", dialog="7"), self.preset(12, 1, "0", tier=2, farm="11"),
                self.preset(21, 2, "1")]
        self.assertEqual(self.faults_of(*good), [])
        cases = [
            ([self.preset(11, 1, "0"), self.preset(12, 1, "0"), self.preset(21, 2, "1")],
             "village 1 has endless presets but none with the first-preset flag"),
            ([self.preset(11, 3, "1")], "village '3' does not exist"),
            ([self.preset(11, 1, "1", tier=0)], "tier '0' is not above 0"),
            ([self.preset(11, 1, "1", dialog="8")], "dialog '8' does not exist"),
            ([self.preset(11, 1, "1", farm="2")], "farm piece set '2' does not exist"),
        ]
        for rows, text in cases:
            self.assertIn(text, " | ".join(self.faults_of(*rows)), text)


class RewardAndShopTablesTest(unittest.TestCase):
    """Levels, rewards, chests, collections, lights, offers and the shop tables."""

    FRAMES = {"background_01.png", "background_02.png", "background_shadow.png", "gui_coins.png", "i1.png", "i2.png",
              "offer.png"}

    def good(self):
        keys = ["title", "coll", "offer", "news_updatepopup_h1", "news_updatepopup_t1"]
        strings = "header\n" + "\n".join("\t".join([k] + ["t"] * 20) for k in keys)
        offer = "31,offer,1,3,1;2;500,0.99,0,offer.png,-1,0,0,0,0,5,1;2,none,none"
        return {
            "Config/stringdb.csv": strings.encode(),
            "Config/levels.csv": b"h\r\n1,a,0,0,-1\r\n2,b,100,5,1\r\n",
            "Config/kingdom_levels.csv": b"h\r\n1,0,background_01.png;background_02.png;background_shadow.png,title,x\r\n",
            "Config/daily_rewards.csv": b"h\r\n1,1,-1,1,100,gui_coins\r\n",
            "Config/ad_reward.csv": b"h\r\n1,2,3,1\r\n",
            "Config/chests.csv": b"h\r\n1,1,1,100,6\r\n",
            "Config/treasures.csv": b"h\r\n1,1,1,1,1,50,2.5\r\n",
            "Config/collections.csv": b"h\r\n1,1,1,1,coll,i1.png;i2.png,1;2,4,0,10,1,1;2\r\n",
            "Config/lights.csv": b"h\r\n5,255,0,0,1\r\n",
            "Config/inapps.csv": ("h\r\n" + offer + "\r\n" + offer.replace("31,", "33,", 1)
                                  + "\r\n" + offer.replace("31,offer,1,3", "50,offer,1,12", 1)
                                  + "\r\n" + offer.replace("31,offer,1,3", "51,offer,1,11", 1) + "\r\n").encode(),
            "Config/promos.csv": b"h\r\n-1,1,31;33,-1\r\n",
            "Config/boosters.csv": b"h\r\n75,1;2,2,20,1,1;2\r\n",
            "Config/trade_port.csv": b"h\r\n1,2;1;20,1;1;300,3600,1,10\r\n",
            "Config/updatepopup.csv": b"h\r\n1,1,news\r\n2,2,old\r\n",
            "Config/credits.csv": b"h\r\nart,The team\r\n",
        }

    def faults_of(self, files):
        with tempfile.TemporaryDirectory() as root, tempfile.TemporaryDirectory() as required:
            for name, data in files.items():
                os.makedirs(os.path.dirname(os.path.join(root, name)), exist_ok=True)
                with open(os.path.join(root, name), "wb") as f:
                    f.write(data)
            found = []
            tables.check_all(root, required, lambda path, msg: found.append(f"{path}: {msg}"), set(self.FRAMES))
            return found

    def test_good_tables_pass(self):
        self.assertEqual(self.faults_of(self.good()), [])

    def test_each_fault_is_named(self):
        cases = [
            ("Config/levels.csv", b"h\r\n1,a,0,0,-1\r\n3,b,100,5,1\r\n", "level 3 where level 2 is due"),
            ("Config/levels.csv", b"h\r\n1,a,0,0\r\n", "has 4 fields, not 5"),
            ("Config/levels.csv", b"h\r\n1,a,x,0,1\r\n", "column 2 ('x')"),
            ("Config/kingdom_levels.csv", b"h\r\n1,0,background_01.png;background_02.png,title,x\r\n",
             "lack 'background_shadow.png'"),
            ("Config/kingdom_levels.csv", b"h\r\n,1,0,background_01.png,title,x\r\n", "empty field"),
            ("Config/kingdom_levels.csv",
             b"h\r\n1,0,background_01.png;background_02.png;background_shadow.png;deco.png,nope,x\r\n", "frame 'deco.png'"),
            ("Config/kingdom_levels.csv",
             b"h\r\n1,0,background_01.png;background_02.png;background_shadow.png,nope,x\r\n", "text key 'nope'"),
            ("Config/daily_rewards.csv", b"h\r\n1,1,-1,1,100,gui_coins.png\r\n", "frame 'gui_coins.png.png'"),
            ("Config/ad_reward.csv", b"h\r\n2,2,3,1\r\n", "no reward 1"),
            ("Config/ad_reward.csv", b"h\r\n1,2,3,heavy\r\n", "column 3 ('heavy')"),
            ("Config/chests.csv", b"h\r\n1,1,4,100,6\r\n", "board mode 4"),
            ("Config/treasures.csv", b"h\r\n1,1,1,6,1,50,2.5\r\n", "reward type 6"),
            ("Config/collections.csv", b"h\r\n1,1,1,1,coll,i1.png;i2.png,1,4,0,10,1,1\r\n", "2 items but 1 drawing orders"),
            ("Config/collections.csv", b"h\r\n1,1,1,1,coll,i1.png;i3.png,1;2,4,0,10,1,1\r\n", "frame 'i3.png'"),
            ("Config/lights.csv", b"h\r\n5,256,0,0,1\r\n", "not 0..255"),
            ("Config/inapps.csv", b"h\r\n31,offer,1,3,1;2,0.99,0,offer.png,-1,0,0,0,0,5,1,none,none\r\n",
             "contents '1;2'"),
            ("Config/inapps.csv", b"h\r\n31,offer,1,3,-1,0.99,0,offer.png,-1,0,0,0,0,5,1;x,none,none\r\n",
             "column 14 ('1;x')"),
            ("Config/inapps.csv", b"h\r\n31,offer,1,3,-1,0.99,0,offer.png,-1,0,0,0,0,5,1,none,none\r\n", "no offer 33"),
            ("Config/promos.csv", b"h\r\n-1,1,31;34,-1\r\n", "offer 34 is not"),
            ("Config/boosters.csv", b"h\r\n75,1;2;3,2,20,1,1;2\r\n", "not pairs"),
            ("Config/boosters.csv", b"h\r\n76,1;2,2,20,1,1;2\r\n", "no booster 75"),
            ("Config/trade_port.csv", b"h\r\n1,2;1,1;1;300,3600,1,10\r\n", "'2;1' is not kind;id;amount"),
            ("Config/trade_port.csv", b"h\r\n1,2;1;20,4;1;300,3600,1,10\r\n", "neither a currency"),
            ("Config/trade_port.csv", b"h\r\n70000,2;1;20,1;1;300,3600,1,10\r\n", "not within 1 to 65535"),
            ("Config/trade_port.csv", b"h\r\n1,2;1;20,1;1;300,0,1,10\r\n", "duration 0 is not"),
            ("Config/updatepopup.csv", b"h\r\n1,1,News\r\n", "'News_updatepopup_h1'"),
            ("Config/credits.csv", b"h\r\nart\r\n", "has 1 fields, not 2"),
        ]
        for name, data, text in cases:
            files = self.good()
            files[name] = data
            found = " | ".join(self.faults_of(files))
            self.assertIn(text, found, name)

    def test_a_traded_tool_must_exist(self):
        files = self.good()
        files["Config/entities.csv"] = b"h\r\n1010,2,3,entity_pickaxe\r\n"
        files["Config/trade_port.csv"] = b"h\r\n1,2;1;20,3;1010;1,3600,1,10\r\n2,2;1;20,3;77777;1,3600,1,10\r\n"
        found = " | ".join(self.faults_of(files))
        self.assertIn("row 2: tool 77777 is not in Config/entities.csv", found)
        self.assertNotIn("tool 1010", found)



class GoalTablesTest(unittest.TestCase):
    """Royal quests, challenges, achievements and caravans."""

    FRAMES = set(tables.CHALLENGE_ICON_FRAMES) | {"achiev_trophy_01.png", "achiev_trophy_06.png"}

    @staticmethod
    def row(fields, **columns):
        fields = list(fields)
        for column, value in columns.items():
            fields[int(column[1:])] = value
        return ",".join(fields)

    @classmethod
    def quest(cls, qid, quest_set, **columns):
        fields = [str(qid), str(quest_set), "1", "2", "5", "1", "1", "7;8"] + ["0"] * 15
        return cls.row(fields, **columns)

    @classmethod
    def challenge(cls, cid, category, tier, **columns):
        fields = [str(cid), str(category), str(tier), "0", "ch", "-1", "10", "50", "0", "10", "-1", "0", "-1", "1;2",
                  "0", "1"]
        return cls.row(fields, **columns)

    @classmethod
    def achievement(cls, aid, tier=1, **columns):
        fields = [str(aid), "a_name", "a_desc", str(tier), "1000", "0", "4", "5;0;0", "kv.a", "0", "0", "0", "0", "0",
                  "0"]
        return cls.row(fields, **columns)

    @classmethod
    def caravan(cls, cid, tier, **columns):
        fields = [str(cid), "1", "1", "7;8"] + ["0"] * 16 + [str(tier), "1", "x", "caravan_text", "0"]
        return cls.row(fields, **columns)

    @staticmethod
    def rows(*lines):
        return ("h\r\n" + "\r\n".join(lines) + "\r\n").encode()

    def good(self):
        keys = ["ch", "a_name", "a_desc"]
        strings = "header\n" + "\n".join("\t".join([k] + ["t"] * 20) for k in keys)
        return {
            "Config/stringdb.csv": strings.encode(),
            "Config/social_quests.csv": self.rows(self.quest(101, 1), self.quest(102, 2, c5="2", c7="-1")),
            # story, royal (category 4, tier = quest set) and caravan (category 3) challenges
            "Config/challenges.csv": self.rows(self.challenge(1, 1, 1), self.challenge(2, 4, 2),
                                               self.challenge(3, 3, 5, c3="25")),
            "Config/achievements_def.csv": self.rows(self.achievement(1), self.achievement(2, 6, c4="1064")),
            "Config/caravan.csv": self.rows(self.caravan(2, 5)),
        }

    def faults_of(self, files, frames=None):
        with tempfile.TemporaryDirectory() as root, tempfile.TemporaryDirectory() as required:
            for name, data in files.items():
                os.makedirs(os.path.dirname(os.path.join(root, name)), exist_ok=True)
                with open(os.path.join(root, name), "wb") as f:
                    f.write(data)
            found = []
            tables.check_all(root, required, lambda path, msg: found.append(f"{path}: {msg}"),
                             set(self.FRAMES if frames is None else frames))
            return found

    def test_good_tables_pass(self):
        self.assertEqual(self.faults_of(self.good()), [])

    def test_each_fault_is_named(self):
        quests, challenges = "Config/social_quests.csv", "Config/challenges.csv"
        achievements, caravans = "Config/achievements_def.csv", "Config/caravan.csv"
        story, royal, caravan_challenge = self.challenge(1, 1, 1), self.challenge(2, 4, 2), self.challenge(3, 3, 5)
        cases = [
            (quests, self.rows(self.quest(101, 1) + ",0", self.quest(102, 2)), "row 1 has 24 fields, not 23"),
            (quests, self.rows(self.quest(101, 1), self.quest(102, 2)[:-2]), "row 2 has 22 fields, not 23"),
            (quests, self.rows(self.quest(101, 1, c4="ten"), self.quest(102, 2)), "column 4 ('ten')"),
            (quests, self.rows(self.quest(101, 1, c21="1.5"), self.quest(102, 2)), "column 21 ('1.5')"),
            (quests, self.rows(self.quest(101, 1, c7="7;x"), self.quest(102, 2)), "column 7 ('7;x')"),
            (quests, self.rows(self.quest(101, 1, c7="7;8;9"), self.quest(102, 2)), "'7;8;9' holds more than two"),
            (quests, self.rows(self.quest(101, 1), self.quest(102, 1)), "row 2: quest set 1 is used by an earlier"),
            (challenges, self.rows(story + ",0", royal, caravan_challenge), "row 1 has 17 fields, not 16"),
            (challenges, self.rows(story, royal, "3,3,5,5,ch,-1"), "row 3 has 6 fields, not 16"),
            (challenges, self.rows(self.challenge(1, 1, 1, c15="yes"), royal, caravan_challenge), "column 15 ('yes')"),
            (challenges, self.rows(self.challenge(1, 1, 1, c13="1;x"), royal, caravan_challenge), "column 13 ('1;x')"),
            (challenges, self.rows(story, self.challenge(1, 4, 2), caravan_challenge), "challenge id 1 repeats"),
            (challenges, self.rows(self.challenge(1, 1, 1, c3="21"), royal, caravan_challenge), "type 21 is refused"),
            (challenges, self.rows(self.challenge(1, 1, 1, c4="zz"), royal, caravan_challenge), "text key 'zz'"),
            (challenges, self.rows(story, self.challenge(2, 4, 9), caravan_challenge), "royal challenge tier 9 is no"),
            (challenges, self.rows(self.challenge(1, 1, 1, c12="0"), royal, caravan_challenge), "giver 0 is neither"),
            (achievements, self.rows(self.achievement(1, c7="5;0")), "'5;0' is not a triple of three numbers"),
            (achievements, self.rows(self.achievement(1, c7="5;0;0;1")), "'5;0;0;1' is not a triple"),
            (achievements, self.rows(self.achievement(1, c7="5;x;0")), "'5;x;0' is not a triple"),
            (achievements, self.rows(self.achievement(1, 7)), "trophy tier 7 is not 1 to 6"),
            (achievements, self.rows(self.achievement(1, 0)), "trophy tier 0 is not 1 to 6"),
            (achievements, self.rows(self.achievement(1, 2)), "frame 'achiev_trophy_02.png'"),
            (achievements, self.rows(self.achievement(1, c4="1065")), "group 1065 is no counter key"),
            (achievements, self.rows(self.achievement(1, c4="999")), "group 999 is no counter key"),
            (achievements, self.rows(self.achievement(1, c1="nokey")), "text key 'nokey'"),
            (achievements, self.rows(self.achievement(1, c2="nodesc")), "text key 'nodesc'"),
            (achievements, self.rows(self.achievement(1, c14="off")), "column 14 ('off')"),
            (achievements, self.rows(self.achievement(1)[:-2]), "has 14 fields, not 15"),
            (caravans, self.rows(self.caravan(2, 6)), "challenge tier 6 has no caravan challenges"),
            (caravans, self.rows(self.caravan(2, 1)), "challenge tier 1 has no caravan challenges"),  # a story tier
            (caravans, self.rows(self.caravan(2, 5, c9="x")), "column 9 ('x')"),
            (caravans, self.rows(self.caravan(2, 5, c3="7;y")), "column 3 ('7;y')"),
            (caravans, self.rows(self.caravan(2, 5)[:-2]), "has 24 fields, not 25"),
            (caravans, self.rows(self.caravan(2, 5, c23="")), "empty field"),
        ]
        for name, data, text in cases:
            with self.subTest(text):
                files = self.good()
                files[name] = data
                self.assertIn(text, " | ".join(self.faults_of(files)))

    def test_challenge_icon_frames_must_exist(self):
        for missing in ("menu_ico_market_01.png", "sea_puzzle_pirate_01.png", "exp_bar_star.png"):
            found = " | ".join(self.faults_of(self.good(), self.FRAMES - {missing}))
            self.assertIn(f"challenge icon: frame '{missing}' is not in any sheet", found, missing)

    def test_caravans_without_any_challenges_table(self):
        files = self.good()
        del files["Config/challenges.csv"]
        self.assertIn("challenge tier 5 has no caravan challenges", " | ".join(self.faults_of(files)))


if __name__ == "__main__":
    unittest.main()
