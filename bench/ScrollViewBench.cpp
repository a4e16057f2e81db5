// One frame's update of a scroll view during an inertia scroll with 1,000 children in its
// container, and the refresh of a list view of 1,000 items (alone, and with the container's
// placement pass that follows it in the same frame). Times are per frame.
#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "base/Configuration.h"
#include "director/Director.h"
#include "renderer/Renderer.h"
#include "scene/DrawPrimitives.h"
#include "ui/ListView.h"
#include "ui/ScrollView.h"

#include "BenchStage.h"

#include <benchmark/benchmark.h>

using namespace engine;
using namespace engine::ui;

namespace {

constexpr int WIDTH = 320;
constexpr int HEIGHT = 480;
constexpr int COUNT = 1000;

BenchStage& stage()
{
    static BenchStage instance(WIDTH, HEIGHT, true);
    return instance;
}

void drainPool()
{
    AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
}

Widget* sized(float width, float height)
{
    Widget* widget = Widget::create();
    widget->setIgnoreSize(false);
    widget->setSize(Size(width, height));
    return widget;
}

void BM_ScrollViewInertiaFrameWith1000Children(benchmark::State& state)
{
    if (!stage().isValid())
    {
        state.SkipWithError("no GL context");
        return;
    }
    ScrollView* view = ScrollView::create();
    view->retain();
    view->setSize(Size(WIDTH, HEIGHT));
    view->setInnerContainerSize(Size(WIDTH, 40.0f * COUNT));
    for (int i = 0; i < COUNT; ++i)
    {
        Widget* child = sized(WIDTH, 40);
        child->setPosition(Vec2(WIDTH / 2.0f, 40.0f * i + 20.0f));
        view->addChild(child);
    }
    drainPool();
    Layout* inner = view->getInnerContainer();
    // A 100-point flick over a tenth of a second: about a second of inertia at 1000 points/s.
    auto flick = [&] {
        inner->setPosition(Vec2(0.0f, HEIGHT - inner->getSize().height));
        view->handlePress(Vec2(10, 10));
        view->update(0.1f);
        view->handleRelease(Vec2(10, 110));
    };
    flick();
    std::int64_t restarts = 0;
    for (auto _ : state)
    {
        view->update(1.0f / 60.0f);
        if (!view->isAutoScrolling())
        {
            flick();
            ++restarts;
        }
    }
    state.counters["restarts"] = static_cast<double>(restarts);
    benchmark::DoNotOptimize(inner->getPosition());
    view->release();
    drainPool();
}
BENCHMARK(BM_ScrollViewInertiaFrameWith1000Children)->Unit(benchmark::kMicrosecond);

void BM_ListViewRefreshOf1000Items(benchmark::State& state)
{
    if (!stage().isValid())
    {
        state.SkipWithError("no GL context");
        return;
    }
    const bool withPlacement = state.range(0) != 0;
    ListView* list = ListView::create();
    list->retain();
    list->setSize(Size(WIDTH, HEIGHT));
    list->setItemMargin(4);
    list->setGravity(ListView::Gravity::CENTER_HORIZONTAL);
    for (int i = 0; i < COUNT; ++i)
        list->pushBackItem(sized(WIDTH - 20.0f, 30.0f + static_cast<float>(i % 3) * 10.0f));
    drainPool();
    for (auto _ : state)
    {
        list->refreshView();
        if (withPlacement)
            list->getInnerContainer()->doLayout();
    }
    state.SetLabel(withPlacement ? "refresh and placement" : "refresh");
    benchmark::DoNotOptimize(list->getItem(COUNT - 1)->getPosition());
    list->release();
    drainPool();
}
BENCHMARK(BM_ListViewRefreshOf1000Items)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
