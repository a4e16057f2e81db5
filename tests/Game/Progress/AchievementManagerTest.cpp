/*
 * Drives the achievement manager with direct progress calls and with sent events, then checks
 * counters, completion, follow-up events, the saved entry and the progress reports. Tests build
 * their own definitions through add(), which indexes them, so updates can find them by counter key
 * and sub-type. A definition holds a running value, which can fall, and a best value, which
 * decides completion. mLaterListener sits behind the manager and therefore records just the events
 * that the manager lets through.
 */
#include "InventoryFixture.h"

#include "Board/Puzzle.h"
#include "Config/ChallengeDefinition.h"
#include "Foundation/MRWEventType.h"
#include "Progress/AchievementManager.h"
#include "Progress/ChallengeManager.h"
#include "Rules/PuzzlesCollectedData.h"

#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>

namespace {

constexpr int kAny = AchievementManager::kAnySubType;

// Converts to an id or to the definition pointer, so Piece compiles with whichever of the two the
// Puzzle constructor takes. The id is read at the moment of conversion, not when KindOf is made.
struct KindOf
{
    PuzzleDefinition* definition;
    operator std::int32_t() const { return definition->miID; }
    operator PuzzleDefinition*() const { return definition; }
};

class Piece : public Puzzle
{
public:
    explicit Piece(PuzzleDefinition* kind) : Puzzle(KindOf{kind}) {}
};

} // namespace

class AchievementTest : public InventoryTest
{
protected:
    std::vector<int> mLater;
    MRWEventListenerFunctional mLaterListener{[this](MRWEventListenerFunctional*, const MRWEvent& event) {
        mLater.push_back(event.GetType());
        return false;
    }};

    // The base SetUp has to run first: the manager is fetched after it, and the listener must
    // register behind the manager to count as a later one.
    void SetUp() override
    {
        InventoryTest::SetUp();
        manager = AchievementManager::GetInstance();
        // 152, 153 and 154 are listed although the manager consumes them: a count of 0 means
        // something only for a type the listener is registered for.
        for (int type : {151, 152, 153, 154, 163, 164, 242})
            registerForEvent(&mLaterListener, type);
    }

    void TearDown() override
    {
        unregisterFromAllEvents(&mLaterListener);
        // The services are static and outlast the test, while the functions a test installs may
        // capture its locals by reference. Emptying them here keeps a later test from calling into
        // a stack frame that is gone.
        AchievementManager::SetServices({});
        InventoryTest::TearDown();
    }

    // Hands a new definition to the manager and returns the pointer so that the test can read its
    // counters; the tests never delete it. The indexes are rebuilt after each addition, so
    // definitions can also be added in the middle of a test. The name key is built from the id,
    // which the log test relies on.
    AchievementDefinition* add(int id, int key, int target, int subType = kAny, bool badge = false, int group = 0,
                               int tier = 1)
    {
        auto* definition = new AchievementDefinition();
        definition->miId = id;
        definition->msNameKey = "name" + std::to_string(id);
        definition->miCounterKey = key;
        definition->miTargetValue = target;
        definition->miSubType = subType;
        definition->mbBadge = badge;
        definition->miGroup = group;
        definition->miTrophyTier = tier;
        manager->AddAchievement(definition);
        manager->BuildIndexes();
        return definition;
    }

    int count(int type) const { return static_cast<int>(std::count(mLater.begin(), mLater.end(), type)); }

    AchievementManager* manager = nullptr;
};

