/*
 * Checks the decisions behind the royal quests tab without building the page, mostly by calling
 * its static functions with hand-made quests and answers. The effects of those functions go
 * through a set of replaceable calls; Journal fills that set with functions that write one line
 * each, so a test can compare both what was done and in which order. Tables of cases cover the
 * choices: what to offer, which action a row has, whether a board or a reward is due. A last
 * fixture sends real start and join requests to a local game server and passes the replies to the
 * same handlers.
 */
#include "Almanac/LeaderboardTab.h"
#include "Almanac/RoyalQuestsTab.h"
#include "Config/ChallengeDefinition.h"
#include "Foundation/ActionIntStringData.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventListenerFunctional.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Online/ServerManager.h"
#include "Online/ServerQuestData.h"
#include "Online/ServerResponseData.h"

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

namespace {

using Offer = RoyalQuestsTab::Offer;

// Calls that write what they are asked, in order.
struct Journal
{
    // Holds one line for each call in the order made, so comparing the whole list also proves that
    // nothing else was called.
    std::vector<std::string> lines;
    // Empty unless a test sets it, and copied when calls() runs, so it has to be set before that.
    // With it empty a refused start reads as "not available".
    std::function<bool()> serverLoggedIn;
    // The functions made here keep a pointer to this journal, so it must outlive the returned set
    // and must not be moved. The check for an already taken reward is not filled in; the test that
    // needs it sets it.
    RoyalQuestsTab::Calls calls()
    {
        RoyalQuestsTab::Calls made;
        made.serverLoggedIn = serverLoggedIn;
        made.addQuestJoinedToday = [this] { lines.push_back("AddQuestJoinedToday"); };
        made.saveRoyalQuests = [this] { lines.push_back("SaveRoyalQuests"); };
        // Writes the definition id as well, since the server's answer does not carry it and the
        // handler has to put it into the quest.
        made.onQuestStarted = [this](const std::string& user, const ServerQuestData* quest) {
            lines.push_back("OnQuestStarted " + user + " " + quest->QuestID + " " + std::to_string(quest->QuestDefinitionID));
        };
        made.onQuestJoined = [this](const std::string& user, const ServerQuestData* quest) {
            lines.push_back("OnQuestJoined " + user + " " + quest->QuestID);
        };
        made.rerollQuestsToBeStarted = [this](int count) { lines.push_back("RerollQuestsToBeStarted " + std::to_string(count)); };
        made.pruneSeenQuests = [this] { lines.push_back("PruneSeenQuests"); };
        // Messages to the player are written as their text keys, so a list of expected lines shows
        // which message came up.
        made.showNotAvailable = [this] { lines.push_back("sq_quest_not_available"); };
        made.showServerUnreachable = [this] { lines.push_back("sq_server_unreachable"); };
        made.onQuestRewardCollected = [this](const std::string& user, const ServerQuestData* quest) {
            const ServerQuestParticipantData* player = quest->FindParticipant(user);
            // The suffix appears only if the player's record is already marked when the call
            // comes, which makes the order of marking and telling visible in the line.
            lines.push_back("OnQuestRewardCollected " + user + " " + quest->QuestID +
                            (player != nullptr && player->RewardCollected ? " collected" : ""));
        };
        made.grantReward = [this](const ServerQuestData* quest) { lines.push_back("grantReward " + quest->QuestID); };
        made.markQuestStillListed = [this](const std::string& quest) { lines.push_back("MarkQuestStillListed " + quest); };
        made.sendCollectQuestReward = [this](const std::string& user, const std::string& quest) {
            lines.push_back("collectQuestReward " + user + " " + quest);
        };
        made.onQuestAbandoned = [this](const std::string& user, const ServerQuestData* quest) {
            // Writes the state as seen during the call, so that a quest told before it was set to
            // abandoned would show its old number.
            lines.push_back("OnQuestAbandoned " + user + " " + quest->QuestID + " state " + std::to_string(quest->QuestState));
        };
        made.sendAbandonQuest = [this](const std::string& user, const std::string& quest) {
            lines.push_back("abandonQuest " + user + " " + quest);
        };
        return made;
    }
};

// Wraps a body as a server reply. Callers pass the raw pointer on from the temporary, which lives
// until the end of that statement, so a handler may read the reply but must not keep it.
std::unique_ptr<ServerResponseData> answer(const std::string& body)
{
    return std::make_unique<ServerResponseData>(body);
}

TEST(RoyalQuestsTabOffer, DayAllowanceOffersStartBuyMoreOrTheWayToMoreRunes)
{
    // The quests joined today against the allowance, whether more were already bought today, and
    // the player's runes against the price of buying.
    struct Case
    {
        int joined, perDay;
        bool bought;
        int runes, price;
        Offer offer;
    };
    // The allowance is looked at first: 2 of 3 still starts, even after buying. When it is used
    // up, 10 runes at a price of 10 buy more, 9 lead to the way to get runes, and having bought
    // already leaves nothing. An allowance of 0 counts as used up, and 0 runes cover a price of 0.
    const Case cases[] = {
        {0, 3, false, 0, 10, Offer::kStart},    {2, 3, true, 0, 10, Offer::kStart},
        {3, 3, false, 10, 10, Offer::kBuyMore}, {3, 3, false, 9, 10, Offer::kMoreRunes},
        {4, 3, false, 50, 10, Offer::kBuyMore}, {3, 3, true, 50, 10, Offer::kNothing},
        {0, 0, false, 0, 0, Offer::kBuyMore},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.joined << "/" << c.perDay << " bought " << c.bought << " runes " << c.runes);
        EXPECT_EQ(RoyalQuestsTab::ChooseOffer(c.joined, c.perDay, c.bought, c.runes, c.price), c.offer);
    }
}

