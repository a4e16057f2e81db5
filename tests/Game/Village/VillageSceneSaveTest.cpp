/*
 * Checks how a village scene writes its save entry and what it makes of entries that are whole,
 * damaged, repeated or partly unknown. SetUp installs a small layout and a log sink; a test then
 * writes an entry, creates scene 1, which loads it, and compares the spots, message boxes and log
 * lines with what the entry said. Layout and entry both have to be in place before CreateScene.
 * Saving again and reading the text through Jq shows what survived.
 */
#include "VillageSceneFixture.h"

#include "App/Loading.h"
#include "Config/Config.h"
#include "Config/TradePort.h"
#include "Config/VillageDefinition.h"
#include "Foundation/CloudSaveManager.h"
#include "Progress/ActionConductor.h"
#include "Progress/Profile.h"
#include "UI/EntityGraphicalRepresentation.h"
#include "Village/MapSlotDefinition.h"
#include "Village/VillageScene.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "base/Log.h"
#include "platform/FileUtilsApple.h"
#include "platform/MessageBox.h"
#include "support/LogRecorder.h"
#include "support/RunningScene.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Spot 2 hides the tree of remove group 3; spot 3 unlocks group 4 (the flowers and spot 5);
// spot 4 is the trade port's.
const char* const kLayout = R"({
  "spots": [
    {"id": 4, "spotType": 505, "removeGroupId": -1, "transformation": {"x": 850, "y": 150, "rotation": 0}},
    {"id": 1, "spotType": 1, "removeGroupId": -1, "transformation": {"x": 150, "y": 150, "rotation": 0}},
    {"id": 2, "spotType": 1, "removeGroupId": 3, "transformation": {"x": 400, "y": 150, "rotation": 0}},
    {"id": 3, "spotType": 1, "removeGroupId": -1, "unlockGroupId": -1, "unlocksGroupId": 4, "transformation": {"x": 650, "y": 150, "rotation": 0}},
    {"id": 5, "spotType": 1, "removeGroupId": -1, "unlockGroupId": 4, "unlocksGroupId": -1, "transformation": {"x": 400, "y": 400, "rotation": 0}}
  ],
  "items": [
    {"imageName": "village_01_tree.png", "isAnimation": false, "removeGroupId": 3, "transformation": {"depth": 0, "x": 430, "y": 160, "rotation": 0, "width": 96, "height": 96, "scaleX": 1, "scaleY": 1, "anchorX": 0.5, "anchorY": 0}},
    {"imageName": "village_01_flowers.png", "isAnimation": false, "removeGroupId": -1, "unlockGroupId": 4, "transformation": {"depth": 0, "x": 500, "y": 420, "rotation": 0, "width": 48, "height": 48, "scaleX": 1, "scaleY": 1, "anchorX": 0.5, "anchorY": 0}},
    {"imageName": "village_01_bg.png", "isAnimation": false, "removeGroupId": -1, "transformation": {"depth": 0, "x": 512, "y": 384, "rotation": 0, "width": 1024, "height": 768, "scaleX": 1, "scaleY": 1, "anchorX": 0.5, "anchorY": 0.5}}
  ],
  "paths": [], "streams": [], "caravans": [], "bounds": []
})";

// The history and colours are pasted in as raw JSON text, so a test can also pass lists that are
// too short or hold the wrong types.
std::string slot(int id, const std::string& history, const std::string& colors)
{
    return "{\"SlotID\": " + std::to_string(id) + ", \"BuildingHistory\": " + history + ", \"Colors\": " + colors + "}";
}

// Wraps the listings as they are. Callers put the commas between them, which also lets them slip
// broken pieces in.
std::string entry(const std::string& slots)
{
    return "{\"VillageInfo\": {\"ID\": 1, \"Slots\": [" + slots + "]}}";
}

// The text has to match in full and the box has to carry the title "Oops!". Other boxes are passed
// over.
bool shown(const std::string& message)
{
    for (const engine::MessageBoxRecord& box : engine::getShownMessageBoxes())
        if (box.message == message && box.title == "Oops!")
            return true;
    return false;
}

