/*
 * Google Test cases that run a real KingdomScene inside the KingdomStage fixture and check what it
 * does to the profile, the land save, the tutorials, the popups and the map. A case usually
 * prepares the profile or save first, enters the kingdom, then acts through touches, events or
 * direct calls, and reads the result from the scene or from the fixture's records. Profile,
 * Config, the save, the hooks and the tutorial manager are shared between cases, so whatever a
 * case replaces there has to be put back. Cases that loop swap in an empty scene and drain the
 * autorelease pool between passes.
 */
#include "KingdomStage.h"

#include "App/KingdomWiring.h"
#include "App/SceneWiring.h"
#include "Config/CastleEntityDefinition.h"
#include "Config/Config.h"
#include "Config/DialogDefinition.h"
#include "Config/LandSpotDefinition.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/DisplayDialogData.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventListenerFunctional.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/TimeManager.h"
#include "Kingdom/KingdomScene.h"
#include "Kingdom/LandSpot.h"
#include "Kingdom/LandVillage.h"
#include "Kingdom/MainMenuScene.h"
#include "Progress/LandSave.h"
#include "Progress/Profile.h"
#include "Tutorial/TutorialManager.h"
#include "UI/BottomMenuBar.h"
#include "UI/DialogNotification.h"
#include "UI/EntityDescriptionTextField.h"
#include "UI/FingerPointer.h"
#include "UI/KingdomLabel.h"
#include "UI/PNManager.h"
#include "UI/SceneRoutes.h"
#include "UI/TopBar.h"
#include "UI/VillageShopPopupData.h"

#include "base/Scheduler.h"
#include "data/FileUtils.h"
#include "director/Director.h"
#include "events/EventKeyboard.h"
#include "scene/SpriteFrameCache.h"
#include "support/EndMark.h"
#include "support/RunningScene.h"
#include "text/Label.h"
#include "textures/TextureCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>

namespace {

// Plain ints because prepareLand and SetSpotState take the spot state as an int, not as the enum.
constexpr int kOpen = static_cast<int>(LandSpotState::Open);
constexpr int kCurrent = static_cast<int>(LandSpotState::Current);
constexpr int kFinished = static_cast<int>(LandSpotState::Finished);

// Counts the calls of the hook that switches a subclass's own input off.
class CountingKingdom : public KingdomScene
{
public:
    // Construction and init are separate steps, so a scene whose init fails is deleted here and
    // the caller gets null. A good one is autoreleased: the caller doesn't own it and has to run
    // it before the pool is drained.
    static CountingKingdom* create()
    {
        auto* scene = new CountingKingdom();
        if (!scene->init())
        {
            delete scene;
            return nullptr;
        }
        scene->autorelease();
        return scene;
    }
    void OnInteractionDisabled() override { ++disabled; }
    int disabled = 0;
};

class KingdomSceneTest : public KingdomStage
{
protected:
    void TearDown() override
    {
        // The hook is static and outlives a test, and the counter it captures by reference is a
        // local of the test body. Clearing it first also covers a test that an ASSERT ended early,
        // before the base teardown changes the scene.
        Profile::SerializeFailureHook() = nullptr;
        KingdomStage::TearDown();
    }

    // Looks at direct children only and returns the first match, or null when the node carries no
    // pointer. Tests use the null result to see that a suggestion has removed its pointer.
    FingerPointer* pointerOn(engine::Node* parent) const
    {
        for (engine::Node* child : parent->getChildren())
            if (auto* pointer = dynamic_cast<FingerPointer*>(child))
                return pointer;
        return nullptr;
    }

