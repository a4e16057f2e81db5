/*
 * Drives the saved queue of quest queries end to end: a test makes queries through the data
 * manager, a local game server answers or fails them, and the checks compare the queue in memory,
 * the JSON text of the cache entry and the requests the server recorded. Waiting comes in two
 * kinds: runUntil gives real network answers time to arrive, while waitSeconds moves the frame
 * clock past the retry delay. Tests that swap the server or destroy the manager depend on order,
 * because the client is rebuilt after the address changes and the queue is restored when the
 * manager is constructed.
 */
#include "Game/Online/ServerDataFixture.h"

#include "Online/ServerResponseData.h"

#include <string>
#include <vector>

namespace {

const char* const kProgressPath = "/v1/quest/update-progress";
// A drained queue is still written out, so the entry ends as this text and not as the empty string
// it gives before the first change. The comparison is exact, indentation included.
const char* const kEmptyQueue = "{\n    \"QueuedQueriesCache\": []\n}";

} // namespace

// The saved queue of royal-quest steps.
class ServerDataQueueTest : public ServerDataFixture
{
protected:
    std::string entry() { return CloudSaveManager::GetInstance()->readCache(ServerDataManager::kCacheEntryName); }
    void writeEntry(const std::string& text)
    {
        CloudSaveManager::GetInstance()->writeCache(ServerDataManager::kCacheEntryName, text.c_str(),
                                                    static_cast<std::int64_t>(text.size()));
    }
    // The quest ids of the requests to `path`, in the order the server saw them.
    std::vector<std::string> questsSentTo(const std::string& path)
    {
        // This is a plain text search, not a JSON parse. In "QuestID": "q1" it finds the key, the
        // colon after it, the quote that opens the value and the quote that closes it, which
        // leaves q1. A body without the member adds "?", so the list still has one item per
        // request.
        std::vector<std::string> quests;
        for (const auto& request : requestsTo(path))
        {
            const std::size_t key = request.body.find("\"QuestID\"");
            const std::size_t open = key == std::string::npos ? key : request.body.find('"', request.body.find(':', key));
            const std::size_t close = open == std::string::npos ? open : request.body.find('"', open + 1);
            quests.push_back(close == std::string::npos ? "?" : request.body.substr(open + 1, close - open - 1));
        }
        return quests;
    }
    // The server goes away and comes back on a new address, as the device going offline and back.
    void goOffline() { spServer->stop(); }
    void comeBack()
    {
        // The order matters: the settings must hold the new address before the client is made
        // again, and the HTTP client gets the director's scheduler, which delivers its answers on
        // the frames the tests step.
        delete spServer;
        spServer = new testsupport::GameServer();
        // A failed assertion here leaves this helper but not the test that called it, so the test
        // goes on and fails at its later checks.
        ASSERT_TRUE(spServer->isRunning());
        spServer->pointSettingsAtIt();
        // Nothing is in flight here, so no answer is lost with the old client.
        ASSERT_FALSE(manager()->isQueryInFlight());
        ServerManager::destroyInstance();
        engine::network::HttpClient::getInstance()->setScheduler(engine::Director::getInstance()->getScheduler());
        ServerManager::getInstance();
    }
    // An action's first frame only starts it, so a wait begins with a short frame.
    void waitSeconds(float seconds)
    {
        support::stepFrame(1.0f / 60.0f);
        support::stepFrame(seconds);
    }
    void progress(const std::string& quest, std::int32_t amount = 1, ServerDataManager::QueryCallback callback = nullptr)
    {
        // The final true asks for the query to be queued. With false it would be sent once and not
        // kept.
        manager()->updateQuestProgress("me", quest, amount, std::move(callback), true);
    }
};

