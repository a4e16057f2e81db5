/*
 * Draws chains of pieces on a test board and checks which pieces join, how they are lit, what the
 * chalk line and hint bubble show, and what is left when the chain ends. The fixture builds a
 * scene, a ruleset and a 6 x 6 board, in that order, since the board is created from the other
 * two. Touches enter through onTouchBegan or straight through ExtendChain, which grows or shortens
 * mvPuzzleChain; EndChain then restores the board and the finished chain turns up in
 * mvCollectedChains. Some tests skip the drawing and fill the chain or its flags by hand, and then
 * also clear the chain themselves. Connection rules and tiers sit on definitions shared by a whole
 * kind, so a change to one reaches every piece of that kind.
 */
#include "BoardStage.h"

#include "Board/ChalkLine.h"
#include "BoardScene/BoardScene.h"
#include "BoardScene/NextCollectibleBubble.h"
#include "BoardScene/TimeFlowBar.h"
#include "Config/ChestDefinition.h"
#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/PuzzleConnectionRules.h"
#include "Config/PuzzleDefinition.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventListener.h"
#include "Foundation/MRWEventManager.h"
#include "Rules/GameRuleset.h"

#include "actions/ActionManager.h"
#include "director/Director.h"
#include "events/Touch.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using Content = testsupport::BoardContent;
using Chained = std::tuple<Puzzle*, bool, bool>;

// Records the payloads of "Puzzle chained" and the types of the other events.
class ChainLog : public MRWEventListener
{
public:
    // Recording starts at construction, so a test places its log right after the steps whose
    // events it does not want to count.
    ChainLog() { RegisterEvents(); }
    bool HandleEvent(const MRWEvent& event) override
    {
        // The payload's type picks the list, not the event's type. An event without data also
        // lands in others, because a dynamic_cast of null gives null.
        if (const auto* data = dynamic_cast<const MRWEventData<Chained>*>(event.GetData()))
            chained.push_back(data->GetValue());
        else
            others.push_back(event.GetType());
        return false;
    }
    void RegisterEvents() override
    {
        for (int type : {kMRWEventPuzzleChained, kMRWEventPuzzleSelected, kMRWEventResetOneMoveChallenges})
            registerForEvent(this, type);
    }
    // Each entry holds the piece, then true if it joined or false if it left, then a flag that is
    // false for the piece that opens a chain and true for a later one. A piece dropped by
    // back-tracking therefore reads (piece, false, true).
    std::vector<Chained> chained;
    std::vector<int> others;
};

// Middle of a cell on a grid that starts at the origin with 100-point cells: (2, 3) gives (250,
// 350). That fits the 6 x 6 board only; the 5 x 5 and 7 x 8 boards are laid out differently, so
// their tests use other points.
engine::Vec2 centre(int column, int row)
{
    return engine::Vec2(50.0f + 100.0f * static_cast<float>(column), 50.0f + 100.0f * static_cast<float>(row));
}

} // namespace

class BoardChainTest : public BoardContentStage
{
protected:
    void SetUp() override
    {
        BoardContentStage::SetUp();
        // Shown boxes are kept outside the fixture, so those of an earlier test would otherwise
        // spoil the checks on their number and last title.
        engine::clearShownMessageBoxes();
        mScene = BareBoardScene::create();
        // The bar is a fixture member, so the pointer handed to the scene stays valid until after
        // TearDown.
        mScene->SetTimeFlowBar(&mBar);
        mBar.miMovesLimit = 10;
        prepareRuleset();
        mBoard = makeBoard(6, 6);
        // Wheat everywhere but a column of carrots.
        for (int column = 0; column < 6; ++column)
            for (int row = 0; row < 6; ++row)
                mBoard->put(column, row, column == 5 ? Content::kCarrot : Content::kWheat);
    }

    void TearDown() override
    {
        // A pending hint timer holds the board past the director's purge.
        for (TestBoard* board : mBoards)
            board->stopAllActions();
        BoardContentStage::TearDown();
    }

