/*
 * Checks how the profile tracks new almanac items: the sets of new ids, the marks counted by kind
 * and the four flags of a tab. Kind 2 holds challenges and keeps its ids and marks per village,
 * while the other kinds marked here use one count for the whole profile. Tests change the profile,
 * then compare its state and the posted events. Several clear mPosted midway so that the next
 * comparison covers the later calls alone.
 */
#include "InventoryFixture.h"

#include "Config/ChallengeDefinition.h"
#include "Progress/VillageChallengeManager.h"

#include <gtest/gtest.h>

class AlmanacTest : public InventoryTest
{
protected:
    // Leaves out events of other types, so a comparison is exact in order and count for these
    // three but says nothing about the rest.
    std::vector<PostedEvent> almanacEvents() const { return posted({169, 170, 237}); }

    void openAllTabs()
    {
        // Flag 0 of a tab means that it is open; flags 1 to 3 keep their values.
        for (auto& tab : profile->UnlockedAlmanacTabs)
            tab.second[0] = true;
    }
};

TEST_F(AlmanacTest, ANewProfileOpensOnlyTabsTwoAndFive)
{
    ASSERT_EQ(profile->UnlockedAlmanacTabs.size(), 10u);
    for (const auto& tab : profile->UnlockedAlmanacTabs)
        EXPECT_EQ(tab.second, (std::array<bool, 4>{tab.first == 2 || tab.first == 5, false, false, false})) << tab.first;
    EXPECT_TRUE(profile->IsAnyAlmanacTabFlagSet(0));
    EXPECT_FALSE(profile->IsAnyAlmanacTabFlagSet(1));
}

TEST_F(AlmanacTest, ANewItemIsMarkedOnce)
{
    profile->AddNewlyUnlocked(0, 12, true, -1);
    // Id 12 is already in the set, so this call must neither raise the mark to 2 nor post a second
    // pair of events.
    profile->AddNewlyUnlocked(0, 12, true, -1);

    EXPECT_EQ(profile->NewlyUnlockedObjects.at(0), (std::set<int>{12}));
    EXPECT_EQ(profile->GetAlmanacMark(0, -1), 1);
    EXPECT_EQ(almanacEvents(), (std::vector<PostedEvent>{{169, {0, 1}}, {170, {1}}}));
}

TEST_F(AlmanacTest, RemovingTheLastIdDropsTheSetAndItsMark)
{
    profile->AddNewlyUnlocked(0, 12, true, -1);
    mPosted.clear();

    profile->RemoveNewlyUnlocked(0, 12, true, -1);
    profile->RemoveNewlyUnlocked(0, 12, true, -1); // gone already: nothing

    // An emptied set is erased together with its key, so no empty entry for kind 0 may remain.
    EXPECT_EQ(profile->NewlyUnlockedObjects.count(0), 0u);
    EXPECT_EQ(profile->GetAlmanacMark(0, -1), 0);
    // Nothing open carries marks any more; a count reached zero, so the button is told false.
    EXPECT_EQ(almanacEvents(), (std::vector<PostedEvent>{{169, {0, 0}}, {170, {0}}}));
}

TEST_F(AlmanacTest, ChallengeIdsAreKeptPerVillage)
{
    VillageDefinition* village = enterVillage(1);
    // For challenges, village -1 means the current one: 500 lands in village 1, entered above,
    // while 501 names village 2 itself.
    profile->AddNewlyUnlocked(2, 500, true, -1);
    profile->AddNewlyUnlocked(2, 501, true, 2);

    EXPECT_TRUE(profile->IsNewlyUnlocked(2, 500, 1));
    EXPECT_FALSE(profile->IsNewlyUnlocked(2, 500, 2));
    EXPECT_EQ(profile->GetAlmanacMark(2, -1), 1);
    EXPECT_EQ(profile->GetAlmanacMark(2, 2), 1);

    // Story challenge 500 of village 1 is shown.
    auto* story = new ChallengeDefinition(500);
    story->miManagerType = 1;
    story->miTier = 1;
    story->miType = 3;
    story->mvParameters = {1};
    ChallengeManager& challenges = *ChallengeManager::GetInstance();
    ASSERT_TRUE(challenges.AddChallenge(story));
    challenges.SetCurrentVillage(village);
    challenges.GetVillageManager()->ChangeTier(1, true);
    // Confirms that the manager counts the story challenge before the removal below is judged.
    ASSERT_EQ(challenges.GetChallengeCount(1, 1), 1);
    // Takes the mark of village 1 from 1 to 0. Id 501 belongs to village 2 and has to survive.
    profile->RemoveNewlyUnlockedChallengesOfVillage(1);
    EXPECT_EQ(profile->NewlyUnlockedChallenges.count(1), 0u);
    EXPECT_EQ(profile->GetAlmanacMark(2, 1), 0);
    EXPECT_TRUE(profile->IsNewlyUnlocked(2, 501, 2));
}

