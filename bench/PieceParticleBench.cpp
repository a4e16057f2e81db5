// What each removed piece pays for its particles: a system made from the file's cached template,
// as a chain of a dozen pieces makes a dozen of them.

#include "BenchStage.h"

#include "Foundation/MRWParticle.h"
#include "UI/ParticleTemplateCache.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "platform/FileUtilsApple.h"

#include <benchmark/benchmark.h>

namespace {

void BM_PieceParticleFromTheCachedTemplate(benchmark::State& state)
{
    BenchStage stage(1024, 768, false);
    if (!stage.isValid())
    {
        state.SkipWithError("no GL context");
        return;
    }
    engine::FileUtilsApple::getInstance()->setBundlePath(KV2_RESOURCES_DIR);
    ParticleTemplateCache* cache = GetParticleTemplateCache();
    if (CreateCachedParticle(cache, "Particles/Earth.plist") == nullptr)
    {
        state.SkipWithError("no Earth.plist");
        return;
    }
    engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    for (auto _ : state)
    {
        MRWParticle* particle = CreateCachedParticle(cache, "Particles/Earth.plist");
        benchmark::DoNotOptimize(particle);
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    }
    DestroyParticleTemplateCache();
}
BENCHMARK(BM_PieceParticleFromTheCachedTemplate)->Unit(benchmark::kMicrosecond);

// The first piece of a kind on a board reads the file and makes the template.
void BM_PieceParticleFirstOfItsFile(benchmark::State& state)
{
    BenchStage stage(1024, 768, false);
    if (!stage.isValid())
    {
        state.SkipWithError("no GL context");
        return;
    }
    engine::FileUtilsApple::getInstance()->setBundlePath(KV2_RESOURCES_DIR);
    for (auto _ : state)
    {
        MRWParticle* particle = CreateCachedParticle(GetParticleTemplateCache(), "Particles/Earth.plist");
        benchmark::DoNotOptimize(particle);
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        state.PauseTiming();
        DestroyParticleTemplateCache();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PieceParticleFirstOfItsFile)->Unit(benchmark::kMicrosecond);

} // namespace