// A function-local static, so that the log sink, a lambda without captures, can reach it. It lives
// across tests, and SetUp therefore empties it.
std::vector<std::string>& logged()
{
    static std::vector<std::string> lines;
    return lines;
}

class VillageSceneSaveTest : public VillageSceneFixture
{
protected:
    void SetUp() override
    {
        VillageSceneFixture::SetUp();
        // Written after the base set-up and before any scene exists, since a scene reads its
        // layout when it is created.
        WriteFile("Villages/village_01.json", kLayout);
        logged().clear();
        engine::setLogSink([](const char* text) { logged().emplace_back(text); });
    }

    void TearDown() override
    {
        // The sink is removed first, so nothing the base logs while tearing down lands in the
        // list.
        engine::setLogSink(nullptr);
        VillageSceneFixture::TearDown();
    }

    // Counts lines, not occurrences: a line with the text in it twice still counts once.
    static int LoggedWith(const std::string& text)
    {
        return static_cast<int>(std::count_if(logged().begin(), logged().end(),
                                              [&text](const std::string& line) { return line.find(text) != std::string::npos; }));
    }

    // Builds the six numbers without spaces, the compact form in which Jq prints an array.
    std::string ColorsOf(const engine::Color3B& first, const engine::Color3B& second)
    {
        return "[" + std::to_string(first.r) + "," + std::to_string(first.g) + "," + std::to_string(first.b) + "," +
               std::to_string(second.r) + "," + std::to_string(second.g) + "," + std::to_string(second.b) + "]";
    }
};

TEST_F(VillageSceneSaveTest, TheEntryListsEverySpotInIdOrderPrettyPrinted)
{
    VillageScene* scene = CreateScene(1);
    ASSERT_NE(scene, nullptr);
    // A missing entry is reported as such, but the scene is there and can be saved like any other.
    EXPECT_EQ(scene->meLoadResult, SaveLoadOperationStatus::FileNotFound);
    EXPECT_EQ(scene->Save(), SaveLoadOperationStatus::Success);

    const std::string text =
        CloudSaveManager::GetInstance()->readSave("VillageScenes/villageSceneSave1.mrw");
    ASSERT_FALSE(text.empty());
    // Searching backwards from position 0 can only match at the start, so this is a "begins with"
    // check on the indentation and the order of the keys.
    EXPECT_EQ(text.rfind("{\n    \"VillageInfo\": {\n        \"ID\": 1,\n        \"Slots\": [\n            {\n"
                         "                \"SlotID\": 1,\n                \"BuildingHistory\": [",
                         0),
              0u)
        << text;
    // keys_unsorted gives the keys in the order of the text, where plain keys would sort them and
    // hide a change.
    EXPECT_EQ(Jq(".VillageInfo | keys_unsorted", text), R"(["ID","Slots"])");
    // The layout lists the spots as 4, 1, 2, 3, 5, so the ascending ids come from the saving and
    // not from the file.
    EXPECT_EQ(Jq("[.VillageInfo.Slots[].SlotID]", text), "[1,2,3,4,5]");
    EXPECT_EQ(Jq(".VillageInfo.Slots[0] | keys_unsorted", text), R"(["SlotID","BuildingHistory","Colors"])");
    const MapSlotDefinition* fresh = scene->mmSlots.at(1);
    // Only the village's starting building stands on a first visit.
    EXPECT_EQ(Jq("[.VillageInfo.Slots[].BuildingHistory[]]", text), "[3]");
    // Index 4 is spot 5, compared with the colours of spot 1: spots that were never painted share
    // the same defaults.
    EXPECT_EQ(Jq(".VillageInfo.Slots[4].Colors", text), ColorsOf(fresh->mFirstColor, fresh->mSecondColor));
    const Config* config = Config::GetInstance();
    ASSERT_NE(config->mpDefaultColor2, nullptr);
    EXPECT_EQ(fresh->mFirstColor, config->mpDefaultColor2->mColor);
}