TEST_F(AchievementTest, AddsAndSetsMoveTheRunningValueAndOnlyEverRaiseTheBest)
{
    AchievementDefinition* a = add(1, 1019, 10);
    // The running value goes 0, 6, 2 while the best stays at 6, so event 242 is raised by the
    // first call and not by the second.
    manager->NormalProgressAchievement(1019, kAny, 6);
    manager->NormalProgressAchievement(1019, kAny, -4);
    EXPECT_EQ(a->miRunningTotal, 2);
    EXPECT_EQ(a->miValue, 6);
    EXPECT_EQ(count(242), 1) << "only a rise of the best is announced";

    manager->SetAchievementsToGivenScore(1019, 1, kAny);
    EXPECT_EQ(a->miRunningTotal, 2) << "a set below the running value changes nothing";
    // Raises the running value from 2 to 10, which lifts the best to the target of 10 and finishes
    // the achievement.
    manager->SetAchievementsToGivenScore(1019, 10, kAny);
    EXPECT_TRUE(a->IsDone());
    manager->NormalProgressAchievement(1019, kAny, -50);
    EXPECT_TRUE(a->IsDone()) << "nothing becomes undone";
    EXPECT_EQ(a->miValue, 10);

    // A plain "best >= target" check would finish this one at once, since 0 >= 0; an update of 0
    // must leave it open.
    AchievementDefinition* zero = add(2, 1020, 0);
    manager->NormalProgressAchievement(1020, kAny, 0);
    EXPECT_FALSE(zero->IsDone());
    manager->NormalProgressAchievement(1020, kAny, 1);
    EXPECT_TRUE(zero->IsDone()) << "target 0 is done once the best is above 0";
}

TEST_F(AchievementTest, SubTypesFilterUpdatesButAFinishedUnshownAchievementIsQueuedWhatever)
{
    AchievementDefinition* minusOne = add(1, 1060, 5, -1);
    AchievementDefinition* seven = add(2, 1060, 5, 7);
    // The first update reaches minusOne alone and the second reaches both, which gives 2 and 1.
    manager->NormalProgressAchievement(1060, -1, 1);
    manager->NormalProgressAchievement(1060, kAny, 1);
    EXPECT_EQ(minusOne->miValue, 2);
    EXPECT_EQ(seven->miValue, 1) << "-1 matches only -1; any matches every sub-type";

    // Marked done by hand, so the normal completion path has not run and the popup flag is still
    // false. Sub-type 99 matches neither definition, so the value cannot move, yet id 2 must be
    // queued.
    seven->mbDone = true;
    manager->NormalProgressAchievement(1060, 99, 1);
    EXPECT_EQ(manager->GetPendingDoneNotices(), std::set<int>{2});
    seven->mbPopupShown = true;
    // This definition carries the check: id 1 would be new in the set, while id 2 is still there
    // from the call before.
    minusOne->mbDone = true;
    minusOne->mbPopupShown = true;
    manager->NormalProgressAchievement(1060, 99, 1);
    EXPECT_EQ(manager->GetPendingDoneNotices(), std::set<int>{2}) << "shown banners are not queued again";
}

TEST_F(AchievementTest, CompletingAnAchievementCountsItsCategoryAndMarksTheTabOnce)
{
    // The last argument is the trophy tier, and it is what counter 1063 uses as its sub-type:
    // finishing this tier 4 achievement adds 1 to the definition below, whose sub-type is 4. That
    // one needs 5, so it stays open and raises no second 151.
    add(1, 1019, 1, kAny, false, 0, 4);
    AchievementDefinition* perCategory = add(2, 1063, 5, 4);
    add(3, 1019, 2, kAny, false, 1, 5);
    // Finishes id 1, whose target is 1, and leaves id 3 at 1 of 2 for the second half of the test.
    manager->NormalProgressAchievement(1019, kAny, 1);
    EXPECT_EQ(perCategory->miValue, 1) << "151 comes back into the manager within the same call";
    EXPECT_EQ(count(151), 1);
    EXPECT_EQ(count(163), 1);
    EXPECT_TRUE(profile->GetAlmanacTabFlag(3, 0));
    EXPECT_TRUE(manager->IsFirstAchievementCompleted());
    EXPECT_TRUE(manager->GetPendingDoneNotices().count(1));

    // The states are cleared by hand so that a second write would show. The next update brings id
    // 3 to 2 of 2, a real completion with its own 151, but no longer the first.
    profile->SetAlmanacTabStates(3, false, false);
    manager->NormalProgressAchievement(1019, kAny, 1);
    EXPECT_EQ(count(151), 2);
    EXPECT_FALSE(profile->GetAlmanacTabFlag(3, 0)) << "only the first achievement sets the tab's states";
}

