/*
 * Checks a panel built from nine pieces, first by the scale, turn and position of its sprites,
 * then by drawing it and reading pixels. The stage supplies one sheet of small pictures in plain
 * colours, with corners 12 wide and edges 8 long, so inner sizes and scales can be worked out by
 * hand. Panels come from three pictures, turned and mirrored, or from a larger set that needs no
 * turning. Other tests ask for too small a size, swap pictures, tint the pieces or name a frame
 * that does not exist.
 */
#include "UI/KVScale9Node.h"

#include "UIStage.h"

#include "scene/Sprite.h"
#include "scene/SpriteBatchNode.h"

#include <gtest/gtest.h>

using engine::Size;
using engine::Sprite;
using engine::Vec2;
using Piece = KVScale9Node::Piece;

namespace {

// In the first picture set corners are red, edges green and the centre blue; black is what shows
// where nothing is drawn.
const testsupport::Pixel kRed{255, 0, 0, 255};
const testsupport::Pixel kGreen{0, 255, 0, 255};
const testsupport::Pixel kBlue{0, 0, 255, 255};
const testsupport::Pixel kBlack{0, 0, 0, 255};

class KVScale9NodeTest : public UIStage
{
protected:
    // The positions are the pieces' middles: the 12 wide right corners of a panel 100 wide sit at
    // x = 94.
    static void expectAt(const Sprite* piece, float x, float y)
    {
        EXPECT_FLOAT_EQ(piece->getPositionX(), x);
        EXPECT_FLOAT_EQ(piece->getPositionY(), y);
    }
};

TEST_F(KVScale9NodeTest, ThreePiecesAreCutByFlipsAndRotationsAndStretchedToTheSize)
{
    // Corners of 12 leave 100 - 24 = 76 by 60 - 24 = 36 for the inner pieces.
    KVScale9Node* panel = KVScale9Node::create("corner.png", "edge.png", "centre.png", Size(100, 60));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->getContentSize().equals(Size(100, 60)));
    EXPECT_TRUE(panel->getAnchorPoint().equals(Vec2::ZERO));

    Sprite* bottom = panel->GetPiece(KVScale9Node::kBottom);
    EXPECT_FLOAT_EQ(bottom->getScaleX(), 9.5f); // inner width 76 over the edge's 8
    EXPECT_TRUE(bottom->isFlippedY());
    expectAt(bottom, 50, 6);

    // The side edges are the top edge turned: they stretch along their own x.
    Sprite* left = panel->GetPiece(KVScale9Node::kLeft);
    EXPECT_FLOAT_EQ(left->getRotation(), -90);
    EXPECT_FLOAT_EQ(left->getScaleX(), 4.5f); // inner height 36 over the edge's 8
    EXPECT_FLOAT_EQ(left->getScaleY(), 1.0f);
    expectAt(left, 6, 30);
    Sprite* right = panel->GetPiece(KVScale9Node::kRight);
    EXPECT_FLOAT_EQ(right->getRotation(), 90);
    EXPECT_FLOAT_EQ(right->getScaleX(), 4.5f);
    expectAt(right, 94, 30);

    Sprite* topRight = panel->GetPiece(KVScale9Node::kTopRight);
    EXPECT_TRUE(topRight->isFlippedX());
    EXPECT_FALSE(topRight->isFlippedY());
    expectAt(topRight, 94, 54);
    Sprite* bottomRight = panel->GetPiece(KVScale9Node::kBottomRight);
    EXPECT_TRUE(bottomRight->isFlippedX() && bottomRight->isFlippedY());
    expectAt(bottomRight, 94, 6);
    expectAt(panel->GetPiece(KVScale9Node::kTopLeft), 6, 54);

    Sprite* centre = panel->GetPiece(KVScale9Node::kCentre);
    EXPECT_FLOAT_EQ(centre->getScaleX() * centre->getContentSize().width, 76);
    EXPECT_FLOAT_EQ(centre->getScaleY() * centre->getContentSize().height, 36);
    expectAt(centre, 50, 30);

