/*
 * Drives the tutorial hand and arrow nodes through a real scene, stepping fixed 1/60 s frames and
 * reading back position, rotation, opacity and child state. The fixture builds its own sprite
 * sheet and string table in a temporary bundle, then opens a view and runs a scene holding one
 * parent node at (100, 100). Tests attach a pointer to that parent, tick once to start the action
 * clocks, then run a known number of seconds before checking. The engine singletons are shared by
 * the whole process, so setup starts from a new file utility and teardown dismantles the caches
 * and director.
 */
#include "Tutorial/TutorialArrow.h"
#include "UI/EntityBubble.h"
#include "UI/FingerPointer.h"

#include "Foundation/LocalisationManager.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "director/Director.h"
#include "platform/ENEAGLView.h"
#include "platform/FileUtilsApple.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"

#include "support/DirectorView.h"
#include "support/PngFile.h"
#include "support/RunningScene.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using engine::Vec2;

namespace {

const float kFrame = 1.0f / 60.0f;

// A sheet of a 40 x 60 white hand and a 20 x 30 green arrow, and a string table with "hold_t".
class PointerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Dropping the old instance first means the bundle path below is set on a new one, with
        // nothing left from an earlier test.
        engine::FileUtils::destroyInstance();
        engine::FileUtilsApple::getInstance()->setBundlePath(_bundle.path());
        _view = support::openDirectorView(256, 256);
        // A fatal failure here leaves SetUp early and skips the test body, but gtest still calls
        // TearDown, which is why the view is checked for null there.
        ASSERT_NE(_view, nullptr);
        // 64 x 64: a white 40 x 60 hand at the top left, a green 20 x 30 arrow at x 44.
        std::vector<std::uint8_t> pixels = testsupport::solidPixels(64, 64, 0, 0, 0, 0);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
            {
                // Four bytes per pixel, rows top down. Columns 40 to 43 match neither branch and
                // stay transparent, which keeps the two images apart.
                std::uint8_t* p = &pixels[static_cast<std::size_t>((y * 64 + x) * 4)];
                if (x < 40 && y < 60)
                    p[0] = p[1] = p[2] = p[3] = 255;
                else if (x >= 44 && y < 30)
                    p[1] = p[3] = 255;
            }
        ASSERT_TRUE(testsupport::writePngFile(_bundle.file("pointers.png"), 64, 64, pixels));
        // Each frame's source size equals its rectangle and its offset is zero, so nothing is
        // trimmed and anchor fractions apply directly to the 40 x 60 and 20 x 30 images.
        _bundle.write("pointers.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
<key>frames</key><dict>
<key>tutorial_hand.png</key><dict><key>frame</key><string>{{0,0},{40,60}}</string><key>offset</key><string>{0,0}</string>
<key>rotated</key><false/><key>sourceColorRect</key><string>{{0,0},{40,60}}</string><key>sourceSize</key><string>{40,60}</string></dict>
<key>tutorial_arrow.png</key><dict><key>frame</key><string>{{44,0},{20,30}}</string><key>offset</key><string>{0,0}</string>
<key>rotated</key><false/><key>sourceColorRect</key><string>{{0,0},{20,30}}</string><key>sourceSize</key><string>{20,30}</string></dict>
</dict>
<key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</key><string>pointers.png</string></dict>
</dict></plist>
)");
        std::string row = "hold_t";
        // Cells are separated by tabs. The loop gives 20 columns after the key, "Hold!" in the
        // even ones and an empty cell in the odd ones.
        for (int i = 0; i < 20; ++i)
            row += i % 2 == 0 ? "\tHold!" : "\t";
        _bundle.write("Config/stringdb.csv", "key\n" + row);
        // The sheet, its plist and the string table have to be on disk before this load and the
        // manager's creation.
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("pointers.plist");
        LocalisationManager::Create();
        _scene = support::runNewScene();
        _parent = engine::Node::create();
        // Away from the origin, so that world and local coordinates cannot be confused: a hand at
        // local (0, -15) has its fingertip at world (100, 85).
        _parent->setPosition(Vec2(100, 100));
        _scene->addChild(_parent);
    }

    void TearDown() override
    {
        LocalisationManager::Destroy();
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        engine::SpriteFrameCache::destroyInstance();
        engine::GLProgramStateCache::destroyInstance();
        engine::GLProgramCache::destroyInstance();
        if (engine::Director* director = engine::Director::getInstance())
            director->purgeDirector();
        // A second drain, for whatever was autoreleased while the caches and director were being
        // torn down.
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        engine::GL::invalidateStateCache();
        if (_view != nullptr)
            _view->release();
        engine::FileUtils::destroyInstance();
    }

    // An action's first frame only starts its clock.
    static void firstTick() { support::stepFrame(kFrame); }

    // Runs whole frames for `seconds`.
    static void run(float seconds)
    {
        // Rounded rather than truncated, because the float quotient can land just under a whole
        // number: 0.4 s must give 24 frames, not 23.
        const int frames = static_cast<int>(std::lround(seconds / kFrame));
        for (int i = 0; i < frames; ++i)
            support::stepFrame(kFrame);
    }

    // The hand's position is where its anchor lies, and the anchor is set on the fingertip, so
    // converting that position from the pointer's space gives the tip in world space.
    static Vec2 fingertip(const FingerPointer* pointer)
    {
        return pointer->convertToWorldSpace(pointer->getHand()->getPosition());
    }

    testsupport::TempDir _bundle;
    engine::ENEAGLView* _view = nullptr;
    engine::Scene* _scene = nullptr;
    engine::Node* _parent = nullptr;
};

