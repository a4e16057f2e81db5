/*
 * Drives a scroll layer through touches fed in at the view and checks where the map lands, which
 * state the layer reports and how often a scroll starts and ends. The touches pass through the
 * event dispatcher to the layer, which moves the map whose position the tests read back. A frame
 * driver holds the clock: the pauses between touches decide between a glide, a plain stop and a
 * double tap, and a glide moves as frames are stepped. With this screen and map, x may run from
 * -600 to 0 and y from -500 to 0.
 */
#include "Village/ScrollLayer.h"

#include "Foundation/MRWEventListenerFunctional.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventListenerTouchOneByOne.h"
#include "platform/ENEAGLView.h"
#include "platform/GLView.h"
#include "scene/Scene.h"

#include "support/DirectorView.h"
#include "support/FrameDriver.h"
#include "support/RunningScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>

using engine::Size;
using engine::Vec2;

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 300;

// The time an action has run after `seconds` of sixtieths: its first frame has none.
constexpr float kActionSeconds(float seconds)
{
    return seconds - 1.0f / 60.0f;
}

} // namespace

// A 400 x 300 screen over a 1000 x 800 map whose bottom-left corner starts at (-300, -250). The
// layer's touch handlers are fed as the village scene feeds them, from the view's touches.
class ScrollLayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mpView = support::openDirectorView(kWidth, kHeight);
        ASSERT_NE(mpView, nullptr);
        MRWEventManager::Create();
        mpScrollStarts = runOnEvent(kMRWEventVillageScrollStarted, [this](const MRWEvent&) {
            ++scrollStarts;
            return false;
        });
        engine::Scene* scene = support::runNewScene();
        // After the scene's start, whose own driver gives the clock back to the wall when done.
        driver = std::make_unique<testsupport::FrameDriver>();
        driver->step();
        map = engine::Node::create();
        map->setContentSize(Size(1000, 800));
        map->setPosition(-300, -250);
        layer = ScrollLayer::create(map);
        ASSERT_NE(layer, nullptr);
        layer->onScrollEnded = [this] { ++scrollEnds; };
        scene->addChild(layer);
        auto* listener = engine::EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return layer->onTouchBegan(t, e); };
        listener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { layer->onTouchMoved(t, e); };
        listener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { layer->onTouchEnded(t, e); };
        engine::Director::getInstance()->getEventDispatcher()->addListenerForNode(listener, layer);
    }

    void TearDown() override
    {
        // The listener goes before the manager it was registered with, and the director and the
        // pool let go of the scene, layer and map while that manager still exists.
        delete mpScrollStarts;
        if (engine::Director* director = engine::Director::getInstance())
            director->purgeDirector();
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        MRWEventManager::Destroy();
        driver.reset();
        engine::safeRelease(mpView);
    }

    // Screen points, y upwards; the view takes them y downwards.
    static void touch(void (engine::GLView::*handler)(int, const std::intptr_t[], const float[], const float[]), Vec2 at)
    {
        // One fixed id makes down, move and up parts of the same touch. With a height of 300, a
        // point at y = 200 reaches the view as 100.
        const std::intptr_t id = 7;
        const float x = at.x;
        const float y = static_cast<float>(kHeight) - at.y;
        (engine::Director::getInstance()->getOpenGLView()->*handler)(1, &id, &x, &y);
    }
    static void down(Vec2 at) { touch(&engine::GLView::handleTouchesBegin, at); }
    static void move(Vec2 at) { touch(&engine::GLView::handleTouchesMove, at); }
    static void up(Vec2 at) { touch(&engine::GLView::handleTouchesEnd, at); }

    // A drag from `from` by `by` in `steps` moves, `seconds` apart on the clock.
    void drag(Vec2 from, Vec2 by, int steps, float seconds)
    {
        // The finger is left down, for the caller to lift at once (a fling) or after a pause (a
        // plain stop). The clock advances ahead of the move, so a lift straight after the last one
        // follows it with no rest.
        down(from);
        for (int i = 1; i <= steps; ++i)
        {
            driver->advance(seconds);
            move(from + by * (static_cast<float>(i) / static_cast<float>(steps)));
        }
    }

    void frames(float seconds) { driver->step(static_cast<int>(std::lround(seconds * 60.0f))); }

    engine::ENEAGLView* mpView = nullptr;
    std::unique_ptr<testsupport::FrameDriver> driver;
    MRWEventListenerFunctional* mpScrollStarts = nullptr;
    engine::Node* map = nullptr;
    ScrollLayer* layer = nullptr;
    int scrollStarts = 0;
    int scrollEnds = 0;
};

