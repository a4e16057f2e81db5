/*
 * Plays the mine, painting, swipe, dialog, shop and special offer lessons through a
 * TutorialManager and checks their conditions and the ways they end. The fixture's hooks answer
 * from its own fields and count the pointers shown, so a test arranges the world by changing those
 * fields. A request that cannot start stays queued and is tried again later, for instance on
 * entering a village, so many tests purge the queue between steps. Popups are plain objects told
 * apart by their type number, and their closing or removal is reported by events the test sends
 * itself. Only lessons 44 and 66 get their scripts from the tests.
 */
#include "Tutorial/TutorialManager.h"
#include "Tutorial/VillageMineTutorials.h"

#include "Config/CastleEntityDefinition.h"
#include "Config/Config.h"
#include "Config/InAppDefinition.h"
#include "Config/MineParameters.h"
#include "Config/ResourceDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Progress/Profile.h"
#include "UI/KVPopup.h"
#include "UI/KVScene.h"
#include "UI/SpecialOfferPopupData.h"
#include "Village/VillageScene.h"

#include "support/tutorial/TutorialHarness.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

class VillageMineTutorialsTest : public support::TutorialTest
{
protected:
    // The base fixture and createManager() come first, because the hooks are read back, partly
    // replaced and stored again. The lambdas hold this, so a test can change a field such as
    // _shopMode later and the next call sees the new value.
    void SetUp() override
    {
        support::TutorialTest::SetUp();
        createManager();
        // The harness's popups are plain: the type stands for the class.
        TutorialManagerHooks hooks = TutorialManager::GetHooks();
        hooks.isMinePopup = [](KVPopup* popup) { return popup != nullptr && popup->GetPopupType() == 5; };
        // An id that is not in the map is created with 0, so a test needs to set only the amounts
        // it cares about.
        hooks.getMineResourceAmount = [this](KVPopup*, std::int32_t id) { return _mineAmounts[id]; };
        hooks.setMineResourceAmount = [this](KVPopup*, std::int32_t id, std::int32_t amount) {
            _mineAmounts[id] = amount;
            ++_refreshes;
        };
        hooks.suggestUsingMineResources = [this](KVPopup*) { ++_resourcePointers; };
        hooks.suggestUsingMineRunes = [this](KVPopup*) { ++_runePointers; };
        // Type 1 plays the shop and reports _shopMode. No popup or one of another type gives -1,
        // which is no mode the shop lesson accepts.
        hooks.getShopMode = [this](KVPopup* popup) { return popup != nullptr && popup->GetPopupType() == 1 ? _shopMode : -1; };
        // Counts the call without touching the menu, which lets the painting test pass a pointer
        // that is no real menu.
        hooks.suggestPainting = [this](VillageBuildingMenu*) { ++_paintPointers; };
        // Knows building 118 only, and only in villages listed in _cottageVillages. A scene
        // without a village definition counts as having none, and the null check must come before
        // GetId().
        hooks.hasBuilding = [this](VillageScene* scene, std::int32_t entityId) {
            return entityId == 118 && scene->GetVillageDefinition() != nullptr &&
                   _cottageVillages.count(scene->GetVillageDefinition()->GetId()) != 0;
        };
        TutorialManager::SetHooks(std::move(hooks));
        village(2)->mbFeatureFlags[0] = true; // painting on, as the village's start actions set it
    }

    std::map<std::int32_t, std::int32_t> _mineAmounts;
    int _refreshes = 0;
    int _resourcePointers = 0;
    int _runePointers = 0;
    int _paintPointers = 0;
    std::set<std::int32_t> _cottageVillages = {2};
    std::int32_t _shopMode = 4;

    // Entering can itself start a lesson that is still queued. Anything the lesson asks the scene
    // at that moment must be set before enter(), which is why enterMineVillage() builds its scene
    // by hand.
    VillageScene* enterVillage(std::int32_t id)
    {
        VillageScene* scene = support::createVillageScene(village(id));
        enter(scene);
        return scene;
    }

    // Only announces the scene change. The scene object stays usable, so a test may still run a
    // callback that was handed to the scene it has left.
    void leave()
    {
        sendSceneChange();
    }

