/*
 * Builds armatures with a bone called "b" and checks what its DisplayManager shows. A test adds
 * display data to the bone's record, build() turns the records into an Armature, and
 * changeDisplayWithIndex then picks a slot, numbered in the order the displays were added. Until a
 * slot is picked nothing is shown, and transforms, colliders and particles only follow the bone
 * once the armature is updated. Records must therefore be complete before build(), and update()
 * must come before any check of a position.
 */
#include "ArmatureRecords.h"
#include "SheetStage.h"

#include "editor/Armature.h"
#include "editor/ArmatureDataManager.h"
#include "editor/ArmatureDisplayData.h"
#include "editor/Bone.h"
#include "editor/ColliderBody.h"
#include "editor/ColliderDetector.h"
#include "editor/DisplayManager.h"
#include "editor/ParticleDisplayData.h"
#include "editor/Skin.h"
#include "editor/SpriteDisplayData.h"
#include "data/FileUtils.h"
#include "scene/ParticleSystemQuad.h"
#include "scene/SpriteFrameCache.h"

#include <gtest/gtest.h>

#include <string>

using namespace editor;

namespace {

class DisplayManagerTest : public SheetStage
{
protected:
    void SetUp() override
    {
        SheetStage::SetUp();
        writeSheet("sheet", {"dmArm.png", "dmLimb.png", "dmPivot.png"});
        // The frames have to be cached before an armature is built, because sprite displays look
        // them up by name. A name outside the sheet, such as "dmAbsent.png", leaves its slot
        // empty.
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist");
    }

    // Registers a texture record under a name without extension, which is how a sprite display
    // looks it up. A contour is added only when points are given.
    static void addTextureData(const std::string& name, float pivotX, float pivotY,
                               std::vector<engine::Vec2> contour = {})
    {
        auto* texture = new TextureData();
        texture->name = name;
        texture->pivotX = pivotX;
        texture->pivotY = pivotY;
        if (!contour.empty())
        {
            auto* contourData = new ContourData();
            contourData->vertexList = std::move(contour);
            texture->addContourData(contourData);
            // The object starts with one reference from new. Releasing it after the hand-over
            // leaves the texture record as its owner; the same pattern is used for the record
            // itself below.
            contourData->release();
        }
        ArmatureDataManager::getInstance()->addTextureData(name, texture);
        texture->release();
    }

    // Takes over the caller's reference, so a display can be passed straight from new and must not
    // be released again by the test.
    static void addDisplay(BoneData* bone, DisplayData* display, const std::string& name)
    {
        display->displayName = name;
        bone->addDisplayData(display);
        display->release();
    }

    Armature* build()
    {
        // Supplies a movement for tests that do not care about animation; one added beforehand is
        // left alone.
        if (_records.animation()->movementNames.empty())
            _records.addMovement("idle", 10);
        Armature* armature = _records.build();
        // EXPECT is used because ASSERT can only appear in a function that returns void.
        EXPECT_NE(armature, nullptr);
        return armature;
    }

