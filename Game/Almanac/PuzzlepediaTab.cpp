/*
 * Lays out the unlocked pieces as rows of touchable cells and reports which one is touched. init
 * gathers the pieces from the configuration and the profile, builds one menu for each row and
 * records every cell by piece id in mmCells. A touch goes to SelectPuzzle, which posts the event
 * and then calls mOnSelected. PointAt uses the same map to hang a finger on a cell, and keeps at
 * most one finger at a time.
 */
#include "Almanac/PuzzlepediaTab.h"

#include "Config/Config.h"
#include "Config/PuzzleDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Progress/Profile.h"
#include "UI/FingerPointer.h"

#include "base/Log.h"
#include "scene/Menu.h"
#include "scene/MenuItemSprite.h"
#include "scene/Sprite.h"

#include <algorithm>
#include <vector>

namespace {

engine::Sprite* pieceSprite(const PuzzleDefinition* puzzle)
{
    engine::Sprite* sprite = puzzle->CreateSprite(true, false, false, false);
    if (sprite == nullptr)
        return nullptr;
    // The longer side is fitted to the cell less 8, which is 76. A sprite of 152 by 100 is scaled
    // by 0.5 to 76 by 50, and a smaller one is enlarged by the same rule. A sprite without size
    // keeps its scale, which avoids a division by zero.
    const engine::Size size = sprite->getContentSize();
    const float side = std::max(size.width, size.height);
    if (side > 0)
        sprite->setScale((PuzzlepediaTab::kCellSide - 8) / side);
    return sprite;
}

// The sprite scaled inside a fixed cell, so that every cell touches alike.
engine::Node* cellContent(const PuzzleDefinition* puzzle)
{
    engine::Sprite* sprite = pieceSprite(puzzle);
    if (sprite == nullptr)
        return nullptr;
    engine::Node* content = engine::Node::create();
    content->setContentSize(engine::Size(PuzzlepediaTab::kCellSide, PuzzlepediaTab::kCellSide));
    sprite->setPosition(engine::Vec2(PuzzlepediaTab::kCellSide / 2, PuzzlepediaTab::kCellSide / 2));
    content->addChild(sprite);
    return content;
}

} // namespace

PuzzlepediaTab* PuzzlepediaTab::create(const engine::Size& size)
{
    auto* tab = new PuzzlepediaTab();
    if (!tab->init(size))
    {
        delete tab;
        return nullptr;
    }
    tab->autorelease();
    return tab;
}

bool PuzzlepediaTab::init(const engine::Size& size)
{
    if (!initPage(size, LocalisationManager::Localised("alm_puzzles_h")))
        return false;
    const Config* config = Config::GetInstance();
    const Profile* profile = Profile::GetInstance();
    std::vector<const PuzzleDefinition*> shown;
    if (config != nullptr && profile != nullptr)
        for (const auto& [id, puzzle] : config->GetPuzzleDefinitions())
            if (profile->IsPuzzleUnlocked(id))
                shown.push_back(puzzle.get());
    // The space left over is shared by the gaps between the cells and at both ends. A width of 396
    // leaves 60 beside four cells of 84, so five gaps of 12, and the first two cells are centred
    // at 54 and 150.
    const float gap = (size.width - kColumns * kCellSide) / (kColumns + 1);
    for (std::size_t first = 0; first < shown.size(); first += kColumns)
    {
        engine::Node* row = engine::Node::create();
        row->setContentSize(engine::Size(size.width, kCellSide));
        engine::Menu* menu = engine::Menu::create();
        menu->setPosition(engine::Vec2::ZERO);
        row->addChild(menu);
        for (std::size_t i = first; i < std::min(shown.size(), first + kColumns); ++i)
        {
            const PuzzleDefinition* puzzle = shown[i];
            // Built twice because a node can have only one parent, and the menu item needs one
            // picture for each state.
            engine::Node* normal = cellContent(puzzle);
            engine::Node* pressed = cellContent(puzzle);
            // A piece without a sprite gets no cell and no entry in mmCells. Its column stays
            // blank, because positions count from i and not from the cells added.
            if (normal == nullptr || pressed == nullptr)
                continue;
            pressed->setScale(0.92f);
            const std::int32_t id = puzzle->miID;
            auto* cell = engine::MenuItemSprite::create(normal, pressed, [this, id](engine::Ref*) { SelectPuzzle(id); });
            const float column = static_cast<float>(i - first);
            cell->setPosition(engine::Vec2(gap + column * (kCellSide + gap) + kCellSide / 2, kCellSide / 2));
            menu->addChild(cell);
            mmCells[id] = cell;
        }
        AddRow(row);
    }
    // Reached with no rows when nothing is unlocked, and also when the configuration or the
    // profile is absent.
    if (GetRows().empty())
        AddEmptyText(LocalisationManager::Localised("alm_none_yet"));
    return true;
}

void PuzzlepediaTab::SelectPuzzle(std::int32_t puzzleId)
{
    postEvent("MRWEventPuzzlepediaSelect", kMRWEventPuzzlepediaSelect, new MRWEventData<int>(puzzleId));
    if (mOnSelected)
        mOnSelected(puzzleId);
}

engine::MenuItemSprite* PuzzlepediaTab::FindCell(std::int32_t puzzleId) const
{
    const auto found = mmCells.find(puzzleId);
    return found != mmCells.end() ? found->second : nullptr;
}

bool PuzzlepediaTab::PointAt(std::int32_t puzzleId)
{
    // The old finger goes before the lookup, so a call for a piece that is not on the page still
    // clears the earlier one.
    RemovePointer();
    engine::MenuItemSprite* cell = FindCell(puzzleId);
    if (cell == nullptr)
    {
        engine::log("PuzzlepediaTab::PointAt: piece %d is not on the page", puzzleId);
        return false;
    }
    mpPointer = FingerPointer::create(kFingerPointerTap, 0.0f);
    if (mpPointer == nullptr)
        return false;
    mpPointer->setPosition(engine::Vec2(kCellSide / 2, kCellSide / 2));
    cell->addChild(mpPointer, 10);
    // Another piece the hand lies over keeps its own taps.
    mpPointer->ForwardTapsTo(cell, [this, cell](const engine::Vec2& point) { return FingerPointer::HasItemAt(this, point, cell); });
    return true;
}

void PuzzlepediaTab::RemovePointer()
{
    if (mpPointer != nullptr)
        mpPointer->removeFromParentAndCleanup(true);
    // Cleared along with the removal, since the parent cell may have held the last reference to
    // the finger.
    mpPointer = nullptr;
}
