/*
 * Checks the kingdom map layer against a land file written for the test: the nodes and records its
 * elements become, the visuals of each spot state, and what follows from finishing spots, placing
 * decorations and running timers. Most tests write the file and the save first and make the layer
 * last, because creation reads both, brings the spot states up to date and starts the timers.
 * Later steps change the save directly and call the layer again. Config, Profile and the caches
 * are shared singletons, so tests that alter a spot or castle definition undo that at their end.
 */
#include "LandStage.h"

#include "Config/CastleEntityDefinition.h"
#include "Config/Config.h"
#include "Config/LandDefinition.h"
#include "Config/LandSpotDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/SamAnimNode.h"
#include "Foundation/Settings.h"
#include "Foundation/TimeManager.h"
#include "Kingdom/KingdomScene.h"
#include "Kingdom/LandBarrier.h"
#include "Kingdom/LandDecorSpot.h"
#include "Kingdom/LandRoad.h"
#include "Kingdom/LandSpot.h"
#include "Kingdom/LandSpotLabel.h"
#include "Kingdom/LandVillage.h"
#include "Online/SystemNotificationsManager.h"
#include "support/ScheduledNotifications.h"
#include "Progress/LandSave.h"
#include "Progress/Profile.h"
#include "UI/EntityGraphicalRepresentation.h"
#include "UI/KingdomLabel.h"
#include "UI/NotificationBar.h"
#include "Village/MapPath.h"

#include "director/Director.h"
#include "textures/TextureCache.h"
#include "data/FileUtils.h"
#include <algorithm>
#include "platform/MessageBox.h"
#include "scene/Menu.h"
#include "scene/ParticleSystemQuad.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"
#include "support/RunningScene.h"

using namespace landsupport;

namespace {

// The save stores states as ints, and the tables below also need -1 for no state at all, which the
// enum values cannot be mixed with unless they are cast.
constexpr int kOpen = static_cast<int>(LandSpotState::Open);
constexpr int kBehindBarrier = static_cast<int>(LandSpotState::OpenBehindBarrier);
constexpr int kTravelTarget = static_cast<int>(LandSpotState::TravelTarget);
constexpr int kArrived = static_cast<int>(LandSpotState::CaravanArrived);
constexpr int kCurrent = static_cast<int>(LandSpotState::Current);
constexpr int kFinished = static_cast<int>(LandSpotState::Finished);
constexpr int kLocked = static_cast<int>(LandSpotState::Locked);

// Where the states of these tests start: nothing but what the test sets.
void clearStates(LandSave* land)
{
    land->mmSpotsStates.clear();
    land->Serialize();
}

// The extra text is pasted in right behind the name, so it has to bring its own leading comma or
// be empty. The comma before the transformation is added here.
std::string particle(const std::string& name, const std::string& extra)
{
    return "{\"imageName\":\"" + name + "\"" + extra + "," + transformation(10, 10) + "}";
}

} // namespace

// ---- The land file ----

TEST_F(LandStage, AnEmptyFileGivesTheSizedMapRootWithItsNineSubLayers)
{
    LandFile file;
    file.width = 1500;
    file.height = 900;
    _land->write(file);
    LandLayer* layer = makeLayer();
    ASSERT_NE(layer, nullptr);
    engine::Node* root = layer->mpMapRoot;
    EXPECT_EQ(root->getContentSize(), engine::Size(1500, 900));
    // Anchored at the middle of its left edge and placed at the middle of the visible left edge,
    // so a map of another height stays centred vertically and starts at its left end.
    EXPECT_EQ(root->getAnchorPoint(), engine::Vec2(0, 0.5f));
    const engine::Director* director = engine::Director::getInstance();
    EXPECT_EQ(root->getPosition(),
              director->getVisibleOrigin() + engine::Vec2(0, director->getVisibleSize().height / 2));
    // Each sub-layer with its z-order under the map root. The order decides what covers what:
    // drops at 9, for example, lie above banners at 8 and below the menu at 11.
    const std::vector<std::pair<engine::Node*, int>> layers = {
        {layer->mpLabelsLayer, 2},     {layer->mpSpotMarkersLayer, 4},    {layer->mpSpotMarkers2Layer, 5},
        {layer->mpPadlocksLayer, 6},   {layer->mpVillageOverlayLayer, 7}, {layer->mpBannersLayer, 8},
        {layer->mpBonusDropsLayer, 9}, {layer->mpDecorMarkersLayer, 10},
        {layer->mpMapMenu, 11}};
    // Comparing the root's whole child count shows that an empty file adds nothing besides these
    // nine.
    EXPECT_EQ(root->getChildrenCount(), layers.size());
    for (const auto& entry : layers)
    {
        ASSERT_NE(entry.first, nullptr);
        EXPECT_EQ(entry.first->getParent(), root);
        EXPECT_EQ(entry.first->getLocalZOrder(), entry.second);
        EXPECT_EQ(entry.first->getChildrenCount(), 0u);
    }
    // Both sheets were loaded for the file: a land frame and a castle frame are there.
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    EXPECT_NE(frames->getSpriteFrameByName("land_spot_01.png"), nullptr);
    EXPECT_FALSE(layer->msCastleAtlasPath.empty());
    // The sheet's path lies under the fixture's own directory, so the land's sheet is found beside
    // the land file that was written for the test.
    EXPECT_NE(layer->msLandAtlasPath.find(_land->root()), std::string::npos);
}