TEST(RoyalQuestsTabAnswers, AStartedQuestRunsTheSequenceInOrder)
{
    Journal journal;
    // The quest id is taken from the answer and the definition id from the argument, which gives
    // "q7 4" below.
    EXPECT_TRUE(RoyalQuestsTab::HandleStartAnswer(answer(R"({"code": 200, "QuestID": "q7"})").get(), "me", 4,
                                                  journal.calls()));
    // The start is counted and saved before the new quest is announced; fresh quests to choose
    // from and the pruning come last.
    const std::vector<std::string> expected = {"AddQuestJoinedToday", "SaveRoyalQuests", "OnQuestStarted me q7 4",
                                               "RerollQuestsToBeStarted 3", "PruneSeenQuests"};
    EXPECT_EQ(journal.lines, expected);
}

TEST(RoyalQuestsTabAnswers, AJoinedQuestRunsItsSequenceWithThePlayerAmongTheParticipants)
{
    Journal journal;
    // Built without participants, so if the player is found among them later, the handler has
    // added them.
    ServerQuestData quest;
    quest.QuestID = "q9";
    quest.QuestState = 1;
    std::string participant;
    RoyalQuestsTab::Calls calls = journal.calls();
    // Replaces the journal's version to look at the participants during the call, which is when
    // the receiver would read them. Only the id is copied out, because the quest need not live
    // longer than the call.
    calls.onQuestJoined = [&](const std::string& user, const ServerQuestData* joined) {
        journal.lines.push_back("OnQuestJoined " + user + " " + joined->QuestID);
        participant = joined->FindParticipant(user) != nullptr ? user : "";
    };
    // A join needs no quest id in the reply: the quest is the one the caller passes in.
    EXPECT_TRUE(RoyalQuestsTab::HandleJoinAnswer(answer(R"({"code": 200})").get(), "me", quest, calls));
    // Unlike a start, a join does not reroll the quests on offer.
    const std::vector<std::string> expected = {"AddQuestJoinedToday", "SaveRoyalQuests", "OnQuestJoined me q9",
                                               "PruneSeenQuests"};
    EXPECT_EQ(journal.lines, expected);
    EXPECT_EQ(participant, "me");
}

