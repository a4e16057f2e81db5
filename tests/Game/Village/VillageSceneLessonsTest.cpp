// The lessons that the village scene asks for, and their start conditions, on the real scene
// built from the demo content, with the real scripts and the start-up's hooks.

#include "VillageFlowFixture.h"

#include "Almanac/Almanac.h"
#include "Almanac/LeaderboardPopup.h"
#include "BoardScene/BoardScene.h"
#include "Config/AchievementDefinition.h"
#include "Foundation/ActionIntIntData.h"
#include "Config/BaseEntity.h"
#include "Config/BoosterDefinition.h"
#include "Config/CastleEntityDefinition.h"
#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/PuzzleDefinition.h"
#include "Config/TradeOfferDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/TradeOfferData.h"
#include "Online/ServerDataManager.h"
#include "Online/ServerKingdomData.h"
#include "Online/ServerManager.h"
#include "Popups/EnterCavePopup.h"
#include "Popups/EnterFieldPopup.h"
#include "Popups/EnterMinePopup.h"
#include "Popups/EnterSeaPopup.h"
#include "Popups/EnterSeaResourceLoadPopup.h"
#include "Progress/AchievementManager.h"
#include "Progress/ChallengeManager.h"
#include "Progress/Profile.h"
#include "Progress/RoyalQuestsManager.h"
#include "Shop/ShopDataSource.h"
#include "Shop/ShopPopup.h"
#include "Tutorial/TutorialManager.h"
#include "UI/AlmanacPopupData.h"
#include "UI/DialogNotification.h"
#include "UI/DisplayDialogNotifData.h"
#include "UI/FingerPointer.h"
#include "UI/KVButton.h"
#include "UI/KVPopupFactory.h"
#include "UI/MineMovesBar.h"
#include "UI/PNManager.h"
#include "UI/StringIntData.h"
#include "UI/VillagePopupData.h"
#include "UI/VillageShopPopupData.h"
#include "Village/MapSlotDefinition.h"
#include "Village/VillageIconTags.h"
#include "Village/VillageScene.h"

#include "base/Log.h"
#include "director/Director.h"
#include "scene/Menu.h"
#include "scene/MenuItemSprite.h"
#include "text/Label.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// The town hall on spot 2; the portal on spot 9, a portal spot added to the flow's layout.
const char* const kTownHallAndPortal = R"({"VillageInfo": {"ID": 1, "Slots": [
    {"SlotID": 2, "BuildingHistory": [3], "Colors": [0, 0, 0, 0, 0, 0]},
    {"SlotID": 9, "BuildingHistory": [17], "Colors": [0, 0, 0, 0, 0, 0]}]}})";

const char* const kTownHallOnly = R"({"VillageInfo": {"ID": 1, "Slots": [
    {"SlotID": 2, "BuildingHistory": [3], "Colors": [0, 0, 0, 0, 0, 0]}]}})";

constexpr int kTownHall = 3;
constexpr int kSettlement = 66;
constexpr int kBakery = 134;
constexpr int kRolledBooster = 75; // offered in village 1, paid in runes
constexpr int kMineEntity = 4;

std::string LayoutWithPortalSpot()
{
    std::string layout = FlowLayout();
    const std::string last = R"({"id": 8, "spotType": 503)";
    const std::size_t at = layout.find(last);
    layout.insert(at, R"({"id": 9, "spotType": 504, "removeGroupId": -1, "transformation": {"x": 600, "y": 600, "rotation": 0}},
        )");
    return layout;
}

} // namespace

class VillageSceneLessonsTest : public VillageFlowFixture
{
protected:
    void SetUp() override
    {
        VillageFlowFixture::SetUp();
        PNManager::Create();
    }
    void TearDown() override
    {
        TutorialManager::Destroy();
        if (mbGamePopups)
        {
            KVPopupFactory::ClearCreateFunctions();
            KVPopupFactory::SetHooks(mFactoryHooks);
        }
        VillageFlowFixture::TearDown();
        PNManager::Destroy();
    }

    // A fresh lessons manager whose save holds only `playedCounts` (as "[[type, count], ...]").
    static TutorialManager* LessonsWithPlayCounts(const std::string& playedCounts)
    {
        TutorialManager::Destroy();
        const std::string lessons = R"({"meCurrentTutorial": -1, "mmDialogDisplayedCounts": [], "mmTutorialPlaysCounts": )" +
                                    playedCounts + R"(, "mvTutorialQueue": []})";
        CloudSaveManager::GetInstance()->writeSave(TutorialManager::kSaveEntryName, lessons.c_str(), -1);
        TutorialManager::Create();
        return TutorialManager::GetInstance();
    }

    // The lesson current once the village's farm comes in, with the lessons' save holding only
    // `playedCounts` (as "[[type, count], ...]").
    int LessonAsTheFarmComesIn(VillageDefinition* village, const std::string& playedCounts)
    {
        LessonsWithPlayCounts(playedCounts);
        BoardScene* farm = BoardScene::create(1, 2, village);
        if (farm == nullptr)
            return -2;
        engine::Director::getInstance()->replaceScene(farm);
        Frames(3.0f);
        if (engine::Director::getInstance()->getRunningScene() != farm)
            return -2;
        return TutorialManager::GetInstance()->GetCurrentTutorial();
    }

    // The game's own popup creators in place of the fixture's, until the test ends.
    void UseGamePopups()
    {
        mFactoryHooks = KVPopupFactory::GetHooks();
        mbGamePopups = true;
        KVScene::ClearPopupCreators();
        KVPopupFactory::RegisterCreators();
    }

    // An empty banner queue, as a scene's entry leaves it.
    static void FreshBanners()
    {
        PNManager::Destroy();
        PNManager::Create();
    }

    VillageScene* RunVillage()
    {
        // The portal stands only in the last active village.
        Profile::GetInstance()->LastActiveVillageID = 1;
        VillageScene* scene = RunWithLayout(LayoutWithPortalSpot(), kTownHallAndPortal);
        if (scene != nullptr)
            scene->SetNotificationsShowing(false);
        return scene;
    }

    // The manager as the game makes it, started in the scene as the scene's entry starts it.
    static TutorialManager* StartLessons(VillageScene* scene)
    {
        CloudSaveManager::GetInstance()->writeSave(TutorialManager::kSaveEntryName, "", -1);
        TutorialManager::Create();
        TutorialManager::GetInstance()->ResumeTutorials(scene);
        return TutorialManager::GetInstance();
    }

    // Buys and builds the mine entrance in `scene`, whose shop also offers `alsoOffered`, and goes
    // through the cave into the mine.
    void MineEntranceLeadsThroughTheCaveIntoTheMine(VillageScene* scene, const std::vector<int>& alsoOffered = {});

    KVPopupFactory::Hooks mFactoryHooks;
    bool mbGamePopups = false;

    static bool Asked(TutorialType type)
    {
        const TutorialManager* lessons = TutorialManager::GetInstance();
        const std::vector<TutorialType>& queue = lessons->GetQueue();
        return lessons->GetCurrentTutorial() == type || std::find(queue.begin(), queue.end(), type) != queue.end();
    }

    // Hides the banners one after the other as their animations would end, at most `limit`.
    static void HideBanners(int limit = 10)
    {
        for (int i = 0; i < limit && PNManager::GetInstance()->GetCurrentNotification() != nullptr; ++i)
            PNManager::GetInstance()->GetCurrentNotification()->OnHideFinished();
    }

    static void BuildModeEnded(int entityId)
    {
        BaseEntity* entity = Config::GetInstance()->GetEntityDefinition(entityId);
        sendEvent(new MRWEvent("test", kMRWEventBuildModeEnded, new MRWEventData<BaseEntity*>(entity)));
    }
};

