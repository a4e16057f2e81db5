/*
 * Checks the node that draws buildings, castles, single images and animations: how a name or
 * entity selects what is built, where layers go, how they are coloured, animated and hit by a
 * touch. Tests register small solid frames, animations and XML descriptions with the village
 * fixture and then create nodes that refer to them by name. The later tests switch to the content
 * pack and check real buildings, partly by drawing them and reading pixels back. Message boxes,
 * the config and the dialog hooks are shared state, so steps that depend on them clear or reset
 * them.
 */
#include "Game/Village/VillageFixture.h"

#include "App/VillageMapWiring.h"
#include "UI/EntityGraphicalRepresentation.h"

#include "Config/CastleEntityDefinition.h"
#include "Config/ColorDefinition.h"
#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/PuzzleDefinition.h"
#include "Config/PuzzleGroup.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/SamAnimNode.h"
#include "UI/DialogNotification.h"

#include "director/Director.h"
#include "platform/MessageBox.h"
#include "renderer/Renderer.h"
#include "renderer/RenderTexture.h"
#include "textures/Image.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"

#include "support/ScriptedRand.h"

#include <string>
#include <vector>

using engine::Color3B;
using engine::Color4B;
using engine::Vec2;
using SamAnim::SamAnimNode;
using testsupport::SamWriter;

namespace {

// Wraps one layer with neutral scale and a centred anchor. The caller's attributes must not repeat
// these four, because XML does not allow an attribute twice on one element; a layer that needs its
// own values is written out in full.
std::string item(const std::string& attributes)
{
    return "<item " + attributes + " scaleX=\"1\" scaleY=\"1\" anchorX=\"0.5\" anchorY=\"0.5\"/>";
}

// Builds a whole building description around the given layers. The size string may carry further
// attributes of the object, such as its anchor.
std::string description(const std::string& size, const std::string& items)
{
    return "<object name=\"test\" " + size + "><items>" + items + "</items></object>";
}

// Sections "01", "02" and "03" of two frames each, at 10 frames a second: a section ends as it
// reaches its last frame, 0.1 s after it started.
SamWriter idleAnimation(bool withExtra)
{
    SamWriter writer;
    writer.frameRate(10).bounds(0, 0, 20, 20).image("part.png", 8, 8);
    // Frames count from 0, so "01" starts at frame 0, "02" at frame 2 and "03" at frame 4. The
    // drawn part is placed once, in the first frame.
    writer.frame().add(1, 0).moveTo(1, 4, 4).label("01");
    writer.frame();
    writer.frame().label("02");
    writer.frame();
    // Without this part the animation has no "03", which the idle test uses for a layer with
    // nothing extra to play.
    if (withExtra)
    {
        writer.frame().label("03");
        writer.frame();
    }
    return writer;
}

// The check is not free of effects: a node that was not a listener is one afterwards, so a second
// call for the same node would answer true.
bool isRegisteredForPuzzleChanges(EntityGraphicalRepresentation* node)
{
    // Adding again fails exactly when the node is already a listener.
    return !MRWEventManager::GetInstance()->AddListener(node, kMRWEventActivePuzzleInGroupChanged);
}

} // namespace

class EntityGraphicalRepresentationTest : public VillageFixture
{
protected:
    // Registers the two frames that the animations and descriptions below refer to by file name;
    // they differ in size so that a mix-up shows in the measurements.
    void SetUp() override
    {
        VillageFixture::SetUp();
        AddSolidFrame("part.png", 8, 8, Color4B(255, 255, 255, 255));
        AddSolidFrame("layer.png", 10, 10, Color4B(255, 255, 255, 255));
    }
};

