/*
 * Runs the social lessons through the tutorial manager, with hooks supplying the answers the
 * lessons ask for and a call log catching the pointers and suggestions they would show. A test
 * enters a village, opens popups and calls play(), then sends events or hides banners and checks
 * whether the lesson is current or played. After a refused start the tests usually purge the
 * queue, so that the next attempt begins without the earlier request. The hooks belong to the
 * classes and not to the fixture, so they are installed in SetUp and put back or cleared
 * afterwards.
 */
#include "Tutorial/SocialTutorials.h"

#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Progress/Profile.h"
#include "Tutorial/TooltipsManager.h"
#include "Tutorial/TutorialManager.h"
#include "UI/BottomMenuBar.h"
#include "UI/FingerPointer.h"
#include "UI/KVPopup.h"
#include "UI/KVScene.h"
#include "UI/PopupData.h"
#include "UI/TopBar.h"
#include "Village/VillageScene.h"

#include "director/Director.h"
#include "renderer/Renderer.h"
#include "scene/Sprite.h"

#include "support/RunningScene.h"
#include "support/tutorial/TutorialHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// The lessons' services and popups as answers the test sets and calls it records, with the
// popup each call was given.
class SocialTutorialsTest : public support::TutorialTest
{
protected:
    void SetUp() override
    {
        support::TutorialTest::SetUp();
        createManager();
        // The lambdas capture the fixture and read its fields when called, so a test can change an
        // answer between two play() calls without installing the hooks again.
        SocialTutorialHooks hooks;
        hooks.isAnySocialServiceAvailable = [this] { return social; };
        hooks.hasCachedLeaderboards = [this] { return leaderboards; };
        hooks.isServerAuthenticated = [this] { return authenticated; };
        hooks.getRoyalQuestsUserId = [this] { return royalQuestsUser; };
        hooks.isNewVersionStart = [this] { return newVersionStart; };
        hooks.canShowLeaderboardsIcon = [] { return true; };
        // The village's own: the harness's scene records them.
        hooks.hasLeaderboardsButton = SocialTutorials::GetHooks().hasLeaderboardsButton;
        // This hook and the one before it must be read before SetHooks replaces the whole set at
        // the end; after that GetHooks would no longer return the village's own.
        hooks.suggestOpeningLeaderboardsPopup = SocialTutorials::GetHooks().suggestOpeningLeaderboardsPopup;
        hooks.showChallengeAtLaborOffice = [this](VillageScene*) { _calls.push_back({"labour office", nullptr}); };
        // Only a popup of type 31 reports a tab; for the others the answer is -1, which matches
        // neither the 1 used for lesson 38 nor the 0 used for lesson 39.
        hooks.getLeaderboardTab = [this](KVPopup* popup) { return popup->GetPopupType() == 31 ? tab : -1; };
        hooks.suggestOpeningFriendsAlmanac = record("friends almanac");
        hooks.suggestStartingRoyalQuest = record("royal quest");
        hooks.removeLeaderboardSuggestions = record("leaderboard off");
        hooks.setRememberedLeaderboardTab = [this](int remembered) { rememberedTab = remembered; };
        hooks.isAlmanac = [](KVPopup* popup) { return popup->GetPopupType() == 17; };
        hooks.suggestOpeningBadgesTab = record("badges tab");
        hooks.suggestOpeningChallengesTab = record("challenges tab");
        hooks.removeAlmanacSuggestions = record("almanac off");
        hooks.isCoatOfArmsPopup = [](KVPopup* popup) { return popup->GetPopupType() == 23; };
        hooks.showCoatOfArmsPointer = record("crest pointer");
        hooks.hideCoatOfArmsPointer = record("crest pointer off");
        SocialTutorials::SetHooks(std::move(hooks));
    }

