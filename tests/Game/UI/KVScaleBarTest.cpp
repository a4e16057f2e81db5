/*
 * Checks the arithmetic and the drawn result of three UI nodes: a bar with one stretched middle
 * piece, a bar filled with whole segments, and a background stacked from three rows. The expected
 * numbers follow from the widths of the test frames: cap.png 20, cap_right.png 14, middle.png 10
 * and segment.png 30. Pieces are positioned by their centres, so each expected x is a running
 * width plus half a piece.
 */
#include "UI/KVGUIBackground.h"
#include "UI/KVRepetitiveBar.h"
#include "UI/KVScaleBar.h"

#include "UIStage.h"

#include "scene/Sprite.h"
#include "scene/SpriteBatchNode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Size;
using engine::Sprite;
using engine::Vec2;

namespace {

using KVScaleBarTest = UIStage;

TEST_F(KVScaleBarTest, PiecesAreLaidEndToEndForTheWidth)
{
    // The 64 units are shared as 20 + 30 + 14. The middle is stretched from 10 to 30, so its
    // centre is 20 + 15 = 35, and the right cap's centre is 50 + 7 = 57.
    KVScaleBar* bar = KVScaleBar::createWithThreePieces("cap.png", "middle.png", "cap_right.png", 64);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->getContentSize().equals(Size(64, 16)));
    EXPECT_FLOAT_EQ(bar->GetMiddlePiece()->getScaleX(), 3.0f); // (64 - 20 - 14) / 10
    EXPECT_TRUE(bar->GetLeftPiece()->getPosition().equals(Vec2(10, 8)));
    EXPECT_TRUE(bar->GetMiddlePiece()->getPosition().equals(Vec2(35, 8)));
    EXPECT_TRUE(bar->GetRightPiece()->getPosition().equals(Vec2(57, 8)));
    EXPECT_FALSE(bar->GetRightPiece()->isFlippedX());

    draw(bar);
    EXPECT_EQ(drawnBatches(), 1);
    EXPECT_EQ(pixel(5, 8), (testsupport::Pixel{128, 0, 0, 255}));
    EXPECT_EQ(pixel(40, 8), (testsupport::Pixel{0, 0, 128, 255}));
    EXPECT_EQ(pixel(60, 8), (testsupport::Pixel{128, 128, 0, 255}));
    EXPECT_EQ(pixel(66, 8), (testsupport::Pixel{0, 0, 0, 255}));
}

TEST_F(KVScaleBarTest, AWidthBelowBothCapsGivesTheirSumAndTheSameWidthLaysOutOnce)
{
    // Two caps of 20 need 40, so 25 is raised to 40 and the middle shrinks to scale 0. The right
    // cap then follows the left one directly, with its centre at 20 + 10 = 30.
    KVScaleBar* bar = KVScaleBar::create("cap.png", "middle.png", 25);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->GetRightPiece()->isFlippedX());
    EXPECT_FLOAT_EQ(bar->GetBarWidth(), 40);
    EXPECT_FLOAT_EQ(bar->getContentSize().width, 40);
    EXPECT_FLOAT_EQ(bar->GetMiddlePiece()->getScaleX(), 0);
    EXPECT_FLOAT_EQ(bar->GetRightPiece()->getPositionX(), 30);

    bar->SetBarWidth(60);
    EXPECT_FLOAT_EQ(bar->GetMiddlePiece()->getScaleX(), 2.0f);
    // No layout for 60 gives a scale of 7, since (60 - 40) / 10 = 2. The value survives the second
    // call only if an unchanged width returns without a new layout.
    bar->GetMiddlePiece()->setScaleX(7.0f);
    bar->SetBarWidth(60);
    EXPECT_FLOAT_EQ(bar->GetMiddlePiece()->getScaleX(), 7.0f);
}

