/*
 * Drives a VillageScene through its building flow, from judging spots to the payment, save and
 * side effects of a finished building. A test loads a village through the fixture, calls the
 * scene's methods directly and reads its fields back. Spots are reached by id in mmSlots, and a
 * case is often set up by writing mvBuildingHistory by hand. Posted events are counted with
 * Events(type), so clearing mvPosted sets the point a count starts from. A tapped or confirmed
 * building is finished only by letting Frames pass, so the order of taps, frames and checks
 * matters.
 */
#include "VillageFlowFixture.h"

#include "App/VillageMapWiring.h"
#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/TradePort.h"
#include "Config/VillageDefinition.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/TimeManager.h"
#include "Progress/Profile.h"
#include "UI/EntityGraphicalRepresentation.h"
#include "UI/NotificationBar.h"
#include "Village/MapSlotDefinition.h"
#include "Village/VillageScene.h"

#include "platform/MessageBox.h"
#include "scene/MenuItem.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Ids for Config lookups. Two of them are also written out as plain numbers: 3 in kTownHallOnTwo
// and 118 in the text searched for in the save, so a changed id must be changed there too.
constexpr int kTownHall = 3;
constexpr int kCottage = 118;
constexpr int kSmallSignpost = 169;
constexpr int kSignpost = 121;
constexpr int kWorkshop = 501;
constexpr int kBarn = 131;
constexpr int kTradePort = 505;

// Spot 2 holds a town hall; the rest is empty.
const char* const kTownHallOnTwo = R"({"VillageInfo": {"ID": 1, "Slots": [
    {"SlotID": 2, "BuildingHistory": [3], "Colors": [1, 2, 3, 4, 5, 6]}]}})";

// The tests compare these pointers directly, for example with mpEntityToBuild, so they rely on
// Config giving the same object for the same id each time.
EntityDefinition* Entity(int id)
{
    return Config::GetInstance()->GetEntityDefinition(id);
}

// The whole text must match, and any box recorded so far counts, not just the latest one.
bool MessageShown(const std::string& text)
{
    for (const auto& box : engine::getShownMessageBoxes())
        if (box.message == text)
            return true;
    return false;
}

} // namespace

class VillageSceneBuildTest : public VillageFlowFixture
{
};

TEST_F(VillageSceneBuildTest, SpotsQualifyByKindGroupLockAndBuildOnList)
{
    VillageScene* scene = RunWithLayout(FlowLayout(), kTownHallOnTwo);
    ASSERT_NE(scene, nullptr);
    MapSlotDefinition* empty = scene->mmSlots.at(1);
    MapSlotDefinition* built = scene->mmSlots.at(2);
    MapSlotDefinition* locked = scene->mmSlots.at(3);
    // The rows with the locked spot expect a refusal because of the lock; were the spot open, they
    // would no longer test that.
    ASSERT_FALSE(locked->mbUnlocked);

    // A signpost is raised on a small signpost only; a cottage needs an empty spot. The pack's first
    // village starts with its fields: that spot is emptied to be judged.
    scene->mmSlots.at(4)->mvBuildingHistory = {kSmallSignpost};
    // Spot 5 must be empty before the table is judged, since its row expects the workshop to fit
    // with kind 0.
    scene->mmSlots.at(5)->mvBuildingHistory.clear();
    struct Case
    {
        MapSlotDefinition* spot;
        int entity;
        // Passed as the last argument of IsSlotEligible. In these rows 0 and 3 accept a cottage on
        // the empty open spot, while 1 refuses it there and accepts a signpost on the small
        // signpost.
        int kind;
        bool eligible;
    };
    const Case cases[] = {
        {empty, kCottage, 0, true},       {built, kCottage, 0, false},       {locked, kCottage, 0, false},
        {empty, kCottage, 1, false},      {built, kCottage, 1, false},       {scene->mmSlots.at(4), kSignpost, 1, true},
        {built, kSignpost, 1, false},     {empty, kCottage, 3, true},        {locked, kCottage, 3, false},
        {scene->mmSlots.at(5), kWorkshop, 0, true},
    };
    for (const Case& c : cases)
    {
        // All rows share one EXPECT line, so the trace is what tells which row failed.
        SCOPED_TRACE("spot " + std::to_string(c.spot->miId) + " entity " + std::to_string(c.entity) + " kind " +
                     std::to_string(c.kind));
        EXPECT_EQ(scene->IsSlotEligible(c.spot, Entity(c.entity), c.kind), c.eligible);
    }
    EXPECT_TRUE(scene->CanBuildOnSlot(empty, Entity(kCottage)));
    // Spot 5 is empty and accepted the workshop, yet it refuses the cottage: being empty is not
    // enough, the spot must also suit the building.
    EXPECT_FALSE(scene->CanBuildOnSlot(scene->mmSlots.at(5), Entity(kCottage)));
    // Spot 4 now holds a small signpost, 2 a town hall, and 3 is locked, which leaves spot 1 for
    // the cottage. With kind 1 the search lands on spot 4 for the very reason it was passed over
    // here.
    EXPECT_EQ(scene->FindSlotForEntity(Entity(kCottage), 0), empty);
    EXPECT_EQ(scene->FindSlotForEntity(Entity(kSignpost), 1), scene->mmSlots.at(4));
}

