/*
 * These tests build armatures from registered records and follow them through creation, changes to
 * the bone tree, updates and drawing. Most skeletons come from ArmatureRecords, which registers
 * the data and then creates the armature by name. Tests that need visible bones first write a
 * small two-colour sheet, and the drawing tests read back pixels or blend functions from a
 * rendered view. Registered records outlive their test, so names are derived from the test that is
 * running.
 */
#include "ArmatureRecords.h"
#include "SheetStage.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "editor/Armature.h"
#include "editor/ArmatureAnimation.h"
#include "editor/ArmatureDataManager.h"
#include "editor/Bone.h"
#include "editor/DisplayManager.h"
#include "editor/Skin.h"
#include "editor/SpriteDisplayData.h"
#include "scene/SpriteFrameCache.h"
#include "support/DirectorView.h"

#include "support/PngFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

using namespace editor;

namespace {

// The time step for one update at 60 frames per second.
constexpr float FRAME = 1.0f / 60.0f;

class ArmatureTest : public SheetStage
{
protected:
    void SetUp() override
    {
        // Set ahead of the base SetUp, so the size is in place when that runs. The drawing tests
        // place their bones within these 64 pixels.
        _viewSizePixels = 64;
        SheetStage::SetUp();
    }

    std::string uniqueName(const std::string& suffix = "") const
    {
        // The test's name keeps records from different tests apart in the registry. The suffix
        // does the same for several armatures made within one test.
        return "armature" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
               suffix;
    }

