/*
 * Draws the share popup before consent, with its routes, and after a share has succeeded or
 * failed. withSharing puts local sheets in place of the platform's share layers and sets the
 * consent, which must happen before the popup opens. The result screens then call the popup's
 * ShareCallback themselves, so no real share takes place.
 */
#include "Gallery.h"

#include "LocalShareSheets.h"

#include "Foundation/Settings.h"
#include "Online/InstagramIOS.h"
#include "Online/InstagramManager.h"
#include "Online/TwitterIOS.h"
#include "Online/TwitterManager.h"
#include "Shop/ConfirmationPopup.h"
#include "Shop/SharePopup.h"
#include "UI/KVPopupFactory.h"
#include "UI/SharePopupData.h"

#include "data/FileUtils.h"
#include "scene/Scene.h"
#include "support/RunningScene.h"

#include <memory>

namespace {

// The share popup over the desktop's sheets, with the picture network's application installed or
// not, and the consent given or not; all gone after the picture.
void withSharing(gallery::Screen& screen, bool instagramInstalled, bool consented)
{
    KVPopupFactory::RegisterCreators();
    ConfirmationPopup::Register();
    SharePopup::Register();
    auto sheets = std::make_shared<LocalShareSheets>(engine::FileUtils::getInstance()->getWritablePath());
    sheets->setInstagramInstalled(instagramInstalled);
    // Both layers get a raw pointer to the same sheets object. The clean-up's capture keeps it
    // alive until the layers are set to null.
    TwitterIOS::SetLayer(sheets.get());
    InstagramIOS::SetLayer(sheets.get());
    Settings* settings = Settings::GetInstance();
    // The consent is remembered so that the clean-up can put it back; without settings it counts
    // as not given.
    const bool before = settings != nullptr && settings->mbPictureShareEnabled;
    if (settings != nullptr)
        settings->mbPictureShareEnabled = consented;
    screen.cleanUps.push_back([sheets, before] {
        // The popup's scene is replaced and the pool drained first, while the creators, layers and
        // managers are still there. Only then are they taken away.
        support::runScene(engine::Scene::create());
        support::drainAutoreleasePool();
        KVPopupFactory::ClearCreateFunctions();
        TwitterIOS::SetLayer(nullptr);
        InstagramIOS::SetLayer(nullptr);
        TwitterManager::DestroyInstance();
        InstagramManager::DestroyInstance();
        // The settings are fetched again, as they may be gone by the time this runs.
        if (Settings* settings = Settings::GetInstance())
            settings->mbPictureShareEnabled = before;
    });
}

// Returns null when the scene holds no SharePopup after the request, so callers that use the
// result check it.
SharePopup* openShare(gallery::Screen& screen, int shareType)
{
    screen.scene->TryToAddPopup(SharePopup::kType, new SharePopupData(shareType), false);
    return dynamic_cast<SharePopup*>(screen.scene->GetPopupOfType(SharePopup::kType));
}


} // namespace

GALLERY_SCREEN("share", "consent first")
{
    withSharing(screen, false, false);
    // Consent is withheld here, so the popup is only requested and not looked up.
    screen.scene->TryToAddPopup(SharePopup::kType, new SharePopupData(2), false);
}

// What a desktop offers: the social network and the short-message network's compose sheet.
GALLERY_SCREEN("share", "village")
{
    withSharing(screen, false, true);
    openShare(screen, 2);
}

GALLERY_SCREEN_OF("share", "kingdom, every route", 1)
{
    // With the picture network's application counted as installed, its route is offered too.
    withSharing(screen, true, true);
    openShare(screen, 1);
}

GALLERY_SCREEN("share", "shared")
{
    withSharing(screen, false, true);
    // The outcome is fed in by hand: true stands for a finished share.
    if (SharePopup* popup = openShare(screen, 2))
        popup->ShareCallback(true);
    screen.settle = 1.0f;
}

GALLERY_SCREEN("share", "failed")
{
    withSharing(screen, false, true);
    if (SharePopup* popup = openShare(screen, 2))
        popup->ShareCallback(false);
    // Leaves the popup time to show the result before the picture.
    screen.settle = 1.0f;
}