void expectNear(const Vec2& actual, const Vec2& expected, float tolerance = 0.05f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

} // namespace

// The offset is 15 points long and turns with the hand: x = -15 sin(angle), y = -15 cos(angle).
// For -40 degrees that is (9.64, -11.49).
TEST(PressOffsetTest, PointsAlongTheAngle)
{
    const struct
    {
        float angle;
        Vec2 offset;
    } cases[] = {{0, {0, -15}},           {-40, {9.64f, -11.49f}},  {-10, {2.60f, -14.77f}},
                 {-50, {11.49f, -9.64f}}, {-100, {14.77f, 2.60f}},  {-130, {11.49f, 9.64f}},
                 {-140, {9.64f, 11.49f}}, {50, {-11.49f, -9.64f}}, {30, {-7.50f, -12.99f}}};
    for (const auto& c : cases)
    {
        const Vec2 offset = FingerPointer::PressOffset(c.angle);
        EXPECT_NEAR(offset.x, c.offset.x, 0.01f) << c.angle;
        EXPECT_NEAR(offset.y, c.offset.y, 0.01f) << c.angle;
    }
}

TEST_F(PointerTest, AnimationRunsOnlyWhileAttached)
{
    FingerPointer* pointer = FingerPointer::create(kFingerPointerTap, -40);
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(pointer->getHand()->getAnchorPoint(), Vec2(0.41f, 0.95f));
    EXPECT_FLOAT_EQ(pointer->getHand()->getRotation(), -40.0f);
    EXPECT_EQ(pointer->getHand()->getNumberOfRunningActions(), 0u);
    _parent->addChild(pointer);
    EXPECT_EQ(pointer->getHand()->getNumberOfRunningActions(), 1u);
    run(0.3f);
    // Removal drops the parent's reference, so the test holds its own until the pointer is
    // attached again.
    pointer->retain();
    pointer->removeFromParentAndCleanup(false);
    EXPECT_EQ(pointer->getHand()->getNumberOfRunningActions(), 0u);
    _parent->addChild(pointer);
    pointer->release();
    // The hand was 0.3 s into its press when detached. Attaching again puts it back at the
    // starting offset instead of resuming midway, and the next check shows that no second action
    // was stacked on the first.
    expectNear(pointer->getHand()->getPosition(), FingerPointer::PressOffset(-40));
    EXPECT_EQ(pointer->getHand()->getNumberOfRunningActions(), 1u);
}

TEST_F(PointerTest, TapPressesAndReleasesEveryPointEightSeconds)
{
    FingerPointer* pointer = FingerPointer::create(kFingerPointerTap, 0);
    _parent->addChild(pointer);
    firstTick();
    expectNear(fingertip(pointer), Vec2(100, 85));
    run(0.4f);
    expectNear(fingertip(pointer), Vec2(100, 100));
    EXPECT_NEAR(pointer->getHand()->getScale(), 0.95f, 1e-4f);
    run(0.4f);
    expectNear(fingertip(pointer), Vec2(100, 85));
    EXPECT_NEAR(pointer->getHand()->getScale(), 1.0f, 1e-4f);
    // A third 0.4 s reaches the pressed position again, which proves that the cycle repeats.
    run(0.4f);
    expectNear(fingertip(pointer), Vec2(100, 100));
}

