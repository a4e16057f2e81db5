/*
 * Drives a running VillageScene through taps on buildings, the building menu, swap mode and
 * painting, and checks the resulting state, events, popups and saved data. The fixture listens for
 * dialog and swap mode events and keeps them as pairs for Seen to count. Tests begin with Start,
 * pick spots by ID from mmSlots and put further buildings up with Stand. A swap goes in stages:
 * StartSwapMode marks the spots, a tap on another spot previews it, a second tap on that spot
 * pays, and the exchange and the end of the mode follow on timers. That is why checks are
 * separated by calls to Frames.
 */
#include "VillageFlowFixture.h"

#include "Config/Config.h"
#include "Config/DialogDefinition.h"
#include "Config/EntityDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/DisplayDialogData.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventListenerFunctional.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/Settings.h"
#include "Foundation/TimeManager.h"
#include "Progress/Profile.h"
#include "UI/ConfirmationPopupData.h"
#include "UI/EntityGraphicalRepresentation.h"
#include "UI/KVButton.h"
#include "UI/KVScaleBar.h"
#include "UI/PaintPopupData.h"
#include "Village/MapSlotDefinition.h"
#include "Village/VillageBuildingMenu.h"
#include "Village/VillageScene.h"

#include "platform/MessageBox.h"

#include <gtest/gtest.h>

namespace {

// These must match the BuildingHistory values in the layout below, since tests compare them with
// what GetLastBuildingId returns.
constexpr int kTownHall = 3;
constexpr int kCottage = 118;
constexpr int kBakery = 134;

// A cottage on spot 1, a town hall on spot 2 (painted), the rest empty.
const char* const kTwoBuildings = R"({"VillageInfo": {"ID": 1, "Slots": [
    {"SlotID": 1, "BuildingHistory": [118], "Colors": [10, 20, 30, 40, 50, 60]},
    {"SlotID": 2, "BuildingHistory": [3], "Colors": [1, 2, 3, 4, 5, 6]}]}})";

} // namespace

class VillageSceneSwapTest : public VillageFlowFixture
{
protected:
    void SetUp() override
    {
        VillageFlowFixture::SetUp();
        for (const int type : {kMRWEventDisplayingDialogNotification, kMRWEventSwapModeStarted, kMRWEventSwapModeEnded})
            mvListeners.push_back(runOnEvent(type, [this, type](const MRWEvent& event) {
                // Stays -1 for events that carry no dialog data, such as the swap mode ones, and
                // for a dialog without a definition.
                int value = -1;
                if (const auto* dialog = dynamic_cast<const DisplayDialogData*>(event.GetData()))
                    value = dialog->mpDialogDefinition != nullptr ? dialog->mpDialogDefinition->miId : -1;
                mvSeen.push_back({type, value});
                return false;
            }));
    }

    // Returns null when the scene did not start, and then mpVillage stays null as well. The events
    // seen are cleared last, so those posted while the scene starts are not counted by the tests.
    VillageScene* Start()
    {
        VillageScene* scene = RunWithLayout(FlowLayout(), kTwoBuildings);
        if (scene != nullptr)
        {
            mpVillage = Village(1);
            // Flag 0 allows painting and flag 1 swapping; both start on, and the menu test
            // switches them one by one.
            mpVillage->mbFeatureFlags[0] = true;
            mpVillage->mbFeatureFlags[1] = true;
        }
        mvSeen.clear();
        return scene;
    }

    // The default -2 means any value and differs from the -1 recorded for events without a dialog.
    // With dialogs 47 and 155 seen, Seen(type) gives 2 and Seen(type, 47) gives 1.
    int Seen(int type, int value = -2) const
    {
        int count = 0;
        for (const auto& seen : mvSeen)
            if (seen.first == type && (value == -2 || seen.second == value))
                ++count;
        return count;
    }

    // A building put on a spot as the save would have it.
    static void Stand(VillageScene* scene, MapSlotDefinition* slot, int entity)
    {
        // Tests put several buildings on the same spot in turn; without this the earlier ones
        // would stay in its history.
        slot->mvBuildingHistory = {};
        scene->BuildEntity(slot, Config::GetInstance()->GetEntityDefinition(entity), true, false);
    }

    // Event type and dialog ID, in the order the events arrived.
    std::vector<std::pair<int, int>> mvSeen;
    VillageDefinition* mpVillage = nullptr;
};

