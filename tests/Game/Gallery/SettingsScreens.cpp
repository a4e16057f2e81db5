/*
 * Draws the options, naming and message popups. The options and kingdom name screens open theirs
 * over a running main menu, which overMenu builds and hands to the gallery as the shown scene; the
 * others use the screen's own scene. Sound, cloud and settings are prepared before the menu
 * starts, and the clean-ups take down what was set up here.
 */
#include "Gallery.h"

#include "Foundation/AudioManager.h"
#include "Foundation/Settings.h"
#include "Kingdom/MainMenuScene.h"
#include "Online/SystemNotificationsManager.h"
#include "Popups/OptionsPopup.h"
#include "UI/EnterVillageNameData.h"
#include "UI/MessagePopupData.h"
#include "support/menu/LocalCloud.h"
#include "support/menu/MenuFakes.h"

#include <memory>

namespace {

// The real popup classes for the screen, gone again with it.
void withPopups(gallery::Screen& screen)
{
    // The MenuPopups object is held by the clean-up, so the popup classes stay available until it
    // is reset.
    auto popups = std::make_shared<menusupport::MenuPopups>();
    screen.cleanUps.push_back([popups]() mutable { popups.reset(); });
}

// A returning player's main menu as the screen drawn, the popup opened over it.
MainMenuScene* overMenu(gallery::Screen& screen)
{
    withPopups(screen);
    // A manager that already exists is used as it is and not destroyed afterwards; the clean-up is
    // queued only for one created here.
    if (SystemNotificationsManager::GetInstance() == nullptr)
    {
        SystemNotificationsManager::Create();
        screen.cleanUps.push_back([] { SystemNotificationsManager::Destroy(); });
    }
    MainMenuScene* menu = menusupport::runMainMenu(false, 0.5f);
    // If no menu came up, the gallery keeps the scene it had, and callers skip their popup on the
    // null returned.
    if (menu != nullptr)
        screen.mpShown = menu;
    return menu;
}

// The sound manager at the player's levels, playing nothing.
void withSound(gallery::Screen& screen)
{
    // An existing manager keeps its levels and its owner.
    if (AudioManager::GetInstance() != nullptr)
        return;
    // The recorder goes in first, since the next lines use the manager without a null check.
    menusupport::SoundRecorder::install();
    AudioManager::GetInstance()->SetMusicVolume(Settings::GetInstance()->mfMusicLevel);
    AudioManager::GetInstance()->SetSfxVolume(Settings::GetInstance()->mfSfxLevel);
    screen.cleanUps.push_back([] { AudioManager::Destroy(); });
}

// The message screens differ only in the popup type; the data is the same for each, with a
// callback that does nothing.
void openMessage(gallery::Screen& screen, KVPopupType type)
{
    withPopups(screen);
    screen.scene->TryToAddPopup(type, new MessagePopupData([] {}), false);
}

} // namespace

GALLERY_SCREEN("settings", "options")
{
    withSound(screen);
    if (MainMenuScene* menu = overMenu(screen))
        menu->TryToAddPopup(24, nullptr, false);
}

GALLERY_SCREEN("settings", "options page with the cloud")
{
    // Gone after the picture, with the save container over it.
    auto cloud = std::make_shared<menusupport::LocalCloud>(true);
    screen.cleanUps.push_back([cloud]() mutable { cloud.reset(); });
    // These settings are written before the popup exists, so that it is built with them in place.
    Settings::GetInstance()->meSelectedSaveStorage = 2;
    Settings::GetInstance()->meNotificationXPBonus = 1;
    Settings::GetInstance()->meNotificationPlayReminder = 1;
    // Each step depends on the one before: the menu must run, the popup must be accepted, and it
    // must be an OptionsPopup before its page can be turned. The callback is called directly, with
    // no sender.
    if (MainMenuScene* menu = overMenu(screen))
        if (menu->TryToAddPopup(24, nullptr, false))
            if (auto* options = dynamic_cast<OptionsPopup*>(menu->GetPopupOfType(24)))
                options->OptionsCallback(nullptr);
}

GALLERY_SCREEN("settings", "kingdom name")
{
    if (MainMenuScene* menu = overMenu(screen))
        menu->TryToAddPopup(13, nullptr, false);
}

GALLERY_SCREEN("settings", "village name")
{
    withPopups(screen);
    // The name is asked for the screen's own village, with null as the second argument.
    screen.scene->TryToAddPopup(14, new EnterVillageNameData(screen.village()->GetId(), nullptr), false);
}

GALLERY_SCREEN("settings", "tutorial message 1")
{
    openMessage(screen, 26);
}

GALLERY_SCREEN("settings", "tutorial message 2")
{
    openMessage(screen, 28);
}

GALLERY_SCREEN("settings", "tutorial message 3")
{
    openMessage(screen, 41);
}

GALLERY_SCREEN("settings", "tutorial message 4")
{
    openMessage(screen, 40);
}

GALLERY_SCREEN("settings", "barrier message")
{
    openMessage(screen, 27);
}

GALLERY_SCREEN("settings", "update message")
{
    openMessage(screen, 43);
}

GALLERY_SCREEN("settings", "cloud off message")
{
    openMessage(screen, 45);
}

GALLERY_SCREEN("settings", "cloud log-in message")
{
    openMessage(screen, 52);
}
