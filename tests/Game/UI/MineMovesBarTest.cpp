/*
 * Exercises the progress bar of a mine, from its layout of tiles and tier boundaries to its timed
 * fills and tier changes. Adding moves changes the stored total at once, while tiles, label and
 * boundary markers catch up over the following frames. Until they have, the bar is busy and
 * refuses further moves and unlocks, so the tests run the clock forward between calls.
 */
#include "Game/BoardScene/BarStage.h"

#include "UI/MineMovesBar.h"
#include "UI/MineMovesTile.h"

#include "Config/Config.h"
#include "Config/MineParameters.h"
#include "Config/PuzzleDefinition.h"
#include "Rules/GameRuleset.h"
#include "UI/KVScaleBar.h"

#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"
#include "text/Label.h"

#include <vector>

namespace {

class MineMovesBarTest : public BarStage
{
protected:
    // Builds a bar on the stage, by default with 95 moves and three tiers of 30, 20 and 50. The
    // ruleset keeps a pointer to mMine, so both are fixture members that outlive the call. Pieces
    // the configuration lacks are skipped when the pictures are set.
    MineMovesBar* widget(int capacity = 95, std::array<int, 4> flags = {{1, 1, 1, 0}},
                         std::array<int, 4> lengths = {{30, 20, 50, 0}})
    {
        mMine.miMaxMineMoves = capacity;
        mMine.maiTierFlags = flags;
        mMine.maiTierMoves = lengths;
        mRuleset.mpMineParams = &mMine;
        // Pictures of the interface sheet for the boundary pieces.
        for (int id : {12, 13, 14, 15, 16, 17, 18, 19})
            if (PuzzleDefinition* piece = Config::GetInstance()->GetPuzzleDefinition(id))
                piece->msImageFileName = "palm_icon.png";
        return onStage(MineMovesBar::create(&mRuleset, 613.0f));
    }
    // The fill of the tiles from left to right, in percent.
    static std::vector<float> fills(const MineMovesBar* bar)
    {
        std::vector<float> values;
        for (const MineMovesTile* tile : bar->GetTiles())
            values.push_back(tile->GetFill());
        return values;
    }
    // The frame of the two counter backgrounds that the counter's left piece shows.
    static std::string counterFrame(const MineMovesBar* bar)
    {
        // The piece does not tell its frame's name, so the texture rectangles are compared. An
        // empty result means that neither frame matches.
        const engine::Rect& shown = bar->GetCounterBackground()->GetLeftPiece()->getTextureRect();
        for (const char* name : {"move_counter_01.png", "move_counter_03.png"})
            if (engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name)->getRect().equals(shown))
                return name;
        return "";
    }

    GameRuleset mRuleset{nullptr, 1};
    MineParameters mMine;
};