TEST_F(VillageSceneSwapTest, ATapOnABuildingDecidesByTheBuilding)
{
    VillageScene* scene = Start();
    ASSERT_NE(scene, nullptr);
    Profile* profile = Profile::GetInstance();
    MapSlotDefinition* spot = scene->mmSlots.at(4);
    std::vector<bool> wipeouts;
    EXPECT_TRUE(scene->mbSpotsInteractive);
    // Replaces the real wipe-out start, so that only the hide-interface argument of each start is
    // noted.
    scene->mfnStartWipeout = [&wipeouts](bool hideInterface) { wipeouts.push_back(hideInterface); };

    // The signpost asks for the village name.
    scene->mpSignpostNode = scene->mmSlots.at(2)->mpBuildingGraphic;
    mvPopups.clear();
    // The signpost is known by its node: with the town hall's graphic set as mpSignpostNode, a tap
    // on spot 2 counts as a tap on the signpost.
    scene->onBuildingClicked(scene->mmSlots.at(2));
    ASSERT_EQ(mvPopups.size(), 1u);
    EXPECT_EQ(mvPopups[0], 14);
    EXPECT_EQ(scene->mpBuildingMenu, nullptr);
    // Without this reset spot 2 would go on acting as the signpost.
    scene->mpSignpostNode = nullptr;
    // The recorded popup stands until it is closed; the scene answers again after it.
    scene->CloseAllPopups();
    Frames(0.2f);
    scene->SetInteractive(true);

    // The wave hut starts the wipe-out, hiding the interface on every 1963rd ride; while one
    // runs it is a building like any other.
    Stand(scene, spot, 183);
    // A count of 0 is a multiple of 1963 too, so the first ride hides the interface: 0 gives true,
    // 5 false and 1963 true.
    for (const int played : {0, 5, 1963})
    {
        profile->WipeoutPlayCount = played;
        scene->onBuildingClicked(spot);
    }
    EXPECT_EQ(wipeouts, (std::vector<bool>{true, false, true}));
    scene->mbWipeoutRunning = true;
    scene->onBuildingClicked(spot);
    EXPECT_EQ(wipeouts.size(), 3u);
    EXPECT_NE(scene->mpBuildingMenu, nullptr);
    EXPECT_TRUE(scene->mbSpotsInteractive);
    scene->CloseBuildingMenu();
    EXPECT_EQ(scene->mpBuildingMenu, nullptr);
    scene->mbWipeoutRunning = false;

    // The ruin tells its story.
    Stand(scene, spot, 182);
    scene->onBuildingClicked(spot);
    EXPECT_EQ(Seen(kMRWEventDisplayingDialogNotification, 155), 1);
    EXPECT_EQ(scene->mpBuildingMenu, nullptr);

    // The sorceress without an ad: the no-ad dialog once, then her menu; again after an ad came.
    Stand(scene, spot, 170);
    scene->mbAdsAvailable = false;
    // With the flag down, the first tap shows dialog 47 and opens no menu. The second tap finds
    // the dialog already shown, leaves the count at 1 and opens the menu.
    profile->NoAdDialogShown = false;
    scene->onBuildingClicked(spot);
    EXPECT_EQ(Seen(kMRWEventDisplayingDialogNotification, 47), 1);
    EXPECT_EQ(scene->mpBuildingMenu, nullptr);
    scene->onBuildingClicked(spot);
    EXPECT_EQ(Seen(kMRWEventDisplayingDialogNotification, 47), 1);
    EXPECT_NE(scene->mpBuildingMenu, nullptr);
    scene->CloseBuildingMenu();
    scene->mbAdsAvailable = true;
    // Showing the indicators while an ad is available puts the marker (tag 160) on the hut and
    // lets the dialog appear again. The next tap without an ad therefore raises the count to 2.
    scene->ShowBuildingIndicators();
    ASSERT_NE(spot->mpBuildingGraphic->getChildByTag(160), nullptr);
    scene->mbAdsAvailable = false;
    scene->onBuildingClicked(spot);
    EXPECT_EQ(Seen(kMRWEventDisplayingDialogNotification, 47), 2);

    // With an ad: the marker goes; a German user is asked first.
    Settings::Create();
    for (const bool german : {false, true})
    {
        SCOPED_TRACE(german ? "German" : "not German");
        Settings::GetInstance()->mbIsGermanUser = german;
        scene->mbAdsAvailable = true;
        scene->ShowAdMarker(170);
        // The marker has to be there before the tap, or its absence afterwards would prove
        // nothing.
        ASSERT_NE(spot->mpBuildingGraphic->getChildByTag(160), nullptr);
        mvPopups.clear();
        mvPopupData.clear();
        scene->onBuildingClicked(spot);
        EXPECT_EQ(spot->mpBuildingGraphic->getChildByTag(160), nullptr);
        EXPECT_EQ(scene->mpBuildingMenu, nullptr);
        // Anyone else gets no question, so no popup may have been asked for.
        if (!german)
        {
            EXPECT_TRUE(mvPopups.empty());
            continue;
        }
        ASSERT_EQ(mvPopups.size(), 1u);
        EXPECT_EQ(mvPopups[0], 20);
        const auto* asked = dynamic_cast<ConfirmationPopupData*>(mvPopupData.back().get());
        ASSERT_NE(asked, nullptr);
        EXPECT_EQ(asked->msHeader, "");
        EXPECT_EQ(asked->msText, "This video may contain advertising.");
        // Both answers need a callback, since the scene learns the player's choice only through
        // them.
        EXPECT_TRUE(static_cast<bool>(asked->mYesCallback));
        EXPECT_TRUE(static_cast<bool>(asked->mNoCallback));
    }
    Settings::Destroy();
}