    TestBoard* makeBoard(int columns, int rows)
    {
        TestBoard* board = TestBoard::create(mScene, 1, ruleset(), columns, rows);
        EXPECT_NE(board, nullptr);
        board->resume();
        // onTouchBegan refuses touches while this is off, so a new board is switched on here and
        // the switch test turns it off itself.
        board->mbInputEnabled = true;
        board->mpChalkLine = ChalkLine::create(board);
        board->addChild(board->mpChalkLine);
        mScene->HoldBoard(board);
        mBoards.push_back(board);
        return board;
    }
    void advance(float seconds)
    {
        engine::ActionManager* actions = engine::Director::getInstance()->getActionManager();
        // The board is in no running scene, so its actions start paused.
        mBoard->resume();
        // Runs in steps of a hundredth of a second. The small tolerance keeps float rounding from
        // adding a step: 0.9 seconds ends after 90 steps even if the sum falls slightly short of
        // 0.9.
        for (float done = 0.0f; done < seconds - 1e-4f; done += 0.01f)
            actions->update(0.01f);
    }
    // A touch at a point of the board (which lies at the world's origin).
    engine::Touch* touchAt(const engine::Vec2& point)
    {
        auto* touch = new engine::Touch();
        touch->autorelease();
        const float height = engine::Director::getInstance()->getWinSize().height;
        // Touch positions are measured from the top of the window and board points from the
        // bottom, so y is flipped: in a window 800 high, a point at y = 150 is passed as 650.
        touch->setTouchInfo(0, point.x, height - point.y);
        return touch;
    }
    // Reads the grid as it is now. After a put or a background swap the same cell gives another
    // piece, so a test that needs the old one must keep its pointer beforehand.
    Puzzle* at(int column, int row) const { return mBoard->GetPuzzle(column, row); }
    std::vector<int> states(const std::vector<Puzzle*>& pieces) const
    {
        std::vector<int> out;
        for (const Puzzle* piece : pieces)
            out.push_back(piece->GetSelectionState());
        return out;
    }
    // Starts a chain at the first cell and drags over the rest.
    void drag(const std::vector<std::pair<int, int>>& cells)
    {
        // ExtendChain's result is dropped, so a refused cell is passed over silently and the tests
        // check the chain afterwards. Nothing ends the chain here either: a second drag carries on
        // from the last piece of the first.
        for (const auto& cell : cells)
            mBoard->ExtendChain(centre(cell.first, cell.second));
    }
    // Null while no bubble is shown, which the tests use to tell that it has not come yet or has
    // gone.
    const NextCollectibleBubble* bubble() const { return mScene->GetNextCollectibleBubble(); }

    BareBoardScene* mScene = nullptr;
    TimeFlowBar mBar;
    TestBoard* mBoard = nullptr;
    // Holds second boards as well as mBoard, so that TearDown stops the actions of each one.
    std::vector<TestBoard*> mBoards;
};

TEST_F(BoardChainTest, TouchBeganClaimsOnlyWithBothSwitchesOnAndFindsTheLastColumnsLowestMatch)
{
    // The same touch serves all three attempts, so only the switches can account for the different
    // answers.
    engine::Touch* touch = touchAt(centre(1, 1));
    mScene->SetBoardInputEnabled(false);
    EXPECT_FALSE(mBoard->onTouchBegan(touch, nullptr));
    mScene->SetBoardInputEnabled(true);
    mBoard->mbInputEnabled = false;
    EXPECT_FALSE(mBoard->onTouchBegan(touch, nullptr));
    EXPECT_TRUE(mBoard->mvPuzzleChain.empty());
    mBoard->mbInputEnabled = true;
    EXPECT_TRUE(mBoard->onTouchBegan(touch, nullptr));
    EXPECT_TRUE(mBoard->mbTouchClaimed);
    // An accepted touch puts the piece under the finger into the chain at once, without waiting
    // for a move.
    EXPECT_EQ(mBoard->mvPuzzleChain, std::vector<Puzzle*>{at(1, 1)});
    EXPECT_TRUE(mBoard->mbOverlayLook);
    // Ends the chain before the hit tests, because pieces dimmed by a running chain have a touch
    // radius of 0.
    mBoard->EndChain();

    // Radii wide enough to overlap: within a column the lowest row, and a later column wins.
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            at(column, row)->mfTouchRadius = 300.0f;
    // The point (150, 150) is at most about 141 from the middles of the nine widened pieces, so
    // all nine match and only the search order decides: column 2 beats 0 and 1, and row 0 is the
    // lowest there.
    EXPECT_EQ(mBoard->FindPuzzleUnderPoint(centre(1, 1)), at(2, 0));
    // Even the nearest middle, (50, 50), is about 778 away, well outside the 300-point radius.
    EXPECT_EQ(mBoard->FindPuzzleUnderPoint(engine::Vec2(-500.0f, -500.0f)), nullptr);
}

TEST_F(BoardChainTest, WhileAToolWaitsATouchStartsNoChain)
{
    EntityEffect switchTool;
    switchTool.miKind = 60;
    mBoard->SetAwaitingAction(&switchTool);
    // Created after the tool is set, so the log holds only what the touch itself sends.
    ChainLog log;
    // The tool's own listener takes the picks; the chain listener leaves the touch alone.
    EXPECT_FALSE(mBoard->onTouchBegan(touchAt(centre(2, 2)), nullptr));
    EXPECT_TRUE(mBoard->mvSelectedPuzzles.empty());
    EXPECT_TRUE(mBoard->mvPuzzleChain.empty());
    EXPECT_TRUE(log.others.empty());
    // Ends the wait while switchTool, a local passed by address, is still in scope.
    mBoard->CancelToolAction();
}