TEST_F(ScrollLayerTest, SmallMovesDoNotScrollAndADragStartsOncePerTouch)
{
    down({200, 150});
    // 15 points on both axes are 21.2 points in a straight line, longer than the 21 points that
    // start a drag below, so the threshold is not a matter of straight-line distance.
    move({215, 135});
    EXPECT_EQ(layer->GetState(), ScrollLayer::kStateIdle);
    EXPECT_EQ(map->getPosition(), Vec2(-300, -250));
    EXPECT_EQ(scrollStarts, 0);

    // Once the drag starts, the map takes up the full 21 points since the touch went down: -300 +
    // 21 = -279.
    move({221, 150});
    EXPECT_EQ(layer->GetState(), ScrollLayer::kStateDragging);
    EXPECT_EQ(map->getPosition(), Vec2(-279, -250));
    move({240, 110});
    move({180, 190});
    // The last point is (-20, 40) away from where the touch went down, so the map stands at (-320,
    // -210); the detour through (240, 110) leaves no trace.
    EXPECT_EQ(map->getPosition(), Vec2(-320, -210));
    EXPECT_EQ(scrollStarts, 1);
    driver->advance(0.1f);
    up({180, 190});

    drag({200, 150}, {0, -30}, 3, 0.01f);
    EXPECT_EQ(scrollStarts, 2);
}

TEST_F(ScrollLayerTest, ALiftAfterRestingEndsWithoutGlide)
{
    drag({200, 150}, {60, 0}, 6, 1.0f / 60.0f);
    const Vec2 dragged = map->getPosition();
    EXPECT_EQ(dragged, Vec2(-240, -250));
    // 0.05 s and a little: the clock's float readings round.
    driver->advance(0.051f);
    up({260, 150});
    EXPECT_EQ(scrollEnds, 1);
    frames(0.7f);
    EXPECT_EQ(map->getPosition(), dragged);
    // The drag's state stays until the next touch.
    EXPECT_EQ(layer->GetState(), ScrollLayer::kStateDragging);
    down({100, 100});
    EXPECT_EQ(layer->GetState(), ScrollLayer::kStateIdle);
}

TEST_F(ScrollLayerTest, AFlingGlidesWithACubicEaseOut)
{
    // 10 points a sixtieth: 600 points a second, so the glide covers 600 x 0.35 x 0.6 = 126.
    drag({200, 150}, {-60, 0}, 6, 1.0f / 60.0f);
    const Vec2 lifted = map->getPosition();
    EXPECT_EQ(lifted, Vec2(-360, -250));
    up({140, 150});
    EXPECT_EQ(layer->GetState(), ScrollLayer::kStateGliding);
    EXPECT_EQ(scrollEnds, 0);

    frames(0.3f);
    // Cubic ease-out: 1 - (1 - t)^3 of the way.
    const float u = 1.0f - kActionSeconds(0.3f) / 0.6f;
    // 17 of the glide's 36 sixtieths have run: u = 0.528, so the map has covered 1 - 0.147 = 0.853
    // of 126, about 107.5 points, and stands near x = -467.5.
    EXPECT_NEAR(map->getPosition().x, lifted.x - 126.0f * (1.0f - u * u * u), 0.05f);
    EXPECT_EQ(layer->GetState(), ScrollLayer::kStateGliding);
    frames(0.35f);
    EXPECT_NEAR(map->getPosition().x, lifted.x - 126.0f, 0.01f);
    EXPECT_FLOAT_EQ(map->getPosition().y, -250.0f);
    EXPECT_EQ(layer->GetState(), ScrollLayer::kStateIdle);
    EXPECT_EQ(scrollEnds, 1);
}

