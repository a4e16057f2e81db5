"""The local game server's store on its own: transactions that fail at their commit."""
import os
import sqlite3
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "kv2server"))
import kv2server  # noqa: E402


class FailedCommitTest(unittest.TestCase):
    def setUp(self):
        self.directory = tempfile.TemporaryDirectory()
        self.store = kv2server.Store(os.path.join(self.directory.name, "state.db"))
        # A deferred foreign key is checked at COMMIT only: the way to make a commit fail.
        self.store.db.execute("PRAGMA foreign_keys = ON")

    def tearDown(self):
        self.store.db.close()
        self.directory.cleanup()

    def test_a_failed_commit_rolls_back_and_later_writes_succeed(self):
        def orphan_kingdom(db):
            db.execute("PRAGMA defer_foreign_keys = ON")
            db.execute("INSERT INTO kingdoms (user_id, record) VALUES ('nobody', '{}')")

        with self.assertRaises(sqlite3.IntegrityError):
            self.store.run(orphan_kingdom)
        self.assertFalse(self.store.db.in_transaction)
        self.assertEqual(self.store.db.execute("SELECT COUNT(*) FROM kingdoms").fetchone()[0], 0)

        self.store.run(lambda db: db.execute("INSERT INTO users (user_id) VALUES ('u1')"))
        self.assertEqual(self.store.db.execute("SELECT COUNT(*) FROM users").fetchone()[0], 1)

    def test_the_database_runs_in_wal_mode(self):
        self.assertEqual(self.store.db.execute("PRAGMA journal_mode").fetchone()[0], "wal")


class PresentSlotsTest(unittest.TestCase):
    """Two slots of 100 seconds; the store's clock is the test's."""

    def setUp(self):
        self.now = 1000000
        self.real_time = kv2server.time.time
        kv2server.time.time = lambda: self.now
        self.store = kv2server.Store(":memory:", present_slots=2, present_regeneration=100)
        for user in ("ann", "bo"):
            self.store.db.execute("INSERT INTO users (user_id) VALUES (?)", (user,))

    def tearDown(self):
        kv2server.time.time = self.real_time
        self.store.db.close()

    def send(self, key=""):
        body = {"Present": {"SenderUserID": "ann", "TargetUserID": "bo"}}
        try:
            return self.store.run(lambda db, b: self.store.send_present(db, b, "ann", key), body)["code"]
        except kv2server.Refused as refused:
            return refused.status

    def test_slots_come_back_one_after_another(self):
        self.assertEqual([self.send(), self.send(), self.send()], [200, 200, 429])
        self.now += 100
        self.assertEqual([self.send(), self.send()], [200, 429], "the first slot is back, the second not yet")
        self.now += 100
        self.assertEqual(self.send(), 200)
        count = self.store.db.execute("SELECT COUNT(*) FROM presents").fetchone()[0]
        self.assertEqual(count, 4, "a refused send makes no present")

    def test_a_replay_takes_no_second_slot(self):
        self.assertEqual([self.send("k1"), self.send("k1"), self.send("k2")], [200, 200, 200])
        self.assertEqual(self.send("k3"), 429)


