/*
 * Tests the HTTP client of the game server over a real local connection: what each query sends,
 * what its callback receives, and how requests in flight are counted. Settings, bundle and
 * configuration are prepared first, then manager() creates the client, a query is made, and frames
 * of the test's own scheduler deliver the answer into an Outcome. The checks then compare that
 * outcome with the requests the server recorded. A callback can end in three ways, which the tests
 * keep apart: an answer with a code, a null, or no call at all.
 */
#include "Config/Config.h"
#include "Foundation/LifecycleLog.h"
#include "Online/ServerKingdomData.h"
#include "Online/ServerManager.h"
#include "Online/ServerResponseData.h"

#include "base/Log.h"
#include "base/Scheduler.h"
#include "data/FileUtils.h"
#include "network/HttpClient.h"
#include "platform/FileUtilsApple.h"
#include "support/GameServer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using testsupport::GameServer;
using testsupport::LoggedRequest;

namespace {

// The log sink is a plain function without state of its own, so the lines it keeps live in this
// static list. SetUp empties it, because it outlasts a single test.
std::vector<std::string>& logLines()
{
    static std::vector<std::string> lines;
    return lines;
}

void keepLine(const char* text)
{
    // One trailing newline is removed, so logged() can compare whole lines with the expected text.
    std::string line(text);
    if (!line.empty() && line.back() == '\n')
        line.pop_back();
    logLines().push_back(line);
}

// What a callback saw: whether it was called, and with an answer or null.
struct Outcome
{
    // A count and not a flag, so that a callback called twice is noticed. The code stays -1 until
    // an answer arrives.
    int calls = 0;
    bool answered = false;
    std::int32_t code = -1;
    std::uint64_t timestamp = 0;
    std::string userId;
};

// The client over a local game server; the bundle says version 2.0 (15).
class ServerManagerTest : public testsupport::GameServerSuite
{
protected:
    void SetUp() override
    {
        GameServerSuite::SetUp();
        // A failed assertion in the base SetUp returns from that function only, so the failure is
        // checked here before its server is used.
        if (HasFatalFailure())
            return;
        engine::FileUtils::destroyInstance();
        engine::FileUtilsApple::getInstance()->setBundlePath(mBundle.path());
        // These two values reappear in the requests: version 2.0 and build 15 become "v. 2.0 (15)"
        // in the header and "iOS v. 2.0 (15)" in the bodies.
        mBundle.write("Info.plist", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                    "<key>CFBundleShortVersionString</key><string>2.0</string>"
                                    "<key>CFBundleVersion</key><string>15</string></dict></plist>\n");
        spServer->pointSettingsAtIt();
        logLines().clear();
        engine::setLogSink(keepLine);
    }

    void TearDown() override
    {
        // The client goes before the HTTP client it sends through. Both are gone before the
        // fixture's members are destroyed, since the HTTP client was given the address of
        // mScheduler. The environment variables are removed so that the next test does not inherit
        // this address.
        ServerManager::destroyInstance();
        engine::network::HttpClient::destroyInstance();
        engine::setLogSink(nullptr);
        ::unsetenv("KV2_SERVER_URL");
        ::unsetenv("KV2_CA_FILE");
        Config::Destroy();
        engine::FileUtils::destroyInstance();
    }

    // Made after the settings are in place; the HTTP client answers through the test's scheduler.
    ServerManager* manager()
    {
        engine::network::HttpClient::getInstance()->setScheduler(&mScheduler);
        return ServerManager::getInstance();
    }

    ServerManager::ResponseCallback record(Outcome& outcome)
    {
        // The outcome is captured by reference and must outlive the request. The values are copied
        // out during the call, so no test keeps the answer's pointer.
        return [&outcome](const ServerResponseData* answer) {
            ++outcome.calls;
            outcome.answered = answer != nullptr;
            if (answer != nullptr)
            {
                outcome.code = answer->code;
                outcome.timestamp = answer->timestamp;
                // An answer need not carry a user; the id then stays empty.
                if (answer->UserData)
                    outcome.userId = answer->UserData->UserID;
            }
        };
    }

