/*
 * Checks how PageView lines up its pages, follows a finger and slides a page into place. A drag
 * moves the whole row at once, a release picks the target page and starts a slide, and later
 * frames carry the slide out and report the turn when it ends. The fixture keeps the current view
 * in _view, and its helpers for pages, positions and swipes all work on that view. The recorder is
 * attached in makeView, so events count from the moment the view is in the scene.
 */
#include "ViewEventRecorder.h"
#include "WidgetStage.h"

#include "editor/ObjectFactory.h"
#include "scene/Scene.h"
#include "support/FrameDriver.h"
#include "support/RunningScene.h"
#include "ui/PageView.h"
#include "ui/ScrollView.h"

#include <functional>
#include <memory>
#include <vector>

using namespace engine;
using namespace engine::ui;
using Turn = PageView::EventType;

namespace {

// The view is 300 x 100 points with its lower left corner at (0, 30) of the window, so its
// left 240 points are on screen.
class PageViewTest : public WidgetStage
{
protected:
    static constexpr float Y0 = 30;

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

    // Replaces _view, so page() and x() refer to the newest view from here on. The parent owns the
    // view; a test that calls this repeatedly must remove the old view and clear the recorder.
    PageView* makeView(int pages, Node* parent = nullptr)
    {
        _view = PageView::create();
        _view->setSize(Size(300, 100));
        _view->setPosition(Vec2(0, Y0));
        for (int i = 0; i < pages; ++i)
        {
            // Plain pages, so the view's own handlers take the finger.
            Layout* page = Layout::create();
            page->setTouchEnabled(false);
            _view->addPage(page);
        }
        (parent != nullptr ? parent : _scene)->addChild(_view);
        _recorder.listen(_view);
        return _view;
    }
    Layout* page(std::size_t index) { return _view->getPages().at(index); }
    // Measured in the view's space: 0 means that the page is exactly in view, and -50 that the row
    // has moved 50 to the left.
    float x(std::size_t index) { return page(index)->getPositionX(); }
    void frames(int count) { _driver->step(count); }
    // Gives 0 if the condition already holds. The limit keeps a slide that never ends from hanging
    // the test; callers then fail on their own checks.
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
    // A finger from `from` to `to` (view x), one move, released there.
    void swipe(float from, float to)
    {
        touchBegan(from, Y0 + 50);
        touchMoved(to, Y0 + 50);
        touchEnded(to, Y0 + 50);
    }
    int turns() { return static_cast<int>(_recorder.types<Turn>().size()); }

    std::unique_ptr<testsupport::FrameDriver> _driver;
    PageView* _view = nullptr;
    ViewEventRecorder _recorder;
};

TEST_F(PageViewTest, TheFactoryMakesClippingTouchablePageViews)
{
    Widget* widget = editor::ObjectFactory::getInstance()->createWidget("PageView");
    auto* view = dynamic_cast<PageView*>(widget);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getDescription(), "PageView");
    EXPECT_TRUE(view->isClippingEnabled());
    EXPECT_TRUE(view->isTouchEnabled());
    // Pages are positioned by the view itself, so a request for another layout type is ignored.
    view->setLayoutType(Layout::Type::VERTICAL);
    EXPECT_EQ(view->getLayoutType(), Layout::Type::ABSOLUTE);
}

TEST_F(PageViewTest, PagesTakeTheViewsSizeAndStandInARow)
{
    makeView(3);
    for (std::size_t i = 0; i < 3; ++i)
    {
        EXPECT_FLOAT_EQ(page(i)->getSize().width, 300);
        EXPECT_FLOAT_EQ(page(i)->getSize().height, 100);
        EXPECT_FLOAT_EQ(x(i), 300.0f * i);
        EXPECT_FLOAT_EQ(page(i)->getPositionY(), 0);
    }
    _view->setSize(Size(200, 80));
    EXPECT_FLOAT_EQ(page(2)->getSize().width, 200);
    EXPECT_FLOAT_EQ(x(2), 400);
}

