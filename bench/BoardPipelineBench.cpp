// The steps after a move on a board without obstacles (6 x 6 and 9 x 9), the changers step with
// 20 changers on 9 x 9, and the eight-neighbour query the changers and tools share.

#include "BoardBenchStage.h"

#include "Board/Board.h"
#include "Board/Puzzle.h"
#include "Config/Config.h"
#include "Config/PuzzleDefinition.h"

#include "actions/ActionManager.h"
#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "base/Log.h"
#include "director/Director.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kWheat = testsupport::BoardContent::kWheat;
// OnField adds this id to the piece table as a copy of the pack's row 251, and Put can place the
// kind only once that table is loaded.
constexpr int kSpreader = 246;

// A square board that never collects, spawns or refills, so a run neither drains it nor adds to it
// through those calls. The constructor only stores the size: OnField must assign mGrid before Fill
// or Put, which index it unchecked.
class Field : public Board
{
public:
    explicit Field(int size) : miSize(size) {}
    int GetRowsCount() const override { return miSize; }
    int GetColumnsCount() const override { return miSize; }
    void ActualCollection(std::vector<Puzzle*>&, int, bool) override {}
    void SpawnNewPuzzle(Puzzle*, float) override {}
    float FillBoard() override { return 0.0f; }
    void OnBoardBlocked() override {}
    // The figure is of the steps, not of the snapshot the end of the board takes.
    void TakeSnapshot() override {}

    // Replaces whatever the cell holds. A piece has two owners here, the field as its parent and
    // the grid, so the old one is detached and then released. Gives null when no piece can be
    // made.
    Puzzle* Put(int column, int row, int puzzleId)
    {
        // A reference into mGrid, not a copy of the pointer: after Place the same name reads the
        // new piece.
        Puzzle*& cell = mGrid[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)];
        if (cell != nullptr)
        {
            cell->removeFromParent();
            cell->release();
        }
        if (BoardBenchStage::Place(*this, column, row, puzzleId) == nullptr)
            return nullptr;
        cell->meBoardMode = 1;
        addChild(cell);
        return cell;
    }
    // Fills rows 0 to miSize - 1 only. The upper half of each column stays null, and the first
    // piece that fails ends the fill.
    bool Fill(int puzzleId)
    {
        for (int column = 0; column < miSize; ++column)
            for (int row = 0; row < miSize; ++row)
                if (Put(column, row, puzzleId) == nullptr)
                    return false;
        return true;
    }
    // Leaves the field empty but usable, so Fill can run again on the same grid. Actions are
    // removed first, while the children are still attached and can be listed. Then the grid drops
    // its references and the parent its own.
    void Clear()
    {
        engine::ActionManager* actions = engine::Director::getInstance()->getActionManager();
        for (engine::Node* child : getChildren())
            actions->removeAllActionsFromTarget(child);
        stopAllActions();
        for (auto& column : mGrid)
            for (Puzzle*& piece : column)
                if (piece != nullptr)
                {
                    piece->release();
                    piece = nullptr;
                }
        removeAllChildren();
        // The list holds plain pointers to the pieces just released, so it must not outlive them.
        mvTurnObstacles.clear();
        // The benchmarks step the action manager by hand instead of running frames, so
        // autoreleased objects are let go here rather than piling up.
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    }

private:
    int miSize;
};