TEST_F(VillageSceneSaveTest, ARoundTripBringsBackBuildingsColoursAndGroups)
{
    VillageDefinition* village = Village(1);
    // One for the conductor (46 counts into the table value), one it hands the village (33).
    village->mvQueuedActions = {{46, 3.0f, 0.0f}, {33, 1.0f, 0.0f}};
    // The config outlives a single test, so the counter is noted here and only the difference is
    // checked later.
    const float counter = Config::GetInstance()->mfScriptCounter;
    // Listed out of id order and without spot 5. Spot 2 has been built over twice, spot 1 has
    // colours but no building, and two of the colour numbers lie outside 0 to 255.
    WriteEntry(1, entry(slot(2, "[3, 66]", "[300, -1, 5, 1, 2, 3]") + "," + slot(3, "[118]", "[10, 20, 30, 40, 50, 60]") +
                        "," + slot(4, "[505]", "[0, 0, 0, 0, 0, 0]") + "," + slot(1, "[]", "[9, 9, 9, 9, 9, 9]")));
    // Both are off before the scene exists, so finding them on afterwards shows that loading did
    // it.
    ASSERT_FALSE(village->GetTradePort()->IsActive());
    ASSERT_FALSE(village->mbFeatureFlags[1]);

    VillageScene* scene = CreateScene(1);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->meLoadResult, SaveLoadOperationStatus::Success);

    MapSlotDefinition* two = scene->mmSlots.at(2);
    EXPECT_EQ(two->mvBuildingHistory, (std::vector<int>{3, 66}));
    ASSERT_NE(two->mpBuildingGraphic, nullptr);
    // The last id of the history is the building that stands: 66, not 3.
    EXPECT_EQ(two->mpBuildingGraphic->GetEntity()->miId, 66);
    EXPECT_EQ(two->mpBuildingGraphic->getParent(), scene->mpMapNode);
    // The spot's y of 150 is taken off the depth offset, so a building further down the screen is
    // drawn in front of one higher up.
    EXPECT_EQ(two->mpBuildingGraphic->getLocalZOrder(), two->mpBuildingGraphic->GetDepthOffset() - 150);
    // 300 becomes 300 - 256 = 44 and -1 becomes 255, while 5 stays as it is.
    EXPECT_EQ(two->mFirstColor, engine::Color3B(44, 255, 5)) << "components modulo 256";
    EXPECT_EQ(two->mpBuildingGraphic->GetPrimaryColor(), engine::Color3B(44, 255, 5));
    EXPECT_EQ(two->mpBuildingGraphic->GetSecondaryColor(), engine::Color3B(1, 2, 3));
    EXPECT_EQ(scene->mmSlots.at(1)->mFirstColor, engine::Color3B(9, 9, 9)) << "read, applied to nothing";
    EXPECT_EQ(scene->mmSlots.at(1)->mpBuildingGraphic, nullptr);

    // Group 4 revealed at once, group 3's tree hidden at once; spot 5 unlocked.
    engine::Node* flowers = scene->mmItemsByUnlockGroup.find(4)->second;
    // Spot 3 is built and unlocks group 4, spot 2 is built and removes group 3. No frame has run,
    // so full and zero opacity mean that loading skips the fades.
    EXPECT_TRUE(flowers->isVisible());
    EXPECT_EQ(flowers->getOpacity(), 255);
    engine::Node* tree = scene->mmItemsByRemoveGroup.find(3)->second;
    EXPECT_FALSE(tree->isVisible());
    EXPECT_EQ(tree->getOpacity(), 0);
    EXPECT_TRUE(scene->mmSlots.at(5)->mbUnlocked);

    EXPECT_TRUE(village->GetTradePort()->IsActive());
    // The queued action 46 with the value 3 has added 3 to the counter, and the queued action 33
    // has switched on the flag checked next.
    EXPECT_EQ(Config::GetInstance()->mfScriptCounter, counter + 3.0f);
    EXPECT_TRUE(village->mbFeatureFlags[1]);
    // Actions that have run leave the queue, or the next scene of this village would run them
    // again.
    EXPECT_TRUE(village->mvQueuedActions.empty());

    EXPECT_EQ(scene->Save(), village->Save());
    const std::string text = ReadEntry(1);
    // The entry comes out in id order, and spot 5, which the old entry did not mention, is listed
    // with an empty history.
    EXPECT_EQ(Jq("[.VillageInfo.Slots[] | .BuildingHistory]", text), "[[],[3,66],[118],[505],[]]");
    // The wrapped values are what gets written, so saving and loading again changes nothing
    // further.
    EXPECT_EQ(Jq(".VillageInfo.Slots[1].Colors", text), "[44,255,5,1,2,3]");

    // Into a new scene: the same again.
    VillageScene* again = CreateScene(1);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->mmSlots.at(3)->mvBuildingHistory, (std::vector<int>{118}));
    EXPECT_NE(again->mmSlots.at(3)->mpBuildingGraphic, nullptr);
    EXPECT_EQ(again->mmSlots.at(2)->mSecondColor, engine::Color3B(1, 2, 3));
}

