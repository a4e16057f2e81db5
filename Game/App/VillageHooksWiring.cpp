#include "App/VillageHooksWiring.h"

#include "Tutorial/TutorialManager.h"
#include "UI/HeroldNotification.h"
#include "UI/SocialNotification.h"
#include "UI/TopBar.h"
#include "Village/VillageBuildingMenu.h"
#include "Village/VillageScene.h"

#include "director/Director.h"

#include <utility>

void VillageHooksWiring::Connect()
{
    TopBarHooks bar = TopBar::GetHooks();
    // Experience waits while the player builds or swaps.
    bar.isVillageEditing = [](KVScene* scene) {
        const auto* village = dynamic_cast<const VillageScene*>(scene);
        return village != nullptr && village->meCurrentMode != kVillageModeNormal;
    };
    bar.saveVillage = [](KVScene* scene) {
        if (auto* village = dynamic_cast<VillageScene*>(scene))
            village->SaveVillageScene();
    };
    TopBar::SetHooks(std::move(bar));

    // The taxes banner leaves the village for the kingdom map as the village's own exit does.
    HeroldNotificationHooks herold = HeroldNotification::GetHooks();
    herold.kingdomZoomOutCreator = [] {
        return std::function<engine::Scene*()>([]() -> engine::Scene* {
            engine::Director* director = engine::Director::getInstance();
            auto* village = director != nullptr ? dynamic_cast<VillageScene*>(director->getRunningScene()) : nullptr;
            return village != nullptr ? village->CreateKingdomTransition() : nullptr;
        });
    };
    HeroldNotification::SetHooks(std::move(herold));

    // A tapped present banner opens the village's social book, as its own button does.
    SocialNotificationHooks social = SocialNotification::GetHooks();
    social.openLeaderboardPopup = [](KVScene* scene) {
        if (auto* village = dynamic_cast<VillageScene*>(scene))
            village->OpenLeaderboardPopup();
    };
    SocialNotification::SetHooks(std::move(social));

    // The painting lesson's pointer on the building menu that has faded in, and the menu it holds
    // the next lessons for.
    TutorialManagerHooks tutorial = TutorialManager::GetHooks();
    tutorial.suggestPainting = [](VillageBuildingMenu* menu) { menu->TutorialSuggestPainting(); };
    tutorial.hasBuildingMenu = [](VillageScene* scene) { return scene->mpBuildingMenu != nullptr; };
    TutorialManager::SetHooks(std::move(tutorial));
}
