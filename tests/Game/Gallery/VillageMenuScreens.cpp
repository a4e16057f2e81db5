#include "Gallery.h"

#include "Config/Config.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/TimeManager.h"
#include "Progress/Profile.h"
#include "Village/MapSlotDefinition.h"
#include "Village/VillageScene.h"

namespace {

constexpr int kBakery = 134;

// A bakery baking on spot 1 in the middle, a town hall by the left edge, a cottage on the right.
const char* const kBakingVillage = R"({"VillageInfo": {"ID": 1, "Slots": [
    {"SlotID": 1, "BuildingHistory": [134], "Colors": [200, 60, 40, 240, 220, 160]},
    {"SlotID": 5, "BuildingHistory": [130], "Colors": [40, 90, 160, 220, 220, 220]},
    {"SlotID": 2, "BuildingHistory": [3], "Colors": [150, 90, 40, 230, 200, 120]},
    {"SlotID": 3, "BuildingHistory": [118], "Colors": [60, 110, 180, 240, 240, 230]},
    {"SlotID": 6, "BuildingHistory": [501], "Colors": [160, 80, 40, 220, 200, 150]}]}})";

VillageScene* showBakingVillage(gallery::Screen& screen)
{
    CloudSaveManager::GetInstance()->writeSave(VillageScene::SaveEntryName(1), kBakingVillage, -1);
    VillageDefinition* village = Config::GetInstance()->GetVillageDefinition(1);
    village->mbFeatureFlags[0] = true;
    village->mbFeatureFlags[1] = true;
    auto* scene = VillageScene::create(village, 1, 1, nullptr);
    screen.show(scene);
    screen.cleanUps.push_back([village] {
        village->mbFeatureFlags[0] = false;
        village->mbFeatureFlags[1] = false;
    });
    return scene;
}


} // namespace

GALLERY_SCREEN("scenes", "village, building menu with the bonus time")
{
    VillageScene* scene = showBakingVillage(screen);
    // The gallery keeps no clock; the bakery's timer needs one while the menu is made.
    if (TimeManager::GetInstance() == nullptr)
    {
        TimeManager::Create();
        screen.cleanUps.push_back([] { TimeManager::Destroy(); });
    }
    TimeManager::GetInstance()->AddEventIn(2 * 3600 + 14 * 60, VillageScene::VillageBonusTag(1, kBakery), false);
    MapSlotDefinition* bakery = scene->mmSlots.at(1);
    scene->SpawnBuildingContextMenu(bakery, nullptr);
}

GALLERY_SCREEN("scenes", "village, building menu near the left edge")
{
    VillageScene* scene = showBakingVillage(screen);
    // The menu opens where the player touched: here the harbour's left wall, by the screen's edge.
    MapSlotDefinition* harbour = scene->mmSlots.at(5);
    const engine::Vec2 touched = harbour->mPosition + engine::Vec2(-85.0f, 40.0f);
    scene->SpawnBuildingContextMenu(harbour, &touched);
}

GALLERY_SCREEN("scenes", "village, swap mode shows the price")
{
    VillageScene* scene = showBakingVillage(screen);
    Config::GetInstance()->miBuildingMovePrice = 250;
    scene->StartSwapMode(scene->mmSlots.at(3));
    scene->OnSlotTapped(scene->mmSlots.at(10));
}
