/*
 * Checks that wild pieces take a kind's tint colour, both when the board is handed a kind and when
 * it is restored from a snapshot that stores a group. The stage builds the wild piece from a
 * layer, because the tests read the colour of that child node and not that of the piece's visual.
 * SetUp writes known colours into two definitions once the board exists, and the tests compare the
 * layers with those numbers.
 */
#include "BoardStage.h"

#include "Board/BoardSave.h"
#include "Board/Puzzle.h"
#include "BoardScene/BoardScene.h"
#include "Config/Config.h"
#include "Config/PuzzleDefinition.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using testsupport::BoardContent;

class TintScene : public BoardScene
{
public:
    static TintScene* create()
    {
        auto* scene = new TintScene();
        scene->init();
        scene->autorelease();
        return scene;
    }
};

// The wild piece drawn in layers, so that its tint can be read back.
class BoardNextGroupTintTest : public BoardContentStage
{
protected:
    std::map<int, std::map<int, std::string>> pieceColumns() const override { return {{BoardContent::kWild, {{42, "1"}}}}; }
    std::map<std::string, std::string> extraFiles() const override
    {
        // The layer starts as pure green, which differs from both test colours, so a layer that
        // was not tinted cannot pass for a tinted one.
        return {{"Puzzles_xml/wild.xml",
                 "<object name=\"wild\" width=\"60\" height=\"60\"><items>"
                 "<item image=\"layer.png\" x=\"30\" y=\"30\" scaleX=\"1\" scaleY=\"1\" anchorX=\"0.5\" anchorY=\"0.5\" "
                 "r=\"0\" g=\"255\" b=\"0\" a=\"255\" puzzleGroupId=\"-1\"/></items></object>"}};
    }
    void SetUp() override
    {
        BoardContentStage::SetUp();
        prepareRuleset();
        mBoard = TestBoard::create(TintScene::create(), 1, ruleset());
        ASSERT_NE(mBoard, nullptr);
        def(BoardContent::kCarrot)->mTintColor = engine::Color3B(10, 20, 30);
        def(BoardContent::kWheat)->mTintColor = engine::Color3B(200, 100, 50);
    }
    void TearDown() override
    {
        mBoard->stopAllActions();
        BoardContentStage::TearDown();
    }
    static engine::Color3B tintOf(const Puzzle* piece)
    {
        // A piece without a visual or a layer reads as black, so a comparison with 10, 20, 30
        // fails there without touching a null pointer.
        const engine::Node* layer = piece->GetVisual() != nullptr ? piece->GetVisual()->getChildByTag(Puzzle::kTagLayer) : nullptr;
        return layer != nullptr ? layer->getColor() : engine::Color3B(0, 0, 0);
    }

    TestBoard* mBoard = nullptr;
};

TEST_F(BoardNextGroupTintTest, EveryWildPieceTakesTheKindsColour)
{
    Puzzle* first = mBoard->put(0, 0, BoardContent::kWild);
    Puzzle* second = mBoard->put(4, 5, BoardContent::kWild);
    Puzzle* wheat = mBoard->put(1, 0, BoardContent::kWheat);
    ASSERT_NE(first->GetVisual()->getChildByTag(Puzzle::kTagLayer), nullptr);
    const engine::Color3B wheatBefore = wheat->GetVisual()->getColor();

    mBoard->TintNextGroupPuzzles(BoardContent::kCarrot);
    EXPECT_EQ(tintOf(first), engine::Color3B(10, 20, 30));
    EXPECT_EQ(tintOf(second), engine::Color3B(10, 20, 30));
    EXPECT_EQ(wheat->GetVisual()->getColor(), wheatBefore);

    mBoard->TintNextGroupPuzzles(9999);
    EXPECT_EQ(tintOf(first), engine::Color3B(10, 20, 30)) << "an unknown kind changes nothing";
}

TEST_F(BoardNextGroupTintTest, ARestoredBoardColoursItsWildPiecesByTheSavedGroup)
{
    BoardSave gathered(false, false);
    for (int i = 0; i < 36; ++i)
    {
        PuzzleSave cell;
        // Multiples of 5 become wild. Cell (0, 0) is index 0, and (0, 5) is index 5 counted by
        // columns or 30 counted by rows, so both cells read below are wild in either order.
        cell.puzzleId = i % 5 == 0 ? BoardContent::kWild : BoardContent::kWheat;
        gathered.mvPuzzles.push_back(cell);
    }
    gathered.miPrevNextPuzzleGroup = BoardContent::kCarrotGroup;
    BoardSave snapshot(false, false);
    snapshot.SetState(gathered, false);
    // The snapshot stores a group, while the colour belongs to a kind. This guard makes sure the
    // group leads to the carrot, otherwise the colours below would be compared with the wrong
    // definition.
    ASSERT_EQ(Config::GetInstance()->GetActivePuzzleOfGroup(BoardContent::kCarrotGroup)->miID, BoardContent::kCarrot);
    mBoard->RestoreFromStateSave(&snapshot);
    EXPECT_EQ(tintOf(mBoard->GetPuzzle(0, 0)), engine::Color3B(10, 20, 30));
    EXPECT_EQ(tintOf(mBoard->GetPuzzle(0, 5)), engine::Color3B(10, 20, 30));

    // Without a group the pieces keep their own colour.
    mBoard->mvTurnObstacles.clear();
    snapshot.miPrevNextPuzzleGroup = -1;
    mBoard->RestoreFromStateSave(&snapshot);
    EXPECT_FALSE(tintOf(mBoard->GetPuzzle(0, 0)) == engine::Color3B(10, 20, 30));
}

} // namespace
