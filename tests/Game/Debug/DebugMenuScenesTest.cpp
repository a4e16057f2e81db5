// The debug menu's items on the game's own scenes, built from the demo content pack: what each
// item leaves in the village, the kingdom, the board and the profile.

#include "Game/Village/VillageFlowFixture.h"

#include "BoardScene/BoardScene.h"
#include "Board/Board.h"
#include "Config/BonusDropInfo.h"
#include "Config/CastleEntityDefinition.h"
#include "Config/CollectionDefinition.h"
#include "Config/Config.h"
#include "Rules/GameRuleset.h"
#include "Config/VillageDefinition.h"
#include "Debug/DebugMenu.h"
#include "Foundation/MRWEventListenerFunctional.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/TimeManager.h"
#include "Kingdom/KingdomScene.h"
#include "Kingdom/LandLayer.h"
#include "Progress/DailyRewardsManager.h"
#include "Progress/LandSave.h"
#include "Progress/Profile.h"
#include "UI/BottomMenuBar.h"
#include "UI/KVScene.h"
#include "UI/TopBar.h"
#include "Village/MapSlotDefinition.h"
#include "Village/VillageScene.h"

#include "data/FileUtils.h"
#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventListenerTouchOneByOne.h"
#include "platform/GLView.h"
#include "scene/Menu.h"
#include "scene/MenuItemFont.h"
#include "text/Label.h"

#include "support/RunningScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// Hands the view one touch in its own coordinates, which run down from the top, while the world's
// run up from the bottom. On a view 768 points high a world point of (500, 300) is passed as (500,
// 468).
void touch(bool begin, const engine::Vec2& world)
{
    // The beginning and the end carry the same id, by which the view pairs them into one touch.
    std::intptr_t id = 1;
    float x = world.x;
    float y = 768.0f - world.y;
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    if (begin)
        view->handleTouchesBegin(1, &id, &x, &y);
    else
        view->handleTouchesEnd(1, &id, &x, &y);
}

// Begins and ends the touch with no frame stepped in between, so an item's callback runs inside
// this call. The tests rely on that where they read a result straight after a tap.
void tap(const engine::Vec2& world)
{
    touch(true, world);
    touch(false, world);
}

// A node's own space starts at its lower left corner, so half of the content size is the centre
// whatever the anchor point is. The conversion then takes in the position and scale of every
// parent.
engine::Vec2 centreOf(const engine::Node* node)
{
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width / 2.0f, size.height / 2.0f));
}

int builtSlots(const VillageScene* scene)
{
    int built = 0;
    for (const auto& entry : scene->mmSlots)
        built += entry.second->HasBuilding() ? 1 : 0;
    return built;
}

// Counts the slots that hold no building, so that this and builtSlots together give the size of
// mmSlots.
int villageBuildingsOffered(const VillageScene* scene)
{
    int buildable = 0;
    for (const auto& entry : scene->mmSlots)
        buildable += entry.second->HasBuilding() ? 0 : 1;
    return buildable;
}

} // namespace

// Adds taps on the menu's items and waits for scene changes to the village fixture. A test runs a
// scene, calls attach() and then taps, and after each change of scene it has to attach again
// before the next tap.
class DebugMenuScenesTest : public VillageFlowFixture
{
protected:
    // The base set-up runs first, and the listeners then go into its mvListeners. They capture
    // this, so they must not outlive the fixture.
    void SetUp() override
    {
        VillageFlowFixture::SetUp();
        for (const int type : {kMRWEventMRWAchievementSurferActivated})
            mvListeners.push_back(runOnEvent(type, [this, type](const MRWEvent&) {
                mvSeen.push_back(type);
                return false;
            }));
    }

    DebugMenu* menu() { return DebugMenu::GetInstance(); }

    // Lays the menu over the running scene, as the scenes' init does when the menu is on.
    void attach()
    {
        // The cast gives null when no scene runs or when it is of another type. The assertion then
        // leaves attach() only, and the test that called it goes on.
        auto* scene = dynamic_cast<KVScene*>(engine::Director::getInstance()->getRunningScene());
        ASSERT_NE(scene, nullptr);
        menu()->AttachToScene(scene);
    }

