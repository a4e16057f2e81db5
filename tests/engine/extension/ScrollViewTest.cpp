/*
 * Drives a scroll view with injected touches and fixed frames, and checks its offset, its coasting
 * and bouncing, its pinch handling and what it clips or skips when drawing. Offsets are the
 * container's position in the view, so on an axis where the content is larger they run from the
 * view's size minus the content's, a negative number, up to 0. The touch tests share a path:
 * makeView, a drag that first has to pass a move threshold, a release, then steps that let the
 * movement run out. The tests on rows compare the renderer's vertex counts with the pixels read
 * back.
 */
#include "extension/ScrollView.h"

#include "ExtensionStage.h"
#include "director/Director.h"
#include "extension/ScrollViewDelegate.h"
#include "renderer/Renderer.h"
#include "scene/LayerColor.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "textures/Image.h"
#include "textures/Texture2D.h"
#include "textures/TextureCache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using engine::Size;
using engine::Vec2;
using engine::extension::ScrollView;
using Direction = ScrollView::Direction;

namespace {

// Counts the calls only, so a test takes the count before an action and compares it afterwards.
struct ScrollCounter : engine::extension::ScrollViewDelegate
{
    void scrollViewDidScroll(ScrollView*) override { ++scrolls; }
    void scrollViewDidZoom(ScrollView*) override { ++zooms; }
    int scrolls = 0;
    int zooms = 0;
};

// A 100 x 100 view at (20, 20) over a container of the given size, top-aligned.
class ScrollViewTest : public ExtensionStage
{
protected:
    // The direction and the content size have to be set before the offset, since
    // minContainerOffset depends on the content size: 100 - 400 gives -300 for a container 400
    // high. The delegate comes after the offset, so this placement isn't counted.
    ScrollView* makeView(const Size& containerSize, Direction direction = Direction::VERTICAL)
    {
        ScrollView* view = ScrollView::create(Size(100, 100));
        view->setPosition(Vec2(20, 20));
        view->setDirection(direction);
        view->setContentSize(containerSize);
        view->setContentOffset(Vec2(0, view->minContainerOffset().y));
        view->setDelegate(&counter);
        _scene->addChild(view);
        return view;
    }

    // Puts a finger down at (70, 70) and drags it just past the move threshold (8 points up).
    void startDrag()
    {
        // The accepted move itself scrolls by nothing, so after this call the offset is unchanged
        // and later distances count from y = 78.
        touchBegan(70, 70);
        touchMoved(70, 78);
    }

