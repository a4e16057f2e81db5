/*
 * Places, spawns, removes and collects pieces on a Board passed in by the caller, keeping the grid
 * and the board's side lists in step. Spawning takes pieces from the factory's queue, writes them
 * into the cells above the visible rows and hands them to placement, which positions them and
 * records morphers and background pieces. Removal works the other way: it clears the cell and the
 * lists first and starts the piece's removal last. Cells hold counted references, so a piece that
 * leaves the grid passes its reference on instead of dropping it.
 */
#include "Board/BoardFillSeams.h"

#include "Board/Board.h"
#include "Board/Puzzle.h"
#include "Board/PuzzleFactory.h"
#include "Config/PuzzleDefinition.h"
#include "Foundation/AudioManager.h"

#include "core/Log.h"
#include "core/Macros.h"

#include <algorithm>

namespace BoardFillSeams {

void PlacePuzzle(Board& board, Puzzle* piece, int column, int row)
{
    // Position and cell indices are set together. RemovePuzzle later uses miColumn to pick the
    // column it searches, so a stale value would leave the piece in the grid.
    piece->setPosition(board.GetCellPosition(column, row));
    piece->miColumn = column;
    piece->miRow = row;
    if (piece->getParent() == nullptr)
        board.addChild(piece);
    const PuzzleDefinition* kind = piece->GetDefinition();
    if (kind != nullptr && kind->IsPuzzleIdIn254To262())
        RecordMorpher(board, piece);
    // A background piece is recognised through the piece in front of it, so the front piece must
    // already be in the grid and linked to this one. Otherwise the piece is placed but not listed.
    const Puzzle* front = board.GetPuzzle(column, row);
    if (piece->GetPuzzleId() == 263 && front != nullptr && front->mpLinkedPuzzle == piece
        && std::find(board.mvBackgroundPuzzles.begin(), board.mvBackgroundPuzzles.end(), piece)
               == board.mvBackgroundPuzzles.end())
        board.mvBackgroundPuzzles.push_back(piece);
}

void RecordMorpher(Board& board, Puzzle* piece)
{
    board.mbHasMorphers = true;
    // Placing the same piece twice must not list it twice, hence the search before the push.
    if (std::find(board.mvMorphers.begin(), board.mvMorphers.end(), piece) == board.mvMorphers.end())
        board.mvMorphers.push_back(piece);
    AudioManager* audio = AudioManager::GetInstance();
    const int sound = piece->GetDefinition() != nullptr ? piece->GetDefinition()->GetLoopingSoundId() : 0;
    // Sound 0 means the kind has no loop. The playing check lets several morphers with the same
    // sound share one loop.
    if (audio != nullptr && sound != 0 && !audio->IsSoundPlaying(sound))
        audio->PlaySound(sound, true, 0.0f, 1.0f);
}

void SpawnPuzzlesAtTopOfColumn(Board& board, int count, int column)
{
    PuzzleFactory* factory = board.GetPuzzleFactory();
    if (static_cast<int>(factory->mdSpawnedPuzzles.size()) < count)
    {
        engine::log("Board::SpawnPuzzlesAtTopOfColumn need :%i have: %lu", count,
                    static_cast<unsigned long>(factory->mdSpawnedPuzzles.size()));
        ENGINE_ASSERT(0 && "asking for more puzzles than have been spawned");
    }
    const int rows = board.GetRowsCount();
    std::vector<Puzzle*>& cells = board.mGrid[static_cast<std::size_t>(column)];
    // The column gets room for two boards' height: the visible rows and as many above them. With 6
    // rows the new pieces go to indices 6, 7 and so on, which leaves room for at most 6 of them.
    if (cells.size() < static_cast<std::size_t>(2 * rows))
        cells.resize(static_cast<std::size_t>(2 * rows), nullptr);
    for (int i = 0; i < count; ++i)
    {
        Puzzle* piece = factory->PopSpawnedPuzzle(column);
        ENGINE_ASSERT(piece != nullptr);
        // The cell is filled before PlacePuzzle runs, because that function looks up the cell's
        // occupant.
        cells[static_cast<std::size_t>(rows + i)] = piece;
        PlacePuzzle(board, piece, column, rows + i);
        board.SpawnNewPuzzle(piece, 0.45f);
    }
}

void RemovePuzzle(Board& board, Puzzle* piece, float delay, bool special)
{
    if (piece == nullptr)
        return;
    bool held = false;
    if (piece->miColumn >= 0 && piece->miColumn < static_cast<int>(board.mGrid.size()))
    {
        std::vector<Puzzle*>& cells = board.mGrid[static_cast<std::size_t>(piece->miColumn)];
        // The column is searched by pointer and miRow is not consulted, so a piece is found even
        // if its row index no longer matches its cell.
        for (Puzzle*& cell : cells)
            if (cell == piece)
            {
                cell = nullptr;
                held = true;
            }
    }
    board.mvBackgroundPuzzles.erase(std::remove(board.mvBackgroundPuzzles.begin(), board.mvBackgroundPuzzles.end(), piece),
                                    board.mvBackgroundPuzzles.end());
    board.mvMorphers.erase(std::remove(board.mvMorphers.begin(), board.mvMorphers.end(), piece), board.mvMorphers.end());
    // The removal's reference: the cell's, or a new one for a piece no cell held.
    if (!held)
        piece->retain();
    board.mvPuzzlesToRemove.push_back(piece);
    piece->RemoveFromBoard(delay, 0.2f, Puzzle::kRemoveShrink, false, special, true, 0);
}

void CollectAllOrdinaryPuzzles(Board& board)
{
    std::vector<Puzzle*> pieces;
    for (int column = 0; column < board.GetColumnsCount(); ++column)
        for (int row = 0; row < board.GetRowsCount(); ++row)
        {
            Puzzle* piece = board.GetPuzzle(column, row);
            const PuzzleDefinition* kind = piece != nullptr ? piece->GetDefinition() : nullptr;
            // Empty cells and pieces without a definition both arrive here as a null kind and are
            // skipped too.
            if (kind == nullptr || kind->IsMap() || kind->IsChest() || kind->IsPuzzleId38() || kind->IsPuzzleIdIn254To262())
                continue;
            pieces.push_back(piece);
        }
    board.ActualCollection(pieces, 0, false);
}

} // namespace BoardFillSeams