    static void send(MRWEventType type, IMRWEventData* data = nullptr)
    {
        sendEvent(new MRWEvent("test", type, data));
    }

    // Sends the event and leaves the popup in the scene's list. A test that needs it gone must
    // call RemoveOpenedPopup() as well, or use destroyPopup().
    static void closePopup(KVPopup* popup)
    {
        send(kMRWEventPopupClosed, new MRWEventData<KVPopup*>(popup));
    }

    // The popup leaves the list before the event goes out. A lesson that waits for the last popup
    // looks at the scene when the event arrives, and in the other order it would still find this
    // one open.
    static void destroyPopup(KVScene* scene, KVPopup* popup)
    {
        scene->RemoveOpenedPopup(popup);
        send(kMRWEventPopupDestroyed, new MRWEventData<KVPopup*>(popup));
    }

    // mineMoves is what one unit of the resource is worth in the mine; the supplies lesson
    // multiplies it by the stored amount.
    static void addResource(int id, int mineMoves)
    {
        auto resource = std::make_unique<ResourceDefinition>();
        resource->SetId(id);
        resource->miMineMoves = mineMoves;
        Config::GetInstance()->AddResourceDefinition(std::move(resource));
    }

    // Only the id and the mode matter to these tests; the remaining arguments are fillers.
    static void addOffer(int id, int mode)
    {
        Config::GetInstance()->AddInAppDefinition(std::make_unique<InAppDefinition>(
            id, mode, 0, std::vector<int>{}, 0, std::vector<InAppDefinition::Content>{}, "", 0, "", true, false,
            false, false, "", std::vector<std::string>{}, std::vector<std::string>{}, "", ""));
    }

    // Gives the latest call of that hook on that scene. EXPECT is used because ASSERT cannot stand
    // in a function that returns a value; the name in the message tells which hook was missing.
    static support::HookCall* hook(KVScene* scene, const char* name)
    {
        support::HookCall* call = support::sceneState(scene).last(name);
        EXPECT_NE(call, nullptr) << name;
        return call;
    }
};

// The stored resources are added up as amount times moves, in order of id, until they are worth
// 10. What is still lacking is added to the mine's food, resource 2. If 10 is reached without
// meeting food, the mine's food is set to 1 instead.
TEST_F(VillageMineTutorialsTest, MineSuppliesTopUpFoodForTheFirstTier)
{
    addResource(1, 2);
    addResource(2, 2);
    addResource(5, 4);
    struct Case
    {
        const char* name;
        std::map<int, int> stored;
        int expected;
    };
    // The mine starts with 3 food. Two stored food are worth 2 * 2 = 4, so 10 - 4 = 6 is added and
    // 9 results. Three of resource 5 are worth 12 without food, which gives 1. Five of resource 1
    // are worth 10 already, so the food stored under id 2 is not looked at and the result is again
    // 1. Five food are worth 10 and leave the 3 alone.
    const std::vector<Case> cases = {
        {"nothing stored: raised by 10", {}, 13},
        {"worth 4 with food: raised by 6", {{2, 2}}, 9},
        {"worth 12 without food: set to 1", {{5, 3}}, 1},
        {"worth 10 with food: unchanged", {{2, 5}}, 3},
        {"the walk stops at worth 10, before the food", {{1, 5}, {2, 1}}, 1},
        {"a resource without a definition counts nothing", {{7, 50}}, 13},
    };
    for (const Case& each : cases)
    {
        SCOPED_TRACE(each.name);
        village(2)->SetResources(each.stored);
        // Put back for each case, since the lesson writes its result into this map.
        _mineAmounts = {{2, 3}};
        VillageScene* scene = support::createVillageScene(village(2));
        enter(scene);
        support::openPopup(scene, 5);
        manager()->TryToPlayTutorial(scene, 34);
        EXPECT_EQ(manager()->GetCurrentTutorial(), 34) << "started without dialog 133 too";
        EXPECT_EQ(_mineAmounts[2], each.expected);
        // The fixture is shared by all cases, so the run is ended and the queue emptied here.
        // Otherwise the next village would be entered with lesson 34 still around.
        manager()->CancelTutorial();
        leave();
        manager()->PurgeQueue();
    }
}