    // A fixture member because the view is given its address and must find it there for the whole
    // test.
    ScrollCounter counter;
};

TEST_F(ScrollViewTest, SmallMovesDoNotScrollAndTheFirstAcceptedMoveIsZero)
{
    ScrollView* view = makeView(Size(100, 400));
    const Vec2 start = view->getContentOffset();
    EXPECT_FLOAT_EQ(-300.0f, start.y);

    touchBegan(70, 70);
    touchMoved(70, 76); // 6 points at 163 dpi: below 0.04375 inch
    // 6 / 163 is about 0.037 inch and 8 / 163 about 0.049, so the limit lies between the two
    // moves, at some 7.1 points.
    EXPECT_FALSE(view->isTouchMoved());
    EXPECT_FLOAT_EQ(start.y, view->getContentOffset().y);

    touchMoved(70, 78); // measured from the touch-down point, now past the threshold
    EXPECT_TRUE(view->isTouchMoved());
    // Starting from zero here spares the content a jump of 8 points when the drag is accepted.
    EXPECT_FLOAT_EQ(start.y, view->getContentOffset().y);

    touchMoved(70, 88);
    // Counted from the accepted point: 88 - 78 = 10, not the 18 points since the finger went down.
    EXPECT_FLOAT_EQ(start.y + 10.0f, view->getContentOffset().y);
    touchMoved(75, 90); // vertical: x never moves the container
    EXPECT_FLOAT_EQ(start.y + 12.0f, view->getContentOffset().y);
    EXPECT_FLOAT_EQ(0.0f, view->getContentOffset().x);
    touchEnded(75, 90);
}

TEST_F(ScrollViewTest, MovesOutsideTheRangeAreResisted)
{
    ScrollView* view = makeView(Size(100, 400));
    view->setContentOffset(Vec2(0, 0)); // the container's bottom at the view's bottom: above range
    startDrag();
    touchMoved(70, 98);
    EXPECT_FLOAT_EQ(20.0f, view->getContentOffset().y); // tested before the move: 0 is in range
    touchMoved(70, 118);
    // The offset of 20 is now beyond the maximum of 0, so only 0.35 of the next 20 points counts,
    // giving 27.
    EXPECT_FLOAT_EQ(20.0f + 20.0f * 0.35f, view->getContentOffset().y);
    touchEnded(70, 118);
}

TEST_F(ScrollViewTest, CoastingFromFortyPointsRunsSeventyTwoFrames)
{
    ScrollView* view = makeView(Size(100, 4000));
    // Far from both ends, since the range is -3900 to 0: the coasting must die out by itself and
    // not be stopped by a limit.
    view->setContentOffset(Vec2(0, -2000));
    startDrag();
    touchMoved(70, 118);
    touchEnded(70, 118);
    EXPECT_FLOAT_EQ(-1960.0f, view->getContentOffset().y);

    // Counts the frames that changed the offset; running 100 of them shows that the movement stops
    // and stays stopped.
    int movingFrames = 0;
    float last = view->getContentOffset().y;
    for (int frame = 0; frame < 100; ++frame)
    {
        step();
        const float now = view->getContentOffset().y;
        if (now != last)
            ++movingFrames;
        last = now;
    }
    // The first frame repeats the last move of 40 points and each later one covers 0.95 of the one
    // before. Frame 72 moves about 1.05 points; a 73rd would move just under 1.
    EXPECT_EQ(72, movingFrames);
    // The sum of the series: 40 / (1 - 0.95) = 800, less the part not covered after 72 steps. That
    // is about 780 points, ending near -1180.
    EXPECT_NEAR(-1960.0f + 800.0f * (1.0f - std::pow(0.95f, 72.0f)), last, 0.01f);
}

TEST_F(ScrollViewTest, AfterCoastingOutOfRangeTheContainerSpringsBack)
{
    ScrollView* view = makeView(Size(100, 400));
    view->setContentOffset(Vec2(0, -10));
    startDrag();
    touchMoved(70, 118); // 40 points up: past the maximum offset 0
    touchEnded(70, 118);
    // The release happens at offset 30, outside the range, and 40 frames are enough to bring the
    // container back to the edge.
    step(40);
    EXPECT_FLOAT_EQ(0.0f, view->getContentOffset().y);
    EXPECT_FALSE(view->isDragging());
}

TEST_F(ScrollViewTest, ACancelledTouchNeitherCoastsNorRelocates)
{
    ScrollView* view = makeView(Size(100, 400));
    view->setContentOffset(Vec2(0, 10));
    startDrag();
    touchMoved(70, 88);
    // Already above the maximum, so the 10 points are resisted and the offset is 10 + 10 * 0.35 =
    // 13.5.
    const float held = view->getContentOffset().y;
    touchCancelled(70, 88);
    step(30);
    // Still out of range after 30 frames: a cancel ends the drag without the spring back that a
    // release would start.
    EXPECT_FLOAT_EQ(held, view->getContentOffset().y);
    EXPECT_FALSE(view->isDragging());
    EXPECT_FALSE(view->isTouchMoved());
}

TEST_F(ScrollViewTest, BounceDecidesWhetherOffsetsAreClamped)
{
    // Narrower and lower than the view: the minimum offset is positive on both axes.
    ScrollView* view = makeView(Size(60, 40), Direction::BOTH);
    view->setContentOffset(Vec2(-500, 500));
    // With bouncing on, setContentOffset takes values far outside the range unchanged.
    EXPECT_TRUE(view->getContentOffset().equals(Vec2(-500, 500)));

    view->setBounceable(false);
    view->setContentOffset(Vec2(-500, 500));
    // The minimum offset is (100 - 60, 100 - 40). Both axes end there, although x came in below
    // the range and y above it.
    EXPECT_TRUE(view->getContentOffset().equals(Vec2(40, 60))); // right- and top-aligned

    // A drag released in range relocates: left-aligned, top-aligned.
    view->setBounceable(true);
    view->setContentOffset(Vec2(20, 30));
    startDrag();
    touchMoved(70, 80);
    touchEnded(70, 80);
    step(60);
    // The two axes settle differently when the content is smaller than the view: x goes to 0 and y
    // to the minimum offset of 60.
    EXPECT_TRUE(view->getContentOffset().equals(Vec2(0, 60)));
}

TEST_F(ScrollViewTest, SecondFingerRefusedDuringADragButStartsAPinchBefore)
{
    ScrollView* view = makeView(Size(100, 400));
    startDrag();
    touchBegan(50, 50, 1);
    // Once a drag has been accepted the second finger isn't recorded at all, so it can't turn the
    // scroll into a zoom.
    EXPECT_EQ(1u, view->getTouches().size());
    touchEnded(70, 78);
    // Lets any movement left from the release run out before the second half begins.
    step(80);

    touchBegan(70, 70);
    touchBegan(50, 50, 1);
    EXPECT_EQ(2u, view->getTouches().size());
    // Neither finger has moved yet, so the second is taken in, and its arrival ends the dragging
    // state.
    EXPECT_FALSE(view->isDragging());
    const int zooms = counter.zooms;
    touchMoved(30, 30, 1); // the scale stays 1, yet the pinch reports a zoom
    EXPECT_EQ(zooms + 1, counter.zooms);
    EXPECT_FLOAT_EQ(1.0f, view->getZoomScale());
}

TEST_F(ScrollViewTest, TouchesOutsideTheViewOrOnAHiddenViewAreRefused)
{
    ScrollView* view = makeView(Size(100, 400));
    // The view covers 20 to 120 on both axes, so this point is on the screen but outside the view.
    touchBegan(10, 10);
    EXPECT_TRUE(view->getTouches().empty());
    touchEnded(10, 10);
    view->setVisible(false);
    // The same point is accepted in the other tests, so only the hidden state can be the cause
    // here.
    touchBegan(70, 70);
    EXPECT_TRUE(view->getTouches().empty());
}

TEST_F(ScrollViewTest, ContentOutsideTheViewIsClipped)
{
    ScrollView* view = makeView(Size(200, 200), Direction::BOTH);
    view->setContentOffset(Vec2(-50, -50));
    view->addChild(engine::LayerColor::create(engine::Color4B(255, 0, 0, 255), 200, 200));
    drawFrame();
    EXPECT_EQ(testsupport::Pixel({255, 0, 0, 255}), readPixel(25, 25));
    EXPECT_EQ(testsupport::Pixel({255, 0, 0, 255}), readPixel(115, 115));
    // With an offset of -50 the red layer covers x and y from -30 to 170 on the screen. Both black
    // points lie within it, so they are black because of the clip and not for want of content.
    EXPECT_EQ(testsupport::Pixel({0, 0, 0, 255}), readPixel(10, 10));
    EXPECT_EQ(testsupport::Pixel({0, 0, 0, 255}), readPixel(125, 60));

    view->setClippingToBounds(false);
    drawFrame();
    EXPECT_EQ(testsupport::Pixel({255, 0, 0, 255}), readPixel(125, 60));
}

TEST_F(ScrollViewTest, AViewOutsideAnEnclosingScissorBoxIsClippedByThatBoxOnly)
{
    ScrollView* outer = makeView(Size(100, 100), Direction::BOTH);
    outer->addChild(engine::LayerColor::create(engine::Color4B(0, 255, 0, 255), 100, 100));
    ScrollView* inner = ScrollView::create(Size(50, 50));
    // On the screen the inner view takes x 170 to 220, while the outer box ends at 120, so the two
    // boxes have nothing in common.
    inner->setPosition(Vec2(150, 0)); // wholly right of the outer view
    inner->addChild(engine::LayerColor::create(engine::Color4B(255, 0, 0, 255), 300, 300));
    outer->addChild(inner, 1);
    drawFrame();
    EXPECT_EQ(testsupport::Pixel({0, 255, 0, 255}), readPixel(30, 30));
    // Inside the inner view's own box, but the outer one still cuts it away. A nested view that
    // simply set its own box would show red here.
    EXPECT_EQ(testsupport::Pixel({0, 0, 0, 255}), readPixel(180, 30));
    EXPECT_EQ(testsupport::Pixel({0, 0, 0, 255}), readPixel(10, 10));
}

// A column of 40 sprites of 100 x 10 in a 100 x 40 view at (20, 60), row i tinted by i, the
// container placed so that rows 16 to 19 fill the view and rows 10 to 25 lie on the screen.
class ScrollViewRowsTest : public ScrollViewTest
{
protected:
    static constexpr int kRows = 40;

