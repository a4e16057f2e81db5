/*
 * These tests drive the shared registry that maps names to armature, animation and texture
 * records, and that keeps for each config file a list of the names it brought in. Removing a file
 * works through that list, so the tests register records under invented paths, remove the paths
 * and look at which names and sprite frames survive. The registry is one instance for the whole
 * program, so each test uses names of its own and takes its records out again. Reference counts
 * show who still holds a record.
 */
#include "SheetStage.h"

#include "editor/ArmatureDataManager.h"
#include "editor/DataReaderHelper.h"
#include "scene/SpriteFrameCache.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace editor;

namespace {

// The caller owns the one reference that comes with new. The registry adds its own on top, so the
// caller must still release the record.
ArmatureData* armatureNamed(const std::string& name)
{
    auto* armature = new ArmatureData();
    armature->name = name;
    return armature;
}

const char* const ONE_ARMATURE_XML =
    R"(<skeleton><armatures><armature name="registryForgotten"/></armatures></skeleton>)";

} // namespace

TEST(ArmatureDataManager, NamesNeverAddedGiveNull)
{
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager, ArmatureDataManager::getInstance());
    EXPECT_EQ(manager->getArmatureData("registryNeverAdded"), nullptr);
    EXPECT_EQ(manager->getAnimationData("registryNeverAdded"), nullptr);
    EXPECT_EQ(manager->getTextureData("registryNeverAdded"), nullptr);
    // Nothing is expected afterwards: the test passes if removing an unknown name simply returns.
    manager->removeArmatureData("registryNeverAdded");
}

TEST(ArmatureDataManager, NameOfTwoFilesGoesWithWhicheverFileIsRemovedFirst)
{
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    ArmatureData* first = armatureNamed("registryShared");
    ArmatureData* second = armatureNamed("registryShared");
    manager->addArmatureData(first->name, first, "registry/first.xml");
    manager->addArmatureData(second->name, second, "registry/second.xml");
    // The count goes from 1 at creation to 2 while registered, and back to 1 when the second
    // record takes the name. What is left is the test's own reference.
    EXPECT_EQ(first->getReferenceCount(), 1u) << "replaced and released";
    EXPECT_EQ(manager->getArmatureData("registryShared"), second);

    auto* animation = new AnimationData();
    manager->addAnimationData("registrySharedMoves", animation, "registry/first.xml");

    // Removal goes by name and not by record. The list of first.xml still holds registryShared, so
    // the record that second.xml put there is dropped.
    manager->removeArmatureFileInfo("registry/first.xml");
    EXPECT_EQ(manager->getArmatureData("registryShared"), nullptr);
    EXPECT_EQ(manager->getAnimationData("registrySharedMoves"), nullptr);
    EXPECT_EQ(second->getReferenceCount(), 1u);
    // The list of second.xml isn't touched by the removal of first.xml, so it still names a record
    // that is no longer registered.
    EXPECT_EQ(manager->getConfigFileRecord("registry/second.xml")->armatures,
              std::vector<std::string>{"registryShared"});

    ArmatureData* other = armatureNamed("registryOther");
    manager->addArmatureData(other->name, other, "registry/other.xml");
    // The stale name in this list now matches nothing, and removal must cope with that without
    // disturbing records of other files.
    manager->removeArmatureFileInfo("registry/second.xml");
    EXPECT_EQ(manager->getArmatureData("registryOther"), other);
    EXPECT_EQ(manager->getConfigFileRecord("registry/second.xml")->armatures.size(), 0u);

    // With the last file gone the registry holds none of the four records, so each release below
    // gives up the final reference.
    manager->removeArmatureFileInfo("registry/other.xml");
    for (engine::Ref* record : {static_cast<engine::Ref*>(first), static_cast<engine::Ref*>(second),
                                static_cast<engine::Ref*>(other), static_cast<engine::Ref*>(animation)})
        record->release();
}

TEST(ArmatureDataManager, RemovingAPathWithoutRecordOnlyMakesTheReaderForgetIt)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("late.xml");
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    ArmatureData* bystander = armatureNamed("registryBystander");
    manager->addArmatureData(bystander->name, bystander, "");
    // The registry is now the sole owner. The pointer stays valid for the comparison below because
    // the record is registered until the last line.
    bystander->release();

    DataReaderHelper::getInstance()->loadFile(path); // missing: remembered all the same
    dir.write("late.xml", ONE_ARMATURE_XML);
    // The file exists by now, but its path was remembered on the first try, so the reader skips it
    // and the name stays unknown.
    DataReaderHelper::getInstance()->loadFile(path);
    EXPECT_EQ(manager->getArmatureData("registryForgotten"), nullptr);

    // No record was ever added under this path. The call still clears the reader's memory of it,
    // which lets the next load parse the file.
    manager->removeArmatureFileInfo(path);
    EXPECT_EQ(manager->getArmatureData("registryBystander"), bystander);
    DataReaderHelper::getInstance()->loadFile(path);
    EXPECT_NE(manager->getArmatureData("registryForgotten"), nullptr);

    // This time the load has registered a name under the path, so removal takes the armature out
    // as well.
    manager->removeArmatureFileInfo(path);
    EXPECT_EQ(manager->getArmatureData("registryForgotten"), nullptr);
    manager->removeArmatureData("registryBystander");
}

class ArmatureSheetTest : public SheetStage
{
};

TEST_F(ArmatureSheetTest, UnloadableImageRecordsThePlistButAddsNoFrames)
{
    writeSheet("broken", {"brokenFrame.png"});
    // Text in place of the image leaves a plist that can be read and a picture that can't be
    // decoded.
    _bundle.write("broken.png", "not an image");
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();

    manager->addSpriteFrameFromFile("broken.plist", "broken.png", "sheets/broken.json");

    EXPECT_EQ(manager->getConfigFileRecord("sheets/broken.json")->plistFiles,
              std::vector<std::string>{"broken.plist"});
    EXPECT_EQ(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("brokenFrame.png"), nullptr);
    manager->removeArmatureFileInfo("sheets/broken.json");
}

TEST_F(ArmatureSheetTest, RemovingAFileRemovesTheFramesOfItsSheets)
{
    writeSheet("knight", {"knightArm.png", "knightLeg.png"});
    writeSheet("keep", {"keepFrame.png"});
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    manager->addSpriteFrameFromFile("knight.plist", "knight.png", "sheets/knight.json");
    manager->addSpriteFrameFromFile("keep.plist", "keep.png", "sheets/keep.json");
    ASSERT_NE(frames->getSpriteFrameByName("knightArm.png"), nullptr);

    manager->removeArmatureFileInfo("sheets/knight.json");

    EXPECT_EQ(frames->getSpriteFrameByName("knightArm.png"), nullptr);
    EXPECT_EQ(frames->getSpriteFrameByName("knightLeg.png"), nullptr);
    // The kept frame belongs to another config file, so it shows that removal is limited to the
    // sheets listed for knight.json.
    EXPECT_NE(frames->getSpriteFrameByName("keepFrame.png"), nullptr);
    manager->removeArmatureFileInfo("sheets/keep.json");
}
