#pragma once

#include <cstdint>

// One piece on a board. Only its kind is declared so far; the board's pieces fill in the rest.
class Puzzle
{
public:
    explicit Puzzle(std::int32_t puzzleId) : miPuzzleId(puzzleId) {}
    virtual ~Puzzle() = default;

    // The id of the piece's definition.
    std::int32_t GetPuzzleId() const { return miPuzzleId; }

private:
    std::int32_t miPuzzleId;
};
