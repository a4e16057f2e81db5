/*
 * Exercises the royal quest manager against a fake server. Quests enter through OnQuestJoined,
 * OnQuestStarted or a refresh event; collected pieces raise the player's progress, leaving the
 * board reports it, and finish, abandon and collect requests go back to the server, where
 * server.calls records them. Tests call either royal directly or the challenge manager in front of
 * it, and both work on the same state. To move the clock, a test sets server.serverTime and sends
 * kMRWEventServerTimeRefreshed, which also drives the daily reset. The order in SetUp matters:
 * quest table, running scene, configuration, then the server.
 */
#include "ManagerChallengeFixture.h"

#include "Config/RoyalQuestDefinition.h"
#include "Foundation/ActionIntBoolData.h"
#include "Foundation/ActionIntStringData.h"
#include "Online/ServerDataManager.h"
#include "Online/ServerQuestCalls.h"
#include "Progress/RoyalQuestProgress.h"
#include "Progress/RoyalQuestSelection.h"
#include "Progress/RoyalQuestsManager.h"
#include "support/FakeQuestServer.h"
#include "support/RunningScene.h"

#include "base/Log.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

// Royal quest definitions (id: quest set, level): 1 (11, level 1), 2 (12, level 1), 3 (13,
// level 2), 4 (14, level 2, never offered), 5 (15, level 3). Their challenges: 701 collect
// piece 1 (10), 702 collect any piece (5), 703 type 3 (5), 704 (5), 705 collect piece 2 (10).
// The player is "me" on the server.
class RoyalQuestsTest : public ManagerChallengeTest
{
protected:
    // Obtained from the challenge manager, so it must not be used after ChallengeManager::Destroy.
    RoyalQuestsManager* royal = nullptr;
    testsupport::FakeQuestServer server;
    std::vector<std::pair<int, std::string>> notices;
    MRWEventListenerFunctional noticeListener{[this](MRWEventListenerFunctional*, const MRWEvent& event) {
        if (const auto* data = dynamic_cast<const ActionIntStringData*>(event.GetData()))
            notices.emplace_back(data->miValue, data->msText);
        return false;
    }};

    void SetUp() override
    {
        // Builds rows of 23 columns: id, quest set, level, five fixed values, thirteen zeros for
        // columns 8 to 20, the flag that keeps a quest from being offered, and a last zero. The
        // first line is a heading.
        std::string quests = "h\r\n";
        for (const auto& q : std::vector<std::vector<int>>{{1, 11, 1, 0}, {2, 12, 1, 0}, {3, 13, 2, 0}, {4, 14, 2, 1},
                                                            {5, 15, 3, 0}})
        {
            quests += std::to_string(q[0]) + "," + std::to_string(q[1]) + "," + std::to_string(q[2]) + ",2,5,0,0,6;6";
            for (int column = 8; column < 21; ++column)
                quests += ",0";
            quests += "," + std::to_string(q[3]) + ",0\r\n";
        }
        // Has to be on disk before Prepare loads the configuration.
        mBundle.write("Config/social_quests.csv", quests);
        // The daily reset waits on an engine action.
        support::runNewScene();
        // The third value of a row is the tier. It equals the quest set of one definition and so
        // ties 701 to definition 1, 702 to definition 2 and so on. A piece of -1 stands for any
        // kind.
        Prepare({row(701, 4, 11, 2, 1, 10), row(702, 4, 12, 2, -1, 5), row(703, 4, 13, 3, -1, 5),
                 row(704, 4, 14, 2, -1, 5), row(705, 4, 15, 2, 2, 10)},
                {}, {255, 281});
        royal = challenges->GetRoyalQuestsManager();
        // The challenge manager came before the configuration, so the gate looked closed.
        royal->RegisterEvents();
        activate(kChallengeManagerTypeRoyalQuests);
        server.userId = "me";
        // The manager keeps this pointer in static state while the server is a member of the
        // fixture, so TearDown has to set it back to nullptr.
        RoyalQuestsManager::SetServer(&server);
        registerForEvent(&noticeListener, kMRWEventFriendFinishedRoyalQuest);
    }

    void TearDown() override
    {
        unregisterFromAllEvents(&noticeListener);
        RoyalQuestsManager::SetServer(nullptr);
        ManagerChallengeTest::TearDown();
    }

    static RoyalQuestDefinition* definition(int id) { return Config::GetInstance()->GetRoyalQuestDefinition(id); }

    // Values left out mean no progress, not played and not collected, so {"me"} is a player who
    // has just joined.
    struct Member
    {
        std::string id;
        int progress = 0;
        bool played = false;
        bool collected = false;
    };
    // The first member owns the quest.
    static ServerQuestData quest(const std::string& id, int definitionId, int state, const std::vector<Member>& members)
    {
        // In these tests state 1 is a running quest, 2 an ended one and 3 an abandoned one.
        // quest("q2", 2, 1, {{"f2", 3}, {"me", 1}}) is a running quest of f2, who has 3 pieces,
        // joined by the player with 1. An empty member list gives a quest without an owner.
        ServerQuestData made;
        made.QuestID = id;
        made.QuestDefinitionID = definitionId;
        made.QuestState = state;
        for (std::size_t i = 0; i < members.size(); ++i)
            made.Participants.emplace_back(members[i].id, i == 0, members[i].progress, members[i].played,
                                           members[i].collected);
        return made;
    }

