/*
 * Runs scripted actions by id through the conductor and checks where each one ends: as a posted
 * event, as a change to the profile or config, or at the village it was given. SetUp loads small
 * tables, creates the profile and the conductor, and then attaches a recorder that turns posted
 * events into plain numbers. A test calls run() or sends an event, then reads the profile, the
 * recorded events and the message boxes. Passing a village shows whether an action was handed on,
 * because the village puts up a box for ids it does not know. The later tests send the events the
 * conductor itself listens for: friends data, finished research and an added experience bonus.
 */
#include "Game/Progress/ProfileFixture.h"

#include "Config/DialogDefinition.h"
#include "Config/EntityDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/ActionIntBoolData.h"
#include "Foundation/DisplayDialogData.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/Settings.h"
#include "Online/ServerDataManager.h"
#include "Online/SystemNotificationsManager.h"
#include "support/ScheduledNotifications.h"
#include "Progress/ActionConductor.h"
#include "Progress/GiftMessengerManager.h"
#include "Progress/PuzzleResearchedData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// One event the conductor posted, its payload flattened to numbers.
struct Posted
{
    int type;
    // Empty for an event without data and for a payload type flatten() does not know.
    std::vector<long long> values;

    // Lets EXPECT_EQ compare whole lists of events, so their number, order and payloads are
    // checked together.
    bool operator==(const Posted& other) const { return type == other.type && values == other.values; }
};

// gtest finds this by argument-dependent lookup, so a failed comparison prints an event as
// 69(4,1,) instead of its raw bytes.
std::ostream& operator<<(std::ostream& out, const Posted& event)
{
    out << event.type << "(";
    for (long long value : event.values)
        out << value << ",";
    return out << ")";
}

// The text of the village's box for an id it does not handle; for 85 it ends in "( action id =
// 85)".
std::string unsupported(int actionId)
{
    return "Unsupported action call in: VillageDefinition::RunActionByIDWithParameters ( action id = " +
           std::to_string(actionId) + ")";
}

// Workers 201 and 202, tools 301 and 302, building 101; village 1; collection 40; crests 2
// (piece 14), 3 (piece 12), 6 (piece 0), 7 (piece 270), 8 (piece 12, but by an achievement);
// dialog 7.
class ActionConductorTest : public ProfileTest
{
protected:
    // Grows in posting order through a whole test, so a test clears it before the step it wants to
    // judge.
    std::vector<Posted> mPosted;
    // The lambda captures this, so the recorder has to be unregistered before the fixture goes
    // away; TearDown does that first.
    MRWEventListenerFunctional mRecorder{[this](MRWEventListenerFunctional*, const MRWEvent& event) {
        mPosted.push_back({event.GetType(), flatten(event.GetData())});
        return false;
    }};
    // Not owned. The friends test destroys the profile midway and does not use this pointer
    // afterwards.
    Profile* profile = nullptr;
    Config* config = nullptr;

