// Reading an editor layout file of 300 widgets (parse and build), and building the timelines of
// 50 widgets with 100 key frames each.
#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "director/Director.h"
#include "editor/ActionManagerEx.h"
#include "editor/GUIReader.h"
#include "platform/ENEAGLView.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"
#include "scene/Scene.h"
#include "support/DirectorView.h"
#include "support/TempDir.h"
#include "ui/Widget.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace engine;

namespace {

// Builds JSON documents in memory, then times the editor's reader and its action manager on them.
// Stage opens a view and later tears the engine's shared state down, so each benchmark has its own
// and stops with an error when no view opens. Input is made before the timed loop, and every pass
// ends by draining the autorelease pool, so objects from one pass do not pile up in the next. The
// two layout runs go through a temporary file, the timelines through an already parsed document.
constexpr int GROUPS = 30;   // each a panel holding WIDGETS_PER_GROUP - 1 widgets
constexpr int WIDGETS_PER_GROUP = 10;
// Shared by both sides of the timeline benchmark: animationDocument() numbers its ActionTags 1 to
// 50, and the widgets there get the same tags from the same constant.
constexpr int TIMELINE_NODES = 50;
constexpr int FRAMES_PER_NODE = 100;

// Holds one reference to the view for its lifetime; copying is deleted because a second copy would
// release the same view again.
class Stage
{
public:
    Stage() { _view = support::openDirectorView(64, 64); }
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;
    ~Stage()
    {
        // Pending autoreleased objects go first, while the caches and the director still exist.
        // The second drain takes whatever the purge left in the pool, and the view goes last.
        drain();
        GLProgramStateCache::destroyInstance();
        GLProgramCache::destroyInstance();
        if (Director* director = Director::getInstance())
            director->purgeDirector();
        drain();
        GL::invalidateStateCache();
        if (_view != nullptr)
            _view->release();
    }
    bool isValid() const { return _view != nullptr; }
    static void drain() { AutoreleasePoolManager::getInstance()->getCurrentPool()->clear(); }

private:
    ENEAGLView* _view = nullptr;
};

// The children come as a ready comma-separated list and are placed between the brackets as they
// stand; the empty default gives an empty array. Line breaks inside the raw strings fall between
// JSON tokens, where whitespace is harmless.
std::string widgetNode(const char* className, int tag, const std::string& children = "")
{
    return std::string(R"({"classname": ")") + className + R"(", "options": {"ignoreSize": false, "width": 40,
        "height": 20, "x": 5, "y": 6, "tag": )" + std::to_string(tag) + R"(, "actiontag": )" + std::to_string(tag) +
           R"(, "name": "w", "colorR": 200, "anchorPointX": 0, "layoutParameter": {"type": 1, "gravity": 2}},
        "children": [)" + children + "]}";
}

// 300 widgets: a root, 29 panels of 9 widgets of every kind in turn, and one more panel.
std::string layoutDocument()
{
    // One of every kind, so that every widget reader runs.
    const char* kinds[] = {"Button", "ImageView", "CheckBox", "LoadingBar", "Slider", "Layout", "Text",
                           "TextAtlas", "TextBMFont", "TextField", "ScrollView", "ListView", "PageView"};
    const int kindCount = static_cast<int>(sizeof(kinds) / sizeof(kinds[0]));
    std::string groups;
    int tag = 1;
    for (int group = 0; group < GROUPS; ++group)
    {
        std::string children;
        // The root, 29 panels with 9 children and a last one with 8 give 1 + 29 * 10 + 9 = 300.
        const int count = group + 1 < GROUPS ? WIDGETS_PER_GROUP - 1 : WIDGETS_PER_GROUP - 2;
        // Each panel starts one kind further along: group 5 runs from Layout (5) to PageView (12)
        // and wraps to Button (0). The tag rises before use, so group 0 has children 2 to 10 and
        // panel 11, and 1 stays free for the root.
        for (int i = 0; i < count; ++i)
            children += std::string(i ? "," : "") + widgetNode(kinds[(group + i) % kindCount], ++tag);
        groups += std::string(group ? "," : "") + widgetNode("Panel", ++tag, children);
    }
    return R"({"version": "1.0.0.0", "designWidth": 480, "designHeight": 320, "widgetTree": )" +
           widgetNode("Panel", 1, groups) + "}";
}