// Closing the mine before a tier is reached cancels the lesson, and reaching a tier finishes it. A
// close of some other popup does neither.
TEST_F(VillageMineTutorialsTest, MineSuppliesPointAtTheFoodAndEndOnATierOrACloseBeforeIt)
{
    addDialog(133, {false});
    VillageScene* scene = enterVillage(2);
    manager()->TryToPlayTutorial(scene, 34);
    EXPECT_EQ(manager()->GetCurrentTutorial(), -1) << "no mine popup open";
    // The refused request is still queued and would be tried again after the next run ends, which
    // would blur the checks on that run.
    manager()->PurgeQueue();

    KVPopup* mine = support::openPopup(scene, 5);
    manager()->TryToPlayTutorial(scene, 34);
    support::hideAllBanners();
    EXPECT_EQ(_resourcePointers, 1);
    closePopup(support::openPopup(scene, 6));
    EXPECT_EQ(manager()->GetCurrentTutorial(), 34) << "another popup closed";
    scene->RemoveOpenedPopup(mine);
    closePopup(mine);
    EXPECT_EQ(manager()->GetCurrentTutorial(), -1);
    EXPECT_FALSE(manager()->WasTutorialPlayed(34)) << "cancelled";

    mine = support::openPopup(scene, 5);
    manager()->TryToPlayTutorial(scene, 34);
    send(kMRWEventReachedMineTier);
    EXPECT_TRUE(manager()->WasTutorialPlayed(34));
    // Cleared so that the log holds only what the late close causes. Neither a second play nor a
    // late cancel may follow, as the wait for the close has to go when the tier ends the lesson.
    _log.clear();
    closePopup(mine);
    EXPECT_EQ(manager()->GetPlaysCount(34), 1);
    EXPECT_FALSE(_log.has("TutorialManager. Ignoring a late cancel of a run that is over (tutorialType=34)"));
}

class MineRunesTest : public VillageMineTutorialsTest
{
protected:
    // Sets an entry cost of 5 runes, so runes of 4 and 5 lie on either side of the limit. Each
    // call attaches new parameters to village 2 and passes their ownership on. The button's answer
    // is in place before enter(), as a queued lesson may ask for it there.
    VillageScene* enterMineVillage(bool mineButton, int runes)
    {
        auto mine = std::make_unique<MineParameters>();
        mine->miEntryRuneCost = 5;
        village(2)->AttachBoardParameters(nullptr, std::move(mine), nullptr);
        Profile::GetInstance()->Runes = runes;
        VillageScene* scene = support::createVillageScene(village(2));
        support::sceneState(scene).answers["HasMineButton"] = mineButton;
        enter(scene);
        return scene;
    }

    // Opening puts the popup in the scene, and the event tells the waiting lesson. Both are needed
    // before the rune pointer shows.
    KVPopup* openMine(VillageScene* scene)
    {
        KVPopup* mine = support::openPopup(scene, 5);
        send(kMRWEventPopupWillOpen, new MRWEventData<KVPopup*>(mine));
        return mine;
    }
};

// One condition fails at a time: 4 runes with the button, then 5 runes without it. With both met
// the lesson starts and passes 1 to the mine entrance hook, where lesson 32 passes 0.
TEST_F(MineRunesTest, NeedsTheMineButtonAndRunesForTheEntry)
{
    VillageScene* poor = enterMineVillage(true, 4);
    manager()->TryToPlayTutorial(poor, 36);
    EXPECT_EQ(manager()->GetCurrentTutorial(), -1);
    // Without leaving and purging, the queued lesson could start while the next village is
    // entered, and the request under test would prove nothing.
    leave();
    manager()->PurgeQueue();
    VillageScene* buttonless = enterMineVillage(false, 5);
    manager()->TryToPlayTutorial(buttonless, 36);
    EXPECT_EQ(manager()->GetCurrentTutorial(), -1);
    leave();
    manager()->PurgeQueue();
    VillageScene* scene = enterMineVillage(true, 5);
    manager()->TryToPlayTutorial(scene, 36);
    EXPECT_EQ(manager()->GetCurrentTutorial(), 36);
    EXPECT_EQ(hook(scene, "TutorialSuggestOpeningEnterMinePopup")->args, std::vector<std::int32_t>{1});
}