    // The recorder is registered after the profile and the conductor are created, and the boxes
    // are cleared last, so neither events nor messages from the start-up count in a test.
    void SetUp() override
    {
        ProfileTest::SetUp();
        // The first line of each table is a header. In the entities the third column tells the
        // kinds apart: 2 for the workers, 3 for the tools and 1 for the building. Crests 3 and 8
        // share the value 12 and differ in their kind, 3 against 2.
        config = loadConfig(
            {{"Config/entities.csv", "id,mode,type\r\n201,0,2,w,g,0,1\r\n202,0,2,w2,g,0,1\r\n301,0,3,t,g,0,1\r\n"
                                     "302,0,3,t2,g,0,1\r\n101,0,1,b,g,0,1\r\n"},
             {"Config/village.csv", "id\r\n1,1,v1\r\n"},
             {"Config/collections.csv", "h\r\n40,1,1,1,c,a;b;c;d;e,1;2;3;4;5,6,0,0.5,0,1\r\n"},
             {"Config/coat_of_arms.csv", "id,image,kind,v1,value\r\n2,c2,3,0,14\r\n3,c3,3,0,12\r\n6,c6,3,0,0\r\n"
                                         "7,c7,3,0,270\r\n8,c8,2,0,12\r\n"},
             {"Config/dialogs.csv", "h\r\n7,2001,2,dlg_7,,1.0,1,0\r\n"}});
        Profile::Create();
        profile = Profile::GetInstance();
        ActionConductor::Create();
        // Only these five types reach mPosted, so the friends and research events the tests send
        // do not show up among the conductor's answers.
        for (int type : {kMRWEventActivateChallanges, kMRWEventDisplayingDialogNotification,
                         kMRWEventEnableRoyalQuestsByLevel, kMRWEventBonusExperienceValueChanged,
                         kMRWEventFriendXPBonusRefreshed})
            registerForEvent(&mRecorder, type);
        engine::clearShownMessageBoxes();
    }

    // The gift and notification managers are created by single tests here but destroyed after each
    // one, so their Destroy() has to cope with there being no instance.
    void TearDown() override
    {
        unregisterFromAllEvents(&mRecorder);
        ActionConductor::Destroy();
        ServerDataManager::Destroy();
        GiftMessengerManager::Destroy();
        SystemNotificationsManager::Destroy();
        // Drops the fixed clock of the reminder test, which would otherwise hold time at 100000
        // for the tests after it.
        TimeManager::SetClock(nullptr);
        ProfileTest::TearDown();
    }

    VillageDefinition* village() const { return config->GetVillageDefinition(1); }
    EntityDefinition* entity(int id) const { return config->GetEntityDefinition(id); }

    // Leaving out the village passes null, the case in which an action the conductor does not
    // handle itself is dropped.
    static void run(int actionId, float first, float second, VillageDefinition* village = nullptr)
    {
        ActionConductor::GetInstance()->RunAction(actionId, village, first, second);
    }

    // Friends' kingdom records on the server cache, by user id.
    static void cacheFriends(const std::vector<std::string>& ids)
    {
        // The ids are stored as given, in order and with repeats; the friends test depends on this
        // when it lists "cid" twice.
        std::vector<ServerKingdomData> records;
        for (const std::string& id : ids)
        {
            records.emplace_back();
            records.back().UserID = id;
        }
        ServerDataManager::GetInstance()->SetLeaderboards(std::move(records));
    }

private:
    // Tries the payload types one after another. dynamic_cast gives null for a null pointer as
    // well as for another type, so both cases fall through to the empty list.
    static std::vector<long long> flatten(const IMRWEventData* data)
    {
        if (auto* flag = dynamic_cast<const MRWEventData<bool>*>(data))
            return {flag->GetValue()};
        if (auto* number = dynamic_cast<const MRWEventData<int>*>(data))
            return {number->GetValue()};
        if (auto* level = dynamic_cast<const ActionIntBoolData*>(data))
            return {level->miValue, level->mbFlag};
        // Four numbers: the dialog's id, or -1 without a definition, its owner, and whether each
        // of the two callbacks is set. Dialog 7 with owner -1 and no callbacks becomes {7, -1, 0,
        // 0}.
        if (auto* dialog = dynamic_cast<const DisplayDialogData*>(data))
            return {dialog->mpDialogDefinition != nullptr ? dialog->mpDialogDefinition->miId : -1, dialog->miOwner,
                    static_cast<bool>(dialog->mOnFinished), static_cast<bool>(dialog->mOnNothingShown)};
        return {};
    }
};

} // namespace