    void TearDown() override
    {
        // These hooks hold a pointer to the fixture, so they are emptied before it is destroyed.
        // The bar hooks return to the copy taken at construction, which also undoes what the
        // derived fixture installs. The tooltips manager is destroyed last, so the base teardown
        // still runs with it in place.
        SocialTutorials::SetHooks({});
        TopBar::SetHooks(_savedBarHooks);
        support::TutorialTest::TearDown();
        TooltipsManager::Destroy();
    }

    std::function<void(KVPopup*)> record(const char* name)
    {
        // The lambda keeps the name as a bare pointer and makes a string of it only when called,
        // so pass a literal or something else that outlives the hooks.
        return [this, name](KVPopup* popup) { _calls.push_back({name, popup}); };
    }
    int count(const std::string& name) const
    {
        int found = 0;
        for (const auto& call : _calls)
            found += call.first == name ? 1 : 0;
        return found;
    }
    KVPopup* lastPopup(const std::string& name) const
    {
        // Searches from the newest call back. The result is null both when the name was never
        // logged and when its last call had no popup, as with "labour office", so use count() to
        // tell whether a call happened.
        for (auto call = _calls.rbegin(); call != _calls.rend(); ++call)
            if (call->first == name)
                return call->second;
        return nullptr;
    }

    VillageScene* enterVillage(std::int32_t id)
    {
        VillageScene* scene = support::createVillageScene(village(id));
        enter(scene);
        return scene;
    }
    static void popupEvent(MRWEventType type, KVPopup* popup)
    {
        sendEvent(new MRWEvent("popup", type, new MRWEventData<KVPopup*>(popup)));
    }
    static void intEvent(MRWEventType type, int value)
    {
        sendEvent(new MRWEvent("value", type, new MRWEventData<int>(value)));
    }
    void play(KVScene* scene, TutorialType type)
    {
        manager()->TryToPlayTutorial(scene, type);
    }
    bool current(TutorialType type) const { return manager()->GetCurrentTutorial() == type; }
    bool played(TutorialType type) const { return manager()->WasTutorialPlayed(type); }
    void markPlayed(TutorialType type)
    {
        // The type's own script is replaced by one that completes at once, and it stays replaced
        // for the rest of the test. Use this for lessons that must already be over, not for the
        // one under test.
        manager()->SetTutorialScript(type, [](TutorialManager&, const TutorialRun&) { return TutorialStart::Completed; });
        manager()->TryToPlayTutorial(nullptr, type);
    }

    // With these defaults the services answer yes; a test switches one off to see a lesson
    // refused. Tab 1 suits lesson 38, while the tests of lesson 39 set 0.
    bool social = true;
    bool leaderboards = true;
    bool authenticated = true;
    std::string royalQuestsUser = "user-7";
    bool newVersionStart = false;
    int tab = 1;
    // Stays -1 until a lesson writes a tab, so a remembered 1 can only come from the hook.
    int rememberedTab = -1;
    std::vector<std::pair<std::string, KVPopup*>> _calls;
    // Copied while the fixture is constructed, hence before any SetUp, including the derived one
    // that changes the bar's hooks.
    TopBarHooks _savedBarHooks = TopBar::GetHooks();
};

TEST_F(SocialTutorialsTest, TheLeaderboardsButtonLessonEndsWhenTheBookIsAboutToOpen)
{
    VillageScene* scene = enterVillage(2);
    play(scene, 37);
    EXPECT_FALSE(current(37)) << "no leaderboards button";
    manager()->PurgeQueue();

    support::sceneState(scene).answers["HasLeaderboardsButton"] = true;
    play(scene, 37);
    ASSERT_TRUE(current(37));
    EXPECT_EQ(support::sceneState(scene).count("TutorialSuggestOpeningLeaderboardsPopup"), 1);

    popupEvent(kMRWEventPopupWillOpen, support::openPopup(scene, 17));
    EXPECT_TRUE(current(37)) << "another popup";
    popupEvent(kMRWEventPopupWillOpen, support::openPopup(scene, 31));
    EXPECT_TRUE(played(37));

    // The wait stays into the next lesson and leaves it alone.
    manager()->SetTutorialScript(61, [](TutorialManager&, const TutorialRun&) { return TutorialStart::Started; });
    play(scene, 61);
    // The same event ended 37 a moment ago. If the leftover wait finished whatever lesson is
    // current, 61 would be gone here.
    popupEvent(kMRWEventPopupWillOpen, support::openPopup(scene, 31));
    EXPECT_TRUE(current(61));
}