TEST_F(LandStage, ElementsBecomeTheirNodesAndRecords)
{
    LandFile file = smallLand();
    // Spots are both drawn and looked up by id, so a repeated id shows which of the two the lookup
    // keeps.
    file.add("spots", spot(2, 900, 500)); // repeats spot 2
    file.add("items", "{\"imageName\":\"land_flag.sam\"," + transformation(50, 60) + "}");
    // This animation does not exist. It must be reported in a message box and must not stop the
    // rest of the file from loading.
    file.add("items", "{\"imageName\":\"flag.sam\"," + transformation(50, 60) + "}");
    file.add("items", "{\"imageName\":\"land_tree_01.png\"," + transformation(70, 80, 3, 72, 72) + "}");
    file.add("particles", particle("land_sparkle.plist", ",\"removedByDecorSpotId\":3"));
    file.add("particles", particle("land_sparkle.plist", ",\"removedByPathId\":2"));
    // Names the same decoration spot as the first particle, so the count of one checked below
    // shows that the failed one left no entry.
    file.add("particles", particle("no_such_particle.plist", ",\"removedByDecorSpotId\":3"));
    // A path is a list of edges and each edge has three points: start, control point and end. The
    // middle one, 5,5, becomes mControl.
    file.add("paths", "{\"obstacleId\":2,\"path\":[[{\"x\":0,\"y\":0},{\"x\":5,\"y\":5},{\"x\":10,\"y\":0}]]}");
    file.add("paths", "{\"obstacleId\":3,\"path\":[],\"wagon\":false}");
    file.add("paths", "{\"obstacleId\":3,\"path\":[],\"wagon\":true}");
    file.add("villagesLabels", "{\"spotId\":2,\"transformation\":{\"x\":11,\"y\":22}}");
    file.add("villagesLabels", "{\"spotId\":55,\"transformation\":{\"x\":11,\"y\":22}}");
    _land->write(file);
    clearStates(save());
    // A finished spot gives village 2 something to show, which the opacity check after the refresh
    // relies on.
    save()->SetSpotState(2, kFinished);
    save()->Serialize();

    LandLayer* layer = makeLayer();
    ASSERT_NE(layer, nullptr);

    // The animation item plays "01" in a loop from Animations/; a missing one is named there.
    SamAnim::SamAnimNode* flag = nullptr;
    engine::Sprite* tree = nullptr;
    for (engine::Node* child : layer->mpMapRoot->getChildren())
    {
        if (auto* animation = dynamic_cast<SamAnim::SamAnimNode*>(child))
            flag = animation;
        if (auto* sprite = dynamic_cast<engine::Sprite*>(child))
            tree = sprite;
    }
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(flag->GetCurrentSectionName(), "01");
    runFor(3.0f);
    // Three seconds are run first, because an animation that played just once would still look
    // alive right after creation.
    EXPECT_EQ(flag->GetPlayState(), 1) << "still playing after many loops";
    bool namedMissing = false;
    for (const engine::MessageBoxRecord& box : engine::getShownMessageBoxes())
        namedMissing = namedMissing || box.message.find("Animations/flag.sam") != std::string::npos;
    EXPECT_TRUE(namedMissing);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->getPosition(), engine::Vec2(70, 80));

    // Particles: each under the ids it names; the unloadable one is not made at all.
    EXPECT_EQ(layer->mParticlesByDecorSpot.count(3), 1u);
    EXPECT_EQ(layer->mParticlesByPath.count(2), 1u);
    EXPECT_EQ(layer->mParticlesByPath.size(), 1u);
    // Both come from the same plist but have to be separate nodes, since each is hidden for its
    // own reason.
    EXPECT_NE(layer->mParticlesByDecorSpot.find(3)->second, layer->mParticlesByPath.find(2)->second);

    // Paths: the wagon flag defaults to true; a repeated id keeps the first.
    EXPECT_TRUE(layer->mPathHasWagon.at(2));
    // The first entry for path 3 says false and the repeated one true, so false proves that the
    // first was kept.
    EXPECT_FALSE(layer->mPathHasWagon.at(3));
    ASSERT_EQ(layer->mPaths.at(2)->mvEdges.size(), 1u);
    EXPECT_EQ(layer->mPaths.at(2)->mvEdges[0].mControl, engine::Vec2(5, 5));
    EXPECT_EQ(layer->mPaths.at(2)->miId, 2);

    // The repeated spot is on the map but never addressed, so it stays transparent.
    int spotsAtTwo = 0;
    // The children have to be walked to find the duplicate: mSpots holds one node per id, and
    // refreshes go through that table.
    for (engine::Node* child : layer->mpMapRoot->getChildren())
    {
        auto* spot = dynamic_cast<LandSpot*>(child);
        if (spot == nullptr || spot->miId != 2)
            continue;
        ++spotsAtTwo;
        if (spot != layer->mSpots.at(2))
        {
            // The duplicate keeps the opacity it was made with, since no refresh reaches it. Were
            // spots opaque from the start, a repeated entry would leave a spot on the map that
            // nothing could hide.
            EXPECT_EQ(spot->getOpacity(), 0);
        }
    }
    EXPECT_EQ(spotsAtTwo, 2);
    layer->refreshSpots(false);
    EXPECT_EQ(layer->mVillages.at(2)->getOpacity(), 255);

    // Labels: one per village at its bottom centre unless the file moves it; unknown ids do nothing.
    EXPECT_EQ(layer->mSpotLabels.size(), 3u);
    EXPECT_EQ(layer->mSpotLabels.at(2)->getPosition(), engine::Vec2(11, 22));
    // Village 1 stands at 100, 240 and its bottom edge is 64 below that, which puts the label at y
    // 176.
    EXPECT_EQ(layer->mSpotLabels.at(1)->getPosition(), engine::Vec2(100, 240 - 64));
}

// The text as a pattern that matches only itself.
std::string literally(const std::string& text)
{
    std::string pattern;
    for (char c : text)
    {
        // Each character with a meaning in a regular expression gets a backslash, so "IsArray()"
        // becomes "IsArray\(\)". Without this the brackets would form an empty group and the death
        // test would look for other text.
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos)
            pattern += '\\';
        pattern += c;
    }
    return pattern;
}

// One malformed land file and a piece of the message its check must print. The text is a function,
// so a file is put together when its case runs and not while the table is built.
struct BrokenLand
{
    const char* name;
    std::function<std::string()> text;
    const char* assertion;
};

