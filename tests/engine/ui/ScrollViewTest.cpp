#include "ViewEventRecorder.h"
#include "WidgetStage.h"

#include "editor/ObjectFactory.h"
#include "scene/Scene.h"
#include "support/FrameDriver.h"
#include "ui/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using namespace engine;
using namespace engine::ui;
using Direction = ScrollView::Direction;
using Ev = ScrollView::EventType;

namespace {

// A layout that counts the child touches handed up to it.
class InterceptCounter : public Layout
{
public:
    static InterceptCounter* create() { return initAndAutorelease(new InterceptCounter()); }
    void interceptTouchEvent(TouchEventType event, Widget* sender, const Vec2& point) override { ++calls; }
    int calls = 0;
};

// The view is 150 x 120 points with its lower left corner at (20, 20) of the window, so a
// third of it is 50 across and 40 up.
class ScrollViewTest : public WidgetStage
{
protected:
    static constexpr float X0 = 20;
    static constexpr float Y0 = 20;

    void SetUp() override
    {
        WidgetStage::SetUp();
        _driver = std::make_unique<testsupport::FrameDriver>();
        _driver->step(); // the first frame on a new clock has no delta time
    }
    void TearDown() override
    {
        _driver.reset();
        WidgetStage::TearDown();
    }

    ScrollView* makeView(Size content, Direction direction = Direction::VERTICAL, Node* parent = nullptr)
    {
        _view = ScrollView::create();
        _view->setSize(Size(150, 120));
        _view->setPosition(Vec2(X0, Y0));
        _view->setDirection(direction);
        _view->setInnerContainerSize(content);
        (parent != nullptr ? parent : _scene)->addChild(_view);
        _recorder.listen(_view);
        return _view;
    }
    Layout* inner() { return _view->getInnerContainer(); }

    // Points in the view's own space.
    void press(float x, float y) { touchBegan(X0 + x, Y0 + y); }
    void move(float x, float y) { touchMoved(X0 + x, Y0 + y); }
    void release(float x, float y) { touchEnded(X0 + x, Y0 + y); }
    void frames(int count) { _driver->step(count); }
    // Frames run until `done` holds, at most `limit`; the number run.
    int framesUntil(const std::function<bool()>& done, int limit = 200)
    {
        int count = 0;
        while (!done() && count < limit)
        {
            frames(1);
            ++count;
        }
        return count;
    }

    std::unique_ptr<testsupport::FrameDriver> _driver;
    ScrollView* _view = nullptr;
    ViewEventRecorder _recorder;
};

TEST_F(ScrollViewTest, TheFactoryMakesScrollViews)
{
    Widget* widget = editor::ObjectFactory::getInstance()->createWidget("ScrollView");
    ASSERT_NE(dynamic_cast<ScrollView*>(widget), nullptr);
    EXPECT_EQ(widget->getDescription(), "ScrollView");
}

TEST_F(ScrollViewTest, TheInnerContainerCoversTheViewWithItsTopAtTheViewsTop)
{
    makeView(Size(100, 300));
    EXPECT_FLOAT_EQ(inner()->getSize().width, 150);
    EXPECT_FLOAT_EQ(inner()->getSize().height, 300);
    EXPECT_FLOAT_EQ(inner()->getTopBoundary(), 120);

    _view->setInnerContainerSize(Size(50, 50));
    EXPECT_FLOAT_EQ(inner()->getSize().width, 150);
    EXPECT_FLOAT_EQ(inner()->getSize().height, 120);

    _view->setInnerContainerSize(Size(150, 300));
    _view->setSize(Size(200, 90));
    EXPECT_FLOAT_EQ(inner()->getSize().width, 200);
    EXPECT_FLOAT_EQ(inner()->getTopBoundary(), 90);
}

TEST_F(ScrollViewTest, ResizingTheContainerKeepsItsContentInPlace)
{
    struct Case
    {
        Direction direction;
        Size first;
        float startX; // the container's x before the resize
        Size second;
        float left;
        float top;
        float right;
    };
    const Case cases[] = {
        {Direction::VERTICAL, Size(150, 300), 0, Size(150, 500), 0, 120, 150},
        {Direction::BOTH, Size(300, 300), 0, Size(400, 500), 0, 120, 400},
        // Only a container that ends at the view's right edge is shifted sideways: it stays there.
        {Direction::HORIZONTAL, Size(300, 120), -150, Size(200, 120), -50, 120, 150},
        {Direction::HORIZONTAL, Size(300, 120), 0, Size(500, 120), 0, 120, 500},
        // Nothing shifts; the pull-back alone brings the top edge up to the view's top.
        {Direction::NONE, Size(150, 300), 0, Size(150, 130), 0, 120, 150},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.direction));
        makeView(c.first, c.direction);
        inner()->setPositionX(c.startX);
        _view->setInnerContainerSize(c.second);
        EXPECT_FLOAT_EQ(inner()->getLeftBoundary(), c.left);
        EXPECT_FLOAT_EQ(inner()->getTopBoundary(), c.top);
        EXPECT_FLOAT_EQ(inner()->getRightBoundary(), c.right);
        _view->removeFromParent();
    }
}