    // Taps the item through the view, with its page shown and the menu expanded.
    void tapPageItem(std::int32_t page, const std::string& label)
    {
        // The page is chosen before the tap because an item is found and hit only on the page
        // given. The toggle is called just for a folded menu, since on an open one it would fold
        // it.
        menu()->showPage(page);
        if (!menu()->IsExpanded())
            menu()->toggleMenu(nullptr);
        // A page holds children other than text items, and the casts pass over them. at() throws
        // for a page that does not exist. The first item with the label is tapped and the search
        // ends there, so the loop does not go on over children that the callback may have changed.
        for (engine::Node* child : menu()->GetPages().at(static_cast<std::size_t>(page))->getChildren())
        {
            auto* item = dynamic_cast<engine::MenuItemFont*>(child);
            auto* text = item == nullptr ? nullptr : dynamic_cast<engine::Label*>(item->getLabel());
            if (text != nullptr && text->getString() == label)
                return tap(centreOf(item));
        }
        // Reached when no label matched. The failure is not fatal, so the test goes on without the
        // tap and its later checks fail as well.
        ADD_FAILURE() << "no item \"" << label << "\" on page " << page;
    }

    // Frames until a scene of the type other than `old` runs, its entry done; null after 10 s.
    template <typename SceneType>
    SceneType* runUntilRunning(const engine::Scene* old = nullptr)
    {
        // 600 single steps make up the 10 s at 60 frames a second.
        for (int frame = 0; frame < 600; ++frame)
        {
            engine::Scene* running = engine::Director::getInstance()->getRunningScene();
            // Scenes are told apart by address, so a caller that passes `old` has to keep it
            // retained until this returns. Without `old` a running scene of the right type is
            // accepted on the first pass.
            if (auto* scene = dynamic_cast<SceneType*>(running); scene != nullptr && running != old)
            {
                mDriver->step(3);
                return scene;
            }
            mDriver->step(1);
        }
        return nullptr;
    }

    // Started, or in place of the running scene.
    template <typename SceneType>
    SceneType* show(SceneType* scene)
    {
        // A director with no scene has nothing to replace, so the first scene of a test takes the
        // other way in.
        if (engine::Director::getInstance()->getRunningScene() == nullptr)
            support::startScene(scene);
        else
            engine::Director::getInstance()->replaceScene(scene);
        return runUntilRunning<SceneType>();
    }

    KingdomScene* runKingdom() { return show(KingdomScene::create()); }

    // Counts one type's arrivals since SetUp. Nothing empties the list in between, so the number
    // only grows within a test.
    int seen(int type) const { return static_cast<int>(std::count(mvSeen.begin(), mvSeen.end(), type)); }

    // One entry for each event in order of arrival, repeats included, because seen() counts them.
    std::vector<int> mvSeen;
};

// The labels are compared before a scene runs, as the page exists without one. The test then goes
// from village 1 to village 2 and on to the kingdom, and tries the castle item in both places.
TEST_F(DebugMenuScenesTest, JumpsLeadToTheVillageOfTheItemAndToTheKingdomWhereTheOrderedCastleIsBuilt)
{
    const auto& villages = Config::GetInstance()->GetVillageDefinitions();
    ASSERT_GE(villages.size(), 2u);
    // The expected labels follow the order of the village definitions, and the three fixed items
    // come last. With villages 1 and 2 that makes five labels.
    std::vector<std::string> expected;
    for (const auto& entry : villages)
        expected.push_back("Jump to village (id " + std::to_string(entry.first) + ")");
    expected.insert(expected.end(), {"Jump to Kingdom", "Prepare village photo", "Try to build next castle"});
    std::vector<std::string> labels;
    for (engine::Node* child : menu()->GetPages().at(0)->getChildren())
        if (auto* item = dynamic_cast<engine::MenuItemFont*>(child))
            labels.push_back(static_cast<engine::Label*>(item->getLabel())->getString());
    EXPECT_EQ(labels, expected);

    VillageScene* first = Run(1);
    ASSERT_NE(first, nullptr);
    first->retain(); // so that the next scene cannot take its address
    attach();
    tapPageItem(0, "Jump to village (id 2)");
    VillageScene* second = runUntilRunning<VillageScene>(first);
    // Released only after the wait has compared addresses, and before the assertion, which would
    // otherwise leave the scene retained when it fails.
    first->release();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetVillageDefinition(), Village(2));
    EXPECT_FALSE(second->IsFromKingdom());
    EXPECT_EQ(second->GetPreviousSceneType(), -1);

    // The castle is built only in the kingdom.
    Profile* profile = Profile::GetInstance();
    CastleEntityDefinition* castle = nullptr;
    // Takes the first id from 1 to 20 that has a castle, so the test depends on no particular one.
    for (int id = 1; id <= 20 && castle == nullptr; ++id)
        castle = Config::GetInstance()->GetCastleEntityDefinition(id);
    ASSERT_NE(castle, nullptr);
    profile->mpNextKingdomBuilding = castle;
    profile->SetGold(100000); // the build is paid for
    attach();
    // This tap is made in village 2, where nothing can be checked yet. Its lack of effect is read
    // from the land save once the kingdom runs.
    tapPageItem(0, "Try to build next castle");

    tapPageItem(0, "Jump to Kingdom");
    auto* kingdom = runUntilRunning<KingdomScene>();
    ASSERT_NE(kingdom, nullptr);
    // The count is read from the save that the running kingdom's land layer uses, and the same
    // pointer serves for the check after the second tap.
    LandSave* land = kingdom->GetLandLayer() != nullptr ? kingdom->GetLandLayer()->mpLandSave : nullptr;
    ASSERT_NE(land, nullptr);
    EXPECT_EQ(land->GetDecorCount(castle->GetId()), 0) << "nothing was built from the village";
    attach();
    tapPageItem(0, "Try to build next castle");
    // From 0 to exactly 1: the same item that did nothing in the village builds one castle here.
    EXPECT_EQ(land->GetDecorCount(castle->GetId()), 1);
    profile->mpNextKingdomBuilding = nullptr;

    // The photo is the kingdom's own picture, written where the game keeps it.
    const std::string photo = engine::FileUtils::getInstance()->getWritablePath() + "kingdomSceneScreenshot.jpg";
    // A picture left by an earlier run would satisfy the check below. When there is none, remove()
    // fails and its result is ignored.
    std::remove(photo.c_str());
    tapPageItem(0, "Prepare village photo");
    // No frame is stepped after the tap, so the file has to be written before the item's callback
    // returns.
    EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(photo));
}

