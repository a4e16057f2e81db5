/*
 * Sends numbered events to a running village scene and checks what they change in the village, the
 * profile and the map. The fixture first brings village 1 to a quiet state, with no banners, no
 * lying drops and empty records, so that what is found later comes from the test's own events.
 * Trades, tool purchases, path switches, ad rewards, building bonuses, halted animations and royal
 * quests each go through the same small send helper. Some tests also cover a missing payload, one
 * of the wrong shape or an unknown id, which must change nothing.
 */
#include "VillageFlowFixture.h"

#include "Config/BonusDropInfo.h"
#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/ResourceDefinition.h"
#include "Config/TradeOfferDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/ActionIntBoolData.h"
#include "Foundation/ActionIntIntData.h"
#include "Foundation/ActionIntStringData.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/TradeOfferData.h"
#include "Progress/Profile.h"
#include "Progress/RoyalQuestSelection.h"
#include "Rules/ToolBoughtData.h"
#include "UI/BonusDrop.h"
#include "UI/EntityGraphicalRepresentation.h"
#include "Village/MapPath.h"
#include "Village/MapSlotDefinition.h"
#include "UI/KVPopup.h"
#include "Village/VillageScene.h"

#include "platform/MessageBox.h"
#include "support/LogRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr int kWood = 8;
constexpr int kStone = 3;

// Spot 2 holds a town hall, spot 4 the sorceress (the ad building), spot 1 a portal.
const char* const kVillageEntry = R"({"VillageInfo": {"ID": 1, "Slots": [
    {"SlotID": 1, "BuildingHistory": [17], "Colors": [0, 0, 0, 0, 0, 0]},
    {"SlotID": 2, "BuildingHistory": [3], "Colors": [0, 0, 0, 0, 0, 0]},
    {"SlotID": 4, "BuildingHistory": [170], "Colors": [0, 0, 0, 0, 0, 0]}]}})";

EntityDefinition* Entity(int id)
{
    return Config::GetInstance()->GetEntityDefinition(id);
}

// The event name is the same for all, since the tests rely on the type number and the payload.
// Data may be null, which some tests use on purpose.
void Send(int type, IMRWEventData* data)
{
    sendEvent(new MRWEvent("test", type, data));
}

// Sorted, so that a comparison does not depend on the order in which the scene keeps its drops.
// Equal types stay in the list, so a drop too many is noticed.
std::vector<int> DropTypes(const VillageScene* scene)
{
    std::vector<int> types;
    for (const BonusDrop* drop : scene->msBonusDrops)
        types.push_back(drop->GetInfo()->miDropType);
    std::sort(types.begin(), types.end());
    return types;
}

} // namespace

class VillageSceneEventsTest : public VillageFlowFixture
{
protected:
    // May return null when the scene cannot be made, so callers assert the result before use.
    VillageScene* RunVillage()
    {
        // The portal stands only in the last active village; elsewhere it is a ruin.
        Profile::GetInstance()->LastActiveVillageID = 1;
        VillageScene* scene = RunWithLayout(FlowLayout(), kVillageEntry);
        if (scene != nullptr)
        {
            // Banners are over; the lying drops of the first visit are gone.
            scene->SetNotificationsShowing(false);
            // The flag is cleared as well as the setter called, since building bonuses are held
            // back while it is true.
            scene->mbNotificationsShowing = false;
            scene->CollectAllBonusDrops(nullptr);
            // Collecting takes time, so frames run before the records are cleared. In the other
            // order, sounds and events of the collecting could land in the test's own lists.
            Frames(3.0f);
            mvPosted.clear();
            mvSounds.clear();
        }
        return scene;
    }
};

TEST_F(VillageSceneEventsTest, ToolsAreBoughtInCurrencyOrFromTheVillage)
{
    VillageScene* scene = RunVillage();
    ASSERT_NE(scene, nullptr);
    Profile* profile = Profile::GetInstance();
    VillageDefinition* village = scene->GetVillageDefinition();
    // Both stocks start at 20, more than either tool costs, so neither purchase can fail for lack
    // of means.
    profile->SetRunes(20);
    village->SetResourceQuantity(kStone, 20, false, false);
    EntityDefinition* can = Entity(1018);     // 3 runes
    EntityDefinition* pickaxe = Entity(1010); // 5 stone
    Send(116, new ToolBoughtData(can, true));
    Send(113, new MRWEventData<EntityDefinition*>(pickaxe));
    // The two events draw on different stocks: 116 takes runes from the profile and 113 takes
    // stone from the village. With the prices noted above, 20 becomes 17 and 15. The expected
    // values read the definitions, so a changed price does not break the test.
    EXPECT_EQ(profile->GetCurrencyAmount(2), 20 - can->GetPrice());
    EXPECT_EQ(village->GetResourceQuantity(kStone), 20 - pickaxe->mmCost.at(kStone));
    EXPECT_EQ(profile->GetToolCount(1018), 1);
    EXPECT_EQ(profile->GetToolCount(1010), 1);
    // Without an entity nothing happens.
    Send(116, nullptr);
    EXPECT_EQ(profile->GetCurrencyAmount(2), 20 - can->GetPrice());
}

