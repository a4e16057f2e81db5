// The "Board" and "General/Misc" pages of the debug menu.

#include "Debug/DebugMenu.h"

#include "Board/Board.h"
#include "Board/Puzzle.h"
#include "Board/PuzzleFactory.h"
#include "BoardScene/BoardScene.h"
#include "Config/ChestDefinition.h"
#include "Config/CollectionDefinition.h"
#include "Config/Config.h"
#include "Config/TreasureDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/Settings.h"
#include "Kingdom/KingdomScene.h"
#include "Progress/Profile.h"
#include "UI/KVScene.h"
#include "UI/WhatsNewPopupData.h"
#include "Village/VillageScene.h"

#include "base/Log.h"
#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventListenerTouchOneByOne.h"
#include "scene/MenuItemFont.h"

#include <charconv>

namespace {

// After the scenes' own listeners (0), so that a touch they consume does not restore.
constexpr int kRestorePriority = 2;

// Gives the running scene as the wanted type, or null when there is no director, no running scene,
// or a scene of another type, because dynamic_cast turns a null pointer into null. Callers
// therefore test the result and do nothing on the wrong scene. Asking for a base such as KVScene
// also accepts the scenes derived from it.
template <typename SceneType>
SceneType* runningSceneAs()
{
    engine::Director* director = engine::Director::getInstance();
    return director == nullptr ? nullptr : dynamic_cast<SceneType*>(director->getRunningScene());
}

// Appends the decimal digits straight to the text, without a temporary string. The longest long
// long, -9223372036854775808, takes 20 characters, so 24 always suffice and the conversion's error
// code needs no check.
void appendInt(std::string& text, long long value)
{
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    // to_chars writes no terminating zero, so result.ptr is the only mark of where the digits end:
    // -25 gives a length of 3.
    text.append(digits, result.ptr);
}

// Writes one labelled line for a definition of any type that has a numeric miId. An id of 7 under
// "chestDefinition: " gives "chestDefinition: 7 ", and a null pointer gives "NULL " in place of
// the number.
template <typename Definition>
void appendDefinitionLine(std::string& text, const char* name, const Definition* definition)
{
    text += name;
    if (definition == nullptr)
    {
        text += "NULL ";
    }
    else
    {
        appendInt(text, definition->miId);
        text += ' ';
    }
    text += '\n';
}

} // namespace

// The actions capture this, so the items must not be run after the menu is gone. The second item
// carries an id because refreshBoardDebugInfo has to find it again to replace its label.
std::vector<DebugMenuItem> DebugMenu::boardItems()
{
    return {
        DebugMenuItem::Item("Toggle board autoplay", [this](engine::Ref*) { autoplayBoard(); }),
        DebugMenuItem::Item("REFRESH BOARD DEBUG INFO", [this](engine::Ref*) { refreshBoardDebugInfo(); },
                            kBoardDebugInfoItemId),
    };
}

// One spacer value is copied into each gap. The two influence items share one method and differ
// only in the sign of the amount.
std::vector<DebugMenuItem> DebugMenu::generalItems()
{
    const DebugMenuItem spacer = DebugMenuItem::Spacer();
    return {
        DebugMenuItem::Item("Set German User", [this](engine::Ref*) { setGermanUser(); }),
        DebugMenuItem::Item("Toggle Z-ORDER tool", [this](engine::Ref*) { toggleZOrderDebugTool(); }),
        spacer,
        DebugMenuItem::Item("Hide UI", [this](engine::Ref*) { hideUI(); }),
        DebugMenuItem::Item("Change language", [this](engine::Ref*) { changeToNextLanguage(); }),
        DebugMenuItem::Item("Change player sex", [this](engine::Ref*) { changePlayerSex(); }),
        spacer,
        DebugMenuItem::Item("Add 25 influence", [this](engine::Ref*) { changeInfluencePoints(25.0f); }),
        DebugMenuItem::Item("Spend 25 influence", [this](engine::Ref*) { changeInfluencePoints(-25.0f); }),
        spacer,
        DebugMenuItem::Item("WIPE OUT!", [this](engine::Ref*) { wipeout(); }),
        spacer,
        DebugMenuItem::Item("Show What's New!", [this](engine::Ref*) { showLatestWhatsNewPopup(); }),
        DebugMenuItem::Item("Show start end game!", [this](engine::Ref*) { showStartEndGamePopup(); }),
    };
}