TEST_F(DebugMenuScenesTest, ConstructionItemsBuildOnTheVillagesOwnSpots)
{
    VillageScene* scene = Run(1);
    ASSERT_NE(scene, nullptr);
    attach();
    const int before = builtSlots(scene);
    // The first item fills one spot, so a second free one is needed for the next item to have
    // something to build.
    ASSERT_GT(villageBuildingsOffered(scene), 1) << "the village has more than one free spot";

    tapPageItem(1, "Construct next building");
    // Exactly one more: a village that starts with 2 buildings has 3 after this tap.
    EXPECT_EQ(builtSlots(scene), before + 1);
    tapPageItem(1, "Construct current village");
    Frames(1.0f);
    EXPECT_GT(builtSlots(scene), before + 1);
    // Nothing the village offers fits anywhere any more.
    EXPECT_FALSE(scene->ConstructNextBuilding(false));
}

TEST_F(DebugMenuScenesTest, CollectingTheBonusDropsTakesEveryDropLyingOnTheMap)
{
    VillageScene* scene = Run(1);
    ASSERT_NE(scene, nullptr);
    attach();
    // Drops that the village brings along are counted first, so the size check holds for any
    // starting number.
    const std::size_t lying = scene->msBonusDrops.size();
    scene->SpawnBonusDrop(new BonusDropInfo(2, 5, engine::Vec2(300.0f, 300.0f), -1, false));
    scene->SpawnBonusDrop(new BonusDropInfo(2, 5, engine::Vec2(400.0f, 300.0f), -1, false));
    ASSERT_EQ(scene->msBonusDrops.size(), lying + 2);
    // Read after the drops are spawned and just before the tap, so the difference comes from
    // collecting them.
    const int gold = Profile::GetInstance()->GetCurrencyAmount(1);
    tapPageItem(1, "Collect all bonus drops");
    // The drops are not gone at once, so the collection gets three seconds of frames to end.
    Frames(3.0f);
    EXPECT_TRUE(scene->msBonusDrops.empty());
    // The two drops spawned above bring 5 each, 10 together. The check is for at least that,
    // because drops that lay there before may add to it.
    EXPECT_GE(Profile::GetInstance()->GetCurrencyAmount(1), gold + 10);
    EXPECT_TRUE(scene->mbSpotsInteractive) << "no callback holds the scene";
}

TEST_F(DebugMenuScenesTest, ClosingSavesTheVillageAndEndsInTheKingdom)
{
    ASSERT_NE(Run(3), nullptr);
    // Starting from state 1 makes sure that the 3 read below was set by the item.
    Village(3)->SetVillageState(1);
    attach();
    tapPageItem(1, "Close current village");
    // The state has changed when the tap returns, ahead of the change of scene, which takes
    // further frames.
    EXPECT_EQ(Village(3)->meVillageState, 3);
    ASSERT_NE(runUntilRunning<KingdomScene>(), nullptr);
}

