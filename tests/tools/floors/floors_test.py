"""Tests of the floors check on small trees made here."""

import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.environ.get("KV2_FLOORS_CHECK") or os.path.join(
    os.path.dirname(__file__), "..", "..", "..", "tools", "floors", "check")


def tree(files):
    root = tempfile.mkdtemp()
    for path, text in files.items():
        os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
        with open(os.path.join(root, path), "w", encoding="utf-8") as out:
            out.write(text)
    return root


def run(root):
    done = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
    return done.returncode, done.stdout.splitlines()


class FloorsTest(unittest.TestCase):
    def test_includes_down_the_floors_and_within_a_room_pass(self):
        root = tree({
            "engine/base/Ref.h": "#pragma once\n#include \"math/Vec2.h\"\n",
            "engine/math/Vec2.h": "#include \"base/Macros.h\"\n",
            "engine/base/Macros.h": "",
            "engine/scene/Node.h": "#include \"base/Ref.h\"\n#include \"director/Director.h\"\n",
            "engine/director/Director.h": "#include \"scene/Node.h\"\n",
            "Game/Board/Board.cpp": "#include \"Board/Board.h\"\n#include \"Config/Config.h\"\n#include <vector>\n",
            "Game/Board/Board.h": "", "Game/Config/Config.h": "#include \"scene/Node.h\"\n",
        })
        self.assertEqual(run(root), (0, []))

    def test_each_upward_include_is_named_with_its_line_and_floors(self):
        root = tree({
            "Game/Config/Config.cpp": "#include \"Config/Config.h\"\n\n#include \"Board/Board.h\"\n",
            "Game/Config/Config.h": "", "Game/Board/Board.h": "",
            "engine/base/Log.cpp": "#include \"scene/Node.h\"\n", "engine/scene/Node.h": "",
            "engine/events/EventDispatcher.cpp": "#include \"scene/Node.h\"\n",
        })
        code, lines = run(root)
        self.assertEqual(code, 1)
        self.assertIn("Game/Config/Config.cpp:3: includes Board/Board.h: Config -> Board, up", lines)
        self.assertTrue(any(line.startswith("engine/base/Log.cpp:1: includes scene/Node.h: base + math + data -> ")
                            for line in lines), lines)
        self.assertTrue(any(line.startswith("engine/events/EventDispatcher.cpp:1:") for line in lines), lines)
        self.assertEqual(lines[-1], "3 includes go up")

    def test_the_director_header_is_no_way_up_from_the_ground(self):
        root = tree({"engine/director/Director.h": "", "engine/base/Scheduler.cpp": "#include \"director/Director.h\"\n",
                     "engine/events/Touch.cpp": "#include \"director/Director.h\"\n"})
        code, lines = run(root)
        self.assertEqual(code, 1)
        self.assertEqual([line.split(":")[0] for line in lines[:-1]], ["engine/base/Scheduler.cpp"])

    def test_a_folder_on_no_floor_is_named(self):
        root = tree({"Game/Attic/Old.h": "#include \"Board/Board.h\"\n", "Game/Board/Board.h": ""})
        code, lines = run(root)
        self.assertEqual(code, 2)
        self.assertIn("Game/Attic: a folder on no floor", lines[0])


class TodaysTreeTest(unittest.TestCase):
    def test_the_project_stands_on_its_floors(self):
        code, lines = run(os.path.join(os.path.dirname(CHECK), "..", ".."))
        self.assertEqual((code, lines), (0, []))


if __name__ == "__main__":
    unittest.main()
