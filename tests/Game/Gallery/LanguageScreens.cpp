#include "Gallery.h"

#include "Foundation/LocalisationManager.h"
#include "Kingdom/MainMenuScene.h"
#include "Online/SystemNotificationsManager.h"
#include "Shop/TermsPopups.h"
#include "UI/KVPopupFactory.h"
#include "UI/TermsPopupData.h"
#include "support/menu/MenuFakes.h"

#include <memory>

// The first screens a player meets, in the languages besides English: their words must fit the
// buttons and panels made for the English ones.
namespace {

void inLanguage(gallery::Screen& screen, int language)
{
    LocalisationManager::GetInstance()->SetLanguage(language);
    screen.cleanUps.push_back([] { LocalisationManager::GetInstance()->SetLanguage(kLanguageEnglish); });
}

MainMenuScene* showMenu(gallery::Screen& screen, bool freshStart)
{
    auto popups = std::make_shared<menusupport::MenuPopups>();
    screen.cleanUps.push_back([popups]() mutable { popups.reset(); });
    if (SystemNotificationsManager::GetInstance() == nullptr)
    {
        SystemNotificationsManager::Create();
        screen.cleanUps.push_back([] { SystemNotificationsManager::Destroy(); });
    }
    MainMenuScene* menu = menusupport::runMainMenu(freshStart, 1.0f);
    if (menu != nullptr)
        screen.mpShown = menu;
    return menu;
}

void showTerms(gallery::Screen& screen)
{
    using marrowick::korvalle::popups::TermsPopups;
    KVPopupFactory::RegisterCreators();
    TermsPopups::RegisterCreateFunction();
    screen.scene->TryToAddPopup(TermsPopups::kType, new TermsPopupData([](marrowick::korvalle::settings::CoppaMode) {}),
                                false);
}

void showOptions(gallery::Screen& screen)
{
    if (MainMenuScene* menu = showMenu(screen, false))
        menu->TryToAddPopup(24, nullptr, false);
}

} // namespace

GALLERY_SCREEN("languages", "German: main menu, new player")
{
    inLanguage(screen, kLanguageGerman);
    showMenu(screen, true);
}

GALLERY_SCREEN("languages", "German: age question")
{
    inLanguage(screen, kLanguageGerman);
    showTerms(screen);
}

GALLERY_SCREEN("languages", "German: options")
{
    inLanguage(screen, kLanguageGerman);
    showOptions(screen);
}

GALLERY_SCREEN("languages", "French: main menu, new player")
{
    inLanguage(screen, kLanguageFrench);
    showMenu(screen, true);
}

GALLERY_SCREEN("languages", "French: age question")
{
    inLanguage(screen, kLanguageFrench);
    showTerms(screen);
}

GALLERY_SCREEN("languages", "French: options")
{
    inLanguage(screen, kLanguageFrench);
    showOptions(screen);
}

GALLERY_SCREEN("languages", "Spanish: main menu, new player")
{
    inLanguage(screen, kLanguageSpanish);
    showMenu(screen, true);
}

GALLERY_SCREEN("languages", "Spanish: options")
{
    inLanguage(screen, kLanguageSpanish);
    showOptions(screen);
}

GALLERY_SCREEN("languages", "Italian: age question")
{
    inLanguage(screen, kLanguageItalian);
    showTerms(screen);
}

GALLERY_SCREEN("languages", "Italian: options")
{
    inLanguage(screen, kLanguageItalian);
    showOptions(screen);
}
