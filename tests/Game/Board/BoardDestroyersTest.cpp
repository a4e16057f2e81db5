/*
 * Drives UpdateObstacles_Destroyers on a 6 by 6 board and checks the mole's dig in two stages. The
 * call itself changes the grid, the claims and the presence flags at once, while slides, removals,
 * the refill and the state change follow as runFor advances time. Tests therefore check the grid
 * first, then step the clock just past each expected moment. The board records fills and states,
 * which shows when the turn is handed on.
 */
#include "ObstacleStage.h"

#include "Board/Puzzle.h"
#include "Foundation/MRWEventType.h"

#include "support/ScriptedRand.h"

#include <algorithm>

namespace {

using support::ScriptedRand;
using testsupport::BoardContent;

// Fixture with a fresh iron board per test, plus helpers that tell apart the places a piece can
// still be referenced from: the turn list, the node tree and the board's removal list.
class BoardDestroyersTest : public ObstacleStage
{
protected:
    void SetUp() override
    {
        ObstacleStage::SetUp();
        makeBoard(2, 6, 6, BoardContent::kIron);
        // The expected times below build on this value: a refill started at 0.6 s ends at 0.9 s.
        mBoard->fillSeconds = 0.3f;
    }
    bool listed(const Puzzle* piece) const
    {
        const auto& list = mBoard->mvTurnObstacles;
        return std::find(list.begin(), list.end(), piece) != list.end();
    }
    bool onBoard(const Puzzle* piece) const { return piece->getParent() == mBoard; }
    // Tells a removal through the board from a silent one, where the piece leaves without entering
    // this list. It compares pointers only and never reads the piece.
    bool removedByBoard(const Puzzle* piece) const
    {
        const auto& list = mBoard->mvPuzzlesToRemove;
        return std::find(list.begin(), list.end(), piece) != list.end();
    }
};

TEST_F(BoardDestroyersTest, AMoleDigsLeftLeavesAHoleAndTheRefillClosesIt)
{
    Puzzle* mole = obstacle(3, 2, kMole);
    Puzzle* eaten = mBoard->GetPuzzle(2, 2);
    mBoard->UpdateObstacles_Destroyers();

    EXPECT_EQ(mBoard->GetPuzzle(2, 2), mole);
    EXPECT_EQ(mole->miColumn, 2);
    EXPECT_EQ(mole->getLocalZOrder(), 66);
    EXPECT_TRUE(mole->mbClaimed && mole->mbAlreadyTicked);
    // Column -1 marks a piece that the grid has let go, although its node is removed only later.
    EXPECT_EQ(eaten->miColumn, -1);
    // The vacated cell is not null during the dig: an invisible, claimed kEmpty piece holds it,
    // and a separate piece at z -4 shows the hole.
    Puzzle* left = mBoard->GetPuzzle(3, 2);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->GetPuzzleId(), kEmpty);
    EXPECT_EQ(left->getLocalZOrder(), -5);
    EXPECT_TRUE(left->mbClaimed);
    ASSERT_NE(left->GetVisual(), nullptr);
    EXPECT_FALSE(left->GetVisual()->isVisible());
    const std::vector<engine::Node*> holes = childrenAtZ(-4);
    ASSERT_EQ(holes.size(), 1u);
    auto* hole = dynamic_cast<Puzzle*>(holes[0]);
    ASSERT_NE(hole, nullptr);
    EXPECT_EQ(hole->GetPuzzleId(), kEmpty);
    EXPECT_NE(hole->mpMineShadow, nullptr) << "the mole's background picture";
    EXPECT_EQ(hole->getPosition(), mBoard->GetCellPosition(3, 2));
    EXPECT_TRUE(mBoard->states.empty());