TEST_F(BoardChainTest, PiecesJoinByDiagonalStepsAndTheEventCountsTheChain)
{
    ChainLog log;
    drag({{0, 0}, {1, 1}, {3, 3}});
    EXPECT_EQ(mBoard->mvPuzzleChain, (std::vector<Puzzle*>{at(0, 0), at(1, 1)})) << "two cells away is ignored";
    // The refused (3, 3) left (1, 1) as the end of the chain, so (2, 1) is a neighbour of that end
    // and (3, 2) a diagonal step from there.
    drag({{2, 1}, {3, 2}});
    const std::vector<Puzzle*> chain = {at(0, 0), at(1, 1), at(2, 1), at(3, 2)};
    EXPECT_EQ(mBoard->mvPuzzleChain, chain);
    // With four pieces the first reads 5, those between read 2 and the newest end reads 3.
    EXPECT_EQ(states(chain), (std::vector<int>{5, 2, 2, 3}));
    // Five cells were dragged over but only four joined: the refused one sends no event.
    ASSERT_EQ(log.chained.size(), 4u);
    EXPECT_EQ(log.chained[0], Chained(at(0, 0), true, false));
    EXPECT_EQ(log.chained[1], Chained(at(1, 1), true, true));
    EXPECT_EQ(at(5, 0)->GetSelectionState(), Puzzle::kStateDimmed) << "carrots do not join wheat";
    EXPECT_EQ(at(4, 4)->GetSelectionState(), Puzzle::kStateFree);
    EXPECT_NE(mBoard->getActionByTag(Board::kTagHintTimer), nullptr);

    // A dimmed piece cannot be hit.
    EXPECT_EQ(at(5, 2)->GetTouchRadius(), 0.0f);
    EXPECT_FALSE(mBoard->ExtendChain(centre(5, 2)));
    EXPECT_EQ(mBoard->mvPuzzleChain.size(), 4u);

    // Back onto the third piece from the end: the last two leave.
    EXPECT_TRUE(mBoard->ExtendChain(centre(1, 1)));
    EXPECT_EQ(mBoard->mvPuzzleChain, (std::vector<Puzzle*>{at(0, 0), at(1, 1)}));
    // Shortening repaints the pieces that stay as well. With two left, the first falls from 5 back
    // to 2, the second becomes the end with 3, and the dropped piece is free again.
    EXPECT_EQ(states({at(0, 0), at(1, 1), at(2, 1)}), (std::vector<int>{2, 3, 0}));
}

TEST_F(BoardChainTest, BackTrackingRemovesTheLastOneOrTwoPieces)
{
    drag({{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}});
    ChainLog log;
    // In a chain of five, (0, 1) is the fourth piece from the end. Only the second and third from
    // the end undo anything.
    mBoard->ExtendChain(centre(0, 1));
    EXPECT_EQ(mBoard->mvPuzzleChain.size(), 5u) << "any other chain piece changes nothing";
    EXPECT_TRUE(log.chained.empty());

    // The second piece from the end, so just the last one leaves.
    mBoard->ExtendChain(centre(0, 3));
    EXPECT_EQ(mBoard->mvPuzzleChain.size(), 4u);
    EXPECT_EQ(at(0, 4)->GetSelectionState(), Puzzle::kStateFree);
    EXPECT_EQ(states(mBoard->mvPuzzleChain), (std::vector<int>{5, 2, 2, 3}));
    ASSERT_EQ(log.chained.size(), 1u);
    EXPECT_EQ(log.chained[0], Chained(at(0, 4), false, true));

    // The cell that did nothing before now works: with four pieces left, (0, 1) is the third from
    // the end. The pieces leave newest first, (0, 3) and then (0, 2), with one event each.
    mBoard->ExtendChain(centre(0, 1));
    EXPECT_EQ(mBoard->mvPuzzleChain, (std::vector<Puzzle*>{at(0, 0), at(0, 1)}));
    EXPECT_EQ(states(mBoard->mvPuzzleChain), (std::vector<int>{2, 3}));
    ASSERT_EQ(log.chained.size(), 3u);
    EXPECT_EQ(std::get<0>(log.chained[1]), at(0, 3));
    EXPECT_EQ(std::get<0>(log.chained[2]), at(0, 2));
    // The chalk line keeps one point per chained piece, so it has to shrink along with the chain.
    ASSERT_EQ(mBoard->mpChalkLine->mvPoints.size(), 2u);
    EXPECT_EQ(mBoard->mpChalkLine->mvPoints[1].position, at(0, 1)->GetCentre()) << "through the pieces' middles";
}