TEST_F(VillageSceneBuildTest, TheUnlockingBuildingIsAskedOnlyWhenEverySpotOfTheGroupIsLocked)
{
    VillageScene* scene = RunWithLayout(FlowLayout());
    ASSERT_NE(scene, nullptr);
    // Free type-1 spots: nothing to raise first; an upgrade never asks.
    EXPECT_EQ(scene->GetEntityUnlockingSpotFor(Entity(kCottage)), nullptr);
    EXPECT_EQ(scene->GetEntityUnlockingSpotFor(Entity(kSignpost)), nullptr);

    // With 1, 2 and 4 filled, the locked spot 3 is the one left in the group, so the answer turns
    // from null into a building to raise first.
    for (int id : {1, 2, 4})
        scene->mmSlots.at(id)->mvBuildingHistory = {kTownHall};
    const EntityDefinition* first = scene->GetEntityUnlockingSpotFor(Entity(kCottage));
    ASSERT_NE(first, nullptr);
    // Spot 4 (type 1) opens spot 3: the first offered building that stands on type 1.
    const auto& offered = scene->GetVillageDefinition()->GetBuildingsOffered();
    // The expected building is worked out from the offered list instead of a fixed id, so the
    // check follows the configuration; the order of that list decides which one is first.
    const auto expected = std::find_if(offered.begin(), offered.end(), [](const EntityDefinition* e) { return e->miSecondId == 1; });
    ASSERT_NE(expected, offered.end());
    EXPECT_EQ(first, *expected);
}

TEST_F(VillageSceneBuildTest, BuildModeMarksTheSpotsAndAnEmptyGroupEndsItWithAMessage)
{
    VillageScene* scene = RunWithLayout(FlowLayout(), kTownHallOnTwo);
    ASSERT_NE(scene, nullptr);
    // Starting the mode posts one 139 event, sets the markers and creates the preview graphic, all
    // before any tap.
    scene->StartBuildMode(Entity(kCottage), false);
    EXPECT_EQ(scene->meCurrentMode, kVillageModeBuild);
    EXPECT_EQ(Events(139).size(), 1u);
    // Spots 1 and 4 are empty and open; 2 is built, 3 locked.
    ASSERT_EQ(scene->mmSpotMarkers.size(), 2u);
    for (const auto& marker : scene->mmSpotMarkers)
    {
        // A marker sits 20 lower than its spot: a spot at (100, 300) has its marker at (100, 280).
        EXPECT_EQ(marker.second->getPosition(), marker.first->mPosition + engine::Vec2(0.0f, -20.0f));
        EXPECT_EQ(marker.second->getParent(), scene->mpMapTopLayer);
    }
    ASSERT_NE(scene->mpPreviewGraphic, nullptr);

    // A second start while building changes nothing.
    scene->StartBuildMode(Entity(kWorkshop), true);
    // The refused start asked for a workshop, so the building, like the event count, must still be
    // that of the first start.
    EXPECT_EQ(scene->mpEntityToBuild, Entity(kCottage));
    EXPECT_EQ(Events(139).size(), 1u);

    // Ending the mode must undo what the start set up: markers gone, preview pointer back to null,
    // and one 141 event posted.
    scene->EndBuildMode(true);
    EXPECT_EQ(scene->meCurrentMode, kVillageModeNormal);
    EXPECT_EQ(Events(141).size(), 1u);
    EXPECT_TRUE(scene->mmSpotMarkers.empty());
    EXPECT_EQ(scene->mpPreviewGraphic, nullptr);
    // Outside build mode nothing happens.
    scene->EndBuildMode(true);
    EXPECT_EQ(Events(141).size(), 1u);

    // The trade port's spot is taken: no spot, a message, and the mode ends as built.
    scene->mmSlots.at(6)->mvBuildingHistory = {kTradePort};
    // Forgets the events of the first half, so that the 140 counted below can come only from the
    // failed start.
    mvPosted.clear();
    scene->StartBuildMode(Entity(kTradePort), false);
    EXPECT_TRUE(MessageShown("No spot found for group: 505"));
    EXPECT_EQ(scene->meCurrentMode, kVillageModeNormal);
    // The failed start posts the same event, with the building's id, that a completed building
    // posts, so a listener to 140 alone cannot tell the two apart.
    ASSERT_EQ(Events(140).size(), 1u);
    EXPECT_EQ(Events(140)[0].value, kTradePort);
}