TEST_F(MineMovesBarTest, TilesFillTenMovesEachAndTheCounterCountsUp)
{
    MineMovesBar* bar = widget();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->GetTiles().size(), 9u) << "5 of 95 moves are not shown";
    // Ten moves to a tile: 30 gives 3, and 20 more give 5. Another 50 would end at 10, but the bar
    // has 9 tiles and the last boundary stops there.
    EXPECT_EQ(bar->GetBoundaries(), (std::vector<int>{3, 5, 9}));
    EXPECT_EQ(bar->GetTierCount(), 3);
    EXPECT_EQ(counterFrame(bar), "move_counter_01.png");

    ASSERT_TRUE(bar->AddMineMoves(25));
    EXPECT_TRUE(bar->IsBusy());
    EXPECT_FALSE(bar->AddMineMoves(10)) << "refused while filling";
    EXPECT_FALSE(bar->UnlockNextTier()) << "refused while filling";
    EXPECT_FLOAT_EQ(bar->GetMoves(), 25.0f);
    // Tiles 0 and 1 take 0.1 s each, half of tile 2 0.05 s; the label runs with them.
    runFrames({1.0f / 60.0f, 0.1f});
    // After 1/60 + 0.1 s tile 1 is still at 0, so the first frame starts the fill without
    // advancing it.
    EXPECT_NEAR(fills(bar)[0], 100.0f, 0.01);
    EXPECT_NEAR(fills(bar)[1], 0.0f, 0.01);
    EXPECT_NEAR(bar->GetShown(), 10.0f, 2.0f);
    EXPECT_EQ(counterFrame(bar), "move_counter_03.png") << "lit at 10";
    runFrames({0.1f, 0.05f});
    EXPECT_NEAR(fills(bar)[1], 100.0f, 0.01);
    EXPECT_NEAR(fills(bar)[2], 50.0f, 0.01);
    EXPECT_NEAR(fills(bar)[3], 0.0f, 0.01);
    runFor(0.05f);
    EXPECT_FALSE(bar->IsBusy());
    EXPECT_EQ(bar->GetMovesLabel()->getString(), "25");
    EXPECT_EQ(counterFrame(bar), "move_counter_03.png") << "stays lit";

    // More than the room fills exactly to the capacity; a full bar refuses; so do 0 and fewer.
    EXPECT_FALSE(bar->AddMineMoves(0));
    EXPECT_FALSE(bar->AddMineMoves(-5));
    // Only 95 - 25 = 70 moves still fit, and the rest is dropped.
    ASSERT_TRUE(bar->AddMineMoves(500));
    runFor(1.0f);
    EXPECT_FLOAT_EQ(bar->GetMoves(), 95.0f);
    EXPECT_EQ(bar->GetMovesLabel()->getString(), "95");
    for (float fill : fills(bar))
        EXPECT_NEAR(fill, 100.0f, 0.01);
    EXPECT_FALSE(bar->AddMineMoves(1));
}

TEST_F(MineMovesBarTest, TheLastFiveMovesOfAnOddCapacityFillNothing)
{
    MineMovesBar* bar = widget();
    // 90 moves fill all nine tiles. The last five have no tile of their own, but the label still
    // has to count to 95.
    ASSERT_TRUE(bar->AddMineMoves(90));
    runFor(1.0f);
    ASSERT_TRUE(bar->AddMineMoves(5));
    EXPECT_FALSE(bar->IsBusy() && bar->GetTiles().back()->GetFill() > 100.0f);
    runFor(0.1f);
    EXPECT_FALSE(bar->IsBusy());
    EXPECT_EQ(bar->GetMovesLabel()->getString(), "95");
    EXPECT_NEAR(bar->GetTiles().back()->GetFill(), 100.0f, 0.01);
}

TEST_F(MineMovesBarTest, BoundaryMarkersPopWhenTheFillReachesTheirTile)
{
    MineMovesBar* bar = widget();
    ASSERT_EQ(bar->GetUpperMarkers().size(), 2u);
    // Tier 2 shows pieces 17 and 13, tier 3 pieces 18 and 14, dimmed.
    const std::vector<std::string>& images = bar->GetPieceImageNames();
    // Piece 17 is read at index 2 and piece 18 at index 4. A piece without a definition keeps its
    // place with an empty name, so the indices do not shift.
    ASSERT_EQ(images.size(), 8u);
    const engine::Node* piece = bar->GetUpperMarkers()[0]->getChildByTag(MineMovesBar::kPieceTag);
    ASSERT_NE(piece, nullptr) << "piece 17 is in the pack";
    EXPECT_EQ(images[2], "palm_icon.png");
    EXPECT_EQ(images[4], "") << "piece 18 is not in the pack";
    EXPECT_EQ(piece->getOpacity(), MineMovesBar::kDimmedPiece);
    // The boundary after tile 3 stands at its right edge.
    EXPECT_FLOAT_EQ(bar->GetUpperMarkers()[0]->getPositionX(),
                    bar->GetTierIcon()->getContentSize().width - 6 + 3 * bar->GetTileWidth());

    // 30 moves fill tiles 0 to 2. The marker waits until tile 3 begins to fill, so it takes the
    // next ten moves to pop it.
    ASSERT_TRUE(bar->AddMineMoves(30));
    runFor(0.5f);
    EXPECT_EQ(bar->GetNextBoundary(), 0) << "tile 3 still empty";
    EXPECT_EQ(piece->getOpacity(), MineMovesBar::kDimmedPiece);
    ASSERT_TRUE(bar->AddMineMoves(10));
    runFor(0.05f);
    EXPECT_EQ(bar->GetNextBoundary(), 1);
    EXPECT_EQ(piece->getOpacity(), 255);
    // Caught in the middle of the pop: the marker grows past its size and is back at 1 after the
    // remaining time.
    EXPECT_GT(bar->GetUpperMarkers()[0]->getScale(), 1.0f);
    runFor(0.3f);
    EXPECT_FLOAT_EQ(bar->GetUpperMarkers()[0]->getScale(), 1.0f);
}