TEST_F(ScrollViewTest, WithoutBounceADragStopsOnTheEdgeAndEveryStepReportsIt)
{
    makeView(Size(150, 300));
    press(75, 60);
    move(75, 40); // towards the top edge, already on it
    move(75, 40); // a zero step
    EXPECT_FLOAT_EQ(inner()->getTopBoundary(), 120);
    move(75, 560); // far past the bottom edge
    EXPECT_FLOAT_EQ(inner()->getBottomBoundary(), 0);
    move(75, 560);
    EXPECT_FLOAT_EQ(inner()->getBottomBoundary(), 0);
    release(75, 560);

    const std::vector<Ev> expected = {Ev::SCROLLING, Ev::SCROLL_TO_TOP,    Ev::SCROLLING, Ev::SCROLL_TO_TOP,
                                      Ev::SCROLLING, Ev::SCROLL_TO_BOTTOM, Ev::SCROLLING, Ev::SCROLL_TO_BOTTOM};
    EXPECT_EQ(_recorder.types<Ev>('L'), expected);
    // Each event reaches the listener, then the callback, with the view as sender.
    ASSERT_EQ(_recorder.entries.size(), 2 * expected.size());
    for (std::size_t i = 0; i < _recorder.entries.size(); i += 2)
    {
        EXPECT_EQ(_recorder.entries[i].from, 'L');
        EXPECT_EQ(_recorder.entries[i + 1].from, 'C');
        EXPECT_EQ(_recorder.entries[i + 1].type, _recorder.entries[i].type);
        EXPECT_EQ(_recorder.entries[i].sender, _view);
        EXPECT_EQ(_recorder.entries[i + 1].sender, _view);
    }
}

TEST_F(ScrollViewTest, WithBounceTheContainerOverscrollsByAThirdAndSpringsBackInAFifthOfASecond)
{
    enum Edge { BOTTOM, TOP, LEFT, RIGHT };
    struct Case
    {
        Direction direction;
        Size content;
        Vec2 drag;
        Edge edge;
        float limit; // where the drag stops that edge
        float rest;  // where the bounce leaves it
        Ev bounce;
    };
    const Case cases[] = {
        {Direction::VERTICAL, Size(150, 300), Vec2(0, 500), BOTTOM, 40, 0, Ev::BOUNCE_BOTTOM},
        {Direction::VERTICAL, Size(150, 300), Vec2(0, -500), TOP, 80, 120, Ev::BOUNCE_TOP},
        {Direction::HORIZONTAL, Size(450, 120), Vec2(-500, 0), RIGHT, 100, 150, Ev::BOUNCE_RIGHT},
        {Direction::HORIZONTAL, Size(450, 120), Vec2(500, 0), LEFT, 50, 0, Ev::BOUNCE_LEFT},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.bounce));
        makeView(c.content, c.direction);
        _view->setBounceEnabled(true);
        _recorder.entries.clear();
        auto edge = [&] {
            switch (c.edge)
            {
            case BOTTOM: return inner()->getBottomBoundary();
            case TOP: return inner()->getTopBoundary();
            case LEFT: return inner()->getLeftBoundary();
            default: return inner()->getRightBoundary();
            }
        };

        press(75, 60);
        move(75 + c.drag.x, 60 + c.drag.y);
        EXPECT_FLOAT_EQ(edge(), c.limit);
        move(75 + 2 * c.drag.x, 60 + 2 * c.drag.y);
        EXPECT_FLOAT_EQ(edge(), c.limit);
        release(75 + 2 * c.drag.x, 60 + 2 * c.drag.y);
        EXPECT_TRUE(_view->isBouncing());
        EXPECT_FALSE(_view->isAutoScrolling());

        const int taken = framesUntil([&] { return !_view->isBouncing(); });
        EXPECT_GE(taken, 11);
        EXPECT_LE(taken, 13);
        EXPECT_NEAR(edge(), c.rest, 1e-3);
        const std::vector<Ev> events = _recorder.types<Ev>('L');
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back(), c.bounce);
        EXPECT_EQ(std::count(events.begin(), events.end(), c.bounce), 1);
        _view->removeFromParent();
    }
}