TEST_F(AchievementTest, BadgeTiersCarryTheirBestAndTheHighestKeepsCounting)
{
    // Two tiers of group 7 share one counter key, so an update counts towards both while they are
    // open. The first 5 finishes low and already puts high at 5 of 20.
    AchievementDefinition* low = add(10, 1041, 5, kAny, true, 7, 1);
    AchievementDefinition* high = add(11, 1041, 20, kAny, true, 7, 2);
    manager->NormalProgressAchievement(1041, kAny, 5);
    EXPECT_TRUE(low->IsDone());
    EXPECT_FALSE(low->mbIncreaseProgressAfterFinished);
    EXPECT_TRUE(profile->GetAlmanacTabFlag(1, 2));
    EXPECT_TRUE(profile->GetAlmanacTabFlag(1, 0));
    EXPECT_TRUE(posted({169}).size() >= 1);
    EXPECT_EQ(posted({169}).back(), (PostedEvent{169, {1, 2}}));
    EXPECT_EQ(count(164), 1);
    EXPECT_FALSE(CloudSaveManager::GetInstance()->readSave(Profile::kEntryName).empty()) << "the profile is saved";

    // 5 + 15 meets the target of 20. The finished lower tier is left at 5, because only the top
    // tier of the group gets mbIncreaseProgressAfterFinished.
    manager->NormalProgressAchievement(1041, kAny, 15);
    EXPECT_TRUE(high->IsDone());
    EXPECT_TRUE(high->mbIncreaseProgressAfterFinished);
    const int completions = count(151);
    manager->NormalProgressAchievement(1041, kAny, 30);
    EXPECT_EQ(high->miValue, 50) << "the highest tier goes on counting";
    EXPECT_EQ(low->miValue, 5);
    EXPECT_EQ(count(151), completions) << "completing again raises nothing";

    // The recheck starts a tier from the best value the tier below reached.
    AchievementDefinition* first = add(20, 1042, 3, kAny, true, 8, 1);
    AchievementDefinition* second = add(21, 1042, 8, kAny, true, 8, 2);
    // Set by hand, with no progress call, so second is still at 0 when the recheck runs. It takes
    // over the 9, which is above its own target of 8, and is finished by the recheck alone.
    first->miValue = 9;
    first->mbDone = true;
    manager->RecheckAll();
    EXPECT_EQ(second->miValue, 9);
    EXPECT_TRUE(second->IsDone());
}

TEST_F(AchievementTest, ResetCountersClearsOpenDefinitionsOfTheSubType)
{
    AchievementDefinition* open = add(1, 1017, 50, 7);
    AchievementDefinition* other = add(2, 1017, 50, 8);
    AchievementDefinition* done = add(3, 1017, 1, 7);
    // All three definitions go to 4. That finishes done, whose target is 1, and leaves the other
    // two open at 4 of 50.
    manager->NormalProgressAchievement(1017, kAny, 4);
    // With false as the last argument just the running value is cleared and the best of 4 is kept.
    // Sub-type 8 is not touched.
    manager->ResetCounters(1017, 7, false);
    EXPECT_EQ(std::make_tuple(open->miRunningTotal, open->miValue), std::make_tuple(0, 4));
    EXPECT_EQ(other->miRunningTotal, 4);
    EXPECT_EQ(done->miRunningTotal, 4) << "a finished definition keeps its counter";
    // With kAny the reset reaches sub-type 8 as well, and true clears the best along with the
    // running value.
    manager->ResetCounters(1017, kAny, true);
    EXPECT_EQ(std::make_tuple(other->miRunningTotal, other->miValue), std::make_tuple(0, 0));
}

