/*
 * Reads component records into ComRender and checks which node each one yields, how that node is
 * set up, and how it joins and leaves the owner. The fixture writes a small set of images, sheets,
 * maps, particle lists, armatures and layouts, some of them broken, into the stage's bundle. A
 * test reads a record through readComponent and looks at getNode(), or attaches the component to
 * an owner and checks the children and the drawn pixels. A node is present only after a read that
 * succeeded or a call to setNode.
 */
#include "editor/ComRender.h"

#include "ComponentJson.h"
#include "SheetStage.h"
#include "actions/DelayTime.h"
#include "base/Log.h"
#include "director/Director.h"
#include "editor/Armature.h"
#include "editor/ArmatureAnimation.h"
#include "editor/ArmatureDataManager.h"
#include "platform/ENEAGLView.h"
#include "scene/Node.h"
#include "scene/ParticleSystemQuad.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "scene/TMXTiledMap.h"
#include "support/DirectorView.h"
#include "support/PngFile.h"
#include "support/RunningScene.h"
#include "textures/TextureCache.h"
#include "ui/Layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using editor::ComRender;

namespace {

// The log sink is a plain function and cannot carry state, so the lines collect in a global that
// TearDown empties.
std::vector<std::string> gLogLines;

void keepLogLine(const char* text)
{
    // Stores a copy of the text, so the line stays readable after the logging call has returned.
    gLogLines.emplace_back(text);
}

// Wraps the cast in a function, so that each row of the case table can name its expected class by
// a function pointer.
template <class T>
bool isA(engine::Node* node)
{
    return dynamic_cast<T*>(node) != nullptr;
}

// The armature has the same name as the file it is written to, hero.json, which is how the
// component finds it. "idle" comes first, so seeing "run" play shows that the selection was
// followed and not the order.
const char* const kArmatureFile = R"({
  "armature_data": [{"name": "hero", "bone_data": [{"name": "body"}]}],
  "animation_data": [{"name": "hero", "mov_data": [
    {"name": "idle", "dr": 10, "mov_bone_data": [{"name": "body", "frame_data": [{"dr": 10}]}]},
    {"name": "run", "dr": 10, "mov_bone_data": [{"name": "body", "frame_data": [{"dr": 10}]}]}]}]
})";

class ComRenderTest : public SheetStage
{
protected:
    void SetUp() override
    {
        // Set before the base SetUp, which brings up the stage's view. The pixel checks below rely
        // on a view 32 pixels wide and high.
        _viewSizePixels = 32;
        SheetStage::SetUp();
        ASSERT_TRUE(testsupport::writePngFile(_bundle.file("knight.png"), 8, 8,
                                              testsupport::solidPixels(8, 8, 255, 0, 0)));
        // The sheet's own texture name is a decoy: the component takes the image beside the list.
        writeSheet("sheet", {"hero.png"});
        // The generated list is read back, and its format entry is replaced by the same entry plus
        // a texture name. That entry has to be present: replace() throws if find() comes back with
        // nothing.
        std::string plist = testsupport::readFile(_bundle.file("sheet.plist"));
        const std::string format = "<key>format</key><integer>2</integer>";
        plist.replace(plist.find(format), format.size(),
                      format + "<key>textureFileName</key><string>elsewhere.png</string>");
        _bundle.write("sheet.plist", plist);

        // 32 by 32 pixels hold four 16-pixel tiles, enough for the gids 1 to 4 used in the map.
        ASSERT_TRUE(testsupport::writePngFile(_bundle.file("tiles.png"), 32, 32,
                                              testsupport::solidPixels(32, 32, 0, 0, 255)));
        _bundle.write("map.tmx", R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.0" orientation="orthogonal" width="2" height="2" tilewidth="16" tileheight="16">
 <tileset firstgid="1" name="t" tilewidth="16" tileheight="16"><image source="tiles.png"/></tileset>
 <layer name="ground" width="2" height="2"><data><tile gid="1"/><tile gid="2"/><tile gid="3"/><tile gid="4"/></data></layer>
</map>
)");
        // The source position (40, 30) is away from zero, so the origin test can tell whether the
        // component reset it.
        _bundle.write("fx.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>maxParticles</key><integer>5</integer>
<key>particleLifespan</key><real>1</real><key>sourcePositionx</key><real>40</real>
<key>sourcePositiony</key><real>30</real></dict></plist>
)");
        _bundle.write("hero.json", kArmatureFile);
        _bundle.write("broken.json", R"({"armature_data": [)");
        // Parses without error but defines no armature, unlike broken.json, which cannot be parsed
        // at all.
        _bundle.write("nameless.json", R"({"armature_data": []})");
        _bundle.write("panel.json", R"({"designWidth": 50, "designHeight": 40,
            "widgetTree": {"classname": "Panel", "options": {"width": 50, "height": 40}}})");
        // Has a design size but no widget tree, so there is no root to build.
        _bundle.write("notree.json", R"({"designWidth": 50, "designHeight": 40})");
    }
    void TearDown() override
    {
        // The sink is removed first, so that nothing logged during the rest of the teardown lands
        // in the list.
        engine::setLogSink(nullptr);
        gLogLines.clear();
        SheetStage::TearDown();
    }

    // extra is spliced in ahead of fileData as raw JSON, so a member passed here has to end with a
    // comma.
    static std::string object(const std::string& className, const std::string& fileData,
                              const std::string& extra = "")
    {
        return R"({"classname": ")" + className + R"(", )" + extra + R"("fileData": )" + fileData + "}";
    }
};