TEST_F(PointerTest, TouchAndHoldShowsOneHoldBubble)
{
    FingerPointer* pointer = FingerPointer::create(kFingerPointerTouchAndHold, 0);
    _parent->addChild(pointer);
    firstTick();
    EntityBubble* bubble = pointer->getHoldBubble();
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->getParent(), pointer);
    EXPECT_EQ(bubble->getLocalZOrder(), 2);
    EXPECT_EQ(bubble->getPosition(), Vec2(10, -28));
    EXPECT_EQ(bubble->getText(), "Hold!");
    EXPECT_FALSE(bubble->isVisible());
    // 23 frames, one short of the 0.4 s press; the next two frames step past it and the bubble
    // must appear.
    run(0.4f - kFrame);
    EXPECT_FALSE(bubble->isVisible());
    run(2 * kFrame);
    EXPECT_TRUE(bubble->isVisible());
    // This rounds to 59 frames, 84 in total or 1.4 s, just after the bubble has gone at 1.27 + 0.1
    // = 1.37 s. The next 16 frames bring the total to 100, about 1.67 s, the end of the round.
    run(1.27f - 0.4f - kFrame + 0.1f + 2 * kFrame); // shrinking takes 0.1 s
    EXPECT_FALSE(bubble->isVisible());
    run(1.67f - 1.27f - 0.1f - 2 * kFrame);
    expectNear(fingertip(pointer), Vec2(100, 85));
    run(0.4f + 2 * kFrame);
    EXPECT_TRUE(bubble->isVisible()); // the next round

    pointer->retain();
    pointer->removeFromParentAndCleanup(false);
    _parent->addChild(pointer);
    pointer->release();
    // Counted among the children, since the getter alone would not reveal a duplicate left by
    // attaching twice.
    int bubbles = 0;
    for (engine::Node* child : pointer->getChildren())
        bubbles += dynamic_cast<EntityBubble*>(child) != nullptr ? 1 : 0;
    EXPECT_EQ(bubbles, 1);
    EXPECT_NE(pointer->getHoldBubble(), nullptr);
}

TEST_F(PointerTest, SwipeDragsLeftWhileTurning)
{
    FingerPointer* pointer = FingerPointer::create(kFingerPointerSwipe, -40);
    _parent->addChild(pointer);
    firstTick();
    engine::Sprite* hand = pointer->getHand();
    // The swipe begins 30 degrees on from the requested angle and turns back to it during the
    // drag: -10 to -40.
    EXPECT_FLOAT_EQ(hand->getRotation(), -10.0f);
    const Vec2 start = FingerPointer::PressOffset(-10) + Vec2(125, 0);
    expectNear(hand->getPosition(), start);
    run(1.0f);
    expectNear(hand->getPosition(), start + Vec2(-250, 0)); // pressed, then lifted by the same offset
    EXPECT_NEAR(hand->getRotation(), -40.0f, 0.01f);
    run(0.2f);
    EXPECT_EQ(hand->getOpacity(), 0);
    // One frame past the 1.2 s round, the hand is back at the start. With the 18 and 23 frames
    // that follow, the last check falls 42 frames, or 0.7 s, into the second round.
    run(kFrame);
    expectNear(hand->getPosition(), start);
    EXPECT_NEAR(hand->getRotation(), -10.0f, 0.01f);
    run(0.3f);
    EXPECT_EQ(hand->getOpacity(), 255);
    run(0.4f - kFrame);
    expectNear(hand->getPosition(), start - FingerPointer::PressOffset(-10), 0.1f); // the next press
}

TEST_F(PointerTest, OtherKindsStandStill)
{
    // Values outside the known kinds still yield a pointer with a hand, but attaching it starts no
    // action and leaves the hand at the origin.
    for (int kind : {3, -1})
    {
        FingerPointer* pointer = FingerPointer::create(kind, -40);
        _parent->addChild(pointer);
        EXPECT_EQ(pointer->getHand()->getNumberOfRunningActions(), 0u) << kind;
        EXPECT_EQ(pointer->getHand()->getPosition(), Vec2::ZERO) << kind;
    }
}

