#pragma once

#include <cstdint>

class PuzzleDefinition;

using PUZZLE_ID = std::int32_t;

// What the board's event records carry of a piece, for the listeners that count and research
// pieces without knowing the board: its kind and the piece stacked with it.
class BoardPiece
{
public:
    virtual PuzzleDefinition* GetDefinition() const = 0;
    virtual PUZZLE_ID GetPuzzleId() const = 0;
    // The background piece stacked with this one; null without one.
    virtual BoardPiece* GetLinkedPiece() const = 0;

protected:
    ~BoardPiece() = default;
};
