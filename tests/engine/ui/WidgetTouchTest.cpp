/*
 * Drives simulated touches through a scene into widgets and checks which widget claims each touch,
 * which events it reports and which look it shows. Each test places probes with the fixture's
 * helper, sends touches in scene coordinates, then reads what the probes logged. The probes
 * override the widget's hooks to record the calls and expose its protected listener and style.
 * Their logs grow until cleared, so an expected list covers everything since creation or the last
 * clear.
 */
#include "WidgetStage.h"

#include "events/EventListenerTouchOneByOne.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "support/RunningScene.h"
#include "ui/Widget.h"

#include <string>
#include <vector>

using namespace engine;
using engine::ui::Widget;
using Type = Widget::TouchEventType;

namespace {

// A widget of a chosen size at the origin of its parent, anchored at its lower left, that
// records its looks, its events and the touches of its descendants it is shown.
class ProbeWidget : public Widget
{
public:
    // The listener captures the widget as a bare pointer: the widget holds the callback itself, so
    // a counted reference would keep it alive for good.
    static ProbeWidget* create(float width = 100, float height = 50)
    {
        ProbeWidget* widget = initAndAutorelease(new ProbeWidget());
        widget->setIgnoreSize(false);
        widget->setSize(Size(width, height));
        widget->setAnchorPoint(Vec2::ZERO);
        widget->addTouchEventListener([widget](Ref*, Type type) { widget->events.push_back(type); });
        // Setup may already have drawn a look. Clearing last lets a test compare the whole string
        // with what its own touches caused.
        widget->looks.clear();
        return widget;
    }

    void interceptTouchEvent(Type event, Widget* sender, const Vec2& point) override
    {
        intercepted.push_back({event, sender, point});
        Widget::interceptTouchEvent(event, sender, point);
    }
    // Counts only moves delivered to this widget as the touch's owner. A widget that merely
    // watches a descendant is logged in interceptTouchEvent instead.
    void onTouchMoved(Touch* touch, Event* event) override
    {
        ++ownMoves;
        Widget::onTouchMoved(touch, event);
    }

    EventListenerTouchOneByOne* listener() const { return _touchListener; }
    BrightStyle style() const { return _brightStyle; }