    void SetUp() override
    {
        ScrollViewTest::SetUp();
        std::vector<unsigned char> white(4 * 4 * 4, 255);
        auto* image = new engine::Image();
        ASSERT_TRUE(image->initWithRawData(white.data(), static_cast<std::int64_t>(white.size()), 4, 4, 8, true));
        engine::Texture2D* texture = engine::Director::getInstance()->getTextureCache()->addImage(image, "rows-white");
        image->release();
        ASSERT_NE(nullptr, texture);
        view = ScrollView::create(Size(100, 40));
        view->setPosition(Vec2(20, 60));
        view->setContentSize(Size(100, 10 * kRows));
        // Row i starts at y = 60 - 160 + 10 * i on the screen, so row 16 starts at 60 and row 19
        // ends at 100.
        view->setContentOffset(Vec2(0, -160));
        for (int i = 0; i < kRows; ++i)
        {
            engine::Sprite* row = engine::Sprite::createWithTexture(texture);
            row->setAnchorPoint(Vec2::ZERO);
            // Stretches the 4 x 4 texture to a row of 100 x 10. The zero anchor makes the position
            // the row's lower left corner.
            row->setScale(25.0f, 2.5f);
            row->setPosition(Vec2(0, 10.0f * static_cast<float>(i)));
            row->setColor(tint(i));
            view->addChild(row);
        }
        _scene->addChild(view);
    }

