"""The local game server over HTTPS, as a hostile client meets it: each request goes to a real
server in a child process."""
import hashlib
import hmac
import http.client
import json
import os
import socket
import sqlite3
import ssl
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SERVER_DIR = os.path.join(HERE, "..", "..", "..", "tools", "kv2server")
SCRIPT = os.path.join(SERVER_DIR, "kv2server.py")
sys.path.insert(0, SERVER_DIR)
import kv2server  # noqa: E402

KIT_KEY = "test-kit-signing-key"
CIPHER_KEY = "0123456789abcdef0123456789abcdef"
CIPHER_VECTOR = "fedcba9876543210"
HEADERS = {"kv2version": "v. 2.0 (15)", "kv2platform": "iOS"}
CERTIFICATES = None


def setUpModule():
    global CERTIFICATES
    CERTIFICATES = tempfile.TemporaryDirectory()
    subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                    "-nodes", "-keyout", os.path.join(CERTIFICATES.name, "key.pem"),
                    "-out", os.path.join(CERTIFICATES.name, "cert.pem"), "-days", "2", "-subj", "/CN=127.0.0.1"],
                   check=True, capture_output=True)


def tearDownModule():
    CERTIFICATES.cleanup()


def encipher(player_id):
    """The games-service id as the game sends it: AES-256-CBC, lowercase hex."""
    return subprocess.run(["openssl", "enc", "-aes-256-cbc", "-K", CIPHER_KEY.encode().hex(),
                           "-iv", CIPHER_VECTOR.encode().hex()], input=player_id.encode(),
                          capture_output=True, check=True).stdout.hex()


LAST_STAMP = [0]


def signature(player_id, stamp=None):
    """The kit's proof headers; fresh ones made in one second are a second apart."""
    if stamp is None:
        stamp = max(int(time.time()), LAST_STAMP[0] + 1)
        LAST_STAMP[0] = stamp
    digest = hmac.new(KIT_KEY.encode(), ("%s\n%d" % (player_id, stamp)).encode(), hashlib.sha256).hexdigest()
    return {"kv2gcsignature": digest, "kv2gctimestamp": str(stamp)}


class Server:
    """kv2server.py in a child process; its log in a file."""

    def __init__(self, *arguments, db=":memory:"):
        self.log_file = tempfile.TemporaryFile(mode="w+")
        environment = dict(os.environ, KV2_GAMEKIT_KEY=KIT_KEY, KV2_GAMECENTER_KEY=CIPHER_KEY,
                           KV2_GAMECENTER_VECTOR=CIPHER_VECTOR)
        self.process = subprocess.Popen(
            [sys.executable, SCRIPT, "--cert", os.path.join(CERTIFICATES.name, "cert.pem"),
             "--key", os.path.join(CERTIFICATES.name, "key.pem"), "--db", db, "--watch-pid", str(os.getpid())]
            + list(arguments), stdout=subprocess.PIPE, stderr=self.log_file, env=environment, text=True)
        line = self.process.stdout.readline()
        self.port = int(line.rsplit(":", 1)[1])
        self.context = ssl._create_unverified_context()

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait()
        self.process.stdout.close()
        self.log_file.close()

    def log(self):
        self.log_file.seek(0)
        return self.log_file.read()

    def connect(self):
        return http.client.HTTPSConnection("127.0.0.1", self.port, context=self.context, timeout=60)

    def call(self, method, path, body=None, headers=None, connection=None):
        """The status and the parsed answer (None when it is no JSON)."""
        own = connection is None
        connection = connection or self.connect()
        data = body if isinstance(body, (bytes, str)) or body is None else json.dumps(body)
        if isinstance(data, str):
            data = data.encode("utf-8")
        try:
            connection.request(method, path, body=data, headers=dict(HEADERS, **(headers or {})))
            answer = connection.getresponse()
            raw = answer.read()
        finally:
            if own:
                connection.close()
        try:
            return answer.status, json.loads(raw)
        except ValueError:
            return answer.status, None

    def log_in(self, player_id, enciphered=None, proof=None):
        """The answer of a games-service log-in."""
        record = {"UserData": {"GameCenterID": enciphered or encipher(player_id), "Name": player_id}}
        return self.call("POST", "/v1/user", record, proof or signature(player_id))

    def player(self, player_id):
        """(user id, session headers) of a player logged in."""
        status, answer = self.log_in(player_id)
        assert status == 200, (status, answer)
        return answer["UserData"]["UserID"], {"kv2session": answer["SessionToken"]}