    // A 16 x 8 image: frame "red.png" on the left, "blue.png" on the right.
    void writeColourSheet() const
    {
        std::string plist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                            "<key>frames</key><dict>";
        // The blue frame, for instance, gets the rectangle {{8,0},{8,8}}. Source size equals frame
        // size and the offset is zero, so a frame is drawn centred on its bone with nothing
        // trimmed.
        for (const auto& frame : {std::pair<const char*, int>{"red.png", 0}, {"blue.png", 8}})
            plist += std::string("<key>") + frame.first + "</key><dict><key>frame</key><string>{{" +
                     std::to_string(frame.second) + ",0},{8,8}}</string>"
                     "<key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
                     "<key>sourceColorRect</key><string>{{0,0},{8,8}}</string>"
                     "<key>sourceSize</key><string>{8,8}</string></dict>";
        plist += "</dict><key>metadata</key><dict><key>format</key><integer>2</integer></dict>"
                 "</dict></plist>\n";
        _bundle.write("colours.plist", plist);
        std::vector<std::uint8_t> pixels = testsupport::solidPixels(16, 8, 255, 0, 0);
        for (int y = 0; y < 8; ++y)
            for (int x = 8; x < 16; ++x)
            {
                // Four bytes make a pixel, red first and blue third. Pixel (8, 0) starts at byte
                // 32, so byte 32 loses its red and byte 34 gets full blue.
                pixels[static_cast<std::size_t>((y * 16 + x) * 4)] = 0;
                pixels[static_cast<std::size_t>((y * 16 + x) * 4 + 2)] = 255;
            }
        ASSERT_TRUE(testsupport::writePngFile(_bundle.file("colours.png"), 16, 8, pixels));
        // Both files have to be on disk before the cache loads the plist.
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("colours.plist");
    }
};

TEST_F(ArmatureTest, EmptyNameMakesANewArmatureWithEmptyRegisteredData)
{
    Armature* armature = Armature::create("");
    ASSERT_NE(armature, nullptr);

    EXPECT_EQ(armature->getName(), "new_armature");
    EXPECT_TRUE(armature->getBoneMap().empty());
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    EXPECT_EQ(manager->getArmatureData("new_armature"), armature->getArmatureData());
    EXPECT_EQ(manager->getAnimationData("new_armature"), armature->getAnimation()->getAnimationData());
    EXPECT_TRUE(armature->getArmatureData()->boneDataDic.empty());
    // The default armature is registered without a config file, so its name is listed under the
    // empty path.
    const std::vector<std::string>& registered = manager->getConfigFileRecord("")->armatures;
    EXPECT_NE(std::find(registered.begin(), registered.end(), "new_armature"), registered.end());

    Armature* second = Armature::create();
    ASSERT_NE(second, nullptr);
    // The second call gets the record already registered as new_armature. Replacing it would leave
    // the first armature with data that the registry no longer knows.
    EXPECT_EQ(second->getArmatureData(), armature->getArmatureData()) << "the first keeps live data";
}

TEST_F(ArmatureTest, InconsistentDataMakesNoArmature)
{
    struct Case
    {
        const char* what;
        void (*prepare)(ArmatureRecords&);
        // False leaves the armature data registered without any animation data beside it.
        bool registerAnimation;
    };
    // Each case breaks one thing that creation relies on. In the cycle, a hangs on c, c on b and b
    // on a, so no bone can be made before its parent, and creation has to give up instead of going
    // round without end.
    const Case cases[] = {
        {"no movement", [](ArmatureRecords& r) { r.addBone("b"); }, true},
        {"no animation data", [](ArmatureRecords& r) { r.addBone("b"); r.addMovement("idle", 10); }, false},
        {"unknown parent",
         [](ArmatureRecords& r) {
             r.addBone("b", "ghost");
             r.addMovement("idle", 10);
         },
         true},
        {"cycle of parents",
         [](ArmatureRecords& r) {
             r.addBone("a", "c");
             r.addBone("b", "a");
             r.addBone("c", "b");
             r.addMovement("idle", 10);
         },
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ArmatureRecords records(uniqueName(c.what));
        c.prepare(records);
        // The records are registered by hand because build() would add the animation data in every
        // case.
        ArmatureDataManager::getInstance()->addArmatureData(records.name(), records.armature());
        if (c.registerAnimation)
            ArmatureDataManager::getInstance()->addAnimationData(records.name(), records.animation());
        EXPECT_EQ(Armature::create(records.name()), nullptr);
    }
    EXPECT_EQ(Armature::create(uniqueName("never registered")), nullptr);
}

TEST_F(ArmatureTest, BonesShowingNothingWidenTheBoxWithTheOrigin)
{
    writeColourSheet();
    const struct
    {
        bool withEmptyBone;
        // The frame is 8 x 8 and centred at (20, 20), so it spans 16 to 24 on both axes. A bone
        // without a display contributes the origin, which stretches the box to 0 through 24.
        engine::Rect box;
    } cases[] = {{false, {16.0f, 16.0f, 8.0f, 8.0f}}, {true, {0.0f, 0.0f, 24.0f, 24.0f}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.withEmptyBone);
        ArmatureRecords records(uniqueName(std::to_string(c.withEmptyBone)));
        records.addBone("shown", "", "red.png");
        MovementData* idle = records.addMovement("idle", 10);
        // addFrame takes x alone, so y is set on the frame it returns.
        records.addFrame(idle, "shown", 0, 20.0f)->y = 20.0f;
        if (c.withEmptyBone)
            records.addBone("empty");
        Armature* armature = records.build();
        ASSERT_NE(armature, nullptr);

        const engine::Rect box = armature->getBoundingBox();

        EXPECT_TRUE(box.equals(c.box)) << box.origin.x << ", " << box.origin.y << ", "
                                       << box.size.width << " x " << box.size.height;
    }
}

TEST_F(ArmatureTest, TransformDirtinessFollowsTheNodeAndClearsOnUpdate)
{
    ArmatureRecords records(uniqueName());
    records.addBone("b");
    records.addMovement("idle", 10);
    Armature* armature = records.build();
    ASSERT_NE(armature, nullptr);
    // This and the update below settle the state left by creation, so that the later checks see
    // just the changes made here.
    armature->getNodeToParentTransform();
    armature->update(FRAME);
    EXPECT_FALSE(armature->isArmatureTransformDirty());

    armature->setAnchorPoint(armature->getAnchorPoint());
    armature->getNodeToParentTransform();
    EXPECT_FALSE(armature->isArmatureTransformDirty()) << "the same anchor point marks nothing";

    armature->setPosition(3.0f, 4.0f);
    // The transform is asked for before the flag is read, so the move has been worked into the
    // node's matrix by then.
    armature->getNodeToParentTransform();
    EXPECT_TRUE(armature->isArmatureTransformDirty());
    armature->update(FRAME);
    EXPECT_FALSE(armature->isArmatureTransformDirty());
}

TEST_F(ArmatureTest, BonesJoinTheirParentOrTheTopBones)
{
    ArmatureRecords records(uniqueName());
    records.addBone("parent");
    records.addBone("child", "parent");
    records.addMovement("idle", 10);
    Armature* armature = records.build();
    ASSERT_NE(armature, nullptr);
    Bone* parent = armature->getBone("parent");
    Bone* child = armature->getBone("child");
    ASSERT_EQ(child->getParentBone(), parent);
    EXPECT_FALSE(armature->getTopBones().contains(child));

    Bone* orphan = Bone::create("orphan");
    // An unknown parent name isn't an error: the bone becomes a top bone and a child node of the
    // armature.
    armature->addBone(orphan, "nobody");
    EXPECT_TRUE(armature->getTopBones().contains(orphan));
    EXPECT_EQ(orphan->getArmature(), armature);
    EXPECT_EQ(orphan->getParent(), armature);

    // An empty parent name detaches the bone without making it a top bone, so it is left outside
    // the tree.
    armature->changeBoneParent(child, "");
    EXPECT_EQ(child->getParentBone(), nullptr);
    EXPECT_FALSE(parent->getChildBones().contains(child));
    EXPECT_FALSE(armature->getTopBones().contains(child));
    // Updates walk down from the top bones. The flag set here would be cleared if the walk still
    // reached this bone.
    child->setTransformDirty(true);
    armature->update(FRAME);
    EXPECT_TRUE(child->isTransformDirty()) << "a bone outside the tree is not updated";

    // Moving under a parent must also take the bone off the top list, or it would be reached twice
    // in one update.
    armature->changeBoneParent(orphan, "parent");
    EXPECT_EQ(orphan->getParentBone(), parent);
    EXPECT_FALSE(armature->getTopBones().contains(orphan));
}

TEST_F(ArmatureTest, RemovedBoneIsNoLongerAnimated)
{
    ArmatureRecords records(uniqueName());
    records.addBone("b");
    records.addBone("other");
    MovementData* walk = records.addMovement("walk", 10);
    // Two key frames at different positions give both bones something to tween, so playing sets up
    // an animation for each of them.
    for (const char* bone : {"b", "other"})
    {
        records.addFrame(walk, bone, 0, 0.0f);
        records.addFrame(walk, bone, 9, 9.0f);
    }
    Armature* armature = records.build();
    ASSERT_NE(armature, nullptr);
    // The armature is autoreleased, and clearing the pool below would destroy it without this
    // extra reference.
    armature->retain();
    armature->getAnimation()->play("walk");

    armature->removeBone(armature->getBone("b"), true);
    // Clearing the pool drops what is left of the removed bone. If the animation still pointed to
    // it, the updates that follow would work on freed memory.
    engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear(); // the bone goes
    // Twenty updates outnumber the movement's 10 frames, so the run isn't confined to its first
    // key frame.
    for (int i = 0; i < 20; ++i)
        armature->update(FRAME);

    EXPECT_EQ(armature->getBone("b"), nullptr);
    // The bone named other is the one child left.
    EXPECT_EQ(armature->getChildrenCount(), 1u);
    armature->release();
}

TEST_F(ArmatureTest, BoneBlendFunctionReachesItsSkinOnlyWhenMarkedDirty)
{
    writeColourSheet();
    ArmatureRecords records(uniqueName());
    records.addBone("b", "", "red.png");
    MovementData* idle = records.addMovement("idle", 10);
    records.addFrame(idle, "b", 0, 32.0f)->y = 32.0f;
    Armature* armature = records.build();
    ASSERT_NE(armature, nullptr);
    Bone* bone = armature->getBone("b");
    auto* skin = static_cast<Skin*>(bone->getDisplayRenderNode());
    ASSERT_NE(skin, nullptr);
    // The skin gets a blend that differs from the bone's, which makes it visible whether drawing
    // pushes the bone's blend onto it.
    skin->setBlendFunc(engine::BlendFunc::DISABLE);

    // Setting the value the bone already has doesn't mark it dirty, so the skin's own blend
    // survives the draw.
    bone->setBlendFunc(bone->getBlendFunc());
    support::drawIntoView(_view, armature);
    EXPECT_EQ(skin->getBlendFunc(), engine::BlendFunc::DISABLE) << "an unchanged blend is not pushed";

    bone->setBlendFunc(engine::BlendFunc::ADDITIVE);
    support::drawIntoView(_view, armature);
    // Drawing pushes the blend but leaves the flag set.
    EXPECT_TRUE(bone->isBlendDirty());
    EXPECT_EQ(skin->getBlendFunc(), engine::BlendFunc::ADDITIVE);
}

TEST_F(ArmatureTest, BonesDrawTheirFramesWhereTheyStand)
{
    writeColourSheet();
    ArmatureRecords records(uniqueName());
    records.addBone("left", "", "red.png");
    records.addBone("right", "", "blue.png");
    MovementData* idle = records.addMovement("idle", 10);
    // The red frame covers x 12 to 20 and y 28 to 36 around its bone. The points (32, 32) and (16,
    // 44) sampled below therefore lie outside both frames.
    records.addFrame(idle, "left", 0, 16.0f)->y = 32.0f;
    records.addFrame(idle, "right", 0, 48.0f)->y = 32.0f;
    Armature* armature = records.build();
    ASSERT_NE(armature, nullptr);
    const testsupport::Pixel red{255, 0, 0, 255};
    const testsupport::Pixel blue{0, 0, 255, 255};
    const testsupport::Pixel black{0, 0, 0, 255};

    support::drawIntoView(_view, armature);
    EXPECT_EQ(support::viewPixel(_view, 16, 32), red);
    EXPECT_EQ(support::viewPixel(_view, 48, 32), blue);
    EXPECT_EQ(support::viewPixel(_view, 32, 32), black);
    EXPECT_EQ(support::viewPixel(_view, 16, 44), black);

    // Moved up by 12, the red frame covers y 40 to 48. Its new centre is at 44, and (16, 30),
    // which it covered before, turns black.
    armature->setPosition(0.0f, 12.0f);
    support::drawIntoView(_view, armature);
    EXPECT_EQ(support::viewPixel(_view, 16, 44), red) << "the armature's transform moves its bones";
    EXPECT_EQ(support::viewPixel(_view, 48, 44), blue);
    EXPECT_EQ(support::viewPixel(_view, 16, 30), black);
}

} // namespace