// Each of the three endings must finish lesson 36 and also drop the waits for the other two. The
// test ends it one way, then sends all three signals and expects a single finish in the log.
TEST_F(MineRunesTest, ATierACloseOrLeavingInsideThePopupEachFinishOnce)
{
    for (const char* end : {"tier", "close", "leave"})
    {
        SCOPED_TRACE(end);
        VillageScene* scene = enterMineVillage(true, 5);
        manager()->TryToPlayTutorial(scene, 36);
        ASSERT_EQ(manager()->GetCurrentTutorial(), 36);
        // The counter belongs to the fixture and would carry over from the ending before. The
        // popup of type 6 closed next must not end the lesson either, since the mine is not open
        // yet.
        _runePointers = 0;
        closePopup(support::openPopup(scene, 6));
        KVPopup* mine = openMine(scene);
        EXPECT_EQ(_runePointers, 1);

        _log.clear();
        if (std::string(end) == "tier")
            send(kMRWEventReachedMineTier);
        else if (std::string(end) == "close")
            closePopup(mine);
        else
            leave();
        EXPECT_EQ(manager()->GetPlaysCount(36), 1);
        // Whatever comes after has no wait left to act on.
        send(kMRWEventReachedMineTier);
        closePopup(mine);
        leave();
        EXPECT_EQ(_log.count("TutorialManager. Tutorial FINISHED (tutorialType=36)"), 1);
        EXPECT_FALSE(_log.has("TutorialManager. Ignoring a late finish of a run that is over (tutorialType=36)"));
        // Loading an empty save forgets that lesson 36 was played, so the next ending starts from
        // a play count of 0.
        storeEntry("{}");
        manager()->Deserialize();
        manager()->PurgeQueue();
    }
}

// Village 4 has the building but no paint, village 3 lacks the building. Lesson 40 is refused in
// both and stays queued, where it must not keep lesson 43 from playing.
TEST_F(VillageMineTutorialsTest, PaintingWaitsInTheQueueForAVillageWithTheBuildingAndItsPaint)
{
    addDialog(49, {false});
    _cottageVillages.insert(4); // a cottage, but no paint button in the village
    VillageScene* without = nullptr;
    for (const std::int32_t id : {4, 3})
    {
        SCOPED_TRACE(id);
        without = enterVillage(id);
        manager()->TryToPlayTutorial(without, 40);
        EXPECT_EQ(manager()->GetCurrentTutorial(), -1);
        EXPECT_EQ(support::sceneState(without).last("TutorialSuggestClickingOnEntity"), nullptr);
        // Village 3 comes last and is not left, because lesson 43 is played in it right after the
        // loop.
        if (id == 4)
            leave();
    }
    manager()->TryToPlayTutorial(without, 43);
    ASSERT_EQ(manager()->GetCurrentTutorial(), 43) << "the painting lesson holds no other back";
    support::hideAllBanners();
    EXPECT_TRUE(manager()->WasTutorialPlayed(43));
    leave();

    VillageScene* with = enterVillage(2);
    // No request is made in this village: entering it is enough to start the lesson from the
    // queue.
    EXPECT_EQ(hook(with, "TutorialSuggestClickingOnEntity")->args, std::vector<std::int32_t>{118});
    EXPECT_EQ(manager()->GetCurrentTutorial(), 40);
}

