/*
 * Opens the mine's and the harbour's entry popups, and the cargo popup, in their different states.
 * withEntryPopups registers the popups, notes what the shared village holds, and then sets the
 * mine, the ship and the stock to known values. The screens request popup 5 for the mine or 8 for
 * the harbour and drive it through its own handlers; popup 9, the cargo choice, opens from a
 * harbour slot. A missing village or ruleset comes back as null and leaves the screen without a
 * popup.
 */
#include "Gallery.h"

#include "Config/Config.h"
#include "Config/MineParameters.h"
#include "Config/SeaParameters.h"
#include "Config/VillageDefinition.h"
#include "Popups/EnterMinePopup.h"
#include "Popups/EnterSeaPopup.h"
#include "Popups/EnterSeaResourceLoadPopup.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"
#include "Tutorial/TutorialManager.h"
#include "UI/EnterSeaResourceLoadPopupData.h"
#include "UI/KVPopupFactory.h"
#include "UI/MineMovesBar.h"
#include "UI/VillagePopupData.h"
#include "support/RunningScene.h"

#include "scene/Menu.h"

#include "scene/MenuItemSprite.h"
#include "scene/Scene.h"

#include <map>

namespace {

// Resource ids, used for the stock, the unlocked resources, the food button and the cargo.
constexpr int kFruit = 9;
constexpr int kFish = 6;
constexpr int kGrain = 1;
constexpr int kStone = 3;
constexpr int kIron = 4;

// Village 1 of the pack with a mine that has room for moves and three tiers, and a ship of
// three slots a row; the popups of the mine and the harbour registered. All of it goes after
// the picture.
VillageDefinition* withEntryPopups(gallery::Screen& screen, bool food)
{
    TutorialManager::Create();
    KVPopupFactory::RegisterCreators();
    EnterMinePopup::Register();
    EnterSeaPopup::Register();
    EnterSeaResourceLoadPopup::Register();
    // Registered ahead of the null check below, so the factory and the tutorial manager are
    // cleared even when there is no village.
    screen.cleanUps.push_back([] {
        support::runScene(engine::Scene::create());
        support::drainAutoreleasePool();
        KVPopupFactory::ClearCreateFunctions();
        TutorialManager::Destroy();
    });
    VillageDefinition* village = Config::GetInstance()->GetVillageDefinition(1);
    if (village == nullptr || village->GetGameRuleset() == nullptr)
        return nullptr;
    village->ActivatePuzzleGroups();
    GameRuleset* rules = village->GetGameRuleset();
    // The pack's village is shared by every screen: what this one changes goes back.
    MineParameters* mineRecord = rules->GetMineParams();
    SeaParameters* seaRecord = rules->GetSeaParams();
    std::map<int, int> stock;
    // The quantities are read here, before the new ones are set further down.
    for (const int id : {kFruit, kFish, kGrain, kStone, kIron})
        stock[id] = village->GetResourceQuantity(id);
    // The captures copy the mine's and the ship's whole records by value at this point, so this
    // must stay above the edits that follow. A missing record is captured as a default one and not
    // written back. The entry goes to the front of the list, ahead of the stage change registered
    // above.
    screen.cleanUps.insert(screen.cleanUps.begin(),
                           [village, mineRecord, seaRecord, stock, mine = mineRecord ? *mineRecord : MineParameters(),
                            sea = seaRecord ? *seaRecord : SeaParameters()] {
                               if (mineRecord != nullptr)
                                   *mineRecord = mine;
                               if (seaRecord != nullptr)
                                   *seaRecord = sea;
                               for (const auto& [id, count] : stock)
                                   village->SetResourceQuantity(id, count, false, false);
                           });
    if (MineParameters* mine = rules->GetMineParams())
    {
        // The pack's mine as its start actions leave it: tiers 2 and 3 open.
        mine->maiTierFlags = {{1, 1, 1, 0}};
        // The one setting that differs between callers: true for the screens that give food and
        // for the harbour, false for the mine without food.
        mine->mbFoodEnabled = food;
    }
    if (SeaParameters* sea = rules->GetSeaParams())
    {
        sea->miFarmCargoSlots = 3;
        sea->miMineCargoSlots = 3;
    }
    // Small, differing amounts, so that the popups have stock to show and the harbour screens
    // something to load. The two flags are the same as in the clean-up that puts the old amounts
    // back.
    for (const auto& [id, count] : {std::pair{kFruit, 4}, {kFish, 1}, {kGrain, 6}, {kStone, 2}, {kIron, 1}})
        village->SetResourceQuantity(id, count, false, false);
    Profile* profile = Profile::GetInstance();
    for (const int id : {kFruit, kFish, kGrain, kStone, kIron})
        profile->UnlockedResources.insert(id);
    return village;
}

// Returns null both when the village could not be prepared and when no EnterSeaPopup of type 8 is
// on the scene; the screens check for it before they touch a slot.
EnterSeaPopup* openHarbour(gallery::Screen& screen)
{
    VillageDefinition* village = withEntryPopups(screen, true);
    if (village == nullptr)
        return nullptr;
    screen.scene->TryToAddPopup(8, new VillagePopupData(village, false), false);
    return dynamic_cast<EnterSeaPopup*>(screen.scene->GetPopupOfType(8));
}

// Fills one slot of the given row. The click comes first because it selects the slot that
// SetSelectedSlotResource later fills. The cargo popup opened by the click is closed through its
// own button's handler, and then the wanted resource is set in place of whatever was picked there.
// The row must have a child at that index.
void load(EnterSeaPopup* harbour, engine::Menu* row, std::size_t slot, int resourceId)
{
    harbour->OnSlotClicked(row->getChildren().at(slot));
    if (auto* cargo = dynamic_cast<EnterSeaResourceLoadPopup*>(harbour->GetScene()->GetPopupOfType(9)))
        cargo->SendPickedAndClose();
    harbour->SetSelectedSlotResource(Config::GetInstance()->GetResourceDefinition(resourceId));
}

} // namespace

