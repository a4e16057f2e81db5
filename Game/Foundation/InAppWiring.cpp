/*
 * Fills the gaps between the shop, the profile and the configuration: it makes sure a store
 * backend exists, points the profile's two offer hooks at the code that answers them, and
 * registers both shop popups.
 */
#include "Foundation/InAppWiring.h"

#include "Config/Config.h"
#include "Online/InApp.h"
#include "Online/LocalStore.h"
#include "Progress/Profile.h"
#include "Shop/InAppsPopup.h"
#include "Shop/SpecialOfferPopup.h"

#include <memory>

void InAppWiring::Connect()
{
    // A backend set before this call is kept; LocalStore only fills an empty place.
    if (InApp::GetInstance() == nullptr || InApp::GetInstance()->GetImplementation() == nullptr)
        InApp::SetImplementation(std::make_unique<LocalStore>());

    // The offers on sale follow the villages the player has started.
    Profile::StartedVillagesHook() = [](const std::vector<int>& villages) {
        // Looked up on each call, so with no Config the change of villages is ignored.
        if (Config* config = Config::GetInstance())
            config->RebuildActiveInApps(villages);
    };
    Profile::InAppGraphicsHook() = [](const InAppDefinition* offer) { return InApp::CheckOfferGraphics(offer); };

    InAppsPopup::Register();
    SpecialOfferPopup::Register();
}
