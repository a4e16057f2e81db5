// Visiting a static tree and delivering touches to many node-bound listeners.
#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventListenerTouchOneByOne.h"
#include "events/EventTouch.h"
#include "events/Touch.h"
#include "scene/Node.h"
#include "scene/Scene.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

using namespace engine;

namespace {

// Both counters are shared by every CountingNode and are zeroed after a benchmark's warm-up pass,
// so what is reported comes from the timed loop alone.
long g_matrixComputations = 0;
long g_globalZReads = 0;

// Counts the node-to-parent matrices a visit asks for and the z reads of a listener sort.
class CountingNode : public Node
{
public:
    // The node is handed back autoreleased, so a caller adds it to a parent at once and leaves
    // ownership to the tree.
    static CountingNode* create()
    {
        auto* node = new CountingNode();
        node->autorelease();
        return node;
    }
    // This counts calls and then defers to Node, so a counted node behaves like a plain one. A
    // call counts even if the base class answers from a stored matrix.
    const Mat4& getNodeToParentTransform() const override
    {
        ++g_matrixComputations;
        return Node::getNodeToParentTransform();
    }
    float getGlobalZOrder() const override
    {
        ++g_globalZReads;
        return Node::getGlobalZOrder();
    }
};

// A scene is not running as soon as runWithScene returns, so the main loop is stepped, for at most
// 200 frames with a 1 ms pause each, until the director reports it. The extra retain keeps the
// scene for the later benchmarks that share it.
Scene* runScene()
{
    Director::createInstance();
    Director* director = Director::getInstance();
    // Each benchmark may run several times; they share the first scene.
    if (director->getRunningScene() != nullptr)
        return director->getRunningScene();
    director->getEventDispatcher()->setEnabled(true);
    Scene* scene = Scene::create();
    scene->retain();
    director->runWithScene(scene);
    for (int frame = 0; frame < 200 && director->getRunningScene() != scene; ++frame)
    {
        director->mainLoop();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return scene;
}

void BM_VisitStaticTree(benchmark::State& state)
{
    Scene* scene = runScene();
    Node* root = Node::create();
    scene->addChild(root);
    // 100 branches with 99 leaves each give 100 + 9,900 = 10,000 counting nodes; the plain root is
    // not among them.
    for (int i = 0; i < 100; ++i)
    {
        Node* branch = CountingNode::create();
        branch->setPosition(Vec2(static_cast<float>(i), 1));
        root->addChild(branch);
        for (int j = 0; j < 99; ++j)
        {
            Node* leaf = CountingNode::create();
            leaf->setPosition(Vec2(1, static_cast<float>(j)));
            // The z order cycles through -1, 0 and 1, so each branch has 33 leaves at each value
            // and its children need real ordering.
            branch->addChild(leaf, j % 3 - 1);
        }
    }
    Mat4 identity;
    root->visit(nullptr, identity, false); // the first visit computes every matrix

    // The count restarts after the warm-up visit, which would otherwise add its matrices to the
    // average per visit.
    g_matrixComputations = 0;
    for (auto _ : state)
        root->visit(nullptr, identity, false);
    state.counters["nodes"] = 10000;
    state.counters["matrices_per_visit"] =
        benchmark::Counter(static_cast<double>(g_matrixComputations), benchmark::Counter::kAvgIterations);
    root->removeFromParent();
}
BENCHMARK(BM_VisitStaticTree)->Unit(benchmark::kMicrosecond);

void BM_TouchToNodeBoundListeners(benchmark::State& state)
{
    Scene* scene = runScene();
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    Node* root = Node::create();
    scene->addChild(root);
    for (int i = 0; i < 1000; ++i)
    {
        Node* node = CountingNode::create();
        root->addChild(node, i % 5);
        auto* listener = EventListenerTouchOneByOne::create();
        // Returning false leaves the touch unclaimed, so every dispatch goes on to offer it to all
        // 1,000 listeners, and the same BEGAN event can be sent again without an ENDED between.
        listener->onTouchBegan = [](Touch*, Event*) { return false; };
        dispatcher->addListenerForNode(listener, node);
    }
    Touch touch;
    touch.setTouchInfo(0, 10, 10);
    EventTouch event;
    event.setEventCode(EventTouch::EventCode::BEGAN);
    event.setTouches({&touch});
    dispatcher->dispatchEvent(&event); // the one sort

    // With the first sort's reads cleared, a value above zero means that the timed dispatches read
    // z orders again.
    g_globalZReads = 0;
    for (auto _ : state)
        dispatcher->dispatchEvent(&event);
    state.counters["listeners"] = 1000;
    state.counters["resort_reads"] =
        benchmark::Counter(static_cast<double>(g_globalZReads), benchmark::Counter::kAvgIterations);
    // The scene outlives this run, so the nodes are taken out of it before the next benchmark adds
    // its own.
    root->removeFromParent();
}
BENCHMARK(BM_TouchToNodeBoundListeners)->Unit(benchmark::kMicrosecond);

} // namespace
