/*
 * Builds the page of one piece from a scrolling description above and a strip at the bottom for
 * the active-piece control. create runs init, which places the text field, then an empty menu,
 * then lets AddToggle decide what the strip shows: nothing, a label or a button. The button leads
 * through OnTogglePressed to MakeActive, which changes the shared PuzzleGroup in the configuration
 * and then posts the event. CanBeMadeActive holds the rule for both the drawing and the change, so
 * the two cannot disagree.
 */
#include "Almanac/PuzzleDescriptionTab.h"

#include "Almanac/PuzzleDescriptionTextField.h"
#include "Config/Config.h"
#include "Config/PuzzleDefinition.h"
#include "Config/PuzzleGroup.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Progress/Profile.h"
#include "UI/KVButton.h"

#include "base/Log.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"
#include "text/Label.h"

namespace {

// Height of the bottom strip. The text field is made shorter by this amount and raised by it, and
// the label or button is centred at half of it, 35.
constexpr float kToggleRoom = 70.0f;

PuzzleGroup* groupOf(const PuzzleDefinition* puzzle)
{
    const Config* config = Config::GetInstance();
    return puzzle != nullptr && config != nullptr ? config->GetPuzzleGroup(puzzle->miGroupId) : nullptr;
}

} // namespace

PuzzleDescriptionTab* PuzzleDescriptionTab::create(PuzzleDefinition* puzzle, const engine::Size& size)
{
    if (puzzle == nullptr)
        return nullptr;
    auto* tab = new PuzzleDescriptionTab();
    if (!tab->init(puzzle, size))
    {
        delete tab;
        return nullptr;
    }
    tab->autorelease();
    return tab;
}

bool PuzzleDescriptionTab::CanBeMadeActive(const PuzzleDefinition* puzzle)
{
    // A null piece gives a null group, and the group test comes first below, so puzzle is not
    // dereferenced in that case.
    const PuzzleGroup* group = groupOf(puzzle);
    const Profile* profile = Profile::GetInstance();
    return group != nullptr && group->msPuzzlesInThisGroup.size() > 1 &&
           group->msPuzzlesInThisGroup.count(puzzle->miID) != 0 && group->GetActivePuzzleId() != puzzle->miID &&
           profile != nullptr && profile->IsPuzzleUnlocked(puzzle->miID);
}

bool PuzzleDescriptionTab::MakeActive(const PuzzleDefinition* puzzle)
{
    if (!CanBeMadeActive(puzzle))
    {
        engine::log("PuzzleDescriptionTab::MakeActive: piece %d cannot become its group's active one",
                    puzzle != nullptr ? puzzle->miID : -1);
        return false;
    }
    // The group cannot be null here, because CanBeMadeActive has just found it for the same piece.
    groupOf(puzzle)->SetActivePuzzle(puzzle->miID);
    postEvent("Active puzzle changed", kMRWEventActivePuzzleChanged);
    return true;
}

bool PuzzleDescriptionTab::init(PuzzleDefinition* puzzle, const engine::Size& size)
{
    if (!engine::Node::init())
        return false;
    mpPuzzle = puzzle;
    setContentSize(size);
    mpField = PuzzleDescriptionTextField::create(puzzle, engine::Size(size.width, size.height - kToggleRoom));
    if (mpField == nullptr)
        return false;
    mpField->setAnchorPoint(engine::Vec2::ZERO);
    mpField->setPosition(engine::Vec2(0, kToggleRoom));
    addChild(mpField);
    mpMenu = engine::Menu::create();
    mpMenu->setPosition(engine::Vec2::ZERO);
    addChild(mpMenu, 1);
    // Comes last because it reads the content size and mpPuzzle, and adds its button to mpMenu.
    AddToggle();
    return true;
}

void PuzzleDescriptionTab::AddToggle()
{
    const PuzzleGroup* group = groupOf(mpPuzzle);
    if (group == nullptr || group->msPuzzlesInThisGroup.size() < 2)
        return;
    // The active piece gets a plain label where the button would stand, so its page has no way to
    // switch it off; another piece of the group has to be made active instead.
    if (group->GetActivePuzzleId() == mpPuzzle->miID)
    {
        engine::Label* label = LocalisationManager::MakeLabel(LocalisationManager::Localised("alm_active_piece"), 3,
                                                              engine::TextHAlignment::CENTER, 0);
        label->setColor(engine::Color3B(60, 110, 40));
        label->setPosition(engine::Vec2(getContentSize().width / 2, kToggleRoom / 2));
        addChild(label, 1);
        return;
    }
    if (!CanBeMadeActive(mpPuzzle))
        return;
    mpToggle = KVButton::create(2, "", LocalisationManager::Localised("alm_make_active"),
                                [this](engine::Ref*) { OnTogglePressed(); }, 0);
    if (mpToggle == nullptr)
        return;
    mpToggle->setPosition(engine::Vec2(getContentSize().width / 2, kToggleRoom / 2));
    mpMenu->addChild(mpToggle);
}

void PuzzleDescriptionTab::OnTogglePressed()
{
    // The button is greyed, not replaced by the label. AddToggle runs from init alone, so the
    // label appears when the page is created anew.
    if (MakeActive(mpPuzzle) && mpToggle != nullptr)
        mpToggle->setEnabled(false);
}

void PuzzleDescriptionTab::SetTouchEnabled(bool enabled)
{
    if (mpMenu != nullptr)
        mpMenu->setEnabled(enabled);
}
