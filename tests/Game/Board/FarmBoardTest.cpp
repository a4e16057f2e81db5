/*
 * Runs a real farm board through falls, refills, background stones, collections and kind
 * replacement, then compares the grid, the links between pieces and the posted events with what is
 * expected. The fixture puts the board into a running scene and fills it with wheat, so a test
 * changes a few cells, calls a board method directly and steps frames where actions matter. Pieces
 * pass between the grid, the factory's queue, the pending list and the background list, and the
 * helpers set up the references and links those holders rely on. Random draws are steered by
 * queueing pieces beforehand or by changing spawn weights and then normalising them. Grid changes
 * are checked at once, while positions and scales are checked after a zero-length frame has
 * started the actions.
 */
#include "BoardStage.h"

#include "Board/FarmBoard.h"
#include "Board/PuzzleFactory.h"
#include "BoardScene/BoardScene.h"
#include "Config/Config.h"
#include "Config/FarmParameters.h"
#include "Config/PuzzleDefinition.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventListener.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"
#include "Rules/PuzzlesCollectedData.h"
#include "Rules/PuzzlesMoveDoneData.h"

#include "actions/RepeatForever.h"
#include "actions/RotateTo.h"
#include "platform/MessageBox.h"
#include "support/RunningScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using testsupport::BoardContent;
constexpr int kWheat = BoardContent::kWheat;
constexpr int kCarrot = BoardContent::kCarrot;
constexpr int kImmovable = BoardContent::kImmovable;

// Tests rely on the wheat that SetUp leaves in the visible cells; one that needs another kind
// overwrites the cell with `place` and keeps the pointer it returns.
class FarmBoardTest : public BoardContentStage
{
protected:
    void SetUp() override
    {
        BoardContentStage::SetUp();
        // The shown boxes are kept globally, so without this `shown` could match a box from an
        // earlier test.
        engine::clearShownMessageBoxes();
        // The ruleset has to be ready before the board is made, because `Create` is given it.
        prepareRuleset();
        mScene = BareBoardScene::create();
        // The scene runs before the board joins it, so the board's actions advance with
        // `stepFrame` instead of staying paused.
        support::runScene(mScene);
        // `Create` answers a base pointer; the cast gives null if mode 1 made another kind of
        // board, and the assertion then keeps the test body from running.
        mBoard = dynamic_cast<FarmBoard*>(Board::Create(mScene, 1, ruleset()));
        ASSERT_NE(mBoard, nullptr);
        mScene->addChild(mBoard);
        fill(kWheat);
    }
    void TearDown() override
    {
        // Null when creation failed or when a test removed the board itself. The scene owns the
        // board, so nothing is released here.
        if (mBoard != nullptr)
            mBoard->stopAllActions();
        BoardContentStage::TearDown();
    }