// Actions 34, 65 and 69 each post one event whose type equals the action id.
TEST_F(ActionConductorTest, TheGamesOwnActionsPostTheirEvents)
{
    struct Case
    {
        int action;
        float first;
        float second;
        Posted expected;
    };
    // 34 takes its flag from the first parameter alone: 0 with a second of 1 still gives 0. 65
    // posts even for dialog 99, which is not in the table, with -1 as its id. 69 cuts 4.9 to 4 and
    // reads the second parameter as a flag.
    const std::vector<Case> cases = {
        {34, 2.0f, 0.0f, {34, {1}}},          {34, 0.0f, 1.0f, {34, {0}}},
        {65, 7.0f, 0.0f, {65, {7, -1, 0, 0}}}, {65, 99.0f, 0.0f, {65, {-1, -1, 0, 0}}},
        {69, 4.9f, 1.0f, {69, {4, 1}}},       {69, 3.0f, 0.0f, {69, {3, 0}}},
    };
    for (const Case& c : cases)
    {
        mPosted.clear();
        run(c.action, c.first, c.second, village());
        EXPECT_EQ(mPosted, std::vector<Posted>{c.expected}) << c.action << " " << c.first;
    }
    EXPECT_TRUE(engine::getShownMessageBoxes().empty()) << "none reached the village";
}

// The steps share one profile and build on each other, so their order matters: action 82 starts
// from the counts action 83 left.
TEST_F(ActionConductorTest, TheGamesOwnActionsChangeTheProfileAndTheTables)
{
    // Run in a village, which never hears of them (it would show its "unsupported" box).
    auto run = [this](int action, float first, float second) {
        ActionConductorTest::run(action, first, second, village());
    };

    // 39: added once and marked new in the museum's kind.
    run(39, 40.0f, 0.0f);
    EXPECT_EQ(profile->NewlyUnlockedObjects[4], (std::set<int>{40}));
    profile->NewlyUnlockedObjects.clear();
    // 40.9 is cut to 40, which is already unlocked, so the mark cleared above is not set again.
    run(39, 40.9f, 0.0f);
    EXPECT_EQ(profile->UnlockedCollections, (std::set<int>{40}));
    EXPECT_TRUE(profile->NewlyUnlockedObjects[4].empty()) << "marked only when new";

    // 46: the parameter's integer part.
    const float counter = config->mfScriptCounter;
    // 2.7 counts as 2 and -1.5 as -1, cut toward zero and not down to -2, which makes the sum of 1
    // expected below.
    run(46, 2.7f, 0.0f);
    run(46, -1.5f, 0.0f);
    EXPECT_EQ(config->mfScriptCounter, counter + 1.0f);

    // 70: on for a positive integer part only.
    run(70, 1.0f, 0.0f);
    EXPECT_TRUE(profile->ShowLeaderboardsIcon);
    run(70, 0.9f, 0.0f);
    EXPECT_FALSE(profile->ShowLeaderboardsIcon);

    // 83: never below 0, a companion entry of 0; 82: the same for every configured entity.
    run(83, 201.0f, -5.0f);
    // With no entry yet, -5 is held at 0. at() throws on a missing key, so these two lines also
    // prove that both entries were made.
    EXPECT_EQ(profile->mmEntityExtraAvailability.at(201), 0);
    EXPECT_EQ(profile->mmEntityBaseAvailability.at(201), 0);
    run(83, 201.0f, 3.0f);
    run(83, 201.0f, -2.0f);
    EXPECT_EQ(profile->mmEntityExtraAvailability.at(201), 1);
    // 201 goes from 1 to 3, while the four entities without an entry start at 0 and reach 2.
    run(82, 2.0f, 0.0f);
    EXPECT_EQ(profile->mmEntityExtraAvailability,
              (std::map<int, int>{{101, 2}, {201, 3}, {202, 2}, {301, 2}, {302, 2}}));
    // 3 - 10 is held at 0, so the availability read back is 0 and not -7.
    run(82, -10.0f, 0.0f);
    EXPECT_EQ(profile->GetEntityAvailability(201), 0);

    // 84: sorted, once each, removed with a second parameter of 0.
    for (float preset : {5.0f, 2.0f, 9.0f, 2.0f})
        run(84, preset, 1.0f);
    EXPECT_EQ(profile->mvEnabledEndlessPresets, (std::vector<int>{2, 5, 9}));
    run(84, 5.0f, 0.0f);
    // 4 is not in the list, and removing it changes nothing.
    run(84, 4.0f, 0.0f);
    EXPECT_EQ(profile->mvEnabledEndlessPresets, (std::vector<int>{2, 9}));

    EXPECT_TRUE(engine::getShownMessageBoxes().empty());
}

