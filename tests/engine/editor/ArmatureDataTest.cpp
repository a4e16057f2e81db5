/*
 * These tests fix the value rules of the plain data records: how a difference between two key
 * frames is formed, which fields a copy takes over, and how containers hold their entries.
 * Subtraction and copying are checked on records built on the stack. The container tests use heap
 * records instead, because armature and animation data share ownership by reference count.
 */
#include "editor/AnimationData.h"
#include "editor/ArmatureData.h"
#include "editor/ArmatureDisplayData.h"
#include "editor/BaseData.h"
#include "editor/FrameData.h"
#include "editor/MovementData.h"
#include "editor/SpriteDisplayData.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace editor;

namespace {

const float PI = static_cast<float>(M_PI);

} // namespace

TEST(BaseDataSubtract, ColourDifferenceOnlyWhenOneSideUsesColour)
{
    BaseData from, to, difference;
    from.x = 1;
    to.x = 4;
    to.zOrder = 9;
    // A value set beforehand shows whether subtract writes the field: 9 - 0 would replace the 5.
    difference.zOrder = 5;

    difference.subtract(&from, &to, false);
    EXPECT_FLOAT_EQ(difference.x, 3.0f);
    EXPECT_EQ(difference.zOrder, 5) << "zOrder is no difference";
    EXPECT_FALSE(difference.isUseColorInfo);
    EXPECT_EQ(difference.a + difference.r + difference.g + difference.b, 0);

    // One side using colour is enough for a difference. The other side keeps its default of 255
    // per channel, so alpha gives 255 - 100 = 155 and red 255 - 55 = 200.
    from.isUseColorInfo = true;
    from.a = 100;
    from.r = 55;
    from.g = 0;
    from.b = 255;
    difference.subtract(&from, &to, false);
    EXPECT_TRUE(difference.isUseColorInfo);
    EXPECT_EQ(difference.a, 155) << "against the other side's 255 default";
    EXPECT_EQ(difference.r, 200);
    EXPECT_EQ(difference.g, 255);
    EXPECT_EQ(difference.b, 0);
}

TEST(BaseDataSubtract, LimitTakesSkewsTheShortWayAndExtraTurnsAddWholeTurns)
{
    // The starting record has zero skews, so skew is the raw difference, and skewX and skewY are
    // the expected results.
    struct Case
    {
        float skew;
        bool limit;
        float extraTurns;
        float skewX, skewY;
    };
    // With the limit, 3.5 exceeds PI and becomes 3.5 - 2 PI, about -2.78, while exactly PI or -PI
    // stays as it is. Extra turns move the two skews in opposite directions: one turn on 0.5 gives
    // about 6.78 and -5.78. The last case shows that turns are added after limiting, since
    // otherwise the limit would remove them again.
    const Case cases[] = {
        {3.5f, true, 0, 3.5f - 6.2831855f, 3.5f - 6.2831855f},
        {-3.5f, true, 0, 6.2831855f - 3.5f, 6.2831855f - 3.5f},
        {PI, true, 0, PI, PI},
        {-PI, true, 0, -PI, -PI},
        {3.5f, false, 0, 3.5f, 3.5f},
        {0.5f, false, 1, 0.5f + 2 * PI, 0.5f - 2 * PI},
        {0.5f, true, -2, 0.5f - 4 * PI, 0.5f + 4 * PI},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.skew << " limit " << c.limit << " turns " << c.extraTurns);
        BaseData from, to, difference;
        to.skewX = to.skewY = c.skew;
        to.extraTurns = c.extraTurns;
        difference.subtract(&from, &to, c.limit);
        EXPECT_NEAR(difference.skewX, c.skewX, 1e-5f);
        EXPECT_NEAR(difference.skewY, c.skewY, 1e-5f);
    }
}