class ServerTest(unittest.TestCase):
    arguments = ()

    def setUp(self):
        self.server = Server(*self.arguments)

    def tearDown(self):
        self.server.stop()


class LogInTest(ServerTest):
    def test_a_proof_that_does_not_hold_answers_403_at_once(self):
        proof = signature("G:ann")
        big = "ab" * (64 * 1024)  # 128 KiB of hex
        cases = [
            ("a 128 KiB id", {"GameCenterID": big}, proof),
            ("a 4 MiB id", {"GameCenterID": "ab" * (2 * 1024 * 1024 - 64)}, proof),
            ("an id one block past a player id's length", {"GameCenterID": encipher("G:" + "1" * 140)},
             signature("G:" + "1" * 140)),
            ("a non-ASCII signature", {"GameCenterID": encipher("G:ann")},
             {"kv2gcsignature": "\u00e9" * 64, "kv2gctimestamp": proof["kv2gctimestamp"]}),
            ("non-ASCII digits in the time stamp", {"GameCenterID": encipher("G:ann")},
             {"kv2gcsignature": proof["kv2gcsignature"], "kv2gctimestamp": "\u0661\u0662"}),
        ]
        for name, record, headers in cases:
            with self.subTest(name):
                start = time.monotonic()
                encoded = {key: value.encode("utf-8").decode("latin-1") for key, value in headers.items()}
                status, answer = self.server.call("POST", "/v1/user", {"UserData": record}, encoded)
                self.assertEqual((status, answer), (403, {"code": 403}))
                self.assertLess(time.monotonic() - start, 2.0)
        self.assertNotIn("failed", self.server.log())

    def test_one_player_id_is_one_user_however_its_cipher_text_is_written(self):
        user, _ = self.server.player("G:bo")
        enciphered = encipher("G:bo")
        spaced = " ".join(enciphered[i:i + 2] for i in range(0, len(enciphered), 2))
        for name, text in (("upper-case hex", enciphered.upper()), ("spaces between the bytes", spaced)):
            with self.subTest(name):
                status, answer = self.server.log_in("G:bo", text)
                self.assertEqual(status, 200)
                self.assertEqual(answer["UserData"]["UserID"], user)
                self.assertEqual(answer["UserData"]["GameCenterID"], enciphered)
        # A friends' lookup finds the player by any writing of the id.
        _, session = self.server.player("G:cy")
        status, answer = self.server.call("POST", "/v1/user/getfrienddata",
                                          {"Friends": [{"GameCenterID": enciphered.upper()}]}, session)
        self.assertEqual([f["UserID"] for f in answer["Friends"]], [user])

    def test_a_signature_proves_one_log_in(self):
        proof = signature("G:di")
        self.assertEqual(self.server.log_in("G:di", proof=proof)[0], 200)
        self.assertEqual(self.server.log_in("G:di", proof=proof), (403, {"code": 403}), "a replay")
        upper = dict(proof, kv2gcsignature=proof["kv2gcsignature"].upper())
        self.assertEqual(self.server.log_in("G:di", proof=upper)[0], 403, "the same signature in capitals")
        self.assertEqual(self.server.log_in("G:di")[0], 200, "a fresh signature")


class SessionLifetimeTest(ServerTest):
    arguments = ("--session-lifetime", "2")

    def test_an_expired_session_answers_403_until_the_player_logs_in_again(self):
        user, session = self.server.player("G:ed")
        body = {"UserData": {"UserID": user}}
        self.assertEqual(self.server.call("POST", "/v1/user/getpresents", body, session)[0], 200)
        time.sleep(2.5)
        self.assertEqual(self.server.call("POST", "/v1/user/getpresents", body, session), (403, {"code": 403}))
        again, session = self.server.player("G:ed")
        self.assertEqual(again, user)
        self.assertEqual(self.server.call("POST", "/v1/user/getpresents", body, session)[0], 200)


def kingdom(user, **members):
    record = {"UserID": user, "Name": "Ann", "IsMale": False, "Score": 10, "Level": 3, "KingdomLevel": 2,
              "VillagesCount": 1, "BuildingsCount": 4, "WorkersCount": 2, "GoldCount": 500, "RunesCount": 7,
              "ResourcesCount": 9, "ToolsCount": 1, "PlayerNicknameID": -1, "KingdomName": "North",
              "CrestDescription": ["a", "b", "c"], "Puzzles": [1, 2], "Achievements": [3],
              "Collections": [{"CollectionID": 1, "Items": [1, 0, 1, 0, 0]}],
              "Badges": [{"BadgeID": 2, "Progress": 5}]}
    record.update(members)
    return {"KingdomData": record}


