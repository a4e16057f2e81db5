#pragma once

#include "Almanac/AlmanacPage.h"

#include <cstdint>
#include <functional>
#include <map>

namespace engine {
class MenuItemSprite;
}

class FingerPointer;

// The book's puzzle encyclopaedia: the pieces the player has unlocked, four to a row. Touching
// one selects it (event 172 with its id) for the description page.
class PuzzlepediaTab : public AlmanacPage
{
public:
    static constexpr int kColumns = 4;
    static constexpr float kCellSide = 84.0f;

    static PuzzlepediaTab* create(const engine::Size& size);

    void SelectPuzzle(std::int32_t puzzleId);
    // A finger on the piece's cell; false (and a log line) for a piece not on the page.
    bool PointAt(std::int32_t puzzleId);
    void RemovePointer();
    FingerPointer* GetPointer() const { return mpPointer; }
    engine::MenuItemSprite* FindCell(std::int32_t puzzleId) const;
    std::function<void(std::int32_t puzzleId)> mOnSelected;

private:
    PuzzlepediaTab() = default;
    bool init(const engine::Size& size);

    std::map<std::int32_t, engine::MenuItemSprite*> mmCells; // in the rows' menus
    FingerPointer* mpPointer = nullptr;                      // a child of a cell while shown
};
