/*
 * Connects the board and piece hooks and checks them against a tutorial manager and a time bar
 * that come and go. The hooks are shared by the whole process, so the fixture copies both sets
 * before connecting and puts them back afterwards. The tests first ask with nothing behind the
 * hooks, then bring up the manager or the bar and ask again.
 */
#include "App/BoardWiring.h"

#include "Board/Board.h"
#include "Board/Puzzle.h"
#include "BoardScene/BoardScene.h"
#include "BoardScene/TimeFlowBar.h"
#include "Tutorial/TutorialManager.h"

#include "support/tutorial/TutorialHarness.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

class BoardWiringTest : public support::TutorialTest
{
protected:
    void SetUp() override
    {
        support::TutorialTest::SetUp();
        _tutorials = Board::GetHooks();
        _pieces = Puzzle::GetHooks();
        BoardWiring::Connect();
    }
    void TearDown() override
    {
        Board::SetHooks(_tutorials);
        Puzzle::SetHooks(_pieces);
        support::TutorialTest::TearDown();
    }

private:
    Board::TutorialManagerHooks _tutorials;
    Puzzle::Hooks _pieces;
};

TEST_F(BoardWiringTest, TheBoardAsksTheTutorialManagerOrNothingWithoutIt)
{
    const Board::TutorialManagerHooks& tutorials = Board::GetHooks();
    ASSERT_TRUE(tutorials.wasTutorialPlayed && tutorials.tryToPlayTutorial && tutorials.getCurrentTutorial);
    BoardScene* board = support::createBoardScene(village(1), 1);
    EXPECT_FALSE(tutorials.wasTutorialPlayed(5));
    EXPECT_EQ(tutorials.getCurrentTutorial(), -1);
    tutorials.tryToPlayTutorial(board, 5) /* nowhere to go */;

    createManager();
    std::vector<TutorialRun> runs;
    manager()->SetTutorialScript(5, [&runs](TutorialManager&, const TutorialRun& run) {
        runs.push_back(run);
        return TutorialStart::Started;
    });
    enter(board);
    tutorials.tryToPlayTutorial(board, 5);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].scene, static_cast<KVScene*>(board));
    EXPECT_EQ(tutorials.getCurrentTutorial(), 5);
    EXPECT_FALSE(tutorials.wasTutorialPlayed(5));
    // The run ends only when finish() is called: until then 5 is the current tutorial and does not
    // yet count as played.
    runs[0].finish();
    EXPECT_TRUE(tutorials.wasTutorialPlayed(5));
}

TEST_F(BoardWiringTest, PiecesTakeTheRunningBarsSeasonOnlyWhileBound)
{
    const Puzzle::Hooks& pieces = Puzzle::GetHooks();
    ASSERT_TRUE(pieces.getRunningSeason);
    EXPECT_EQ(pieces.getRunningSeason(), std::nullopt);
    TimeFlowBar bar(3);
    bar.Start();
    EXPECT_EQ(pieces.getRunningSeason(), std::optional<int>(3));
    EXPECT_EQ(Puzzle::GetSeasonalImageName("wheat.png", true), "wheat_3.png");

    // The bar is still running here, so the plain name shows that the "_3" suffix comes through
    // the getRunningSeason hook and not from the bar directly.
    Puzzle::SetHooks({});
    EXPECT_EQ(Puzzle::GetSeasonalImageName("wheat.png", true), "wheat.png");
    bar.Stop();
}

} // namespace