// Runs `body` on a size x size farm field of wheat under a real view.
template <typename Body>
void OnField(benchmark::State& state, int size, Body body)
{
    testsupport::BoardContent::Options options;
    std::string pieces = testsupport::BoardContent::Tables()["Config/puzzle_def.csv"];
    pieces += testsupport::BoardContent::CopyPieceRow(pieces, 251, kSpreader) + "\r\n";
    // The table must be complete before the stage is built, because the stage takes its content
    // from these options.
    options.files["Config/puzzle_def.csv"] = pieces;
    BoardBenchStage stage(state, options);
    if (!stage.isValid())
        return;
    // Wheat stands for the plants the spreaders take.
    Config::GetInstance()->GetPuzzleDefinition(kWheat)->miClass = 3;
    // Keeps log output out of the timings. It is set after the early return, so each path that
    // installs this sink also reaches the reset at the end.
    engine::setLogSink([](const char*) {});
    {
        // The inner block destroys the field while the log is still silenced and the stage that
        // lends it the rules is alive.
        Field field(size);
        field.meBoardMode = 1;
        field.mpGameRuleset = stage.rules();
        // Columns are twice as high as the visible board: for size 9 each has 18 cells, rows 0 to
        // 8 filled and 9 to 17 null.
        field.mGrid.assign(static_cast<std::size_t>(size),
                           std::vector<Puzzle*>(static_cast<std::size_t>(2 * size), nullptr));
        if (field.Fill(kWheat))
            body(field);
        else
            state.SkipWithError("no piece");
        // Needed after a failed fill too, since the grid still holds the pieces placed before the
        // failure.
        field.Clear();
    }
    engine::setLogSink(nullptr);
}

void BM_StepsAfterAMoveWithoutObstacles(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(0));
    OnField(state, size, [&state](Field& field) {
        engine::ActionManager* actions = engine::Director::getInstance()->getActionManager();
        for (auto _ : state)
        {
            // Discoveries, obstacles, gas, shuffle, the move's cleanup; without a scene the
            // end-of-move decision finishes the board.
            field.ChangeState(8);
            while (field.meState != 19)
            {
                // Outside a running scene new actions start paused. Without a resume before each
                // update the delayed state changes would never come and the loop would not end.
                field.resume();
                actions->update(0.1f);
            }
        }
        state.counters["cells"] = static_cast<double>(field.GetColumnsCount() * field.GetRowsCount());
    });
}
BENCHMARK(BM_StepsAfterAMoveWithoutObstacles)->Arg(6)->Arg(9)->Unit(benchmark::kMicrosecond);

void BM_ChangersStepWith20Spreaders(benchmark::State& state)
{
    OnField(state, 9, [&state](Field& field) {
        for (auto _ : state)
        {
            state.PauseTiming();
            // Also empties mvTurnObstacles, so each iteration has 20 changers and not 20 more than
            // the last.
            field.Clear();
            field.Fill(kWheat);
            // Every fourth cell, so that each finds plants about it.
            for (int i = 0; i < 20; ++i)
            {
                // Counts cells column by column: i = 2 gives cell 8, column 0 row 8; i = 3 gives
                // 12, column 1 row 3; i = 19 gives 76, column 8 row 4. No cell repeats, so 61 of
                // the 81 stay wheat.
                Puzzle* spreader = field.Put((i * 4) / 9, (i * 4) % 9, kSpreader);
                spreader->SetObstacleActive(true);
                spreader->SetObstacleCounter(1);
                field.mvTurnObstacles.push_back(spreader);
            }
            // Reseeded in each iteration, so draws from std::rand repeat and the iterations stay
            // comparable.
            std::srand(7);
            state.ResumeTiming();
            field.UpdateObstacles_Changers();
        }
        state.counters["changers"] = 20;
    });
}
BENCHMARK(BM_ChangersStepWith20Spreaders)->Unit(benchmark::kMicrosecond);

void BM_GetNeighbourSet(benchmark::State& state)
{
    OnField(state, 9, [&state](Field& field) {
        // The two extremes of the query: the centre has eight cells about it, the corner three.
        // Nothing replaces pieces in the loop, so both pointers stay valid.
        const Puzzle* centre = field.GetPuzzle(4, 4);
        const Puzzle* corner = field.GetPuzzle(0, 0);
        for (auto _ : state)
        {
            benchmark::DoNotOptimize(field.GetNeighbourSet(centre, true, true));
            benchmark::DoNotOptimize(field.GetNeighbourSet(corner, false, false));
        }
        state.counters["calls per iteration"] = 2;
    });
}
BENCHMARK(BM_GetNeighbourSet);

} // namespace
