// Cost of the banner queue with 10^4 entries waiting: queuing more (per entry, in batches of a
// thousand), showing (and hiding) the top one, and removing entries of one type.
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "UI/IntData.h"
#include "UI/KVScene.h"
#include "UI/PNManager.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "director/Director.h"
#include "platform/ENEAGLView.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"
#include "support/BareScene.h"
#include "support/DirectorView.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {

constexpr int kQueued = 10000;

class BenchBanner : public Notification
{
public:
    static BenchBanner* create()
    {
        auto* banner = new BenchBanner();
        banner->init();
        banner->autorelease();
        return banner;
    }

private:
    BenchBanner() : Notification(1005) {}
};

void drain()
{
    AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
}

// The director with a view, the event hub and the queue, with kQueued entries of mixed types.
class Stage
{
public:
    Stage()
    {
        _view = support::openDirectorView(64, 64);
        MRWEventManager::Create();
        PNManagerHooks hooks;
        hooks.buildBanner = [](NotificationType, PopupData*) -> Notification* { return BenchBanner::create(); };
        PNManager::SetHooks(hooks);
        PNManager::Create();
        for (int i = 0; i < kQueued; ++i)
            PNManager::GetInstance()->AddNotification(i % 2 == 0 ? 1005 : 1002, new IntData(i));
    }
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;
    ~Stage()
    {
        PNManager::Destroy();
        PNManager::SetHooks({});
        drain();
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
    bool ok() const { return _view != nullptr; }

private:
    ENEAGLView* _view = nullptr;
};

// Entries queued per timed iteration. Taking them out again sorts the whole queue (half a
// millisecond at 10^4), so it is paid once a batch, off the clock: paid for every entry it would
// make the benchmark run for hours while timing microseconds.
constexpr int kBatch = 1000;

void BM_AddNotification(benchmark::State& state)
{
    Stage stage;
    PNManager* queue = PNManager::GetInstance();
    // A type of its own, so that the batch leaves as one removal and the 10^4 stay.
    constexpr NotificationType kBatchType = 1003;
    for (auto _ : state)
    {
        for (int i = 0; i < kBatch; ++i)
            queue->AddNotification(kBatchType, new IntData(i));
        state.PauseTiming();
        queue->RemoveNotifications(kBatchType, 0);
        state.ResumeTiming();
    }
    state.counters["per_entry"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kBatch, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AddNotification)->Unit(benchmark::kMicrosecond);

void BM_ShowAndHideTheTop(benchmark::State& state)
{
    Stage stage;
    if (!stage.ok())
    {
        state.SkipWithError("no view");
        return;
    }
    testsupport::BareScene* scene = testsupport::BareScene::create();
    scene->retain();
    scene->SetNotificationsAllowed(true);
    PNManager* queue = PNManager::GetInstance();
    queue->ChangeScene(scene); // shows the first
    for (auto _ : state)
    {
        state.PauseTiming();
        if (!queue->HasQueuedNotifications())
        {
            for (int i = 0; i < kQueued; ++i)
                queue->AddNotification(1005, new IntData(i));
        }
        state.ResumeTiming();
        // The hand-back shows the next entry.
        queue->GetCurrentNotification()->OnHideFinished();
    }
    sendEvent(new MRWEvent("Scene changing event", kMRWEventSceneChangingEvent));
    scene->release();
}
BENCHMARK(BM_ShowAndHideTheTop);

void BM_RemoveNotificationsOfAType(benchmark::State& state)
{
    Stage stage;
    PNManager* queue = PNManager::GetInstance();
    for (auto _ : state)
    {
        queue->RemoveNotifications(1005, 0);
        state.PauseTiming();
        for (int i = 0; i < kQueued / 2; ++i)
            queue->AddNotification(1005, new IntData(i));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RemoveNotificationsOfAType)->Iterations(50);

} // namespace