    // Runs frames until `done` holds or ten seconds passed.
    bool runUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < deadline)
        {
            // Each frame counts as 1/60 s for the scheduler but takes only about 2 ms of real
            // time. Scheduled time thus runs ahead of the network, and the ten second limit is
            // measured on the real clock.
            mScheduler.update(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Asked once more, so that a condition met by the last frame before the deadline still
        // counts.
        return done();
    }

    bool wait(const Outcome& outcome) { return runUntil([&outcome] { return outcome.calls > 0; }); }

    // A short while of frames, for what must not happen.
    void idle()
    {
        // 100 rounds of at least 3 ms are 300 ms or more of real time, in which about 1.7 s pass
        // for the scheduler.
        for (int i = 0; i < 100; ++i)
        {
            mScheduler.update(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
    }

    static bool logged(const std::string& line)
    {
        // The whole line must match; a line that merely contains the text does not count.
        for (const std::string& text : logLines())
            if (text == line)
                return true;
        return false;
    }

    static std::vector<std::string> ownHeaders(const LoggedRequest& request)
    {
        std::vector<std::string> own;
        // Accepts three spellings of the prefix and keeps the order of the request, on which the
        // comparisons in the tests rely.
        for (const std::string& line : request.headers)
            if (line.rfind("kv2", 0) == 0 || line.rfind("Kv2", 0) == 0 || line.rfind("KV2", 0) == 0)
                own.push_back(line);
        return own;
    }

    testsupport::TempDir mBundle;
    engine::Scheduler mScheduler;
};


// The exact body for the kingdom filled in by the first test. Numbers that the test leaves unset
// are sent as -1 and an empty list is sent as [], so the members are present even without a value.
const char* const kKingdomBody = R"({
    "KingdomData": {
        "UserID": "u1",
        "Name": "Ann",
        "IsMale": false,
        "Score": 5,
        "Level": -1,
        "KingdomLevel": -1,
        "VillagesCount": -1,
        "BuildingsCount": -1,
        "WorkersCount": -1,
        "GoldCount": -1,
        "RunesCount": -1,
        "ResourcesCount": -1,
        "ToolsCount": -1,
        "PlayerNicknameID": -1,
        "KingdomName": "K",
        "CrestDescription": [
            "1",
            "c",
            "2"
        ],
        "Puzzles": [
            3
        ],
        "Achievements": [],
        "Collections": [
            {
                "CollectionID": 4,
                "Items": [
                    1,
                    0
                ]
            }
        ],
        "Badges": [
            {
                "BadgeID": 7,
                "Progress": 9
            }
        ]
    }
})";

// Shared by the friends' kingdoms query and the query for quests started by friends, which send
// the same body to different paths.
const char* const kFriends = R"({
    "Friends": [
        {
            "UserID": "u1"
        },
        {
            "UserID": "u2"
        }
    ]
})";

// Shared by the abandon, join, finish and collect queries, which differ only in their path.
const char* const kQuestIds = R"({
    "UserID": "u1",
    "QuestID": "q1"
})";

} // namespace