def nested(depth):
    """JSON text of arrays nested `depth` deep: deeper than Python's own JSON can build."""
    return "[" * depth + "]" * depth


def with_raw(body, key, raw):
    """The JSON text of a kingdom body whose member `key` is the JSON text `raw`."""
    record = dict(body["KingdomData"])
    record.pop(key, None)
    return '{"KingdomData": %s, "%s": %s}}' % (json.dumps(record)[:-1], key, raw)


class KingdomRecordTest(ServerTest):
    def setUp(self):
        super().setUp()
        self.user, self.session = self.server.player("G:ann")
        self.reader, self.reader_session = self.server.player("G:bo")

    def leaderboard(self):
        status, answer = self.server.call("POST", "/v1/users/friends/getkingdomdata",
                                          {"Friends": [{"UserID": self.user}]}, self.reader_session)
        self.assertEqual(status, 200)
        return answer["LeaderboardData"]

    def test_a_record_keeps_its_known_members_in_order_or_is_refused(self):
        good = kingdom(self.user)
        sent = with_raw(good, "Extra", '{"deep": %s}' % nested(900))
        self.assertEqual(self.server.call("POST", "/v1/kingdom", sent, self.session)[0], 200)
        expected = dict(good["KingdomData"])
        self.assertEqual(self.leaderboard(), [expected], "unknown members are left out")
        self.assertEqual(list(self.leaderboard()[0]), list(kingdom("x")["KingdomData"]), "in the record's order")

        cases = [
            ("a list nested 980 deep", ("Puzzles", nested(980))),
            ("a collection nested in its items", ("Collections", '[{"CollectionID": 1, "Items": %s}]' % nested(65))),
            ("a count beyond 32 bits", {"Score": 2 ** 31}),
            ("a count below -1", {"GoldCount": -5}),
            ("a fraction", {"Level": 2.5}),
            ("a text for a count", {"Score": "10"}),
            ("a truth value for a count", {"Score": True}),
            ("a count for a truth value", {"IsMale": 1}),
            ("a number for a text", {"Name": 5}),
            ("a name of 300 characters", {"KingdomName": "x" * 300}),
            ("too many puzzles", {"Puzzles": list(range(1025))}),
            ("a text among the puzzles", {"Puzzles": [1, "2"]}),
            ("a badge that is no object", {"Badges": [3]}),
            ("a record past 16 KiB", {"Puzzles": list(range(10 ** 6, 10 ** 6 + 1024)),
                                      "Achievements": list(range(10 ** 6, 10 ** 6 + 1024))}),
            ("a record of 2 MiB", {"CrestDescription": ["x" * 200] * 8,
                                   "Collections": [{"CollectionID": 2 ** 31 - 1, "Items": [2 ** 31 - 1] * 64}] * 256}),
        ]
        for name, members in cases:
            with self.subTest(name):
                body = with_raw(kingdom(self.user), *members) if isinstance(members, tuple) else \
                    kingdom(self.user, **members)
                self.assertEqual(self.server.call("POST", "/v1/kingdom", body, self.session), (400, {"code": 400}))
        self.assertEqual(self.leaderboard(), [expected], "a refused record changes nothing")

    def test_a_stored_record_that_breaks_the_rules_is_left_out_of_every_answer(self):
        with tempfile.TemporaryDirectory() as directory:
            path = os.path.join(directory, "state.db")
            self.server.stop()
            self.server = Server(db=path)
            owner, owner_session = self.server.player("G:owner")
            reader, reader_session = self.server.player("G:reader")
            quest = self.server.call("POST", "/v1/quest/start", {"UserID": owner, "QuestDefinitionID": 101},
                                     owner_session)[1]["QuestID"]
            self.server.stop()
            # As a server from before the rules stored it.
            db = sqlite3.connect(path)
            db.execute("INSERT INTO kingdoms (user_id, record) VALUES (?, ?)",
                       (owner, '{"UserID": "%s", "Deep": %s, "Score": %d}' % (owner, nested(980), 2 ** 40)))
            db.commit()
            db.close()
            self.server = Server(db=path)
            _, reader_session = self.server.player("G:reader")
            status, answer = self.server.call("POST", "/v1/users/friends/getkingdomdata",
                                              {"Friends": [{"UserID": owner}]}, reader_session)
            self.assertEqual((status, answer["LeaderboardData"]), (200, []))
            status, answer = self.server.call("POST", "/v1/quest/started-by-friends",
                                              {"Friends": [{"UserID": owner}]}, reader_session)
            self.assertEqual(status, 200)
            self.assertEqual(answer["QuestsData"][0]["QuestID"], quest)
            self.assertEqual(answer["QuestsData"][0]["Participants"][0]["KingdomData"], {"UserID": owner})
            self.assertIn("the stored kingdom record of %s breaks the record's rules" % owner, self.server.log())