    // Replaces every spot state in the demo land's save with the given pairs of spot id and state,
    // so spots not listed have no entry. Call it before enterKingdom, so that the scene is built
    // on these states.
    void prepareLand(std::initializer_list<std::pair<int, int>> states)
    {
        LandSave* land = demoSave();
        // Loading comes first so that the save's other fields keep their stored values; only the
        // spot states and the travel target are replaced. Serialize then writes the result back,
        // where a later load finds it.
        land->Deserialize();
        land->mmSpotsStates.clear();
        land->miTravellingToSpot = -1;
        for (const auto& state : states)
            land->SetSpotState(state.first, state.second);
        land->Serialize();
    }
};

TEST_F(KingdomSceneTest, EnteringPutsThePlayerOnTheKingdomAndSavesTheProfile)
{
    // The two passes cover both outcomes for the challenge event: with no active caravan (-1) it
    // carries -1, and with caravan 2 it carries 1.
    for (int caravan : {-1, 2})
    {
        SCOPED_TRACE(caravan);
        Profile* profile = Profile::GetInstance();
        // Each field starts with a value other than the one expected below, so the checks can pass
        // only if entering the scene changed it.
        profile->PlayerOnCaravan = true;
        profile->PlayerOnKingdom = false;
        profile->CurrentBoard = 3;
        profile->CurrentLand = -1;
        profile->InAppsUnlocked = false;
        profile->SharingUnlocked = false;
        profile->ActiveCaravan = caravan;
        int saves = 0;
        // Serves here as a counter of save attempts. It returns false each time and holds a
        // reference to this pass's local, which is why it is cleared again before the pass ends.
        Profile::SerializeFailureHook() = [&saves] {
            ++saves;
            return false;
        };
        // Emptied right before entering, so that front() below is the first logged event of the
        // entry and not one left from the pass before.
        _events.clear();
        ASSERT_NE(enterKingdom(), nullptr);
        EXPECT_FALSE(profile->PlayerOnCaravan);
        EXPECT_TRUE(profile->PlayerOnKingdom);
        EXPECT_EQ(profile->CurrentBoard, -1);
        EXPECT_EQ(profile->CurrentLand, 1);
        EXPECT_TRUE(profile->InAppsUnlocked);
        EXPECT_TRUE(profile->SharingUnlocked);
        EXPECT_GE(saves, 1);
        ASSERT_GE(eventCount(kMRWEventActivateGivenChallengeManager), 1);
        EXPECT_EQ(_events.front().first, kMRWEventActivateGivenChallengeManager);
        // The event log turns an int payload into a vector of one element, so the expected record
        // is {-1} or {1}.
        EXPECT_EQ(_events.front().second, std::vector<int>{caravan == -1 ? -1 : 1});
        EXPECT_TRUE(_scene->HasLandLayer());
        EXPECT_NE(_scene->GetTopBar(), nullptr);
        EXPECT_NE(_scene->GetBottomMenuBar(), nullptr);
        EXPECT_EQ(_scene->GetSceneMusicId(), 1);
        EXPECT_EQ(_scene->GetActiveVillageDesc(), "Kingdom");
        EXPECT_EQ(_scene->GetVillageDefinition(), nullptr);
        Profile::SerializeFailureHook() = nullptr;
        // An empty scene takes the kingdom's place and the pool is drained, so the next pass
        // enters without the former kingdom still running.
        support::runScene(engine::Scene::create());
        support::drainAutoreleasePool();
    }
}

TEST_F(KingdomSceneTest, TheExperienceBonusEndsInTheSceneAndOtherTimersPassOn)
{
    ASSERT_NE(enterKingdom(), nullptr);
    TimeManager* time = TimeManager::GetInstance();
    // The tags share the upper 32 bits, which hold 1, and differ in the lower half alone:
    // 4294967304 for the bonus and 4294967300 for the other. The scene must therefore tell them
    // apart by the low part.
    const std::uint64_t bonus = (std::uint64_t{1} << 32) | 8;
    const std::uint64_t other = (std::uint64_t{1} << 32) | 4;
    time->AddEventIn(10, bonus, false);
    time->AddEventIn(10, other, false);
    TimeManager::TimeEvent event;
    event.tag = bonus;
    // The handler is called directly instead of waiting for the timers. True means that the scene
    // dealt with the event and removed it from the time manager; false leaves the timer in place.
    EXPECT_TRUE(_scene->OnTimeEvent(event));
    EXPECT_FALSE(time->HasEvent(bonus));
    event.tag = other;
    EXPECT_FALSE(_scene->OnTimeEvent(event));
    EXPECT_TRUE(time->HasEvent(other));
}

TEST_F(KingdomSceneTest, AfterArrivalTheTutorialsComeInOrder)
{
    struct Case
    {
        const char* what;
        bool allVillagesDone;
        bool played58;
        std::vector<int> expected; // each case's manager reads what the one before saved
    };
    const Case cases[] = {
        {"villages in play", false, false, {15, 35}},
        {"every village done", true, false, {58}},
        {"58 played before", true, true, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Profile* profile = Profile::GetInstance();
        // With village 1 as the single entry, its status alone decides whether every village is
        // done: 3 counts as finished, 1 as still in play.
        profile->Villages.clear();
        profile->SetVillageStatus(1, c.allVillagesDone ? 3 : 1);
        // A new manager is made for each case, so the recording scripts have to be set again
        // before the scene can ask for a tutorial.
        TutorialManager::Destroy();
        TutorialManager::Create();
        for (int type : {15, 35, 58})
        {
            TutorialManager::GetInstance()->SetTutorialScript(type, [this](TutorialManager&, const TutorialRun& run) {
                _tutorials.push_back(run.type);
                return TutorialStart::Completed;
            });
        }
        if (c.played58)
        {
            // Plays 58 ahead of the entry so that the scene finds it already played. The record
            // this leaves is cleared below, before the entry that is being checked.
            TutorialManager::GetInstance()->ResumeTutorials(nullptr);
            TutorialManager::GetInstance()->playTutorial(nullptr, 58);
        }
        _tutorials.clear();
        ASSERT_NE(enterKingdom(), nullptr);
        EXPECT_TRUE(TutorialManager::GetInstance()->IsStarted()) << "resumed";
        // Comparing whole vectors checks the order as well as the set: 35 before 15, or an extra
        // 58, would fail the first case.
        EXPECT_EQ(_tutorials, c.expected);
        support::runScene(engine::Scene::create());
        support::drainAutoreleasePool();
    }
}

TEST_F(KingdomSceneTest, TheContentGateDialogOpensTheHighestOpenSpotsBubble)
{
    // The definition belongs to the shared Config, so the original piece list is kept and put back
    // after the entry. Asking for piece 1 while puzzle 1 is erased from the profile makes spot 3
    // the gated one.
    LandSpotDefinition* spot = Config::GetInstance()->GetLandSpotDefinition(3);
    const std::vector<int> pieces = spot->mvIds;
    spot->mvIds = {1};
    Profile::GetInstance()->UnlockedPuzzles.erase(1);
    Profile::GetInstance()->SetVillageStatus(3, 1);
    // Spots 2 and 3 are both open, so the case shows that the bubble goes to the higher id and not
    // to the first open spot found.
    prepareLand({{1, kFinished}, {2, kOpen}, {3, kOpen}});
    std::function<void()> finish;
    MRWEventListenerFunctional* reader = runOnEvent(kMRWEventDisplayingDialogNotification, [&finish](const MRWEvent& event) {
        if (const auto* data = dynamic_cast<const DisplayDialogData*>(event.GetData()))
        {
            EXPECT_EQ(data->miOwner, -1);
            EXPECT_FALSE(data->mOnNothingShown);
            // Copies the dialog's end callback out of the event, so that the test can run it
            // later, at a moment of its choosing.
            finish = data->mOnFinished;
        }
        return true;
    });
    (void)reader;
    ASSERT_NE(enterKingdom(), nullptr);
    spot->mvIds = pieces;
    ASSERT_TRUE(finish);
    EXPECT_FALSE(layer()->isSpoilerBubbleVisible());
    // Stands in for the player closing the dialog. The bubble is checked as hidden just before, so
    // it is this callback that opens it.
    finish();
    EXPECT_TRUE(_scene->IsVillageSpoilerBubbleVisible());
    EXPECT_EQ(layer()->miSpoilerSpotId, 3);
}

TEST_F(KingdomSceneTest, TheShopAsksForItsTutorialAndTwoBannerTypesAreRefused)
{
    ASSERT_NE(enterKingdom(), nullptr);
    _tutorials.clear();
    // The popup is handed straight to OnPopupShown and isn't added to the scene, so the test keeps
    // ownership and deletes it. Type 1 asks for tutorial 62; type 39 must leave the count at 1.
    auto* shop = new KingdomStagePopup(_scene, 1);
    _scene->OnPopupShown(shop);
    EXPECT_EQ(tutorialCount(62), 1);
    auto* other = new KingdomStagePopup(_scene, 39);
    _scene->OnPopupShown(other);
    EXPECT_EQ(tutorialCount(62), 1);
    delete shop;
    delete other;
    // The refused types 1005 and 1006 are tested with their neighbours 1004 and 1007, so a range
    // check that is off by one at either end would fail.
    for (int type : {1000, 1004, 1005, 1006, 1007})
        EXPECT_EQ(_scene->CanShowNotificationType(type), type != 1005 && type != 1006) << type;
}

TEST_F(KingdomSceneTest, SwitchingInputOffCancelsTheTouchInProgress)
{
    // The counting subclass is needed here, so enterKingdom can't be used. The scene is stored in
    // _scene by hand because layer() and the touch helpers find the map through it.
    CountingKingdom* scene = CountingKingdom::create();
    ASSERT_NE(scene, nullptr);
    _scene = scene;
    support::runScene(scene);
    LandLayer* map = layer();
    // Pressing on village 1 without lifting starts the long press, which gives the switch below
    // something to cancel.
    touchBegin(world(map->mVillages.at(1)->getPosition()));
    ASSERT_NE(map->mpLongPressAction, nullptr);
    scene->SetInteractive(true);
    EXPECT_EQ(scene->disabled, 0) << "an unchanged value does nothing";
    // The change from on to off must call the hook once, stop touches on the map and forget both
    // the long press and the touched object. Repeating the same value must not call the hook
    // again.
    scene->SetInteractive(false);
    EXPECT_EQ(scene->disabled, 1);
    EXPECT_FALSE(scene->IsInteractive());
    EXPECT_FALSE(map->mbTouchEnabled);
    EXPECT_EQ(map->mpLongPressAction, nullptr);
    EXPECT_EQ(map->mpTouchedObject, nullptr);
    scene->SetInteractive(false);
    EXPECT_EQ(scene->disabled, 1);
    scene->SetInteractive(true);
    EXPECT_TRUE(map->mbTouchEnabled);
}

// Follows one scene change from an open popup to the new running scene. The log counts show how
// the saves were grouped, and the built counter shows how often a factory ran.
TEST_F(KingdomSceneTest, ChangingTheSceneHappensOnceAndSavesInOneTransaction)
{
    ASSERT_NE(enterKingdom(), nullptr);
    ASSERT_TRUE(_scene->TryToAddPopup(39, nullptr, false));
    runFor(0.5f);
    KVPopup* rating = _scene->GetPopupOfType(39);
    ASSERT_NE(rating, nullptr);
    // Keeps the popup alive after the scene has closed and dropped it, so that its visibility can
    // still be read. The matching release follows that check.
    rating->retain();
    _scene->SetNotificationsAllowed(true);
    // Earlier steps may have logged the same line, so the later check uses the difference from
    // this count.
    const int saves = logCount("finishSaveTransaction received");
    int built = 0;
    engine::Scene* next = engine::Scene::create();
    _scene->ChangeScene(nullptr);
    EXPECT_FALSE(_scene->IsChangingScene()) << "an empty factory is ignored";
    _scene->ChangeScene([&built, next] {
        ++built;
        return next;
    });
    EXPECT_EQ(built, 1);
    EXPECT_FALSE(_scene->AreNotificationsAllowed());
    EXPECT_FALSE(_scene->IsInteractive());
    EXPECT_FALSE(layer()->mbTouchEnabled);
    EXPECT_TRUE(layer()->mbLeavingScene);
    // One transaction ends during the change, and the second log line shows that it gathered two
    // save calls instead of writing twice.
    EXPECT_EQ(logCount("finishSaveTransaction received") - saves, 1);
    EXPECT_EQ(logCount("received 2 save calls"), 1);
    runFor(0.3f);
    EXPECT_FALSE(rating->isVisible()) << "popups closed";
    rating->release();
    // Turning touches back on has to fail once the map is leaving, or a tap during the change
    // could still act on it.
    layer()->SetTouchEnabled(true);
    EXPECT_FALSE(layer()->mbTouchEnabled) << "leaving is for good";

    // A second request and the back key change nothing.
    _scene->ChangeScene([&built] {
        ++built;
        return engine::Scene::create();
    });
    _scene->OnKeyReleased(engine::EventKeyboard::KeyCode::KEY_BACK, nullptr);
    EXPECT_EQ(built, 1);
    // The change is asked for at once, but the director needs some frames before the new scene is
    // the running one.
    mainLoop(3);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), next);
    // The kingdom has been replaced and may already be destroyed, so the fixture must not reach it
    // through this pointer.
    _scene = nullptr;
}

