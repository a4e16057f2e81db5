#include "actions/BezierBy.h"
#include "actions/BezierTo.h"
#include "actions/FadeIn.h"
#include "actions/FadeOut.h"
#include "actions/FadeTo.h"
#include "actions/JumpBy.h"
#include "actions/JumpTo.h"
#include "actions/MoveBy.h"
#include "actions/MoveTo.h"
#include "actions/RepeatForever.h"
#include "actions/RotateBy.h"
#include "actions/RotateTo.h"
#include "actions/ScaleBy.h"
#include "actions/ScaleTo.h"
#include "actions/Sequence.h"
#include "actions/TintTo.h"

#include "ActionFixture.h"

#include <cfloat>

using namespace engine;
using actiontest::ActionFixture;

namespace {

class IntervalActionTest : public ActionFixture
{
protected:
    // Starts the action on the node and drives it straight to fraction t.
    void at(ActionInterval* action, float t)
    {
        if (action->getTarget() == nullptr)
            action->startWithTarget(node);
        action->update(t);
    }
    // Runs an action to its end through the manager.
    void runToEnd(FiniteTimeAction* action)
    {
        run(action);
        step();
        for (int i = 0; i < 1000 && running() > 0; ++i)
            step(0.1f);
        EXPECT_EQ(running(), 0);
    }
};

} // namespace

TEST_F(IntervalActionTest, RotateToTakesTheShortWayRound)
{
    struct Case
    {
        float from;
        float to;
        float change;
    };
    for (const Case& c : {Case{350.0f, 10.0f, 20.0f}, Case{10.0f, 350.0f, -20.0f},
                          Case{-370.0f, 170.0f, 180.0f}, Case{720.0f + 90.0f, 0.0f, -90.0f}})
    {
        SCOPED_TRACE(c.from);
        node->setRotation(c.from);
        RotateTo* rotate = RotateTo::create(1.0f, c.to);
        at(rotate, 0.0f);
        float start = node->getRotationSkewX();
        at(rotate, 1.0f);
        EXPECT_FLOAT_EQ(node->getRotationSkewX() - start, c.change);
        EXPECT_FLOAT_EQ(node->getRotationSkewY() - start, c.change);
    }
    EXPECT_EQ(RotateTo::create(1.0f, 90.0f)->reverse(), nullptr);
}

TEST_F(IntervalActionTest, RotateByTurnsFromTheCurrentAngleAndReverses)
{
    node->setRotation(400.0f); // not reduced
    runToEnd(RotateBy::create(1.0f, 30.0f));
    EXPECT_FLOAT_EQ(node->getRotation(), 430.0f);
    runToEnd(RotateBy::create(1.0f, 30.0f)->reverse());
    EXPECT_FLOAT_EQ(node->getRotation(), 400.0f);

    RotateBy* turn3D = RotateBy::create(1.0f, Vec3(10.0f, 20.0f, 30.0f));
    runToEnd(turn3D);
    runToEnd(turn3D->clone());
    Vec3 turned = node->getRotation3D();
    runToEnd(turn3D->reverse());
    Vec3 back = node->getRotation3D();
    EXPECT_FLOAT_EQ(turned.x - back.x, 10.0f);
    EXPECT_FLOAT_EQ(turned.y - back.y, 20.0f);
}

TEST_F(IntervalActionTest, MovesStackWithOtherMoves)
{
    run(MoveBy::create(1.0f, Vec2(100.0f, 0.0f)));
    run(MoveBy::create(1.0f, Vec2(0.0f, 50.0f)));
    run(MoveBy::create(1.0f, Vec2(10.0f, 10.0f))->reverse());
    for (int i = 0; i < 12; ++i)
        step(0.1f);
    EXPECT_NEAR(node->getPosition().x, 90.0f, 1e-4f);
    EXPECT_NEAR(node->getPosition().y, 40.0f, 1e-4f);

    // A move made by hand in the middle is carried along.
    MoveTo* moveTo = MoveTo::create(1.0f, Vec2(0.0f, 0.0f));
    at(moveTo, 0.5f);
    EXPECT_NEAR(node->getPosition().x, 45.0f, 1e-4f);
    node->setPosition(node->getPosition() + Vec2(5.0f, 0.0f));
    at(moveTo, 1.0f);
    EXPECT_NEAR(node->getPosition().x, 5.0f, 1e-4f);
}

TEST_F(IntervalActionTest, MoveToReversesByTheDeltaOfItsLastStart)
{
    MoveTo* moveTo = MoveTo::create(1.0f, Vec2(30.0f, 40.0f));
    MoveBy* before = moveTo->reverse();
    node->setPosition(Vec2(10.0f, 10.0f));
    runToEnd(moveTo);
    EXPECT_EQ(node->getPosition(), Vec2(30.0f, 40.0f));
    runToEnd(before); // made before any start: a zero move
    EXPECT_EQ(node->getPosition(), Vec2(30.0f, 40.0f));
    runToEnd(moveTo->reverse());
    EXPECT_EQ(node->getPosition(), Vec2(10.0f, 10.0f));
    runToEnd(moveTo->clone());
    EXPECT_EQ(node->getPosition(), Vec2(30.0f, 40.0f));
}