TEST_F(ServerDataQueueTest, QueriesMadeOfflineAreSentLaterInOrderEachAfterThePreviousAnswer)
{
    testsupport::LogRecorder log;
    goOffline();
    progress("q1");
    // Waiting for the retry means q1's attempt has already failed when q2 is appended. Without the
    // wait q2 would join behind a query in flight, no new send would start, and the count of three
    // failed attempts below would not be reached.
    ASSERT_TRUE(runUntil([this] { return manager()->isRetryPending(); }));
    progress("q2");
    ASSERT_TRUE(runUntil([this] { return manager()->isRetryPending(); }));
    progress("q3");
    ASSERT_TRUE(runUntil([this] { return manager()->isRetryPending(); }));
    EXPECT_EQ(log.count("ServerDataManager::refreshQueriesCache callback data=nullptr"), 3)
        << "each append sent the front again at once";
    EXPECT_EQ(manager()->getQueuedQueries().size(), 3u);

    comeBack();
    // The 601 s pass the 600 s retry delay in one step. That sends q1, and each answer then sends
    // the next query, so one elapsed delay is enough to drain the three.
    waitSeconds(601.0f);
    ASSERT_TRUE(runUntil([this] { return manager()->getQueuedQueries().empty(); }));
    EXPECT_EQ(questsSentTo(kProgressPath), (std::vector<std::string>{"q1", "q2", "q3"}));
    EXPECT_FALSE(manager()->isRetryPending());
    EXPECT_EQ(entry(), kEmptyQueue);
}

TEST_F(ServerDataQueueTest, AQueryMadeWhileAnotherIsInFlightIsWrittenAndSentAfterIt)
{
    // The answer comes 0.3 s late, so q1 is still unanswered when q2 is made and its entry is
    // checked.
    ASSERT_TRUE(spServer->script("POST", kProgressPath, R"([{"status": 200, "delay": 0.3, "body": "{\"code\": 200}"}])"));
    progress("q1");
    ASSERT_TRUE(manager()->isQueryInFlight());
    progress("q2", 5);
    // Read before another frame runs, so the text shows that the append itself writes the entry,
    // with q1 still waiting for its answer.
    EXPECT_NE(entry().find("\"QuestID\": \"q2\""), std::string::npos) << "written at once";
    EXPECT_NE(entry().find("\"QuestProgress\": 5"), std::string::npos);
    ASSERT_TRUE(runUntil([this] { return manager()->getQueuedQueries().empty(); }));
    EXPECT_EQ(questsSentTo(kProgressPath), (std::vector<std::string>{"q1", "q2"}));
}

TEST_F(ServerDataQueueTest, AFailedAttemptIsRetriedOnceAfter600SecondsOrAtOnceByTheNextAppend)
{
    // Status 0 scripts an attempt that ends without an answer. Two are scripted, for the first
    // send and for the retry; the third send gets the server's own answer.
    script("POST", kProgressPath, {{0, ""}, {0, ""}});
    progress("q1");
    ASSERT_TRUE(runUntil([this] { return manager()->isRetryPending(); }));
    EXPECT_EQ(manager()->getQueuedQueries().size(), 1u);
    // 598 s and the short first frame stay below 600 with some room for the frames of settle. The
    // further 3 s then cross the limit.
    waitSeconds(598.0f);
    settle();
    EXPECT_EQ(requestsTo(kProgressPath).size(), 1u) << "not before 600 s";
    support::stepFrame(3.0f);
    // Both conditions are needed: the server has the second request before the client learns that
    // it failed, and the retry is pending again only after that.
    ASSERT_TRUE(runUntil([this] { return requestsTo(kProgressPath).size() == 2 && manager()->isRetryPending(); }));

    // A minute into the second wait a new step sends the front again and the retry is gone.
    waitSeconds(60.0f);
    // The queue now holds the progress step and the finish step of q1. The append sends the front,
    // the progress step, which is why the progress path sees q1 a third time.
    manager()->finishQuest("me", "q1", nullptr, true);
    EXPECT_FALSE(manager()->isRetryPending());
    ASSERT_TRUE(runUntil([this] { return manager()->getQueuedQueries().empty(); }));
    EXPECT_EQ(questsSentTo(kProgressPath), (std::vector<std::string>{"q1", "q1", "q1"}));
    // Clears the recorded requests, so that anything seen after the 700 s can only come from a
    // retry that was left behind.
    ASSERT_TRUE(spServer->reset());
    waitSeconds(700.0f);
    settle();
    EXPECT_TRUE(spServer->requests().empty()) << "exactly one request at +600 s, none after";
}

