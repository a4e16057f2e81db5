"""Tests of the content generators and of the pack checker, on small packs made here."""

import importlib.util
import io
import math
import os
import plistlib
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

TOOLS = os.environ.get("KV2_TOOLS_DIR") or os.path.join(os.path.dirname(__file__), "..", "..", "tools", "content")
sys.path.insert(0, TOOLS)

# The generators' own tools come with `make content`, not with the build.
_MISSING = [name for name, present in (("Pillow (python3-pil)", importlib.util.find_spec("PIL") is not None),
                                       ("sox", shutil.which("sox")), ("ffmpeg", shutil.which("ffmpeg")),
                                       ("ffprobe", shutil.which("ffprobe"))) if not present]
if _MISSING:
    print("content tools skipped: needs " + ", ".join(_MISSING) + " (`make content` installs them)", file=sys.stderr)
    raise unittest.SkipTest("needs " + ", ".join(_MISSING))

from PIL import Image  # noqa: E402

from kvcontent import art, piece_table, sam, sounds, tables, world  # noqa: E402
from kvcontent.errors import ContentError  # noqa: E402
from kvcontent.sheet import FrameRegistry, Sheet  # noqa: E402


def solid(w, h, color=(200, 50, 50, 255)):
    return Image.new("RGBA", (w, h), color)


def two_section_anim(path="Animations/a.sam"):
    a = sam.Animation(path, 100, 80, 10)
    a.sections = [sam.Section("01", [{1: sam.Obj("a.png", 10 + i, 20)} for i in range(10)]),
                  sam.Section("02", [{1: sam.Obj("a.png", 50, 40, rot=90)} for _ in range(10)])]
    return a


class GeneratorRefusals(unittest.TestCase):
    def test_each_refusal_names_the_file(self):
        reg = FrameRegistry()
        sheet = Sheet("one", reg)
        sheet.add("a.png", solid(4, 4))
        other = Sheet("two", reg)
        empty_section = sam.Animation("Animations/e.sam", 10, 10, 10, [sam.Section("01", [])])
        cases = [
            ("duplicate in one sheet", lambda: sheet.add("a.png", solid(4, 4)), "Atlases/one.plist", "duplicate frame name 'a.png'"),
            ("duplicate across sheets", lambda: other.add("a.png", solid(4, 4)), "Atlases/two.plist", "already in Atlases/one.plist"),
            ("frame larger than sheet", lambda: Sheet("small", reg, max_side=64).add("big.png", solid(65, 8)),
             "Atlases/small.plist", "larger than the sheet"),
            ("section without frames", lambda: sam.encode(empty_section, {}), "Animations/e.sam", "section '01' has no frames"),
            ("unknown image", lambda: sam.encode(two_section_anim(), {}), "Animations/a.sam", "'a.png' is not a sprite frame"),
            ("missing program", lambda: sounds.tool("kv2-no-such-encoder"), "kv2-no-such-encoder", "missing source"),
        ]
        for what, call, path, text in cases:
            with self.subTest(what):
                with self.assertRaises(ContentError) as cm:
                    call()
                self.assertEqual(cm.exception.path, path)
                self.assertIn(text, str(cm.exception))

    def test_missing_source_font(self):
        saved = art.FONT_EMOJI
        art.FONT_EMOJI = "/nonexistent/emoji.ttf"
        art._emoji_font.cache_clear()
        art._emoji_raw.cache_clear()
        try:
            with self.assertRaises(ContentError) as cm:
                art.emoji("🍎", 32)
            self.assertEqual(cm.exception.path, "/nonexistent/emoji.ttf")
        finally:
            art.FONT_EMOJI = saved
            art._emoji_font.cache_clear()
            art._emoji_raw.cache_clear()

    def test_overfull_sheet_is_refused(self):
        sheet = Sheet("full", FrameRegistry(), max_side=64)
        for i in range(5):
            sheet.add(f"f{i}.png", solid(30, 30))
        with self.assertRaises(ContentError):
            sheet.layout()