// The friends' icon stands in the building-icons menu, not on the map node.
TEST_F(VillageSceneLessonsTest, ABuildingWithTheFriendsIconShownAsksForTheFriendsLesson)
{
    Profile* profile = Profile::GetInstance();
    profile->ShowLeaderboardsIcon = false;
    VillageScene* scene = RunVillage();
    ASSERT_NE(scene, nullptr);
    StartLessons(scene);
    BuildModeEnded(kTownHall);
    EXPECT_FALSE(Asked(37)) << "no friends' icon yet";

    profile->ShowLeaderboardsIcon = true;
    scene->RefreshAndShowBuildingIcons();
    ASSERT_TRUE(scene->HasIconWithTag(villageicons::kLeaderboardsIconTag));
    EXPECT_EQ(scene->GetVillageMap()->getChildByTag(villageicons::kLeaderboardsIconTag), nullptr)
        << "the icon is the menu's child, not the map's";
    BuildModeEnded(kTownHall);
    EXPECT_TRUE(Asked(37));
}

TEST_F(VillageSceneLessonsTest, ThePortalLessonStartsWhereThePortalIconShows)
{
    Profile* profile = Profile::GetInstance();
    profile->SetRunes(1000);
    profile->SetGold(100000);
    // The portal's spot still empty: no icon.
    VillageScene* scene = RunWithLayout(LayoutWithPortalSpot(), kTownHallOnly);
    ASSERT_NE(scene, nullptr);
    TutorialManager* lessons = StartLessons(scene);
    scene->GetVillageDefinition()->SetRolledToolsBooster(kRolledBooster);
    ASSERT_FALSE(scene->HasIconWithTag(villageicons::kPortalIconTag));
    EXPECT_FALSE(lessons->playTutorial(scene, 33));

    // Built: the village's entry asks for the lesson, and it starts.
    scene = RunVillage();
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(scene->HasIconWithTag(villageicons::kPortalIconTag));
    EXPECT_EQ(scene->GetVillageMap()->getChildByTag(villageicons::kPortalIconTag), nullptr)
        << "the icon is the menu's child, not the map's";
    EXPECT_EQ(lessons->GetCurrentTutorial(), 33);
}

// The friends' reminder: asked for at the entry of a village past the first once the first
// village's farewell and the friends' lesson were played, while the friends' icon may show. The
// entry's other lessons were played, so that the reminder is the one that starts.
TEST_F(VillageSceneLessonsTest, TheFriendsReminderStartsAtTheEntryOfAVillagePastTheFirst)
{
    Profile* profile = Profile::GetInstance();
    profile->ShowLeaderboardsIcon = true;
    profile->mbFreshStartFrom1_4 = false;
    CloudSaveManager::GetInstance()->writeSave(
        TutorialManager::kSaveEntryName,
        R"({"meCurrentTutorial": -1, "mmDialogDisplayedCounts": [], "mmTutorialPlaysCounts": [[55, 1], [37, 1],
            [4, 1], [22, 1], [33, 1], [46, 1], [51, 1]],
            "mvTutorialQueue": []})",
        -1);
    TutorialManager::Create();
    TutorialManager* lessons = TutorialManager::GetInstance();
    ASSERT_TRUE(lessons->WasTutorialPlayed(55) && lessons->WasTutorialPlayed(37));

    VillageDefinition* village = Config::GetInstance()->GetVillageDefinition(1);
    ASSERT_NE(village, nullptr);
    village->meVillageState = 3; // finished: the entry treats it as a village past the first
    VillageScene* scene = RunVillage();
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(Asked(56));
    EXPECT_EQ(lessons->GetCurrentTutorial(), 56);
}

// The lessons whose start asks nothing more of the first village than it has: the dialogs of the
// content (18 with the bottom bar), the fields' entry, the next pieces, the mine's runes, the
// challenges' tab and the lesson with no popup open. Each starts on the real village.
TEST_F(VillageSceneLessonsTest, TheVillagesLessonsStartOnTheVillage)
{
    Profile::GetInstance()->SetRunes(1000); // the mine's runes lesson needs runes to spend
    VillageScene* scene = RunVillage();
    ASSERT_NE(scene, nullptr);
    for (TutorialType type : {3, 6, 12, 17, 18, 25, 36, 42, 43, 50, 51, 60})
    {
        SCOPED_TRACE(type);
        TutorialManager::Destroy();
        TutorialManager* lessons = StartLessons(scene);
        EXPECT_TRUE(lessons->playTutorial(scene, type));
        EXPECT_EQ(lessons->GetCurrentTutorial(), type);
    }
}


// The second village offers the settlement from its start; built beside the bakery, its dialog
// shows, and once its last line hides the mine entrance's lesson starts.
TEST_F(VillageSceneLessonsTest, TheSecondVillagesSettlementShowsItsDialogAndTheMineLessonStarts)
{
    // The second village's own layout; the player has built the bakery.
    WriteEntry(2, R"({"VillageInfo": {"ID": 2, "Slots": [
        {"SlotID": 3, "BuildingHistory": [134], "Colors": [0, 0, 0, 0, 0, 0]}]}})");
    Profile* profile = Profile::GetInstance();
    profile->SetGold(100000);
    profile->Level = 10;
    VillageScene* scene = Run(2);
    ASSERT_NE(scene, nullptr);
    TutorialManager* lessons = StartLessons(scene);
    VillageDefinition* village = scene->GetVillageDefinition();
    EntityDefinition* settlement = Config::GetInstance()->GetEntityDefinition(kSettlement);
    const std::vector<EntityDefinition*>& offered = village->GetBuildingsOffered();
    ASSERT_NE(std::find(offered.begin(), offered.end(), settlement), offered.end())
        << "the second village's shop offers the settlement";
    ASSERT_NE(scene->FindSlotWithBuilding(kBakery), nullptr);
    EXPECT_TRUE(scene->HasMineButton()) << "the mine entrance the lesson points at";

    scene->mbBuyWithCurrency = true;
    scene->mpEntityToBuild = settlement;
    scene->BuildEntity(scene->mmSlots.at(10), settlement, false, false);
    Frames(0.5f);
    const auto* line = dynamic_cast<const DialogNotification*>(PNManager::GetInstance()->GetCurrentNotification());
    ASSERT_NE(line, nullptr) << "the settlement's dialog shows";
    EXPECT_EQ(line->GetDialogDefinition()->miId, 18);
    EXPECT_NE(lessons->GetCurrentTutorial(), 32) << "not before the dialog's last line";

    HideBanners();
    EXPECT_EQ(lessons->GetCurrentTutorial(), 32);
    EXPECT_EQ(profile->IsSettlementBuiltInSecondVillage, 1);
}