class FriendLookupTest(ServerTest):
    def test_each_id_counts_once_and_answers_stay_inside_the_clients_cap(self):
        user, session = self.server.player("G:ann")
        full = kingdom(user, Puzzles=list(range(10 ** 8, 10 ** 8 + 1000)))
        self.assertEqual(self.server.call("POST", "/v1/kingdom", full, session)[0], 200)
        repeated = {"Friends": [{"UserID": user}] * 3000}  # about 60 KB of one id
        start = time.monotonic()
        status, answer = self.server.call("POST", "/v1/users/friends/getkingdomdata", repeated, session)
        self.assertEqual((status, len(answer["LeaderboardData"])), (200, 1))
        self.assertLess(time.monotonic() - start, 2.0)
        status, answer = self.server.call("POST", "/v1/user/getfrienddata",
                                          {"Friends": [{"GameCenterID": encipher("G:ann")}] * 3000}, session)
        self.assertEqual((status, len(answer["Friends"])), (200, 1))

        # Many players with full records: the answer stops well inside 2 MiB.
        friends = []
        for index in range(110):
            friend, friend_session = self.server.player("G:f%d" % index)
            record = kingdom(friend, Puzzles=list(range(10 ** 9, 10 ** 9 + 1024)))
            self.assertEqual(self.server.call("POST", "/v1/kingdom", record, friend_session)[0], 200)
            friends.append({"UserID": friend})
        connection = self.server.connect()
        connection.request("POST", "/v1/users/friends/getkingdomdata", body=json.dumps({"Friends": friends}),
                           headers=dict(HEADERS, **session))
        raw = connection.getresponse().read()
        connection.close()
        self.assertLessEqual(len(raw), kv2server.ANSWER_BUDGET + 1024)
        self.assertLess(len(json.loads(raw)["LeaderboardData"]), 110)
        self.assertIn("the later records are left out", self.server.log())


