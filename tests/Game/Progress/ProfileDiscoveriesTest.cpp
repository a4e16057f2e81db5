/*
 * Checks what a profile records and announces when pieces, resources, collection items and crests
 * are discovered. Unlocking a new piece can run its actions, start free research, give crests and
 * inform the challenge manager. Finding the fifth item completes a collection, whose reward then
 * waits to be taken. Two further calls rebuild state: one applies taken rewards again, the other
 * gathers the crests anew. The fixture also captures log lines, since one outcome is checked
 * through the log.
 */
#include "InventoryFixture.h"

#include "Config/ChallengeDefinition.h"
#include "base/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

std::vector<std::string>& logLines()
{
    // The sink is a plain function without a context argument, so the lines live in a static. It
    // outlasts a single test and has to be emptied in SetUp.
    static std::vector<std::string> lines;
    return lines;
}

void keepLogLine(const char* text)
{
    logLines().emplace_back(text);
}

} // namespace

class DiscoveriesTest : public InventoryTest
{
protected:
    void SetUp() override
    {
        InventoryTest::SetUp();
        logLines().clear();
        // Connected after the base setup, so lines logged during that setup are not collected.
        engine::setLogSink(keepLogLine);
    }

    void TearDown() override
    {
        engine::setLogSink(nullptr);
        InventoryTest::TearDown();
    }

    // An endless challenge whose reward is the piece.
    static void addChallengeRewardingPuzzle(int id, int puzzleId)
    {
        auto* challenge = new ChallengeDefinition(id);
        challenge->miManagerType = 2;
        challenge->miType = 2;
        challenge->mvRewards = {{3, puzzleId}};
        // A failed ASSERT_TRUE leaves this helper but not the calling test, which goes on with the
        // failure recorded.
        ASSERT_TRUE(ChallengeManager::GetInstance()->AddChallenge(challenge));
    }

    void complete(int collectionId)
    {
        for (int item = 0; item < 5; ++item)
            profile->SetCollectionItemFound(collectionId, item, true);
    }