// A file that parses but holds a wrong element counts as a content error and ends the process. An
// unreadable file, in the next test, merely fails the creation.
TEST_F(LandStage, MalformedShippedContentStopsWithTheCheckItFailed)
{
    // The expected text pins down which check fires. Some name the JSON expression that was
    // tested, as for the caravan spot; others come from reading an integer out of a JSON value
    // that holds none, such as 1.5 or null.
    const std::vector<BrokenLand> cases = {
        {"no spots", [] { return LandFile().text("spots"); }, "IsArray()"},
        {"caravan spot", [] { return LandFile().add("spotsCaravans", "{\"spotId\":\"1\",\"transformation\":{\"x\":1,\"y\":2}}").text(); },
         "spotCaravan[\"spotId\"].IsInt() && transformation[\"x\"].IsNumber() && transformation[\"y\"].IsNumber()"},
        {"wagon 0", [] { return LandFile().add("paths", "{\"obstacleId\":1,\"path\":[],\"wagon\":0}").text(); },
         "pathJson[\"wagon\"].IsBool()"},
        {"decor id", [] { return LandFile().add("decors", "{\"decorSpotId\":1.5,\"decorSpotType\":1,\"transformation\":{\"x\":1,\"y\":1,\"depth\":1}}").text(); },
         "flags_ & kIntFlag"},
        {"label id", [] { return LandFile().add("villagesLabels", "{\"spotId\":null,\"transformation\":{\"x\":1,\"y\":1}}").text(); },
         "flags_ & kIntFlag"},
        {"spot id", [] { return LandFile().add("spots", "{\"imageName\":\"land_spot_01.png\"," + transformation(1, 1) + "}").text(); },
         "): false"},
        {"item name", [] { return LandFile().add("items", "{\"imageName\":5," + transformation(1, 1) + "}").text(); },
         "): false"},
        {"depth", [] { return LandFile().add("spots", "{\"id\":1,\"imageName\":\"a.png\",\"transformation\":{\"depth\":1.5}}").text(); },
         "must be an integer"},
        {"village without dot", [] { return LandFile().add("villages", village(1, 0, 0, "village_01")).text(); },
         "village imageName must contain"},
        {"village without definition", [] { return LandFile().add("villages", village(77, 0, 0, "v.png")).text(); },
         "needs a spot definition"},
    };
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // In the threadsafe style each death test runs in a new process that repeats this test up to
    // the dying statement. The file is therefore written there again before the layer is created.
    for (const BrokenLand& broken : cases)
    {
        SCOPED_TRACE(broken.name);
        const std::string text = broken.text();
        if (text.empty())
            _land->removeFile();
        else
            _land->writeText(text);
        EXPECT_DEATH(LandLayer::create(nullptr, _land->land()), literally(broken.assertion));
    }
    // The definition itself is required as well: a null one stops with a check that names it.
    EXPECT_DEATH(LandLayer::create(nullptr, nullptr), "landDefinition");
}