// The lesson goes from a click on building 118 to its menu and then to the paint pointer. It
// outlives leaving the village, and on entering again it asks for the click anew without a new
// request.
TEST_F(VillageMineTutorialsTest, PaintingPointsOnceAfterTheClickAndItsMenu)
{
    VillageScene* first = enterVillage(2);
    manager()->TryToPlayTutorial(first, 40);
    ASSERT_EQ(hook(first, "TutorialSuggestClickingOnEntity")->args, std::vector<std::int32_t>{118});
    leave();
    // False means the building was not clicked, so no wait for the menu begins and the menu event
    // after it changes nothing.
    hook(first, "TutorialSuggestClickingOnEntity")->resultCallback(false);
    send(kMRWEventVillageBuildingMenuFadingIn, new MRWEventData<VillageBuildingMenu*>(nullptr));
    EXPECT_EQ(manager()->GetCurrentTutorial(), 40) << "no wait without the click";

    VillageScene* again = enterVillage(2);
    hook(again, "TutorialSuggestClickingOnEntity")->resultCallback(true);
    send(kMRWEventVillageBuildingMenuFadingIn, new MRWEventData<VillageBuildingMenu*>(nullptr));
    EXPECT_EQ(manager()->GetCurrentTutorial(), 40) << "an event without a menu ends the wait only";
    EXPECT_EQ(_paintPointers, 0);

    // The event without a menu used up the earlier wait, so a new click is needed. Reporting the
    // click twice and then sending two menu events must still give one pointer, not two.
    hook(again, "TutorialSuggestClickingOnEntity")->resultCallback(true);
    hook(again, "TutorialSuggestClickingOnEntity")->resultCallback(true);
    auto* menu = reinterpret_cast<VillageBuildingMenu*>(again); // never dereferenced by the test's hook
    send(kMRWEventVillageBuildingMenuFadingIn, new MRWEventData<VillageBuildingMenu*>(menu));
    send(kMRWEventVillageBuildingMenuFadingIn, new MRWEventData<VillageBuildingMenu*>(menu));
    EXPECT_EQ(_paintPointers, 1);
    EXPECT_TRUE(manager()->WasTutorialPlayed(40));
}

// Each condition fails alone: first the dialog exists but the village is 2, then the village is 3
// but the dialog is gone. With both right the lesson starts, and it ends when the scene runs the
// swipe callback.
TEST_F(VillageMineTutorialsTest, SwipingNeedsVillageThreeAndItsDialogAndEndsThroughTheHook)
{
    VillageScene* other = enterVillage(2);
    addDialog(127, {false});
    manager()->TryToPlayTutorial(other, 41);
    EXPECT_EQ(manager()->GetCurrentTutorial(), -1);
    leave();
    manager()->PurgeQueue();

    Config::GetInstance()->mmDialogDefinitions.erase(127);
    VillageScene* scene = enterVillage(3);
    manager()->TryToPlayTutorial(scene, 41);
    EXPECT_EQ(manager()->GetCurrentTutorial(), -1) << "dialog 127 missing";
    manager()->PurgeQueue();

    addDialog(127, {false});
    manager()->TryToPlayTutorial(scene, 41);
    ASSERT_EQ(manager()->GetCurrentTutorial(), 41);
    support::hideAllBanners();
    hook(scene, "TutorialSuggestSwipe")->callback();
    EXPECT_TRUE(manager()->WasTutorialPlayed(41));
}

// Open popups do not refuse lesson 43. It becomes current and waits, and its dialog needs both an
// empty list of popups and an empty popup queue.
TEST_F(VillageMineTutorialsTest, TheNoPopupDialogWaitsForTheLastPopupAndTheQueue)
{
    addDialog(49, {false});
    VillageScene* scene = enterVillage(2);
    KVPopup* first = support::openPopup(scene, 6);
    KVPopup* second = support::openPopup(scene, 7);
    manager()->TryToPlayTutorial(scene, 43);
    ASSERT_EQ(manager()->GetCurrentTutorial(), 43);
    EXPECT_FALSE(support::isBannerShowing());

    destroyPopup(scene, first);
    EXPECT_FALSE(support::isBannerShowing()) << "one popup is left";
    // With acceptance off the request for popup 40 is queued. When the second popup goes, the
    // scene has none open, yet the waiting request still holds the dialog back.
    support::sceneState(scene).acceptsPopups = false;
    scene->TryToAddPopup(40, nullptr, true);
    destroyPopup(scene, second);
    EXPECT_FALSE(support::isBannerShowing()) << "a request waits";
}