TEST_F(IntervalActionTest, JumpPeaksMidJumpAndTouchesTheLineBetween)
{
    JumpBy* jump = JumpBy::create(1.0f, Vec2(100.0f, 0.0f), 50.0f, 2);
    struct Point
    {
        float t;
        float x;
        float y;
    };
    for (const Point& p : {Point{0.0f, 0.0f, 0.0f}, Point{0.25f, 25.0f, 50.0f},
                           Point{0.5f, 50.0f, 0.0f}, Point{0.75f, 75.0f, 50.0f},
                           Point{1.0f, 100.0f, 0.0f}})
    {
        SCOPED_TRACE(p.t);
        at(jump, p.t);
        EXPECT_NEAR(node->getPosition().x, p.x, 1e-4f);
        EXPECT_NEAR(node->getPosition().y, p.y, 1e-4f);
    }
    runToEnd(jump->reverse());
    EXPECT_NEAR(node->getPosition().x, 0.0f, 1e-4f);

    // A negative count keeps the node still.
    node->setPosition(Vec2(7.0f, 8.0f));
    JumpBy* still = JumpBy::create(1.0f, Vec2(100.0f, 100.0f), 50.0f, -1);
    for (float t : {0.0f, 0.3f, 1.0f})
    {
        at(still, t);
        EXPECT_EQ(node->getPosition(), Vec2(7.0f, 8.0f));
    }
}

TEST_F(IntervalActionTest, JumpToAimsAtTheSamePointOnEveryStart)
{
    JumpTo* jump = JumpTo::create(1.0f, Vec2(50.0f, 20.0f), 10.0f, 1);
    runToEnd(jump);
    EXPECT_NEAR(node->getPosition().x, 50.0f, 1e-4f);
    node->setPosition(Vec2(0.0f, 0.0f));
    runToEnd(jump); // started again, from elsewhere
    EXPECT_NEAR(node->getPosition().x, 50.0f, 1e-4f);
    EXPECT_NEAR(node->getPosition().y, 20.0f, 1e-4f);
    node->setPosition(Vec2(-10.0f, 0.0f));
    runToEnd(jump->clone());
    EXPECT_NEAR(node->getPosition().x, 50.0f, 1e-4f);
    EXPECT_EQ(jump->reverse(), nullptr);
}

TEST_F(IntervalActionTest, BezierPathsAndTheirReverse)
{
    BezierConfig path{Vec2(100.0f, 0.0f), Vec2(0.0f, 100.0f), Vec2(100.0f, 100.0f)};
    node->setPosition(Vec2(10.0f, 10.0f));
    BezierBy* by = BezierBy::create(1.0f, path);
    at(by, 0.5f);
    EXPECT_NEAR(node->getPosition().x, 60.0f, 1e-4f); // 10 + 3/8 * 0 + 3/8 * 100 + 1/8 * 100
    EXPECT_NEAR(node->getPosition().y, 85.0f, 1e-4f); // 10 + 3/8 * 100 + 3/8 * 100
    at(by, 1.0f);
    EXPECT_NEAR(node->getPosition().x, 110.0f, 1e-4f);
    runToEnd(by->reverse());
    EXPECT_NEAR(node->getPosition().x, 10.0f, 1e-4f);
    EXPECT_NEAR(node->getPosition().y, 10.0f, 1e-4f);

    BezierTo* to = BezierTo::create(1.0f, path);
    at(to, 0.5f); // the absolute curve from (10, 10): 1/8 start + 3/8 c1 + 3/8 c2 + 1/8 end
    EXPECT_NEAR(node->getPosition().x, 51.25f, 1e-4f);
    EXPECT_NEAR(node->getPosition().y, 76.25f, 1e-4f);
    at(to, 1.0f);
    EXPECT_EQ(node->getPosition(), Vec2(100.0f, 0.0f));
    EXPECT_EQ(to->reverse(), nullptr);
}

