#pragma once

#include "Board/Puzzle.h"

#include "actions/FiniteTimeAction.h"
#include "base/Vector.h"

// The sea board's ship: a piece drawn above the others that no tool takes, with a queue of
// movement actions that the sea board fills and starts later.
class Ship : public Puzzle
{
public:
    static Ship* create(PuzzleDefinition* kind, const std::string& imageName);

    ~Ship() override;

    void SetSelectionState(int state) override;
    bool CanBeCollectedByTool() const override { return false; }
    int GetZOrderBase() const override { return 9; }
    bool HasNormalZOrder() const override;
    bool HasDimmedZOrder() const override;

    // Runs the queue as one sequence, then empties it.
    void RunQueuedActions();
    // One of the eight headings; the picture follows when the kind has one per heading.
    void SetDirection(int direction);
    int GetDirection() const { return miDirection; }

    int miDirection = 0;

    engine::Vector<engine::FiniteTimeAction*> mvQueuedActions;

protected:
    explicit Ship(PuzzleDefinition* kind) : Puzzle(kind) {}
};