TEST_F(VillageSceneSaveTest, APortalOutsideTheLastActiveVillageComesBackAsItsRuin)
{
    for (const bool lastActive : {false, true})
    {
        SCOPED_TRACE(lastActive ? "last active village" : "another village");
        Profile::GetInstance()->LastActiveVillageID = lastActive ? 1 : 2;
        // Written anew in each pass, because the save at the end of the first pass has already put
        // the ruin into the entry.
        WriteEntry(1, entry(slot(1, "[17]", "[0, 0, 0, 0, 0, 0]")));
        VillageScene* scene = CreateScene(1);
        ASSERT_NE(scene, nullptr);
        // Portal 17 stays only in the last active village. Elsewhere the ruin 182 takes its place
        // in the history instead of being added after it.
        const int expected = lastActive ? 17 : 182;
        EXPECT_EQ(scene->mmSlots.at(1)->mvBuildingHistory, (std::vector<int>{expected}));
        scene->Save();
        EXPECT_EQ(Jq(".VillageInfo.Slots[0].BuildingHistory", ReadEntry(1)), "[" + std::to_string(expected) + "]");
    }
}

TEST_F(VillageSceneSaveTest, ADamagedEntryNeverStopsTheGame)
{
    const std::string corrupt = "Error while loading save - JSON Parse Error\nCorrupted file?";
    const std::string whole = entry(slot(1, "[3]", "[1, 2, 3, 4, 5, 6]"));
    // 200000 arrays inside one another, all closed again. A reader that calls itself for each
    // level would run out of stack on this.
    const std::string nested = std::string(200000, '[') + std::string(200000, ']');
    // One kind of damage, the load result it should give and the box the player should see. A null
    // message means that no box may appear.
    struct Case
    {
        const char* name;
        std::string text;
        SaveLoadOperationStatus result;
        const char* message;
    };
    // Damage to the entry as a whole gives Failure, while one bad listing among the slots is
    // passed over and the rest still loads. Cutting three characters removes the closing "]}}",
    // which leaves every bracket around the listing open.
    const Case cases[] = {
        {"not JSON", "{\"VillageInfo\": [", SaveLoadOperationStatus::Failure, corrupt.c_str()},
        {"cut short", whole.substr(0, whole.size() - 3), SaveLoadOperationStatus::Failure, corrupt.c_str()},
        {"deep nesting", std::string(200000, '['), SaveLoadOperationStatus::Failure, corrupt.c_str()},
        {"deep nesting among the slots", entry(nested + "," + slot(1, "[3]", "[1, 2, 3, 4, 5, 6]")),
         SaveLoadOperationStatus::Success, nullptr},
        {"no slots", R"({"VillageInfo": {"ID": 1}})", SaveLoadOperationStatus::Failure, corrupt.c_str()},
        {"slots not an array", R"({"VillageInfo": {"ID": 1, "Slots": {"SlotID": 1}}})", SaveLoadOperationStatus::Failure,
         corrupt.c_str()},
        {"not an object", "[1, 2]", SaveLoadOperationStatus::Failure, corrupt.c_str()},
        {"a slot of the wrong shape", entry("{\"SlotID\": \"1\"}, 7, " + slot(1, "[3]", "[1, 2, 3, 4, 5, 6]")),
         SaveLoadOperationStatus::Success, nullptr},
        {"a slot no longer in the layout", entry(slot(99, "[3]", "[1, 2, 3, 4, 5, 6]") + "," + slot(1, "[3]", "[1, 2, 3, 4, 5, 6]")),
         SaveLoadOperationStatus::Success, "Slot 99 not found - deleted?"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Boxes from the case before would otherwise count for this one, above all where none is
        // expected.
        engine::clearShownMessageBoxes();
        WriteEntry(1, c.text);
        VillageScene* scene = CreateScene(1);
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->meLoadResult, c.result);
        if (c.message != nullptr)
            EXPECT_TRUE(shown(c.message));
        else
            EXPECT_TRUE(engine::getShownMessageBoxes().empty());
        if (c.result == SaveLoadOperationStatus::Success)
        {
            // In these cases the good listing of spot 1 comes after the bad one, so it loads only
            // if the reading goes on past the damage.
            EXPECT_EQ(scene->mmSlots.at(1)->mvBuildingHistory, (std::vector<int>{3}));
            EXPECT_NE(scene->mmSlots.at(1)->mpBuildingGraphic, nullptr);
        }
        else
        {
            // Nothing of the entry is kept; the starting building is placed again.
            std::vector<int> built;
            for (const auto& spot : scene->mmSlots)
                built.insert(built.end(), spot.second->mvBuildingHistory.begin(), spot.second->mvBuildingHistory.end());
            EXPECT_EQ(built, (std::vector<int>{3}));
        }
    }
}