TEST_F(SocialTutorialsTest, TheFriendsAlmanacLessonNeedsLeaderboardsAndTheServerAndEndsWithItsDialog)
{
    addDialog(129, {false});
    VillageScene* scene = enterVillage(2);
    KVPopup* book = support::openPopup(scene, 31);
    // Each row breaks one condition and keeps the other two, so a refusal can be traced to that
    // condition alone.
    const struct
    {
        const char* what;
        bool leaderboards;
        bool authenticated;
        int tab;
    } refused[] = {{"no leaderboards", false, true, 1}, {"not authenticated", true, false, 1}, {"royal quests tab", true, true, 0}};
    for (const auto& c : refused)
    {
        SCOPED_TRACE(c.what);
        leaderboards = c.leaderboards;
        authenticated = c.authenticated;
        tab = c.tab;
        play(scene, 38);
        EXPECT_FALSE(current(38));
        // The conditions are checked before the dialog begins: a refused start leaves no banner
        // behind.
        EXPECT_TRUE(support::banners().empty());
        manager()->PurgeQueue();
    }

    leaderboards = authenticated = true;
    // The last refused row left the tab at 0, which would refuse this start as well.
    tab = 1;
    play(scene, 38);
    ASSERT_TRUE(current(38));
    EXPECT_EQ(count("friends almanac"), 0) << "after the dialog";
    // Ending the dialog both places the pointer and finishes the lesson, so the two checks that
    // follow belong to the same step.
    support::hideAllBanners();
    EXPECT_TRUE(played(38));
    EXPECT_EQ(lastPopup("friends almanac"), book);

    popupEvent(kMRWEventPopupWillOpen, support::openPopup(scene, 17));
    EXPECT_EQ(count("leaderboard off"), 0);
    // The pointer outlives the lesson, which is already played. Popup 17 leaves it alone and 18
    // takes it off, and the hook is given the book that carries the pointer, not the popup that
    // opened.
    popupEvent(kMRWEventPopupWillOpen, support::openPopup(scene, 18));
    EXPECT_EQ(lastPopup("leaderboard off"), book);
}

TEST_F(SocialTutorialsTest, TheRoyalQuestLessonStaysCurrentWhenTheBookClosedDuringItsDialog)
{
    addDialog(130, {false});
    VillageScene* scene = enterVillage(2);
    KVPopup* book = support::openPopup(scene, 31);
    tab = 0;
    royalQuestsUser.clear();
    play(scene, 39);
    EXPECT_FALSE(current(39)) << "no royal-quests user";
    manager()->PurgeQueue();

    royalQuestsUser = "user-7";
    play(scene, 39);
    ASSERT_TRUE(current(39));
    // The book goes while the dialog is still up, so the step after the dialog has nothing to
    // point at. It then neither logs a suggestion nor finishes the lesson.
    scene->RemoveOpenedPopup(book);
    support::hideAllBanners();
    EXPECT_TRUE(current(39));
    EXPECT_EQ(count("royal quest"), 0);
}