TEST_F(PageViewTest, AReleasePastHalfAWidthTurnsThePageElseItSlidesBack)
{
    struct Case
    {
        float releaseX; // where the drag leaves the current page
        std::int64_t page;
        float targetStart; // the target page's x when the slide begins
    };
    // Half of the width is 150. Dragged by -151, page 0 gives way to page 1, which then stands at
    // 300 - 151 = 149. Dragged by -149, page 0 stays current and slides back from -149. Both
    // slides are 149 long.
    for (const Case c : {Case{-151, 1, 149}, Case{-149, 0, -149}})
    {
        SCOPED_TRACE(c.releaseX);
        makeView(3);
        swipe(200, 200 + c.releaseX);
        EXPECT_FLOAT_EQ(x(0), c.releaseX);
        EXPECT_EQ(_view->getCurPageIndex(), c.page);
        EXPECT_FLOAT_EQ(x(static_cast<std::size_t>(c.page)), c.targetStart);
        ASSERT_TRUE(_view->isAutoScrolling());
        EXPECT_FLOAT_EQ(_view->getAutoScrollSpeed(), 745);
        EXPECT_EQ(turns(), 0);

        // At 745 points a second, 149 points take 0.2 seconds, which is 12 frames of 1/60 second;
        // the thirteenth allows for rounding. The turn is reported after the slide, even when the
        // page did not change.
        const int taken = framesUntil([&] { return !_view->isAutoScrolling(); });
        EXPECT_GE(taken, 12);
        EXPECT_LE(taken, 13);
        EXPECT_NEAR(x(static_cast<std::size_t>(c.page)), 0, 1e-3);
        EXPECT_EQ(_recorder.types<Turn>(), std::vector<Turn>{Turn::TURNING});
        EXPECT_EQ(_recorder.types<Turn>('C'), std::vector<Turn>{Turn::TURNING});
        EXPECT_EQ(_recorder.entries.front().sender, _view);
        _view->removeFromParent();
        _recorder.entries.clear();
    }
}

TEST_F(PageViewTest, TheRowNeverShowsSpaceBeyondItsFirstOrLastPage)
{
    makeView(3);
    swipe(50, 200); // rightwards on the first page
    EXPECT_FLOAT_EQ(x(0), 0);

    // The first move shifts the row to -100. The second would bring it to 30, but the row stops at
    // 0 so that no gap opens left of the first page.
    touchBegan(200, Y0 + 50);
    touchMoved(100, Y0 + 50);
    touchMoved(230, Y0 + 50); // back past the start
    EXPECT_FLOAT_EQ(x(0), 0);
    touchEnded(230, Y0 + 50);

    _view->scrollToPage(2);
    framesUntil([&] { return !_view->isAutoScrolling(); });
    ASSERT_NEAR(x(2), 0, 1e-3);
    touchBegan(230, Y0 + 50);
    touchMoved(10, Y0 + 50); // leftwards on the last page
    EXPECT_NEAR(page(2)->getRightBoundary(), 300, 1e-3);
    touchEnded(10, Y0 + 50);
}

TEST_F(PageViewTest, ScrollingToAPageOutOfRangeDoesNothing)
{
    makeView(3);
    // The indices just below and just above the valid range of 0 to 2.
    for (std::int64_t index : {std::int64_t(-1), std::int64_t(3)})
    {
        _view->scrollToPage(index);
        EXPECT_FALSE(_view->isAutoScrolling());
    }
    frames(3);
    EXPECT_EQ(_view->getCurPageIndex(), 0);
    EXPECT_EQ(turns(), 0);

    // A page already in place still reports the end of its slide.
    _view->scrollToPage(0);
    frames(1);
    EXPECT_FALSE(_view->isAutoScrolling());
    EXPECT_EQ(turns(), 1);
}

TEST_F(PageViewTest, AnAddedPageIsResizedAndPlacedAfterTheLastOne)
{
    makeView(3);
    _view->scrollToPage(1);
    framesUntil([&] { return !_view->isAutoScrolling(); });
    // With page 1 in view the pages stand at -300, 0 and 300, so a new one belongs at 300 + 300 =
    // 600. Index times width would give 900 and leave a hole in the row.
    ASSERT_NEAR(x(2), 300, 1e-3);

    Layout* extra = Layout::create();
    extra->setSize(Size(50, 50));
    _view->addPage(extra);
    EXPECT_FLOAT_EQ(extra->getSize().width, 300);
    EXPECT_FLOAT_EQ(extra->getSize().height, 100);
    EXPECT_FLOAT_EQ(extra->getPositionX(), 600);
    EXPECT_EQ(extra->getParent(), _view);

    // Adding the same page again, or null, changes neither the page list nor the children.
    _view->addPage(extra);
    _view->addPage(nullptr);
    EXPECT_EQ(_view->getPages().size(), 4u);
    EXPECT_EQ(_view->getChildrenCount(), 4u);
    EXPECT_FLOAT_EQ(extra->getPositionX(), 600);
}

