/*
 * Drives one village's challenge manager through events and direct calls, then checks the lists it
 * keeps: the pool of waiting generic challenges, the generic ones shown, the story ones and the
 * completed ones. Challenge definitions are shared objects looked up by id, so a test can set up a
 * case by writing their fields before it sends an event. Events sent in answer are read back with
 * seen(), and mSeen is cleared first where earlier ones would blur the check. Saving is checked in
 * a similar way: the entry is removed, the step runs, and the entry must be there again. Generic
 * draws are random unless a ScriptedRand is alive, so unscripted tests compare against lists
 * captured beforehand.
 */
#include "ChallengeFixture.h"

#include "Config/TradeOfferDefinition.h"
#include "Foundation/TradeOfferData.h"
#include "support/ScriptedRand.h"

#include "base/Log.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The lines outlive a single test, so a test that counts them has to clear them first.
std::vector<std::string>& logLines()
{
    static std::vector<std::string> lines;
    return lines;
}

// The text is copied into a string of its own, so the pointer need not stay valid after the call.
void keepLogLine(const char* text)
{
    logLines().emplace_back(text);
}

// Counts the collected lines that report a container write with result 1. A reverse search from
// position 0 can match only at the start of the line, which makes it a prefix test.
int containerWrites()
{
    return static_cast<int>(std::count_if(logLines().begin(), logLines().end(), [](const std::string& line) {
        return line.rfind("CloudSaveManager::dumpSaveContentsToFile saveResult=1", 0) == 0;
    }));
}

} // namespace

class VillageChallengesTest : public ChallengeTest
{
protected:
    // The sink goes before the base class cleans up, so nothing logged during that clean-up is
    // collected. Doing it here also covers a test that stops early at a failed ASSERT.
    void TearDown() override
    {
        engine::setLogSink(nullptr);
        ChallengeTest::TearDown();
    }

    static bool villageSaved()
    {
        return CloudSaveManager::GetInstance()->doesSaveExist(VillageDefinition::SaveEntryName(1));
    }
    // Removing the entry first is what lets a later villageSaved() prove that a new save was made
    // in between.
    static void forgetVillageSave() { CloudSaveManager::GetInstance()->removeSave(VillageDefinition::SaveEntryName(1)); }

    // Reads the flag that the claim test raises with SetAlmanacTabState(2, 2, true, false).
    bool rewardMark() const { return profile->GetAlmanacTabFlag(2, 2); }

    // The manager's state written out, then read back into a fresh start in village 1.
    std::string saved()
    {
        // It has to start as an object, because a default rapidjson document is null and cannot
        // take members.
        rapidjson::Document document(rapidjson::kObjectType);
        village->Serialize(document, document.GetAllocator());
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        document.Accept(writer);
        return buffer.GetString();
    }
    SaveLoadOperationStatus load(const std::string& text)
    {
        // Going to village 2 and back gives the manager its fresh start. Without the detour it
        // would still count as loaded, and Deserialize would return Success without reading the
        // text.
        challenges->SetCurrentVillage(Config::GetInstance()->GetVillageDefinition(2));
        challenges->SetCurrentVillage(v1);
        rapidjson::Document document;
        document.Parse(text.c_str());
        return village->Deserialize(document);
    }
};

