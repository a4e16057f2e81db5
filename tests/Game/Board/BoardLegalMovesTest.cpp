/*
 * Checks how a collecting board decides whether the player still has a move, and what follows when
 * there is none. The tests lay out a 6 x 6 board by hand, tune minimum chain lengths through the
 * piece definitions, then ask HasLegalMove, IsMapChainCompleteFor or FindCandidateChains.
 * fillBlocked gives several of them a board without a chain, to which they add just the pieces
 * under test. The last test covers Shuffle, stepping the action manager by fixed times to follow
 * the pieces to the gather point and on to their new cells.
 */
#include "CollectStage.h"

#include "BoardScene/TimeFlowBar.h"
#include "Config/ChestDefinition.h"
#include "Config/PuzzleDefinition.h"
#include "Foundation/MRWEventType.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

namespace {

using testsupport::BoardContent;

class BoardLegalMovesTest : public CollectStage
{
protected:
    // Pairs of one kind side by side, no two pairs of a kind touching: every chain is one
    // piece short of the pack's minimum of 3.
    static void fillBlocked(CollectBoard* board)
    {
        const int kinds[5] = {BoardContent::kWheat, BoardContent::kCarrot, BoardContent::kIron, BoardContent::kSeaLine23,
                              BoardContent::kSeaLine28};
        // Columns 0 and 1 share a kind, as column / 2 is 0 for both. The next pair in a row is 1
        // further in kinds, the pair in the next row 2, the diagonal ones 1 or 3, and none of
        // these steps is 0 modulo 5. Row 0 takes indices 0 0 1 1 2 2, row 1 takes 2 2 3 3 4 4.
        for (int column = 0; column < 6; ++column)
            for (int row = 0; row < 6; ++row)
                board->put(column, row, kinds[(column / 2 + 2 * row) % 5]);
    }
};

TEST_F(BoardLegalMovesTest, ABoardWhereEveryChainIsOneShortIsBlocked)
{
    fillBlocked(mBoard);
    EXPECT_FALSE(mBoard->HasLegalMove());
    // One more wheat next to a wheat pair makes a move.
    mBoard->put(0, 1, BoardContent::kWheat);
    EXPECT_TRUE(mBoard->HasLegalMove());
    // Takes the third wheat away again, so the board that enters state 17 has no move.
    fillBlocked(mBoard);

    EventRecorder events({kMRWEventBoardBlocked, kMRWEventBoardBlockResolved});
    // The qualified call runs Board's own ChangeState even where a derived class overrides it. The
    // blocked event is sent within the call and the rest needs time: the collection comes between
    // 0.98 and 1.03 s, the resolved event between 1.78 and 1.83 s.
    mBoard->Board::ChangeState(17);
    EXPECT_EQ(events.seen, std::vector<int>{kMRWEventBoardBlocked});
    advance(mBoard, 0.98f);
    EXPECT_EQ(mBoard->blocked, 0);
    advance(mBoard, 0.05f);
    EXPECT_EQ(mBoard->blocked, 1);
    ASSERT_EQ(mBoard->collections.size(), 1u);
    EXPECT_EQ(mBoard->collections[0].pieces.size(), 36u) << "the farm collects every ordinary piece";
    advance(mBoard, 0.75f);
    EXPECT_EQ(events.count(kMRWEventBoardBlockResolved), 0);
    advance(mBoard, 0.05f);
    EXPECT_EQ(events.seen, (std::vector<int>{kMRWEventBoardBlocked, kMRWEventBoardBlockResolved}));
}

TEST_F(BoardLegalMovesTest, MapsAreTriedForTheirChestAfterTheOtherPieces)
{
    fillBlocked(mBoard);
    // Wheat alone keeps its short minimum, so none of these kinds can supply the move.
    for (int id : {BoardContent::kCarrot, BoardContent::kIron, BoardContent::kSeaLine23, BoardContent::kSeaLine28})
        def(id)->SetMinChainLength(10);
    ChestDefinition treasure;
    treasure.miPieceGroupId = BoardContent::kWheatGroup;
    treasure.miChainThreshold = 2;
    // The board holds the address, so the threshold changed further down reaches it without being
    // set again.
    mBoard->mpMapTreasure = &treasure;
    // Map, wheat, wheat, chest up the first column.
    mBoard->put(0, 0, BoardContent::kMap);
    mBoard->put(0, 1, BoardContent::kWheat);
    mBoard->put(0, 2, BoardContent::kWheat);
    mBoard->put(0, 3, BoardContent::kChest);
    // Column 1 is overwritten because fillBlocked left a wheat at (1, 0), next to the one at (0,
    // 1). Now the plain wheat chain stays at 2, below its minimum of 3, and the answer rests on
    // the map chain.
    mBoard->put(1, 0, BoardContent::kCarrot);
    mBoard->put(1, 1, BoardContent::kCarrot);
    mBoard->put(1, 2, BoardContent::kIron);
    mBoard->put(1, 3, BoardContent::kSeaLine23);
    mBoard->put(1, 4, BoardContent::kSeaLine28);
    EXPECT_TRUE(mBoard->HasLegalMove());
    EXPECT_TRUE(mBoard->IsMapChainCompleteFor(
        {mBoard->GetPuzzle(0, 0), mBoard->GetPuzzle(0, 1), mBoard->GetPuzzle(0, 2), mBoard->GetPuzzle(0, 3)}));
    // Map and chest do not count towards the threshold: the four pieces hold two wheat, which
    // meets 2 but not 3.
    treasure.miChainThreshold = 3;
    EXPECT_FALSE(mBoard->HasLegalMove()) << "the map chain is one short";
    EXPECT_FALSE(mBoard->IsMapChainCompleteFor({}));
    EXPECT_FALSE(mBoard->IsMapChainCompleteFor({mBoard->GetPuzzle(0, 1), mBoard->GetPuzzle(0, 3)}));
}

TEST_F(BoardLegalMovesTest, TheSeaBoardEndsInsteadOfBlockingWithoutMoves)
{
    CollectBoard* sea = makeBoard(3);
    ASSERT_NE(sea, nullptr);
    fillBlocked(sea);
    TimeFlowBar bar;
    mScene->SetTimeFlowBar(&bar);
    // None of the three cases has a chain on the board. With no moves left of either sort the
    // answer is still true, which keeps the board from being taken for blocked; one sort remaining
    // is enough to make it false.
    const struct
    {
        int movesLeft;
        bool islandMoves;
        bool legal;
    } cases[] = {{0, false, true}, {0, true, false}, {2, false, false}};
    for (const auto& c : cases)
    {
        bar.miMovesLimit = c.movesLeft;
        mScene->mbIslandMovesLeft = c.islandMoves;
        EXPECT_EQ(sea->HasLegalMove(), c.legal) << c.movesLeft << " " << c.islandMoves;
    }
    EXPECT_FALSE(mBoard->HasLegalMove()) << "the farm is blocked the same way";

    // A start the sea board refuses makes no move, however long its chain.
    bar.miMovesLimit = 5;
    sea->fill(BoardContent::kWheat);
    EXPECT_TRUE(sea->HasLegalMove());
    sea->seaTest = [](Puzzle*) { return false; };
    EXPECT_FALSE(sea->HasLegalMove());
    // The scene was given the address of a local, so it must let go before bar goes out of scope.
    mScene->SetTimeFlowBar(nullptr);
}

TEST_F(BoardLegalMovesTest, TheSearchStopsWhenTheReachablePiecesCannotMakeTheLength)
{
    mBoard->fill(BoardContent::kWheat);
    // The board holds 36 wheat, so 37 is the first length out of reach.
    const struct
    {
        int minimum;
        bool legal;
    } cases[] = {{5, true}, {20, true}, {37, false}, {1000, false}};
    for (const auto& c : cases)
    {
        def(BoardContent::kWheat)->SetMinChainLength(c.minimum);
        EXPECT_EQ(mBoard->HasLegalMove(), c.legal) << c.minimum;
    }
    // Two halves of 18: a chain of 19 cannot be made in either.
    for (int row = 0; row < 6; ++row)
        for (int column = 3; column < 6; ++column)
            mBoard->put(column, row, BoardContent::kCarrot);
    // Both kinds are raised, since either half could otherwise supply the move. At 18 the wheat's
    // 3 x 6 half is just enough, for a chain winding through all its cells.
    def(BoardContent::kCarrot)->SetMinChainLength(19);
    def(BoardContent::kWheat)->SetMinChainLength(19);
    EXPECT_FALSE(mBoard->HasLegalMove());
    def(BoardContent::kWheat)->SetMinChainLength(18);
    EXPECT_TRUE(mBoard->HasLegalMove());
}

TEST_F(BoardLegalMovesTest, CandidateChainsAreTheLongestChainsThatCannotGrow)
{
    fillBlocked(mBoard);
    for (int id : {BoardContent::kCarrot, BoardContent::kIron, BoardContent::kSeaLine23, BoardContent::kSeaLine28})
        def(id)->SetMinChainLength(10);
    def(BoardContent::kWheat)->SetMinChainLength(4);
    // Four wheat up the last column; only its ends start a chain of all four.
    for (int row = 0; row < 4; ++row)
        mBoard->put(5, row, BoardContent::kWheat);
    // fillBlocked put wheat at (4, 4) and (5, 4), which would touch the top of the column and
    // lengthen its chain.
    mBoard->put(4, 4, BoardContent::kIron);
    mBoard->put(5, 4, BoardContent::kIron);
    ASSERT_TRUE(mBoard->HasLegalMove());
    // Clears what came before, so the line looked for at the end was logged by
    // FindCandidateChains.
    logged().clear();
    const std::vector<std::vector<Puzzle*>> chains = mBoard->FindCandidateChains();
    // From (5, 1) a chain gets 2 pieces towards row 0 or 3 the other way, both short of 4. From
    // either end it takes all four, hence two chains with the same pieces and different starts.
    ASSERT_EQ(chains.size(), 2u);
    const std::set<Puzzle*> column = {mBoard->GetPuzzle(5, 0), mBoard->GetPuzzle(5, 1), mBoard->GetPuzzle(5, 2),
                                      mBoard->GetPuzzle(5, 3)};
    for (const auto& chain : chains)
        EXPECT_EQ(std::set<Puzzle*>(chain.begin(), chain.end()), column);
    EXPECT_EQ(chains[0].front(), mBoard->GetPuzzle(5, 0));
    EXPECT_EQ(chains[1].front(), mBoard->GetPuzzle(5, 3));
    EXPECT_TRUE(hasLogged("  5;0| toVisit 1 result 0"));
}

TEST_F(BoardLegalMovesTest, ShuffleKeepsTheKeptCellsAndMovesEveryOtherPieceOnce)
{
    const int kinds[4] = {BoardContent::kWheat, BoardContent::kCarrot, BoardContent::kIron, BoardContent::kSilver};
    for (int column = 0; column < 6; ++column)
        for (int row = 0; row < 6; ++row)
            mBoard->addChild(mBoard->put(column, row, kinds[(column + row) % 4]));
    std::set<Puzzle*> before;
    for (int column = 0; column < 6; ++column)
        for (int row = 0; row < 6; ++row)
            before.insert(mBoard->GetPuzzle(column, row));
    Puzzle* keptA = mBoard->GetPuzzle(2, 2);
    Puzzle* keptB = mBoard->GetPuzzle(0, 5);
    const engine::Vec2 gather(300.0f, 350.0f);
    // A fixed seed makes rand give the same sequence on each run.
    std::srand(7);
    mBoard->Shuffle(gather, {{2, 2}, {0, 5}});
    EXPECT_TRUE(mBoard->mbShuffling);
    EXPECT_EQ(mBoard->GetPuzzle(2, 2), keptA);
    EXPECT_EQ(mBoard->GetPuzzle(0, 5), keptB);
    std::set<Puzzle*> after;
    int moved = 0;
    for (int column = 0; column < 6; ++column)
        for (int row = 0; row < 6; ++row)
        {
            Puzzle* piece = mBoard->GetPuzzle(column, row);
            after.insert(piece);
            EXPECT_EQ(piece->miColumn, column);
            EXPECT_EQ(piece->miRow, row);
            moved += piece->getNumberOfRunningActions() > 0 ? 1 : 0;
        }
    // A piece lost or placed in two cells would leave fewer than 36 pointers in the set.
    EXPECT_EQ(after, before) << "a permutation";
    // 36 cells less the two kept ones.
    EXPECT_EQ(moved, 34);
    EXPECT_EQ(keptA->getNumberOfRunningActions(), 0u);

    // Every first leg reaches the gather point at 0.297 s, whatever the ring.
    engine::ActionManager* actions = engine::Director::getInstance()->getActionManager();
    advance(mBoard, 0.0f);
    actions->update(0.0f);
    actions->update(0.297f);
    for (Puzzle* piece : before)
        if (piece != keptA && piece != keptB)
        {
            EXPECT_NEAR(piece->getPosition().x, gather.x, 0.5f);
            EXPECT_NEAR(piece->getPosition().y, gather.y, 0.5f);
        }
    // At 0.897 s the pieces are in their new cells but the shuffle still counts as running; the
    // flag falls by 1.007 s.
    actions->update(0.6f);
    EXPECT_TRUE(mBoard->mbShuffling);
    for (Puzzle* piece : before)
        EXPECT_EQ(piece->getPosition(), mBoard->GetCellPosition(piece->miColumn, piece->miRow));
    actions->update(0.11f);
    EXPECT_FALSE(mBoard->mbShuffling);

    // The shuffle step's form: cells numbered column x columns + row.
    mBoard->stopAllActions();
    Puzzle* ship = mBoard->GetPuzzle(3, 4);
    // 3 * 6 + 4 is 22, which must be read back as column 3, row 4. Read row first, it would keep
    // (4, 3) instead.
    mBoard->ShufflePuzzles(gather, {3 * 6 + 4});
    EXPECT_EQ(mBoard->GetPuzzle(3, 4), ship);
    EXPECT_EQ(ship->getNumberOfRunningActions(), 0u);
    // Running actions would hold the pieces past the board.
    for (Puzzle* piece : before)
        piece->stopAllActions();
}

} // namespace