TEST_F(LandStage, AnUnreadableLandFileFailsTheLayerWithOneLineNamingIt)
{
    const std::string whole = smallLand().text();
    // The last two cases share a depth of 200000 brackets. Left open, they fail the parse; closed,
    // they parse and the root turns out to be an array, not an object. Code that recursed once per
    // level could run out of stack on either.
    const struct
    {
        const char* name;
        std::string text;
        const char* reason;
    } cases[] = {
        {"missing file", "", "is missing or empty"},
        {"cut short", whole.substr(0, whole.size() / 2), "does not parse ("},
        {"deep nesting", std::string(200000, '['), "does not parse ("},
        {"no object", std::string(200000, '[') + std::string(200000, ']'), "holds no object"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // An empty text stands for no file at all.
        if (c.text.empty())
            _land->removeFile();
        else
            _land->writeText(c.text);
        // Emptied for each case, as the counts below are exact and would otherwise include the
        // lines of the case before.
        logged().clear();
        EXPECT_EQ(LandLayer::create(nullptr, _land->land()), nullptr);
        // The first count allows a single line about the file, the second requires that this line
        // gives the right reason.
        EXPECT_EQ(logCount("Land/test_land.json"), 1);
        EXPECT_EQ(logCount(std::string("Land/test_land.json ") + c.reason), 1);
    }
}

TEST_F(LandStage, TheKingdomSceneGoesOnWithoutTheMapOfADamagedLandFile)
{
    LandDefinition* land = Config::GetInstance()->GetLandDefinition(1);
    ASSERT_NE(land, nullptr);
    // The scene takes land 1 from Config, so the fixture has to stand in under that land's own
    // name instead of the test land's.
    const LandFixture damaged(1, land->msName);
    damaged.writeText("{\"width\": 1136, \"spots\": [");
    KingdomScene* scene = KingdomScene::create();
    ASSERT_NE(scene, nullptr);
    // The scene is still created, so callers have to ask HasLandLayer before they use the layer.
    EXPECT_FALSE(scene->HasLandLayer());
    EXPECT_EQ(logCount("Land/" + land->msName + ".json does not parse"), 1);
}

// ---- Start-up ----

TEST_F(LandStage, TheFirstStartOfLandOneBuildsItsFirstVillage)
{
    _land->write(smallLand());
    Profile* profile = Profile::GetInstance();
    const LandSpotDefinition* first = Config::GetInstance()->GetLandSpotDefinition(1);
    ASSERT_NE(first, nullptr);
    // The village takes a name at the first start, so the spot must have one for the check below
    // to mean anything.
    ASSERT_FALSE(first->msName.empty());
    LandLayer* layer = makeLayer();
    EXPECT_EQ(save()->getSpotState(1), LandSpotState::Current);
    EXPECT_FALSE(profile->GetVillageName(first->miVillageId).empty());
    EXPECT_TRUE(layer->mVillages.at(1)->mbActive);
    // The button stays off because village 2 has not been started; the second half of the test
    // changes just that.
    EXPECT_FALSE(save()->mbCastleButtonEnabled);

    // A name the player gave stays; village 2 started switches the castle button on.
    layer->removeFromParent();
    // With the states gone, the next layer goes through the first start again, this time with a
    // name already in the profile.
    clearStates(save());
    profile->SetVillageName(first->miVillageId, "Mine");
    profile->SetVillageStatus(2, 1);
    makeLayer();
    EXPECT_EQ(profile->GetVillageName(first->miVillageId), "Mine");
    EXPECT_TRUE(save()->mbCastleButtonEnabled);
}

TEST_F(LandStage, OnLoadFinishedSpotsOpenTheirNeighboursAndFinishedVillagesFinishTheirSpot)
{
    _land->write(smallLand());
    clearStates(save());
    Profile* profile = Profile::GetInstance();
    // Village 1 is done; village 2's spot is still being built though its village was finished.
    save()->SetSpotState(1, kFinished);
    // The spot's state is in the land save and the village's status in the profile, so the two can
    // disagree on load. Creation settles it in favour of the profile: spot 2 is finished, and that
    // in turn opens spot 3.
    save()->SetSpotState(2, kCurrent);
    profile->SetVillageStatus(1, 3);
    profile->SetVillageStatus(2, 4);
    save()->Serialize();
    makeLayer();
    EXPECT_EQ(save()->getSpotState(2), LandSpotState::Finished);
    EXPECT_EQ(save()->getSpotState(3), LandSpotState::Open);
    // Finishing the spot started its village's tax timer and its herald.
    const int interval = Config::GetInstance()->GetVillageDefinition(2)->GetBonusDropInterval();
    EXPECT_NEAR(TimeManager::GetInstance()->GetTimeLeft(LandLayer::VillageBonusTag(1, 2, 4)), interval, 1.0f);
    EXPECT_TRUE(TimeManager::GetInstance()->HasEvent(LandLayer::VillageBonusTag(1, 2, 7)));

    // The last active village, while locked, keeps its neighbours closed.
    clearStates(save());
    save()->SetSpotState(2, kFinished);
    save()->Serialize();
    // Spot 2 is finished here, which would normally open spot 3. The lock on the last active
    // village has to hold that back.
    profile->LastActiveVillageID = 2;
    profile->IsLastActiveVillageLocked = true;
    // OpenLandLayer gives the test access to the step. It is run once more on the finished layer,
    // and neither creation nor this call may store a state for spot 3.
    static_cast<OpenLandLayer*>(makeLayer())->refreshSpotStatesOnLoad();
    EXPECT_EQ(save()->getSpotState(3), LandSpotState::None);
}

// ---- States to visuals ----

struct SpotCase
{
    // The fields down to requirementsMet set the row up, the rest are what must be seen
    // afterwards. A state of -1 stands for none stored.
    const char* name;
    int state;
    bool barrier;     // the case looks at spot 101 instead of spot 3
    bool inProgress;  // spot 1 is Current meanwhile
    bool runes;       // unlocked by runes
    bool requirementsMet;
    // Expected visibility: shown is the village or, in barrier rows, the barrier; marker and
    // marker2 are the two marker layers, which can differ.
    bool spot, shown, marker, marker2, padlock, banner;
    int image;        // 0 none, 1 active, 2 plain
};

// One layer serves all the rows, so a refresh must also take down what the row before put up. A
// layer made afresh for each row would not show markers or padlocks left behind.
TEST_F(LandStage, RefreshSpotsShowsEachStateAsTheTableSays)
{
    _land->write(smallLand());
    // Neighbouring rows mostly differ in one input. An open spot with pieces missing shows both
    // markers and a padlock; bought with runes, it loses just the padlock. While another spot is
    // being built, the second marker goes and a padlock appears even though the pieces are there.
    const std::vector<SpotCase> cases = {
        {"open, nothing going on", kOpen, false, false, false, true, true, false, true, true, false, false, 0},
        {"open while a spot is built", kOpen, false, true, false, true, true, false, true, false, true, false, 0},
        {"open, pieces missing", kOpen, false, false, false, false, true, false, true, true, true, false, 0},
        {"open, pieces missing, bought", kOpen, false, false, true, false, true, false, true, true, false, false, 0},
        {"travel target", kTravelTarget, false, false, false, true, true, false, false, false, false, true, 0},
        {"caravan arrived", kArrived, false, false, false, true, true, false, false, false, false, false, 0},
        {"caravan at a barrier", kArrived, true, false, false, true, true, true, false, false, false, false, 0},
        {"current", kCurrent, false, false, false, true, true, true, false, false, false, false, 1},
        {"finished", kFinished, false, false, false, true, false, true, false, false, false, false, 2},
        {"finished barrier", kFinished, true, false, false, true, true, false, false, false, false, false, 0},
        {"none stored", -1, false, false, false, true, false, false, true, false, false, false, 0},
        {"none stored, pieces missing", -1, false, false, false, false, false, false, true, false, true, false, 0},
        {"none at a barrier", -1, true, false, false, true, false, false, false, false, false, false, 0},
        {"locked", kLocked, false, false, false, true, false, false, false, false, false, false, 0},
        {"behind the barrier", kBehindBarrier, true, false, false, true, false, false, false, false, false, false, 0},
    };
    Profile* profile = Profile::GetInstance();
    LandSpotDefinition* three = Config::GetInstance()->GetLandSpotDefinition(3);
    LandSpotDefinition* barrier = Config::GetInstance()->GetLandSpotDefinition(101);
    const int piece = 1;
    // mvIds lists the puzzle pieces a spot needs. One piece on both spots lets a row meet or miss
    // the requirement by adding or removing that piece in the profile.
    three->mvIds = {piece};
    barrier->mvIds = {piece};
    LandLayer* layer = makeLayer();
    for (const SpotCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int key = c.barrier ? 101 : 3;
        save()->mmSpotsStates.clear();
        save()->mmSpotsStates[key] = c.state;
        // Spot 1 is the one being built in these rows. In the others it has no state, so the row's
        // own spot is the only one stored.
        if (c.inProgress)
            save()->SetSpotState(1, kCurrent);
        save()->msSpotsUnlockedByRunes.clear();
        if (c.runes)
            save()->UnlockSpotByRunes(key);
        if (c.requirementsMet)
            profile->UnlockedPuzzles.insert(piece);
        else
            profile->UnlockedPuzzles.erase(piece);
        // Taken before the refresh, for the rows with image 0: they must leave the picture as the
        // previous row left it.
        const engine::Rect before = layer->mVillages.at(3)->mpSprite->getTextureRect();
        layer->refreshSpots(false);

        EXPECT_EQ(layer->mSpots.at(key)->getOpacity(), c.spot ? 255 : 0);
        engine::Node* shown = c.barrier ? static_cast<engine::Node*>(layer->mBarriers.at(101))
                                        : static_cast<engine::Node*>(layer->mVillages.at(3));
        EXPECT_EQ(shown->getOpacity(), c.shown ? 255 : 0);
        if (!c.barrier)
        {
            EXPECT_EQ(layer->mSpotLabels.at(3)->getOpacity(), c.shown ? 255 : 0);
        }
        const std::size_t others = c.inProgress ? 0u : 0u;
        EXPECT_EQ(layer->mpSpotMarkersLayer->getChildrenCount(), (c.marker ? 1u : 0u) + others);
        EXPECT_EQ(layer->mpSpotMarkers2Layer->getChildrenCount(), c.marker2 ? 1u : 0u);
        EXPECT_EQ(layer->mpPadlocksLayer->getChildrenCount(), c.padlock ? 1u : 0u);
        // Banners carry their spot's id as tag, which is also how a second one for the same spot
        // is avoided.
        EXPECT_EQ(layer->mpBannersLayer->getChildByTag(key) != nullptr, c.banner);
        if (!c.barrier)
        {
            engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
            const engine::Rect expected =
                c.image == 1   ? frames->getSpriteFrameByName("land_village_03_active.png")->getRect()
                : c.image == 2 ? frames->getSpriteFrameByName("land_village_03.png")->getRect()
                               : before;
            EXPECT_TRUE(layer->mVillages.at(3)->mpSprite->getTextureRect().equals(expected));
            // The question mark belongs to the finished village and goes with the plain picture.
            EXPECT_EQ(layer->mVillages.at(3)->isQuestionMarkVisible(), c.image == 2);
            // Taken off by hand, so that the next row sees just what its own refresh adds.
            layer->mVillages.at(3)->removeMarker();
        }
    }
    // The definitions live in the shared Config, and a requirement left here would lock these
    // spots for later tests.
    three->mvIds.clear();
    barrier->mvIds.clear();
    profile->UnlockedPuzzles.erase(piece);
}

TEST_F(LandStage, TheCaravansTargetShowsTheRoadsAlreadyTravelled)
{
    LandFile file = smallLand();
    for (int road : {11, 12, 13, 14})
    {
        file.add("roads", landsupport::road(road, 10.0f * road, 50));
        file.add("particles", particle("land_sparkle.plist", ",\"removedByPathId\":" + std::to_string(road)));
    }
    _land->write(file);
    LandSpotDefinition* three = Config::GetInstance()->GetLandSpotDefinition(3);
    // Kept to be put back at the end, as the definition is shared between tests.
    const std::vector<int> roads = three->mvIndexedValues;
    three->mvIndexedValues = {11, 12, 13, 14};
    clearStates(save());
    save()->SetSpotState(3, kTravelTarget);
    // The index counts into the spot's list of roads. At 2, the roads at places 0 and 1, which are
    // 11 and 12, lie behind the caravan, while 13 and 14 are still ahead.
    save()->miCurrentObstacleIndex = 2;
    save()->Serialize();
    LandLayer* layer = makeLayer();
    for (int road : {11, 12, 13, 14})
    {
        SCOPED_TRACE(road);
        const bool travelled = road < 13;
        EXPECT_EQ(layer->mRoads.at(road)->getOpacity(), travelled ? 255 : 0);
        // Road and particle are opposites: once a road has been travelled it appears, and the
        // particle that stood in its way disappears.
        EXPECT_EQ(layer->mParticlesByPath.find(road)->second->getOpacity(), travelled ? 0 : 255);
    }
    three->mvIndexedValues = roads;
}

TEST_F(LandStage, MarkersAndBannersAreNeverDoubled)
{
    _land->write(smallLand());
    clearStates(save());
    save()->SetSpotState(2, kOpen);
    save()->SetSpotState(3, kOpen);
    save()->SetSpotState(101, kTravelTarget);
    save()->SetSpotState(77, kTravelTarget); // a key of other content: no node, no banner
    save()->Serialize();
    auto* layer = static_cast<OpenLandLayer*>(makeLayer());
    layer->refreshSpots(false);
    layer->refreshSpots(false);
    // Creation has drawn the map once and the two refreshes draw it again, yet each of the two
    // open spots has one marker and one padlock.
    EXPECT_EQ(layer->mpSpotMarkersLayer->getChildrenCount(), 2u);
    EXPECT_EQ(layer->mpPadlocksLayer->getChildrenCount(), 2u);
    EXPECT_EQ(layer->mpBannersLayer->getChildrenCount(), 1u);

    // Starts from an empty layer, so that the banner checked next comes from spawnBanner and not
    // from a refresh. The second call has to notice the first one's banner even while it is still
    // moving.
    layer->mpBannersLayer->removeAllChildren();
    layer->spawnBanner(101, true);
    layer->spawnBanner(101, true);
    ASSERT_EQ(layer->mpBannersLayer->getChildrenCount(), 1u);
    engine::Node* banner = layer->mpBannersLayer->getChildByTag(101);
    // Long enough for the banner's entrance to end, so that scale and position are at their
    // resting values.
    runFor(0.7f);
    EXPECT_FLOAT_EQ(banner->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(banner->getScaleY(), 1.0f);
    // The banner rests a twentieth of its height above the spot: a banner 100 high would stand 5
    // points higher.
    const engine::Vec2 place = layer->mSpots.at(101)->getPosition() +
                               engine::Vec2(0, 0.05f * banner->getContentSize().height);
    EXPECT_NEAR(banner->getPositionY(), place.y, 0.01f);
}

// ---- Finishing spots ----

TEST_F(LandStage, FinishingASpotOpensItsNeighboursAndAtLastTheBarrier)
{
    _land->write(smallLand());
    clearStates(save());
    save()->SetSpotState(1, kFinished);
    save()->SetSpotState(2, kCurrent);
    save()->Serialize();
    LandLayer* layer = makeLayer();
    // Only a spot in progress may be finished, and spot 1 already is. The pattern escapes its
    // brackets by hand because it is read as a regular expression.
    EXPECT_DEATH(layer->finishSpot(1), "mpLandSave->getSpotState\\(spotId\\) == LandSpotState::Current");

    layer->finishSpot(2);
    EXPECT_EQ(save()->getSpotState(2), LandSpotState::Finished);
    // Spot 3 had no state before, so it is the neighbour that gets opened.
    EXPECT_EQ(save()->getSpotState(3), LandSpotState::Open);
    EXPECT_EQ(save()->getSpotState(1), LandSpotState::Finished) << "a finished neighbour stays";

    // Spot 3's neighbours are 2 and the barrier: with no Open spot left, the barrier opens. A
    // neighbour the table lacks is passed over.
    LandSpotDefinition* three = Config::GetInstance()->GetLandSpotDefinition(3);
    // mIdSet holds the ids of the neighbours. The set belongs to the shared definition, so 99 is
    // taken out again at the end.
    three->mIdSet.insert(99);
    // Spot 3 goes from Open to Current, and with that the last Open spot is gone by the time it is
    // finished.
    save()->SetSpotState(3, kCurrent);
    layer->finishSpot(3);
    EXPECT_EQ(save()->getSpotState(101), LandSpotState::Open);
    EXPECT_EQ(logCount("names neighbour 99"), 1);
    three->mIdSet.erase(99);
}

TEST_F(LandStage, VillageActionsRunOnceAcrossRecreatingTheLayer)
{
    // Village 2's finish action unlocks castle entity 2; a second run would complain in a box.
    _land->write(smallLand());
    clearStates(save());
    save()->SetSpotState(2, kCurrent);
    save()->Serialize();
    LandLayer* layer = makeLayer();
    // The first and only run of the action that this test allows.
    layer->finishSpot(2);
    EXPECT_TRUE(save()->IsCastleEntityUnlocked(2));
    // Saved before the layer goes, so that the layers made below start from a land where the spot
    // is finished.
    layer->SaveLand();
    layer->removeFromParent();
    // The profile now also says that village 2 is finished, which is what makes creation look at
    // the village again. Two layers are made, because a repeat could show up on either of them.
    Profile::GetInstance()->SetVillageStatus(2, 3);
    makeLayer();
    makeLayer();
    EXPECT_TRUE(engine::getShownMessageBoxes().empty());
}

// ---- Castle decorations, taxes and notifications ----

TEST_F(LandStage, PlacedDecorationsAreRebuiltAndTheirTaxesRestarted)
{
    LandFile file = smallLand();
    file.add("decors", "{\"decorSpotId\":1,\"decorSpotType\":1,\"transformation\":{\"x\":300,\"y\":400,\"depth\":7}}");
    file.add("decors", "{\"decorSpotId\":2,\"decorSpotType\":2,\"transformation\":{\"x\":500,\"y\":420,\"depth\":8}}");
    file.add("particles", particle("land_sparkle.plist", ",\"removedByDecorSpotId\":1"));
    file.add("particles", particle("land_sparkle.plist", ",\"removedByDecorSpotId\":2"));
    _land->write(file);
    clearStates(save());
    // The keep upgraded to the tower on the castle's spot, a fountain beside it, and entries of
    // other content: an unknown entity and a spot the map does not have.
    save()->mmSpotsDecorsHistory[1] = {1, 999, 7};
    // Spot 2 holds a single decoration of its own. Its taxes must count towards the castle's total
    // although it is not part of the castle.
    save()->mmSpotsDecorsHistory[2] = {2};
    save()->mmSpotsDecorsHistory[50] = {3};
    save()->mCastleRoofColor = engine::Color3B(10, 20, 30);
    save()->mCastleWallsColor = engine::Color3B(40, 50, 60);
    save()->Serialize();
    LandLayer* layer = makeLayer();

    // The expected sums are taken from the configuration, so they stay right when the amounts
    // there change.
    const Config* config = Config::GetInstance();
    int amount = 0;
    int interval = 0;
    // The whole history pays, not just what is visible: the keep, 1, still counts after its
    // upgrade to 7. The unknown 999 and the entity on the missing spot 50 add nothing to the
    // amount or the interval.
    for (int id : {1, 7, 2})
    {
        amount += config->GetCastleEntityDefinition(id)->GetBonusValue();
        interval += config->GetCastleEntityDefinition(id)->GetTaxInterval();
    }
    EXPECT_EQ(layer->miCastleTaxAmount, amount);
    EXPECT_EQ(layer->miCastleTaxInterval, interval);
    EXPECT_TRUE(save()->IsCastleEntityUnlocked(3)) << "the keep's follow-ups are marked";
    EXPECT_EQ(logCount("decoration 999 of spot 1 is not configured"), 1);
    EXPECT_EQ(logCount("decoration spot 50 is not on the map"), 1);

    // One graphic per spot and not per history entry: spot 1 lists three entities and shows one.
    ASSERT_EQ(layer->mPlacedDecorations.size(), 2u);
    const LandDecorSpot* castleSpot = layer->mDecorSpots.at(1);
    EntityGraphicalRepresentation* castle = layer->mPlacedDecorations.at(layer->mDecorSpots.at(1));
    // The last entry of the spot's history is the one drawn.
    EXPECT_EQ(castle->GetEntity(), config->GetCastleEntityDefinition(7));
    EXPECT_EQ(castle->getAnchorPoint(), engine::Vec2(0.5f, 0));
    // With the anchor at the bottom centre, the graphic stands on its spot; the entity's own
    // ground offset then shifts it from there.
    EXPECT_EQ(castle->getPosition(), castleSpot->mPosition + castle->GetGroundOffset());
    // The depth given in the land file, 7, becomes the z-order among the map's elements.
    EXPECT_EQ(castle->getLocalZOrder(), 7);
    EXPECT_EQ(castle->getParent(), layer->mpMapRoot);
    // The roof colour is the primary one and the walls colour the secondary. Swapping them would
    // go unnoticed if the test used the same colour twice.
    EXPECT_EQ(castle->GetPrimaryColor(), engine::Color3B(10, 20, 30));
    EXPECT_EQ(castle->GetSecondaryColor(), engine::Color3B(40, 50, 60));
    EXPECT_FALSE(layer->isCastleMarkerVisible());
    // Any child with tag 160 counts as the marker, so a bare node is enough to switch the answer.
    engine::Node* marker = engine::Node::create();
    castle->addChild(marker, 0, 160);
    EXPECT_TRUE(layer->isCastleMarkerVisible());
    // The fountain is left out: a colour change must reach the castle alone.
    ASSERT_EQ(layer->mvPaintableCastleGraphics.size(), 1u);
    EXPECT_EQ(layer->mvPaintableCastleGraphics[0], castle);
    for (int spot : {1, 2})
        EXPECT_EQ(layer->mParticlesByDecorSpot.find(spot)->second->getOpacity(), 0);

    // The castle's timers: its taxes after the summed interval, its herald with the same time.
    EXPECT_EQ(LandLayer::CastleBonusTag(1, 9), 0x0000000100000009ull);
    // Land 1 sits in the top 16 bits, spot 3 in the next 16 and kind 4 in the lower half. A castle
    // tag has its land where a village tag has the spot and zeros above it, so the two kinds
    // cannot collide for lands numbered from 1.
    EXPECT_EQ(LandLayer::VillageBonusTag(1, 3, 4), 0x0001000300000004ull);
    const TimeManager* time = TimeManager::GetInstance();
    EXPECT_FLOAT_EQ(time->GetTimeLeft(LandLayer::CastleBonusTag(1, 9)), static_cast<float>(interval));
    EXPECT_FLOAT_EQ(time->GetTimeLeft(LandLayer::CastleBonusTag(1, 11)), static_cast<float>(interval));
}

TEST_F(LandStage, DecorationsWithoutTaxesStartNoCastleTimer)
{
    LandFile file = smallLand();
    file.add("decors", "{\"decorSpotId\":2,\"decorSpotType\":2,\"transformation\":{\"x\":500,\"y\":420,\"depth\":8}}");
    _land->write(file);
    clearStates(save());
    CastleEntityDefinition* statue = Config::GetInstance()->GetCastleEntityDefinition(3);
    const int bonus = statue->miBonusValue;
    // Changed before the layer is made, because the taxes are summed up during creation. The
    // statue is still placed, but with a total of zero neither the tax timer nor its herald may
    // start.
    statue->miBonusValue = 0;
    save()->mmSpotsDecorsHistory[2] = {3};
    save()->Serialize();
    LandLayer* layer = makeLayer();
    EXPECT_EQ(layer->mPlacedDecorations.size(), 1u);
    EXPECT_FALSE(TimeManager::GetInstance()->HasEvent(LandLayer::CastleBonusTag(1, 9)));
    EXPECT_FALSE(TimeManager::GetInstance()->HasEvent(LandLayer::CastleBonusTag(1, 11)));
    statue->miBonusValue = bonus;
}

TEST_F(LandStage, TheBonusNotificationComesWithTheSoonestRunningTimer)
{
    _land->write(smallLand());
    clearStates(save());
    save()->SetSpotState(1, kCurrent);
    save()->SetSpotState(2, kFinished);
    save()->SetSpotState(3, kFinished);
    save()->Serialize();
    TimeManager* time = TimeManager::GetInstance();
    // Started ahead of the layer, which leaves a running timer as it is. Village 3 gets its own
    // timer at creation, and spot 1 has none because it is still in progress.
    time->AddEventIn(100, LandLayer::VillageBonusTag(1, 2, 4), false);
    LandLayer* layer = makeLayer();
    // The notification goes by the castle's tax tag even when a village's timer decides its time.
    // One tag for the whole land is what lets a new schedule replace the old one.
    const std::uint64_t tag = LandLayer::CastleBonusTag(1, 9);
    notificationstest::allow();
    // 1 means that the player has agreed to these notifications, 0 further down that the question
    // was never put.
    Settings::GetInstance()->meNotificationVillageBonusDrop = 1;

    // The delay passed in competes with the running timers: 3600 seconds lose against the 100 left
    // for village 2.
    layer->scheduleBonusDropNotification(3600);
    ASSERT_EQ(notificationstest::countOf(tag), 1u) << "the earlier one is cancelled";
    EXPECT_EQ(notificationstest::byTag().at(tag), kNow + 100) << "spots without a timer do not count";

    // Without any running timer the new delay is the one; below a second it is the delay too.
    time->RemoveEvent(LandLayer::VillageBonusTag(1, 2, 4));
    time->RemoveEvent(LandLayer::VillageBonusTag(1, 3, 4));
    layer->scheduleBonusDropNotification(3600);
    EXPECT_EQ(notificationstest::byTag().at(tag), kNow + 3600);
    layer->scheduleBonusDropNotification(0.5f);
    // The time is kept in whole seconds, so half a second is cut to zero and the notification is
    // due now.
    EXPECT_EQ(notificationstest::byTag().at(tag), kNow + 0);
    EXPECT_EQ(notificationstest::countOf(tag), 1u);

    // Never asked: the land does not ask, and schedules nothing.
    Settings::GetInstance()->meNotificationVillageBonusDrop = 0;
    // Clears what the earlier calls scheduled, so that a count of zero speaks for the next call
    // alone.
    notificationstest::platform()->cancelAllLocalNotifications();
    layer->scheduleBonusDropNotification(3600);
    EXPECT_EQ(notificationstest::countOf(tag), 0u);
    auto* scene = dynamic_cast<KVScene*>(engine::Director::getInstance()->getRunningScene());
    ASSERT_NE(scene, nullptr);
    // The question would come as a popup of type 20, so its absence shows that the land kept
    // quiet.
    EXPECT_EQ(scene->GetPopupOfType(20), nullptr);
}

// ---- The bar, the banner, the content gate, the save ----

TEST_F(LandStage, TheBarsCloseEndsBuildModeOnlyInBuildMode)
{
    _land->write(smallLand());
    LandLayer* layer = makeLayer();
    NotificationBar* bar = layer->mpNotificationBar;
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getParent(), layer);
    EXPECT_EQ(bar->getLocalZOrder(), 200);
    EXPECT_FLOAT_EQ(bar->GetBarHeight(), 87.0f);
    // Calling the stored callback stands for pressing the bar's close button. Outside build mode
    // it must change nothing.
    bar->mCloseCallback();
    EXPECT_EQ(layer->miTouchMode, 0);
    layer->miTouchMode = 1;
    bar->mCloseCallback();
    EXPECT_EQ(layer->miTouchMode, 0) << "the bar's cancel leaves build mode";
    // The three message rows are made together with the layer, before build mode is ever entered.
    // A width above zero shows that their contents were laid out and not just allocated.
    for (engine::Node* row : {layer->mpBuildMarkerMessage, layer->mpUpgradeMarkerMessage, layer->mpConfirmDecorMessage})
    {
        ASSERT_NE(row, nullptr);
        EXPECT_GT(row->getContentSize().width, 0.0f);
    }
    EXPECT_EQ(layer->mpBuildMarkerMessage->getChildrenCount(), 3u);
}

TEST_F(LandStage, TheKingdomBannerRisesTwoHundredPointsInPointNineSeconds)
{
    _land->write(smallLand());
    LandLayer* layer = makeLayer();
    KingdomLabel* label = layer->mpKingdomLabel;
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->getLocalZOrder(), 10);
    // Read before any time has passed, so this is where the movement starts.
    const float start = label->getPositionY();
    const float height = label->getContentSize().height;
    // The start lies 200 points below the resting place, which itself has 35 percent of the banner
    // under the screen's edge. A banner 100 high starts at -235 and comes to rest at -35.
    EXPECT_NEAR(start, -0.35f * height - 200.0f, 0.01f);
    // The position is the banner's left edge, so half its width is added before comparing with the
    // middle of the screen.
    EXPECT_NEAR(label->getPositionX() + label->getContentSize().width / 2, kWidth / 2.0f, 0.01f);
    runFor(0.45f);
    // Half-way through its time the banner is already above its goal and has to sink back.
    EXPECT_GT(label->getPositionY(), start + 200.0f) << "it overshoots first";
    // Adds up to 0.95 seconds, just past the end of the movement.
    runFor(0.5f);
    EXPECT_NEAR(label->getPositionY(), start + 200.0f, 0.01f);
}