TEST_F(KingdomSceneTest, TheBackButtonLeavesForTheMainMenuThroughTheWiring)
{
    // The hooks are static, so copies are taken before Connect overwrites them and are put back at
    // the end. Otherwise later tests would run with this wiring.
    const TopBarHooks bar = TopBar::GetHooks();
    const DialogNotificationHooks dialogs = DialogNotification::GetHooks();
    const BottomMenuBarHooks bottom = BottomMenuBar::GetHooks();
    KingdomWiring::Connect();
    ASSERT_NE(enterKingdom(), nullptr);

    // The bottom bar reads the land and the player through the same wiring.
    const BottomMenuBarHooks& wired = BottomMenuBar::GetHooks();
    // Checks that all three hooks are set before the first one is called, so missing wiring fails
    // the test here instead of in the call.
    ASSERT_TRUE(wired.isOnKingdomMap && wired.castleShopAvailable && wired.inAppsUnlocked);
    EXPECT_TRUE(wired.isOnKingdomMap());
    EXPECT_TRUE(wired.inAppsUnlocked());
    // The shop hook must follow the flag in the land's save, so changing the save alone is enough
    // to turn its answer to false.
    demoSave()->mbCastleButtonEnabled = false;
    EXPECT_FALSE(wired.castleShopAvailable(layer()->mpLandDefinition));

    _scene->OnKeyReleased(engine::EventKeyboard::KeyCode::KEY_BACK, nullptr);
    EXPECT_TRUE(_scene->IsChangingScene());
    EXPECT_TRUE(layer()->mbLeavingScene);
    TopBar::SetHooks(bar);
    DialogNotification::SetHooks(dialogs);
    BottomMenuBar::SetHooks(bottom);
}