    int rows() const { return mBoard->GetRowsCount(); }
    int columns() const { return mBoard->GetColumnsCount(); }
    void fill(int puzzleId)
    {
        for (int column = 0; column < columns(); ++column)
            for (int row = 0; row < rows(); ++row)
                place(column, row, puzzleId);
    }
    // A piece in the cell, held by the cell, as the first fill leaves it.
    Puzzle* place(int column, int row, int puzzleId) { return placeInCell(*mBoard, column, row, puzzleId); }
    void clear(int column, int row)
    {
        // A reference to the grid's own pointer, so that the null assigned at the end reaches the
        // grid and not a local copy.
        Puzzle*& cell = mBoard->mGrid[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)];
        if (cell == nullptr)
            return;
        // The piece has two holders here, its parent and its cell. It leaves the parent while the
        // cell's reference still keeps it alive, and the pointer must not be used after the
        // release.
        cell->removeFromParent();
        cell->release();
        cell = nullptr;
    }
    // An immovable piece lying under the piece of the cell, as a placement leaves it.
    Puzzle* under(Puzzle* front)
    {
        // No extra `retain` is made: the board, as parent, keeps the stone alive. The link, the
        // list entry and the cell numbers are set together because the board reaches a stone both
        // from its front piece and through the list.
        Puzzle* background = Puzzle::create(def(kImmovable));
        // Anchored at the middle of its foot, so a vertical squash keeps the foot in place.
        background->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
        background->miColumn = front->miColumn;
        background->miRow = front->miRow;
        background->setPosition(front->getPosition());
        mBoard->addChild(background, -1);
        front->mpLinkedPuzzle = background;
        mBoard->mvBackgroundPuzzles.push_back(background);
        return background;
    }
    // A new piece in the factory's queue, as a draw leaves it.
    Puzzle* queue(int puzzleId)
    {
        Puzzle* piece = Puzzle::create(def(puzzleId));
        // The queue stores bare pointers, so it needs a reference of its own; otherwise the piece
        // would go with the next drain of the autorelease pool.
        piece->retain();
        mBoard->GetPuzzleFactory()->mdSpawnedPuzzles.push_back(piece);
        return piece;
    }
    void runFor(float seconds)
    {
        // The small tolerance keeps rounding from adding a frame: 0.45 s is 27 frames and 0.1 s is
        // 6. A time that is no multiple of 1/60 s is rounded up to the next frame.
        for (float t = 0.0f; t < seconds - 1e-4f; t += 1.0f / 60.0f)
            support::stepFrame(1.0f / 60.0f);
    }
    static bool shown(const std::string& text, const std::string& title)
    {
        // Text and title have to match in the same box, and both exactly.
        for (const auto& box : engine::getShownMessageBoxes())
            if (box.message == text && box.title == title)
                return true;
        return false;
    }
    int emptyCells() const
    {
        // Looks at the visible rows; the cells a column keeps above them are not counted.
        int empty = 0;
        for (int column = 0; column < columns(); ++column)
            for (int row = 0; row < rows(); ++row)
                empty += mBoard->GetPuzzle(column, row) == nullptr ? 1 : 0;
        return empty;
    }

    BareBoardScene* mScene = nullptr;
    // Owned by the scene. A test that removes the board must reset this to null, since TearDown
    // calls through it otherwise.
    FarmBoard* mBoard = nullptr;
};

// The size is worked out at the moment of asking, so changing the record or the ruleset of a
// finished board shows at once. No ruleset at all falls back to 6 x 6, while a ruleset without a
// farm record gives 0 x 0.
TEST_F(FarmBoardTest, GridSizeComesFromTheFarmRecord)
{
    FarmParameters* params = ruleset()->GetFarmParams();
    ASSERT_NE(params, nullptr);
    params->miRows = 7;
    params->miColumns = 5;
    GameRuleset withoutFarm(nullptr, 1);
    struct Case
    {
        GameRuleset* rules;
        int rows;
        int columns;
    };
    for (const Case& c : {Case{ruleset(), 7, 5}, Case{nullptr, 6, 6}, Case{&withoutFarm, 0, 0}})
    {
        mBoard->mpGameRuleset = c.rules;
        EXPECT_EQ(mBoard->GetRowsCount(), c.rows);
        EXPECT_EQ(mBoard->GetColumnsCount(), c.columns);
    }
    // `withoutFarm` ends with this test but the board lives until the teardown, so the board must
    // not keep pointing at it.
    mBoard->mpGameRuleset = ruleset();
}

// A royal quest's 7 x 8 closes its cells up: a piece falls into the bottom row and stands with
// its picture in the middle of that row's cell.
TEST_F(FarmBoardTest, AClosedUpGridsPieceFallsIntoItsBottomRow)
{
    FarmParameters* params = ruleset()->GetFarmParams();
    ASSERT_NE(params, nullptr);
    params->miRows = 8;
    params->miColumns = 7;
    // The board from SetUp was made under the former size, so it is replaced once the record says
    // 7 x 8.
    mBoard->stopAllActions();
    mBoard->removeFromParent();
    mBoard = dynamic_cast<FarmBoard*>(Board::Create(mScene, 1, ruleset()));
    ASSERT_NE(mBoard, nullptr);
    mScene->addChild(mBoard);
    fill(kWheat);
    ASSERT_EQ(rows(), 8);
    // One gap below (0, 1), so the piece has exactly one row to fall.
    clear(0, 0);
    Puzzle* piece = mBoard->GetPuzzle(0, 1);
    mBoard->SpawnNewPuzzle(piece, 0.45f);
    EXPECT_EQ(mBoard->GetPuzzle(0, 0), piece);
    support::stepFrame(0.0f);
    runFor(1.0f);
    // Row 0 starts at the board's lower edge, so the middle of its cell lies half a pitch up. The
    // picture's centre is compared, not the piece's position.
    const float pitch = mBoard->GetCellPitch();
    EXPECT_NEAR(piece->GetCentre().y, pitch / 2.0f, 0.5f);
}