// The ending of the name decides the kind, and a plain number is taken as an entity id.
TEST_F(EntityGraphicalRepresentationTest, KindsFromNames)
{
    AddAnimation("idle.sam", idleAnimation(true));
    AddDescription("hut", description("width=\"30\" height=\"40\" anchorY=\"0\"", item("image=\"layer.png\" puzzleGroupId=\"-1\"")));

    struct Case
    {
        std::string name;
        int kind;
        float width;
        std::size_t children;
    };
    const Case cases[] = {
        {"layer.png", EntityGraphicalRepresentation::kKindImage, 10, 1},
        {"idle.sam", EntityGraphicalRepresentation::kKindAnimation, 20, 1},
        {"hut.xml", EntityGraphicalRepresentation::kKindDescription, 30, 1},
    };
    // The width comes from a different source for each kind: 10 from the image's frame, 20 from
    // the animation's bounds and 30 from the description's attribute. The anchor is the bottom
    // centre for all three.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EntityGraphicalRepresentation* node = EntityGraphicalRepresentation::createWithName(c.name);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->GetGraphicKind(), c.kind);
        EXPECT_EQ(node->GetEntity(), nullptr);
        EXPECT_EQ(node->getAnchorPoint(), Vec2(0.5f, 0.0f));
        EXPECT_FLOAT_EQ(node->getContentSize().width, c.width);
        EXPECT_EQ(node->getChildrenCount(), c.children);
    }

    EntityGraphicalRepresentation* image = EntityGraphicalRepresentation::createWithName("layer.png");
    ASSERT_NE(image->GetImage(), nullptr);
    EXPECT_TRUE(image->GetImage()->isFrameDisplayed(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("layer.png")));
    // The centre of the 10 by 10 frame, so the image fills the node exactly.
    EXPECT_EQ(image->GetImage()->getPosition(), Vec2(5, 5));

    // The animation stands still on the first frame of "02".
    EntityGraphicalRepresentation* animated = EntityGraphicalRepresentation::createWithName("idle.sam");
    ASSERT_EQ(animated->GetAnimations().size(), 1u);
    EXPECT_EQ(animated->GetAnimations()[0]->GetCurrentSectionName(), "02");
    // Frame 2 is where "02" begins in the animation built above. Play state 2 is the same value
    // the layers have after StopAnimations.
    EXPECT_EQ(animated->GetAnimations()[0]->GetCurrentFrame(), 2);
    EXPECT_EQ(animated->GetAnimations()[0]->GetPlayState(), 2);

    // Ids build the entity itself; an id without one builds nothing.
    const Config* config = Config::GetInstance();
    EntityGraphicalRepresentation* townhall = EntityGraphicalRepresentation::createWithName("3");
    ASSERT_NE(townhall, nullptr);
    // Both sides have to be the same definition object, not merely an equal one.
    EXPECT_EQ(townhall->GetEntity(), config->GetEntityDefinition(3));
    EXPECT_EQ(townhall->GetGraphicKind(), EntityGraphicalRepresentation::kKindDescription);
    EXPECT_EQ(townhall->getAnchorPoint(), Vec2(0.5f, 0.0f));
    // The test's bundle holds none of the town hall's animations.
    engine::clearShownMessageBoxes();
    EXPECT_EQ(EntityGraphicalRepresentation::createWithName("2001")->GetGraphicKind(), EntityGraphicalRepresentation::kKindImage);
    // An unknown id, an empty name, an ending of no known kind and a negative number all give
    // null.
    for (const char* name : {"77777", "", "hut.gif", "-3"})
        EXPECT_EQ(EntityGraphicalRepresentation::createWithName(name), nullptr) << name;
    EXPECT_EQ(EntityGraphicalRepresentation::create(nullptr), nullptr);
    // The boxes were cleared just before, so this says that refusing a name is silent.
    EXPECT_TRUE(engine::getShownMessageBoxes().empty());
}

// A name with a known ending still gives a node when its content is missing, but an empty one, and
// the failure is reported in a message box.
TEST_F(EntityGraphicalRepresentationTest, MissingPartsLeaveAnEmptyNodeAndSaySo)
{
    EntityGraphicalRepresentation* node = EntityGraphicalRepresentation::createWithName("gone.xml");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getChildrenCount(), 0u);
    const std::vector<engine::MessageBoxRecord>& boxes = engine::getShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, "Building XML not found!");
    EXPECT_EQ(boxes[0].title, "XML for building 'gone.xml' not found or not parsed.");
    // Cleared so that the check after the next building sees only what that building reported.
    engine::clearShownMessageBoxes();

    // An animation that cannot be read is reported by its loader and left out of the building.
    AddDescription("smoky", description("width=\"20\" height=\"20\"",
                                        item("image=\"nothing.sam\" isAnim=\"1\" puzzleGroupId=\"-1\"")
                                            + item("image=\"layer.png\" puzzleGroupId=\"-1\"")));
    EntityGraphicalRepresentation* smoky = EntityGraphicalRepresentation::createWithName("smoky.xml");
    ASSERT_NE(smoky, nullptr);
    // One layer fails and the other is still built, so a single lost animation does not cost the
    // whole building.
    EXPECT_EQ(smoky->getChildrenCount(), 1u);
    EXPECT_TRUE(smoky->GetAnimations().empty());
    EXPECT_FALSE(engine::getShownMessageBoxes().empty());
    smoky->StartAnimations();
    // With no animation to play, starting must not mark the node as running.
    EXPECT_FALSE(smoky->AreAnimationsRunning());

    EntityGraphicalRepresentation* lostAnimation = EntityGraphicalRepresentation::createWithName("nothing.sam");
    ASSERT_NE(lostAnimation, nullptr);
    EXPECT_EQ(lostAnimation->getChildrenCount(), 0u);
}