    static void offerLevel(int level, bool on)
    {
        send(kMRWEventEnableRoyalQuestsByLevel, new ActionIntBoolData(level, on));
    }
    // Works on a quest set (11 to 15), while offerLevel works on a level (1 to 3). The event
    // carries two floats, with 1 for on and 0 for off.
    static void offerTier(int tier, bool on)
    {
        send(kMRWEventChangeChallangeTier,
             new MRWEventData<std::pair<float, float>>({static_cast<float>(tier), on ? 1.0f : 0.0f}));
    }
    // Goes through the ids upwards, so expected lists are written in ascending order.
    std::vector<int> offerable() const
    {
        std::vector<int> found;
        for (int id = 1; id <= 5; ++id)
            if (royal->IsOfferable(definition(id)))
                found.push_back(id);
        return found;
    }
    // Gives the quest ids of one kind of request in the order they were sent. For "progress" the
    // reported value is appended, as in "q1:2".
    std::vector<std::string> calls(const std::string& kind) const
    {
        std::vector<std::string> found;
        for (const auto& call : server.calls)
            if (call.kind == kind)
                found.push_back(call.questId + (kind == "progress" ? ":" + std::to_string(call.progress) : ""));
        return found;
    }
    // Dereferences the list without a check, so it is meant for a manager that is switched on;
    // with a switch off GetVisibleQuests returns nullptr. The empty own slot is shown as "-".
    std::vector<std::string> visible() const
    {
        std::vector<std::string> found;
        for (const ServerQuestData& q : *royal->GetVisibleQuests())
            found.push_back(q.QuestID.empty() ? "-" : q.QuestID);
        return found;
    }
    static void refreshed(int type, bool success) { send(type, new MRWEventData<bool>(success)); }
};

TEST_F(RoyalQuestsTest, WithEitherSwitchOffNothingHappens)
{
    // The flags are changed in the live configuration, one at a time with the other left on, and
    // restored at the end of the pass. Either one alone has to be enough to stop the manager.
    for (bool* flag : {&Config::GetInstance()->mbRoyalQuestsEnabled, &Config::GetInstance()->mbServerEnabled})
    {
        *flag = false;
        offerLevel(1, true);
        const ServerQuestData joined = quest("q1", 1, 1, {{"f1"}, {"me"}});
        royal->OnQuestJoined("me", &joined);
        challenges->OnQuestStarted("me", &joined);
        // With the feature on, a server time would set the next reset. Here GetNextRefreshTime has
        // to stay 0.
        server.serverTime = 100000;
        send(kMRWEventServerTimeRefreshed, new MRWEventData<bool>(true));
        EXPECT_TRUE(offerable().empty());
        EXPECT_TRUE(royal->GetQuestProgress().empty());
        EXPECT_EQ(royal->GetNextRefreshTime(), 0u);
        EXPECT_EQ(challenges->GetVisibleQuests(), nullptr);
        EXPECT_EQ(challenges->GetRoyalQuestsUserID(), "");
        EXPECT_EQ(challenges->GetActiveRoyalQuestDefinition(), nullptr);
        EXPECT_FALSE(challenges->BuyMoreQuestsPerDay());
        // Saving reports success although it writes nothing, so the cache has to be checked
        // separately.
        EXPECT_EQ(challenges->SaveRoyalQuests(), 0);
        EXPECT_FALSE(CloudSaveManager::GetInstance()->doesCacheExist(RoyalQuestsManager::kSaveName));
        *flag = true;
    }
    EXPECT_TRUE(server.calls.empty());
}

TEST_F(RoyalQuestsTest, ChallengesNeedOneDefinitionEach)
{
    EXPECT_EQ(definition(1)->mpChallenge, challenge(701));
    EXPECT_EQ(royal->GetChallengeById(705), challenge(705));
    // Positions count from 0, so 4 is the fifth challenge, 705.
    EXPECT_EQ(royal->GetChallenge(4, 4, -1), challenge(705));

    // No definition has quest set 99, so the challenge is reported and cannot be found by its id
    // afterwards.
    auto* orphan = new ChallengeDefinition(791);
    orphan->miTier = 99;
    royal->AddChallenge(orphan);
    // Tier 11 is already taken by 701. The newcomer is reported and stays out of the lookup by id,
    // yet definition 1 now points at it.
    auto* second = new ChallengeDefinition(792);
    second->miTier = 11;
    royal->AddChallenge(second);
    EXPECT_EQ(boxes(), (std::vector<std::string>{
                           "Challenge 791 is declared as Royal but no appropriate RoyalQuestDefinition exists / Config error",
                           "Challenge tier for Royal Challenge Definition 792 is not unique! (design error) / Config error"}));
    EXPECT_EQ(royal->GetChallengeById(791), nullptr);
    EXPECT_EQ(royal->GetChallengeById(792), nullptr);
    EXPECT_EQ(definition(1)->mpChallenge, second) << "the definition takes the later challenge";
    // The definitions outlive the challenge manager: none keeps a challenge it freed.
    ChallengeManager::Destroy();
    for (int id = 1; id <= 5; ++id)
        EXPECT_EQ(definition(id)->mpChallenge, nullptr) << id;
}