TEST_F(ScrollViewTest, OnlyALongerPressWithInertiaOnStartsAnInertiaScroll)
{
    struct Case
    {
        int framesPressed;
        float frameSeconds;
        bool inertia;
        bool starts;
    };
    const Case cases[] = {
        {0, 1.0f / 60, true, false},
        {1, 0.016f, true, false},
        {1, 1.0f / 60, true, true},
        {5, 1.0f / 60, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.framesPressed * 1000 + static_cast<int>(c.frameSeconds * 1e6f));
        makeView(Size(150, 2000));
        _view->setInertiaScrollEnabled(c.inertia);
        press(75, 20);
        _driver->setDelta(c.frameSeconds);
        frames(c.framesPressed);
        _driver->setDelta(1.0f / 60);
        release(75, 100);
        EXPECT_EQ(_view->isAutoScrolling(), c.starts);
        _view->removeFromParent();
    }
}

TEST_F(ScrollViewTest, AFastFlickStartsAtTheSpeedCapAndStopsWithinOneSecond)
{
    makeView(Size(150, 5000));
    const float startY = inner()->getPositionY();
    press(75, 20);
    frames(1);
    release(75, 120); // 100 points in a sixtieth of a second
    ASSERT_TRUE(_view->isAutoScrolling());
    EXPECT_FLOAT_EQ(_view->getAutoScrollStartSpeed(), 1000);
    EXPECT_EQ(_view->getAutoScrollDirection(), Vec2(0, 1));

    const int taken = framesUntil([&] { return !_view->isAutoScrolling(); });
    EXPECT_LE(taken, 61);
    EXPECT_GE(taken, 58);
    // 1000 t - 500 t^2 over one second.
    EXPECT_NEAR(inner()->getPositionY() - startY, 500, 17);
    EXPECT_FLOAT_EQ(inner()->getPositionX(), 0);
}

TEST_F(ScrollViewTest, AClampedInertiaHandsOverToTheBounceInTheSameFrame)
{
    makeView(Size(150, 300));
    _view->setBounceEnabled(true);
    press(75, 20);
    frames(1);
    release(75, 120);
    ASSERT_TRUE(_view->isAutoScrolling());
    framesUntil([&] { return !_view->isAutoScrolling(); });
    EXPECT_TRUE(_view->isBouncing());
    // The bounce already took its first step down from the overscroll limit.
    EXPECT_LT(inner()->getBottomBoundary(), 40);
    EXPECT_GT(inner()->getBottomBoundary(), 30);
    framesUntil([&] { return !_view->isBouncing(); });
    EXPECT_NEAR(inner()->getBottomBoundary(), 0, 1e-3);
    EXPECT_EQ(_recorder.types<Ev>('L').back(), Ev::BOUNCE_BOTTOM);
}

