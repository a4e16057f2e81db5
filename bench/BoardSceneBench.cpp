// Building and entering a board scene on the game's own content pack.

#include "support/DemoBoardStage.h"

#include <benchmark/benchmark.h>

namespace {

// One figure: create, initialise and enter a mine board of the first village.
void BM_CreateAndEnterMineBoardScene(benchmark::State& state)
{
    DemoBoardStage stage;
    if (!stage.isValid())
    {
        state.SkipWithError("no GL view");
        return;
    }
    for (auto _ : state)
    {
        BoardScene* scene = BoardScene::create(2, -1, stage.village());
        stage.show(scene);
        benchmark::DoNotOptimize(scene);
        state.PauseTiming();
        stage.show(engine::Scene::create());
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CreateAndEnterMineBoardScene)->Unit(benchmark::kMillisecond);

} // namespace