TEST_F(ServerDataQueueTest, AServerErrorKeepsTheQueryAnErrorAnswerRemovesItAndTheCallbackHearsEveryAttempt)
{
    // The 500 reaches the callback as null, recorded as -2, and the query stays queued. The 400
    // carries a code, so it counts as an answer and the query is removed although it was refused.
    script("POST", kProgressPath, {{500, "{\"code\": 500}"}, {400, "{\"code\": 400}"}});
    std::vector<std::int32_t> heard; // -2 for no answer
    progress("q1", 1, [&heard](const ServerResponseData* answer) { heard.push_back(answer ? answer->code : -2); });
    ASSERT_TRUE(runUntil([&heard] { return heard.size() == 1; }));
    EXPECT_EQ(manager()->getQueuedQueries().size(), 1u);
    // Sends the front at once, so the test need not step through the 600 s delay.
    manager()->refreshQueriesCache();
    ASSERT_TRUE(runUntil([&heard] { return heard.size() == 2; }));
    EXPECT_EQ(heard, (std::vector<std::int32_t>{-2, 400}));
    EXPECT_TRUE(manager()->getQueuedQueries().empty()) << "an answer reached the server";
    EXPECT_FALSE(manager()->isRetryPending());
}

TEST_F(ServerDataQueueTest, ProgressPastTheGoalGoesAgainAtTheGoalTheServerAnswers)
{
    const testsupport::GameServer::Login player = spServer->logIn("G:goal");
    ASSERT_FALSE(player.session.empty());
    // This player was logged in through the test server and not through the client, so the session
    // header is added to the client's list by hand. The direct fetch calls below bypass the client
    // and take the same header in their own list.
    ServerManager::getInstance()->mvHeaders.push_back(player.header());
    const std::vector<std::string> headers = {"kv2version:v. 2.0 (15)", "kv2platform:iOS", player.header()};
    std::string started;
    ASSERT_EQ(spServer->fetch("POST", "/v1/quest/start",
                              "{\"UserID\": \"" + player.userId + "\", \"QuestDefinitionID\": 101}", &started, headers),
              200);
    // 12 is the length of the searched text "QuestID": " with its quotes, colon and space, so the
    // position is the first character of the id. The id runs from there to the next quote.
    const std::size_t at = started.find("\"QuestID\": \"") + 12;
    const std::string quest = started.substr(at, started.find('"', at) - at);

    std::vector<std::int32_t> heard;
    // 700 is past the goal of 500. The first attempt is refused with 400, the query is sent again
    // at 500 and accepted with 200, and the callback hears both.
    manager()->updateQuestProgress(player.userId, quest, 700,
                                   [&heard](const ServerResponseData* answer) { heard.push_back(answer ? answer->code : -2); },
                                   true);
    ASSERT_TRUE(runUntil([this] { return manager()->getQueuedQueries().empty(); }));
    EXPECT_EQ(heard, (std::vector<std::int32_t>{400, 200})) << "quest 101's goal is 500";
    const auto sent = requestsTo(kProgressPath);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_NE(sent[1].body.find("\"QuestProgress\": 500"), std::string::npos) << sent[1].body;
    EXPECT_EQ(entry(), kEmptyQueue);
    std::string mine;
    // Asks the server itself, to show that the corrected progress was stored and not just
    // answered.
    spServer->fetch("POST", "/v1/quest/started-by-player", "{\"UserID\": \"" + player.userId + "\"}", &mine, headers);
    EXPECT_NE(mine.find("\"QuestProgress\": 500"), std::string::npos) << mine;
}