TEST_F(BoardChainTest, AChainShrunkToOnePieceOfCategoryTwoIsBlocked)
{
    at(0, 0)->miCategory = 2;
    drag({{0, 0}, {0, 1}});
    // Two pieces do not raise the flag, even though the first one has category 2.
    EXPECT_FALSE(mBoard->mbChainBlockedByFirstPiece);
    mBoard->ExtendChain(centre(0, 0));
    EXPECT_EQ(mBoard->mvPuzzleChain.size(), 1u);
    // Raised once back-tracking leaves that first piece alone; EndChain lowers it, so the next
    // chain does not start out blocked.
    EXPECT_TRUE(mBoard->mbChainBlockedByFirstPiece);
    mBoard->EndChain();
    EXPECT_FALSE(mBoard->mbChainBlockedByFirstPiece);
}

TEST_F(BoardChainTest, GridHitTestKeepsToTheGridAndTheFarmMargin)
{
    EXPECT_EQ(mBoard->GetPuzzleAtTouch(centre(2, 3)), at(2, 3));
    EXPECT_EQ(mBoard->GetPuzzleAtTouch(engine::Vec2(-1.0f, 50.0f)), nullptr);
    // Six columns of 100 points end at x = 600, so this point is past the right edge.
    EXPECT_EQ(mBoard->GetPuzzleAtTouch(engine::Vec2(650.0f, 50.0f)), nullptr);
    // The point lies inside cell (0, 0) but about 45 from its middle at (50, 50). Being in the
    // cell is not enough; the piece's touch radius must reach the point too.
    EXPECT_EQ(mBoard->GetPuzzleAtTouch(engine::Vec2(55.0f, 5.0f)), nullptr) << "outside the piece's radius";
    // The slot's reference is given back before the pointer is cleared, as nothing could release
    // the piece through the grid afterwards.
    mBoard->mGrid[1][1]->release();
    mBoard->mGrid[1][1] = nullptr;
    EXPECT_FALSE(mBoard->ExtendChain(centre(1, 1))) << "an empty cell";

    TestBoard* small = makeBoard(5, 5);
    for (int column = 0; column < 5; ++column)
        for (int row = 0; row < 5; ++row)
            small->put(column, row, Content::kWheat);
    // Five cells of 100 points leave 50 on each side of a 600-point frame. The first cell's middle
    // is then at (100, 100), and (40, 40) falls in the margin.
    EXPECT_EQ(small->GetPuzzleAtTouch(engine::Vec2(40.0f, 40.0f)), nullptr);
    EXPECT_EQ(small->GetPuzzleAtTouch(engine::Vec2(100.0f, 100.0f)), small->GetPuzzle(0, 0));
}

TEST_F(BoardChainTest, AGridClosedUpToFitItsFrameIsHitWhereItsPiecesStand)
{
    // A caravan board's 7 x 8 closes its cells up to 75 points: touches follow the pieces.
    TestBoard* closed = makeBoard(7, 8);
    for (int column = 0; column < 7; ++column)
        for (int row = 0; row < 8; ++row)
            closed->put(column, row, Content::kWheat);
    // Eight rows share 600 points, which gives 75 for each cell.
    const float pitch = closed->GetCellPitch();
    ASSERT_FLOAT_EQ(pitch, 75.0f);
    // Where the piece's picture is drawn, and where its cell's middle is: the same point.
    const auto drawn = [&](int column, int row) { return closed->GetPuzzle(column, row)->GetCentre(); };
    for (const auto& [column, row] : std::vector<std::pair<int, int>>{{0, 0}, {6, 7}})
    {
        // Seven columns take 525 of 600 points, so 37.5 stays free on the left. For (6, 7) this
        // gives x = 37.5 + 37.5 + 450 = 525, and y = 37.5 + 525 = 562.5 with no margin, since the
        // rows fill the height.
        EXPECT_FLOAT_EQ(drawn(column, row).x, 37.5f + pitch / 2.0f + pitch * static_cast<float>(column));
        EXPECT_FLOAT_EQ(drawn(column, row).y, pitch / 2.0f + pitch * static_cast<float>(row));
    }
    // A wrong pitch shows most in the far cells: at x = 525, a hit test with 100-point cells would
    // pick column 5 instead of 6.
    for (const auto& [column, row] : std::vector<std::pair<int, int>>{{0, 0}, {6, 7}, {3, 4}, {6, 0}})
        EXPECT_EQ(closed->GetPuzzleAtTouch(drawn(column, row)), closed->GetPuzzle(column, row)) << column << ", " << row;
    EXPECT_EQ(closed->GetPuzzleAtTouch(engine::Vec2(300.0f, 601.0f)), nullptr) << "above the last row";

    // A finger along the bottom row chains the three pieces it crosses.
    for (int column = 0; column < 3; ++column)
        closed->ExtendChain(drawn(column, 0));
    ASSERT_EQ(closed->mvPuzzleChain.size(), 3u);
    EXPECT_EQ(closed->mvPuzzleChain.back(), closed->GetPuzzle(2, 0));
    closed->EndChain();
}