// ---- Tutorial hooks ----

TEST_F(KingdomSceneTest, TheSpotSuggestionCompletesOnATapThatStartsAndEndsOnTheSpot)
{
    prepareLand({{1, kCurrent}, {2, kOpen}});
    struct Case
    {
        const char* what;
        bool startsOn;
        bool endsOn;
        bool completes;
    };
    // A tap counts only if both its ends lie on the spot. The fourth combination, off and off,
    // isn't covered.
    const Case cases[] = {
        {"on and on", true, true, true},
        {"on, then off", true, false, false},
        {"off, then on", false, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_NE(enterKingdom(), nullptr);
        LandSpot* spot = layer()->mSpots.at(2);
        // Only the spot under the finger: the map's own reaction is not this test's.
        layer()->SetTouchEnabled(false);
        int done = 0;
        _scene->TutorialSuggestClickingOnSpot(2, [&done] { ++done; });
        ASSERT_NE(KingdomScene::GetSpotSuggestionListener(), nullptr);
        // The pointer hangs on the map root in the same coordinates as the spot, which is why the
        // two positions can be compared without conversion.
        FingerPointer* pointer = pointerOn(layer()->mpMapRoot);
        ASSERT_NE(pointer, nullptr);
        EXPECT_EQ(pointer->getPosition(), spot->getPosition());
        const engine::Vec2 on = worldOf(spot);
        // A point 200 units to the right of the spot, taken as outside its touch area.
        const engine::Vec2 off = on + engine::Vec2(200, 0);
        touchBegin(c.startsOn ? on : off);
        touchEnd(c.endsOn ? on : off);
        EXPECT_EQ(done, c.completes ? 1 : 0);
        // The listener and the pointer go together with completion. In the two cases that miss,
        // both must still be there for another try.
        EXPECT_EQ(KingdomScene::GetSpotSuggestionListener() == nullptr, c.completes);
        EXPECT_EQ(pointerOn(layer()->mpMapRoot) == nullptr, c.completes);
        // The scene change ends an open suggestion once, and a finished one not again.
        support::runScene(engine::Scene::create());
        EXPECT_EQ(done, 1);
        EXPECT_EQ(KingdomScene::GetSpotSuggestionListener(), nullptr);
        // The listener is already gone, so a further scene changing event must not call the
        // function a second time.
        sendEvent(new MRWEvent("scene changing", kMRWEventSceneChangingEvent));
        EXPECT_EQ(done, 1);
        support::drainAutoreleasePool();
    }
}

// A suggestion still waiting for the banners when the map is left keeps no hold on it: the map
// goes with its replacement, and the banners' end then touches nothing of it.
TEST_F(KingdomSceneTest, ASpotSuggestionWaitingForTheBannersKeepsNoHoldOnTheMapLeftBehind)
{
    prepareLand({{1, kCurrent}, {2, kOpen}});
    PNManager::Create();
    ASSERT_NE(enterKingdom(), nullptr);
    PNManager::GetInstance()->ChangeScene(_scene);
    // An empty node with the notification tag makes the scene look as if a banner were showing, so
    // the suggestion has to wait instead of starting.
    _scene->addChild(engine::Node::create(), 100, PNManager::GetNotificationNodeTag());
    // Compared again after the request: an unchanged count shows that the waiting suggestion
    // didn't retain the scene, which would keep the map alive after it is left.
    const auto references = _scene->getReferenceCount();
    int done = 0;
    _scene->TutorialSuggestClickingOnSpot(2, [&done] { ++done; });
    EXPECT_EQ(KingdomScene::GetSpotSuggestionListener(), nullptr) << "it waits for the banner";
    EXPECT_EQ(_scene->getReferenceCount(), references);
    // The shared flag stays readable after the scene has been destroyed, whereas the scene pointer
    // does not. That is why _scene is cleared before the replacement.
    const std::shared_ptr<bool> gone = testsupport::EndMark::Attach(_scene);
    _scene = nullptr;
    support::runScene(engine::Scene::create());
    support::drainAutoreleasePool();
    EXPECT_TRUE(*gone) << "the map outlived the scene that replaced it";
    // This is the event the suggestion was waiting for, sent when its map no longer exists. No
    // listener may appear, and the function isn't called.
    sendEvent(new MRWEvent("banner hidden", kMRWEventNotificationHidden));
    EXPECT_EQ(KingdomScene::GetSpotSuggestionListener(), nullptr);
    EXPECT_EQ(done, 0);
    PNManager::Destroy();
}

TEST_F(KingdomSceneTest, ASpotSuggestionForAnUnknownSpotCompletesAtOnce)
{
    ASSERT_NE(enterKingdom(), nullptr);
    int done = 0;
    // No spot has id 77, so there is nothing to tap. The function runs during the call, which lets
    // a tutorial waiting for it go on, and no listener is left behind.
    _scene->TutorialSuggestClickingOnSpot(77, [&done] { ++done; });
    EXPECT_EQ(done, 1);
    EXPECT_EQ(logCount("KingdomScene::TutorialSuggestClickingOnSpot no spot with id 77 found"), 1);
    EXPECT_EQ(KingdomScene::GetSpotSuggestionListener(), nullptr);
}

TEST_F(KingdomSceneTest, ASecondSpotSuggestionStopsTheProgram)
{
    ASSERT_NE(enterKingdom(), nullptr);
    // Google Test runs the block in a child process, so neither the first suggestion nor the abort
    // reaches this one. The text must match the assertion's output: a single static listener
    // serves all suggestions, and it has to be free before a new one starts.
    EXPECT_DEATH(
        {
            _scene->TutorialSuggestClickingOnSpot(2, [] {});
            _scene->TutorialSuggestClickingOnSpot(3, [] {});
        },
        "sTouchListener == nullptr");
}

TEST_F(KingdomSceneTest, TheCastleSuggestionEndsOnTheRatingPopupOrQuietlyOnLeaving)
{
    // The same steps run twice. In one pass the rating popup, type 39, completes the suggestion;
    // in the other a scene changing event ends it first, and the same popup then has no effect.
    for (bool leave : {false, true})
    {
        SCOPED_TRACE(leave ? "leaving" : "rating popup");
        ASSERT_NE(enterKingdom(), nullptr);
        BottomMenuBar* bottom = _scene->GetBottomMenuBar();
        ASSERT_NE(bottom, nullptr);
        int done = 0;
        _scene->TutorialSuggestBuyingCastle(1, [&done] { ++done; });
        EXPECT_EQ(bottom->GetSuggestedEntityId(), 1);
        // The end of build mode takes the finger away but doesn't complete the suggestion, as done
        // is still 0 afterwards.
        sendEvent(new MRWEvent("build mode ended", kMRWEventBuildModeEnded));
        EXPECT_EQ(bottom->GetFingerPointer(), nullptr);
        // Only the opened event is sent for this popup. The scene doesn't add it, so the test
        // deletes it itself.
        auto* offer = new KingdomStagePopup(_scene, 20);
        sendEvent(new MRWEvent("opened", kMRWEventPopupOpened, new MRWEventData<KVPopup*>(offer)));
        delete offer;
        EXPECT_EQ(done, 0) << "another popup type is ignored";
        if (leave)
        {
            sendEvent(new MRWEvent("scene changing", kMRWEventSceneChangingEvent));
            ASSERT_TRUE(_scene->TryToAddPopup(39, nullptr, false));
            runFor(0.5f);
            EXPECT_EQ(done, 0);
        }
        else
        {
            ASSERT_TRUE(_scene->TryToAddPopup(39, nullptr, false));
            runFor(0.5f);
            EXPECT_EQ(done, 1);
        }
        support::runScene(engine::Scene::create());
        support::drainAutoreleasePool();
        // Read once more after the real scene change, which must neither complete the abandoned
        // suggestion nor complete the finished one twice.
        EXPECT_EQ(done, leave ? 0 : 1);
    }
}

TEST_F(KingdomSceneTest, TheKingdomNameSuggestionFollowsThePopupsAndEndsOnTheRename)
{
    ASSERT_NE(enterKingdom(), nullptr);
    KingdomLabel* label = layer()->mpKingdomLabel;
    ASSERT_NE(label, nullptr);
    int done = 0;
    _scene->TutorialSuggestChangingKingdomName([&done] { ++done; });
    FingerPointer* pointer = pointerOn(label);
    ASSERT_NE(pointer, nullptr);
    // The highest possible order draws the pointer above the label's other children.
    EXPECT_EQ(pointer->getLocalZOrder(), std::numeric_limits<int>::max());
    // The pointer fades in, so its full opacity of 255 can be checked only after some time has
    // run.
    runFor(0.4f);
    EXPECT_EQ(pointer->getOpacity(), 255);

    ASSERT_TRUE(_scene->TryToAddPopup(39, nullptr, false));
    runFor(0.5f);
    EXPECT_LT(pointer->getOpacity(), 255) << "faded out under the popup";
    // Renamed under the popup: it completes all the same.
    sendEvent(new MRWEvent("kingdom renamed", kMRWEventKingdomNameChanged));
    EXPECT_EQ(done, 1);
    EXPECT_EQ(pointerOn(label), nullptr);
    // A second rename finds no suggestion left, so the function stays at one call.
    sendEvent(new MRWEvent("kingdom renamed", kMRWEventKingdomNameChanged));
    EXPECT_EQ(done, 1);
}

TEST_F(KingdomSceneTest, TheKingdomNameSuggestionLeavesQuietlyAndTakesAnEmptyDone)
{
    ASSERT_NE(enterKingdom(), nullptr);
    int done = 0;
    _scene->TutorialSuggestChangingKingdomName([&done] { ++done; });
    // Leaving drops the suggestion without calling its function, so the rename sent next must not
    // count either.
    sendEvent(new MRWEvent("scene changing", kMRWEventSceneChangingEvent));
    sendEvent(new MRWEvent("kingdom renamed", kMRWEventKingdomNameChanged));
    EXPECT_EQ(done, 0);

    // Without a function the rename only removes its pointer.
    const auto pointers = [this] {
        // Pointers are counted, not just looked for, because the first suggestion's pointer may
        // still be on the label. The checks below rely on the change from that count alone.
        const auto& children = layer()->mpKingdomLabel->getChildren();
        return std::count_if(children.begin(), children.end(),
                             [](engine::Node* child) { return dynamic_cast<FingerPointer*>(child) != nullptr; });
    };
    const auto before = pointers();
    _scene->TutorialSuggestChangingKingdomName(nullptr);
    EXPECT_EQ(pointers(), before + 1);
    sendEvent(new MRWEvent("kingdom renamed", kMRWEventKingdomNameChanged));
    EXPECT_EQ(pointers(), before);
}

TEST_F(KingdomSceneTest, TheCastleButtonAndTheCaravanStepReachTheMap)
{
    ASSERT_NE(enterKingdom(), nullptr);
    demoSave()->mbCastleButtonEnabled = false;
    _scene->EnableCastlePurchase();
    EXPECT_TRUE(demoSave()->mbCastleButtonEnabled);
    int done = 0;
    // Drops the events of the entry, so that the counts below cover the arrival alone.
    _events.clear();
    // The function runs before the call returns, so the test needs no frames between the call and
    // its checks.
    _scene->RunCaravanArrival(2, [&done] { ++done; });
    EXPECT_EQ(done, 1);
    // The obstacle's arrival: its dialog, the caravan challenges made active, its tier started.
    EXPECT_EQ(Profile::GetInstance()->ActiveCaravan, 2);
    EXPECT_EQ(eventCount(kMRWEventDisplayingDialogNotification), 1);
    EXPECT_EQ(eventCount(kMRWEventActivateGivenChallengeManager), 1);
    EXPECT_EQ(eventCount(kMRWEventActivateCaravanTier), 1);
    EXPECT_FALSE(_scene->HasCastle());
    EXPECT_FALSE(_scene->IsVillageSpoilerBubbleVisible());
}

TEST_F(KingdomSceneTest, TheCastleLessonReachesTheMapThroughTheStartUpsHooks)
{
    // A copy of the hooks, restored at the end, while the reference taken below sees the hooks
    // that Connect installed. The lesson's calls then go through those hooks with the scene as an
    // argument, not to the scene directly.
    const TutorialManagerHooks saved = TutorialManager::GetHooks();
    SceneWiring::Connect();
    const TutorialManagerHooks& lessons = TutorialManager::GetHooks();
    ASSERT_NE(enterKingdom(), nullptr);
    EXPECT_FALSE(lessons.hasCastle(_scene));
    demoSave()->mbCastleButtonEnabled = false;
    lessons.enableCastlePurchase(_scene);
    EXPECT_TRUE(demoSave()->mbCastleButtonEnabled);
    int done = 0;
    lessons.runCaravanArrival(_scene, 2, [&done] { ++done; });
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Profile::GetInstance()->ActiveCaravan, 2);
    TutorialManager::SetHooks(saved);
}

} // namespace