TEST_F(ServerManagerTest, EveryQuerySendsItsRequest)
{
    ServerManager* server = manager();
    // The values must agree with kKingdomBody; a change to one needs the same change in the other.
    ServerKingdomData kingdom;
    kingdom.UserID = "u1";
    kingdom.Name = "Ann";
    kingdom.Score = 5;
    kingdom.KingdomName = "K";
    kingdom.CrestDescription = {"1", "c", "2"};
    kingdom.Puzzles = {3};
    kingdom.Collections.resize(1);
    kingdom.Collections[0].CollectionID = 4;
    kingdom.Collections[0].Items = {1, 0};
    kingdom.Badges.resize(1);
    kingdom.Badges[0].BadgeID = 7;
    kingdom.Badges[0].Progress = 9;

    struct Row
    {
        // The query takes the callback as its argument, so the loop can give each row an outcome
        // of its own. The lambdas refer to the local kingdom and client and must run within this
        // test.
        std::function<void(ServerManager::ResponseCallback)> query;
        const char* method;
        const char* path;
        std::string body;
    };
    // The first two rows go to the same path and show what is left out: with an empty token there
    // is no Device member, and the empty Game Center and Google ids are missing. The present's
    // empty id, in contrast, is still written.
    const std::vector<Row> rows = {
        {[&](auto cb) { server->queryCreateUserOrGetExisting("fb1", "gc1", "pg1", "Ann", "tok", cb); }, "POST", "/v1/user",
         "{\n    \"UserData\": {\n        \"FacebookID\": \"fb1\",\n        \"GameCenterID\": \"gc1\",\n"
         "        \"GoogleGamesID\": \"pg1\",\n        \"Name\": \"Ann\",\n        \"AppVersion\": \"iOS v. 2.0 (15)\",\n"
         "        \"Device\": {\n            \"OS\": \"iOS\",\n            \"Token\": \"tok\"\n        }\n    }\n}"},
        {[&](auto cb) { server->queryUpdateUserData("u1", "fb1", "", "", "Ann", "", cb); }, "POST", "/v1/user",
         "{\n    \"UserData\": {\n        \"UserID\": \"u1\",\n        \"FacebookID\": \"fb1\",\n        \"Name\": \"Ann\",\n"
         "        \"AppVersion\": \"iOS v. 2.0 (15)\"\n    }\n}"},
        {[&](auto cb) { server->queryUpdateKingdomData(kingdom, cb); }, "POST", "/v1/kingdom", kKingdomBody},
        {[&](auto cb) { server->queryGetFriendsKingdomData({"u1", "u2"}, cb); }, "POST",
         "/v1/users/friends/getkingdomdata", kFriends},
        {[&](auto cb) { server->querySendPresent("u1", "u2", false, cb); }, "POST", "/v1/user/sendpresent",
         "{\n    \"Present\": {\n        \"PresentID\": \"\",\n        \"SenderUserID\": \"u1\",\n"
         "        \"TargetUserID\": \"u2\",\n        \"AmbassadorReply\": false\n    }\n}"},
        {[&](auto cb) { server->queryGetPresents("u2", cb); }, "POST", "/v1/user/getpresents",
         "{\n    \"UserData\": {\n        \"UserID\": \"u2\",\n        \"AppVersion\": \"iOS v. 2.0 (15)\"\n    }\n}"},
        {[&](auto cb) { server->queryReceivePresent("abc", cb); }, "DELETE", "/v1/user/present/abc", ""},
        {[&](auto cb) { server->queryRewindPresentSlots("u1", cb); }, "POST", "/v1/debug/rewind-present-slots",
         "{\n    \"UserID\": \"u1\",\n    \"AppVersion\": \"iOS v. 2.0 (15)\"\n}"},
        {[&](auto cb) { server->queryGetFriendsIds({"f1", "f2"}, {"g1"}, {"p1"}, cb); }, "POST", "/v1/user/getfrienddata",
         "{\n    \"Friends\": [\n        {\n            \"FacebookID\": \"f1\"\n        },\n        {\n"
         "            \"FacebookID\": \"f2\"\n        },\n        {\n            \"GameCenterID\": \"g1\"\n        },\n"
         "        {\n            \"GoogleGamesID\": \"p1\"\n        }\n    ]\n}"},
        {[&](auto cb) { server->queryGetQuestsStartedByPlayer("u1", cb); }, "POST", "/v1/quest/started-by-player",
         "{\n    \"UserID\": \"u1\",\n    \"AppVersion\": \"iOS v. 2.0 (15)\"\n}"},
        {[&](auto cb) { server->queryGetQuestsStartedByFriends({"u1", "u2"}, cb); }, "POST",
         "/v1/quest/started-by-friends", kFriends},
        {[&](auto cb) { server->queryStartQuest("u1", 4, cb); }, "POST", "/v1/quest/start",
         "{\n    \"UserID\": \"u1\",\n    \"QuestDefinitionID\": 4\n}"},
        {[&](auto cb) { server->queryUpdateQuestProgress("u1", "q1", 30, cb); }, "POST", "/v1/quest/update-progress",
         "{\n    \"UserID\": \"u1\",\n    \"QuestID\": \"q1\",\n    \"QuestProgress\": 30\n}"},
        {[&](auto cb) { server->queryAbandonQuest("u1", "q1", cb); }, "POST", "/v1/quest/abandon", kQuestIds},
        {[&](auto cb) { server->queryJoinQuest("u1", "q1", cb); }, "POST", "/v1/quest/join", kQuestIds},
        {[&](auto cb) { server->queryFinishQuest("u1", "q1", cb); }, "POST", "/v1/quest/finish", kQuestIds},
        {[&](auto cb) { server->queryCollectQuestReward("u1", "q1", cb); }, "POST", "/v1/quest/collect-reward", kQuestIds},
        {[&](auto cb) { server->queryPing(cb); }, "GET", "/v1/ping", ""},
    };

    for (const Row& row : rows)
    {
        Outcome outcome;
        row.query(record(outcome));
        // Waiting for each answer before the next query keeps the server's list in the order of
        // the rows, so the second loop can compare them by index.
        ASSERT_TRUE(wait(outcome)) << row.path;
        EXPECT_TRUE(outcome.answered) << row.path; // every answer carries a JSON code
    }
    const std::vector<LoggedRequest> requests = spServer->requests();
    // Stops the test before the loop if a request is missing or extra, since the indexes would no
    // longer match.
    ASSERT_EQ(requests.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        SCOPED_TRACE(rows[i].path);
        EXPECT_EQ(requests[i].method, rows[i].method);
        EXPECT_EQ(requests[i].path, rows[i].path);
        EXPECT_EQ(requests[i].body, rows[i].body);
        std::vector<std::string> own = ownHeaders(requests[i]);
        // A send carries its own key, 32 hexadecimal digits, different each time.
        if (std::string(rows[i].path) == "/v1/user/sendpresent")
        {
            // The key comes after the version and the platform. It is removed once checked, so
            // that the common comparison below holds for this row too.
            ASSERT_EQ(own.size(), 3u);
            EXPECT_EQ(own[2].rfind("kv2idempotency:", 0), 0u);
            // 15 characters for the prefix kv2idempotency: and 32 for the key, 47 in all.
            EXPECT_EQ(own[2].size(), 15u + 32u);
            own.pop_back();
        }
        EXPECT_EQ(own, (std::vector<std::string>{"kv2version:v. 2.0 (15)", "kv2platform:iOS"}));
    }
}

