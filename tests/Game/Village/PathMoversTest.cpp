/*
 * Drives a surfer and a caravan along hand-built map paths, one sixtieth of a second at a time,
 * and checks where they are, which animation section plays and when they report the end. The tests
 * share one pattern: build a path of straight edges, create a mover, hand it the path, step frames
 * to just before and just after the expected moment, and count the callbacks. Speeds drawn from
 * random numbers are scripted, so the expected times follow from edge length divided by speed. A
 * mover that is to advance with the frames must first be added to the running scene.
 */
#include "VillageFixture.h"

#include "Village/MapPath.h"
#include "Village/PathSurfer.h"
#include "Village/VillageCaravan.h"

#include "Foundation/SamAnimNode.h"
#include "Tutorial/TutorialArrow.h"

#include "director/Director.h"
#include "scene/Scene.h"

#include "support/RunningScene.h"
#include "support/ScriptedRand.h"
#include "support/board/StraightEdge.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using engine::Color4B;
using engine::Vec2;
using testsupport::SamWriter;

namespace {

using support::straightEdge;

// An animation of the given sections, each three frames long at 10 frames a second (0.2 s), over
// a 100 x 80 box.
SamWriter sections(const std::vector<std::string>& labels)
{
    // Each label lands on the first of its three frames, so a section ends where the next label
    // begins. With the labels 01 and 02 the timeline has six frames and the second section starts
    // on the fourth.
    SamWriter writer;
    writer.frameRate(10).bounds(0, 0, 100, 80).image("part.png", 8, 8);
    bool first = true;
    for (const std::string& label : labels)
    {
        writer.frame();
        // The image is placed once, on the very first frame; the later frames add nothing to it.
        if (first)
            writer.add(1, 0).moveTo(1, 10, 10);
        first = false;
        writer.label(label);
        writer.frame();
        writer.frame();
    }
    return writer;
}

} // namespace

// The movers on a running scene whose frames the test steps by hand.
class PathMoversTest : public VillageFixture
{
protected:
    void SetUp() override
    {
        VillageFixture::SetUp();
        AddSolidFrame("part.png", 8, 8, Color4B(255, 255, 255, 255));
        AddAnimation("surfer.sam", sections({"01", "02"}));
        // Both carriage animations get the same sections and therefore the same timing, so the
        // expected times hold for either of them.
        AddAnimation("carriage_exit.sam", sections({"01", "02", "03_loop"}));
        AddAnimation("carriage_exit_02.sam", sections({"01", "02", "03_loop"}));
        mpScene = support::runNewScene();
    }

    // Steps sixtieths until `seconds` have passed, calling `each` after every frame.
    template <typename Each>
    void run(float seconds, Each each)
    {
        // Rounding matters because a product such as 0.35 * 60 may land just below 21 in floating
        // point, and plain truncation would then lose a frame.
        const int frames = static_cast<int>(std::lround(seconds * 60.0f));
        for (int i = 0; i < frames; ++i)
        {
            support::stepFrame(1.0f / 60.0f);
            each();
        }
    }
    void run(float seconds)
    {
        run(seconds, [] {});
    }

    engine::Scene* mpScene = nullptr;
};