    // Running totals are 0.52, 0.62, 0.92 and 1.02 s, each just past an event at 0.5 (slide ends),
    // 0.6 (removal and refill), 0.9 (hole picture goes) and 1.0 s (state 11).
    runFor(0.52f);
    EXPECT_EQ(mole->getPosition(), mBoard->GetCellPosition(2, 2));
    EXPECT_EQ(mBoard->fills, 0);
    // The removal after the dig's 0.5 s + 0.1 s: the eaten piece silently, the hole piece by the board.
    runFor(0.1f);
    EXPECT_EQ(mBoard->fills, 1);
    EXPECT_FALSE(onBoard(eaten));
    EXPECT_TRUE(removedByBoard(left));
    EXPECT_EQ(mBoard->GetPuzzle(3, 2), nullptr);
    EXPECT_TRUE(onBoard(hole));
    // The hole pictures go after the refill's 0.3 s, state 11 0.1 s later.
    runFor(0.3f);
    EXPECT_FALSE(onBoard(hole));
    EXPECT_TRUE(mBoard->states.empty());
    runFor(0.1f);
    EXPECT_EQ(mBoard->states, std::vector<BoardState>{11});
    EXPECT_TRUE(listed(mole));
}

TEST_F(BoardDestroyersTest, AMoleInTheFirstColumnWrapsToTheLastInOneSecond)
{
    Puzzle* mole = obstacle(0, 3, kMole);
    obstacle(5, 0, kMole);                       // never a target
    mBoard->GetPuzzle(5, 1)->mbClaimed = true;   // nor this
    Puzzle* target = mBoard->GetPuzzle(5, 4);
    // Rows 2 to 5 remain: index 2 is row 4.
    ScriptedRand rand({2});
    // Leaves one entry in the turn list, so only the mole at (0, 3) acts; the one at (5, 0) merely
    // rules out row 0 as a target.
    mBoard->mvTurnObstacles.resize(1);
    mBoard->UpdateObstacles_Destroyers();
    EXPECT_EQ(mBoard->GetPuzzle(5, 4), mole);
    EXPECT_EQ(target->miColumn, -1);
    // An ordinary dig would be over by now, but the wrap takes 1.0 s and is only halfway.
    runFor(0.5f);
    EXPECT_NE(mole->getPosition(), target->getPosition()) << "still on its way round";
    runFor(0.52f);
    EXPECT_EQ(mole->getPosition(), mBoard->GetCellPosition(5, 4));
    EXPECT_EQ(mBoard->fills, 0);
    runFor(0.1f);
    EXPECT_EQ(mBoard->fills, 1) << "removal after 1.0 + 0.1 s";
}

TEST_F(BoardDestroyersTest, BusyCellsLavaGasAndTreasuresChangeTheDig)
{
    {
        SCOPED_TRACE("two moles in a row");
        Puzzle* first = obstacle(3, 1, kMole);
        Puzzle* second = obstacle(4, 1, kMole);
        // The first mole moves from column 3 to 2 and leaves a claimed piece at column 3. The
        // second then finds that cell busy, so it uses up its turn without moving.
        mBoard->UpdateObstacles_Destroyers();
        EXPECT_EQ(mBoard->GetPuzzle(2, 1), first);
        EXPECT_EQ(mBoard->GetPuzzle(4, 1), second) << "its left neighbour is the claimed hole";
        EXPECT_TRUE(second->mbAlreadyTicked);
        // Long enough for the removal, refill and state change, which end at about 1.0 s, to
        // finish before the next case makes a new board.
        runFor(1.1f);
    }
    {
        SCOPED_TRACE("into lava");
        makeBoard(2, 6, 6, BoardContent::kIron);
        Puzzle* mole = obstacle(3, 1, kMole);
        Puzzle* lava = obstacle(2, 1, BoardContent::kLava);
        mBoard->UpdateObstacles_Destroyers();
        EXPECT_EQ(mBoard->GetPuzzle(2, 1), lava);
        // Lava keeps its cell, so here it is the mole that drops out of the grid.
        EXPECT_EQ(mole->miColumn, -1);
        EXPECT_EQ(mole->getLocalZOrder(), 65);
        // Holds a reference, since the board lets go of the mole during the run and the checks
        // after it still read the pointer. The release below balances it.
        mole->retain();
        runFor(0.62f);
        EXPECT_FALSE(onBoard(mole));
        EXPECT_FALSE(listed(mole));
        EXPECT_FALSE(removedByBoard(mole)) << "dies silently";
        EXPECT_TRUE(listed(lava));
        EXPECT_EQ(mBoard->GetPuzzle(2, 1), lava);
        mole->release();
        runFor(0.5f);
    }
    {
        SCOPED_TRACE("into gas");
        makeBoard(2, 6, 6, BoardContent::kIron);
        Puzzle* mole = obstacle(3, 1, kMole);
        Puzzle* gas = obstacle(2, 1, kGas);
        mBoard->UpdateObstacles_Destroyers();
        EXPECT_EQ(mBoard->GetPuzzle(2, 1), mole) << "moves in first";
        gas->retain();
        runFor(0.62f);
        // Both pieces go, but by different routes: the mole through the board's removal list, the
        // gas it dug into without a check for that list.
        EXPECT_TRUE(removedByBoard(mole));
        EXPECT_FALSE(listed(mole));
        EXPECT_FALSE(listed(gas));
        EXPECT_FALSE(onBoard(gas));
        gas->release();
        runFor(0.5f);
    }
    {
        SCOPED_TRACE("into the map");
        makeBoard(2, 6, 6, BoardContent::kIron);
        obstacle(3, 1, kMole);
        mBoard->mpMapPuzzle = place(2, 1, BoardContent::kMap);
        // The chest stands far from the dig at (2, 1), so its removal can only follow from the
        // loss of the map.
        Puzzle* chest = mBoard->mpChestPuzzle = place(5, 5, BoardContent::kChest);
        mBoard->mbMapPresent = mBoard->mbChestPresent = true;
        ObstacleEvents events({kMRWEventMapDestroyed});
        mBoard->UpdateObstacles_Destroyers();
        // The event and both flags change within the call; the chest piece itself is checked only
        // after the 0.6 s removal.
        EXPECT_EQ(events.count(kMRWEventMapDestroyed), 1);
        EXPECT_FALSE(mBoard->mbMapPresent);
        EXPECT_FALSE(mBoard->mbChestPresent);
        runFor(0.62f);
        EXPECT_TRUE(removedByBoard(chest));
        EXPECT_EQ(mBoard->GetPuzzle(5, 5), nullptr);
        runFor(0.5f);
    }
}