class SheetOutput(unittest.TestCase):
    def test_frames_read_back_at_their_pixels(self):
        with tempfile.TemporaryDirectory() as root:
            sheet = Sheet("t", FrameRegistry())
            colours = {"red.png": (255, 0, 0, 255), "blue.png": (0, 0, 255, 255), "half.png": (0, 255, 0, 128)}
            sizes = {"red.png": (30, 10), "blue.png": (7, 40), "half.png": (16, 16)}
            for name, col in colours.items():
                sheet.add(name, solid(*sizes[name], col))
            sheet.write(root)
            with open(os.path.join(root, "Atlases/t.plist"), "rb") as f:
                plist = plistlib.load(f)
            self.assertEqual(plist["metadata"]["format"], 2)
            self.assertEqual(plist["metadata"]["textureFileName"], "Atlases/t.png")
            tex = Image.open(os.path.join(root, "Atlases/t.png")).convert("RGBA")
            for name, fr in plist["frames"].items():
                x, y, w, h = (int(v) for v in fr["frame"].replace("{", "").replace("}", "").split(","))
                self.assertEqual((w, h), sizes[name])
                self.assertEqual(fr["sourceSize"], f"{{{w},{h}}}")
                self.assertFalse(fr["rotated"])
                for px in ((x, y), (x + w - 1, y + h - 1)):
                    self.assertEqual(tex.getpixel(px), colours[name], name)
                # The border is repeated one pixel outwards, so filtering never reaches a neighbour.
                self.assertEqual(tex.getpixel((x - 1, y - 1)), colours[name])

    def test_same_input_same_bytes(self):
        def build(root):
            sheet = Sheet("r", FrameRegistry())
            sheet.add("p.png", art.panel(40, 30, (200, 150, 100), "ab"))
            sheet.add("c.png", art.glow(20, 20, (255, 255, 0), rays=3))
            sheet.write(root)
            with open(os.path.join(root, "Atlases/r.png"), "rb") as a, open(os.path.join(root, "Atlases/r.plist"), "rb") as b:
                return a.read() + b.read()
        with tempfile.TemporaryDirectory() as r1, tempfile.TemporaryDirectory() as r2:
            self.assertEqual(build(r1), build(r2))


class SlicesJoin(unittest.TestCase):
    def test_corner_and_edge_share_their_boundary_rows(self):
        from kvcontent import ui
        pieces = ui.nine(["c", "e", "m"], 24, 16, (230, 210, 170), (120, 80, 40))
        corner, edge, centre = pieces["c"], pieces["e"], pieces["m"]
        self.assertEqual(corner.size, (24, 24))
        self.assertEqual(edge.size[1], corner.size[1])
        for y in range(24):
            a, b = corner.getpixel((23, y)), edge.getpixel((0, y))
            self.assertLessEqual(max(abs(p - q) for p, q in zip(a, b)), 3, f"row {y}")
        # The left edge is the top edge turned: the corner's bottom row must match its columns.
        for x in range(24):
            a, b = corner.getpixel((x, 23)), edge.getpixel((0, x))
            self.assertLessEqual(max(abs(p - q) for p, q in zip(a, b)), 3, f"column {x}")
        self.assertEqual(len(set(centre.getdata())), 1)