// Follows one purchase through the taps: a refused spot, a first choice, a change of mind, then
// the confirming tap and the time the building needs to come down.
TEST_F(VillageSceneBuildTest, TapsPreviewMoveAndThenBuildWithPaymentAndSave)
{
    VillageScene* scene = RunWithLayout(FlowLayout(), kTownHallOnTwo);
    ASSERT_NE(scene, nullptr);
    VillageDefinition* village = scene->GetVillageDefinition();
    village->SetResourceQuantity(8, 50, false, false);
    village->SetResourceQuantity(1, 50, false, false);
    village->SetResourceQuantity(2, 50, false, false);
    // Read back instead of assuming 50, so the later subtraction holds whatever amount the village
    // really stored.
    const int woodBefore = village->GetResourceQuantity(8);
    scene->StartBuildMode(Entity(kCottage), false);
    mvPosted.clear();

    scene->OnSlotTapped(scene->mmSlots.at(2)); // built: not for a cottage
    // A refused tap must leave no trace: no chosen spot, no sound and no 291 event.
    EXPECT_EQ(scene->mpBuildConfirmSlot, nullptr);
    EXPECT_TRUE(mvSounds.empty());
    EXPECT_TRUE(Events(291).empty());

    // The first tap on a fitting spot only chooses it: the ghost of the building appears there at
    // opacity 96 of 255, and nothing is built or paid.
    scene->OnSlotTapped(scene->mmSlots.at(1));
    EXPECT_TRUE(Played(88));
    EXPECT_EQ(Events(291).size(), 1u);
    ASSERT_NE(scene->mpBuildConfirmSprite, nullptr);
    EXPECT_EQ(scene->mpBuildConfirmSlot, scene->mmSlots.at(1));
    EXPECT_TRUE(scene->mpBuildConfirmSprite->isVisible());
    EXPECT_EQ(scene->mpBuildConfirmSprite->getOpacity(), 96);
    EXPECT_EQ(scene->mpBuildConfirmSprite->getPosition(), scene->mmSlots.at(1)->mPosition + scene->mPreviewGroundOffset);

    // Tapping another fitting spot moves the choice and posts 291 again; it does not count as the
    // confirming second tap.
    scene->OnSlotTapped(scene->mmSlots.at(4));
    EXPECT_EQ(scene->mpBuildConfirmSlot, scene->mmSlots.at(4));
    EXPECT_EQ(Events(291).size(), 2u);
    EXPECT_FALSE(scene->mmSlots.at(4)->HasBuilding());

    // The second tap on the same spot builds it.
    scene->OnSlotTapped(scene->mmSlots.at(4));
    Frames(1.0f);
    // Part of the way down, taps are already shut off while the spot's history is still empty, so
    // the building does not count as standing yet.
    EXPECT_FALSE(scene->mbSpotsInteractive);
    EXPECT_FALSE(scene->mmSlots.at(4)->HasBuilding());
    EXPECT_TRUE(Played(38));
    // At 1.0 + 1.2 = 2.2 the building is recorded, but the mode is still build. It ends by 3.2,
    // which is why other tests wait 3.2 in all after confirming.
    Frames(1.2f);
    EXPECT_EQ(scene->mmSlots.at(4)->mvBuildingHistory, (std::vector<int>{kCottage}));
    EXPECT_EQ(scene->meCurrentMode, kVillageModeBuild);
    Frames(1.0f);
    EXPECT_EQ(scene->meCurrentMode, kVillageModeNormal);
    EXPECT_TRUE(scene->mbSpotsInteractive);
    ASSERT_EQ(Events(140).size(), 1u);
    EXPECT_EQ(Events(140)[0].value, kCottage);
    ASSERT_EQ(Events(182).size(), 1u);
    EXPECT_EQ(Events(182)[0].value, kCottage);
    // The cost is taken from the cottage's own definition, under the same resource key 8 that was
    // stocked above.
    EXPECT_EQ(village->GetResourceQuantity(8), woodBefore - Entity(kCottage)->mmCost.at(8));
    EXPECT_EQ(Profile::GetInstance()->BuildingsBuiltByPlayerCountersPerID[kCottage], 1);
    EXPECT_EQ(village->GetBuildingsHistory().back(), kCottage);
    // Spot 4 opened group 5: spot 3 and its stone are there now.
    EXPECT_TRUE(scene->mmSlots.at(3)->mbUnlocked);
    // The save holds the new building.
    EXPECT_NE(ReadEntry(1).find("\"BuildingHistory\": [\n                    118"), std::string::npos) << ReadEntry(1);
}