TEST_F(BoardChainTest, HighlightsFollowTheFinalCollectionMapsAndTheChainKinds)
{
    // Final collection: only the ship and free kinds of tiers 6, 7 and 10, the same pieces the
    // board counts while it waits for them.
    Puzzle* freeKind = mBoard->put(2, 0, Content::kCarrot);
    // The definition is shared, so the carrots in column 5 change together with the piece at (2,
    // 0).
    def(Content::kCarrot)->miBoardValue = -1;
    def(Content::kCarrot)->miClass = 7;
    mBoard->mbFinalCollection = true;
    mBoard->HighlightConnectable(at(0, 0));
    EXPECT_EQ(freeKind->GetSelectionState(), Puzzle::kStateDimmed) << "the class does not count";
    EXPECT_FALSE(mBoard->HasFinalCollectionPuzzles());
    // The class goes back to 1 as the tier becomes 7, so the tier alone has to light the piece.
    def(Content::kCarrot)->miClass = 1;
    def(Content::kCarrot)->miTier = 7;
    mBoard->put(1, 0, Content::kShip);
    // With no piece given, the board-wide rule alone decides what stays lit.
    mBoard->HighlightConnectable(nullptr);
    EXPECT_EQ(at(1, 0)->GetSelectionState(), Puzzle::kStateFree);
    EXPECT_EQ(freeKind->GetSelectionState(), Puzzle::kStateFree);
    EXPECT_EQ(at(0, 1)->GetSelectionState(), Puzzle::kStateDimmed);
    EXPECT_TRUE(mBoard->HasFinalCollectionPuzzles());
    def(Content::kCarrot)->miTier = 1;
    mBoard->HighlightConnectable(nullptr);
    EXPECT_EQ(at(5, 5)->GetSelectionState(), Puzzle::kStateDimmed);
    mBoard->mbFinalCollection = false;
    // Repaints with the rule off, because pieces left dimmed could not be hit by the drags below.
    mBoard->HighlightConnectable(nullptr);

    // A map chain: only the treasure's group and the chest stay lit.
    ChestDefinition treasure;
    treasure.miPieceGroupId = Content::kCarrotGroup;
    treasure.miChainThreshold = 2;
    mBoard->mpMapTreasure = &treasure;
    mBoard->mbMapPresent = true;
    mBoard->put(0, 0, Content::kMap);
    Puzzle* chest = mBoard->put(3, 3, Content::kChest);
    drag({{0, 0}});
    EXPECT_TRUE(mBoard->mbMapChain);
    EXPECT_EQ(at(5, 0)->GetSelectionState(), Puzzle::kStateFree);
    EXPECT_EQ(chest->GetSelectionState(), Puzzle::kStateFree);
    EXPECT_EQ(at(1, 1)->GetSelectionState(), Puzzle::kStateDimmed);
    mBoard->EndChain();
    EXPECT_EQ(at(1, 1)->GetSelectionState(), Puzzle::kStateFree);

    // After back-tracking: what every kind of the chain allows.
    def(Content::kWheat)->mpConnectionRules->AddConnectableId(Content::kCarrot);
    mBoard->mbMapPresent = false;
    mBoard->put(0, 0, Content::kWheat);
    drag({{4, 0}, {5, 0}, {5, 1}});
    // (5, 0) is second from the end, so one carrot leaves and the chain is wheat and carrot.
    mBoard->ExtendChain(centre(5, 0));
    EXPECT_EQ(mBoard->mvPuzzleChain.size(), 2u);
    EXPECT_EQ(at(5, 1)->GetSelectionState(), Puzzle::kStateFree) << "carrot: in the chain's ids";
    EXPECT_EQ(at(0, 0)->GetSelectionState(), Puzzle::kStateFree);
    // The added id sits on the kind's shared rules, not on a piece, so the test takes it out
    // again.
    def(Content::kWheat)->mpConnectionRules->ClearConnectable();
}

