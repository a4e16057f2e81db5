// Layout placement of a long vertical list and of a relative layout in its worst order, a frame of
// a stencil-clipped layout full of sprites, and the nearest-child search of the focus.
#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "base/Configuration.h"
#include "director/Director.h"
#include "renderer/OpenGL.h"
#include "renderer/Renderer.h"
#include "scene/DrawPrimitives.h"
#include "scene/Sprite.h"
#include "textures/Texture2D.h"
#include "ui/Layout.h"
#include "ui/RelativeLayoutParameter.h"

#include "BenchStage.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace engine;
using namespace engine::ui;

namespace {

constexpr int WIDTH = 640;
constexpr int HEIGHT = 480;

// Built at the first call and kept until the process ends. Of the benches here only the one that
// draws asks for it; the placement and focus benches do not call it.
BenchStage& stage()
{
    static BenchStage instance(WIDTH, HEIGHT, true);
    return instance;
}

// Destroys autoreleased objects that nobody else holds, so a layout is retained, and its children
// added, before this is called.
void drainPool()
{
    AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
}

// Comes back autoreleased: give it a parent or retain it before the pool is drained.
Widget* sized(float width, float height)
{
    Widget* widget = Widget::create();
    widget->setIgnoreSize(false);
    widget->setSize(Size(width, height));
    return widget;
}

void BM_VerticalDoLayoutOf1000Children(benchmark::State& state)
{
    Layout* layout = Layout::create();
    layout->retain();
    // Room for the whole list: 1000 children of 40 take 40000 of the 50000.
    layout->setSize(Size(200, 50000));
    layout->setLayoutType(Layout::Type::VERTICAL);
    for (int i = 0; i < 1000; ++i)
        layout->addChild(sized(100, 40));
    drainPool();
    for (auto _ : state)
    {
        layout->setLayoutType(Layout::Type::VERTICAL); // marks the placement dirty
        layout->doLayout();
    }
    // The last child's position depends on all those before it, and reading it keeps the result in
    // use.
    benchmark::DoNotOptimize(layout->getChildren().at(999)->getPosition());
    layout->release();
    drainPool();
}
BENCHMARK(BM_VerticalDoLayoutOf1000Children)->Unit(benchmark::kMicrosecond);

// Child i hangs below child i + 1, so every pass places only the last unplaced one.
void BM_RelativeDoLayoutOf200ChildrenInReverseOrder(benchmark::State& state)
{
    // Child 199 hangs from the parent and is placed in the first pass, child 198 in the second,
    // and child 0 in the 200th. With 200 children to look through per pass that makes up to 40000
    // visits.
    Layout* layout = Layout::create();
    layout->retain();
    layout->setSize(Size(200, 10000));
    layout->setLayoutType(Layout::Type::RELATIVE);
    constexpr int count = 200;
    for (int i = 0; i < count; ++i)
    {
        Widget* widget = sized(20, 10);
        layout->addChild(widget);
        // sized gives the widget no parameter; the layout supplies it on addChild, so the type
        // must already be RELATIVE and the child added before this cast.
        auto* parameter =
            static_cast<RelativeLayoutParameter*>(widget->getLayoutParameter(LayoutParameter::Type::RELATIVE));
        parameter->setRelativeName("w" + std::to_string(i));
        if (i + 1 < count)
        {
            parameter->setAlign(RelativeLayoutParameter::RelativeAlign::BELOW_CENTER);
            // Names a sibling that is not added yet, which works because names are looked up
            // during doLayout.
            parameter->setRelativeToWidgetName("w" + std::to_string(i + 1));
        }
        else
        {
            parameter->setAlign(RelativeLayoutParameter::RelativeAlign::PARENT_TOP_CENTER);
        }
    }
    drainPool();
    for (auto _ : state)
    {
        // Setting the type again marks the placement dirty; without it doLayout would have nothing
        // to do after the first iteration.
        layout->setLayoutType(Layout::Type::RELATIVE);
        layout->doLayout();
    }
    benchmark::DoNotOptimize(layout->getChildren().at(0)->getPosition());
    layout->release();
    drainPool();
}
BENCHMARK(BM_RelativeDoLayoutOf200ChildrenInReverseOrder)->Unit(benchmark::kMillisecond);

void BM_FrameOfAStencilLayoutWith500Sprites(benchmark::State& state)
{
    if (!stage().isValid())
    {
        state.SkipWithError("no GL context");
        return;
    }
    const std::vector<std::uint8_t> pixels(16 * 16 * 4, 200);
    auto* texture = new Texture2D();
    texture->initWithData(pixels.data(), static_cast<std::int64_t>(pixels.size()), Texture2D::PixelFormat::RGBA8888,
                          16, 16, Size(16, 16));
    Layout* layout = Layout::create();
    layout->retain();
    // Smaller than the area the sprites are spread over, so that some get clipped: sprite 17 goes
    // to 629, 421, outside the 540 x 380 of the layout.
    layout->setSize(Size(WIDTH - 100, HEIGHT - 100));
    layout->setPosition(Vec2(50, 50));
    layout->setClippingEnabled(true);
    for (int i = 0; i < 500; ++i)
    {
        Sprite* sprite = Sprite::createWithTexture(texture);
        sprite->setPosition(Vec2(static_cast<float>((i * 37) % WIDTH), static_cast<float>((i * 53) % HEIGHT)));
        layout->addChild(sprite);
    }
    // The sprites hold the texture from here on, and it goes with the last of them.
    texture->release();
    drainPool();

    Renderer* renderer = Director::getInstance()->getRenderer();
    layout->visit(renderer, Mat4::IDENTITY, true); // the first frame compiles the shaders
    renderer->render();
    for (auto _ : state)
    {
        // The stencil is cleared as well, so that marks of the previous frame do not affect the
        // clipping of this one.
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        layout->visit(renderer, Mat4::IDENTITY, true);
        renderer->render();
        // Waits for the GPU, so that its work counts and not just the queuing of commands.
        glFinish();
    }
    layout->release();
    drainPool();
}
BENCHMARK(BM_FrameOfAStencilLayoutWith500Sprites)->Unit(benchmark::kMillisecond);

void BM_NearestChildIndexOver200Children(benchmark::State& state)
{
    Layout* layout = Layout::create();
    layout->retain();
    layout->setLayoutType(Layout::Type::HORIZONTAL);
    for (int i = 0; i < 200; ++i)
    {
        Widget* widget = sized(10, 10);
        // doLayout is never called here, so these hand-set positions stand.
        widget->setPosition(Vec2(static_cast<float>(i * 12), static_cast<float>((i * 7) % 50)));
        layout->addChild(widget);
    }
    Widget* base = sized(10, 10);
    base->retain();
    // Between child 102 at x 1224 and child 103 at 1236, which leaves 97 children to the right.
    // The base is not a child of the layout, hence its own retain and release.
    base->setPosition(Vec2(1234, 25));
    drainPool();
    for (auto _ : state)
        benchmark::DoNotOptimize(layout->nearestChildIndex(Widget::FocusDirection::RIGHT, base));
    base->release();
    layout->release();
    drainPool();
}
BENCHMARK(BM_NearestChildIndexOver200Children)->Unit(benchmark::kMicrosecond);

} // namespace