TEST_F(ServerDataQueueTest, ARefusedProgressAtOrBelowTheGoalIsNotSentAgain)
{
    // Refused for another reason (progress that went down): sending it at the goal changes nothing.
    script("POST", kProgressPath, {{400, "{\"code\": 400, \"QuestGoal\": 500}"}});
    // The progress of 500 equals the goal in the refusal, so there is no lower value to try. The
    // refusal counts as the answer and the query leaves the queue.
    progress("q1", 500);
    ASSERT_TRUE(runUntil([this] { return manager()->getQueuedQueries().empty(); }));
    // Gives an unwanted second request time to reach the server before the count is checked.
    settle();
    EXPECT_EQ(requestsTo(kProgressPath).size(), 1u);
}

TEST_F(ServerDataQueueTest, ForcedSynchronisationReportsOnceWhetherTheQueueEmptied)
{
    std::vector<bool> told;
    manager()->forceSynchronizeQueriesCache([&told](bool empty) { told.push_back(empty); });
    EXPECT_EQ(told, std::vector<bool>{true}) << "an empty queue answers before the call returns";

    // Offline: false after the first failure, every query kept.
    goOffline();
    progress("q1");
    progress("q2");
    // The list still holds the true of the first call. Without clearing it the wait below would
    // end at once on the old result.
    told.clear();
    manager()->forceSynchronizeQueriesCache([&told](bool empty) { told.push_back(empty); });
    ASSERT_TRUE(runUntil([&told] { return !told.empty(); }));
    EXPECT_EQ(told, std::vector<bool>{false});
    EXPECT_EQ(manager()->getQueuedQueries().size(), 2u);

    // Two callers before the replay stops: only the second is told.
    comeBack();
    std::vector<int> callers;
    manager()->forceSynchronizeQueriesCache([&callers](bool) { callers.push_back(1); });
    // The second caller records 2 for an emptied queue and -2 for a replay that stopped early, so
    // the expected list {2} shows both who was told and what.
    manager()->forceSynchronizeQueriesCache([&callers](bool empty) { callers.push_back(empty ? 2 : -2); });
    ASSERT_TRUE(runUntil([this] { return manager()->getQueuedQueries().empty(); }));
    settle();
    EXPECT_EQ(callers, std::vector<int>{2});
}

TEST_F(ServerDataQueueTest, OnlyAQueryOfTheSameTypeUserAndQuestCountsAsQueued)
{
    // The late answer keeps the finish query in flight, which shows that a query counts as queued
    // until it has been answered.
    ASSERT_TRUE(spServer->script("POST", "/v1/quest/finish", R"([{"status": 200, "delay": 0.3, "body": "{\"code\": 200}"}])"));
    manager()->finishQuest("me", "q1", nullptr, true);
    manager()->abandonQuest("me", "q2", nullptr, true);
    ASSERT_TRUE(manager()->isQueryInFlight());
    EXPECT_TRUE(manager()->isFinishQuestQueued("me", "q1")) << "the query in flight";
    // Type and quest must match together: a finish of q1 and an abandon of q2 are queued, but no
    // abandon of q1. The next line changes the user alone.
    EXPECT_FALSE(manager()->isAbandonQuestQueued("me", "q1"));
    EXPECT_FALSE(manager()->isFinishQuestQueued("you", "q1"));
    EXPECT_TRUE(manager()->isAbandonQuestQueued("me", "q2"));
    EXPECT_FALSE(manager()->isCollectQuestRewardQueued("me", "q2"));
    ASSERT_TRUE(runUntil([this] { return manager()->getQueuedQueries().empty(); }));
    EXPECT_FALSE(manager()->isFinishQuestQueued("me", "q1"));
}