    // Nine pieces of one sheet are one batch, and each shows where it was laid out.
    draw(panel);
    EXPECT_EQ(drawnBatches(), 1);
    EXPECT_EQ(pixel(3, 3), kRed);
    EXPECT_EQ(pixel(97, 57), kRed);
    EXPECT_EQ(pixel(50, 3), kGreen);
    EXPECT_EQ(pixel(3, 30), kGreen);
    EXPECT_EQ(pixel(97, 30), kGreen);
    EXPECT_EQ(pixel(50, 30), kBlue);
    // Just past the right border the picture stays empty, so nothing spills over.
    EXPECT_EQ(pixel(101, 30), kBlack);
}

TEST_F(KVScale9NodeTest, SixPiecesAreNotRotatedAndTheRightEdgeIsFlipped)
{
    KVScale9Node* panel = KVScale9Node::createWithSixPieces("top_corner.png", "bottom_corner.png", "side_edge.png",
                                                            "top_edge.png", "bottom_edge.png", "", Size(60, 50));
    ASSERT_NE(panel, nullptr);
    // An empty name means no centre piece, so the loop below has to allow for null.
    EXPECT_EQ(panel->GetPiece(KVScale9Node::kCentre), nullptr);
    for (int piece = 0; piece < KVScale9Node::kPieceCount; ++piece)
    {
        const Sprite* sprite = panel->GetPiece(Piece(piece));
        if (sprite != nullptr)
        {
            EXPECT_FLOAT_EQ(sprite->getRotation(), 0) << piece;
        }
    }
    Sprite* left = panel->GetPiece(KVScale9Node::kLeft);
    Sprite* right = panel->GetPiece(KVScale9Node::kRight);
    EXPECT_FALSE(left->isFlippedX());
    EXPECT_TRUE(right->isFlippedX());
    // The bottom corners have a picture of their own, so the right one is mirrored sideways but
    // not upside down.
    EXPECT_TRUE(panel->GetPiece(KVScale9Node::kBottomRight)->isFlippedX());
    EXPECT_FALSE(panel->GetPiece(KVScale9Node::kBottomRight)->isFlippedY());
    // Inner height 50 - 10 (bottom corner) - 12 (top corner) over the side edge's 8.
    EXPECT_FLOAT_EQ(left->getScaleY(), 3.5f);
    expectAt(left, 3, 25);
    expectAt(right, 57, 25);
    expectAt(panel->GetPiece(KVScale9Node::kBottom), 30, 5);
    // The top edge is 12 high, so its middle is at 50 - 6 = 44.
    expectAt(panel->GetPiece(KVScale9Node::kTop), 30, 44);
}

TEST_F(KVScale9NodeTest, ASizeBelowTheCornersTakesTheMinimumAndFlattensTheInnerPieces)
{
    KVScale9Node* panel = KVScale9Node::create("corner.png", "edge.png", "centre.png", Size(10, 30));
    ASSERT_NE(panel, nullptr);
    // Two corners need 24 of width, so 10 is raised to 24 and nothing is left inside; the height
    // of 30 is enough and stays.
    EXPECT_TRUE(panel->getContentSize().equals(Size(24, 30)));
    EXPECT_FLOAT_EQ(panel->GetPiece(KVScale9Node::kBottom)->getScaleX(), 0);
    EXPECT_FLOAT_EQ(panel->GetPiece(KVScale9Node::kCentre)->getScaleX(), 0);
    EXPECT_FLOAT_EQ(panel->GetPiece(KVScale9Node::kLeft)->getScaleX(), 0.75f); // 6 of height left

    // Heights: bottom-left plus top-right.
    KVScale9Node* six = KVScale9Node::createWithSixPieces("top_corner.png", "bottom_corner.png", "side_edge.png",
                                                          "top_edge.png", "bottom_edge.png", "centre.png", Size(0, 0));
    ASSERT_NE(six, nullptr);
    // 12 + 12 wide and 10 + 12 high.
    EXPECT_TRUE(six->getContentSize().equals(Size(24, 22)));
    EXPECT_FLOAT_EQ(six->GetPiece(KVScale9Node::kCentre)->getScaleY(), 0);
    EXPECT_FLOAT_EQ(six->GetPiece(KVScale9Node::kLeft)->getScaleY(), 0);
}