// A hut built while a video waits offers it at once, though build mode shows the indicators
// before it is over.
TEST_F(VillageSceneSwapTest, AHutBuiltWhileAVideoWaitsOffersItOnceBuildModeEnds)
{
    VillageScene* scene = Start();
    ASSERT_NE(scene, nullptr);
    MapSlotDefinition* spot = scene->mmSlots.at(4);
    scene->mbAdsAvailable = true;
    // The mode is set directly, so the hut goes up in build mode without the steps that normally
    // lead there.
    scene->meCurrentMode = kVillageModeBuild;
    Stand(scene, spot, 170);
    scene->EndBuildMode(false);
    EXPECT_EQ(scene->meCurrentMode, kVillageModeNormal);
    engine::Node* marker = spot->mpBuildingGraphic->getChildByTag(160);
    ASSERT_NE(marker, nullptr);
    // A hidden marker is still found by its tag, so finding it is not enough.
    EXPECT_TRUE(marker->isVisible());
}

// The video the sorceress offered is spent once it plays: the marker does not come back with the
// indicators, and a tap until the next video has loaded tells the player there is none.
TEST_F(VillageSceneSwapTest, TheSorceressOffersNoVideoAgainUntilTheNextHasLoaded)
{
    VillageScene* scene = Start();
    ASSERT_NE(scene, nullptr);
    MapSlotDefinition* spot = scene->mmSlots.at(4);
    Stand(scene, spot, 170);
    Settings::Create();
    for (const bool german : {false, true})
    {
        SCOPED_TRACE(german ? "German, yes" : "not German");
        Settings::GetInstance()->mbIsGermanUser = german;
        scene->mbAdsAvailable = true;
        scene->ShowAdMarker(170);
        // Emptied in each pass, so that the last entry can only come from the tap that follows.
        mvPopupData.clear();
        scene->onBuildingClicked(spot);
        if (german)
        {
            const auto* asked = mvPopupData.empty() ? nullptr : dynamic_cast<ConfirmationPopupData*>(mvPopupData.back().get());
            ASSERT_NE(asked, nullptr);
            EXPECT_TRUE(scene->mbAdsAvailable) << "nothing has played while the player is asked";
            // Calls the answer directly, in place of a press on the popup's button.
            asked->mYesCallback();
        }
        EXPECT_FALSE(scene->mbAdsAvailable);
        // With an ad available this same call would put the marker back; here it must not.
        scene->ShowBuildingIndicators();
        EXPECT_EQ(spot->mpBuildingGraphic->getChildByTag(160), nullptr);
        // The events add up over both passes, so the count is compared with its value before the
        // tap: 0 to 1 in the first pass, 1 to 2 in the second.
        const int told = Seen(kMRWEventDisplayingDialogNotification, 47);
        // With the flag still set, the tap would open the hut's menu and post no dialog.
        Profile::GetInstance()->NoAdDialogShown = false;
        scene->onBuildingClicked(spot);
        EXPECT_EQ(Seen(kMRWEventDisplayingDialogNotification, 47), told + 1);
    }
    Settings::Destroy();
}