TEST(RoyalQuestsTabAnswers, AnyOtherAnswerShowsNotAvailableAndNoAnswerSaysTheServerWasNotReached)
{
    // Among these are a code 200 without a quest id, which cannot be started, and a code written
    // as a string, which does not count as 200. The others are no JSON, no content or no object.
    const char* bodies[] = {R"({"code": 404})", R"({"code": 200})", "not json", "", R"([1, 2])", R"({"code": "200"})"};
    for (const char* body : bodies)
    {
        SCOPED_TRACE(body);
        Journal journal;
        EXPECT_FALSE(RoyalQuestsTab::HandleStartAnswer(answer(body).get(), "me", 4, journal.calls()));
        // The message is the only line, so a refused start neither uses up the day's allowance nor
        // saves anything.
        EXPECT_EQ(journal.lines, std::vector<std::string>{"sq_quest_not_available"});
    }
    // A null reply means that no answer came at all, for start and join alike, while the 409
    // between them is an answer and reads as a refusal. One journal takes all three to show that
    // each leaves one line.
    Journal missing;
    EXPECT_FALSE(RoyalQuestsTab::HandleStartAnswer(nullptr, "me", 4, missing.calls()));
    EXPECT_FALSE(RoyalQuestsTab::HandleJoinAnswer(answer(R"({"code": 409})").get(), "me", ServerQuestData(), missing.calls()));
    EXPECT_FALSE(RoyalQuestsTab::HandleJoinAnswer(nullptr, "me", ServerQuestData(), missing.calls()));
    EXPECT_EQ(missing.lines, (std::vector<std::string>{"sq_server_unreachable", "sq_quest_not_available",
                                                       "sq_server_unreachable"}));
}

// Builds quest "q3" in the given state with a number of friends and, if wanted, the player behind
// them. Without a count there is one friend; 5 friends fill the quest. The player starts with a
// progress of 2 and a turn not yet played, and the collected flag applies to the player alone.
ServerQuestData questWith(int state, bool playerIn, bool collected, int others = 1)
{
    ServerQuestData quest;
    quest.QuestID = "q3";
    quest.QuestState = state;
    for (int i = 0; i < others; ++i)
        quest.Participants.emplace_back("friend" + std::to_string(i), i == 0, 5, true, false);
    if (playerIn)
        quest.Participants.emplace_back("me", false, 2, false, collected);
    return quest;
}

TEST(RoyalQuestsTabQuestRows, EachRowOffersWhatThePlayerMayDoWithItsQuest)
{
    using Action = RoyalQuestsTab::QuestAction;
    // canStart says whether the player has quests left today. It matters for joining and for
    // nothing else in this table.
    struct Case
    {
        const char* name;
        ServerQuestData quest;
        bool canStart;
        Action action;
    };
    ServerQuestData unnamed = questWith(1, false, false);
    unnamed.QuestID.clear();
    // State 1 is open, 2 ended and 3 abandoned. Joining needs an open quest, a free place and a
    // quest left today, while giving up and collecting depend on the state and on being in it: the
    // reward can be taken although none are left today. Without an id no action is offered, as the
    // server could not be told which quest is meant.
    const Case cases[] = {
        {"open, room, quests left", questWith(1, false, false), true, Action::kJoin},
        {"open, room, none left today", questWith(1, false, false), false, Action::kNone},
        {"open and full", questWith(1, false, false, 5), true, Action::kNone},
        {"ended, not in it", questWith(2, false, false), true, Action::kNone},
        {"open, in it", questWith(1, true, false), true, Action::kAbandon},
        {"ended, in it", questWith(2, true, false), false, Action::kCollect},
        {"ended, reward taken", questWith(2, true, true), true, Action::kNone},
        {"abandoned, in it", questWith(3, true, false), true, Action::kNone},
        {"no quest id", unnamed, true, Action::kNone},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RoyalQuestsTab::ChooseQuestAction(c.quest, "me", c.canStart), c.action);
    }
}