TEST_F(KVScale9NodeTest, PieceImagesChangeInPlaceAndAddOrRemoveTheCentre)
{
    KVScale9Node* panel = KVScale9Node::create("corner.png", "edge.png", "", Size(40, 30));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetPiece(KVScale9Node::kCentre), nullptr);
    // Eight children, because the centre is not created at all rather than hidden.
    EXPECT_EQ(panel->GetBatchNode()->getChildrenCount(), 8u);
    draw(panel);
    EXPECT_EQ(pixel(20, 15), kBlack);

    // Changing pictures must also create the centre that was not there and put it in the batch
    // with the others.
    panel->SetPieceImages("corner_b.png", "edge_b.png", "centre_b.png");
    Sprite* centre = panel->GetPiece(KVScale9Node::kCentre);
    ASSERT_NE(centre, nullptr);
    EXPECT_EQ(centre->getParent(), panel->GetBatchNode());
    EXPECT_FLOAT_EQ(centre->getScaleX(), 2.0f);  // inner 16 x 6 over 8 x 8
    EXPECT_FLOAT_EQ(centre->getScaleY(), 0.75f);
    expectAt(centre, 20, 15);
    EXPECT_FLOAT_EQ(panel->GetPiece(KVScale9Node::kLeft)->getRotation(), -90); // kept
    draw(panel);
    EXPECT_EQ(pixel(20, 15), (testsupport::Pixel{255, 0, 255, 255}));
    EXPECT_EQ(pixel(3, 3), (testsupport::Pixel{255, 255, 0, 255}));
    EXPECT_EQ(pixel(3, 15), (testsupport::Pixel{0, 255, 255, 255}));

    // The empty name takes the centre away again; the child count shows that the sprite left the
    // batch too.
    panel->SetPieceImages("corner.png", "edge.png", "");
    EXPECT_EQ(panel->GetPiece(KVScale9Node::kCentre), nullptr);
    EXPECT_EQ(panel->GetBatchNode()->getChildrenCount(), 8u);
    draw(panel);
    EXPECT_EQ(pixel(20, 15), kBlack);
    EXPECT_EQ(pixel(3, 3), kRed);
}

TEST_F(KVScale9NodeTest, ColourAndOpacityReachEveryPieceButNotTheNode)
{
    KVScale9Node* panel = KVScale9Node::create("corner.png", "edge.png", "centre.png", Size(50, 50));
    ASSERT_NE(panel, nullptr);
    const engine::Color3B tint(10, 20, 30);
    panel->SetPiecesColor(tint);
    // Opacity is set on the panel and passed on to the pieces; the panel's own value still reads
    // 255 afterwards.
    panel->setOpacity(100);
    for (int piece = 0; piece < KVScale9Node::kPieceCount; ++piece)
    {
        SCOPED_TRACE(piece);
        const Sprite* sprite = panel->GetPiece(Piece(piece));
        EXPECT_TRUE(sprite->getColor() == tint);
        EXPECT_EQ(sprite->getOpacity(), 100);
    }
    EXPECT_TRUE(panel->getColor() == engine::Color3B::WHITE);
    EXPECT_EQ(panel->getOpacity(), 255);
}

TEST_F(KVScale9NodeTest, AMissingFrameShowsTheErrorFrameAndThePanelStillLaysOut)
{
    KVScale9Node* panel = KVScale9Node::create("corner.png", "no_such_edge.png", "centre.png", Size(100, 60));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->getContentSize().equals(Size(100, 60)));
    Sprite* bottom = panel->GetPiece(KVScale9Node::kBottom);
    // A batch draws with one texture, and the error frame is not on the sheet.
    EXPECT_NE(bottom->getTexture(), _sheet);
    // Off the sheet, it draws on its own instead of showing a wrong part of the sheet.
    EXPECT_EQ(bottom->getParent(), panel);
    EXPECT_EQ(panel->GetPiece(KVScale9Node::kTopLeft)->getParent(), panel->GetBatchNode());
    EXPECT_FLOAT_EQ(bottom->getPositionX(), 50);
    // The scale is worked from the error frame's own width, so the edge still spans the inner 76.
    EXPECT_FLOAT_EQ(bottom->getScaleX() * bottom->getContentSize().width, 76);
    draw(panel);
    EXPECT_EQ(pixel(3, 3), kRed);
    EXPECT_NE(pixel(50, 3), kBlack); // the error frame is seen where the edge should be
    // Green here would mean that the sheet's edge was drawn in spite of the unknown name.
    EXPECT_NE(pixel(50, 3), kGreen);
}

} // namespace
