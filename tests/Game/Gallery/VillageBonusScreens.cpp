/*
 * Shows a village whose bakery has its bonus ready: it writes the save, opens the scene, then ends
 * the bonus timer early.
 */
#include "Gallery.h"

#include "Config/Config.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/TimeManager.h"
#include "Village/VillageScene.h"

namespace {

// A town hall and a bakery whose hour is up.
const char* const kBakeryVillage = R"({"VillageInfo": {"ID": 1, "Slots": [
    {"SlotID": 1, "BuildingHistory": [3], "Colors": [200, 60, 40, 240, 220, 160]},
    {"SlotID": 2, "BuildingHistory": [134], "Colors": [170, 110, 60, 240, 220, 180]},
    {"SlotID": 4, "BuildingHistory": [4], "Colors": [120, 120, 120, 200, 200, 200]}]}})";

} // namespace

GALLERY_SCREEN("scenes", "village, a bakery's bonus ready")
{
    // The timers live only as long as the screen.
    if (TimeManager::GetInstance() == nullptr)
    {
        TimeManager::Create();
        screen.cleanUps.push_back([] { TimeManager::Destroy(); });
    }
    CloudSaveManager::GetInstance()->writeSave(VillageScene::SaveEntryName(1), kBakeryVillage, -1);
    auto* scene = VillageScene::create(Config::GetInstance()->GetVillageDefinition(1), 1, 1, nullptr);
    screen.show(scene);
    if (TimeManager* time = TimeManager::GetInstance())
        time->FinishEventNow(VillageScene::VillageBonusTag(1, 134));
    screen.settle = 1.0f;
}
