// Stepping many running actions per frame, as a busy screen does.
#include "actions/ActionManager.h"
#include "actions/EaseSineInOut.h"
#include "actions/MoveBy.h"
#include "actions/RepeatForever.h"
#include "actions/Sequence.h"
#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "scene/Node.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// One node per action; the time per iteration is the time per frame.
template <typename MakeAction>
void stepActions(benchmark::State& state, MakeAction makeAction)
{
    // Made with new, so this function owns a reference and gives it up after the loop.
    auto* manager = new ActionManager();
    std::vector<Node*> nodes;
    const auto count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i)
    {
        Node* node = Node::create();
        // Keeps the node alive when the pool is cleared below; the release loop at the end
        // balances it.
        node->retain();
        manager->addAction(makeAction(), node, false);
        nodes.push_back(node);
    }
    // Drops the autoreleased references left by the setup before timing begins, so that cleanup is
    // not measured.
    AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();

    for (auto _ : state)
        manager->update(kFrame);

    // One item is one action stepped by one frame, so the rate reads as actions per second.
    state.SetItemsProcessed(state.iterations() * count);
    manager->release();
    for (Node* node : nodes)
        node->release();
}

void BM_MoveBy(benchmark::State& state)
{
    // A million seconds is 60 million frames at 1/60 s, so the moves do not finish while being
    // timed.
    stepActions(state, [] { return MoveBy::create(1e6f, Vec2(100.0f, 50.0f)); });
}

void BM_EasedRepeatedSequence(benchmark::State& state)
{
    stepActions(state, [] {
        // Half a second each way makes a round of about 60 frames, and repeating it forever keeps
        // the number of running actions constant.
        auto* there = EaseSineInOut::create(MoveBy::create(0.5f, Vec2(10.0f, 0.0f)));
        return RepeatForever::create(Sequence::create(there, there->reverse(), nullptr));
    });
}

} // namespace

BENCHMARK(BM_MoveBy)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EasedRepeatedSequence)->Arg(10000)->Unit(benchmark::kMicrosecond);