// The village lessons that ask for a village of their own, a state of the player or an open popup,
// each on the real village of that id (the first with the well, its spot's layout and entry).
TEST_F(VillageSceneLessonsTest, TheLaterVillagesAndThePopupsLessonsStartOnTheirVillages)
{
    Profile* profile = Profile::GetInstance();
    profile->SetGold(100000);
    profile->SetRunes(1000);
    profile->Level = 10;
    struct Case
    {
        int villageId;
        int villageState;
        KVPopupType popup; // opened on the scene first, or -1
        std::vector<TutorialType> lessons;
    };
    // The harbour on the third village's sea spot.
    WriteEntry(3, R"({"VillageInfo": {"ID": 3, "Slots": [
        {"SlotID": 5, "BuildingHistory": [130], "Colors": [0, 0, 0, 0, 0, 0]}]}})");
    WriteEntry(1, R"({"VillageInfo": {"ID": 1, "Slots": [
        {"SlotID": 1, "BuildingHistory": [120], "Colors": [0, 0, 0, 0, 0, 0]}]}})");
    for (const Case& c : {Case{1, 0, -1, {1, 44}}, Case{1, 3, -1, {55, 66}}, Case{1, 0, 3, {10, 29}}, Case{1, 0, 6, {61}},
                          Case{2, 0, -1, {59}}, Case{3, 0, -1, {31, 41}}, Case{5, 0, -1, {57}}})
    {
        SCOPED_TRACE("village " + std::to_string(c.villageId) + ", popup " + std::to_string(c.popup));
        VillageDefinition* village = Config::GetInstance()->GetVillageDefinition(c.villageId);
        ASSERT_NE(village, nullptr);
        village->meVillageState = c.villageState;
        TutorialManager::Destroy();
        VillageScene* scene = Run(c.villageId);
        ASSERT_NE(scene, nullptr);
        // The banners of the entry's lessons go: the entry popups wait for an idle queue.
        FreshBanners();
        if (c.popup != -1)
        {
            ASSERT_TRUE(scene->TryToAddPopup(c.popup, new VillagePopupData(village, false), false));
        }
        for (TutorialType type : c.lessons)
        {
            SCOPED_TRACE(type);
            TutorialManager::Destroy();
            TutorialManager* lessons = StartLessons(scene);
            ASSERT_EQ(lessons->GetCurrentTutorial(), -1);
            EXPECT_TRUE(lessons->playTutorial(scene, type));
            EXPECT_EQ(lessons->GetCurrentTutorial(), type);
        }
        village->meVillageState = 0;
    }
}

// The lessons that start over the game's own popups on the first village: the mine's supplies
// over the mine's entry, the research over the open book, the castle's needs over the shop's
// castle page, and the active puzzle's with a researched piece.
TEST_F(VillageSceneLessonsTest, ThePopupsLessonsStartOverTheGamesPopups)
{
    Profile* profile = Profile::GetInstance();
    profile->SetGold(100);
    profile->SetRunes(1000);
    profile->Level = 10;
    VillageScene* scene = RunVillage();
    ASSERT_NE(scene, nullptr);
    UseGamePopups();
    EnterMinePopup::Register();
    Almanac::Register();
    ShopPopup::Register();
    FreshBanners();

    // A piece that can be researched, unlocked and not yet researched.
    int researchable = -1;
    for (const auto& entry : Config::GetInstance()->GetPuzzleDefinitions())
        if (entry.second->IsResearchable())
        {
            researchable = entry.first;
            break;
        }
    ASSERT_NE(researchable, -1);
    profile->UnlockedPuzzles.insert(researchable);
    profile->SetPuzzleResearched(researchable, 0);
    // A castle ordered whose needs the player cannot meet yet.
    CastleEntityDefinition* castle = nullptr;
    for (int id = 1; id <= 10 && castle == nullptr; ++id)
    {
        CastleEntityDefinition* candidate = Config::GetInstance()->GetCastleEntityDefinition(id);
        if (candidate != nullptr && !candidate->mmRequirements.empty())
            castle = candidate;
    }
    ASSERT_NE(castle, nullptr);
    profile->mpNextKingdomBuilding = castle;
    ASSERT_FALSE(profile->CanAffordNextKingdomBuilding());

    struct Case
    {
        KVPopupType popup;
        std::function<PopupData*()> payload;
        TutorialType lesson;
    };
    VillageDefinition* village = scene->GetVillageDefinition();
    const Case cases[] = {
        {5, [village] { return new VillagePopupData(village, false); }, 34},
        {17, [village] { return new AlmanacPopupData(nullptr, village); }, 21},
        {1, [] { return new VillageShopPopupData(4, -1); }, 63},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.lesson);
        ASSERT_TRUE(scene->TryToAddPopup(c.popup, c.payload(), false));
        ASSERT_NE(scene->GetPopupOfType(c.popup), nullptr);
        TutorialManager::Destroy();
        TutorialManager* lessons = StartLessons(scene);
        EXPECT_TRUE(lessons->playTutorial(scene, c.lesson));
        EXPECT_EQ(lessons->GetCurrentTutorial(), c.lesson);
        TutorialManager::Destroy();
        scene->CloseAllPopups();
        Frames(1.0f);
        FreshBanners();
    }

    profile->SetPuzzleResearched(researchable, 1);
    TutorialManager* lessons = StartLessons(scene);
    EXPECT_TRUE(lessons->playTutorial(scene, 22));
    EXPECT_EQ(lessons->GetCurrentTutorial(), 22);
    profile->mpNextKingdomBuilding = nullptr;
}

// The runes lesson ends as the miners go down, while the popup is still open for a moment: the
// supplies lesson that its opening asked for stays queued for the next popup, since a dialog
// started then would show over the board, pointing at a popup that is gone.
TEST_F(VillageSceneLessonsTest, TheSuppliesLessonWaitsForTheNextMinePopupWhenTheMinersGoDown)
{
    Profile* profile = Profile::GetInstance();
    profile->SetGold(100000);
    profile->SetRunes(1000);
    profile->Level = 10;
    VillageScene* scene = RunVillage();
    ASSERT_NE(scene, nullptr);
    UseGamePopups();
    EnterMinePopup::Register();
    FreshBanners();

    TutorialManager* lessons = StartLessons(scene);
    ASSERT_TRUE(lessons->playTutorial(scene, 36));
    ASSERT_TRUE(scene->TryToAddPopup(5, new VillagePopupData(scene->GetVillageDefinition(), false), false));
    auto* popup = dynamic_cast<EnterMinePopup*>(scene->GetPopupOfType(5));
    ASSERT_NE(popup, nullptr);
    Frames(1.0f);
    ASSERT_TRUE(Asked(34));
    for (int i = 0; i < 20 && popup->GetMovesBar()->GetMoves() < 10; ++i)
    {
        popup->BuyMovesCallback(nullptr);
        Frames(1.0f);
    }
    ASSERT_GE(popup->GetMovesBar()->GetMoves(), 10);
    const bool bannersBefore = PNManager::GetInstance()->HasQueuedNotifications();

    popup->GoToMineCallback(nullptr);
    EXPECT_TRUE(lessons->WasTutorialPlayed(36));
    EXPECT_EQ(lessons->GetCurrentTutorial(), -1);
    EXPECT_TRUE(Asked(34));
    EXPECT_EQ(PNManager::GetInstance()->HasQueuedNotifications(), bannersBefore);
    EXPECT_EQ(PNManager::GetInstance()->GetCurrentNotification(), nullptr);
}

// The fields' second lesson: once the building lesson was played and nothing is left that the
// player could build, the village's entry asks for it and the pointer goes to the fields.
TEST_F(VillageSceneLessonsTest, TheFieldsLessonStartsAtTheEntryOnceNothingIsLeftToBuild)
{
    Profile* profile = Profile::GetInstance();
    profile->SetGold(0);
    profile->SetRunes(0);
    CloudSaveManager::GetInstance()->writeSave(
        TutorialManager::kSaveEntryName,
        R"({"meCurrentTutorial": -1, "mmDialogDisplayedCounts": [], "mmTutorialPlaysCounts": [[1, 1], [3, 1]],
            "mvTutorialQueue": []})",
        -1);
    TutorialManager::Create();
    VillageScene* scene = Run(1);
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->GetVillageDefinition()->CountAllBuildableEntities(), 0);
    EXPECT_EQ(TutorialManager::GetInstance()->GetCurrentTutorial(), 4);

    // With the goods for a building the lesson is refused and waits in the queue.
    TutorialManager::Destroy();
    TutorialManager* lessons = StartLessons(scene);
    profile->Level = 10;
    for (const int goods : {8, 3, 10})
        scene->GetVillageDefinition()->SetResourceQuantity(goods, 20, false, false);
    ASSERT_GT(scene->GetVillageDefinition()->CountAllBuildableEntities(), 0);
    lessons->TryToPlayTutorial(scene, 4);
    EXPECT_NE(lessons->GetCurrentTutorial(), 4);
    EXPECT_TRUE(Asked(4));
}

