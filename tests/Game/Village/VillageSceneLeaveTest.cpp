/*
 * Runs a real VillageScene through the ways out of a village: entrance icons, entrance popups, the
 * sea, the caravan and the back key. Each test starts the scene from a layout and a village save
 * in JSON, calls the scene's handlers directly, and compares what the fixture recorded in
 * mvPopups, mvSounds and Events(). A set mfnNextSceneCallback is the sign that leaving has begun,
 * while its absence shows that a popup or mode held the player back. Closing popups, collecting
 * drops and changing scenes take time, so Frames() has to run between such a step and the check
 * that depends on it.
 */
#include "VillageFlowFixture.h"

#include "App/VillageMapWiring.h"
#include "Config/BonusDropInfo.h"
#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/FarmParameters.h"
#include "Config/SeaParameters.h"
#include "Config/VillageDefinition.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventListenerFunctional.h"
#include "Foundation/MRWEventManager.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"
#include "UI/TopBar.h"
#include "UI/VillagePopupData.h"
#include "Village/MapSlotDefinition.h"
#include "Village/VillageScene.h"

#include "director/Director.h"
#include "scene/Scene.h"
#include "events/EventKeyboard.h"
#include "scene/Menu.h"
#include "scene/MenuItemSprite.h"

#include <gtest/gtest.h>

namespace {

// Fields, mine, sea and trade port built; spot 2 holds the town hall.
const char* const kEntrances = R"({"VillageInfo": {"ID": 1, "Slots": [
    {"SlotID": 2, "BuildingHistory": [3], "Colors": [0, 0, 0, 0, 0, 0]},
    {"SlotID": 5, "BuildingHistory": [501], "Colors": [0, 0, 0, 0, 0, 0]},
    {"SlotID": 6, "BuildingHistory": [505], "Colors": [0, 0, 0, 0, 0, 0]},
    {"SlotID": 7, "BuildingHistory": [4], "Colors": [0, 0, 0, 0, 0, 0]},
    {"SlotID": 8, "BuildingHistory": [130], "Colors": [0, 0, 0, 0, 0, 0]}]}})";

engine::MenuItemSprite* Icon(VillageScene* scene, int tag)
{
    // The cast is unchecked, so pass only tags of sprite items. A missing child stays null through
    // the cast, which lets callers test for an absent icon.
    return static_cast<engine::MenuItemSprite*>(scene->mpBuildingIconsMenu->getChildByTag(tag));
}

} // namespace

class VillageSceneLeaveTest : public VillageFlowFixture
{
protected:
    void TearDown() override
    {
        // The hooks are set through a static call and would outlast the test, so an empty set goes
        // back before the fixture is torn down.
        TopBar::SetHooks(TopBarHooks());
        VillageFlowFixture::TearDown();
    }
};

