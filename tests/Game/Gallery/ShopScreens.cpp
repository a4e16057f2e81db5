/*
 * Opens the whole shop popup in each of its modes, and two confirmation popups beside it. The shop
 * screens go through openShop, which gives the player level, gold, unlocks and a little of each
 * resource, marks the village as active and only then asks the scene for the popup. Village, land
 * save and profile are shared with the other screens, so openShop also queues a clean-up that puts
 * the village's stock back. The popup creators have to be registered before a popup is requested,
 * as each path here does first.
 */
#include "Gallery.h"

#include "Config/CastleEntityDefinition.h"
#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/LandDefinition.h"
#include "Config/VillageDefinition.h"
#include "Progress/LandSave.h"
#include "Progress/Profile.h"
#include "Shop/ConfirmationPopup.h"
#include "Shop/ShopDataSource.h"
#include "Shop/ShopPopup.h"
#include "Shop/ShopTableRow.h"
#include "UI/ConfirmationPopupData.h"
#include "UI/KVPopupFactory.h"
#include "UI/PassBarrierConfirmationPopupData.h"
#include "UI/VillageShopPopupData.h"

#include "extension/TableView.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {

// A village's shop as a player with a few of everything sees it.
ShopPopup* openShop(gallery::Screen& screen, int mode, int villageId = 1)
{
    KVPopupFactory::RegisterCreators();
    ShopPopup::Register();
    Config* config = Config::GetInstance();
    Profile* profile = Profile::GetInstance();
    VillageDefinition* village = config->GetVillageDefinition(villageId);
    if (village == nullptr || profile == nullptr)
        return nullptr;
    profile->Level = 10;
    profile->SetGold(500);
    profile->mpActiveVillage = village;
    // The tables are shared by every screen: what this one changes of them goes back after it.
    const std::map<int, int> resources = village->GetResources();
    for (const auto& [id, entity] : config->GetEntityDefinitions())
        if (entity->GetEntityType() == EntityType::ENTITY_TOOL)
            profile->UnlockTool(id);
    for (const auto& [id, quantity] : resources)
    {
        // Free workers and influence are listed among the resources but are not goods, so they
        // keep the quantities they had.
        if (id == VillageDefinition::kFreeWorkersResource || id == VillageDefinition::kInfluenceResource)
            continue;
        profile->UnlockedResources.insert(id);
        village->SetResourceQuantity(id, 3, false, false);
    }
    // Run after the unlocks and quantities have changed, so that the village's entities are worked
    // out from the new state. The clean-up repeats it after restoring the stock for the same
    // reason.
    village->PreprocessEntities();
    LandDefinition* land = config->GetLandDefinition(village->GetLandId());
    LandSave* landSave = land != nullptr ? land->GetLandSave() : nullptr;
    // Only the castle shop needs a current land and unlocked castle entities. The other modes
    // leave the land save alone, and the clean-up tests the same condition before resetting it.
    if (landSave != nullptr && mode == kShopModeCastle)
    {
        profile->mpCurrentLand = land;
        if (const std::vector<CastleEntityDefinition*>* castles = config->GetCastleEntitiesOfLand(land->miId))
            for (const CastleEntityDefinition* castle : *castles)
                landSave->UnlockCastleEntity(castle->GetId());
    }
    // The map is captured by value because the local one is gone when this runs. The pointers
    // refer to objects that the config and profile keep beyond the screen.
    screen.cleanUps.push_back([profile, village, resources, landSave, mode] {
        profile->mpActiveVillage = nullptr;
        profile->mpCurrentLand = nullptr;
        village->SetResources(resources);
        village->PreprocessEntities();
        if (landSave != nullptr && mode == kShopModeCastle)
            landSave->Reset();
    });
    screen.scene->TryToAddPopup(1, new VillageShopPopupData(mode, -1), false);
    // The popup is fetched back by the type number it was added under. The cast gives null when no
    // such popup is up or it is of another class, so callers that use the result must test it.
    return dynamic_cast<ShopPopup*>(screen.scene->GetPopupOfType(1));
}

} // namespace

GALLERY_SCREEN("shop", "buildings") { openShop(screen, kShopModeBuildings); }
// The third village has no mine of its own: its shop offers the way into the cave.
GALLERY_SCREEN("shop", "buildings, the third village's mine entrance")
{
    constexpr int kMineEntrance = 135;
    ShopPopup* shop = openShop(screen, kShopModeBuildings, 3);
    if (shop == nullptr)
        return;
    const std::vector<EntityDefinition*>& offered = shop->GetDataSource()->GetEntities();
    // The search is by id because the position in the list depends on what the village offers.
    const auto found = std::find_if(offered.begin(), offered.end(),
                                    [](const EntityDefinition* entity) { return entity->miId == kMineEntrance; });
    if (found == offered.end())
        return;
    // Its cell touched, as a player picks it.
    const int index = static_cast<int>(found - offered.begin());
    // The list index is split into a table row and a place in that row. With 3 cells to a row,
    // index 7 is row 2, place 1.
    const int perRow = ShopTableRow::getMaxCellsCount(kShopModeBuildings);
    engine::extension::TableView* table = shop->GetTableView();
    // The row can be missing although the entity is offered; the shop then stays as it opened,
    // with nothing picked.
    engine::extension::TableViewCell* row = table != nullptr ? table->cellAtIndex(index / perRow) : nullptr;
    if (row == nullptr)
        return;
    const float column = shop->GetDataSource()->tableCellSizeAtIndex(table, index / perRow).width / static_cast<float>(perRow);
    // The half added to the place aims at the middle of the cell, away from its neighbours: place
    // 1 in columns 100 wide is touched at x 150.
    shop->tableCellTouched(table, row, engine::Vec2(column * (static_cast<float>(index % perRow) + 0.5f), 10.0f));
}
GALLERY_SCREEN("shop", "workers") { openShop(screen, kShopModeWorkers); }
GALLERY_SCREEN("shop", "tools") { openShop(screen, kShopModeTools); }
GALLERY_SCREEN("shop", "market") { openShop(screen, kShopModeResources); }
GALLERY_SCREEN("shop", "castle") { openShop(screen, kShopModeCastle); }

GALLERY_SCREEN("shop", "confirmation, yes and no")
{
    KVPopupFactory::RegisterCreators();
    ConfirmationPopup::Register();
    // The number handed to TryToAddPopup selects the popup's kind, 20 here and 22 for the barrier.
    // Both callbacks do nothing, since no answer is given in the picture.
    screen.scene->TryToAddPopup(
        20, new ConfirmationPopupData("Leave the village?", "The boards of this village wait for your return.", [] {},
                                      [] {}, "", true, "Stay"),
        false);
}

GALLERY_SCREEN("shop", "confirmation, pass a barrier")
{
    KVPopupFactory::RegisterCreators();
    ConfirmationPopup::Register();
    screen.scene->TryToAddPopup(
        22, new PassBarrierConfirmationPopupData("Barrier", "Pass the barrier now for a few runes?", 25, [] {}, [] {}),
        false);
}
