#pragma once

#include <functional>

class Board;
class Puzzle;

// Which of the mine's lights reach which pieces, read off a board's grid. The mine board runs it
// whenever lights may have moved: after its first fill, a spawn, a restore or a gas change.
class MineLighting
{
public:
    // The piece in a cell, null for an empty one; columns and rows count from 0.
    using CellReader = std::function<Puzzle*(int column, int row)>;

    MineLighting(int columns, int rows, CellReader cells);
    // Reads the board's cells; the board must outlive this object.
    explicit MineLighting(const Board& board);

    // Every piece without a light of its own gets its list anew.
    void RecalculateLights() const;
    // The lights of the pieces in `piece`'s column and the two beside it that stand within 150
    // points of it vertically.
    void CollectNeighbourLights(Puzzle* piece) const;

private:
    int miColumns;
    int miRows;
    CellReader mCells;
};