TEST(FrameDataCopy, KeepsOwnIndexAndTextsAndCopiesTheEasingParameters)
{
    FrameData source;
    source.frameID = 7;
    source.strEvent = "hit";
    source.x = 3;
    source.duration = 4;
    source.tweenEasing = -1;
    source.displayIndex = 2;
    source.isTween = false;
    source.blendFunc = {GL_ONE, GL_ONE};
    source.easingParamCount = 3;
    source.easingParams.reset(new float[3]{0.1f, 0.2f, 0.3f});

    FrameData target;
    target.frameID = 2;
    target.strEvent = "own";
    target.strMovement = "run";
    target.soundName = "s";
    target.soundEffectName = "e";
    // The target starts with a parameter array of another length, so the copy has to replace the
    // array as well as the count.
    target.easingParamCount = 1;
    target.easingParams.reset(new float[1]{9});

    target.copy(&source);
    EXPECT_EQ(target.frameID, 2);
    EXPECT_EQ(target.strEvent, "own");
    EXPECT_EQ(target.strMovement, "run");
    EXPECT_EQ(target.soundName, "s");
    EXPECT_EQ(target.soundEffectName, "e");
    EXPECT_FLOAT_EQ(target.x, 3);
    EXPECT_EQ(target.duration, 4);
    EXPECT_EQ(target.tweenEasing, -1);
    EXPECT_EQ(target.displayIndex, 2);
    EXPECT_FALSE(target.isTween);
    EXPECT_EQ(target.blendFunc, (engine::BlendFunc{GL_ONE, GL_ONE}));
    ASSERT_EQ(target.easingParamCount, 3);
    ASSERT_NE(target.easingParams, nullptr);
    // Each frame owns its array through a smart pointer. Sharing one array would free it twice.
    EXPECT_NE(target.easingParams.get(), source.easingParams.get());
    EXPECT_FLOAT_EQ(target.easingParams[2], 0.3f);

    // A source without parameters must clear the old ones, or the count and the array would no
    // longer agree.
    FrameData plain;
    target.copy(&plain);
    EXPECT_EQ(target.easingParamCount, 0);
    EXPECT_EQ(target.easingParams, nullptr);

    // The source is a plain base record, so the copy takes the base fields such as y and leaves
    // duration at 8.
    BaseData bare;
    bare.y = 5;
    target.duration = 8;
    target.copy(&bare);
    EXPECT_FLOAT_EQ(target.y, 5);
    EXPECT_EQ(target.duration, 8) << "a plain record carries no frame fields";
}

TEST(SpriteDisplayDataCopy, TakesTheSkinOnlyFromAnotherSpriteDisplay)
{
    ArmatureDisplayData armature;
    armature.displayName = "child";
    SpriteDisplayData sprite;
    sprite.skinData.x = 4;

    sprite.copy(&armature);
    EXPECT_EQ(sprite.displayName, "child");
    // The display type is copied like any other field, so a sprite record can carry the armature
    // type. An armature display has no skin to give, which is why the 4 stays.
    EXPECT_EQ(sprite.displayType, DISPLAY_ARMATURE);
    EXPECT_FLOAT_EQ(sprite.skinData.x, 4);

    SpriteDisplayData other;
    other.displayName = "arm.png";
    other.skinData.x = -2;
    other.skinData.scaleY = 3;
    sprite.copy(&other);
    EXPECT_EQ(sprite.displayType, DISPLAY_SPRITE);
    EXPECT_FLOAT_EQ(sprite.skinData.x, -2);
    EXPECT_FLOAT_EQ(sprite.skinData.scaleY, 3);
}

TEST(ArmatureRecordContainers, ANameAddedAgainReleasesTheOldRecord)
{
    auto* armature = new ArmatureData();
    auto* first = new BoneData();
    auto* second = new BoneData();
    first->name = second->name = "arm";
    armature->addBoneData(first);
    // One reference belongs to the test and one to the container.
    EXPECT_EQ(first->getReferenceCount(), 2u);
    armature->addBoneData(second);
    EXPECT_EQ(first->getReferenceCount(), 1u);
    EXPECT_EQ(armature->getBoneData("arm"), second);
    EXPECT_EQ(armature->getBoneData("leg"), nullptr);

    auto* animation = new AnimationData();
    auto* walk = new MovementData();
    auto* walkAgain = new MovementData();
    walk->name = walkAgain->name = "walk";
    animation->addMovement(walk);
    animation->addMovement(walkAgain);
    // The list of names grows with every add, even for a repeated name, while the lookup keeps
    // just the latest record.
    EXPECT_EQ(animation->movementNames, (std::vector<std::string>{"walk", "walk"}));
    EXPECT_EQ(animation->getMovement("walk"), walkAgain);
    EXPECT_EQ(walk->getReferenceCount(), 1u);

    // This was the last reference to the armature, so it is destroyed and gives back its hold on
    // the second bone.
    armature->release();
    EXPECT_EQ(second->getReferenceCount(), 1u);
    animation->release();
    // The casts give the braced list a single element type, which the loop needs in order to
    // deduce it.
    for (engine::Ref* record : {static_cast<engine::Ref*>(first), static_cast<engine::Ref*>(second),
                                static_cast<engine::Ref*>(walk), static_cast<engine::Ref*>(walkAgain)})
        record->release();
}