TEST(RoyalQuestsTabQuestRows, TakingARewardRunsItsSequenceOnceAndOnlyForAnEndedQuest)
{
    Journal journal;
    EXPECT_TRUE(RoyalQuestsTab::CollectReward("me", questWith(2, true, false), journal.calls()));
    // The player's record is marked and told before anything is granted, and saving comes last so
    // that it covers all the steps before it.
    const std::vector<std::string> expected = {"OnQuestRewardCollected me q3 collected", "grantReward q3",
                                               "MarkQuestStillListed q3",
                                               "collectQuestReward me q3", "SaveRoyalQuests"};
    EXPECT_EQ(journal.lines, expected);

    // Refused for a reward already taken, for a quest still running and for a player who is not in
    // it. The shared journal stays empty, so a refusal has no partial effects.
    Journal refused;
    EXPECT_FALSE(RoyalQuestsTab::CollectReward("me", questWith(2, true, true), refused.calls()));
    EXPECT_FALSE(RoyalQuestsTab::CollectReward("me", questWith(1, true, false), refused.calls()));
    EXPECT_FALSE(RoyalQuestsTab::CollectReward("me", questWith(2, false, false), refused.calls()));
    EXPECT_TRUE(refused.lines.empty());
}

// A row drawn before the reward was taken still carries the quest as it ended: pressed again,
// the player's own record says the reward is gone.
TEST(RoyalQuestsTabQuestRows, ARowDrawnBeforeTheRewardWasTakenGrantsNothingMore)
{
    Journal journal;
    RoyalQuestsTab::Calls calls = journal.calls();
    bool taken = false;
    // A copy of the journal's own function, taken before it is replaced, so that the replacement
    // can note the flag and still write the usual line.
    const auto collected = calls.onQuestRewardCollected;
    calls.onQuestRewardCollected = [&taken, collected](const std::string& user, const ServerQuestData* quest) {
        // The participant is used without a null check, which holds here because the drawn quest
        // contains the player.
        taken = quest->FindParticipant(user)->RewardCollected;
        collected(user, quest);
    };
    // Stands for the player's own record. It answers false until the first press has gone through,
    // and true from then on.
    calls.rewardAlreadyTaken = [&taken](const std::string&, const ServerQuestData&) { return taken; };
    // Constant, so both presses get the same quest with its reward still open. The second can be
    // refused only through the check above.
    const ServerQuestData drawn = questWith(2, true, false);
    EXPECT_TRUE(RoyalQuestsTab::CollectReward("me", drawn, calls));
    EXPECT_FALSE(RoyalQuestsTab::CollectReward("me", drawn, calls));
    EXPECT_EQ(std::count(journal.lines.begin(), journal.lines.end(), "grantReward q3"), 1);
}

TEST(RoyalQuestsTabQuestRows, OnlyAnEndedQuestThatReachedItsGoalGrantsItsChallengesRewards)
{
    ChallengeDefinition challenge;
    challenge.miTargetAmount = 10;
    // Two rewards, so that handing out just the first of them would be noticed.
    challenge.mvRewards = {{2, 5}, {0, 50}};
    struct Case
    {
        const char* name;
        int state, progress;
        bool granted;
    };
    // The goal is 10: a progress of 10 or 14 reaches it and 9 does not. The last two cases reach
    // it in a state other than ended, and so get nothing.
    for (const Case& c : {Case{"ended at the goal", 2, 10, true}, Case{"ended past it", 2, 14, true},
                          Case{"ended short of it", 2, 9, false}, Case{"running at the goal", 1, 10, false},
                          Case{"abandoned at the goal", 3, 10, false}})
    {
        SCOPED_TRACE(c.name);
        ServerQuestData quest;
        quest.QuestState = c.state;
        quest.Participants.emplace_back("me", true, c.progress, true, false);
        // The empty list is spelled with the type of the rewards so that both sides of the choice
        // have the same type.
        EXPECT_EQ(RoyalQuestsTab::RewardsOf(quest, &challenge), c.granted ? challenge.mvRewards
                                                                          : decltype(challenge.mvRewards){});
    }
    ServerQuestData reached;
    reached.QuestState = 2;
    reached.Participants.emplace_back("me", true, 10, true, false);
    EXPECT_TRUE(RoyalQuestsTab::RewardsOf(reached, nullptr).empty()) << "a quest the content does not know grants nothing";
}