TEST_F(VillageChallengesTest, TheFirstFillDrawsOnlyAmongTheLeadingPriorityRun)
{
    // A priority of its own puts 104 outside the leading run, which is then 101, 102 and 103.
    challenge(104)->miPriority = 1;
    village->ChangeTier(1, true);
    ASSERT_EQ(ids(village->GetPool()), (std::vector<int>{101, 102, 103, 104}));
    // Each entry of the run is reachable, the last one included; the one beyond it never.
    const std::vector<std::pair<float, int>> draws = {{0.0f, 101}, {0.4f, 102}, {0.7f, 103}, {0.9999f, 103}};
    // The value is scaled by the run's length of 3: 0.4 gives 1.2, so index 1 and 102; 0.9999
    // gives 2.9997, so index 2 and 103. Picking does not take the challenge out of the pool, so
    // each round sees the same run.
    for (const auto& draw : draws)
    {
        support::ScriptedRand rand(support::ScriptedRand::valuesFor({draw.first}));
        EXPECT_EQ(village->PickNextGeneric()->miId, draw.second) << draw.first;
    }

    // The fill: 0.99 of three, then 0.99 of the two left in the run.
    support::ScriptedRand rand(support::ScriptedRand::valuesFor({0.99f, 0.99f}));
    // The first draw is 0.99 * 3 = 2.97, index 2, which takes 103. The second is 0.99 * 2 = 1.98,
    // index 1, which takes 102. If 104 were counted in the run, the second draw would be 0.99 * 3
    // again and would take 104.
    send(kMRWEventValidateGenericChallenges, new MRWEventData<bool>(true));
    EXPECT_EQ(ids(village->GetGenericShown()), (std::vector<int>{102, 103})) << "sorted by order";
    EXPECT_EQ(ids(village->GetPool()), (std::vector<int>{101, 104}));
    EXPECT_EQ(challenge(102)->miState, 1);
    EXPECT_TRUE(challenge(102)->mbShown);
    EXPECT_TRUE(profile->IsNewlyUnlocked(2, 103, 1));
    EXPECT_EQ(seen(161).size(), 1u) << "asked for by the payload";
}

TEST_F(VillageChallengesTest, AQueuedImportantChallengeIsDrawnFirstEvenOutsideThePool)
{
    profile->QueueImportantChallenge(106);
    tier(1, true);
    const std::vector<int> shown = ids(village->GetGenericShown());
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown.back(), 106) << "order 6 sorts last";
    // Tier 1 puts four challenges in the pool and two slots are filled. Three left means that only
    // one slot was filled from the pool and 106 took the other.
    EXPECT_EQ(village->GetPoolCount(), 3);
    EXPECT_TRUE(profile->QueuedImportantChallengesIDs.empty());
}

TEST_F(VillageChallengesTest, ClaimsReplaceShortenAndSettleTheRewardMark)
{
    tier(3, true);
    // The list follows the challenges' order, not their ids, so 302 comes before 301.
    ASSERT_EQ(ids(village->GetStoryList()), (std::vector<int>{302, 301}));
    ASSERT_EQ(ids(village->GetGenericShown()), (std::vector<int>{311, 312}));
    EXPECT_EQ(village->GetPoolCount(), 0);

    send(kMRWEventPuzzleSelected146, new MRWEventData<int>(14));
    ASSERT_TRUE(challenge(311)->mbCompleted);
    profile->SetAlmanacTabState(2, 2, true, false);
    forgetVillageSave();
    ASSERT_FALSE(profile->IsOneTimeChallengeSkipped(311));
    // With the profile entry gone, finding it after the claim shows that the claim itself wrote
    // it.
    CloudSaveManager::GetInstance()->removeSave(Profile::kEntryName);

    // The pool is empty here, so the claimed challenge leaves its slot open. 312 is not completed,
    // so no completed challenge is left to claim and the mark goes out.
    challenges->ClaimChallenge(challenge(311));
    EXPECT_EQ(challenge(311)->miState, 4);
    EXPECT_TRUE(profile->IsOneTimeChallengeSkipped(311));
    EXPECT_TRUE(CloudSaveManager::GetInstance()->doesSaveExist(Profile::kEntryName)) << "the skip is saved";
    EXPECT_EQ(seen(284), (std::vector<Seen>{{284, 311}}));
    EXPECT_EQ(ids(village->GetGenericShown()), std::vector<int>{312}) << "nothing left to draw";
    EXPECT_EQ(ids(village->GetCompletedList()), std::vector<int>{311});
    EXPECT_FALSE(rewardMark()) << "the last completed challenge was claimed";

    // The next fill tops the slots up.
    tier(1, true);
    EXPECT_EQ(village->GetChallengeCount(0), 2);

    // A claimed story challenge moves to the completed list once.
    const int remaining = village->GetRemainingStoryCount();
    challenges->ClaimChallenge(challenge(302));
    challenges->ClaimChallenge(challenge(302));
    EXPECT_EQ(ids(village->GetStoryList()), std::vector<int>{301});
    EXPECT_EQ(village->GetRemainingStoryCount(), remaining - 1);
    EXPECT_FALSE(profile->IsOneTimeChallengeSkipped(302)) << "only types 4 and 18 are skipped";
}

