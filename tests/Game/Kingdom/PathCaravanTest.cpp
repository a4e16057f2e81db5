/*
 * Checks how a caravan walks along a path or to a point, when it reports its arrival, and what
 * stops it. NewCaravan puts a caravan into a running scene and counts its finished callbacks in
 * miFinished. The tests then advance time with runFor and compare state, position and that count.
 */
#include "LandStage.h"

#include "Kingdom/PathCaravan.h"
#include "Village/MapPath.h"

#include "scene/Scene.h"
#include "scene/Sprite.h"

#include "support/RunningScene.h"
#include "support/board/StraightEdge.h"

#include <gtest/gtest.h>

using engine::Vec2;

using support::straightEdge;

class PathCaravanTest : public LandStage
{
protected:
    PathCaravan* NewCaravan(bool wagon)
    {
        engine::Scene* scene = support::runNewScene();
        PathCaravan* caravan = wagon ? PathCaravan::createWagon() : PathCaravan::createWithoutWagon();
        // A failed creation is handed back as null, so that the test's own ASSERT_NE can stop it.
        if (caravan != nullptr)
        {
            scene->addChild(caravan);
            caravan->mTravelFinishedCallback = [this] { ++miFinished; };
        }
        return caravan;
    }
    int miFinished = 0;
};

TEST_F(PathCaravanTest, WalksAPathInItsTravelTimeSharedByEdgeLengthThenArrives)
{
    PathCaravan* caravan = NewCaravan(true);
    ASSERT_NE(caravan, nullptr);
    EXPECT_TRUE(caravan->mbWagon);
    EXPECT_EQ(caravan->miState, kPathCaravanIdle);
    EXPECT_FLOAT_EQ(caravan->getScale(), 0.2f) << "it grows in";
    // 30 points then 90 points: a quarter of the two seconds on the first edge.
    MapPath path(5, false);
    path.mvEdges = {straightEdge({0, 0}, {30, 0}), straightEdge({30, 0}, {120, 0})};
    // Parked and pulsing are set beforehand so that the checks below show walkPath clearing both.
    caravan->mbParkedAtVillage = true;
    caravan->startPulsing();
    caravan->walkPath(&path, false, 2.0f, 0.0f);
    EXPECT_FALSE(caravan->isPulsing());
    EXPECT_FALSE(caravan->mbParkedAtVillage);
    EXPECT_EQ(caravan->miState, kPathCaravanWalking);
    EXPECT_EQ(caravan->mTarget, Vec2(120, 0));
    runFor(0.5f);
    // The second edge runs at 90 points in 1.5 seconds, or one point per frame at 60 frames a
    // second, so the tolerance of 1.5 allows about a frame either way.
    EXPECT_NEAR(caravan->getPositionX(), 30.0f, 1.5f);
    EXPECT_EQ(miFinished, 0);
    runFor(1.6f);
    EXPECT_EQ(caravan->miState, kPathCaravanArrived);
    EXPECT_EQ(caravan->getPosition(), Vec2(120, 0));
    EXPECT_EQ(miFinished, 1);
    EXPECT_EQ(caravan->mpWalkAction, nullptr);
}

TEST_F(PathCaravanTest, BadWalksAndPlacementsLeaveItStandingAndCalledBack)
{
    PathCaravan* caravan = NewCaravan(false);
    ASSERT_NE(caravan, nullptr);
    EXPECT_FALSE(caravan->mbWagon);
    MapPath empty(1, false);
    caravan->setPosition(Vec2(40, 40));
    caravan->walkPath(&empty, false, 2.0f, 0.0f);
    EXPECT_EQ(miFinished, 1) << "a path without edges ends at once";
    EXPECT_EQ(caravan->miState, kPathCaravanArrived);
    EXPECT_EQ(caravan->getPosition(), Vec2(40, 40));

    // Progress past the end and no travel time are brought into range: the walk still ends.
    caravan->walkToPoint(Vec2(100, 40), true, 0.0f, 7.0f);
    // The end point and the callback are due within this time, although the walk was given a
    // travel time of zero.
    runFor(1.2f);
    EXPECT_EQ(miFinished, 2);
    EXPECT_EQ(caravan->getPosition(), Vec2(100, 40));

    caravan->walkToPoint(Vec2(300, 40), true, 2.0f, 0.0f);
    EXPECT_TRUE(caravan->mpTravelTimePanel->isVisible());
    caravan->placeWaiting(Vec2(10, 10));
    EXPECT_EQ(caravan->miState, kPathCaravanWaiting);
    EXPECT_FALSE(caravan->mpTravelTimePanel->isVisible());
    // This outlasts the two seconds of the interrupted walk. Had its action survived, the caravan
    // would stand at x = 300 and the count would be 3.
    runFor(2.5f);
    EXPECT_EQ(caravan->getPosition(), Vec2(10, 10)) << "the stopped walk does not go on";
    EXPECT_EQ(miFinished, 2);

    caravan->startPulsing();
    EXPECT_TRUE(caravan->isPulsing());
    caravan->placeArrived(Vec2(20, 20));
    EXPECT_FALSE(caravan->isPulsing());
    // Ending the pulse must leave the sprite at full size, not at a size from the middle of a
    // pulse.
    EXPECT_FLOAT_EQ(caravan->mpCaravanSprite->getScale(), 1.0f);
}