TEST_F(SocialTutorialsTest, TheRoyalQuestLessonPointsAtTheQuestAndTheChooserTakesThePointerOnce)
{
    addDialog(130, {false});
    VillageScene* scene = enterVillage(2);
    KVPopup* book = support::openPopup(scene, 31);
    tab = 0;
    play(scene, 39);
    support::hideAllBanners();
    EXPECT_TRUE(played(39));
    EXPECT_EQ(lastPopup("royal quest"), book);
    popupEvent(kMRWEventPopupWillOpen, support::openPopup(scene, 33));
    // The first chooser used up the wait; a second removal here would bring the count to 2.
    popupEvent(kMRWEventPopupWillOpen, support::openPopup(scene, 33));
    EXPECT_EQ(count("leaderboard off"), 1);
}

TEST_F(SocialTutorialsTest, TheLeaderboardsButtonIsAskedForFirstByTheBookTheLessonOpensLater)
{
    addDialog(216, {true});
    VillageScene* scene = enterVillage(2);
    support::sceneState(scene).answers["HasLeaderboardsButton"] = true;
    // Since markPlayed also replaces the script of 37, the leaderboards suggestion counted further
    // down can only come from 56.
    markPlayed(55);
    markPlayed(37);

    newVersionStart = true;
    play(scene, 56);
    EXPECT_FALSE(current(56)) << "a new version's start";
    manager()->PurgeQueue();

    newVersionStart = false;
    play(scene, 56);
    ASSERT_TRUE(current(56));
    // The tab is remembered as the dialog ends, when the book is not open yet, so the choice is
    // already there once the player opens it.
    support::hideAllBanners();
    EXPECT_EQ(rememberedTab, 1);
    EXPECT_EQ(support::sceneState(scene).count("TutorialSuggestOpeningLeaderboardsPopup"), 1);
    // This lesson is driven with the opened event, whereas 37 ended on the earlier one sent when a
    // popup is about to open.
    popupEvent(kMRWEventPopupOpened, support::openPopup(scene, 17));
    EXPECT_TRUE(current(56));
    popupEvent(kMRWEventPopupOpened, support::openPopup(scene, 31));
    EXPECT_TRUE(played(56));
}

TEST_F(SocialTutorialsTest, TheChallengesTabLessonForcesTheAlmanacAndEndsAtTheChallengesTab)
{
    // Two dialogs frame the lesson: 3 comes before the pointer on the bottom bar, and 140 after
    // the challenges tab has been reached.
    addDialog(3, {false});
    addDialog(140, {false});
    VillageScene* scene = enterVillage(1);
    play(scene, 42);
    EXPECT_FALSE(current(42)) << "no bottom bar";
    manager()->PurgeQueue();

    support::addBottomBar(scene);
    play(scene, 42);
    ASSERT_TRUE(current(42));
    support::hideAllBanners();
    BottomMenuBar* bar = scene->GetBottomMenuBar();
    EXPECT_TRUE((bar->GetFingerPointer() != nullptr));

    // The opened event below carries no popup, so the almanac has to be among the scene's popups
    // before it is sent for the lesson to find it.
    KVPopup* almanac = support::openPopup(scene, 17);
    sendEvent(new MRWEvent("almanac", kMRWEventAlmanacOpened));
    EXPECT_EQ(lastPopup("challenges tab"), almanac);
    intEvent(kMRWEventAlmanacModeChanged, 1);
    EXPECT_EQ(count("almanac off"), 0) << "the badges tab changes nothing";

    // Mode 2 is the challenges tab. Both pointers go at once, but the lesson is held until its
    // second dialog is over.
    intEvent(kMRWEventAlmanacModeChanged, 2);
    EXPECT_EQ(lastPopup("almanac off"), almanac);
    EXPECT_FALSE((bar->GetFingerPointer() != nullptr));
    EXPECT_TRUE(current(42)) << "until dialog 140 ends";
    support::hideAllBanners();
    EXPECT_EQ(count("labour office"), 1);
    EXPECT_TRUE(played(42));
    // A wait still listening would suggest the tab again and raise the count to 2.
    sendEvent(new MRWEvent("almanac", kMRWEventAlmanacOpened));
    EXPECT_EQ(count("challenges tab"), 1) << "the wait went with the tab";
}