TEST_F(DebugMenuScenesTest, OpeningTheVillageSavesAndReloadsItWhateverItsState)
{
    struct Case
    {
        int state;
        int expected; // a closed village refuses to open again
    };
    // Both states have to survive the tap and both have to end in a new scene: 1 stays 1, and 3
    // stays 3.
    for (const Case c : {Case{1, 1}, Case{3, 3}})
    {
        SCOPED_TRACE(c.state);
        VillageScene* first = Run(2);
        ASSERT_NE(first, nullptr);
        first->retain(); // so that the next scene cannot take its address
        // Written to the field directly, without SetVillageState, after the scene has started. The
        // scene therefore runs on while the state beneath it changes.
        Village(2)->meVillageState = c.state;
        attach();
        tapPageItem(1, "Open current village");
        EXPECT_EQ(Village(2)->meVillageState, c.expected);
        VillageScene* reloaded = runUntilRunning<VillageScene>(first);
        first->release();
        ASSERT_NE(reloaded, nullptr);
        EXPECT_EQ(reloaded->GetVillageDefinition(), Village(2));
    }
}

TEST_F(DebugMenuScenesTest, ProfileItemsChangeTheProfileInAnyScene)
{
    ASSERT_NE(Run(1), nullptr);
    attach();
    Profile* profile = Profile::GetInstance();
    // A reward an hour away, as a loaded profile holds it.
    delete profile->mpDailyRewardsManager;
    // The profile's former manager is deleted before its pointer is overwritten. The local pointer
    // stays valid for the checks, as the profile keeps this same object.
    auto* rewards = new DailyRewardsManager();
    profile->mpDailyRewardsManager = rewards;
    const std::int64_t now = TimeManager::GetCurrentTime();
    rewards->InitFromProfile(now + 3600, now + 7200, 1, {});
    // The length is measured from the manager, so the test does not depend on how it derives the
    // window from the times passed in.
    const std::int64_t length = rewards->GetWindowEndTime() - rewards->GetWindowStartTime();
    // Were the window already open, the check after the tap would hold without the item doing
    // anything.
    ASSERT_GT(rewards->GetWindowStartTime(), now);
    tapPageItem(1, "Speed up Daily Reward");
    EXPECT_LE(rewards->GetWindowStartTime(), now);
    // Start and end have to move by the same amount: the reward comes earlier but is open no
    // longer than before.
    EXPECT_EQ(rewards->GetWindowEndTime() - rewards->GetWindowStartTime(), length);

    tapPageItem(1, "Enable resource gathering boost (x10)");
    EXPECT_EQ(profile->miResourceMultiplier, 10);
    tapPageItem(1, "Disable resource gathering boost");
    // Switching the boost off goes back to the factor 1, which leaves amounts as they are.
    EXPECT_EQ(profile->miResourceMultiplier, 1);

    // One item more of a collection the player has unlocked.
    const auto& collections = Config::GetInstance()->GetCollectionDefinitions();
    ASSERT_FALSE(collections.empty());
    const int collection = collections.front()->GetId();
    // With a single unlocked collection the random choice of collection can fall only on this one,
    // whose items are counted below.
    profile->UnlockedCollections = {collection};
    auto foundItems = [&] {
        int found = 0;
        for (int item = 0; item < 5; ++item)
            found += profile->IsCollectionItemFound(collection, item) ? 1 : 0;
        return found;
    };
    const int found = foundItems();
    // Which of the five items is found is left to chance, so the number of found items is compared
    // and not an index.
    tapPageItem(1, "Collect random item from random collection");
    EXPECT_EQ(foundItems(), found + 1);
}

TEST_F(DebugMenuScenesTest, WipeOutStartsTheVillagesWipeoutAndNothingElsewhere)
{
    // The kingdom comes first, while the count is still 0. The count of exactly 1 after the
    // village's tap then also shows that the kingdom's tap sent no late event.
    ASSERT_NE(runKingdom(), nullptr);
    attach();
    tapPageItem(3, "WIPE OUT!");
    EXPECT_EQ(seen(kMRWEventMRWAchievementSurferActivated), 0);

    ASSERT_NE(Run(1), nullptr);
    attach();
    tapPageItem(3, "WIPE OUT!");
    EXPECT_EQ(seen(kMRWEventMRWAchievementSurferActivated), 1);
}