TEST_F(ServerDataQueueTest, WithTheSwitchesOffOnlyCollectingIsQueuedAndItWaitsForTheSwitches)
{
    Config::Create();
    Config::GetInstance()->mbRoyalQuestsEnabled = false;
    bool called = false;
    const auto callback = [&called](const ServerResponseData*) { called = true; };
    progress("q1", 1, callback);
    manager()->abandonQuest("me", "q1", callback, true);
    // With false as the last argument the finish is neither queued nor sent while the switch is
    // off, and its callback stays silent too.
    manager()->finishQuest("me", "q1", callback, false);
    EXPECT_TRUE(manager()->getQueuedQueries().empty());
    // A reward is kept in the queue even with the switch off, and goes out once the switch is on
    // and the queue is refreshed.
    manager()->collectQuestReward("me", "q1", callback, true);
    EXPECT_TRUE(manager()->isCollectQuestRewardQueued("me", "q1"));
    EXPECT_FALSE(manager()->isQueryInFlight()) << "the client would drop it unanswered";
    settle();
    EXPECT_TRUE(spServer->requests().empty());
    EXPECT_FALSE(called);

    Config::GetInstance()->mbRoyalQuestsEnabled = true;
    manager()->refreshQueriesCache();
    ASSERT_TRUE(runUntil([this] { return manager()->getQueuedQueries().empty(); }));
    EXPECT_EQ(paths(), std::vector<std::string>{"/v1/quest/collect-reward"});
    EXPECT_TRUE(called);
}

TEST_F(ServerDataQueueTest, AnUnqueuedQueryIsSentOnceAndNeverWrittenOrRetried)
{
    script("POST", "/v1/quest/abandon", {{0, ""}});
    int heard = 0;
    // A null adds 1 and an answer adds 10, so a total of 1 means one call without an answer; two
    // failed attempts would give 2.
    manager()->abandonQuest("me", "q1", [&heard](const ServerResponseData* answer) { heard += answer ? 10 : 1; }, false);
    ASSERT_TRUE(runUntil([&heard] { return heard != 0; }));
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(manager()->getQueuedQueries().empty());
    EXPECT_FALSE(manager()->isRetryPending());
    EXPECT_EQ(entry(), "");
    waitSeconds(700.0f);
    settle();
    EXPECT_EQ(requestsTo("/v1/quest/abandon").size(), 1u);
}

TEST_F(ServerDataQueueTest, TheEntryIsWrittenAfterEveryAppendAndAnswerAndRestoredInOrderAtConstruction)
{
    EXPECT_EQ(entry(), "") << "nothing written before the first change";
    goOffline();
    // The callback is there for the check after the restart: a restored query must have none, even
    // though this one was made with one.
    progress("q1", 3, [](const ServerResponseData*) {});
    ASSERT_TRUE(runUntil([this] { return manager()->isRetryPending(); }));
    manager()->abandonQuest("me", "q2", nullptr, true);
    // The whole text is compared, which fixes the saved format: member names, their order, the
    // type numbers 0 and 1, and -1 as the progress of a query that has none.
    EXPECT_EQ(entry(), "{\n    \"QueuedQueriesCache\": [\n"
                       "        {\n            \"Type\": 0,\n            \"UserID\": \"me\",\n"
                       "            \"QuestID\": \"q1\",\n            \"QuestProgress\": 3\n        },\n"
                       "        {\n            \"Type\": 1,\n            \"UserID\": \"me\",\n"
                       "            \"QuestID\": \"q2\",\n            \"QuestProgress\": -1\n        }\n    ]\n}");
    // The append of q2 sent q1 again. That attempt must end first, because comeBack requires that
    // nothing is in flight.
    ASSERT_TRUE(runUntil([this] { return manager()->isRetryPending(); }));
    comeBack();

    // A restart: the container is read back from its file; the replay starts before anyone
    // authenticates, and the restored queries carry no callback.
    ServerDataManager::Destroy();
    CloudSaveManager::DestroyInstance();
    CloudSaveHooks hooks;
    hooks.isSaveInitialized = [] { return true; };
    // The hooks and the save dumping are set before the manager is made, because its constructor
    // reads the entry and starts the replay.
    CloudSaveManager::GetInstance()->setHooks(hooks);
    CloudSaveManager::GetInstance()->enableSaveDumping();
    ASSERT_TRUE(spServer->reset());
    ServerDataManager* restored = ServerDataManager::GetInstance();
    EXPECT_EQ(restored->getUserID(), "");
    ASSERT_EQ(restored->getQueuedQueries().size(), 2u);
    EXPECT_FALSE(restored->getQueuedQueries().front().callback);
    EXPECT_TRUE(restored->isQueryInFlight()) << "sent from the constructor";
    ASSERT_TRUE(runUntil([restored] { return restored->getQueuedQueries().empty(); }));
    EXPECT_EQ(paths(), (std::vector<std::string>{kProgressPath, "/v1/quest/abandon"}));
    EXPECT_EQ(entry(), kEmptyQueue);
}

