#pragma once

#include <vector>

class Board;
class Puzzle;

// A tool in progress: it gathers its targets on the board, then acts on them.
class AwaitingAction
{
public:
    virtual ~AwaitingAction() = default;

    // Seconds to wait before Run.
    virtual float GetLeadInTime() const = 0;
    // Performs the tool and answers its duration in seconds.
    virtual float Run(Board* board, const std::vector<Puzzle*>& targets) = 0;
    virtual void SelectPuzzle(Board* board, Puzzle* piece) = 0;
    // Whether the piece may be the next target, given those chosen so far.
    virtual bool AcceptsTarget(Board* board, Puzzle* piece, const std::vector<Puzzle*>& chosen) const = 0;
};
