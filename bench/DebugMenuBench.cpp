// The board debug text, rebuilt after every board state change while the debug menu shows.

#include "BenchContext.h"

#include "Board/Board.h"
#include "Board/Puzzle.h"
#include "Board/PuzzleFactory.h"
#include "BoardScene/BoardScene.h"
#include "Config/ChestDefinition.h"
#include "Config/Config.h"
#include "Debug/DebugMenu.h"
#include "Foundation/MRWEventManager.h"

#include "base/Configuration.h"
#include "director/Director.h"
#include "renderer/GPUInfo.h"
#include "support/RunningScene.h"
#include "support/tutorial/TutorialHarness.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// A piece that carries only its id, as the debug text reads nothing else.
struct BarePiece : Puzzle
{
    explicit BarePiece(int id) : Puzzle(nullptr) { miPuzzleId = id; }
};

// A board of any size that plays nothing.
class GridBoard : public Board
{
public:
    int GetRowsCount() const override { return 9; }
    int GetColumnsCount() const override { return 7; }
    void ActualCollection(std::vector<Puzzle*>&, int, bool) override {}
    void SpawnNewPuzzle(Puzzle*, float) override {}
    float FillBoard() override { return 0.0f; }
    void OnBoardBlocked() override {}
};

// The factory listens on the hub: one for the bench when none runs.
struct Hub
{
    bool mbOwned = MRWEventManager::GetInstance() == nullptr;
    Hub()
    {
        if (mbOwned)
            MRWEventManager::Create();
    }
    ~Hub()
    {
        if (mbOwned)
            MRWEventManager::Destroy();
    }
};

// A 7 x 9 board, full but for one cell, with a chest and a queue of 20. The bench owns the
// pieces and the factory, so the board and the factory forget them first.
struct BoardBench
{
    Hub hub;
    GridBoard board;
    PuzzleFactory factory;
    ChestDefinition chest{14};
    std::vector<std::unique_ptr<Puzzle>> pieces;

    BoardBench()
    {
        board.mGrid.assign(7, std::vector<Puzzle*>(18));
        for (int column = 0; column < 7; ++column)
        {
            for (int row = 0; row < 9; ++row)
            {
                if (column == 3 && row == 4)
                    continue;
                pieces.push_back(std::make_unique<BarePiece>(100 + (column * 9 + row) % 37));
                board.mGrid[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)] = pieces.back().get();
            }
        }
        for (int i = 0; i < 20; ++i)
        {
            pieces.push_back(std::make_unique<BarePiece>(200 + i));
            factory.mdSpawnedPuzzles.push_back(pieces.back().get());
        }
        factory.miSpawningMode = 2;
        factory.miTargetSpawning = 36;
        board.mpMapTreasure = &chest;
        board.mpPuzzleFactory = &factory;
    }
    ~BoardBench()
    {
        board.mGrid.clear();
        board.mpPuzzleFactory = nullptr;
        factory.mdSpawnedPuzzles.clear();
    }
};

void BM_BuildBoardDebugText(benchmark::State& state)
{
    BoardBench bench;
    for (auto _ : state)
        benchmark::DoNotOptimize(DebugMenu::BuildBoardDebugText(bench.board));
}
BENCHMARK(BM_BuildBoardDebugText);

// The whole refresh over a running board scene: the text and the item's string. With
// argument 1 the text changes every time, as the board's pieces do, and the system-font label
// renders it again to take its new size; with 0 the board stays as it was.
void BM_RefreshBoardDebugInfo(benchmark::State& state)
{
    const bool changing = state.range(0) != 0;
    BenchContext context(1024, 768);
    if (!context.isValid())
    {
        state.SkipWithError("no GL context");
        return;
    }
    // Without the GPU's limits every texture would be refused and the label never drawn.
    engine::Configuration::getInstance()->setGPUInfo(engine::readGPUInfo());
    engine::Director::createInstance();
    Config::Create();
    {
        BoardBench bench;
        BoardScene* scene = support::createBoardScene(nullptr, 1);
        support::sceneState(scene).board = &bench.board;
        DebugMenu::GetInstance()->AttachToScene(scene);
        support::runScene(scene);
        int spawningMode = 0;
        for (auto _ : state)
        {
            if (changing)
                bench.factory.miSpawningMode = spawningMode++ & 1;
            DebugMenu::GetInstance()->refreshBoardDebugInfo();
        }
        DebugMenu::Destroy();
        engine::Director::getInstance()->purgeDirector();
        support::drainAutoreleasePool();
    }
    Config::Destroy();
}
BENCHMARK(BM_RefreshBoardDebugInfo)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