    static bool logged(const std::string& text)
    {
        for (const std::string& line : logLines())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
};

TEST_F(DiscoveriesTest, ReunlockingAPieceStillUnlocksItsResourceButAnnouncesNothing)
{
    addChallengeRewardingPuzzle(70, 1);
    // Put straight into the set, the piece counts as unlocked although UnlockPuzzle has not run,
    // so resource 7 is still locked at this point.
    profile->UnlockedPuzzles.insert(1);

    EXPECT_FALSE(profile->UnlockPuzzle(1, true));

    EXPECT_TRUE(profile->IsResourceUnlocked(7));
    EXPECT_TRUE(profile->IsResourceVisible(7));
    EXPECT_TRUE(mPosted.empty());
    EXPECT_FALSE(profile->IsOneTimeChallengeSkipped(70)) << "the challenge manager heard nothing";
}

TEST_F(DiscoveriesTest, ANewPieceRunsItsActionsAndStartsFreeResearch)
{
    VillageDefinition* village = enterVillage();
    // One action of the whole game (46 counts into a table value), one of the village (32).
    puzzle(12)->mvUnlockActions = {{46, 2.0f, 0.0f}, {32, 1.0f, 0.0f}};
    addChallengeRewardingPuzzle(71, 12);
    // Read before the unlock, because the action adds 2 to whatever value the table holds.
    const float counter = Config::GetInstance()->mfScriptCounter;

    EXPECT_TRUE(profile->UnlockPuzzle(12, false));

    EXPECT_EQ(Config::GetInstance()->mfScriptCounter, counter + 2.0f);
    EXPECT_TRUE(village->mbFeatureFlags[0]) << "the village's action reached the active village";
    EXPECT_TRUE(profile->IsOneTimeChallengeSkipped(71)) << "the challenge manager heard of piece 12";
    // The challenges' validation first settles the challenges tab's reward mark (169, 237).
    EXPECT_EQ(mPosted, (std::vector<PostedEvent>{{169, {2, 2}}, {237, {}}, {146, {12}}, {239, {12}}}));
    // Research state 1 with progress 0 means started. Piece 13 in the next test shows state 0 with
    // progress -1 for research not begun, and state 2 is finished.
    EXPECT_EQ(profile->GetPuzzleResearched(12), 1);
    EXPECT_EQ(profile->GetPuzzleResearchProgress(puzzle(12)), 0);
    EXPECT_EQ(profile->UnlockedCrests.count(3), 0u); // its crest waits for the research
}

TEST_F(DiscoveriesTest, ResearchStartsOnlyForFreePiecesAndUnresearchablePiecesGiveTheirCrestsAtOnce)
{
    EXPECT_TRUE(profile->UnlockPuzzle(13, false));
    EXPECT_EQ(profile->GetPuzzleResearched(13), 0);
    EXPECT_EQ(profile->GetPuzzleResearchProgress(puzzle(13)), -1);

    // Piece 14 cannot be researched, so it gets no research entry and gives crest 2 at once.
    EXPECT_TRUE(profile->UnlockPuzzle(14, false));
    EXPECT_EQ(profile->ResearchedPuzzles.count(14), 0u);
    EXPECT_EQ(profile->UnlockedCrests, (std::set<int>{2}));
    EXPECT_TRUE(posted({239}).empty());
}

TEST_F(DiscoveriesTest, ResourcesUnlockOnceAndMinusOneIsNone)
{
    // The result tells whether something changed: a first unlock returns true, a repeat false, and
    // -1 is refused.
    EXPECT_FALSE(profile->UnlockResource(-1, false));
    EXPECT_TRUE(profile->UnlockResource(7, false));
    EXPECT_FALSE(profile->UnlockResource(7, false));
    EXPECT_TRUE(profile->IsResourceVisible(7));
    EXPECT_FALSE(profile->CompleteUnlockPuzzleChallenge(-1));
    EXPECT_TRUE(profile->CompleteUnlockPuzzleChallenge(4));
    EXPECT_FALSE(profile->CompleteUnlockPuzzleChallenge(4));
}

TEST_F(DiscoveriesTest, ResearchCompletesWhenProgressReachesTheResearchValue)
{
    int saves = 0;
    // Counts the profile's passes through serialization; the final check expects one for the two
    // progress steps together.
    Profile::SerializeFailureHook() = [&saves] {
        ++saves;
        return false;
    };

    profile->AddPuzzleResearchProgress(puzzle(12), 20);
    EXPECT_EQ(profile->GetPuzzleResearchProgress(puzzle(12)), 20);
    EXPECT_EQ(profile->GetPuzzleResearched(12), 0);
    EXPECT_TRUE(mPosted.empty());

    // Progress adds up: 20 falls short of the research value of piece 12, and 20 + 30 = 50 reaches
    // it, which moves the state from 0 to 2.
    profile->AddPuzzleResearchProgress(puzzle(12), 30);
    EXPECT_EQ(profile->GetPuzzleResearched(12), 2);
    EXPECT_EQ(mPosted, (std::vector<PostedEvent>{{174, {12, 0}}, {239, {12}}}));
    EXPECT_EQ(saves, 1);
}

TEST_F(DiscoveriesTest, TheFifthItemCompletesTheCollectionEveryTimeItIsSet)
{
    // Storing false for a collection without finds must not create an entry for it.
    profile->SetCollectionItemFound(40, 2, false);
    EXPECT_EQ(profile->FoundCollectionItems.count(40), 0u);

    complete(40);
    // Of the five calls in complete, one posts 180. With no board scene running, the completion is
    // logged and flag 2 of tab 4 stays down.
    EXPECT_EQ(posted({180}), (std::vector<PostedEvent>{{180, {40, 1}}}));
    EXPECT_TRUE(logged("collection completed outside of BoardScene?"));
    EXPECT_FALSE(profile->GetAlmanacTabFlag(4, 2));

    Profile::BoardSceneRunningHook() = [] { return true; };
    // Item 3 was found before, yet setting it while all five are present completes the collection
    // again. Now that a board scene runs, the tab flag goes up.
    profile->SetCollectionItemFound(40, 3, true);
    EXPECT_EQ(posted({180}).size(), 2u);
    EXPECT_TRUE(profile->GetAlmanacTabFlag(4, 2));
    EXPECT_EQ(posted({169}).back(), (PostedEvent{169, {4, 2}}));

    EXPECT_EQ(profile->CountFoundItems(40), 5);
    EXPECT_EQ(profile->GetRandomMissingItem(40), -1);
    // Items run from 0 to 4. A death test executes the call in a child process, so the profile in
    // this process is not affected.
    EXPECT_DEATH(profile->SetCollectionItemFound(40, 5, true), "itemIndex < 5");
    EXPECT_DEATH(profile->IsCollectionItemFound(40, 5), "itemIndex < 5");
}

TEST_F(DiscoveriesTest, RandomItemsComeOnlyFromIncompleteCollections)
{
    std::srand(7);
    profile->SetCollectionItemFound(41, 0, true);
    profile->SetCollectionItemFound(41, 4, true);
    // Items 0 and 4 are found, which leaves 1, 2 and 3. Repeated draws make a wrong index more
    // likely to show.
    for (int i = 0; i < 10; ++i)
    {
        const int item = profile->GetRandomMissingItem(41);
        EXPECT_TRUE(item >= 1 && item <= 3) << item;
    }

    // Collection 41 is incomplete but not unlocked, and the other three are complete, so there is
    // no candidate and nothing may change.
    profile->UnlockedCollections = {40, 42, 43};
    for (int id : {40, 42, 43})
        complete(id);
    const auto before = profile->FoundCollectionItems;
    profile->FindRandomCollectionItem();
    EXPECT_EQ(profile->FoundCollectionItems, before);

    // Collection 41 is now the single candidate, so its count goes from 2 to 3 whatever the seed.
    profile->UnlockedCollections.insert(41);
    profile->FindRandomCollectionItem();
    EXPECT_EQ(profile->CountFoundItems(41), 3);
}

TEST_F(DiscoveriesTest, TreasureCollectionsAreUnlockedIncompleteAndOfTheCurrentVillage)
{
    enterVillage(1);
    // With no collection unlocked the result is null, not some locked collection.
    EXPECT_EQ(profile->GetRandomTreasureCollection(1, 1), nullptr);

    profile->UnlockedCollections = {40, 41, 42, 43};
    complete(41);
    for (int draw = 0; draw < 5; ++draw)
    {
        const CollectionDefinition* chosen = profile->GetRandomTreasureCollection(1, 1);
        ASSERT_NE(chosen, nullptr);
        EXPECT_EQ(chosen->GetId(), 40); // 41 is complete, 42 belongs to village 2, 43 to chest 2
    }
}

TEST_F(DiscoveriesTest, TheMuseumTabWaitsWhileACompleteCollectionHasItsRewardLeft)
{
    complete(40);
    complete(41);

    // Taking the reward of 40 leaves that of 41 waiting, so the flag stays up until the second
    // reward is taken as well.
    profile->SetCollectionRewardTaken(40, true);
    EXPECT_TRUE(profile->GetAlmanacTabFlag(4, 2));
    EXPECT_TRUE(profile->IsCollectionRewardTaken(40));

    profile->SetCollectionRewardTaken(41, true);
    EXPECT_FALSE(profile->GetAlmanacTabFlag(4, 2));
}

TEST_F(DiscoveriesTest, TakenRewardsAreAppliedAgainAfterLoading)
{
    profile->UnlockedCollections = {40, 41, 43};
    for (int id : {40, 41, 43})
        complete(id);
    // Collection 43 is complete too but has no taken reward, so it is left waiting rather than
    // applied.
    profile->CollectionRewardStatus = {{40, true}, {41, true}};
    // Starts the counts from nothing, so the marks checked below come from the call that follows.
    profile->mmAlmanacMarks.clear();

    profile->ReapplyCollectionRewards();

    // The taken rewards of 40 and 41 bring back piece 3, marked as new, and a bonus experience of
    // 0.5.
    EXPECT_TRUE(profile->IsPuzzleUnlocked(3));
    EXPECT_TRUE(profile->IsNewlyUnlocked(0, 3, -1));
    EXPECT_EQ(profile->GetAlmanacMark(0, -1), 1);
    EXPECT_DOUBLE_EQ(profile->mfBonusExperience, 0.5);
    EXPECT_EQ(profile->GetAlmanacMark(4, -1), 1); // 43 still has its reward
}

TEST_F(DiscoveriesTest, CrestsAreRebuiltFromPiecesAndAchievements)
{
    // The badge comes first by id but does not count.
    for (int id : {1, 2})
    {
        auto* definition = new AchievementDefinition;
        definition->miId = id;
        definition->mbBadge = id == 1;
        definition->miCounterKey = 1063;
        definition->mbRewardTaken = true;
        // Both achievements name a crest, 9 for the badge and 4 for the other, so 9 must be
        // missing from the result.
        definition->maiTriple = {5, id == 1 ? 9 : 4, 0};
        AchievementManager::GetInstance()->AddAchievement(definition);
    }
    profile->UnlockedPuzzles = {12, 14};
    puzzle(12)->mbHiddenUntilUnlocked = true;
    // In state 1 the research is unfinished, so crest 3 of piece 12 stays out of the first result
    // and joins it with state 2.
    profile->SetPuzzleResearched(12, 1);

    profile->RefreshUnlockedCrests();
    EXPECT_EQ(profile->UnlockedCrests, (std::set<int>{1, 2, 4}));

    profile->SetPuzzleResearched(12, 2);
    profile->RefreshUnlockedCrests();
    EXPECT_EQ(profile->UnlockedCrests, (std::set<int>{1, 2, 3, 4}));
}

TEST_F(DiscoveriesTest, LongChainCountersReachTheirGoalAndCanBeDropped)
{
    // The goal is 3: a count of 2 falls short, and 2 + 1 reaches it.
    puzzle(1)->miDiscoveryCount = 3;
    profile->AddLongChainCount(1, 2);
    EXPECT_FALSE(profile->IsLongChainGoalReached(1));
    profile->AddLongChainCount(1, 1);
    EXPECT_TRUE(profile->IsLongChainGoalReached(1));
    EXPECT_EQ(profile->GetLongChainCount(1), 3);

    // Returns whether a counter was there to remove, so the repeat gives false; a dropped counter
    // reads as 0.
    EXPECT_TRUE(profile->RemoveLongChainCounter(1));
    EXPECT_FALSE(profile->RemoveLongChainCounter(1));
    EXPECT_EQ(profile->GetLongChainCount(1), 0);
}
