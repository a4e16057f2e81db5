// The legal-move search on a full 6 x 6 board of one kind and on the worst blocked board (every
// chain one piece short), and the shuffle of 36 pieces.

#include "BoardBenchStage.h"

#include "Board/Board.h"
#include "Board/Puzzle.h"
#include "Config/Config.h"
#include "Config/PuzzleDefinition.h"

#include "base/Log.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

namespace {

using testsupport::BoardContent;

class FarmGrid : public Board
{
public:
    void ActualCollection(std::vector<Puzzle*>&, int, bool) override {}
    void SpawnNewPuzzle(Puzzle*, float) override {}
    float FillBoard() override { return 0.0f; }
    void OnBoardBlocked() override {}
};

// Runs `body` on a 6 x 6 farm whose cell kinds `kindOf` gives, under a real view.
template <typename Body>
void OnFarm(benchmark::State& state, const std::function<int(int, int)>& kindOf, Body body)
{
    BoardBenchStage stage(state);
    if (!stage.isValid())
        return;
    engine::setLogSink([](const char*) {});
    FarmGrid board;
    if (stage.Fill(state, board, 1, 6, 6, kindOf, true))
        body(board);
    BoardBenchStage::Clear(board);
    board.removeAllChildren();
    engine::setLogSink(nullptr);
}

void BM_HasLegalMoveOneKindLength5(benchmark::State& state)
{
    OnFarm(state, [](int, int) { return BoardContent::kWheat; }, [&state](FarmGrid& board) {
        Config::GetInstance()->GetPuzzleDefinition(BoardContent::kWheat)->SetMinChainLength(5);
        for (auto _ : state)
            benchmark::DoNotOptimize(board.HasLegalMove());
    });
}
BENCHMARK(BM_HasLegalMoveOneKindLength5)->Unit(benchmark::kMicrosecond);

void BM_HasLegalMoveEveryChainOneShort(benchmark::State& state)
{
    // Pairs of a kind side by side, no two pairs of a kind touching, the pack's minimum of 3.
    const int kinds[5] = {BoardContent::kWheat, BoardContent::kCarrot, BoardContent::kIron, BoardContent::kSeaLine23,
                          BoardContent::kSeaLine28};
    OnFarm(state, [&kinds](int column, int row) { return kinds[(column / 2 + 2 * row) % 5]; },
           [&state](FarmGrid& board) {
               bool legal = true;
               for (auto _ : state)
                   benchmark::DoNotOptimize(legal = board.HasLegalMove());
               if (legal)
                   state.SkipWithError("the board is not blocked");
           });
}
BENCHMARK(BM_HasLegalMoveEveryChainOneShort)->Unit(benchmark::kMicrosecond);

void BM_HasLegalMoveOneKindUnreachableLength(benchmark::State& state)
{
    // One more than the pieces on the board: the bound answers at once.
    OnFarm(state, [](int, int) { return BoardContent::kWheat; }, [&state](FarmGrid& board) {
        Config::GetInstance()->GetPuzzleDefinition(BoardContent::kWheat)->SetMinChainLength(37);
        for (auto _ : state)
            benchmark::DoNotOptimize(board.HasLegalMove());
    });
}
BENCHMARK(BM_HasLegalMoveOneKindUnreachableLength)->Unit(benchmark::kMicrosecond);

void BM_Shuffle36Pieces(benchmark::State& state)
{
    OnFarm(state, [](int column, int row) { return (column + row) % 2 == 0 ? BoardContent::kWheat : BoardContent::kCarrot; },
           [&state](FarmGrid& board) {
               for (auto _ : state)
               {
                   board.Shuffle(engine::Vec2(300.0f, 350.0f), {});
                   state.PauseTiming();
                   board.stopAllActions();
                   for (auto& column : board.mGrid)
                       for (Puzzle* piece : column)
                           if (piece != nullptr)
                               piece->stopAllActions();
                   state.ResumeTiming();
               }
               state.counters["pieces"] = 36;
           });
}
BENCHMARK(BM_Shuffle36Pieces)->Unit(benchmark::kMicrosecond);

} // namespace
