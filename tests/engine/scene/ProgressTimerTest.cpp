/*
 * Checks the shape a progress timer builds from its percentage, and what that shape looks like
 * when drawn. A timer over a white 40 x 40 sprite is given its type, midpoint and direction first
 * and its percentage last, because a change of percentage is what rebuilds the vertices. The tests
 * then read those vertices back as fractions of the sprite, or draw a frame and sample pixels. The
 * last test drives the percentage through an action instead of setting it directly.
 */
#include "scene/ProgressTimer.h"

#include "SpriteFixture.h"

#include "actions/ProgressTo.h"
#include "scene/Sprite.h"
#include "textures/Texture2D.h"

#include <cmath>
#include <vector>

using namespace engine;
using testsupport::Pixel;

namespace {

const Pixel BLACK{0, 0, 0, 255};
const Pixel WHITE{255, 255, 255, 255};

// Where a vertex lies in the sprite's unit square.
Vec2 alphaOf(const DrawVertex& vertex, const Size& size)
{
    // Vertices are relative to the timer's own corner, so its position on the surface does not
    // matter: x = 20 in a 40 wide sprite gives 0.5.
    return Vec2(vertex.x / size.width, vertex.y / size.height);
}

void expectNear(const Vec2& actual, const Vec2& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
}

} // namespace

class ProgressTimerTest : public SpriteFixture
{
protected:
    static constexpr float SIDE = 40.0f;

    // A timer over a white SIDE x SIDE sprite, centred on the surface.
    ProgressTimer* timer()
    {
        // The texture is as large as the sprite, so one texel covers one pixel and the samples
        // below need no blending tolerance.
        Texture2D* texture = solidTexture("white", static_cast<int>(SIDE),
                                          static_cast<int>(SIDE), Color4B(255, 255, 255, 255));
        ProgressTimer* result = ProgressTimer::create(Sprite::createWithTexture(texture));
        result->setPosition(SIZE / 2.0f, SIZE / 2.0f);
        return result;
    }

    std::vector<Vec2> alphaPoints(const ProgressTimer* t) const
    {
        std::vector<Vec2> points;
        for (const DrawVertex& vertex : t->getVertexData())
            points.push_back(alphaOf(vertex, Size(SIDE, SIDE)));
        return points;
    }
};

