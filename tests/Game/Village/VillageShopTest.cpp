// The running village's bottom bar opens the real shop, and a building bought there puts the
// village into build mode.
#include "VillageFlowFixture.h"

#include "Config/EntityDefinition.h"
#include "Progress/Profile.h"
#include "Shop/ShopDataSource.h"
#include "Shop/ShopPopup.h"
#include "UI/BottomMenuBar.h"
#include "UI/KVPopupFactory.h"
#include "Village/VillageScene.h"

#include <gtest/gtest.h>

class VillageShopTest : public VillageFlowFixture
{
};

TEST_F(VillageShopTest, TheBuildingsButtonOpensTheShopAndABoughtBuildingIsPlacedNext)
{
    VillageScene* scene = Run(1);
    ASSERT_NE(scene, nullptr);
    KVPopupFactory::RegisterCreators();
    ShopPopup::Register();
    // The running game counts what the village offers; here the bar is told there is something.
    const BottomMenuBarHooks saved = BottomMenuBar::GetHooks();
    BottomMenuBarHooks counts = saved;
    counts.entityCount = [](VillageDefinition*, int) { return 1; };
    BottomMenuBar::SetHooks(counts);
    BottomMenuBar* bar = scene->GetBottomMenuBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->GetBuildingsButton(), nullptr);
    bar->UpdateButtonStates();
    BottomMenuBar::SetHooks(saved);
    ASSERT_TRUE(bar->GetBuildingsButton()->isEnabled());
    bar->GetBuildingsButton()->activate();
    auto* shop = dynamic_cast<ShopPopup*>(scene->GetPopupOfType(1));
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->GetShopMode(), kShopModeBuildings);
    EXPECT_EQ(shop->GetVillageDefinition(), scene->GetVillageDefinition());
    ASSERT_FALSE(shop->GetDataSource()->GetEntities().empty()) << "the first village offers buildings";

    auto* building = dynamic_cast<EntityDefinition*>(shop->GetSelectedItem());
    ASSERT_NE(building, nullptr);
    building->miPriceCurrency = 1;
    building->miPrice = 10;
    Profile::GetInstance()->SetGold(100);
    shop->OnBuyForCurrency();
    EXPECT_EQ(scene->meCurrentMode, kVillageModeBuild);
    Frames(0.5f);
    EXPECT_EQ(scene->GetPopupOfType(1), nullptr);
}