// Its pointer stays until the player leaves the village, as the fields' entry takes the player out.
TEST_F(VillageSceneLessonsTest, TheFieldsLessonWithNothingToBuildEndsAsThePlayerGoesToTheFields)
{
    Profile* profile = Profile::GetInstance();
    profile->SetGold(0);
    profile->SetRunes(0);
    CloudSaveManager::GetInstance()->writeSave(
        TutorialManager::kSaveEntryName,
        R"({"meCurrentTutorial": -1, "mmDialogDisplayedCounts": [], "mmTutorialPlaysCounts": [[1, 1], [3, 1], [5, 1], [18, 1]],
            "mvTutorialQueue": []})",
        -1);
    TutorialManager::Create();
    VillageScene* scene = Run(1);
    ASSERT_NE(scene, nullptr);
    TutorialManager* lessons = TutorialManager::GetInstance();
    ASSERT_EQ(lessons->GetCurrentTutorial(), 4);
    Frames(1.0f);
    EXPECT_FALSE(lessons->WasTutorialPlayed(4)) << "played only once the village is left";

    BoardScene* farm = BoardScene::create(1, 2, scene->GetVillageDefinition());
    ASSERT_NE(farm, nullptr);
    engine::Director::getInstance()->replaceScene(farm);
    Frames(3.0f);
    ASSERT_EQ(engine::Director::getInstance()->getRunningScene(), farm);
    EXPECT_TRUE(lessons->WasTutorialPlayed(4));
}

// The end of build mode after the challenges lesson: the fields lesson first, and once it was
// played its twin, which starts when the building just bought took the player's last coins and
// waits in the queue while something can still be bought.
TEST_F(VillageSceneLessonsTest, TheEndOfBuildModeAsksForTheFieldsLessonThenForNothingLeftToBuild)
{
    struct Case
    {
        const char* played;
        int building; // each case its own: the village keeps what the last one built
        int coinsLeft; // once it is paid
        TutorialType current;
        bool fourWaits;
    };
    for (const Case& c : {Case{"[[1, 1], [2, 1], [42, 1]]", kBakery, 0, 3, false},
                          Case{"[[1, 1], [2, 1], [42, 1], [3, 1]]", 96, 0, 4, false},
                          Case{"[[1, 1], [2, 1], [42, 1], [3, 1]]", 68, 100, -1, true}})
    {
        SCOPED_TRACE(std::string(c.played) + " building " + std::to_string(c.building));
        const EntityDefinition* building = Config::GetInstance()->GetEntityDefinition(c.building);
        ASSERT_NE(building, nullptr);
        Profile* profile = Profile::GetInstance();
        // The village was begun at level 1, and the player has grown since.
        profile->Level = 1;
        profile->SetVillageStatus(1, 1);
        profile->Level = 4;
        profile->SetRunes(0);
        profile->SetGold(building->GetPrice() + c.coinsLeft);
        LessonsWithPlayCounts(c.played);
        VillageScene* scene = RunWithLayout(FlowLayout());
        ASSERT_NE(scene, nullptr);
        VillageDefinition* village = scene->GetVillageDefinition();
        std::set<int> buildable;
        village->CountBuildableEntities(1, &buildable, true);
        ASSERT_EQ(buildable.count(c.building), 1u);
        TutorialManager* lessons = TutorialManager::GetInstance();
        ASSERT_EQ(lessons->GetCurrentTutorial(), -1);
        ASSERT_FALSE(Asked(4)) << "something could be built as the village opened";

        // As build mode takes the player's taps: the spot chosen, then confirmed.
        MapSlotDefinition* spot = scene->FindSlotForEntity(building, 0);
        ASSERT_NE(spot, nullptr);
        scene->StartBuildMode(building, true);
        scene->OnSlotTapped(spot);
        scene->OnSlotTapped(spot);
        Frames(4.0f);
        ASSERT_TRUE(spot->HasBuilding());
        EXPECT_EQ(village->CountAllBuildableEntities() == 0, c.coinsLeft == 0);
        EXPECT_EQ(lessons->GetCurrentTutorial(), c.current);
        EXPECT_EQ(Asked(4) && lessons->GetCurrentTutorial() != 4, c.fourWaits);
    }
}

// A village without a mine has a cave at its mine entrance. With the coins short of its price
// and goods that would sell for it, the cave's entry asks for the market lesson, which starts
// over it; with the coins at hand it does not.
TEST_F(VillageSceneLessonsTest, TheCaveEntryShortOfCoinsAsksForTheMarketLesson)
{
    Profile* profile = Profile::GetInstance();
    profile->Level = 10;
    VillageScene* scene = Run(3);
    ASSERT_NE(scene, nullptr);
    UseGamePopups();
    EnterCavePopup::Register();
    VillageDefinition* village = scene->GetVillageDefinition();
    ASSERT_EQ(village->GetEntityCount(kMineEntity), 0);
    ASSERT_FALSE(village->GetResources().empty());
    for (const auto& [goods, quantity] : std::map<int, int>(village->GetResources()))
        village->SetResourceQuantity(goods, quantity + 50, false, false);

    struct Case
    {
        int gold;
        bool asked;
    };
    for (const Case c : {Case{100000, false}, Case{1, true}})
    {
        SCOPED_TRACE(c.gold);
        profile->SetGold(c.gold);
        FreshBanners();
        TutorialManager::Destroy();
        TutorialManager* lessons = StartLessons(scene);
        scene->OpenEnterMinePopup();
        Frames(1.0f);
        ASSERT_NE(scene->GetPopupOfType(4), nullptr);
        EXPECT_EQ(Asked(29), c.asked);
        EXPECT_EQ(lessons->GetCurrentTutorial(), c.asked ? 29 : -1);
        TutorialManager::Destroy();
        scene->CloseAllPopups();
        Frames(1.0f);
    }
}

