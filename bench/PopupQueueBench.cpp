// Cost of the scene's popup bookkeeping: one popup opened and closed through a request, and a
// queue of 100 refused requests replayed once the scene lets them through.
#include "Foundation/MRWEventManager.h"
#include "UI/IntData.h"
#include "UI/KVPopup.h"
#include "UI/KVScene.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "director/Director.h"
#include "platform/ENEAGLView.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"
#include "support/DirectorView.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {

// A popup without content of its own, so the figures hold the scene's bookkeeping rather than the
// building of labels and buttons. The private constructor leaves create() as the one way to make
// it.
class BenchPopup : public KVPopup
{
public:
    static BenchPopup* create(KVScene* scene, KVPopupType type)
    {
        auto* popup = new BenchPopup(scene, type);
        popup->init();
        // From here the pool holds the creation reference, so the popup outlives the next drain
        // only if something has retained it by then.
        popup->autorelease();
        return popup;
    }
    void SetInteractive(bool) override {}

private:
    BenchPopup(KVScene* scene, KVPopupType type) : KVPopup(scene, type) {}
};

class BenchScene : public KVScene
{
public:
    // Returns null when init() fails; the scene is then deleted directly, as it has not yet been
    // handed to the pool.
    static BenchScene* create()
    {
        auto* scene = new BenchScene();
        if (!scene->init())
        {
            delete scene;
            return nullptr;
        }
        scene->autorelease();
        return scene;
    }
    VillageDefinition* GetVillageDefinition() override { return nullptr; }
    void SetInteractive(bool) override {}
    void OnKeyReleased(EventKeyboard::KeyCode, Event*) override {}
    // Type, data and flag are ignored: the refusing switch alone decides, which lets a benchmark
    // fill the queue and then open it.
    bool CanSceneShowPopup(KVPopupType, PopupData*, bool) override { return !refusing; }

    bool refusing = false;

private:
    BenchScene() : KVScene(2) {}
};

// The director with a view, the event hub and a creator row for every type.
class Stage
{
public:
    Stage()
    {
        _view = support::openDirectorView(64, 64);
        MRWEventManager::Create();
        // The last type is included. The creators are kept by KVScene itself and not by one scene,
        // which is why the destructor clears them.
        for (KVPopupType type = kFirstPopupType; type <= kLastPopupType; ++type)
        {
            KVScene::SetPopupCreator(type, [](KVScene& scene, KVPopupType requested, PopupData*) {
                KVPopupCreation made;
                made.popup = BenchPopup::create(&scene, requested);
                made.usesShadowOverlay = true;
                return made;
            });
        }
        // Without a view no scene is made, and the benchmarks test scene() for null before they
        // use it.
        _scene = _view != nullptr ? BenchScene::create() : nullptr;
        if (_scene != nullptr)
            _scene->retain();
    }
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;
    // The order matters: the scene is released and the pool drained while the director and the
    // event hub still stand, then a second drain lets go of what the director's purge left in the
    // pool. The hub goes only after that, and the view last.
    ~Stage()
    {
        if (_scene != nullptr)
            _scene->release();
        drain();
        KVScene::ClearPopupCreators();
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
    BenchScene* scene() const { return _scene; }
    static void drain() { AutoreleasePoolManager::getInstance()->getCurrentPool()->clear(); }

private:
    ENEAGLView* _view = nullptr;
    BenchScene* _scene = nullptr;
};

void BM_OpenAndCloseOnePopup(benchmark::State& state)
{
    Stage stage;
    BenchScene* scene = stage.scene();
    if (scene == nullptr)
    {
        state.SkipWithError("no view");
        return;
    }
    for (auto _ : state)
    {
        scene->TryToAddPopup(24, new IntData(1), false);
        scene->GetTopPopup()->HidePopup(true, 0);
        // Draining inside the timed loop counts the popup's destruction too, and each pass starts
        // without the popup of the one before.
        Stage::drain();
    }
}
BENCHMARK(BM_OpenAndCloseOnePopup);

void BM_ReplayHundredRefusedRequests(benchmark::State& state)
{
    Stage stage;
    BenchScene* scene = stage.scene();
    if (scene == nullptr)
    {
        state.SkipWithError("no view");
        return;
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        scene->refusing = true;
        // The requests are made with the clock paused, so only their replay is measured.
        for (int i = 0; i < 100; ++i)
            scene->TryToAddPopup(24, new IntData(i), true);
        scene->refusing = false;
        state.ResumeTiming();

        // The call in the condition does the work: each one takes a request from the queue, until
        // it returns false.
        while (scene->ShowNextQueuedPopup())
        {
        }

        state.PauseTiming();
        // A removed popup is destroyed, and unregistered, when the pool lets it go.
        while (KVPopup* top = scene->GetTopPopup())
        {
            // Hiding and draining must alternate: the top popup stays registered until the pool
            // frees it, so without the drain GetTopPopup() would keep returning the same one.
            top->HidePopup(true, 0);
            Stage::drain();
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReplayHundredRefusedRequests);

} // namespace