// Builds the same castle description twice, without and with a running kingdom. The tax lines
// depend on the map's current interval, so without a map just the text is expected.
TEST_F(KingdomSceneTest, ACastleThatShortensTheTaxTimerTellsTheNewOneOnlyOnTheKingdom)
{
    CastleEntityDefinition castle;
    castle.msNameKey = "castle_1";
    // A negative duration shortens the interval, here by one hour in seconds.
    castle.miDuration = -3600;
    const auto lines = [&castle]() {
        std::vector<std::string> texts;
        // A new field is built on each call, so the texts reflect whether a kingdom is running at
        // that moment. Children that aren't labels are skipped.
        EntityDescriptionTextField* field = EntityDescriptionTextField::create(&castle, engine::Size(300, 200), false);
        for (engine::Node* child : field->CreateTextNode()->getChildren())
            if (auto* label = dynamic_cast<engine::Label*>(child))
                texts.push_back(label->getString());
        return texts;
    };
    EXPECT_EQ(lines().size(), 1u) << "no kingdom running: the text alone";

    KingdomScene* scene = enterKingdom();
    ASSERT_NE(scene, nullptr);
    // Gives 19200 seconds, or 5 hours 20 minutes. Less the castle's 3600 that leaves 15600, or 4
    // hours 20 minutes, shown as "04 hours" with the minutes dropped.
    layer()->miCastleTaxInterval = 5 * 3600 + 1200;
    const std::vector<std::string> shown = lines();
    // An ASSERT, because the next lines index elements 1 and 2 and a shorter list would be read
    // out of bounds.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[1], "Taxes every");
    EXPECT_EQ(shown[2], "04 hours");
}