TEST_F(KVScaleBarTest, AZeroWidthBarIsNotLaidOutUntilAnotherWidth)
{
    // Zero is not raised to the 40 the caps need, unlike 25 above: the pieces stay at the origin
    // and the size stays empty until a different width arrives.
    KVScaleBar* bar = KVScaleBar::create("cap.png", "middle.png", 0);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->getContentSize().equals(Size::ZERO));
    EXPECT_TRUE(bar->GetLeftPiece()->getPosition().equals(Vec2::ZERO));
    EXPECT_TRUE(bar->GetRightPiece()->getPosition().equals(Vec2::ZERO));
    bar->SetBarWidth(50);
    EXPECT_TRUE(bar->getContentSize().equals(Size(50, 16)));
}

TEST_F(KVScaleBarTest, ColourAndOpacityReachThePiecesButNotTheBar)
{
    KVScaleBar* bar = KVScaleBar::create("cap.png", "middle.png", 50);
    ASSERT_NE(bar, nullptr);
    bar->setColor(engine::Color3B(1, 2, 3));
    bar->setOpacity(40);
    for (const Sprite* piece : {bar->GetLeftPiece(), bar->GetMiddlePiece(), bar->GetRightPiece()})
    {
        EXPECT_TRUE(piece->getColor() == engine::Color3B(1, 2, 3));
        EXPECT_EQ(piece->getOpacity(), 40);
    }
    EXPECT_TRUE(bar->getColor() == engine::Color3B::WHITE);
    EXPECT_EQ(bar->getOpacity(), 255);
}

TEST_F(KVScaleBarTest, StylePresetsNameTheButtonPiecesAndOthersAreRefused)
{
    // The row index is the style number, and the button numbers do not follow it: style 1 uses
    // button_06 and style 8 uses button_09. There are twelve rows, so a larger kStyleCount needs
    // new rows here, or the loop reads past the table.
    const char* const expected[][2] = {
        {"button_01_01.png", "button_01_02.png"}, {"button_06_01.png", "button_06_02.png"},
        {"button_02_01.png", "button_02_02.png"}, {"button_03_01.png", "button_03_02.png"},
        {"button_04_01.png", "button_04_02.png"}, {"button_05_01.png", "button_05_02.png"},
        {"button_10_01.png", "button_10_02.png"}, {"button_11_01.png", "button_11_02.png"},
        {"button_09_01.png", "button_09_02.png"}, {"button_12_01.png", "button_12_02.png"},
        {"button_13_01.png", "button_13_02.png"}, {"button_14_01.png", "button_14_02.png"},
    };
    for (int style = 0; style < KVScaleBar::kStyleCount; ++style)
    {
        SCOPED_TRACE(style);
        EXPECT_EQ(KVScaleBar::GetStyleEndCapName(style), expected[style][0]);
        EXPECT_EQ(KVScaleBar::GetStyleMiddleName(style), expected[style][1]);
    }
    // Style 5's caps are 18 wide on the test sheet: the preset reads its own frames.
    KVScaleBar* five = KVScaleBar::createWithStyle(5, 0);
    ASSERT_NE(five, nullptr);
    five->SetBarWidth(1);
    EXPECT_FLOAT_EQ(five->GetBarWidth(), 36);
    for (int style : {12, -1, 1000})
    {
        EXPECT_EQ(KVScaleBar::createWithStyle(style, 50), nullptr) << style;
        EXPECT_EQ(KVScaleBar::GetStyleEndCapName(style), "") << style;
    }
}