TEST_F(VillageMineTutorialsTest, TheNoPopupDialogShowsAfterTheLastPopupOrAtOnceOrNotAtAll)
{
    VillageScene* scene = enterVillage(2);
    manager()->TryToPlayTutorial(scene, 43);
    EXPECT_EQ(manager()->GetCurrentTutorial(), -1) << "dialog 49 missing";
    manager()->PurgeQueue();

    addDialog(49, {false});
    KVPopup* popup = support::openPopup(scene, 6);
    manager()->TryToPlayTutorial(scene, 43);
    destroyPopup(scene, popup);
    ASSERT_TRUE(support::isBannerShowing());
    support::hideAllBanners();
    EXPECT_TRUE(manager()->WasTutorialPlayed(43));

    // The lesson was just played, so an empty save is loaded to let it play again, this time with
    // no popup open.
    storeEntry("{}");
    manager()->Deserialize();
    manager()->TryToPlayTutorial(scene, 43);
    EXPECT_TRUE(support::isBannerShowing()) << "no popup: at once";
}

// Level 1 is refused and level 2 accepted. The popup is opened before the request, since a start
// with no popup open shows the dialog at once, as the next test checks.
TEST_F(VillageMineTutorialsTest, AfterTheFirstLevelUpOnlyTheLevelUpPopupsCloseShowsDialogTwo)
{
    std::map<TutorialType, TutorialScriptStart> levelUp;
    AddLevelUpTutorial(levelUp);
    manager()->SetTutorialScript(44, levelUp.at(44));
    addDialog(2, {false});
    VillageScene* scene = enterVillage(2);
    Profile::GetInstance()->Level = 1;
    manager()->TryToPlayTutorial(scene, 44);
    EXPECT_EQ(manager()->GetCurrentTutorial(), -1);
    manager()->PurgeQueue();

    Profile::GetInstance()->Level = 2;
    KVPopup* levelUpPopup = support::openPopup(scene, 6);
    manager()->TryToPlayTutorial(scene, 44);
    ASSERT_EQ(manager()->GetCurrentTutorial(), 44);
    // Another popup's close must leave the lesson waiting; otherwise dialog 2 would appear over
    // the level-up popup.
    closePopup(support::openPopup(scene, 5));
    EXPECT_FALSE(support::isBannerShowing());
    closePopup(levelUpPopup);
    ASSERT_TRUE(support::isBannerShowing());
    support::hideAllBanners();
    EXPECT_TRUE(manager()->WasTutorialPlayed(44));
}

TEST_F(VillageMineTutorialsTest, AfterTheFirstLevelUpStartedOnceItsPopupHasGoneDialogTwoShowsAtOnce)
{
    std::map<TutorialType, TutorialScriptStart> levelUp;
    AddLevelUpTutorial(levelUp);
    manager()->SetTutorialScript(44, levelUp.at(44));
    VillageScene* scene = enterVillage(2);
    Profile::GetInstance()->Level = 2;
    manager()->TryToPlayTutorial(scene, 44);
    EXPECT_EQ(manager()->GetCurrentTutorial(), -1) << "dialog 2 missing";
    manager()->PurgeQueue();

    addDialog(2, {false});
    manager()->TryToPlayTutorial(scene, 44);
    ASSERT_TRUE(support::isBannerShowing());
    support::hideAllBanners();
    EXPECT_TRUE(manager()->WasTutorialPlayed(44));
}

// The start version is set before the village is entered. The lesson then starts and finishes in
// one go without a banner, and the count reaches the save, so it stays played after a restart.
TEST_F(VillageMineTutorialsTest, AfterTheFirstVillageANewVersionStartCountsItPlayedUnseen)
{
    addDialog(217, {false});
    Profile::GetInstance()->ApplyFreshStartVersion("1.14.0");
    VillageScene* scene = enterVillage(1);
    manager()->TryToPlayTutorial(scene, 55);
    EXPECT_TRUE(_log.has("TutorialManager. Playing tutorial (tutorialType=55)"));
    EXPECT_TRUE(manager()->WasTutorialPlayed(55));
    EXPECT_FALSE(support::isBannerShowing());
    EXPECT_NE(savedEntry().find("\"mmTutorialPlaysCounts\""), std::string::npos);
}

