#pragma once

#include "scene/Node.h"

namespace engine {
class Menu;
}

class KVButton;
class PuzzleDefinition;
class PuzzleDescriptionTextField;

// The book's page of one piece: its description and, for an unlocked piece that shares its group
// with others, the toggle that makes it the group's active piece (the one the boards spawn).
class PuzzleDescriptionTab : public engine::Node
{
public:
    static PuzzleDescriptionTab* create(PuzzleDefinition* puzzle, const engine::Size& size);

    // Makes the piece its group's active one and posts 277; false, changing nothing, for a piece
    // without a group of several, one already active, or one not unlocked.
    static bool MakeActive(const PuzzleDefinition* puzzle);
    static bool CanBeMadeActive(const PuzzleDefinition* puzzle);

    PuzzleDefinition* GetPuzzle() const { return mpPuzzle; }
    KVButton* GetActiveToggle() const { return mpToggle; }
    void SetTouchEnabled(bool enabled);
    void OnTogglePressed();

private:
    PuzzleDescriptionTab() = default;
    bool init(PuzzleDefinition* puzzle, const engine::Size& size);
    void AddToggle();

    PuzzleDefinition* mpPuzzle = nullptr;            // the configuration's
    PuzzleDescriptionTextField* mpField = nullptr;   // children
    engine::Menu* mpMenu = nullptr;
    KVButton* mpToggle = nullptr;
};
