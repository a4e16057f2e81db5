/*
 * Checks how XML descriptions of puzzle pieces, buildings and castles become layered records, and
 * what is refused. A piece's description is loaded along with the tables, from a file named after
 * its image, whereas the building tests write a file into the bundle and then call
 * LoadBuildingXML. Results are read back through the Config getters, with message boxes and a
 * captured log as further evidence. The last test calls the static attribute readers directly,
 * whose zero for an absent value explains several of the layer defaults.
 */
#include "PuzzleTableFixture.h"

#include "Config/Config.h"
#include "Config/PuzzleDefinition.h"

#include "base/Log.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A piece whose image "a.b.png" is described by "Puzzles_xml/a.xml".
std::string describedRow(int id, const std::string& image = "a.b.png")
{
    // The image name is cut at its first dot, not its last, which is why the default has two dots.
    return puzzleRow(id, 100, {{5, image}, {42, "1"}});
}

} // namespace

TEST_F(PuzzleTableTest, DescriptionLayersAndTheirDefaults)
{
    // The layers differ in which attributes they leave out, so that each default shows up in one
    // of them. The note element is there to be ignored.
    Config* config = load({describedRow(269)}, {{"Puzzles_xml/a.xml", R"(<?xml version="1.0"?>
<object name="wild" width="80" height="60" anchorX="0.5" anchorY="0.25" groundAnchor="0.1">
  <items>
    <note image="ignored.png"/>
    <item image="idle.png" idleMin="2" idleMax="4" puzzleGroupId="-1" isAnim="true" scaleX="1" scaleY="2"/>
    <item image="plain.png" x="3" y="abc" depth="2" rotation="45" anchorX="0.5" anchorY="1" width="9" height="8"/>
    <layer image="clear.png" r="0" g="255" b="0" puzzleGroupId="-1"/>
  </items>
</object>)"}});
    const ObjectDescription* description = config->GetPuzzleXmlDescription(269);
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(description->miPuzzleId, 269);
    EXPECT_EQ(description->msName, "wild");
    EXPECT_FLOAT_EQ(description->mSize.width, 80);
    EXPECT_FLOAT_EQ(description->mSize.height, 60);
    EXPECT_FLOAT_EQ(description->mAnchor.x, 0.5f);
    EXPECT_FLOAT_EQ(description->mAnchor.y, 0.25f);
    EXPECT_FLOAT_EQ(description->mfGroundAnchor, 0.1f);
    // Both item and layer elements count as layers, in document order, so the four children give
    // three entries.
    ASSERT_EQ(description->mvItems.size(), 3u);

    const ObjectDescriptionItem& idle = description->mvItems[0];
    EXPECT_EQ(idle.msImage, "idle.png");
    EXPECT_TRUE(idle.mbAnimated);
    EXPECT_EQ(idle.miIdleMin, 2);
    EXPECT_EQ(idle.miIdleMax, 4);
    EXPECT_EQ(idle.miPuzzleGroupId, -1);
    EXPECT_FLOAT_EQ(idle.mfScaleY, 2);
    EXPECT_EQ(idle.mColor.a, 255); // no "r": opaque white
    EXPECT_EQ(idle.mColor.r, 255);

    const ObjectDescriptionItem& plain = description->mvItems[1];
    // Absent idle bounds read -1, unlike the other absent numbers of this layer, which read 0.
    EXPECT_EQ(plain.miIdleMin, -1);
    EXPECT_EQ(plain.miIdleMax, -1);
    EXPECT_EQ(plain.miPuzzleGroupId, 0); // absent reads 0, which shows a group
    EXPECT_FLOAT_EQ(plain.mfScaleX, 0);  // absent scales read 0 too
    EXPECT_FLOAT_EQ(plain.mPosition.x, 3);
    // "abc" is not a number and reads 0, just like an absent attribute, without refusing the
    // layer.
    EXPECT_FLOAT_EQ(plain.mPosition.y, 0);
    EXPECT_EQ(plain.miDepth, 2);
    EXPECT_FLOAT_EQ(plain.mfRotation, 45);
    EXPECT_FLOAT_EQ(plain.mAnchor.y, 1);
    EXPECT_FLOAT_EQ(plain.mSize.width, 9);
    EXPECT_FALSE(plain.mbAnimated);

    const ObjectDescriptionItem& keyed = description->mvItems[2];
    EXPECT_EQ(keyed.msImage, "clear.png");
    EXPECT_EQ(keyed.mColor.g, 255);
    EXPECT_EQ(keyed.mColor.a, 0); // "r" without "a"
    // One layer whose group is not -1 is enough. Here that is the second one, whose group was left
    // out and so reads 0.
    EXPECT_TRUE(description->mbHasGroupLayers);
}

TEST_F(PuzzleTableTest, OnlyAnExplicitMinusOneMarksPlainLayers)
{
    // The three pieces have a file whose one layer is plain, a file without an items element, and
    // no file at all. The last gives a null description but no message, since a piece may lack
    // one.
    Config* config = load({describedRow(1), describedRow(2, "noitems.png"), describedRow(3, "missing.png")},
                          {{"Puzzles_xml/a.xml", R"(<object name="p"><items><item image="x.png" puzzleGroupId="-1"/></items></object>)"},
                           {"Puzzles_xml/noitems.xml", R"(<object name="n"/>)"}});
    ASSERT_NE(config->GetPuzzleXmlDescription(1), nullptr);
    EXPECT_FALSE(config->GetPuzzleXmlDescription(1)->mbHasGroupLayers);
    ASSERT_NE(config->GetPuzzleXmlDescription(2), nullptr);
    EXPECT_TRUE(config->GetPuzzleXmlDescription(2)->mvItems.empty());
    EXPECT_EQ(config->GetPuzzleXmlDescription(3), nullptr);
    EXPECT_TRUE(engine::getShownMessageBoxes().empty());
}

TEST_F(PuzzleTableTest, DescriptionsWithoutNameOrImageAreRefused)
{
    // One bad layer refuses the whole description: in noimage.xml the first item is complete and
    // the second has no image, and still nothing is kept.
    Config* config = load({describedRow(1, "noname.png"), describedRow(2, "noimage.png"), describedRow(3, "noobject.png"),
                           describedRow(4, "broken.png")},
                          {{"Puzzles_xml/noname.xml", R"(<object><items><item image="x.png"/></items></object>)"},
                           {"Puzzles_xml/noimage.xml", R"(<object name="n"><items><item image="x.png"/><item/></items></object>)"},
                           {"Puzzles_xml/noobject.xml", R"(<thing name="n"/>)"},
                           {"Puzzles_xml/broken.xml", R"(<object name="n"><items>)"}});
    for (int id = 1; id <= 4; ++id)
        EXPECT_EQ(config->GetPuzzleXmlDescription(id), nullptr) << id;
    const auto& shown = engine::getShownMessageBoxes();
    // Just the two missing attributes are reported. A wrong root element and XML that does not
    // parse end in null without a message box.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[0].message.find("Puzzles_xml/noname.xml: an element lacks the attribute \"name\""), std::string::npos);
    EXPECT_NE(shown[1].message.find("\"image\""), std::string::npos);
}

TEST_F(PuzzleTableTest, IdleMaximumBelowMinimumIsRaisedToTheMinimumWithALogLine)
{
    // The sink lambda captures nothing, and a static vector can be used without a capture. Being
    // static, it outlives the test, so it is cleared first in case the test runs again in the same
    // process.
    static std::vector<std::string> lines;
    lines.clear();
    engine::setLogSink([](const char* text) { lines.emplace_back(text); });
    Config* config = load({describedRow(1)}, {{"Puzzles_xml/a.xml", R"(<object name="p"><items>
        <item image="x.png" idleMin="3" idleMax="2"/><item image="y.png" idleMin="2" idleMax="5"/></items></object>)"}});
    // A minimum without a maximum reads the maximum as 0.
    mBundle.write("Buildings_xml/hut.xml", R"(<object name="h"><items><item image="x.png" idleMin="1"/></items></object>)");
    config->LoadBuildingXML("hut", false);
    // Removes the sink before the checks, so lines logged later no longer reach the vector.
    engine::setLogSink(nullptr);

    const ObjectDescription* piece = config->GetPuzzleXmlDescription(1);
    ASSERT_NE(piece, nullptr);
    ASSERT_EQ(piece->mvItems.size(), 2u);
    // The minimum stands and the maximum gives way: 3 to 2 becomes 3 to 3. For the building, 1 to
    // 0 becomes 1 to 1.
    EXPECT_EQ(piece->mvItems[0].miIdleMin, 3);
    EXPECT_EQ(piece->mvItems[0].miIdleMax, 3);
    EXPECT_EQ(piece->mvItems[1].miIdleMax, 5); // a proper range is kept
    const ObjectDescription* building = config->GetBuildingObjectDescription("hut");
    ASSERT_NE(building, nullptr);
    ASSERT_EQ(building->mvItems.size(), 1u);
    EXPECT_EQ(building->mvItems[0].miIdleMax, 1);

    const auto logged = [](const std::string& text) {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(logged("Puzzles_xml/a.xml: puzzle layer \"x.png\" has idleMax 2 below idleMin 3; idleMax taken as 3"));
    EXPECT_TRUE(logged("Buildings_xml/hut.xml: building layer \"x.png\" has idleMax 0 below idleMin 1"));
    // A range already in order must not be logged, so the layer with 2 to 5 leaves no trace.
    EXPECT_FALSE(logged("y.png"));
}

TEST_F(PuzzleTableTest, BuildingDescriptionsKeepTheFirstOfAName)
{
    Config* config = load({});
    // The file is rewritten between the loads, so the name tells which load the kept record came
    // from. The third call passes true and loads the same name as a castle, which must not hide
    // the building.
    mBundle.write("Buildings_xml/bld.house.xml", R"(<object name="first"/>)");
    config->LoadBuildingXML("bld.house", false);
    mBundle.write("Buildings_xml/bld.house.xml", R"(<object name="second"/>)");
    config->LoadBuildingXML("bld.house", false);
    config->LoadBuildingXML("bld.house", true);
    const ObjectDescription* building = config->GetBuildingObjectDescription("bld.house");
    ASSERT_NE(building, nullptr);
    EXPECT_EQ(building->msName, "first"); // the whole name, nothing cut; the building's before the castle's

    mBundle.write("Buildings_xml/keep.xml", R"(<object name="castle"/>)");
    // No building is called keep, so the lookup goes on to the castle descriptions.
    config->LoadBuildingXML("keep", true);
    ASSERT_NE(config->GetBuildingObjectDescription("keep"), nullptr);
    EXPECT_EQ(config->GetBuildingObjectDescription("keep")->msName, "castle");
    EXPECT_EQ(config->GetBuildingObjectDescription("none"), nullptr);
}

TEST(ConfigXmlReaderTest, MissingOrNonNumericAttributesReadZero)
{
    // The document owns its elements, so it must stay alive as long as e is used.
    tinyxml2::XMLDocument document;
    ASSERT_EQ(document.Parse(R"(<e f="2.5" i="7" b="true" n="1" z="0" t="text"/>)"), tinyxml2::XML_SUCCESS);
    const tinyxml2::XMLElement* e = document.FirstChildElement("e");
    EXPECT_FLOAT_EQ(Config::ReadXmlFloat(e, "f"), 2.5f);
    EXPECT_FLOAT_EQ(Config::ReadXmlFloat(e, "t"), 0.0f);
    EXPECT_FLOAT_EQ(Config::ReadXmlFloat(e, "none"), 0.0f);
    EXPECT_EQ(Config::ReadXmlInt(e, "i"), 7);
    EXPECT_EQ(Config::ReadXmlInt(e, "t"), 0);
    // Both "true" and "1" read as true; "0", other text and an absent attribute read as false.
    EXPECT_TRUE(Config::ReadXmlBool(e, "b"));
    EXPECT_TRUE(Config::ReadXmlBool(e, "n"));
    EXPECT_FALSE(Config::ReadXmlBool(e, "z"));
    EXPECT_FALSE(Config::ReadXmlBool(e, "t"));
    EXPECT_FALSE(Config::ReadXmlBool(e, "none"));
}