// Each lesson runs twice: once with its dialog new and once with it already seen. In the second
// round no banner appears, yet the lesson must still finish, or it would stay current and keep
// others from starting.
TEST_F(VillageMineTutorialsTest, UnforcedDialogLessonsFinishAlsoWhenNothingIsShown)
{
    struct Case
    {
        TutorialType type;
        std::int32_t dialogId;
        std::int32_t villageId;
        std::int32_t villageState;
        KVPopupType popup; // -1 none
    };
    Profile::GetInstance()->mpNextKingdomBuilding = nullptr;
    // Lesson 55 appears twice because two places allow it: village 2 in state 1, and village 1 in
    // state 3. Lesson 61 also needs a popup of type 6 open.
    const std::vector<Case> cases = {
        {55, 217, 2, 1, -1},
        {55, 217, 1, 3, -1},
        {57, 222, 5, 1, -1},
        {61, 243, 2, 1, 6},
    };
    for (const Case& each : cases)
    {
        for (bool seenBefore : {false, true})
        {
            SCOPED_TRACE(std::to_string(each.type) + (seenBefore ? " seen" : " new"));
            storeEntry("{}");
            manager()->Deserialize();
            manager()->PurgeQueue();
            addDialog(each.dialogId, {true});
            village(each.villageId)->meVillageState = each.villageState;
            VillageScene* scene = enterVillage(each.villageId);
            if (seenBefore)
            {
                // Shows the dialog once outside any lesson, so that it counts as seen when the
                // lesson asks for it.
                manager()->DisplayDialog(Config::GetInstance()->GetDialogDefinition(each.dialogId), -1, false, nullptr, nullptr);
                support::hideAllBanners();
            }
            if (each.popup != -1)
                support::openPopup(scene, each.popup);
            manager()->TryToPlayTutorial(scene, each.type);
            EXPECT_EQ(support::isBannerShowing(), !seenBefore);
            support::hideAllBanners();
            EXPECT_TRUE(manager()->WasTutorialPlayed(each.type));
            leave();
        }
    }
}

// The dialogs all exist, so each refusal comes from the place. Lesson 55 is the closest case:
// village 1 allows it in state 3, as in the table of the test above, but not in state 1.
TEST_F(VillageMineTutorialsTest, UnforcedDialogLessonsAreRefusedOutsideTheirPlace)
{
    for (std::int32_t dialogId : {217, 222, 243, 247})
        addDialog(dialogId, {false});
    VillageScene* first = enterVillage(1);
    village(1)->meVillageState = 1;
    for (TutorialType type : {55, 57, 61, 63})
    {
        SCOPED_TRACE(type);
        manager()->TryToPlayTutorial(first, type);
        EXPECT_EQ(manager()->GetCurrentTutorial(), -1);
    }
}

TEST_F(VillageMineTutorialsTest, TheShopLessonNeedsModeFourAndANextCastleBeyondReach)
{
    addDialog(247, {false});
    CastleEntityDefinition castle;
    // A requirement the profile does not meet, which makes the next castle one that is still out
    // of reach.
    castle.mmRequirements[3] = 5;
    Profile::GetInstance()->mpNextKingdomBuilding = &castle;
    VillageScene* scene = enterVillage(2);
    support::openPopup(scene, 1);

    _shopMode = 3;
    manager()->TryToPlayTutorial(scene, 63);
    EXPECT_EQ(manager()->GetCurrentTutorial(), -1) << "another shop mode";
    manager()->PurgeQueue();

    _shopMode = 4;
    manager()->TryToPlayTutorial(scene, 63);
    EXPECT_EQ(manager()->GetCurrentTutorial(), 63);
    support::hideAllBanners();
    EXPECT_TRUE(manager()->WasTutorialPlayed(63));
    // The profile holds a plain pointer to the local castle, so it must be cleared before the
    // castle goes out of scope. The checks above are EXPECT, which do not return early, so a
    // failed one still gets here.
    Profile::GetInstance()->mpNextKingdomBuilding = nullptr;
}