TEST_F(EntityGraphicalRepresentationTest, ColoursOfConstructionAndOfEntities)
{
    Config* config = Config::GetInstance();
    ASSERT_NE(config->mpDefaultColor1, nullptr);
    ASSERT_NE(config->mpDefaultColor2, nullptr);
    ASSERT_NE(config->mpDefaultColor3, nullptr);
    EntityGraphicalRepresentation* named = EntityGraphicalRepresentation::createWithName("layer.png");
    // The defaults are crossed: the primary colour comes from the second entry and the secondary
    // from the first.
    EXPECT_EQ(named->GetPrimaryColor(), config->mpDefaultColor2->mColor);
    EXPECT_EQ(named->GetSecondaryColor(), config->mpDefaultColor1->mColor);

    const BaseEntity* townhall = config->GetEntityDefinition(3);
    EntityGraphicalRepresentation* building = EntityGraphicalRepresentation::create(townhall);
    EXPECT_EQ(building->GetPrimaryColor(), townhall->GetPrimaryColor());
    EXPECT_EQ(building->GetSecondaryColor(), townhall->GetSecondaryColor());

    const CastleEntityDefinition* castle = config->GetCastleEntityDefinition(1);
    ASSERT_NE(castle, nullptr);
    EntityGraphicalRepresentation* keep = EntityGraphicalRepresentation::create(castle);
    EXPECT_EQ(keep->GetPrimaryColor(), castle->GetPrimaryColor());
    // A castle brings its own primary colour, but its secondary one is the third default of the
    // config.
    EXPECT_EQ(keep->GetSecondaryColor(), config->mpDefaultColor3->mColor);

    // Without the table's defaults the fixed pair applies.
    config->mpDefaultColor1 = nullptr;
    // With both table colours gone, the node made next falls back to two fixed colours. Nodes
    // created earlier are not looked at again.
    config->mpDefaultColor2 = nullptr;
    EntityGraphicalRepresentation* plain = EntityGraphicalRepresentation::createWithName("layer.png");
    EXPECT_EQ(plain->GetPrimaryColor(), Color3B(169, 40, 8));
    EXPECT_EQ(plain->GetSecondaryColor(), Color3B(255, 213, 179));
}

// Goes from an empty description to one with four layers, then repaints that one. It fixes how the
// attributes turn into node properties and which layers count as painted.
TEST_F(EntityGraphicalRepresentationTest, DescriptionsPlaceTheirLayersAndListThePaintedOnes)
{
    AddDescription("empty", "<object name=\"empty\" width=\"100\" height=\"50\" anchorX=\"0.5\" anchorY=\"0.25\" "
                            "groundAnchor=\"0.7\"><items/></object>");
    EntityGraphicalRepresentation* empty = EntityGraphicalRepresentation::createWithName("empty.xml");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getChildrenCount(), 0u);
    EXPECT_FLOAT_EQ(empty->getContentSize().width, 100);
    EXPECT_FLOAT_EQ(empty->getContentSize().height, 50);
    // The anchorY of 0.25 in the description does not become the node's anchor, which stays at the
    // bottom centre; it enters only the depth offset.
    EXPECT_EQ(empty->getAnchorPoint(), Vec2(0.5f, 0.0f));
    // The ground anchor times the height, downwards: 0.7 x 50 = 35.
    EXPECT_EQ(empty->GetGroundOffset(), Vec2(0, -35));
    // (0.7 - 0.25) x 50 = 22.5, truncated.
    EXPECT_EQ(empty->GetDepthOffset(), 22);
    EXPECT_FALSE(empty->HasPrimaryColorParts());
    EXPECT_FALSE(empty->HasSecondaryColorParts());
    EXPECT_FALSE(isRegisteredForPuzzleChanges(empty));

    // Negative depth offsets truncate toward zero as well.
    AddDescription("sunk", "<object name=\"sunk\" width=\"10\" height=\"10\" anchorY=\"0.55\" groundAnchor=\"0\"><items/></object>");
    // (0 - 0.55) x 10 = -5.5, which gives -5; rounding down would give -6.
    EXPECT_EQ(EntityGraphicalRepresentation::createWithName("sunk.xml")->GetDepthOffset(), -5);

    // Pure green marks a layer for the primary colour and pure blue one for the secondary. The
    // third layer, with a blue of 1, is there to show that nearly green does not count, and the
    // fourth has no colour at all.
    AddDescription(
        "painted",
        description("width=\"60\" height=\"60\"",
                    "<item image=\"layer.png\" puzzleGroupId=\"-1\" x=\"12\" y=\"14\" anchorX=\"0.25\" anchorY=\"0.75\" "
                    "scaleX=\"2\" scaleY=\"0.5\" rotation=\"30\" depth=\"7\" r=\"0\" g=\"255\" b=\"0\" a=\"128\"/>"
                        + item("image=\"layer.png\" puzzleGroupId=\"-1\" depth=\"3\" r=\"0\" g=\"0\" b=\"255\" a=\"255\"")
                        + item("image=\"layer.png\" puzzleGroupId=\"-1\" depth=\"1\" r=\"0\" g=\"255\" b=\"1\" a=\"255\"")
                        + item("image=\"layer.png\" puzzleGroupId=\"-1\" depth=\"2\"")));
    EntityGraphicalRepresentation* painted = EntityGraphicalRepresentation::createWithName("painted.xml");
    ASSERT_NE(painted, nullptr);
    ASSERT_EQ(painted->getChildrenCount(), 4u);
    ASSERT_EQ(painted->GetPrimaryParts().size(), 1u);
    ASSERT_EQ(painted->GetSecondaryParts().size(), 1u);
    EXPECT_TRUE(painted->HasPrimaryColorParts());
    EXPECT_TRUE(painted->HasSecondaryColorParts());
    // A group id of -1 means no group, so there is nothing to listen for.
    EXPECT_FALSE(isRegisteredForPuzzleChanges(painted));

    engine::Node* roof = painted->GetPrimaryParts()[0];
    engine::Node* wall = painted->GetSecondaryParts()[0];
    EXPECT_EQ(roof->getPosition(), Vec2(12, 14));
    EXPECT_EQ(roof->getAnchorPoint(), Vec2(0.25f, 0.75f));
    EXPECT_FLOAT_EQ(roof->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(roof->getScaleY(), 0.5f);
    EXPECT_FLOAT_EQ(roof->getRotation(), 30.0f);
    // The depth attribute becomes the local z order, and alpha becomes the opacity.
    EXPECT_EQ(roof->getLocalZOrder(), 7);
    EXPECT_EQ(roof->getOpacity(), 128);
    // The green in the description is only a marker; on screen the layer carries the node's
    // primary colour.
    EXPECT_EQ(roof->getColor(), painted->GetPrimaryColor());
    EXPECT_EQ(wall->getColor(), painted->GetSecondaryColor());
    // Gathers the two layers on neither list, to prove that they stay white both now and after the
    // repaint.
    std::vector<engine::Node*> untinted;
    for (engine::Node* child : painted->getChildren())
        if (child != roof && child != wall)
            untinted.push_back(child);
    ASSERT_EQ(untinted.size(), 2u);
    for (engine::Node* child : untinted)
        EXPECT_EQ(child->getColor(), Color3B(255, 255, 255));

    // Repainting reaches the listed parts only.
    painted->SetPrimaryColor(Color3B(10, 20, 30));
    painted->SetSecondaryColor(Color3B(40, 50, 60));
    EXPECT_EQ(roof->getColor(), Color3B(10, 20, 30));
    EXPECT_EQ(wall->getColor(), Color3B(40, 50, 60));
    for (engine::Node* child : untinted)
        EXPECT_EQ(child->getColor(), Color3B(255, 255, 255));

    // The same colour again changes nothing, even where other code painted over it.
    roof->setColor(Color3B(1, 2, 3));
    wall->setColor(Color3B(4, 5, 6));
    painted->SetPrimaryColor(Color3B(10, 20, 30));
    painted->SetSecondaryColor(Color3B(40, 50, 60));
    // The setter compares with the colour the node remembers, not with what the parts show. Code
    // that tints a part directly is therefore not overruled by setting the same colour again.
    EXPECT_EQ(roof->getColor(), Color3B(1, 2, 3));
    EXPECT_EQ(wall->getColor(), Color3B(4, 5, 6));

    // A single image has no paint parts at all.
    EntityGraphicalRepresentation* image = EntityGraphicalRepresentation::createWithName("layer.png");
    EXPECT_FALSE(image->HasPrimaryColorParts());
    EXPECT_FALSE(image->HasSecondaryColorParts());
}