TEST_F(BoardChainTest, ConnectableIdsRequiredLengthsAndTheCompleteMapChain)
{
    ChestDefinition treasure;
    treasure.miPieceGroupId = Content::kWheatGroup;
    treasure.miChainThreshold = 2;
    mBoard->mpMapTreasure = &treasure;
    // The map joins the chest and the kinds of the treasure's group, here both wheats. The group
    // is read through mpMapTreasure, which therefore has to be set before the call.
    const std::set<int> ofMap = mBoard->GetConnectablePuzzleIds(Content::kMap);
    for (int id : {Content::kMap, Content::kChest, Content::kWheat, Content::kWheat2})
        EXPECT_EQ(ofMap.count(id), 1u) << id;
    EXPECT_EQ(mBoard->GetConnectablePuzzleIds(Content::kChest).count(Content::kMap), 1u);

    Puzzle* map = mBoard->put(0, 0, Content::kMap);
    Puzzle* chest = mBoard->put(0, 3, Content::kChest);
    Puzzle* morpher = mBoard->put(4, 4, Content::kMorpher);
    // Four pieces plus the morpher itself make the required length of 5.
    morpher->miObstacleCounter = 4;
    mBoard->mvMorphers = {morpher};
    mBoard->mmMorphers[Content::kMorpher] = MorpherDefinition{Content::kMorpher, Content::kWheat, Content::kWheat};
    Puzzle* gas = mBoard->put(3, 3, Content::kCarrot);
    // Only the piece's id changes. Its definition stays the carrot's, which is why the carrot's
    // length comes into the last gas check.
    gas->miPuzzleId = 36;
    gas->mbObstacleActive = true;
    const int wheatLength = def(Content::kWheat)->GetResearchDependentValue2();
    // An expected 1000 is more than the 36 cells of this board, so a chain that is asked for it
    // can never be long enough.
    const struct
    {
        const char* name;
        std::vector<Puzzle*> chain;
        bool morpherChain;
        int expected;
    } cases[] = {
        {"empty", {}, false, -1},
        {"map", {map, at(0, 1)}, false, 0},
        {"morpher", {at(4, 3), morpher}, true, 5},
        // The legal-move search asks without the marker of a chain being drawn.
        {"morpher, not being drawn", {at(4, 3), morpher}, false, 5},
        {"active gas", {at(2, 2), gas}, false, 1000},
        {"plain", {at(1, 1), at(1, 2)}, false, wheatLength},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        mBoard->mbMorpherChain = c.morpherChain;
        EXPECT_EQ(mBoard->GetRequiredChainLength(c.chain), c.expected);
    }
    // The morpher is still listed in mvMorphers; losing its record alone turns the answer from 5
    // into 1000.
    mBoard->mmMorphers.clear();
    EXPECT_EQ(mBoard->GetRequiredChainLength({at(4, 3), morpher}), 1000) << "no record: the collection refuses it";
    // Once a kind in the chain lists the gas id, the gas stops blocking and the usual rule
    // returns: the longest length among the chain's kinds.
    def(Content::kWheat)->mpConnectionRules->AddConnectableId(36);
    EXPECT_EQ(mBoard->GetRequiredChainLength({at(2, 2), gas}), std::max(wheatLength, def(Content::kCarrot)->GetResearchDependentValue2()))
        << "a kind that joins gas lets the chain be collected";
    def(Content::kWheat)->mpConnectionRules->ClearConnectable();

    // A complete chain needs the map, the threshold of 2 pieces and the chest, so 4 in all.
    mBoard->mvPuzzleChain = {map, at(0, 1), chest};
    EXPECT_FALSE(mBoard->IsMapChainComplete()) << "3 pieces, 4 needed";
    mBoard->mvPuzzleChain = {map, at(0, 1), at(0, 2), chest};
    EXPECT_TRUE(mBoard->IsMapChainComplete());
    // Long enough and ending on the chest, but it does not begin with the map.
    mBoard->mvPuzzleChain = {at(0, 1), at(0, 2), at(1, 2), chest};
    EXPECT_FALSE(mBoard->IsMapChainComplete());
    mBoard->mvPuzzleChain.clear();
}

