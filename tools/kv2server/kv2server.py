#!/usr/bin/env python3
"""The local game server: the /v1/ protocol and the geolocation answer, over HTTPS on 127.0.0.1.

    kv2server.py --cert CERT --key KEY [--port 0] [--db :memory:|FILE] [--control]
                 [--continent Europe] [--country-code DE] [--geo-status success] [--watch-pid PID]
                 [--graph FILE] [--debug-routes] [--session-lifetime SECONDS]

The games service's secrets come from the environment: KV2_GAMEKIT_KEY (the kit's signing key)
and KV2_GAMECENTER_KEY with KV2_GAMECENTER_VECTOR (the identifier cipher).

Prints "listening on https://127.0.0.1:PORT" as its first line (port 0 picks a free one). State
lives in SQLite (schema.sql beside this file), one transaction per request, so a server killed
mid-request keeps everything it had committed. --watch-pid stops the server once that process
is gone. Standard library only.

POST /v1/user binds a social identity only with its proof: a "GameCenterID" with the kit's
"kv2gcsignature" (HMAC-SHA256 under the kit's key of "PLAYERID\nTIMESTAMP", the identifier
deciphered) and "kv2gctimestamp" no more than SIGNATURE_MAX_AGE seconds away; a "FacebookID"
with "kv2fbtoken", an access token the graph answers with that id. A "UserID" needs the
"kv2session" header of that user's session. Anything else answers 403 and changes nothing;
an identity another user holds answers 409. Success answers a new "SessionToken" beside the
record.

Every other /v1/ route but the ping acts for the user of the "kv2session" header, which must be
the one the request names: the sender of a present sent, the target of presents listed or
taken, the owner of a kingdom or of the quests started, a participant of a quest; the lookups of
friends need a session of anyone. Anything else answers 403 and changes nothing. A sender has
--present-slots slots; each send takes one, and they come back one after another, each
--present-regeneration seconds after the last (a send beyond them answers 429).

A quest's goal is the server's own: the goal table is seeded at start from the game's content
(each quest's challenge amount), so a quest starts only for a definition with a goal, and a
participant's progress above it answers 400 {"code": 400, "QuestGoal": GOAL}. A quest is
finished (state 2) only when the participants' progress on the server reaches the goal or more
than four of them have played, as the game judges it; the owner abandons it for everyone (state
3), a joiner's abandon only takes the joiner out; a state moves only forward from running (a
repeat of the same change answers 200, another 409); a reward is taken once per participant,
from a finished quest only.

Sessions prove their player for --session-lifetime seconds (a day by default), then answer 403
until the player logs in again. A games-service signature proves one log-in only. A send's
"kv2idempotency" key answers the present it made for a day, even once the present is taken, and
answers 409 when it comes again for another present.

A kingdom record keeps the members the game knows, with their types and 32-bit ranges and no
more than MAX_KINGDOM_BYTES in all (else 400); the lists of records an answer carries stop
before ANSWER_BUDGET, well inside the client's cap. A friends' lookup takes each id once and at
most MAX_FRIENDS of them. A server fault answers 500 and is logged on stderr with its route and
cause.

With --debug-routes (the developer's local server only), POST /v1/debug/rewind-present-slots
{"UserID": ...} frees every present slot of the session's own player.

Every /v1/ request needs the "kv2version" and "kv2platform" headers (else 400 {"code": 400});
errors answer {"code": STATUS} with that HTTP status. GET /json/?fields=... answers the
geolocation record {"status", "continent", "countryCode"} from the options.

The social network's graph, under /graph/: GET /graph/me and GET /graph/me/friends?fields=...
answered from a fixture keyed by the access token of the "Authorization: Bearer TOKEN" header
(--graph FILE, or POST /control/graph):
    {"TOKEN": {"me": {"id": "...", "name": "..."}, "friends": [{"id", "name", "installed"}],
               "pageSize": 25}, "*": {...}}
"*" answers every other token; without a fixture every token is a player of its own with no
friends. Friends come in pages of "data", with "paging": {"next": ADDRESS} while more follow;
ADDRESS is the fixed 32-character GRAPH_PREFIX followed by the graph path of the next page. An
unknown token answers 401 {"error": {"message": ...}}.

Control, with --control only (paths under /control/, never logged themselves):
    POST /control/script  {"method": "GET" (optional), "path": "/v1/ping", "answers": [ANSWER, ...]}
        queues the next answers of the route; ANSWER is {"status": 503, "body": "raw text",
        "contentType": "...", "delay": SECONDS, "action": "answer" | "silent" | "close"}:
        "silent" never answers (the connection is held until the client gives up), "close"
        closes the connection without an answer.
    GET /control/log      {"requests": [{"method", "path", "headers": [raw lines], "body"}]}
    POST /control/graph   replaces the graph fixture.
    POST /control/reset   forgets the log, the queued answers and the graph fixture.
"""
import argparse
import csv
import hashlib
import hmac
import json
import os
import re
import secrets
import socket
import sqlite3
import ssl
import sys
import threading
import time
import traceback
import urllib.parse
import http.server

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import aes256  # noqa: E402
SCHEMA = os.path.join(HERE, "schema.sql")
MAX_BODY = 4 * 1024 * 1024
# Scripts may carry large answers for the clients' size limits.
MAX_CONTROL_BODY = 64 * 1024 * 1024
MAX_PARTICIPANTS = 5
SOCIAL_KEYS = (("FacebookID", "facebook_id"), ("GameCenterID", "game_center_id"),
               ("GoogleGamesID", "google_games_id"))