TEST_F(VillageSceneSwapTest, ADueBonusIsCollectedBeforeTheMenuAndASecondTapClosesIt)
{
    VillageScene* scene = Start();
    ASSERT_NE(scene, nullptr);
    TimeManager* time = TimeManager::GetInstance();
    MapSlotDefinition* spot = scene->mmSlots.at(4);
    Stand(scene, spot, kBakery);
    const std::uint64_t tag = VillageScene::VillageBonusTag(1, kBakery);
    // Lets the bakery's bonus timer run out. The assertion after it guards the rest, since with no
    // bonus due the call below would open the menu.
    time->Update(1.0f);
    ASSERT_TRUE(time->IsEventFinished(tag));
    // Out of the banner state, so that drops land at once.
    scene->mbNotificationsShowing = false;
    const std::size_t drops = scene->msBonusDrops.size();

    scene->CollectBonusOrOpenMenu(spot);
    EXPECT_EQ(scene->mpBuildingMenu, nullptr);
    // Only growth is checked, because how many drops fall depends on the bonus.
    EXPECT_GT(scene->msBonusDrops.size(), drops);
    // Collecting starts the timer again: the event is running and no longer finished.
    EXPECT_FALSE(time->IsEventFinished(tag));
    EXPECT_TRUE(time->IsEventRunning(tag));

    // Not due any more: the menu opens; a tap on the same building closes it and opens nothing.
    MapSlotDefinition* hall = scene->mmSlots.at(2);
    ASSERT_NE(hall->mpBuildingGraphic, nullptr);
    // The taps land at the middle of the building's width, 10 above its lower edge, and the second
    // uses the very same point.
    const engine::Rect box = hall->mpBuildingGraphic->getBoundingBox();
    Tap(scene, box.getMidX(), box.getMinY() + 10.0f);
    ASSERT_NE(scene->mpBuildingMenu, nullptr);
    EXPECT_EQ(scene->mpContextMenuSlot, hall);
    EXPECT_TRUE(Played(87));
    // The scene forgets the menu at once, but the node may need some frames to leave its parent.
    // Retaining it keeps the pointer usable for the check after half a second.
    VillageBuildingMenu* menu = scene->mpBuildingMenu;
    menu->retain();
    Tap(scene, box.getMidX(), box.getMinY() + 10.0f);
    EXPECT_EQ(scene->mpBuildingMenu, nullptr);
    EXPECT_EQ(scene->mpContextMenuSlot, nullptr);
    Frames(0.5f);
    EXPECT_EQ(menu->getParent(), nullptr);
    menu->release();
}

TEST_F(VillageSceneSwapTest, TheMenuOffersSwapAndPaintOnlyWhereTheyApply)
{
    VillageScene* scene = Start();
    ASSERT_NE(scene, nullptr);
    MapSlotDefinition* hall = scene->mmSlots.at(2);
    // Worked out from the graphic, so the test holds whether or not the town hall's picture has
    // parts to colour.
    const bool paintable =
        hall->mpBuildingGraphic->HasPrimaryColorParts() || hall->mpBuildingGraphic->HasSecondaryColorParts();
    struct Case
    {
        bool painting;
        bool swapping;
        MapSlotDefinition* spot;
        bool paintShown;
        bool swapShown;
    };
    MapSlotDefinition* workshop = scene->mmSlots.at(5); // the only spot of its type
    // The first three rows show that each button follows its own flag. The last has both flags on
    // and still expects no swap button, since a building on the only spot of its type has nowhere
    // to go. The workshop's spot may have no graphic, hence the null check.
    const Case cases[] = {
        {true, true, hall, paintable, true},
        {false, true, hall, false, true},
        {true, false, hall, paintable, false},
        {true, true, workshop, workshop->mpBuildingGraphic != nullptr &&
                                    (workshop->mpBuildingGraphic->HasPrimaryColorParts() ||
                                     workshop->mpBuildingGraphic->HasSecondaryColorParts()),
         false},
    };
    // Locked spots are counted as well: type 1 has four spots, though the swap test finds only
    // three of them unlocked.
    EXPECT_EQ(scene->CountSlotsOfType(1), 4);
    EXPECT_EQ(scene->CountSlotsOfType(501), 1);
    for (const Case& c : cases)
    {
        SCOPED_TRACE("spot " + std::to_string(c.spot->miId) + " painting " + std::to_string(c.painting) +
                     " swapping " + std::to_string(c.swapping));
        mpVillage->mbFeatureFlags[0] = c.painting;
        mpVillage->mbFeatureFlags[1] = c.swapping;
        scene->SpawnBuildingContextMenu(c.spot, nullptr);
        ASSERT_NE(scene->mpBuildingMenu, nullptr);
        EXPECT_EQ(scene->mpBuildingMenu->GetPaintButton()->isVisible(), c.paintShown);
        EXPECT_EQ(scene->mpBuildingMenu->GetSwapButton()->isVisible(), c.swapShown);
        // Closed in each pass, so the next row's check cannot be met by a menu left open.
        scene->CloseBuildingMenu();
    }

    // The paint button asks for the paint popup with the building and its colours.
    mpVillage->mbFeatureFlags[0] = true;
    scene->SpawnBuildingContextMenu(hall, nullptr);
    mvPopups.clear();
    mvPopupData.clear();
    scene->mpBuildingMenu->mfnPaintCallback();
    ASSERT_EQ(mvPopups.size(), 1u);
    EXPECT_EQ(mvPopups[0], 12);
    const auto* paint = dynamic_cast<PaintPopupData*>(mvPopupData.back().get());
    ASSERT_NE(paint, nullptr);
    // Compared by address: the popup has to receive the very definition that Config holds.
    EXPECT_EQ(paint->mpObject, static_cast<void*>(Config::GetInstance()->GetEntityDefinition(kTownHall)));
    // The layout stores both colours in one list, so spot 2 should hand over (1, 2, 3) and (4, 5,
    // 6).
    EXPECT_TRUE(paint->mFirstColor == hall->mFirstColor);
    EXPECT_TRUE(paint->mSecondColor == hall->mSecondColor);
    scene->CloseBuildingMenu();
}

