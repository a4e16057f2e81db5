/*
 * Tests how touching gas pieces are gathered into groups, how a group of three becomes active at
 * the end of a move and explodes in the next, and what the blast does to the cells around it. The
 * activation mark set during a move holds the explosion back, so CleanupAfterMove has to run
 * between the two steps. Scripted draws fix what the blasted pieces turn into, and delayed changes
 * are reached by running the clock.
 */
#include "ObstacleStage.h"

#include "Board/Puzzle.h"
#include "Foundation/AudioManager.h"
#include "Foundation/MRWEventType.h"

#include "support/ScriptedRand.h"

#include <algorithm>

namespace {

using support::ScriptedRand;
using testsupport::BoardContent;

class BoardGasTest : public ObstacleStage
{
protected:
    void SetUp() override
    {
        ObstacleStage::SetUp();
        // With iron everywhere, the only gas on this board is what a test puts there.
        makeBoard(2, 6, 6, BoardContent::kIron);
    }
    Puzzle* gas(int column, int row)
    {
        Puzzle* piece = place(column, row, kGas);
        // The explosion step passes over gas activated in the same turn. Clearing the mark makes
        // the piece count as gas from before the move.
        piece->mbWasActivatedThisTurn = false;
        mBoard->mvTurnObstacles.push_back(piece);
        return piece;
    }
    bool listed(const Puzzle* piece) const
    {
        const auto& list = mBoard->mvTurnObstacles;
        // Exactly one entry is asked for, so a piece listed twice fails the check as well as one
        // not listed.
        return std::count(list.begin(), list.end(), piece) == 1;
    }
};

TEST_F(BoardGasTest, GroupsJoinDiagonallyAndAreBuiltInGridOrder)
{
    Puzzle* a = gas(0, 1);
    Puzzle* b = gas(1, 0); // touches a only diagonally
    Puzzle* c = gas(1, 2); // touches a only diagonally
    Puzzle* alone = gas(4, 4);
    mBoard->FindGasGroups();
    // Depth first in direction order from the first gas piece of the first column.
    ASSERT_EQ(mBoard->mvGasGroups.size(), 2u);
    // Column 0 is searched first, so a at (0, 1) starts the group. From there c at (1, 2) is
    // reached before b at (1, 0).
    EXPECT_EQ(mBoard->mvGasGroups[0], (std::vector<Puzzle*>{a, c, b}));
    EXPECT_EQ(mBoard->mvGasGroups[1], (std::vector<Puzzle*>{alone}));
    EXPECT_TRUE(a->mbObstacleGroup && b->mbObstacleGroup && c->mbObstacleGroup && alone->mbObstacleGroup);
    EXPECT_TRUE(mBoard->GetGasGroupOf(a).empty()) << "already grouped";

    // Clearing also takes the group marks off the pieces; with the marks left on, the query from b
    // below would come back empty.
    mBoard->ClearGasGroups();
    EXPECT_TRUE(mBoard->mvGasGroups.empty());
    EXPECT_FALSE(a->mbObstacleGroup || b->mbObstacleGroup || c->mbObstacleGroup || alone->mbObstacleGroup);
    EXPECT_TRUE(mBoard->GetGasGroupOf(mBoard->GetPuzzle(3, 3)).empty()) << "not gas";
    // b and c are two rows apart and do not touch, so the search from b reaches c through a.
    EXPECT_EQ(mBoard->GetGasGroupOf(b), (std::vector<Puzzle*>{b, a, c}));
}

TEST_F(BoardGasTest, ABoardFullOfGasIsOneGroup)
{
    makeBoard(2, 9, 9, kGas);
    mBoard->FindGasGroups();
    ASSERT_EQ(mBoard->mvGasGroups.size(), 1u);
    EXPECT_EQ(mBoard->mvGasGroups[0].size(), 81u);
    EXPECT_EQ(mBoard->mvGasGroups[0].front(), mBoard->GetPuzzle(0, 0));
}

TEST_F(BoardGasTest, AGroupOfThreeColoursAtTheEndOfAMoveAndExplodesInTheNext)
{
    Puzzle* three[] = {gas(0, 0), gas(0, 1), gas(0, 2)};
    // A pair is one short of the size that becomes active, and it lies beyond the blast around
    // column 0.
    Puzzle* two[] = {gas(4, 4), gas(4, 5)};
    ObstacleEvents events({kMRWEventAchievementEventObstacleActivated});

    mBoard->UpdateObstacles_GasExploding();
    EXPECT_EQ(mBoard->states, std::vector<BoardState>{16}) << "nothing active: state 16 at once";
    mBoard->UpdateGasColorizing(true);
    EXPECT_EQ(mBoard->states, (std::vector<BoardState>{16, 14}));
    for (Puzzle* piece : three)
        EXPECT_TRUE(piece->IsObstacleActive() && piece->mbWasActivatedThisTurn);
    for (Puzzle* piece : two)
        EXPECT_FALSE(piece->IsObstacleActive());

    // Activated this move: no explosion before the next one.
    mBoard->states.clear();
    mBoard->UpdateObstacles_GasExploding();
    EXPECT_EQ(mBoard->states, std::vector<BoardState>{16});
    EXPECT_TRUE(events.seen.empty());

    // Takes the activation mark off the three pieces, so the next call may explode them.
    mBoard->CleanupAfterMove();
    mBoard->states.clear();
    // A draw of 0.9 gives rubble. The blast covers columns 0 and 1, rows 0 to 3, which is 8 cells,
    // so 12 values are enough.
    ScriptedRand rand(ScriptedRand::valuesFor(std::vector<float>(12, 0.9f)));
    mBoard->UpdateObstacles_GasExploding();
    ASSERT_EQ(events.seen.size(), 1u);
    EXPECT_EQ(events.seen[0], std::make_pair(157, 36.0f));
    EXPECT_TRUE(mBoard->states.empty());
    // 0.55 s falls short of the wait and the next 0.1 s carries the clock to 0.65 s, so the state
    // has to arrive in between.
    runFor(0.55f);
    EXPECT_TRUE(mBoard->states.empty());
    runFor(0.1f);
    EXPECT_EQ(mBoard->states, std::vector<BoardState>{15}) << "state 15 again after 0.6 s";
    for (Puzzle* piece : three)
        EXPECT_EQ(piece->GetPuzzleId(), kRubble);
    EXPECT_EQ(two[0]->GetPuzzleId(), kGas) << "the pair is out of reach";
}

TEST_F(BoardGasTest, TheBlastTurnsThePiecesByTheirDrawAndSparesLava)
{
    // One treasure stands at (1, 3) beside the group and the other at (5, 5) out of its reach. The
    // rounds swap the two, since losing either has to take both.
    for (const bool mapNear : {true, false})
    {
        SCOPED_TRACE(mapNear ? "map in the blast" : "chest in the blast");
        makeBoard(2, 6, 6, BoardContent::kIron);
        std::vector<Puzzle*> group = {gas(0, 0), gas(0, 1), gas(0, 2)};
        Puzzle* lava = obstacle(1, 1, BoardContent::kLava);
        Puzzle* near = place(1, 3, mapNear ? BoardContent::kMap : BoardContent::kChest);
        Puzzle* far = place(5, 5, mapNear ? BoardContent::kChest : BoardContent::kMap);
        mBoard->mpMapPuzzle = mapNear ? near : far;
        mBoard->mpChestPuzzle = mapNear ? far : near;
        mBoard->mbMapPresent = mBoard->mbChestPresent = true;

        // Drawn in cell order; the lava draws nothing.
        const struct
        {
            // Among these draws 0.05 gives gas, 0.3 empty ground, and 0.6 and above rubble. Cell
            // (5, 5) comes last: it changes as the partner of the treasure that was hit, not
            // through the reach of the blast.
            int column, row;
            float r;
            int kind;
        } blast[] = {{0, 0, 0.05f, kGas},  {0, 1, 0.3f, kEmpty}, {0, 2, 0.7f, kRubble}, {0, 3, 0.05f, kGas},
                     {1, 0, 0.3f, kEmpty}, {1, 2, 0.9f, kRubble}, {1, 3, 0.3f, kEmpty}, {5, 5, 0.6f, kRubble}};
        std::vector<float> draws;
        for (const auto& cell : blast)
            draws.push_back(cell.r);
        ScriptedRand rand(ScriptedRand::valuesFor(draws));
        ObstacleEvents events({kMRWEventAchievementEventObstacleActivated});
        EXPECT_TRUE(mBoard->ExplodeGasGroup(group));
        // All eight values are used up. A draw for the lava at (1, 1) would have shifted the
        // results of the cells after it.
        EXPECT_EQ(rand.left(), 0u);
        EXPECT_EQ(events.seen, (std::vector<std::pair<int, float>>{{157, 36.0f}}));
        EXPECT_FALSE(mBoard->mbMapPresent);
        EXPECT_FALSE(mBoard->mbChestPresent);

        // New gas changes at once, the rest after 0.2 s.
        runFor(0.1f);
        EXPECT_EQ(mBoard->GetPuzzle(0, 3)->GetPuzzleId(), kGas);
        EXPECT_EQ(mBoard->GetPuzzle(1, 0)->GetPuzzleId(), BoardContent::kIron);
        runFor(0.2f);
        for (const auto& cell : blast)
        {
            Puzzle* piece = mBoard->GetPuzzle(cell.column, cell.row);
            EXPECT_EQ(piece->GetPuzzleId(), cell.kind) << cell.column << "," << cell.row;
            // The list has to follow the gas: (0, 3) turns from iron and joins it, (0, 1) and (0,
            // 2) leave it, and (0, 0), drawn as gas again, keeps a single entry.
            EXPECT_EQ(listed(piece), cell.kind == kGas) << cell.column << "," << cell.row;
        }
        EXPECT_EQ(lava->GetPuzzleId(), BoardContent::kLava);
        EXPECT_TRUE(listed(lava));
        EXPECT_EQ(mBoard->GetPuzzle(2, 2)->GetPuzzleId(), BoardContent::kIron) << "out of reach";
    }
}

} // namespace

namespace {

TEST_F(BoardGasTest, TheBlastSounds)
{
    listenToSounds({11});
    std::vector<Puzzle*> group = {gas(0, 0), gas(0, 1), gas(0, 2)};
    mBoard->ExplodeGasGroup(group);
    EXPECT_TRUE(playing(11));
    // The blast sounds twice: with the first one stopped, the second comes 0.05 s on.
    AudioManager::GetInstance()->StopSound(11);
    // Two frames make about 0.033 s, before the second blast at 0.05 s; two more make about 0.067
    // s, after it.
    runFor(2.0f / 60.0f);
    EXPECT_FALSE(playing(11));
    runFor(2.0f / 60.0f);
    EXPECT_TRUE(playing(11)) << "the second blast";
}

} // namespace
