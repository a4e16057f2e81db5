// The sea board's work at every touch move of a voyage of 5 on a full 6 x 6 sea (the lights and
// the legal next kinds), and the refill in place after a chain of 7.

#include "BoardBenchStage.h"

#include "Board/Board.h"
#include "Board/Puzzle.h"
#include "Board/PuzzleFactory.h"
#include "Board/SeaBoard.h"
#include "Config/Config.h"
#include "Config/PuzzleDefinition.h"
#include "Config/SeaParameters.h"
#include "Rules/GameRuleset.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "base/Log.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using testsupport::BoardContent;

// Puts the piece on the board and also makes it a child at z 1; the refill benchmark later undoes
// that child link with removeFromParent.
Puzzle* NewPiece(SeaBoard& board, int column, int row, int puzzleId)
{
    Puzzle* piece = BoardBenchStage::Place(board, column, row, puzzleId);
    board.addChild(piece, 1);
    return piece;
}

// Runs `body` on a 6 x 6 sea of 23s and 28s with the ship in the corner, under a real view.
template <typename Body>
void OnSea(benchmark::State& state, Body body)
{
    // Logging is silenced for the whole run. The inner block ends before the sink is reset, so the
    // stage's destruction is silent too.
    engine::setLogSink([](const char*) {});
    {
        BoardBenchStage stage(state);
        if (stage.isValid())
        {
            GameRuleset* rules = stage.rules();
            // The limit and the ship's added group are set before the board is created from these
            // rules. A voyage of five stays under the limit of 8.
            rules->GetSeaParams()->miMaxChainLength = 8;
            PuzzleDefinition* ship = Config::GetInstance()->GetPuzzleDefinition(BoardContent::kShip);
            ship->AddConnectableGroup(BoardContent::kSeaGroup23);
            Board* made = Board::Create(nullptr, 3, rules);
            // Create returns the base type, so the cast checks that these arguments really gave a
            // sea board; any other result skips the benchmark with an error.
            auto* board = dynamic_cast<SeaBoard*>(made);
            if (board != nullptr)
            {
                board->retain();
                // Each of the six columns gets 12 slots, but only rows 0 to 5 are filled; rows 6
                // to 11 stay null. The grid must be sized before the ship and the pieces go in.
                board->mGrid.assign(6, std::vector<Puzzle*>(12, nullptr));
                board->CreateShip(0, 0);
                // The kind follows the cell: (1, 2) sums to 3 and gets a 28, while (1, 0) sums to
                // 1 and gets a 23. Without the ship's corner that makes eleven 28s and twenty-four
                // 23s.
                for (int column = 0; column < 6; ++column)
                    for (int row = 0; row < 6; ++row)
                        if (column != 0 || row != 0)
                            NewPiece(*board, column, row,
                                     (column + row) % 3 == 0 ? BoardContent::kSeaLine28 : BoardContent::kSeaLine23);
                body(*board);
                // The board is taken down and the pool emptied while the stage still exists, so
                // that nothing autoreleased here outlives the view.
                board->stopAllActions();
                board->removeFromParent();
                board->release();
                engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
            }
            else
                state.SkipWithError("no sea board");
        }
    }
    engine::setLogSink(nullptr);
}

// The ship and four 23s along the bottom row and up the fifth column.
void StartVoyageOfFive(SeaBoard& board)
{
    // Each step leads to a neighbouring cell, the last one diagonally from (2, 1) to (3, 2).
    board.mvPuzzleChain = {board.mpShip, board.GetPuzzle(1, 0), board.GetPuzzle(2, 0), board.GetPuzzle(2, 1),
                           board.GetPuzzle(3, 2)};
    for (Puzzle* piece : board.mvPuzzleChain)
        piece->SetSelectionState(Puzzle::kStateInChain);
}

// The chain is laid once, before the timed loop, so each iteration updates the lights for the same
// five pieces.
void BM_VoyageOfFiveUpdateHighlights(benchmark::State& state)
{
    OnSea(state, [&state](SeaBoard& board) {
        StartVoyageOfFive(board);
        for (auto _ : state)
            board.UpdateHighlights();
        state.counters["pieces"] = 36;
    });
}
BENCHMARK(BM_VoyageOfFiveUpdateHighlights)->Unit(benchmark::kMicrosecond);

void BM_VoyageOfFiveLegalPuzzles(benchmark::State& state)
{
    OnSea(state, [&state](SeaBoard& board) {
        StartVoyageOfFive(board);
        for (auto _ : state)
            benchmark::DoNotOptimize(board.GetAllLegalPuzzlesForChain(board.mvPuzzleChain));
    });
}
BENCHMARK(BM_VoyageOfFiveLegalPuzzles)->Unit(benchmark::kMicrosecond);

// Each iteration empties seven cells with the clock stopped and times FillBoard alone, which
// leaves the board ready to be emptied again.
void BM_FillBoardAfterSevenPieces(benchmark::State& state)
{
    OnSea(state, [&state](SeaBoard& board) {
        // Columns 1 to 4 lose their piece in row 5, and column 5 loses rows 3 to 5. No piece is
        // left above a gap, so none has to drop.
        const std::vector<std::pair<int, int>> cells = {{1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}, {5, 4}, {5, 3}};
        for (auto _ : state)
        {
            state.PauseTiming();
            std::vector<Puzzle*> chain;
            for (const auto& cell : cells)
            {
                // The slot is a reference into the grid, so setting it to null below empties the
                // cell itself, after its pointer has been saved in the chain.
                Puzzle*& slot = board.mGrid[static_cast<std::size_t>(cell.first)][static_cast<std::size_t>(cell.second)];
                slot->stopAllActions();
                slot->removeFromParent();
                chain.push_back(slot);
                slot = nullptr;
            }
            board.mvPuzzleChain = chain;
            // Seven new pieces, one for each emptied cell, are requested before the clock resumes,
            // which keeps this call out of the measured time.
            board.GetPuzzleFactory()->CreatePuzzles(7, BoardContent::kSeaLine23, false);
            state.ResumeTiming();
            benchmark::DoNotOptimize(board.FillBoard());
            state.PauseTiming();
            // The old pieces are released only after FillBoard, because mvPuzzleChain points at
            // them until then. Clearing the chain and the pool keeps one iteration's leftovers out
            // of the next.
            for (Puzzle* piece : chain)
                piece->release();
            board.mvPuzzleChain.clear();
            engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
            state.ResumeTiming();
        }
    });
}
// The factory logs every batch it makes; a fixed count keeps the log short.
BENCHMARK(BM_FillBoardAfterSevenPieces)->Unit(benchmark::kMicrosecond)->Iterations(2000);

} // namespace
