#pragma once

#include "Board/Board.h"
#include "Board/PuzzleIds.h"

#include <map>
#include <vector>

// The board of the farm fields (mode 1): its grid size comes from the ruleset's farm record,
// pieces fall straight down into gaps, and immovable pieces (263) lie under ordinary pieces
// instead of standing in a cell by themselves.
class FarmBoard : public Board
{
public:
    static constexpr int kImmovableId = PuzzleIds::kImmovable;
    static constexpr int kTagFall = 118;
    static constexpr int kTagBackgroundWiggle = 111;
    static constexpr float kFallSeconds = 0.45f;

    ~FarmBoard() override;

    // Turns the pieces of one family into the active kinds of the same level of another.
    void ReplacePuzzlesOfGroup(int family, int targetFamily) override;
    // The first fill, then the immovables drawn for it go under its pieces.
    void StartFillBoard() override;
    int GetRowsCount() const override;
    int GetColumnsCount() const override;
    void ActualCollection(std::vector<Puzzle*>& pieces, int movesUsed, bool byChain) override;
    std::vector<Puzzle*> GetBackgroundPuzzlesOfId(int puzzleId) const override;
    bool HasBackgroundPuzzleOfId(int puzzleId) const override;
    void OnPuzzleSelected(Puzzle* piece) override;
    void SpawnNewPuzzle(Puzzle* piece, float seconds) override;
    float FillBoard() override;
    void OnBoardBlocked() override;
    std::vector<Puzzle*> CreatePuzzlesForColumns(const std::map<int, int>& counts, int forcedPuzzleId,
                                                 bool resultOfLongChain) override;
    std::vector<Puzzle*> CreatePuzzles(int count, int forcedPuzzleId, bool resultOfLongChain) override;
    float ProcessBackgroundPuzzle(Puzzle* background, Puzzle* front, float delay) override;
    void PrepareBackgroundPuzzleForRemoval(Puzzle* background) override;

    // Cells holding an immovable piece, in front or behind, plus the pending ones.
    unsigned GetImmovablePuzzlesCount() const;
    void MovePooledImmovablesToPending();
    // Answers the seconds the placement takes.
    float PlacePendingBackgroundPuzzles(float delay);

    // Immovable pieces taken out of the factory's queue, waiting to go under a piece of the grid;
    // each holds the reference the queue held.
    std::vector<Puzzle*> mvPendingBackgroundPuzzles;
    int miMovesMade = 0;

private:
    // Whether `background` lies under the piece of its cell.
    bool IsBackgroundOfItsCell(const Puzzle* background) const;
};
