/*
 * Sends ships along trails of edges on a hand-stepped clock and checks where they are, what they
 * show and how often they report a finished job. The fixture builds a small animation whose red
 * mast sits off-centre, so a pixel read from the drawn scene tells which way the picture faces.
 * Pace and anchorage come from random draws, which the tests script, so that positions can be
 * worked out from the seconds run. A ship can be given a second job once the first has ended.
 */
#include "VillageFixture.h"

#include "Foundation/SamAnimNode.h"
#include "Village/MapPath.h"
#include "Village/TrailShip.h"

#include "scene/Scene.h"

#include "support/RunningScene.h"
#include "support/SamWriter.h"
#include "support/ScriptedRand.h"
#include "support/board/StraightEdge.h"

#include <cmath>
#include <string>
#include <vector>

using engine::Color4B;
using engine::Vec2;
using support::ScriptedRand;
using testsupport::SamWriter;

using support::straightEdge;

class TrailShipTest : public VillageFixture
{
protected:
    void SetUp() override
    {
        VillageFixture::SetUp();
        // A 100 x 80 picture whose red mast stands at its left side.
        AddSolidFrame("mast.png", 20, 80, Color4B(255, 0, 0, 255));
        SamWriter writer;
        writer.frameRate(10).bounds(0, 0, 100, 80).image("mast.png", 20, 80);
        writer.frame().add(1, 0).moveTo(1, 10, 0).label("01");
        writer.frame();
        AddAnimation("ship.sam", writer);
        mpScene = support::runNewScene();
    }

    TrailShip* NewShip()
    {
        TrailShip* ship = TrailShip::create("Animations/ship.sam");
        // A missing animation gives null, which passes through to the caller; the callback counter
        // is shared by the ships of a test.
        if (ship != nullptr)
        {
            mpScene->addChild(ship);
            ship->setJobFinishedCallback([this] { ++miFinished; });
        }
        return ship;
    }

    static void run(float seconds)
    {
        const int frames = static_cast<int>(std::lround(seconds * 60.0f));
        for (int i = 0; i < frames; ++i)
            support::stepFrame(1.0f / 60.0f);
    }

    engine::Scene* mpScene = nullptr;
    int miFinished = 0;
};

TEST_F(TrailShipTest, SailsFromItsStartEdgeAnchorsAtPartEndsAndHidesAtTheEnd)
{
    TrailShip* ship = NewShip();
    ASSERT_NE(ship, nullptr);
    EXPECT_FALSE(ship->isVisible());
    EXPECT_EQ(ship->GetAnimation()->GetPlayState(), 2) << "paused";

    // Three 30-point edges; the first and the last end a part of the trail.
    MapPath trail(1, false);
    trail.mvEdges = {straightEdge({0, 0}, {30, 0}, true), straightEdge({30, 0}, {60, 0}), straightEdge({60, 0}, {90, 0}, true)};
    {
        SCOPED_TRACE("from the first edge");
        // 15 points a second, then the shortest anchorage (15 s) after the first edge only.
        ScriptedRand rand(ScriptedRand::valuesFor({0.5f, 0.0f}));
        ship->giveJob(&trail, 0);
        EXPECT_TRUE(ship->isVisible());
        EXPECT_EQ(ship->GetAnimation()->GetPlayState(), 1) << "playing";
        EXPECT_FLOAT_EQ(ship->GetSpeed(), 15.0f);
        EXPECT_EQ(rand.left(), 0u);
        // The timetable at 15 points a second: the first edge ends at 2 s, the anchorage lasts
        // until 17 s, the other 60 points take until 21 s, and the ship hides at 26 s. The checks
        // fall at 1, 10, 18, 22 and 26.2 s.
        run(1.0f);
        EXPECT_NEAR(ship->getPositionX(), 15.0f, 1.0f);
        run(9.0f);
        EXPECT_NEAR(ship->getPositionX(), 30.0f, 0.01f) << "at anchor";
        run(8.0f);
        EXPECT_NEAR(ship->getPositionX(), 45.0f, 1.0f);
        run(4.0f);
        EXPECT_NEAR(ship->getPositionX(), 90.0f, 0.01f);
        EXPECT_TRUE(ship->isVisible()) << "it lingers five seconds at the end";
        EXPECT_EQ(miFinished, 0);
        run(4.2f);
        EXPECT_FALSE(ship->isVisible());
        EXPECT_EQ(ship->GetAnimation()->GetPlayState(), 2) << "paused";
        EXPECT_EQ(miFinished, 1);
    }
    {
        SCOPED_TRACE("from the second edge");
        // The slowest pace, 10 points a second.
        ScriptedRand rand(ScriptedRand::valuesFor({0.0f}));
        ship->giveJob(&trail, 1);
        EXPECT_FLOAT_EQ(ship->getPositionX(), 30.0f);
        EXPECT_EQ(rand.left(), 0u) << "no anchorage ahead: no second draw";
        // 60 points at 10 a second, then the five seconds at the end; 0.1 s is to spare.
        run(6.0f + 5.1f);
        EXPECT_EQ(miFinished, 2);
        run(20.0f);
        EXPECT_EQ(miFinished, 2) << "once per job";
    }
}