TEST_F(BoardDestroyersTest, OtherDestroyersOnlyCountDownAndNoDigPassesOnAtOnce)
{
    Puzzle* seventyNine = obstacle(3, 1, 79);
    Puzzle* eighty = obstacle(3, 2, 80);
    Puzzle* waiting = obstacle(3, 3, kMole);
    // One tick takes this mole from 2 to 1, so it must stay put; a dig needs the counter to reach
    // 0.
    waiting->SetObstacleCounter(2);
    mBoard->UpdateObstacles_Destroyers();
    for (Puzzle* piece : {seventyNine, eighty})
    {
        EXPECT_EQ(piece->miObstacleCounter, 0);
        EXPECT_TRUE(piece->mbAlreadyTicked);
        EXPECT_EQ(mBoard->GetPuzzle(3, piece->miRow), piece);
    }
    EXPECT_EQ(waiting->miObstacleCounter, 1);
    EXPECT_EQ(mBoard->GetPuzzle(3, 3), waiting);
    // With no dig to wait for, state 11 is set inside the call, without any runFor.
    EXPECT_EQ(mBoard->states, std::vector<BoardState>{11});
    EXPECT_TRUE(childrenAtZ(-4).empty());

    // Ticked once per move.
    mBoard->UpdateObstacles_Destroyers();
    // A second tick would have brought the counter to 0 and started a dig.
    EXPECT_EQ(waiting->miObstacleCounter, 1);
}

} // namespace

namespace {

TEST_F(BoardDestroyersTest, ADigSoundsWithTheStep)
{
    // Listening starts before the update because the dig sound is already expected when the call
    // returns.
    listenToSounds({158, 160, 161, 181});
    obstacle(3, 1, kMole);
    obstacle(2, 1, kGas);
    mBoard->UpdateObstacles_Destroyers();
    EXPECT_TRUE(playing(158));
    // The gas sounds and the landing wait for the end of the move.
    EXPECT_FALSE(playing(160) || playing(161) || playing(181));
    // Covers the whole move, past the state change at about 1.0 s.
    runFor(1.2f);
    EXPECT_TRUE(playing(160) && playing(161)) << "the gas it dug";
    EXPECT_TRUE(playing(181)) << "the landing";
}

} // namespace
