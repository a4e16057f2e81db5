/*
 * Rebuilds, for the pieces that give no light themselves, the list of lights that reach them. The
 * grid is read through a callable, so the work needs no board of its own. RecalculateLights
 * empties a piece's list and then has CollectNeighbourLights fill it from the three nearest
 * columns.
 */
#include "Board/MineLighting.h"

#include "Board/Board.h"
#include "Board/Puzzle.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr float kLightReachY = 150.0f;

} // namespace

MineLighting::MineLighting(int columns, int rows, CellReader cells)
    : miColumns(columns), miRows(rows), mCells(std::move(cells))
{
}

MineLighting::MineLighting(const Board& board)
    : MineLighting(board.GetColumnsCount(), board.GetRowsCount(),
                   [&board](int column, int row) { return board.GetPuzzle(column, row); })
{
}

void MineLighting::RecalculateLights() const
{
    for (int column = 0; column < miColumns; ++column)
        for (int row = 0; row < miRows; ++row)
        {
            Puzzle* piece = mCells(column, row);
            if (piece == nullptr || piece->mpLight != nullptr)
                continue;
            // Cleared first, or a light that has moved out of reach would stay in the list.
            piece->ClearLights();
            CollectNeighbourLights(piece);
        }
}

void MineLighting::CollectNeighbourLights(Puzzle* piece) const
{
    const float y = piece->getPosition().y;
    // Clamped to the grid: in column 0 the range is 0 to 1.
    const int first = std::max(piece->miColumn - 1, 0);
    const int last = std::min(piece->miColumn + 1, miColumns - 1);
    for (int column = first; column <= last; ++column)
        for (int row = 0; row < miRows; ++row)
        {
            Puzzle* other = mCells(column, row);
            if (other == nullptr || other == piece || other->mpLight == nullptr)
                continue;
            if (std::fabs(other->getPosition().y - y) <= kLightReachY)
                piece->AddLight(other->mpLight.get());
        }
}