TEST_F(FarmBoardTest, APieceFallsIntoTheGapThenBouncesAndItsBackgroundFollows)
{
    // Row 4 is the top row. The falling piece is taken from row 3, because a fall from the top row
    // would also bring new pieces into the column.
    ASSERT_EQ(rows(), 5);
    Puzzle* bottom = mBoard->GetPuzzle(0, 0);
    // With no gap beneath it the piece stays where it is and is not marked as falling.
    mBoard->SpawnNewPuzzle(bottom, 0.45f);
    EXPECT_FALSE(bottom->mbFalling);
    EXPECT_EQ(mBoard->GetPuzzle(0, 0), bottom);

    // Two gaps, at rows 1 and 2, so the piece from row 3 must land in row 1.
    clear(0, 1);
    clear(0, 2);
    Puzzle* piece = mBoard->GetPuzzle(0, 3);
    Puzzle* background = under(piece);
    const float startX = piece->getPosition().x;
    mBoard->SpawnNewPuzzle(piece, 0.45f);
    // The grid, the row numbers and the falling marks change during the call, before a frame has
    // run; the pictures catch up later. Code that reads the grid in the meantime sees the final
    // cells.
    EXPECT_EQ(mBoard->GetPuzzle(0, 1), piece);
    EXPECT_EQ(mBoard->GetPuzzle(0, 3), nullptr);
    EXPECT_EQ(piece->miRow, 1);
    EXPECT_TRUE(piece->mbFalling);
    EXPECT_EQ(background->miRow, 1);
    EXPECT_TRUE(background->mbFalling);

    support::stepFrame(0.0f); // the actions' first tick
    // As long as the fall time that was passed in, so the picture has just landed and the bounce
    // is about to begin.
    runFor(0.45f);
    const engine::Vec2 cell = mBoard->GetCellPosition(0, 1);
    EXPECT_NEAR(piece->getPosition().y, cell.y, 0.5f);
    EXPECT_FLOAT_EQ(piece->getPosition().x, startX);
    EXPECT_NEAR(background->getPosition().y, cell.y, 0.5f);
    // The bounce: each scale is reached at the end of its step.
    for (const auto& step : {std::make_pair(0.1f, 0.92f), std::make_pair(0.1f, 1.06f), std::make_pair(0.15f, 0.96f),
                             std::make_pair(0.2f, 1.0f)})
    {
        // The steps are whole numbers of frames (6, 6, 9 and 12), so the scale is read where one
        // step ends and the next begins. The stone goes through the same scales as its front
        // piece, and the width stays at 1 throughout.
        runFor(step.first);
        EXPECT_NEAR(piece->getScaleY(), step.second, 0.01f);
        EXPECT_NEAR(background->getScaleY(), step.second, 0.01f);
        EXPECT_FLOAT_EQ(piece->getScaleX(), 1.0f);
    }
}

TEST_F(FarmBoardTest, ASwapLeavesTheStonesInTheirCells)
{
    Puzzle* onStone = mBoard->GetPuzzle(1, 1);
    // The carrot's cell has no stone, so the swap has to carry one link over and leave the other
    // piece without one.
    Puzzle* other = place(3, 2, kCarrot);
    Puzzle* stone = under(onStone);
    mBoard->SwapPuzzles(onStone, other);
    EXPECT_EQ(mBoard->GetPuzzle(1, 1), other);
    EXPECT_EQ(other->mpLinkedPuzzle, stone) << "the piece that comes onto the stone lies on it";
    EXPECT_EQ(onStone->mpLinkedPuzzle, nullptr);
    // The stone belongs to the cell: its own column and row stay at (1, 1) although the piece
    // above it has changed.
    EXPECT_EQ(std::make_pair(stone->miColumn, stone->miRow), std::make_pair(1, 1));
}

