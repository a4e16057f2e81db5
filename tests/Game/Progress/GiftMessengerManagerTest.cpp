/*
 * Tests GiftMessengerManager: sending presents uses up slots that come back over time, receiving
 * deletes a present on the server and gives a tool, and new presents from friends are announced. A
 * scripted server stands behind the manager's services, answers from queues filled by each test
 * and records the calls made to it. It answers within the call, so results can be checked on the
 * next line. Time moves when a test changes mNow, and due slot events fire when the TimeManager is
 * updated. The manager is created by each test, not by SetUp, so that cached data or running slots
 * can be prepared first.
 */
#include "InventoryFixture.h"

#include "Foundation/MRWEventType.h"
#include "Foundation/TimeManager.h"
#include "Online/ServerResponseData.h"
#include "Progress/GiftMessengerManager.h"
#include "support/ScriptedRand.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>

namespace {

constexpr std::int64_t kStart = 1000000;
constexpr std::int64_t kRegeneration = 600;

// The server's answers in order: a code, or -1 for no answer at all.
struct ScriptedServer
{
    // Each request takes one code from the front. Once a queue is empty the request gets no
    // answer, so a test must queue a code for every success it expects.
    std::deque<int> sendCodes;
    std::deque<int> deleteCodes;
    // Results for refreshPresents, taken in the same way; an empty queue means that the refresh
    // fails.
    std::deque<bool> refreshes;
    // What the manager sees as cached presents. Nothing removes entries after a delete, so a
    // received present stays listed until the test changes this.
    std::vector<ServerPresentData> presents;
    std::vector<std::string> friends;
    std::vector<std::string> deleted;
    std::vector<std::string> calls;
    bool social = true;

    static void answer(std::deque<int>& codes, const GiftMessengerServices::Answer& callback)
    {
        const int code = codes.empty() ? -1 : codes.front();
        if (!codes.empty())
            codes.pop_front();
        if (code < 0)
        {
            callback(nullptr);
            return;
        }
        // The response lives on the stack, so the pointer passed to the callback is valid only
        // during that call.
        const ServerResponseData response("{\"code\": " + std::to_string(code) + "}");
        callback(&response);
    }

    // The callbacks keep a pointer to this object, so it must outlive their use by the manager;
    // TearDown clears them.
    GiftMessengerServices services()
    {
        GiftMessengerServices s;
        s.userId = [] { return std::string("me"); };
        s.cachedPresents = [this] { return presents; };
        s.refreshPresents = [this](std::function<void(bool)> done) {
            const bool ok = !refreshes.empty() && refreshes.front();
            if (!refreshes.empty())
                refreshes.pop_front();
            done(ok);
        };
        s.isServerFriend = [this](const std::string& id) {
            return std::find(friends.begin(), friends.end(), id) != friends.end();
        };
        s.isSocialServiceAvailable = [this] { return social; };
        s.scheduleRegeneratedNotification = [this](std::int64_t time, std::uint64_t tag, bool) {
            // The upper 32 bits of the tag hold the slot number, which is what gets recorded: 0
            // for the first slot, 1 for the second.
            calls.push_back("schedule " + std::to_string(time) + " " + std::to_string(tag >> 32));
        };
        s.cancelNotification = [this](std::uint64_t tag) { calls.push_back("cancel " + std::to_string(tag >> 32)); };
        s.sendPresent = [this](const std::string& sender, const std::string& target, bool reply,
                               GiftMessengerServices::Answer callback) {
            calls.push_back("send " + sender + ">" + target + (reply ? " reply" : ""));
            answer(sendCodes, callback);
        };
        s.deletePresent = [this](const ServerPresentData& present, GiftMessengerServices::Answer callback) {
            deleted.push_back(present.PresentID);
            answer(deleteCodes, callback);
        };
        return s;
    }
};

ServerPresentData present(const std::string& id, const std::string& from, const std::string& to, bool reply)
{
    ServerPresentData p(from, to, reply);
    p.PresentID = id;
    return p;
}

} // namespace

// Two slots of 600 s; tools 301 (runes, price 1) and 302 (coins, price 50) owned.
class GiftsTest : public InventoryTest
{
protected:
    std::int64_t mNow = kStart;
    ScriptedServer mServer;
    int mRegenerated = 0;
    int mNewPresents = 0;
    // Counts every event that is not a regeneration as a new present, so it may be registered for
    // these two types alone.
    MRWEventListenerFunctional mListener{[this](MRWEventListenerFunctional*, const MRWEvent& event) {
        (event.GetType() == kMRWEventGiftMessengerRegenerated ? mRegenerated : mNewPresents) += 1;
        return false;
    }};