// A village without a mine of its own: its mine entrance, bought and built on the mine's spot as a
// player does, carries the mine icon, whose tap opens the cave's entry; paid for in coins, it
// takes the player into the mine with ten moves from the first tier.
void VillageSceneLessonsTest::MineEntranceLeadsThroughTheCaveIntoTheMine(VillageScene* scene,
                                                                          const std::vector<int>& alsoOffered)
{
    constexpr int kMineEntrance = 135;
    constexpr int kMineSpotType = 502;
    Profile* profile = Profile::GetInstance();
    ASSERT_NE(scene, nullptr);
    UseGamePopups();
    ShopPopup::Register();
    EnterCavePopup::Register();
    VillageDefinition* village = scene->GetVillageDefinition();
    ASSERT_EQ(village->GetEntityCount(kMineEntity), 0) << "the mine itself is never offered here";
    for (const auto& [goods, quantity] : std::map<int, int>(village->GetResources()))
        village->SetResourceQuantity(goods, quantity + 50, false, false);
    ASSERT_EQ(scene->mpBuildingIconsMenu->getChildByTag(villageicons::kMineIconTag), nullptr);

    ASSERT_TRUE(scene->TryToAddPopup(1, new VillageShopPopupData(kShopModeBuildings, -1), false));
    auto* shop = dynamic_cast<ShopPopup*>(scene->GetPopupOfType(1));
    ASSERT_NE(shop, nullptr);
    const std::vector<EntityDefinition*>& offered = shop->GetDataSource()->GetEntities();
    const auto entrance = std::find_if(offered.begin(), offered.end(),
                                       [](const EntityDefinition* entity) { return entity->miId == kMineEntrance; });
    ASSERT_NE(entrance, offered.end()) << "the shop offers the mine entrance";
    for (int id : alsoOffered)
        EXPECT_NE(std::find_if(offered.begin(), offered.end(),
                               [id](const EntityDefinition* entity) { return entity->miId == id; }),
                  offered.end())
            << "the shop offers building " << id;
    ASSERT_TRUE(shop->SelectItem(static_cast<int>(entrance - offered.begin())));
    shop->OnBuyForResources();
    ASSERT_EQ(scene->meCurrentMode, kVillageModeBuild);
    Frames(0.5f);

    MapSlotDefinition* spot = nullptr;
    for (const auto& [id, slot] : scene->mmSlots)
        if (slot->miSpotType == kMineSpotType)
            spot = slot;
    ASSERT_NE(spot, nullptr);
    scene->OnSlotTapped(spot);
    scene->OnSlotTapped(spot);
    Frames(4.0f);
    ASSERT_EQ(spot->GetLastBuildingId(), kMineEntrance);
    EXPECT_EQ(village->GetEntityCount(kMineEntrance), 1);
    EXPECT_EQ(scene->meCurrentMode, kVillageModeNormal);

    auto* icon = dynamic_cast<engine::MenuItem*>(scene->mpBuildingIconsMenu->getChildByTag(villageicons::kMineIconTag));
    ASSERT_NE(icon, nullptr) << "the entrance carries the mine icon";
    EXPECT_TRUE(icon->isVisible());
    // The icon opens the cave, not the mine's entry: the mine's runes lesson, which waits for that
    // entry, does not start here (it held every later lesson of the village back).
    EXPECT_FALSE(scene->HasMineButton());
    profile->SetRunes(1000);
    EXPECT_FALSE(LessonsWithPlayCounts("[]")->playTutorial(scene, 36));
    TutorialManager::Destroy();
    icon->activate();
    Frames(1.0f);
    EXPECT_EQ(scene->GetPopupOfType(5), nullptr);
    auto* cave = dynamic_cast<EnterCavePopup*>(scene->GetPopupOfType(4));
    ASSERT_NE(cave, nullptr);
    const int price = village->GetMineParameters()->miRunePricePerTier;
    ASSERT_GT(price, 0);
    EXPECT_EQ(cave->GetPrice(), price);
    ASSERT_NE(cave->GetMoneyButton()->GetNormalLabel(), nullptr);
    EXPECT_EQ(cave->GetMoneyButton()->GetNormalLabel()->getString(), std::to_string(price));

    const long long gold = profile->GetAvailableGold();
    cave->GetMoneyButton()->activate();
    Frames(4.0f);
    auto* mine = dynamic_cast<BoardScene*>(engine::Director::getInstance()->getRunningScene());
    ASSERT_NE(mine, nullptr) << "the mine board runs";
    EXPECT_EQ(mine->GetBoardMode(), 2);
    EXPECT_EQ(mine->GetVillageDefinition(), village);
    EXPECT_EQ(profile->GetAvailableGold(), gold - price);
    EXPECT_EQ(village->GetMineParameters()->miMovesLimit, 10);
    EXPECT_EQ(village->GetMineParameters()->miFirstTier, 0);
    EXPECT_EQ(mine->GetTimeBarMovesLimit(), 10);
}

TEST_F(VillageSceneLessonsTest, TheMineEntranceBuiltInTheThirdVillageLeadsThroughTheCaveIntoTheMine)
{
    Profile::GetInstance()->Level = 10;
    Profile::GetInstance()->SetGold(1000);
    MineEntranceLeadsThroughTheCaveIntoTheMine(Run(3));
}

// Village 5's harbour sails with farm goods and mine goods aboard: its shop offers the fields'
// workshop from the start, and its mine entrance leads into the mine as the third village's does.
TEST_F(VillageSceneLessonsTest, TheFifthVillageOffersItsFieldsAndAMineEntranceForTheShipsGoods)
{
    constexpr int kWorkshop = 501;
    Profile::GetInstance()->Level = 20;
    Profile::GetInstance()->SetGold(1000);
    MineEntranceLeadsThroughTheCaveIntoTheMine(Run(5), {kWorkshop});
}

// The second village's fields cost coins. Short of them, with goods that would sell for the
// price, the fields' entry asks for the market lesson; once that was played, for the research
// lesson of a later village; with the coins at hand for neither.
TEST_F(VillageSceneLessonsTest, TheSecondVillagesFieldsShortOfCoinsAskForTheMarketThenTheResearchLesson)
{
    WriteEntry(2, R"({"VillageInfo": {"ID": 2, "Slots": [
        {"SlotID": 6, "BuildingHistory": [501], "Colors": [0, 0, 0, 0, 0, 0]}]}})");
    Profile* profile = Profile::GetInstance();
    profile->Level = 10;
    profile->SetRunes(0);
    profile->LastActiveVillageID = 2;
    VillageScene* scene = Run(2);
    ASSERT_NE(scene, nullptr);
    UseGamePopups();
    EnterFieldPopup::Register();
    VillageDefinition* village = scene->GetVillageDefinition();
    village->meVillageState = 1;
    const int price = village->GetFarmParameters()->miEntryRuneCost;
    ASSERT_GT(price, 0) << "the second village's fields have a price in coins";
    for (const auto& [goods, quantity] : std::map<int, int>(village->GetResources()))
        village->SetResourceQuantity(goods, quantity + 50, false, false);

    struct Case
    {
        int gold;
        const char* played;
        TutorialType asked;
    };
    for (const Case c : {Case{price, "[]", -1}, Case{price - 1, "[]", 29}, Case{price - 1, "[[29, 1]]", 50},
                         Case{price - 1, "[[29, 1], [50, 1]]", -1}})
    {
        SCOPED_TRACE(std::to_string(c.gold) + " " + c.played);
        profile->SetGold(c.gold);
        FreshBanners();
        LessonsWithPlayCounts(c.played);
        TutorialManager::GetInstance()->ResumeTutorials(scene);
        // The fields' own icon, as the player taps it.
        auto* icon = dynamic_cast<engine::MenuItem*>(scene->mpBuildingIconsMenu->getChildByTag(villageicons::kFieldsIconTag));
        ASSERT_NE(icon, nullptr) << "the workshop on the fields' spot carries their icon";
        icon->activate();
        Frames(1.0f);
        ASSERT_NE(scene->GetPopupOfType(3), nullptr);
        EXPECT_EQ(TutorialManager::GetInstance()->GetCurrentTutorial(), c.asked);
        for (const TutorialType other : {29, 50})
            EXPECT_TRUE(other == c.asked || !Asked(other)) << other;
        TutorialManager::Destroy();
        scene->CloseAllPopups();
        Frames(1.0f);
    }
}