TEST_F(VillageSceneEventsTest, AResourceBoughtOrSoldMovesOneUnitAndIsAnnounced)
{
    VillageScene* scene = RunVillage();
    ASSERT_NE(scene, nullptr);
    Profile* profile = Profile::GetInstance();
    VillageDefinition* village = scene->GetVillageDefinition();
    ResourceDefinition* wood = Config::GetInstance()->GetResourceDefinition(kWood);
    ASSERT_NE(wood, nullptr);
    profile->SetGold(500);
    village->SetResourceQuantity(kWood, 4, false, false);
    // Buying adds one unit, 4 to 5, and costs the maximum trade price, not the current one.
    Send(127, new MRWEventData<int>(kWood));
    EXPECT_EQ(village->GetResourceQuantity(kWood), 5);
    EXPECT_EQ(profile->GetCurrencyAmount(1), 500 - wood->miMaxTradePrice);

    // Gold, sell value and price are all read before the sale, because selling may lower the price
    // and a later reading would give another value.
    const int gold = profile->GetCurrencyAmount(1);
    const int value = wood->GetSellValue(1);
    const float priceBefore = wood->mfCurrentTradePrice;
    Send(128, new MRWEventData<ResourceDefinition*>(wood));
    EXPECT_EQ(village->GetResourceQuantity(kWood), 4);
    EXPECT_EQ(profile->GetCurrencyAmount(1), gold + value);
    // Equality is allowed, so a price that cannot fall any further passes too.
    EXPECT_LE(wood->mfCurrentTradePrice, priceBefore);
    const auto gathered = Events(148);
    // One event for the purchase and one for the sale. The second number is the signed change, 1
    // and then -1, so a listener can tell them apart.
    ASSERT_EQ(gathered.size(), 2u);
    EXPECT_EQ(gathered[0].value, kWood);
    EXPECT_EQ(gathered[0].second, 1);
    EXPECT_EQ(gathered[1].second, -1);
}

TEST_F(VillageSceneEventsTest, SwitchingAPathStreamOrTrailTwiceCountsOnce)
{
    VillageScene* scene = RunVillage();
    ASSERT_NE(scene, nullptr);
    scene->mvEnabledPaths.clear();
    scene->mvEnabledStreams.clear();
    // Each switch is sent twice, so that the second one meets a path that is already on.
    for (int i = 0; i < 2; ++i)
    {
        Send(306, new ActionIntBoolData(1, true));
        Send(307, new ActionIntBoolData(4, true));
    }
    // Path id 1 stands for two entries, forward first and then opposite, while a stream has one.
    // Counted twice, these would be 4 and 2.
    ASSERT_EQ(scene->mvEnabledPaths.size(), 2u);
    EXPECT_FALSE(scene->mvEnabledPaths[0]->mbOpposite);
    EXPECT_TRUE(scene->mvEnabledPaths[1]->mbOpposite);
    EXPECT_EQ(scene->mvEnabledStreams.size(), 1u);
    for (int i = 0; i < 2; ++i)
    {
        Send(306, new ActionIntBoolData(1, false));
        Send(307, new ActionIntBoolData(4, false));
    }
    EXPECT_TRUE(scene->mvEnabledPaths.empty());
    EXPECT_TRUE(scene->mvEnabledStreams.empty());
    // The trails are not cleared beforehand, so trail 6 may already be on. The list may grow by
    // one at most, and trail 6 must be in it exactly once either way.
    const std::size_t trails = scene->mvEnabledTrails.size();
    Send(308, new ActionIntBoolData(6, true));
    Send(308, new ActionIntBoolData(6, true));
    EXPECT_LE(scene->mvEnabledTrails.size(), trails + 1);
    EXPECT_EQ(std::count_if(scene->mvEnabledTrails.begin(), scene->mvEnabledTrails.end(), [](const MapPath* p) { return p->miId == 6; }), 1);
}