TEST_F(ComRenderTest, ClassResourceTypeAndPathPickTheNode)
{
    struct Case
    {
        const char* className;
        const char* fileData;
        bool (*kind)(engine::Node*); // null: the read fails
    };
    // With resource type 0 the path is the file itself. With type 1 it is the name of a frame
    // inside plistFile, and only sprites support that: the same type on a tiled map fails. Type 2,
    // a missing type, a missing path and an unknown class give no node.
    const Case cases[] = {
        {"ENSprite", R"({"path": "knight.png", "resourceType": 0})", isA<engine::Sprite>},
        {"ENSprite", R"({"path": "photo.jpg", "resourceType": 0})", nullptr},
        {"ENSprite", R"({"path": "absent.png", "resourceType": 0})", nullptr},
        {"ENSprite", R"({"plistFile": "sheet.plist", "path": "hero.png", "resourceType": 1})", isA<engine::Sprite>},
        {"ENSprite", R"({"plistFile": "sheet.xml", "path": "hero.png", "resourceType": 1})", nullptr},
        {"ENSprite", R"({"path": "hero.png", "resourceType": 1})", nullptr},
        {"ENTMXTiledMap", R"({"plistFile": "sheet.plist", "path": "map.tmx", "resourceType": 1})", nullptr},
        {"ENTMXTiledMap", R"({"path": "map.tmx", "resourceType": 0})", isA<engine::TMXTiledMap>},
        {"ENTMXTiledMap", R"({"path": "knight.png", "resourceType": 0})", nullptr},
        {"ENTMXTiledMap", R"({"path": "absent.tmx", "resourceType": 0})", nullptr},
        {"ENParticleSystemQuad", R"({"path": "fx.plist", "resourceType": 0})", isA<engine::ParticleSystemQuad>},
        {"ENParticleSystemQuad", R"({"path": "hero.json", "resourceType": 0})", nullptr},
        {"ENArmature", R"({"path": "hero.json", "resourceType": 0})", isA<editor::Armature>},
        {"GUIComponent", R"({"path": "panel.json", "resourceType": 0})", isA<engine::ui::Layout>},
        {"ENLabel", R"({"path": "knight.png", "resourceType": 0})", nullptr},
        {"ENSprite", R"({"path": "knight.png", "resourceType": 2})", nullptr},
        {"ENSprite", R"({"path": "knight.png"})", nullptr},
        {"ENSprite", R"({"resourceType": 0})", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.className) + " " + c.fileData);
        // A new component for every row, because a failed read keeps an earlier node and would
        // hide a missing one.
        ComRender* render = ComRender::create();
        // The read's result and the node have to agree: true with a node of the right class, false
        // with none.
        EXPECT_EQ(readComponent(render, object(c.className, c.fileData)), c.kind != nullptr);
        if (c.kind != nullptr)
            EXPECT_TRUE(c.kind(render->getNode()));
        else
            EXPECT_EQ(render->getNode(), nullptr);
    }
}

TEST_F(ComRenderTest, SheetSpriteLoadsTheImageBesideTheListAndShowsTheNamedFrame)
{
    ComRender* render = ComRender::create();
    ASSERT_TRUE(readComponent(render, object("ENSprite",
                                             R"({"plistFile": "sheet.plist", "path": "hero.png", "resourceType": 1})")));

    // The record names only the list, so finding the frame in the shared cache shows that reading
    // loaded it.
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("hero.png");
    ASSERT_NE(frame, nullptr);
    auto* sprite = static_cast<engine::Sprite*>(render->getNode());
    EXPECT_TRUE(sprite->isFrameDisplayed(frame));
    // The texture is the image with the list's own base name, sheet.png, and not the elsewhere.png
    // that the list names.
    EXPECT_EQ(sprite->getTexture(),
              engine::Director::getInstance()->getTextureCache()->getTextureForKey(_bundle.file("sheet.png")));
}

