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