class SamFiles(unittest.TestCase):
    SIZES = {"a.png": (20, 10)}

    def test_sections_and_placement_read_back(self):
        info = sam.decode(sam.encode(two_section_anim(), self.SIZES))
        self.assertEqual(info.labels, {"01": (0, 9), "02": (10, 19)})
        self.assertEqual((info.fps, info.width, info.height, info.frame_count), (10, 100, 80, 20))
        self.assertEqual(info.images, [("a.png", 20, 10)])
        # Frame 3: centre (13, 20) with an identity matrix: the corner lies at (3, 15).
        (oid, img, m, col), = info.frames[3]
        self.assertEqual((oid, img, col), (1, 0, sam.WHITE))
        self.assertEqual(m, (1.0, 0.0, 3.0, 0.0, 1.0, 15.0))
        # A quarter turn keeps the centre where it was asked for.
        (_, _, m, _), = info.frames[10]
        cx = m[2] + m[0] * 10 + m[1] * 5
        cy = m[5] + m[3] * 10 + m[4] * 5
        self.assertAlmostEqual(cx, 50, places=1)
        self.assertAlmostEqual(cy, 40, places=1)

    def test_reader_follows_the_format(self):
        # Hand-made file: one image, a quarter-turn move by angle, colour, a removal, two labels.
        def s16(v): return struct.pack("<h", v)
        def s32(v): return struct.pack("<i", v)
        data = b"MAS." + s32(1) + bytes([24]) + s32(0) + s32(0) + s32(2000) + s32(1000)
        data += s16(1) + s16(3) + b"x/a" + s16(8) + s16(8) + s32(1310720) + s32(0) + s32(0) + s32(1310720) + s16(0) + s16(0)
        data += s16(3)
        data += bytes([2 | 4 | 8, 1, 5, 1, 0, 1, 5, 0x40 | 0x20 | 1]) + s16(1571) + s16(40) + s16(-20) + bytes([9, 8, 7, 6])
        data += s16(2) + b"01"
        data += bytes([0])
        data += bytes([1 | 8, 1]) + s16(261) + s16(2) + b"02"
        info = sam.decode(data)
        self.assertEqual(info.labels, {"01": (0, 1), "02": (2, 2)})
        (oid, img, m, col), = info.frames[0]
        self.assertEqual((oid, img, col), (261, 0, (9, 8, 7, 6)))
        self.assertAlmostEqual(m[0], 0.0, places=3)
        self.assertAlmostEqual(m[1], 1.0, places=3)
        self.assertEqual((m[2], m[5]), (2.0, -1.0))
        self.assertEqual(info.frames[1], info.frames[0])
        self.assertEqual(info.frames[2], [])

    def test_broken_files_are_reported(self):
        good = sam.encode(two_section_anim(), self.SIZES)
        cases = [("bad magic", b"SAM." + good[4:], "bad magic"),
                 ("wrong version", good[:4] + struct.pack("<i", 2) + good[8:], "wrong version"),
                 ("truncated", good[:-3], "truncated"),
                 ("trailing bytes", good + b"\0", "after the last frame"),
                 ("no frames", good[:good.index(b"a.png") + 5 + 24] + struct.pack("<h", 0), "no frames")]
        for what, data, text in cases:
            with self.subTest(what), self.assertRaises(ContentError) as cm:
                sam.decode(data, "Animations/x.sam")
            self.assertIn(text, str(cm.exception))


class MusicLoops(unittest.TestCase):
    def test_every_voice_of_a_track_ends_on_the_same_bar_line(self):
        def length(fx):
            return sum(float(fx[i + 1]) for i, v in enumerate(fx) if v == "synth")
        for mid, (name, base, tempo, minor, voice) in sounds.MUSIC.items():
            with self.subTest(name):
                bar = 4 * 60.0 / tempo
                lengths = [length(p) for p in sounds.music_parts(base, tempo, minor, voice, seed=mid)]
                for n in lengths:
                    self.assertAlmostEqual(n / bar, round(n / bar), places=2)
                    self.assertAlmostEqual(n, lengths[0], places=2)
                self.assertGreaterEqual(lengths[0], 10.0)


SHADER_STAGES = ["overlay.vert", "overlay.frag", "overlay_puzzle.vert", "overlay_puzzle.frag",
                 "mine.vert", "minesinglelight.frag", "minemultiplelights.frag"]


