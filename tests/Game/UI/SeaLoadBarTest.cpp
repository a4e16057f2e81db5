/*
 * Drives a sea load bar through animated and immediate load changes and checks the ship's place on
 * its track, the counted number and the island's pulse. Loads are given as changes, so each call
 * adds to the total before it. The animated cases advance time in parts, to look at the bar both
 * under way and at rest.
 */
#include "Game/BoardScene/BarStage.h"

#include "UI/SeaLoadBar.h"

#include "scene/ClippingNode.h"

#include <cmath>
#include <string>
#include "text/Label.h"

namespace {

using SeaLoadBarTest = BarStage;

TEST_F(SeaLoadBarTest, TheShipSailsToItsLoadWhileTheNumberCounts)
{
    SeaLoadBar* bar = onStage(SeaLoadBar::create(60, 600.0f));
    ASSERT_NE(bar, nullptr);
    const engine::Vec2 start = bar->GetTrackStart();
    const engine::Vec2 end = bar->GetTrackEnd();
    // The track is shared out evenly over the maximum: 60 loads on a track of 600 units would give
    // steps of 10.
    EXPECT_FLOAT_EQ(bar->GetStep(), std::fabs(end.x - start.x) / 60);
    EXPECT_EQ(bar->GetShipClip()->getPosition(), start);

    bar->AddShipLoad(30, true);
    runFor(0.25f);
    const int halfWay = std::stoi(bar->GetShipLabel()->getString());
    // Counting to 30 takes half a second, so about 15 is due here; the wide bounds leave room for
    // frame rounding.
    EXPECT_GT(halfWay, 5);
    EXPECT_LT(halfWay, 25);
    runFor(0.3f);
    EXPECT_NEAR(bar->GetShipClip()->getPositionX(), (start.x + end.x) / 2, 0.01);
    EXPECT_EQ(bar->GetShipLabel()->getString(), "30");

    // A cargo of 10 ship moves makes way for one of 4 island moves: 10 steps back, the island pulses.
    bar->AddShipLoad(10, false);
    bar->AddShipLoad(-10, true);
    bar->AddIslandLoad(4, true);
    EXPECT_EQ(bar->GetIslandLabel()->getString(), "4");
    runFor(0.05f);
    EXPECT_GT(bar->GetIslandLabel()->getScale(), 1.0f);
    runFor(0.55f);
    // 30 + 10 - 10 is 30 again, so the ship ends where it was before the exchange.
    EXPECT_NEAR(bar->GetShipClip()->getPositionX(), start.x + 30 * bar->GetStep(), 0.01);
    EXPECT_FLOAT_EQ(bar->GetIslandLabel()->getScale(), 1.0f);
    EXPECT_EQ(bar->GetShipLabel()->getString(), "30");
}

TEST_F(SeaLoadBarTest, ASecondLoadWhileSailingHeadsForTheNewPlace)
{
    SeaLoadBar* bar = onStage(SeaLoadBar::create(60, 600.0f));
    bar->AddShipLoad(20, true);
    runFor(0.25f);
    const float shown = bar->GetShown();
    bar->AddShipLoad(20, true);
    // The rate covers what is still missing in half a second: with 10 shown and 40 due it is 60 a
    // second.
    EXPECT_FLOAT_EQ(bar->GetCountRate(), (40 - shown) * 2);
    EXPECT_EQ(bar->GetShipClip()->getNumberOfRunningActions(), 1) << "the first sail stopped";
    runFor(0.55f);
    EXPECT_NEAR(bar->GetShipClip()->getPositionX(), bar->GetTrackStart().x + 40 * bar->GetStep(), 0.01);
    EXPECT_EQ(bar->GetShipLabel()->getString(), "40");

    // Nothing for nothing.
    bar->AddShipLoad(0, true);
    bar->AddIslandLoad(0, true);
    EXPECT_EQ(bar->GetShipClip()->getNumberOfRunningActions(), 0);
    EXPECT_EQ(bar->GetIslandLabel()->getNumberOfRunningActions(), 0);
    EXPECT_EQ(bar->GetIslandLabel()->getString(), "0");
}

TEST_F(SeaLoadBarTest, NoMaximumMeansNoTrack)
{
    SeaLoadBar* bar = onStage(SeaLoadBar::create(0, 529.0f));
    ASSERT_NE(bar, nullptr);
    // A maximum of zero must not be divided by; the step is 0, so the ship stays at the start
    // while the number still counts.
    EXPECT_FLOAT_EQ(bar->GetStep(), 0.0f);
    bar->AddShipLoad(7, false);
    EXPECT_EQ(bar->GetShipClip()->getPosition(), bar->GetTrackStart());
    EXPECT_EQ(bar->GetShipLabel()->getString(), "7");
}

} // namespace