// One action holds all the nodes. Frame ids go up in twos and tweenType cycles through 0 to 30, so
// frame 99 has frameid 198, tweenType 99 % 31 = 6 and rotation 297.
std::string animationDocument()
{
    std::string nodes;
    for (int node = 0; node < TIMELINE_NODES; ++node)
    {
        std::string frames;
        for (int frame = 0; frame < FRAMES_PER_NODE; ++frame)
            frames += std::string(frame ? "," : "") + R"({"frameid": )" + std::to_string(frame * 2) +
                      R"(, "tweenType": )" + std::to_string(frame % 31) + R"(, "positionx": )" +
                      std::to_string(frame) + R"(, "positiony": 1, "scalex": 1, "scaley": 2, "rotation": )" +
                      std::to_string(frame * 3) + R"(, "opacity": 200, "colorr": 1, "colorg": 2, "colorb": 3})";
        nodes += std::string(node ? "," : "") + R"({"ActionTag": )" + std::to_string(node + 1) +
                 R"(, "actionframelist": [)" + frames + "]}";
    }
    return R"({"actionlist": [{"name": "bench", "unittime": 0.1, "actionnodelist": [)" + nodes + "]}]}";
}

void BM_ReadLayoutOf300Widgets(benchmark::State& state)
{
    Stage stage;
    if (!stage.isValid())
    {
        state.SkipWithError("no view");
        return;
    }
    testsupport::TempDir dir;
    const std::string path = dir.write("bench_layout.json", layoutDocument());
    for (auto _ : state)
    {
        // The root is not retained, so it must not be used after the drain below, whose cost is
        // part of the measured time.
        benchmark::DoNotOptimize(editor::GUIReader::getInstance()->createWidgetFromFile(path.c_str()));
        Stage::drain();
    }
}
BENCHMARK(BM_ReadLayoutOf300Widgets)->Unit(benchmark::kMillisecond);

// A chain of widgets as deep as the argument, read and entered into a running scene: the reader
// keeps the first levels, and the entering updates each widget once.
void BM_ReadAndEnterADeepLayout(benchmark::State& state)
{
    Stage stage;
    if (!stage.isValid())
    {
        state.SkipWithError("no view");
        return;
    }
    const auto depth = static_cast<int>(state.range(0));
    std::string tree;
    // Loops instead of recursion keep 20000 levels off the stack here. A depth of 2 gives two
    // opened panels, the empty leaf and two closings, so three nested panels.
    for (int level = 0; level < depth; ++level)
        tree += R"({"classname": "Panel", "options": {"sizeType": 1, "sizePercentX": 0.9, "width": 40, "height": 20},
            "children": [)";
    tree += R"({"classname": "Panel", "options": {}})";
    for (int level = 0; level < depth; ++level)
        tree += "]}";
    testsupport::TempDir dir;
    const std::string path = dir.write("deep_layout.json", R"({"version": "1.0.0.0", "widgetTree": )" + tree + "}");
    Scene* scene = Scene::create();
    // The scene needs a reference of its own, because every pass clears the pool and the scene is
    // used until after the loop.
    scene->retain();
    Director::getInstance()->runWithScene(scene);
    // Entered by hand, as no main loop turns here. A child added to a running scene is entered at
    // once, which puts that work inside the timing.
    scene->onEnter();
    for (auto _ : state)
    {
        ui::Widget* root = editor::GUIReader::getInstance()->createWidgetFromFile(path.c_str());
        scene->addChild(root);
        // Takes the tree out of the scene before the pool is cleared, so the scene does not gather
        // one more tree with every pass.
        root->removeFromParent();
        Stage::drain();
    }
    scene->onExit();
    scene->release();
    state.counters["bytes"] = static_cast<double>(tree.size());
}
BENCHMARK(BM_ReadAndEnterADeepLayout)->Arg(64)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_LoadActionsOf50NodesOf100Frames(benchmark::State& state)
{
    Stage stage;
    if (!stage.isValid())
    {
        state.SkipWithError("no view");
        return;
    }
    ui::Widget* root = ui::Widget::create();
    // Only the root is retained; the children live on through their parent when the first drain
    // clears the pool.
    root->retain();
    for (int node = 1; node <= TIMELINE_NODES; ++node)
    {
        ui::Widget* child = ui::Widget::create();
        child->setActionTag(node);
        root->addChild(child);
    }
    rapidjson::Document animation;
    // Parsed once outside the loop, so the timing leaves JSON parsing out. Parse copies the
    // strings it keeps, so the temporary text may end with this statement.
    animation.Parse(animationDocument().c_str());
    for (auto _ : state)
    {
        // The first load of the name keeps its timelines; later ones build theirs and drop them.
        editor::ActionManagerEx::getInstance()->loadActionsFromJson("bench_timelines.json", animation, root);
        Stage::drain();
    }
    root->release();
}
BENCHMARK(BM_LoadActionsOf50NodesOf100Frames)->Unit(benchmark::kMillisecond);

} // namespace