TEST_F(AchievementTest, VillageToolAndOtherEventsAreConsumedAndTurnedIntoCounters)
{
    // The targets of 99 keep these definitions open, so no completion mixes into the counts. The
    // number carried by event 152 becomes the sub-type of counter 1000, here 3.
    AchievementDefinition* village = add(1, 1000, 99, 3);
    AchievementDefinition* villages = add(2, 1002, 99);
    AchievementDefinition* unused = add(3, 1001, 99);
    AchievementDefinition* tools = add(4, 1008, 99, 0);
    sendEvent(new MRWEvent("village", 152, new MRWEventData<int>(3)));
    sendEvent(new MRWEvent("none", 153));
    sendEvent(new MRWEvent("tool", 154, new MRWEventData<EntityDefinition*>(entity(301))));
    // Event 154 can come without data, and the manager must cope with that. The two 154 events
    // together move the tool counter by 1.
    sendEvent(new MRWEvent("tool", 154));
    EXPECT_EQ(village->miValue, 1);
    EXPECT_EQ(villages->miValue, 1);
    EXPECT_EQ(unused->miValue, 1);
    EXPECT_EQ(tools->miValue, 1);
    EXPECT_EQ(count(152) + count(153) + count(154), 0) << "later listeners never see them";

    std::vector<AchievementDefinition*> tiers;
    // One definition for each sub-type from 1 to 4, each finished by a single count. Reaching tier
    // 3 credits sub-types 1, 2 and 3 in one go, so skipped tiers are made up for; tier 0 credits
    // none.
    for (int tier = 1; tier <= 4; ++tier)
        tiers.push_back(add(10 + tier, 1030, 1, tier));
    sendEvent(new MRWEvent("mine", kMRWEventReachedMineTier, new MRWEventData<int>(0)));
    EXPECT_FALSE(tiers[0]->IsDone());
    sendEvent(new MRWEvent("mine", kMRWEventReachedMineTier, new MRWEventData<int>(3)));
    EXPECT_TRUE(tiers[0]->IsDone() && tiers[1]->IsDone() && tiers[2]->IsDone());
    EXPECT_FALSE(tiers[3]->IsDone());

    AchievementDefinition* distance = add(20, 1036, 99);
    // The chain with the flags true and false leaves the total at 197, and the one with false and
    // true adds 2 to make 199. Counter 1036 then stands at 1, so it does not simply mirror the
    // total. Both events carry a null piece, so the handler must not need one.
    profile->TotalDistanceTraced = 197;
    using Chained = std::tuple<Puzzle*, bool, bool>;
    sendEvent(new MRWEvent("chain", kMRWEventPuzzleChained, new MRWEventData<Chained>(Chained{nullptr, true, false})));
    EXPECT_EQ(profile->TotalDistanceTraced, 197u) << "a chain of one piece traces nothing";
    sendEvent(new MRWEvent("chain", kMRWEventPuzzleChained, new MRWEventData<Chained>(Chained{nullptr, false, true})));
    EXPECT_EQ(profile->TotalDistanceTraced, 199u);
    EXPECT_EQ(distance->miValue, 1);

    auto* generic = new ChallengeDefinition();
    generic->miId = 501;
    generic->miManagerType = 0;
    auto* story = new ChallengeDefinition();
    story->miId = 502;
    story->miManagerType = 1;
    ASSERT_TRUE(ChallengeManager::GetInstance()->AddChallenge(generic));
    ASSERT_TRUE(ChallengeManager::GetInstance()->AddChallenge(story));
    AchievementDefinition* generics = add(30, 1003, 99);
    AchievementDefinition* stories = add(31, 1004, 99);
    // The event carries just an id, and the challenge's manager type selects the counter: 0 goes
    // to 1003 and 1 to 1004. Sending 502 twice counts twice, and 777, which was not added here,
    // changes neither.
    for (int id : {501, 502, 502, 777})
        sendEvent(new MRWEvent("challenge", kMRWEventAchievementEventObstacleActivated159, new MRWEventData<int>(id)));
    EXPECT_EQ(generics->miValue, 1);
    EXPECT_EQ(stories->miValue, 2);
}

