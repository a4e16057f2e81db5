/*
 * Builds small armatures from records and checks what a bone makes of them: world placement, draw
 * order, display colour and parent links. Most transform tests write straight into the bone's
 * tween data, mark the transform dirty, call update(0) on the armature and then read the bone's
 * results. The held key frame test instead plays a movement and compares parent and child on each
 * step.
 */
#include "ArmatureRecords.h"
#include "SheetStage.h"

#include "editor/Armature.h"
#include "editor/ArmatureAnimation.h"
#include "editor/ArmatureTransformMath.h"
#include "editor/Bone.h"
#include "editor/Tween.h"

#include <gtest/gtest.h>

#include <string>

using namespace editor;

namespace {

constexpr float FRAME = 1.0f / 60.0f;

class BoneTest : public SheetStage
{
protected:
    // The running test's name goes into the armature name, so records of different tests stay
    // apart. The suffix does the same for several builds inside one test, as in the version loop
    // below.
    std::string uniqueName(const std::string& suffix = "") const
    {
        return "bone" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
               suffix;
    }
};

TEST_F(BoneTest, CombinedVersionAddsTheBoneDataToTheTweenValues)
{
    // With version 0.3 the bone data is added to the tween: x is 10 + 5 = 15, z order 2 + 3 = 5,
    // and scale (1.5 + 2 - 1) * 2 = 5. The 1 is taken off because a data scale of 1 means no
    // change. With 0.1 the tween values stand alone: 10, 2 and 1.5 * 2 = 3.
    const struct
    {
        float version;
        float worldX;
        float worldScaleX;
        int zOrder;
    } cases[] = {{0.3f, 15.0f, (1.5f + 2.0f - 1.0f) * 2.0f, 5}, {0.1f, 10.0f, 1.5f * 2.0f, 2}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.version);
        ArmatureRecords records(uniqueName(std::to_string(c.version)), c.version);
        BoneData* data = records.addBone("b");
        data->x = 5.0f;
        data->scaleX = 2.0f;
        data->zOrder = 3;
        records.addMovement("idle", 10);
        Armature* armature = records.build();
        ASSERT_NE(armature, nullptr);
        Bone* bone = armature->getBone("b");

        // The values are set by hand and no movement is played, so the expected numbers are exact.
        FrameData* tweenData = bone->getTweenData();
        tweenData->x = 10.0f;
        tweenData->scaleX = 1.5f;
        tweenData->zOrder = 2;
        bone->setScaleX(2.0f);
        bone->updateZOrder();
        // The tween data was changed through a pointer, which the bone cannot notice, so the flag
        // is what asks for a new transform. The update passes zero seconds and moves no animation
        // on.
        bone->setTransformDirty(true);
        armature->update(0.0f);

        EXPECT_FLOAT_EQ(bone->getWorldInfo()->x, c.worldX);
        EXPECT_FLOAT_EQ(bone->getWorldInfo()->scaleX, c.worldScaleX);
        // Element 12 is the x translation of the column-ordered matrix and must agree with the
        // world info.
        EXPECT_FLOAT_EQ(bone->getNodeToArmatureTransform().m[12], c.worldX);
        EXPECT_EQ(bone->getLocalZOrder(), c.zOrder);
    }
}

TEST_F(BoneTest, OnlyTheThreeDimensionalRotationEntersTheSkews)
{
    ArmatureRecords records(uniqueName());
    records.addBone("b");
    records.addMovement("idle", 10);
    Armature* armature = records.build();
    ASSERT_NE(armature, nullptr);
    Bone* bone = armature->getBone("b");
    const engine::Mat4 before = bone->getNodeToArmatureTransform();

    bone->setRotation(45.0f);
    // Marking the bone dirty makes the update recompute the matrix. Without it, an unchanged
    // matrix would only show that nothing had been worked out again.
    bone->setTransformDirty(true);
    armature->update(0.0f);
    const engine::Mat4 after = bone->getNodeToArmatureTransform();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(after.m[i], before.m[i]) << "element " << i;

    bone->setRotation3D(engine::Vec3(0.25f, 0.5f, 0.0f));
    bone->setTransformDirty(true);
    armature->update(0.0f);
    // The x angle goes into skewX as it is, and the y angle enters skewY with its sign turned: 0.5
    // becomes -0.5.
    EXPECT_FLOAT_EQ(bone->getWorldInfo()->skewX, 0.25f);
    EXPECT_FLOAT_EQ(bone->getWorldInfo()->skewY, -0.5f);
}

