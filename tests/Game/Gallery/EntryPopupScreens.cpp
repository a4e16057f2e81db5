/*
 * Opens the entry popups of the field and the cave, and the piece choice, over the gallery's
 * scene. withEntryPopups registers the popups, prepares the first village and the profile, and
 * queues the clean-up; a popup is then requested by its type number with a VillagePopupData.
 * Screens that go on to press something get the field popup from openField, step some frames and
 * call its callbacks directly.
 */
#include "Gallery.h"

#include "Config/Config.h"
#include "Config/FarmParameters.h"
#include "Config/MineParameters.h"
#include "Config/VillageDefinition.h"
#include "Popups/ChoosePuzzlePopup.h"
#include "Popups/EnterCavePopup.h"
#include "Popups/EnterFieldPopup.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"
#include "Tutorial/TutorialManager.h"
#include "UI/ChoosePuzzlePopupData.h"
#include "UI/KVPopupFactory.h"
#include "UI/VillagePopupData.h"
#include "support/RunningScene.h"

#include "scene/Menu.h"
#include "scene/MenuItemSprite.h"
#include "scene/Scene.h"

namespace {

// The factory with the entry popups, the first village's pieces active and unlocked, and a
// price on its field and cave; all of it goes after the picture.
VillageDefinition* withEntryPopups(gallery::Screen& screen)
{
    TutorialManager::Create();
    KVPopupFactory::RegisterCreators();
    EnterFieldPopup::Register();
    ChoosePuzzlePopup::Register();
    EnterCavePopup::Register();
    VillageDefinition* village = Config::GetInstance()->GetVillageDefinition(1);
    FarmParameters* farm = village->GetFarmParameters();
    MineParameters* mine = village->GetMineParameters();
    // Both prices are read before the field's is changed, because the village comes from the
    // shared Config and the clean-up has to write the old values back.
    const int farmPrice = farm->miEntryRuneCost;
    const int cavePrice = mine->miRunePricePerTier;
    farm->miEntryRuneCost = 25;
    village->ActivatePuzzleGroups();
    Profile* profile = Profile::GetInstance();
    profile->Gold = 500;
    profile->Runes = 40;
    profile->UnlockedPuzzles.insert({1, 21, 2, 22});
    profile->UnlockedResources.insert({1, 9});
    screen.cleanUps.push_back([village, farm, mine, farmPrice, cavePrice] {
        // The popups leave with the old scene before the prices, the factory and the tutorial
        // manager are taken from under them.
        support::runScene(engine::Scene::create());
        support::drainAutoreleasePool();
        farm->miEntryRuneCost = farmPrice;
        mine->miRunePricePerTier = cavePrice;
        // Adding the negative of the present count brings the barns back to zero, however many
        // there were.
        village->AddEntityCount(EnterFieldPopup::kBarnEntity, -village->GetEntityCount(EnterFieldPopup::kBarnEntity));
        KVPopupFactory::ClearCreateFunctions();
        KVPopupFactory::SetHooks({});
        TutorialManager::Destroy();
    });
    return village;
}

// Opens the field popup, with a barn added beforehand when asked, since the popup is built from
// the village as it stands at that moment. Returns null when the scene has no popup of type 3 or
// it is of another class, so callers that use the result check it.
EnterFieldPopup* openField(gallery::Screen& screen, bool barn, bool suggest)
{
    VillageDefinition* village = withEntryPopups(screen);
    if (barn)
        village->AddEntityCount(EnterFieldPopup::kBarnEntity, 1);
    screen.scene->TryToAddPopup(3, new VillagePopupData(village, suggest), false);
    return dynamic_cast<EnterFieldPopup*>(screen.scene->GetPopupOfType(3));
}

} // namespace

GALLERY_SCREEN("entry popups", "farm field, first village")
{
    openField(screen, false, false);
}

// A new player's first look: no piece chained yet, so both are grey and the line says why.
GALLERY_SCREEN("entry popups", "farm field, first visit, its pieces grey until chained")
{
    VillageDefinition* village = withEntryPopups(screen);
    // Has to follow withEntryPopups, which unlocks resources 1 and 9, and come before the popup is
    // opened.
    Profile::GetInstance()->UnlockedResources.clear();
    screen.scene->TryToAddPopup(3, new VillagePopupData(village, false), false);
}

GALLERY_SCREEN("entry popups", "farm field, extra moves for runes, entry suggested")
{
    openField(screen, true, true);
}

GALLERY_SCREEN("entry popups", "farm field, extra moves bought with the tool")
{
    // The tools are in the profile before the popup opens, so it can find them from the start.
    Profile::GetInstance()->AddTools(EnterFieldPopup::kExtraMovesTool, 3);
    EnterFieldPopup* popup = openField(screen, true, false);
    if (popup == nullptr)
        return;
    screen.cleanUps.push_back([] { Profile::GetInstance()->AddTools(EnterFieldPopup::kExtraMovesTool, -100); });
    // Twenty frames of a sixtieth, a third of a second, pass before the button's callback is
    // called, which gives the popup's opening time to run.
    for (int frame = 0; frame < 20; ++frame)
        support::stepFrame(1.0f / 60.0f);
    popup->UseToolCallback();
    screen.settle = 2.0f;
}

GALLERY_SCREEN("entry popups", "piece choice below the wheat")
{
    EnterFieldPopup* popup = openField(screen, true, false);
    if (popup == nullptr)
        return;
    for (int frame = 0; frame < 20; ++frame)
        support::stepFrame(1.0f / 60.0f);
    // The rows are searched for the item named "1", and its click handler is called as a tap would
    // call it. When no child has that name nothing is clicked and the field popup alone is
    // pictured.
    for (engine::Menu* menu : popup->GetRowMenus())
        for (engine::Node* child : menu->getChildren())
            if (child->getName() == "1")
                popup->OnPuzzleButtonClicked(child);
    screen.settle = 0.6f;
}

GALLERY_SCREEN("entry popups", "cave entry")
{
    withEntryPopups(screen);
    // The popup of type 4 is asked for with the same village that withEntryPopups has just
    // prepared.
    screen.scene->TryToAddPopup(4, new VillagePopupData(Config::GetInstance()->GetVillageDefinition(1), false), false);
}

GALLERY_SCREEN("entry popups", "cave entry, entry suggested")
{
    withEntryPopups(screen);
    screen.scene->TryToAddPopup(4, new VillagePopupData(Config::GetInstance()->GetVillageDefinition(1), true), false);
    screen.settle = 1.0f;
}