TEST_F(VillageSceneSaveTest, ASpotListedTwiceKeepsItsFirstListing)
{
    // The second listing differs in both history and colours, so whichever of its parts was taken
    // over would show.
    WriteEntry(1, entry(slot(2, "[3]", "[1, 2, 3, 4, 5, 6]") + "," + slot(2, "[3, 118]", "[9, 9, 9, 9, 9, 9]")));
    VillageScene* scene = CreateScene(1);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->meLoadResult, SaveLoadOperationStatus::Success);
    const MapSlotDefinition* two = scene->mmSlots.at(2);
    EXPECT_EQ(two->mvBuildingHistory, (std::vector<int>{3}));
    EXPECT_EQ(two->mFirstColor, engine::Color3B(1, 2, 3));
    ASSERT_NE(two->mpBuildingGraphic, nullptr);
    EXPECT_EQ(two->mpBuildingGraphic->GetEntity()->miId, 3);
    // The spot could point to the right building while a second one still stood on the map, so the
    // map's children are searched as well.
    for (engine::Node* child : scene->mpMapNode->getChildren())
    {
        const auto* graphic = dynamic_cast<EntityGraphicalRepresentation*>(child);
        EXPECT_FALSE(graphic != nullptr && graphic->GetEntity()->miId == 118) << "the second listing's building";
    }
    // The double listing is logged exactly once, with the spot and the entry's name.
    EXPECT_EQ(LoggedWith("spot 2 is listed twice in VillageScenes/villageSceneSave1.mrw"), 1);
    scene->Save();
    EXPECT_EQ(Jq("[.VillageInfo.Slots[] | select(.SlotID == 2) | .BuildingHistory]", ReadEntry(1)), "[[3]]");
}