TEST_F(PointerTest, FadesActOnTheHand)
{
    FingerPointer* pointer = FingerPointer::create(kFingerPointerTap, 0);
    _parent->addChild(pointer);
    pointer->setOpacity(0);
    EXPECT_EQ(pointer->getHand()->getOpacity(), 0);
    pointer->FadeIn();
    firstTick();
    run(0.15f);
    // Halfway through the 0.3 s fade, 255 / 2 is about 128; the tolerance absorbs rounding.
    EXPECT_NEAR(pointer->getHand()->getOpacity(), 128, 3);
    run(0.15f);
    EXPECT_EQ(pointer->getHand()->getOpacity(), 255);
    pointer->FadeOut();
    firstTick();
    run(0.2f);
    EXPECT_EQ(pointer->getHand()->getOpacity(), 0);

    pointer->setOpacity(255);
    // The pointer removes itself from its parent when the fade ends, so this reference keeps it
    // valid for the checks below.
    pointer->retain();
    pointer->FadeOutAndRemove();
    firstTick();
    run(0.2f + kFrame);
    EXPECT_EQ(pointer->getParent(), nullptr);
    EXPECT_EQ(pointer->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(pointer->getHand()->getNumberOfRunningActions(), 0u);
    pointer->release();
}

TEST_F(PointerTest, CentresOnItsParentAndMirrors)
{
    FingerPointer* pointer = FingerPointer::create(kFingerPointerTap, 0);
    _parent->setContentSize(engine::Size(80, 40));
    _parent->addChild(pointer);
    pointer->setPositionToParentCenter();
    EXPECT_EQ(pointer->getPosition(), Vec2(40, 20));
    pointer->setHandFlippedX(true);
    EXPECT_TRUE(pointer->getHand()->isFlippedX());
    FingerPointer* loose = FingerPointer::create(kFingerPointerTap, 0);
    // The statement runs in a child process, so the assertion's abort does not end this test. The
    // pattern requires both the method name and the failed condition in the output.
    EXPECT_DEATH(loose->setPositionToParentCenter(), "setPositionToParentCenter.*_parent != nullptr");
}

TEST_F(PointerTest, ArrowBobsWithOneEasingOverTheCycle)
{
    TutorialArrow* arrow = TutorialArrow::create();
    ASSERT_NE(arrow->getArrow(), nullptr);
    _parent->addChild(arrow);
    firstTick();
    EXPECT_EQ(arrow->getArrow()->getAnchorPoint(), Vec2(0.5f, 0.0f));
    EXPECT_EQ(arrow->getArrow()->getPosition(), Vec2(0, 20));
    // Easing each half separately would put the arrow at 10 here, halfway through its first move,
    // so 14.14 tells the two apart.
    run(0.2f);
    // Sine in-out over the 0.8 s cycle at a quarter: 1 - (1 - cos(pi / 4)) / 2 of the way... the
    // first move (half the cycle) is at eased time 0.1464, which is 29.3 % of its 20 points.
    EXPECT_NEAR(arrow->getArrow()->getPositionY(), 14.14f, 0.05f);
    arrow->setOpacity(255);
    arrow->FadeIn();
    // FadeIn starts from zero even though the opacity was just set to 255.
    EXPECT_EQ(arrow->getArrow()->getDisplayedOpacity(), 0);
    firstTick();
    run(0.3f);
    EXPECT_EQ(arrow->getArrow()->getDisplayedOpacity(), 255);
    arrow->FadeOut();
    firstTick();
    run(0.2f);
    EXPECT_EQ(arrow->getArrow()->getDisplayedOpacity(), 0);
}

TEST_F(PointerTest, MissingFramesAreNoFailure)
{
    // Empties the frame cache filled in SetUp, so neither the hand nor the arrow frame can be
    // found by name.
    engine::SpriteFrameCache::destroyInstance();
    _bundle.write("error_texture.png", testsupport::readFile(KV2_SOURCE_DIR "/Resources/error_texture.png"));
    TutorialArrow* arrow = TutorialArrow::create();
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->getArrow(), nullptr);
    _parent->addChild(arrow);
    arrow->FadeIn();
    firstTick();
    run(0.3f);
    // With no sprite to show, the fade still runs on the arrow node itself and completes.
    EXPECT_EQ(arrow->getOpacity(), 255);
    FingerPointer* pointer = FingerPointer::create(kFingerPointerTap, 0);
    ASSERT_NE(pointer, nullptr);
    ASSERT_NE(pointer->getHand(), nullptr); // the error texture stands in
    _parent->addChild(pointer);
}

TEST_F(PointerTest, DrawsTheHandAtItsFingertip)
{
    FingerPointer* pointer = FingerPointer::create(kFingerPointerTap, 0);
    _parent->addChild(pointer);
    support::drawIntoView(_view, _scene);
    // Hand: 40 x 60 with its fingertip (0.41, 0.95) 15 points below (100, 100).
    const testsupport::Pixel inside = support::viewPixel(_view, 100, 60);
    const testsupport::Pixel outside = support::viewPixel(_view, 180, 180);
    EXPECT_GT(inside.r, 200);
    EXPECT_LT(outside.r + outside.g + outside.b, 30);
}