TEST_F(RoyalQuestsTest, TiersAndLevelsMakeDefinitionsOfferable)
{
    // Tier 11 was not on before, so switching it off changes nothing. Tier 14 is definition 4,
    // whose own flag outweighs the tier.
    offerTier(11, false);
    offerTier(14, true);
    EXPECT_TRUE(offerable().empty()) << "switched off, and one never offered";
    offerTier(11, true);
    EXPECT_EQ(offerable(), std::vector<int>{1});
    // Level 2 holds definitions 3 and 4, but 4 stays out because of its flag.
    offerLevel(2, true);
    EXPECT_EQ(offerable(), (std::vector<int>{1, 3}));
    offerLevel(1, true);
    offerLevel(3, true);
    EXPECT_EQ(offerable(), (std::vector<int>{1, 2, 3, 5}));
    // Definition 1 was switched on by its tier as well as by its level. Switching off the level is
    // enough to remove it, so tier and level act on one shared state.
    offerLevel(1, false);
    EXPECT_EQ(offerable(), (std::vector<int>{3, 5}));
}

TEST_F(RoyalQuestsTest, PlayingABoardCountsPiecesAndReportsOnce)
{
    // In all three quests a friend is the owner and the player the second participant. Progress
    // records are looked up by the owner, which is why the checks below ask for "f1" and "f3".
    const ServerQuestData first = quest("q1", 1, 1, {{"f1"}, {"me"}});
    const ServerQuestData any = quest("q2", 2, 1, {{"f2"}, {"me"}});
    const ServerQuestData other = quest("q3", 3, 1, {{"f3"}, {"me"}});
    challenges->OnQuestJoined("me", &first);
    challenges->OnQuestJoined("me", &any);
    challenges->OnQuestJoined("me", &other);
    EXPECT_EQ(ids(challenges->GetChallengeList(4, -1)), (std::vector<int>{701, 702, 703}));
    // With several quests joined, the active definition is the one of the first.
    EXPECT_EQ(challenges->GetActiveRoyalQuestDefinition(), definition(1));

    // Quest 1 counts piece 1 and gets 2 from this chain. Quest 2 counts any piece and gets 3.
    collect({1, 2, 1});
    // The chain sent with the flag set adds to neither quest: the totals stay at 2 and 3.
    collect({1}, true);
    EXPECT_EQ(challenges->GetRoyalQuestUserProgress(), 2) << "piece 1 twice in the first quest";
    EXPECT_EQ(challenges->GetChallengeProgress(702), 3) << "any piece";
    EXPECT_EQ(challenges->FindQuestProgress("f3")->GetQuest().GetTotalProgress(), 0) << "not a collect goal";

    // Leaving the board sends one report for each of the three quests, even for q3, which has
    // gained nothing.
    send(kMRWEventPuzzleBoardExited);
    EXPECT_EQ(calls("progress"), (std::vector<std::string>{"q1:2", "q2:3", "q3:0"}));
    EXPECT_TRUE(challenges->FindQuestProgress("f1")->HasFinishedPlaying);
    EXPECT_TRUE(challenges->FindQuestProgress("f1")->GetQuest().HasParticipantUpdatedProgress("me"));
    send(kMRWEventPuzzleBoardExited);
    EXPECT_EQ(calls("progress").size(), 3u) << "a second exit reports nothing";
    EXPECT_EQ(challenges->GetActiveRoyalQuestDefinition(), nullptr);
}

TEST_F(RoyalQuestsTest, ProgressPastTheGoalIsReportedAtTheGoal)
{
    // Quest 2 asks for five pieces of any kind; quest 9 has no definition to cap it by.
    const ServerQuestData any = quest("q2", 2, 1, {{"f2", 3}, {"me", 1}});
    const ServerQuestData unknown = quest("q9", 9, 1, {{"f9"}, {"me", 6}});
    challenges->OnQuestJoined("me", &any);
    challenges->OnQuestJoined("me", &unknown);
    // Seven pieces raise the player's count in q2 from 1 to 8, and the report is cut to the goal
    // of 5. The cap looks at the player's own count: the friend's 3 are not taken off first. Quest
    // q9 has no challenge to count for it, so its 6 is sent unchanged.
    collect({1, 2, 1, 2, 1, 2, 1});
    send(kMRWEventPuzzleBoardExited);
    EXPECT_EQ(calls("progress"), (std::vector<std::string>{"q2:5", "q9:6"}));
    EXPECT_EQ(challenges->FindQuestProgress("f2")->GetQuest().FindParticipant("me")->QuestProgress, 8)
        << "what the board counted stays the player's";
}

TEST_F(RoyalQuestsTest, AQuestEndsWhenTheFifthHasPlayedAndIsFinishedOnTheServerOnce)
{
    server.hasOwnQuest = true;
    // The five participants have 1 piece each, 5 of the 10 needed. All places are taken and
    // everyone has played, so nobody can add more and the quest is over.
    server.ownQuest = quest("own", 1, 1, {{"me", 1, true}, {"a", 1, true}, {"b", 1, true}, {"c", 1, true},
                                          {"d", 1, true}});
    refreshed(kMRWEventUserRoyalQuestRefreshed, true);
    EXPECT_EQ(calls("finish"), std::vector<std::string>{"own"}) << "ended with the goal missed";
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], (std::pair<int, std::string>{0, "own"}));

    refreshed(kMRWEventUserRoyalQuestRefreshed, true);
    EXPECT_EQ(calls("finish").size(), 2u) << "the server still had it running";
    EXPECT_EQ(notices.size(), 2u) << "the notice comes again until seen";
    // Marking the quest as seen stops the notice: the next refresh leaves the count at 2.
    challenges->MarkRoyalQuestSeen("own");
    refreshed(kMRWEventUserRoyalQuestRefreshed, true);
    EXPECT_EQ(notices.size(), 2u);

    server.ownQuest.QuestState = 2;
    // Emptied so that the check below covers the last refresh alone, after the server's copy has
    // changed to ended.
    server.calls.clear();
    refreshed(kMRWEventUserRoyalQuestRefreshed, true);
    EXPECT_TRUE(calls("finish").empty()) << "finished on the server already";
}