// Action 85 treats the entity by its kind: a worker gets an entry in Workers, a tool is unlocked,
// and a building leads to a warning.
TEST_F(ActionConductorTest, UnlockingAnEntityTellsWorkersToolsAndTheRestApart)
{
    run(85, 201.0f, 0.0f, village());
    // A count of 0 means unlocked with none owned yet.
    EXPECT_EQ(profile->Workers, (std::map<int, int>{{201, 0}}));
    EXPECT_TRUE(entity(201)->mbUnlocked);

    // A worker the player has keeps its count and its mark.
    profile->Workers[202] = 3;
    // Cleared by hand so that a second unlock of this worker would show by turning the flag on
    // again.
    entity(202)->mbUnlocked = false;
    run(85, 202.0f, 0.0f);
    EXPECT_EQ(profile->GetWorkerCount(202), 3);
    EXPECT_FALSE(entity(202)->mbUnlocked);

    run(85, 301.0f, 0.0f, village());
    EXPECT_TRUE(profile->IsToolUnlocked(301));
    EXPECT_TRUE(entity(301)->mbUnlocked);
    EXPECT_TRUE(engine::getShownMessageBoxes().empty()) << "a done unlock is not passed on to the village";

    // Anything else is warned about and still offered to the village, which knows no 85.
    run(85, 101.0f, 0.0f, village());
    // Two boxes from one call: the warning about the entity's kind, then the village's answer to
    // an id it does not know.
    EXPECT_TRUE(boxShown("You are trying to unlock non-tool, non-worker entity via action", "WARNING"));
    EXPECT_TRUE(boxShown(unsupported(85), "Oops"));
    EXPECT_FALSE(entity(101)->mbUnlocked);

    engine::clearShownMessageBoxes();
    const std::map<int, int> workers = profile->Workers;
    const std::set<int> tools = profile->Tools;
    // Neither 999 nor the int made from not-a-number names a configured entity, so there is no
    // kind to warn about and the tables stay equal to the copies taken above.
    run(85, 999.0f, 0.0f);
    run(85, std::numeric_limits<float>::quiet_NaN(), 0.0f);
    EXPECT_EQ(profile->Workers, workers);
    EXPECT_EQ(profile->Tools, tools);
    EXPECT_TRUE(engine::getShownMessageBoxes().empty()) << "without a village an unknown entity is dropped";
}