    void SetUp() override
    {
        // Set before the base SetUp, so that anything created there already runs on the test's
        // time.
        TimeManager::SetClock([this] { return mNow; });
        InventoryTest::SetUp();
        Config* config = Config::GetInstance();
        config->miPresentsMax = 2;
        config->miPresentRegenerationTime = static_cast<int>(kRegeneration);
        // With a default weight of 0, a tool counts in the draw only if its price gives it a
        // weight.
        config->mfDefaultGiftToolWeight = 0.0f;
        entity(301)->miPriceCurrency = 2;
        entity(301)->miPrice = 1;
        entity(302)->miPriceCurrency = 1;
        entity(302)->miPrice = 50;
        profile->Tools = {301, 302};
        // Stands for the friend features; without it new presents are not announced, as one of the
        // blockers below checks.
        profile->ShowLeaderboardsIcon = true;
        GiftMessengerManager::SetServices(mServer.services());
        registerForEvent(&mListener, kMRWEventGiftMessengerRegenerated);
        registerForEvent(&mListener, kMRWEventNewPresentReceived);
    }

    void TearDown() override
    {
        unregisterFromAllEvents(&mListener);
        // The manager goes first, while the services it was given are still in place.
        GiftMessengerManager::Destroy();
        GiftMessengerManager::SetServices({});
        InventoryTest::TearDown();
        TimeManager::SetClock(nullptr);
    }

    GiftMessengerManager* create()
    {
        GiftMessengerManager::Create();
        return GiftMessengerManager::GetInstance();
    }

    static void advanceTo(std::int64_t& now, std::int64_t to)
    {
        now = to;
        // Changing the time does nothing by itself; Update is what fires the events that have
        // become due.
        TimeManager::GetInstance()->Update(0.0f);
    }

    // Sends and answers what the callback said, or -1 when it was not called.
    static int send(GiftMessengerManager* gifts, const std::string& friendId)
    {
        // Stays -1 if the callback never ran, which keeps that apart from 0 for a reported
        // failure.
        int result = -1;
        gifts->sendPresent(friendId, [&result](bool sent) { result = sent ? 1 : 0; });
        return result;
    }

    static void refreshed(bool success)
    {
        sendEvent(new MRWEvent("refreshed", kMRWEventUserPresentsRefreshed, new MRWEventData<bool>(success)));
    }
};

TEST_F(GiftsTest, SlotsReturnOneAfterAnotherAndEachReturnIsAnnounced)
{
    GiftMessengerManager* gifts = create();
    // Each successful send uses one code and one refresh, so three sends need three of both.
    mServer.sendCodes = {200, 200, 200};
    mServer.refreshes = {true, true, true};
    EXPECT_EQ(send(gifts, "ann"), 1);
    // The second send comes 10 s later, but its slot waits for the first one: it returns at
    // 1000000 + 2 * 600 = 1001200, not at 1000010 + 600.
    mNow += 10;
    EXPECT_EQ(send(gifts, "bob"), 1);
    EXPECT_EQ(gifts->GetAvailableSlots(), 0);
    EXPECT_EQ(gifts->GetNextReturnTime(), kStart + kRegeneration);
    EXPECT_EQ(gifts->GetLastReturnTime(), kStart + 2 * kRegeneration);
    LogRecorder log;
    // The server has accepted the present, so the callback reports success; the missing slot is
    // only logged and the count stays at 0.
    EXPECT_EQ(send(gifts, "cid"), 1) << "the present went out although no slot was left";
    EXPECT_TRUE(log.has("GiftMessengerManager::sendPresent present sent but no slot was free to take"));
    EXPECT_EQ(gifts->GetAvailableSlots(), 0);
    EXPECT_EQ(mServer.calls[0], "send me>ann");
    // A send is recorded before its schedule, so the even entries of the first four are sends and
    // the odd ones are schedules.
    EXPECT_EQ(mServer.calls[1], "schedule " + std::to_string(kStart + kRegeneration) + " 0");
    EXPECT_EQ(mServer.calls[3], "schedule " + std::to_string(kStart + 2 * kRegeneration) + " 1");

    mServer.calls.clear();
    advanceTo(mNow, kStart + kRegeneration);
    EXPECT_EQ(gifts->GetAvailableSlots(), 1);
    EXPECT_EQ(mRegenerated, 1);
    EXPECT_EQ(mServer.calls, std::vector<std::string>{"cancel 0"});
    EXPECT_TRUE(log.has("GiftMessengerManager::onTimeEvent"));
    EXPECT_TRUE(log.has(" ambassadorRegenerateEventsRunning  1"));
    EXPECT_TRUE(log.has(" ambassadorRegenerateEventsFinished 0"));
    EXPECT_EQ(gifts->GetNextReturnTime(), kStart + 2 * kRegeneration);

    // One second early, the second slot must still be out.
    advanceTo(mNow, kStart + 2 * kRegeneration - 1);
    EXPECT_EQ(gifts->GetAvailableSlots(), 1);
    advanceTo(mNow, kStart + 2 * kRegeneration);
    EXPECT_EQ(gifts->GetAvailableSlots(), 2);
    // With no slot running, the next return is the largest value and the last return the smallest.
    EXPECT_EQ(gifts->GetNextReturnTime(), INT64_MAX);
    EXPECT_EQ(gifts->GetLastReturnTime(), INT64_MIN);
}

