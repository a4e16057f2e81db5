// Cost of the widgets every popup builds by the dozen: a nine-piece panel and a text button
// built and laid out, a bar laid out again for a new width, and a particle effect started from
// its cached template (hash, look-up and copy).
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWParticle.h"
#include "UI/KVButton.h"
#include "UI/KVScale9Node.h"
#include "UI/KVScaleBar.h"
#include "UI/ParticleTemplateCache.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "director/Director.h"
#include "platform/ENEAGLView.h"
#include "platform/FileUtilsApple.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"
#include "scene/SpriteFrameCache.h"
#include "support/DirectorView.h"
#include "support/TestSheet.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {

// The director with a view, the test sheet, and the demo pack for fonts and particle files.
class Stage
{
public:
    Stage()
    {
        FileUtils::destroyInstance();
        FileUtilsApple::getInstance()->setBundlePath(KV2_RESOURCES_DIR);
        _view = support::openDirectorView(64, 64);
        if (_view != nullptr && support::loadTestSheet() != nullptr)
            LocalisationManager::Create();
    }
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;
    ~Stage()
    {
        DestroyParticleTemplateCache();
        if (LocalisationManager::GetInstance() != nullptr)
            LocalisationManager::Destroy();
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
    static void drain() { AutoreleasePoolManager::getInstance()->getCurrentPool()->clear(); }

private:
    ENEAGLView* _view = nullptr;
};

void BM_NinePiecePanel(benchmark::State& state)
{
    Stage stage;
    if (!stage.isValid())
    {
        state.SkipWithError("no view");
        return;
    }
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(KVScale9Node::create("corner.png", "edge.png", "centre.png", Size(300, 200)));
        Stage::drain();
    }
}
BENCHMARK(BM_NinePiecePanel);

void BM_TextButton(benchmark::State& state)
{
    Stage stage;
    if (!stage.isValid())
    {
        state.SkipWithError("no view");
        return;
    }
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(KVButton::create(2, "", "Collect", nullptr, 0));
        Stage::drain();
    }
}
BENCHMARK(BM_TextButton);

void BM_BarRelayout(benchmark::State& state)
{
    Stage stage;
    if (!stage.isValid())
    {
        state.SkipWithError("no view");
        return;
    }
    KVScaleBar* bar = KVScaleBar::createWithStyle(2, 100);
    bar->retain();
    float width = 100;
    for (auto _ : state)
    {
        width = width >= 300 ? 100 : width + 1; // a new width each time, or nothing is laid out
        bar->SetBarWidth(width);
    }
    bar->release();
}
BENCHMARK(BM_BarRelayout);

void BM_CachedParticle(benchmark::State& state)
{
    Stage stage;
    if (!stage.isValid())
    {
        state.SkipWithError("no view");
        return;
    }
    ParticleTemplateCache* cache = GetParticleTemplateCache();
    if (CreateCachedParticle(cache, "Particles/coin_particle.plist") == nullptr)
    {
        state.SkipWithError("no particle file");
        return;
    }
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(CreateCachedParticle(cache, "Particles/coin_particle.plist"));
        Stage::drain();
    }
}
BENCHMARK(BM_CachedParticle);

} // namespace
