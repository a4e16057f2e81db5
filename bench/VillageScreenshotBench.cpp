// The village's shared picture on the game's own content pack: the plate, the hidden interface,
// the capture at 1137 x 768 and the JPEG written into the documents directory.

#include "Village/VillageScene.h"

#include "App/KingdomWiring.h"
#include "Config/Config.h"
#include "UI/PNManager.h"
#include "Village/VillageScreenshotHooks.h"

#include "data/FileUtils.h"
#include "director/Director.h"
#include "support/DemoVillageStage.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

// One figure: a whole `PrepareSceneScreenshot` of the demo's first village, from the call to
// the written file.
void BM_PrepareSceneScreenshot(benchmark::State& state)
{
    testsupport::TempDir extra;
    DemoVillageStage stage(extra);
    if (!stage.ok())
    {
        state.SkipWithError("no GL view");
        return;
    }
    PNManager::Create();
    KingdomWiring::ConnectScreenshots();
    VillageScene* scene = VillageScene::create(Config::GetInstance()->GetVillageDefinition(1), 0, -1, nullptr);
    if (scene == nullptr)
    {
        state.SkipWithError("the village was not made");
        VillageScreenshotHooks::SetHooks({});
        PNManager::Destroy();
        return;
    }
    engine::Director::getInstance()->runWithScene(scene);
    stage.driver().step(3);
    const std::string path = engine::FileUtils::getInstance()->getWritablePath() + "villageSceneScreenshot.jpg";
    std::remove(path.c_str());
    for (auto _ : state)
        benchmark::DoNotOptimize(scene->PrepareSceneScreenshot());
    if (std::ifstream(path).fail())
        state.SkipWithError("no picture was written");
    VillageScreenshotHooks::SetHooks({});
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    stage.driver().step(2);
    PNManager::Destroy();
}
BENCHMARK(BM_PrepareSceneScreenshot)->Unit(benchmark::kMillisecond);

} // namespace
