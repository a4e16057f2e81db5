/*
 * Shows the menu, age question, options and a dialog in eight languages, to see whether translated
 * words still fit. Each screen calls inLanguage first and only then a show function, so everything
 * is built with the language already set. The menu and options run on a MainMenuScene that takes
 * the place of the screen's own scene, while the age question and the dialog are added to
 * screen.scene. The language, popup classes and hooks are shared between screens, so what a screen
 * changes is queued for undoing in screen.cleanUps.
 */
#include "Gallery.h"

#include "App/KingdomWiring.h"
#include "Config/Config.h"
#include "Config/DialogDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "Kingdom/MainMenuScene.h"
#include "Online/SystemNotificationsManager.h"
#include "Popups/OptionsPopup.h"
#include "Shop/TermsPopups.h"
#include "UI/DialogNotification.h"
#include "UI/KVPopupFactory.h"
#include "UI/Notification.h"
#include "UI/TermsPopupData.h"
#include "support/menu/MenuFakes.h"

#include <gtest/gtest.h>

#include <memory>

// The first screens a player meets, in the languages besides English: their words must fit the
// buttons and panels made for the English ones.
namespace {

// Must come before the show function. The clean-up goes back to English whatever language was set
// before, because the manager is shared with the screens that follow.
void inLanguage(gallery::Screen& screen, int language)
{
    LocalisationManager::GetInstance()->SetLanguage(language);
    screen.cleanUps.push_back([] { LocalisationManager::GetInstance()->SetLanguage(kLanguageEnglish); });
}

// Runs the menu for one second and returns it, or null if it could not be made; screen.mpShown is
// then left untouched, and callers that go on to open a popup must check the result.
MainMenuScene* showMenu(gallery::Screen& screen, bool freshStart)
{
    auto popups = std::make_shared<menusupport::MenuPopups>();
    // The clean-up's copy of the shared_ptr keeps the popup classes alive after this function
    // returns. The lambda is mutable because reset changes that captured copy.
    screen.cleanUps.push_back([popups]() mutable { popups.reset(); });
    // The manager is destroyed by the screen only if the screen created it; one that already
    // existed is left alone.
    if (SystemNotificationsManager::GetInstance() == nullptr)
    {
        SystemNotificationsManager::Create();
        screen.cleanUps.push_back([] { SystemNotificationsManager::Destroy(); });
    }
    MainMenuScene* menu = menusupport::runMainMenu(freshStart, 1.0f);
    // The menu is a scene of its own, so it has to be named as the one shown in place of
    // screen.scene.
    if (menu != nullptr)
        screen.mpShown = menu;
    return menu;
}

void showTerms(gallery::Screen& screen)
{
    using marrowick::korvalle::popups::TermsPopups;
    KVPopupFactory::RegisterCreators();
    TermsPopups::RegisterCreateFunction();
    // The callback ignores the chosen mode: the popup is only looked at, and an answer changes no
    // setting.
    screen.scene->TryToAddPopup(TermsPopups::kType, new TermsPopupData([](marrowick::korvalle::settings::CoppaMode) {}),
                                false);
}

// Uses a returning player's menu, as a new player's opens a message by itself that would share the
// picture with the options.
void showOptions(gallery::Screen& screen)
{
    if (MainMenuScene* menu = showMenu(screen, false))
        menu->TryToAddPopup(24, nullptr, false);
}

// The options' second page, whose language button names the language in use in its own words.
void showSettingsPage(gallery::Screen& screen)
{
    // Every step depends on the one before: no menu, a refused popup or one of another class ends
    // the chain quietly, leaving the picture at the last step reached. The page is turned by
    // calling the handler directly, with no sender.
    if (MainMenuScene* menu = showMenu(screen, false))
        if (menu->TryToAddPopup(24, nullptr, false))
            if (auto* options = dynamic_cast<OptionsPopup*>(menu->GetPopupOfType(24)))
                options->OptionsCallback(nullptr);
}

// A dialog of the pack in its speech bubble: the longest texts the first screens wrap.
void showDialog(gallery::Screen& screen, int id, int line)
{
    // The hooks are copied before KingdomWiring::Connect runs. Taken after it, they could be the
    // ones Connect installed, and the clean-up would restore nothing.
    const DialogNotificationHooks hooks = DialogNotification::GetHooks();
    KingdomWiring::Connect();
    screen.cleanUps.push_back([hooks] { DialogNotification::SetHooks(hooks); });
    DialogDefinition* dialog = Config::GetInstance()->GetDialogDefinition(id);
    // An unknown dialog id also ends as a null banner, so the single check below covers both a
    // missing definition and a failed create.
    DialogNotification* banner = dialog == nullptr ? nullptr : DialogNotification::create(dialog, line, nullptr);
    if (banner == nullptr)
    {
        // ADD_FAILURE records the failure but does not leave the function, so the return is needed
        // to keep the null banner from being used below.
        ADD_FAILURE() << "dialog " << id << " of the pack makes no banner";
        return;
    }
    screen.scene->addChild(banner, Notification::kZOrder);
    banner->Show(screen.scene);
    // The banner has only just been told to show, so the screen is given time to settle before it
    // is judged.
    screen.settle = 1.0f;
}

} // namespace

