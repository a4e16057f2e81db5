// Cost of the top bar's full refresh, and of its per-frame update in a village whose experience
// pool is empty (what every village frame pays).
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEventManager.h"
#include "Progress/Profile.h"
#include "UI/TopBar.h"

#include "Config/VillageDefinition.h"
#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "director/Director.h"
#include "platform/ENEAGLView.h"
#include "platform/FileUtilsApple.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"
#include "scene/SpriteFrameCache.h"
#include "support/BareSave.h"
#include "support/DirectorView.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace engine;

namespace {

// Holds a top bar that is put in no running scene: the benchmarks call it directly, so no
// scheduler or scene drawing gets into the figures.
class Stage
{
public:
    Stage()
    {
        _view = support::openDirectorView(64, 64);
        FileUtilsApple::getInstance()->setBundlePath(KV2_RESOURCES_DIR);
        MRWEventManager::Create();
        LocalisationManager::Create();
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/gui.plist");
        // The save is made before Profile and outlives it in the destructor.
        _save = std::make_unique<testsupport::BareSave>();
        Profile::Create();
        // Without a view no bar is made, bar() stays null and the benchmarks skip; the destructor
        // still undoes the rest.
        if (_view != nullptr)
        {
            _bar = TopBar::create(nullptr, &_village, 1);
            if (_bar != nullptr)
                _bar->retain();
        }
    }
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;
    ~Stage()
    {
        // The bar goes first, and the pool is cleared next, while the profile, the save and the
        // caches that they may use still exist.
        if (_bar != nullptr)
            _bar->release();
        drain();
        Profile::Destroy();
        _save.reset();
        SpriteFrameCache::destroyInstance();
        LocalisationManager::Destroy();
        GLProgramStateCache::destroyInstance();
        GLProgramCache::destroyInstance();
        if (Director* director = Director::getInstance())
            director->purgeDirector();
        drain();
        MRWEventManager::Destroy();
        GL::invalidateStateCache();
        if (_view != nullptr)
            _view->release();
    }
    TopBar* bar() const { return _bar; }
    static void drain() { AutoreleasePoolManager::getInstance()->getCurrentPool()->clear(); }

private:
    ENEAGLView* _view = nullptr;
    std::unique_ptr<testsupport::BareSave> _save;
    // The bar is given this object's address, so it must outlive the bar: members die after the
    // destructor's body, which releases the bar. It is also built before the constructor's body
    // has set anything up.
    VillageDefinition _village{2};
    TopBar* _bar = nullptr;
};

void BM_RefreshEverything(benchmark::State& state)
{
    Stage stage;
    if (stage.bar() == nullptr)
    {
        state.SkipWithError("no bar");
        return;
    }
    // Each round refreshes a bar that earlier rounds have already filled, so the figure is mostly
    // that of a repeated refresh, not of a first one.
    for (auto _ : state)
        stage.bar()->Refresh(-1, false);
}
BENCHMARK(BM_RefreshEverything);

void BM_VillageFrameWithAnEmptyPool(benchmark::State& state)
{
    Stage stage;
    if (stage.bar() == nullptr)
    {
        state.SkipWithError("no bar");
        return;
    }
    // The fixed step shows the bar the same frame length, however long a round really takes.
    for (auto _ : state)
        stage.bar()->update(1.0f / 60.0f);
}
BENCHMARK(BM_VillageFrameWithAnEmptyPool);

} // namespace
