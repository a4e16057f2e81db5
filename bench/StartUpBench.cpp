#include "AppController.h"

#include "Kingdom/MainMenuScene.h"

#include "director/Director.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <filesystem>
#include <string>

namespace {

double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// A player's start as the program makes it, offscreen at 1024 x 768 on a fresh data folder and
// the run loop's virtual clock of 60 frames a second (the splash holds the menu back 1.2 s of
// it): from the launch to the first frame that draws the main menu. The tear-down after it is
// not timed. The game's singletons begin once per process, so there is one iteration.
void BM_StartToFirstMenuFrame(benchmark::State& state)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kv2bench-start";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);

    int menuFrame = 0;
    double cpuAtStart = 0.0;
    double cpuToMenu = 0.0;
    int status = -1;
    for (auto _ : state)
    {
        AppController::Options options;
        options.frames = 600;
        options.resourcesDirectory = KV2_RESOURCES_DIR;
        options.dataDirectory = (folder / "data").string();
        options.screenshotPath = (folder / "last-frame.png").string();
        options.termsAnswer = 1;
        options.driver = [&state, &menuFrame, &cpuAtStart, &cpuToMenu](int frame) {
            if (dynamic_cast<MainMenuScene*>(engine::Director::getInstance()->getRunningScene()) == nullptr)
                return true;
            state.PauseTiming();
            cpuToMenu = processCpuSeconds() - cpuAtStart;
            menuFrame = frame;
            return false;
        };
        cpuAtStart = processCpuSeconds();
        AppController controller;
        status = controller.run(options);
        if (menuFrame > 0)
            state.ResumeTiming();
    }
    if (menuFrame == 0)
        state.SkipWithError("the main menu was not drawn within 600 frames");
    else if (status != 0)
        state.SkipWithError(("the program ended with status " + std::to_string(status)).c_str());
    state.counters["frames"] = menuFrame;
    // The loaders' and the audio's threads are in it too.
    state.counters["process_cpu_ms"] = cpuToMenu * 1e3;
    std::filesystem::remove_all(folder);
}

} // namespace

BENCHMARK(BM_StartToFirstMenuFrame)->Iterations(1)->Unit(benchmark::kMillisecond);