TEST_F(FarmBoardTest, TheRefillBringsNewPiecesFromTheTopAndAnswersItsTime)
{
    // A full grid needs no fall and answers a time of 0.
    EXPECT_EQ(mBoard->FillBoard(), 0.0f);

    // A top-row piece over two gaps brings two new pieces into its column.
    clear(2, 2);
    // Rows 2 and 3 are empty, so the wheat of row 4 lands in row 2 and the two queued carrots take
    // rows 3 and 4.
    clear(2, 3);
    queue(kCarrot);
    queue(kCarrot);
    mBoard->SpawnNewPuzzle(mBoard->GetPuzzle(2, 4), 0.45f);
    EXPECT_EQ(mBoard->GetPuzzle(2, 2)->GetPuzzleId(), kWheat);
    EXPECT_EQ(mBoard->GetPuzzle(2, 3)->GetPuzzleId(), kCarrot);
    EXPECT_EQ(mBoard->GetPuzzle(2, 4)->GetPuzzleId(), kCarrot);
    // Two gaps used up exactly the two queued pieces.
    EXPECT_TRUE(mBoard->GetPuzzleFactory()->mdSpawnedPuzzles.empty());

    // Gaps in two columns, one of them at the top; the pending immovable adds its placement.
    clear(0, 1);
    clear(4, 4);
    queue(kCarrot);
    queue(kCarrot);
    // The two columns fall side by side, so the answer is one fall of 0.45 s and not a sum.
    EXPECT_FLOAT_EQ(mBoard->FillBoard(), 0.45f);
    EXPECT_EQ(emptyCells(), 0);
    Puzzle* pending = Puzzle::create(def(kImmovable));
    pending->retain();
    mBoard->mvPendingBackgroundPuzzles.push_back(pending);
    // No gap this time, so the answer is the placement's 0.23 s alone.
    EXPECT_FLOAT_EQ(mBoard->FillBoard(), 0.23f);
    clear(1, 0);
    queue(kCarrot);
    pending = Puzzle::create(def(kImmovable));
    pending->retain();
    mBoard->mvPendingBackgroundPuzzles.push_back(pending);
    // The placement comes after the fall here, so the two times add up to 0.68 s. A caller that
    // waited for the fall alone would go on too early.
    EXPECT_FLOAT_EQ(mBoard->FillBoard(), 0.45f + 0.23f);
    EXPECT_TRUE(mBoard->mvPendingBackgroundPuzzles.empty());
}

TEST_F(FarmBoardTest, DrawnImmovablesWaitInReverseOrderAndAreReplaced)
{
    // The replacements are ordinary pieces here.
    def(kImmovable)->mafSeasonSpawnWeights = {0.0f, 0.0f, 0.0f, 0.0f};
    // The weights were changed on the definition, so the factory's probabilities have to be worked
    // out again before the next draw.
    mBoard->GetPuzzleFactory()->NormalizeProbabilities();
    Puzzle* first = queue(kImmovable);
    queue(kWheat);
    Puzzle* second = queue(kImmovable);
    // The queue holds stone, wheat, stone. Both stones move to the pending list, the later one
    // first, and a replacement is drawn for each, so the queue still has three pieces.
    mBoard->MovePooledImmovablesToPending();
    EXPECT_EQ(mBoard->mvPendingBackgroundPuzzles, (std::vector<Puzzle*>{second, first}));
    // A reference and not a copy: the checks after `CreatePuzzles` below read the same queue with
    // its new pieces.
    const auto& pool = mBoard->GetPuzzleFactory()->mdSpawnedPuzzles;
    EXPECT_EQ(pool.size(), 3u);
    EXPECT_TRUE(std::none_of(pool.begin(), pool.end(), [](Puzzle* p) { return p->GetPuzzleId() == kImmovable; }));

    // Only immovables are drawn until the grid's worth of them is reached.
    for (int id : {kWheat, kCarrot, BoardContent::kWheat2, BoardContent::kMap, BoardContent::kWild})
        def(id)->mafSeasonSpawnWeights = {0.0f, 0.0f, 0.0f, 0.0f};
    // Wheat keeps a tiny weight so that an ordinary kind is left to draw once the stones have
    // reached their limit. Against 1000 it comes up about once in a million draws before that.
    def(kWheat)->mafSeasonSpawnWeights = {0.001f, 0.001f, 0.001f, 0.001f};
    def(kImmovable)->mafSeasonSpawnWeights = {1000.0f, 1000.0f, 1000.0f, 1000.0f};
    mBoard->GetPuzzleFactory()->NormalizeProbabilities();
    // Two ordinary pieces are asked for. The stones drawn on the way go to the pending list and
    // are drawn again, so the queue grows from three to five without holding one.
    mBoard->CreatePuzzles(2, 0, false);
    // The factory counts the pending pieces but not its own batch, so a batch of two may pass the
    // limit by one.
    const unsigned grid = static_cast<unsigned>(rows() * columns());
    EXPECT_GE(mBoard->GetImmovablePuzzlesCount(), grid);
    EXPECT_LE(mBoard->GetImmovablePuzzlesCount(), grid + 1);
    // No stone lies on the board yet, so the count is made up of the pending ones alone.
    EXPECT_EQ(mBoard->GetImmovablePuzzlesCount(), mBoard->mvPendingBackgroundPuzzles.size());
    EXPECT_EQ(pool.size(), 5u);
    EXPECT_TRUE(std::none_of(pool.begin(), pool.end(), [](Puzzle* p) { return p->GetPuzzleId() == kImmovable; }));
}