TEST_F(SocialTutorialsTest, TheChallengesTabLessonWaitsWhenTheQueueMovedToAnotherScene)
{
    addDialog(3, {false});
    VillageScene* scene = enterVillage(1);
    support::addBottomBar(scene);
    play(scene, 42);
    ASSERT_TRUE(current(42));
    // The banner queue follows another scene before the dialog is over; the first is kept to be
    // looked at.
    scene->retain();
    // When the dialog ends, the running scene is no longer the one the lesson began in. The old
    // bar therefore gets no pointer, and the lesson stays current instead of moving on.
    makeRunning(support::createVillageScene(village(1)));
    support::hideAllBanners();
    EXPECT_FALSE((scene->GetBottomMenuBar()->GetFingerPointer() != nullptr));
    EXPECT_TRUE(current(42));
    scene->release();
}

TEST_F(SocialTutorialsTest, TheCoatOfArmsLessonActsOnlyInItsRunAndItsVillage)
{
    addDialog(165, {false});
    VillageScene* scene = enterVillage(2);
    KVPopup* almanac = support::openPopup(scene, 17);
    play(scene, 45);
    EXPECT_FALSE(current(45)) << "37 not played";
    manager()->PurgeQueue();
    // Outside its run a crest change ends no other lesson.
    manager()->SetTutorialScript(61, [](TutorialManager&, const TutorialRun&) { return TutorialStart::Started; });
    play(scene, 61);
    sendEvent(new MRWEvent("crest", kMRWEventChangedCoatOfArms));
    EXPECT_TRUE(current(61));
    manager()->FinishTutorial();

    markPlayed(37);
    play(scene, 45);
    ASSERT_TRUE(current(45));
    // With the almanac already open the suggestion comes straight from the start, before any
    // dialog.
    EXPECT_EQ(lastPopup("badges tab"), almanac);

    KVPopup* crest = support::openPopup(scene, 23);
    // Opening the crest popup takes the pointer off the almanac right away, while the pointer on
    // the crest waits for the dialog.
    popupEvent(kMRWEventPopupOpened, crest);
    EXPECT_EQ(lastPopup("almanac off"), almanac);
    EXPECT_EQ(count("crest pointer"), 0) << "after dialog 165";
    support::hideAllBanners();
    EXPECT_EQ(lastPopup("crest pointer"), crest);

    // Closing the popup without a change of crest sends the player back a step: the badges tab is
    // suggested a second time, so the count goes from 1 to 2.
    popupEvent(kMRWEventPopupClosed, crest);
    EXPECT_EQ(count("badges tab"), 2);
    EXPECT_EQ(lastPopup("crest pointer off"), crest);

    sendEvent(new MRWEvent("crest", kMRWEventChangedCoatOfArms));
    EXPECT_TRUE(played(45));
    // The same two events moved the lesson before; a wait left over would make the count 3.
    popupEvent(kMRWEventPopupOpened, crest);
    popupEvent(kMRWEventPopupClosed, crest);
    EXPECT_EQ(count("badges tab"), 2) << "its waits went with it";
}

TEST_F(SocialTutorialsTest, TheCoatOfArmsLessonNeedsVillageTwoAndGoesWithTheScene)
{
    markPlayed(37);
    VillageScene* first = enterVillage(1);
    support::openPopup(first, 17);
    // Lesson 37 is played and the almanac is open, so the village is what refuses the start; the
    // same setup in village 2 succeeds below.
    play(first, 45);
    EXPECT_FALSE(current(45));
    manager()->PurgeQueue();

    VillageScene* scene = enterVillage(2);
    KVPopup* almanac = support::openPopup(scene, 17);
    play(scene, 45);
    ASSERT_TRUE(current(45));
    sendSceneChange();
    // Closing a crest popup would normally suggest the badges tab again. The count stays at 1
    // because the scene change dropped the lesson's waits.
    popupEvent(kMRWEventPopupClosed, support::openPopup(scene, 23));
    EXPECT_EQ(count("badges tab"), 1);
    EXPECT_EQ(lastPopup("badges tab"), almanac);
    EXPECT_TRUE(current(45)) << "replayed at the next entry";
}

