#pragma once

#include <vector>

class Board;
class Puzzle;
struct EntityEffect;

// A tool that waits for the player to pick its pieces on the board, then acts on them.
class AwaitingAction
{
public:
    // Null for a null record or an action id that picks no pieces.
    static AwaitingAction* Create(const EntityEffect* toolAction);
    // `IsSelectableWith`, then `IsValidTarget` only when that holds.
    static bool IsTargetAllowed(const AwaitingAction* action, Board* board, Puzzle* piece,
                                const std::vector<Puzzle*>& selectedPuzzles);

    // The board deletes every kind through this base.
    virtual ~AwaitingAction() = default;

    virtual int GetRequiredSelectionCount() const = 0;
    // Acts on the picks and answers the seconds its animation takes.
    virtual float Fire(Board* board, std::vector<Puzzle*>* selectedPuzzles) = 0;
    virtual void OnPuzzleSelected(Board* board, Puzzle* piece) = 0;
    // Seconds between the last pick and `Fire`.
    virtual float GetFireDelay() const = 0;
    // May the piece be picked next, given the picks so far.
    virtual bool IsSelectableWith(Puzzle* piece, const std::vector<Puzzle*>& selectedPuzzles) const = 0;
    // May the piece be picked at all.
    virtual bool IsValidTarget(Board* board, Puzzle* piece) const = 0;

    const EntityEffect* GetToolAction() const { return mpToolAction; }

protected:
    explicit AwaitingAction(const EntityEffect* toolAction) : mpToolAction(toolAction) {}
    // The action's first parameter.
    float GetParameter() const;
    // The icon of the scene's current tool at the piece, and the pick sound.
    static void ShowToolIcon(Board* board, Puzzle* piece);

private:
    const EntityEffect* mpToolAction; // the tool definition's
};