// The conditions behind the content gate and the answer they must give. Each row after the first
// changes a single condition of the blocked case, so a wrong answer points at the condition that
// was ignored.
struct GateCase
{
    const char* name;
    bool travelling, finished, shownBefore, requirementsMet, allVillagesDone;
    bool expected;
};

TEST_F(LandStage, TheContentGateIsAskedOnceAndOnlyWhenPiecesBlockTheWay)
{
    _land->write(smallLand());
    const std::vector<GateCase> cases = {
        {"blocked", false, true, false, false, false, true},
        {"caravan travelling", true, true, false, false, false, false},
        {"nothing finished", false, false, false, false, false, false},
        {"shown before", false, true, true, false, false, false},
        {"pieces there", false, true, false, true, false, false},
        {"every village done", false, true, false, false, true, false},
    };
    LandSpotDefinition* three = Config::GetInstance()->GetLandSpotDefinition(3);
    // Spot 3 now needs piece 1, which the rows put into the profile or take out of it.
    three->mvIds = {1};
    Profile* profile = Profile::GetInstance();
    LandLayer* layer = makeLayer();
    for (const GateCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        save()->mmSpotsStates = {{1, c.finished ? kFinished : kCurrent}, {2, kFinished}, {3, kOpen}};
        // Spot 2 has to change along with spot 1, or there would still be a finished spot on the
        // map.
        if (!c.finished)
            save()->mmSpotsStates[2] = kCurrent;
        save()->mmContentGatingShown.clear();
        // The flag for having been shown is kept under the first finished spot: 1 in most rows,
        // and -1 when nothing is finished.
        const int firstFinished = c.finished ? 1 : -1;
        save()->SetShownContentGating(firstFinished, c.shownBefore);
        save()->miTravellingToSpot = c.travelling ? 3 : -1;
        if (c.requirementsMet)
            profile->UnlockedPuzzles.insert(1);
        else
            profile->UnlockedPuzzles.erase(1);
        // A village status of 3 or 4 counts as done. With village 2 at 4 there is nothing left to
        // play that the missing pieces could hold up.
        profile->Villages = {{1, 3}, {2, c.allVillagesDone ? 4 : 1}};
        EXPECT_EQ(layer->shouldShowContentGating(), c.expected);
        // Asking is not free of effects: a call that answers true also records that the gate was
        // shown, so callers must keep the first answer.
        EXPECT_FALSE(layer->shouldShowContentGating()) << "a second call";
    }
    three->mvIds.clear();
    profile->UnlockedPuzzles.erase(1);
}