// The top bar's influence tooltip, as the running game registers it.
class InfluenceTooltipTest : public SocialTutorialsTest
{
protected:
    void SetUp() override
    {
        // The order matters: the base creates the manager, then the bar's hooks must be in place
        // before PrepareTooltips, which registers through them. Influence is unlocked before the
        // bar is built and refreshed, and tooltip 1 exists only after the last call.
        SocialTutorialsTest::SetUp();
        TopBarHooks bar = TopBar::GetHooks();
        bar.isTooltipRegistered = [](int id) { return TooltipsManager::GetInstance()->HasTooltip(id); };
        bar.registerTooltip = [](const TopBarTooltip& tooltip) {
            TooltipsManager::GetInstance()->AddTooltip(
                tooltip.id, tooltip.header, tooltip.firstLine, tooltip.secondLine,
                engine::Rect(tooltip.x, tooltip.y, tooltip.width, tooltip.height), tooltip.directions);
        };
        bar.unregisterTooltip = [](int id) { TooltipsManager::GetInstance()->RemoveTooltip(id); };
        TopBar::SetHooks(std::move(bar));
        Profile::GetInstance()->InfluenceUnlocked = true;
        _scene = enterVillage(2);
        _bar = support::addTopBar(_scene);
        _bar->RefreshAll(false);
        _bar->PrepareTooltips();
    }

    VillageScene* _scene = nullptr;
    TopBar* _bar = nullptr;
};

TEST_F(InfluenceTooltipTest, OnlyTheInfluenceTooltipEndsIt)
{
    ASSERT_TRUE(TooltipsManager::GetInstance()->HasTooltip(1));
    // The workers' counter, which this bar's mode leaves out.
    TooltipsManager::GetInstance()->AddTooltip(2, nullptr, nullptr, nullptr, engine::Rect(0, 0, 1, 1), {0});
    play(_scene, 46);
    ASSERT_TRUE(current(46));
    EXPECT_TRUE(_bar->HasInfluencePointer());

    // Asserting that the tooltip really appeared matters: had it failed to show, the lesson would
    // stay current and the next check would pass for the wrong reason.
    ASSERT_NE(TooltipsManager::GetInstance()->ShowTooltip(2, engine::Vec2(10, 10)), nullptr);
    EXPECT_TRUE(current(46)) << "the workers' tooltip";
    ASSERT_NE(TooltipsManager::GetInstance()->ShowTooltip(1, engine::Vec2(10, 10)), nullptr);
    EXPECT_TRUE(played(46));
    EXPECT_FALSE(_bar->HasInfluencePointer());
}

TEST_F(InfluenceTooltipTest, PopupsOverTheBarHideThePointerAndOthersEndTheLesson)
{
    play(_scene, 46);
    ASSERT_TRUE(current(46));
    // Returns -1 when the pointer or its hand is missing, which keeps a pointer that is hidden but
    // still there (0) apart from one that was removed.
    auto handOpacity = [this] {
        auto* pointer = dynamic_cast<FingerPointer*>(_scene->getChildByTag(TopBar::kInfluencePointerTag));
        return pointer != nullptr && pointer->getHand() != nullptr ? pointer->getHand()->getOpacity() : -1;
    };
    auto wait = [] {
        // Thirty frames let the fade run out, so the opacity can be compared with exactly 0 or
        // 255.
        for (int frame = 0; frame < 30; ++frame)
            support::stepFrame();
        // The visits' draw commands, which no frame of this test renders.
        engine::Director::getInstance()->getRenderer()->clean();
    };
    KVPopup* levelUp = support::openPopup(_scene, 6);
    popupEvent(kMRWEventPopupWillOpen, levelUp);
    wait();
    EXPECT_EQ(handOpacity(), 0);
    EXPECT_TRUE(current(46)) << "the level-up popup only hides the pointer";
    popupEvent(kMRWEventPopupWillHide, levelUp);
    wait();
    EXPECT_EQ(handOpacity(), 255);

    // Popup 1 is not one of those that merely cover the bar: its opening takes the pointer away
    // and counts as the end of the lesson.
    popupEvent(kMRWEventPopupWillOpen, support::openPopup(_scene, 1));
    EXPECT_FALSE(_bar->HasInfluencePointer());
    EXPECT_TRUE(played(46)) << "the shop";
}