// The book's lessons on the real village: the reward of a done achievement once the first lesson
// was played, and the crest's in the second village over the open book
// once the friends' lesson was played.
TEST_F(VillageSceneLessonsTest, TheBooksRewardAndCrestLessonsStartOnTheVillage)
{
    // The tables hand their achievements to the manager as they load.
    AchievementManager::Create();
    Config::GetInstance()->ClearDynamicConfigs();
    Config::GetInstance()->LoadDynamicConfigs();
    AchievementDefinition* achievement = nullptr;
    for (const auto& entry : AchievementManager::GetInstance()->GetAchievements())
        if (!entry.second->IsBadge() && achievement == nullptr)
            achievement = entry.second.get();
    ASSERT_NE(achievement, nullptr);
    achievement->mbDone = true;

    auto lessonsPlayed = [](const char* plays) {
        return LessonsWithPlayCounts(plays);
    };
    VillageScene* scene = RunVillage();
    ASSERT_NE(scene, nullptr);
    FreshBanners();
    TutorialManager* lessons = lessonsPlayed("[[1, 1]]");
    lessons->ResumeTutorials(scene);
    ASSERT_EQ(lessons->GetCurrentTutorial(), -1);
    EXPECT_TRUE(lessons->playTutorial(scene, 20));
    EXPECT_EQ(lessons->GetCurrentTutorial(), 20);

    UseGamePopups();
    Almanac::Register();
    TutorialManager::Destroy();
    FreshBanners();
    scene = Run(2);
    ASSERT_NE(scene, nullptr);
    FreshBanners();
    ASSERT_TRUE(scene->TryToAddPopup(17, new AlmanacPopupData(nullptr, scene->GetVillageDefinition()), false));
    lessons = lessonsPlayed("[[37, 1]]");
    lessons->ResumeTutorials(scene);
    EXPECT_TRUE(lessons->playTutorial(scene, 45));
    EXPECT_EQ(lessons->GetCurrentTutorial(), 45);

    TutorialManager::Destroy();
    scene->CloseAllPopups();
    Frames(1.0f);
    AchievementManager::Destroy();
}

// A badge of the table earned in play asks for the badge lesson, which starts on the village once
// the first lesson was played: its dialog shows.
TEST_F(VillageSceneLessonsTest, TheBadgeLessonStartsOnTheVillageWhenABadgeOfTheTableIsEarned)
{
    AchievementManager::Create();
    Config::GetInstance()->ClearDynamicConfigs();
    Config::GetInstance()->LoadDynamicConfigs();
    AchievementManager* achievements = AchievementManager::GetInstance();
    const std::vector<AchievementDefinition*> badges = achievements->GetAllAchievements();
    ASSERT_FALSE(badges.empty()) << "the table holds badges";
    // The first tier of the first group: fewest resources to gather.
    AchievementDefinition* harvester = nullptr;
    for (AchievementDefinition* badge : badges)
        if (badge->miCounterKey == 1051 && (harvester == nullptr || badge->miTrophyTier < harvester->miTrophyTier))
            harvester = badge;
    ASSERT_NE(harvester, nullptr);

    VillageScene* scene = RunVillage();
    ASSERT_NE(scene, nullptr);
    FreshBanners();
    CloudSaveManager::GetInstance()->writeSave(
        TutorialManager::kSaveEntryName,
        R"({"meCurrentTutorial": -1, "mmDialogDisplayedCounts": [], "mmTutorialPlaysCounts": [[1, 1], [20, 1]], "mvTutorialQueue": []})",
        -1);
    TutorialManager::Create();
    TutorialManager* lessons = TutorialManager::GetInstance();
    lessons->ResumeTutorials(scene);
    ASSERT_EQ(lessons->GetCurrentTutorial(), -1);

    // The achievements of the same counter were played for already (20). One short of the target: nothing yet.
    sendEvent(new MRWEvent("test", kMRWEventResourceGathered, new ActionIntIntData(1, harvester->miTargetValue - 1)));
    EXPECT_FALSE(harvester->IsDone());
    EXPECT_EQ(lessons->GetCurrentTutorial(), -1);
    sendEvent(new MRWEvent("test", kMRWEventResourceGathered, new ActionIntIntData(1, 1)));
    ASSERT_TRUE(harvester->IsDone());
    EXPECT_FALSE(harvester->IsRewardTaken());
    EXPECT_EQ(lessons->GetCurrentTutorial(), 19);
    int dialog = -1;
    for (const PNManager::Entry& entry : PNManager::GetInstance()->GetQueuedEntries())
        if (const auto* data = dynamic_cast<const DisplayDialogNotifData*>(entry.data); data != nullptr && dialog < 0)
            dialog = data->mpDialogDefinition->miId;
    EXPECT_EQ(dialog, 120);

    TutorialManager::Destroy();
    FreshBanners();
    AchievementManager::Destroy();
}

// The first voyage's lesson over the real harbour and its cargo popup, played as the player taps:
// dialog 137, the mine slot, its first goods, dialog 138, the farm slot, its first goods, the sail.
// The banners are read off the scene: one that comes up over the cargo popup stays on screen after
// the cargo popup goes, though the queue no longer counts it as its current one.
TEST_F(VillageSceneLessonsTest, TheFirstVoyagesLessonLeadsFromTheMineSlotToTheFarmSlotAndTheSail)
{
    Profile* profile = Profile::GetInstance();
    profile->SetGold(100000);
    profile->Level = 10;
    WriteEntry(3, R"({"VillageInfo": {"ID": 3, "Slots": [
        {"SlotID": 5, "BuildingHistory": [130], "Colors": [0, 0, 0, 0, 0, 0]}]}})");
    VillageScene* scene = Run(3);
    ASSERT_NE(scene, nullptr);
    UseGamePopups();
    EnterSeaPopup::Register();
    EnterSeaResourceLoadPopup::Register();
    FreshBanners();
    PNManager::GetInstance()->ChangeScene(scene);
    TutorialManager* lessons = StartLessons(scene);
    ASSERT_TRUE(lessons->playTutorial(scene, 31));
    const auto banner = [scene]() -> DialogNotification* {
        for (engine::Node* child : scene->getChildren())
            if (auto* line = dynamic_cast<DialogNotification*>(child))
                return line;
        return nullptr;
    };
    // Taps the dialog's lines away as the player does; the dialog's id, or -1 when none shows.
    const auto readDialog = [this, banner] {
        const int id = banner() != nullptr ? banner()->GetDialogDefinition()->miId : -1;
        for (int i = 0; i < 10 && banner() != nullptr; ++i)
        {
            banner()->OnHideFinished();
            Frames(0.1f);
        }
        Frames(0.5f);
        return id;
    };
    const auto pointed = [](engine::Menu* row) {
        auto* first = dynamic_cast<engine::MenuItemSprite*>(row->getChildren().front());
        return first->getChildByTag(EnterSeaPopup::kPointerTag) != nullptr;
    };
    // Loads the row's first slot with the first goods its cargo popup offers.
    const auto loadFirst = [this, scene](EnterSeaPopup* sea, engine::Menu* row) {
        sea->OnSlotClicked(row->getChildren().front());
        Frames(0.5f);
        auto* cargo = dynamic_cast<EnterSeaResourceLoadPopup*>(scene->GetPopupOfType(EnterSeaResourceLoadPopup::kType));
        ASSERT_NE(cargo, nullptr);
        ASSERT_FALSE(cargo->GetResourceTiles().empty());
        cargo->OnResourceClicked(cargo->GetResourceTiles().front());
        Frames(1.0f);
        EXPECT_EQ(scene->GetPopupOfType(EnterSeaResourceLoadPopup::kType), nullptr);
    };

    ASSERT_TRUE(scene->TryToAddPopup(EnterSeaPopup::kType, new VillagePopupData(scene->GetVillageDefinition(), true), false));
    Frames(0.5f);
    auto* sea = dynamic_cast<EnterSeaPopup*>(scene->GetPopupOfType(EnterSeaPopup::kType));
    ASSERT_NE(sea, nullptr);
    EXPECT_EQ(readDialog(), 137);
    ASSERT_TRUE(pointed(sea->GetMineSlotsMenu()));

    loadFirst(sea, sea->GetMineSlotsMenu());
    EXPECT_EQ(readDialog(), 138);
    ASSERT_TRUE(pointed(sea->GetFarmSlotsMenu()));

    loadFirst(sea, sea->GetFarmSlotsMenu());
    ASSERT_TRUE(sea->IsSuggesting());
    ASSERT_NE(sea->GetFingerPointer(), nullptr);
    EXPECT_EQ(sea->GetFingerPointer()->getParent(), sea->GetGoToSeaButton());
    EXPECT_TRUE(sea->GetGoToSeaButton()->isEnabled()) << "the two first goods make a voyage";
    // Under the sail's finger a load can still be changed: a greyed button would leave only closing.
    sea->OnSlotClicked(sea->GetMineSlotsMenu()->getChildren().at(1));
    Frames(0.5f);
    EXPECT_NE(scene->GetPopupOfType(EnterSeaResourceLoadPopup::kType), nullptr);
    EXPECT_TRUE(sea->IsSuggesting());
    EXPECT_EQ(lessons->GetCurrentTutorial(), 31);
}