TEST_F(BoardChainTest, AChainOnTheImmovablePieceBringsHiddenOnesToTheFront)
{
    // Immovable pieces hidden under two wheat pieces.
    Puzzle* hiddenA = Puzzle::create(def(Content::kImmovable));
    Puzzle* hiddenB = Puzzle::create(def(Content::kImmovable));
    // The piece in front points to the one behind it. The swap turns this link round, and EndChain
    // turns it back.
    at(1, 0)->mpLinkedPuzzle = hiddenA;
    at(2, 0)->mpLinkedPuzzle = hiddenB;
    // Kept before the drag, since at() gives the hidden pieces once the swap is done.
    Puzzle* wheatA = at(1, 0);
    Puzzle* wheatB = at(2, 0);
    // These pieces did not go through put, so anchor and position are set by hand. The second drag
    // must find hiddenA in the middle of its cell after the swap.
    for (Puzzle* hidden : {hiddenA, hiddenB})
        hidden->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    hiddenA->setPosition(wheatA->getPosition());
    hiddenB->setPosition(wheatB->getPosition());
    mBoard->put(0, 0, Content::kImmovable);
    drag({{0, 0}});
    EXPECT_EQ(at(1, 0), hiddenA);
    // The swap covers the board, not just the neighbours: this cell is two away from the start of
    // the chain.
    EXPECT_EQ(at(2, 0), hiddenB);
    EXPECT_EQ(hiddenA->mpLinkedPuzzle, wheatA);
    // Remembers the pieces sent behind, in swap order; the list is empty again once EndChain has
    // brought them back.
    EXPECT_EQ(mBoard->mvBackgroundSwaps, (std::vector<Puzzle*>{wheatA, wheatB}));
    drag({{1, 0}});
    EXPECT_EQ(mBoard->mvPuzzleChain.size(), 2u);

    mBoard->EndChain();
    EXPECT_EQ(at(1, 0), wheatA);
    EXPECT_EQ(at(2, 0), wheatB);
    EXPECT_EQ(wheatA->mpLinkedPuzzle, hiddenA);
    EXPECT_EQ(hiddenA->mpLinkedPuzzle, nullptr);
    EXPECT_TRUE(mBoard->mvBackgroundSwaps.empty());
    ASSERT_EQ(mBoard->mvCollectedChains.size(), 1u);
    // The collected chain still names hiddenA although the grid shows the wheat again, so the
    // chain keeps the pieces that were drawn over.
    EXPECT_EQ(mBoard->mvCollectedChains[0][1], hiddenA);
    wheatA->mpLinkedPuzzle = nullptr;
    wheatB->mpLinkedPuzzle = nullptr;
}