// A popup the lesson's wait would take as the player's choice waits out the lesson's start: open,
// or still to come as the day's reward is on arrival.
TEST_F(InfluenceTooltipTest, APopupOpenOrStillToComeHoldsItBackUntilThePopupsAreDone)
{
    // The top bar's requests, as the game wires them.
    const KVSceneHooks saved = KVScene::GetHooks();
    // Starts from the saved hooks and replaces only two, so the scene otherwise behaves as in the
    // other tests.
    KVSceneHooks wired = saved;
    wired.wasTutorialPlayed = [](int type) { return TutorialManager::GetInstance()->WasTutorialPlayed(type); };
    wired.tryToPlayTutorial = [](KVScene* scene, int type) {
        TutorialManager::GetInstance()->TryToPlayTutorial(scene, type);
    };
    KVScene::SetHooks(wired);

    // Both popups are open at the first attempt, but only 24 holds the lesson back: once it is
    // gone, 46 starts with 6 still open.
    support::openPopup(_scene, 6);
    KVPopup* options = support::openPopup(_scene, 24);
    play(_scene, 46);
    EXPECT_FALSE(current(46)) << "under the options";
    EXPECT_FALSE(_bar->HasInfluencePointer());
    // The popup leaves the scene's list before the event goes out, so the new request made on that
    // event no longer finds it open.
    _scene->RemoveOpenedPopup(options);
    popupEvent(kMRWEventPopupDestroyed, options);
    EXPECT_TRUE(current(46)) << "the top bar asks again as the popup goes; the level-up popup only covers the bar";
    EXPECT_TRUE(_bar->HasInfluencePointer());
    // The teardown shown above does not restore the scene's hooks, so it is done here. The checks
    // in between use EXPECT because a failed ASSERT would return before reaching this line.
    KVScene::SetHooks(saved);
}

TEST_F(InfluenceTooltipTest, TheDaysRewardStillToComeHoldsItBack)
{
    // An open popup 6 does not hold the lesson back by itself, as the test before this one shows,
    // so the refusal below comes from the queued 48.
    support::openPopup(_scene, 6);
    ASSERT_FALSE(_scene->TryToAddPopup(48, nullptr, true));
    ASSERT_TRUE(_scene->IsPopupQueued(48));
    play(_scene, 46);
    EXPECT_FALSE(current(46));
    EXPECT_FALSE(_bar->HasInfluencePointer());
}

TEST_F(InfluenceTooltipTest, LeavingTheVillageCountsItPlayed)
{
    play(_scene, 46);
    ASSERT_TRUE(current(46));
    // Unlike lesson 45, which stays current over a scene change to be replayed, this one is
    // finished by it.
    sendSceneChange();
    EXPECT_TRUE(played(46));
}

TEST_F(InfluenceTooltipTest, NotWithoutTheInfluenceTooltip)
{
    // Undoes the registration made in SetUp. Showing that tooltip is what the lesson waits for, so
    // without it there is no start and no pointer.
    TooltipsManager::GetInstance()->RemoveTooltip(1);
    play(_scene, 46);
    EXPECT_FALSE(current(46));
    EXPECT_FALSE(_bar->HasInfluencePointer());
}

} // namespace