TEST_F(MineMovesBarTest, UnlockingTheNextTierShiftsTheBoundaries)
{
    MineMovesBar* bar = widget();
    ASSERT_TRUE(bar->CanUnlockNextTier());
    engine::Node* oldIcon = bar->GetTierIcon();
    // The swap takes the old icon off the bar, which may free it; the reference keeps the parent
    // check below valid.
    oldIcon->retain();
    const float secondX = bar->GetUpperMarkers()[1]->getPositionX();
    ASSERT_TRUE(bar->UnlockNextTier());
    EXPECT_EQ(bar->GetTier(), 1);
    EXPECT_FALSE(bar->AddMineMoves(10)) << "busy";
    // Tier 1 is 30 moves: three tiles; the first boundary is reached at once.
    EXPECT_EQ(bar->GetBoundaries(), (std::vector<int>{0, 2, 9}));
    // The first two boundaries moved from 3 and 5 to 0 and 2, while the last stays at the bar's
    // end. A boundary at 0 counts as passed without any moves being added.
    EXPECT_EQ(bar->GetNextBoundary(), 1);
    runFor(0.8f);
    EXPECT_FALSE(bar->IsBusy());
    EXPECT_EQ(oldIcon->getParent(), nullptr);
    oldIcon->release();
    ASSERT_NE(bar->GetTierIcon(), nullptr);
    EXPECT_FLOAT_EQ(bar->GetTierIcon()->getScale(), 1.0f);
    // The marker slides left by the three tiles of the tier just passed.
    EXPECT_NEAR(bar->GetUpperMarkers()[1]->getPositionX(), secondX - 3 * bar->GetTileWidth(), 0.01);
    EXPECT_FALSE(bar->GetUpperMarkers()[0]->isVisible()) << "the passed tier's pair is gone";

    ASSERT_TRUE(bar->UnlockNextTier());
    runFor(0.8f);
    EXPECT_EQ(bar->GetTier(), 2);
    // Tiers count from 0, so index 2 is the last of three.
    EXPECT_FALSE(bar->CanUnlockNextTier());
    EXPECT_FALSE(bar->UnlockNextTier()) << "the last tier";
}

TEST_F(MineMovesBarTest, AMineWithoutRecordHasNoTilesAndRefusesEverything)
{
    // Without a mine record the bar is still created, just empty, so callers need no null check
    // for this case.
    mRuleset.mpMineParams = nullptr;
    MineMovesBar* bar = onStage(MineMovesBar::create(&mRuleset, 529.0f));
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->GetTiles().empty());
    EXPECT_FALSE(bar->AddMineMoves(10));
    EXPECT_FALSE(bar->UnlockNextTier());
}

TEST_F(MineMovesBarTest, AHugeMineFromAHandEditedTableIsHeldToAHundredTiles)
{
    // At ten moves a tile this would ask for 200 million tiles. The value is also close to the
    // largest int, 2147483647, so sums over it have little room.
    MineMovesBar* bar = widget(2000000000, {{1, 0, 0, 0}}, {{2000000000, 0, 0, 0}});
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetTiles().size(), 100u);
}

} // namespace