// The spot lesson with the table's script on the real map: asked for when a village's spoiler
// shows, it points at spot 1 once dialog 248 has hidden, and counts as played only then, so that
// a queued lesson does not start over the dialog.
TEST_F(KingdomSceneTest, TheSpotLessonFinishesAfterItsDialogAndItsPointer)
{
    prepareLand({{1, kCurrent}, {2, kOpen}});
    PNManager::Create();
    ASSERT_NE(enterKingdom(), nullptr);
    PNManager::GetInstance()->ChangeScene(_scene);
    // The lesson's dialog arrives as a banner, so notifications have to be allowed before the
    // lesson is asked for.
    _scene->SetNotificationsAllowed(true);
    TutorialManager* lessons = TutorialManager::GetInstance();
    lessons->ResumeTutorials(_scene);
    ASSERT_TRUE(lessons->IsStarted());
    ASSERT_FALSE(Profile::GetInstance()->IsPuzzleUnlocked(159));

    sendEvent(new MRWEvent("VillageSpoilerShown", kMRWEventVillageSpoilerShown));
    EXPECT_EQ(lessons->GetCurrentTutorial(), 65);
    EXPECT_FALSE(lessons->WasTutorialPlayed(65)) << "not while its dialog shows";
    // Ten frames give the banner time to become the current notification. The lesson must still
    // count as unplayed after them.
    mainLoop(10);
    EXPECT_FALSE(lessons->WasTutorialPlayed(65)) << "not while its dialog shows";
    Notification* banner = PNManager::GetInstance()->GetCurrentNotification();
    auto* dialog = dynamic_cast<DialogNotification*>(banner);
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->GetDialogDefinition(), nullptr);
    EXPECT_EQ(dialog->GetDialogDefinition()->miId, 248);

    // Called by hand in place of the hide animation's end. That completes the lesson even though
    // the pointer it leaves on the map hasn't been tapped yet.
    banner->OnHideFinished();
    EXPECT_TRUE(lessons->WasTutorialPlayed(65));
    EXPECT_EQ(lessons->GetCurrentTutorial(), -1);
    EXPECT_NE(KingdomScene::GetSpotSuggestionListener(), nullptr) << "the pointer waits on spot 1";
    support::runScene(engine::Scene::create());
    support::drainAutoreleasePool();
    // Cleared because the kingdom has been replaced and the pool drained, so the pointer may no
    // longer be valid.
    _scene = nullptr;
    PNManager::Destroy();
}