TEST_F(ScrollViewTest, InertiaFollowsTheDirectionsOwnTravel)
{
    // Both ways: along the normalised press-to-release vector.
    makeView(Size(2000, 2000), Direction::BOTH);
    press(100, 40);
    frames(1);
    release(70, 80); // (-30, 40)
    ASSERT_TRUE(_view->isAutoScrolling());
    EXPECT_FLOAT_EQ(_view->getAutoScrollStartSpeed(), 1000);
    EXPECT_NEAR(_view->getAutoScrollDirection().x, -0.6f, 1e-6);
    EXPECT_NEAR(_view->getAutoScrollDirection().y, 0.8f, 1e-6);
    Vec2 before = inner()->getPosition();
    frames(1);
    Vec2 step = inner()->getPosition() - before;
    EXPECT_GT(step.length(), 10);
    EXPECT_NEAR(step.x / step.y, -0.75f, 1e-4);
    _view->removeFromParent();

    // Vertically: straight down, at a speed from the vertical travel alone.
    makeView(Size(150, 1000));
    inner()->setPositionY(-400);
    press(20, 80);
    frames(2);
    release(90, 60); // (70, -20) in two sixtieths of a second
    ASSERT_TRUE(_view->isAutoScrolling());
    EXPECT_NEAR(_view->getAutoScrollStartSpeed(), 600, 1);
    EXPECT_EQ(_view->getAutoScrollDirection(), Vec2(0, -1));
    before = inner()->getPosition();
    frames(1);
    step = inner()->getPosition() - before;
    EXPECT_FLOAT_EQ(step.x, 0);
    EXPECT_LT(step.y, -5);
}

TEST_F(ScrollViewTest, WithoutADirectionDragsMoveNothingAndTheReleaseScrollEndsAtOnce)
{
    makeView(Size(300, 300), Direction::NONE);
    const Vec2 start = inner()->getPosition();
    press(75, 60);
    move(40, 20);
    frames(2);
    move(10, 10);
    release(10, 10);
    EXPECT_EQ(inner()->getPosition(), start);
    ASSERT_TRUE(_view->isAutoScrolling());
    EXPECT_EQ(_view->getAutoScrollStartSpeed(), 0);
    frames(1);
    EXPECT_FALSE(_view->isAutoScrolling());
    EXPECT_EQ(inner()->getPosition(), start);
    EXPECT_TRUE(_recorder.entries.empty());
}

TEST_F(ScrollViewTest, ABothWaysReleaseAtThePressPointLeavesEveryPositionFinite)
{
    makeView(Size(300, 300), Direction::BOTH);
    const Vec2 start = inner()->getPosition();
    press(60, 60);
    frames(2);
    release(60, 60);
    frames(3);
    EXPECT_TRUE(std::isfinite(inner()->getPositionX()));
    EXPECT_TRUE(std::isfinite(inner()->getPositionY()));
    EXPECT_EQ(inner()->getPosition(), start);
    EXPECT_FALSE(_view->isAutoScrolling());
}

TEST_F(ScrollViewTest, APressStopsARunningInertiaOrBounceAtOnce)
{
    makeView(Size(150, 5000));
    press(75, 20);
    frames(1);
    release(75, 120);
    frames(5);
    ASSERT_TRUE(_view->isAutoScrolling());
    press(75, 60);
    EXPECT_FALSE(_view->isAutoScrolling());
    Vec2 held = inner()->getPosition();
    frames(10);
    EXPECT_EQ(inner()->getPosition(), held);
    release(75, 60);
    _view->removeFromParent();

    makeView(Size(150, 300));
    _view->setBounceEnabled(true);
    press(75, 20);
    move(75, 520);
    release(75, 520);
    frames(3);
    ASSERT_TRUE(_view->isBouncing());
    press(75, 60);
    EXPECT_FALSE(_view->isBouncing());
    held = inner()->getPosition();
    frames(5);
    EXPECT_EQ(inner()->getPosition(), held);
}