TEST_F(AlmanacTest, SettingAMarkNotifiesOnlyAChange)
{
    profile->SetAlmanacMark(3, 2, -1);
    // The mark is already 2, so the repeated value posts nothing. Event 169 carries 1 for a mark
    // that is present, not the count 2.
    profile->SetAlmanacMark(3, 2, -1);

    EXPECT_EQ(profile->GetAlmanacMark(3, -1), 2);
    EXPECT_EQ(almanacEvents(), (std::vector<PostedEvent>{{169, {3, 1}}})); // the total is not 0

    // Going back to 0 also posts 170 with 0, which setting the mark to 2 did not do.
    profile->SetAlmanacMark(3, 0, -1);
    EXPECT_EQ(almanacEvents().back(), (PostedEvent{170, {0}}));
}

TEST_F(AlmanacTest, AChallengeMarkOfAnUnknownVillageIsReportedAndKept)
{
    // Village 77 has no definition. The box reports this, yet the mark is stored under 77 all the
    // same, so the box is no sign that the call was refused.
    profile->SetAlmanacMark(2, 1, 77);

    EXPECT_TRUE(boxShown("Village ID - 77 couldn't be found!", "Ooops"));
    EXPECT_EQ(profile->GetAlmanacMark(2, 77), 1);
}

TEST_F(AlmanacTest, DecreasingBelowZeroStopsAtZeroForEveryKind)
{
    struct Case
    {
        int kind;
        const char* message;
    };
    const Case cases[] = {
        {2, "Error occured for almanac mode - 2, the retain count is 1 and it wants to be decreased by 3! Decreasing "
            "retain count to 0!"},
        {3, "Error occured for almanac mode - 3, the retain count is 1 and it wants to be decreased by 3! Decreasing "
            "retain count to 0!"}};
    // Kind 2 with village -1 is filed under the current village, so one has to be entered before
    // the loop.
    enterVillage(1);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        profile->IncreaseAlmanacMark(c.kind, 1, -1);
        mPosted.clear();

        // Taking 3 from a mark of 1 would give -2; the count stops at 0 instead. The message names
        // the kind, so the box left by kind 2 cannot satisfy the check for kind 3.
        profile->DecreaseAlmanacMark(c.kind, 3, -1);

        EXPECT_EQ(profile->GetAlmanacMark(c.kind, -1), 0);
        EXPECT_TRUE(boxShown(c.message, "Ooops"));
        EXPECT_EQ(posted({169}), (std::vector<PostedEvent>{{169, {c.kind, 0}}}));
    }
}

TEST_F(AlmanacTest, KindsFiveAndTenNeverCarryMarks)
{
    for (int kind : {5, 10})
    {
        // Increasing, setting and adding a new id are separate ways for a mark to appear, so all
        // three are tried.
        profile->IncreaseAlmanacMark(kind, 1, -1);
        profile->SetAlmanacMark(kind, 3, -1);
        profile->AddNewlyUnlocked(kind, 1, true, -1);
        EXPECT_EQ(profile->GetAlmanacMark(kind, -1), 0) << kind;
    }
    EXPECT_TRUE(almanacEvents().empty());
    EXPECT_EQ(profile->GetAlmanacMarksTotal(-1), 0);
}

TEST_F(AlmanacTest, TheButtonAsksForOpenTabsOnlyAndForFewerOnTheKingdomMap)
{
    openAllTabs();
    profile->PlayerOnKingdom = true;
    // No mark was set in this test, so the result lists the kinds the button has to ask about, not
    // those that carry a mark.
    EXPECT_EQ(profile->GetAlmanacKindsWithMarks(), (std::vector<int>{3, 1}));

    profile->PlayerOnKingdom = false;
    // With tab 4 closed, kind 4 is absent below, and leaving the kingdom map adds kinds 2 and 0
    // behind 3 and 1.
    profile->UnlockedAlmanacTabs[4][0] = false;
    EXPECT_EQ(profile->GetAlmanacKindsWithMarks(), (std::vector<int>{3, 1, 2, 0}));
}

