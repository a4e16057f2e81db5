// The time bars on the game's own content pack: the farm's rebuild of its four season segments
// (one off-screen render each), the mine's rebuild for 95 mine moves, and one spent move on each
// bar.

#include "BoardScene/TimeFlowBar.h"

#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEventManager.h"
#include "UI/CustomShaderManager.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "director/Director.h"
#include "platform/ENEAGLView.h"
#include "platform/FileUtilsApple.h"
#include "renderer/Renderer.h"
#include "scene/Scene.h"
#include "scene/SpriteFrameCache.h"
#include "support/DirectorView.h"
#include "support/FrameDriver.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// The bar of the mode on a running scene, with everything it draws from.
class BarBench
{
public:
    explicit BarBench(int mode)
    {
        engine::FileUtils::destroyInstance();
        engine::FileUtilsApple::getInstance()->setBundlePath(KV2_RESOURCES_DIR);
        mpView = support::openDirectorView(1136, 640);
        if (mpView == nullptr)
            return;
        mDriver = std::make_unique<testsupport::FrameDriver>();
        MRWEventManager::Create();
        LocalisationManager::Create();
        CustomShaderManager::Create();
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/gui.plist");
        engine::Scene* scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        mDriver->step();
        mpBar = TimeFlowBar::Create(mode, 600.0f);
        scene->addChild(mpBar);
    }
    ~BarBench()
    {
        if (mpView == nullptr)
            return;
        engine::Director::getInstance()->purgeDirector();
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        CustomShaderManager::Destroy();
        LocalisationManager::Destroy();
        MRWEventManager::Destroy();
        mpView->release();
    }
    BarBench(const BarBench&) = delete;
    BarBench& operator=(const BarBench&) = delete;

    TimeFlowBar* bar() const { return mpBar; }
    // Drops the draws and actions the iterations queued.
    void settle()
    {
        engine::Director::getInstance()->getRenderer()->clean();
        mDriver->step();
    }

private:
    engine::ENEAGLView* mpView = nullptr;
    std::unique_ptr<testsupport::FrameDriver> mDriver;
    TimeFlowBar* mpBar = nullptr;
};

const std::vector<int> kSeasonLengths{8, 12, 16, 8};
const std::vector<int> kSeasons{1, 2, 3, 4};

void BM_FarmResetFourSeasons(benchmark::State& state)
{
    BarBench bench(1);
    if (bench.bar() == nullptr)
    {
        state.SkipWithError("no GL view");
        return;
    }
    for (auto _ : state)
    {
        bench.bar()->Reset(0, 44, 0, 0, 0, 4, kSeasonLengths, kSeasons, -1);
        state.PauseTiming();
        bench.settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FarmResetFourSeasons)->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_MineReset95(benchmark::State& state)
{
    BarBench bench(2);
    if (bench.bar() == nullptr)
    {
        state.SkipWithError("no GL view");
        return;
    }
    for (auto _ : state)
    {
        bench.bar()->Reset(0, 60, 95, 0, 0, 1, {20, 30, 10}, {1, 2, 3}, -1);
        state.PauseTiming();
        bench.settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MineReset95)->Iterations(500)->Unit(benchmark::kMicrosecond);

// One move spent, animated, then given back untimed so that the counters stay in the year.
void BM_SpendOneMove(benchmark::State& state)
{
    BarBench bench(static_cast<int>(state.range(0)));
    if (bench.bar() == nullptr)
    {
        state.SkipWithError("no GL view");
        return;
    }
    bench.bar()->Reset(0, 44, 95, 0, 10, 4, {8, 12, 16, 8}, {1, 2, 3, 4}, -1);
    int spent = 0;
    for (auto _ : state)
    {
        bench.bar()->SpendMoves(1, true);
        state.PauseTiming();
        bench.bar()->AddMoves(-1, 0.0f);
        // Now and then a frame, so that torn pages and finished actions go.
        if (++spent % 50 == 0)
            bench.settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SpendOneMove)->Arg(1)->Arg(2)->Arg(3)->ArgName("mode")->Iterations(2000)->Unit(benchmark::kMicrosecond);

} // namespace
