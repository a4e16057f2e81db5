/*
 * Checks the base control: registering, removing and calling handlers per event bit, its state
 * flags, and its part in touch handling. Handlers are kept by target, handler and bit, and the
 * targets here log their calls so that the tests can compare who was called, with which bit and in
 * what order. The touch tests put controls into the stage's scene and send touches through the
 * real event dispatcher.
 */
#include "extension/Control.h"

#include "ExtensionStage.h"
#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventListenerTouchOneByOne.h"
#include "extension/Invocation.h"
#include "scene/Scene.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using engine::Ref;
using engine::extension::Control;

namespace {

struct Target : Ref
{
    void onEvent(Ref* sender, Control::EventType event) { calls.emplace_back(sender, event); }
    void onOther(Ref*, Control::EventType event) { others.push_back(event); }
    std::vector<std::pair<Ref*, int>> calls;
    std::vector<int> others;
};

// Cast from members of Target to members of Ref, so they may only be paired with a Target. Removal
// compares handlers, so registering and removing share these constants.
const Control::Handler ON_EVENT = static_cast<Control::Handler>(&Target::onEvent);
const Control::Handler ON_OTHER = static_cast<Control::Handler>(&Target::onOther);

// A control that claims every touch that lands inside it.
class ClaimingControl : public Control
{
public:
    static ClaimingControl* create()
    {
        auto* control = new ClaimingControl();
        control->init();
        control->autorelease();
        return control;
    }
    // Returning true claims the touch; returning false lets it go on to listeners further back.
    bool onTouchBegan(engine::Touch* touch, engine::Event*) override { return isTouchInside(touch); }
};

using ControlTest = ExtensionStage;

TEST_F(ControlTest, OneHandlerForTwoBitsIsTwoInvocationsEachGettingItsOwnBit)
{
    Control* control = Control::create();
    Target target;
    control->addTargetWithActionForControlEvents(&target, ON_EVENT,
                                                 Control::TOUCH_DOWN | Control::TOUCH_UP_INSIDE);
    // One bit of the two is sent, so the handler runs once and is told 32, not the mask it was
    // registered with.
    control->sendActionsForControlEvents(Control::TOUCH_UP_INSIDE);
    ASSERT_EQ(1u, target.calls.size());
    EXPECT_EQ(control, target.calls[0].first);
    EXPECT_EQ(32, target.calls[0].second);

    target.calls.clear();
    control->sendActionsForControlEvents(Control::TOUCH_UP_INSIDE | Control::TOUCH_DOWN);
    // Two bits make two calls, the lower bit first: 1, then 32.
    EXPECT_EQ((std::vector<std::pair<Ref*, int>>{{control, 1}, {control, 32}}), target.calls);
}

TEST_F(ControlTest, RemovalByTargetByHandlerOrEverything)
{
    Control* control = Control::create();
    Target a, b;
    const int bits = Control::TOUCH_DOWN | Control::VALUE_CHANGED;
    control->addTargetWithActionForControlEvents(&a, ON_EVENT, bits);
    control->addTargetWithActionForControlEvents(&a, ON_OTHER, bits);
    control->addTargetWithActionForControlEvents(&b, ON_EVENT, bits);

    // A null handler matches any handler: both of a's entries for TOUCH_DOWN go, while b keeps its
    // own.
    control->removeTargetWithActionForControlEvents(&a, nullptr, Control::TOUCH_DOWN);
    control->sendActionsForControlEvents(bits);
    EXPECT_EQ(1u, a.calls.size()); // only VALUE_CHANGED kept a's handlers
    EXPECT_EQ(std::vector<int>{256}, a.others);
    // b still has both bits, so it is called twice.
    EXPECT_EQ(2u, b.calls.size());

    // A null target matches any target: ON_EVENT goes for both a and b, but a's ON_OTHER stays.
    control->removeTargetWithActionForControlEvents(nullptr, ON_EVENT, Control::VALUE_CHANGED);
    // With both null, whatever is left for TOUCH_DOWN goes. The only entry remaining is ON_OTHER
    // of a for VALUE_CHANGED, which is why a single 256 arrives below.
    control->removeTargetWithActionForControlEvents(nullptr, nullptr, Control::TOUCH_DOWN);
    a.calls.clear();
    a.others.clear();
    b.calls.clear();
    control->sendActionsForControlEvents(bits);
    EXPECT_TRUE(a.calls.empty());
    EXPECT_EQ(std::vector<int>{256}, a.others);
    EXPECT_TRUE(b.calls.empty());
}

// A handler that unregisters everything and registers a newcomer while a bit is dispatched.
struct Rewirer : Ref
{
    void onEvent(Ref* sender, Control::EventType)
    {
        ++calls;
        auto* control = static_cast<Control*>(sender);
        // Also removes the entry being called right now, so the control must not be walking the
        // live list.
        control->removeTargetWithActionForControlEvents(nullptr, nullptr, Control::TOUCH_DOWN);
        // Joins the bit that is being sent, yet has to wait for the next dispatch.
        control->addTargetWithActionForControlEvents(newcomer, ON_EVENT, Control::TOUCH_DOWN);
    }
    int calls = 0;
    Target* newcomer = nullptr;
};

TEST_F(ControlTest, DispatchOfABitUsesItsListAsItWasWhenItBegan)
{
    Control* control = Control::create();
    Rewirer first;
    Target second, newcomer;
    // Must be set before the first dispatch, because the handler registers this pointer.
    first.newcomer = &newcomer;
    control->addTargetWithActionForControlEvents(&first, static_cast<Control::Handler>(&Rewirer::onEvent),
                                                 Control::TOUCH_DOWN);
    control->addTargetWithActionForControlEvents(&second, ON_EVENT, Control::TOUCH_DOWN);

    control->sendActionsForControlEvents(Control::TOUCH_DOWN);
    EXPECT_EQ(1, first.calls);
    EXPECT_EQ(1u, second.calls.size()); // removed mid-dispatch, still called this time
    EXPECT_TRUE(newcomer.calls.empty());

    // Now the changed list counts: the newcomer is called, and second stays at the one call it
    // had.
    control->sendActionsForControlEvents(Control::TOUCH_DOWN);
    EXPECT_EQ(1u, newcomer.calls.size());
    EXPECT_EQ(1u, second.calls.size());
}

TEST_F(ControlTest, EnablingSetsTheStateWhateverItWas)
{
    Control* control = Control::create();
    EXPECT_TRUE(control->isEnabled());
    EXPECT_EQ(Control::NORMAL, control->getState());
    // Highlighted beforehand, to show that enabling gives NORMAL and leaves this flag as it is.
    control->setHighlighted(true);
    control->setEnabled(false);
    EXPECT_EQ(4, control->getState());
    control->setEnabled(true);
    EXPECT_EQ(1, control->getState());
    EXPECT_TRUE(control->isHighlighted()); // the base leaves the state alone for highlighting
}

TEST_F(ControlTest, AClaimedTouchReachesNoListenerBehindTheControl)
{
    ClaimingControl* control = ClaimingControl::create();
    control->setContentSize(engine::Size(100, 100));
    control->setPosition(engine::Vec2(0, 0));
    // The higher z order puts the control in front of the scene's own listener, so it is asked
    // first.
    _scene->addChild(control, 1);

    auto* behind = engine::EventListenerTouchOneByOne::create();
    int seenBehind = 0;
    // Captures a local by reference, so the listener has to be removed before the test returns.
    behind->onTouchBegan = [&seenBehind](engine::Touch*, engine::Event*) {
        ++seenBehind;
        return true;
    };
    engine::Director::getInstance()->getEventDispatcher()->addListenerForNode(behind, _scene);

    touchBegan(50, 50);
    EXPECT_EQ(0, seenBehind);
    touchEnded(50, 50);
    touchBegan(150, 50); // outside: not claimed, so it goes on
    EXPECT_EQ(1, seenBehind);
    touchEnded(150, 50);
    engine::Director::getInstance()->getEventDispatcher()->removeListener(behind);
}

TEST_F(ControlTest, VisibleParentsAndTouchInside)
{
    engine::Node* outer = engine::Node::create();
    engine::Node* inner = engine::Node::create();
    Control* control = Control::create();
    control->setContentSize(engine::Size(20, 10));
    control->setPosition(engine::Vec2(30, 40));
    inner->addChild(control);
    outer->addChild(inner);
    outer->setPosition(engine::Vec2(100, 100));
    _scene->addChild(outer);

    EXPECT_TRUE(control->hasVisibleParents());
    // Two levels above the control: the check has to climb past inner, which is itself visible.
    outer->setVisible(false);
    EXPECT_FALSE(control->hasVisibleParents());

    // The control's corner is at (100 + 30, 100 + 40), so this touch is at (5, 5) inside it. The
    // outer node is still hidden: isTouchInside judges by geometry alone.
    touchBegan(135, 145);
    EXPECT_TRUE(control->isTouchInside(touch()));
    const engine::Vec2 local = control->getTouchLocation(touch());
    EXPECT_NEAR(5.0f, local.x, 1e-3f);
    EXPECT_NEAR(5.0f, local.y, 1e-3f);
    // Local x is now 125 - 130 = -5, left of the control.
    touchMoved(125, 145);
    EXPECT_FALSE(control->isTouchInside(touch()));
}

TEST(UnionRectTest, SmallestRectangleHoldingBoth)
{
    const engine::Rect u = engine::extension::unionRect(engine::Rect(0, 0, 10, 10), engine::Rect(-5, 4, 8, 20));
    // Left is -5 and right is 10, giving a width of 15; bottom is 0 and top is 4 + 20 = 24.
    EXPECT_TRUE(u.equals(engine::Rect(-5, 0, 15, 24)));
}

} // namespace