TEST_F(BoardChainTest, TheHintBubbleFollowsTheChain)
{
    ChestDefinition treasure;
    treasure.miPieceGroupId = Content::kWheatGroup;
    treasure.miChainThreshold = 2;
    mBoard->mpMapTreasure = &treasure;
    mBoard->mbMapPresent = true;
    Puzzle* morpher = mBoard->put(2, 5, Content::kMorpher);
    morpher->miObstacleCounter = 2;
    mBoard->put(0, 0, Content::kMap);
    mBoard->put(0, 4, Content::kChest);
    // Wheat and the morpher join each other.
    def(Content::kWheat)->mpConnectionRules->AddConnectableId(Content::kMorpher);
    def(Content::kMorpher)->mpConnectionRules->AddConnectableId(Content::kWheat);
    // The morpher's bubble shows the group it takes.
    def(Content::kMorpher)->mpConnectionRules->AddConnectableGroup(Content::kWheatGroup);
    // A plain wheat chain names what it leads to.
    ruleset()->SetAllNextPuzzlesUnlocked(true);
    def(Content::kWheat)->miNextGroupId = Content::kCarrotGroup;
    // The count is what is still missing. With a threshold of 2, the map alone asks for 2, one
    // wheat leaves 1, and three wheats would give -1 but stay at 0. The open chest needs the chain
    // to end on the chest itself, not just a count of 0. The morpher's counter of 2 works alike:
    // one wheat leaves 1 with kind 5, two leave 0 and switch to kind 6.
    const struct
    {
        const char* name;
        std::vector<std::pair<int, int>> cells;
        int kind;
        int count;
        bool chestReached;
        bool complete;
    } cases[] = {
        {"plain chain", {{2, 2}, {2, 3}}, 0, 0, false, false},
        {"map alone: the pieces the chest needs", {{0, 0}}, 3, 2, false, false},
        {"map, two more needed", {{0, 0}, {0, 1}}, 2, 1, false, false},
        {"never below 0", {{0, 0}, {0, 1}, {0, 2}, {1, 3}}, 2, 0, false, false},
        {"chest reached", {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}, 2, 0, false, true},
        {"chest reached early", {{0, 0}, {0, 1}, {0, 2}, {0, 3}}, 2, 0, false, false},
        {"morpher, one more", {{1, 4}, {2, 5}}, 5, 1, false, false},
        {"morpher done", {{1, 4}, {2, 5}, {3, 5}}, 6, 0, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Set anew on each pass, so no case depends on what the chain before it did to the list.
        mBoard->mvMorphers = {morpher};
        drag(c.cells);
        ASSERT_NE(bubble(), nullptr);
        EXPECT_EQ(bubble()->GetKind(), c.kind);
        EXPECT_EQ(bubble()->GetCount(), c.count);
        EXPECT_EQ(bubble()->IsOpenChestShown(), c.complete);
        mBoard->EndChain();
        EXPECT_EQ(bubble(), nullptr);
    }

    mBoard->mbShowChainLengthHint = true;
    drag({{2, 2}});
    // Set again so that it is on when the second piece joins, whatever the first drag did with it.
    // The same two cells gave kind 0 above; with the flag they give kind 8.
    mBoard->mbShowChainLengthHint = true;
    drag({{2, 3}});
    ASSERT_NE(bubble(), nullptr);
    EXPECT_EQ(bubble()->GetKind(), 8);
    mBoard->EndChain();

    // A morpher chain whose morpher has no record.
    mBoard->mvMorphers.clear();
    // Emptied so that the log check can only be met by the drag that follows.
    logged().clear();
    drag({{1, 4}, {2, 5}});
    EXPECT_TRUE(hasLogged("Morpher chain"));
    ASSERT_FALSE(engine::getShownMessageBoxes().empty());
    EXPECT_EQ(engine::getShownMessageBoxes().back().title, "Hola, hola");
    // Builds the mismatch by hand: the flag says morpher chain while the chain holds a single
    // wheat. The boxes are then cleared, so the one counted comes from the direct UpdateHintBubble
    // call.
    mBoard->mvPuzzleChain = {at(1, 1)};
    mBoard->mbMorpherChain = true;
    engine::clearShownMessageBoxes();
    mBoard->UpdateHintBubble();
    ASSERT_EQ(engine::getShownMessageBoxes().size(), 1u);
    EXPECT_EQ(engine::getShownMessageBoxes()[0].message,
              "Something went wrong - there is no morpher puzzle and this is a morpher chain!");
    mBoard->mvPuzzleChain.clear();
    def(Content::kWheat)->mpConnectionRules->ClearConnectable();
    def(Content::kMorpher)->mpConnectionRules->ClearConnectable();
}

TEST_F(BoardChainTest, AStillFingerBringsTheRestTooltipAndLiftingStopsIt)
{
    ruleset()->SetAllNextPuzzlesUnlocked(true);
    def(Content::kWheat)->miNextGroupId = Content::kCarrotGroup;
    // One piece shows nothing while it is touched, and the bubble a second later.
    mBoard->onTouchBegan(touchAt(centre(2, 2)), nullptr);
    // Stops at 0.9 seconds and then goes on to 1.05, leaving room on both sides of the one-second
    // delay.
    advance(0.9f);
    EXPECT_EQ(bubble(), nullptr);
    advance(0.15f);
    ASSERT_NE(bubble(), nullptr);
    EXPECT_EQ(bubble()->GetKind(), 1);
    EXPECT_EQ(bubble()->mpPuzzle, def(Content::kWheat));
    EXPECT_EQ(bubble()->getParent(), mScene);

    mBoard->EndChain();
    mBoard->onTouchBegan(touchAt(centre(3, 3)), nullptr);
    // Created after the touch began, so the single event expected is the one sent by lifting the
    // finger.
    ChainLog log;
    mBoard->onTouchEnded(touchAt(centre(3, 3)), nullptr);
    EXPECT_EQ(log.others, std::vector<int>{kMRWEventResetOneMoveChallenges});
    // Well past the delay, so a timer still running would have brought the bubble by now.
    advance(1.2f);
    EXPECT_EQ(bubble(), nullptr);
}

TEST_F(BoardChainTest, EndChainRestoresTheBoardAndHandsTheChainToTheCollection)
{
    // Temporary ids last for one chain: EndChain empties them, unlike the connectable ids that
    // other tests clear themselves.
    def(Content::kWheat)->mpConnectionRules->AddTemporaryId(Content::kCarrot);
    drag({{0, 0}, {0, 1}, {0, 2}});
    EXPECT_EQ(mBoard->mpChalkLine->mvPoints.size(), 3u);
    mBoard->EndChain();
    EXPECT_FALSE(mBoard->mbOverlayLook);
    // The border is back at its usual depth, 96 on this 6 x 6 board, once the overlay look is off.
    EXPECT_EQ(mBoard->mpBorder->getLocalZOrder(), 6 * 6 + 60);
    EXPECT_TRUE(def(Content::kWheat)->mpConnectionRules->GetTemporaryIds().empty());
    ASSERT_EQ(mBoard->mvCollectedChains.size(), 1u);
    // Pieces are handed over in the order they were drawn. They still stand in the grid here, so
    // at() can name them.
    EXPECT_EQ(mBoard->mvCollectedChains[0], (std::vector<Puzzle*>{at(0, 0), at(0, 1), at(0, 2)}));
    EXPECT_TRUE(mBoard->mvPuzzleChain.empty());
    EXPECT_TRUE(mBoard->mpChalkLine->mvPoints.empty());
    EXPECT_EQ(mBoard->getActionByTag(Board::kTagHintTimer), nullptr);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(at(0, row)->GetSelectionState(), Puzzle::kStateFree);
}
