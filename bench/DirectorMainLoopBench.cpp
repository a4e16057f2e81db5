// An empty main loop offscreen at 1024 x 768: one frame of a scene with nothing in it.
#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "director/Director.h"
#include "platform/Clock.h"
#include "platform/ENEAGLView.h"
#include "platform/GLView.h"
#include "scene/Scene.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr std::uint32_t kDepth24Stencil8 = 0x88F0;

// A virtual clock a sixtieth of a second on per frame, so that no frame is skipped.
class SteppedClock
{
public:
    SteppedClock()
    {
        engine::Clock::setSource([this](engine::ClockTime* out) {
            *out = _now;
            return true;
        });
    }
    ~SteppedClock() { engine::Clock::setSource(nullptr); }
    void tick()
    {
        _now.microseconds += 16667;
        _now.seconds += _now.microseconds / 1000000;
        _now.microseconds %= 1000000;
    }

private:
    engine::ClockTime _now{1, 0};
};

void runEmptyFrames(benchmark::State& state, bool present)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SteppedClock clock;
    engine::Director::createInstance();
    engine::Director* director = engine::Director::getInstance();
    engine::ENEAGLView* eaglView = engine::ENEAGLView::viewWithFrame(
        engine::Rect(0, 0, 1024, 768), engine::kEAGLColorFormatRGBA8, kDepth24Stencil8, false, nullptr, false, 0);
    if (eaglView == nullptr)
    {
        state.SkipWithError("no offscreen surface");
        return;
    }
    eaglView->retain();
    eaglView->layoutSubviews();
    if (present)
        director->setOpenGLView(engine::GLView::createWithEAGLView(eaglView));
    director->runWithScene(engine::Scene::create());
    clock.tick();
    director->mainLoop();

    const auto framesBefore = director->getTotalFrames();
    for (auto _ : state)
    {
        clock.tick();
        director->mainLoop();
    }
    // Every iteration must have drawn a frame, or the figure measures skipped frames.
    if (director->getTotalFrames() - framesBefore != state.iterations())
        state.SkipWithError("frames were skipped");
    state.SetLabel(present ? "time per frame, swap included" : "time per frame before the swap");

    director->end();
    director->mainLoop();
    eaglView->release();
    engine::AutoreleasePoolManager::destroyInstance();
}

void BM_EmptyMainLoop(benchmark::State& state)
{
    runEmptyFrames(state, true);
}

void BM_EmptyMainLoopBeforeTheSwap(benchmark::State& state)
{
    runEmptyFrames(state, false);
}

} // namespace

BENCHMARK(BM_EmptyMainLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EmptyMainLoopBeforeTheSwap)->Unit(benchmark::kMicrosecond);