TEST_F(RoyalQuestsTest, TheListResendsOnlyWhatIsNotQueued)
{
    // The local copies say finished, abandoned and collected; the server still has them running.
    ServerQuestData finished = quest("qa", 1, 2, {{"fa", 3, true}, {"me", 0, true}});
    ServerQuestData abandoned = quest("qb", 2, 1, {{"fb", 0, true}, {"me"}});
    ServerQuestData collected = quest("qc", 3, 2, {{"fc", 5, true}, {"me", 0, true}});
    // The three calls give the local records their own end states: finished, abandoned and reward
    // collected. The server's list below disagrees with each of them, which is what makes a
    // request due again.
    challenges->OnQuestJoined("me", &finished);
    challenges->OnQuestAbandoned("me", &abandoned);
    challenges->OnQuestRewardCollected("me", &collected);
    server.friendsQuests = {quest("qa", 1, 1, {{"fa", 3, true}, {"me", 0, true}}),
                            quest("qb", 2, 1, {{"fb", 0, true}, {"me"}}),
                            quest("qc", 3, 2, {{"fc", 5, true}, {"me", 0, true}})};
    // Marks the finish request for qa as already waiting, so the manager must not send a second
    // one.
    server.finishQueued = {"qa"};
    refreshed(kMRWEventFriendsRoyalQuestsRefreshed, true);
    // The refresh event may send requests of its own. Clearing them leaves those of
    // RefreshRoyalQuests.
    server.calls.clear();

    challenges->RefreshRoyalQuests();
    EXPECT_TRUE(calls("finish").empty()) << "queued already";
    EXPECT_EQ(calls("abandon"), std::vector<std::string>{"qb"});
    EXPECT_EQ(calls("collect"), std::vector<std::string>{"qc"});
    // Answering empties the server's queue. As its list still shows the old states, the next
    // refresh sends the three requests again, and the one after that sends none because they are
    // queued once more.
    server.Answer();
    server.calls.clear();
    challenges->RefreshRoyalQuests();
    EXPECT_EQ(calls("finish"), std::vector<std::string>{"qa"});
    challenges->RefreshRoyalQuests();
    EXPECT_EQ(calls("finish").size(), 1u);
    EXPECT_EQ(calls("abandon").size(), 1u);
    EXPECT_EQ(calls("collect").size(), 1u);
}

TEST_F(RoyalQuestsTest, TheVisibleListKeepsTheOwnSlotFirstAndSortsTheRest)
{
    // Four of these eight drop out: in "not-played" the owner has not played yet, "full" has five
    // participants, the player has collected the reward of "collected", and "no-definition" names
    // a definition that does not exist.
    server.friendsQuests = {
        quest("z-open", 1, 1, {{"f1", 1, true}}),
        quest("b-open", 2, 1, {{"f2", 1, true}}),
        quest("mine-done", 3, 2, {{"f3", 5, true}, {"me", 0, true}}),
        quest("mine-over", 1, 2, {{"f4", 1, true}, {"me", 1, true}}),
        quest("not-played", 1, 1, {{"f5", 0, false}}),
        quest("full", 1, 1, {{"f6", 1, true}, {"a"}, {"b"}, {"c"}, {"d"}}),
        quest("collected", 1, 2, {{"f7", 1, true}, {"me", 1, true, true}}),
        quest("no-definition", 77, 1, {{"f8", 1, true}}),
    };
    refreshed(kMRWEventFriendsRoyalQuestsRefreshed, true);
    challenges->RefreshRoyalQuests();
    EXPECT_EQ(visible(), (std::vector<std::string>{"-", "mine-done", "mine-over", "b-open", "z-open"}))
        << "empty own slot, goal reached, over, joinable by id";

    // The started quest takes the place of the empty own slot, so the list keeps its 5 entries.
    // The server is told once to forget its copy of the player's own quest.
    const ServerQuestData own = quest("own", 2, 1, {{"me", 2, true}});
    challenges->OnQuestStarted("me", &own);
    EXPECT_EQ(server.ownQuestForgotten, 1);
    challenges->RefreshRoyalQuests();
    EXPECT_EQ(visible().front(), "own");
    EXPECT_EQ(visible().size(), 5u);
}

TEST_F(RoyalQuestsTest, RandomPicksKeepJoinableQuestsPassingTheirFilter)
{
    // "almost" stands at 8 of 10 and "four" has one place left of five. "joined" would pass both
    // filters with 9 of 10 and four participants, but the player is already in it.
    server.friendsQuests = {
        quest("almost", 1, 1, {{"f1", 8, true}}),
        quest("four", 1, 1, {{"f2", 1, true}, {"a"}, {"b"}, {"c"}}),
        quest("joined", 1, 1, {{"f3", 9, true}, {"me"}, {"a"}, {"b"}}),
    };
    refreshed(kMRWEventFriendsRoyalQuestsRefreshed, true);
    challenges->RefreshRoyalQuests();
    // A single quest passes each filter, so the pick has to be the same whatever the seed.
    for (unsigned seed : {1u, 2u, 3u})
    {
        std::srand(seed);
        ASSERT_NE(challenges->GetRandomQuestAlmostFinished(), nullptr);
        EXPECT_EQ(challenges->GetRandomQuestAlmostFinished()->QuestID, "almost");
        ASSERT_NE(challenges->GetRandomQuestOneSpotLeft(), nullptr);
        EXPECT_EQ(challenges->GetRandomQuestOneSpotLeft()->QuestID, "four");
    }
    // Both quests are unseen at first. Marking one leaves the other as the sole candidate, and
    // marking both leaves none, which gives nullptr.
    challenges->MarkQuestSeenOnTheList("almost");
    EXPECT_EQ(challenges->GetRandomQuestNotSeenOnTheList()->QuestID, "four");
    challenges->MarkQuestSeenOnTheList("four");
    EXPECT_EQ(challenges->GetRandomQuestNotSeenOnTheList(), nullptr);
}