TEST(RoyalQuestsTabQuestRows, GivingUpTellsTheServerAndLeavesTheQuestAbandoned)
{
    Journal journal;
    EXPECT_TRUE(RoyalQuestsTab::Abandon("me", questWith(1, true, false), journal.calls()));
    // The server is asked first, then the quest is told with its state already changed from 1 to
    // 3, and the save follows.
    const std::vector<std::string> expected = {"abandonQuest me q3", "OnQuestAbandoned me q3 state 3", "SaveRoyalQuests"};
    EXPECT_EQ(journal.lines, expected);

    Journal refused;
    // An ended quest cannot be given up, and neither can one the player is not in. Both leave the
    // journal empty.
    EXPECT_FALSE(RoyalQuestsTab::Abandon("me", questWith(2, true, false), refused.calls()));
    EXPECT_FALSE(RoyalQuestsTab::Abandon("me", questWith(1, false, false), refused.calls()));
    EXPECT_TRUE(refused.lines.empty());
}

TEST(RoyalQuestsTabQuestRows, OnlyARunningQuestThePlayerIsInOffersItsBoard)
{
    struct Case
    {
        const char* name;
        ServerQuestData quest;
        bool offered;
    };
    // A state of -1 is none of the known ones. Being in the quest is not enough then, and no board
    // is offered.
    ServerQuestData unset = questWith(1, true, false);
    unset.QuestState = -1;
    ServerQuestData played = questWith(1, true, false);
    // Marks the player's turn as played. The quest stays in state 1, so this flag alone takes the
    // board away.
    played.SetParticipantProgressUpdated("me", true);
    const Case cases[] = {
        {"running, in it", questWith(1, true, false), true},
        {"running, in it, turn played", played, false},
        {"running, not in it", questWith(1, false, false), false},
        {"ended, in it", questWith(2, true, false), false},
        {"ended, reward taken", questWith(2, true, true), false},
        {"abandoned, in it", questWith(3, true, false), false},
        {"state unknown, in it", unset, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RoyalQuestsTab::OffersPlay(c.quest, "me"), c.offered);
    }
}

TEST(RoyalQuestsTabQuestRows, PlayingClosesTheBookThenAsksForTheQuestsBoard)
{
    // The event manager must exist before the listener registers with it. At the end the listener
    // is deleted first, while the manager is still there.
    MRWEventManager::Create();
    std::vector<std::string> lines;
    // Writes the text and the number of the payload, or "no payload" when it is of another type,
    // so a wrong payload shows up as a wrong line.
    auto* listener = runOnEvent(kMRWEventEnterRoyalQuestBoard, [&lines](const MRWEvent& event) {
        const auto* data = dynamic_cast<const ActionIntStringData*>(event.GetData());
        lines.push_back(data != nullptr ? "board " + data->msText + " " + std::to_string(data->miValue) : "no payload");
        return false;
    });
    // Writes into the same list as the listener, so the order of closing and asking can be
    // compared.
    const auto closeBook = [&lines] { lines.push_back("book closed"); };
    ServerQuestData quest = questWith(1, true, false);
    quest.QuestDefinitionID = 101;

    // An ended quest and a player who is not in it are both refused before the book is touched,
    // which the empty list confirms.
    EXPECT_FALSE(RoyalQuestsTab::Play("me", questWith(2, true, false), closeBook));
    EXPECT_FALSE(RoyalQuestsTab::Play("someone else", quest, closeBook));
    EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(RoyalQuestsTab::Play("me", quest, closeBook));
    // The book closes before the board is asked for, and the event carries the quest's id with its
    // definition, 101.
    EXPECT_EQ(lines, (std::vector<std::string>{"book closed", "board q3 101"}));
    // Without a book to close the board is still asked for.
    EXPECT_TRUE(RoyalQuestsTab::Play("me", quest, {}));
    EXPECT_EQ(lines.back(), "board q3 101");
    delete listener;
    MRWEventManager::Destroy();
}