// Layers tied to a puzzle group show the active puzzle's small picture, and change with it without
// being rebuilt.
TEST_F(EntityGraphicalRepresentationTest, PuzzleGroupLayersFollowTheActivePiece)
{
    Config* config = Config::GetInstance();
    PuzzleGroup* group = config->GetPuzzleGroup(100);
    ASSERT_NE(group, nullptr);
    ASSERT_GE(group->msPuzzlesInThisGroup.size(), 2u);
    // Fixes a known starting piece, whichever one was active before.
    group->SetActivePuzzle(*group->msPuzzlesInThisGroup.begin());
    const PuzzleDefinition* active = config->GetActivePuzzleOfGroup(100);
    ASSERT_NE(active, nullptr);
    // Picks some other piece of the group; the size check above makes sure there is one.
    int otherId = -1;
    for (int id : group->msPuzzlesInThisGroup)
        if (id != active->miID)
            otherId = id;
    const PuzzleDefinition* other = config->GetPuzzleDefinition(otherId);
    ASSERT_NE(other, nullptr);
    const std::string activeFrame = active->GetSmallImageName();
    const std::string otherFrame = other->GetSmallImageName();
    EXPECT_NE(activeFrame.find("_small."), std::string::npos);
    // Both pictures get a frame of their own, so the counts below can tell which one a layer
    // displays.
    AddSolidFrame(activeFrame, 8, 8, Color4B(255, 0, 0, 255));
    AddSolidFrame(otherFrame, 8, 8, Color4B(0, 255, 0, 255));

    // Two layers of the group and one outside it: the last must keep its own image through the
    // change.
    AddDescription("stall", description("width=\"20\" height=\"20\"",
                                        item("image=\"layer.png\" puzzleGroupId=\"100\"")
                                            + item("image=\"layer.png\" puzzleGroupId=\"100\"")
                                            + item("image=\"layer.png\" puzzleGroupId=\"-1\"")));
    EntityGraphicalRepresentation* stall = EntityGraphicalRepresentation::createWithName("stall.xml");
    ASSERT_NE(stall, nullptr);
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    // Counts the layers that display the given frame. The cast relies on this building having
    // sprites only, with no animation among them.
    auto shows = [&](const std::string& frame) {
        int count = 0;
        for (engine::Node* child : stall->getChildren())
            if (static_cast<engine::Sprite*>(child)->isFrameDisplayed(frames->getSpriteFrameByName(frame)))
                ++count;
        return count;
    };
    EXPECT_EQ(shows(activeFrame), 2);
    EXPECT_EQ(shows("layer.png"), 1);

    // Nothing is called on the building here; being a listener is what makes its layers change.
    group->SetActivePuzzle(otherId);
    EXPECT_EQ(shows(otherFrame), 2);
    EXPECT_EQ(shows("layer.png"), 1);
    EXPECT_TRUE(isRegisteredForPuzzleChanges(stall));

    // A group without an active piece shows the layer's own image.
    AddDescription("odd", description("width=\"20\" height=\"20\"", item("image=\"layer.png\" puzzleGroupId=\"4242\"")));
    EntityGraphicalRepresentation* odd = EntityGraphicalRepresentation::createWithName("odd.xml");
    ASSERT_EQ(odd->getChildrenCount(), 1u);
    // The group id 4242 has no active piece, so the image named in the layer is kept.
    EXPECT_TRUE(static_cast<engine::Sprite*>(odd->getChildren().at(0))->isFrameDisplayed(frames->getSpriteFrameByName("layer.png")));
}