def write_pack(root):
    """A small valid pack: one sheet, one animation, one particle file, one sound."""
    sheet = Sheet("s", FrameRegistry())
    sheet.add("a.png", solid(20, 10))
    sheet.add("b.png", solid(8, 8))
    sheet.write(root)
    Image.new("RGBA", (4, 4)).save(os.path.join(root, "error_texture.png"))
    os.makedirs(os.path.join(root, "Animations"))
    with open(os.path.join(root, "Animations/a.sam"), "wb") as f:
        f.write(sam.encode(two_section_anim(), {"a.png": (20, 10)}))
    os.makedirs(os.path.join(root, "Particles"))
    Image.new("RGBA", (8, 8), (255, 255, 255, 255)).save(os.path.join(root, "Particles/dot.png"))
    with open(os.path.join(root, "Particles/p.plist"), "wb") as f:
        plistlib.dump({"maxParticles": 10, "particleLifespan": 1.0, "emitterType": 0, "textureFileName": "dot.png"}, f)
    os.makedirs(os.path.join(root, "Sfx"))
    subprocess.run(["sox", "-R", "-n", "-r", "22050", "-c", "1", os.path.join(root, "t.wav"), "synth", "0.1", "sine", "440"], check=True)
    subprocess.run(["ffmpeg", "-v", "error", "-y", "-i", os.path.join(root, "t.wav"), "-c:a", "aac", "-f", "ipod",
                    os.path.join(root, "Sfx/click.aac")], check=True)
    os.remove(os.path.join(root, "t.wav"))
    for name in SHADER_STAGES:
        shutil.copy(os.path.join(TOOLS, "..", "..", "Resources", name), root)
    req = os.path.join(root, "_required")
    os.makedirs(req)
    with open(os.path.join(req, "frames.txt"), "w") as f:
        f.write("# frames\na.png\nb.png\n")
    with open(os.path.join(req, "animations.txt"), "w") as f:
        f.write("a.sam 01 02\n")
    with open(os.path.join(req, "particles.txt"), "w") as f:
        f.write("p.plist\n")
    with open(os.path.join(req, "sounds.txt"), "w") as f:
        f.write("1 Sfx/click.aac\n")
    with open(os.path.join(req, "shaders.txt"), "w") as f:
        f.write("".join(name + "\n" for name in SHADER_STAGES))