TEST_F(IntervalActionTest, ScalesPerAxis)
{
    runToEnd(ScaleTo::create(1.0f, 2.0f, 3.0f));
    EXPECT_FLOAT_EQ(node->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 3.0f);
    EXPECT_FLOAT_EQ(node->getScaleZ(), 1.0f);
    node->setScaleZ(5.0f);
    runToEnd(ScaleTo::create(1.0f, 2.0f, 3.0f)->clone());
    EXPECT_FLOAT_EQ(node->getScaleZ(), 1.0f); // z goes towards 1
    EXPECT_EQ(ScaleTo::create(1.0f, 2.0f)->reverse(), nullptr);

    node->setScale(0.5f);
    node->setScaleZ(0.5f);
    ScaleBy* grow = ScaleBy::create(1.0f, 2.0f);
    runToEnd(grow);
    EXPECT_FLOAT_EQ(node->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(node->getScaleZ(), 1.0f);
    runToEnd(grow->reverse());
    EXPECT_FLOAT_EQ(node->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 0.5f);
    EXPECT_FLOAT_EQ(node->getScaleZ(), 0.5f);
}

TEST_F(IntervalActionTest, FadesTruncateAndFadeInsReverseToTheirStart)
{
    FadeTo* fade = FadeTo::create(1.0f, 0);
    node->setOpacity(255);
    at(fade, 0.5f);
    EXPECT_EQ(node->getOpacity(), 127); // 127.5 truncated
    at(fade, -0.1f); // an overshooting ease: 280.5 wraps into the byte
    EXPECT_EQ(node->getOpacity(), 280 - 256);
    EXPECT_EQ(fade->reverse(), nullptr);

    node->setOpacity(100);
    FadeIn* fadeIn = FadeIn::create(1.0f);
    std::vector<int> seen;
    run(Sequence::create(fadeIn, fadeIn->reverse(), nullptr));
    for (int i = 0; i < 10; ++i)
    {
        step(0.25f); // exact in binary: one step lands on the switch
        seen.push_back(node->getOpacity());
    }
    EXPECT_EQ(*std::max_element(seen.begin(), seen.end()), 255);
    EXPECT_EQ(seen.back(), 100);

    // The clone of a linked fade has no link.
    node->setOpacity(100);
    runToEnd(FadeIn::create(1.0f)->reverse()->clone());
    EXPECT_EQ(node->getOpacity(), 0);
    node->setOpacity(100);
    FadeOut* fadeOut = FadeOut::create(1.0f);
    runToEnd(Sequence::create(fadeOut, fadeOut->reverse(), nullptr));
    EXPECT_EQ(node->getOpacity(), 100);
    runToEnd(fadeOut->reverse()->clone());
    EXPECT_EQ(node->getOpacity(), 255);
}

TEST_F(IntervalActionTest, TintMovesEachChannelOnItsOwn)
{
    node->setColor(Color3B(0, 100, 255));
    TintTo* tint = TintTo::create(1.0f, 255, 100, 0);
    at(tint, 0.5f);
    EXPECT_EQ(node->getColor(), Color3B(127, 100, 127));
    at(tint, 1.0f);
    EXPECT_EQ(node->getColor(), Color3B(255, 100, 0));
    node->setColor(Color3B(0, 0, 0));
    runToEnd(tint->clone());
    EXPECT_EQ(node->getColor(), Color3B(255, 100, 0));
    EXPECT_EQ(tint->reverse(), nullptr);
}

TEST_F(IntervalActionTest, UpdatesWithoutATargetChangeNothing)
{
    std::vector<ActionInterval*> actions = {
        RotateTo::create(1.0f, 90.0f), RotateBy::create(1.0f, 90.0f),
        MoveBy::create(1.0f, Vec2(1.0f, 1.0f)), MoveTo::create(1.0f, Vec2(1.0f, 1.0f)),
        JumpBy::create(1.0f, Vec2(1.0f, 1.0f), 1.0f, 1),
        BezierBy::create(1.0f, BezierConfig{}), ScaleTo::create(1.0f, 2.0f),
        FadeTo::create(1.0f, 0), TintTo::create(1.0f, 0, 0, 0)};
    for (ActionInterval* action : actions)
    {
        action->update(0.5f);
        action->startWithTarget(nullptr);
        action->update(1.0f);
        EXPECT_EQ(action->getTarget(), nullptr);
    }
    EXPECT_FLOAT_EQ(MoveBy::create(0.0f, Vec2())->getDuration(), FLT_EPSILON);
}

TEST_F(IntervalActionTest, RepeatedActionsResampleTheirStart)
{
    run(RepeatForever::create(MoveBy::create(1.0f, Vec2(10.0f, 0.0f))));
    step();
    for (int i = 0; i < 30; ++i)
        step(0.1f);
    EXPECT_NEAR(node->getPosition().x, 30.0f, 1e-3f);
}

TEST_F(IntervalActionTest, NodeThatIsNotRunningHoldsItsActionsUntilItResumes)
{
    node->runAction(MoveBy::create(1.0f, Vec2(10.0f, 0.0f)));
    step(0.5f);
    step(0.5f);
    EXPECT_EQ(node->getPosition(), Vec2());
    node->resume();
    step(0.5f); // the first step after resuming counts from 0
    EXPECT_EQ(node->getPosition(), Vec2());
    step(0.5f);
    EXPECT_NEAR(node->getPosition().x, 5.0f, 1e-4f);
}