TEST_F(ComRenderTest, ParticleSystemIsPlacedAtTheOrigin)
{
    ComRender* render = ComRender::create();
    ASSERT_TRUE(readComponent(render, object("ENParticleSystemQuad", R"({"path": "fx.plist", "resourceType": 0})")));
    EXPECT_EQ(render->getNode()->getPosition(), engine::Vec2(0.0f, 0.0f)) << "not the list's source position";
}

TEST_F(ComRenderTest, ArmatureIsNamedByItsFileRegisteredAndPlaysTheSelectedMovement)
{
    ComRender* render = ComRender::create();
    ASSERT_TRUE(readComponent(render, object("ENArmature", R"({"path": "hero.json", "resourceType": 0})",
                                             R"("selectedactionname": "run", )")));
    auto* armature = static_cast<editor::Armature*>(render->getNode());
    // The record gives no armature name; "hero" is hero.json without its extension.
    EXPECT_EQ(armature->getName(), "hero");
    EXPECT_NE(editor::ArmatureDataManager::getInstance()->getArmatureData("hero"), nullptr) << "the file was read";
    EXPECT_NE(armature->getBone("body"), nullptr);
    // Reading the record already starts the movement; the component has not entered any owner.
    EXPECT_EQ(armature->getAnimation()->getCurrentMovementID(), "run");
    EXPECT_TRUE(armature->getAnimation()->isPlaying());

    ComRender* still = ComRender::create();
    ASSERT_TRUE(readComponent(still, object("ENArmature", R"({"path": "hero.json", "resourceType": 0})")));
    // Without a selected action the armature is built but no movement is started, not even the
    // first.
    EXPECT_EQ(static_cast<editor::Armature*>(still->getNode())->getAnimation()->getCurrentMovementID(), "");
}

TEST_F(ComRenderTest, ArmatureFilesThatDoNotParseOrNameNoArmatureFail)
{
    // Only the parse error's text is checked; the lines are cleared before the two other failures.
    engine::setLogSink(keepLogLine);
    ComRender* render = ComRender::create();
    EXPECT_FALSE(readComponent(render, object("ENArmature", R"({"path": "broken.json", "resourceType": 0})")));
    ASSERT_EQ(gLogLines.size(), 1u);
    EXPECT_EQ(gLogLines[0], "read json file[" + _bundle.file("broken.json") + "] error!\n\n");

    gLogLines.clear();
    EXPECT_FALSE(readComponent(render, object("ENArmature", R"({"path": "nameless.json", "resourceType": 0})")));
    EXPECT_FALSE(readComponent(render, object("ENArmature", R"({"path": "absent.json", "resourceType": 0})")));
    // The same component went through all three failures, and none of them left a node behind.
    EXPECT_EQ(render->getNode(), nullptr);
}

TEST_F(ComRenderTest, LayoutIsTheRootOfTheFileAndAFileWithoutOneKeepsTheEarlierNode)
{
    ComRender* render = ComRender::create();
    ASSERT_TRUE(readComponent(render, object("GUIComponent", R"({"path": "panel.json", "resourceType": 0})")));
    auto* layout = static_cast<engine::ui::Layout*>(render->getNode());
    // The size comes from the widget's options, width 50 and height 40.
    EXPECT_EQ(layout->getSize(), engine::Size(50.0f, 40.0f));

    EXPECT_FALSE(readComponent(render, object("GUIComponent", R"({"path": "notree.json", "resourceType": 0})")));
    EXPECT_EQ(render->getNode(), layout) << "a failed read changes nothing";
    // A fresh component shows the other half of the rule: with no earlier node to keep, the result
    // is null.
    ComRender* empty = ComRender::create();
    EXPECT_FALSE(readComponent(empty, object("GUIComponent", R"({"path": "notree.json", "resourceType": 0})")));
    EXPECT_EQ(empty->getNode(), nullptr);
}

TEST_F(ComRenderTest, LayoutOfTheCurrentGenerationIsDrawnUnderItsOwner)
{
    // This file has a version entry, which panel.json lacks. The layout is 16 by 16 in opaque
    // green, so that it shows up in the drawn view.
    _bundle.write("green.json", R"({"version": "1.0.0.0", "designWidth": 32, "designHeight": 32,
        "widgetTree": {"classname": "Layout", "options": {"width": 16, "height": 16, "colorType": 1,
            "bgColorR": 0, "bgColorG": 255, "bgColorB": 0, "bgColorOpacity": 255}}})");
    engine::Scene* scene = support::runNewScene();
    engine::Node* owner = engine::Node::create();
    // The layout starts at the owner's position and covers 16 to 32 on both axes. Pixel (24, 24)
    // is therefore in its middle and (8, 8) is outside.
    owner->setPosition(16.0f, 16.0f);
    scene->addChild(owner);
    ComRender* render = ComRender::create();
    ASSERT_TRUE(readComponent(render, object("GUIComponent", R"({"path": "green.json", "resourceType": 0})")));
    ASSERT_TRUE(owner->addComponent(render));

    support::drawIntoView(_view, scene);
    const testsupport::Pixel inside = support::viewPixel(_view, 24, 24);
    EXPECT_EQ(inside.g, 255);
    EXPECT_EQ(inside.r, 0);
    EXPECT_EQ(support::viewPixel(_view, 8, 8).g, 0) << "outside the layout";
}

