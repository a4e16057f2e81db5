#pragma once

#include <cstdint>
#include <vector>

struct ChestDefinition;
struct CollectionDefinition;
class GameRuleset;
class Puzzle;
class PuzzleFactory;
class TreasureDefinition;

// A puzzle board. Only what others read is declared so far: the grid, the treasure records of
// the board and its piece factory; the board logic fills in the rest.
class Board
{
public:
    virtual ~Board() = default;

    // Cells [column][row], row 0 at the bottom; a cell may be empty.
    std::vector<std::vector<Puzzle*>> mvPuzzles;
    ChestDefinition* mpChestDefinition = nullptr;
    TreasureDefinition* mpTreasureDefinition = nullptr;
    CollectionDefinition* mpCollectionDefinition = nullptr;
    PuzzleFactory* mpPuzzleFactory = nullptr;
    // The rules the board is played under; not owned.
    GameRuleset* mpGameRuleset = nullptr;

    virtual std::int32_t GetColumnsCount() const { return static_cast<std::int32_t>(mvPuzzles.size()); }
    virtual std::int32_t GetRowsCount() const
    {
        return mvPuzzles.empty() ? 0 : static_cast<std::int32_t>(mvPuzzles.front().size());
    }
    // Null for an empty cell or one outside the grid.
    Puzzle* GetPuzzle(std::int32_t column, std::int32_t row) const
    {
        if (column < 0 || row < 0 || column >= GetColumnsCount() || row >= GetRowsCount())
            return nullptr;
        return mvPuzzles[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)];
    }
    PuzzleFactory* GetPuzzleFactory() const { return mpPuzzleFactory; }
};
