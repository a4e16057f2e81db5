// One frame's update of a scroll view during an inertia scroll with 1,000 children in its
// container, the refresh of a list view of 1,000 items (alone, and with the container's
// placement pass that follows it in the same frame), and the draw of a short list of sprite rows
// in the middle of the screen while it scrolls. Times are per frame.
#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "base/Configuration.h"
#include "director/Director.h"
#include "renderer/Renderer.h"
#include "scene/DrawPrimitives.h"
#include "scene/Sprite.h"
#include "textures/Image.h"
#include "textures/Texture2D.h"
#include "textures/TextureCache.h"
#include "ui/ListView.h"
#include "ui/ScrollView.h"

#include "BenchStage.h"

#include <benchmark/benchmark.h>

#include <vector>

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

// A 120-point list across the middle of the screen over 200 rows of two sprites, 20 points
// apart: six rows show, eighteen more lie on the screen above and below the list.
void BM_ScrollViewDrawnWhileScrolling(benchmark::State& state)
{
    if (!stage().isValid())
    {
        state.SkipWithError("no GL context");
        return;
    }
    std::vector<unsigned char> white(8 * 8 * 4, 0xFF);
    auto* image = new Image();
    image->initWithRawData(white.data(), static_cast<std::int64_t>(white.size()), 8, 8, 8, false);
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(image, "/bench_scroll_row");
    image->release();
    constexpr int kRows = 200;
    ScrollView* view = ScrollView::create();
    view->retain();
    view->setSize(Size(WIDTH, 120));
    view->setPosition(Vec2(0, (HEIGHT - 120) / 2.0f));
    view->setInnerContainerSize(Size(WIDTH, 20.0f * kRows));
    for (int i = 0; i < kRows; ++i)
    {
        Sprite* band = Sprite::createWithTexture(texture);
        band->setAnchorPoint(Vec2::ZERO);
        band->setScale(WIDTH / 8.0f, 2.0f);
        band->setPosition(Vec2(0, 20.0f * i));
        view->addChild(band);
        Sprite* icon = Sprite::createWithTexture(texture);
        icon->setPosition(Vec2(20, 20.0f * i + 10));
        icon->setColor(Color3B(200, 80, 40));
        view->addChild(icon);
    }
    drainPool();
    Layout* inner = view->getInnerContainer();
    Renderer* renderer = Director::getInstance()->getRenderer();
    const float top = -20.0f * kRows + 120;
    float y = top;
    for (auto _ : state)
    {
        // Drawn far from both ends, as a long list is in the middle of a scroll.
        y = y >= top + 2000.0f ? top + 1000.0f : y + 1.0f;
        inner->setPosition(Vec2(0, y));
        view->visit(renderer, Mat4::IDENTITY, false);
        renderer->render();
    }
    glFinish();
    state.counters["vertices"] = static_cast<double>(renderer->getDrawnVertices());
    view->release();
    drainPool();
}
BENCHMARK(BM_ScrollViewDrawnWhileScrolling)->Unit(benchmark::kMicrosecond);

} // namespace
