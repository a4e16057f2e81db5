/*
 * Creates bubbles from piece definitions or from a pair of texts and reads back their size, bar,
 * label and arrow. RewardPopupStage supplies the view and the configuration, and puzzle() hands
 * out the definitions. Those definitions are shared by the whole suite, so a value written to one
 * stays written for the tests that run after it.
 */
#include "RewardPopupStage.h"

#include "Config/Config.h"
#include "Config/PuzzleDefinition.h"
#include "Popups/PuzzleToResourceBubble.h"

#include "scene/ProgressTimer.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <cmath>

namespace {

// The pack's first farm piece makes resource 1; the rose makes none.
constexpr int kFirstPiece = 1;
constexpr int kRose = 51;

class PuzzleToResourceBubbleTest : public RewardPopupStage
{
};

TEST_F(PuzzleToResourceBubbleTest, TheBarFillsFromTheLeftByTheCollectedShareOfOneUnit)
{
    PuzzleDefinition* piece = puzzle(kFirstPiece);
    ASSERT_NE(piece, nullptr);
    // Both counts get the same value, so the expected figures hold whichever of the two the bubble
    // reads: 3 of 10 gives 30 percent.
    piece->miPiecesPerResource = 10;
    piece->miPiecesPerResourcePreResearch = 10;
    PuzzleToResourceBubble* bubble = PuzzleToResourceBubble::create(piece);
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->getContentSize().width, PuzzleToResourceBubble::kWidth);
    ASSERT_NE(bubble->GetProgressTimer(), nullptr);
    bubble->SetProgress(3);
    EXPECT_EQ(bubble->GetProgressLabel()->getString(), "3/10");
    EXPECT_FLOAT_EQ(bubble->GetProgressTimer()->getPercentage(), 30.0f);
    EXPECT_EQ(bubble->GetProgressTimer()->getMidpoint().x, 0.0f);
    // Past a whole unit the bar stays full; a piece that needs none shows an empty bar, never a NaN.
    bubble->SetProgress(25);
    EXPECT_FLOAT_EQ(bubble->GetProgressTimer()->getPercentage(), 100.0f);
    // The bubble already exists when the counts change and its label still turns to 4/0, so
    // SetProgress must read the definition when called, not keep numbers from create().
    piece->miPiecesPerResource = 0;
    piece->miPiecesPerResourcePreResearch = 0;
    bubble->SetProgress(4);
    EXPECT_EQ(bubble->GetProgressLabel()->getString(), "4/0");
    EXPECT_FLOAT_EQ(bubble->GetProgressTimer()->getPercentage(), 0.0f);
}

TEST_F(PuzzleToResourceBubbleTest, APieceOfNoKnownResourceGetsTheFrameAndArrowOnly)
{
    EXPECT_EQ(PuzzleToResourceBubble::create(nullptr), nullptr);
    PuzzleToResourceBubble* bubble = PuzzleToResourceBubble::create(puzzle(kRose));
    ASSERT_NE(bubble, nullptr);
    EXPECT_NE(bubble->GetArrow(), nullptr);
    EXPECT_EQ(bubble->getChildrenCount(), 1u) << "the frame, holding the arrow";
    // Progress on a bubble without a label must be harmless and must not create the label late.
    bubble->SetProgress(3);
    EXPECT_EQ(bubble->GetProgressLabel(), nullptr);
}

TEST_F(PuzzleToResourceBubbleTest, TheArrowStopsShortOfTheLeftEdge)
{
    PuzzleToResourceBubble* bubble = PuzzleToResourceBubble::create(puzzle(kFirstPiece));
    ASSERT_NE(bubble, nullptr);
    engine::Sprite* arrow = bubble->GetArrow();
    ASSERT_NE(arrow, nullptr);
    EXPECT_FLOAT_EQ(arrow->getPositionX(), PuzzleToResourceBubble::kWidth / 2.0f);
    // The argument is an offset from the middle, not an absolute x.
    bubble->PlaceArrow(-40.0f);
    EXPECT_FLOAT_EQ(arrow->getPositionX(), PuzzleToResourceBubble::kWidth / 2.0f - 40.0f);
    // However large the offset, x stops at half the arrow's width plus 10, so the limit depends on
    // the arrow's size.
    bubble->PlaceArrow(-5000.0f);
    EXPECT_FLOAT_EQ(arrow->getPositionX(), arrow->getContentSize().width / 2.0f + 10.0f);
}

TEST_F(PuzzleToResourceBubbleTest, TheTextFormFitsItsTextsAndNeedsOne)
{
    EXPECT_EQ(PuzzleToResourceBubble::createWithTexts("", ""), nullptr);
    PuzzleToResourceBubble* bubble = PuzzleToResourceBubble::createWithTexts("t_yes", "t_no");
    ASSERT_NE(bubble, nullptr);
    EXPECT_GT(bubble->getContentSize().width, 16.0f);
    EXPECT_GT(bubble->getContentSize().height, 24.0f);
    bubble->SetProgress(3); // no bar: nothing happens
    EXPECT_EQ(bubble->GetProgressTimer(), nullptr);
}

} // namespace