TEST_F(GiftsTest, CreationCountsRunningSlotsAndTakesBackThoseThatFinishedMeanwhile)
{
    TimeManager* time = TimeManager::GetInstance();
    // Both events are added while no manager exists. At 10 s slot 1, due at 5 s, is over, while
    // slot 0 runs until 50 s. Creation then finds one of two slots free, removes the finished
    // event and announces its return.
    time->AddEventAt(kStart + 50, GiftMessengerManager::SlotTag(0));
    time->AddEventAt(kStart + 5, GiftMessengerManager::SlotTag(1));
    advanceTo(mNow, kStart + 10);
    GiftMessengerManager* gifts = create();
    EXPECT_EQ(gifts->GetAvailableSlots(), 1);
    EXPECT_EQ(gifts->GetNextReturnTime(), kStart + 50);
    EXPECT_FALSE(time->HasEvent(GiftMessengerManager::SlotTag(1)));
    EXPECT_EQ(mRegenerated, 1);
}

TEST_F(GiftsTest, ASlotEventIsLeftToOthersWhilePresentsAreSwitchedOff)
{
    GiftMessengerManager* gifts = create();
    Config::GetInstance()->mbPresentsEnabled = false;
    TimeManager::TimeEvent event;
    event.tag = GiftMessengerManager::SlotTag(0);
    // Returning false marks the event as not handled. With presents switched off, that holds even
    // for the manager's own tags.
    EXPECT_FALSE(gifts->onTimeEvent(event, false));
    Config::GetInstance()->mbPresentsEnabled = true;
    event.tag = 11;
    EXPECT_FALSE(gifts->onTimeEvent(event, false)) << "another kind of event";
}

TEST_F(GiftsTest, AFailedSendOrRefreshCallsBackFalseAndKeepsTheSlot)
{
    GiftMessengerManager* gifts = create();
    // The first two sends fail before any refresh is asked for, so the single queued refresh
    // belongs to the third. That one gets code 200 but is still reported as failed, and no slot is
    // taken.
    mServer.sendCodes = {-1, 500, 200};
    mServer.refreshes = {false};
    EXPECT_EQ(send(gifts, "ann"), 0) << "no answer";
    EXPECT_EQ(send(gifts, "ann"), 0) << "code 500";
    EXPECT_EQ(send(gifts, "ann"), 0) << "the refresh failed";
    EXPECT_EQ(gifts->GetAvailableSlots(), 2);
    EXPECT_FALSE(TimeManager::GetInstance()->HasEvent(GiftMessengerManager::SlotTag(0)));
}