// The kingdom's own lessons with the table's scripts on the real map, each in the land state
// that its start asks for: the next spot's once spot 1 is ready, the renaming once spot 2 is, the
// first castle's while none stands, the end of the game's once every village is finished, the
// castle's needs over the castle shop while the ordered castle's needs are not met.
TEST_F(KingdomSceneTest, TheKingdomLessonsStartOnTheRealMap)
{
    struct Case
    {
        TutorialType type;
        // The pairs live as long as the array below, because each list is written in place in its
        // initializer. A list filled from a temporary elsewhere would not keep its pairs alive.
        std::initializer_list<std::pair<int, int>> land;
        int villagesStatus; // every village's status in the profile, or -1 as it is
        bool castleShop = false;
    };
    // Types 15 and 16 use the same land, so that state has to allow both lessons. Type 58 is the
    // one case that changes the villages, setting each to 3.
    const Case cases[] = {{15, {{1, 7}, {2, kOpen}}, -1}, {35, {{1, kFinished}, {2, 7}}, -1},
                          {16, {{1, 7}, {2, kOpen}}, -1}, {58, {{1, kFinished}, {2, kFinished}}, 3},
                          {62, {{1, kFinished}, {2, kOpen}}, -1, true}};
    Profile* profile = Profile::GetInstance();
    // A copy from before the first pass. Each pass starts from it and the last line restores it,
    // so the statuses set for type 58 don't reach the next case or another test.
    const auto villages = profile->Villages;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        profile->Villages = villages;
        if (c.villagesStatus != -1)
            for (auto& village : profile->Villages)
                village.second = c.villagesStatus;
        // Has to come before the entry, so that the map is built on the land state this case asks
        // for.
        prepareLand(c.land);
        PNManager::Create();
        ASSERT_NE(enterKingdom(), nullptr);
        PNManager::GetInstance()->ChangeScene(_scene);
        // Afresh: the stage's stand-ins played the entry's lessons.
        TutorialManager::Destroy();
        // The order matters: the entry is replaced once the old manager is gone and before the new
        // one is made, as a new manager reads what the former one saved.
        CloudSaveManager::GetInstance()->writeSave(TutorialManager::kSaveEntryName, "", -1);
        TutorialManager::Create();
        TutorialManager* lessons = TutorialManager::GetInstance();
        lessons->ResumeTutorials(_scene);
        if (c.castleShop)
        {
            // The first castle that needs more than coins is ordered.
            for (int id = 1; id <= 10 && profile->mpNextKingdomBuilding == nullptr; ++id)
                if (CastleEntityDefinition* castle = Config::GetInstance()->GetCastleEntityDefinition(id);
                    castle != nullptr && !castle->mmRequirements.empty())
                    profile->mpNextKingdomBuilding = castle;
            // Fails if no castle with ids 1 to 10 has requirements, since the lesson would then
            // have nothing to talk about.
            ASSERT_NE(profile->mpNextKingdomBuilding, nullptr);
            // The stage's creator for type 1 takes the payload over and keeps it until teardown,
            // so it isn't deleted here.
            ASSERT_TRUE(_scene->TryToAddPopup(1, new VillageShopPopupData(4, -1), false));
        }
        EXPECT_TRUE(lessons->playTutorial(_scene, c.type));
        EXPECT_EQ(lessons->GetCurrentTutorial(), c.type);
        // Must be null again before the next pass and for later tests. The search above runs only
        // while it is null, so a leftover castle would be used unnoticed.
        profile->mpNextKingdomBuilding = nullptr;
        support::runScene(engine::Scene::create());
        support::drainAutoreleasePool();
        _scene = nullptr;
        PNManager::Destroy();
    }
    profile->Villages = villages;
}