TEST_F(VillageSceneBuildTest, APurchaseWhileABuildingIsOnItsWayDownWaitsAndEachBuildingCountsItself)
{
    VillageScene* scene = RunWithLayout(FlowLayout(), kTownHallOnTwo);
    ASSERT_NE(scene, nullptr);
    VillageDefinition* village = scene->GetVillageDefinition();
    for (const int resource : {1, 2, 8})
        village->SetResourceQuantity(resource, 50, false, false);
    // Frees the spot the workshop will need in the second half of the test.
    scene->mmSlots.at(5)->mvBuildingHistory.clear();
    Profile* profile = Profile::GetInstance();
    const EntityDefinition* workshop = Entity(kWorkshop);
    // With a price of 0, balance and balance minus price would be equal, and the checks below
    // could not tell a charge from none.
    ASSERT_GE(workshop->GetPrice(), 1);
    profile->IncreaseCurrencyBy(workshop->miPriceCurrency, workshop->GetPrice());
    // Taken after the top-up, so it is the exact amount that must survive the cottage and be
    // reduced only by the workshop.
    const int balance = profile->GetCurrencyAmount(workshop->miPriceCurrency);
    const int woodBefore = village->GetResourceQuantity(8);

    scene->StartBuildMode(Entity(kCottage), false);
    scene->OnSlotTapped(scene->mmSlots.at(4));
    scene->OnSlotTapped(scene->mmSlots.at(4));
    // A second tap in the same frame builds nothing more.
    scene->OnSlotTapped(scene->mmSlots.at(4));
    Frames(1.0f);
    // Drops the 139 of the cottage's own start, so the single 139 expected later belongs to the
    // workshop's build mode.
    mvPosted.clear();
    // The building is on its way down: neither the back key nor the bar cancels its build mode,
    // and a purchase now is kept for later.
    scene->OnKeyReleased(engine::EventKeyboard::KeyCode::KEY_BACK, nullptr);
    scene->OnNotificationBarButton();
    // The purchase arrives as an event carrying the definition, not through StartBuildMode, so the
    // scene itself has to hold it back.
    sendEvent(new MRWEvent("test", kMRWEventBuildingBoughtGold, new MRWEventData<EntityDefinition*>(Entity(kWorkshop))));
    EXPECT_EQ(scene->meCurrentMode, kVillageModeBuild);
    EXPECT_EQ(scene->mpEntityToBuild, Entity(kCottage));
    EXPECT_TRUE(Events(141).empty());

    // 1.0 + 2.2 = 3.2 since the confirming tap, enough for the cottage to finish and the kept
    // purchase to take its turn.
    Frames(2.2f);
    EXPECT_EQ(scene->mmSlots.at(4)->mvBuildingHistory, (std::vector<int>{kCottage}));
    ASSERT_EQ(Events(182).size(), 1u);
    EXPECT_EQ(Events(182)[0].value, kCottage);
    ASSERT_EQ(Events(140).size(), 1u);
    EXPECT_EQ(Events(140)[0].value, kCottage);
    // The cottage is paid as it was bought, for resources; the workshop's currency is untouched.
    EXPECT_EQ(village->GetResourceQuantity(8), woodBefore - Entity(kCottage)->mmCost.at(8));
    EXPECT_EQ(profile->GetCurrencyAmount(workshop->miPriceCurrency), balance);
    // The kept purchase opens its build mode once the cottage stands.
    EXPECT_EQ(scene->meCurrentMode, kVillageModeBuild);
    EXPECT_EQ(scene->mpEntityToBuild, workshop);
    EXPECT_EQ(Events(139).size(), 1u);

    // A fresh reading after the cottage was paid, to show that the workshop takes currency and no
    // wood.
    const int woodAfterCottage = village->GetResourceQuantity(8);
    scene->OnSlotTapped(scene->mmSlots.at(5));
    scene->OnSlotTapped(scene->mmSlots.at(5));
    Frames(3.2f);
    EXPECT_EQ(scene->mmSlots.at(5)->mvBuildingHistory, (std::vector<int>{kWorkshop}));
    // Events add up since the last clear, so the cottage's is at index 0 and the workshop's at
    // index 1.
    ASSERT_EQ(Events(182).size(), 2u);
    EXPECT_EQ(Events(182)[1].value, kWorkshop);
    EXPECT_EQ(profile->GetCurrencyAmount(workshop->miPriceCurrency), balance - workshop->GetPrice());
    EXPECT_EQ(village->GetResourceQuantity(8), woodAfterCottage);
    EXPECT_EQ(scene->meCurrentMode, kVillageModeNormal);
    EXPECT_EQ(Profile::GetInstance()->BuildingsBuiltByPlayerCountersPerID[kCottage], 1);
}