class QuestRulesTest(ServerTest):
    """Quest 101's goal is 500."""

    def setUp(self):
        super().setUp()
        self.players = {name: self.server.player("G:" + name) for name in ("owner", "j1", "j2", "j3", "j4", "out")}

    def call(self, path, name, quest, **more):
        user, session = self.players[name]
        return self.server.call("POST", path, dict({"UserID": user, "QuestID": quest}, **more), session)[0]

    def start(self, joiners):
        user, session = self.players["owner"]
        quest = self.server.call("POST", "/v1/quest/start", {"UserID": user, "QuestDefinitionID": 101},
                                 session)[1]["QuestID"]
        for name in joiners:
            self.assertEqual(self.call("/v1/quest/join", name, quest), 200)
        return quest

    def state(self, quest):
        user, session = self.players["owner"]
        answer = self.server.call("POST", "/v1/quest/started-by-friends", {"Friends": [{"UserID": user}]},
                                  session)[1]["QuestsData"]
        found = [q for q in answer if q["QuestID"] == quest][0]
        return found["QuestState"], [p["UserID"] for p in found["Participants"]]

    def test_the_server_judges_each_step_by_its_own_figures(self):
        progress = "/v1/quest/update-progress"
        cases = [
            # (name, joiners, steps: (path, who, progress or None, status), final state)
            ("a joiner cannot finish a quest short of its goal", ["j1"],
             [(progress, "j1", 499, 200), ("/v1/quest/finish", "j1", None, 409),
              ("/v1/quest/finish", "owner", None, 409)], 1),
            ("the participants' sum reaches the goal", ["j1", "j2"],
             [(progress, "j1", 200, 200), (progress, "j2", 200, 200), ("/v1/quest/finish", "j2", None, 409),
              (progress, "owner", 100, 200), ("/v1/quest/finish", "j2", None, 200),
              ("/v1/quest/finish", "owner", None, 200)], 2),
            ("five have played: the quest ends short of its goal", ["j1", "j2", "j3", "j4"],
             [(progress, name, 1, 200) for name in ("owner", "j1", "j2", "j3")]
             + [("/v1/quest/finish", "j1", None, 409), (progress, "j4", 0, 200),
                ("/v1/quest/finish", "j1", None, 200)], 2),
            ("a joiner's give-up leaves the quest to the others", ["j1", "j2"],
             [("/v1/quest/abandon", "j1", None, 200), ("/v1/quest/abandon", "j1", None, 404),
              (progress, "j1", 5, 404), (progress, "j2", 5, 200)], 1),
            ("the owner abandons it for everyone", ["j1"],
             [("/v1/quest/abandon", "owner", None, 200), ("/v1/quest/finish", "j1", None, 409),
              (progress, "j1", 5, 409), ("/v1/quest/collect-reward", "j1", None, 409),
              ("/v1/quest/join", "j2", None, 409)], 3),
            ("an ended quest is never abandoned", ["j1"],
             [(progress, "owner", 500, 200), ("/v1/quest/finish", "j1", None, 200),
              ("/v1/quest/abandon", "j1", None, 409), ("/v1/quest/abandon", "owner", None, 409)], 2),
            ("a reward once from an ended quest", ["j1"],
             [("/v1/quest/collect-reward", "j1", None, 409), (progress, "j1", 500, 200),
              ("/v1/quest/finish", "owner", None, 200), ("/v1/quest/collect-reward", "j1", None, 200),
              ("/v1/quest/collect-reward", "j1", None, 409), ("/v1/quest/collect-reward", "owner", None, 200),
              ("/v1/quest/collect-reward", "out", None, 404)], 2),
        ]
        for name, joiners, steps, final in cases:
            with self.subTest(name):
                quest = self.start(joiners)
                for path, who, amount, status in steps:
                    more = {"QuestProgress": amount} if amount is not None else {}
                    self.assertEqual(self.call(path, who, quest, **more), status, (path, who, amount))
                self.assertEqual(self.state(quest)[0], final)

    def test_a_place_a_joiner_left_can_be_taken(self):
        quest = self.start(["j1", "j2", "j3", "j4"])
        self.assertEqual(self.call("/v1/quest/join", "out", quest), 409, "five take part")
        self.assertEqual(self.call("/v1/quest/abandon", "j2", quest), 200)
        self.assertEqual(self.call("/v1/quest/join", "out", quest), 200)
        ids = {name: user for name, (user, _) in self.players.items()}
        self.assertEqual(self.state(quest), (1, [ids[n] for n in ("owner", "j1", "j3", "j4", "out")]))


class PresentKeyTest(ServerTest):
    def test_a_key_answers_its_present_after_it_is_taken_and_makes_nothing_else(self):
        sender, sender_session = self.server.player("G:s")
        target, target_session = self.server.player("G:t")
        other, _ = self.server.player("G:o")
        keyed = dict(sender_session, kv2idempotency="send-1")

        def send(to, headers=keyed):
            return self.server.call("POST", "/v1/user/sendpresent",
                                    {"Present": {"SenderUserID": sender, "TargetUserID": to,
                                                 "AmbassadorReply": False}}, headers)

        status, first = send(target)
        self.assertEqual(status, 200)
        present = first["Present"]["PresentID"]
        self.assertEqual(self.server.call("DELETE", "/v1/user/present/" + present, None, target_session)[0], 200)
        status, replay = send(target)
        self.assertEqual((status, replay["Present"]["PresentID"]), (200, present))
        listed = self.server.call("POST", "/v1/user/getpresents", {"UserData": {"UserID": target}},
                                  target_session)[1]["Presents"]
        self.assertEqual(listed, [], "the replay made no second present")
        self.assertEqual(send(other), (409, {"code": 409}), "one key for another target")
        # The replays took no slot: the other four are still free.
        for index in range(4):
            self.assertEqual(send(target, dict(sender_session, kv2idempotency="k%d" % index))[0], 200)
        self.assertEqual(send(target, dict(sender_session, kv2idempotency="k9"))[0], 429)