TEST_F(GiftsTest, ReceivingDeletesThePresentOnTheServerAndForgetsTheFriend)
{
    GiftMessengerManager* gifts = create();
    std::vector<std::tuple<bool, int, bool>> results;
    auto record = [&results](bool ok, int tool, bool scripted) { results.emplace_back(ok, tool, scripted); };
    // Every receive draws its friend's tool first, even with nothing cached: ann's two draws
    // come before eve's, and none may fall through to the unscripted generator.
    support::ScriptedRand rand(support::ScriptedRand::valuesFor({0.0f, 0.9f, 0.0f, 0.9f}));

    // Nothing is there to receive, so the result carries tool -1. The tool drawn for ann is kept
    // all the same and is the one she gives later on.
    gifts->receivePresent("ann", record);
    EXPECT_EQ(results.back(), std::make_tuple(false, -1, false)) << "nothing cached";

    // Scripted presents do not come from the server, so receiving one succeeds without a delete
    // request, and the third result value is true.
    gifts->AddScriptedPresents({"eve"});
    EXPECT_TRUE(gifts->HasPresentFrom("eve"));
    gifts->receivePresent("eve", record);
    EXPECT_EQ(results.back(), std::make_tuple(true, 301, true));
    EXPECT_EQ(rand.left(), 0u);
    EXPECT_FALSE(gifts->HasPresentFrom("eve"));
    EXPECT_TRUE(mServer.deleted.empty());

    // Two presents from ann to the player, p2 being a reply, and one from the player to bob. The
    // last is what HasSentPresentTo finds for bob at the end.
    mServer.presents = {present("p1", "ann", "me", false), present("p2", "ann", "me", true),
                        present("p3", "me", "bob", false)};
    mServer.friends = {"ann"};
    refreshed(true);
    ASSERT_EQ(gifts->GetFriendsWithNewPresents().count("ann"), 1u);
    const int tool = gifts->getGiftToolIdForFriend("ann");
    // The first receive fails on 404 and asks for no refresh, so one refresh is enough for the two
    // attempts.
    mServer.deleteCodes = {404, 200};
    mServer.refreshes = {true};
    gifts->receivePresent("ann", record);
    EXPECT_EQ(mServer.deleted, std::vector<std::string>{"p2"}) << "a reply is taken first";
    EXPECT_EQ(results.back(), std::make_tuple(false, tool, false));
    EXPECT_EQ(gifts->GetFriendGiftMap().count("ann"), 1u) << "a failed delete keeps the entries";
    EXPECT_EQ(gifts->GetFriendsWithNewPresents().count("ann"), 1u);

    // The retry gives the same tool as the failed attempt. Success clears ann's tool and her mark
    // as having a new present.
    gifts->receivePresent("ann", record);
    EXPECT_EQ(results.back(), std::make_tuple(true, tool, false));
    EXPECT_EQ(gifts->GetFriendGiftMap().count("ann"), 0u);
    EXPECT_EQ(gifts->GetFriendsWithNewPresents().count("ann"), 0u);
    EXPECT_TRUE(gifts->HasSentPresentTo("bob"));
    EXPECT_FALSE(gifts->HasSentPresentTo("ann"));
}

TEST_F(GiftsTest, AFriendsToolIsDrawnByWeightAndKeptUntilReceived)
{
    GiftMessengerManager* gifts = create();
    struct Case
    {
        std::vector<float> draws;
        int tool;
    };
    // Weights 200 (runes price 1) then 50 (coins price 50): the second replaces the first
    // when its draw is at most 50 / 250.
    const std::vector<Case> cases = {{{0.5f, 0.1f}, 302}, {{0.5f, 0.2f}, 302}, {{0.0f, 0.5f}, 301}};
    int index = 0;
    for (const Case& c : cases)
    {
        // A new friend for each case, because a tool once drawn for a friend is not drawn again.
        const std::string friendId = "f" + std::to_string(index++);
        support::ScriptedRand rand(support::ScriptedRand::valuesFor(c.draws));
        // The limit is 50 / 250 = 0.2 and is included: 0.1 and 0.2 pick 302, while 0.5 leaves 301.
        // The first draw has no effect, as the first tool has nothing to compete with.
        EXPECT_EQ(gifts->getGiftToolIdForFriend(friendId), c.tool) << friendId;
        EXPECT_EQ(gifts->getGiftToolIdForFriend(friendId), c.tool) << "kept";
        EXPECT_EQ(rand.left(), 0u);
    }

    // Without a priced currency both tools fall back to the default weight of 0. The result is -1,
    // and nothing is stored, so the friend can be drawn for again later.
    entity(301)->miPriceCurrency = 0;
    entity(302)->miPriceCurrency = 0;
    EXPECT_EQ(gifts->getGiftToolIdForFriend("nobody"), -1) << "no tool with a positive weight";
    EXPECT_EQ(gifts->GetFriendGiftMap().count("nobody"), 0u);

    profile->Tools.clear();
    LogRecorder log;
    EXPECT_EQ(gifts->getGiftToolIdForFriend("other"), -1);
    EXPECT_TRUE(log.has("GiftMessengerManager::getGiftToolIdForFriend LOLOLOLOL you're getting gifts from                "
                        "          friends while you still haven't unlocked any tools LOLOLOL"));
}