class Checker(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.base = tempfile.mkdtemp()
        cls.pack = os.path.join(cls.base, "pack")
        os.makedirs(cls.pack)
        write_pack(cls.pack)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.base)

    def run_check(self, root):
        req = os.path.join(root, "_required")
        shutil.move(req, self.base + "/req")
        try:
            out = subprocess.run([sys.executable, os.path.join(TOOLS, "check"), root, "--required", self.base + "/req"],
                                 capture_output=True, text=True)
        finally:
            shutil.move(self.base + "/req", req)
        return out.returncode, out.stderr

    def broken(self, change):
        root = os.path.join(self.base, "broken")
        shutil.rmtree(root, ignore_errors=True)
        shutil.copytree(self.pack, root)
        change(root)
        return self.run_check(root)

    def test_valid_pack_passes(self):
        code, err = self.run_check(self.pack)
        self.assertEqual(code, 0, err)

    def test_each_fault_fails_the_check(self):
        def edit_plist(path, fn):
            def change(root):
                full = os.path.join(root, path)
                with open(full, "rb") as f:
                    d = plistlib.load(f)
                fn(d)
                with open(full, "wb") as f:
                    plistlib.dump(d, f)
            return change

        def second_sheet(root):
            s = Sheet("t", FrameRegistry())
            s.add("a.png", solid(4, 4))
            s.write(root)

        def write_file(path, data):
            def change(root):
                with open(os.path.join(root, path), "wb") as f:
                    f.write(data)
            return change

        def replace_in(root, path, old, new):
            full = os.path.join(root, path)
            with open(full, encoding="ascii") as f:
                text = f.read()
            assert old in text, old
            with open(full, "w", encoding="ascii") as f:
                f.write(text.replace(old, new))

        def reencode(path, options):
            def change(root):
                full = os.path.join(root, path)
                os.rename(full, full + ".m4a")
                subprocess.run(["ffmpeg", "-v", "error", "-y", "-i", full + ".m4a", "-c:a", "copy"] + options + [full],
                               check=True)
                os.remove(full + ".m4a")
            return change

        cases = [
            ("frame in two sheets", second_sheet, "also in"),
            ("frame outside its texture", edit_plist("Atlases/s.plist", lambda d: d["frames"]["a.png"].update(frame="{{60,60},{20,10}}")),
             "lies outside its texture"),
            # 20x10 fits the 16-pixel-high texture only the way it was packed.
            ("rotated frame outside its texture", edit_plist("Atlases/s.plist", lambda d: d["frames"]["a.png"].update(rotated=True)),
             "10x20 lies outside its texture"),
            ("required frame missing", edit_plist("Atlases/s.plist", lambda d: d["frames"].pop("b.png")), "required frame 'b.png'"),
            ("sheet without texture", lambda r: os.remove(os.path.join(r, "Atlases/s.png")), "does not exist"),
            ("sheet not a plist", write_file("Atlases/s.plist", b"garbage"), "not a property list"),
            ("animation section missing", write_file("Animations/a.sam", sam.encode(
                sam.Animation("x", 10, 10, 10, [sam.Section("01", [{1: sam.Obj("a.png", 1, 1)}])]), {"a.png": (20, 10)})),
             "section '02' is missing"),
            ("animation with an extra section", write_file("Animations/a.sam", sam.encode(
                sam.Animation("x", 10, 10, 10, [sam.Section(n, [{1: sam.Obj("a.png", 1, 1)}]) for n in ("01", "xx", "02")]),
                {"a.png": (20, 10)})), "expected exactly 01 02"),
            ("animation names a missing frame", write_file("Animations/a.sam", sam.encode(
                sam.Animation("x", 10, 10, 10, [sam.Section("01", [{1: sam.Obj("zz.png", 1, 1)}]), sam.Section("02", [{}])]),
                {"zz.png": (4, 4)})), "'zz.png' is not a frame"),
            ("early animation on a late sheet", write_file("Animations/cloud_transition.sam",
                                                           sam.encode(two_section_anim(), {"a.png": (20, 10)})), "not loaded yet"),
            ("animation truncated", lambda r: os.truncate(os.path.join(r, "Animations/a.sam"), 30), "truncated"),
            ("particle texture missing", lambda r: os.remove(os.path.join(r, "Particles/dot.png")), "Particles/dot.png does not exist"),
            ("particle emitter type", edit_plist("Particles/p.plist", lambda d: d.update(emitterType=2)), "emitterType 2"),
            ("required particle missing", lambda r: os.remove(os.path.join(r, "Particles/p.plist")), "required particle"),
            ("sound does not decode", write_file("Sfx/click.aac", b"\0" * 64), "Sfx/click.aac: does not decode"),
            ("sound as raw AAC", reencode("Sfx/click.aac", ["-f", "adts"]), "not MP4: its encoder delay"),
            ("sound without an edit list", reencode("Sfx/click.aac", ["-f", "ipod", "-use_editlist", "0"]),
             "records no encoder delay"),
            ("error picture missing", lambda r: os.remove(os.path.join(r, "error_texture.png")), "error_texture.png"),
            ("required animation missing", lambda r: os.remove(os.path.join(r, "Animations/a.sam")), "required animation"),
            ("required sound missing", lambda r: os.remove(os.path.join(r, "Sfx/click.aac")), "required sound"),
            ("particle not a plist", write_file("Particles/p.plist", b"garbage"), "not a property list"),
            ("shader stage missing", lambda r: os.remove(os.path.join(r, "overlay_puzzle.frag")),
             "overlay_puzzle.frag: required shader stage is missing"),
            ("overlay uniform missing", write_file("overlay.frag", b"void main() { gl_FragColor = texture2D(EN_Texture0, vec2(0)); }"),
             "does not declare 'uniform vec4 u_overlayColor'"),
            ("overlay ignores its texture", write_file("overlay.frag", b"uniform vec4 u_overlayColor;\n"
                                                                      b"void main() { gl_FragColor = u_overlayColor; }"),
             "does not sample the node's texture"),
            ("built-in uniform declared again", write_file("overlay_puzzle.frag", b"uniform sampler2D EN_Texture0;\n"
                                                                                  b"uniform vec4 u_overlayColor;\nvoid main()"
                                                                                  b" { gl_FragColor = texture2D(EN_Texture0, vec2(0)); }"),
             "declares the engine's built-in uniform"),
            ("mine light uniform missing", lambda r: replace_in(r, "minemultiplelights.frag", "uniform vec4 u_lightInfo_9;", ""),
             "minemultiplelights.frag: does not declare 'uniform vec4 u_lightInfo_9'"),
            ("mine frame uniform of another type", lambda r: replace_in(r, "mine.vert", "uniform int u_Rotated;", "uniform float u_Rotated;"),
             "mine.vert: does not declare 'uniform int u_Rotated'"),
            # Commented out does not count.
            ("standard attribute missing", write_file("overlay.vert", b"// attribute vec4 a_color;\nattribute vec4 a_position;\n"
                                                                      b"attribute vec2 a_texCoord;\nvoid main() { gl_Position = a_position; }"),
             "overlay.vert: does not declare the standard attribute 'vec4 a_color'"),
            # Sparse, so the test writes nothing to disk.
            ("pack over the size limit", lambda r: os.truncate(os.path.join(r, "error_texture.png"), 41 * 1000 * 1000),
             "over the limit"),
        ]
        for what, change, text in cases:
            with self.subTest(what):
                code, err = self.broken(change)
                self.assertEqual(code, 1, err)
                self.assertIn(text, err)