TEST_F(VillageSceneBuildTest, TheBarsConfirmButtonBuildsOnTheChosenSpot)
{
    VillageScene* scene = RunWithLayout(FlowLayout(), kTownHallOnTwo);
    ASSERT_NE(scene, nullptr);
    VillageDefinition* village = scene->GetVillageDefinition();
    for (const int resource : {1, 2, 8})
        village->SetResourceQuantity(resource, 50, false, false);
    scene->StartBuildMode(Entity(kCottage), false);
    scene->OnSlotTapped(scene->mmSlots.at(4));
    // Only one tap so far: time alone must not build, it just lets the question appear.
    Frames(1.0f);
    // "Build here?" stands in the bar with its confirm button, the bar's cancel beside it.
    ASSERT_NE(scene->mpConfirmMarker, nullptr);
    EXPECT_EQ(scene->mpConfirmMarker->getParent(), static_cast<engine::Node*>(scene->mpNotificationBar));
    engine::MenuItem* confirm = nullptr;
    // The button is looked up by name under the marker's last child, so a node added after that
    // child would hide it from this search.
    for (engine::Node* child : scene->mpConfirmMarker->getChildren().back()->getChildren())
        if (child->getName() == "confirm")
            confirm = dynamic_cast<engine::MenuItem*>(child);
    ASSERT_NE(confirm, nullptr);
    EXPECT_FALSE(scene->mmSlots.at(4)->HasBuilding());

    // Stands in for the second tap on the spot, and the building then needs the same 3.2 to
    // finish.
    confirm->activate();
    Frames(3.2f);
    EXPECT_EQ(scene->mmSlots.at(4)->mvBuildingHistory, (std::vector<int>{kCottage}));
    EXPECT_EQ(scene->meCurrentMode, kVillageModeNormal);
    // Out of build mode the button does nothing.
    confirm->activate();
    EXPECT_EQ(scene->mmSlots.at(4)->mvBuildingHistory, (std::vector<int>{kCottage}));
}