TEST_F(VillageSceneLeaveTest, EntranceIconsStandOverTheirBuildings)
{
    VillageScene* scene = RunWithLayout(FlowLayout(), kEntrances);
    ASSERT_NE(scene, nullptr);
    struct Case
    {
        int tag;
        int spot;
        float dx, dy; // in icon sizes, then points
        float px;
    };
    // An icon's offset from its spot is a share of its own size plus fixed points. For tag 82, an
    // icon of 100 by 100 would stand 0.7 * 100 - 80 = -10 across and 0.6 * 100 + 30 = 90 up. The
    // rows of zeros stand straight above their spot by the common 30.
    const Case cases[] = {{77, 5, 0.0f, 0.0f, 0.0f}, {82, 7, 0.7f, 0.6f, -80.0f}, {66, 8, -0.75f, -1.1f, 0.0f}, {152, 6, 0.0f, 0.0f, 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.tag);
        engine::MenuItemSprite* icon = Icon(scene, c.tag);
        ASSERT_NE(icon, nullptr);
        EXPECT_TRUE(icon->isVisible());
        const engine::Size size = icon->getContentSize();
        const engine::Vec2 expected =
            scene->mmSlots.at(c.spot)->mPosition + engine::Vec2(c.dx * size.width + c.px, c.dy * size.height + 30.0f);
        EXPECT_NEAR(icon->getPosition().x, expected.x, 0.01f);
        EXPECT_NEAR(icon->getPosition().y, expected.y, 0.01f);
    }
    // An icon already there keeps its pulse; a board whose first value is -1 gets none.
    engine::MenuItemSprite* fields = Icon(scene, 77);
    // An unchanged count after the refresh shows that no second pulse was stacked on the icon, and
    // the equal pointer shows that it was not made anew.
    const auto running = fields->getNumberOfRunningActions();
    scene->RefreshAndShowBuildingIcons();
    EXPECT_EQ(Icon(scene, 77), fields);
    EXPECT_EQ(fields->getNumberOfRunningActions(), running);
    // A refresh keeps icons that are already there, so the menu is emptied to see which ones it
    // makes from nothing. The pointer in fields must not be used after this.
    scene->mpBuildingIconsMenu->removeAllChildrenWithCleanup(true);
    GameRuleset* ruleset = scene->GetVillageDefinition()->GetGameRuleset();
    ASSERT_NE(ruleset, nullptr);
    ASSERT_NE(ruleset->GetFarmParams(), nullptr);
    ruleset->GetFarmParams()->miPieceSetId = -1;
    scene->RefreshAndShowBuildingIcons();
    EXPECT_EQ(Icon(scene, 77), nullptr);
    // The mine's icon does come back, so it is the -1 that keeps the fields' icon away and not a
    // refresh that did nothing.
    EXPECT_NE(Icon(scene, 82), nullptr);
}

TEST_F(VillageSceneLeaveTest, TheFriendsIconStandsOverTheTownHallOnlyWhileTheProfileShowsIt)
{
    Profile* profile = Profile::GetInstance();
    ASSERT_NE(profile, nullptr);
    // Set before the scene runs, because the icons are already built during its entry.
    profile->ShowLeaderboardsIcon = false;
    VillageScene* scene = RunWithLayout(FlowLayout(), kEntrances);
    ASSERT_NE(scene, nullptr);
    EXPECT_FALSE(scene->HasLeaderboardsButton());

    profile->ShowLeaderboardsIcon = true;
    scene->RefreshAndShowBuildingIcons();
    engine::MenuItemSprite* icon = Icon(scene, 202);
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(scene->HasLeaderboardsButton());
    EXPECT_TRUE(icon->isVisible());
    const engine::Size size = icon->getContentSize();
    // The friends' icon hangs on spot 2, where the town hall stands. An icon of 100 by 50 would be
    // moved by 1.2 * 100 = 120 across and 0.8 * 50 + 30 = 70 up.
    const engine::Vec2 expected = scene->mmSlots.at(2)->mPosition + engine::Vec2(1.2f * size.width, 0.8f * size.height + 30.0f);
    EXPECT_NEAR(icon->getPosition().x, expected.x, 0.01f);
    EXPECT_NEAR(icon->getPosition().y, expected.y, 0.01f);
    scene->RefreshAndShowBuildingIcons();
    EXPECT_EQ(Icon(scene, 202), icon) << "made once";

    icon->activate();
    EXPECT_EQ(mvPopups, std::vector<KVPopupType>{31});
    EXPECT_EQ(mvSounds, std::vector<int>{1});
    scene->CloseAllPopups();
    Frames(1.0f);

    profile->ShowLeaderboardsIcon = false;
    scene->RefreshAndShowBuildingIcons();
    EXPECT_FALSE(scene->HasLeaderboardsButton());
}