// The replacement keeps the slot and the list is not sorted again. With 101 and 102 shown,
// claiming 101 and drawing 103 gives 103, 102, where sorting would give 102, 103. The draw is
// random, so the new id is only required to come from the pool as it was before.
TEST_F(VillageChallengesTest, AClaimedGenericChallengeGivesItsPlaceToTheNextDraw)
{
    tier(1, true);
    const std::vector<int> before = ids(village->GetGenericShown());
    const std::vector<int> waiting = ids(village->GetPool());
    mSeen.clear();
    village->Claim(challenge(before[0]));
    const std::vector<int> after = ids(village->GetGenericShown());
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[1], before[1]) << "the new one takes the claimed one's place";
    EXPECT_NE(std::find(waiting.begin(), waiting.end(), after[0]), waiting.end());
    EXPECT_EQ(village->GetPoolCount(), 1);
    EXPECT_EQ(village->GetCompletedList(), std::vector<ChallengeDefinition*>{challenge(before[0])});
}

TEST_F(VillageChallengesTest, LevelGoalsCompleteOnTheExactLevelOrByTheCheck)
{
    tier(4, true);
    ChallengeDefinition& level = *challenge(401);
    ASSERT_EQ(level.miState, 1);
    mSeen.clear();
    // The goal is level 12. The event must carry exactly that level, so 13 passes it by without
    // completing it.
    send(kMRWEventPlayerLeveledUp, new MRWEventData<int>(13));
    EXPECT_FALSE(level.mbCompleted);
    send(kMRWEventPlayerLeveledUp, new MRWEventData<int>(12));
    EXPECT_TRUE(level.mbCompleted);
    EXPECT_EQ(seen(159), (std::vector<Seen>{{159, 401}}));

    // The check on activation completes it at any level of 12 or more.
    level.mbCompleted = false;
    level.miState = 1;
    profile->Level = 15;
    mSeen.clear();
    activate(2);
    activate(0);
    EXPECT_TRUE(level.mbCompleted);
    // The progress takes the player's real level and is not capped at the goal of 12.
    EXPECT_EQ(level.miProgress, 15);
    EXPECT_EQ(seen(159), (std::vector<Seen>{{159, 401}}));
}

TEST_F(VillageChallengesTest, MoveAndYearEndsClearRunningCountsAndSettleYearGoals)
{
    tier(5, true);
    ChallengeDefinition& oneMove = *challenge(501);
    ChallengeDefinition& oneMoveResource = *challenge(502);
    ChallengeDefinition& oneYear = *challenge(503);
    ChallengeDefinition& yearEntity = *challenge(504);
    ChallengeDefinition& year = *challenge(505);
    oneMove.miProgress = 3;
    oneMoveResource.miProgress = 10;
    oneMoveResource.mbCompleted = true;
    oneYear.miProgress = 5;
    year.miProgress = 2;

    // The end of a move clears only open one-move counts: 501 drops from 3 to 0, while the
    // completed 502 and the yearly 503 stay as they are.
    send(kMRWEventResetOneMoveChallenges);
    EXPECT_EQ(oneMove.miProgress, 0);
    EXPECT_EQ(oneMoveResource.miProgress, 10) << "completed ones keep their count";
    EXPECT_EQ(oneYear.miProgress, 5);

    send(kMRWEventResetOneYearChallenges);
    EXPECT_EQ(oneYear.miProgress, 0);
    EXPECT_EQ(year.miProgress, 0);

    // The yearly reset has just brought 505 to 0, and a count of 0 is what completes a year goal
    // here. 504 gets a count of 1 so that it fails the same check.
    yearEntity.miProgress = 1;
    mSeen.clear();
    send(kMRWEventValidateEndYearChallenges);
    EXPECT_TRUE(year.mbCompleted);
    EXPECT_EQ(year.miState, 3);
    EXPECT_FALSE(yearEntity.mbCompleted) << "its count is not 0";
    // Completion at the end of the year sends no 159, unlike the level goals.
    EXPECT_TRUE(seen(159).empty());
}

