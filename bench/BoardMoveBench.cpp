// One move of a board without obstacles through every state, and a chain drawn
// across a full 6 x 6 farm, re-highlighting the 36 pieces at every step.

#include "BoardBenchStage.h"

#include "Board/Board.h"
#include "Board/Puzzle.h"

#include "actions/ActionManager.h"
#include "base/Log.h"
#include "director/Director.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

class FarmGrid : public Board
{
public:
    void ActualCollection(std::vector<Puzzle*>&, int, bool) override {}
    void SpawnNewPuzzle(Puzzle*, float) override {}
    float FillBoard() override { return 0.0f; }
    void OnBoardBlocked() override {}
    bool Collect() override
    {
        mvCollectedChains.push_back(mvPuzzleChain);
        mvPuzzleChain.clear();
        return true;
    }
};

// Runs `body` on a 6 x 6 farm of wheat under a real view.
template <typename Body>
void OnFarm(benchmark::State& state, Body body)
{
    BoardBenchStage stage(state);
    if (!stage.isValid())
        return;
    FarmGrid board;
    board.mbInputEnabled = true;
    if (stage.Fill(state, board, 1, 6, 6, [](int, int) { return testsupport::BoardContent::kWheat; }))
        body(board);
    engine::setLogSink(nullptr);
    BoardBenchStage::Clear(board);
}

void BM_OneMoveThroughAllStates(benchmark::State& state)
{
    OnFarm(state, [&state](FarmGrid& board) {
        engine::ActionManager* actions = engine::Director::getInstance()->getActionManager();
        // Every change writes a line; the figure is of the states, not of the terminal.
        engine::setLogSink([](const char*) {});
        for (auto _ : state)
        {
            board.ChangeState(7);
            // Without a scene the end-of-move decision finishes the board.
            while (board.meState != 19)
            {
                // The board is in no running scene, so each new action starts paused.
                board.resume();
                actions->update(0.1f);
            }
        }
    });
}
BENCHMARK(BM_OneMoveThroughAllStates)->Unit(benchmark::kMicrosecond);

void BM_ExtendChainAcross36Pieces(benchmark::State& state)
{
    OnFarm(state, [&state](FarmGrid& board) {
        engine::setLogSink([](const char*) {});
        for (auto _ : state)
        {
            for (int row = 0; row < 6; ++row)
                benchmark::DoNotOptimize(board.ExtendChain(engine::Vec2(50.0f, 50.0f + 100.0f * static_cast<float>(row))));
            board.EndChain();
            board.mvCollectedChains.clear();
        }
        state.counters["pieces per step"] = 36;
    });
}
BENCHMARK(BM_ExtendChainAcross36Pieces)->Unit(benchmark::kMicrosecond);

} // namespace