    static engine::Color3B tint(int row)
    {
        // Each row needs its own colour for a pixel to tell which row was drawn. With rows up to
        // 39 red ends at 234 and green at 16, so neither channel wraps; more than 42 rows would.
        return engine::Color3B(static_cast<std::uint8_t>(6 * row), static_cast<std::uint8_t>(250 - 6 * row), 128);
    }
    static testsupport::Pixel pixelOf(int row)
    {
        const engine::Color3B c = tint(row);
        return testsupport::Pixel({c.r, c.g, c.b, 255});
    }
    // Stands in for the number of rows drawn; the tests compare ratios and so don't depend on how
    // many vertices a sprite has.
    std::int64_t drawnVertices() const { return engine::Director::getInstance()->getRenderer()->getDrawnVertices(); }

    ScrollView* view = nullptr;
};

TEST_F(ScrollViewRowsTest, RowsOutsideTheClipAreNotDrawnAndTheVisibleRowsReadTheSame)
{
    view->setClippingToBounds(false);
    drawFrame();
    const std::int64_t unclipped = drawnVertices(); // the 16 rows on the screen
    view->setClippingToBounds(true);
    drawFrame();
    // Rows 15 to 20: the four inside and the two whose edges meet the view's.
    EXPECT_EQ(unclipped * 6 / 16, drawnVertices());
    for (int row = 16; row <= 19; ++row)
    {
        EXPECT_EQ(pixelOf(row), readPixel(70, 60 + 10 * (row - 16) + 5)) << "row " << row;
        // Reads the lowest pixel line near the left edge, where a clip or cull that is off by one
        // would show first.
        EXPECT_EQ(pixelOf(row), readPixel(21, 60 + 10 * (row - 16))) << "row " << row << "'s corner";
    }
    // One pixel below and one above the view's 60 to 100. Rows 15 and 20 are submitted, but the
    // clip keeps them off the screen.
    EXPECT_EQ(testsupport::Pixel({0, 0, 0, 255}), readPixel(70, 59));
    EXPECT_EQ(testsupport::Pixel({0, 0, 0, 255}), readPixel(70, 100));
}

TEST_F(ScrollViewRowsTest, RowsComingIntoTheClipAreDrawnWhenScrolledOrWhenTheViewGrows)
{
    drawFrame();
    view->setContentOffset(Vec2(0, -60));
    // Passing false keeps unchanged nodes from recomputing their transforms, so rows that were
    // skipped in the last frame have to come back through the scrolling alone.
    drawFrame(false);
    for (int row = 6; row <= 9; ++row)
        EXPECT_EQ(pixelOf(row), readPixel(70, 60 + 10 * (row - 6) + 5)) << "row " << row;

    // A taller view moves none of its rows, yet shows four more of them.
    view->setViewSize(Size(100, 80));
    // The view now reaches from 60 to 140. The rows haven't moved, so what was decided about them
    // for the smaller clip must not be kept.
    drawFrame(false);
    for (int row = 6; row <= 13; ++row)
        EXPECT_EQ(pixelOf(row), readPixel(70, 60 + 10 * (row - 6) + 5)) << "row " << row;
}

TEST_F(ScrollViewRowsTest, AnEnclosingClipCullsTheRowsItCutsAway)
{
    // The outer view, 80 to 120 high, keeps the inner one's upper half: rows 18 and 19.
    ScrollView* outer = ScrollView::create(Size(120, 40));
    outer->setPosition(Vec2(0, 80));
    // Holds the view while it has no parent; removing it could otherwise free it before the outer
    // view takes it over.
    view->retain();
    view->removeFromParent();
    // Relative to the outer view at y = 80, so the inner view is back at (20, 60) on the screen
    // and its rows are where they were.
    view->setPosition(Vec2(20, -20));
    outer->addChild(view);
    view->release();
    _scene->addChild(outer);
    outer->setClippingToBounds(false);
    drawFrame();
    const std::int64_t innerOnly = drawnVertices(); // rows 15 to 20
    outer->setClippingToBounds(true);
    drawFrame();
    // The common part of both clips is 80 to 100: rows 18 and 19 lie within it, and 17 and 20
    // touch its edges.
    EXPECT_EQ(innerOnly * 4 / 6, drawnVertices()); // rows 17 to 20
    EXPECT_EQ(pixelOf(18), readPixel(70, 85));
    EXPECT_EQ(pixelOf(19), readPixel(70, 95));
    EXPECT_EQ(testsupport::Pixel({0, 0, 0, 255}), readPixel(70, 75));
}

} // namespace
