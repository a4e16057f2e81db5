/*
 * Checks the sea bar from its inputs to what the player sees: move counts turn into label texts,
 * and posted chain events bring two animated figures in and out. A bar takes its numbers from
 * InitFromRuleset or Reset, changes them through the spending calls, and passes them to the
 * SeaMovesBar that the tests read back. Bars are put on the stage, and runFor lets time pass
 * between a change and the check of its animation.
 */
#include "BarStage.h"

#include "BoardScene/SeaMovesBar.h"
#include "BoardScene/SeaTimeFlowBar.h"

#include "Config/SeaParameters.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/SamAnimNode.h"
#include "Rules/GameRuleset.h"

#include "scene/Sprite.h"
#include "text/Label.h"

#include <vector>

namespace {

class SeaTimeFlowBarTest : public BarStage
{
protected:
    SeaTimeFlowBar* bar(float width = 600.0f)
    {
        return onStage(dynamic_cast<SeaTimeFlowBar*>(TimeFlowBar::Create(3, width)));
    }
    void post(int type) { sendEvent(new MRWEvent("test", type, nullptr)); }
};

TEST_F(SeaTimeFlowBarTest, OneSeasonForTheWholeVoyage)
{
    GameRuleset ruleset(nullptr, 1);
    SeaParameters record;
    record.miShipMoves = 12;
    record.miIslandMoves = 5;
    // The ruleset holds just the address, so the edits made to record further down reach the
    // second bar without another assignment.
    ruleset.mpSeaParams = &record;
    // Has to listen before InitFromRuleset, which posts the one season change counted here.
    EventLog seasons({kMRWEventSeasonChanged});
    SeaTimeFlowBar* sea = bar();
    sea->InitFromRuleset(&ruleset);
    EXPECT_EQ(sea->GetSeasonsLengths(), std::vector<int>{12});
    EXPECT_EQ(sea->GetSeasonsIndices(), std::vector<int>{1});
    EXPECT_EQ(sea->GetCurrentSeason(), 1);
    EXPECT_EQ(seasons.count(kMRWEventSeasonChanged), 1);
    EXPECT_EQ(sea->GetMaxIslandMoves(), 5);
    SeaMovesBar* shown = sea->GetMovesBar();
    EXPECT_EQ(shown->GetShipLabel()->getString(), "12");
    EXPECT_EQ(shown->GetIslandLabel()->getString(), "5");

    // All 12 moves of the only season go, leaving 12 - 12 = 0. No further season exists to enter,
    // so neither this nor the zero-move call posts a second change.
    sea->SpendMoves(12, true);
    sea->AddMoves(0, 0.0f);
    EXPECT_EQ(sea->GetCurrentSeason(), 1);
    EXPECT_EQ(seasons.count(kMRWEventSeasonChanged), 1);
    EXPECT_EQ(shown->GetShipLabel()->getString(), "0");

    // A voyage not loaded by its popup sails on the configured moves.
    record.miShipMoves = 0;
    record.miDefaultShipMoves = 9;
    SeaTimeFlowBar* defaults = bar();
    defaults->InitFromRuleset(&ruleset);
    EXPECT_EQ(defaults->GetMaxMoves(), 9);
}

TEST_F(SeaTimeFlowBarTest, ARestoredBoardShowsItsNumbersByDifference)
{
    SeaTimeFlowBar* sea = bar();
    SeaMovesBar* shown = sea->GetMovesBar();
    // 5 of 12 ship moves and 1 of 4 island moves are used, so the labels must show 12 - 5 = 7 and
    // 4 - 1 = 3, not the raw numbers.
    sea->Reset(5, 12, 0, 1, 4, 1, {12}, {1}, 1);
    EXPECT_EQ(shown->GetShipMovesShown(), 7);
    EXPECT_EQ(shown->GetShipLabel()->getString(), "7");
    EXPECT_EQ(shown->GetIslandLabel()->getString(), "3");
    runFor(0.05f);
    EXPECT_GT(shown->GetShipLabel()->getScale(), 1.0f) << "pulsing";
    runFor(0.3f);
    EXPECT_FLOAT_EQ(shown->GetShipLabel()->getScale(), 1.0f);

    sea->AddIslandMoves(0);
    runFor(0.05f);
    EXPECT_FLOAT_EQ(shown->GetIslandLabel()->getScale(), 1.0f) << "no pulse for nothing";
    sea->AddIslandMoves(2);
    EXPECT_EQ(sea->GetIslandMovesLeft(), 1);
    EXPECT_EQ(shown->GetIslandLabel()->getString(), "1");
}

TEST_F(SeaTimeFlowBarTest, SailorsComeWithTheirChainsAndLeaveWithTheirEnds)
{
    SeaTimeFlowBar* sea = bar();
    SeaMovesBar* shown = sea->GetMovesBar();
    SamAnim::SamAnimNode* helmsman = shown->GetHelmsman();
    SamAnim::SamAnimNode* lookOut = shown->GetLookOut();
    ASSERT_NE(helmsman, nullptr);
    ASSERT_NE(lookOut, nullptr);
    EXPECT_FALSE(helmsman->isVisible());
    EXPECT_FALSE(lookOut->isVisible());

    // End events for hidden figures do nothing.
    post(kMRWEventSeaBoardTouchEnded);
    post(kMRWEventShipMovementFailed);
    EXPECT_FALSE(helmsman->isVisible());
    // Visibility alone would not reveal a hidden figure that had begun to leave, so the section
    // name is checked too.
    EXPECT_NE(helmsman->GetCurrentSectionName(), "out");

    post(kMRWEventSeaBoardShipMovementChainStarted);
    EXPECT_TRUE(helmsman->isVisible());
    EXPECT_EQ(helmsman->GetCurrentSectionName(), "in");
    post(kMRWEventSeaBoardMapShuffleChainStarted);
    EXPECT_TRUE(lookOut->isVisible());
    // Three seconds outlast the "in" section, which gives way to "idle"; the next two show that
    // "idle" does not end by itself.
    runFor(3.0f);
    EXPECT_EQ(lookOut->GetCurrentSectionName(), "idle");
    runFor(2.0f);
    EXPECT_EQ(lookOut->GetCurrentSectionName(), "idle") << "looping";

    // Touch end sends the look-out away only; the ship's end sends the helmsman.
    post(kMRWEventSeaBoardTouchEnded);
    EXPECT_EQ(lookOut->GetCurrentSectionName(), "out");
    runFor(3.0f);
    EXPECT_FALSE(lookOut->isVisible());
    EXPECT_TRUE(helmsman->isVisible());
    post(kMRWEventShipMovementFailed);
    runFor(3.0f);
    EXPECT_FALSE(helmsman->isVisible());

    shown->ShowMoveAnimation(2);
    EXPECT_FALSE(helmsman->isVisible());
    EXPECT_FALSE(lookOut->isVisible());
}

TEST_F(SeaTimeFlowBarTest, TheLayoutCentresOn600Points)
{
    SeaMovesBar* shown = bar(600.0f)->GetMovesBar();
    EXPECT_FLOAT_EQ(shown->GetIsland()->getPositionX(), 5.0f);
    EXPECT_FLOAT_EQ(shown->GetHelmsman()->getPositionX(), 595.0f);
    EXPECT_EQ(shown->GetHelmsman()->getAnchorPoint(), engine::Vec2(1.0f, 0.5f));
    EXPECT_FLOAT_EQ(shown->GetWheel()->getPositionX(), 5.0f + shown->GetIsland()->getContentSize().width + 5.0f);
    // The layout is 600 wide and centred: (779 - 600) / 2 = 89.5, and the island's own 5 gives
    // 94.5.
    SeaMovesBar* wide = bar(779.0f)->GetMovesBar();
    EXPECT_FLOAT_EQ(wide->GetIsland()->getPositionX(), 94.5f);
}

} // namespace