    // The registry outlives each test, so the running test's name is built into the record name to
    // keep tests apart.
    ArmatureRecords _records{"display" + std::string(
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name())};
};

TEST_F(DisplayManagerTest, SpriteDisplayNameLosesItsExtensionForFrameAndTextureData)
{
    addTextureData("dmPivot", 0.0f, 1.0f);
    // "dmPivot.jpg" is cut to "dmPivot", which finds the texture record, and ".png" is then added
    // to find the frame. A name that is nothing but an extension leaves nothing to look up: the
    // skin exists, but without a frame and with the default centre anchor.
    const struct
    {
        const char* name;
        const char* skinName;
        engine::Vec2 anchor;
        bool framed;
    } cases[] = {
        {"dmPivot.jpg", "dmPivot.png", {0.0f, 1.0f}, true},
        {"", "", {0.5f, 0.5f}, false},
        {".png", "", {0.5f, 0.5f}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case needs records of its own, since all three use the same test name as a base.
        ArmatureRecords records(_records.name() + c.name);
        BoneData* bone = records.addBone("b");
        addDisplay(bone, new SpriteDisplayData(), c.name);
        records.addMovement("idle", 10);
        Armature* armature = records.build();
        ASSERT_NE(armature, nullptr);

        auto* skin = dynamic_cast<Skin*>(
            armature->getBone("b")->getDisplayManager()->getDecorativeDisplayByIndex(0)->getDisplay());
        ASSERT_NE(skin, nullptr);
        EXPECT_EQ(skin->getDisplayName(), c.skinName);
        EXPECT_TRUE(skin->getAnchorPoint().equals(c.anchor));
        // A skin without a frame has a texture rectangle of zero width.
        EXPECT_EQ(skin->getTextureRect().size.width > 0.0f, c.framed);
    }
}

TEST_F(DisplayManagerTest, MissingFrameLeavesTheSlotEmptyAndShowingItHidesTheBone)
{
    addDisplay(_records.addBone("b"), new SpriteDisplayData(), "dmAbsent.png");
    Bone* bone = build()->getBone("b");

    bone->changeDisplayWithIndex(0, false);

    EXPECT_EQ(bone->getDisplayManager()->getDecorativeDisplayByIndex(0)->getDisplay(), nullptr);
    EXPECT_EQ(bone->getDisplayRenderNode(), nullptr);
    EXPECT_EQ(bone->getDisplayRenderNodeType(), DISPLAY_NONE);
}

TEST_F(DisplayManagerTest, CurrentIndexAgainOnlySetsTheForceFlag)
{
    addDisplay(_records.addBone("b"), new SpriteDisplayData(), "dmArm.png");
    DisplayManager* displays = build()->getBone("b")->getDisplayManager();
    displays->changeDisplayWithIndex(0, false);
    engine::Node* shown = displays->getDisplayRenderNode();
    // An unchanged count shows that the node was not taken out and added again.
    const unsigned int references = shown->getReferenceCount();

    displays->changeDisplayWithIndex(0, true);

    EXPECT_TRUE(displays->isForceChangeDisplay());
    EXPECT_EQ(displays->getDisplayRenderNode(), shown);
    EXPECT_EQ(shown->getReferenceCount(), references);
}

TEST_F(DisplayManagerTest, HidingWhileNothingIsShownIsForgotten)
{
    addDisplay(_records.addBone("b"), new SpriteDisplayData(), "dmArm.png");
    DisplayManager* displays = build()->getBone("b")->getDisplayManager();
    ASSERT_EQ(displays->getDisplayRenderNode(), nullptr);

    // With no node to act on, the request is dropped instead of being kept for the next display.
    displays->setVisible(false);
    displays->changeDisplayWithIndex(0, false);

    EXPECT_TRUE(displays->isVisible());
    EXPECT_TRUE(displays->getDisplayRenderNode()->isVisible());
}

TEST_F(DisplayManagerTest, OnlyASpriteDisplayWithATagZeroChildContainsAPoint)
{
    addDisplay(_records.addBone("b"), new SpriteDisplayData(), "dmArm.png");
    Armature* armature = build();
    Bone* bone = armature->getBone("b");
    DisplayManager* displays = bone->getDisplayManager();
    displays->changeDisplayWithIndex(0, false);
    // A step of zero time brings the transforms up to date without moving the animation on.
    armature->update(0.0f);
    const engine::Vec2 boneOrigin = engine::Vec2::ZERO; // the skin's centre

    EXPECT_FALSE(displays->containsPoint(boneOrigin)) << "no child of tag 0";

    // The 8 by 8 area reaches from -4 to 4 around the bone's origin, so -4 is just inside and 5 is
    // outside.
    engine::Node* hitArea = engine::Node::create();
    hitArea->setContentSize(engine::Size(8.0f, 8.0f));
    displays->getDisplayRenderNode()->addChild(hitArea, 0, 0);
    EXPECT_TRUE(displays->containsPoint(boneOrigin));
    EXPECT_TRUE(displays->containsPoint(-4.0f, -4.0f)) << "edges are inside";
    EXPECT_FALSE(displays->containsPoint(5.0f, 0.0f));

    displays->setVisible(false);
    // The hit area is still there, but a hidden display contains no point.
    EXPECT_FALSE(displays->containsPoint(boneOrigin));
}

TEST_F(DisplayManagerTest, SwitchingFromAnArmatureDisplayToASpriteClearsTheChildArmature)
{
    ArmatureRecords child(_records.name() + "Child");
    child.addBone("inner");
    child.addMovement("idle", 10);
    // The child's records are only registered, not built: the parent's bone creates that armature
    // from the name in its display data.
    child.registerRecords();
    BoneData* boneData = _records.addBone("b");
    addDisplay(boneData, new ArmatureDisplayData(), child.name());
    addDisplay(boneData, new SpriteDisplayData(), "dmArm.png");
    Bone* bone = build()->getBone("b");

    bone->changeDisplayWithIndex(0, false);
    Armature* shown = bone->getChildArmature();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getName(), child.name());
    EXPECT_EQ(shown->getParentBone(), bone);
    EXPECT_EQ(bone->getDisplayRenderNodeType(), DISPLAY_ARMATURE);

    bone->changeDisplayWithIndex(1, false);
    EXPECT_EQ(bone->getChildArmature(), nullptr);
    // The link is cleared on both sides. The old child can still be asked, because its slot stays
    // in the bone's list.
    EXPECT_EQ(shown->getParentBone(), nullptr);
    EXPECT_EQ(bone->getDisplayRenderNodeType(), DISPLAY_SPRITE);
}

TEST_F(DisplayManagerTest, SkinSkewsInRadiansBecomeRotationSkewsInDegrees)
{
    Skin* skin = Skin::create();
    BaseData data;
    data.skewX = 1.5707964f;
    data.skewY = 1.5707964f;
    data.x = 3.0f;

    skin->setSkinData(data);

    EXPECT_NEAR(skin->getRotationSkewX(), 90.0f, 1e-4);
    // Only the y skew changes sign: half of pi gives 90 degrees for x and -90 for y.
    EXPECT_NEAR(skin->getRotationSkewY(), -90.0f, 1e-4);
    EXPECT_FLOAT_EQ(skin->getPositionX(), 3.0f);
}

TEST_F(DisplayManagerTest, ColliderIsActiveWhileItsSlotIsCurrentAndFollowsTheBone)
{
    // The contour gives the first slot a collider with points at (0, 0) and (2, 0). With the bone
    // at (20, 10) they move to (20, 10) and (22, 10).
    addTextureData("dmLimb", 0.5f, 0.5f, {{0.0f, 0.0f}, {2.0f, 0.0f}});
    BoneData* boneData = _records.addBone("b");
    addDisplay(boneData, new SpriteDisplayData(), "dmLimb.png");
    addDisplay(boneData, new SpriteDisplayData(), "dmArm.png");
    Armature* armature = build();
    Bone* bone = armature->getBone("b");
    ColliderDetector* detector =
        bone->getDisplayManager()->getDecorativeDisplayByIndex(0)->getColliderDetector();
    ASSERT_NE(detector, nullptr);
    EXPECT_FALSE(detector->isActive());

    bone->changeDisplayWithIndex(0, false);
    EXPECT_TRUE(detector->isActive());
    EXPECT_EQ(bone->getColliderDetector(), detector);
    bone->setPosition(20.0f, 10.0f);
    bone->setTransformDirty(true);
    armature->update(0.0f);
    // A reference to the detector's own list, not a copy, so the last check sees whether the later
    // update changed it.
    const std::vector<engine::Vec2>& vertices = detector->getColliderBodyList().at(0)->getCalculatedVertexList();
    ASSERT_EQ(vertices.size(), 2u);
    EXPECT_TRUE(vertices[0].equals(engine::Vec2(20.0f, 10.0f))) << vertices[0].x << ", " << vertices[0].y;
    EXPECT_TRUE(vertices[1].equals(engine::Vec2(22.0f, 10.0f))) << vertices[1].x << ", " << vertices[1].y;

    bone->changeDisplayWithIndex(1, false);
    EXPECT_FALSE(detector->isActive());
    bone->setPosition(40.0f, 10.0f);
    bone->setTransformDirty(true);
    armature->update(0.0f);
    EXPECT_TRUE(vertices[0].equals(engine::Vec2(20.0f, 10.0f))) << "an inactive collider stays put";
}

TEST_F(DisplayManagerTest, ParticleDisplayFollowsTheBoneWithoutBeingAChild)
{
    const std::string path = _bundle.file("dmSparks.plist");
    ASSERT_TRUE(engine::FileUtils::getInstance()->writeToFile(
        engine::VariantMap{{"maxParticles", engine::Variant(5)}, {"textureFileName", engine::Variant("none.png")}},
        path));
    addDisplay(_records.addBone("b"), new ParticleDisplayData(), "dmSparks.plist");
    Armature* armature = build();
    Bone* bone = armature->getBone("b");

    bone->changeDisplayWithIndex(0, false);
    bone->setPosition(12.0f, 6.0f);
    bone->setTransformDirty(true);
    armature->update(0.0f);

    auto* system = dynamic_cast<engine::ParticleSystemQuad*>(bone->getDisplayRenderNode());
    ASSERT_NE(system, nullptr);
    // The particle system knows the armature as its parent but is missing from the armature's
    // child list, so its position has to be set by the armature's update.
    EXPECT_EQ(system->getParent(), armature);
    EXPECT_FALSE(armature->getChildren().contains(system));
    EXPECT_TRUE(system->getPosition().equals(engine::Vec2(12.0f, 6.0f)));
}

} // namespace