TEST_F(ScrollViewTest, AChildKeepsItsTouchUntilTheFingerTravelsMoreThanFivePoints)
{
    InterceptCounter* parent = InterceptCounter::create();
    parent->setSize(Size(WIDTH, HEIGHT));
    _scene->addChild(parent);
    makeView(Size(150, 300), Direction::VERTICAL, parent);
    Widget* child = Widget::create();
    child->setIgnoreSize(false);
    child->setSize(Size(60, 40));
    child->setAnchorPoint(Vec2::ZERO);
    child->setPosition(Vec2(10, 200)); // (10, 20) in the view while the container is at the top
    _view->addChild(child);
    ASSERT_EQ(child->getParent(), inner());
    const float startY = inner()->getPositionY();

    press(20, 30);
    EXPECT_TRUE(child->isHighlighted());
    move(23, 34); // 5 points away
    EXPECT_TRUE(child->isHighlighted());
    EXPECT_FLOAT_EQ(inner()->getPositionY(), startY);
    EXPECT_TRUE(_recorder.entries.empty());

    move(20, 50);
    EXPECT_FALSE(child->isHighlighted());
    EXPECT_FLOAT_EQ(inner()->getPositionY(), startY + 20);
    release(20, 50);
    EXPECT_EQ(parent->calls, 0);
}

TEST_F(ScrollViewTest, ChildrenGoIntoTheInnerContainer)
{
    makeView(Size(150, 300));
    Widget* child = Widget::create();
    child->setWidgetName("row");
    _view->addChild(child, 3, 7);
    EXPECT_EQ(child->getParent(), inner());
    EXPECT_EQ(_view->getChildrenCount(), 1u);
    EXPECT_EQ(_view->getChildByTag(7), child);
    EXPECT_EQ(_view->findChildByName("row"), child);
    _view->setLayoutType(Layout::Type::VERTICAL);
    EXPECT_EQ(inner()->getLayoutType(), Layout::Type::VERTICAL);
    _view->removeAllChildren();
    EXPECT_EQ(inner()->getChildrenCount(), 0u);
    EXPECT_EQ(_view->getInnerContainer()->getParent(), _view);
}

TEST_F(ScrollViewTest, ACloneCopiesTheScrollSettingsAndTheContent)
{
    makeView(Size(400, 500), Direction::BOTH);
    _view->setBounceEnabled(true);
    _view->setInertiaScrollEnabled(false);
    _view->setLayoutType(Layout::Type::VERTICAL);
    Widget* child = Widget::create();
    child->setWidgetName("row");
    _view->addChild(child);

    auto* copy = dynamic_cast<ScrollView*>(_view->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getDirection(), Direction::BOTH);
    EXPECT_TRUE(copy->isBounceEnabled());
    EXPECT_FALSE(copy->isInertiaScrollEnabled());
    EXPECT_EQ(copy->getLayoutType(), Layout::Type::VERTICAL);
    EXPECT_FLOAT_EQ(copy->getInnerContainerSize().width, 400);
    EXPECT_FLOAT_EQ(copy->getInnerContainerSize().height, 500);
    ASSERT_EQ(copy->getChildrenCount(), 1u);
    EXPECT_NE(copy->findChildByName("row"), child);
    EXPECT_NE(copy->findChildByName("row"), nullptr);

    // The listener and callback come along: the clone reports as itself.
    _recorder.entries.clear();
    copy->setPosition(Vec2(X0, Y0));
    _scene->addChild(copy);
    _view->removeFromParent();
    press(75, 60);
    move(75, 61);
    ASSERT_EQ(_recorder.entries.size(), 2u);
    EXPECT_EQ(_recorder.entries[0].sender, copy);
    EXPECT_EQ(_recorder.entries[1].sender, copy);
}

TEST_F(ScrollViewTest, EventsGoOnlyToWhatIsSetAndAnEmptyViewTakesDrags)
{
    ScrollView* view = ScrollView::create();
    view->setSize(Size(150, 120));
    view->setPosition(Vec2(X0, Y0));
    _scene->addChild(view);
    std::vector<Ev> called;
    view->addEventListener([&](Ref*, Ev type) { called.push_back(type); });
    view->addEventListener(&_recorder, nullptr); // a listener without a selector is not called

    press(75, 60);
    frames(1);
    move(75, 90);
    release(75, 90);
    frames(5);
    EXPECT_TRUE(_recorder.entries.empty());
    // The drag step, then the flick's first step, both stopped at the bottom.
    EXPECT_EQ(called, (std::vector<Ev>{Ev::SCROLLING, Ev::SCROLL_TO_BOTTOM, Ev::SCROLLING, Ev::SCROLL_TO_BOTTOM}));
    EXPECT_FLOAT_EQ(view->getInnerContainer()->getBottomBoundary(), 0);
}

} // namespace