TEST_F(RoyalQuestsTest, RerollsRotateOverLevelsAndRecycleUsedQuests)
{
    offerLevel(1, true);
    offerLevel(2, true);
    offerLevel(3, true);
    // A fixed seed makes the shuffle repeatable on a given platform; the checks themselves do not
    // rely on one particular order.
    std::srand(7);
    challenges->RerollQuestsToBeStarted(10);
    std::vector<int> rolled = royal->GetRolledQuestIds();
    EXPECT_EQ(rolled.size(), 4u) << "as many as are offerable";
    std::vector<int> sorted = rolled;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 5}));
    // Three levels: the first three ids come from three different levels.
    std::vector<int> levels;
    // Level 1 has two definitions, 1 and 2, while levels 2 and 3 have one offerable each. Taking
    // one per level in turn puts the second of level 1 last.
    for (std::size_t i = 0; i < 3; ++i)
        levels.push_back(definition(rolled[i])->miGroupKey);
    std::sort(levels.begin(), levels.end());
    EXPECT_EQ(levels, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(challenges->GetRolledQuestDefinitions().size(), 4u);

    // Starting a quest marks its definition as used, which leaves 5 as the sole unused one for the
    // next roll.
    for (int id : {1, 2, 3})
    {
        const ServerQuestData started = quest("s" + std::to_string(id), id, 1, {{"me"}});
        challenges->OnQuestStarted("me", &started);
    }
    EXPECT_EQ(royal->GetUsedQuestIds(), (std::vector<int>{1, 2, 3}));
    // Two are wanted and one is unused. Definition 5 is taken, then the used list is emptied so
    // that the second can come from the quests played before.
    challenges->RerollQuestsToBeStarted(2);
    EXPECT_EQ(royal->GetRolledQuestIds().size(), 2u);
    EXPECT_NE(std::find(royal->GetRolledQuestIds().begin(), royal->GetRolledQuestIds().end(), 5),
              royal->GetRolledQuestIds().end())
        << "the unused one first";
    EXPECT_TRUE(royal->GetUsedQuestIds().empty()) << "used ids were recycled";

    // A roll of 0 still replaces the previous result, so the list ends up empty.
    challenges->RerollQuestsToBeStarted(0);
    EXPECT_TRUE(royal->GetRolledQuestIds().empty());
}

TEST_F(RoyalQuestsTest, TheDailyCountResetsAtTwentyTwoUtc)
{
    // Two joined quests a day are allowed, so the two calls at the start of a pass reach the
    // limit.
    Config::GetInstance()->miRoyalQuestValue1 = 2;
    // Midnight UTC, 20000 days after the epoch. The reset at 22:00 is 22 * 3600 = 79200 seconds
    // later.
    constexpr std::uint64_t day = 20000 * 86400ull;
    struct Case
    {
        const char* name;
        std::uint64_t now;
        std::uint64_t next;
    };
    // 3600 is 01:00, so the reset is still to come on the same day. 80000 is 22:13:20, just past
    // it, so the next one falls on the following day: day 2 leads to day 3.
    for (const Case& test : {Case{"morning", day + 3600, day + 79200},
                             Case{"late evening", day + 2 * 86400 + 80000, day + 3 * 86400 + 79200}})
    {
        SCOPED_TRACE(test.name);
        challenges->AddQuestJoinedToday();
        challenges->AddQuestJoinedToday();
        EXPECT_FALSE(challenges->CanJoinMoreQuestsToday());
        server.serverTime = test.now;
        // Emptied so that seen(281) counts the events of this pass alone.
        mSeen.clear();
        send(kMRWEventServerTimeRefreshed, new MRWEventData<bool>(true));
        EXPECT_EQ(challenges->GetQuestsJoinedDailyCount(), 0);
        EXPECT_EQ(challenges->GetNextRefreshTime(), test.next);
        EXPECT_EQ(seen(281).size(), 1u);

        challenges->AddQuestJoinedToday();
        // The time is unchanged and lies before the next reset, so the refresh neither clears the
        // count nor sends another 281.
        send(kMRWEventServerTimeRefreshed, new MRWEventData<bool>(true));
        EXPECT_EQ(challenges->GetQuestsJoinedDailyCount(), 1) << "no second reset before the next one";
        // Buying clears the count at once and sends the second 281, but leaves the reset time
        // alone.
        EXPECT_TRUE(challenges->BuyMoreQuestsPerDay());
        EXPECT_EQ(challenges->GetQuestsJoinedDailyCount(), 0);
        EXPECT_EQ(challenges->GetNextRefreshTime(), test.next) << "buying does not move the reset";
        EXPECT_FALSE(challenges->BuyMoreQuestsPerDay()) << "once per period";
        EXPECT_FALSE(challenges->CanBuyMoreQuestsPerDay());
        EXPECT_EQ(seen(281).size(), 2u);
        // One second past the reset starts a new period, which allows another purchase. It also
        // clears the count, so the second case begins from 0.
        server.serverTime = test.next + 1;
        send(kMRWEventServerTimeRefreshed, new MRWEventData<bool>(true));
        EXPECT_TRUE(challenges->CanBuyMoreQuestsPerDay());
    }
}