TEST_F(AlmanacTest, StateFlagsThatTheUserSeesAreAnnounced)
{
    // For a raised member, 169 carries the tab and the member, here 4 and 2, where the mark
    // changes above carry 0 or 1.
    profile->SetAlmanacTabState(4, 2, true, true);
    EXPECT_TRUE(profile->GetAlmanacTabFlag(4, 2));
    EXPECT_EQ(almanacEvents(), (std::vector<PostedEvent>{{169, {4, 2}}, {237, {}}}));

    mPosted.clear();
    // A tab has members 0 to 3, so member 4 is ignored. Kind 10 has no tab, and the next call must
    // not create one in the map.
    profile->SetAlmanacTabState(4, 4, true, true);
    profile->SetAlmanacTabState(10, 1, true, true);
    profile->SetAlmanacTabState(4, 0, true, true); // member 0 is not announced
    EXPECT_TRUE(almanacEvents().empty());
    EXPECT_EQ(profile->UnlockedAlmanacTabs.count(10), 0u);

    // Member 4 in the list is skipped without ending the work, so 1 and 2 are both set. The final
    // false keeps the change silent.
    profile->SetAlmanacTabMembers(6, {1, 4, 2}, true, false);
    EXPECT_EQ(profile->UnlockedAlmanacTabs.at(6), (std::array<bool, 4>{false, true, true, false}));
    EXPECT_TRUE(almanacEvents().empty());
}

TEST_F(AlmanacTest, AfterLoadingVanishedIdsAreDroppedAndTheRestCounted)
{
    ChallengeManager::GetInstance()->AddChallenge(new ChallengeDefinition(500));
    profile->NewlyUnlockedObjects = {{0, {1, 99}}, {4, {40, 98}}, {7, {5}}};
    profile->NewlyUnlockedChallenges = {{1, {500, 501}}, {2, {502}}};

    // Ids 99 and 98 are dropped from their sets. Of the challenges only 500 was added, so village
    // 1 loses 501, and village 2 loses 502 and with it its whole entry.
    profile->ProcessUnlockedObjectsAfterLoad();

    EXPECT_EQ(profile->NewlyUnlockedObjects, (std::map<int, std::set<int>>{{0, {1}}, {4, {40}}, {7, {5}}}));
    EXPECT_EQ(profile->NewlyUnlockedChallenges, (std::map<int, std::set<int>>{{1, {500}}}));
    // Marks are counted again from the ids that remain, one each for kinds 0 and 4. Kind 7 keeps
    // id 5 in its set but gets no mark.
    EXPECT_EQ(profile->mmAlmanacMarks, (std::map<int, int>{{0, 1}, {4, 1}}));
    EXPECT_EQ(profile->mmAlmanacChallengeMarks, (std::map<int, int>{{1, 1}}));
}

TEST_F(AlmanacTest, TabsOpenOnceTheirContentExists)
{
    auto* opened = new AchievementDefinition;
    opened->miId = 1;
    opened->miCounterKey = 1045;
    opened->miValue = 1;
    auto* done = new AchievementDefinition;
    done->miId = 2;
    // Done while its reward is not taken, which is the state that raises member 2 of tab 3.
    done->mbDone = true;
    AchievementManager::GetInstance()->AddAchievement(opened);
    AchievementManager::GetInstance()->AddAchievement(done);
    profile->UnlockedCollections = {43};

    profile->RefreshAlmanacTabs();

    EXPECT_TRUE(profile->GetAlmanacTabFlag(0, 0));
    EXPECT_TRUE(profile->GetAlmanacTabFlag(3, 0));
    EXPECT_TRUE(profile->GetAlmanacTabFlag(3, 2)); // its reward waits
    EXPECT_FALSE(profile->GetAlmanacTabFlag(1, 0)); // no badge is done
    EXPECT_TRUE(profile->GetAlmanacTabFlag(4, 0));
}
