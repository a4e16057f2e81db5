-- The local game server's state: one database, written in one transaction per request.
CREATE TABLE IF NOT EXISTS users (
    user_id         TEXT PRIMARY KEY,
    facebook_id     TEXT NOT NULL DEFAULT '',
    game_center_id  TEXT NOT NULL DEFAULT '',
    google_games_id TEXT NOT NULL DEFAULT '',
    name            TEXT NOT NULL DEFAULT '',
    token           TEXT NOT NULL DEFAULT '',
    app_version     TEXT NOT NULL DEFAULT ''
);
-- A social identity belongs to one user at most: the server adds a unique index per identity
-- column (users_facebook_unique and its kin) where the data allows it.

-- The session each log-in issues; a new log-in replaces the user's earlier one. A session proves
-- nothing once the server's session lifetime has passed since created_at.
CREATE TABLE IF NOT EXISTS sessions (
    token      TEXT PRIMARY KEY,
    user_id    TEXT NOT NULL UNIQUE REFERENCES users (user_id),
    created_at INTEGER NOT NULL DEFAULT 0
);

-- Each games-service signature a log-in was granted with, while its time stamp is recent enough
-- to be accepted: a signature proves one log-in only.
CREATE TABLE IF NOT EXISTS used_signatures (
    signature TEXT PRIMARY KEY,
    stamp     INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS used_signatures_stamp ON used_signatures (stamp);

-- The last kingdom record each user sent, as the JSON text it came in.
CREATE TABLE IF NOT EXISTS kingdoms (
    user_id TEXT PRIMARY KEY REFERENCES users (user_id),
    record  TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS presents (
    present_id       TEXT PRIMARY KEY,
    sender_user_id   TEXT NOT NULL,
    target_user_id   TEXT NOT NULL,
    ambassador_reply INTEGER NOT NULL DEFAULT 0,
    sent_at          INTEGER NOT NULL,
    -- The key of a send from before the keys were kept in sent_keys; empty for later ones.
    idempotency_key  TEXT
);
CREATE INDEX IF NOT EXISTS presents_target ON presents (target_user_id);

-- The present each idempotency key made, kept after the present is taken: a replay of the send
-- answers it again, and the key never makes a present for another target.
CREATE TABLE IF NOT EXISTS sent_keys (
    sender_user_id   TEXT NOT NULL,
    idempotency_key  TEXT NOT NULL,
    present_id       TEXT NOT NULL,
    target_user_id   TEXT NOT NULL,
    ambassador_reply INTEGER NOT NULL,
    sent_at          INTEGER NOT NULL,
    PRIMARY KEY (sender_user_id, idempotency_key)
);
CREATE INDEX IF NOT EXISTS sent_keys_sent_at ON sent_keys (sent_at);

-- Each present slot a sender took, until it comes back; kept apart from the presents, which go
-- when received.
CREATE TABLE IF NOT EXISTS present_slots (
    sender_user_id TEXT NOT NULL,
    slot_end       INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS present_slots_sender ON present_slots (sender_user_id);

-- State 1 running, 2 ended, 3 abandoned; a state only moves forward, from 1.
CREATE TABLE IF NOT EXISTS quests (
    quest_id            TEXT PRIMARY KEY,
    quest_definition_id INTEGER NOT NULL,
    quest_state         INTEGER NOT NULL DEFAULT 1,
    owner_user_id       TEXT NOT NULL,
    started_at          INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS quests_owner ON quests (owner_user_id);

CREATE TABLE IF NOT EXISTS participants (
    quest_id         TEXT NOT NULL REFERENCES quests (quest_id),
    user_id          TEXT NOT NULL,
    position         INTEGER NOT NULL,
    is_owner         INTEGER NOT NULL DEFAULT 0,
    quest_progress   INTEGER NOT NULL DEFAULT 0,
    progress_updated INTEGER NOT NULL DEFAULT 0,
    reward_collected INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (quest_id, user_id)
);

-- Each quest definition's goal, seeded at every start from the game's content: a participant's
-- progress is checked against it, never against what a client says.
CREATE TABLE IF NOT EXISTS quest_goals (
    quest_definition_id INTEGER PRIMARY KEY,
    goal                INTEGER NOT NULL
);