TEST_F(RoyalQuestsTest, TheTimerBeforeTheResetAsksForTheServerTime)
{
    // The sink has no capture, so the lines are kept in a static list, which is emptied in case
    // the test is repeated.
    static std::vector<std::string> lines;
    lines.clear();
    engine::setLogSink([](const char* text) { lines.emplace_back(text); });
    // Ten seconds before 22:00 UTC, which is the delay the log line has to name.
    server.serverTime = 20000 * 86400ull + 79200 - 10;
    send(kMRWEventServerTimeRefreshed, new MRWEventData<bool>(true));
    // Removed before the checks, so that later output no longer reaches the list.
    engine::setLogSink(nullptr);
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [](const std::string& line) {
                               return line.find("RoyalQuestsManager::ResetQuestsJoinedDailyIfPossible Scheduling "
                                                "timer for 10 seconds") != std::string::npos;
                           }),
              lines.end());
    EXPECT_EQ(server.timeRefreshes, 0);
    // 8 seconds stay short of the delay and 12 in total go past it, so the check does not hang on
    // the exact frame in which the timer fires.
    for (int second = 0; second < 8; ++second)
        support::stepFrame(1.0f);
    EXPECT_EQ(server.timeRefreshes, 0);
    for (int second = 0; second < 4; ++second)
        support::stepFrame(1.0f);
    EXPECT_EQ(server.timeRefreshes, 1) << "action 1234 fired after ten seconds";
}

TEST_F(RoyalQuestsTest, TheCacheEntryRoundTrips)
{
    offerLevel(1, true);
    offerLevel(2, true);
    challenges->RerollQuestsToBeStarted(2);
    // Two quests of the player and one of a friend follow, with s1 started twice. Records are kept
    // per owner, so "me" and "f1" make two. The used definitions come in as 3, 1 and 3 and are
    // stored as 1 and 3.
    const ServerQuestData started = quest("s1", 3, 1, {{"me", 2, true}});
    const ServerQuestData joined = quest("j1", 1, 1, {{"f1", 4, true}, {"me", 1}});
    challenges->OnQuestStarted("me", &started);
    challenges->OnQuestJoined("me", &joined);
    const ServerQuestData again = quest("s0", 1, 2, {{"me", 1}});
    challenges->OnQuestStarted("me", &again);
    challenges->OnQuestStarted("me", &started);
    challenges->MarkRoyalQuestSeen("old");
    challenges->AddQuestJoinedToday();
    // Larger than a 32-bit number can hold, so the reset time that follows from it shows whether
    // the entry keeps 64 bits.
    server.serverTime = 5000000000ull;
    send(kMRWEventServerTimeRefreshed, new MRWEventData<bool>(true));
    // The refresh clears the first join, the purchase clears the count again and sets its flag,
    // and the join after it leaves 1. That count and the flag are what the loaded manager has to
    // show.
    challenges->BuyMoreQuestsPerDay();
    challenges->AddQuestJoinedToday();
    ASSERT_EQ(challenges->SaveRoyalQuests(), 0);
    const std::string saved = CloudSaveManager::GetInstance()->readCache(RoyalQuestsManager::kSaveName);

    rapidjson::Document entry;
    entry.Parse(saved.c_str());
    ASSERT_TRUE(entry.IsObject());
    const auto& root = entry["RoyalQuests"];
    EXPECT_EQ(std::string(root.MemberBegin()->name.GetString()), "RoyalQuestsProgress") << "records first";
    EXPECT_EQ(root["RoyalQuestsProgress"].Size(), 2u) << "one per owner";
    EXPECT_EQ(root["UsedQuestsIDs"].Size(), 2u) << "sorted, without repeats";
    EXPECT_EQ(root["UsedQuestsIDs"][0].GetInt(), 1);
    EXPECT_EQ(root["UsedQuestsIDs"][1].GetInt(), 3);
    ASSERT_TRUE(root["NextRefreshTime"].IsUint64());
    EXPECT_GT(root["NextRefreshTime"].GetUint64(), 4294967295ull);

    // A second manager reads the entry the first one wrote, so equal values have to come from the
    // cache.
    RoyalQuestsManager fresh(challenges);
    EXPECT_EQ(fresh.Load(), 0);
    EXPECT_EQ(fresh.GetQuestProgress().size(), 2u);
    EXPECT_EQ(fresh.GetRolledQuestIds(), royal->GetRolledQuestIds());
    EXPECT_EQ(fresh.GetUsedQuestIds(), royal->GetUsedQuestIds());
    EXPECT_EQ(fresh.GetSeenQuestsNotifications(), royal->GetSeenQuestsNotifications());
    EXPECT_EQ(fresh.GetQuestsJoinedDailyCount(), 1);
    EXPECT_TRUE(fresh.IsBoughtMoreQuestsPerDay());
    EXPECT_EQ(fresh.GetNextRefreshTime(), royal->GetNextRefreshTime());
    EXPECT_EQ(fresh.GetUserID(), "me");
    EXPECT_EQ(ids(fresh.GetChallengeList(4, -1)), (std::vector<int>{701, 703}));
    // Saving the loaded state has to give the same text character for character, which also covers
    // the order of the keys and of the records.
    fresh.Save();
    EXPECT_EQ(CloudSaveManager::GetInstance()->readCache(RoyalQuestsManager::kSaveName), saved);
}