GALLERY_SCREEN("entry popups", "mine entry, without food")
{
    if (VillageDefinition* village = withEntryPopups(screen, false))
        screen.scene->TryToAddPopup(5, new VillagePopupData(village, false), false);
}

GALLERY_SCREEN("entry popups", "mine entry, food given")
{
    VillageDefinition* village = withEntryPopups(screen, true);
    if (village == nullptr)
        return;
    screen.scene->TryToAddPopup(5, new VillagePopupData(village, false), false);
    if (auto* mine = dynamic_cast<EnterMinePopup*>(screen.scene->GetPopupOfType(5)))
    {
        // The button is looked up by resource id and may be absent, in which case the popup is
        // pictured without food given.
        if (engine::MenuItemSprite* fish = mine->GetFoodButton(kFish))
            mine->UseFoodCallback(fish);
    }
    screen.settle = 1.0f;
}

GALLERY_SCREEN("entry popups", "harbour, empty")
{
    openHarbour(screen);
}

GALLERY_SCREEN("entry popups", "harbour, loaded")
{
    EnterSeaPopup* harbour = openHarbour(screen);
    if (harbour == nullptr)
        return;
    // Two of the farm row's three slots and one of the mine row's are filled, so the picture has
    // loaded and empty slots side by side.
    load(harbour, harbour->GetFarmSlotsMenu(), 0, kGrain);
    load(harbour, harbour->GetFarmSlotsMenu(), 1, kFruit);
    load(harbour, harbour->GetMineSlotsMenu(), 0, kStone);
    screen.settle = 1.0f;
}

GALLERY_SCREEN("entry popups", "ship cargo, farm slot")
{
    if (EnterSeaPopup* harbour = openHarbour(screen))
        harbour->OnSlotClicked(harbour->GetFarmSlotsMenu()->getChildren().at(0));
}

GALLERY_SCREEN("entry popups", "ship cargo, mine slot")
{
    if (EnterSeaPopup* harbour = openHarbour(screen))
        harbour->OnSlotClicked(harbour->GetMineSlotsMenu()->getChildren().at(0));
}

GALLERY_SCREEN("entry popups", "mine entry, supplies lesson's finger on the food")
{
    VillageDefinition* village = withEntryPopups(screen, true);
    if (village == nullptr)
        return;
    screen.scene->TryToAddPopup(5, new VillagePopupData(village, false), false);
    // The suggestion is made on the open popup, so it has to come after TryToAddPopup; the longer
    // settle gives it time to appear.
    if (auto* mine = dynamic_cast<EnterMinePopup*>(screen.scene->GetPopupOfType(5)))
        mine->SuggestUsingResources();
    screen.settle = 1.0f;
}

GALLERY_SCREEN("entry popups", "mine entry, runes lesson's finger on the rune button")
{
    VillageDefinition* village = withEntryPopups(screen, false);
    if (village == nullptr)
        return;
    screen.scene->TryToAddPopup(5, new VillagePopupData(village, false), false);
    if (auto* mine = dynamic_cast<EnterMinePopup*>(screen.scene->GetPopupOfType(5)))
        mine->SuggestUsingRunes();
    screen.settle = 1.0f;
}