TEST_F(VillageSceneLeaveTest, TheMineOpensTheCaveUntilTheVillageOwnsAMine)
{
    VillageScene* scene = RunWithLayout(FlowLayout(), kEntrances);
    ASSERT_NE(scene, nullptr);
    // Each popup is closed and given a second of frames before the next is asked for, so the three
    // openings do not meet on screen.
    scene->OpenEnterMinePopup();
    scene->CloseAllPopups();
    Frames(1.0f);
    // The choice follows the village's entity count and not the map: spot 7 holds building 4 from
    // the start, yet the first opening gives popup 4, and the same call gives popup 5 once the
    // count is raised.
    scene->GetVillageDefinition()->AddEntityCount(4, 1);
    scene->OpenEnterMinePopup();
    scene->CloseAllPopups();
    Frames(1.0f);
    scene->OpenEnterFieldPopup();
    EXPECT_EQ(mvPopups, (std::vector<KVPopupType>{4, 5, 3}));
    EXPECT_EQ(mvSounds, (std::vector<int>{1, 1, 1}));
    // This assertion also guards the static_cast below, which would not notice a payload of
    // another type.
    ASSERT_NE(dynamic_cast<VillagePopupData*>(mvPopupData.back().get()), nullptr);
    EXPECT_EQ(static_cast<VillagePopupData*>(mvPopupData.back().get())->mpVillage, scene->GetVillageDefinition());
}

TEST_F(VillageSceneLeaveTest, ASeaWithoutCargoStartsAtOnceAndAnnouncesItsMovesAfterLeavingBegan)
{
    VillageScene* scene = RunWithLayout(FlowLayout(), kEntrances);
    ASSERT_NE(scene, nullptr);
    SeaParameters* sea = scene->GetVillageDefinition()->GetGameRuleset()->GetSeaParams();
    ASSERT_NE(sea, nullptr);
    // With no cargo slots of either kind and no entry cost there is nothing to ask the player, so
    // no popup comes up.
    sea->miFarmCargoSlots = 0;
    sea->miMineCargoSlots = 0;
    sea->miEntryRuneCost = 0;
    sea->miDefaultShipMoves = 12;
    sea->miDefaultIslandMoves = 7;
    // Deliberately different from the default of 12, so that the 12 found later proves that the
    // start refilled the ship's moves.
    sea->miShipMoves = 1;
    bool leavingAtTheEvent = false;
    // The order can only be seen from inside the event: once GoToSea has returned, the callback is
    // set whichever came first.
    mvListeners.push_back(runOnEvent(184, [&](const MRWEvent&) {
        leavingAtTheEvent = static_cast<bool>(scene->mfnNextSceneCallback);
        return false;
    }));
    scene->GoToSea();
    EXPECT_TRUE(mvPopups.empty());
    EXPECT_TRUE(leavingAtTheEvent);
    ASSERT_EQ(Events(184).size(), 1u);
    // The event carries the ship's moves as its value and the island's as its second number.
    EXPECT_EQ(Events(184)[0].value, 12);
    EXPECT_EQ(Events(184)[0].second, 7);
    EXPECT_EQ(sea->miShipMoves, 12);
    EXPECT_EQ(sea->miIslandMoves, 7);
    EXPECT_FALSE(scene->mbSpotsInteractive);
}

TEST_F(VillageSceneLeaveTest, ASeaWithCargoAsksThroughItsPopup)
{
    VillageScene* scene = RunWithLayout(FlowLayout(), kEntrances);
    ASSERT_NE(scene, nullptr);
    SeaParameters* sea = scene->GetVillageDefinition()->GetGameRuleset()->GetSeaParams();
    ASSERT_NE(sea, nullptr);
    // Two farm slots are enough to bring up popup 8, and leaving does not begin while the player
    // is being asked.
    sea->miFarmCargoSlots = 2;
    scene->GoToSea();
    EXPECT_EQ(mvPopups, (std::vector<KVPopupType>{8}));
    EXPECT_FALSE(scene->mfnNextSceneCallback);
}

