// The tooltips manager hears every touch of the game before the scene does, so a touch that hits
// none of its areas must cost next to nothing; and the cost of building and placing one bubble.
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/Settings.h"
#include "Tutorial/TooltipNode.h"
#include "Tutorial/TooltipsManager.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventTouch.h"
#include "events/Touch.h"
#include "platform/ENEAGLView.h"
#include "platform/FileUtilsApple.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"
#include "scene/SpriteFrameCache.h"
#include "support/BareScene.h"
#include "support/DirectorView.h"
#include "support/RunningScene.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace engine;

namespace {

// Ids 1 to 50 fill five rows of ten: the area of id 1 starts at (0, 300) and that of id 50 at
// (432, 284).
constexpr int kTooltips = 50;

// A running scene with the tooltips registered, set up and taken down whole for each call of a
// benchmark function, which the library may call several times to settle the iteration count. It
// creates and destroys shared singletons, so two stages must not overlap.
class Stage
{
public:
    Stage()
    {
        _view = support::openDirectorView(480, 320);
        FileUtilsApple::getInstance()->setBundlePath(KV2_RESOURCES_DIR);
        MRWEventManager::Create();
        Settings::Create();
        LocalisationManager::Create();
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/gui.plist");
        // With no view there is no scene and no tooltip, yet the object counts as built, so its
        // destructor still runs and undoes the singletons made above. Callers must ask ready()
        // first.
        if (_view == nullptr)
            return;
        support::runScene(testsupport::BareScene::create());
        // A row of small areas along the top, as HUD elements would register them.
        for (int id = 1; id <= kTooltips; ++id)
            TooltipsManager::GetInstance()->AddTooltip(
                id, [] { return std::string("Influence"); },
                [] { return std::string("Spend it on the kingdom's castles and on new lands."); },
                [] { return std::string("Earned by building in the villages."); },
                Rect(static_cast<float>((id - 1) % 10) * 48, 300 - static_cast<float>((id - 1) / 10) * 4, 40, 4),
                {2, 3, 1, 0});
    }
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;
    ~Stage()
    {
        // Scene objects go before the singletons that they may still reach. The first clearing
        // frees what the benchmark left in the pool, and the second what the purge may have added.
        drain();
        if (Director* director = Director::getInstance())
            director->purgeDirector();
        drain();
        TooltipsManager::Destroy();
        SpriteFrameCache::destroyInstance();
        LocalisationManager::Destroy();
        GLProgramStateCache::destroyInstance();
        GLProgramCache::destroyInstance();
        Settings::Destroy();
        MRWEventManager::Destroy();
        // The cached GL state describes the view that is about to go; the next stage must not take
        // it for its own.
        GL::invalidateStateCache();
        if (_view != nullptr)
            _view->release();
    }
    bool ready() const { return _view != nullptr; }
    static void drain() { AutoreleasePoolManager::getInstance()->getCurrentPool()->clear(); }

private:
    ENEAGLView* _view = nullptr;
};

void BM_TouchMissingEveryArea(benchmark::State& state)
{
    Stage stage;
    if (!stage.ready())
    {
        state.SkipWithError("no GL view");
        return;
    }
    // One touch and one event serve all rounds, so that building them is not timed. The touch
    // comes from new, hence the release by hand after the loop.
    Touch* touch = new Touch();
    touch->setTouchInfo(0, 240, 160); // the middle of the screen, under no area
    EventTouch began;
    began.setEventCode(EventTouch::EventCode::BEGAN);
    began.setTouches({touch});
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    for (auto _ : state)
        dispatcher->dispatchEvent(&began);
    touch->release();
}
BENCHMARK(BM_TouchMissingEveryArea);

void BM_ShowOneBubble(benchmark::State& state)
{
    Stage stage;
    if (!stage.ready())
    {
        state.SkipWithError("no GL view");
        return;
    }
    TooltipsManager* tooltips = TooltipsManager::GetInstance();
    for (auto _ : state)
    {
        // The point lies within the area of id 1, which spans x from 0 to 40 and y from 300 to
        // 304.
        TooltipsManager::TooltipNode* bubble = tooltips->ShowTooltip(1, Vec2(20, 300));
        benchmark::DoNotOptimize(bubble);
        state.PauseTiming();
        // Taking the bubble away and emptying the pool untimed lets every round build its bubble
        // from the same state.
        if (bubble != nullptr)
            bubble->removeFromParent();
        Stage::drain();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ShowOneBubble)->Unit(benchmark::kMicrosecond);

} // namespace