TEST_F(AchievementTest, ACollectedChainCountsPerKindThenThePieces)
{
    // Pieces 1 and 2: group 10, class 1, display kind 0.
    std::vector<std::unique_ptr<Piece>> pieces;
    // The unique_ptrs own the pieces, so the raw pointers stay valid while the vector grows and
    // through all three events below.
    auto piece = [&pieces](PuzzleDefinition* kind) {
        pieces.push_back(std::make_unique<Piece>(kind));
        return static_cast<Puzzle*>(pieces.back().get());
    };
    struct Case
    {
        int key;
        int subType;
        int expected;
    };
    // Ids are given out from 100 in the order of these rows, and the checks further down look them
    // up by number: 100 is 1009 for piece 1, 106 is 1058, 107 is 1018 and 108 is 1012. A row
    // inserted in front would shift them.
    const std::vector<Case> cases = {
        {1009, 1, 2}, {1009, 2, 1}, {1011, 10, 3}, {1010, 1, 2}, {1013, 1, 3}, {1049, 0, 3},
        {1058, 1, 2}, {1018, 1, 2}, {1012, kAny, 3}, {1014, kAny, 3}, {1055, kAny, 0}, {1009, 38, 0}};
    int id = 100;
    for (const Case& c : cases)
        add(id++, c.key, 1000, c.subType);
    // Two of piece 1 and one of piece 2: counters keyed by piece give 2 and 1, while those keyed
    // by the shared group, class or display kind give 3.
    std::vector<Puzzle*> collected = {piece(puzzle(1)), piece(puzzle(2)), piece(puzzle(1))};
    sendEvent(new MRWEvent("collected", kMRWEventPuzzlesCollected, new PuzzlesCollectedData(collected, true, false)));
    id = 100;
    for (const Case& c : cases)
        EXPECT_EQ(manager->FindAchievement(id++)->miValue, c.expected) << c.key << " sub-type " << c.subType;

    // Not by chain: no 1018; with the second flag only 1058.
    sendEvent(new MRWEvent("collected", kMRWEventPuzzlesCollected, new PuzzlesCollectedData(collected, false, false)));
    EXPECT_EQ(manager->FindAchievement(107)->miValue, 2);
    EXPECT_EQ(manager->FindAchievement(100)->miValue, 4);
    // Piece 1 occurs twice in each event, so 1058 climbs 2, 4, 6 over the three. 1009 gains from
    // the first two and stops at 4, and 1012 likewise stops at 3 + 3.
    sendEvent(new MRWEvent("collected", kMRWEventPuzzlesCollected, new PuzzlesCollectedData(collected, false, true)));
    EXPECT_EQ(manager->FindAchievement(100)->miValue, 4);
    EXPECT_EQ(manager->FindAchievement(106)->miValue, 6) << "1058 per kind";
    EXPECT_EQ(manager->FindAchievement(108)->miValue, 6) << "1012 only for ordinary collections";
}

TEST_F(AchievementTest, PiratesAndPiece38AreCountedByTheirOwnRules)
{
    PuzzleDefinition* pirate = puzzle(1);
    PuzzleDefinition* ignored = puzzle(2);
    // These definitions belong to the shared configuration, so the borrowed ids are put back
    // below. They are set before the pieces are built, so a piece made from its id gets the new
    // one too.
    pirate->miID = 252;
    ignored->miID = 38;
    AchievementDefinition* pirates = add(1, 1057, 99, 252);
    AchievementDefinition* allPirates = add(2, 1061, 99);
    AchievementDefinition* kinds = add(3, 1009, 99, 38);
    AchievementDefinition* pieceCount = add(4, 1012, 99);
    AchievementDefinition* attached = add(5, 1055, 99);
    PuzzleDefinition* immovable = puzzle(3);
    immovable->miID = 263;
    Piece a(pirate);
    Piece b(ignored);
    Piece carried(immovable);
    Piece plain(pirate);
    // The linked pieces are not in the collected list. Counter 1055 takes the one with id 263 and
    // ignores plain. Plain is a pirate as well, yet 1057 stays at 1, so being carried does not
    // count as being collected.
    a.mpLinkedPuzzle = &carried;
    b.mpLinkedPuzzle = &plain;
    sendEvent(new MRWEvent("collected", kMRWEventPuzzlesCollected,
                           new PuzzlesCollectedData(std::vector<Puzzle*>{&a, &b}, true, false)));
    // The ids must hold until the event has been handled, because the counting depends on them;
    // only then are they restored.
    pirate->miID = 1;
    ignored->miID = 2;
    immovable->miID = 3;
    EXPECT_EQ(pirates->miValue, 1);
    EXPECT_EQ(allPirates->miValue, 1);
    EXPECT_EQ(kinds->miValue, 0);
    EXPECT_EQ(pieceCount->miValue, 2) << "every piece counts towards the total";
    EXPECT_EQ(attached->miValue, 1) << "only pieces carried with the immovable piece";
}

