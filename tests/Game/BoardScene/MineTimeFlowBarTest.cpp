/*
 * Checks the mine's time bar: how it lays out its tiers from a record or from Reset, and what it
 * shows as moves are spent and given back. The tests fill a record, hang it on a ruleset and let
 * InitFromRuleset build the bar, then drive it with AddMoves, SpendMoves or Reset and read its
 * getters. Expected places are fractions of a shaft 160 moves long with 10 dug beforehand, so a
 * point m moves in lies at (m + 10) / 160. Fades and walks take time, so runFor comes before their
 * end state is read.
 */
#include "BarStage.h"

#include "BoardScene/MineTimeFlowBar.h"

#include "Config/MineParameters.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/SamAnimNode.h"
#include "Rules/GameRuleset.h"

#include "scene/LayerColor.h"
#include "scene/ProgressTimer.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <array>
#include <cmath>
#include <vector>

namespace {

class MineTimeFlowBarTest : public BarStage
{
protected:
    // Kind 2 asks Create for the mine's bar; for a bar of another class the cast would give null.
    MineTimeFlowBar* bar() { return onStage(dynamic_cast<MineTimeFlowBar*>(TimeFlowBar::Create(2, 600.0f))); }

    // `firstTier` counts from 0, as the two arrays do, whereas the bar's season indices count from
    // 1: a first tier of 1 gives indices starting at 2.
    MineTimeFlowBar* fromRecord(int limit, int firstTier, std::array<int, 4> flags, std::array<int, 4> lengths)
    {
        mMine.miMovesLimit = limit;
        mMine.miFirstTier = firstTier;
        mMine.maiTierFlags = flags;
        mMine.maiTierMoves = lengths;
        mMine.miMaxMineMoves = 95;
        mRuleset.mpMineParams = &mMine;
        MineTimeFlowBar* mine = bar();
        mine->InitFromRuleset(&mRuleset);
        return mine;
    }