class QuestGoalsTest(unittest.TestCase):
    """The goals come from the game's content; a quest's progress is checked against them."""

    def test_goals_are_read_from_the_content_as_the_game_reads_them(self):
        with tempfile.TemporaryDirectory() as content:
            with open(os.path.join(content, "challenges.csv"), "w", encoding="utf-8") as table:
                table.write("id,category,tier,type,text,target,amount\n"
                            "80,4,1,2,\"a, quoted\",-1,500\n"
                            "81,4,2,2,t,-1,700\n"
                            "82,4,2,2,t,-1,900\n"      # a later row of the tier wins
                            "82,4,3,2,t,-1,50\n"       # a repeated id is refused
                            "83,4,4,21,t,-1,60\n"      # a refused type
                            "84,1,5,2,t,-1,70\n"       # not a royal challenge
                            "85,4,6,2,t,-1,x\n")       # no amount
            with open(os.path.join(content, "social_quests.csv"), "w", encoding="utf-8") as table:
                table.write("id,set\n101,1\n102,2\n103,3\n104,4\n105,5\n106,6\n107,9\n")
            self.assertEqual(kv2server.quest_goals(content), {101: 500, 102: 900})
        with tempfile.TemporaryDirectory() as empty:
            self.assertEqual(kv2server.quest_goals(empty), {})

    def test_the_shipped_content_has_a_goal_for_every_quest(self):
        goals = kv2server.quest_goals()
        self.assertEqual(goals.get(101), 500)
        self.assertEqual(len(goals), len(kv2server.content_rows(os.path.join(kv2server.CONTENT, "social_quests.csv"))))

    def setUp(self):
        self.store = kv2server.Store(":memory:", goals={101: 50})
        self.store.db.execute("INSERT INTO users (user_id) VALUES ('ann')")

    def tearDown(self):
        self.store.db.close()

    def call(self, operation, body):
        try:
            return self.store.run(lambda db, b: operation(self.store, db, b, "ann"), body)
        except kv2server.Refused as refused:
            return refused.payload()

    def start(self, definition):
        return self.call(kv2server.Store.start_quest, {"UserID": "ann", "QuestDefinitionID": definition})

    def progress(self, quest, value):
        return self.call(kv2server.Store.update_progress, {"UserID": "ann", "QuestID": quest, "QuestProgress": value,
                                                            "QuestGoal": 10 ** 6})

    def test_a_quest_without_a_goal_does_not_start(self):
        self.assertEqual(self.start(999), {"code": 400})
        self.assertEqual(self.store.db.execute("SELECT COUNT(*) FROM quests").fetchone()[0], 0)

    def test_progress_past_the_goal_is_refused_with_the_goal_and_changes_nothing(self):
        quest = self.start(101)["QuestID"]
        cases = [(20, {"code": 200}), (51, {"code": 400, "QuestGoal": 50}), (2 ** 31 - 1, {"code": 400, "QuestGoal": 50}),
                 (-3, {"code": 400}), ("40", {"code": 400}), (40.0, {"code": 400}), (True, {"code": 400}),
                 (None, {"code": 400}), (50, {"code": 200}), (50, {"code": 200})]
        for value, answer in cases:
            with self.subTest(value=value):
                self.assertEqual(self.progress(quest, value), answer)
        self.assertEqual(self.store.db.execute("SELECT quest_progress FROM participants").fetchone()[0], 50)

    def test_each_start_seeds_the_goals_of_its_own_content(self):
        with tempfile.TemporaryDirectory() as directory:
            path = os.path.join(directory, "state.db")
            first = kv2server.Store(path, goals={101: 50, 102: 80})
            first.db.execute("INSERT INTO users (user_id) VALUES ('ann')")
            first.db.close()
            self.store.db.close()
            self.store = kv2server.Store(path, goals={101: 60})
            self.assertEqual(self.start(102), {"code": 400}, "a goal the content no longer has")
            quest = self.start(101)["QuestID"]
            self.assertEqual(self.progress(quest, 61), {"code": 400, "QuestGoal": 60})


class OldDatabaseTest(unittest.TestCase):
    def test_a_database_from_before_the_rules_still_opens(self):
        with tempfile.TemporaryDirectory() as directory:
            path = os.path.join(directory, "state.db")
            db = sqlite3.connect(path)
            db.execute("CREATE TABLE users (user_id TEXT PRIMARY KEY, facebook_id TEXT NOT NULL DEFAULT '', "
                       "game_center_id TEXT NOT NULL DEFAULT '', google_games_id TEXT NOT NULL DEFAULT '', "
                       "name TEXT NOT NULL DEFAULT '', token TEXT NOT NULL DEFAULT '', "
                       "app_version TEXT NOT NULL DEFAULT '')")
            db.execute("CREATE TABLE presents (present_id TEXT PRIMARY KEY, sender_user_id TEXT NOT NULL, "
                       "target_user_id TEXT NOT NULL, ambassador_reply INTEGER NOT NULL DEFAULT 0, "
                       "sent_at INTEGER NOT NULL)")
            # One network id twice: no unique index can be made over it.
            db.execute("INSERT INTO users (user_id, facebook_id) VALUES ('a', 'fb-1'), ('b', 'fb-1')")
            db.commit()
            db.close()
            store = kv2server.Store(path)
            columns = [row[1] for row in store.db.execute("PRAGMA table_info(presents)")]
            self.assertIn("idempotency_key", columns)
            store.db.close()


if __name__ == "__main__":
    unittest.main()
