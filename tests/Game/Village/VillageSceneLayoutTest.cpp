/*
 * Checks how a scene reads its layout: how spots, items and particles are filed by group, how
 * paths, streams and trails are built, where the caravan starts, and what happens with missing,
 * damaged or faulty layouts. The helpers at the top put together JSON texts, and CreateWithLayout
 * writes one over village 1's file before it creates the scene that reads it. The tests then look
 * straight into the scene's containers. Log lines go through a sink into one shared list, which
 * the damaged layouts are checked against. Layouts that break a rule of the format are run as
 * death tests.
 */
#include "VillageSceneFixture.h"

#include "Config/VillageDefinition.h"
#include "Village/MapPath.h"
#include "Village/MapSlotDefinition.h"
#include "Village/VillageScene.h"

#include "base/Log.h"
#include "scene/Node.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace {

// A straight edge as three points, its start, its middle and its end: from (0, 300) to (500, 300)
// the middle one is (250, 300).
std::string edge(float x0, float y0, float x1, float y1)
{
    const auto point = [](float x, float y) {
        return "{\"x\": " + std::to_string(x) + ", \"y\": " + std::to_string(y) + "}";
    };
    return "[" + point(x0, y0) + ", " + point((x0 + x1) / 2, (y0 + y1) / 2) + ", " + point(x1, y1) + "]";
}

// Unrotated and unscaled, with the anchor at the middle of the lower side, so x and y give the
// point where an item stands.
std::string transformation(float x, float y, float w, float h)
{
    return "{\"depth\": 0, \"x\": " + std::to_string(x) + ", \"y\": " + std::to_string(y) +
           ", \"rotation\": 0, \"width\": " + std::to_string(w) + ", \"height\": " + std::to_string(h) +
           ", \"scaleX\": 1, \"scaleY\": 1, \"anchorX\": 0.5, \"anchorY\": 0}";
}

// Centred on 512, 384 with the size of the whole map. It belongs to no group, so nothing removes
// it.
const std::string kBackground = "{\"imageName\": \"village_01_bg.png\", \"isAnimation\": false, \"removeGroupId\": -1, "
                                "\"transformation\": " + transformation(512, 384, 1024, 768) + "}";