TEST_F(PageViewTest, AChildKeepsItsTouchUntilTheFingerGoesMoreThanFivePointsSideways)
{
    makeView(2);
    Widget* child = Widget::create();
    child->setIgnoreSize(false);
    child->setSize(Size(100, 80));
    child->setAnchorPoint(Vec2::ZERO);
    child->setPosition(Vec2(50, 10));
    page(0)->addChild(child);

    touchBegan(100, Y0 + 40);
    ASSERT_TRUE(child->isHighlighted());
    // Exactly 5 sideways is not yet more than 5, and the 40 upwards do not count. At 94 the view
    // takes over: the child loses its highlight and the row moves by the full 6 from where the
    // finger went down.
    touchMoved(95, Y0 + 80); // 5 sideways, 40 up
    EXPECT_TRUE(child->isHighlighted());
    EXPECT_FLOAT_EQ(x(0), 0);
    touchMoved(94, Y0 + 40);
    EXPECT_FALSE(child->isHighlighted());
    EXPECT_NEAR(x(0), -6, 1e-3);
    touchEnded(94, Y0 + 40);
    frames(20);
    EXPECT_NEAR(x(0), 0, 1e-3);
}

TEST_F(PageViewTest, APageViewInsideAScrollViewMovesBoth)
{
    ScrollView* scroll = ScrollView::create();
    scroll->setSize(Size(240, 140));
    scroll->setPosition(Vec2(0, 0));
    scroll->setInnerContainerSize(Size(240, 400));
    _scene->addChild(scroll);
    makeView(2, scroll);
    // Replaces the position set by makeView. The container is 400 high in a view of 140, so at the
    // top it sits at 140 - 400 = -260, and 300 - 260 = 40.
    _view->setPosition(Vec2(0, 300)); // (0, 40) in the scroll view while it is at the top
    const float scrollY = scroll->getInnerContainer()->getPositionY();

    touchBegan(200, 80);
    // The finger goes 50 left and 20 up: the pages take the sideways part and the scroll view the
    // upward part.
    touchMoved(150, 100);
    EXPECT_FLOAT_EQ(x(0), -50);
    EXPECT_FLOAT_EQ(scroll->getInnerContainer()->getPositionY(), scrollY + 20);
    touchEnded(150, 100);
}

TEST_F(PageViewTest, RemovedPagesLeaveTheRowEndsValid)
{
    makeView(3);
    Layout* last = page(2);
    // The view stops drags at its first and last page. Once the last page is freed, that limit
    // must come from page 1, or the next drag would use a dead pointer.
    _view->removeChild(last);
    support::drainAutoreleasePool(); // the removed page is gone now
    EXPECT_EQ(_view->getPages().size(), 2u);

    touchBegan(230, Y0 + 50);
    touchMoved(10, Y0 + 50);
    // The finger has gone 430 to the left in all, but the row stops at -300, where page 1 fills
    // the view.
    touchMoved(-200, Y0 + 50); // far enough to press the new last page against the right edge
    EXPECT_NEAR(page(1)->getRightBoundary(), 300, 1e-3);
    touchEnded(-200, Y0 + 50);
    frames(20);
    EXPECT_EQ(_view->getCurPageIndex(), 1);

    // With every page gone, drags, frames and scrollToPage must cope without a first or last page,
    // and index 0 is out of range as well.
    _view->removeAllChildren();
    support::drainAutoreleasePool();
    EXPECT_TRUE(_view->getPages().empty());
    swipe(200, 20);
    frames(20);
    _view->scrollToPage(0);
    EXPECT_FALSE(_view->isAutoScrolling());
}

TEST_F(PageViewTest, AnEmptyViewTakesDragsAndReleasesWithoutEvents)
{
    makeView(0);
    swipe(200, 20);
    frames(5);
    // A cancelled touch ends a drag just as a release does, so it is tried on the empty view too.
    touchBegan(20, Y0 + 50);
    touchCancelled(200, Y0 + 50);
    frames(5);
    EXPECT_EQ(turns(), 0);
    EXPECT_EQ(_view->getCurPageIndex(), 0);
}

TEST_F(PageViewTest, ACloneCopiesThePagesAndTheListeners)
{
    makeView(3);
    Widget* marker = Widget::create();
    marker->setWidgetName("marker");
    page(1)->addChild(marker);

    auto* copy = dynamic_cast<PageView*>(_view->clone());
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->getPages().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
    {
        EXPECT_NE(copy->getPages().at(i), page(i));
        EXPECT_EQ(copy->getPages().at(i)->getParent(), copy);
        EXPECT_FLOAT_EQ(copy->getPages().at(i)->getPositionX(), 300.0f * i);
    }
    EXPECT_NE(copy->getPages().at(1)->findChildByName("marker"), nullptr);

    copy->scrollToPage(0);
    // The copy is outside the scene, so no frame reaches it and the step is made by hand. Page 0
    // is already in place, so one step ends the slide, and that single turn is recorded once for
    // each of the two copied listeners.
    copy->update(1.0f / 60);
    ASSERT_EQ(_recorder.entries.size(), 2u);
    EXPECT_EQ(_recorder.entries[0].sender, copy);
}

} // namespace