TEST_F(FarmBoardTest, PendingImmovablesGoUnderShuffledCandidatesAndTheRestAreDropped)
{
    // Stones in the grid cannot take a stone beneath them. That leaves `a` and `b` as candidates,
    // since the wheat at (4, 0) already lies on one.
    fill(kImmovable);
    Puzzle* a = place(1, 1, kWheat);
    Puzzle* b = place(3, 2, kCarrot);
    under(place(4, 0, kWheat));
    // Three stones for two candidates: one has to be dropped, and the list must still end up
    // empty.
    for (int i = 0; i < 3; ++i)
    {
        Puzzle* pending = Puzzle::create(def(kImmovable));
        pending->retain();
        mBoard->mvPendingBackgroundPuzzles.push_back(pending);
    }
    // Two stones are placed but the answer is a single 0.23 s, as they go in at the same time.
    EXPECT_FLOAT_EQ(mBoard->PlacePendingBackgroundPuzzles(0.0f), 0.23f);
    EXPECT_TRUE(mBoard->mvPendingBackgroundPuzzles.empty());
    ASSERT_NE(a->mpLinkedPuzzle, nullptr);
    ASSERT_NE(b->mpLinkedPuzzle, nullptr);
    EXPECT_NE(a->mpLinkedPuzzle, b->mpLinkedPuzzle);
    // The links exist at once, but the stones join the board through actions, so the parent is
    // checked after the 0.23 s have passed.
    runFor(0.3f);
    EXPECT_EQ(a->mpLinkedPuzzle->getParent(), mBoard);
    EXPECT_EQ(a->mpLinkedPuzzle->miColumn, 1);
    EXPECT_EQ(a->mpLinkedPuzzle->miRow, 1);
    // One from the setup and two placed now; the stones standing in the grid cells do not count as
    // background pieces.
    EXPECT_EQ(mBoard->GetBackgroundPuzzlesOfId(kImmovable).size(), 3u);
    EXPECT_FLOAT_EQ(mBoard->PlacePendingBackgroundPuzzles(0.0f), 0.0f);
}

