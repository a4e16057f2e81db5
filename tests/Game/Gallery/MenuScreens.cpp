#include "Gallery.h"

#include "Kingdom/MainMenuScene.h"
#include "Online/SystemNotificationsManager.h"
#include "Popups/ChooseSexPopup.h"
#include "Shop/TermsPopups.h"
#include "UI/KVPopupFactory.h"
#include "UI/TermsPopupData.h"
#include "support/menu/MenuFakes.h"

#include "scene/MenuItemLabel.h"

#include <functional>
#include <memory>

namespace {

// The menu's popup classes for the screen, gone again with it.
void withMenuPopups(gallery::Screen& screen)
{
    auto popups = std::make_shared<menusupport::MenuPopups>();
    screen.cleanUps.push_back([popups]() mutable { popups.reset(); });
    // A returning player's menu asks for the notifications.
    if (SystemNotificationsManager::GetInstance() == nullptr)
    {
        SystemNotificationsManager::Create();
        screen.cleanUps.push_back([] { SystemNotificationsManager::Destroy(); });
    }
}

// The menu as the screen drawn. A new player's menu opens the developers' message by itself, so
// the popups are judged alone on a returning player's.
MainMenuScene* showMenu(gallery::Screen& screen, bool freshStart, float seconds)
{
    withMenuPopups(screen);
    MainMenuScene* menu = menusupport::runMainMenu(freshStart, seconds);
    if (menu != nullptr)
        screen.mpShown = menu;
    return menu;
}

// A new player's menu once the developers' message is answered, as it stands when the start is
// tapped: welcomed on the banner, no level plate.
MainMenuScene* showNewPlayersMenu(gallery::Screen& screen)
{
    MainMenuScene* menu = showMenu(screen, true, 0.5f);
    if (menu == nullptr)
        return nullptr;
    menu->CloseAllPopups();
    menusupport::runFor(0.5f);
    return menu;
}

// A new player's way into the intro: the start tapped, a king chosen.
void startNewPlayersIntro(gallery::Screen& screen, float seconds)
{
    MainMenuScene* menu = showNewPlayersMenu(screen);
    if (menu == nullptr || menu->GetStartItem() == nullptr)
        return;
    menu->GetStartItem()->activate();
    menusupport::runFor(0.5f);
    if (auto* choice = dynamic_cast<ChooseSexPopup*>(menu->GetPopupOfType(ChooseSexPopup::kType)))
        choice->ChooseMale();
    // The intro starts once the popup has gone.
    float waited = 0;
    while (!menu->IsIntroRunning() && waited < 2.0f)
    {
        menusupport::runFor(0.1f);
        waited += 0.1f;
    }
    // Only the last frames are drawn, which is what the picture needs: the rest would cost the
    // software renderer seconds.
    const float drawn = 0.2f;
    menusupport::runFor(seconds - waited - drawn, false);
    menusupport::runFor(drawn);
}

} // namespace

GALLERY_SCREEN("menu", "main menu")
{
    showMenu(screen, false, 1.0f);
}

GALLERY_SCREEN("menu", "main menu, new player")
{
    showMenu(screen, true, 1.0f);
}

GALLERY_SCREEN("menu", "sex choice")
{
    if (MainMenuScene* menu = showNewPlayersMenu(screen))
    {
        if (menu->GetStartItem() != nullptr)
            menu->GetStartItem()->activate();
    }
}

GALLERY_SCREEN("menu", "message from the developers")
{
    if (MainMenuScene* menu = showMenu(screen, false, 0.5f))
        menusupport::openMessageFromDevs(menu);
}

GALLERY_SCREEN("menu", "loading")
{
    // As a player sees it at start-up: the save stage still runs, the menu waits behind the popup.
    withMenuPopups(screen);
    MainMenuSceneHooks stages;
    stages.initializeSave = [](std::function<void()>) {};
    MainMenuScene::SetHooks(stages);
    screen.cleanUps.push_back([] { MainMenuScene::SetHooks({}); });
    screen.show(MainMenuScene::create(true));
}

GALLERY_SCREEN("menu", "intro")
{
    // The first story line is on the ribbon from 3.3 s.
    startNewPlayersIntro(screen, 4.5f);
    screen.settle = 0;
}

GALLERY_SCREEN("menu", "intro in winter")
{
    // The fourth story line, over the land under snow.
    startNewPlayersIntro(screen, 12.6f);
    screen.settle = 0;
}

GALLERY_SCREEN("menu", "terms")
{
    using marrowick::korvalle::popups::TermsPopups;
    KVPopupFactory::RegisterCreators();
    TermsPopups::RegisterCreateFunction();
    screen.scene->TryToAddPopup(TermsPopups::kType, new TermsPopupData([](marrowick::korvalle::settings::CoppaMode) {}),
                                false);
}