// A true freshStart gives the new player's menu; the options screens pass false through
// showOptions, so the two kinds of screen have different menus behind them.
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

// The two Chinese scripts are separate languages to the manager, so each gets the same five
// screens: menu, age question, options, dialog and settings page.
GALLERY_SCREEN("languages", "Chinese (simplified): main menu, new player")
{
    inLanguage(screen, kLanguageChineseSimplified);
    showMenu(screen, true);
}

GALLERY_SCREEN("languages", "Chinese (simplified): age question")
{
    inLanguage(screen, kLanguageChineseSimplified);
    showTerms(screen);
}

GALLERY_SCREEN("languages", "Chinese (simplified): options")
{
    inLanguage(screen, kLanguageChineseSimplified);
    showOptions(screen);
}

GALLERY_SCREEN("languages", "Chinese (traditional): main menu, new player")
{
    inLanguage(screen, kLanguageChineseTraditional);
    showMenu(screen, true);
}

GALLERY_SCREEN("languages", "Chinese (traditional): age question")
{
    inLanguage(screen, kLanguageChineseTraditional);
    showTerms(screen);
}

GALLERY_SCREEN("languages", "Chinese (traditional): options")
{
    inLanguage(screen, kLanguageChineseTraditional);
    showOptions(screen);
}

GALLERY_SCREEN("languages", "Chinese (simplified): dialog")
{
    inLanguage(screen, kLanguageChineseSimplified);
    showDialog(screen, 2, 1);
}

// Same dialog and line as in the simplified script, so the two pictures differ only in language.
GALLERY_SCREEN("languages", "Chinese (traditional): dialog")
{
    inLanguage(screen, kLanguageChineseTraditional);
    showDialog(screen, 2, 1);
}

GALLERY_SCREEN("languages", "Chinese (simplified): options, settings page")
{
    inLanguage(screen, kLanguageChineseSimplified);
    showSettingsPage(screen);
}

GALLERY_SCREEN("languages", "Chinese (traditional): options, settings page")
{
    inLanguage(screen, kLanguageChineseTraditional);
    showSettingsPage(screen);
}

GALLERY_SCREEN("languages", "Polish: main menu, new player")
{
    inLanguage(screen, kLanguagePolish);
    showMenu(screen, true);
}

GALLERY_SCREEN("languages", "Polish: age question")
{
    inLanguage(screen, kLanguagePolish);
    showTerms(screen);
}

GALLERY_SCREEN("languages", "Polish: options")
{
    inLanguage(screen, kLanguagePolish);
    showOptions(screen);
}

GALLERY_SCREEN("languages", "Russian: main menu, new player")
{
    inLanguage(screen, kLanguageRussian);
    showMenu(screen, true);
}

// The age question needs no menu: it opens on screen.scene, so only its own popup classes are
// registered.
GALLERY_SCREEN("languages", "Russian: age question")
{
    inLanguage(screen, kLanguageRussian);
    showTerms(screen);
}

GALLERY_SCREEN("languages", "Russian: options")
{
    inLanguage(screen, kLanguageRussian);
    showOptions(screen);
}
