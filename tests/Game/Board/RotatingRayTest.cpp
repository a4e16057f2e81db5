/*
 * Checks that the ray keeps turning through one running action and that create() yields null once
 * its sprite frame is gone.
 */
#include "PieceStage.h"

#include "Board/RotatingRay.h"

#include "scene/SpriteFrameCache.h"

#include <gtest/gtest.h>

namespace {

using RotatingRayTest = PieceStage;

TEST_F(RotatingRayTest, TurnsAQuarterEveryFourSecondsForEver)
{
    RotatingRay* ray = RotatingRay::create();
    ASSERT_NE(ray, nullptr);
    mpScene->addChild(ray);
    Run(4.0f);
    EXPECT_NEAR(ray->getRotation(), 90.0f, 0.5f);
    // 20 s in all make 20 / 4 * 90 = 450 degrees, not wrapped at 360.
    Run(16.0f);
    EXPECT_NEAR(ray->getRotation(), 450.0f, 1.0f);
    EXPECT_EQ(ray->getNumberOfRunningActions(), 1);
}

TEST_F(RotatingRayTest, NoRayWithoutItsPicture)
{
    engine::SpriteFrameCache::getInstance()->removeSpriteFrameByName("yellow_ray.png");
    EXPECT_EQ(RotatingRay::create(), nullptr);
}

} // namespace