TEST_F(DebugMenuScenesTest, HideUIHidesTheScenesBarsUntilTheNextTouchThatReachesIt)
{
    engine::Director* director = engine::Director::getInstance();
    struct Case
    {
        const char* kind;
        bool village;
    };
    // The village and the kingdom go through the same steps, and the trace names the one that
    // failed.
    for (const Case c : {Case{"village", true}, Case{"kingdom", false}})
    {
        SCOPED_TRACE(c.kind);
        KVScene* scene = c.village ? static_cast<KVScene*>(Run(1)) : runKingdom();
        ASSERT_NE(scene, nullptr);
        ASSERT_NE(scene->GetTopBar(), nullptr);
        ASSERT_NE(scene->GetBottomMenuBar(), nullptr);
        attach();
        tapPageItem(3, "Hide UI");
        EXPECT_FALSE(menu()->GetRootNode()->isVisible());
        EXPECT_FALSE(scene->GetTopBar()->isVisible());
        EXPECT_FALSE(scene->GetBottomMenuBar()->isVisible());
        // Only the village has the menu of building icons, and the cast is valid because Run()
        // made this scene.
        if (c.village)
        {
            EXPECT_FALSE(static_cast<VillageScene*>(scene)->mpBuildingIconsMenu->isVisible());
        }

        // A touch that a listener of the scene consumes does not reach the restore.
        auto* consumer = engine::EventListenerTouchOneByOne::create();
        consumer->setConsumesTouches(true);
        consumer->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
        // The bars stay hidden after this tap, so the restore has to come after this listener in
        // the order of dispatch.
        director->getEventDispatcher()->addListenerWithFixedPriority(consumer, 1);
        tap(engine::Vec2(500, 300));
        // Left in place, it would consume the next tap too and the restore would never run.
        director->getEventDispatcher()->removeListener(consumer);
        EXPECT_FALSE(menu()->GetRootNode()->isVisible());
        EXPECT_FALSE(scene->GetTopBar()->isVisible());

        // Hidden, the debug items take nothing: the next touch anywhere restores.
        tap(centreOf(menu()->GetNextPageItem()));
        // The tap landed where the next-page item lies. A page still at 3 shows that the hidden
        // item did not take it.
        EXPECT_EQ(menu()->GetCurrentPage(), 3);
        // The restore switches the director's statistics on together with the bars and the menu.
        EXPECT_TRUE(director->isDisplayStats());
        EXPECT_TRUE(menu()->GetRootNode()->isVisible());
        EXPECT_TRUE(scene->GetTopBar()->isVisible());
        EXPECT_TRUE(scene->GetBottomMenuBar()->isVisible());

        // The restore went with it.
        scene->GetTopBar()->setVisible(false);
        tap(engine::Vec2(500, 300));
        EXPECT_FALSE(scene->GetTopBar()->isVisible());
        scene->GetTopBar()->setVisible(true);
        // The statistics belong to the shared director, and without this they would stay on for
        // the next case and for later tests.
        director->setDisplayStats(false);
    }
}

TEST_F(DebugMenuScenesTest, HideUIShowsNothingOfAReplacedScene)
{
    VillageScene* scene = Run(1);
    ASSERT_NE(scene, nullptr);
    scene->retain(); // read after it was replaced
    attach();
    tapPageItem(3, "Hide UI");
    ASSERT_FALSE(scene->GetTopBar()->isVisible());

    // The hidden scene is gone by the next touch: only the menu and statistics come back, and
    // the new scene's bars stay as they were.
    VillageScene* next = Run(2);
    ASSERT_NE(next, nullptr);
    // Hidden on purpose: a restore that acted on whichever scene is running would show this bar
    // again.
    next->GetTopBar()->setVisible(false);
    tap(engine::Vec2(500, 300));
    EXPECT_TRUE(menu()->GetRootNode()->isVisible());
    EXPECT_FALSE(scene->GetTopBar()->isVisible());
    EXPECT_FALSE(next->GetTopBar()->isVisible());
    // The checks above still read the replaced scene, so it is released only after them.
    scene->release();
    engine::Director::getInstance()->setDisplayStats(false);
}

TEST_F(DebugMenuScenesTest, AutoplayTogglesTheBoardOfTheRunningBoardScene)
{
    Village(1)->GetGameRuleset()->ActivatePuzzleGroups();
    auto* board = show(BoardScene::create(1, -1, Village(1)));
    ASSERT_NE(board, nullptr);
    ASSERT_NE(board->GetBoard(), nullptr);
    attach();
    // The starting value is read and not assumed. From false the two taps give true and then false
    // again.
    const bool before = board->GetBoard()->mbAutoplay;
    tapPageItem(2, "Toggle board autoplay");
    EXPECT_EQ(board->GetBoard()->mbAutoplay, !before);
    tapPageItem(2, "Toggle board autoplay");
    EXPECT_EQ(board->GetBoard()->mbAutoplay, before);
}
