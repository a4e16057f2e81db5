"""Tests of the stand-in check on small trees made here."""

import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.environ.get("KV2_STANDINS_CHECK") or os.path.join(
    os.path.dirname(__file__), "..", "..", "..", "tools", "standins", "check")


def run(text):
    root = tempfile.mkdtemp()
    with open(os.path.join(root, "Thing.cpp"), "w", encoding="utf-8") as out:
        out.write(text)
    done = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
    return done.returncode, [line.split(": ", 1)[1] for line in done.stdout.splitlines()]


class StandInsTest(unittest.TestCase):
    def test_bodies_that_only_record_their_call_are_found(self):
        status, found = run(
            'void Land::Refresh()\n{\n    LifecycleLog::Record("Land::Refresh");\n}\n\n'
            'bool Social::LogIn(int type)\n{\n    (void)type;\n    engine::log("Social::LogIn %d", type);\n'
            '    return false;\n}\n\n'
            'void Cloud::itemDidMove(const std::string& url)\n{\n'
            '    engine::log("Cloud item:%s didMove", url.c_str());\n}\n')
        self.assertEqual(status, 1)
        self.assertEqual(found, ["Land::Refresh", "Social::LogIn", "Cloud::itemDidMove"])

    def test_work_beside_the_record_a_log_of_other_things_and_the_marker_pass(self):
        status, found = run(
            'void Land::Refresh()\n{\n    LifecycleLog::Record("Land::Refresh");\n    mpLayer->redraw();\n}\n\n'
            'void Land::Guard()\n{\n    LifecycleLog::Record("Land::Guard");\n    if (mpLayer)\n'
            '    {\n        mpLayer->redraw();\n    }\n}\n\n'
            'void logMistyped(const char* key)\n{\n    engine::log("the saved %s is odd", key);\n}\n\n'
            'void Cloud::itemDidChange()\n{\n    // No work on this platform: changes are read later.\n'
            '    engine::log("Cloud itemDidChange");\n}\n\n'
            'void Queue::post()\n{\n    run([] {\n        engine::log("Queue::post done");\n    });\n}\n')
        self.assertEqual((status, found), (0, []))


if __name__ == "__main__":
    unittest.main()