TEST_F(ComRenderTest, NodeIsTheOwnersChildBetweenEnterAndExit)
{
    engine::Scene* scene = support::runNewScene();
    engine::Node* owner = engine::Node::create();
    owner->setPosition(4.0f, 4.0f);
    scene->addChild(owner);
    ComRender* render = ComRender::create();
    ASSERT_TRUE(readComponent(render, object("ENSprite", R"({"path": "knight.png", "resourceType": 0})")));
    engine::Node* sprite = render->getNode();
    // Set before attaching, to show that entering adds the node with its own z order and tag and
    // does not reset them.
    sprite->setLocalZOrder(3);
    sprite->setTag(7);
    sprite->setPosition(8.0f, 8.0f);

    ASSERT_TRUE(owner->addComponent(render)); // attaching enters it
    ASSERT_EQ(owner->getChildren().size(), 1u);
    EXPECT_EQ(owner->getChildByTag(7), sprite);
    EXPECT_EQ(sprite->getLocalZOrder(), 3);
    support::drawIntoView(_view, scene);
    // Owner at 4 plus sprite at 8 gives 12. The 8-pixel sprite is centred there and covers 8 to
    // 16, so (12, 12) is red and (2, 2) is background.
    const testsupport::Pixel shown = support::viewPixel(_view, 12, 12);
    EXPECT_EQ(shown.r, 255);
    EXPECT_EQ(shown.b, 0);
    EXPECT_EQ(support::viewPixel(_view, 2, 2).r, 0);

    // Five seconds cannot run out here, so a count of zero after the removal means that the action
    // was cleaned up and had not simply finished.
    sprite->runAction(engine::DelayTime::create(5.0f));
    // Removing the component makes it exit, which takes the sprite away from the owner.
    ASSERT_TRUE(owner->removeComponent(render->getName()));
    EXPECT_TRUE(owner->getChildren().empty());
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0) << "removed with clean-up";
    support::drawIntoView(_view, scene);
    EXPECT_EQ(support::viewPixel(_view, 12, 12).r, 0);
}

TEST_F(ComRenderTest, WithoutOwnerOrNodeEnterAndExitDoNothing)
{
    engine::Node* owner = engine::Node::create();
    ComRender* empty = ComRender::create();
    // Owner but no node: entering has nothing to add and onExit() nothing to remove.
    ASSERT_TRUE(owner->addComponent(empty));
    empty->onExit();
    EXPECT_TRUE(owner->getChildren().empty());

    ComRender* loose = ComRender::create();
    engine::Node* node = engine::Node::create();
    // Node but no owner, the opposite case: the node must stay without a parent.
    loose->setNode(node);
    loose->onEnter();
    loose->onExit();
    EXPECT_EQ(node->getParent(), nullptr);
}

TEST_F(ComRenderTest, SetNodeRetainsTheNewNodeAndReleasesTheOld)
{
    engine::Node* first = engine::Node::create();
    engine::Node* second = engine::Node::create();
    // The test's own references keep both nodes alive, so their counts can be read after the
    // component has let go.
    first->retain();
    second->retain();
    // Read and not assumed, because the autorelease pool still holds a reference of its own at
    // this point.
    const std::uint32_t base = first->getReferenceCount();

    ComRender* render = ComRender::create();
    render->retain();
    render->setNode(first);
    EXPECT_EQ(first->getReferenceCount(), base + 1);
    // Setting the node already held must leave the count level: one more retain would leak it, and
    // one more release could free it.
    render->setNode(first);
    EXPECT_EQ(first->getReferenceCount(), base + 1) << "the same node again";
    render->setNode(second);
    EXPECT_EQ(first->getReferenceCount(), base);
    EXPECT_EQ(second->getReferenceCount(), base + 1);
    // Takes away the pool's references to the nodes and to the component, so the release() below
    // is the component's last and destroys it.
    support::drainAutoreleasePool();
    render->release();
    // The second node went from 3 references (pool, test, component) to 2 at the drain and to 1
    // when the component was destroyed. The one left is the test's own.
    EXPECT_EQ(second->getReferenceCount(), 1u) << "the component let go when it went";
    first->release();
    second->release();
}

} // namespace