// Plays four layers side by side: "01" loops, and a layer with valid idle bounds and a "03"
// section plays that section after a drawn number of loops. The random numbers are scripted, so
// the whole sequence is known.
TEST_F(EntityGraphicalRepresentationTest, IdleLayersPlayTheirExtraAfterTheDrawnLoops)
{
    AddAnimation("idle.sam", idleAnimation(true));
    AddAnimation("plain.sam", idleAnimation(false));
    // Only the first layer can play an extra. The second and third have bounds of 0 and -1, and
    // the fourth has good bounds but no "03" section.
    AddDescription("mill", description("width=\"40\" height=\"40\"",
                                       item("image=\"idle.sam\" isAnim=\"1\" idleMin=\"2\" idleMax=\"4\"")
                                           + item("image=\"idle.sam\" isAnim=\"1\" idleMin=\"0\" idleMax=\"0\"")
                                           + item("image=\"idle.sam\" isAnim=\"1\" idleMin=\"-1\" idleMax=\"-1\"")
                                           + item("image=\"plain.sam\" isAnim=\"1\" idleMin=\"2\" idleMax=\"4\"")));
    // 2 + 1 % 3: three loops of "01" before the first extra, then 2 + 3 % 3.
    support::ScriptedRand rand({1, 3});
    EntityGraphicalRepresentation* mill = EntityGraphicalRepresentation::createWithName("mill.xml");
    ASSERT_NE(mill, nullptr);
    ASSERT_EQ(mill->GetAnimations().size(), 4u);
    // One of the two scripted numbers is used while building, which shows that the other three
    // layers draw none.
    EXPECT_EQ(rand.left(), 1u);
    for (SamAnimNode* animation : mill->GetAnimations())
    {
        EXPECT_EQ(animation->GetCurrentSectionName(), "02");
        EXPECT_EQ(animation->GetPlayState(), 2);
    }
    SamAnimNode* idle = mill->GetAnimations()[0];

    mill->StartAnimations();
    EXPECT_TRUE(mill->AreAnimationsRunning());
    for (SamAnimNode* animation : mill->GetAnimations())
        EXPECT_EQ(animation->GetCurrentSectionName(), "01");

    // One loop of "01" at a time.
    auto sections = [&](int loops) {
        std::vector<std::string> seen;
        for (int i = 0; i < loops; ++i)
        {
            // A step of 0.1 s is exactly the length of a two-frame section, so each round takes
            // every layer to the end of its section once.
            for (SamAnimNode* animation : mill->GetAnimations())
                animation->update(0.1f);
            seen.push_back(idle->GetCurrentSectionName());
        }
        return seen;
    };
    // The start already shows the first loop. Two ends lead to loops two and three, the third end
    // to "03", and the fourth back to "01".
    EXPECT_EQ(sections(4), (std::vector<std::string>{"01", "01", "03", "01"}));
    EXPECT_EQ(rand.left(), 0u);
    // The second draw gave 2 + 3 % 3 = 2. One loop is already under way, so one more "01" comes
    // before "03".
    EXPECT_EQ(sections(3), (std::vector<std::string>{"01", "03", "01"}));
    // The layers without an extra section loop "01" all along.
    for (std::size_t i = 1; i < 4; ++i)
        EXPECT_EQ(mill->GetAnimations()[i]->GetCurrentSectionName(), "01") << i;

    // Stopping pauses every layer; starting again resumes where "01" stood.
    mill->StopAnimations();
    EXPECT_FALSE(mill->AreAnimationsRunning());
    for (SamAnimNode* animation : mill->GetAnimations())
        EXPECT_EQ(animation->GetPlayState(), 2);
    SamAnimNode* looping = mill->GetAnimations()[1];
    // Time passing on a paused layer, to show below that starting again neither rewinds it nor
    // moves it on.
    looping->update(0.1f);
    const int frame = looping->GetCurrentFrame();
    mill->StartAnimations();
    EXPECT_EQ(looping->GetCurrentFrame(), frame);
    EXPECT_EQ(looping->GetPlayState(), 1);
    // A second start while running does nothing.
    mill->StartAnimations();
    EXPECT_EQ(looping->GetCurrentFrame(), frame);

    // A single image has nothing to start.
    EntityGraphicalRepresentation* image = EntityGraphicalRepresentation::createWithName("layer.png");
    image->StartAnimations();
    EXPECT_FALSE(image->AreAnimationsRunning());
}