TEST_F(RoyalQuestsTest, TheCacheEntrySkipsWrongShapes)
{
    struct Case
    {
        const char* name;
        std::string text;
        int status;
    };
    // Load returns 1 for a missing entry and 3 for text that does not parse. Values of the wrong
    // type are skipped one by one and do not make it fail, so the last case returns 0.
    const std::vector<Case> cases = {
        {"missing", "", 1},
        {"unparsable", "{\"RoyalQuests\":", 3},
        {"wrong shapes",
         R"({"RoyalQuests":{"RoyalQuestsProgress":[{"UserID":"me","HasFinishedPlaying":false,"ServerQuestData":{"QuestID":"a","QuestDefinitionID":1,"QuestState":1}},
            {"UserID":5,"HasFinishedPlaying":false,"ServerQuestData":{}},{"UserID":"me","HasFinishedPlaying":0,"ServerQuestData":{}}],
            "RolledQuestsToBeStarted":[1,2.5,"3",5],"UsedQuestsIDs":[3,1,3,4294967296],"SeenQuestsNotifications":["x",1],
            "QuestsJoinedDailyCount":1.5,"BoughtMoreQuestsPerDay":1,"LastPlayingUserID":7,"NextRefreshTime":-1}})",
         0},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        // Removes what the fixture or the previous case stored; without this the case "missing"
        // could find an entry.
        CloudSaveManager::GetInstance()->removeCache(RoyalQuestsManager::kSaveName);
        // The length passed is the size plus 1, so the terminating zero is written too.
        if (!test.text.empty())
            CloudSaveManager::GetInstance()->writeCache(RoyalQuestsManager::kSaveName, test.text.c_str(),
                                                        static_cast<std::int64_t>(test.text.size()) + 1);
        RoyalQuestsManager fresh(challenges);
        EXPECT_EQ(fresh.Load(), test.status);
        if (test.status != 0)
            continue;
        // Of the three records the first is kept. The second has a number as its user id, and the
        // third has 0 where a bool is needed.
        EXPECT_EQ(fresh.GetQuestProgress().size(), 1u);
        // From [1, 2.5, "3", 5] the fraction and the string are left out.
        EXPECT_EQ(fresh.GetRolledQuestIds(), (std::vector<int>{1, 5}));
        // From [3, 1, 3, 4294967296] the last does not fit an int and is dropped; the rest is
        // sorted and the repeated 3 removed.
        EXPECT_EQ(fresh.GetUsedQuestIds(), (std::vector<int>{1, 3}));
        EXPECT_EQ(fresh.GetSeenQuestsNotifications().size(), 1u);
        // 1.5 is no whole number, 1 is no bool and -1 is no unsigned number, so these three fields
        // keep their defaults.
        EXPECT_EQ(fresh.GetQuestsJoinedDailyCount(), 0);
        EXPECT_FALSE(fresh.IsBoughtMoreQuestsPerDay());
        EXPECT_EQ(fresh.GetNextRefreshTime(), 0u);
        EXPECT_EQ(ids(fresh.GetChallengeList(4, -1)), std::vector<int>{701});
    }
}

TEST_F(RoyalQuestsTest, TheSelectionHoldsACopyUntilReplaced)
{
    const ServerQuestData first = quest("a", 1, 1, {{"me"}});
    RoyalQuestSelection::GetInstance()->SetQuest(&first);
    EXPECT_EQ(RoyalQuestSelection::GetInstance()->GetQuest()->QuestID, "a");
    // Null clears the selection, so no quest is carried over into later tests through the shared
    // instance.
    RoyalQuestSelection::GetInstance()->SetQuest(nullptr);
    EXPECT_EQ(RoyalQuestSelection::GetInstance()->GetQuest(), nullptr);
}

TEST_F(RoyalQuestsTest, TheUserIdIsTheServersThenTheOneLastPlayedUnder)
{
    // The running game's side: the server data cache.
    ServerQuestCalls calls;
    // The object is local to this test, so the static pointer has to go back to the fixture's
    // server before the function ends.
    RoyalQuestsManager::SetServer(&calls);
    EXPECT_EQ(royal->GetUserID(), "");
    // Without an id from the server, the last one set is used. Once the server has one it wins,
    // whatever was set before.
    royal->SetUserID("last");
    EXPECT_EQ(royal->GetUserID(), "last");
    ServerDataManager::GetInstance()->setUserID("server");
    EXPECT_EQ(royal->GetUserID(), "server");
    royal->SetUserID("");
    EXPECT_EQ(royal->GetUserID(), "server");
    // Drops the shared instance together with the id "server", so later tests do not see it.
    ServerDataManager::Destroy();
    RoyalQuestsManager::SetServer(&server);
}