TEST_F(KVScaleBarTest, RepetitiveBarUsesWholeSegmentsOnly)
{
    // Caps 20 + 20, segments 30: 125 leaves room for two.
    KVRepetitiveBar* bar = KVRepetitiveBar::create("cap.png", "segment.png", "cap.png", 125);
    ASSERT_NE(bar, nullptr);
    // 125 - 40 = 85 holds two segments of 30, and the other 25 is given up, so the bar reports 40
    // + 60 = 100. The segment centres are 20 + 15 = 35 and 65, the right cap's 80 + 10 = 90.
    EXPECT_FLOAT_EQ(bar->GetBarWidth(), 100);
    EXPECT_TRUE(bar->getContentSize().equals(Size(100, 16)));
    std::vector<float> xs;
    for (engine::Node* child : bar->getChildren())
    {
        if (child->getTag() == KVRepetitiveBar::kSegmentTag)
            xs.push_back(child->getPositionX());
    }
    EXPECT_EQ(xs, (std::vector<float>{35, 65}));
    EXPECT_FLOAT_EQ(bar->GetRightCap()->getPositionX(), 90);

    // The second layout leaves only its own segments.
    bar->SetBarWidth(200);
    int segments = 0;
    for (engine::Node* child : bar->getChildren())
        segments += child->getTag() == KVRepetitiveBar::kSegmentTag ? 1 : 0;
    // (200 - 40) / 30 rounds down to 5, which gives 40 + 150 = 190. Seven would mean the first two
    // were left behind.
    EXPECT_EQ(segments, 5);
    EXPECT_FLOAT_EQ(bar->GetBarWidth(), 190);

    // Without both caps the segments start at 0 and the bar is as high as a segment.
    KVRepetitiveBar* bare = KVRepetitiveBar::create("", "segment.png", "cap_right.png", 70);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->GetLeftCap(), nullptr);
    // The right cap takes no width when the left one is missing: 70 holds two segments, where 70 -
    // 14 would hold one. Its sprite exists but stays at the origin.
    EXPECT_FLOAT_EQ(bare->GetBarWidth(), 60);
    EXPECT_FLOAT_EQ(bare->getChildByTag(KVRepetitiveBar::kSegmentTag)->getPositionX(), 15);
    EXPECT_TRUE(bare->GetRightCap()->getPosition().equals(Vec2::ZERO));

    KVRepetitiveBar* empty = KVRepetitiveBar::create("cap.png", "segment.png", "cap.png", 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getChildByTag(KVRepetitiveBar::kSegmentTag), nullptr);
    EXPECT_TRUE(empty->getContentSize().equals(Size::ZERO));
}

TEST_F(KVScaleBarTest, GUIBackgroundStacksItsRowsAndTheMiddleFillsTheGap)
{
    for (bool topStyle : {true, false})
    {
        SCOPED_TRACE(topStyle);
        KVGUIBackground* background = KVGUIBackground::create(Size(80, 100), topStyle);
        ASSERT_NE(background, nullptr);
        ASSERT_EQ(background->getChildrenCount(), 3u);
        EXPECT_EQ(background->getChildren().at(0), background->GetBottomRow());
        EXPECT_EQ(background->getChildren().at(1), background->GetTopRow());
        EXPECT_EQ(background->getChildren().at(2), background->GetMiddleRow());
        EXPECT_TRUE(background->GetTopRow()->getPosition().equals(Vec2(0, 86)));
        KVScaleBar* middle = background->GetMiddleRow();
        EXPECT_FLOAT_EQ(middle->getPositionY(), 12);
        // 100 - 12 - 14 = 74 over the middle row's 6.
        EXPECT_FLOAT_EQ(middle->getScaleY() * middle->getContentSize().height, 74);
        EXPECT_FLOAT_EQ(middle->GetBarWidth(), 80);
    }

    KVGUIBackground* background = KVGUIBackground::create(Size(80, 100), true);
    draw(background);
    const testsupport::Pixel fill{100, 100, 200, 255};
    // The rows meet at y = 12 and y = 86, so the samples lie on both sides of each seam, where a
    // gap would show the black behind.
    for (int y : {1, 11, 12, 50, 85, 86, 99})
        EXPECT_EQ(pixel(40, y), fill) << y;
    EXPECT_EQ(pixel(40, 100), (testsupport::Pixel{0, 0, 0, 255}));
}

} // namespace
