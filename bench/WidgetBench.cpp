// Touch-began hit testing through nested widgets, and the editor JSON accessor's member lookup.
#include "director/Director.h"
#include "editor/EditorJsonAccess.h"
#include "events/EventDispatcher.h"
#include "events/EventTouch.h"
#include "events/Touch.h"
#include "math/Rect.h"
#include "platform/ENEAGLView.h"
#include "platform/GLView.h"
#include "scene/Scene.h"
#include "ui/Widget.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <thread>

using namespace engine;
using engine::ui::Widget;

namespace {

constexpr int kSize = 400;

Scene* runSceneWithView()
{
    Director::createInstance();
    Director* director = Director::getInstance();
    // The benchmark function is entered several times with growing iteration counts, so a scene
    // that already runs is handed back and the view is set up just once.
    if (director->getRunningScene() != nullptr)
        return director->getRunningScene();
    ENEAGLView* view = ENEAGLView::viewWithFrame(Rect(0, 0, kSize, kSize), kEAGLColorFormatRGBA8, 0x88F0);
    if (view == nullptr)
        return nullptr;
    view->retain(); // kept for the whole program
    view->layoutSubviews();
    director->setOpenGLView(GLView::createWithEAGLView(view));
    director->setProjection(Director::Projection::TWO_D);
    director->getEventDispatcher()->setEnabled(true);
    Scene* scene = Scene::create();
    scene->retain();
    director->runWithScene(scene);
    // The director takes up the scene during its main loop, not inside runWithScene, so frames are
    // run until it is the running one. The limit of 200 keeps a scene that never starts from
    // hanging the program.
    for (int frame = 0; frame < 200 && director->getRunningScene() != scene; ++frame)
    {
        director->mainLoop();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return scene;
}

Widget* sizedWidget(float x, float y, float width, float height)
{
    Widget* widget = Widget::create();
    // Lets the widget keep the size given on the next line rather than take one from its content.
    // With the anchor at zero, the position is the lower left corner: a 5 x 5 widget at (200, 200)
    // reaches to (205, 205).
    widget->setIgnoreSize(false);
    widget->setSize(Size(width, height));
    widget->setAnchorPoint(Vec2::ZERO);
    widget->setPosition(Vec2(x, y));
    return widget;
}

// Ten nested widgets under the touch; at every level 200 siblings drawn above the chain and
// away from the touch are asked first, so every began tests 2,000 misses before the one hit.
void BM_TouchBeganThroughNestedWidgets(benchmark::State& state)
{
    Scene* scene = runSceneWithView();
    if (scene == nullptr)
    {
        state.SkipWithError("no GL view");
        return;
    }
    Node* parent = scene;
    Widget* root = nullptr;
    for (int level = 0; level < 10; ++level)
    {
        Widget* chain = sizedWidget(0, 0, 100, 100);
        // The chain widget goes in before its siblings, so at equal order they are drawn above it
        // and are asked first. All chain widgets sit at (0, 0), which makes local coordinates
        // equal at every level. The siblings start at 200, well clear of the touch at (50, 50); i
        // = 37 lands at (270, 215).
        parent->addChild(chain);
        if (root == nullptr)
            root = chain;
        for (int i = 0; i < 200; ++i)
            parent->addChild(sizedWidget(200.0f + static_cast<float>(i % 10) * 10.0f,
                                         200.0f + static_cast<float>(i / 10) * 5.0f, 5, 5));
        parent = chain;
    }
    int claimed = 0;
    // After the loop, parent is the tenth chain widget, which is what makes the cast valid. The
    // listener holds claimed by reference, so it must not fire once this function has returned.
    static_cast<Widget*>(parent)->addTouchEventListener([&claimed](Ref*, Widget::TouchEventType type) {
        if (type == Widget::TouchEventType::BEGAN)
            ++claimed;
    });

    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    Touch touch;
    // y counts from the top here: 400 - 50 = 350 is a world y of 50, inside the 100 x 100 chain.
    touch.setTouchInfo(0, 50, kSize - 50);
    EventTouch began;
    began.setEventCode(EventTouch::EventCode::BEGAN);
    began.setTouches({&touch});
    EventTouch ended;
    ended.setEventCode(EventTouch::EventCode::ENDED);
    ended.setTouches({&touch});

    for (auto _ : state)
    {
        dispatcher->dispatchEvent(&began);
        // Ends the touch that the innermost widget has claimed, so that the next began starts
        // afresh. Both dispatches are timed.
        dispatcher->dispatchEvent(&ended);
    }
    state.counters["widgets"] = 10 * 201;
    // Divided by the number of iterations, this reads 1 when each began reached the innermost
    // widget. Another value means that the timing is of something else.
    state.counters["claimed_per_began"] =
        benchmark::Counter(static_cast<double>(claimed), benchmark::Counter::kAvgIterations);
    root->removeFromParent();
}
BENCHMARK(BM_TouchBeganThroughNestedWidgets)->Unit(benchmark::kMicrosecond);

// Member lookup is a linear walk; the last of 1,000 members is the worst case.
void BM_GetIntValueOnALargeObject(benchmark::State& state)
{
    rapidjson::Document document;
    document.SetObject();
    for (int i = 0; i < 1000; ++i)
    {
        // The allocator makes the key copy its text, which is needed because the temporary string
        // is gone after this statement.
        rapidjson::Value key(("member" + std::to_string(i)).c_str(), document.GetAllocator());
        document.AddMember(key, rapidjson::Value(i), document.GetAllocator());
    }
    const editor::EditorJsonAccess* access = editor::EditorJsonAccess::getInstance();
    // The argument from 0 to 3 picks the key: first, middle and last member, then one that is not
    // there and is known to be missing only after all 1,000 were compared.
    const char* keys[] = {"member0", "member500", "member999", "absent"};
    const char* key = keys[state.range(0)];
    long sum = 0;
    for (auto _ : state)
    {
        sum += access->getIntValue(document, key, -1);
        benchmark::DoNotOptimize(sum);
    }
    state.SetLabel(key);
}
BENCHMARK(BM_GetIntValueOnALargeObject)->DenseRange(0, 3)->Unit(benchmark::kNanosecond);

} // namespace
