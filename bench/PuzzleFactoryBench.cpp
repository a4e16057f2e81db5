// The piece factory: a first fill of a 6 x 6 farm under the kind limits, and the reweighting
// that every season change and map switch runs.

#include "Board/Board.h"
#include "Board/Puzzle.h"
#include "Board/PuzzleFactory.h"
#include "Config/PuzzleDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/MRWEventManager.h"
#include "Rules/GameRuleset.h"

#include "BoardBenchStage.h"
#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "director/Director.h"
#include "platform/ENEAGLView.h"
#include "support/DirectorView.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// A farm of the base behaviour: maps, the immovable kind and cooldowns are all counted on it.
class FarmGrid : public Board
{
public:
    void ActualCollection(std::vector<Puzzle*>&, int, bool) override {}
    void SpawnNewPuzzle(Puzzle*, float) override {}
    float FillBoard() override { return 0.0f; }
    void OnBoardBlocked() override {}
};

void BM_CreatePuzzlesFirstFill(benchmark::State& state)
{
    // The stage brings the pieces' counter animation, which every new piece plays.
    BoardBenchStage stage(state);
    if (!stage.isValid())
        return;
    {
        GameRuleset* rules = stage.rules();
        FarmGrid board;
        board.meBoardMode = 1;
        board.mGrid.assign(6, std::vector<Puzzle*>(12, nullptr));
        board.mmPuzzleCooldownMap[2] = 1;
        PuzzleFactory factory;
        factory.Init(1, rules);
        factory.SetBoard(&board);
        for (auto _ : state)
        {
            benchmark::DoNotOptimize(factory.CreatePuzzles(36, 0, false));
            state.PauseTiming();
            for (Puzzle* piece : factory.mdSpawnedPuzzles)
                piece->release();
            factory.mdSpawnedPuzzles.clear();
            factory.SetMapEnabled(true, true);
            engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_CreatePuzzlesFirstFill)->Unit(benchmark::kMicrosecond);

void BM_NormalizeProbabilities40Kinds(benchmark::State& state)
{
    MRWEventManager::Create();
    std::vector<std::unique_ptr<PuzzleDefinition>> kinds;
    auto factory = std::make_unique<PuzzleFactory>();
    for (int i = 0; i < 40; ++i)
    {
        auto kind = std::make_unique<PuzzleDefinition>();
        kind->miID = i < 3 ? 85 + i : 200 + i; // a few maps among them
        kind->mafSeasonSpawnWeights = {0.1f * static_cast<float>(i % 7), 0.2f, 0.3f, 0.4f};
        factory->mmPuzzleDefinitions[kind->miID] = kind.get();
        kinds.push_back(std::move(kind));
    }
    factory->mbMapEnabled = false;
    for (auto _ : state)
    {
        factory->NormalizeProbabilities();
        benchmark::DoNotOptimize(kinds.back()->mfCurrentSpawnWeight);
    }
    factory.reset();
    MRWEventManager::Destroy();
}
BENCHMARK(BM_NormalizeProbabilities40Kinds);

} // namespace