    GameRuleset mRuleset{nullptr, 1};
    // The ruleset keeps this record's address, so it is a fixture member and not a local of
    // fromRecord. A second call overwrites it.
    MineParameters mMine;
};

TEST_F(MineTimeFlowBarTest, TheLastPresentTierTakesWhatRemains)
{
    // Tiers 1 and 2 keep their 30 and 40 moves; tier 3 asks for 50 but gets 100 - 70 = 30. Tier 4
    // has a length but no flag, so it is left out.
    MineTimeFlowBar* mine = fromRecord(100, 0, {{1, 1, 1, 0}}, {{30, 40, 50, 60}});
    EXPECT_EQ(mine->GetSeasonsLengths(), (std::vector<int>{30, 40, 30}));
    EXPECT_EQ(mine->GetSeasonsIndices(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(mine->GetMaxMoves(), 100);
    EXPECT_EQ(mine->GetCurrentSeason(), 1);
    EXPECT_EQ(mine->GetMovesMultiplier(), 1);
    EXPECT_EQ(mine->GetMovesLabel()->getString(), "100");

    // The icons: none for tier 1, the others where their tier begins.
    const float s = mine->GetShaftWidth();
    const auto& icons = mine->GetTierIcons();
    ASSERT_EQ(icons.size(), 3u);
    EXPECT_EQ(icons[0], nullptr);
    ASSERT_NE(icons[1], nullptr);
    // Tier 2 begins after 30 moves and tier 3 after 70; the 10 dug beforehand put them at 40 and
    // 80.
    EXPECT_FLOAT_EQ(icons[1]->getPositionX(), s * 40 / 160 - 10);
    EXPECT_FLOAT_EQ(icons[2]->getPositionX(), s * 80 / 160 - 10);

    // 95 mine moves: 11 border pieces, the deep part floor(S x 105 / 160) wide; the dug part
    // starts 10 moves in.
    EXPECT_EQ(mine->GetBorders().size(), 11u);
    EXPECT_FLOAT_EQ(mine->GetDeepStencil()->getContentSize().width, std::floor(s * 105 / 160));
    // The deep part follows the mine's moves, 95 + 10 = 105, the reachable part the visit's limit,
    // 100 + 10 = 110.
    EXPECT_FLOAT_EQ(mine->GetReachableStencil()->getContentSize().width, s * 110 / 160);
    EXPECT_FLOAT_EQ(mine->GetDugPicture()->getPercentage(), 10.0f / 160 * 100);
    EXPECT_EQ(mine->GetMiner()->getPosition(), engine::Vec2(-13, -6));
    EXPECT_EQ(mine->getContentSize(), engine::Size(600, 40));

    // No moves loaded for the visit (the table's -1): the present tiers' own moves make it.
    MineTimeFlowBar* unloaded = fromRecord(-1, 0, {{1, 1, 1, 0}}, {{30, 40, 50, 60}});
    EXPECT_EQ(unloaded->GetSeasonsLengths(), (std::vector<int>{30, 40, 50}));
    EXPECT_EQ(unloaded->GetMaxMoves(), 120);

    // No record: nothing to count.
    mRuleset.mpMineParams = nullptr;
    MineTimeFlowBar* none = bar();
    none->InitFromRuleset(&mRuleset);
    EXPECT_EQ(none->GetMaxMoves(), 0);
    EXPECT_TRUE(none->GetSeasonsLengths().empty());
}

TEST_F(MineTimeFlowBarTest, AFirstTierDeeperThanOneShowsItsIconUntilTheFirstMove)
{
    // Listens before the bar is built, because InitFromRuleset itself posts the first season.
    EventLog seasons({kMRWEventSeasonChanged});
    // Tier 1 is flagged but lies before the first tier, so it is skipped. Tier 2 keeps its 20
    // moves and tier 3 takes 60 - 20 = 40 of its 50.
    MineTimeFlowBar* mine = fromRecord(60, 1, {{1, 1, 1, 0}}, {{30, 20, 50, 0}});
    EXPECT_EQ(mine->GetSeasonsIndices(), (std::vector<int>{2, 3}));
    EXPECT_EQ(mine->GetSeasonsLengths(), (std::vector<int>{20, 40}));
    EXPECT_EQ(seasons.count(kMRWEventSeasonChanged), 1);
    engine::Sprite* first = mine->GetTierIcons()[0];
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(first->getPositionX(), mine->GetShaftWidth() * 10 / 160 - 10);
    EXPECT_EQ(mine->GetPendingIcon(), first);
    runFor(0.6f);
    EXPECT_EQ(first->getOpacity(), 255) << "waits";

    mine->SpendMoves(1, true);
    EXPECT_EQ(mine->GetPendingIcon(), nullptr);
    runFor(0.6f);
    EXPECT_EQ(first->getOpacity(), 0);
    EXPECT_FLOAT_EQ(mine->GetDugPicture()->getPercentage(), 11.0f / 160 * 100);
    EXPECT_NEAR(mine->GetMiner()->getPositionX(), mine->GetShaftWidth() / 160 - 13, 0.01);
}

TEST_F(MineTimeFlowBarTest, CrossingTierBoundariesBothWays)
{
    MineTimeFlowBar* mine = fromRecord(100, 0, {{1, 1, 1, 0}}, {{30, 40, 50, 60}});
    // Created after the bar, so that the season posted while building is not counted.
    EventLog seasons({kMRWEventSeasonChanged});
    // 31 moves cross the boundary at 30. The 2 given back below leave 29 spent: tier 1 again, with
    // 100 - 29 = 71 left.
    mine->AddMoves(31, 0.0f);
    EXPECT_EQ(mine->GetCurrentSeason(), 2);
    EXPECT_EQ(seasons.count(kMRWEventSeasonChanged), 1);
    engine::Sprite* second = mine->GetTierIcons()[1];
    runFor(0.6f);
    EXPECT_EQ(second->getOpacity(), 0) << "passed";

    // Moves given back across the boundary bring the tier's icon back.
    mine->AddMoves(-2, 0.0f);
    EXPECT_EQ(mine->GetCurrentSeason(), 1);
    EXPECT_EQ(seasons.count(kMRWEventSeasonChanged), 2);
    runFor(0.6f);
    EXPECT_EQ(second->getOpacity(), 255);
    EXPECT_EQ(mine->GetMovesLabel()->getString(), "71");

    // Every move used: the tier stays, nothing is posted.
    mine->AddMoves(70, 0.0f);
    const int posted = seasons.count(kMRWEventSeasonChanged);
    EXPECT_EQ(mine->GetCurrentSeason(), 3);
    mine->AddMoves(1, 0.0f);
    EXPECT_EQ(mine->GetCurrentSeason(), 3);
    EXPECT_EQ(seasons.count(kMRWEventSeasonChanged), posted);
    EXPECT_EQ(mine->GetMovesLabel()->getString(), "0");
}

TEST_F(MineTimeFlowBarTest, AResetForASavedBoardRebuildsWithoutPosting)
{
    MineTimeFlowBar* mine = fromRecord(100, 0, {{1, 1, 1, 0}}, {{30, 40, 50, 60}});
    // A copy, since Reset gives the bar new icons. Entry 0 is null for tier 1, so the checks below
    // start at entry 1.
    const std::vector<engine::Sprite*> oldIcons = mine->GetTierIcons();
    EventLog seasons({kMRWEventSeasonChanged});
    // Season 2 agrees with 45 moves spent, as tier 2 runs from 30 to 70.
    mine->Reset(45, 100, 40, 0, 0, 1, {30, 40, 30}, {1, 2, 3}, 2);
    EXPECT_EQ(seasons.count(kMRWEventSeasonChanged), 0);
    EXPECT_EQ(mine->GetPendingIcon(), nullptr);
    EXPECT_EQ(mine->GetCurrentSeason(), 2);
    EXPECT_EQ(oldIcons[1]->getParent(), nullptr);
    EXPECT_EQ(oldIcons[2]->getParent(), nullptr);
    EXPECT_EQ(mine->GetBorders().size(), 5u);
    // The two 55s have different sources: here 45 spent + 10 dug, in the label 100 - 45 left.
    EXPECT_FLOAT_EQ(mine->GetDugPicture()->getPercentage(), 55.0f / 160 * 100);
    EXPECT_EQ(mine->GetMovesLabel()->getString(), "55");
    // The tier passed shows no icon, the one ahead does; neither fades.
    EXPECT_EQ(mine->GetTierIcons()[1]->getOpacity(), 0);
    EXPECT_EQ(mine->GetTierIcons()[1]->getNumberOfRunningActions(), 0);
    EXPECT_EQ(mine->GetTierIcons()[2]->getOpacity(), 255);
    EXPECT_EQ(mine->GetTierIcons()[2]->getNumberOfRunningActions(), 0);

    // A damaged snapshot's huge mine keeps to the shaft.
    mine->Reset(0, 100, 2000000000, 0, 0, 1, {100}, {1}, 1);
    EXPECT_LE(mine->GetBorders().size(), 16u);
    EXPECT_LE(mine->GetDeepStencil()->getContentSize().width, mine->GetShaftWidth());
}

using MineTimeFlowBarDeathTest = MineTimeFlowBarTest;

TEST_F(MineTimeFlowBarDeathTest, MismatchedTiersStop)
{
    MineTimeFlowBar* mine = bar();
    // The message is matched as a regular expression, hence the escaped parentheses. The statement
    // dies in a child process, so the bar here stays as it was.
    EXPECT_DEATH(mine->Reset(0, 10, 0, 0, 0, 1, {5, 5}, {1}, -1), "Reset.*mvSeasonsLengths.size\\(\\) == mvSeasonIndeces.size\\(\\)");
}

} // namespace
