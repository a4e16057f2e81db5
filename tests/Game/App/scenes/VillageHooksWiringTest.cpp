#include "Game/Village/VillageFlowFixture.h"

#include "App/VillageHooksWiring.h"
#include "Foundation/CloudSaveManager.h"
#include "UI/HeroldNotification.h"
#include "UI/SocialNotification.h"
#include "UI/TopBar.h"
#include "Village/VillageScene.h"

#include "scene/Scene.h"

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
    for (const auto& [mode, editing] :
         {std::pair{kVillageModeNormal, false}, {kVillageModeBuild, true}, {kVillageModeSwap, true}})
    {
        scene->meCurrentMode = mode;
        EXPECT_EQ(bar.isVillageEditing(scene), editing) << "mode " << mode;
    }
    scene->meCurrentMode = kVillageModeNormal;
    EXPECT_FALSE(bar.isVillageEditing(nullptr));

    CloudSaveManager::GetInstance()->enableSaveDumping();
    WriteEntry(1, "");
    bar.saveVillage(scene);
    EXPECT_EQ(Jq(".VillageInfo.ID", ReadEntry(1)), "1") << "the scene's own save reached the disk";
    bar.saveVillage(nullptr); // another scene: nothing
}

TEST_F(VillageHooksWiringTest, TheTaxesBannerLeavesForTheKingdomAsTheVillageDoes)
{
    const HeroldNotificationHooks& herold = HeroldNotification::GetHooks();
    ASSERT_TRUE(herold.kingdomZoomOutCreator);
    const std::function<engine::Scene*()> creator = herold.kingdomZoomOutCreator();
    ASSERT_TRUE(creator);
    EXPECT_EQ(creator(), nullptr) << "no village running: no scene to go to";

    VillageScene* scene = RunWithLayout(FlowLayout());
    ASSERT_NE(scene, nullptr);
    engine::Scene* next = creator();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, scene);
}
