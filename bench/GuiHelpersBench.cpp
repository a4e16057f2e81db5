// Cost of the shared interface helpers: the control points of a long flight path, one frame of
// a bent ribbon whose corners move while its text stays, and a forty-word text with an icon
// (its fitting measures the text once per word).
#include "Foundation/LocalisationManager.h"
#include "UI/GUIHelper.h"
#include "UI/MathHelper.h"
#include "UI/RibbonLabel.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "director/Director.h"
#include "platform/ENEAGLView.h"
#include "platform/FileUtilsApple.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "support/DirectorView.h"
#include "support/TestSheet.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Times three interface helpers. Stage prepares what the ribbon and the text need, in order: file
// access to the demo pack, a 128 x 128 view, the test sheet and the localisation manager. The
// manager is created only once the view and the sheet are there, so its existence is what
// isValid() tests. The destructor takes this down again, with the file utilities last. The curve
// benchmark works on plain points and needs no Stage.
class Stage
{
public:
    Stage()
    {
        // Dropping any earlier instance first means the bundle path is set on a new one, with
        // nothing carried over from other users.
        FileUtils::destroyInstance();
        FileUtilsApple::getInstance()->setBundlePath(KV2_RESOURCES_DIR);
        _view = support::openDirectorView(128, 128);
        if (_view != nullptr && support::loadTestSheet() != nullptr)
            LocalisationManager::Create();
    }
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;
    ~Stage()
    {
        if (LocalisationManager::GetInstance() != nullptr)
            LocalisationManager::Destroy();
        // Objects waiting in the pool are let go before the caches and the director they may
        // depend on.
        drain();
        SpriteFrameCache::destroyInstance();
        GLProgramStateCache::destroyInstance();
        GLProgramCache::destroyInstance();
        if (Director* director = Director::getInstance())
            director->purgeDirector();
        drain();
        GL::invalidateStateCache();
        if (_view != nullptr)
            _view->release();
        FileUtils::destroyInstance();
    }
    bool isValid() const { return LocalisationManager::GetInstance() != nullptr; }
    ENEAGLView* view() const { return _view; }
    static void drain() { AutoreleasePoolManager::getInstance()->getCurrentPool()->clear(); }

private:
    ENEAGLView* _view = nullptr;
};

void BM_CurveControlPoints1000Knots(benchmark::State& state)
{
    std::vector<Vec2> knots;
    // A sine wave of height 100 with about 63 knots to a period, so neighbouring knots differ and
    // the path keeps bending.
    for (int i = 0; i < 1000; ++i)
        knots.emplace_back(static_cast<float>(i), 100 * std::sin(i * 0.1f));
    for (auto _ : state)
        benchmark::DoNotOptimize(GetCurveControlPoints(knots));
}
BENCHMARK(BM_CurveControlPoints1000Knots);

void BM_RibbonFrameWithMovingCorners(benchmark::State& state)
{
    Stage stage;
    if (!stage.isValid())
    {
        state.SkipWithError("no view");
        return;
    }
    RibbonLabel* ribbon = RibbonLabel::create(120, 40);
    ribbon->retain();
    ribbon->setText("Kingdom of the north", 4);
    // A first draw before the loop keeps the one-time work of showing the text out of the timing.
    support::drawIntoView(stage.view(), ribbon);
    float phase = 0;
    for (auto _ : state)
    {
        phase += 0.1f;
        // Swings between -10 and 10 and differs from pass to pass: the first phase, 0.1, gives
        // about 1. Only the outer edges at x = 0 and x = 120 move; both quads get the same edge at
        // x = 60, so the halves stay joined.
        const float lift = 10 * std::sin(phase);
        ribbon->SetFirstQuadCorners(Vec2(0, lift), Vec2(0, 40 + lift), Vec2(60, 0), Vec2(60, 40));
        ribbon->SetSecondQuadCorners(Vec2(60, 0), Vec2(60, 40), Vec2(120, lift), Vec2(120, 40 + lift));
        support::drawIntoView(stage.view(), ribbon);
    }
    ribbon->release();
}
BENCHMARK(BM_RibbonFrameWithMovingCorners);

void BM_TextWithIcon40Words(benchmark::State& state)
{
    Stage stage;
    if (!stage.isValid())
    {
        state.SkipWithError("no view");
        return;
    }
    std::string text;
    // Repeats "harvest of plenty" with single spaces and none at the ends; word 39 is "harvest"
    // again, as 39 % 3 is 0.
    for (int i = 0; i < 40; ++i)
        text += (i > 0 ? " " : "") + std::string(i % 3 == 0 ? "harvest" : i % 3 == 1 ? "of" : "plenty");
    for (auto _ : state)
    {
        // The icon is created anew for every text, so making the sprite counts in the time, as
        // does the drain that follows.
        benchmark::DoNotOptimize(
            CreateTextWithIcon(text, 2, 1, Color3B::WHITE, Sprite::createWithSpriteFrameName("x_icon.png"), 300));
        Stage::drain();
    }
}
BENCHMARK(BM_TextWithIcon40Words);

} // namespace