TEST_F(ProgressTimerTest, StartsRadialAtZeroWithNoShapeAndTheSpritesSize)
{
    ProgressTimer* t = timer();
    EXPECT_EQ(t->getType(), ProgressTimer::Type::RADIAL);
    EXPECT_EQ(t->getPercentage(), 0.0f);
    EXPECT_EQ(t->getVertexCount(), 0) << "nothing before the first update";
    EXPECT_EQ(t->getContentSize(), Size(SIDE, SIDE));
    EXPECT_EQ(t->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // With no vertices there is nothing to submit, so the frame must not cost a draw call.
    drawFrame(t);
    EXPECT_EQ(lastDrawCalls(), 0);
}

TEST_F(ProgressTimerTest, PercentageIsClampedAndAnUnchangedValueRebuildsNothing)
{
    ProgressTimer* t = timer();
    struct Case
    {
        float given, stored;
    };
    // Values outside 0 to 100 are stored as the nearer end: 150 becomes 100 and -5 becomes 0. The
    // last case leaves 42.5 stored for the check that follows.
    for (const Case& c : {Case{150, 100}, Case{-5, 0}, Case{42.5f, 42.5f}})
    {
        t->setPercentage(c.given);
        EXPECT_EQ(t->getPercentage(), c.stored) << c.given;
    }
    // Moving the midpoint does not touch vertices that were already built, and repeating 42.5
    // counts as no change. Vertex 0, the centre of the fan, therefore stays at (0.5, 0.5).
    t->setMidpoint(Vec2(0.2f, 0.2f));
    t->setPercentage(42.5f);
    expectNear(alphaPoints(t)[0], Vec2(0.5f, 0.5f)); // still the old midpoint
}

TEST_F(ProgressTimerTest, RadialShapeHasTheCornersSweptClockwiseFromTwelve)
{
    ProgressTimer* t = timer();
    // A new timer already holds 0, so setting 0 straight away would build nothing. The tiny value
    // in between makes the return to 0 a real change, which leaves a fan of no area.
    t->setPercentage(0.0001f);
    t->setPercentage(0.0f);
    std::vector<Vec2> points = alphaPoints(t);
    ASSERT_EQ(points.size(), 3u) << "midpoint, top, top";
    expectNear(points[1], Vec2(0.5f, 1.0f));
    expectNear(points[2], Vec2(0.5f, 1.0f));

    t->setPercentage(25.0f);
    points = alphaPoints(t);
    // A quarter sweep passes one corner: midpoint, start at the top, top-right corner, end of the
    // sweep.
    ASSERT_EQ(points.size(), 4u);
    expectNear(points[0], Vec2(0.5f, 0.5f));
    expectNear(points[1], Vec2(0.5f, 1.0f));
    expectNear(points[2], Vec2(1.0f, 1.0f)); // the top-right corner
    expectNear(points[3], Vec2(1.0f, 0.5f)); // 3 o'clock

    t->setPercentage(100.0f);
    points = alphaPoints(t);
    // The full sweep ends where it began, so the top point appears twice: midpoint, start, four
    // corners, end make 7.
    ASSERT_EQ(points.size(), 7u);
    const Vec2 expected[7] = {{0.5f, 0.5f}, {0.5f, 1}, {1, 1}, {1, 0}, {0, 0}, {0, 1}, {0.5f, 1}};
    for (int i = 0; i < 7; ++i)
        expectNear(points[static_cast<std::size_t>(i)], expected[i]);
}

TEST_F(ProgressTimerTest, RadialQuarterShowsOnlyTheTopRightQuarter)
{
    ProgressTimer* t = timer();
    t->setPercentage(25.0f);
    drawFrame(t);
    EXPECT_EQ(lastDrawCalls(), 1);
    // The sprite covers 12 to 52 on both axes with its centre at 32, so 42 and 22 lie 10 pixels to
    // either side of it. Pixel rows count upwards, which makes (42, 42) the top-right quarter.
    EXPECT_EQ(readPixel(42, 42), WHITE);
    EXPECT_EQ(readPixel(22, 42), BLACK);
    EXPECT_EQ(readPixel(42, 22), BLACK);
    EXPECT_EQ(readPixel(22, 22), BLACK);

    t->setPercentage(100.0f);
    drawFrame(t);
    EXPECT_EQ(readPixel(22, 22), WHITE);
    EXPECT_EQ(readPixel(8, 8), BLACK) << "outside the sprite";
}

TEST_F(ProgressTimerTest, ReverseRadialSweepsCounterClockwise)
{
    ProgressTimer* t = timer();
    t->setReverseDirection(true);
    t->setPercentage(25.0f);
    const std::vector<Vec2> points = alphaPoints(t);
    ASSERT_EQ(points.size(), 4u);
    expectNear(points[2], Vec2(0.0f, 1.0f)); // the top-left corner
    expectNear(points[3], Vec2(0.0f, 0.5f)); // 9 o'clock
    drawFrame(t);
    EXPECT_EQ(readPixel(22, 42), WHITE);
    EXPECT_EQ(readPixel(42, 42), BLACK);
}

TEST_F(ProgressTimerTest, BarGrowsFromTheMidpointAndIsShiftedBackInside)
{
    struct Case
    {
        const char* name;
        Vec2 midpoint, rate;
        float percentage;
        Vec2 min, max;
    };
    // In the third case a bar 0.4 wide around 0.9 would span 0.7 to 1.1, so it moves back by 0.1
    // to 0.6 to 1. In the last the midpoint becomes (0, 1), and the rate of 0 on x keeps the full
    // width there.
    const Case cases[] = {
        {"left 30 %", {0, 0.5f}, {1, 0}, 30, {0, 0}, {0.3f, 1}},
        {"centred half", {0.5f, 0.5f}, {1, 1}, 50, {0.25f, 0.25f}, {0.75f, 0.75f}},
        {"shifted left", {0.9f, 0.5f}, {1, 0}, 40, {0.6f, 0}, {1, 1}},
        {"midpoint clamped", {-3, 7}, {0, 1}, 50, {0, 0.5f}, {1, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ProgressTimer* t = timer();
        t->setType(ProgressTimer::Type::BAR);
        t->setMidpoint(c.midpoint);
        t->setBarChangeRate(c.rate);
        t->setPercentage(c.percentage);
        const std::vector<Vec2> points = alphaPoints(t);
        ASSERT_EQ(points.size(), 4u);
        // The order is top left, bottom left, top right, bottom right, so consecutive triples form
        // the two triangles of a strip.
        expectNear(points[0], Vec2(c.min.x, c.max.y));
        expectNear(points[1], c.min);
        expectNear(points[2], c.max);
        expectNear(points[3], Vec2(c.max.x, c.min.y));
    }
}

TEST_F(ProgressTimerTest, BarDrawsItsPartOrInReverseEverythingElse)
{
    ProgressTimer* t = timer();
    t->setType(ProgressTimer::Type::BAR);
    t->setMidpoint(Vec2(0, 0.5f));
    t->setBarChangeRate(Vec2(1, 0));
    t->setPercentage(30.0f); // sprite x 12..52: the bar covers 12..24
    drawFrame(t);
    EXPECT_EQ(readPixel(14, 30), WHITE);
    EXPECT_EQ(readPixel(22, 50), WHITE);
    EXPECT_EQ(readPixel(27, 30), BLACK);

    t->setReverseDirection(true);
    // The percentage has to differ from 30, or the shape would not be rebuilt for the new
    // direction. The bar now ends at 12 + 0.31 * 40 = 24.4, and the samples at x = 30 and 50 lie
    // beyond it.
    t->setPercentage(31.0f);
    EXPECT_EQ(t->getVertexCount(), 8);
    drawFrame(t);
    // The area around the bar is two separate strips of four vertices, hence two calls.
    EXPECT_EQ(lastDrawCalls(), 2);
    EXPECT_EQ(readPixel(14, 30), BLACK);
    EXPECT_EQ(readPixel(30, 30), WHITE);
    EXPECT_EQ(readPixel(50, 50), WHITE);
}

TEST_F(ProgressTimerTest, ColourTintsEveryVertexAndSurvivesARebuild)
{
    ProgressTimer* t = timer();
    // The shape must exist before the colour is set, as a loop over no vertices would pass without
    // checking anything.
    t->setPercentage(60.0f);
    t->setColor(Color3B(255, 0, 0));
    EXPECT_EQ(t->getColor(), Color3B(255, 0, 0));
    for (const DrawVertex& vertex : t->getVertexData())
        EXPECT_TRUE(vertex.color.r == 255 && vertex.color.g == 0 && vertex.color.b == 0 &&
                    vertex.color.a == 255);

    t->setType(ProgressTimer::Type::BAR);
    t->setPercentage(70.0f);
    for (const DrawVertex& vertex : t->getVertexData())
        EXPECT_TRUE(vertex.color.r == 255 && vertex.color.g == 0 && vertex.color.b == 0 &&
                    vertex.color.a == 255);
    drawFrame(t);
    EXPECT_EQ(readPixel(32, 32), (Pixel{255, 0, 0, 255}));
}

TEST_F(ProgressTimerTest, ProgressToMovesThePercentageFromItsStartValue)
{
    ProgressTimer* t = timer();
    t->setPercentage(20.0f);
    ProgressTo* action = ProgressTo::create(2.0f, 80.0f);
    EXPECT_EQ(action->reverse(), nullptr);
    ProgressTo* copy = action->clone();
    for (ProgressTo* run : {action, copy})
    {
        // Both runs use the same timer, so it goes back to 20 before the action takes its start
        // value from it.
        t->setPercentage(20.0f);
        run->startWithTarget(t);
        // A first step of 0 keeps the elapsed time exact: one second of two gives 20 + (80 - 20) *
        // 0.5 = 50.
        run->step(0.0f);
        run->step(1.0f);
        EXPECT_NEAR(t->getPercentage(), 50.0f, 1e-4f);
        run->step(1.0f);
        EXPECT_NEAR(t->getPercentage(), 80.0f, 1e-4f);
        EXPECT_TRUE(run->isDone());
    }

    // Any other node is left alone.
    Node* plain = Node::create();
    // Nothing is expected afterwards; starting and stepping on a node that is no timer just has to
    // get through.
    ProgressTo* other = ProgressTo::create(1.0f, 50.0f);
    other->startWithTarget(plain);
    other->step(0.0f);
    other->step(1.0f);
}