TEST_F(ScrollLayerTest, AGlideIsClampedAtTheMapsEdge)
{
    // 3000 points a second towards the right edge: the map stops with its right edge on the screen's.
    drag({300, 150}, {-250, 0}, 5, 1.0f / 60.0f);
    up({50, 150});
    // Checked frame by frame, since a map that ran past the edge and came back would pass a check
    // of the end position alone.
    for (int i = 0; i < 40; ++i)
    {
        driver->step();
        EXPECT_GE(map->getPosition().x + 1000.0f, static_cast<float>(kWidth) - 0.01f) << i;
    }
    EXPECT_FLOAT_EQ(map->getPosition().x, -600.0f);
    EXPECT_EQ(layer->GetState(), ScrollLayer::kStateIdle);
}

TEST_F(ScrollLayerTest, TheMapNeverLeavesAGapAtAnEdge)
{
    struct Case
    {
        const char* side;
        Vec2 by;
        Vec2 position;
    };
    const Case cases[] = {
        {"left", {500, 0}, {0, -250}},
        {"right", {-500, 0}, {-600, -250}},
        {"bottom", {0, 500}, {-300, 0}},
        {"top", {0, -500}, {-300, -500}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.side);
        map->setPosition(-300, -250);
        // The first move, 50 points, starts the drag; the second asks for more than the map has
        // left. For left, -300 + 500 = 200 is held at 0; for right, -300 - 500 = -800 is held at
        // -600.
        drag({200, 150}, c.by * 0.1f, 1, 0.01f);
        move(Vec2(200, 150) + c.by);
        EXPECT_EQ(map->getPosition(), c.position);
        driver->advance(0.1f);
        up(Vec2(200, 150) + c.by);
    }
}

TEST_F(ScrollLayerTest, AMapSmallerThanTheScreenStaysAtItsCentre)
{
    map->setContentSize(Size(300, 800));
    // With the anchor in the middle, the position is the map's centre, so the clamp has to take
    // the anchor into account.
    map->setAnchorPoint(Vec2(0.5f, 0.5f));
    map->setPosition(0, 0);
    layer->ClampContent();
    EXPECT_FLOAT_EQ(map->getPosition().x, kWidth / 2.0f);
    for (const Vec2 by : {Vec2(150, 40), Vec2(-150, -40)})
    {
        drag({200, 150}, by, 4, 0.01f);
        EXPECT_FLOAT_EQ(map->getPosition().x, kWidth / 2.0f);
        driver->advance(0.1f);
        up(Vec2(200, 150) + by);
    }
    // The other axis too, for a map lower than the screen.
    map->setContentSize(Size(1000, 100));
    layer->ClampContent();
    EXPECT_FLOAT_EQ(map->getPosition().y, kHeight / 2.0f);
}

TEST_F(ScrollLayerTest, BoundsReplaceTheMapsRectangle)
{
    // The layout's bounds: centre (500, 400), 600 x 400, inside the 1000 x 800 map.
    const Vec2 centre(500, 400);
    const Size size(600, 400);
    map->setPosition(0, 0);
    layer->SetBounds(centre - Vec2(size.width / 2, size.height / 2), size);
    // Clamped at once: the bounds' bottom-left corner (200, 200) of the map may not pass (0, 0).
    EXPECT_EQ(map->getPosition(), Vec2(-200, -200));
    // Unclamped this would lead to (-600, -500); the bounds stop it at 400 - 800 = -400 and 300 -
    // 600 = -300.
    drag({200, 150}, {-400, -300}, 4, 0.01f);
    // Top-right corner (800, 600) on the screen's (400, 300).
    EXPECT_EQ(map->getPosition(), Vec2(-400, -300));
}

