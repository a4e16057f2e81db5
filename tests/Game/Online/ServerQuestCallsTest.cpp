/*
 * Drives ServerQuestCalls through the fixture's data cache and looks at both ends: what the calls
 * report while a query is waiting, and which requests reach the server. Where an answer matters,
 * the test scripts it first, then makes the call and waits with runUntil, because results arrive
 * later than the call returns.
 */
#include "Game/Online/ServerDataFixture.h"

#include "Online/ServerQuestCalls.h"

#include <string>
#include <vector>

// The royal quests' calls reach the server data cache and, through its queue, the server.
class ServerQuestCallsTest : public ServerDataFixture
{
protected:
    ServerQuestCalls mCalls;
};

TEST_F(ServerQuestCallsTest, QuestStepsGoThroughTheSavedQueueUntilAnswered)
{
    mCalls.FinishQuest("me", "q1");
    mCalls.AbandonQuest("me", "q2");
    mCalls.CollectQuestReward("me", "q3");
    mCalls.UpdateQuestProgress("me", "q4", 7);
    EXPECT_TRUE(mCalls.IsFinishQueued("me", "q1")) << "in flight";
    EXPECT_TRUE(mCalls.IsAbandonQueued("me", "q2"));
    EXPECT_TRUE(mCalls.IsCollectQueued("me", "q3"));
    // The lookup goes by kind of call, player and quest together: q3 is queued for collecting, not
    // finishing, and q1 belongs to "me".
    EXPECT_FALSE(mCalls.IsFinishQueued("me", "q3"));
    EXPECT_FALSE(mCalls.IsFinishQueued("you", "q1"));
    EXPECT_EQ(manager()->getQueuedQueries().size(), 4u);
    ASSERT_TRUE(runUntil([this] { return manager()->getQueuedQueries().empty(); }));
    EXPECT_EQ(paths(), (std::vector<std::string>{"/v1/quest/finish", "/v1/quest/abandon", "/v1/quest/collect-reward",
                                                 "/v1/quest/update-progress"}));
    EXPECT_FALSE(mCalls.IsFinishQueued("me", "q1"));
}

TEST_F(ServerQuestCallsTest, TheCachesUserIdQuestsAndServerTimeAreTheRoyalQuestsView)
{
    EXPECT_EQ(mCalls.GetUserID(), "");
    manager()->setUserID("me");
    EXPECT_EQ(mCalls.GetUserID(), "me");

    // The answer must be scripted before GetOwnQuest, since that getter itself sets off the
    // request: it returns null now and q1 once an event has been seen.
    script("POST", "/v1/quest/started-by-player",
           {{200, "{\"code\": 200, \"QuestData\": {\"QuestID\": \"q1\", \"QuestState\": 1, \"Participants\": []}}"}});
    EXPECT_EQ(mCalls.GetOwnQuest(), nullptr) << "the old value at once; the fresh one comes with the event";
    ASSERT_TRUE(runUntil([this] { return !mSeen.empty(); }));
    ASSERT_NE(mCalls.GetOwnQuest(), nullptr);
    EXPECT_EQ(mCalls.GetOwnQuest()->QuestID, "q1");
    mCalls.ForgetOwnQuest();
    EXPECT_EQ(mCalls.GetOwnQuest(), nullptr);

    script("GET", "/v1/ping", {{200, "{\"code\": 200, \"timestamp\": 1700000000}"}});
    mCalls.RefreshServerTime();
    ASSERT_TRUE(runUntil([this] { return mCalls.GetServerTime(false) != 0; }));
    EXPECT_EQ(mCalls.GetServerTime(false), 1700000000u);
    EXPECT_EQ(mSeen.back(), (Seen{kMRWEventServerTimeRefreshed, true}));
    // Forced: the daily reset must not wait out the spacing.
    mCalls.RefreshServerTime();
    // Two pings for two refreshes also shows that polling GetServerTime(false) sends none of its
    // own.
    settle();
    EXPECT_EQ(requestsTo("/v1/ping").size(), 2u);
}