TEST(LeaderboardTabPresents, SendingIsOfferedOnlyWithAFreeSlotAndNothingPending)
{
    struct Case
    {
        int slots;
        bool pending;
        bool offered;
    };
    // A single free slot is enough, while anything pending blocks sending however many slots there
    // are.
    for (const Case& c : {Case{1, false, true}, Case{3, false, true}, Case{0, false, false}, Case{2, true, false},
                          Case{0, true, false}})
    {
        SCOPED_TRACE(testing::Message() << c.slots << " slots, pending " << c.pending);
        EXPECT_EQ(LeaderboardTab::OffersSending(c.slots, c.pending), c.offered);
    }
    // Without the object asked about slots there is nobody to send through, so null gives false.
    EXPECT_FALSE(LeaderboardTab::CanSendPresentTo(nullptr, "friend"));
}

// The start and join requests of the book against the local game server.
class RoyalQuestsServerTest : public testsupport::GameServerSuite
{
protected:
    void SetUp() override
    {
        GameServerSuite::SetUp();
        // A fatal failure in the base setup returns from that function only. Without this check
        // the lines below would go on and use a server that may not be there.
        if (HasFatalFailure())
            return;
        // The old instance is dropped first, so that the one made next looks into the temporary
        // bundle.
        engine::FileUtils::destroyInstance();
        engine::FileUtilsApple::getInstance()->setBundlePath(mBundle.path());
        // The bundle's version file is written before the server manager is created at the end of
        // this setup.
        mBundle.write("Info.plist", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                    "<key>CFBundleShortVersionString</key><string>2.0</string>"
                                    "<key>CFBundleVersion</key><string>15</string></dict></plist>\n");
        // The settings have to point to the local server before the server manager comes into
        // being.
        spServer->pointSettingsAtIt();
        // Ties the client to this fixture's scheduler, so replies are handled while runUntil
        // drives it.
        engine::network::HttpClient::getInstance()->setScheduler(&mScheduler);
        ServerManager::getInstance();
    }

    // The server manager goes before the HTTP client it sends through. The two environment
    // variables are cleared so that later tests are not led to this server.
    void TearDown() override
    {
        ServerManager::destroyInstance();
        engine::network::HttpClient::destroyInstance();
        ::unsetenv("KV2_SERVER_URL");
        ::unsetenv("KV2_CA_FILE");
        engine::FileUtils::destroyInstance();
    }

    // Drives the scheduler until the condition holds or ten seconds have passed. Each round
    // advances it by a sixtieth of a second but sleeps just 2 ms, so scheduled time runs ahead of
    // real time.
    bool runUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < deadline)
        {
            mScheduler.update(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Asked once more, so a condition met in the very last round still counts as success.
        return done();
    }

    // The client acts as `login` from now on.
    static void actAs(const testsupport::GameServer::Login& login)
    {
        std::vector<std::string>& headers = ServerManager::getInstance()->mvHeaders;
        // Removes the session line of the previous login by its prefix and leaves other headers
        // alone. Without this, switching from the owner to the friend would send two sessions at
        // once.
        headers.erase(std::remove_if(headers.begin(), headers.end(),
                                     [](const std::string& line) { return line.rfind("kv2session:", 0) == 0; }),
                      headers.end());
        headers.push_back(login.header());
    }

    // Starts quest 101 (one the game's content has, so the server knows its goal) for `user`
    // and waits for the answer's handling.
    bool start(const std::string& user, Journal& journal, std::string* questId = nullptr)
    {
        bool answered = false;
        bool started = false;
        RoyalQuestsTab::Calls calls = journal.calls();
        // Replaces the journal's version in order to hand the id out. The server chooses that id,
        // so it is left out of the written line.
        calls.onQuestStarted = [&journal, questId](const std::string& who, const ServerQuestData* quest) {
            journal.lines.push_back("OnQuestStarted " + who);
            if (questId != nullptr)
                *questId = quest->QuestID;
        };
        ServerManager::getInstance()->queryStartQuest(user, 101, [&, calls](const ServerResponseData* reply) {
            started = RoyalQuestsTab::HandleStartAnswer(reply, user, 101, calls);
            // Set after the handler has returned, so the end of the wait means that the journal is
            // complete.
            answered = true;
        });
        // Not fatal, because a function that returns a value cannot use the fatal form. If no
        // reply comes, started is still false and the caller sees a failed start.
        EXPECT_TRUE(runUntil([&] { return answered; }));
        return started;
    }

    testsupport::TempDir mBundle;
    // The HTTP client refers to this scheduler. Members are destroyed after TearDown has run, so
    // the client is gone before the scheduler is.
    engine::Scheduler mScheduler;
};