// Each colour is carried over on its own: one that differs from the building's default is kept in
// the upgrade, one still at its default changes to the new building's.
TEST_F(VillageSceneBuildTest, APaintedBuildingPassesItsColoursToItsUpgrade)
{
    VillageScene* scene = RunWithLayout(FlowLayout(), kTownHallOnTwo);
    ASSERT_NE(scene, nullptr);
    const EntityDefinition* signpost = Entity(kSignpost);
    const EntityDefinition* small = Entity(kSmallSignpost);
    scene->BuildEntity(scene->mmSlots.at(1), small, true, false);
    scene->BuildEntity(scene->mmSlots.at(4), small, true, false);
    MapSlotDefinition* painted = scene->mmSlots.at(1);
    MapSlotDefinition* plain = scene->mmSlots.at(4);
    // Only the first colour is painted, so the two asserts below give one painted and one default
    // colour on the same spot.
    painted->mFirstColor = engine::Color3B(1, 2, 3);
    ASSERT_FALSE(scene->HasDefaultPrimaryColor(painted));
    ASSERT_TRUE(scene->HasDefaultSecondaryColor(painted));

    scene->BuildEntity(painted, signpost, true, false);
    scene->BuildEntity(plain, signpost, true, false);
    EXPECT_EQ(painted->mFirstColor, engine::Color3B(1, 2, 3));
    EXPECT_EQ(painted->mSecondColor, signpost->GetSecondaryColor());
    EXPECT_EQ(plain->mFirstColor, signpost->GetPrimaryColor());
    // An upgrade is added to the end of the history; the small signpost under it stays recorded.
    EXPECT_EQ(painted->mvBuildingHistory, (std::vector<int>{kSmallSignpost, kSignpost}));
    // The signpost carries the village's name, scaled into its board.
    ASSERT_NE(scene->mpSignpostLabel, nullptr);
    // Both spots now hold a signpost, and the label belongs to the one raised last, on spot 4.
    EXPECT_EQ(scene->mpSignpostNode, plain->mpBuildingGraphic);
    scene->SetSignpostText("A rather long village name for a board");
    const engine::Size size = scene->mpSignpostLabel->getContentSize();
    // The smaller ratio wins so that the text fits the 125 by 20 board both ways: a label of 250
    // by 25 gives min(0.5, 0.8) = 0.5.
    EXPECT_FLOAT_EQ(scene->mpSignpostLabel->getScale(), std::min(125.0f / size.width, 20.0f / size.height));
}

TEST_F(VillageSceneBuildTest, APlacementWithoutPurchaseCountsNothingAndLeavesItsExperienceLying)
{
    VillageScene* scene = RunWithLayout(FlowLayout());
    ASSERT_NE(scene, nullptr);
    // The first visit placed the starting town hall without asking.
    MapSlotDefinition* hall = nullptr;
    // The scene chose the spot itself, so the hall is found by its building and not by a spot id.
    for (const auto& spot : scene->mmSlots)
        if (spot.second->GetLastBuildingId() == kTownHall)
            hall = spot.second;
    ASSERT_NE(hall, nullptr);
    VillageDefinition* village = scene->GetVillageDefinition();
    EXPECT_TRUE(Profile::GetInstance()->BuildingsBuiltByPlayerCountersPerID.empty());
    EXPECT_EQ(scene->meCurrentMode, kVillageModeNormal);
    // Uncounted does not mean inactive: the hall's bonus timer runs as it would for a working
    // building.
    EXPECT_TRUE(TimeManager::GetInstance()->HasEvent(VillageScene::VillageBonusTag(1, kTownHall)));
    const auto& lying = village->GetBonusDrops();
    ASSERT_FALSE(lying.empty());
    // The experience waits in the village as a drop just below the hall, 14 lower than its spot,
    // holding the full amount with bonus.
    EXPECT_EQ(lying.front()->miDropType, 4);
    EXPECT_EQ(lying.front()->miCount, Entity(kTownHall)->GetExperienceWithBonus());
    EXPECT_FLOAT_EQ(lying.front()->mfX, hall->mPosition.x);
    EXPECT_FLOAT_EQ(lying.front()->mfY, hall->mPosition.y - 14.0f);
}