TEST_F(VillageChallengesTest, EventsDriveTheirTypesAndMatchedProgressSavesTheVillage)
{
    tier(6, true);
    forgetVillageSave();
    send(kMRWEventWorkerBoughtResources, new MRWEventData<EntityDefinition*>(entity(2012)));
    EXPECT_EQ(challenge(601)->miProgress, 1);
    EXPECT_EQ(challenge(602)->miProgress, 0) << "a portal that counted stops there";

    const TradeOfferDefinition offer(1, 1, 60, 1, {2, 7, 4}, {2, 8, 1});
    send(kMRWEventBuyTradeOffer, new TradeOfferData(1, &offer));
    // The same offer for village 2. If it counted too, 603 would stand at 8 instead of 4.
    send(kMRWEventBuyTradeOffer, new TradeOfferData(2, &offer));
    EXPECT_EQ(challenge(603)->miProgress, 4) << "only the current village's offer";
    EXPECT_EQ(challenge(604)->miProgress, 2);
    EXPECT_FALSE(villageSaved()) << "only collections and completions save";

    collect({{1, 0}}, true);
    EXPECT_EQ(challenge(605)->miProgress, 0) << "the second flag is ignored";
    EXPECT_FALSE(villageSaved());
    collect({{1, 0}, {1, 0}});
    EXPECT_EQ(challenge(605)->miProgress, 2);
    EXPECT_TRUE(villageSaved());

    // The collection has just saved the village, so the entry must go before the next event can be
    // shown to save it.
    forgetVillageSave();
    send(kMRWEventAchievementEventObstacleActivated159, new MRWEventData<int>(1));
    EXPECT_TRUE(villageSaved());
}

TEST_F(VillageChallengesTest, TiersSwitchOnAndOffAndVillagesChange)
{
    tier(8, true);
    EXPECT_EQ(profile->QueuedImportantChallengesIDs, std::vector<int>{107}) << "a tier the village does not have";
    // Queued challenges are drawn before the pool, so 107 would otherwise take one of the slots
    // when the next tier is switched on.
    profile->QueuedImportantChallengesIDs.clear();

    tier(1, true);
    tier(3, true);
    ChallengeDefinition& story = *challenge(301);
    // A count above 0 is needed to show that switching the tier off resets it.
    story.miProgress = 1;
    const std::vector<int> pool = ids(village->GetPool());
    tier(3, false);
    EXPECT_EQ(ids(village->GetStoryList()), std::vector<int>{});
    EXPECT_EQ(story.miState, 0);
    EXPECT_EQ(story.miProgress, 0);
    EXPECT_FALSE(story.mbEnabled);
    EXPECT_FALSE(profile->IsNewlyUnlocked(2, 301, 1));
    EXPECT_EQ(ids(village->GetPool()), pool) << "the pool is left alone";

    VillageDefinition* finished = Config::GetInstance()->GetVillageDefinition(2);
    finished->meVillageState = 3;
    // A village in state 3 is not taken over: the manager stays with v1.
    challenges->SetCurrentVillage(finished);
    EXPECT_EQ(village->GetVillage(), v1);

    send(kMRWEventDisableChallengesOnVillageDone);
    EXPECT_EQ(village->GetPoolCount(), 0);
}

TEST_F(VillageChallengesTest, AutocollectAnnouncesCompletedGenericThenStoryChallenges)
{
    // Tier 3 goes first, so 311 and 312 take both generic slots and the tier 1 challenges wait in
    // the pool. Claiming 312 during the walk therefore also draws a replacement into the list.
    tier(3, true);
    tier(1, true);
    challenge(301)->mbCompleted = true;
    challenge(312)->mbCompleted = true;
    // A listener that claims, as the banners do, changes the lists under the walk.
    MRWEventListenerFunctional claimer([this](MRWEventListenerFunctional*, const MRWEvent& event) {
        challenges->ClaimChallenge(challenge(dynamic_cast<const MRWEventData<int>*>(event.GetData())->GetValue()));
        return false;
    });
    registerForEvent(&claimer, kMRWEventAutocollectinRewardForAChallenge);
    send(kMRWEventAutocollectAllVillageChallenges);
    // The claims must not make the walk skip or repeat a challenge: 312 and 301 are each announced
    // once, and they reach the completed list in that order.
    EXPECT_EQ(seen(195), (std::vector<Seen>{{195, 312}, {195, 301}}));
    EXPECT_EQ(ids(village->GetCompletedList()), (std::vector<int>{312, 301}));
}

