// Frame cost of a particle system with 1,000 live particles: the simulation step, the quads it
// writes and their upload to the system's vertex buffer.
#include "base/Configuration.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/GPUInfo.h"
#include "scene/ParticleSystemQuad.h"

#include "BenchContext.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

using namespace engine;

namespace {


// Every slot alive for the whole run, moving, turning, growing and fading.
void fill(ParticleSystemQuad* system)
{
    system->setDuration(ParticleSystem::DURATION_INFINITY);
    system->setLife(1e6f);
    system->setEmissionRate(1e6f);
    system->setStartSize(4.0f);
    system->setEndSize(12.0f);
    system->setStartSpin(0.0f);
    system->setEndSpin(360.0f);
    system->setStartColor(Color4F(1, 1, 1, 1));
    system->setEndColor(Color4F(1, 0, 0, 0));
    system->setSpeed(40.0f);
    system->setSpeedVar(20.0f);
    system->setAngleVar(180.0f);
    system->setGravity(Vec2(0.0f, -10.0f));
    system->setRadialAccel(5.0f);
    system->setTangentialAccel(3.0f);
    system->update(1.0f);
}

void BM_UpdateOfAThousandLiveParticles(benchmark::State& state)
{
    BenchContext context(64, 64);
    if (!context.isValid())
    {
        state.SkipWithError("no GL context");
        return;
    }
    std::srand(1);
    Configuration::getInstance()->setGPUInfo(readGPUInfo());
    ParticleSystemQuad* system = ParticleSystemQuad::createWithTotalParticles(1000);
    system->retain();
    fill(system);
    for (auto _ : state)
        system->update(1.0f / 60.0f);
    state.counters["quads"] = static_cast<double>(system->getQuadCount());
    state.SetItemsProcessed(state.iterations() * system->getParticleCount());
    system->release();
    GLProgramStateCache::destroyInstance();
    GLProgramCache::destroyInstance();
    GL::invalidateStateCache();
}
BENCHMARK(BM_UpdateOfAThousandLiveParticles)->Unit(benchmark::kMicrosecond);

} // namespace