TEST_F(ServerManagerTest, ServerAnswersReachTheCallbacks)
{
    ServerManager* server = manager();
    Outcome ping;
    server->queryPing(record(ping));
    ASSERT_TRUE(wait(ping));
    EXPECT_EQ(ping.code, 200);
    EXPECT_GT(ping.timestamp, 1700000000u);

    // A social id without the network's proof makes no user.
    Outcome refused;
    // The outcome differs from a failed request: the callback gets an answer, and the refusal is
    // in its code.
    server->queryCreateUserOrGetExisting("fb-9", "", "", "Ann", "", record(refused));
    ASSERT_TRUE(wait(refused));
    EXPECT_TRUE(refused.answered);
    EXPECT_EQ(refused.code, 403);
    EXPECT_TRUE(refused.userId.empty());

    // A refusal with a JSON code is an answer (here: no session yet): the caller's test of the
    // code decides.
    Outcome missing;
    server->queryReceivePresent("no-such-present", record(missing));
    ASSERT_TRUE(wait(missing));
    EXPECT_TRUE(missing.answered);
    EXPECT_EQ(missing.code, 403);
}

TEST_F(ServerManagerTest, FailedAnswersGiveNull)
{
    struct Case
    {
        const char* name;
        const char* answer;
        // Set for the one case whose HTTP status is an error. Its body claims code 200, which
        // shows that the 503 decides and not the body. The other cases answer with status 200 or
        // with nothing.
        bool logsStatus;
    };
    const Case cases[] = {
        {"503 with a code", R"([{"status": 503, "body": "{\"code\": 200}"}])", true},
        {"HTML", R"([{"status": 200, "body": "<html><body>busy</body></html>", "contentType": "text/html"}])", false},
        {"JSON array", R"([{"status": 200, "body": "[{\"code\": 200}]"}])", false},
        {"no integer code", R"([{"status": 200, "body": "{\"code\": \"200\"}"}])", false},
        {"connection closed", R"([{"action": "close"}])", false},
        {"no answer", R"([{"action": "silent"}])", false},
    };
    ServerManager* server = manager();
    // The silent case ends through the read timeout. Two seconds keep it well inside the ten
    // seconds that the wait allows.
    engine::network::HttpClient::getInstance()->setTimeoutForRead(2);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so that a status line found below belongs to this case.
        logLines().clear();
        ASSERT_TRUE(spServer->script("GET", "/v1/ping", c.answer));
        Outcome outcome;
        server->queryPing(record(outcome));
        ASSERT_TRUE(wait(outcome));
        // A failure must be reported exactly once, and the count of current requests must return
        // to zero, or failed requests would pile up in it.
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_FALSE(outcome.answered);
        const std::string url = spServer->baseUrl() + "/v1/ping";
        if (c.logsStatus)
        {
            EXPECT_TRUE(logged("ServerManager::sendHttpRequest '" + url + "' request returned with HttpCode: 503."));
        }
        EXPECT_EQ(server->miCurrentRequests, 0);
    }
}