TEST_F(VillageChallengesTest, ARerollReturnsTheShownChallengesAndSavesOnce)
{
    tier(1, true);
    const std::vector<int> before = ids(village->GetGenericShown());
    const std::vector<int> waiting = ids(village->GetPool());
    ASSERT_EQ(before.size(), 2u);
    ASSERT_EQ(waiting.size(), 2u);
    mSeen.clear();
    // Cleared just before the sink is set, so lines logged earlier are not counted.
    logLines().clear();
    engine::setLogSink(keepLogLine);

    send(kMRWEventRerollAllGenericChallenges);
    std::vector<int> after = ids(village->GetGenericShown());
    std::sort(after.begin(), after.end());
    // Two are shown and two are waiting, so the reroll must show exactly the two that waited,
    // whatever the random values are. Only the order can differ, which is why both sides are
    // sorted.
    std::vector<int> expected = waiting;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(after, expected) << "new ones are drawn";
    for (int id : before)
    {
        EXPECT_EQ(challenge(id)->miPriority, 2);
        EXPECT_EQ(challenge(id)->miState, 0);
        EXPECT_FALSE(challenge(id)->mbShown);
    }
    std::vector<int> pool = ids(village->GetPool());
    std::sort(pool.begin(), pool.end());
    std::vector<int> returned = before;
    std::sort(returned.begin(), returned.end());
    EXPECT_EQ(pool, returned);
    EXPECT_EQ(seen(161).size(), 1u);
    // Containers are written in the background, so the log line may not exist yet. The count is
    // reliable only once those writes have finished.
    CloudSaveManager::GetInstance()->finishBackgroundWrites();
    EXPECT_EQ(containerWrites(), 1) << "profile and village in one transaction";
    EXPECT_TRUE(villageSaved());
}

TEST_F(VillageChallengesTest, ARerollWithNothingToDrawEnds)
{
    // No tier is on yet, so there is nothing to return or draw; the reroll still ends with its one
    // 161 event.
    send(kMRWEventRerollAllGenericChallenges);
    EXPECT_EQ(village->GetChallengeCount(0), 0);
    EXPECT_EQ(seen(161).size(), 1u);

    // One shown and an empty pool: it comes straight back.
    tier(1, true);
    // Emptying the pool first keeps the claim below from drawing a replacement, which leaves a
    // single challenge shown.
    send(kMRWEventDisableChallengesOnVillageDone);
    village->Claim(village->GetGenericShown()[0]);
    ASSERT_EQ(village->GetChallengeCount(0), 1);
    const int kept = village->GetGenericShown()[0]->miId;
    send(kMRWEventRerollAllGenericChallenges);
    EXPECT_EQ(ids(village->GetGenericShown()), std::vector<int>{kept});
    EXPECT_EQ(village->GetPoolCount(), 0);
}

TEST_F(VillageChallengesTest, TheSaveHoldsFourMembersInOrderAndReadsBack)
{
    tier(3, true);
    tier(1, true);
    challenge(301)->miProgress = 0;
    challenge(302)->mbEnabled = true;
    village->Claim(challenge(302));
    const std::string text = saved();
    rapidjson::Document document;
    document.Parse(text.c_str());
    std::vector<std::string> keys;
    for (const auto& member : document.GetObject())
        keys.emplace_back(member.name.GetString());
    EXPECT_EQ(keys, (std::vector<std::string>{"StoryChallenges", "GenericChallenges", "EnabledGenericChallenges",
                                              "CompletedChallenges"}));
    EXPECT_TRUE(village->IsLoaded());

    // Loaded already: nothing is read.
    rapidjson::Document other;
    // If this were read, 301 would appear in the completed list next to 302 or in its place.
    other.Parse("{\"CompletedChallenges\": [{\"ID\": 301}]}");
    EXPECT_EQ(village->Deserialize(other), SaveLoadOperationStatus::Success);
    EXPECT_EQ(ids(village->GetCompletedList()), std::vector<int>{302});

    // Captured before loading, because the ids shown depend on the draw and the switch of village
    // clears the state.
    const std::vector<int> generic = ids(village->GetGenericShown());
    ASSERT_EQ(load(text), SaveLoadOperationStatus::Success);
    EXPECT_EQ(ids(village->GetStoryList()), std::vector<int>{301});
    EXPECT_EQ(ids(village->GetGenericShown()), generic);
    EXPECT_EQ(ids(village->GetCompletedList()), std::vector<int>{302});
    EXPECT_TRUE(challenge(302)->mbCompleted);

    // This manager has not been given a village. It refuses the same document that the other one
    // has just read, so the failure does not come from the text.
    VillageChallengeManager bare(challenges);
    EXPECT_EQ(bare.Deserialize(document), SaveLoadOperationStatus::Failure);
}