TEST_F(ScrollLayerTest, ADoubleTapCentresTheTappedPoint)
{
    // The map point under (100, 200) is (400, 450); it comes to the centre (200, 150).
    down({100, 200});
    driver->advance(0.1f);
    up({100, 200});
    driver->advance(0.1f);
    // The second tap may lie a little off the first, and it is the one that gets centred: (106,
    // 206) lies over the map point (406, 456), so the map ends at (200 - 406, 150 - 456) = (-206,
    // -306).
    down({106, 206});
    driver->advance(0.15f);
    up({106, 206});
    EXPECT_EQ(layer->GetState(), ScrollLayer::kStateGliding);
    frames(0.3f);
    // Cubic ease-in-out: 4 t^3 of the way in the first half.
    const float t = kActionSeconds(0.3f) / 0.6f;
    // t = 0.472, still in the first half: 4 t^3 = 0.421 of 94 points is 39.6, so x is near -260.4.
    EXPECT_NEAR(map->getPosition().x, -300.0f + 94.0f * 4.0f * t * t * t, 0.05f);
    frames(0.35f);
    EXPECT_NEAR(map->getPosition().x, -300.0f + 94.0f, 0.01f);
    EXPECT_NEAR(map->getPosition().y, -250.0f - 56.0f, 0.01f);
    EXPECT_EQ(layer->GetState(), ScrollLayer::kStateIdle);
}

TEST_F(ScrollLayerTest, TapsTooSlowOrTooFarApartDoNotCentre)
{
    struct Case
    {
        const char* name;
        Vec2 second;
        float pause;
    };
    const Case cases[] = {
        {"too slow", {100, 200}, 0.3f},
        {"too far", {111, 200}, 0.05f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Sets the case apart from the taps before it, which may lie on the same spot and could
        // otherwise pass for a first tap.
        driver->advance(1.0f);
        down({100, 200});
        driver->advance(0.1f);
        up({100, 200});
        driver->advance(c.pause);
        down(c.second);
        driver->advance(0.05f);
        up(c.second);
        EXPECT_EQ(layer->GetState(), ScrollLayer::kStateIdle);
        frames(0.7f);
        EXPECT_EQ(map->getPosition(), Vec2(-300, -250));
    }
}

TEST_F(ScrollLayerTest, ATouchDuringAGlideStopsTheMap)
{
    drag({200, 150}, {-60, 0}, 6, 1.0f / 60.0f);
    up({140, 150});
    frames(0.1f);
    // The touch freezes the map where it has got to, and a glide cut short reports no end: the
    // count stays 0.
    down({200, 150});
    const Vec2 stopped = map->getPosition();
    EXPECT_LT(stopped.x, -360.0f);
    EXPECT_EQ(layer->GetState(), ScrollLayer::kStateIdle);
    frames(0.7f);
    EXPECT_EQ(map->getPosition(), stopped);
    EXPECT_EQ(scrollEnds, 0);
}

TEST_F(ScrollLayerTest, CentringOnAPointMovesOverTheGivenTime)
{
    // The map point (500, 400) is at the screen's centre already, as -300 + 500 = 200 and -250 +
    // 400 = 150. A move over no distance still counts as a glide and still reports its end.
    layer->scrollToCenterOnPoint(Vec2(500, 400), 0.2f);
    EXPECT_EQ(layer->GetState(), ScrollLayer::kStateGliding);
    frames(0.25f);
    EXPECT_NEAR(map->getPosition().x, -300.0f, 0.01f);
    EXPECT_NEAR(map->getPosition().y, -250.0f, 0.01f);
    layer->scrollToCenterOnPoint(Vec2(300, 300), 0.2f);
    frames(0.25f);
    EXPECT_NEAR(map->getPosition().x, -100.0f, 0.01f);
    EXPECT_NEAR(map->getPosition().y, -150.0f, 0.01f);
    EXPECT_EQ(scrollEnds, 2);
}