void DebugMenu::autoplayBoard()
{
    engine::log("DebugMenu::autoplayBoard");
    if (auto* scene = runningSceneAs<BoardScene>())
        scene->ToggleAutoplay();
}

// Builds the whole dump from the board's current state and changes nothing on the board.
// Definitions, a factory and pieces in cells may all be missing; each absence has its own printed
// form, so the layout stays the same.
std::string DebugMenu::BuildBoardDebugText(const Board& board)
{
    std::string text;
    // Only a starting capacity to spare reallocations; a large board may grow the text past it.
    text.reserve(512);
    text += "DEBUG INFO\n";
    appendDefinitionLine(text, "chestDefinition: ", board.mpMapTreasure);
    appendDefinitionLine(text, "tresureDefinition: ", board.mpChestTreasure);
    appendDefinitionLine(text, "collectionDefinition: ", board.mpChestCollection);
    const std::int32_t columns = board.GetColumnsCount();
    // Rows run from the highest index down, so row 0 is printed last, at the bottom. With 2 rows
    // and 3 columns, row 1 comes first; if its cells hold 12, nothing and 7, it reads "12 - 7".
    for (std::int32_t row = board.GetRowsCount() - 1; row >= 0; --row)
    {
        for (std::int32_t column = 0; column < columns; ++column)
        {
            if (const Puzzle* piece = board.GetPuzzle(column, row))
            {
                appendInt(text, piece->GetPuzzleId());
                text += ' ';
            }
            else
            {
                text += "- ";
            }
        }
        text += "  \n";
    }
    text += "PuzleFactory\n";
    // Without a factory the section is still printed, as mode 0(0), map 0 and an EMPTY queue,
    // which looks the same as an idle factory with those values.
    const PuzzleFactory* factory = board.GetPuzzleFactory();
    text += "mSpawningMode: ";
    appendInt(text, factory == nullptr ? 0 : factory->miSpawningMode);
    text += '(';
    appendInt(text, factory == nullptr ? 0 : factory->miTargetSpawning);
    text += ") \n";
    text += "mapEnabled: ";
    text += factory != nullptr && factory->mbMapEnabled ? '1' : '0';
    text += " \n";
    text += "queue (from left to right): \n";
    if (factory == nullptr || factory->mdSpawnedPuzzles.empty())
    {
        text += "EMPTY ";
    }
    else
    {
        for (const Puzzle* piece : factory->mdSpawnedPuzzles)
        {
            appendInt(text, piece->GetPuzzleId());
            text += ' ';
        }
    }
    text += " \n";
    return text;
}

// The menu item is both the button and the display: its label is replaced by the dump. A hidden
// menu returns first, which spares building a text nobody sees.
void DebugMenu::refreshBoardDebugInfo()
{
    if (!mpRootNode->isVisible())
        return;
    auto* scene = runningSceneAs<BoardScene>();
    engine::MenuItemFont* item = GetItemById(kBoardDebugInfoItemId);
    // Only the menu laid over the board shows the text.
    if (scene == nullptr || item == nullptr || mpRootNode->getParent() != scene)
        return;
    if (const Board* board = scene->GetBoard())
        item->setString(BuildBoardDebugText(*board));
}

// The flag is only ever set here, so a second press changes nothing.
void DebugMenu::setGermanUser()
{
    engine::log("DebugMenu::setGermanUser");
    Settings::GetInstance()->mbIsGermanUser = true;
}

void DebugMenu::toggleZOrderDebugTool()
{
    engine::log("DebugMenu::toggleZOrderDebugTool");
    mbZOrderToolEnabled = !mbZOrderToolEnabled;
}