TEST_F(VillageSceneLeaveTest, LeavingWaitsForTheLyingDropsAndHappensOnce)
{
    VillageScene* scene = RunWithLayout(FlowLayout(), kEntrances);
    ASSERT_NE(scene, nullptr);
    int made = 0;
    const auto next = [&made]() -> engine::Scene* {
        ++made;
        return engine::Scene::create();
    };
    // Without drops the next scene comes at once.
    while (!scene->msBonusDrops.empty())
        scene->CollectAllBonusDrops(nullptr), Frames(2.0f);
    // With no drops lying, the next scene is made inside this call, before any frame runs. The
    // second call finds the leaving already begun and does not make another.
    scene->LeaveVillageAndGoToAnotherScene(next);
    EXPECT_EQ(made, 1);
    scene->LeaveVillageAndGoToAnotherScene(next);
    EXPECT_EQ(made, 1);
    // Once leaving has begun, a request to make the scene interactive no longer opens the spots.
    scene->SetInteractive(true);
    EXPECT_FALSE(scene->mbSpotsInteractive);

    VillageScene* second = RunWithLayout(FlowLayout(), kEntrances);
    ASSERT_NE(second, nullptr);
    second->SpawnBonusDrop(new BonusDropInfo(2, 5, engine::Vec2(300.0f, 300.0f), -1, false));
    ASSERT_FALSE(second->msBonusDrops.empty());
    made = 0;
    // The lying drop is gathered first, so the factory runs between 0.5 and 1.1 seconds after the
    // call rather than within it.
    second->LeaveVillageAndGoToAnotherScene(next);
    Frames(0.5f);
    EXPECT_EQ(made, 0);
    Frames(0.6f);
    EXPECT_EQ(made, 1);
}

TEST_F(VillageSceneLeaveTest, DropsNotYetSpawnedWhenTheVillageGoesStayInItsSavesAndLieThereOnceNextTime)
{
    VillageScene* scene = RunWithLayout(FlowLayout(), kEntrances);
    ASSERT_NE(scene, nullptr);
    while (!scene->msBonusDrops.empty())
        scene->CollectAllBonusDrops(nullptr), Frames(2.0f);
    VillageDefinition* village = scene->GetVillageDefinition();
    // The list must start empty, so that the single entry found in the saves can only be the drop
    // added below.
    ASSERT_TRUE(village->GetBonusDrops().empty());
    // Lying from an earlier visit and held back, as while the notifications show.
    auto* lying = new BonusDropInfo(2, 5, engine::Vec2(300.0f, 300.0f), -1, false);
    // The same object goes into the village's list and the scene's pending list, so a leaving that
    // handed pending drops back blindly would list it twice.
    village->AddBonusDrop(lying);
    scene->mvPendingBonusDrops.push_back(lying);
    scene->LeaveVillageAndGoToAnotherScene([] { return engine::Scene::create(); });
    Frames(0.5f);
    ASSERT_NE(engine::Director::getInstance()->getRunningScene(), scene);

    // Saves the village, then reads the entry back as type:count pairs joined by commas. The
    // result is a JSON string, so one drop of type 2 and count 5 reads "2:5" with its quotes, and
    // an empty list reads as two quotes.
    const auto savedDrops = [village] {
        village->Save();
        return Jq(".VillageDefinition.BonusDrops | map([.DropType, .Count] | map(tostring) | join(\":\")) | join(\",\")",
                  CloudSaveManager::GetInstance()->readSave(VillageDefinition::SaveEntryName(1)));
    };
    ASSERT_EQ(village->GetBonusDrops().size(), 1u);
    EXPECT_EQ(savedDrops(), "\"2:5\"");
    EXPECT_EQ(savedDrops(), "\"2:5\"") << "and in every later save";

    const int gold = Profile::GetInstance()->Gold;
    VillageScene* next = RunWithLayout(FlowLayout(), kEntrances);
    ASSERT_NE(next, nullptr);
    Frames(1.0f);
    // One and not two: the drop kept by the village is laid out a single time, and collecting it
    // pays its count of 5 in gold and takes it off the list.
    EXPECT_EQ(next->msBonusDrops.size(), 1u);
    while (!next->msBonusDrops.empty())
        next->CollectAllBonusDrops(nullptr), Frames(2.0f);
    EXPECT_EQ(Profile::GetInstance()->Gold, gold + 5);
    EXPECT_TRUE(village->GetBonusDrops().empty());
    EXPECT_EQ(savedDrops(), "\"\"");
}

