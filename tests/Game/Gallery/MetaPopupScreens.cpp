/*
 * Draws the castle story, rating, what's-new and log-in popups, each over the screen's own scene.
 * Every screen first calls withMetaPopups, which registers the popup creators and queues the
 * clean-up, and then asks the scene for its popup by kType. Registration has to come first, since
 * the scene is given only a type and a data object.
 */
#include "Gallery.h"

#include "Config/Config.h"
#include "Shop/LoginToFacebookPopup.h"
#include "Shop/LoginToPlayGamesPopup.h"
#include "Shop/RateGamePopup.h"
#include "Shop/StartEndGamePopup.h"
#include "Shop/WhatsNewPopup.h"
#include "UI/KVPopupFactory.h"
#include "UI/LoginToFacebookPopupData.h"
#include "UI/LoginToPlayGamesPopupData.h"
#include "UI/WhatsNewPopupData.h"

#include "scene/Scene.h"
#include "support/RunningScene.h"

namespace {

// The factory with the castle, rating and what's-new popups, gone after the picture.
void withMetaPopups(gallery::Screen& screen)
{
    KVPopupFactory::RegisterCreators();
    StartEndGamePopup::Register();
    RateGamePopup::Register();
    WhatsNewPopup::Register();
    LoginToFacebookPopup::Register();
    LoginToPlayGamesPopup::Register();
    screen.cleanUps.push_back([] {
        // An empty scene takes over and the autorelease pool is drained before the creators are
        // cleared, so the pictured popup is let go while its type is still registered.
        support::runScene(engine::Scene::create());
        support::drainAutoreleasePool();
        KVPopupFactory::ClearCreateFunctions();
    });
}

} // namespace

GALLERY_SCREEN("meta popups", "castle story")
{
    withMetaPopups(screen);
    screen.scene->TryToAddPopup(StartEndGamePopup::kType, nullptr, false);
}

GALLERY_SCREEN("meta popups", "rate the game")
{
    withMetaPopups(screen);
    screen.scene->TryToAddPopup(RateGamePopup::kType, nullptr, false);
}

GALLERY_SCREEN("meta popups", "what's new")
{
    withMetaPopups(screen);
    const auto& entries = Config::GetInstance()->GetWhatsNewEntries();
    // With no entries rbegin() must not be dereferenced, so the screen then stays without a popup.
    // Otherwise the last entry in the container's order is shown.
    if (!entries.empty())
        screen.scene->TryToAddPopup(WhatsNewPopup::kType, new WhatsNewPopupData(&entries.rbegin()->second), false);
}

GALLERY_SCREEN("meta popups", "social log-in prompt")
{
    withMetaPopups(screen);
    screen.scene->TryToAddPopup(LoginToFacebookPopup::kType, new LoginToFacebookPopupData(nullptr, nullptr), false);
}

GALLERY_SCREEN("meta popups", "games-service log-in prompt")
{
    withMetaPopups(screen);
    screen.scene->TryToAddPopup(LoginToPlayGamesPopup::kType, new LoginToPlayGamesPopupData(nullptr, nullptr), false);
}