TEST_F(RoyalQuestsTest, CompareQuestsOrdersByOwnerGoalStateJoinableAndId)
{
    struct Case
    {
        const char* name;
        ServerQuestData a;
        ServerQuestData b;
        bool aFirst;
        bool bFirst;
    };
    // The sole participant is not flagged as the owner, which quest() cannot produce because it
    // makes the first member the owner.
    ServerQuestData withoutOwner = quest("n", 1, 1, {});
    withoutOwner.Participants.emplace_back("f1", false, 0, true, false);
    // In several cases the ids are chosen to point the other way, such as "z-own" against
    // "a-done", so the result has to come from the stronger criterion. "B" comes before "a"
    // because ids are compared by character code, 66 against 97.
    const Case cases[] = {
        {"own before a friend's that reached its goal", quest("z-own", 1, 1, {{"me", 1, true}}),
         quest("a-done", 3, 2, {{"f3", 5, true}}), true, false},
        {"three without the player before five", quest("x", 1, 1, {{"f1"}, {"a"}, {"b"}}),
         quest("a", 1, 1, {{"f2"}, {"a"}, {"b"}, {"c"}, {"d"}}), true, false},
        {"ended before running", quest("z2", 1, 2, {{"f1", 1, true}}), quest("a1", 1, 1, {{"f1"}}), true, false},
        {"abandoned before running", quest("z3", 1, 3, {{"f1", 9, true}}), quest("a1", 1, 1, {{"f1"}}), true, false},
        {"ended and abandoned alike but for the id", quest("z2", 1, 2, {{"f1", 1}}), quest("z3", 1, 3, {{"f1", 9}}),
         true, false},
        {"ab before abc", quest("ab", 1, 1, {{"f1"}}), quest("abc", 1, 1, {{"f2"}}), true, false},
        {"B before a", quest("B", 1, 1, {{"f1"}}), quest("a", 1, 1, {{"f2"}}), true, false},
        {"an owner without an id before a friend", quest("z", 1, 1, {{""}}), quest("a", 1, 1, {{"f1"}}), true, false},
        {"the empty quest before any owner", ServerQuestData(), quest("own", 1, 1, {{"me"}}), true, false},
        {"no owner participant ranks as empty", withoutOwner, ServerQuestData(), false, false},
        {"no owner participant before an owner", withoutOwner, quest("a", 1, 1, {{"f1"}}), true, false},
        {"a quest and itself", quest("a", 1, 1, {{"f1"}}), quest("a", 1, 1, {{"f1"}}), false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Both directions are checked. False in both means that the two quests rank the same.
        EXPECT_EQ(royal->CompareQuests(c.a, c.b), c.aFirst);
        EXPECT_EQ(royal->CompareQuests(c.b, c.a), c.bFirst);
    }

    // With no id at all, an owner without one is the player.
    server.userId = "";
    royal->SetUserID("");
    // The owner's empty id equals the player's empty id, so "z" counts as the player's own and
    // comes before a friend's quest that has reached its goal.
    EXPECT_TRUE(royal->CompareQuests(quest("z", 1, 1, {{""}}), quest("a", 3, 2, {{"f3", 5, true}})));
}

// A comparison given to a standard sort has to meet these conditions, or the behaviour of the sort
// is undefined. The test checks them on all 12 * 12 * 12 = 1728 triples of the sample, so a new
// ranking criterion should come with a quest of its own in the list.
TEST_F(RoyalQuestsTest, CompareQuestsIsAStrictWeakOrder)
{
    ServerQuestData withoutOwner = quest("n", 1, 1, {});
    withoutOwner.Participants.emplace_back("f1", false, 0, true, false);
    // The sample mixes the ranks with quests that share one, such as "open" and "Open". The
    // numbers printed on failure are positions in this list.
    const std::vector<ServerQuestData> quests = {
        ServerQuestData(),
        withoutOwner,
        quest("own", 1, 1, {{"me", 1, true}}),
        quest("own-done", 3, 2, {{"me", 5, true}}),
        quest("nameless", 1, 1, {{""}}),
        quest("done", 3, 2, {{"f3", 5, true}}),
        quest("ended", 1, 2, {{"f4", 1, true}}),
        quest("gone", 1, 3, {{"f5", 9, true}}),
        quest("open", 1, 1, {{"f1"}}),
        quest("Open", 2, 1, {{"f2"}}),
        quest("full", 1, 1, {{"f6"}, {"a"}, {"b"}, {"c"}, {"d"}}),
        quest("joined", 1, 1, {{"f7"}, {"me"}}),
    };
    const auto before = [this](const ServerQuestData& a, const ServerQuestData& b) { return royal->CompareQuests(a, b); };
    // Two quests are equivalent when neither comes before the other.
    const auto equivalent = [&before](const ServerQuestData& a, const ServerQuestData& b) {
        return !before(a, b) && !before(b, a);
    };
    for (std::size_t i = 0; i < quests.size(); ++i)
    {
        EXPECT_FALSE(before(quests[i], quests[i])) << i;
        for (std::size_t j = 0; j < quests.size(); ++j)
        {
            // At most one of two quests may come first. With i equal to j this repeats the check
            // above it.
            EXPECT_FALSE(before(quests[i], quests[j]) && before(quests[j], quests[i])) << i << " " << j;
            for (std::size_t k = 0; k < quests.size(); ++k)
            {
                if (before(quests[i], quests[j]) && before(quests[j], quests[k]))
                {
                    EXPECT_TRUE(before(quests[i], quests[k])) << i << " " << j << " " << k;
                }
                // Equivalence has to carry over from one pair to the next as well. A comparison
                // that applies a criterion to some pairs and not to others can pass the check
                // above and still fail here.
                if (equivalent(quests[i], quests[j]) && equivalent(quests[j], quests[k]))
                {
                    EXPECT_TRUE(equivalent(quests[i], quests[k])) << i << " " << j << " " << k;
                }
            }
        }
    }
}
