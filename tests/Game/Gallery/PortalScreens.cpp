/*
 * Draws the portal popup with and without a tools booster, and the popup that follows buying one.
 * withPortal registers the popups and sets the rolled booster on village 1 before a screen opens
 * its popup with that village as data.
 */
#include "Gallery.h"

#include "Config/Config.h"
#include "Config/VillageDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "Popups/BoosterBoughtPopup.h"
#include "Popups/PortalPopup.h"
#include "UI/IntData.h"
#include "UI/KVPopupFactory.h"
#include "UI/VillagePopupData.h"

namespace {

VillageDefinition* withPortal(gallery::Screen& screen, int booster)
{
    KVPopupFactory::RegisterCreators();
    PortalPopup::Register();
    BoosterBoughtPopup::Register();
    VillageDefinition* village = Config::GetInstance()->GetVillageDefinition(1);
    village->SetRolledToolsBooster(booster);
    // The village definition belongs to the config and outlives this screen, so the booster is set
    // back to -1, the value the worker-alone screen uses for no booster.
    screen.cleanUps.push_back([village] {
        village->SetRolledToolsBooster(-1);
        KVPopupFactory::ClearCreateFunctions();
    });
    return village;
}

} // namespace

GALLERY_SCREEN("popups", "portal, the worker and a tools booster")
{
    VillageDefinition* village = withPortal(screen, 75);
    screen.scene->TryToAddPopup(PortalPopup::kType, new VillagePopupData(village, false), false);
}

// The longest of the offered languages' card titles: it must keep inside the card's border.
GALLERY_SCREEN("popups", "portal, the worker and a tools booster, in Spanish")
{
    VillageDefinition* village = withPortal(screen, 75);
    LocalisationManager::GetInstance()->SetLanguage(kLanguageSpanish);
    screen.cleanUps.push_back([] { LocalisationManager::GetInstance()->SetLanguage(kLanguageEnglish); });
    screen.scene->TryToAddPopup(PortalPopup::kType, new VillagePopupData(village, false), false);
}

GALLERY_SCREEN("popups", "portal, the worker alone")
{
    VillageDefinition* village = withPortal(screen, -1);
    screen.scene->TryToAddPopup(PortalPopup::kType, new VillagePopupData(village, false), false);
}

GALLERY_SCREEN("popups", "booster bought, the tools spread out")
{
    withPortal(screen, -1);
    // The booster shown comes from the popup's own data, 77, while the village keeps -1.
    screen.scene->TryToAddPopup(BoosterBoughtPopup::kType, new IntData(77), false);
    // Gives the box time to open and the tools time to spread before the picture is taken.
    screen.settle = 4.5f;
    screen.waive("cut", "BoosterBoughtPopup", "the opened box's tools spread out past the popup's bounds, which draw no frame to pass");
}
