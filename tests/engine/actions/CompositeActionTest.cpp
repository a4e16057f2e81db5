#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/ExtraAction.h"
#include "actions/MoveBy.h"
#include "actions/RepeatForever.h"
#include "actions/RotateTo.h"
#include "actions/Sequence.h"
#include "actions/Spawn.h"

#include "ActionFixture.h"

#include <cfloat>

using namespace engine;
using actiontest::ActionFixture;
using actiontest::Recorder;

namespace {

using CompositeActionTest = ActionFixture;
using Log = std::vector<std::string>;

} // namespace

TEST_F(CompositeActionTest, FactoriesRejectEmptyListsAndPadSingleActions)
{
    EXPECT_EQ(Sequence::create(nullptr), nullptr);
    EXPECT_EQ(Spawn::create(nullptr), nullptr);
    EXPECT_EQ(Sequence::create(Vector<FiniteTimeAction*>()), nullptr);
    EXPECT_EQ(Spawn::create(Vector<FiniteTimeAction*>()), nullptr);
    EXPECT_EQ(Sequence::createWithTwoActions(DelayTime::create(1.0f), nullptr), nullptr);
    // A child without a reverse gives no composite rather than a broken one.
    EXPECT_EQ(Sequence::create(RotateTo::create(1.0f, 90.0f), nullptr)->reverse(), nullptr);

    Sequence* single = Sequence::create(DelayTime::create(2.0f), nullptr);
    ASSERT_NE(single, nullptr);
    EXPECT_FLOAT_EQ(single->getDuration(), 2.0f);
    Vector<FiniteTimeAction*> one;
    one.pushBack(DelayTime::create(3.0f));
    EXPECT_FLOAT_EQ(Spawn::create(one)->getDuration(), 3.0f);
    // The list ends at its first null.
    EXPECT_FLOAT_EQ(Sequence::create(DelayTime::create(1.0f), DelayTime::create(2.0f), nullptr,
                                     DelayTime::create(4.0f))
                        ->getDuration(),
                    3.0f);
}

TEST_F(CompositeActionTest, FoldedSequenceGivesEachActionItsShareInOrder)
{
    Log log;
    Vector<FiniteTimeAction*> list;
    // Durations whose splits are exact in binary, so no step lands a hair before a split.
    const float durations[] = {1.0f, 1.0f, 2.0f, 4.0f};
    for (int i = 0; i < 4; ++i)
        list.pushBack(Recorder::create(durations[i], "a" + std::to_string(i + 1), &log));
    Sequence* sequence = Sequence::create(list);
    EXPECT_FLOAT_EQ(sequence->getDuration(), 8.0f);
    run(sequence);
    for (int i = 0; i < 10; ++i)
        step(1.0f);

    EXPECT_EQ(log, (Log{"a1:start", "a1:update 0", "a1:update 1", "a1:stop", "a2:start",
                        "a2:update 0", "a2:update 1", "a2:stop", "a3:start", "a3:update 0",
                        "a3:update 0.5", "a3:update 1", "a3:stop", "a4:start", "a4:update 0",
                        "a4:update 0.25", "a4:update 0.5", "a4:update 0.75", "a4:update 1",
                        "a4:stop"}));
    EXPECT_EQ(running(), 0);
}

TEST_F(CompositeActionTest, CallsInSequencesRunAtTheirPoint)
{
    struct Case
    {
        const char* name;
        std::vector<int> callsPerStep; // with 0.25 s steps
    };
    int calls = 0;
    auto call = [&] { return CallFunc::create([&] { ++calls; }); };
    std::vector<std::pair<Case, Sequence*>> cases = {
        {{"delay then call", {0, 0, 0, 0, 1, 1}},
         Sequence::create(DelayTime::create(1.0f), call(), nullptr)},
        {{"call then delay", {1, 1, 1, 1, 1, 1}},
         Sequence::create(call(), DelayTime::create(1.0f), nullptr)},
        {{"two calls", {2, 2, 2, 2, 2, 2}}, Sequence::create(call(), call(), nullptr)},
    };
    for (auto& [expected, sequence] : cases)
    {
        SCOPED_TRACE(expected.name);
        calls = 0;
        run(sequence);
        std::vector<int> seen;
        for (std::size_t i = 0; i < expected.callsPerStep.size(); ++i)
        {
            step(0.25f);
            seen.push_back(calls);
        }
        EXPECT_EQ(seen, expected.callsPerStep);
        EXPECT_EQ(running(), 0);
    }
}

TEST_F(CompositeActionTest, SequenceFallingBackBelowTheSplitRestartsTheFirstAction)
{
    Log log;
    Sequence* sequence = Sequence::createWithTwoActions(Recorder::create(1.0f, "a", &log),
                                                        Recorder::create(1.0f, "b", &log));
    sequence->startWithTarget(node);
    sequence->update(0.75f);
    log.clear();
    sequence->update(0.25f); // as an overshooting ease can ask
    EXPECT_EQ(log, (Log{"b:update 0", "b:stop", "a:start", "a:update 0.5"}));
    log.clear();
    sequence->stop();
    EXPECT_EQ(log, (Log{"a:stop"}));
}