TEST_F(VillageSceneSwapTest, SwappingMovesTheBuildingWithItsColoursForThePrice)
{
    VillageScene* scene = Start();
    ASSERT_NE(scene, nullptr);
    Profile* profile = Profile::GetInstance();
    Config* config = Config::GetInstance();
    // All the gold amounts below follow from this price: 100 falls to 60 and then to 20, and the
    // later 60 falls to 20.
    config->miBuildingMovePrice = 40;
    // These names stand for spots, not buildings. After the first move the spot called hall is
    // empty and the town hall stands on opener, and later the cottage stands on hall.
    MapSlotDefinition* cottage = scene->mmSlots.at(1);
    MapSlotDefinition* hall = scene->mmSlots.at(2);
    MapSlotDefinition* locked = scene->mmSlots.at(3);
    MapSlotDefinition* opener = scene->mmSlots.at(4);
    ASSERT_FALSE(locked->mbUnlocked);
    // Copied now, because the colours travel with the building and the spot's own values change.
    const engine::Color3B hallFirst = hall->mFirstColor;
    const engine::Color3B hallSecond = hall->mSecondColor;

    scene->StartSwapMode(hall);
    EXPECT_EQ(scene->meCurrentMode, kVillageModeSwap);
    EXPECT_EQ(Seen(kMRWEventSwapModeStarted), 1);
    // Every unlocked spot of the type is marked, its own included; its own preview has no price.
    EXPECT_EQ(scene->mmSpotMarkers.size(), 3u);
    EXPECT_EQ(scene->mmSpotMarkers.count(hall), 1u);
    EXPECT_EQ(scene->mmSpotMarkers.count(locked), 0u);
    // The mode starts with the building's own spot selected, so a tap on another spot only moves
    // the preview.
    EXPECT_EQ(scene->mpBuildConfirmSlot, hall);
    EXPECT_EQ(scene->mpSwapPriceButton, nullptr);
    // The building is hidden while its preview stands in for it.
    EXPECT_FALSE(hall->mpBuildingGraphic->isVisible());

    // Another spot shows the price; without the gold the coins popup opens and the mode stays.
    scene->OnSlotTapped(opener);
    EXPECT_EQ(scene->mpBuildConfirmSlot, opener);
    ASSERT_NE(scene->mpSwapPriceButton, nullptr);
    profile->SetGold(10);
    mvPopups.clear();
    // A second tap on the selected spot confirms. With 10 gold against a price of 40 nothing is
    // taken, and the same spot can be confirmed again later.
    scene->OnSlotTapped(opener);
    EXPECT_FALSE(mvPopups.empty());
    EXPECT_EQ(scene->meCurrentMode, kVillageModeSwap);
    EXPECT_EQ(profile->GetCurrencyAmount(1), 10);

    // Paid: the exchange comes 2 s later, the scene answers 0.8 s after that.
    profile->SetGold(100);
    scene->OnSlotTapped(opener);
    // The gold goes at the moment of confirming, ahead of the exchange.
    EXPECT_EQ(profile->GetCurrencyAmount(1), 60);
    EXPECT_FALSE(scene->mbSpotsInteractive);
    // Time adds up from the payment: at 1.8 s nothing has moved, at 2.2 s the exchange is done but
    // the mode still runs, and at 3.2 s, past 2.8 s, the mode has ended.
    Frames(1.8f);
    EXPECT_EQ(hall->GetLastBuildingId(), kTownHall);
    Frames(0.4f);
    EXPECT_FALSE(hall->HasBuilding());
    EXPECT_EQ(opener->GetLastBuildingId(), kTownHall);
    EXPECT_TRUE(opener->mFirstColor == hallFirst);
    EXPECT_TRUE(opener->mSecondColor == hallSecond);
    ASSERT_NE(opener->mpBuildingGraphic, nullptr);
    EXPECT_TRUE(opener->mpBuildingGraphic->isVisible());
    EXPECT_EQ(opener->mpBuildingGraphic->getPosition(), opener->mPosition + opener->mpBuildingGraphic->GetGroundOffset());
    EXPECT_EQ(hall->mpBuildingGraphic, nullptr);
    // Spot 3 was locked at the start and opens because the town hall now stands on spot 4.
    EXPECT_TRUE(locked->mbUnlocked);
    // Both nodes are looked up once and kept, since their visibility is checked again after later
    // moves. The stone is revealed by the building on spot 4.
    engine::Node* stone = scene->mmItemsByUnlockGroup.find(5)->second;
    engine::Node* wood = scene->mmItemsByRemoveGroup.find(7)->second;
    EXPECT_TRUE(stone->isVisible());
    EXPECT_EQ(Seen(kMRWEventSwapModeEnded), 0);
    Frames(1.0f);
    EXPECT_TRUE(scene->mbSpotsInteractive);
    EXPECT_EQ(scene->meCurrentMode, kVillageModeNormal);
    EXPECT_EQ(Seen(kMRWEventSwapModeEnded), 1);
    EXPECT_EQ(scene->mpPreviewGraphic, nullptr);
    EXPECT_TRUE(scene->mmSpotMarkers.empty());
    // Reads the saved entry of village 1, so the move is proven in the save as well as in the
    // running scene.
    EXPECT_EQ(Jq("[.VillageInfo.Slots[] | select(.SlotID == 4) | .BuildingHistory[]]", ReadEntry(1)), "[3]");

    // Two buildings exchange places and colours; the spot opened by the moved one stays open.
    const engine::Color3B cottageFirst = cottage->mFirstColor;
    scene->StartSwapMode(opener);
    scene->OnSlotTapped(cottage);
    // The cottage already stands at the town hall's place in the preview.
    EXPECT_EQ(cottage->mpBuildingGraphic->getPosition(),
              opener->mPosition + cottage->mpBuildingGraphic->GetGroundOffset());
    // The second tap on the cottage's spot pays: 60 less 40 leaves 20.
    scene->OnSlotTapped(cottage);
    EXPECT_EQ(profile->GetCurrencyAmount(1), 20);
    // Three seconds cover the whole swap, 2 s to the exchange and 0.8 s more to its end.
    Frames(3.0f);
    EXPECT_EQ(cottage->GetLastBuildingId(), kTownHall);
    EXPECT_EQ(opener->GetLastBuildingId(), kCottage);
    EXPECT_TRUE(cottage->mFirstColor == hallFirst);
    EXPECT_TRUE(opener->mFirstColor == cottageFirst);
    EXPECT_TRUE(locked->mbUnlocked);

    // Moving the cottage off the spot that opened group 5 onto an empty one hides what that spot
    // revealed; the wood of remove group 7 stays hidden under the town hall on spot 1.
    profile->SetGold(60);
    scene->StartSwapMode(opener);
    // The first tap selects the empty spot and the second confirms it, bringing the gold from 60
    // to 20.
    scene->OnSlotTapped(hall);
    scene->OnSlotTapped(hall);
    Frames(3.0f);
    EXPECT_FALSE(opener->HasBuilding());
    EXPECT_EQ(hall->GetLastBuildingId(), kCottage);
    EXPECT_FALSE(stone->isVisible());
    EXPECT_FALSE(wood->isVisible());
    // Moving away hides the items again but does not lock the spot: spot 3 stays open once it has
    // been unlocked.
    EXPECT_TRUE(locked->mbUnlocked);
    EXPECT_EQ(profile->GetCurrencyAmount(1), 20);

    // Choosing its own spot again costs nothing and changes nothing.
    scene->StartSwapMode(cottage);
    // One tap is enough here, because the own spot is already selected when the mode starts. The
    // 20 gold left would not cover the price, so a charge would have kept the scene in swap mode.
    scene->OnSlotTapped(cottage);
    Frames(3.0f);
    EXPECT_EQ(profile->GetCurrencyAmount(1), 20);
    EXPECT_EQ(cottage->GetLastBuildingId(), kTownHall);
    EXPECT_TRUE(cottage->mpBuildingGraphic->isVisible());
    EXPECT_FALSE(wood->isVisible());
    EXPECT_EQ(scene->meCurrentMode, kVillageModeNormal);
}