class SpecialOfferTest : public VillageMineTutorialsTest
{
protected:
    // Adds one hook to those the base class has set, so the base SetUp() must run first.
    // _buildable is read at each call, and a test can switch it off before making its request.
    void SetUp() override
    {
        VillageMineTutorialsTest::SetUp();
        TutorialManagerHooks hooks = TutorialManager::GetHooks();
        hooks.hasBuildableBuilding = [this](VillageScene*) { return _buildable; };
        TutorialManager::SetHooks(std::move(hooks));
        addDialog(241, {false});
    }

    bool _buildable = true;
};

TEST_F(SpecialOfferTest, NeedsALaterVillageWithSomethingToBuild)
{
    VillageScene* first = enterVillage(1);
    manager()->TryToPlayTutorial(first, 59);
    EXPECT_EQ(manager()->GetCurrentTutorial(), -1);
    leave();
    manager()->PurgeQueue();
    _buildable = false;
    VillageScene* scene = enterVillage(2);
    manager()->TryToPlayTutorial(scene, 59);
    EXPECT_EQ(manager()->GetCurrentTutorial(), -1);
}

// Offer 9 has another mode and is passed over. The popup request is of type 38, and closing a
// popup of type 37 does not end the lesson.
TEST_F(SpecialOfferTest, RequestsTheFirstModeTwelveOfferQueuedWhenRefusedAndEndsOnceItCloses)
{
    addOffer(9, 3);
    addOffer(21, 12);
    addOffer(14, 12);
    VillageScene* scene = enterVillage(2);
    manager()->TryToPlayTutorial(scene, 59);
    ASSERT_EQ(manager()->GetCurrentTutorial(), 59);
    support::hideAllBanners();

    // Refused while the dialog's banner is on its way out: queued, and opened by the scene's queue.
    EXPECT_TRUE(scene->IsPopupQueued(38));
    ASSERT_TRUE(scene->ShowNextQueuedPopup());
    ASSERT_EQ(support::sceneState(scene).popupRequests.size(), 1u);
    EXPECT_EQ(support::sceneState(scene).popupRequests[0].type, 38);
    KVPopup* other = support::openPopup(scene, 37);
    closePopup(other);
    EXPECT_EQ(manager()->GetCurrentTutorial(), 59);

    KVPopup* offer = support::openPopup(scene, 38);
    closePopup(offer);
    EXPECT_TRUE(manager()->WasTutorialPlayed(59));

    // A later lesson is not ended by another close of an offer.
    manager()->SetTutorialScript(66, [](TutorialManager&, const TutorialRun&) { return TutorialStart::Started; });
    manager()->TryToPlayTutorial(scene, 66);
    closePopup(offer);
    EXPECT_EQ(manager()->GetCurrentTutorial(), 66);
}

// Offer 21 is added before 14, and 14 is still the one chosen: the id decides, not the order of
// adding.
TEST_F(SpecialOfferTest, TheOfferPayloadIsTheLowestModeTwelveIdAndKeepsItsCloseButton)
{
    addOffer(21, 12);
    addOffer(14, 12);
    VillageScene* scene = enterVillage(2);
    manager()->TryToPlayTutorial(scene, 59);
    support::hideAllBanners();
    scene->ShowNextQueuedPopup();
    ASSERT_EQ(support::sceneState(scene).popupRequests.size(), 1u);
    const auto* data = dynamic_cast<const SpecialOfferPopupData*>(support::sceneState(scene).popupRequests[0].data.get());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->mpOffer->GetId(), 14);
    EXPECT_FALSE(data->mbFlag) << "an offer that only a purchase closes holds a player who will not pay";
}

// With no offer to open, no popup close could ever end the lesson, so it finishes as soon as its
// dialog is hidden and requests nothing.
TEST_F(SpecialOfferTest, WithoutAModeTwelveOfferItEndsWithALogLineInsteadOfBlockingTheQueue)
{
    addOffer(9, 3);
    VillageScene* scene = enterVillage(2);
    manager()->TryToPlayTutorial(scene, 59);
    support::hideAllBanners();
    EXPECT_TRUE(manager()->WasTutorialPlayed(59));
    EXPECT_TRUE(_log.has("TutorialManager. No special offer of mode 12 for tutorial 59"));
    EXPECT_TRUE(support::sceneState(scene).popupRequests.empty());
}

} // namespace
