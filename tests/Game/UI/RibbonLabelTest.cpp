/*
 * Tests a ribbon that renders its text into a texture and shows that texture through two quads
 * with movable corners. A new text or colour makes the ribbon dirty and the next draw renders the
 * texture again, while a clean ribbon draws its quads alone. Some tests read labels, sizes and
 * vertex colours directly; the others draw a frame and then count batches or look at pixels.
 */
#include "UI/RibbonLabel.h"

#include "Foundation/LocalisationManager.h"
#include "WidgetStage.h"

#include "text/Label.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using engine::Label;
using engine::Vec2;

namespace {

class RibbonLabelTest : public WidgetStage
{
protected:
    // The brightest red over a region of the view and the count of pixels above half.
    struct Brightness
    {
        int brightest = 0;
        int lit = 0;
    };
    // The upper bounds are exclusive, so regions that touch share no pixel. A red value of exactly
    // 128 does not count as lit; 129 does.
    Brightness brightness(int x0, int y0, int x1, int y1) const
    {
        Brightness result;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
            {
                const int red = pixel(x, y).r;
                result.brightest = std::max(result.brightest, red);
                result.lit += red > 128;
            }
        return result;
    }

    // The ribbon covers x 14 to 114 and y 60 to 100, the area that the pixel test scans. It comes
    // back not yet drawn, so the caller's first draw also renders the text.
    RibbonLabel* ribbonWithText()
    {
        RibbonLabel* ribbon = RibbonLabel::create(100, 40);
        ribbon->setText("HHHH", 9);
        ribbon->setPosition(14, 60);
        show(ribbon);
        return ribbon;
    }
};

TEST_F(RibbonLabelTest, SecondTextReusesTheLabelWithTheLatestStyle)
{
    RibbonLabel* ribbon = RibbonLabel::create(200, 40);
    ASSERT_NE(ribbon, nullptr);
    EXPECT_FLOAT_EQ(ribbon->GetTextWidth(), 0);
    ribbon->setText("First", 2);
    Label* label = ribbon->GetLabel();
    ASSERT_NE(label, nullptr);
    ribbon->setText("Second", 9);
    EXPECT_EQ(ribbon->GetLabel(), label);
    EXPECT_EQ(label->getString(), "Second");
    // The size must be that of style 9, from the second call, although the label was made with
    // style 2.
    EXPECT_FLOAT_EQ(label->getSystemFontSize(),
                    static_cast<float>(LocalisationManager::GetInstance()->GetFontStyle(9).miFontSize));
    EXPECT_FLOAT_EQ(ribbon->GetTextWidth(), label->getScaledContentSize().width);
}

TEST_F(RibbonLabelTest, WideTextsShrinkTo394AndGrowTheTextureNotTheQuads)
{
    RibbonLabel* ribbon = RibbonLabel::create(40, 30);
    // A copy and not a reference, so that it still holds the old corners after the text has
    // changed.
    const engine::TexturedQuad right = ribbon->GetQuad(RibbonLabel::kRightQuad);
    ribbon->setText("Wider than forty", 2);
    const float width = ribbon->GetTextWidth();
    // These bounds guard the test's own premise: the text has to outgrow the ribbon's 40 without
    // reaching the limit of 394, where scaling would start.
    ASSERT_GT(width, 40);
    ASSERT_LT(width, 394);
    EXPECT_FLOAT_EQ(ribbon->GetWidth(), width);
    EXPECT_FLOAT_EQ(ribbon->GetHeight(), 30);
    const engine::Vec3& corner = ribbon->GetQuad(RibbonLabel::kRightQuad).tr.position;
    // The texture is now as wide as the text, yet the quad's corner stays at the (40, 30) given to
    // create.
    EXPECT_FLOAT_EQ(corner.x, right.tr.position.x);
    EXPECT_FLOAT_EQ(corner.x, 40);
    EXPECT_FLOAT_EQ(corner.y, 30);

    ribbon->setText("A text so long that no ribbon of this game could hold it at its size at all", 9);
    // The label is scaled by 394 over its natural width; a text 788 wide would get a scale of 0.5.
    EXPECT_NEAR(ribbon->GetTextWidth(), 394, 0.01f);
    EXPECT_LT(ribbon->GetLabel()->getScale(), 1);
    EXPECT_NEAR(ribbon->GetWidth(), 394, 0.01f);
}

TEST_F(RibbonLabelTest, FadeDuringAFadeDropsTheOlderFadingLabelAtOnce)
{
    RibbonLabel* ribbon = RibbonLabel::create(200, 40);
    show(ribbon);
    ribbon->setText("one", 2);
    Label* first = ribbon->GetLabel();
    ribbon->setTextWithFade("two", 2);
    Label* second = ribbon->GetLabel();
    EXPECT_EQ(ribbon->GetFadingLabel(), first);
    // The new label starts transparent while the old one moves to the fading slot.
    EXPECT_EQ(second->getOpacity(), 0);
    // Stops midway, so that the third text arrives while "one" is still fading out.
    run(0.25f);
    ribbon->setTextWithFade("three", 2);
    // "two" takes over the fading slot although it was itself still fading in, and "one" is
    // removed at once; otherwise the count below would be 4.
    EXPECT_EQ(ribbon->GetFadingLabel(), second);
    // The render texture and the two labels.
    EXPECT_EQ(ribbon->getChildrenCount(), 3u);
    Label* third = ribbon->GetLabel();

    // The ribbon's opacity leaves the labels' own alone.
    ribbon->setOpacity(100);
    // The opacity goes into the alpha of the quads' vertices. The third label must stay at 0,
    // because its own opacity belongs to its fade.
    EXPECT_EQ(ribbon->GetQuad(RibbonLabel::kLeftQuad).tl.color.a, 100);
    EXPECT_EQ(ribbon->GetQuad(RibbonLabel::kRightQuad).br.color.a, 100);
    EXPECT_EQ(third->getOpacity(), 0);

    // After 0.55 s the outgoing label is gone, which leaves the render texture and "three". After
    // 1.05 s in all, "three" is fully opaque.
    run(0.55f);
    EXPECT_EQ(ribbon->GetFadingLabel(), nullptr);
    EXPECT_EQ(ribbon->getChildrenCount(), 2u);
    run(0.5f);
    EXPECT_EQ(third->getOpacity(), 255);
    draw(ribbon);
    EXPECT_FALSE(ribbon->IsDirty());
}

TEST_F(RibbonLabelTest, UnchangedFramesOnlyDrawTheQuads)
{
    RibbonLabel* ribbon = ribbonWithText();
    draw(ribbon);
    // The batch count of a draw that also renders the text. Clean frames must stay below it, and
    // the frame after the colour change must reach exactly this number again.
    const long long redrawn = drawnBatches();
    EXPECT_FALSE(ribbon->IsDirty());
    for (int frame = 0; frame < 10; ++frame)
    {
        draw(ribbon);
        EXPECT_LT(drawnBatches(), redrawn) << frame;
        EXPECT_FALSE(ribbon->IsDirty());
    }
    ribbon->SetTextColor(engine::Color3B(255, 0, 0));
    draw(ribbon);
    EXPECT_EQ(drawnBatches(), redrawn);
}

TEST_F(RibbonLabelTest, TextFollowsTheCornersAndTheOpacity)
{
    RibbonLabel* ribbon = ribbonWithText();
    draw(ribbon);
    const Brightness placed = brightness(14, 60, 114, 100);
    EXPECT_GT(placed.lit, 50);
    EXPECT_GT(placed.brightest, 240);
    // The lower strip has to be dark at first, since the moved text is looked for there.
    EXPECT_EQ(brightness(0, 0, 128, 50).lit, 0);

    // Both halves moved 55 points down.
    ribbon->SetFirstQuadCorners(Vec2(0, -55), Vec2(0, -15), Vec2(50, -55), Vec2(50, -15));
    ribbon->SetSecondQuadCorners(Vec2(50, -55), Vec2(50, -15), Vec2(100, -55), Vec2(100, -15));
    draw(ribbon);
    EXPECT_EQ(brightness(0, 50, 128, 128).lit, 0);
    const Brightness moved = brightness(14, 5, 114, 45);
    EXPECT_EQ(moved.lit, placed.lit);

    ribbon->setOpacity(128);
    draw(ribbon);
    // Text close to 255 drawn at an opacity of 128 out of 255 comes out near 128; the margin of 8
    // allows for rounding and smoothing.
    EXPECT_NEAR(brightness(14, 5, 114, 45).brightest, 128, 8);
    EXPECT_EQ(ribbon->GetLabel()->getOpacity(), 255);
}

} // namespace