class PieceTableFill(unittest.TestCase):
    """The generator fills the world's columns of the pieces table and leaves the rest alone."""

    PIECES = {1: world.Piece(1, "a", "", (0, 0, 0), world.FARM, 100),
              25: world.Piece(25, "coin", "", (0, 0, 0), world.SEA, 125, cls=world.COIN),
              38: world.Piece(38, "ship", "", (0, 0, 0), world.SEA, 38, anim_mode=world.LOOPING, directional=True)}

    @staticmethod
    def row(pid, group, extra=()):
        fields = [str(pid), "0", str(group), "3"] + ["9"] * 42 + list(extra)
        return ",".join(fields)

    def table(self, *rows):
        return "h," + ",".join(f"c{i}" for i in range(1, 46)) + "\r\n" + "\r\n".join(rows) + "\r\n"

    def test_columns_follow_the_world(self):
        text = self.table(self.row(1, 100), self.row(25, 125), self.row(38, 38, ["7"]))
        filled = piece_table.fill(text, self.PIECES)
        self.assertEqual(piece_table.fill(filled, self.PIECES), filled)
        lines = filled.split("\r\n")
        self.assertEqual(lines[-1], "")
        header, *rows = [line.split(",") for line in lines[:-1]]
        self.assertEqual((header[37], header[40], header[45]), ("boardmode", "animmode", "directional"))
        # class, board mode, animation mode, directions; every other column as written
        self.assertEqual([(r[3], r[37], r[40], r[45]) for r in rows],
                         [("3", "1", "0", "0"), ("6", "3", "0", "0"), ("3", "3", "1", "1")])
        self.assertTrue(all(r[36] == r[38] == "9" and len(r) == 47 for r in rows))
        # A row without the cooldown column holds nothing back; a given cooldown stays.
        self.assertEqual((header[46], [r[46] for r in rows]), ("cooldown", ["0", "0", "7"]))

    def test_rows_the_world_does_not_know_are_refused(self):
        cases = [
            (self.table(self.row(1, 100), self.row(25, 125), self.row(38, 38), self.row(7, 107)), "piece 7 is not in the demo world"),
            (self.table(self.row(1, 100), self.row(38, 38)), "pieces 25 have no row"),
            (self.table(self.row(1, 101), self.row(25, 125), self.row(38, 38)), "group 101, the demo world says 100"),
            (self.table(self.row(1, 100, ["0", "0"]), self.row(25, 125), self.row(38, 38)), "48 fields"),
        ]
        for text, message in cases:
            with self.subTest(message):
                with self.assertRaises(ContentError) as cm:
                    piece_table.fill(text, self.PIECES)
                self.assertEqual(cm.exception.path, "Config/puzzle_def.csv")
                self.assertIn(message, str(cm.exception))


if __name__ == "__main__":
    unittest.main()
