#include "BenchStage.h"

#include "App/Loading.h"
#include "Config/Config.h"
#include "Foundation/AudioManager.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/Settings.h"
#include "Foundation/platform/MRWAudioPlayerIOS.h"
#include "Foundation/platform/MRWSimpleAudioEngine.h"
#include "Kingdom/MainMenuScene.h"
#include "Online/SystemNotificationsManager.h"
#include "SystemNotificationsApple.h"
#include "Progress/ChallengeManager.h"
#include "Progress/Profile.h"
#include "support/ReadySave.h"

#include "base/Scheduler.h"
#include "director/Director.h"
#include "platform/FileUtilsApple.h"
#include "renderer/Renderer.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

// The demo pack, a ready save in a scratch directory and the services a returning player's menu
// and the start of play use; made once for the run.
struct MenuBenchWorld
{
    BenchStage stage{1024, 768, true};

    MenuBenchWorld()
    {
        if (!stage.isValid())
            return;
        const std::string documents = (std::filesystem::temp_directory_path() / "kv2bench-menu").string();
        std::filesystem::remove_all(documents);
        engine::FileUtilsApple::getInstance()->setBundlePath(KV2_RESOURCES_DIR);
        testsupport::useReadySave(documents);
        MRWEventManager::Create();
        Settings::Create();
        LocalisationManager::Create();
        AudioManager::Create();
        Config::Create();
        Config::GetInstance()->LoadStaticConfigs();
        Profile::Create();
        Config::GetInstance()->LoadDynamicConfigs();
        ChallengeManager::Create();
        SystemNotificationsHooks notifications;
        notifications.createPlatform = [] { return std::make_unique<SystemNotificationsApple>(); };
        SystemNotificationsManager::SetHooks(std::move(notifications));
        SystemNotificationsManager::Create();
        Loading::LoadGlobalAtlases();
        Profile::GetInstance()->IsFreshStart = false;
        Profile::GetInstance()->PlayerOnKingdom = true;
    }
    // The menu's music streams on a thread of its own: it ends here, as the game's exit ends it,
    // before the sound library's clean-up at exit, which would find it still mixing.
    ~MenuBenchWorld()
    {
        if (!stage.isValid())
            return;
        AudioManager::Destroy();
        MRWSimpleAudioEngine::end();
        MRWAudioPlayerIOS::PurgeSharedManager();
    }
};

std::unique_ptr<MenuBenchWorld>& worldSlot()
{
    static std::unique_ptr<MenuBenchWorld> instance;
    return instance;
}

MenuBenchWorld& world()
{
    if (!worldSlot())
        worldSlot() = std::make_unique<MenuBenchWorld>();
    return *worldSlot();
}

// One frame of a returning player's menu on the CPU: the animations step, the scene is visited
// and the banner, sign-board and level-plate attachments fire; the draw commands are dropped.
void BM_MenuFrameWithAttachments(benchmark::State& state)
{
    if (!world().stage.isValid())
    {
        state.SkipWithError("no offscreen context");
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    MainMenuScene* menu = MainMenuScene::create(false);
    menu->retain();
    menu->onEnter();
    menu->onEnterTransitionDidFinish();
    engine::Renderer* renderer = director->getRenderer();
    const engine::Mat4 identity;
    for (auto _ : state)
    {
        director->getScheduler()->update(1.0f / 60.0f);
        menu->visit(renderer, identity, 0);
        renderer->clean();
    }
    menu->onExit();
    menu->release();
}
BENCHMARK(BM_MenuFrameWithAttachments)->Unit(benchmark::kMicrosecond);

// The kingdom builder under the clouds: the first call also loads the additional sheets, which
// happens once per process.
void BM_KingdomBuilderFirstCall(benchmark::State& state)
{
    if (!world().stage.isValid())
    {
        state.SkipWithError("no offscreen context");
        return;
    }
    for (auto _ : state)
    {
        engine::Scene* scene = MainMenuScene::ChooseSceneBuilder()();
        benchmark::DoNotOptimize(scene);
    }
}
BENCHMARK(BM_KingdomBuilderFirstCall)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_KingdomBuilderLaterCalls(benchmark::State& state)
{
    if (!world().stage.isValid())
    {
        state.SkipWithError("no offscreen context");
        return;
    }
    for (auto _ : state)
    {
        engine::Scene* scene = MainMenuScene::ChooseSceneBuilder()();
        benchmark::DoNotOptimize(scene);
        state.PauseTiming();
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_KingdomBuilderLaterCalls)->Unit(benchmark::kMicrosecond);

} // namespace

// The world ends before `main` returns, as the game's does: torn down by a static's destructor
// at exit, it would meet singletons that the run made after it and that are gone by then.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    worldSlot().reset();
    benchmark::Shutdown();
    return 0;
}