TEST_F(CompositeActionTest, ReversedSequencePlaysTheSecondReverseFirst)
{
    Log log;
    Sequence* reversed = Sequence::createWithTwoActions(Recorder::create(1.0f, "a", &log),
                                                        Recorder::create(1.0f, "b", &log))
                             ->reverse();
    run(reversed);
    step(1.0f);
    step(1.0f);
    step(1.0f);
    EXPECT_EQ(log, (Log{"b':start", "b':update 0", "b':update 1", "b':stop", "a':start",
                        "a':update 0", "a':update 1", "a':stop"}));
}

TEST_F(CompositeActionTest, SpawnPadsTheShorterActionWithADelay)
{
    int calls = 0;
    Spawn* spawn = Spawn::create(MoveBy::create(2.0f, Vec2(100.0f, 0.0f)),
                                 CallFunc::create([&] { ++calls; }), nullptr);
    EXPECT_FLOAT_EQ(spawn->getDuration(), 2.0f);
    run(spawn);
    step(0.5f);
    EXPECT_EQ(calls, 1); // in the first step
    for (int i = 0; i < 3; ++i)
        step(0.5f);
    EXPECT_EQ(running(), 1);
    step(0.5f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node->getPosition(), Vec2(100.0f, 0.0f));
    EXPECT_EQ(running(), 0);
}

TEST_F(CompositeActionTest, SpawnOfTwoInstantsRunsEachTwice)
{
    int a = 0;
    int b = 0;
    Spawn* spawn = Spawn::create(CallFunc::create([&] { ++a; }), CallFunc::create([&] { ++b; }),
                                 nullptr);
    EXPECT_EQ(spawn->getDuration(), FLT_EPSILON);
    run(spawn);
    step();
    EXPECT_EQ(a + b, 2);
    step();
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(running(), 0);
}

TEST_F(CompositeActionTest, SpawnStartsAndStopsBothChildren)
{
    Log log;
    Spawn* spawn = Spawn::createWithTwoActions(Recorder::create(1.0f, "a", &log),
                                               Recorder::create(1.0f, "b", &log));
    run(spawn->reverse()); // the reverse keeps the order of the children
    step(1.0f);
    step(1.0f);
    EXPECT_EQ(log, (Log{"a':start", "b':start", "a':update 0", "b':update 0", "a':update 1",
                        "b':update 1", "a':stop", "b':stop"}));
}

TEST_F(CompositeActionTest, RepeatForeverCarriesTheOvershootIntoTheNextCycle)
{
    Recorder* inner = Recorder::create(1.0f);
    RepeatForever* repeat = run(RepeatForever::create(inner));
    std::vector<float> elapsed;
    for (int i = 0; i < 4; ++i)
    {
        step(0.4f);
        elapsed.push_back(inner->getElapsed());
    }
    EXPECT_FLOAT_EQ(elapsed[0], 0.0f);
    EXPECT_FLOAT_EQ(elapsed[1], 0.4f);
    EXPECT_FLOAT_EQ(elapsed[2], 0.8f);
    EXPECT_NEAR(elapsed[3], 0.2f, 1e-6f);

    ASSERT_EQ(inner->updates.size(), 6u);
    EXPECT_FLOAT_EQ(inner->updates[3], 1.0f); // the cycle ends
    EXPECT_FLOAT_EQ(inner->updates[4], 0.0f); // the restart's first tick
    EXPECT_NEAR(inner->updates[5], 0.2f, 1e-6f);
    EXPECT_EQ(inner->starts, 2);
    EXPECT_EQ(inner->stops, 0);
    EXPECT_FALSE(repeat->isDone());

    node->stopAllActions();
    EXPECT_EQ(inner->stops, 0); // the inner action is left unstopped
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
}

TEST_F(CompositeActionTest, ClonesAreIndependentAndReversesKeepDurations)
{
    Sequence* sequence = Sequence::create(DelayTime::create(1.0f), DelayTime::create(0.5f), nullptr);
    Sequence* copy = sequence->clone();
    EXPECT_NE(copy, sequence);
    EXPECT_FLOAT_EQ(copy->getDuration(), 1.5f);
    EXPECT_FLOAT_EQ(sequence->reverse()->getDuration(), 1.5f);
    EXPECT_FLOAT_EQ(DelayTime::create(0.0f)->getDuration(), FLT_EPSILON);
    EXPECT_FLOAT_EQ(DelayTime::create(2.0f)->reverse()->getDuration(), 2.0f);
    EXPECT_NE(dynamic_cast<ExtraAction*>(ExtraAction::create()->reverse()), nullptr);
    RepeatForever* repeat = RepeatForever::create(MoveBy::create(1.0f, Vec2(1.0f, 0.0f)));
    EXPECT_NE(repeat->clone()->getInnerAction(), repeat->getInnerAction());
}