TEST_F(VillageSceneLeaveTest, TheCaravanOfAFinishedVillageCollectsFirstOtherwiseItLeaves)
{
    VillageScene* scene = RunWithLayout(FlowLayout(), kEntrances);
    ASSERT_NE(scene, nullptr);
    VillageDefinition* village = scene->GetVillageDefinition();
    village->meVillageState = 2;
    // Experience left in the pool would have to be poured before the popup could follow.
    Profile::GetInstance()->ExpPool = 0;
    scene->OnCaravanTapped();
    EXPECT_EQ(mvSounds, (std::vector<int>{1, 73}));
    EXPECT_FALSE(scene->mbSpotsInteractive);
    // With nothing left to collect and no experience to pour, the end-of-village popup follows.
    Frames(1.0f);
    EXPECT_EQ(mvPopups, std::vector<KVPopupType>{11});
    // Cleared so that the empty check at the end speaks of the second visit alone.
    mvPopups.clear();

    VillageScene* again = RunWithLayout(FlowLayout(), kEntrances);
    ASSERT_NE(again, nullptr);
    village->meVillageState = 3;
    Profile* profile = Profile::GetInstance();
    // Locked beforehand, so that the cleared flag proves that this tap released the village, in
    // the same step that adds its level bonus.
    profile->IsLastActiveVillageLocked = true;
    const int increase = profile->ActiveVillageLevelIncrease;
    EXPECT_TRUE(again->CanCaravanLeave());
    again->OnCaravanTapped();
    EXPECT_FALSE(profile->IsLastActiveVillageLocked);
    EXPECT_EQ(profile->ActiveVillageLevelIncrease, increase + village->GetLevelBonus());
    EXPECT_TRUE(mvPopups.empty());
}

TEST_F(VillageSceneLeaveTest, TheBackKeyCancelsBuildModeButNotSwapModeAndSparesTheEndOfVillagePopup)
{
    VillageScene* scene = RunWithLayout(FlowLayout(), kEntrances);
    ASSERT_NE(scene, nullptr);
    scene->StartBuildMode(Config::GetInstance()->GetEntityDefinition(118), false);
    scene->OnKeyReleased(engine::EventKeyboard::KeyCode::KEY_BACK, nullptr);
    EXPECT_EQ(scene->meCurrentMode, kVillageModeNormal);
    EXPECT_EQ(Events(141).size(), 1u);

    // The mode is set directly, without starting a swap, so it also has to be put back by hand
    // before the next part.
    scene->meCurrentMode = kVillageModeSwap;
    scene->OnKeyReleased(engine::EventKeyboard::KeyCode::KEY_BACK, nullptr);
    EXPECT_EQ(scene->meCurrentMode, kVillageModeSwap);
    scene->meCurrentMode = kVillageModeNormal;

    // The top bar's back leaves for the kingdom through the scene's one exit.
    VillageMapWiring::Connect();
    // Popup 11 is the end-of-village popup. The same key does nothing while it is open and begins
    // the leaving once it has closed, which shows that the popup alone held it back.
    ASSERT_TRUE(scene->TryToAddPopup(11, new VillagePopupData(scene->GetVillageDefinition(), false), false));
    scene->OnKeyReleased(engine::EventKeyboard::KeyCode::KEY_BACK, nullptr);
    EXPECT_FALSE(scene->mfnNextSceneCallback);
    scene->CloseAllPopups();
    Frames(1.0f);
    scene->OnKeyReleased(engine::EventKeyboard::KeyCode::KEY_BACK, nullptr);
    EXPECT_TRUE(scene->mfnNextSceneCallback);
}