TEST_F(ServerManagerTest, StoppedServerGivesNull)
{
    // A server of the test's own, since it is stopped here and the shared one is left running.
    GameServer own;
    ASSERT_TRUE(own.isRunning());
    own.pointSettingsAtIt();
    // The client is created while the server still runs, so the failure met is a refused
    // connection and not a bad setting.
    ServerManager* server = manager();
    own.stop();
    Outcome outcome;
    server->queryPing(record(outcome));
    ASSERT_TRUE(wait(outcome));
    EXPECT_FALSE(outcome.answered);
}

TEST_F(ServerManagerTest, CertificateOfAnotherAuthorityIsRefused)
{
    GameServer impostor(true);
    // A server that is not running would give a null as well. With this check, the null and the
    // empty request list together show that the connection ended at the handshake.
    ASSERT_TRUE(impostor.isRunning());
    impostor.pointSettingsAtIt();
    ServerManager* server = manager();
    Outcome outcome;
    server->queryPing(record(outcome));
    ASSERT_TRUE(wait(outcome));
    EXPECT_FALSE(outcome.answered);
    EXPECT_TRUE(impostor.requests().empty()); // nothing got past the handshake
}

TEST_F(ServerManagerTest, DisabledClientAndSwitches)
{
    ServerManager* server = manager();
    // The flag of the client itself: a caller with a callback gets a null at once and no request
    // is made. The configuration switches further down behave differently and leave the callback
    // uncalled.
    server->mbEnabled = false;
    Outcome disabled;
    server->queryPing(record(disabled));
    EXPECT_EQ(disabled.calls, 1); // before the call returned
    EXPECT_FALSE(disabled.answered);
    EXPECT_EQ(server->miCurrentRequests, 0);
    server->queryFinishQuest("u1", "q1", nullptr); // nobody waits: sent anyway
    EXPECT_EQ(server->miCurrentRequests, 1);
    // The request without a callback still counts as current, so the counter is the one sign that
    // it has finished.
    ASSERT_TRUE(runUntil([server] { return server->miCurrentRequests == 0; }));
    server->mbEnabled = true;

    // The table holds its heading row alone and is written before the configuration is created.
    mBundle.write("Config/puzzle_def.csv", "id,kind,group\r\n");
    Config::Create();
    Config::GetInstance()->mbRoyalQuestsEnabled = false;
    Outcome join;
    Outcome present;
    server->queryJoinQuest("u1", "q1", record(join));
    // Sent with the quest switch off to show that the switch stops quest queries but not presents.
    server->querySendPresent("u1", "u2", false, record(present));
    ASSERT_TRUE(wait(present));
    // The present's answer proves that the client still works. The extra frames then give the join
    // callback time to be called by mistake.
    idle();
    EXPECT_EQ(join.calls, 0);

    Config::GetInstance()->mbServerEnabled = false;
    Outcome off;
    server->queryPing(record(off));
    // The lower call is tried as well, so the server switch must hold for a request that does not
    // come from one of the query methods.
    server->sendHttpRequest(server->getBaseUrl() + "/v1/ping", "", ServerManager::kGet, record(off));
    EXPECT_EQ(server->miCurrentRequests, 0);
    idle();
    EXPECT_EQ(off.calls, 0);

    const std::vector<LoggedRequest> requests = spServer->requests();
    // Of the queries made here two reached the server: the finish without a callback and the
    // present.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, "/v1/quest/finish");
    EXPECT_EQ(requests[1].path, "/v1/user/sendpresent");
}

TEST_F(ServerManagerTest, RequestsInFlightAreCounted)
{
    ServerManager* server = manager();
    // The script covers the first ping; the second gets the server's own answer. The delay of 0.2
    // s keeps both counted as current when the count of 2 is checked.
    ASSERT_TRUE(spServer->script("GET", "/v1/ping", R"([{"status": 503, "body": "{}", "delay": 0.2}])"));
    // Set to another value on purpose: sending a request puts the connect timeout to 15, whatever
    // it was before.
    engine::network::HttpClient::getInstance()->setTimeoutForConnect(3);
    Outcome failed;
    Outcome succeeded;
    server->queryPing(record(failed));
    EXPECT_EQ(engine::network::HttpClient::getInstance()->getTimeoutForConnect(), 15);
    server->queryPing(record(succeeded));
    EXPECT_EQ(server->miCurrentRequests, 2);
    ASSERT_TRUE(wait(failed));
    // The first answer is the late one, yet it is expected first, so the two requests must be
    // answered in the order they were made.
    EXPECT_EQ(server->miCurrentRequests, 1);
    ASSERT_TRUE(wait(succeeded));
    EXPECT_EQ(server->miCurrentRequests, 0);
    EXPECT_FALSE(failed.answered);
    EXPECT_TRUE(succeeded.answered);
}