TEST_F(VillageSceneEventsTest, ATradeOfferAppliesBothSidesAndAStrangeSideShowsItsMessage)
{
    VillageScene* scene = RunVillage();
    ASSERT_NE(scene, nullptr);
    Profile* profile = Profile::GetInstance();
    VillageDefinition* village = scene->GetVillageDefinition();
    village->SetResourceQuantity(kWood, 10, false, false);
    profile->SetGold(0);
    // The first triple is what the village gives, 3 wood, and the second what it receives, 25
    // gold. So 10 wood becomes 7 and 0 gold becomes 25.
    const TradeOfferDefinition sale(1, 1, 60, 1, {2, kWood, 3}, {1, 1, 25});
    // The offer is for village 2 while village 1 is running, so it must be ignored completely.
    Send(302, new TradeOfferData(2, &sale)); // another village's
    EXPECT_EQ(village->GetResourceQuantity(kWood), 10);
    Send(302, new TradeOfferData(1, &sale));
    EXPECT_EQ(village->GetResourceQuantity(kWood), 7);
    EXPECT_EQ(profile->GetCurrencyAmount(1), 25);
    EXPECT_EQ(Events(303).size(), 1u);

    // Emptied so that index 0 below is the message of the odd offer and no earlier one.
    engine::clearShownMessageBoxes();
    const TradeOfferDefinition odd(2, 1, 60, 1, {4, 1, 5}, {2, kStone, 4});
    const int stone = village->GetResourceQuantity(kStone);
    Send(302, new TradeOfferData(1, &odd));
    ASSERT_FALSE(engine::getShownMessageBoxes().empty());
    EXPECT_EQ(engine::getShownMessageBoxes()[0].message, "Only resources can be used in sell offer!");
    EXPECT_EQ(engine::getShownMessageBoxes()[0].title, "Trejd oferta");
    // The odd giving side brings up the message but does not stop the trade: the 4 stone still
    // arrive and event 303 goes out a second time.
    EXPECT_EQ(village->GetResourceQuantity(kStone), stone + 4);
    EXPECT_EQ(Events(303).size(), 2u);
}

TEST_F(VillageSceneEventsTest, AdRewardsAndPortalWorkersDropAtTheirBuildings)
{
    VillageScene* scene = RunVillage();
    ASSERT_NE(scene, nullptr);
    Send(274, new ActionIntIntData(2, 5));
    Send(274, new ActionIntIntData(3, 2));
    Send(274, new ActionIntIntData(1, 9));
    // Three rewards give three drops, one of each type, in sorted order and not in the order of
    // sending.
    EXPECT_EQ(DropTypes(scene), (std::vector<int>{2, 3, 5}));
    const engine::Vec2 sorceress = scene->mmSlots.at(4)->mpBuildingGraphic->getPosition();
    for (const BonusDrop* drop : scene->msBonusDrops)
        EXPECT_EQ(drop->GetInfo()->GetPosition(), sorceress);

    // The ad drops are cleared away first, so that the single drop expected after the portal event
    // can only be the worker.
    scene->CollectAllBonusDrops(nullptr);
    Frames(3.0f);
    Profile* profile = Profile::GetInstance();
    profile->SetGold(1000);
    // The count is compared with its earlier value, as the loaded profile may already have workers
    // from the portal.
    const int portalWorkers = profile->WorkersFromPortalCount;
    Send(115, new MRWEventData<EntityDefinition*>(Entity(2012)));
    EXPECT_EQ(profile->WorkersFromPortalCount, portalWorkers + 1);
    ASSERT_EQ(scene->msBonusDrops.size(), 1u);
    const BonusDropInfo* worker = (*scene->msBonusDrops.begin())->GetInfo();
    // The worker is not hired directly; it lies at the portal on spot 1 as a drop of type 0 whose
    // parameter is 31.
    EXPECT_EQ(worker->miDropType, 0);
    EXPECT_EQ(worker->miParameter, 31);
    EXPECT_EQ(worker->GetPosition(), scene->mmSlots.at(1)->mpBuildingGraphic->getPosition());

    // Any other worker is hired with its banner.
    Send(115, new MRWEventData<EntityDefinition*>(Entity(2001)));
    // The sound depends on the worker's own definition: 48 when it has a voice, 47 otherwise. The
    // recorded sounds are printed if neither expectation is met.
    EXPECT_TRUE(Played(Entity(2001)->mbVoice ? 48 : 47)) << ::testing::PrintToString(mvSounds);
    EXPECT_EQ(Events(197).size(), 1u);
    EXPECT_EQ(profile->GetWorkerCount(2001), 1);
}