TEST_F(PathMoversTest, SurferRidesAStreamAndJumpsOnlyOverRealGaps)
{
    struct Case
    {
        const char* name;
        float gap;
        bool flagged;
        int jumps;
    };
    const Case cases[] = {
        {"joined", 0.0f, false, 0},
        {"within two points, flagged", 1.9f, true, 0},
        {"two and a half points", 2.5f, false, 1},
        {"two and a half points, flagged", 2.5f, true, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MapPath stream(3, false);
        // The second edge starts gap points after the first one ends, and both are 40 long. The
        // ride therefore ends at x = 80 + gap, for example 82.5.
        stream.mvEdges = {straightEdge({0, 0}, {40, 0}), straightEdge({40 + c.gap, 0}, {80 + c.gap, 0})};
        stream.mvEdges[0].mbSubPathEnd = c.flagged;

        // rand 0 gives the slowest surfer, 40 points a second: each edge takes 1 s.
        support::ScriptedRand rand({0});
        // The scripted numbers must be in place before the surfer is created and given its job,
        // since the expected times depend on the drawn speed.
        PathSurfer* surfer = PathSurfer::create();
        ASSERT_NE(surfer, nullptr);
        EXPECT_FALSE(surfer->isVisible());
        mpScene->addChild(surfer);
        int done = 0;
        surfer->setJobDoneCallback([&done] { ++done; });
        surfer->giveJob(&stream, 0);
        EXPECT_TRUE(surfer->isVisible());
        EXPECT_EQ(surfer->getPosition(), Vec2(0, 0));

        float jumping = 0.0f;
        float highest = 0.0f;
        int jumps = 0;
        std::string previous = "01";
        // Two edges take 1 s each, a jump adds 0.8 s, and 0.1 s is slack so that the end has
        // surely been reached. With one jump that makes 2.9 s, or 174 frames.
        run(2.0f + 0.8f * static_cast<float>(c.jumps) + 0.1f, [&] {
            const std::string& section = surfer->GetAnimation()->GetCurrentSectionName();
            if (section == "02")
            {
                jumping += 1.0f / 60.0f;
                highest = std::max(highest, surfer->getPosition().y);
                // Only the change into section 02 counts as a jump; without the comparison each of
                // its roughly 48 frames would count.
                if (previous != "02")
                    ++jumps;
            }
            previous = section;
        });
        EXPECT_EQ(jumps, c.jumps);
        // The time is summed in whole frames, so the tolerance of 0.04 s allows a little over two
        // frames of error around 0.8 s.
        EXPECT_NEAR(jumping, 0.8f * static_cast<float>(c.jumps), 0.04f);
        // Both edges lie at y = 0, so any height seen here comes from the jump itself.
        EXPECT_NEAR(highest, c.jumps > 0 ? 20.0f : 0.0f, 0.5f);
        EXPECT_EQ(surfer->GetAnimation()->GetCurrentSectionName(), "01");
        EXPECT_EQ(done, 1);
        EXPECT_FALSE(surfer->isVisible());
        EXPECT_NEAR(surfer->getPosition().x, 80 + c.gap, 0.01f);
        surfer->removeFromParent();
    }
}

TEST_F(PathMoversTest, SurferSpeedFacingAndDepth)
{
    // The draw picks the speed between 40 and 50 points a second: a 100-point edge takes 2.5 s
    // at the slowest and just over 2 s at the fastest.
    struct Case
    {
        float draw;
        float seconds;
    };
    for (const Case& c : {Case{0.0f, 2.5f}, Case{0.5f, 100.0f / 45.0f}, Case{0.999f, 100.0f / 49.99f}})
    {
        SCOPED_TRACE(c.draw);
        MapPath path(1, false);
        path.mvEdges = {straightEdge({0, 0}, {100, 0})};
        support::ScriptedRand rand({support::ScriptedRand::valueFor(c.draw)});
        PathSurfer* surfer = PathSurfer::create();
        mpScene->addChild(surfer);
        int done = 0;
        surfer->setJobDoneCallback([&done] { ++done; });
        surfer->giveJob(&path, 0);
        // The end is bracketed: 0.05 s before the expected time nothing may have been reported,
        // 0.05 s after it exactly one call must have come. At 2.5 s that means 147 frames, then 6
        // more.
        run(c.seconds - 0.05f);
        EXPECT_EQ(done, 0);
        run(0.1f);
        EXPECT_EQ(done, 1);
        surfer->removeFromParent();
    }

    PathSurfer* surfer = PathSurfer::create();
    struct Move
    {
        Vec2 to;
        bool mirrored;
        int z;
    };
    // The order of the moves matters, because the facing comes from the difference to the previous
    // position. The surfer is mirrored unless x grows, so straight up and straight down both
    // mirror it. The depth is 2 - y with the fraction dropped towards zero: at y = 40.5 that is
    // -38.5, which becomes -38 and not -39.
    const Move moves[] = {
        {{10, 0}, false, 2},     {{10, 100}, true, -98}, {{10, 40.5f}, true, -38},
        {{5, 40}, true, -38},    {{6, -10.5f}, false, 12},
    };
    for (const Move& m : moves)
    {
        surfer->setPosition(m.to);
        EXPECT_EQ(surfer->GetAnimation()->IsFlipX(), m.mirrored) << m.to.x << "," << m.to.y;
        EXPECT_EQ(surfer->getLocalZOrder(), m.z) << m.to.x << "," << m.to.y;
    }
}

// Starting at edge 1 skips the first edge, so the ride begins at (40, 0) and has 2 s left at 40
// points a second.
TEST_F(PathMoversTest, SurferRidesFromItsStartEdgeAndPops)
{
    MapPath path(1, false);
    path.mvEdges = {straightEdge({0, 0}, {40, 0}), straightEdge({40, 0}, {40, 40}), straightEdge({40, 40}, {80, 40})};
    support::ScriptedRand rand({0});
    PathSurfer* surfer = PathSurfer::create();
    mpScene->addChild(surfer);
    surfer->giveJob(&path, 1);
    EXPECT_EQ(surfer->getPosition(), Vec2(40, 0));
    // The stretched scale is already set when giveJob returns, before any frame has run, and must
    // have settled back to 1 within 0.6 s.
    EXPECT_FLOAT_EQ(surfer->getScaleX(), 1.35f);
    EXPECT_FLOAT_EQ(surfer->getScaleY(), 0.8f);
    // Up the second edge: mirrored.
    run(0.6f);
    EXPECT_TRUE(surfer->GetAnimation()->IsFlipX());
    EXPECT_FLOAT_EQ(surfer->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(surfer->getScaleY(), 1.0f);
    run(1.0f);
    // After 1.6 s in all the surfer is on the third edge, which runs to the right, so the
    // mirroring has been taken back.
    EXPECT_FALSE(surfer->GetAnimation()->IsFlipX());

    // An edge outside the path ends the ride at once instead of reading past the edges.
    int done = 0;
    PathSurfer* lost = PathSurfer::create();
    lost->setJobDoneCallback([&done] { ++done; });
    // The path has three edges, so 3 is the first index past the end. No frame is stepped here,
    // which shows that both callbacks come from within giveJob.
    lost->giveJob(&path, 3);
    lost->giveJob(nullptr, 0);
    EXPECT_EQ(done, 2);
    EXPECT_FALSE(lost->isVisible());
}

TEST_F(PathMoversTest, CaravanStandsAtSevenTenthsOfItsPath)
{
    struct Case
    {
        int edges;
        int standing;
    };
    // The standing edge is seven tenths of the edge count, truncated: 3 edges give 2.1 and so edge
    // 2, a single edge gives 0.7 and so edge 0.
    for (const Case& c : {Case{10, 7}, Case{3, 2}, Case{1, 0}})
    {
        SCOPED_TRACE(c.edges);
        MapPath path(1, false);
        for (int i = 0; i < c.edges; ++i)
            path.mvEdges.push_back(straightEdge({10.0f * i, 5}, {10.0f * (i + 1), 5}));
        VillageCaravan* caravan = VillageCaravan::create();
        ASSERT_NE(caravan, nullptr);
        // An edge of -1 asks for the default place. The progress of 0.9 is then ignored, and the
        // caravan stands at the start of the chosen edge.
        caravan->placeOnPath(&path, -1, 0.9f);
        EXPECT_EQ(caravan->miCurrentEdge, c.standing);
        EXPECT_FLOAT_EQ(caravan->mfEdgeProgress, 0.0f);
        EXPECT_EQ(caravan->getPosition(), Vec2(10.0f * c.standing, 5));
    }

    MapPath arch(1, false);
    MapPath::Edge curve;
    curve.mStart = Vec2(0, 0);
    curve.mControl = Vec2(50, 100);
    curve.mEnd = Vec2(100, 0);
    arch.mvEdges = {curve};
    VillageCaravan* caravan = VillageCaravan::createForTrail();
    ASSERT_NE(caravan, nullptr);
    // Halfway along a quadratic curve the weights are 1/4, 1/2 and 1/4. That gives x = 25 + 25 =
    // 50 and y = 100 / 2 = 50, whereas a straight line would stay at y = 0.
    caravan->placeOnPath(&arch, 0, 0.5f);
    EXPECT_EQ(caravan->getPosition(), Vec2(50, 50));
    caravan->setPosition(3, 100);
    // At the same height of 100 the surfer gets -98, so a caravan is ordered six steps in front of
    // it.
    EXPECT_EQ(caravan->getLocalZOrder(), -92);

    // Its picture: the carriage's body answers taps; the arrow stands over it.
    EXPECT_EQ(caravan->getAnchorPoint(), Vec2(0.5f, 0.0f));
    EXPECT_FLOAT_EQ(caravan->getContentSize().width, 45.0f);
    EXPECT_FLOAT_EQ(caravan->getContentSize().height, 32.0f);
    EXPECT_EQ(caravan->GetAnimation()->getAnchorPoint(), Vec2(0.25f, 0.15f));
    // Half the content width and its full height: the arrow sits in the middle of the top edge.
    EXPECT_EQ(caravan->GetArrow()->getPosition(), Vec2(22.5f, 32.0f));
}

// Departure takes 0.2 s in section 02, then the drive goes on at 300 points a second. The end is
// thus due after 0.2 + 1.0 + 0.5 = 1.7 s, and the steps below check 1.2 s and 1.8 s.
TEST_F(PathMoversTest, CaravanDepartsAndDrivesToTheEnd)
{
    MapPath path(1, false);
    path.mvEdges = {straightEdge({0, 0}, {300, 0}), straightEdge({300, 0}, {600, 0}), straightEdge({600, 0}, {600, 150})};
    VillageCaravan* caravan = VillageCaravan::create();
    mpScene->addChild(caravan);
    caravan->placeOnPath(&path, 1, 0.5f);
    EXPECT_EQ(caravan->getPosition(), Vec2(450, 0));
    EXPECT_EQ(caravan->GetAnimation()->GetCurrentSectionName(), "01");
    EXPECT_EQ(caravan->GetArrow()->getOpacity(), 0);
    run(0.35f);
    // Placing starts the arrow transparent, and it needs some frames to fade in.
    EXPECT_EQ(caravan->GetArrow()->getOpacity(), 255);

    int done = 0;
    caravan->walkPath([&done] { ++done; });
    EXPECT_EQ(caravan->GetAnimation()->GetCurrentSectionName(), "02");
    run(0.25f);
    EXPECT_EQ(caravan->GetArrow()->getOpacity(), 0);
    EXPECT_EQ(caravan->GetAnimation()->GetCurrentSectionName(), "03_loop");
    // The rest of edge 1 still takes the whole edge's second; edge 2 half a second more.
    run(0.95f);
    EXPECT_EQ(done, 0);
    run(0.1f);
    // At 1.3 s the caravan is already on edge 2, where x stays at 600 while y grows.
    EXPECT_NEAR(caravan->getPosition().x, 600, 0.01f);
    run(0.5f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(caravan->getPosition(), Vec2(600, 150));
    // The driving loop goes on without calling back.
    run(2.0f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(caravan->getPosition(), Vec2(600, 150));
    EXPECT_EQ(caravan->GetAnimation()->GetCurrentSectionName(), "03_loop");
}

// Here the ride has no following edge. The 600 points take 2 s after the 0.2 s departure, so the
// end must fall between 2.15 s and 2.25 s.
TEST_F(PathMoversTest, CaravanOnTheLastEdgeDrivesItAndCompletes)
{
    MapPath path(1, false);
    path.mvEdges = {straightEdge({0, 0}, {300, 0}), straightEdge({300, 0}, {300, 600})};
    VillageCaravan* caravan = VillageCaravan::create();
    mpScene->addChild(caravan);
    caravan->placeOnPath(&path, 1, 0.0f);
    int done = 0;
    caravan->walkPath([&done] { ++done; });
    run(0.2f + 2.0f - 0.05f);
    EXPECT_EQ(done, 0);
    run(0.1f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(caravan->getPosition(), Vec2(300, 600));

    // Without a completion it just drives; the arrow can go at once or fade.
    VillageCaravan* quiet = VillageCaravan::create();
    mpScene->addChild(quiet);
    quiet->placeOnPath(&path, 1, 0.0f);
    quiet->hideArrow(false);
    EXPECT_EQ(quiet->GetArrow()->getOpacity(), 0);
    // Placing the caravan again brings the hidden arrow back, which the fading case below needs.
    quiet->placeOnPath(&path, 1, 0.0f);
    run(0.35f);
    quiet->hideArrow(true);
    run(0.1f);
    EXPECT_GT(quiet->GetArrow()->getOpacity(), 0);
    run(0.15f);
    EXPECT_EQ(quiet->GetArrow()->getOpacity(), 0);
    // A null completion is allowed as long as the caravan has been placed on a path.
    quiet->walkPath(nullptr);
    run(2.5f);
    EXPECT_EQ(quiet->getPosition(), Vec2(300, 600));
}

using PathMoversDeathTest = PathMoversTest;

// The death test runs each statement in a child process, so the caravan in this process stays as
// it was. The patterns require both the method's name and the failed condition in the message.
TEST_F(PathMoversDeathTest, CaravanMisuseStopsWithTheCondition)
{
    VillageCaravan* caravan = VillageCaravan::create();
    // The caravan has not been placed yet, so it has no path to drive.
    EXPECT_DEATH(caravan->walkPath(nullptr), "walkPath.*mpPath != nullptr");
    MapPath path(1, false);
    path.mvEdges = {straightEdge({0, 0}, {10, 0})};
    EXPECT_DEATH(caravan->placeOnPath(&path, 1, 0.0f), "placeOnPath.*edge");
    // Of the negative edges tested in this suite, -1 is accepted as the request for the default
    // place, while -2 is refused.
    EXPECT_DEATH(caravan->placeOnPath(&path, -2, 0.0f), "placeOnPath.*edge");
}