TEST_F(RoyalQuestsServerTest, TheServerStartsAQuestAndAFriendJoinsIt)
{
    const testsupport::GameServer::Login owner = spServer->logIn("G:owner");
    const testsupport::GameServer::Login friendly = spServer->logIn("G:friend");
    ASSERT_FALSE(owner.session.empty());
    // The session has to belong to the user named in the request, so the switch comes before the
    // start.
    actAs(owner);
    Journal journal;
    std::string questId;
    ASSERT_TRUE(start(owner.userId, journal, &questId));
    EXPECT_FALSE(questId.empty());
    // The same five steps as in the start sequence tested above with a made-up answer.
    EXPECT_EQ(journal.lines.size(), 5u);

    Journal friendJournal;
    // The quest as the friend would see it, put together by hand around the id the server gave
    // out.
    ServerQuestData quest;
    quest.QuestID = questId;
    quest.QuestDefinitionID = 101;
    quest.QuestState = 1;
    bool answered = false;
    bool joined = false;
    // From here the requests carry the friend's session and no longer the owner's.
    actAs(friendly);
    ServerManager::getInstance()->queryJoinQuest(friendly.userId, questId, [&](const ServerResponseData* reply) {
        joined = RoyalQuestsTab::HandleJoinAnswer(reply, friendly.userId, quest, friendJournal.calls());
        answered = true;
    });
    ASSERT_TRUE(runUntil([&] { return answered; }));
    EXPECT_TRUE(joined);
    // The last step of the join sequence, so reaching it shows that the handler ran to its end.
    EXPECT_EQ(friendJournal.lines.back(), "PruneSeenQuests");
}

TEST_F(RoyalQuestsServerTest, AStartRefusedForAPlayerNeverLoggedInSaysTheServerWasNotReached)
{
    // No user id: the player never logged in to the server, which refuses the start.
    Journal journal;
    // Takes this one check from the default calls, so the real login state decides which message
    // is shown, while the effects still go into the journal.
    journal.serverLoggedIn = [] { return RoyalQuestsTab::Calls::Default().serverLoggedIn(); };
    EXPECT_FALSE(start("", journal));
    EXPECT_EQ(journal.lines, std::vector<std::string>{"sq_server_unreachable"});

    const testsupport::GameServer::Login owner = spServer->logIn("G:owner");
    actAs(owner);
    // Set by hand so that the login check answers yes. The instance is destroyed in TearDown, so
    // the flag does not reach other tests.
    ServerManager::getInstance()->mbAuthenticated = true;
    Journal refused;
    refused.serverLoggedIn = journal.serverLoggedIn;
    // The session belongs to the owner and the request names someone else, so the server refuses
    // again. This time the player counts as logged in, and the refusal reads as "not available"
    // instead of "not reached".
    EXPECT_FALSE(start("someone else", refused));
    EXPECT_EQ(refused.lines, std::vector<std::string>{"sq_quest_not_available"});
}

} // namespace
