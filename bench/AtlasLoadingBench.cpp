#include "BenchStage.h"

#include "App/Loading.h"

#include "base/AutoreleasePool.h"
#include "base/Scheduler.h"
#include "director/Director.h"
#include "platform/FileUtilsApple.h"
#include "scene/SpriteFrameCache.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <thread>

namespace {

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct AtlasBenchWorld
{
    BenchStage stage{1024, 768, false};

    AtlasBenchWorld()
    {
        if (!stage.isValid())
            return;
        engine::FileUtilsApple::getInstance()->setBundlePath(KV2_RESOURCES_DIR);
        Loading::LoadGlobalAtlases();
    }
};

AtlasBenchWorld& world()
{
    static AtlasBenchWorld instance;
    return instance;
}

// One frame's main-thread work as far as the sheets go: the scheduler's step, which uploads
// one decoded picture and registers its frames, and the end of the frame's pool.
double frameCpuMs()
{
    const double start = threadCpuMs();
    engine::Director::getInstance()->getScheduler()->update(1.0f / 60.0f);
    engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    return threadCpuMs() - start;
}

// The game scenes' sheets loaded in the frame that enters the first game scene, as before.
void BM_GameSheetsInOneFrame(benchmark::State& state)
{
    if (!world().stage.isValid())
        return state.SkipWithError("no GL context");
    double worst = 0.0;
    for (auto _ : state)
    {
        const double start = threadCpuMs();
        Loading::LoadAdditionalAtlases();
        const double frame = threadCpuMs() - start;
        worst = std::max(worst, frame);
        state.SetIterationTime(frame / 1e3);
        state.PauseTiming();
        Loading::ReleaseAdditionalAtlases();
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        state.ResumeTiming();
    }
    state.counters["worst_frame_ms"] = worst;
}
BENCHMARK(BM_GameSheetsInOneFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The same sheets decoded on the loader thread while the clouds cover the screen: the time is
// the longest frame's main-thread CPU; frames come every 2 ms of wall time.
void BM_GameSheetsInTheBackground(benchmark::State& state)
{
    if (!world().stage.isValid())
        return state.SkipWithError("no GL context");
    double worst = 0.0;
    double total = 0.0;
    int frames = 0;
    for (auto _ : state)
    {
        double longest = 0.0;
        const double start = threadCpuMs();
        Loading::RequestAdditionalAtlases();
        longest = threadCpuMs() - start;
        while (!Loading::AreAdditionalAtlasesReady())
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            longest = std::max(longest, frameCpuMs());
            ++frames;
        }
        const double finish = threadCpuMs();
        Loading::LoadAdditionalAtlases();
        longest = std::max(longest, threadCpuMs() - finish);
        total += threadCpuMs() - start;
        worst = std::max(worst, longest);
        state.SetIterationTime(longest / 1e3);
        state.PauseTiming();
        Loading::ReleaseAdditionalAtlases();
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        state.ResumeTiming();
    }
    state.counters["worst_frame_ms"] = worst;
    state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
    state.counters["main_cpu_ms"] = total / static_cast<double>(state.iterations());
}
BENCHMARK(BM_GameSheetsInTheBackground)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The village's own pictures (its buildings and its map sheet), let go while a board ran,
// decoded again behind the fade back: the time is the longest frame's main-thread CPU.
void BM_VillageSheetsBackFromABoard(benchmark::State& state)
{
    if (!world().stage.isValid())
        return state.SkipWithError("no GL context");
    Loading::LoadAdditionalAtlases();
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    const char kVillageSheet[] = "Atlases/village_01.plist";
    double worst = 0.0;
    int framesTaken = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        Loading::ReleaseVillageAtlases();
        frames->removeSpriteFramesFromFile(kVillageSheet); // as the village's scene does when it goes
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        state.ResumeTiming();
        const double start = threadCpuMs();
        Loading::RequestVillageAtlases(kVillageSheet);
        double longest = threadCpuMs() - start;
        while (!Loading::AreVillageAtlasesReady())
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            longest = std::max(longest, frameCpuMs());
            ++framesTaken;
        }
        worst = std::max(worst, longest);
        state.SetIterationTime(longest / 1e3);
    }
    state.counters["worst_frame_ms"] = worst;
    state.counters["frames"] = static_cast<double>(framesTaken) / static_cast<double>(state.iterations());
    Loading::ReleaseAdditionalAtlases();
}
BENCHMARK(BM_VillageSheetsBackFromABoard)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