// The span from -2147483647 to 2147483647 has 4294967295 values, more than a 32-bit int can hold,
// so the range must not be computed in plain int.
TEST_F(EntityGraphicalRepresentationTest, HugeIdleBoundsDoNotOverflow)
{
    AddAnimation("idle.sam", idleAnimation(true));
    AddDescription("odd", description("width=\"40\" height=\"40\"",
                                      item("image=\"idle.sam\" isAnim=\"1\" idleMin=\"-2147483647\" idleMax=\"2147483647\"")));
    EntityGraphicalRepresentation* odd = EntityGraphicalRepresentation::createWithName("odd.xml");
    ASSERT_NE(odd, nullptr);
    ASSERT_EQ(odd->GetAnimations().size(), 1u);
    odd->StartAnimations();
    // Thirty section ends, enough to go through the idle logic many times. There is no expectation
    // in the loop; the run has to get through it.
    for (int i = 0; i < 30; ++i)
        for (SamAnimNode* animation : odd->GetAnimations())
            animation->update(0.1f);
}

// A touch counts only where the building really draws something. The points are in the node's own
// coordinates, whatever its position.
TEST_F(EntityGraphicalRepresentationTest, HitTestAnswersForDrawnPixelsOnly)
{
    AddSolidFrame("clear.png", 10, 10, Color4B(0, 0, 0, 0));
    AddSolidFrame("white.png", 10, 10, Color4B(255, 255, 255, 255));
    AddSolidFrame("black.png", 10, 10, Color4B(0, 0, 0, 255));
    // Magenta is the odd one: an opaque pixel of exactly this colour is answered as not drawn,
    // because it is the background colour of the test picture.
    AddSolidFrame("magenta.png", 10, 10, Color4B(255, 0, 255, 255));
    std::string items;
    // The centres lie at x 5, 15, 25 and 35, so the tiles fill the lower half of a 40 by 20 node
    // without gaps.
    int x = 5;
    for (const char* frame : {"clear.png", "white.png", "black.png", "magenta.png"})
    {
        items += item("image=\"" + std::string(frame) + "\" puzzleGroupId=\"-1\" x=\"" + std::to_string(x) + "\" y=\"5\"");
        x += 10;
    }
    AddDescription("strip", description("width=\"40\" height=\"20\"", items));
    EntityGraphicalRepresentation* strip = EntityGraphicalRepresentation::createWithName("strip.xml");
    ASSERT_NE(strip, nullptr);
    // Away from the origin, so that an answer computed in the parent's coordinates would be wrong.
    strip->setPosition(120, 60);

    struct Case
    {
        Vec2 point;
        bool opaque;
    };
    // The edges matter here. 10.5 and 19.9 fall in the first and last column of the white tile,
    // while 40 and 20 equal the size and are already outside. A y of -0.5 must be refused, not cut
    // off to row 0.
    const Case cases[] = {
        {{5, 5}, false},   {{15, 5}, true},   {{25, 5}, true},   {{35, 5}, false}, {{10.5f, 0}, true},
        {{19.9f, 9.9f}, true}, {{15, 15}, false}, {{-1, 5}, false}, {{15, -0.5f}, false}, {{40, 5}, false},
        {{15, 20}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EntityGraphicalRepresentation::IsPointOnOpaquePixel(strip, c.point), c.opaque)
            << c.point.x << "," << c.point.y;
    // The node is put back where it stood.
    EXPECT_EQ(strip->getPosition(), Vec2(120, 60));
    // Both values matter to the caller, because a building is tested for touches while it stands
    // in the village.
    EXPECT_EQ(strip->getAnchorPoint(), Vec2(0.5f, 0.0f));

    // A hand-edited size beyond any texture is refused instead of drawn.
    AddDescription("vast", description("width=\"100000\" height=\"100000\"", items));
    EXPECT_FALSE(EntityGraphicalRepresentation::IsPointOnOpaquePixel(
        EntityGraphicalRepresentation::createWithName("vast.xml"), Vec2(15, 5)));

    // Null, and a node without any size, are answered with false rather than drawn.
    EXPECT_FALSE(EntityGraphicalRepresentation::IsPointOnOpaquePixel(nullptr, Vec2(0, 0)));
    EXPECT_FALSE(EntityGraphicalRepresentation::IsPointOnOpaquePixel(engine::Node::create(), Vec2(0, 0)));
}

// Builds each entity of the pack's table and the castles of land 1, and makes sure that none comes
// out empty or reports a missing part.
TEST_F(EntityGraphicalRepresentationTest, EveryEntityOfTheContentPackIsDrawn)
{
    UseContentPack();
    const Config* config = Config::GetInstance();
    std::vector<const BaseEntity*> entities;
    for (const auto& entry : config->GetEntityDefinitions())
        entities.push_back(entry.second.get());
    // Castles are kept in a list of their own by land, so they have to be added to the entities by
    // hand.
    const std::vector<CastleEntityDefinition*>* castles = config->GetCastleEntitiesOfLand(1);
    ASSERT_NE(castles, nullptr);
    entities.insert(entities.end(), castles->begin(), castles->end());
    for (const BaseEntity* entity : entities)
    {
        SCOPED_TRACE(entity->msGraphicName);
        EntityGraphicalRepresentation* node = config->CreateEntityGraphicalRepresentation(entity, true);
        ASSERT_NE(node, nullptr);
        EXPECT_GT(node->getChildrenCount(), 0u);
        EXPECT_GT(node->getContentSize().width, 0.0f);
        // Created with true, the node starts at once, so it must be running exactly if it has any
        // animation.
        EXPECT_EQ(node->AreAnimationsRunning(), !node->GetAnimations().empty());
        // Every layer is a frame of the pack, not the placeholder of a missing one.
        for (engine::Node* child : node->getChildren())
        {
            // A placeholder is recognised by the sprite having children. Layers that are not
            // sprites pass.
            const auto* sprite = dynamic_cast<engine::Sprite*>(child);
            EXPECT_TRUE(sprite == nullptr || sprite->getChildrenCount() == 0u) << "placeholder layer";
        }
    }
    EXPECT_TRUE(engine::getShownMessageBoxes().empty());
}

// The hit test draws the touched pixel alone; it must answer as the whole picture, drawn once
// and read back, answers, over the pack's buildings with their layers, offsets and animations.
TEST_F(EntityGraphicalRepresentationTest, TheHitTestAnswersAsTheWholeDrawnPictureDoes)
{
    UseContentPack();
    const Config* config = Config::GetInstance();
    int compared = 0;
    int opaque = 0;
    for (const auto& entry : config->GetEntityDefinitions())
    {
        // Stops after 768 points, which is twelve entities with 64 points each, to limit the
        // drawing.
        if (compared >= 12 * 64)
            break;
        SCOPED_TRACE(entry.second->msGraphicName);
        EntityGraphicalRepresentation* node = config->CreateEntityGraphicalRepresentation(entry.second.get(), false);
        ASSERT_NE(node, nullptr);
        // Holds the node through the drawing below; the matching release is at the end of the
        // loop.
        node->retain();
        node->setPosition(Vec2(37, 21));
        const int width = static_cast<int>(node->getContentSize().width);
        const int height = static_cast<int>(node->getContentSize().height);
        ASSERT_GT(width, 0);
        ASSERT_GT(height, 0);
        // The whole picture, as a magenta-cleared target of the node's size holds it.
        engine::RenderTexture* whole = engine::RenderTexture::create(width, height);
        ASSERT_NE(whole, nullptr);
        const Vec2 anchor = node->getAnchorPoint();
        // With position and anchor at zero, the lower left corner of the node falls on the corner
        // of the texture, so node points and pixels match.
        node->setPosition(Vec2::ZERO);
        node->setAnchorPoint(Vec2::ZERO);
        engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
        whole->beginWithClear(1.0f, 0.0f, 1.0f, 1.0f);
        // Visiting only queues the draw commands. They reach the texture in the render call after
        // end, which has to come before the image is read.
        node->visit(renderer, engine::Mat4::IDENTITY, true);
        whole->end();
        renderer->render();
        // Put back before the hit test, which should run on a node standing where a building
        // would.
        node->setAnchorPoint(anchor);
        node->setPosition(Vec2(37, 21));
        engine::Image* image = whole->newImage(true);
        ASSERT_NE(image, nullptr);
        for (int i = 0; i < 64; ++i)
        {
            // A spread of points, a fraction into their pixels.
            const Vec2 point(static_cast<float>((i * 37) % width) + 0.25f, static_cast<float>((i * 53) % height) + 0.75f);
            // The image rows run from the top while y runs from the bottom. In a picture 80 high,
            // y 79.75 is row 0 and y 0.75 is row 79.
            const int row = height - 1 - static_cast<int>(point.y);
            // Four bytes per pixel, rows packed one after the other.
            const unsigned char* pixel =
                image->getData() + (static_cast<std::size_t>(image->getWidth()) * row + static_cast<int>(point.x)) * 4;
            // Anything but the exact clear colour counts as drawn, the same rule the magenta tile
            // showed for the hit test.
            const bool drawn = !(pixel[0] == 255 && pixel[1] == 0 && pixel[2] == 255);
            EXPECT_EQ(EntityGraphicalRepresentation::IsPointOnOpaquePixel(node, point), drawn) << point.x << "," << point.y;
            opaque += drawn ? 1 : 0;
            ++compared;
        }
        // The image from newImage belongs to the caller and is released here for each entity.
        image->release();
        EXPECT_EQ(node->getPosition(), Vec2(37, 21));
        node->release();
    }
    // More than one entity's worth of points, so the comparison does not rest on a single
    // building.
    EXPECT_GT(compared, 64);
    // Both answers were put to the test.
    EXPECT_GT(opaque, 0);
    // At least one point must be empty and, by the check before, at least one drawn; an answer
    // that is always the same could not pass.
    EXPECT_LT(opaque, compared);
}

// The paint popup's wall page needs a building of the pack with both parts, and each part must
// show the colour chosen for it where the player sees it: the roof and the wall beside the door.
TEST_F(EntityGraphicalRepresentationTest, ATwoColourBuildingOfThePackDrawsEachPartInItsColour)
{
    UseContentPack();
    const Config* config = Config::GetInstance();
    const BaseEntity* cottage = config->GetEntityDefinition(118);
    ASSERT_NE(cottage, nullptr);
    EntityGraphicalRepresentation* node = config->CreateEntityGraphicalRepresentation(cottage, false);
    ASSERT_NE(node, nullptr);
    // Both part lists must have entries, otherwise the colour checks below would read pixels that
    // no setter changes.
    ASSERT_TRUE(node->HasPrimaryColorParts());
    ASSERT_TRUE(node->HasSecondaryColorParts());
    const engine::Size size = node->getContentSize();
    // With the anchor in the corner, the position is the lower left of the building, and half of
    // the remaining space on each side centres it in the drawn square.
    node->setAnchorPoint(Vec2(0, 0));
    node->setPosition(Vec2((SIZE - size.width) / 2, (SIZE - size.height) / 2));
    // Turns fractions of the building's size into a world point, then draws and reads that pixel.
    // Each call draws again, so it sees the colours set last.
    const auto read = [&](float fromLeft, float fromBottom) {
        const Vec2 at = node->convertToWorldSpace(Vec2(fromLeft * size.width, fromBottom * size.height));
        return DrawAndRead(node, static_cast<int>(at.x), static_cast<int>(at.y));
    };
    struct Case
    {
        Color3B roof, wall;
    };
    // Two different pairs are drawn, so a pixel that keeps one fixed colour cannot pass both
    // rounds.
    for (const Case& c : {Case{Color3B(200, 30, 30), Color3B(30, 60, 200)}, Case{Color3B(30, 160, 40), Color3B(220, 200, 40)}})
    {
        node->SetPrimaryColor(c.roof);
        node->SetSecondaryColor(c.wall);
        // The roof's middle above the sign, and the wall left of the door below the window.
        const testsupport::Pixel roof = read(0.5f, 0.7f);
        const testsupport::Pixel wall = read(0.21f, 0.2f);
        for (const auto& [pixel, colour] : {std::pair{roof, c.roof}, std::pair{wall, c.wall}})
        {
            SCOPED_TRACE(testing::Message() << "drawn " << int(pixel.r) << "," << int(pixel.g) << "," << int(pixel.b));
            // The tolerance of 40 leaves room for shading but not for swapped parts: in the first
            // pair, roof and wall differ by 170 in red.
            EXPECT_NEAR(pixel.r, colour.r, 40);
            EXPECT_NEAR(pixel.g, colour.g, 40);
            EXPECT_NEAR(pixel.b, colour.b, 40);
        }
    }
}

// Connecting the village map has to add the entity graphics to the dialog banners and leave alone
// the hooks that were already set.
TEST_F(EntityGraphicalRepresentationTest, DialogBannersShowTheEntityGraphicsOnceWired)
{
    DialogNotificationHooks before;
    // Stands for a hook that other code installed earlier; it is only checked for being present,
    // not called by the test itself.
    before.findSpeakerGraphic = [](std::int32_t, std::string& name) {
        name = "someone";
        return true;
    };
    DialogNotification::SetHooks(before);
    VillageMapWiring::Connect();
    EXPECT_TRUE(DialogNotification::GetHooks().findSpeakerGraphic) << "the other hooks stay";

    // The graphic is given by name, with a scale of 2, and both have to be found again on the node
    // in the banner.
    engine::Node* contents = DialogNotification::CreateDialogContents("line", "layer.png", 1, 2.0f, 200);
    ASSERT_NE(contents, nullptr);
    EntityGraphicalRepresentation* shown = nullptr;
    for (engine::Node* child : contents->getChildren())
        if (auto* graphic = dynamic_cast<EntityGraphicalRepresentation*>(child))
            shown = graphic;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetGraphicKind(), EntityGraphicalRepresentation::kKindImage);
    EXPECT_FLOAT_EQ(shown->getScale(), 2.0f);
    // The hooks are static and would outlive this test, so they are set back to empty.
    DialogNotification::SetHooks({});
}