// A map with every kind of entry: the groups, a duplicate spot, entries that cannot be made.
std::string fullLayout()
{
    // Spot 1 has unlocksGroupId but no unlockGroupId, spot 2 comes twice with different values,
    // and the .sam and second .plist names match no file. Path 2 and trail 8 are disabled, and
    // there is no caravan point, so the start has to be worked out from the paths. The tests below
    // count on these details, so a changed entry changes their numbers.
    return R"({
  "spots": [
    {"id": 1, "spotType": 1, "removeGroupId": -1, "unlocksGroupId": 5, "transformation": {"x": 100, "y": 150, "rotation": 0}},
    {"id": 2, "spotType": 1, "removeGroupId": 3, "unlockGroupId": 4, "unlocksGroupId": -1, "transformation": {"x": 300, "y": 200, "rotation": 0}},
    {"id": 2, "spotType": 4, "removeGroupId": -1, "transformation": {"x": 999, "y": 999, "rotation": 0}},
    {"id": 3, "spotType": 1, "removeGroupId": -1, "unlockGroupId": -1, "unlocksGroupId": 4, "transformation": {"x": 600, "y": 200, "rotation": 0}},
    {"id": 4, "spotType": 505, "removeGroupId": -1, "transformation": {"x": 800, "y": 200, "rotation": 0}}
  ],
  "items": [
    {"imageName": "village_01_tree.png", "isAnimation": false, "removeGroupId": 3, "transformation": )" +
           transformation(320, 250.7f, 96, 96) + R"(},
    {"imageName": "village_01_flowers.png", "isAnimation": false, "removeGroupId": -1, "unlockGroupId": 4, "transformation": )" +
           transformation(100, 100, 48, 48) + R"(},
    {"imageName": "no_such_animation.sam", "isAnimation": true, "removeGroupId": 3, "unlockGroupId": 4, "transformation": )" +
           transformation(10, 10, 8, 8) + R"(},
    )" + kBackground + R"(
  ],
  "particles": [
    {"particleName": "village_leaves.plist", "removeGroupId": -1, "unlockGroupId": 4, "transformation": )" +
           transformation(500, 700, 100, 10) + R"(},
    {"particleName": "no_such_particles.plist", "removeGroupId": 3, "transformation": )" +
           transformation(500, 700, 100, 10) + R"(}
  ],
  "paths": [
    {"id": 1, "path": [)" + edge(0, 300, 500, 300) + ", " + edge(500, 300, 1000, 320) + R"(], "oppositePath": [)" +
           edge(1000, 320, 500, 300) + ", " + edge(500, 300, 0, 300) + R"(]},
    {"id": 2, "enabled": false, "path": [)" + edge(0, 100, 200, 100) + R"(], "oppositePath": [)" + edge(200, 100, 0, 100) + R"(]}
  ],
  "streams": [{"id": 7, "paths": [[)" + edge(0, 50, 100, 50) + ", " + edge(100, 50, 200, 50) + "], [" + edge(300, 50, 400, 50) +
           R"(]]}],
  "trails": [{"id": 8, "enabled": false, "paths": [[)" + edge(0, 20, 100, 20) + R"(]]}],
  "caravans": [],
  "bounds": [{"transformation": {"width": 1024, "height": 768, "x": 512, "y": 384}}]
})";
}

// The extra text goes in behind the bounds, so unless it is empty it has to begin with its own
// comma.
std::string minimalLayout(const std::string& extra)
{
    return R"({"spots": [], "items": [], "paths": [], "streams": [], "caravans": [], "bounds": [])" + extra + "}";
}

// A function's static, so that the log sink can reach the list without capturing anything and it
// exists by the time of the first line.
std::vector<std::string>& logged()
{
    static std::vector<std::string> lines;
    return lines;
}

// Adds a collected log to the village fixture, so that tests can check which lines reading a
// layout writes.
class VillageSceneLayoutTest : public VillageSceneFixture
{
protected:
    void SetUp() override
    {
        VillageSceneFixture::SetUp();
        // Cleared once the managers are up, so the lines of their start and of the test before are
        // not counted.
        logged().clear();
        engine::setLogSink([](const char* text) { logged().emplace_back(text); });
    }

    void TearDown() override
    {
        // Detached before the managers go, so nothing logged by their destruction reaches the
        // list.
        engine::setLogSink(nullptr);
        VillageSceneFixture::TearDown();
    }

    static int LoggedWith(const std::string& text)
    {
        // Counts lines and not matches: a line that holds the text twice counts once.
        return static_cast<int>(std::count_if(logged().begin(), logged().end(),
                                              [&text](const std::string& line) { return line.find(text) != std::string::npos; }));
    }

    // Can be called several times in a test: WriteFile also drops the cached paths, and each call
    // makes a new scene from the layout just written.
    VillageScene* CreateWithLayout(const std::string& layout)
    {
        WriteFile("Villages/village_01.json", layout);
        return CreateScene(1);
    }
};

TEST_F(VillageSceneLayoutTest, TheFullLayoutFilesSpotsItemsAndParticlesByTheirGroups)
{
    VillageScene* scene = CreateWithLayout(fullLayout());
    ASSERT_NE(scene, nullptr);

    // Five entries but four ids, as spot 2 is there twice.
    ASSERT_EQ(scene->mmSlots.size(), 4u);
    const MapSlotDefinition* first = scene->mmSlots.at(1);
    EXPECT_EQ(first->miUnlockGroupId, -1);
    // The layout says 5, but without unlockGroupId beside it the spot gets -1 for both and is open
    // from the start.
    EXPECT_EQ(first->miUnlocksGroupId, -1);
    EXPECT_TRUE(first->mbUnlocked);
    const MapSlotDefinition* second = scene->mmSlots.at(2);
    EXPECT_EQ(second->mPosition, engine::Vec2(300, 200)) << "a repeated id keeps the first spot";
    EXPECT_EQ(second->miSpotType, 1);
    // It waits for group 4, so it starts locked, unlike spot 1.
    EXPECT_FALSE(second->mbUnlocked);
    // Spots 1, 2 and 3. The second entry for spot 2 has type 4, and the next line checks that it
    // was not filed under that type either.
    EXPECT_EQ(scene->mmSlotsByType.count(1), 3u);
    EXPECT_EQ(scene->mmSlotsByType.count(4), 0u);
    EXPECT_EQ(scene->mmSlotsByRemoveGroup.count(3), 1u);
    EXPECT_EQ(scene->mmSlotsByUnlockGroup.count(4), 1u);
    // Group 4 links two spots: spot 2 waits for it and spot 3 opens it. This map holds one spot
    // for each group.
    ASSERT_EQ(scene->mmSlotsByUnlocksGroup.count(4), 1u);
    EXPECT_EQ(scene->mmSlotsByUnlocksGroup.at(4)->miId, 3);

    // The tree, the flowers and the leaves; the animation and particles that cannot be made are
    // in no group.
    ASSERT_EQ(scene->mmItemsByRemoveGroup.count(3), 1u);
    engine::Node* tree = scene->mmItemsByRemoveGroup.find(3)->second;
    // The order is the item's y of 250.7, cut to 250 and negated, so items further down the map
    // are drawn over those above them.
    EXPECT_EQ(tree->getLocalZOrder(), -250);
    // Three entries name group 4, but the animation among them could not be made.
    ASSERT_EQ(scene->mmItemsByUnlockGroup.count(4), 2u);
    // Equal keys keep the order they were inserted in, and items are read before particles, so the
    // flowers come first and the leaves second.
    auto groupFour = scene->mmItemsByUnlockGroup.equal_range(4);
    engine::Node* flowers = groupFour.first->second;
    engine::Node* leaves = std::next(groupFour.first)->second;
    // Items of an unlock group start hidden and fully transparent, unlike the particles below.
    EXPECT_FALSE(flowers->isVisible());
    EXPECT_EQ(flowers->getOpacity(), 0);
    EXPECT_TRUE(leaves->isVisible()) << "particles of an unlock group show from the start";

    // The background: the last item made.
    EXPECT_EQ(scene->mpMapNode->getContentSize().width, 1024.0f);
    EXPECT_EQ(scene->mpMapNode->getContentSize().height, 768.0f);
    // The background is known by its draw order: INT_MIN lies below the negated y of any item, and
    // exactly one child may have it.
    int backgrounds = 0;
    for (engine::Node* child : scene->mpMapNode->getChildren())
        if (child->getLocalZOrder() == INT_MIN)
            ++backgrounds;
    EXPECT_EQ(backgrounds, 1);
    EXPECT_EQ(scene->mpMapTopLayer->getLocalZOrder(), INT_MAX);
}

TEST_F(VillageSceneLayoutTest, PathsComeInPairsAndSubPathsEndTheirLists)
{
    VillageScene* scene = CreateWithLayout(fullLayout());
    ASSERT_NE(scene, nullptr);

    // Each entry gives its path and then the opposite one, so path 1 is at 0 and 1 and path 2 at 2
    // and 3.
    ASSERT_EQ(scene->mvPaths.size(), 4u);
    EXPECT_EQ(scene->mvPaths[0]->miId, 1);
    EXPECT_FALSE(scene->mvPaths[0]->mbOpposite);
    EXPECT_TRUE(scene->mvPaths[1]->mbOpposite);
    EXPECT_EQ(scene->mvPaths[2]->miId, 2);
    // Enabling works on the pair: path 2 is missing in both directions, though it stays in the
    // full list.
    ASSERT_EQ(scene->mvEnabledPaths.size(), 2u) << "path 2 is disabled";
    EXPECT_EQ(scene->mvEnabledPaths[0], scene->mvPaths[0]);
    EXPECT_EQ(scene->mvEnabledPaths[1], scene->mvPaths[1]);

    ASSERT_EQ(scene->mvStreams.size(), 1u);
    const std::vector<MapPath::Edge>& stream = scene->mvStreams[0]->mvEdges;
    // The two lists of 2 and 1 edges become one row of three. The marks on the edges at 1 and 2
    // keep the place where one list ends and the next begins.
    ASSERT_EQ(stream.size(), 3u);
    EXPECT_FALSE(stream[0].mbSubPathEnd);
    EXPECT_TRUE(stream[1].mbSubPathEnd);
    EXPECT_TRUE(stream[2].mbSubPathEnd);
    EXPECT_EQ(scene->mvEnabledStreams.size(), 1u);
    // The disabled trail is still built and kept; it is only missing from the enabled ones.
    ASSERT_EQ(scene->mvTrails.size(), 1u);
    EXPECT_TRUE(scene->mvTrails[0]->mvEdges.back().mbSubPathEnd);
    EXPECT_TRUE(scene->mvEnabledTrails.empty());

    // No caravan point: the last rightward path (the forward path 1; path 2's forward edge also
    // runs rightwards and comes later).
    EXPECT_EQ(scene->mCaravanPosition, engine::Vec2::ZERO);
    EXPECT_TRUE(scene->mbCaravanOnPath);
    // No point was given, so no single edge is chosen and the index stays -1.
    EXPECT_EQ(scene->miCaravanEdgeIndex, -1);
    // Index 0 runs right, 1 left, 2 right and 3 left, so the last rightward path is at 2, although
    // path 2 is disabled.
    EXPECT_EQ(scene->miCaravanPathIndex, 2);
}

TEST_F(VillageSceneLayoutTest, AMinimalLayoutGivesAnEmptyMap)
{
    struct Case
    {
        const char* name;
        std::string extra;
    };
    // Trails are optional: left out, of the wrong type or null, they give an empty list and no
    // failure. The third case also passes an empty particles array, which the other two leave out.
    for (const Case& c : {Case{"no trails", ""}, Case{"trails not an array", R"(, "trails": {"id": 1})"},
                          Case{"trails null", R"(, "trails": null, "particles": [])"}})
    {
        SCOPED_TRACE(c.name);
        VillageScene* scene = CreateWithLayout(minimalLayout(c.extra));
        ASSERT_NE(scene, nullptr);
        EXPECT_TRUE(scene->mmSlots.empty());
        // The size comes from the background, and without items there is none.
        EXPECT_EQ(scene->mpMapNode->getContentSize().width, 0.0f);
        EXPECT_EQ(scene->mpMapNode->getContentSize().height, 0.0f);
        EXPECT_TRUE(scene->mvTrails.empty());
        EXPECT_TRUE(scene->mmItemsByRemoveGroup.empty());
        EXPECT_TRUE(scene->mmItemsByUnlockGroup.empty());
        // With no path to choose from, the index falls back to 0, so the edge index of -1 is what
        // tells that nothing was found.
        EXPECT_EQ(scene->miCaravanPathIndex, 0) << "no rightward path";
        EXPECT_EQ(scene->miCaravanEdgeIndex, -1);
    }
}

TEST_F(VillageSceneLayoutTest, TheCaravanStartsOnTheRightwardEdgeNearestItsPoint)
{
    // Path 1 runs rightwards along y 300 (edges with midpoints x 100 and 300); path 2 leftwards
    // along y 500; trail 1 rightwards along y 100 (midpoint x 500).
    const std::string paths = R"("paths": [
        {"id": 1, "path": [)" + edge(0, 300, 200, 300) + ", " + edge(200, 300, 400, 300) + R"(], "oppositePath": [)" +
                              edge(400, 300, 0, 300) + R"(]},
        {"id": 2, "path": [)" + edge(400, 500, 0, 500) + R"(], "oppositePath": [)" + edge(0, 500, 400, 500) + R"(]}],
      "trails": [{"id": 1, "paths": [[)" + edge(400, 100, 600, 100) + R"(]]}])";
    struct Case
    {
        const char* name;
        float x, y;
        int path, edgeIndex;
        bool onPath;
        float t;
    };
    // The progress is the share of the edge already covered at the point. At x 320 on the edge
    // from 200 to 400 it is 120 / 200 = 0.6, and on the trail from 400 to 600 x 520 gives 0.6 too.
    // The leftward path 2 is at index 2, so its opposite at 3 is taken, where x 100 of 400 gives
    // 0.25. In the tie, x 200 is the very end of the first edge, hence 1.0.
    const Case cases[] = {
        {"near the second edge of path 1", 320, 310, 0, 1, true, 0.6f},
        {"on the leftward path: its opposite wins", 100, 495, 3, 0, true, 0.25f},
        {"tie between the two edges of path 1 keeps the first", 200, 300, 0, 0, true, 1.0f},
        {"near the trail", 520, 120, 0, 0, false, 0.6f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        VillageScene* scene = CreateWithLayout(R"({"spots": [], "items": [], "streams": [], "bounds": [],
            "caravans": [{"transformation": {"x": )" + std::to_string(c.x) + ", \"y\": " + std::to_string(c.y) +
                                               "}}], " + paths + "}");
        ASSERT_NE(scene, nullptr);
        // For the trail case this index counts in the trails and not in the paths; mbCaravanOnPath
        // tells which list is meant.
        EXPECT_EQ(scene->miCaravanPathIndex, c.path);
        EXPECT_EQ(scene->miCaravanEdgeIndex, c.edgeIndex);
        EXPECT_EQ(scene->mbCaravanOnPath, c.onPath);
        // The choice is written to the village's definition as well, and the two have to agree.
        EXPECT_EQ(Village(1)->mbCaravanOnPath, c.onPath);
        EXPECT_NEAR(scene->mfCaravanEdgeProgress, c.t, 0.01f);
    }
}

using VillageSceneLayoutDeathTest = VillageSceneLayoutTest;

TEST_F(VillageSceneLayoutDeathTest, AFaultyLayoutStopsNamingItsCondition)
{
    // Starts the test binary again for each expected death instead of only forking, which is the
    // dependable way once the process may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case
    {
        std::string layout;
        const char* message;
    };
    // The messages are regular expressions, so brackets and parentheses are escaped. The first
    // spot has unlockGroupId without unlocksGroupId; the next two cases have a second caravan and
    // second bounds, and in the last both spots claim to open group 3. The lengths 14 and 12 are
    // those of the replaced texts, so the rest of the JSON stays valid.
    const Case cases[] = {
        {R"({"spots": [{"id": 1, "spotType": 1, "removeGroupId": -1, "unlockGroupId": 2, "transformation": {"x": 1, "y": 1, "rotation": 0}}], "items": [], "paths": [], "streams": [], "caravans": [], "bounds": []})",
         R"(spotObj\["unlockGroupId"\].IsInt\(\) && spotObj\["unlocksGroupId"\].IsInt\(\))"},
        {minimalLayout("").replace(minimalLayout("").find("\"caravans\": []"), 14, R"("caravans": [{}, {}])"),
         R"(aCaravans.Size\(\) <= 1)"},
        {minimalLayout("").replace(minimalLayout("").find("\"bounds\": []"), 12, R"("bounds": [{}, {}])"),
         R"(aBounds.Size\(\) <= 1)"},
        {R"({"spots": [{"id": 1, "spotType": 1, "removeGroupId": -1, "unlockGroupId": -1, "unlocksGroupId": 3, "transformation": {"x": 1, "y": 1, "rotation": 0}},
                       {"id": 2, "spotType": 1, "removeGroupId": -1, "unlockGroupId": -1, "unlocksGroupId": 3, "transformation": {"x": 1, "y": 1, "rotation": 0}}],
            "items": [], "paths": [], "streams": [], "caravans": [], "bounds": []})",
         R"(result.second == true)"},
    };
    // Made from a sound layout first, so that the only thing that can stop the process in the loop
    // is the parse call itself.
    VillageScene* scene = CreateWithLayout(minimalLayout(""));
    ASSERT_NE(scene, nullptr);
    for (const Case& c : cases)
    {
        // A name of its own, so village 1's layout stays as it is. The parser is given the name
        // without the folder and adds it.
        WriteFile("Villages/faulty.json", c.layout);
        // The function's name in front of the condition ties the stop to the parser and not to
        // some other check.
        EXPECT_DEATH(scene->ParseVillageDescriptionJSON("faulty.json", "village_01.plist"),
                     std::string("ParseVillageDescriptionJSON.*") + c.message)
            << c.layout;
    }
}

TEST_F(VillageSceneLayoutTest, ADamagedLayoutLeavesAnEmptyMapAndTheSavedSpotsAsTheyWere)
{
    // Holds a building and colours for spot 1, which a scene without spots knows nothing about.
    const std::string saved =
        R"({"VillageInfo": {"ID": 1, "Slots": [{"SlotID": 1, "BuildingHistory": [3], "Colors": [1, 2, 3, 4, 5, 6]}]}})";
    const std::string whole = fullLayout();
    // Half a layout and 200000 opening brackets both end too early to parse. With as many closing
    // brackets the text is valid JSON but an array, so it gets the other reason. The depth also
    // shows that nesting alone does not bring the reading down.
    const struct
    {
        const char* name;
        std::string layout;
        const char* reason;
    } cases[] = {
        {"cut short", whole.substr(0, whole.size() / 2), "does not parse ("},
        {"deep nesting", std::string(200000, '['), "does not parse ("},
        {"no object", std::string(200000, '[') + std::string(200000, ']'), "holds no object"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Written anew for each case, so that a save changed by one case cannot affect the next.
        WriteEntry(1, saved);
        logged().clear();
        VillageScene* scene = CreateWithLayout(c.layout);
        ASSERT_NE(scene, nullptr);
        EXPECT_TRUE(scene->mmSlots.empty());
        EXPECT_NE(scene->mpMapNode, nullptr);
        // One line in all may name the file, and the next check shows that this very line gives
        // the expected reason.
        EXPECT_EQ(LoggedWith("\"Villages/village_01.json\""), 1);
        EXPECT_EQ(LoggedWith(std::string("\"Villages/village_01.json\" ") + c.reason), 1);
        // Saving with no spots on the map must not replace the entry by an empty one, so the text
        // has to come back character for character.
        scene->Save();
        EXPECT_STREQ(ReadEntry(1).c_str(), saved.c_str());
    }
}

TEST_F(VillageSceneLayoutTest, AMissingLayoutLeavesAnEmptyMapAndTheSheetFollowsTheLayoutName)
{
    // The extension is exchanged for .plist; a name without one simply gets it added.
    EXPECT_EQ(VillageScene::AtlasNameForLayout("village_03.json"), "village_03.plist");
    EXPECT_EQ(VillageScene::AtlasNameForLayout("plain"), "plain.plist");
    VillageScene* scene = CreateScene(1);
    ASSERT_NE(scene, nullptr) << "the demo pack's own layout";
    EXPECT_FALSE(scene->mmSlots.empty());
    // The missing file is read into a scene that already has a map, and a map node must still be
    // there afterwards.
    VillageScene* empty = VillageScene::create(Village(1), 0, 1, nullptr);
    ASSERT_NE(empty, nullptr);
    empty->ParseVillageDescriptionJSON("no_such_layout.json", "no_such_sheet.plist");
    EXPECT_NE(empty->mpMapNode, nullptr);
}

} // namespace
