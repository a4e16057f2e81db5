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

from kvcontent import art, sam, sounds, tables  # noqa: E402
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


SHADER_STAGES = ["overlay.vert", "overlay.frag", "overlay_puzzle.vert", "overlay_puzzle.frag"]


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
        row = "\t".join(["a_key"] + ["text"] * 20)
        var = ["0"] * 39
        var[6], var[17], var[32] = "100", "any", "1;2"
        return {
            "Config/stringdb.csv": ("header\n" + row).encode(),
            "Config/village_names.csv": b"id,key\r\n1,a_key\r\n",
            "Config/var_data.csv": ("h\r\n" + ",".join(var) + "\r\n").encode(),
        }

    def test_good_tables_pass(self):
        self.assertEqual(self.faults_of(self.good()), [])

    def test_each_fault_is_named(self):
        row = "\t".join(["a_key"] + ["text"] * 20)
        cases = [
            ("Config/stringdb.csv", ("header\n" + row + "\n").encode(), "ends with a line break"),
            ("Config/stringdb.csv", ("header\r\n" + row).encode(), "carriage return"),
            ("Config/stringdb.csv", ("header\n" + row + "\n\n" + row.replace("a_key", "b")).encode(), "is empty"),
            ("Config/stringdb.csv", b"header\na_key\tonly", "has 2 fields"),
            ("Config/stringdb.csv", ("header\n" + row + "\n" + row).encode(), "repeats"),
            ("Config/stringdb.csv", ("header\n" + row.replace("a_key", "A_key")).encode(), "not lower case"),
            ("Config/stringdb.csv", ("header\n" + row.replace("a_key", "other")).encode(), "'a_key' is missing"),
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

    FRAMES = {"a.png", "a_small.png", "a_2.png", "a_2_small.png", "puzzle_group_100.png", "m.png", "m_small.png",
              "c.png", "c_small.png", "layer.png", "chest_02_open.png"}

    @staticmethod
    def piece(pid, group, image, **columns):
        fields = [str(pid), "0", str(group), "1", "k", image, "0", "2", "-1", "-1", "3", "-1", "0", "-1", "1", "1",
                  "0", "0", "0", "0", "0", "-1", "0", "-1", "0", "0", "0", "1", "0", "0", "-1", "0", "-1", "-1", "-1",
                  "k_d1", "0", "0", "0", "-1", "0", "-1", "0", "-1", "0"]
        for column, value in columns.items():
            fields[int(column[1:])] = value
        return ",".join(fields)

    def good(self):
        keys = ["k", "k_collect", "k_cantcollect", "k_d1"]
        strings = "header\n" + "\n".join("\t".join([k] + ["t"] * 20) for k in keys)
        return {
            "Config/stringdb.csv": strings.encode(),
            "Config/puzzle_def.csv": ("h\r\n" + "\r\n".join([
                self.piece(1, 100, "a.png", c1="1", c6="1"),
                self.piece(85, 85, "m.png"),
                self.piece(103, 103, "c.png", c42="1", c43="1;2;3", c23="1", c21="2"),
            ]) + "\r\n").encode(),
            "Puzzles_xml/c.xml": b'<object name="c"><items><item image="layer.png" scaleX="1" scaleY="1" '
                                 b'puzzleGroupId="-1" r="0" g="255" b="0" a="255"/></items></object>',
            "Config/minerals.csv": b"h\r\n1,1,1,0,11,0\r\n",
            "Config/farm.csv": b"h\r\n1,1,x,1,1,1,1\r\n",
            "Config/sea.csv": b"h\r\n1,85,x,0.5\r\n",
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
            (pieces(self.piece(1, 100, "a.png") + ",extra", chest), "46 fields"),
            (pieces(self.piece(1, 100, "a.png", c14="many"), chest), "column 14 ('many')"),
            (pieces(self.piece(1, 100, "a.png", c9="100;x"), chest), "column 9 ('100;x')"),
            (pieces(self.piece(1, 100, "a.png", c43="1;2"), chest), "tint '1;2'"),
            (pieces(self.piece(1, 100, "a.png", c43="1;2;300"), chest), "tint '1;2;300'"),
            (pieces(self.piece(1, 100, "a.png", c23="7"), chest), "discovery target 7"),
            (pieces(self.piece(1, 100, "a.png"), self.piece(86, 86, "m.png"), chest), "chest 104"),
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
        ]
        for name, data, text in cases:
            files = self.good()
            files[name] = data
            self.assertIn(text, " | ".join(self.faults_of(files)), text)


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

    FRAMES = {"keep.png", "pic.png", "w.png", "w_small.png", "b.png"}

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
            "Config/castle.csv": self.rows(self.castle(1, "keep_xml", c15="2", c22="1;7;0.5;2;-1;9"),
                                           self.castle(7, "keep", c18="-1;3;1.5;2", c20="5;2;-1")),
            "Buildings_xml/keep_xml.xml": b'<object name="keep"/>',
            "Config/blacklist_ENG.csv": b"word,note\r\nBad Word,x\r\n",
        }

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
    def preset(pid, village, first, tier=1, dialog="-1"):
        fields = ["1"] * tables.ENDLESS_PRESET_COLUMNS
        fields[0], fields[1], fields[5] = str(pid), str(village), "7;7"
        fields[25], fields[26], fields[27], fields[28] = first, str(tier), "t", dialog
        return ",".join(fields)

    def faults_of(self, *rows):
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "Config"))
            with open(os.path.join(root, "Config", "finished_villages.csv"), "wb") as f:
                f.write(("h\r\n" + "\r\n".join(rows) + "\r\n").encode())
            with open(os.path.join(root, "Config", "dialogs.csv"), "wb") as f:
                f.write(b"h\r\n7,2116,1,d,,,1,0\r\n")
            found = []
            tables.check_endless_presets(root, {1, 2}, lambda path, msg: found.append(msg))
            return found

    def test_rows_and_first_presets(self):
        good = [self.preset(11, 1, "1", dialog="7"), self.preset(12, 1, "0", tier=2), self.preset(21, 2, "1")]
        self.assertEqual(self.faults_of(*good), [])
        cases = [
            ([self.preset(11, 1, "0"), self.preset(12, 1, "0"), self.preset(21, 2, "1")],
             "village 1 has endless presets but none with the first-preset flag"),
            ([self.preset(11, 3, "1")], "village '3' does not exist"),
            ([self.preset(11, 1, "1", tier=0)], "tier '0' is not above 0"),
            ([self.preset(11, 1, "1", dialog="8")], "dialog '8' does not exist"),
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
            ("Config/updatepopup.csv", b"h\r\n1,1,News\r\n", "'News_updatepopup_h1'"),
            ("Config/credits.csv", b"h\r\nart\r\n", "has 1 fields, not 2"),
        ]
        for name, data, text in cases:
            files = self.good()
            files[name] = data
            found = " | ".join(self.faults_of(files))
            self.assertIn(text, found, name)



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
        fields = [str(cid), str(category), str(tier), "0", "ch", "-1", "10", "50", "0", "10", "-1", "0", "0", "1;2",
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