// The leaderboard book's lessons over the real book on the real village: the friends' almanac
// on the friends' page once the friends' records are cached and the server knows the player, the
// royal quests' on their page once the player has a royal quests' name.
TEST_F(VillageSceneLessonsTest, TheLeaderboardBooksLessonsStartOverItsPages)
{
    ServerKingdomData friendRecord;
    friendRecord.UserID = "f1";
    friendRecord.Name = "Friend f1";
    friendRecord.KingdomName = "Kingdom f1";
    friendRecord.Score = 40;
    friendRecord.Level = 3;
    friendRecord.KingdomLevel = 1;
    friendRecord.CrestDescription = {"a", "b", "c"};
    ServerDataManager::GetInstance()->SetLeaderboards({friendRecord});
    ServerManager::getInstance()->mbAuthenticated = true;
    ChallengeManager::Create();
    ASSERT_NE(ChallengeManager::GetInstance()->GetRoyalQuestsManager(), nullptr);
    ChallengeManager::GetInstance()->GetRoyalQuestsManager()->SetUserID("player");
    AchievementManager::Create();

    VillageScene* scene = RunVillage();
    ASSERT_NE(scene, nullptr);
    UseGamePopups();
    LeaderboardPopup::Register();
    for (const auto& [tab, lesson] : {std::pair<int, TutorialType>{LeaderboardPopup::kLeaderboardsTab, 38},
                                      std::pair<int, TutorialType>{LeaderboardPopup::kRoyalQuestsTab, 39}})
    {
        SCOPED_TRACE(lesson);
        FreshBanners();
        LeaderboardPopup::SetRememberedTab(tab);
        ASSERT_TRUE(scene->TryToAddPopup(LeaderboardPopup::kType, new StringIntData("", 0), false));
        TutorialManager::Destroy();
        TutorialManager* lessons = StartLessons(scene);
        lessons->PurgeQueue();
        if (lessons->GetCurrentTutorial() != -1)
            lessons->CancelTutorial();
        EXPECT_TRUE(lessons->playTutorial(scene, lesson));
        EXPECT_EQ(lessons->GetCurrentTutorial(), lesson);
        TutorialManager::Destroy();
        scene->CloseAllPopups();
        Frames(1.0f);
    }
    AchievementManager::Destroy();
    ChallengeManager::Destroy();
    ServerDataManager::Destroy();
    ServerManager::destroyInstance();
}

namespace {

std::vector<std::string>& loggedLines()
{
    static std::vector<std::string> lines;
    return lines;
}

int countLines(const std::string& part)
{
    return static_cast<int>(std::count_if(loggedLines().begin(), loggedLines().end(),
                                          [&part](const std::string& line) { return line.find(part) != std::string::npos; }));
}

} // namespace

// A saved current lesson the village cannot play: one the table has no script for, or one of no
// such number, goes with one line; one whose script refuses this scene waits in the queue for a
// scene it accepts. Either way the village's entry goes on, and so do its lessons.
TEST_F(VillageSceneLessonsTest, ASavedLessonTheVillageCannotPlayGivesWayToTheEntrysLessons)
{
    struct Case
    {
        int saved;
        const char* line; // the one line about it, or null when it is queued
        bool queued;
    };
    const Case cases[] = {{8, "Dropped saved tutorialType=8: it has no script", false},
                          {67, "Dropped saved tutorialType=67: no such tutorial", false},
                          {-7, "Dropped saved tutorialType=-7: no such tutorial", false},
                          {23, nullptr, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.saved);
        TutorialManager::Destroy();
        FreshBanners();
        CloudSaveManager::GetInstance()->writeSave(
            TutorialManager::kSaveEntryName,
            (R"({"meCurrentTutorial": )" + std::to_string(c.saved) +
             R"(, "mmDialogDisplayedCounts": [], "mmTutorialPlaysCounts": [], "mvTutorialQueue": []})")
                .c_str(),
            -1);
        loggedLines().clear();
        engine::setLogSink([](const char* text) { loggedLines().emplace_back(text); });
        TutorialManager::Create();
        VillageScene* scene = RunVillage();
        engine::setLogSink(nullptr);
        ASSERT_NE(scene, nullptr);
        TutorialManager* lessons = TutorialManager::GetInstance();
        if (c.line != nullptr)
        {
            EXPECT_EQ(countLines(c.line), 1);
        }
        EXPECT_EQ(countLines("(tutorialType=" + std::to_string(c.saved) + ")"), c.queued ? 2 : 0)
            << "queued: its refusal and its queueing";
        const std::vector<TutorialType>& queue = lessons->GetQueue();
        EXPECT_EQ(std::count(queue.begin(), queue.end(), c.saved), c.queued ? 1 : 0);
        EXPECT_NE(lessons->GetCurrentTutorial(), c.saved);
        EXPECT_TRUE(lessons->IsStarted());
        // The lessons go on: the next one asked for starts.
        if (lessons->GetCurrentTutorial() != -1)
            lessons->CancelTutorial();
        lessons->TryToPlayTutorial(scene, 12);
        EXPECT_EQ(lessons->GetCurrentTutorial(), 12);
    }
}

// The painting lesson, saved current as the cottage's village left it, comes back only where a
// cottage stands: elsewhere it waits in the queue and the village's lessons go on.
TEST_F(VillageSceneLessonsTest, ThePaintingLessonResumesOnlyInAVillageWithTheCottage)
{
    const char* const townHallAndCottage = R"({"VillageInfo": {"ID": 1, "Slots": [
        {"SlotID": 1, "BuildingHistory": [118], "Colors": [0, 0, 0, 0, 0, 0]},
        {"SlotID": 2, "BuildingHistory": [3], "Colors": [0, 0, 0, 0, 0, 0]}]}})";
    for (const bool cottage : {false, true})
    {
        SCOPED_TRACE(cottage ? "with the cottage" : "without a cottage");
        TutorialManager::Destroy();
        FreshBanners();
        CloudSaveManager::GetInstance()->writeSave(
            TutorialManager::kSaveEntryName,
            R"({"meCurrentTutorial": 40, "mmDialogDisplayedCounts": [], "mmTutorialPlaysCounts": [], "mvTutorialQueue": []})",
            -1);
        TutorialManager::Create();
        VillageScene* scene = cottage ? RunWithLayout(FlowLayout(), townHallAndCottage) : RunVillage();
        ASSERT_NE(scene, nullptr);
        ASSERT_EQ(scene->FindSlotWithBuilding(118) != nullptr, cottage);
        TutorialManager* lessons = TutorialManager::GetInstance();
        if (cottage)
        {
            EXPECT_EQ(lessons->GetCurrentTutorial(), 40);
            continue;
        }
        EXPECT_NE(lessons->GetCurrentTutorial(), 40);
        EXPECT_TRUE(Asked(40));
        if (lessons->GetCurrentTutorial() != -1)
            lessons->CancelTutorial();
        lessons->TryToPlayTutorial(scene, 12);
        EXPECT_EQ(lessons->GetCurrentTutorial(), 12);
    }
}