TEST_F(VillageSceneEventsTest, BonusesOfABuildingFinishedDuringBannersWaitInTheVillageAndSurviveARestart)
{
    VillageScene* scene = RunVillage();
    ASSERT_NE(scene, nullptr);
    VillageDefinition* village = scene->GetVillageDefinition();
    // Event 227 marks banners as showing and 228 marks them as over. Between the two, building
    // bonuses go into the village's queue and not onto the map.
    Send(227, new MRWEventData<int>(0));
    ASSERT_TRUE(scene->mbNotificationsShowing);
    const EntityDefinition* bakery = Entity(134);
    scene->SpawnBonusesAfterBuilding(bakery, engine::Vec2(300.0f, 200.0f), false);
    EXPECT_TRUE(scene->msBonusDrops.empty());
    ASSERT_EQ(village->mvQueuedBonusDrops.size(), 1u);

    // The saved village brings the record back.
    ASSERT_EQ(village->Save(), SaveLoadOperationStatus::Success);
    // The list is emptied between saving and loading, so the record found afterwards must come
    // from the save and not from memory.
    village->mvQueuedBonusDrops.clear();
    ASSERT_EQ(village->Load(), SaveLoadOperationStatus::Success);
    ASSERT_EQ(village->mvQueuedBonusDrops.size(), 1u);
    // Compares pointers: loading has to find the same bakery definition in the configuration
    // again, not a copy of it.
    EXPECT_EQ(village->mvQueuedBonusDrops[0].mpEntity, bakery);
    EXPECT_FLOAT_EQ(village->mvQueuedBonusDrops[0].mfX, 300.0f);

    Send(228, new MRWEventData<int>(0));
    EXPECT_FALSE(scene->mbNotificationsShowing);
    // The end of the banners must empty the queue as well as drop the bonuses, or the next banner
    // would hand them out again.
    EXPECT_TRUE(village->mvQueuedBonusDrops.empty());
    // The experience and the bakery's coins.
    EXPECT_EQ(DropTypes(scene), (std::vector<int>{2, 4}));
    EXPECT_FALSE(Events(119).empty());
}

TEST_F(VillageSceneEventsTest, AFinishedVillageNotLastActiveDropsInfluenceOnly)
{
    VillageScene* scene = RunVillage();
    ASSERT_NE(scene, nullptr);
    VillageDefinition* village = scene->GetVillageDefinition();
    // Both conditions are needed for this case: the village is finished with state 4, and the last
    // active village is another one.
    village->meVillageState = 4;
    Profile::GetInstance()->LastActiveVillageID = 2;
    EntityDefinition* bakery = Entity(134);
    // The bakery's definition is shared through Config, so the added entry would reach later
    // tests. The old list is put back right after the call, before the check, so a failure cannot
    // skip it.
    const auto kept = bakery->mvTimedEntries;
    bakery->mvTimedEntries.push_back({2, 1, 3}); // 2 influence
    scene->SpawnBonusesAfterBuilding(bakery, engine::Vec2(300.0f, 200.0f), true);
    bakery->mvTimedEntries = kept;
    // The same bakery gave types 2 and 4 while the village was being built. Now both are absent,
    // and only the influence of type 5 from the added entry drops.
    EXPECT_EQ(DropTypes(scene), (std::vector<int>{5}));
}

TEST_F(VillageSceneEventsTest, HaltingTwiceKeepsOneStillMapAndResumingWithoutAHaltDoesNothing)
{
    VillageScene* scene = RunVillage();
    ASSERT_NE(scene, nullptr);
    // A resume without a halt before it must leave the map visible.
    Send(294, nullptr);
    EXPECT_TRUE(scene->mpMapNode->isVisible());
    Send(293, nullptr);
    Send(293, nullptr);
    EXPECT_TRUE(scene->mbAnimationsHalted);
    EXPECT_FALSE(scene->mpMapNode->isVisible());
    // Counts all children with the still picture's tag, because getChildByTag would find the first
    // and hide a second one.
    int stills = 0;
    for (engine::Node* child : scene->getChildren())
        stills += child->getTag() == 8584893 ? 1 : 0;
    EXPECT_EQ(stills, 1);
    // Halts are not counted: one resume ends two of them, shows the map again and removes the
    // still picture.
    Send(294, nullptr);
    EXPECT_FALSE(scene->mbAnimationsHalted);
    EXPECT_TRUE(scene->mpMapNode->isVisible());
    EXPECT_EQ(scene->getChildByTag(8584893), nullptr);
}