TEST_F(FarmBoardTest, PuttingAPieceInTheBackground)
{
    Puzzle* front = mBoard->GetPuzzle(2, 2);
    under(front);
    Puzzle* other = Puzzle::create(def(kImmovable));
    // A cell takes one stone. The second is refused with a message box and a time of 0.
    EXPECT_EQ(mBoard->ProcessBackgroundPuzzle(other, front, 0.0f), 0.0f);
    EXPECT_TRUE(shown("Puzzle already has a background puzzle! Puzzle info: 2x2, " + def(kWheat)->msNameKey + "!",
                      "Bagno bagno"));

    Puzzle* wrong = Puzzle::create(def(kCarrot));
    // A carrot is no background kind, so nothing is linked and the answer is 0 again.
    EXPECT_EQ(mBoard->ProcessBackgroundPuzzle(wrong, mBoard->GetPuzzle(1, 1), 0.0f), 0.0f);
    EXPECT_TRUE(shown("No implementation of processing background puzzle for ID: 2!", "Ulala"));
    EXPECT_EQ(mBoard->GetPuzzle(1, 1)->mpLinkedPuzzle, nullptr);

    // The front piece shrinks and wiggles unless its kind says no; the background piece grows.
    def(kCarrot)->miPropertyMask |= 0x20;
    Puzzle* calm = place(3, 3, kCarrot);
    Puzzle* wiggling = mBoard->GetPuzzle(1, 1);
    Puzzle* b1 = Puzzle::create(def(kImmovable));
    Puzzle* b2 = Puzzle::create(def(kImmovable));
    // The answer is the placement's own 0.23 s; the delay of 0.1 s passed in is not part of it.
    EXPECT_FLOAT_EQ(mBoard->ProcessBackgroundPuzzle(b1, wiggling, 0.1f), 0.23f);
    EXPECT_FLOAT_EQ(mBoard->ProcessBackgroundPuzzle(b2, calm, 0.1f), 0.23f);
    EXPECT_EQ(wiggling->mpLinkedPuzzle, b1);
    // The link is made during the call, but the stone joins the board only after the delay.
    EXPECT_EQ(b1->getParent(), nullptr);
    // Half of the delay: the front piece must not have begun to shrink.
    runFor(0.05f);
    EXPECT_FLOAT_EQ(wiggling->mfBaseScale, 1.0f);
    // 0.45 s in total, past the 0.1 s delay and the 0.23 s placement.
    runFor(0.4f);
    EXPECT_EQ(b1->getParent(), mBoard);
    EXPECT_EQ(b1->getPosition(), mBoard->GetCellPosition(1, 1));
    EXPECT_EQ(wiggling->getLocalZOrder(), b1->getLocalZOrder() + 1);
    EXPECT_FLOAT_EQ(b1->mfBaseScale, 1.0f);
    EXPECT_FLOAT_EQ(wiggling->mfBaseScale, 0.8f);
    // The wiggle runs on the piece's visual if it has one and otherwise on the piece itself, so
    // the tag has to be looked up on the right node.
    engine::Node* sprite = wiggling->GetVisual() != nullptr ? wiggling->GetVisual() : wiggling;
    EXPECT_NE(sprite->getActionByTag(FarmBoard::kTagBackgroundWiggle), nullptr);
    engine::Node* calmSprite = calm->GetVisual() != nullptr ? calm->GetVisual() : calm;
    EXPECT_EQ(calmSprite->getActionByTag(FarmBoard::kTagBackgroundWiggle), nullptr);
    EXPECT_NE(std::find(mBoard->mvBackgroundPuzzles.begin(), mBoard->mvBackgroundPuzzles.end(), b1),
              mBoard->mvBackgroundPuzzles.end());
}