TEST_F(AchievementTest, TheEntryKeepsProgressAndReadsDoneFromAnyFinishedMark)
{
    AchievementDefinition* a = add(1, 1019, 10);
    AchievementDefinition* b = add(2, 1019, 10);
    CloudSaveManager* saves = CloudSaveManager::GetInstance();
    // Mixes one good record with three that must be passed over without spoiling the load: an id
    // stored as a string, an id with no definition, and an element that is not an object. The
    // first has a best of 4 out of 10, so only the reward mark can make it done.
    const std::string entry = R"({"AchievementsProgress": [
        {"ID": 1, "Highscore": 4, "CurrentScore": 3, "RewardTaken": true},
        {"ID": "2", "Highscore": 9},
        {"ID": 99, "Highscore": 9},
        7], "FirstBadgeCompleted": true})";
    // The extra 1 takes in the terminating zero, in line with the manager's own Save(), whose
    // stored entry also ends in one.
    saves->writeSave(AchievementManager::kEntryName, entry.c_str(), static_cast<std::int64_t>(entry.size()) + 1);
    manager->LoadAchievements();
    EXPECT_TRUE(a->IsDone()) << "a taken reward means done";
    EXPECT_EQ(std::make_tuple(a->miValue, a->miRunningTotal), std::make_tuple(4, 3));
    EXPECT_EQ(b->miValue, 0) << "an id that is not an int is skipped";
    EXPECT_TRUE(manager->IsFirstBadgeCompleted());

    b->miValue = 6;
    manager->Save();
    // Wiped between saving and loading, so the 6 can only come back from the entry.
    b->miValue = 0;
    manager->Load();
    EXPECT_EQ(b->miValue, 6);
    const std::string stored = saves->readSave(AchievementManager::kEntryName);
    EXPECT_EQ(stored.back(), '\0');
    EXPECT_NE(stored.find("\n    \"AchievementsProgress\""), std::string::npos) << "indented by four spaces";

    saves->removeSave(AchievementManager::kEntryName);
    manager->LoadAchievements();
    EXPECT_FALSE(saves->readSave(AchievementManager::kEntryName).empty()) << "a missing entry is written fresh";

    saves->writeSave(AchievementManager::kEntryName, "{\"Achievements", -1);
    // Empties the list first, so the single box found afterwards belongs to the load of this
    // cut-off JSON.
    engine::clearShownMessageBoxes();
    manager->LoadAchievements();
    ASSERT_EQ(engine::getShownMessageBoxes().size(), 1u);
    EXPECT_EQ(engine::getShownMessageBoxes()[0].message, "Failure in loading achievements!");
    EXPECT_EQ(engine::getShownMessageBoxes()[0].title, "Oops!");
}

TEST_F(AchievementTest, ProgressIsLoggedForEveryAchievementAndReportedOnlyWithAServiceAndAnId)
{
    AchievementDefinition* withId = add(1, 1019, 4);
    withId->msServiceId = "svc.one";
    withId->miValue = 1;
    add(2, 1019, 4);
    add(3, 1019, 4, kAny, true, 5, 1)->msServiceId = "svc.badge";
    std::vector<std::pair<std::string, float>> reports;
    // Captured by reference below, so the service can be switched on later without installing the
    // functions again.
    bool available = false;
    AchievementServices services;
    services.isSocialServiceAvailable = [&available] { return available; };
    services.reportProgress = [&reports](const std::string& id, float ratio) { reports.emplace_back(id, ratio); };
    AchievementManager::SetServices(services);

    LogRecorder log;
    // Logging does not depend on the service: with 1 of 4 reached the line shows 0.25, although no
    // report goes out.
    manager->ReportAllProgress();
    EXPECT_TRUE(log.has("AchievementManager::AchievementProgressChanged name:name1 GAMECENTERID:svc.one id:1 "
                        "progress:0.250000"));
    EXPECT_TRUE(log.hasPrefix("AchievementManager::AchievementProgressChanged name:name2 GAMECENTERID: id:2"));
    EXPECT_FALSE(log.hasPrefix("AchievementManager::AchievementProgressChanged name:name3")) << "badges are not logged";
    EXPECT_TRUE(reports.empty()) << "no social service";

    // The same progress is now reported as well. The list was empty until here, so the one report
    // comes from this second call, as a ratio from 0 and not a percentage.
    available = true;
    manager->ReportAllProgress();
    ASSERT_EQ(reports.size(), 1u) << "badges and definitions without an id are not reported";
    EXPECT_EQ(reports[0].first, "svc.one");
    EXPECT_FLOAT_EQ(reports[0].second, 0.25f);
}