TEST_F(GiftsTest, NewPresentsAreAnnouncedOnceUntilReceived)
{
    GiftMessengerManager* gifts = create();
    mServer.presents = {present("p1", "ann", "me", false), present("p2", "zed", "me", false)};
    mServer.friends = {"ann"};

    struct Blocker
    {
        const char* name;
        std::function<void()> apply;
        std::function<void()> undo;
    };
    // Each entry switches off one condition and restores it, so every condition is shown to stop
    // the announcement on its own.
    const std::vector<Blocker> blockers = {
        {"no social service", [this] { mServer.social = false; }, [this] { mServer.social = true; }},
        {"no tools", [this] { profile->Tools.clear(); }, [this] { profile->Tools = {301}; }},
        {"presents off", [] { Config::GetInstance()->mbPresentsEnabled = false; },
         [] { Config::GetInstance()->mbPresentsEnabled = true; }},
        {"no friend features", [this] { profile->ShowLeaderboardsIcon = false; },
         [this] { profile->ShowLeaderboardsIcon = true; }},
    };
    for (const Blocker& b : blockers)
    {
        b.apply();
        refreshed(true);
        // Undone before the check, so the next blocker starts with all other conditions met.
        b.undo();
        EXPECT_EQ(mNewPresents, 0) << b.name;
    }
    refreshed(false);
    EXPECT_EQ(mNewPresents, 0) << "a failed refresh";

    // A refreshed friends list leads to the same check as refreshed presents, because a present
    // can turn new once its sender is known as a friend.
    sendEvent(new MRWEvent("friends", kMRWEventLeaderboardsRefreshed, new MRWEventData<bool>(true)));
    EXPECT_EQ(mNewPresents, 1);
    EXPECT_EQ(gifts->GetFriendsWithNewPresents(), std::set<std::string>{"ann"}) << "zed is no friend";
    EXPECT_NE(CloudSaveManager::GetInstance()->readCache(GiftMessengerManager::kEntryName).find("ann"),
              std::string::npos);

    gifts->MarkPresentSeen("ann");
    refreshed(true);
    EXPECT_EQ(mNewPresents, 1) << "a seen present is not announced again";

    mServer.deleteCodes = {200};
    mServer.refreshes = {true};
    // Receiving without a callback is allowed. It also clears the seen mark, so p1, still listed
    // by the scripted server, counts as new at the next refresh.
    gifts->receivePresent("ann", nullptr);
    refreshed(true);
    EXPECT_EQ(mNewPresents, 2) << "a new present after the received one is";
}

TEST_F(GiftsTest, TheCacheEntrySkipsElementsOfTheWrongShape)
{
    // Two pairs survive. The second "ann" loses to the first, "bob" is no pair, ["cid"] has no
    // tool, 5 is no string and 1.5 is no whole number. The 7 among the seen ids is dropped too.
    const std::string entry = R"({"FriendGiftMap": [["ann", 301], ["ann", 302], "bob", ["cid"], [5, 6], ["dan", 1.5],
        ["eve", 302]], "FriendsIDsWithSeenPresents": ["ann", 7], "FriendsIDsWithNewPresents": ["zed"]})";
    CloudSaveManager::GetInstance()->writeCache(GiftMessengerManager::kEntryName, entry.c_str(),
                                                static_cast<std::int64_t>(entry.size()) + 1);
    GiftMessengerManager* gifts = create();
    EXPECT_EQ(gifts->GetFriendGiftMap(), (std::map<std::string, int>{{"ann", 301}, {"eve", 302}}));
    EXPECT_EQ(gifts->GetFriendsWithSeenPresents(), std::set<std::string>{"ann"});
    EXPECT_EQ(gifts->GetFriendsWithNewPresents(), std::set<std::string>{"zed"});

    // Moves zed from the new set to the seen set and stores that at once; the manager created next
    // reads it back.
    gifts->MarkPresentSeen("zed");
    GiftMessengerManager::Destroy();
    gifts = create();
    EXPECT_EQ(gifts->GetFriendsWithSeenPresents(), (std::set<std::string>{"ann", "zed"}));
    EXPECT_TRUE(gifts->GetFriendsWithNewPresents().empty());
    const std::string stored = CloudSaveManager::GetInstance()->readCache(GiftMessengerManager::kEntryName);
    EXPECT_EQ(stored.back(), '\0');

    // The cut-off text is written before Destroy, so the failure below also shows that Destroy
    // does not save over the entry.
    CloudSaveManager::GetInstance()->writeCache(GiftMessengerManager::kEntryName, "{\"Friend", -1);
    GiftMessengerManager::Destroy();
    EXPECT_EQ(create()->Load(), SaveLoadOperationStatus::Failure);
}
