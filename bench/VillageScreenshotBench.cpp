// The village's shared picture on the game's own content pack: the plate, the hidden interface,
// the capture at 1137 x 768 and the JPEG written into the documents directory.

#include "Village/VillageScene.h"

#include "Config/Config.h"
#include "UI/PNManager.h"

#include "core/Director.h"
#include "support/DemoVillageStage.h"
#include "support/SceneScreenshotDecorator.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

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
    testsupport::SceneScreenshotDecorator decorator;
    decorator.bind();
    VillageScene* scene = VillageScene::create(Config::GetInstance()->GetVillageDefinition(1), 0, -1, nullptr);
    if (scene == nullptr)
    {
        state.SkipWithError("the village was not made");
        testsupport::SceneScreenshotDecorator::unbind();
        PNManager::Destroy();
        return;
    }
    engine::Director::getInstance()->runWithScene(scene);
    stage.driver().step(3);
    for (auto _ : state)
        benchmark::DoNotOptimize(scene->PrepareSceneScreenshot());
    if (decorator.calls.empty() || !decorator.calls.back().written)
        state.SkipWithError("no picture was written");
    testsupport::SceneScreenshotDecorator::unbind();
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    stage.driver().step(2);
    PNManager::Destroy();
}
BENCHMARK(BM_PrepareSceneScreenshot)->Unit(benchmark::kMillisecond);

} // namespace