TEST_F(VillageSceneSwapTest, SwapModeEndsWithoutASpotOrByTheBarAndPaintingRecolours)
{
    VillageScene* scene = Start();
    ASSERT_NE(scene, nullptr);
    MapSlotDefinition* hall = scene->mmSlots.at(2);
    // Spot 3 is locked from the start, so with these three locked too, type 1 has no spot left to
    // offer.
    for (const int id : {1, 2, 4})
        scene->mmSlots.at(id)->mbUnlocked = false;
    // Shown boxes are collected outside the scene, so older ones must go before counting.
    engine::clearShownMessageBoxes();
    scene->StartSwapMode(hall);
    ASSERT_EQ(engine::getShownMessageBoxes().size(), 1u);
    EXPECT_EQ(engine::getShownMessageBoxes()[0].message, "No spot found for group: 1");
    EXPECT_EQ(engine::getShownMessageBoxes()[0].title, "Upgrade entity error");
    EXPECT_EQ(scene->meCurrentMode, kVillageModeNormal);
    // The end of the mode is announced even though no spot could be offered.
    EXPECT_EQ(Seen(kMRWEventSwapModeEnded), 1);
    for (const int id : {1, 2, 4})
        scene->mmSlots.at(id)->mbUnlocked = true;

    // Ended before paying: the building stands where it stood, nothing paid.
    Profile::GetInstance()->SetGold(100);
    scene->StartSwapMode(hall);
    // A single tap only previews spot 4. Leaving now has to undo the preview and keep all 100
    // gold.
    scene->OnSlotTapped(scene->mmSlots.at(4));
    scene->EndSwapMode();
    EXPECT_EQ(scene->meCurrentMode, kVillageModeNormal);
    EXPECT_TRUE(hall->mpBuildingGraphic->isVisible());
    EXPECT_EQ(hall->GetLastBuildingId(), kTownHall);
    EXPECT_EQ(Profile::GetInstance()->GetCurrencyAmount(1), 100);

    // Paint, through the paint popup's event on the building it was opened for.
    scene->mpPaintedSlot = hall;
    mvSounds.clear();
    const engine::Color3B red(200, 10, 20);
    const engine::Color3B blue(15, 25, 210);
    // The pair holds the first colour and then the second. The spot is checked right after
    // posting, with no frame in between, so the scene has to handle the event at once.
    postEvent("MRWEventType::kMRWEventBuildingPainted", kMRWEventBuildingPainted,
              new MRWEventData<std::pair<engine::Color3B, engine::Color3B>>({red, blue}));
    EXPECT_TRUE(hall->mFirstColor == red);
    EXPECT_TRUE(hall->mSecondColor == blue);
    EXPECT_TRUE(Played(74));
    // The new colours are on the spot already but not yet in the save, which follows within the
    // next 1.6 s. The saved list is the first colour's three values followed by the second's.
    const std::string before = Jq("[.VillageInfo.Slots[] | select(.SlotID == 2) | .Colors[]]", ReadEntry(1));
    EXPECT_NE(before, "[200,10,20,15,25,210]");
    Frames(1.6f);
    EXPECT_EQ(Jq("[.VillageInfo.Slots[] | select(.SlotID == 2) | .Colors[]]", ReadEntry(1)), "[200,10,20,15,25,210]");
}