TEST_F(VillageSceneBuildTest, SpecialBuildingsUnlockTheirFeatures)
{
    VillageScene* scene = RunWithLayout(FlowLayout());
    ASSERT_NE(scene, nullptr);
    Profile* profile = Profile::GetInstance();
    profile->InAppsUnlocked = false;
    profile->SharingUnlocked = false;
    // Makes the barn cost currency; the 10000 gold set next is what currency 1 is checked against
    // below.
    scene->mbBuyWithCurrency = true;
    profile->SetGold(10000);
    // The goals of owning a building and the buildings' achievements read the built one from
    // the event as the building's definition.
    const auto counted = std::make_shared<int>(-1);
    mvListeners.push_back(runOnEvent(182, [counted](const MRWEvent& event) {
        const auto* built = dynamic_cast<const MRWEventData<EntityDefinition*>*>(event.GetData());
        *counted = built != nullptr && built->GetValue() != nullptr ? built->GetValue()->GetId() : -2;
        return false;
    }));
    // Set by hand, since BuildEntity is called here without StartBuildMode, which sets it in the
    // other tests.
    scene->mpEntityToBuild = Entity(kBarn);
    // Here the third argument is false, and the price is taken: the gold afterwards is 10000 minus
    // the barn's price.
    scene->BuildEntity(scene->mmSlots.at(2), Entity(kBarn), false, false);
    EXPECT_TRUE(profile->InAppsUnlocked);
    EXPECT_TRUE(profile->SharingUnlocked);
    ASSERT_EQ(Events(261).size(), 1u);
    EXPECT_EQ(Events(261)[0].value, 97);
    EXPECT_FALSE(Events(261)[0].flag);
    EXPECT_EQ(Events(237).size(), 1u);
    EXPECT_EQ(Events(266).size(), 1u);
    EXPECT_EQ(profile->GetCurrencyAmount(1), 10000 - Entity(kBarn)->GetPrice());
    EXPECT_EQ(profile->ConstructionsInAllVillagesCount, 1);
    ASSERT_EQ(Events(182).size(), 1u);
    EXPECT_EQ(*counted, kBarn);

    TradePort* port = scene->GetVillageDefinition()->GetTradePort();
    ASSERT_NE(port, nullptr);
    // The port must start inactive, or the check after building would prove nothing.
    ASSERT_FALSE(port->IsActive());
    scene->BuildEntity(scene->mmSlots.at(6), Entity(kTradePort), true, false);
    EXPECT_TRUE(port->IsActive());
}

TEST_F(VillageSceneBuildTest, RemoveGroupDecorationsReturnOnlyWhenNoBuildingOfTheGroupStands)
{
    VillageScene* scene = RunWithLayout(FlowLayout(), kTownHallOnTwo);
    ASSERT_NE(scene, nullptr);
    const auto item = scene->mmItemsByRemoveGroup.find(7);
    ASSERT_NE(item, scene->mmItemsByRemoveGroup.end());
    engine::Node* tree = item->second;
    scene->BuildEntity(scene->mmSlots.at(1), Entity(kCottage), true, false);
    scene->BuildEntity(scene->mmSlots.at(4), Entity(kCottage), true, false);
    // Cottages on spots 1 and 4 have hidden the decoration of group 7, so asking for it back while
    // they stand must change nothing.
    EXPECT_FALSE(tree->isVisible());
    scene->RestoreRemoveGroupItems(scene->mmSlots.at(1), false);
    EXPECT_FALSE(tree->isVisible());
    // Only the graphics are hidden and both histories stay filled, so what counts as standing here
    // is a visible graphic, not a recorded building.
    scene->mmSlots.at(1)->mpBuildingGraphic->setVisible(false);
    scene->mmSlots.at(4)->mpBuildingGraphic->setVisible(false);
    scene->RestoreRemoveGroupItems(scene->mmSlots.at(1), false);
    EXPECT_TRUE(tree->isVisible());
    // No frames have passed since the call, so with false the decoration is back at full opacity
    // at once.
    EXPECT_EQ(tree->getOpacity(), 255);
}

