#include "App/AppDelegate.h"
#include "Kingdom/MainMenuScene.h"

#include "director/Director.h"
#include "platform/Clock.h"
#include "platform/ENEAGLView.h"
#include "platform/FileUtilsApple.h"
#include "platform/GLView.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

// From the launch hook to the first frame of the main menu, offscreen at 1024 x 768, on a
// virtual clock of 60 frames a second (the splash holds the menu back 1.2 s of it). The stages
// run once per process, so there is one iteration.
void BM_StartToFirstMenuFrame(benchmark::State& state)
{
    const std::string documents = (std::filesystem::temp_directory_path() / "kv2bench-start").string();
    std::filesystem::remove_all(documents);
    engine::FileUtilsApple::getInstance()->setBundlePath(KV2_RESOURCES_DIR);
    engine::FileUtilsApple::getInstance()->setWritablePath(documents);
    engine::ClockTime now{1000, 0};
    engine::Clock::setSource([&now](engine::ClockTime* out) {
        *out = now;
        return true;
    });

    int frames = 0;
    for (auto _ : state)
    {
        auto application = std::make_unique<AppDelegate>();
        engine::Director::createInstance();
        engine::Director* director = engine::Director::getInstance();
        engine::ENEAGLView* view = engine::ENEAGLView::viewWithFrame(engine::Rect(0, 0, 1024, 768),
                                                                     engine::kEAGLColorFormatRGBA8, 0x88F0);
        if (view == nullptr)
        {
            state.SkipWithError("no offscreen view");
            break;
        }
        director->setOpenGLView(engine::GLView::createWithEAGLView(view));
        view->layoutSubviews();
        application->applicationDidFinishLaunching();
        bool menuDrawn = false;
        while (!menuDrawn && frames < 600)
        {
            menuDrawn = dynamic_cast<MainMenuScene*>(director->getRunningScene()) != nullptr;
            now.microseconds += 16667;
            now.seconds += now.microseconds / 1000000;
            now.microseconds %= 1000000;
            director->mainLoop();
            ++frames;
        }
        state.PauseTiming();
        application.reset();
        state.ResumeTiming();
    }
    state.counters["frames"] = frames;
    engine::Clock::setSource(nullptr);
    std::filesystem::remove_all(documents);
}

} // namespace

BENCHMARK(BM_StartToFirstMenuFrame)->Iterations(1)->Unit(benchmark::kMillisecond);