    struct Intercept
    {
        Type type;
        Widget* sender;
        Vec2 point;
    };
    std::vector<Type> events;
    std::vector<Intercept> intercepted;
    std::string looks;
    int ownMoves = 0;
    // Turns the probe into a clipping layout: it answers both isLayoutWidget and
    // isClippingChildren.
    bool clips = false;

protected:
    void showNormalState() override { looks += "N"; }
    void showPressedState() override { looks += "P"; }
    void showDisabledState() override { looks += "D"; }
    bool isLayoutWidget() const override { return clips; }
    bool isClippingChildren() const override { return clips; }
};

class WidgetTouchTest : public WidgetStage
{
protected:
    // The returned pointer is not an owning one: once the autorelease pool drains, the parent's
    // child list keeps the widget alive.
    ProbeWidget* place(Node* parent, float x, float y, float width = 100, float height = 50)
    {
        ProbeWidget* widget = ProbeWidget::create(width, height);
        widget->setPosition(Vec2(x, y));
        parent->addChild(widget);
        return widget;
    }
};

TEST_F(WidgetTouchTest, TouchEnablingRegistersOneListenerAndDisablingRemovesItOnce)
{
    ProbeWidget* widget = place(_scene, 20, 20);
    // Draining first settles pending releases, so the reference counts checked below are exact.
    support::drainAutoreleasePool();
    EventListenerTouchOneByOne* listener = widget->listener();
    ASSERT_NE(listener, nullptr);
    EXPECT_TRUE(widget->isTouchEnabled());
    EXPECT_TRUE(listener->isRegistered());
    EXPECT_TRUE(listener->isConsumesTouches());

    // The test's own reference keeps the listener readable after the widget drops it, and is the 1
    // counted below.
    listener->retain();
    widget->setTouchEnabled(false);
    EXPECT_FALSE(listener->isRegistered());
    EXPECT_EQ(widget->listener(), nullptr);
    EXPECT_EQ(listener->getReferenceCount(), 1u); // the widget let go
    // Disabling twice must not release twice: a second release would take the count from 1 to 0
    // and destroy the listener while the test still uses it.
    widget->setTouchEnabled(false);
    EXPECT_EQ(listener->getReferenceCount(), 1u);
    listener->release();

    touchBegan(50, 40);
    EXPECT_TRUE(widget->events.empty());

    widget->setTouchEnabled(true);
    touchBegan(50, 40);
    EXPECT_EQ(widget->events, std::vector<Type>{Type::BEGAN});
}

TEST_F(WidgetTouchTest, TheContentRectangleHitsWithItsEdges)
{
    // A 100 by 50 widget at (20, 30), scaled by 2, covers x from 20 to 220 and y from 30 to 130.
    ProbeWidget* widget = place(_scene, 20, 30);
    widget->setScale(2.0f); // hit testing is in node space
    // Exact edges through the hit test: the view's conversion of a touch is not exact.
    const struct
    {
        float x, y;
        bool hits;
    } points[] = {
        {20, 30, true}, {220, 130, true}, {220, 30, true}, {19.99f, 30, false}, {220.01f, 130, false},
        {120, 130.01f, false},
    };
    for (const auto& p : points)
        EXPECT_EQ(widget->hitTest(Vec2(p.x, p.y)), p.hits) << p.x << "," << p.y;

    // Touches sent through the view stay a whole unit off the edges, at 19 against 20 and 219
    // against 220, so rounding can't change the result.
    touchBegan(19, 40);
    EXPECT_TRUE(widget->events.empty());
    touchBegan(219, 129);
    EXPECT_EQ(widget->events, std::vector<Type>{Type::BEGAN});
}

TEST_F(WidgetTouchTest, DisabledWidgetAncestorsAndHiddenAncestorsRefuseTheTouch)
{
    // The grandparent is a zero-sized widget away from the touch, so only the child can claim.
    ProbeWidget* grandparent = place(_scene, 0, 0, 0, 0);
    // A plain node sits between the two widgets, so the enabled check has to look past a parent
    // that is no widget to reach the grandparent.
    Node* plain = Node::create();
    grandparent->addChild(plain);
    ProbeWidget* child = place(plain, 40, 40);

    grandparent->setEnabled(false);
    touchBegan(60, 60);
    EXPECT_TRUE(child->events.empty());

    grandparent->setEnabled(true);
    plain->setVisible(false);
    touchBegan(60, 60);
    EXPECT_TRUE(child->events.empty());

    plain->setVisible(true);
    child->setEnabled(false);
    touchBegan(60, 60);
    EXPECT_TRUE(child->events.empty());

    child->setEnabled(true);
    touchBegan(60, 60);
    EXPECT_EQ(child->events, std::vector<Type>{Type::BEGAN});
}

TEST_F(WidgetTouchTest, AClippingLayoutAboveRefusesTouchesOutsideItsArea)
{
    ProbeWidget* clipper = place(_scene, 0, 0, 50, 50);
    clipper->clips = true;
    // The clipper must not claim touches itself, yet it still limits its child. The child spans 0
    // to 100 and the clipper 0 to 50, so x = 80 hits only the child and x = 30 lies in both.
    clipper->setTouchEnabled(false);
    ProbeWidget* child = place(clipper, 0, 0, 100, 100);

    touchBegan(80, 20);
    EXPECT_TRUE(child->events.empty());
    touchBegan(30, 20);
    EXPECT_EQ(child->events, std::vector<Type>{Type::BEGAN});
}

TEST_F(WidgetTouchTest, PressMovesAndLiftsGiveLooksAndEvents)
{
    ProbeWidget* widget = place(_scene, 0, 0);

    touchBegan(10, 10);
    touchMoved(150, 10); // out
    touchMoved(20, 10);  // back in
    touchEnded(20, 10);
    // One look per change: pressed at the start, normal on leaving at x = 150, pressed on return,
    // normal on lifting. Moves are reported both outside and inside.
    EXPECT_EQ(widget->looks, "PNPN");
    EXPECT_EQ(widget->events, (std::vector<Type>{Type::BEGAN, Type::MOVED, Type::MOVED, Type::ENDED}));
    EXPECT_LT(widget->getTouchBeganPosition().distance(Vec2(10, 10)), 1e-3f);
    EXPECT_LT(widget->getTouchEndPosition().distance(Vec2(20, 10)), 1e-3f);

    widget->events.clear();
    touchBegan(10, 10);
    touchMoved(150, 10);
    touchEnded(150, 10);
    // Where the finger lifts decides the last event: outside the widget it is CANCELED, not ENDED.
    EXPECT_EQ(widget->events.back(), Type::CANCELED);

    widget->events.clear();
    touchBegan(10, 10);
    touchCancelled(10, 10);
    EXPECT_EQ(widget->events, (std::vector<Type>{Type::BEGAN, Type::CANCELED}));
    EXPECT_FALSE(widget->isHighlighted());
}

// Records selector calls next to the callback's.
class Recorder : public Ref
{
public:
    void onTouch(Ref*, Widget::TouchEventType type) { log.push_back("selector " + std::to_string(int(type))); }
    std::vector<std::string> log;
};

TEST_F(WidgetTouchTest, TheCallbackRunsBeforeTheSelector)
{
    ProbeWidget* widget = place(_scene, 0, 0);
    Recorder recorder;
    widget->addTouchEventListener([&](Ref* sender, Type type) {
        EXPECT_EQ(sender, widget);
        recorder.log.push_back("callback " + std::to_string(int(type)));
    });
    // The cast is needed because a pointer to a member of Recorder does not convert implicitly to
    // one of its base class.
    widget->addTouchEventListener(&recorder, static_cast<Widget::TouchEventSelector>(&Recorder::onTouch));

    touchBegan(10, 10);
    touchEnded(10, 10);
    EXPECT_EQ(recorder.log,
              (std::vector<std::string>{"callback 0", "selector 0", "callback 2", "selector 2"}));
}

TEST_F(WidgetTouchTest, TheParentWidgetWatchesWhileOnlyTheClaimingChildIsTracked)
{
    ProbeWidget* parent = place(_scene, 0, 0, 200, 100);
    // The child covers x 10 to 110 and y 10 to 60 inside the parent, so all three touch points lie
    // in both widgets and either could claim them.
    ProbeWidget* child = place(parent, 10, 10);

    touchBegan(30, 20);
    touchMoved(40, 25);
    touchEnded(45, 30);

    // Asserted rather than expected, since the loop below indexes three entries.
    ASSERT_EQ(parent->intercepted.size(), 3u);
    const Type types[] = {Type::BEGAN, Type::MOVED, Type::ENDED};
    const Vec2 points[] = {Vec2(30, 20), Vec2(40, 25), Vec2(45, 30)};
    for (std::size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(parent->intercepted[i].type, types[i]);
        EXPECT_EQ(parent->intercepted[i].sender, child);
        EXPECT_NEAR(parent->intercepted[i].point.x, points[i].x, 1e-3f);
        EXPECT_NEAR(parent->intercepted[i].point.y, points[i].y, 1e-3f);
    }
    EXPECT_EQ(child->events, (std::vector<Type>{Type::BEGAN, Type::MOVED, Type::ENDED}));
    EXPECT_TRUE(parent->events.empty());
    EXPECT_EQ(parent->ownMoves, 0);
}

TEST_F(WidgetTouchTest, ACallbackMayRemoveItsOwnWidget)
{
    ProbeWidget* widget = place(_scene, 0, 0);
    Recorder recorder;
    // Removal happens in the callback, before the selector has run for the same event. The widget
    // has to outlive the scene's reference until the selector is called.
    widget->addTouchEventListener([widget](Ref*, Type type) {
        if (type == Type::ENDED)
            widget->removeFromParent();
    });
    widget->addTouchEventListener(&recorder, static_cast<Widget::TouchEventSelector>(&Recorder::onTouch));
    support::drainAutoreleasePool(); // the scene holds the only reference
    touchBegan(10, 10);
    touchEnded(10, 10);
    EXPECT_EQ(recorder.log.back(), "selector 2");
    // The widget may be destroyed by now, so the scene is examined and not the widget pointer.
    EXPECT_TRUE(_scene->getChildren().empty());
}

TEST_F(WidgetTouchTest, WithoutBrightEveryHighlightChangeShowsTheDisabledLook)
{
    ProbeWidget* widget = place(_scene, 0, 0);
    EXPECT_EQ(widget->style(), Widget::BrightStyle::NORMAL);

    // Highlighting while still bright sets the style to HIGHLIGHT, and the touch below then starts
    // on a widget already highlighted.
    widget->setHighlighted(true);
    widget->setBright(false);
    widget->looks.clear();
    touchBegan(10, 10); // already highlighted: no change
    touchMoved(150, 10);
    touchMoved(10, 10);
    touchEnded(10, 10);
    // Leaving, returning and lifting each change the highlight, giving three disabled looks. The
    // style keeps its value from before brightness went off.
    EXPECT_EQ(widget->looks, "DDD");
    EXPECT_EQ(widget->style(), Widget::BrightStyle::HIGHLIGHT);

    // Restoring brightness picks the style from the current highlight, which the lift has cleared,
    // hence NORMAL and not the stale HIGHLIGHT.
    widget->setBright(true);
    EXPECT_EQ(widget->style(), Widget::BrightStyle::NORMAL);
    EXPECT_EQ(widget->looks.back(), 'N');
}

} // namespace