TEST_F(FarmBoardTest, CollectionCreditsRemovesBackgroundsAndRefills)
{
    // The log has to exist before the collection, because it sees the events as they are posted.
    CollectionLog log;
    // Carrots go all at once when one is in a chain.
    def(kCarrot)->miPropertyMask |= 0x80;
    Puzzle* chainCarrot = place(0, 0, kCarrot);
    Puzzle* otherCarrot = place(5, 4, kCarrot);
    Puzzle* wheat = mBoard->GetPuzzle(1, 0);
    Puzzle* lying = under(wheat);
    std::vector<Puzzle*> chain{chainCarrot, wheat};
    // A made move counts a running cooldown down from 2 to 1, while one already at 0 stays there
    // and does not go negative.
    mBoard->mmPuzzleCooldownMap = {{BoardContent::kWheat2, 2}, {BoardContent::kMap, 0}};
    mBoard->ActualCollection(chain, 1, true);

    // The chain keeps its order and the carrot from the far corner is added behind it. The stone
    // under the wheat is not among the credited pieces.
    EXPECT_EQ(log.collected, (std::vector<Puzzle*>{chainCarrot, wheat, otherCarrot}));
    EXPECT_TRUE(log.byChain);
    EXPECT_FALSE(log.secondFlag);
    ASSERT_EQ(log.moves.size(), 1u);
    EXPECT_EQ(log.moves[0].used, 1);
    EXPECT_FALSE(log.moves[0].first);
    EXPECT_EQ(log.moves[0].mode, 1);
    EXPECT_FALSE(log.moves[0].second);
    EXPECT_EQ(mBoard->miMovesMade, 1);
    EXPECT_EQ(mBoard->mmPuzzleCooldownMap[BoardContent::kWheat2], 1);
    EXPECT_EQ(mBoard->mmPuzzleCooldownMap[BoardContent::kMap], 0);
    // The background piece left with its front piece, as a special removal.
    EXPECT_EQ(lying->miColumn, -1);
    EXPECT_EQ(wheat->mpLinkedPuzzle, nullptr);
    EXPECT_TRUE(mBoard->mvBackgroundPuzzles.empty());
    EXPECT_NE(std::find(mBoard->mvPuzzlesToRemove.begin(), mBoard->mvPuzzlesToRemove.end(), lying),
              mBoard->mvPuzzlesToRemove.end());
    // Three new pieces were made and fell in: nothing is missing, nothing is left over.
    EXPECT_EQ(mBoard->meState, 7);
    EXPECT_EQ(emptyCells(), 0);
    EXPECT_TRUE(mBoard->GetPuzzleFactory()->mdSpawnedPuzzles.empty());

    // A tool's collection: no moves posted, and the background piece itself frees its front piece.
    log.moves.clear();
    Puzzle* front = mBoard->GetPuzzle(3, 3);
    Puzzle* background = under(front);
    front->SetBaseScale(0.8f, 0.0f);
    engine::Node* sprite = front->GetVisual() != nullptr ? front->GetVisual() : front;
    // Two actions with the same tag: stopping just the first would leave the piece wiggling, so
    // the check below demands that both are gone.
    for (int i = 0; i < 2; ++i)
    {
        auto* wiggle = engine::RepeatForever::create(engine::RotateTo::create(0.08f, 3.0f));
        wiggle->setTag(FarmBoard::kTagBackgroundWiggle);
        sprite->runAction(wiggle);
    }
    std::vector<Puzzle*> tool{background};
    // The stone itself is in the list here and not its front piece, so the front piece is set
    // free, grows back to full size and stays in its cell.
    mBoard->ActualCollection(tool, 0, false);
    EXPECT_TRUE(log.moves.empty());
    EXPECT_FALSE(log.byChain);
    EXPECT_TRUE(background->mbFreedFromBackground);
    EXPECT_EQ(front->mpLinkedPuzzle, nullptr);
    EXPECT_FLOAT_EQ(front->mfBaseScale, 1.0f);
    EXPECT_EQ(sprite->getActionByTag(FarmBoard::kTagBackgroundWiggle), nullptr);
    EXPECT_EQ(mBoard->GetPuzzle(3, 3), front);
    // A freed background piece leaves no gap, so nothing new was made.
    EXPECT_TRUE(mBoard->GetPuzzleFactory()->mdSpawnedPuzzles.empty());

    std::vector<Puzzle*> none;
    // An empty list ends early: no move is posted even though one is said to be used.
    mBoard->ActualCollection(none, 1, true);
    EXPECT_TRUE(log.moves.empty());
}