// The map shows no village's own sheet: leaving a village for it lets the picture go once the
// village's scene is gone (two villages' sheets were kept on the map). It draws buildings.
TEST_F(KingdomSceneTest, TheMapLetsTheVillagesOwnSheetsGoAndKeepsTheBuildings)
{
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    engine::TextureCache* textures = engine::Director::getInstance()->getTextureCache();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::vector<std::string> sheets{"Atlases/buildings.plist", "Atlases/village_02.plist"};
    // Loads both sheets up front, so that the test starts with both pictures in the texture cache
    // and can tell which one the map lets go.
    for (const std::string& sheet : sheets)
        frames->addSpriteFramesWithFile(sheet);
    const auto cached = [&](const std::string& sheet) {
        // Cuts the six characters of ".plist", so "Atlases/village_02.plist" becomes
        // "Atlases/village_02.png". The cache is keyed by full path, hence the lookup through
        // FileUtils.
        const std::string picture = sheet.substr(0, sheet.size() - 6) + ".png";
        return textures->getTextureForKey(files->fullPathForFilename(picture)) != nullptr;
    };
    for (const std::string& sheet : sheets)
        ASSERT_TRUE(cached(sheet)) << sheet;

    engine::Scene* map = SceneRoutes::CreateKingdomScene();
    ASSERT_NE(map, nullptr);
    // As the village's scene does when it goes.
    frames->removeSpriteFramesFromFile("Atlases/village_02.plist");
    support::runScene(map);
    support::drainAutoreleasePool();
    EXPECT_FALSE(cached("Atlases/village_02.plist"));
    EXPECT_TRUE(cached("Atlases/buildings.plist"));
    // The buildings must keep their frames as well as their picture, because the map draws from
    // them.
    EXPECT_TRUE(frames->isSheetLoaded("Atlases/buildings.plist"));
    support::runScene(engine::Scene::create());
    support::drainAutoreleasePool();
}
