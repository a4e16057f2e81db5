// Frame cost of a particle system with 1,000 live particles: the simulation step, the quads it
// writes and their upload to the system's vertex buffer.
#include "core/Configuration.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"
#include "scene/ParticleSystemQuad.h"

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

using namespace engine;

namespace {

// An offscreen ES 2.0 context for the whole run.
class Context
{
public:
    Context()
    {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        SDL_Init(SDL_INIT_VIDEO);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        _window = SDL_CreateWindow("bench", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        _context = _window != nullptr ? SDL_GL_CreateContext(_window) : nullptr;
        if (_context == nullptr)
            std::fprintf(stderr, "no GL context: %s\n", SDL_GetError());
    }
    ~Context()
    {
        if (_context != nullptr)
            SDL_GL_DeleteContext(_context);
        if (_window != nullptr)
            SDL_DestroyWindow(_window);
        SDL_Quit();
    }
    bool isValid() const { return _context != nullptr; }

private:
    SDL_Window* _window = nullptr;
    SDL_GLContext _context = nullptr;
};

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
    Context context;
    if (!context.isValid())
    {
        state.SkipWithError("no GL context");
        return;
    }
    std::srand(1);
    Configuration::getInstance()->gatherGPUInfo();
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