TEST_F(LandStage, TheLandSurvivesRecreatingTheLayerAndTheLayerLeavesNothingBehind)
{
    _land->write(smallLand());
    LandLayer* layer = makeLayer();
    ASSERT_EQ(save()->getSpotState(1), LandSpotState::Current);
    // Changed in memory after creation, so it survives only if SaveLand writes it out.
    save()->SetSpotState(2, kOpen);
    layer->SaveLand();
    layer->removeFromParent();
    // Draining the pool makes sure that the layer is really destroyed. Its destructor then takes
    // its callback back from the TimeManager, which logs the one removal; a callback left there
    // would call into freed memory.
    support::drainAutoreleasePool();
    EXPECT_EQ(logCount("TimeManager::removeCallback removedCount: 1"), 1);

    // A new land of the same name reads the entry back from the save container.
    LandDefinition again(1, "test_land", {}, {});
    LandLayer* second = LandLayer::create(nullptr, &again);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(again.GetLandSave()->getSpotState(1), LandSpotState::Current);
    EXPECT_EQ(again.GetLandSave()->getSpotState(2), LandSpotState::Open);
    // A land without an entry would also be usable, so the flag is checked to show that this one
    // was read and not begun anew.
    EXPECT_TRUE(again.GetLandSave()->IsLoaded());
    // The second layer has no parent and lives in the pool. It has to go before the local
    // definition it was made from leaves scope.
    support::drainAutoreleasePool();
}