TEST_F(ServerManagerTest, BadInputNeverShapesTheRequest)
{
    ServerManager* server = manager();
    Outcome noSender;
    Outcome noTarget;
    // A missing sender or target is refused before a request is built. The callback gets its null
    // before the call returns, so no frame runs before the checks.
    server->querySendPresent("", "u2", false, record(noSender));
    server->querySendPresent("u1", "", false, record(noTarget));
    EXPECT_EQ(noSender.calls, 1);
    EXPECT_FALSE(noSender.answered);
    EXPECT_EQ(noTarget.calls, 1);
    EXPECT_EQ(server->miCurrentRequests, 0);

    // The present id stays one path segment.
    Outcome received;
    // The slash becomes %2F and the question mark %3F. Unescaped, the slash would start another
    // path segment and the question mark a query string.
    server->queryReceivePresent("a/b?c", record(received));
    ASSERT_TRUE(wait(received));
    const std::vector<LoggedRequest> requests = spServer->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "DELETE");
    EXPECT_EQ(requests[0].path, "/v1/user/present/a%2Fb%3Fc");
    EXPECT_EQ(received.code, 403) << "no session";
}

TEST_F(ServerManagerTest, AddressThatIsNotHttpsIsRefused)
{
    // Takes the port of the running server, the text after the last colon, and puts it behind
    // plain http. The port is a live one, so the empty request list below shows that the client
    // did not try it.
    const std::string plain = "http://127.0.0.1:" + spServer->baseUrl().substr(spServer->baseUrl().rfind(':') + 1);
    ::setenv("KV2_SERVER_URL", plain.c_str(), 1);
    // Created after the variable is set, because the address is examined when the client is made;
    // the refusal is logged before the first query.
    ServerManager* server = manager();
    int refusals = 0;
    for (const std::string& line : logLines())
        refusals += line.find("ServerManager refuses the server address") != std::string::npos ? 1 : 0;
    // One line for the refused address, at creation; the queries that follow answer null without
    // waiting.
    EXPECT_EQ(refusals, 1);
    Outcome ping;
    Outcome user;
    server->queryPing(record(ping));
    server->queryGetPresents("u1", record(user));
    EXPECT_EQ(ping.calls, 1);
    EXPECT_FALSE(ping.answered);
    EXPECT_EQ(user.calls, 1);
    EXPECT_FALSE(user.answered);
    EXPECT_EQ(server->miCurrentRequests, 0);
    EXPECT_TRUE(spServer->requests().empty());
}

TEST_F(ServerManagerTest, DestroyedWithARequestInFlight)
{
    ServerManager* server = manager();
    // The answer is held back for 0.3 s, so the client is destroyed while the request is still
    // open.
    ASSERT_TRUE(spServer->script("GET", "/v1/ping", R"([{"status": 200, "body": "{\"code\": 200}", "delay": 0.3}])"));
    Outcome outcome;
    server->queryPing(record(outcome));
    ServerManager::destroyInstance();
    // Answers already on their way to the main thread are dropped too.
    idle();
    // One idle lasts at least 300 ms, about as long as the delayed answer. The second leaves time
    // for that answer to arrive and be dropped.
    idle();
    // Destruction drops the callback entirely; it does not even get a null.
    EXPECT_EQ(outcome.calls, 0);
    EXPECT_NE(std::find(LifecycleLog::Lines().begin(), LifecycleLog::Lines().end(), "ServerManager::destroyInstance"),
              LifecycleLog::Lines().end());
}

TEST_F(ServerManagerTest, OversizedAnswerFailsAsNull)
{
    ServerManager* server = manager();
    // The padding alone is 10 MiB and the JSON around it takes the body just above that. The body
    // is well formed and has code 200, so its size is the one reason for the null. The quotes are
    // escaped twice because the body is a JSON text inside the JSON of the script.
    const std::string big = "[{\"status\": 200, \"body\": \"{\\\"code\\\": 200, \\\"pad\\\": \\\"" +
                            std::string(10 * 1024 * 1024, 'a') + "\\\"}\"}]";
    ASSERT_TRUE(spServer->script("GET", "/v1/ping", big));
    Outcome outcome;
    server->queryPing(record(outcome));
    ASSERT_TRUE(wait(outcome));
    EXPECT_FALSE(outcome.answered);
}