TEST_F(VillageSceneBuildTest, TheDeveloperBuildsWhatFitsAndAnswersFalseWhenNothingDoes)
{
    // Every list is there but empty, so the layout loads as a village without a single spot to
    // build on.
    const std::string noSpots = R"({"spots": [], "items": [], "paths": [], "streams": [], "trails": [], "caravans": [], "bounds": []})";
    VillageScene* bare = RunWithLayout(noSpots);
    ASSERT_NE(bare, nullptr);
    EXPECT_FALSE(bare->ConstructNextBuilding(false));

    VillageScene* scene = RunWithLayout(FlowLayout());
    ASSERT_NE(scene, nullptr);
    scene->ConstructCurrentVillage();
    EXPECT_EQ(scene->meCurrentMode, kVillageModeNormal);
    // Every open spot of type 1 now holds a building.
    for (int id : {1, 2, 4})
        EXPECT_TRUE(scene->mmSlots.at(id)->HasBuilding()) << id;
    // With the open spots used up, the answer is false again, now for a village that does have
    // spots.
    EXPECT_FALSE(scene->ConstructNextBuilding(false));
}

// The shipped first village with its starting buildings, the well among them.
class VillageSceneShippedSpotsTest : public VillageFlowFixture
{
protected:
    // GoogleTest runs the constructor before SetUp and the test body, so the flag is in place
    // before the village is loaded.
    VillageSceneShippedSpotsTest() { mbWellInPreset = true; }
};

// The lessons fill the spots the first village had at the start (the farmhouse, its sign, the
// bakery and the barn beside the town hall and the well, and a second workshop); the manor that
// ends the story, and what else the village sells, still find a spot each.
TEST_F(VillageSceneShippedSpotsTest, AfterTheLessonsBuildingsTheManorAndTheRestStillFindASpot)
{
    VillageMapWiring::Connect();
    VillageScene* scene = Run(1);
    ASSERT_NE(scene, nullptr);
    VillageDefinition* village = scene->GetVillageDefinition();
    // Each building is placed before the next search, so every search sees the spots already taken
    // by those before it.
    for (const int lessons : {96, kSmallSignpost, 134, kBarn, kWorkshop})
    {
        SCOPED_TRACE(lessons);
        MapSlotDefinition* slot = scene->FindSlotForEntity(Entity(lessons), 0);
        ASSERT_NE(slot, nullptr);
        scene->BuildEntity(slot, Entity(lessons), true, false);
    }
    for (const int first : {1, 2, 3, 7, 8, 10})
        EXPECT_TRUE(scene->mmSlots.at(first)->HasBuilding()) << "the first village's spot " << first;

    const EntityDefinition* manor = Entity(68);
    ASSERT_NE(manor, nullptr);
    EXPECT_TRUE(village->AreEntityRequirementsMet(manor)) << "the shop lets the manor be bought";
    scene->StartBuildMode(manor, false);
    EXPECT_FALSE(MessageShown("No spot found for group: 1"));
    EXPECT_EQ(scene->meCurrentMode, kVillageModeBuild);
    EXPECT_FALSE(scene->mmSpotMarkers.empty());
    // Opening the mode was enough to show the manor has a spot; it is really built in the loop
    // below, which needs no build mode.
    scene->EndBuildMode(true);

    // The manor goes first and takes its spot, so the others must fit into what it leaves.
    for (const int rest : {68, kCottage, 170, 95})
    {
        SCOPED_TRACE(rest);
        MapSlotDefinition* slot = scene->FindSlotForEntity(Entity(rest), 0);
        ASSERT_NE(slot, nullptr);
        scene->BuildEntity(slot, Entity(rest), true, false);
    }
    EXPECT_TRUE(engine::getShownMessageBoxes().empty());
    // A static member outlives the test, so it is cleared here to keep it from acting on tests
    // that run later in the same process.
    VillageDefinition::sVillageSceneVeto = nullptr;
}

using VillageSceneBuildDeathTest = VillageSceneBuildTest;

// The suite name ends in DeathTest, which GoogleTest runs ahead of other suites, while the alias
// keeps the same fixture.
TEST_F(VillageSceneBuildDeathTest, BuildingNothingStops)
{
    VillageScene* scene = RunWithLayout(FlowLayout());
    ASSERT_NE(scene, nullptr);
    // The call runs in a child process that must die, and its error output must contain
    // "entityToBuild"; dying with another message fails the test.
    EXPECT_DEATH(scene->BuildEntity(scene->mmSlots.at(1), nullptr, true, false), "entityToBuild");
}