class FaultTest(ServerTest):
    def test_a_fault_answers_500_and_is_logged_with_its_route_and_cause(self):
        with tempfile.TemporaryDirectory() as directory:
            path = os.path.join(directory, "state.db")
            self.server.stop()
            self.server = Server(db=path)
            user, session = self.server.player("G:ann")
            # The disk refuses the write, as a full one would.
            db = sqlite3.connect(path)
            db.execute("CREATE TRIGGER full BEFORE INSERT ON kingdoms BEGIN "
                       "SELECT RAISE(ABORT, 'database or disk is full'); END")
            db.commit()
            db.close()
            self.assertEqual(self.server.call("POST", "/v1/kingdom", kingdom(user), session), (500, {"code": 500}))
            log = self.server.log()
            self.assertIn("kv2server: POST /v1/kingdom failed: sqlite3.IntegrityError: database or disk is full", log)
            self.assertEqual(self.server.call("GET", "/v1/ping")[0], 200, "the server goes on")

    def test_the_listen_backlog_is_the_systems_maximum(self):
        self.assertEqual(kv2server.Server.request_queue_size, socket.SOMAXCONN)
        try:
            listing = subprocess.run(["ss", "-ltnH", "sport = :%d" % self.server.port], capture_output=True,
                                     text=True).stdout.split()
        except OSError:
            self.skipTest("no ss to read the listening socket")
        # State, Recv-Q, Send-Q: a listening socket's Send-Q is its backlog.
        with open("/proc/sys/net/core/somaxconn") as limit:
            system = int(limit.read())
        self.assertEqual(int(listing[2]), min(socket.SOMAXCONN, system))


class LoadTest(ServerTest):
    """20 honest clients keep their usual answer times while a hostile one sends large ids and
    deep records. Times are compared to a baseline of the same run."""

    HONEST = 20

    def honest_round(self, seconds, stop_at=None):
        """The answer times of the honest clients over `seconds`."""
        times, lock = [], threading.Lock()
        deadline = time.monotonic() + seconds

        def client(index):
            user, session = self.sessions[index]
            connection = self.server.connect()
            mine = []
            try:
                while time.monotonic() < deadline:
                    start = time.monotonic()
                    status, _ = self.server.call("POST", "/v1/users/friends/getkingdomdata",
                                                 {"Friends": [{"UserID": u} for u, _ in self.sessions[:5]]},
                                                 session, connection)
                    mine.append(time.monotonic() - start)
                    self.assertEqual(status, 200)
                    time.sleep(0.02)
            finally:
                connection.close()
            with lock:
                times.extend(mine)

        threads = [threading.Thread(target=client, args=(i,)) for i in range(self.HONEST)]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        return times

    def test_honest_clients_keep_their_answer_times_under_attack(self):
        self.sessions = [self.server.player("G:h%d" % i) for i in range(self.HONEST)]
        for user, session in self.sessions:
            self.server.call("POST", "/v1/kingdom", kingdom(user), session)
        hostile_user, hostile_session = self.server.player("G:hostile")
        baseline = self.honest_round(1.5)

        stop = threading.Event()
        hostile_times = []
        large_id = {"UserData": {"GameCenterID": "ab" * (64 * 1024)}}
        deep = with_raw(kingdom(hostile_user), "Puzzles", nested(980))
        deep_unknown = with_raw(kingdom(hostile_user), "Extra", nested(980))

        def hostile():
            connection = self.server.connect()
            while not stop.is_set():
                for body in (large_id, deep, deep_unknown):
                    path = "/v1/user" if body is large_id else "/v1/kingdom"
                    start = time.monotonic()
                    try:
                        self.server.call("POST", path, body, dict(signature("G:x"), **hostile_session), connection)
                    except (OSError, http.client.HTTPException):
                        connection.close()
                        connection = self.server.connect()
                    hostile_times.append(time.monotonic() - start)
            connection.close()

        attackers = [threading.Thread(target=hostile) for _ in range(2)]
        for thread in attackers:
            thread.start()
        attacked = self.honest_round(2.0)
        stop.set()
        for thread in attackers:
            thread.join()

        def p95(values):
            return statistics.quantiles(values, n=20)[-1]

        report = ("honest answers: baseline median %.1f ms p95 %.1f ms (%d); under attack median %.1f ms "
                  "p95 %.1f ms (%d); hostile requests %d, slowest %.1f ms"
                  % (statistics.median(baseline) * 1e3, p95(baseline) * 1e3, len(baseline),
                     statistics.median(attacked) * 1e3, p95(attacked) * 1e3, len(attacked), len(hostile_times),
                     max(hostile_times) * 1e3))
        print("\n" + report, file=sys.stderr)
        self.assertGreater(len(hostile_times), 10, report)
        # Generous: a loaded machine slows everything, and the hostile client takes its share.
        self.assertLess(p95(attacked), max(5 * p95(baseline), 0.25), report)
        self.assertLess(max(attacked), max(10 * p95(baseline), 1.0), report)


if __name__ == "__main__":
    unittest.main()