TEST_F(VillageChallengesTest, MisfiledAndDamagedSavedElements)
{
    // Shown boxes are kept outside the test, so earlier ones would upset the exact count of two
    // below.
    engine::clearShownMessageBoxes();
    // Bad elements are dropped one by one and the load still succeeds. In the story list only 101
    // stays: 9999 is unknown, one 302 has a string as its id and the other has a count of 0.5. In
    // the generic list 301 stays, while 102, saved without State and Enabled, is left out. The
    // object where a list belongs and the three bad completed elements add nothing.
    ASSERT_EQ(load("{\"StoryChallenges\": [{\"ID\": 101, \"CurrentCount\": 5}, {\"ID\": 9999, \"CurrentCount\": 1},"
                   " {\"ID\": \"302\", \"CurrentCount\": 1}, {\"ID\": 302, \"CurrentCount\": 0.5}],"
                   " \"GenericChallenges\": [{\"ID\": 301, \"CurrentCount\": 0, \"Priority\": 3, \"State\": 1,"
                   " \"Enabled\": true}, {\"ID\": 102, \"CurrentCount\": 1, \"Priority\": 1}],"
                   " \"EnabledGenericChallenges\": {\"ID\": 103},"
                   " \"CompletedChallenges\": [{\"ID\": 1.5}, {\"ID\": 9998}, 7]}"),
              SaveLoadOperationStatus::Success);
    EXPECT_EQ(ids(village->GetStoryList()), std::vector<int>{101});
    EXPECT_EQ(ids(village->GetGenericShown()), std::vector<int>{301});
    EXPECT_TRUE(challenge(101)->mbCompleted) << "its count reached the objective";
    EXPECT_EQ(challenge(301)->miPriority, 3);
    EXPECT_TRUE(challenge(301)->mbEnabled);
    EXPECT_TRUE(village->GetCompletedList().empty());
    EXPECT_TRUE(boxShown("Challenge ID: 301 is a story challenge, but will be displayed in the generic challenges because "
                         "it was already saved as a generic challenge!",
                         "Elo dizajnerze"));
    EXPECT_TRUE(boxShown("Challenge ID: 101 is a generic challenge, but will be displayed in the story challenges because "
                         "it was already saved as a story challenge!",
                         "Elo dizajnerze"));
    EXPECT_EQ(engine::getShownMessageBoxes().size(), 2u) << "unknown ids and non-int numbers are skipped silently";

    VillageChallengeManager bare(challenges);
    rapidjson::Document empty(rapidjson::kObjectType);
    EXPECT_EQ(bare.Deserialize(empty), SaveLoadOperationStatus::Failure);
}

TEST_F(VillageChallengesTest, AVillageWithItsStoryDoneTakesNoNewGenericChallenges)
{
    // State 2 holds back generic challenges from the pool as well as from the slots, but not story
    // ones.
    v1->meVillageState = 2;
    tier(3, true);
    EXPECT_EQ(ids(village->GetStoryList()), (std::vector<int>{302, 301})) << "story challenges still come";
    EXPECT_EQ(village->GetPoolCount(), 0);
    EXPECT_EQ(village->GetChallengeCount(0), 0);

    // Switched off, the lists count as empty and nothing is counted.
    v1->meVillageState = 1;
    tier(6, true);
    send(kMRWEventActivateChallanges, new MRWEventData<bool>(false));
    EXPECT_EQ(challenges->GetChallengeCount(1, 1), 0);
    // A collection made while switched off is lost and not made up later: after switching on
    // again, one more collection brings 605 to 1, not 2.
    collect({{1, 0}});
    EXPECT_EQ(challenge(605)->miProgress, 0);
    send(kMRWEventActivateChallanges, new MRWEventData<bool>(true));
    EXPECT_EQ(challenges->GetChallengeCount(1, 1), 8);
    collect({{1, 0}});
    EXPECT_EQ(challenge(605)->miProgress, 1);
}
