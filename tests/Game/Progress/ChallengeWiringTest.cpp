/*
 * Checks that one call to the start-up wiring fills the hooks through which the village
 * definitions, the banner queue and the banners reach the challenge manager, and that it also sets
 * the royal quests' server. The tests call those hooks directly and compare the answers with the
 * manager's own state. The hooks are static and shared by the whole process, so the fixture keeps
 * the earlier ones and puts them back after each test.
 */
#include "ChallengeFixture.h"

#include "App/ChallengeWiring.h"
#include "Online/ServerQuestCalls.h"
#include "Progress/RoyalQuestsManager.h"
#include "UI/ChallengeNotification.h"
#include "UI/PNManager.h"

#include <gtest/gtest.h>

#include <string>

// The start-up wiring joins the village definitions, the banner queue and the banners to the
// real challenge manager.
class ChallengeWiringTest : public ChallengeTest
{
protected:
    // The copies are taken after the base set-up and before Connect, which replaces the hooks.
    void SetUp() override
    {
        ChallengeTest::SetUp();
        _services = VillageDefinition::sServices;
        _queue = PNManager::GetHooks();
        _banner = ChallengeNotification::GetHooks();
        ChallengeWiring::Connect();
    }
    // The hooks go back before the base fixture takes down what the wired ones work on. The server
    // is not kept, so it is set to null.
    void TearDown() override
    {
        VillageDefinition::sServices = _services;
        PNManager::SetHooks(_queue);
        ChallengeNotification::SetHooks(_banner);
        RoyalQuestsManager::SetServer(nullptr);
        ChallengeTest::TearDown();
    }

private:
    VillageServices _services;
    PNManagerHooks _queue;
    ChallengeNotificationHooks _banner;
};

TEST_F(ChallengeWiringTest, TheVillageEntryCarriesTheChallengesAcrossAVillageChange)
{
    tier(3, true);
    tier(1, true);
    village->Claim(challenge(302));
    const std::vector<int> generic = ids(village->GetGenericShown());
    ASSERT_EQ(v1->Save(), SaveLoadOperationStatus::Success);
    const std::string entry = CloudSaveManager::GetInstance()->readSave(VillageDefinition::SaveEntryName(1));
    EXPECT_NE(entry.find("\"CompletedChallenges\""), std::string::npos);

    // Moving to village 2 empties the manager's lists, so what they hold after Load can only have
    // come from village 1's entry.
    VillageDefinition::sServices.setChallengeVillage(Config::GetInstance()->GetVillageDefinition(2));
    EXPECT_TRUE(village->GetStoryList().empty());
    ASSERT_EQ(v1->Load(), SaveLoadOperationStatus::Success);
    EXPECT_EQ(village->GetVillage(), v1);
    EXPECT_EQ(ids(village->GetStoryList()), std::vector<int>{301});
    EXPECT_EQ(ids(village->GetGenericShown()), generic);
    EXPECT_EQ(ids(village->GetCompletedList()), std::vector<int>{302});
    // Challenge 302 is in the completed list but already claimed, and the count leaves it out.
    EXPECT_EQ(VillageDefinition::sServices.completedChallengeCount(1), 0);
}

TEST_F(ChallengeWiringTest, BannersFindClaimCountAndSaveThroughTheManager)
{
    tier(3, true);
    send(kMRWEventPuzzleSelected146, new MRWEventData<int>(14));
    ChallengeDefinition* unlock = challenge(311);
    ASSERT_TRUE(unlock->mbCompleted);

    const PNManagerHooks& queue = PNManager::GetHooks();
    EXPECT_EQ(queue.findChallenge(311), unlock);
    EXPECT_EQ(queue.findChallenge(4242), nullptr);
    EXPECT_TRUE(queue.isVillageChallenge(unlock));
    // State 3 is completed and not yet claimed; the claim below makes it 4 and takes the count
    // from 1 to 0.
    EXPECT_EQ(queue.getChallengeState(unlock), 3);
    EXPECT_EQ(queue.getCompletedVillageChallengeCount(), 1);

    const ChallengeNotificationHooks& banner = ChallengeNotification::GetHooks();
    EXPECT_EQ(banner.getChallengeProgress(unlock), 14);
    EXPECT_EQ(banner.getCompletedChallengeCount(5, -1), 1);
    // The entry is removed first, so finding it afterwards proves that saveProgress wrote it.
    CloudSaveManager::GetInstance()->removeSave(VillageDefinition::SaveEntryName(1));
    banner.saveProgress();
    EXPECT_TRUE(CloudSaveManager::GetInstance()->doesSaveExist(VillageDefinition::SaveEntryName(1)));
    banner.claimChallenge(unlock);
    EXPECT_EQ(unlock->miState, 4);
    EXPECT_EQ(banner.getCompletedChallengeCount(5, -1), 0);
    EXPECT_FALSE(queue.isVillageChallenge(nullptr));
}

TEST_F(ChallengeWiringTest, RoyalQuestsReachTheGameServerClient)
{
    // The cast gives null both for a missing server and for one of another type, so one check
    // covers both.
    EXPECT_NE(dynamic_cast<ServerQuestCalls*>(RoyalQuestsManager::GetServer()), nullptr);
}
