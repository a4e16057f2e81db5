// The reward popups from the real pack at 1024 x 768: the daily reward book of the ten-day demo
// table and the piece discovery, each made and drawn to its first frame, and one frame of a
// discovery while its bursts run. A frame is 16 ms.
#include "Config/Config.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/Settings.h"
#include "Popups/DailyRewardPopup.h"
#include "Popups/PuzzleDiscoveryPopup.h"
#include "Progress/Profile.h"
#include "UI/ParticleTemplateCache.h"

#include "core/AutoreleasePool.h"
#include "core/AutoreleasePoolManager.h"
#include "core/Director.h"
#include "platform/ENEAGLView.h"
#include "platform/FileUtilsApple.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "scene/SpriteFrameCache.h"
#include "support/BareSave.h"
#include "support/BareScene.h"
#include "support/DirectorView.h"
#include "support/RunningScene.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace engine;

namespace {

class Stage
{
public:
    Stage()
    {
        FileUtils::destroyInstance();
        FileUtilsApple::getInstance()->setBundlePath(KV2_RESOURCES_DIR);
        _view = support::openDirectorView(1024, 768);
        if (_view == nullptr)
            return;
        for (const char* sheet : {"Atlases/gui.plist", "Atlases/puzzles.plist", "Atlases/Animations_Puzzles.plist"})
            SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
        MRWEventManager::Create();
        Settings::Create();
        LocalisationManager::Create();
        _save = std::make_unique<testsupport::BareSave>();
        Profile::Create();
        Config::Create();
        Config::GetInstance()->LoadStaticConfigs();
        Config::GetInstance()->LoadDynamicConfigs();
        _scene = testsupport::BareScene::create();
        support::runScene(_scene);
        _valid = Config::GetInstance()->GetDailyRewardDefinitions().size() == 10;
    }
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;
    ~Stage()
    {
        if (_view == nullptr)
            return;
        support::runScene(Scene::create());
        drain();
        DestroyParticleTemplateCache();
        Config::Destroy();
        Profile::Destroy();
        _save.reset();
        LocalisationManager::Destroy();
        Settings::Destroy();
        drain();
        SpriteFrameCache::destroyInstance();
        GLProgramStateCache::destroyInstance();
        GLProgramCache::destroyInstance();
        if (Director* director = Director::getInstance())
            director->purgeDirector();
        drain();
        MRWEventManager::Destroy();
        GL::invalidateStateCache();
        _view->release();
        FileUtils::destroyInstance();
    }
    bool isValid() const { return _valid; }
    KVScene* scene() const { return _scene; }
    void drawFrame() const { support::drawIntoView(_view, _scene); }
    static void step() { support::stepFrame(1.0f / 60.0f); Director::getInstance()->getRenderer()->clean(); }
    static void drain() { AutoreleasePoolManager::getInstance()->getCurrentPool()->clear(); }

private:
    ENEAGLView* _view = nullptr;
    std::unique_ptr<testsupport::BareSave> _save;
    KVScene* _scene = nullptr;
    bool _valid = false;
};

// Shown as the scene shows it; the scene does not hold it, so its going tells nobody.
void show(Stage& stage, KVPopup* popup)
{
    popup->mbRegisteredInScene = false;
    popup->setPosition(512, 384);
    stage.scene()->addChild(popup);
    popup->ShowPopup(0.2f);
}

void BM_DailyRewardPopupToFirstFrame(benchmark::State& state)
{
    Stage stage;
    if (!stage.isValid())
    {
        state.SkipWithError("no view or no ten-day table");
        return;
    }
    for (auto _ : state)
    {
        DailyRewardPopup* popup = DailyRewardPopup::create(stage.scene());
        show(stage, popup);
        Stage::step();
        stage.drawFrame();
        popup->removeFromParent();
        Stage::drain();
    }
}
BENCHMARK(BM_DailyRewardPopupToFirstFrame)->Unit(benchmark::kMillisecond);

void BM_PuzzleDiscoveryPopupToFirstFrame(benchmark::State& state)
{
    Stage stage;
    PuzzleDefinition* rose = stage.isValid() ? Config::GetInstance()->GetPuzzleDefinition(121) : nullptr;
    if (rose == nullptr)
    {
        state.SkipWithError("no view or no piece");
        return;
    }
    for (auto _ : state)
    {
        PuzzleDiscoveryPopup* popup = PuzzleDiscoveryPopup::create(stage.scene(), rose, 1, nullptr);
        show(stage, popup);
        Stage::step();
        stage.drawFrame();
        popup->removeFromParent();
        Stage::drain();
    }
}
BENCHMARK(BM_PuzzleDiscoveryPopupToFirstFrame)->Unit(benchmark::kMillisecond);

void BM_DiscoveryFrameWithBursts(benchmark::State& state)
{
    Stage stage;
    PuzzleDefinition* rose = stage.isValid() ? Config::GetInstance()->GetPuzzleDefinition(121) : nullptr;
    if (rose == nullptr)
    {
        state.SkipWithError("no view or no piece");
        return;
    }
    PuzzleDiscoveryPopup* popup = PuzzleDiscoveryPopup::create(stage.scene(), rose, 1, nullptr);
    show(stage, popup);
    // Past the appearance bursts: they, the ray and the celebrations run.
    for (int frame = 0; frame < 140; ++frame)
        Stage::step();
    for (auto _ : state)
    {
        Stage::step();
        stage.drawFrame();
    }
    popup->removeFromParent();
}
BENCHMARK(BM_DiscoveryFrameWithBursts)->Unit(benchmark::kMillisecond);

} // namespace