TEST_F(ActionConductorTest, OtherActionsGoToTheVillageOrAreDroppedWithout)
{
    // Action 32 belongs to the village: without one the flag stays off, and the same call with
    // village 1 sets it.
    run(32, 1.0f, 0.0f);
    EXPECT_FALSE(village()->mbFeatureFlags[0]);
    run(32, 1.0f, 0.0f, village());
    EXPECT_TRUE(village()->mbFeatureFlags[0]);

    run(999, 1.0f, 2.0f);
    EXPECT_TRUE(engine::getShownMessageBoxes().empty());
    run(999, 1.0f, 2.0f, village());
    EXPECT_TRUE(boxShown(unsupported(999), "Oops"));

    // Huge and not-a-number parameters are held to the int range, never undefined.
    engine::clearShownMessageBoxes();
    // Infinity is brought into the int range before it is added, so the counter ends up large but
    // finite.
    run(46, std::numeric_limits<float>::infinity(), 0.0f);
    EXPECT_TRUE(std::isfinite(config->mfScriptCounter));
    run(84, -3e38f, 1.0f);
    EXPECT_EQ(profile->mvEnabledEndlessPresets, (std::vector<int>{std::numeric_limits<int>::min()}));
    // 1e30 becomes the largest int and is used as the entity id without a look at the config,
    // while the not-a-number amount counts as 0.
    run(83, 1e30f, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(profile->mmEntityExtraAvailability.at(std::numeric_limits<int>::max()), 0);
    EXPECT_TRUE(engine::getShownMessageBoxes().empty());
}

// Both refresh events are handled alike, and their flag says whether the data changed. True with
// records updates the profile, true with an empty cache does nothing, and false leaves the list
// alone but still posts 314.
TEST_F(ActionConductorTest, FriendsDataSetsTheListAndGreetsNewFriends)
{
    GiftMessengerManager::Create();
    profile->SeenFriendsList = {"ann"};
    profile->FriendList = {"old"};
    // The conductor's reads start an unforced refresh; this first one spaces out the rest, so
    // that only the events the test sends reach the conductor.
    ServerDataManager::GetInstance()->getLeaderboards(true);
    for (int type : {kMRWEventFriendsListRefreshed, kMRWEventLeaderboardsRefreshed})
    {
        SCOPED_TRACE(type);
        mPosted.clear();
        // A changed flag with an empty cache: nothing at all.
        cacheFriends({});
        sendEvent(new MRWEvent("friends", type, new MRWEventData<bool>(true)));
        EXPECT_TRUE(mPosted.empty());
        EXPECT_EQ(profile->FriendList, std::vector<std::string>{"old"});

        // An unchanged flag: only the leaderboard tab's refresh.
        cacheFriends({"bob"});
        sendEvent(new MRWEvent("friends", type, new MRWEventData<bool>(false)));
        EXPECT_EQ(mPosted, (std::vector<Posted>{{314, {}}}));
        EXPECT_EQ(profile->FriendList, std::vector<std::string>{"old"});
    }

    mPosted.clear();
    // "ann" was seen before and "cid" comes twice. FriendList copies the records as they are,
    // repeat included, while SeenFriendsList keeps "ann" in front and gains each new id once, in
    // cache order.
    cacheFriends({"cid", "ann", "bob", "cid"});
    sendEvent(new MRWEvent("friends", kMRWEventFriendsListRefreshed, new MRWEventData<bool>(true)));
    EXPECT_EQ(profile->FriendList, (std::vector<std::string>{"cid", "ann", "bob", "cid"}));
    EXPECT_EQ(profile->SeenFriendsList, (std::vector<std::string>{"ann", "cid", "bob"}));
    EXPECT_EQ(GiftMessengerManager::GetInstance()->GetNewFriends(), (std::set<std::string>{"bob", "cid"}));
    // The bonus is announced again (with the friends counted), then the tab refreshes.
    ASSERT_EQ(mPosted.size(), 2u);
    // Only the type and its place before 314 are fixed here; the bonus value is left open.
    EXPECT_EQ(mPosted[0].type, kMRWEventBonusExperienceValueChanged);
    EXPECT_EQ(mPosted[1], (Posted{314, {}}));

    // Nothing without a profile.
    Profile::Destroy();
    // Cleared after the profile is destroyed, so an event posted by that step would not be
    // counted.
    mPosted.clear();
    sendEvent(new MRWEvent("friends", kMRWEventLeaderboardsRefreshed, new MRWEventData<bool>(false)));
    EXPECT_TRUE(mPosted.empty());
}

// Crests 3 and 8 both carry piece 12, but 8 is of another kind, so only 3 is unlocked.
TEST_F(ActionConductorTest, ResearchUnlocksTheCrestsOfThatPieceOnly)
{
    sendEvent(new MRWEvent("Puzzle research completed", kMRWEventPuzzleResearchCompleted,
                           new PuzzleResearchedData(12, false)));
    EXPECT_EQ(profile->UnlockedCrests, (std::set<int>{3}));
    // A plain int payload is accepted as well: 14 unlocks crest 2.
    sendEvent(new MRWEvent("", kMRWEventPuzzleResearchCompleted, new MRWEventData<int>(14)));
    // Crests 6 and 7 carry exactly these values, so a match in the table is not enough; the id
    // must also be one that research can name.
    for (int outside : {0, 270})
        sendEvent(new MRWEvent("", kMRWEventPuzzleResearchCompleted, new PuzzleResearchedData(outside, false)));
    sendEvent(new MRWEvent("", kMRWEventPuzzleResearchCompleted));
    EXPECT_EQ(profile->UnlockedCrests, (std::set<int>{2, 3}));
}

TEST_F(ActionConductorTest, AnAddedExperienceBonusMovesItsTwoReminders)
{
    // With time fixed at 100000 the reminders are exact: a bonus of 600 seconds ends at 100600,
    // where tag 14 goes, and 0.25 * 600 puts tag 13 at 100150.
    TimeManager::SetClock([] { return std::int64_t{100000}; });
    SystemNotificationsManager::Create();
    SystemNotificationsManager* notifications = SystemNotificationsManager::GetInstance();
    notificationstest::allow();
    Settings::Create();
    Settings::GetInstance()->meNotificationXPBonus = 1;
    config->mfNotificationTimeFactor = 0.25f;

    // No bonus running: the reminders stay where they were.
    notifications->tryToScheduleXPBonusLowTimeNotification(5, 13, false);
    sendEvent(new MRWEvent("XPBonusAdded", kMRWEventXPBonusAdded));
    EXPECT_EQ(notificationstest::byTag(), (std::map<std::uint64_t, std::int64_t>{{13, 5}}));

    TimeManager::GetInstance()->AddEventIn(600, 8, false);
    sendEvent(new MRWEvent("XPBonusAdded", kMRWEventXPBonusAdded));
    EXPECT_EQ(notificationstest::byTag(), (std::map<std::uint64_t, std::int64_t>{{13, 100150}, {14, 100600}}));
    // byTag() returns a map, which would hide a second reminder with the same tag, so the
    // platform's own list is counted too.
    EXPECT_EQ(notificationstest::platform()->scheduledLocalNotifications().size(), 2u) << "each replaced";

    // A table fraction beyond the bonus's time puts the reminder at its end, not after it.
    config->mfNotificationTimeFactor = 4.0f;
    // 4 * 600 would give 102400; the reminder is held to the bonus's end at 100600.
    sendEvent(new MRWEvent("XPBonusAdded", kMRWEventXPBonusAdded));
    EXPECT_EQ(notificationstest::byTag().at(13), 100600);
    // Created by this test, so destroyed here; the fixture's own TearDown does not list it.
    Settings::Destroy();
}

TEST_F(ActionConductorTest, DestroyStopsListeningAndAStartUpCreateListensAgain)
{
    ActionConductor::Destroy();
    sendEvent(new MRWEvent("", kMRWEventPuzzleResearchCompleted, new PuzzleResearchedData(12, false)));
    EXPECT_TRUE(profile->UnlockedCrests.empty());

    // The dynamic clean-up replaces the hub; the start-up call joins the new one.
    ActionConductor::Create();
    ActionConductor::Create();
    // Registrations are lost with the old hub, so without the Create() that follows the research
    // event would not reach the conductor.
    MRWEventManager::Destroy();
    MRWEventManager::Create();
    ActionConductor::Create();
    sendEvent(new MRWEvent("", kMRWEventPuzzleResearchCompleted, new PuzzleResearchedData(12, false)));
    EXPECT_EQ(profile->UnlockedCrests, (std::set<int>{3}));
}
