/*
 * Calls the hooks that the village wiring installs on the top bar, the taxes banner and the social
 * banner, and checks what each does to a real village, and mostly also what it does without one.
 * The fixture keeps the three sets of hooks, connects the wiring, and restores them before the
 * village is taken down. The last test connects the social wiring too, which reaches further than
 * the fixture's copies, so it keeps and restores the rest itself.
 */
#include "Game/Village/VillageFlowFixture.h"

#include "App/SocialWiring.h"
#include "App/VillageHooksWiring.h"
#include "Foundation/CloudSaveManager.h"
#include "Online/GameCenterImplementationApple.h"
#include "Online/GameCenterManager.h"
#include "Online/ServerQuestData.h"
#include "Progress/AchievementManager.h"
#include "Progress/GiftMessengerManager.h"
#include "UI/CoatOfArms.h"
#include "UI/PNManager.h"
#include "UI/HeroldNotification.h"
#include "UI/SocialNotification.h"
#include "UI/TopBar.h"
#include "Village/VillageScene.h"

#include "scene/Scene.h"
#include "scene/Sprite.h"

#include <gtest/gtest.h>

class VillageHooksWiringTest : public VillageFlowFixture
{
protected:
    void SetUp() override
    {
        VillageFlowFixture::SetUp();
        _bar = TopBar::GetHooks();
        _herold = HeroldNotification::GetHooks();
        _social = SocialNotification::GetHooks();
        // Connected after the copies are taken; the other way round TearDown would put the wiring
        // back in place of the earlier hooks.
        VillageHooksWiring::Connect();
    }
    void TearDown() override
    {
        TopBar::SetHooks(_bar);
        HeroldNotification::SetHooks(_herold);
        SocialNotification::SetHooks(_social);
        VillageFlowFixture::TearDown();
    }

private:
    TopBarHooks _bar;
    HeroldNotificationHooks _herold;
    SocialNotificationHooks _social;
};

// A tapped present banner opens the village's social book through the village's own call.
TEST_F(VillageHooksWiringTest, APresentBannerOpensTheVillagesSocialBook)
{
    VillageScene* scene = RunWithLayout(FlowLayout());
    ASSERT_NE(scene, nullptr);
    const SocialNotificationHooks& social = SocialNotification::GetHooks();
    ASSERT_TRUE(social.openLeaderboardPopup);
    social.openLeaderboardPopup(nullptr); // no village: nothing
    // The popup may be shown at once or wait in the scene's queue, so both places are looked at,
    // here and after the real call.
    EXPECT_FALSE(scene->IsPopupQueued(31) || scene->GetPopupOfType(31) != nullptr);
    social.openLeaderboardPopup(scene);
    EXPECT_TRUE(scene->IsPopupQueued(31) || scene->GetPopupOfType(31) != nullptr);
}

TEST_F(VillageHooksWiringTest, TheTopBarSeesTheVillagesEditingModesAndSavesThroughIt)
{
    VillageScene* scene = RunWithLayout(FlowLayout());
    ASSERT_NE(scene, nullptr);
    const TopBarHooks& bar = TopBar::GetHooks();
    ASSERT_TRUE(bar.isVillageEditing && bar.saveVillage);
    // Of these three modes only the normal one does not count as editing; building and swapping
    // both do.
    for (const auto& [mode, editing] :
         {std::pair{kVillageModeNormal, false}, {kVillageModeBuild, true}, {kVillageModeSwap, true}})
    {
        scene->meCurrentMode = mode;
        EXPECT_EQ(bar.isVillageEditing(scene), editing) << "mode " << mode;
    }
    scene->meCurrentMode = kVillageModeNormal;
    EXPECT_FALSE(bar.isVillageEditing(nullptr));

    CloudSaveManager::GetInstance()->enableSaveDumping();
    // Overwritten just before the save, so the ID read back comes from this call and not from an
    // earlier one.
    WriteEntry(1, "");
    bar.saveVillage(scene);
    EXPECT_EQ(Jq(".VillageInfo.ID", ReadEntry(1)), "1") << "the scene's own save reached the disk";
    bar.saveVillage(nullptr); // another scene: nothing
}

