"""Tests of the lessons check on small trees made here."""

import os
import shutil
import stat
import subprocess
import sys
import tempfile
import unittest

CHECK = os.environ.get("KV2_LESSONS_CHECK") or os.path.join(
    os.path.dirname(__file__), "..", "..", "..", "tools", "lessons", "check")

TABLE = """
void Add(std::map<TutorialType, TutorialScriptStart>& scripts)
{
    scripts[1] = StartOne;
    scripts[2] = StartTwo;
    scripts[3] = DialogStart(7, true);
    scripts[4] = StartFour;
    scripts[26] = Done;
    scripts[52] = Pirate;
    scripts[53] = Pirate;
}
"""

MANAGER = """
void TutorialManager::OnDialogNotificationHidden(const MRWEvent& event)
{
    switch (dialog->miId)
    {
    case 9:
        TryToPlayTutorial(RunningScene(), 4);
        break;
    case 7:
        TryToPlayTutorial(RunningScene(), 3);
        break;
    }
}
"""

REQUESTS = """
namespace {
constexpr int kTwo = 2;
}
void Scene::Enter()
{
    playTutorial(this, full ? 1 : kTwo);
    // playTutorial(this, 26);
    for (int id : {251, 252})
        if (IsOnBoard(*this, id))
            TryTutorial(52 + id - 251);
    bool played = wasTutorialPlayed(3);
}
"""

VILLAGES = "id" + ",c" * 36 + "\n1" + ",x" * 34 + ",{actions},-1\n"


class LessonsTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.root)
        self.write("Game/Tutorial/Scripts.cpp", TABLE)
        self.write("Game/Tutorial/TutorialManager.cpp", MANAGER)
        self.write("Game/Village/Scene.cpp", REQUESTS)
        self.write("Resources/Config/village.csv", VILLAGES.format(actions="22;2;1"))

    def write(self, path, text):
        os.makedirs(os.path.join(self.root, os.path.dirname(path)), exist_ok=True)
        with open(os.path.join(self.root, path), "w", encoding="utf-8") as out:
            out.write(text)

    # A program that logs the starts of the lessons given, as the game's manager does.
    def program(self, lessons, status=0, replaced=()):
        path = os.path.join(self.root, "program%d" % len(os.listdir(self.root)))
        lines = "".join("echo 'engine: TutorialManager. Playing tutorial (tutorialType=%d)'\n" % n for n in lessons)
        lines += "".join("echo 'engine: TutorialManager. Playing tutorial (tutorialType=%d, replaced script)'\n" % n
                         for n in replaced)
        self.write(os.path.basename(path), "#!/bin/sh\n%sexit %d\n" % (lines, status))
        os.chmod(path, os.stat(path).st_mode | stat.S_IEXEC)
        return path

    def run_check(self, *programs):
        command = [sys.executable, CHECK, "--source", self.root]
        for program in programs:
            command += ["--run", program, "*"]
        done = subprocess.run(command, capture_output=True, text=True)
        return done.returncode, done.stdout.splitlines()

    def test_requests_are_read_through_choices_constants_and_loops(self):
        status, lines = self.run_check(self.program([1, 2, 3, 52, 53], replaced=[4]))
        # 3 is asked for by its own dialog only, 4 by a dialog nothing shows; 4 started only as
        # a test's own script.
        self.assertEqual(lines[:2], ["lesson 3: nothing asks for it", "lesson 4: nothing asks for it; "
                                     "no test starts it on a real scene"])
        self.assertIn("lesson 26: nothing asks for it (no requester by design)", lines)
        self.assertEqual(lines[-1], "lessons in the table: 7, asked for: 4, shown starting on a real scene: 5")
        self.assertEqual(status, 1)

    def test_a_dialog_the_content_shows_asks_for_its_lesson(self):
        self.write("Resources/Config/village.csv", VILLAGES.format(actions="22;2;1;65;9;0"))
        self.write("Game/Tutorial/Other.cpp", "void f() { showDialog(manager, 7, true, done); }\n")
        status, lines = self.run_check(self.program([1, 2, 3, 4, 52, 53]))
        self.assertEqual(lines, ["lesson 26: nothing asks for it (no requester by design)",
                                 "lessons in the table: 7, asked for: 6, shown starting on a real scene: 6"])
        self.assertEqual(status, 0)

    def test_starts_of_a_failing_program_do_not_count(self):
        status, lines = self.run_check(self.program([1, 2]), self.program([52, 53], status=1))
        self.assertIn("lesson 52: no test starts it on a real scene", lines)
        self.assertTrue(any("failed: its starts are not counted" in line for line in lines))
        self.assertEqual(status, 1)


if __name__ == "__main__":
    unittest.main()
