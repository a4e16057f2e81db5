#pragma once

#include "UI/ScrollableTextField.h"

class PuzzleDefinition;

// The scrollable description of a piece kind: its name above its text.
class PuzzleDescriptionTextField : public ScrollableTextField
{
public:
    static PuzzleDescriptionTextField* create(const PuzzleDefinition* puzzle, const engine::Size& viewSize);
    engine::Node* CreateTextNode() override;

    const PuzzleDefinition* GetPuzzle() const { return mpPuzzle; }

private:
    PuzzleDescriptionTextField() = default;

    const PuzzleDefinition* mpPuzzle = nullptr; // not owned
};