// Only the map draws its land: its sheet's picture leaves memory with the last map that used it.
TEST_F(LandStage, TheLandsSheetLeavesWithTheLastMapThatDrawsIt)
{
    _land->write(smallLand());
    // The sheet names its picture; the fixture's names the shipped land's.
    const std::string picture = engine::FileUtils::getInstance()->fullPathForFilename("Atlases/land_01.png");
    engine::TextureCache* textures = engine::Director::getInstance()->getTextureCache();
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    LandLayer* first = makeLayer();
    // The next map is made while the last one still fades out.
    LandLayer* next = LandLayer::create(nullptr, _land->land());
    ASSERT_NE(next, nullptr);
    // Without a parent nothing but the pool holds this map, and the drain below would destroy it
    // along with the first.
    next->retain();
    first->removeFromParent();
    support::drainAutoreleasePool();
    // Two maps of the same land overlap while one fades out. If the first took the picture with
    // it, the second would be left with frames whose texture is gone from the cache.
    EXPECT_NE(textures->getTextureForKey(picture), nullptr) << "the next map still draws it";
    EXPECT_NE(frames->getSpriteFrameByName("land_village_01.png"), nullptr);

    // Gives up the last reference, so picture and frames have to go together; a frame left in the
    // cache would keep the texture in memory.
    next->release();
    support::drainAutoreleasePool();
    EXPECT_EQ(textures->getTextureForKey(picture), nullptr);
    EXPECT_EQ(frames->getSpriteFrameByName("land_village_01.png"), nullptr);

    // The map comes back with its land.
    makeLayer();
    EXPECT_NE(textures->getTextureForKey(picture), nullptr);
    EXPECT_NE(frames->getSpriteFrameByName("land_village_01.png"), nullptr);
}

