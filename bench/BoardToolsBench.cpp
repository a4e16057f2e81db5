// The tools' target highlighting on a full 9 x 9 board, as after each pick, and the collection of
// the largest triangle that fits on it.

#include "BoardBenchStage.h"

#include "Board/AwaitingAction.h"
#include "Board/Board.h"
#include "Board/Puzzle.h"
#include "Config/EntityDefinition.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kSide = 9;

class BigGrid : public Board
{
public:
    int GetRowsCount() const override { return kSide; }
    int GetColumnsCount() const override { return kSide; }
    void ActualCollection(std::vector<Puzzle*>& pieces, int, bool) override { collected += pieces.size(); }
    void SpawnNewPuzzle(Puzzle*, float) override {}
    float FillBoard() override { return 0.0f; }
    void OnBoardBlocked() override {}
    std::size_t collected = 0;
};

// Runs `body` on a 9 x 9 board of wheat and carrots under a real view.
template <typename Body>
void OnBigBoard(benchmark::State& state, Body body)
{
    BoardBenchStage stage(state);
    if (!stage.isValid())
        return;
    BigGrid board;
    const auto kindAt = [](int column, int row) {
        return (column + row) % 3 == 0 ? testsupport::BoardContent::kCarrot : testsupport::BoardContent::kWheat;
    };
    if (stage.Fill(state, board, 1, kSide, kSide, kindAt))
        body(board);
    delete board.mpAwaitingAction;
    board.mpAwaitingAction = nullptr;
    board.mvSelectedPuzzles.clear();
    BoardBenchStage::Clear(board);
}

// Argument: the tool action id (61 the 3x3 group, 62 the triangle with two picks made).
void BM_PreparePuzzlesForCurrentToolAction(benchmark::State& state)
{
    OnBigBoard(state, [&state](BigGrid& board) {
        EntityEffect record;
        record.miKind = static_cast<int>(state.range(0));
        record.mfParameter1 = record.miKind == 61 ? 101.0f : 4.0f;
        board.mpAwaitingAction = AwaitingAction::Create(&record);
        if (record.miKind == 62)
            board.mvSelectedPuzzles = {board.GetPuzzle(2, 2), board.GetPuzzle(5, 4)};
        board.miSelectionsLeft = 1;
        for (auto _ : state)
            board.PreparePuzzlesForCurrentToolAction();
    });
}
BENCHMARK(BM_PreparePuzzlesForCurrentToolAction)->Arg(61)->Arg(62)->Unit(benchmark::kMicrosecond);

void BM_CollectPuzzlesInsideLargestTriangle(benchmark::State& state)
{
    OnBigBoard(state, [&state](BigGrid& board) {
        Puzzle* a = board.GetPuzzle(0, 0);
        Puzzle* b = board.GetPuzzle(kSide - 1, 0);
        Puzzle* c = board.GetPuzzle(0, kSide - 1);
        for (auto _ : state)
            benchmark::DoNotOptimize(board.CollectPuzzlesInsideTriangle(a, b, c));
        state.counters["pieces"] =
            static_cast<double>(board.collected) / static_cast<double>(state.iterations() > 0 ? state.iterations() : 1);
    });
}
BENCHMARK(BM_CollectPuzzlesInsideLargestTriangle)->Unit(benchmark::kMicrosecond);

} // namespace
