/*
 * Checks how LoadingBar shows a percentage, both by the state of its renderer and by the pixels it
 * draws. The bar turns percent into a length of its total width: the plain sprite is cut to that
 * share of its texture, while the nine-slice is resized to it. A bar needs a length before it
 * accepts a percentage, so the tests load an image first, and after a new size they draw before
 * relying on the new length.
 */
#include "ImageStage.h"

#include "extension/Scale9Sprite.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "ui/LoadingBar.h"

using namespace engine;
using namespace engine::ui;

namespace {

// Bars are centred at (120, 80), so a 200-wide bar runs from x 20 to 220.
class LoadingBarTest : public ImageStage
{
protected:
    LoadingBar* makeBar(const char* image = "bar.png")
    {
        LoadingBar* bar = LoadingBar::create();
        bar->loadTexture(image);
        bar->setPosition(Vec2(120, 80));
        _scene->addChild(bar);
        return bar;
    }
    // Valid while nine-slice is off; with it on, the renderer is a Scale9Sprite and this cast
    // would be wrong.
    static Sprite* spriteOf(LoadingBar* bar) { return static_cast<Sprite*>(bar->getRenderer()); }
};

TEST_F(LoadingBarTest, ANewBarIsFullAndIgnoresPercentUntilItHasALength)
{
    LoadingBar* bar = LoadingBar::create();
    EXPECT_EQ(bar->getDescription(), "LoadingBar");
    EXPECT_EQ(bar->getPercent(), 100.0f);
    EXPECT_EQ(bar->getDirection(), LoadingBar::Direction::LEFT);
    EXPECT_TRUE(bar->isIgnoreContentAdaptWithSize());
    EXPECT_EQ(bar->getTotalLength(), 0.0f);
    // With a total length of 0 the call is dropped, not remembered, so the bar still says 100
    // after the image arrives.
    bar->setPercent(50);
    EXPECT_EQ(bar->getPercent(), 100.0f);

    bar->loadTexture("bar.png");
    EXPECT_EQ(bar->getSize(), Size(200, 20));
    EXPECT_EQ(bar->getTotalLength(), 200.0f);
    bar->setPercent(50);
    EXPECT_EQ(bar->getPercent(), 50.0f);
}

TEST_F(LoadingBarTest, APlainBarCutsItsImageFromTheFilledEnd)
{
    LoadingBar* bar = makeBar();
    // Half of the 200 wide texture is 100, so the bar fills x 20 to 120: column 70 is coloured and
    // 170 is not.
    bar->setPercent(50);
    EXPECT_FLOAT_EQ(spriteOf(bar)->getTextureRect().size.width, 100.0f);
    EXPECT_FLOAT_EQ(spriteOf(bar)->getTextureRect().size.height, 20.0f);
    EXPECT_EQ(spriteOf(bar)->getAnchorPoint(), Vec2(0, 0.5f));
    draw();
    EXPECT_EQ(pixel(20 + 50, 80), CYAN);
    EXPECT_EQ(pixel(20 + 150, 80), BLACK);

    // Filling from the right pins the sprite to the bar's right edge and mirrors it, so the same
    // half now covers x 120 to 220.
    bar->setDirection(LoadingBar::Direction::RIGHT);
    EXPECT_TRUE(spriteOf(bar)->isFlippedX());
    EXPECT_EQ(spriteOf(bar)->getAnchorPoint(), Vec2(1, 0.5f));
    EXPECT_EQ(spriteOf(bar)->getPosition(), Vec2(200, 10));
    draw();
    EXPECT_EQ(pixel(20 + 150, 80), CYAN);
    EXPECT_EQ(pixel(20 + 50, 80), BLACK);

    bar->setDirection(LoadingBar::Direction::LEFT);
    EXPECT_FALSE(spriteOf(bar)->isFlippedX());
    EXPECT_EQ(spriteOf(bar)->getPosition(), Vec2(0, 10));
}

TEST_F(LoadingBarTest, PercentOutsideTheRangeChangesNothing)
{
    LoadingBar* bar = makeBar();
    bar->setPercent(40);
    // Values out of range are refused, not clamped, so 40 percent and its width of 80 stay. Both
    // ends, 0 and 100, are accepted.
    for (float percent : {120.0f, -1.0f, 100.5f})
    {
        bar->setPercent(percent);
        EXPECT_EQ(bar->getPercent(), 40.0f) << percent;
        EXPECT_FLOAT_EQ(spriteOf(bar)->getTextureRect().size.width, 80.0f) << percent;
    }
    for (float percent : {0.0f, 100.0f})
    {
        bar->setPercent(percent);
        EXPECT_EQ(bar->getPercent(), percent);
    }
}

TEST_F(LoadingBarTest, AFixedSizeStretchesThePlainBar)
{
    LoadingBar* bar = makeBar();
    bar->setIgnoreSize(false);
    // The 200 x 20 image is scaled by 0.5 and 2 to fit 100 x 40, which covers x 70 to 170 and y 60
    // to 100. Unscaled, it would miss (72, 62) and cover (66, 80).
    bar->setSize(Size(100, 40));
    draw();
    EXPECT_EQ(bar->getTotalLength(), 100.0f);
    EXPECT_FLOAT_EQ(spriteOf(bar)->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(spriteOf(bar)->getScaleY(), 2.0f);
    EXPECT_EQ(pixel(72, 62), CYAN);
    EXPECT_EQ(pixel(66, 80), BLACK);
}

TEST_F(LoadingBarTest, NineSliceKeepsTheSizeAndStretchesToThePercent)
{
    LoadingBar* bar = makeBar();
    bar->setScale9Enabled(true);
    EXPECT_NE(dynamic_cast<extension::Scale9Sprite*>(bar->getRenderer()), nullptr);
    EXPECT_FALSE(bar->isIgnoreContentAdaptWithSize());
    bar->setIgnoreSize(true);
    EXPECT_FALSE(bar->isIgnoreContentAdaptWithSize()) << "refused while nine-slice is on";

    bar->setSize(Size(300, 20));
    // Drawing first lets the bar take up its new width, so 25 percent is reckoned from 300 and
    // gives 75.
    draw();
    bar->setPercent(25);
    auto* nine = static_cast<extension::Scale9Sprite*>(bar->getRenderer());
    EXPECT_EQ(nine->getPreferredSize(), Size(75, 20));
    draw();
    // The bar's left edge is at 120 - 150 = -30, so the fill ends at x 45: column 0 is coloured
    // and 90 is not.
    EXPECT_EQ(pixel(120 - 150 + 30, 80), CYAN);
    EXPECT_EQ(pixel(120 - 150 + 120, 80), BLACK);

    bar->setScale9Enabled(false);
    EXPECT_TRUE(bar->isIgnoreContentAdaptWithSize()) << "the earlier setting is back";
    EXPECT_NE(dynamic_cast<Sprite*>(bar->getRenderer()), nullptr);
    EXPECT_EQ(bar->getPercent(), 25.0f);
    // Back at the texture's own width, the kept 25 percent means 50 of 200.
    EXPECT_FLOAT_EQ(spriteOf(bar)->getTextureRect().size.width, 50.0f);
}

TEST_F(LoadingBarTest, ACloneFillsAlike)
{
    LoadingBar* bar = LoadingBar::create();
    bar->setScale9Enabled(true);
    bar->setCapInsets(Rect(4, 4, 100, 10));
    bar->setSize(Size(100, 20));
    bar->loadTexture("bar.png"); // fits at once, so the bar has its length
    bar->setPercent(60);
    ASSERT_EQ(bar->getPercent(), 60.0f);
    bar->setDirection(LoadingBar::Direction::RIGHT);
    auto* copy = static_cast<LoadingBar*>(bar->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isScale9Enabled());
    EXPECT_TRUE(copy->getCapInsets().equals(Rect(4, 4, 100, 10)));
    EXPECT_EQ(copy->getPercent(), 60.0f);
    EXPECT_EQ(copy->getDirection(), LoadingBar::Direction::RIGHT);
    expectSameDrawing(bar, copy);

    // The setting from before nine-slice must have been cloned too, since that is what each bar
    // returns to.
    bar->setScale9Enabled(false);
    copy->setScale9Enabled(false);
    EXPECT_EQ(copy->isIgnoreContentAdaptWithSize(), bar->isIgnoreContentAdaptWithSize());
}

} // namespace