TEST_F(LandStage, TheDemoPacksLandLoadsIntoTheKingdomScene)
{
    LandDefinition* land = Config::GetInstance()->GetLandDefinition(1);
    ASSERT_NE(land, nullptr);
    KingdomScene* scene = KingdomScene::create();
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(scene->HasLandLayer());
    LandLayer* layer = scene->GetLandLayer();
    // The scene owns the map as a child, so it lives and dies with the scene.
    EXPECT_EQ(layer->getParent(), scene);
    EXPECT_EQ(layer->mVillages.size(), 6u);
    // Spot 101 has to arrive as a barrier and not as a village, since states are shown differently
    // on the two.
    EXPECT_EQ(layer->mBarriers.count(101), 1u);
    // Every road a spot of the table lists is on the map.
    for (const auto& entry : Config::GetInstance()->GetLandSpotDefinitions())
        for (int road : entry.second->GetRoadIds())
            EXPECT_EQ(layer->mRoads.count(road), 1u) << "road " << road;
    EXPECT_TRUE(layer->mVillages.at(1)->mbActive) << "the first village is being built";
    // This save belongs to the land in the shared Config, and creating the scene has already
    // started its first village. It is put back so that later tests find the land untouched.
    land->GetLandSave()->Reset();
    land->GetLandSave()->mmSpotsStates.clear();
}
