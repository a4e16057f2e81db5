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


if __name__ == "__main__":
    unittest.main()