TEST_F(VillageHooksWiringTest, TheTaxesBannerLeavesForTheKingdomAsTheVillageDoes)
{
    const HeroldNotificationHooks& herold = HeroldNotification::GetHooks();
    ASSERT_TRUE(herold.kingdomZoomOutCreator);
    // The hook hands out a function that makes the scene, not the scene itself. The same function
    // gives null now and a scene once a village runs, so it must look for the village at each call
    // and not when it is made.
    const std::function<engine::Scene*()> creator = herold.kingdomZoomOutCreator();
    ASSERT_TRUE(creator);
    EXPECT_EQ(creator(), nullptr) << "no village running: no scene to go to";

    VillageScene* scene = RunWithLayout(FlowLayout());
    ASSERT_NE(scene, nullptr);
    engine::Scene* next = creator();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, scene);
}

// A friend's quest banner names the quest's owner under the crest their kingdom record describes,
// at their kingdom's level; a record without a full crest description gives no owner.
TEST_F(VillageHooksWiringTest, AFriendsQuestBannerDescribesItsOwnerFromTheirKingdomRecord)
{
    using marrowick::korvalle::social::GameCenterHooks;
    using marrowick::korvalle::social::GameCenterImplementationApple;
    using marrowick::korvalle::social::GameCenterManager;
    // SocialWiring::Connect also replaces services and hooks that the fixture does not keep, so
    // they are copied here and put back at the end of the test.
    const AchievementServices achievements = AchievementManager::GetServices();
    const GiftMessengerServices gifts = GiftMessengerManager::GetServices();
    const PNManagerHooks queue = PNManager::GetHooks();
    // Null when another implementation is in use; its hooks are then neither read nor restored.
    auto* kit = dynamic_cast<GameCenterImplementationApple*>(GameCenterManager::getInstance()->getImplementation());
    const GameCenterHooks kitHooks = kit != nullptr ? kit->getHooks() : GameCenterHooks{};
    SocialWiring::Connect();
    // A copy of the hook, taken after Connect, so it is the one the social wiring installed.
    const auto describe = SocialNotification::GetHooks().describeQuestOwner;

    ServerKingdomData record;
    record.Name = "Bea";
    record.IsMale = false;
    record.KingdomLevel = 2;
    // The first and last texts are colours written as decimal numbers: 255 is 0x0000FF, blue, and
    // 16711680 is 255 * 65536 or 0xFF0000, red. The checks below find the last one on the left
    // background and the first on the right.
    record.CrestDescription = {"255", "crest_02.png", "16711680"};
    ServerQuestParticipantData owner("bea", true, 10, false, false, &record);
    ServerQuestData quest;
    // The owner stands second, so an answer that just took the first participant would describe
    // the player.
    quest.Participants = {ServerQuestParticipantData("me", false, 5, false, false), owner};

    ASSERT_TRUE(describe);
    SocialNotificationHooks::QuestOwner found;
    ASSERT_TRUE(describe(&quest, found));
    EXPECT_EQ(found.name, "Bea");
    EXPECT_FALSE(found.isMale);
    auto* crest = dynamic_cast<CoatOfArms*>(found.crest);
    ASSERT_NE(crest, nullptr);
    EXPECT_FALSE(crest->ShowsPlayerCrest()) << "the friend's crest, not the player's";
    ASSERT_NE(crest->GetLeftBackground(), nullptr);
    EXPECT_EQ(crest->GetLeftBackground()->getColor(), engine::Color3B(255, 0, 0));
    EXPECT_EQ(crest->GetRightBackground()->getColor(), engine::Color3B(0, 0, 255));
    EXPECT_EQ(crest->GetLayers().size(), 3u) << "the three layers of kingdom level 2";
    // The size is handed over beside the crest and must match the crest's own width.
    EXPECT_EQ(found.crestSize.width, crest->getContentSize().width);

    // Changes the copy inside the quest; the variables owner and record keep their three texts.
    quest.Participants[1].KingdomData.CrestDescription.pop_back();
    EXPECT_FALSE(describe(&quest, found)) << "two texts are no crest";
    quest.Participants[1].IsOwner = false;
    EXPECT_FALSE(describe(&quest, found)) << "no owner";
    EXPECT_FALSE(describe(nullptr, found));

    AchievementManager::SetServices(achievements);
    GiftMessengerManager::SetServices(gifts);
    PNManager::SetHooks(queue);
    if (kit != nullptr)
        kit->setHooks(kitHooks);
}