TEST_F(VillageSceneEventsTest, AKnownRoyalQuestIsRememberedAndLeavesForItsBoardAnUnknownOneStays)
{
    VillageScene* scene = RunVillage();
    ASSERT_NE(scene, nullptr);
    RoyalQuestSelection* selection = RoyalQuestSelection::GetInstance();
    // The selection is a singleton, so it gets a known starting value; otherwise a 101 left from
    // elsewhere could pass for the result.
    selection->SetQuestId(-1);
    selection->SetText("");
    Send(252, new ActionIntStringData(999, "nowhere"));
    EXPECT_EQ(selection->GetQuestId(), -1);
    // An unset callback means that no change of scene was prepared, so the player stays in the
    // village.
    EXPECT_FALSE(scene->mfnNextSceneCallback);

    Send(252, new ActionIntStringData(101, "the king's wheat"));
    EXPECT_EQ(selection->GetQuestId(), 101);
    EXPECT_EQ(selection->GetText(), "the king's wheat");
    EXPECT_TRUE(scene->mfnNextSceneCallback);
    // Destroys the singleton, so that quest 101 is not still selected when the next test runs.
    RoyalQuestSelection::Destroy();
}

TEST_F(VillageSceneEventsTest, TheRoyalQuestsOpenOnTheQuestItsSendersName)
{
    VillageScene* scene = RunVillage();
    ASSERT_NE(scene, nullptr);
    // A payload of another shape opens nothing.
    Send(257, new ActionIntStringData(0, "q7"));
    EXPECT_FALSE(scene->HasOpenPopups());
    Send(257, new MRWEventData<std::pair<std::string, std::int32_t>>({"q7", 0}));
    ASSERT_NE(scene->GetTopPopup(), nullptr);
    EXPECT_EQ(scene->GetTopPopup()->GetPopupType(), 31);
}

TEST_F(VillageSceneEventsTest, ASwitchOfAnUnknownPathStreamOrTrailIsLoggedAndChangesNothing)
{
    VillageScene* scene = RunVillage();
    ASSERT_NE(scene, nullptr);
    // Copies of the lists, not references, so the comparison at the end covers both their members
    // and their order.
    const std::vector<MapPath*> paths = scene->mvEnabledPaths;
    const std::vector<MapPath*> streams = scene->mvEnabledStreams;
    const std::vector<MapPath*> trails = scene->mvEnabledTrails;
    testsupport::LogRecorder log;
    // Switching off is tried as well as on. Each of the three ids is therefore refused twice,
    // which gives the count of 2 for each message.
    for (bool on : {true, false})
    {
        Send(306, new ActionIntBoolData(99, on));
        Send(307, new ActionIntBoolData(99, on));
        Send(308, new ActionIntBoolData(99, on));
    }
    EXPECT_EQ(log.count("village action 76 switches path 99, which Villages/village_01.json lacks in both directions; skipped"), 2);
    EXPECT_EQ(log.count("village action 77 switches stream 99, which Villages/village_01.json lacks; skipped"), 2);
    EXPECT_EQ(log.count("village action 78 switches trail 99, which Villages/village_01.json lacks; skipped"), 2);
    EXPECT_EQ(scene->mvEnabledPaths, paths);
    EXPECT_EQ(scene->mvEnabledStreams, streams);
    EXPECT_EQ(scene->mvEnabledTrails, trails);

    // A path read with one direction only is not switched by halves.
    scene->mvEnabledPaths.clear();
    // Giving the opposite half another id leaves path 1 with its forward half alone. Switching it
    // on must then log the lack and enable neither half.
    for (MapPath* path : scene->mvPaths)
        if (path->miId == 1 && path->mbOpposite)
            path->miId = 1001;
    Send(306, new ActionIntBoolData(1, true));
    EXPECT_EQ(log.count("switches path 1, which Villages/village_01.json lacks in its opposite direction"), 1);
    EXPECT_TRUE(scene->mvEnabledPaths.empty());
}