TEST_F(TrailShipTest, AJobWithoutItsEdgeEndsAtOnceAndAMissingAnimationMakesNoShip)
{
    MapPath empty(1, false);
    MapPath one(2, false);
    one.mvEdges = {straightEdge({0, 0}, {30, 0})};
    struct Case
    {
        const char* name;
        const MapPath* path;
        int startIndex;
    };
    const Case cases[] = {{"no path", nullptr, 0}, {"no edges", &empty, 0}, {"negative", &one, -1}, {"past the end", &one, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TrailShip* ship = NewShip();
        ASSERT_NE(ship, nullptr);
        // Counted from here, because earlier cases have already raised the counter. The job ends
        // inside giveJob, before a frame has run, and the short run after it shows that no second
        // report follows.
        const int before = miFinished;
        ship->giveJob(c.path, c.startIndex);
        EXPECT_EQ(miFinished, before + 1);
        EXPECT_FALSE(ship->isVisible());
        run(0.1f);
        EXPECT_EQ(miFinished, before + 1);
    }
    EXPECT_EQ(TrailShip::create("Animations/no_such_ship.sam"), nullptr);
}

TEST_F(TrailShipTest, FacesItsCourseAndLowerShipsDrawInFront)
{
    TrailShip* ship = NewShip();
    ASSERT_NE(ship, nullptr);
    ship->setVisible(true);
    const testsupport::Pixel red{255, 0, 0, 255};
    // The picture spans x 78 to 178 and y 100 to 180 of the view; its mast is 10 to 30 points
    // from the side it faces.
    ship->setPosition(Vec2(140, 100));
    // Direction comes from the last change of x: 140 to 128 is a step to the left.
    ship->setPosition(Vec2(128, 100));
    EXPECT_TRUE(ship->IsMovingLeft());
    // The order fits 2 - y: -98 at y = 100 and 42 at y = -40, so a ship lower on the screen is
    // drawn later, in front.
    EXPECT_EQ(ship->getLocalZOrder(), -98);
    // The mast covers x 88 to 108 unmirrored and 148 to 168 mirrored, so the reads at 98 and 158
    // hit the middle of either place.
    EXPECT_TRUE(DrawAndRead(mpScene, 98, 140).near(red, 8)) << "drawn as the picture stands";
    EXPECT_FALSE(DrawAndRead(mpScene, 158, 140).near(red, 8));

    ship->setPosition(Vec2(127, 100.5f));
    ship->setPosition(Vec2(128, 100));
    EXPECT_FALSE(ship->IsMovingLeft());
    EXPECT_FALSE(DrawAndRead(mpScene, 98, 140).near(red, 8));
    EXPECT_TRUE(DrawAndRead(mpScene, 158, 140).near(red, 8)) << "mirrored when sailing right";

    ship->setPosition(Vec2(128, -40));
    EXPECT_EQ(ship->getLocalZOrder(), 42);
}
