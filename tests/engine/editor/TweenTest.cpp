/*
 * Checks what a bone's tween data and display become when a movement is played or sought. A test
 * adds key frames to the records, playWalk() builds the armature and starts the movement, and then
 * goToFrameAndPause() or step() moves time on. The records must be complete before playWalk(),
 * because the armature is built from them there.
 */
#include "ArmatureRecords.h"
#include "SheetStage.h"

#include "editor/Armature.h"
#include "editor/ArmatureAnimation.h"
#include "editor/Bone.h"
#include "editor/DisplayManager.h"
#include "editor/Tween.h"

#include <gtest/gtest.h>

#include <string>

using namespace editor;

namespace {

// One update of this length advances the movements here by one frame, so step(n) reads as n
// frames.
constexpr float FRAME = 1.0f / 60.0f;

class TweenTest : public SheetStage
{
protected:
    // Bone "b" showing an empty skin, so that display index 0 exists.
    MovementData* walk(int duration, int durationTo = 0)
    {
        _records.addBone("b", "", ".png");
        return _records.addMovement("walk", duration, durationTo);
    }

    FrameData* frame(MovementData* movement, int frameID, float x, int displayIndex = 0)
    {
        FrameData* data = _records.addFrame(movement, "b", frameID, x);
        data->displayIndex = displayIndex;
        return data;
    }

    Bone* playWalk()
    {
        _armature = _records.build();
        EXPECT_NE(_armature, nullptr);
        _armature->getAnimation()->play("walk");
        return _armature->getBone("b");
    }

    void step(int updates)
    {
        for (int i = 0; i < updates; ++i)
            _armature->update(FRAME);
    }

    // The test's own name goes into the record name, so tests do not share one set of armature
    // data.
    ArmatureRecords _records{"tween" + std::string(
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name())};
    Armature* _armature = nullptr;
};

TEST_F(TweenTest, PlayedTimeBetweenKeyFramesInterpolatesAndOnAKeyFrameHoldsIt)
{
    MovementData* movement = walk(21);
    frame(movement, 0, 0.0f);
    frame(movement, 10, 100.0f);
    frame(movement, 20, 40.0f);
    Bone* bone = playWalk();

    // Frame 5 is halfway from 0 to 100, giving 50; frame 15 is halfway from 100 to 40, giving 70.
    // The closing seek from 20 to 0 covers going backwards.
    const struct
    {
        int time;
        float x;
    } cases[] = {{5, 50.0f}, {10, 100.0f}, {15, 70.0f}, {20, 40.0f}, {0, 0.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.time);
        _armature->getAnimation()->goToFrameAndPause(c.time);
        EXPECT_FLOAT_EQ(bone->getTweenData()->x, c.x);
    }
}

// A hidden key frame has display index -1, and its x of 100 must not leak into the spans beside
// it. Frame 5 keeps the 0 of the visible key before it; frame 15 already has the 40 of the visible
// key after it, though the display stays hidden until that key.
TEST_F(TweenTest, SpanIntoOrOutOfAHiddenDisplayKeepsTheVisibleSide)
{
    MovementData* movement = walk(21);
    frame(movement, 0, 0.0f);
    frame(movement, 10, 100.0f, -1);
    frame(movement, 20, 40.0f);
    Bone* bone = playWalk();

    const struct
    {
        int time;
        float x;
        bool shown;
    } cases[] = {{5, 0.0f, true}, {15, 40.0f, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.time);
        _armature->getAnimation()->goToFrameAndPause(c.time);
        EXPECT_FLOAT_EQ(bone->getTweenData()->x, c.x);
        EXPECT_EQ(bone->getDisplayRenderNode() != nullptr, c.shown);
    }
}

TEST_F(TweenTest, KeyFrameWithHoldEasingIsNotInterpolated)
{
    // With easing 0, frame 5 of 10 gives 3 + (10 - 3) * 0.5 = 6.5. The hold easing keeps the 3 of
    // the first key.
    const struct
    {
        int easing;
        float x;
    } cases[] = {{0, 6.5f}, {Tween::NO_TWEEN_EASING, 3.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.easing);
        // Builds separate records for each case, named after the easing, because the easing is
        // part of the data the armature is built from.
        ArmatureRecords records("tweenHold" + std::to_string(c.easing));
        records.addBone("b", "", ".png");
        MovementData* movement = records.addMovement("walk", 11, 0);
        records.addFrame(movement, "b", 0, 3.0f)->tweenEasing = c.easing;
        records.addFrame(movement, "b", 10, 10.0f);
        Armature* armature = records.build();
        ASSERT_NE(armature, nullptr);
        armature->getAnimation()->play("walk");

        armature->getAnimation()->goToFrameAndPause(5);

        EXPECT_FLOAT_EQ(armature->getBone("b")->getTweenData()->x, c.x);
    }
}

TEST_F(TweenTest, DelayBlendsInTowardsItsPoseAndLaterLoopsFromTheStart)
{
    MovementData* movement = walk(21, 4);
    frame(movement, 0, 0.0f);
    frame(movement, 20, 20.0f);
    // A delay of 0.5 shifts the bone by half the movement, so the four-frame blend-in aims at x =
    // 0.5 * 20 = 10 and not at the first key's 0.
    _records.boneMovement(movement, "b")->delay = 0.5f;
    Bone* bone = playWalk();
    const FrameData* tweenData = bone->getTweenData();

    step(2);
    EXPECT_GT(tweenData->x, 0.0f);
    EXPECT_LT(tweenData->x, 10.0f);
    step(2); // end of the blend-in: the pose of half the movement
    EXPECT_FLOAT_EQ(tweenData->x, 10.0f);
    step(11); // past the end of the movement: back near its first frame
    // From 0.5 of the movement, 11 frames of 21 lead to 21.5 / 21, which wraps to 0.5 / 21. Times
    // the 20 units of travel this is about 0.476.
    EXPECT_NEAR(tweenData->x, 20.0f / 21.0f * 0.5f, 1e-4);
}

TEST_F(TweenTest, ColourIsInterpolatedAndTruncatedOntoTheDisplay)
{
    MovementData* movement = walk(11);
    // Both keys need isUseColorInfo for their alpha to count. Halfway from 255 to 0 is 127.5,
    // which is cut to 127.
    for (const auto& key : {std::pair<int, int>{0, 255}, std::pair<int, int>{10, 0}})
    {
        FrameData* data = frame(movement, key.first, 0.0f);
        data->a = key.second;
        data->isUseColorInfo = true;
    }
    Bone* bone = playWalk();

    _armature->getAnimation()->goToFrameAndPause(5);

    EXPECT_EQ(bone->getTweenData()->a, 127);
    ASSERT_NE(bone->getDisplayRenderNode(), nullptr);
    EXPECT_EQ(bone->getDisplayRenderNode()->getOpacity(), 127);
}

// Index 4 lies beyond the bone's display list and is treated like -1 instead of being an error.
// The display is already hidden right after play, and the later key with index 0 brings it back.
TEST_F(TweenTest, KeyFrameDisplayIndexBeyondTheListHidesTheDisplay)
{
    MovementData* movement = walk(11);
    frame(movement, 0, 0.0f, 4);
    frame(movement, 10, 10.0f, 0);
    Bone* bone = playWalk();

    EXPECT_EQ(bone->getDisplayRenderNode(), nullptr);
    EXPECT_EQ(bone->getDisplayManager()->getCurrentDisplayIndex(), -1);
    _armature->getAnimation()->goToFrameAndPause(10);
    EXPECT_NE(bone->getDisplayRenderNode(), nullptr);
}

} // namespace