TEST_F(VillageSceneSaveTest, ASaveTheDiskRefusesIsLoggedKeptInMemoryAndTheNextOneGoesThroughQuietly)
{
    VillageScene* scene = CreateScene(1);
    ASSERT_NE(scene, nullptr);
    CloudSaveManager* saves = CloudSaveManager::GetInstance();
    // Dumping has to be on for the save to reach the disk at all, and this test is about the disk
    // refusing it.
    saves->enableSaveDumping();
    scene->SaveVillageScene();
    const std::string documents = engine::FileUtilsApple::getInstance()->getWritablePath();
    const std::string before = ReadEntry(1);
    ASSERT_FALSE(before.empty());

    // The temporary file the save is written through cannot be made. The save writer finds out
    // behind the village: the failure is logged and the archive kept dirty for the next dump.
    // The writer may still be writing an earlier dump through that file.
    saves->finishBackgroundWrites();
    // A directory with the temporary file's name stands in the way, so the file cannot be created.
    std::filesystem::create_directory(documents + "/mrwtmp.mrwsave");
    engine::clearShownMessageBoxes();
    // The game's own word for it, as the start-up binds it (the fixture's other save hooks stay),
    // said over the village the player is in.
    support::runScene(scene);
    // ConnectSaveHooks sets all the hooks. The fixture's are copied before and put back
    // afterwards, with only the handler for failed writes taken from the game.
    const CloudSaveHooks fixture = saves->getHooks();
    Loading::ConnectSaveHooks();
    CloudSaveHooks hooks = fixture;
    hooks.saveWriteFailed = saves->getHooks().saveWriteFailed;
    saves->setHooks(hooks);
    {
        testsupport::LogRecorder log;
        scene->SaveVillageScene();
        // The write happens in the background, so the test waits for it before it looks at the
        // log, the dirty mark or the box.
        saves->finishBackgroundWrites();
        EXPECT_GT(log.count("failed (the temporary file cannot be created"), 0);
    }
    EXPECT_TRUE(saves->isSaveArchiveDirty());
    EXPECT_TRUE(shown("Failure while saving the village"));

    std::filesystem::remove(documents + "/mrwtmp.mrwsave");
    engine::clearShownMessageBoxes();
    // Nothing but the blocked path has changed, so this save has to clear the dirty mark without a
    // box.
    scene->SaveVillageScene();
    saves->finishBackgroundWrites();
    EXPECT_FALSE(saves->isSaveArchiveDirty());
    EXPECT_TRUE(engine::getShownMessageBoxes().empty());
    EXPECT_EQ(ReadEntry(1), before);
}

TEST_F(VillageSceneSaveTest, UnknownBuildingsAndShortColourListsKeepWhatTheyCan)
{
    WriteEntry(1, entry(slot(1, "[3, 9999]", "[1, 2]") + "," + slot(2, "[3, \"x\", 66]", "[1, 2, 3, 4, 5, \"6\"]")));
    VillageScene* scene = CreateScene(1);
    ASSERT_NE(scene, nullptr);
    const MapSlotDefinition* one = scene->mmSlots.at(1);
    // The unknown id 9999 stays in the history, and as the last entry it is the building to show,
    // so the spot has no graphic rather than falling back to 3.
    EXPECT_EQ(one->mvBuildingHistory, (std::vector<int>{3, 9999}));
    EXPECT_EQ(one->mpBuildingGraphic, nullptr);
    const MapSlotDefinition* fresh = scene->mmSlots.at(3);
    EXPECT_EQ(one->mFirstColor, fresh->mFirstColor) << "fewer than six colour ints keep the defaults";
    EXPECT_EQ(one->mSecondColor, fresh->mSecondColor);
    const MapSlotDefinition* two = scene->mmSlots.at(2);
    // The text "x" is dropped from the history and the ids around it keep their order.
    EXPECT_EQ(two->mvBuildingHistory, (std::vector<int>{3, 66}));
    // Six values are listed but the last is a string, which leaves five numbers. The defaults then
    // stay for both colours, not just for the incomplete one.
    EXPECT_EQ(two->mFirstColor, fresh->mFirstColor);
    EXPECT_TRUE(engine::getShownMessageBoxes().empty());
    // The comma operator saves first and then reads the entry. The unknown id is written back, so
    // loading and saving does not lose it.
    EXPECT_EQ(Jq(".VillageInfo.Slots[0].BuildingHistory", (scene->Save(), ReadEntry(1))), "[3,9999]");
}

} // namespace