TEST_F(ServerDataQueueTest, ABadEntryGivesAnEmptyQueueAndBadElementsAreSkipped)
{
    testsupport::LogRecorder log;
    for (const char* text : {"", "not json", "[1, 2]", "{\"QueuedQueriesCache\": 3}", "{}"})
    {
        SCOPED_TRACE(text);
        // The entry is written before manager() is called and the manager is destroyed after each
        // round, so each text is read by a new construction.
        writeEntry(text);
        EXPECT_TRUE(manager()->getQueuedQueries().empty());
        ServerDataManager::Destroy();
    }
    // Of the five elements, 7 and "text" are not objects and type 9 is unknown, so two remain. The
    // finish query loses its numeric user id and the collect query its textual progress, both
    // falling back to the defaults.
    writeEntry(R"({"QueuedQueriesCache": [7, {"Type": 9, "QuestID": "bad"}, {"Type": 2, "UserID": 5, "QuestID": "q1"},
                  "text", {"Type": 3, "UserID": "me", "QuestID": "q2", "QuestProgress": "x"}]})");
    const auto& queue = manager()->getQueuedQueries();
    // No frame runs between the restore and these checks, so no answer can have removed a query
    // yet.
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue.front().Type, kQueuedQueryFinish);
    EXPECT_EQ(queue.front().UserID, "") << "a member of the wrong type keeps its default";
    EXPECT_EQ(queue.back().Type, kQueuedQueryCollectReward);
    EXPECT_EQ(queue.back().QuestProgress, -1);
    EXPECT_EQ(log.count("ServerDataManager::Deserialize dropping a query of unknown type 9"), 1);
}

TEST_F(ServerDataQueueTest, DestroyDropsTheReplayedAnswerAndTheRetryNeverFires)
{
    ASSERT_TRUE(spServer->script("POST", kProgressPath, R"([{"status": 200, "delay": 0.3, "body": "{\"code\": 200}"}])"));
    bool heard = false;
    progress("q1", 1, [&heard](const ServerResponseData*) { heard = true; });
    // Destroyed while the answer is still due. Settling afterwards gives the late answer its
    // chance to reach the callback, which must not happen.
    ServerDataManager::Destroy();
    settle();
    EXPECT_FALSE(heard);

    script("POST", kProgressPath, {{0, ""}});
    progress("q2");
    ASSERT_TRUE(runUntil([this] { return manager()->isRetryPending(); }));
    ServerDataManager::Destroy();
    // The failed attempt was recorded, so the list is cleared first. The 700 s then pass the time
    // at which the destroyed manager's retry would have fired.
    ASSERT_TRUE(spServer->reset());
    waitSeconds(700.0f);
    settle();
    EXPECT_TRUE(spServer->requests().empty());
}