SIGNATURE_MAX_AGE = 600
# A games-service player id is a short text; its cipher text is bounded by it before anything
# deciphers it.
MAX_PLAYER_ID_BYTES = 128
MAX_GAME_CENTER_CIPHER_BYTES = (MAX_PLAYER_ID_BYTES // 16 + 1) * 16
# The other ids and texts of a user record.
MAX_ID_TEXT = 256
SESSION_LIFETIME = 24 * 3600
# How long a send's idempotency key answers what it made.
IDEMPOTENCY_KEY_LIFETIME = 24 * 3600
# Each distinct id of a friends' lookup counts once; the rest of a longer list is left out.
MAX_FRIENDS = 1000
# Well inside the client's 2 MiB answer cap: lists of records stop before they pass it.
ANSWER_BUDGET = 1024 * 1024
MAX_KINGDOM_BYTES = 16 * 1024
# The client's clock and ours may differ by this much when a slot comes back.
SLOT_GRACE = 5
CONTENT = os.path.join(HERE, "..", "..", "Resources", "Config")
VAR_DATA = os.path.join(CONTENT, "var_data.csv")
PRESENTS_MAX_COLUMN, PRESENT_REGENERATION_COLUMN = 15, 16
ROYAL_CHALLENGE_CATEGORY = 4
# The game refuses challenges of this type when it loads them.
REFUSED_CHALLENGE_TYPE = 21


class Refused(Exception):
    """Ends a request with an error answer {"code": status}, and what else tells the client why."""

    def __init__(self, status, **details):
        super().__init__(status)
        self.status = status
        self.details = details

    def payload(self):
        return dict(self.details, code=self.status)


def text(record, key):
    value = record.get(key) if isinstance(record, dict) else None
    return value if isinstance(value, str) else ""


INT32_MAX = 2 ** 31 - 1


def integer(record, key, default=-1):
    value = record.get(key) if isinstance(record, dict) else None
    if isinstance(value, int) and not isinstance(value, bool):
        # Nothing the protocol counts goes beyond 32 bits; SQLite would refuse beyond 64.
        if not -INT32_MAX - 1 <= value <= INT32_MAX:
            raise Refused(400)
        return value
    return default


def refuse_constant(name):
    raise ValueError("no %s in the protocol" % name)


def check_texts(value, depth=0):
    """Refuses texts that cannot be written back as UTF-8 (a lone surrogate)."""
    if isinstance(value, str):
        try:
            value.encode("utf-8")
        except UnicodeEncodeError:
            raise Refused(400)
    elif isinstance(value, dict):
        for key, item in value.items():
            check_texts(key, depth + 1)
            check_texts(item, depth + 1)
    elif isinstance(value, list):
        for item in value:
            check_texts(item, depth + 1)
    elif isinstance(value, float) and (value != value or value in (float("inf"), float("-inf"))):
        raise Refused(400)


def present_rules(path=VAR_DATA):
    """The game's number of present slots and the seconds one takes to come back, from its
    configuration table; 5 and 3600 where the table cannot be read."""
    try:
        with open(path, encoding="utf-8") as table:
            rows = [line.rstrip("\r\n").split(",") for line in table if line.strip()]
        values = rows[1]
        return int(values[PRESENTS_MAX_COLUMN]), int(values[PRESENT_REGENERATION_COLUMN])
    except (OSError, IndexError, ValueError):
        return 5, 3600


def content_rows(path):
    """The rows after the header of one of the game's tables; none where it cannot be read."""
    try:
        with open(path, encoding="utf-8", newline="") as table:
            return list(csv.reader(table))[1:]
    except (OSError, UnicodeDecodeError, csv.Error):
        return []


def quest_goals(content=CONTENT):
    """Each quest definition's goal, as the game finds it: the amount of the royal challenge
    whose tier is the quest's set (a later row of one tier wins, a repeated challenge id is
    refused)."""
    amounts, seen = {}, set()
    for row in content_rows(os.path.join(content, "challenges.csv")):
        try:
            challenge, category, tier, kind, amount = int(row[0]), int(row[1]), int(row[2]), int(row[3]), int(row[6])
        except (IndexError, ValueError):
            continue
        if challenge in seen or kind == REFUSED_CHALLENGE_TYPE:
            continue
        seen.add(challenge)
        if category == ROYAL_CHALLENGE_CATEGORY:
            amounts[tier] = amount
    goals = {}
    for row in content_rows(os.path.join(content, "social_quests.csv")):
        try:
            definition, quest_set = int(row[0]), int(row[1])
        except (IndexError, ValueError):
            continue
        if amounts.get(quest_set, -1) >= 0:
            goals.setdefault(definition, amounts[quest_set])
    return goals


def own(actor, user_id):
    """Refuses a request whose session is not the user it names."""
    if not actor or actor != user_id:
        raise Refused(403)


def signed_in(actor):
    if not actor:
        raise Refused(403)


def member(body, key):
    value = body.get(key)
    if not isinstance(value, dict):
        raise Refused(400)
    return value


def log(message):
    print("kv2server: " + message, file=sys.stderr, flush=True)


def distinct_friends(body, identify):
    """The friends' list of a lookup with each identity once, in the order it first comes, and
    no more than MAX_FRIENDS of them: `identify` turns an entry into a hashable identity, or None
    for an entry that names none."""
    friends = body.get("Friends")
    if not isinstance(friends, list):
        raise Refused(400)
    kept, seen = [], set()
    for friend in friends:
        identity = identify(friend)
        if identity is None or identity in seen:
            continue
        if len(kept) == MAX_FRIENDS:
            log("a lookup of more than %d friends: the rest is left out" % MAX_FRIENDS)
            break
        seen.add(identity)
        kept.append(friend)
    return kept


def friend_ids(body):
    return [text(friend, "UserID") for friend in distinct_friends(body, lambda f: text(f, "UserID") or None)]


def game_center_key(enciphered):
    """The canonical form of an enciphered games-service id: its cipher bytes as lowercase hex.
    Under the server's one key and vector the cipher is a bijection, so two texts name the same
    deciphered player id exactly when their canonical forms are equal. None for a text that is
    no bounded cipher text (checked before anything deciphers it)."""
    if not isinstance(enciphered, str) or len(enciphered) > 3 * MAX_GAME_CENTER_CIPHER_BYTES:
        return None
    try:
        data = bytes.fromhex(enciphered)
    except ValueError:
        return None
    if not data or len(data) % 16 or len(data) > MAX_GAME_CENTER_CIPHER_BYTES:
        return None
    return data.hex()


def friend_identity(friend):
    """What a friend entry of /v1/user/getfrienddata names, canonical."""
    if not isinstance(friend, dict):
        return None
    names = []
    for key, _ in SOCIAL_KEYS:
        value = text(friend, key)
        if value and key == "GameCenterID":
            value = game_center_key(value) or ""
        names.append(value[:MAX_ID_TEXT + 1])
    return tuple(names) if any(names) else None


# The kingdom record's members in the record's order: what kind each is.
KINGDOM_TEXTS = {"UserID": MAX_ID_TEXT, "Name": MAX_ID_TEXT, "KingdomName": MAX_ID_TEXT}
KINGDOM_COUNTS = ("Score", "Level", "KingdomLevel", "VillagesCount", "BuildingsCount", "WorkersCount",
                  "GoldCount", "RunesCount", "ResourcesCount", "ToolsCount", "PlayerNicknameID")
KINGDOM_ORDER = ("UserID", "Name", "IsMale") + KINGDOM_COUNTS + (
    "KingdomName", "CrestDescription", "Puzzles", "Achievements", "Collections", "Badges")
MAX_KINGDOM_LIST = 1024
MAX_KINGDOM_RECORDS = 256
MAX_COLLECTION_ITEMS = 64
MAX_CREST_TEXTS = 8


def kingdom_int(value):
    # -1 is the record's "unset"; every count the game keeps fits in 32 bits.
    if isinstance(value, int) and not isinstance(value, bool) and -1 <= value <= INT32_MAX:
        return value
    raise Refused(400)


def kingdom_list(value, limit, item):
    if not isinstance(value, list) or len(value) > limit:
        raise Refused(400)
    return [item(element) for element in value]


def kingdom_bool(value):
    if isinstance(value, bool):
        return value
    raise Refused(400)


def kingdom_text(value, limit=MAX_ID_TEXT):
    if isinstance(value, str) and len(value) <= limit:
        return value
    raise Refused(400)


def kingdom_part(value, members):
    if not isinstance(value, dict):
        raise Refused(400)
    part = {}
    for key, read in members:
        if key in value:
            part[key] = read(value[key])
    return part


def kingdom_record(record):
    """The record's known members with their types and ranges, in the record's order; unknown
    members are left out. Refused (400) when a known member is of the wrong kind or range, or the
    record would be larger than MAX_KINGDOM_BYTES."""
    if not isinstance(record, dict):
        raise Refused(400)
    readers = {
        "IsMale": kingdom_bool,
        "CrestDescription": lambda v: kingdom_list(v, MAX_CREST_TEXTS, kingdom_text),
        "Puzzles": lambda v: kingdom_list(v, MAX_KINGDOM_LIST, kingdom_int),
        "Achievements": lambda v: kingdom_list(v, MAX_KINGDOM_LIST, kingdom_int),
        "Collections": lambda v: kingdom_list(v, MAX_KINGDOM_RECORDS, lambda c: kingdom_part(c, (
            ("CollectionID", kingdom_int),
            ("Items", lambda items: kingdom_list(items, MAX_COLLECTION_ITEMS, kingdom_int))))),
        "Badges": lambda v: kingdom_list(v, MAX_KINGDOM_RECORDS, lambda b: kingdom_part(b, (
            ("BadgeID", kingdom_int), ("Progress", kingdom_int)))),
    }
    for key, limit in KINGDOM_TEXTS.items():
        readers[key] = lambda v, limit=limit: kingdom_text(v, limit)
    for key in KINGDOM_COUNTS:
        readers[key] = kingdom_int
    kept = {}
    for key in KINGDOM_ORDER:
        if key in record:
            kept[key] = readers[key](record[key])
    if len(json.dumps(kept, separators=(",", ":"))) > MAX_KINGDOM_BYTES:
        raise Refused(400)
    return kept


class Budget:
    """Adds records to an answer's list until the answer would pass ANSWER_BUDGET."""

    def __init__(self, route):
        self.route, self.used, self.full = route, 0, False

    def admits(self, record):
        if self.full:
            return False
        size = len(json.dumps(record)) + 2
        if self.used + size > ANSWER_BUDGET:
            self.full = True
            log("%s: the answer reached %d bytes: the later records are left out" % (self.route, self.used))
            return False
        self.used += size
        return True


SIGNATURE = re.compile(r"[0-9a-f]{64}\Z")
STAMP = re.compile(r"-?[0-9]{1,12}\Z")


class Proven:
    """What a log-in's proof established: the canonical games-service id and the signature that
    proved it (used once), empty where the log-in names no such id."""

    def __init__(self, game_center="", signature=""):
        self.game_center = game_center
        self.signature = signature


class Proof:
    """Checks the proof a log-in carries for each social identity it names. Runs before the
    store's lock is taken, and its work is bounded whatever the request holds."""

    def __init__(self, graph, environ=os.environ):
        self.graph = graph
        self.kit_key = environ.get("KV2_GAMEKIT_KEY", "").encode("utf-8")
        self.cipher_key = environ.get("KV2_GAMECENTER_KEY", "").encode("utf-8")
        self.cipher_vector = environ.get("KV2_GAMECENTER_VECTOR", "").encode("utf-8")

    def game_center(self, enciphered, headers):
        """The signature when it proves the id, else None. The cheap checks come first: the
        signature's form and age, then the cipher text's length; only then is it deciphered."""
        if not self.kit_key:
            return None
        signature = headers.get("kv2gcsignature", "").strip().lower()
        stamp_text = headers.get("kv2gctimestamp", "").strip()
        # Header values arrive as Latin-1 text: anything else than ASCII hex is no signature.
        if not SIGNATURE.match(signature) or not STAMP.match(stamp_text):
            return None
        stamp = int(stamp_text)
        if abs(time.time() - stamp) > SIGNATURE_MAX_AGE:
            return None
        key = game_center_key(enciphered)
        if key is None:
            return None
        plain = aes256.decipher(bytes.fromhex(key), self.cipher_key, self.cipher_vector)
        if plain is None or len(plain) > MAX_PLAYER_ID_BYTES:
            return None
        message = plain + b"\n" + str(stamp).encode("ascii")
        expected = hmac.new(self.kit_key, message, hashlib.sha256).hexdigest()
        return signature if hmac.compare_digest(expected, signature) else None

    def facebook(self, facebook_id, headers):
        token = headers.get("kv2fbtoken", "").strip()
        if not token:
            return False
        status, me = self.graph.answer("/graph/me", {}, token)
        return status == 200 and isinstance(me, dict) and me.get("id") == facebook_id

    def check(self, record, headers):
        """A Proven when every identity the record names is proven, else None; the other
        platform's games service has no proof this server can check."""
        if not isinstance(record, dict):
            return None
        for key in ("UserID", "FacebookID", "GoogleGamesID", "Name", "AppVersion"):
            if len(text(record, key)) > MAX_ID_TEXT:
                return None
        game_center, facebook = text(record, "GameCenterID"), text(record, "FacebookID")
        if text(record, "GoogleGamesID"):
            return None
        proven = Proven()
        if game_center:
            signature = self.game_center(game_center, headers)
            if signature is None:
                return None
            proven = Proven(game_center_key(game_center), signature)
        if facebook and not self.facebook(facebook, headers):
            return None
        return proven


class Store:
    """The protocol's rules over one SQLite connection, one request at a time."""

    def __init__(self, path, present_slots=5, present_regeneration=3600, goals=None,
                 session_lifetime=SESSION_LIFETIME):
        self.session_lifetime = session_lifetime
        self.present_slots = present_slots
        self.present_regeneration = present_regeneration
        self.lock = threading.Lock()
        self.db = sqlite3.connect(path, check_same_thread=False, isolation_level=None)
        self.db.row_factory = sqlite3.Row
        # A reader never blocks a commit; a writer waits a while for another's lock.
        self.db.execute("PRAGMA journal_mode=WAL")
        self.db.execute("PRAGMA busy_timeout=15000")
        with open(SCHEMA, encoding="utf-8") as schema:
            self.db.executescript(schema.read())
        for _, column in SOCIAL_KEYS:
            try:
                self.db.execute("CREATE UNIQUE INDEX IF NOT EXISTS users_%s_unique ON users (%s) WHERE %s != ''"
                                % (column, column, column))
            except sqlite3.IntegrityError:
                # A database from before the rule holds one id twice: it still starts, and the
                # log-in refuses to bind an id another user holds.
                print("kv2server: %s is not unique in this database" % column, file=sys.stderr, flush=True)
        # Databases made before the key was kept get its column.
        columns = [row[1] for row in self.db.execute("PRAGMA table_info(presents)")]
        if "idempotency_key" not in columns:
            self.db.execute("ALTER TABLE presents ADD COLUMN idempotency_key TEXT")
        # Sessions from before their lifetime count as expired.
        if "created_at" not in [row[1] for row in self.db.execute("PRAGMA table_info(sessions)")]:
            self.db.execute("ALTER TABLE sessions ADD COLUMN created_at INTEGER NOT NULL DEFAULT 0")
        self.canonical_game_center_ids()
        self.db.execute("CREATE UNIQUE INDEX IF NOT EXISTS presents_key ON presents (sender_user_id, idempotency_key)")
        self.seed_goals(quest_goals() if goals is None else goals)

    def canonical_game_center_ids(self):
        # Ids stored before they were kept canonical: each takes its canonical form where no other
        # user holds that already.
        rows = self.db.execute("SELECT user_id, game_center_id FROM users WHERE game_center_id != ''").fetchall()
        for row in rows:
            key = game_center_key(row["game_center_id"])
            if key is None or key == row["game_center_id"]:
                continue
            try:
                self.db.execute("UPDATE users SET game_center_id = ? WHERE user_id = ?", (key, row["user_id"]))
            except sqlite3.IntegrityError:
                log("games-service id of %s is held twice: left as it was" % row["user_id"])

    def seed_goals(self, goals):
        # The content of this start is what counts: goals it no longer has go.
        if not goals:
            print("kv2server: no quest goals in the content: no quest can start", file=sys.stderr, flush=True)

        def replace(db):
            db.execute("DELETE FROM quest_goals")
            db.executemany("INSERT INTO quest_goals (quest_definition_id, goal) VALUES (?, ?)", sorted(goals.items()))
        self.run(replace)

    def run(self, operation, *args):
        # One transaction per request: committed whole or not at all.
        with self.lock:
            self.db.execute("BEGIN IMMEDIATE")
            try:
                result = operation(self.db, *args)
                self.db.execute("COMMIT")
            except BaseException:
                # A failed COMMIT leaves the transaction open: every later write would fail.
                if self.db.in_transaction:
                    self.db.execute("ROLLBACK")
                raise
            return result

    @staticmethod
    def user_record(row):
        return {"UserID": row["user_id"], "FacebookID": row["facebook_id"],
                "GameCenterID": row["game_center_id"], "GoogleGamesID": row["google_games_id"],
                "Name": row["name"]}

    @staticmethod
    def find_users(db, record):
        found = []
        for key, column in SOCIAL_KEYS:
            value = text(record, key)
            if value and key == "GameCenterID":
                value = game_center_key(value)
            if value:
                row = db.execute("SELECT * FROM users WHERE %s = ?" % column, (value,)).fetchone()
                if row is not None and row["user_id"] not in [r["user_id"] for r in found]:
                    found.append(row)
        return found

    @staticmethod
    def find_user(db, record):
        found = Store.find_users(db, record)
        return found[0] if found else None

    def session_user(self, db, headers):
        token = (headers.get("kv2session") or "").strip()
        if not token:
            return None
        row = db.execute("SELECT user_id FROM sessions WHERE token = ? AND created_at > ?",
                         (token, int(time.time()) - self.session_lifetime)).fetchone()
        return row["user_id"] if row is not None else None

    @staticmethod
    def write_user(db, user_id, record):
        device = record.get("Device")
        token = text(device, "Token")
        db.execute("UPDATE users SET name = CASE WHEN ? = '' THEN name ELSE ? END, "
                   "token = CASE WHEN ? = '' THEN token ELSE ? END, "
                   "app_version = CASE WHEN ? = '' THEN app_version ELSE ? END WHERE user_id = ?",
                   (text(record, "Name"), text(record, "Name"), token, token,
                    text(record, "AppVersion"), text(record, "AppVersion"), user_id))
        for key, column in SOCIAL_KEYS:
            value = text(record, key)
            if value:
                db.execute("UPDATE users SET %s = ? WHERE user_id = ?" % column, (value, user_id))
        return Store.user_record(db.execute("SELECT * FROM users WHERE user_id = ?", (user_id,)).fetchone())

    def user(self, db, body, headers, proven):
        """A log-in whose proof was checked before: `proven` holds what it established."""
        record = dict(member(body, "UserData"))
        if proven.game_center:
            record["GameCenterID"] = proven.game_center
            now = int(time.time())
            db.execute("DELETE FROM used_signatures WHERE stamp < ?", (now - 2 * SIGNATURE_MAX_AGE,))
            try:
                db.execute("INSERT INTO used_signatures (signature, stamp) VALUES (?, ?)", (proven.signature, now))
            except sqlite3.IntegrityError:
                raise Refused(403)  # a replay of a log-in's signature
        user_id = text(record, "UserID")
        holders = self.find_users(db, record)
        if user_id:
            if db.execute("SELECT 1 FROM users WHERE user_id = ?", (user_id,)).fetchone() is None:
                raise Refused(404)
            if self.session_user(db, headers) != user_id:
                raise Refused(403)
            if any(row["user_id"] != user_id for row in holders):
                raise Refused(409)
        elif len(holders) > 1:
            raise Refused(409)
        elif holders:
            user_id = holders[0]["user_id"]
        else:
            if not any(text(record, key) for key, _ in SOCIAL_KEYS):
                raise Refused(400)
            user_id = secrets.token_hex(12)
            db.execute("INSERT INTO users (user_id) VALUES (?)", (user_id,))
        written = self.write_user(db, user_id, record)
        session = secrets.token_hex(24)
        db.execute("INSERT OR REPLACE INTO sessions (token, user_id, created_at) VALUES (?, ?, ?)",
                   (session, user_id, int(time.time())))
        return {"code": 200, "UserData": written, "SessionToken": session}

    def kingdom(self, db, body, actor):
        user_id = text(member(body, "KingdomData"), "UserID")
        own(actor, user_id)
        record = kingdom_record(body["KingdomData"])
        db.execute("INSERT OR REPLACE INTO kingdoms (user_id, record) VALUES (?, ?)",
                   (user_id, json.dumps(record, separators=(",", ":"))))
        return {"code": 200}

    @staticmethod
    def kingdom_of(db, user_id):
        row = db.execute("SELECT record FROM kingdoms WHERE user_id = ?", (user_id,)).fetchone()
        if row is None:
            return None
        # A record stored before records were checked is read by the same rules, or not at all.
        try:
            return kingdom_record(json.loads(row["record"]))
        except (ValueError, RecursionError, Refused):
            log("the stored kingdom record of %s breaks the record's rules: left out" % user_id)
            return None

    def friends_kingdoms(self, db, body, actor):
        signed_in(actor)
        budget, records = Budget("/v1/users/friends/getkingdomdata"), []
        for user_id in friend_ids(body):
            record = self.kingdom_of(db, user_id)
            if record is not None:
                if not budget.admits(record):
                    break
                records.append(record)
        return {"code": 200, "LeaderboardData": records}

    def send_present(self, db, body, actor, key=""):
        record = member(body, "Present")
        sender, target = text(record, "SenderUserID"), text(record, "TargetUserID")
        if not sender or not target or sender == target:
            raise Refused(400)
        own(actor, sender)
        reply = record.get("AmbassadorReply") is True
        if key:
            if len(key) > MAX_ID_TEXT:
                raise Refused(400)
            db.execute("DELETE FROM sent_keys WHERE sent_at < ?", (int(time.time()) - IDEMPOTENCY_KEY_LIFETIME,))
            # A replay of a send that went through answers the present it made, taken or not; the
            # key makes nothing else.
            row = db.execute("SELECT * FROM sent_keys WHERE sender_user_id = ? AND idempotency_key = ?",
                             (sender, key)).fetchone()
            if row is None:
                # A present from before the keys were kept apart carries its key itself.
                row = db.execute("SELECT * FROM presents WHERE sender_user_id = ? AND idempotency_key = ?",
                                 (sender, key)).fetchone()
            if row is not None:
                if row["target_user_id"] != target or bool(row["ambassador_reply"]) != reply:
                    raise Refused(409)
                return {"code": 200, "Present": {"PresentID": row["present_id"], "SenderUserID": sender,
                                                  "TargetUserID": target, "AmbassadorReply": reply}}
        if db.execute("SELECT 1 FROM users WHERE user_id = ?", (target,)).fetchone() is None:
            raise Refused(404)
        self.take_present_slot(db, sender)
        present_id = secrets.token_hex(8)
        db.execute("INSERT INTO presents (present_id, sender_user_id, target_user_id, ambassador_reply, sent_at) "
                   "VALUES (?, ?, ?, ?, ?)", (present_id, sender, target, int(reply), int(time.time())))
        if key:
            db.execute("INSERT INTO sent_keys (sender_user_id, idempotency_key, present_id, target_user_id, "
                       "ambassador_reply, sent_at) VALUES (?, ?, ?, ?, ?, ?)",
                       (sender, key, present_id, target, int(reply), int(time.time())))
        return {"code": 200, "Present": {"PresentID": present_id, "SenderUserID": sender,
                                          "TargetUserID": target, "AmbassadorReply": reply}}

    def take_present_slot(self, db, sender):
        now = int(time.time())
        db.execute("DELETE FROM present_slots WHERE sender_user_id = ? AND slot_end <= ?", (sender, now - SLOT_GRACE))
        in_use = db.execute("SELECT COUNT(*) FROM present_slots WHERE sender_user_id = ? AND slot_end > ?",
                            (sender, now + SLOT_GRACE)).fetchone()[0]
        if in_use >= self.present_slots:
            raise Refused(429)
        last = db.execute("SELECT MAX(slot_end) FROM present_slots WHERE sender_user_id = ?", (sender,)).fetchone()[0]
        # Slots come back one after another.
        db.execute("INSERT INTO present_slots (sender_user_id, slot_end) VALUES (?, ?)",
                   (sender, max(last or 0, now) + self.present_regeneration))

    def get_presents(self, db, body, actor):
        user_id = text(member(body, "UserData"), "UserID")
        own(actor, user_id)
        rows = db.execute("SELECT * FROM presents WHERE target_user_id = ? ORDER BY sent_at, rowid",
                          (user_id,)).fetchall()
        return {"code": 200, "Presents": [
            {"PresentID": r["present_id"], "SenderUserID": r["sender_user_id"],
             "TargetUserID": r["target_user_id"], "AmbassadorReply": bool(r["ambassador_reply"])}
            for r in rows]}

    def receive_present(self, db, present_id, actor):
        signed_in(actor)
        row = db.execute("SELECT target_user_id FROM presents WHERE present_id = ?", (present_id,)).fetchone()
        if row is None:
            raise Refused(404)
        own(actor, row["target_user_id"])
        db.execute("DELETE FROM presents WHERE present_id = ?", (present_id,))
        return {"code": 200}

    def friend_data(self, db, body, actor):
        signed_in(actor)
        found, seen = [], set()
        for friend in distinct_friends(body, friend_identity):
            row = self.find_user(db, friend)
            if row is not None and row["user_id"] not in seen:
                seen.add(row["user_id"])
                found.append(self.user_record(row))
        return {"code": 200, "Friends": found} if found else {"code": 201}

    def quest_record(self, db, row):
        participants = []
        for p in db.execute("SELECT * FROM participants WHERE quest_id = ? ORDER BY position",
                            (row["quest_id"],)):
            participants.append({
                "UserID": p["user_id"], "IsOwner": bool(p["is_owner"]),
                "QuestProgress": p["quest_progress"], "ProgressUpdated": bool(p["progress_updated"]),
                "RewardCollected": bool(p["reward_collected"]),
                "KingdomData": self.kingdom_of(db, p["user_id"]) or {"UserID": p["user_id"]}})
        return {"QuestID": row["quest_id"], "QuestDefinitionID": row["quest_definition_id"],
                "QuestState": row["quest_state"], "Participants": participants}

    def latest_quest_of(self, db, user_id):
        return db.execute("SELECT * FROM quests WHERE owner_user_id = ? ORDER BY started_at DESC, rowid DESC",
                          (user_id,)).fetchone()

    def quests_by_player(self, db, body, actor):
        own(actor, text(body, "UserID"))
        row = self.latest_quest_of(db, text(body, "UserID"))
        return {"code": 200, "QuestData": self.quest_record(db, row) if row is not None else None}

    def quests_by_friends(self, db, body, actor):
        signed_in(actor)
        budget, quests = Budget("/v1/quest/started-by-friends"), []
        for user_id in friend_ids(body):
            row = self.latest_quest_of(db, user_id)
            if row is not None:
                quest = self.quest_record(db, row)
                if not budget.admits(quest):
                    break
                quests.append(quest)
        return {"code": 200, "QuestsData": quests}

    def start_quest(self, db, body, actor):
        user_id, definition = text(body, "UserID"), integer(body, "QuestDefinitionID")
        if not user_id or definition < 0:
            raise Refused(400)
        # A session is only ever issued to an existing user.
        own(actor, user_id)
        if self.goal_of(db, definition) is None:
            raise Refused(400)
        quest_id = secrets.token_hex(8)
        db.execute("INSERT INTO quests VALUES (?, ?, 1, ?, ?)", (quest_id, definition, user_id, int(time.time())))
        db.execute("INSERT INTO participants (quest_id, user_id, position, is_owner) VALUES (?, ?, 0, 1)",
                   (quest_id, user_id))
        return {"code": 200, "QuestID": quest_id}

    @staticmethod
    def quest_and_participant(db, body, actor):
        own(actor, text(body, "UserID"))
        quest = db.execute("SELECT * FROM quests WHERE quest_id = ?", (text(body, "QuestID"),)).fetchone()
        if quest is None:
            raise Refused(404)
        participant = db.execute("SELECT * FROM participants WHERE quest_id = ? AND user_id = ?",
                                 (quest["quest_id"], text(body, "UserID"))).fetchone()
        return quest, participant

    def join_quest(self, db, body, actor):
        quest, participant = self.quest_and_participant(db, body, actor)
        count = db.execute("SELECT COUNT(*) FROM participants WHERE quest_id = ?", (quest["quest_id"],)).fetchone()[0]
        if not text(body, "UserID") or participant is not None or quest["quest_state"] != 1 \
                or count >= MAX_PARTICIPANTS:
            raise Refused(409)
        # Positions stay distinct when a joiner who left made a gap.
        position = db.execute("SELECT COALESCE(MAX(position), -1) + 1 FROM participants WHERE quest_id = ?",
                              (quest["quest_id"],)).fetchone()[0]
        db.execute("INSERT INTO participants (quest_id, user_id, position) VALUES (?, ?, ?)",
                   (quest["quest_id"], text(body, "UserID"), position))
        return {"code": 200}

    def change_participant(self, db, body, actor, assignment, values, running_only):
        quest, participant = self.quest_and_participant(db, body, actor)
        if participant is None:
            raise Refused(404)
        if running_only and quest["quest_state"] != 1:
            raise Refused(409)
        db.execute("UPDATE participants SET %s WHERE quest_id = ? AND user_id = ?" % assignment,
                   values + (quest["quest_id"], participant["user_id"]))
        return {"code": 200}

    @staticmethod
    def goal_of(db, definition):
        row = db.execute("SELECT goal FROM quest_goals WHERE quest_definition_id = ?", (definition,)).fetchone()
        return row["goal"] if row is not None else None

    def update_progress(self, db, body, actor):
        progress = integer(body, "QuestProgress")
        if progress < 0:
            raise Refused(400)
        quest, participant = self.quest_and_participant(db, body, actor)
        if participant is not None and progress < participant["quest_progress"]:
            raise Refused(400)
        goal = self.goal_of(db, quest["quest_definition_id"])
        if goal is None:
            # A quest of content this start no longer has: nothing to check its progress by.
            raise Refused(400)
        if progress > goal:
            raise Refused(400, QuestGoal=goal)
        return self.change_participant(db, body, actor, "quest_progress = ?, progress_updated = 1", (progress,), True)

    def rewind_present_slots(self, db, body, actor):
        user_id = text(body, "UserID")
        own(actor, user_id)
        db.execute("DELETE FROM present_slots WHERE sender_user_id = ?", (user_id,))
        return {"code": 200}

    def collect_reward(self, db, body, actor):
        # From an ended quest only, once for each participant.
        quest, participant = self.quest_and_participant(db, body, actor)
        if participant is None:
            raise Refused(404)
        if quest["quest_state"] != 2 or participant["reward_collected"]:
            raise Refused(409)
        db.execute("UPDATE participants SET reward_collected = 1 WHERE quest_id = ? AND user_id = ?",
                   (quest["quest_id"], participant["user_id"]))
        return {"code": 200}

    def finish_quest(self, db, body, actor):
        """Ends a running quest when the server's own figures say it is over, as the game judges
        it: the participants' progress reaches the goal, or more than four of them have played."""
        quest, participant = self.quest_and_participant(db, body, actor)
        if participant is None:
            raise Refused(404)
        if quest["quest_state"] == 2:
            return {"code": 200}
        if quest["quest_state"] != 1:
            raise Refused(409)
        total, played = db.execute("SELECT COALESCE(SUM(quest_progress), 0), COALESCE(SUM(progress_updated), 0) "
                                   "FROM participants WHERE quest_id = ?", (quest["quest_id"],)).fetchone()
        goal = self.goal_of(db, quest["quest_definition_id"])
        if (goal is None or total < goal) and played < MAX_PARTICIPANTS:
            raise Refused(409)
        db.execute("UPDATE quests SET quest_state = 2 WHERE quest_id = ?", (quest["quest_id"],))
        return {"code": 200}

    def abandon_quest(self, db, body, actor):
        """The owner abandons the quest for everyone; a joiner only leaves it, to the others."""
        quest, participant = self.quest_and_participant(db, body, actor)
        if participant is None:
            raise Refused(404)
        if participant["is_owner"]:
            if quest["quest_state"] == 3:
                return {"code": 200}
            if quest["quest_state"] != 1:
                raise Refused(409)
            db.execute("UPDATE quests SET quest_state = 3 WHERE quest_id = ?", (quest["quest_id"],))
            return {"code": 200}
        if quest["quest_state"] != 1:
            raise Refused(409)
        db.execute("DELETE FROM participants WHERE quest_id = ? AND user_id = ?",
                   (quest["quest_id"], participant["user_id"]))
        return {"code": 200}


POST_ROUTES = {
    "/v1/kingdom": Store.kingdom,
    "/v1/users/friends/getkingdomdata": Store.friends_kingdoms,
    "/v1/user/sendpresent": Store.send_present,
    "/v1/user/getpresents": Store.get_presents,
    "/v1/user/getfrienddata": Store.friend_data,
    "/v1/quest/started-by-player": Store.quests_by_player,
    "/v1/quest/started-by-friends": Store.quests_by_friends,
    "/v1/quest/start": Store.start_quest,
    "/v1/quest/update-progress": Store.update_progress,
    "/v1/quest/abandon": Store.abandon_quest,
    "/v1/quest/join": Store.join_quest,
    "/v1/quest/finish": Store.finish_quest,
    "/v1/quest/collect-reward": Store.collect_reward,
}
# Only with --debug-routes: they undo the server's own limits.
DEBUG_ROUTES = {
    "/v1/debug/rewind-present-slots": Store.rewind_present_slots,
}
# The friends' lookups, whose lists are made distinct and bounded before the store's lock.
PREPARED_ROUTES = {
    "/v1/users/friends/getkingdomdata": lambda friend: text(friend, "UserID") or None,
    "/v1/quest/started-by-friends": lambda friend: text(friend, "UserID") or None,
    "/v1/user/getfrienddata": friend_identity,
}
PRESENT_PREFIX = "/v1/user/present/"
# Dropping these 32 characters of a "next" address leaves the graph path.
GRAPH_PREFIX = "https://graph.kv2.invalid/v1.00/"
DEFAULT_PAGE_SIZE = 25


class Graph:
    """The social network's answers for each access token."""

    def __init__(self, fixture=None):
        self.lock = threading.Lock()
        self.fixture = fixture

    def replace(self, fixture):
        with self.lock:
            self.fixture = fixture

    def entry(self, token):
        with self.lock:
            fixture = self.fixture
        if fixture is None:
            digest = hashlib.sha256(token.encode("utf-8")).hexdigest()
            return {"me": {"id": str(int(digest[:12], 16)), "name": "Local Player"}, "friends": []}
        entry = fixture.get(token) if token else None
        if not isinstance(entry, dict):
            entry = fixture.get("*")
        return entry if isinstance(entry, dict) else None

    def answer(self, path, query, token):
        entry = self.entry(token)
        if entry is None:
            return 401, {"error": {"message": "Invalid access token.", "code": 190}}
        if path == "/graph/me":
            me = entry.get("me")
            return 200, me if isinstance(me, dict) else {}
        if path == "/graph/me/friends":
            friends = entry.get("friends") if isinstance(entry.get("friends"), list) else []
            size = entry.get("pageSize")
            size = size if isinstance(size, int) and size > 0 else DEFAULT_PAGE_SIZE
            try:
                start = max(0, int(query.get("after", ["0"])[0]))
            except ValueError:
                return 400, {"error": {"message": "Invalid cursor.", "code": 100}}
            page = friends[start:start + size]
            paging = {"cursors": {"before": str(start), "after": str(start + len(page))}}
            if start + size < len(friends):
                fields = query.get("fields", ["id,name,installed"])[0]
                paging["next"] = GRAPH_PREFIX + "me/friends?" + urllib.parse.urlencode(
                    {"fields": fields, "after": str(start + size)}, safe=",")
            return 200, {"data": page, "paging": paging}
        return 404, {"error": {"message": "Unknown graph path.", "code": 803}}


class Control:
    """Scripted answers per route and the log of every request outside /control/."""

    def __init__(self):
        self.lock = threading.Lock()
        self.scripts = {}
        self.log = []

    def record(self, method, path, headers, body):
        with self.lock:
            self.log.append({"method": method, "path": path, "headers": headers,
                             "body": body.decode("utf-8", "replace")})

    def next_answer(self, method, path):
        with self.lock:
            for key in ((method, path), ("", path)):
                answers = self.scripts.get(key)
                if answers:
                    return answers.pop(0)
        return None


class LineRecorder:
    """Reads through to the socket file and keeps the header lines exactly as they came."""

    def __init__(self, stream):
        self.stream = stream
        self.lines = []

    def readline(self, *args):
        line = self.stream.readline(*args)
        self.lines.append(line)
        return line

    def __getattr__(self, name):
        return getattr(self.stream, name)


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "kv2server"
    raw_headers = ()

    def log_message(self, *args):
        pass

    def setup(self):
        # The handshake runs here, on the request's own thread, so a stalled client holds up
        # no one else.
        self.request.settimeout(30)
        self.request.do_handshake()
        super().setup()

    def parse_request(self):
        real, recorder = self.rfile, LineRecorder(self.rfile)
        self.rfile = recorder
        try:
            return super().parse_request()
        finally:
            self.rfile = real
            self.raw_headers = [line.decode("latin-1").rstrip("\r\n") for line in recorder.lines
                                if line not in (b"\r\n", b"\n", b"")]

    def answer(self, status, payload, content_type="application/json"):
        try:
            data = payload if isinstance(payload, bytes) else json.dumps(payload, allow_nan=False).encode("utf-8")
        except (ValueError, UnicodeEncodeError) as error:
            log("%s %s: the answer cannot be written: %s" % (self.command, self.path, describe(error)))
            status, data = 500, b'{"code": 500}'

        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def read_body(self, limit):
        try:
            length = int(self.headers.get("Content-Length") or 0)
        except ValueError:
            length = -1
        if length < 0 or length > limit:
            raise Refused(413)
        return self.rfile.read(length) if length else b""

    def route(self):
        split = urllib.parse.urlsplit(self.path)
        path = split.path
        try:
            body = self.read_body(MAX_CONTROL_BODY if path.startswith("/control/") else MAX_BODY)
        except Refused as refused:
            self.close_connection = True
            self.answer(refused.status, {"code": refused.status})
            return
        settings = self.server.settings
        if path.startswith("/control/"):
            if settings.control is None:
                self.answer(404, {"code": 404})
            else:
                self.control(path, body)
            return
        if settings.control is not None:
            settings.control.record(self.command, self.path, list(self.raw_headers), body)
            scripted = settings.control.next_answer(self.command, path)
            if scripted is not None:
                self.play(scripted)
                return
        if path == "/json/" or path == "/json":
            self.answer(200, {"status": settings.geo_status, "continent": settings.continent,
                              "countryCode": settings.country_code})
        elif path.startswith("/v1/"):
            status, payload = self.protocol(path, body)
            self.answer(status, payload)
        elif path.startswith("/graph/") and self.command == "GET":
            status, payload = settings.graph.answer(path, urllib.parse.parse_qs(split.query), self.bearer())
            self.answer(status, payload)
        else:
            self.answer(404, {"code": 404})

    def bearer(self):
        value = self.headers.get("Authorization") or ""
        return value[len("Bearer "):].strip() if value.startswith("Bearer ") else ""

    def protocol(self, path, body):
        names = {name.lower() for name in self.headers.keys()}
        if "kv2version" not in names or "kv2platform" not in names:
            return 400, {"code": 400}
        store = self.server.settings.store
        try:
            if self.command == "GET" and path == "/v1/ping":
                return 200, {"code": 200, "timestamp": int(time.time())}
            headers = {name.lower(): value for name, value in self.headers.items()}
            if self.command == "DELETE" and path.startswith(PRESENT_PREFIX):
                present_id = urllib.parse.unquote(path[len(PRESENT_PREFIX):])
                return 200, store.run(lambda db: store.receive_present(db, present_id, store.session_user(db, headers)))
            if self.command == "POST" and path == "/v1/user":
                request = self.json_body(body)
                # The proof is checked before the store's lock: no request without one holds it.
                proven = self.server.settings.proof.check(member(request, "UserData"), headers)
                if proven is None:
                    raise Refused(403)
                return 200, store.run(lambda db, b: store.user(db, b, headers, proven), request)
            routes = POST_ROUTES
            if self.server.settings.debug_routes:
                routes = dict(POST_ROUTES, **DEBUG_ROUTES)
            operation = routes.get(path) if self.command == "POST" else None
            if operation is None:
                return 404, {"code": 404}
            request = self.json_body(body)
            prepare = PREPARED_ROUTES.get(path)
            if prepare is not None:
                # Outside the store's lock: the work grows with the request.
                request = {"Friends": distinct_friends(request, prepare)}
            if path == "/v1/user/sendpresent":
                key = (self.headers.get("kv2idempotency") or "").strip()
                return 200, store.run(
                    lambda db, b: store.send_present(db, b, store.session_user(db, headers), key), request)
            return 200, store.run(lambda db, b: operation(store, db, b, store.session_user(db, headers)), request)
        except Refused as refused:
            return refused.status, refused.payload()
        except Exception as error:  # a server fault answers, never drops the connection
            log("%s %s failed: %s" % (self.command, path, describe(error)))
            return 500, {"code": 500}

    @staticmethod
    def json_body(body):
        try:
            request = json.loads(body.decode("utf-8"), parse_constant=refuse_constant)
        except (UnicodeDecodeError, ValueError, RecursionError):
            raise Refused(400)
        if not isinstance(request, dict):
            raise Refused(400)
        check_texts(request)
        return request

    def play(self, scripted):
        time.sleep(min(float(scripted.get("delay", 0) or 0), 60.0))
        action = scripted.get("action", "answer")
        if action == "silent":
            # No answer: hold the connection until the client gives up or the server stops.
            self.close_connection = True
            self.connection.settimeout(60)
            try:
                while self.connection.recv(1024):
                    pass
            except OSError:
                pass
            return
        if action == "close":
            self.close_connection = True
            try:
                self.connection.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            return
        raw = scripted.get("body", "")
        self.answer(int(scripted.get("status", 200)), raw.encode("utf-8"),
                    scripted.get("contentType", "application/json"))

    def control(self, path, body):
        control = self.server.settings.control
        if path == "/control/log":
            with control.lock:
                log = list(control.log)
            self.answer(200, {"requests": log})
        elif path == "/control/reset":
            with control.lock:
                control.log.clear()
                control.scripts.clear()
            self.server.settings.graph.replace(self.server.settings.graph_file)
            self.answer(200, {"code": 200})
        elif path == "/control/graph":
            try:
                fixture = json.loads(body.decode("utf-8"))
            except (ValueError, UnicodeDecodeError):
                fixture = None
            if not isinstance(fixture, dict):
                self.answer(400, {"code": 400})
                return
            self.server.settings.graph.replace(fixture)
            self.answer(200, {"code": 200})
        elif path == "/control/script":
            try:
                script = json.loads(body.decode("utf-8"))
                key = (str(script.get("method", "")), str(script["path"]))
                answers = [dict(a) for a in script["answers"]]
            except (ValueError, KeyError, TypeError, AttributeError, UnicodeDecodeError):
                self.answer(400, {"code": 400})
                return
            with control.lock:
                control.scripts.setdefault(key, []).extend(answers)
            self.answer(200, {"code": 200})
        else:
            self.answer(404, {"code": 404})

    do_GET = do_POST = do_PUT = do_DELETE = route


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    # The system's own bound: a burst of connections waits instead of being refused.
    request_queue_size = socket.SOMAXCONN

    def handle_error(self, request, client_address):
        error = sys.exc_info()[1]
        # A client that went away mid-answer, or spoke no TLS, is no news.
        if isinstance(error, (OSError, EOFError)):
            return
        log("a request from %s:%s failed: %s" % (client_address[0], client_address[1], describe(error)))


def describe(error):
    """The fault's type and message, and where it was raised."""
    frames = traceback.extract_tb(error.__traceback__)
    where = " at %s:%d" % (os.path.basename(frames[-1].filename), frames[-1].lineno) if frames else ""
    return "".join(traceback.format_exception_only(type(error), error)).strip() + where


def watch(pid):
    while True:
        time.sleep(0.5)
        try:
            os.kill(pid, 0)
        except ProcessLookupError:
            os._exit(0)
        except PermissionError:
            pass


def main(argv):
    parser = argparse.ArgumentParser(description="The local game server.")
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--db", default=":memory:")
    parser.add_argument("--control", action="store_true")
    parser.add_argument("--debug-routes", action="store_true",
                        help="the debug menu's routes (a developer's local server only)")
    parser.add_argument("--continent", default="Europe", help="as the geolocation service names it")
    parser.add_argument("--country-code", default="DE")
    parser.add_argument("--geo-status", default="success")
    parser.add_argument("--watch-pid", type=int, default=0, help="stop when this process ends")
    parser.add_argument("--graph", default="", help="the social network's graph fixture (JSON)")
    slots, regeneration = present_rules()
    parser.add_argument("--present-slots", type=int, default=slots, help="presents a sender may have under way")
    parser.add_argument("--present-regeneration", type=int, default=regeneration,
                        help="seconds until one more present slot is free")
    parser.add_argument("--session-lifetime", type=int, default=SESSION_LIFETIME,
                        help="seconds a log-in's session proves its player")
    settings = parser.parse_args(argv)

    settings.graph_file = None
    if settings.graph:
        with open(settings.graph, encoding="utf-8") as graph:
            settings.graph_file = json.load(graph)
        if not isinstance(settings.graph_file, dict):
            parser.error("--graph: the fixture is not a JSON object")
    settings.graph = Graph(settings.graph_file)

    settings.store = Store(settings.db, settings.present_slots, settings.present_regeneration,
                           session_lifetime=settings.session_lifetime)
    settings.proof = Proof(settings.graph)
    settings.control = Control() if settings.control else None
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(settings.cert, settings.key)
    server = Server(("127.0.0.1", settings.port), Handler)
    server.socket = context.wrap_socket(server.socket, server_side=True, do_handshake_on_connect=False)
    server.settings = settings
    print("listening on https://127.0.0.1:%d" % server.server_address[1], flush=True)
    if settings.watch_pid > 0:
        threading.Thread(target=watch, args=(settings.watch_pid,), daemon=True).start()
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