namespace {

constexpr int kHoe = 1003;

} // namespace

// The trade port's dearest offer gives hoes: taken, they are in the player's hands and the farm
// of the village offers them, so the farm's next entry starts the hoe's lesson.
TEST_F(VillageSceneLessonsTest, ATradeOfferBringsTheHoeAndTheFarmStartsItsLesson)
{
    Profile* profile = Profile::GetInstance();
    profile->Level = 10;
    VillageScene* scene = Run(1);
    ASSERT_NE(scene, nullptr);
    VillageDefinition* village = scene->GetVillageDefinition();
    // The tools a board offers, as it lists them when it opens.
    const auto offersHoe = [village] {
        village->RebuildAvailableTools();
        const std::vector<EntityDefinition*>& tools = village->GetAvailableTools();
        return std::any_of(tools.begin(), tools.end(), [](const EntityDefinition* tool) { return tool->miId == kHoe; });
    };
    ASSERT_FALSE(offersHoe());
    const int hoes = profile->GetToolCount(kHoe);

    const std::vector<TradeOfferDefinition*>& offers = Config::GetInstance()->GetTradeOffers();
    const auto hoeOffer = std::find_if(offers.begin(), offers.end(), [](const TradeOfferDefinition* offer) {
        return offer->miGivenKind == 3 && offer->miGivenId == kHoe;
    });
    ASSERT_NE(hoeOffer, offers.end());
    village->SetResourceQuantity((*hoeOffer)->miAskedId, (*hoeOffer)->miAskedAmount, false, false);
    // As the port's popup sends it when the player takes the offer.
    sendEvent(new MRWEvent("test", kMRWEventBuyTradeOffer, new TradeOfferData(1, *hoeOffer)));
    Frames(1.0f);
    EXPECT_TRUE(offersHoe());
    EXPECT_EQ(profile->GetToolCount(kHoe), hoes + (*hoeOffer)->miGivenAmount);

    // The farm's own first lessons already seen, the hoe's starts as the farm comes in.
    EXPECT_EQ(LessonAsTheFarmComesIn(village, "[[5, 1], [18, 1]]"), 11);
}

namespace {

constexpr int kPortal = 17;
constexpr int kSecondVillagesPortalSpot = 11;

} // namespace

// The second village keeps the portal's own spot and the goods it costs. Built there, its icon
// brings the portal's lesson; the tools booster the lesson sells holds a hoe, and the farm's next
// entry starts the hoe's lesson.
TEST_F(VillageSceneLessonsTest, TheSecondVillagesPortalBringsItsLessonAndItsBoosterTheHoesLesson)
{
    Profile* profile = Profile::GetInstance();
    profile->Level = 4;
    profile->SetRunes(1000);
    profile->SetGold(100000);
    profile->LastActiveVillageID = 2;
    profile->SetVillageStatus(2, 1); // reached: its boosters are rolled
    VillageScene* scene = Run(2);
    ASSERT_NE(scene, nullptr);
    scene->SetNotificationsShowing(false);
    scene->CloseAllPopups(); // the day's reward
    Frames(1.0f);
    VillageDefinition* village = scene->GetVillageDefinition();
    EntityDefinition* portal = Config::GetInstance()->GetEntityDefinition(kPortal);
    ASSERT_NE(portal, nullptr);
    for (const auto& [resource, amount] : portal->mmCost)
    {
        ASSERT_NE(village->HasResourceEntry(resource), nullptr) << "the village keeps " << resource;
        village->SetResourceQuantity(resource, amount, false, false);
    }
    std::set<int> buildable;
    village->CountBuildableEntities(1, &buildable, true);
    ASSERT_EQ(buildable.count(kPortal), 1u) << "the shop sells the portal for the village's goods";
    MapSlotDefinition* spot = scene->mmSlots.at(kSecondVillagesPortalSpot);
    ASSERT_TRUE(scene->CanBuildOnSlot(spot, portal));
    ASSERT_FALSE(scene->HasIconWithTag(villageicons::kPortalIconTag));

    TutorialManager* lessons = StartLessons(scene);
    // As build mode takes the player's taps: the spot chosen, then confirmed.
    scene->StartBuildMode(portal, false);
    scene->OnSlotTapped(spot);
    scene->OnSlotTapped(spot);
    Frames(4.0f); // the portal rises
    ASSERT_TRUE(spot->HasBuilding());
    ASSERT_TRUE(scene->HasIconWithTag(villageicons::kPortalIconTag));
    ASSERT_EQ(lessons->GetCurrentTutorial(), 33);
    const auto* line = dynamic_cast<const DialogNotification*>(PNManager::GetInstance()->GetCurrentNotification());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetDialogDefinition()->miId, 126);
    HideBanners();
    ASSERT_NE(village->GetRolledToolsBooster(), nullptr);
    EXPECT_EQ(village->GetRolledToolsBooster()->miId, kRolledBooster);

    const int hoes = profile->GetToolCount(kHoe);
    // As the portal's popup posts it when the player buys the booster.
    sendEvent(new MRWEvent("test", kMRWEventToolsBoosterBought, new MRWEventData<int>(kRolledBooster)));
    Frames(1.0f);
    EXPECT_TRUE(lessons->WasTutorialPlayed(33));
    EXPECT_GT(profile->GetToolCount(kHoe), hoes);

    EXPECT_EQ(LessonAsTheFarmComesIn(village, "[[5, 1], [18, 1], [30, 1]]"), 11);
}

// Only the first and third villages turn painting on: in another the cottage's menu has no paint
// button, so the painting lesson does not start there and waits for a village where it can.
TEST_F(VillageSceneLessonsTest, ThePaintingLessonStartsOnlyWhereTheCottagesMenuPaints)
{
    WriteEntry(2, R"({"VillageInfo": {"ID": 2, "Slots": [
        {"SlotID": 1, "BuildingHistory": [118], "Colors": [0, 0, 0, 0, 0, 0]}]}})");
    VillageScene* second = Run(2);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second->FindSlotWithBuilding(118), nullptr);
    ASSERT_FALSE(second->GetVillageDefinition()->mbFeatureFlags[0]) << "the second village does not paint";
    TutorialManager* lessons = StartLessons(second);
    EXPECT_FALSE(lessons->playTutorial(second, 40));

    const char* const townHallAndCottage = R"({"VillageInfo": {"ID": 1, "Slots": [
        {"SlotID": 1, "BuildingHistory": [118], "Colors": [0, 0, 0, 0, 0, 0]},
        {"SlotID": 2, "BuildingHistory": [3], "Colors": [0, 0, 0, 0, 0, 0]}]}})";
    VillageScene* first = RunWithLayout(FlowLayout(), townHallAndCottage);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->GetVillageDefinition()->mbFeatureFlags[0]);
    TutorialManager::Destroy();
    lessons = StartLessons(first);
    EXPECT_TRUE(lessons->playTutorial(first, 40));
}