TEST_F(BoneTest, DisplayColourIsTheDisplayedColourTimesTheTweenColour)
{
    ArmatureRecords records(uniqueName());
    records.addBone("b", "", ".png");
    records.addMovement("idle", 10);
    Armature* armature = records.build();
    ASSERT_NE(armature, nullptr);
    Bone* bone = armature->getBone("b");
    // The colour is applied to the display's render node, so a display has to be chosen before
    // there is anything to read.
    bone->changeDisplayWithIndex(0, false);
    engine::Node* display = bone->getDisplayRenderNode();
    ASSERT_NE(display, nullptr);

    const struct
    {
        engine::Color3B armatureColor;
        std::uint8_t armatureOpacity;
        // Plain ints, so that a case can hold values outside 0 to 255. In the first case red is
        // 200 * 128 / 255 = 100.4, cut to 100, and blue is 50 * 3 / 255 = 0.6, cut to 0.
        int r, g, b, a; // tween
        engine::Color3B shown;
        std::uint8_t shownOpacity;
    } cases[] = {
        {{200, 100, 50}, 128, 128, 255, 3, 255, {100, 100, 0}, 128},
        // An overshooting curve is clamped, not wrapped round.
        {{255, 255, 255}, 255, 400, -20, 255, 300, {255, 0, 255}, 255},
    };
    for (const auto& c : cases)
    {
        // The armature's colour and opacity reach the bone as its displayed colour, the first
        // factor of the product; the tween colour is the second.
        armature->setColor(c.armatureColor);
        armature->setOpacity(c.armatureOpacity);
        FrameData* tweenData = bone->getTweenData();
        tweenData->r = c.r;
        tweenData->g = c.g;
        tweenData->b = c.b;
        tweenData->a = c.a;

        // Called directly, so the result does not depend on an armature update.
        bone->updateColor();

        EXPECT_EQ(display->getColor(), c.shown);
        EXPECT_EQ(display->getOpacity(), c.shownOpacity);
    }
}

TEST_F(BoneTest, ChildBoneAddedTwiceIsKeptOnce)
{
    Bone* parent = Bone::create("parent");
    Bone* child = Bone::create("child");

    parent->addChildBone(child);
    // The repeat must not make a second entry, and one removal must then leave the list empty and
    // the child's parent link cleared.
    parent->addChildBone(child);

    EXPECT_EQ(parent->getChildBones().size(), 1u);
    EXPECT_EQ(child->getParentBone(), parent);
    parent->removeChildBone(child, true);
    EXPECT_TRUE(parent->getChildBones().empty());
    EXPECT_EQ(child->getParentBone(), nullptr);
}

TEST_F(BoneTest, HeldKeyFrameUnderAnAnimatedParentKeepsItsPlaceOnTheParent)
{
    ArmatureRecords records(uniqueName(), 0.3f);
    records.addBone("parent");
    // The child's offset of 5 is in its bone data. Version 0.3 adds that to the tween x of 0,
    // which gives the constant gap checked below.
    records.addBone("child", "parent")->x = 5.0f;
    MovementData* walk = records.addMovement("walk", 101, 0);
    records.addFrame(walk, "parent", 0, 0.0f);
    records.addFrame(walk, "parent", 100, 100.0f);
    // The child has this single key frame and no easing, so its own values never change during the
    // walk. Its world position still has to be worked out again whenever the parent moves.
    records.addFrame(walk, "child", 0, 0.0f)->tweenEasing = Tween::NO_TWEEN_EASING;
    Armature* armature = records.build();
    ASSERT_NE(armature, nullptr);
    armature->getAnimation()->play("walk");
    const Bone* parent = armature->getBone("parent");
    const Bone* child = armature->getBone("child");

    for (int frame = 0; frame < 100; ++frame)
    {
        armature->update(FRAME);
        // Checked on every step, because a child that lags and catches up later would pass a check
        // at the end. ASSERT stops at the first bad frame.
        ASSERT_NEAR(child->getWorldInfo()->x - parent->getWorldInfo()->x, 5.0f, 1e-3) << "frame " << frame;
    }
    // Without this the loop would also pass if neither bone had moved at all.
    EXPECT_GT(parent->getWorldInfo()->x, 50.0f) << "the parent moved";
}

TEST_F(BoneTest, WorldTransformPlacesTheBoneInsideTheMovedArmature)
{
    ArmatureRecords records(uniqueName());
    records.addBone("b");
    records.addMovement("idle", 10);
    Armature* armature = records.build();
    ASSERT_NE(armature, nullptr);
    Bone* bone = armature->getBone("b");
    FrameData* tweenData = bone->getTweenData();
    tweenData->x = 10.0f;
    // Opposite skews turn both axes alike, which is a pure rotation.
    tweenData->skewX = 1.5707964f; // a quarter turn
    tweenData->skewY = -1.5707964f;
    bone->setTransformDirty(true);
    armature->update(0.0f);

    // The armature moves after the update, so the conversion has to use its present position and
    // not one kept from the update.
    armature->setPosition(100.0f, 0.0f);
    const engine::Vec2 origin = bone->convertToWorldSpace(engine::Vec2::ZERO);

    // The turn is about the bone's own origin and leaves that point in place: 100 + 10 = 110. If
    // the offset were turned too, the 10 would show up in y.
    EXPECT_NEAR(origin.x, 110.0f, 1e-4);
    EXPECT_NEAR(origin.y, 0.0f, 1e-4);
}

} // namespace