// Hides the statistics, the menu and, in a village or the kingdom, the scene's own interface, then
// waits for a touch to bring them back through restoreUI. In any other scene only the statistics
// and the menu go.
void DebugMenu::hideUI()
{
    engine::log("DebugMenu::hideUI");
    // Only one restore waits at a time.
    restoreUI();
    auto* village = runningSceneAs<VillageScene>();
    auto* kingdom = runningSceneAs<KingdomScene>();
    engine::Director::getInstance()->setDisplayStats(false);
    mpRootNode->setVisible(false);
    if (village != nullptr)
        village->HideUI();
    if (kingdom != nullptr)
        kingdom->HideUI();
    mpHiddenScene = village != nullptr ? static_cast<KVScene*>(village) : kingdom;
    // The reference keeps the scene object alive until restoreUI. Otherwise it could be freed and
    // a new scene could appear at the same address, and the comparison there would take it for the
    // hidden one.
    if (mpHiddenScene != nullptr)
        mpHiddenScene->retain();

    mpRestoreListener = engine::EventListenerTouchOneByOne::create();
    // The touch that restores the interface is not swallowed and can still reach other listeners.
    mpRestoreListener->setConsumesTouches(false);
    mpRestoreListener->onTouchBegan = [this](engine::Touch*, engine::Event*) {
        restoreUI();
        return true;
    };
    mpEventDispatcher->addListenerWithFixedPriority(mpRestoreListener, kRestorePriority);
}

// Undoes hideUI. mpRestoreListener doubles as the mark that something is hidden, so calling this
// with nothing hidden is harmless, and hideUI relies on that for its first call.
void DebugMenu::restoreUI()
{
    if (mpRestoreListener == nullptr)
        return;
    engine::Director* director = engine::Director::getInstance();
    director->setDisplayStats(true);
    mpRootNode->setVisible(true);
    // A scene replaced since the hiding is left alone.
    if (mpHiddenScene != nullptr && mpHiddenScene == director->getRunningScene())
    {
        if (auto* village = dynamic_cast<VillageScene*>(mpHiddenScene))
            village->ShowUI();
        else if (auto* kingdom = dynamic_cast<KingdomScene*>(mpHiddenScene))
            kingdom->ShowUI();
    }
    // The scene is released even when it is no longer the running one, to balance the retain in
    // hideUI.
    engine::safeRelease(mpHiddenScene);
    // The member is cleared before the removal, so a further call returns at the top. Removal
    // comes last because the listener may be the one whose callback is running now.
    engine::EventListenerTouchOneByOne* listener = mpRestoreListener;
    mpRestoreListener = nullptr;
    mpEventDispatcher->removeListener(listener);
}

void DebugMenu::changeToNextLanguage()
{
    engine::log("DebugMenu::changeToNextLanguage");
    LocalisationManager* localisation = LocalisationManager::GetInstance();
    localisation->SetLanguage(localisation->GetNextEnabledLanguage());
}

// The same new value goes to the profile and to the localisation manager, so the two stay in step.
void DebugMenu::changePlayerSex()
{
    engine::log("DebugMenu::changePlayerSex");
    Profile* profile = Profile::GetInstance();
    profile->PlayerSex = !profile->PlayerSex;
    LocalisationManager::GetInstance()->SetPlayerSex(profile->PlayerSex);
}

// The log comes before the change and shows the plain sum: 40 influence with a delta of -25 logs
// 15. The profile receives the delta cut to a whole number, so 12.7 would add 12.
void DebugMenu::changeInfluencePoints(float delta)
{
    Profile* profile = Profile::GetInstance();
    engine::log("DebugMenu::changeInfluencePoints %f", static_cast<double>(static_cast<float>(profile->GetInfluence()) + delta));
    profile->AddInfluence(static_cast<std::int32_t>(delta), false);
}

void DebugMenu::wipeout()
{
    engine::log("DebugMenu::wipeout");
    if (auto* scene = runningSceneAs<VillageScene>())
        scene->Wipeout();
}

void DebugMenu::showLatestWhatsNewPopup()
{
    engine::log("DebugMenu::showLatestWhatsNewPopup");
    // The empty check must precede rbegin, which has no element to give on an empty container. The
    // entry shown is the last one in the container's order.
    const auto& entries = Config::GetInstance()->GetWhatsNewEntries();
    if (entries.empty())
        return;
    // The popup data is allocated only once a fitting scene is known, so nothing is left over when
    // there is none.
    if (auto* scene = runningSceneAs<KVScene>())
        scene->TryToAddPopup(KVPopupTypeWhatsNew, new WhatsNewPopupData(&entries.rbegin()->second), true);
}

void DebugMenu::showStartEndGamePopup()
{
    engine::log("DebugMenu::showStartEndGamePopup");
    if (auto* scene = runningSceneAs<KVScene>())
        scene->TryToAddPopup(KVPopupTypeStartEndGame, nullptr, true);
}