TEST_F(FarmBoardTest, BushKindsAndWrongIdsAndTheResearchListener)
{
    def(kCarrot)->mbHiddenUntilUnlocked = true;
    Puzzle* carrot = place(2, 2, kCarrot);
    // A kind hidden until unlocked is noted as discovered and covered by bushes, but selecting it
    // does not unlock it. The wheat below is unlocked by its selection straight away.
    mBoard->OnPuzzleSelected(carrot);
    EXPECT_EQ(mBoard->msDiscoveredPuzzles.count(def(kCarrot)), 1u);
    EXPECT_TRUE(carrot->mbCoveredByBushes);
    EXPECT_FALSE(Profile::GetInstance()->IsPuzzleUnlocked(kCarrot));
    mBoard->OnPuzzleSelected(mBoard->GetPuzzle(0, 0));
    EXPECT_TRUE(Profile::GetInstance()->IsPuzzleUnlocked(kWheat));
    // Selecting no piece is accepted.
    mBoard->OnPuzzleSelected(nullptr);

    // Wheat cannot lie in the background: the query answers an empty list and reports the id in a
    // message box.
    EXPECT_TRUE(mBoard->GetBackgroundPuzzlesOfId(kWheat).empty());
    EXPECT_FALSE(mBoard->HasBackgroundPuzzleOfId(kWheat));
    EXPECT_TRUE(shown("There is no implementation for puzzle in background for puzzle ID: 1!", "Ulala"));
    EXPECT_FALSE(mBoard->HasBackgroundPuzzleOfId(kImmovable));
    Puzzle* lying = under(mBoard->GetPuzzle(4, 1));
    EXPECT_TRUE(mBoard->HasBackgroundPuzzleOfId(kImmovable));
    // A stone that has left its cell is still in the list but no longer counts as lying on the
    // board.
    lying->miColumn = -1;
    EXPECT_FALSE(mBoard->HasBackgroundPuzzleOfId(kImmovable));
    EXPECT_TRUE(shown("Puzzle has negative column or row!", "Bagno, bagno"));

    CollectionLog log;
    mBoard->removeFromParent();
    mBoard = nullptr;
    // Removing the board drops the scene's reference, and draining the pool lets go of what was
    // still held for later. The research event is expected once the board is gone.
    support::drainAutoreleasePool();
    EXPECT_EQ(log.research, (std::vector<bool>{false}));
}

} // namespace

namespace {

TEST_F(FarmBoardTest, AFamilyTurnsIntoTheActiveKindsOfTheSameLevel)
{
    def(kWheat)->miClass = 3;
    def(kWheat)->miTier = 2;
    def(BoardContent::kWheat2)->miClass = 3;
    def(BoardContent::kWheat2)->miTier = 4;
    def(kCarrot)->miClass = 5;
    def(kCarrot)->miTier = 2;
    Puzzle* other = place(1, 1, BoardContent::kWheat2);
    // Matching goes by level: wheat of tier 2 becomes the tier 2 kind of class 5, the carrot. The
    // other wheat is tier 4, for which class 5 has no counterpart set here, so it stays.
    mBoard->ReplacePuzzlesOfGroup(3, 5);
    EXPECT_EQ(mBoard->GetPuzzle(0, 0)->GetPuzzleId(), kCarrot);
    EXPECT_EQ(mBoard->GetPuzzle(5, 4)->GetPuzzleId(), kCarrot);
    EXPECT_EQ(other->GetPuzzleId(), BoardContent::kWheat2);
    EXPECT_EQ(mBoard->meState, 1);
}

} // namespace

namespace {

TEST_F(FarmBoardTest, TheFirstFillPutsItsImmovablesUnderItsPieces)
{
    // No map either: its chest would take the place of a queued piece.
    for (int id : {kImmovable, BoardContent::kMap})
        def(id)->mafSeasonSpawnWeights = {0.0f, 0.0f, 0.0f, 0.0f};
    mBoard->GetPuzzleFactory()->NormalizeProbabilities();
    // With the stone's weight at zero these two are the only stones the fill can get, which is why
    // exactly two are expected below.
    queue(kImmovable);
    queue(kImmovable);
    mBoard->StartFillBoard();
    EXPECT_TRUE(mBoard->mvPendingBackgroundPuzzles.empty());
    EXPECT_EQ(emptyCells(), 0);
    int fronts = 0;
    for (int column = 0; column < columns(); ++column)
        for (int row = 0; row < rows(); ++row)
        {
            const Puzzle* piece = mBoard->GetPuzzle(column, row);
            EXPECT_NE(piece->GetPuzzleId(), kImmovable);
            if (const Puzzle* stone = piece->mpLinkedPuzzle)
            {
                ++fronts;
                // In place before any frame: the board may wait for input and take its snapshot at once.
                EXPECT_EQ(stone->getParent(), mBoard);
                EXPECT_EQ(std::make_pair(stone->miColumn, stone->miRow), std::make_pair(column, row));
            }
        }
    EXPECT_EQ(fronts, 2);
    // The background list has to agree with the links counted from the front pieces.
    EXPECT_EQ(mBoard->GetBackgroundPuzzlesOfId(kImmovable).size(), 2u);
}

} // namespace
