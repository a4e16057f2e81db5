/*
 * Exercises how a scene decides whether a popup may open, what becomes of refused requests, and
 * how open popups affect each other, the scene and the shared overlay. A request to TryToAddPopup
 * is checked against the rule of its type; then the row registered with addFakeRow makes the
 * popup, or the request is queued or dropped with its payload. Closing starts an animation and the
 * popup's destruction replays the queue, so tests call settle before they look at the outcome.
 * Banner and offer state reaches the scene through hooks, and a global counts deleted payloads to
 * check ownership.
 */
#include "SceneStage.h"

#include "UI/BoardFinishedData.h"
#include "UI/ChestOpenedPopupData.h"
#include "UI/EnterSeaResourceLoadPopupData.h"
#include "UI/EnterVillageNameData.h"
#include "UI/IntData.h"
#include "UI/PaintPopupData.h"
#include "UI/PuzzleDiscoveryPopupData.h"
#include "UI/VillagePopupData.h"
#include "UI/VillageShopPopupData.h"

#include "Foundation/MRWEventType.h"
#include "Foundation/Settings.h"

#include "director/Director.h"
#include "scene/LayerColor.h"
#include "support/RunningScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using engine::Vec2;

// Storage whose addresses pass for records. There is no real VillageDefinition or InAppDefinition
// behind them, so the code under test may compare these pointers or check them for null but must
// not read through them.
int gRecord = 0;
int gOffers[3] = {};
int gPayloadsDeleted = 0;

VillageDefinition* aVillage()
{
    return reinterpret_cast<VillageDefinition*>(&gRecord);
}

InAppDefinition* offer(int index)
{
    return reinterpret_cast<InAppDefinition*>(&gOffers[index]);
}

// A payload that counts its deletions.
template <typename Base>
class Counted : public Base
{
public:
    using Base::Base;
    // The override relies on a virtual destructor in the base, so a delete through PopupData* is
    // counted too. Payloads made without Counted leave the total alone.
    ~Counted() override { ++gPayloadsDeleted; }
};

PopupData* village()
{
    return new Counted<VillagePopupData>(aVillage(), false);
}

class KVScenePopupQueueTest : public SceneStage
{
protected:
    void SetUp() override
    {
        SceneStage::SetUp();
        gPayloadsDeleted = 0;
        KVSceneHooks hooks;
        // The lambdas read the fixture's flags when they are called, so a test can change
        // bannerShowing or bannersQueued after SetUp. An idle queue needs both to be false.
        hooks.isBannerShowing = [this] { return bannerShowing; };
        hooks.isBannerQueueIdle = [this] { return !bannerShowing && !bannersQueued; };
        hooks.hasQueuedBanners = [this] { return bannersQueued; };
        hooks.showNextNotification = [this] { ++nextNotifications; };
        // Every popup reports shop mode 1, which is why the admission table treats a payload with
        // mode 1 as the same shop and one with mode 2 as another.
        hooks.getShopMode = [](KVPopup*) { return 1; };
        KVScene::SetHooks(hooks);
    }

    // A popup registered as if opened, on top of the others.
    static FakePopup* openOnTop(KVScene* scene, KVPopupType type)
    {
        // Skips the admission rules, so a test can build any stack it needs. The z order is worked
        // out before registration: with no popup open it is 40, with one it is 43, the same steps
        // that TryToAddPopup is expected to take.
        FakePopup* popup = FakePopup::create(scene, type);
        scene->addChild(popup, 40 + 3 * scene->GetOpenPopupsCount());
        scene->RegisterOpenedPopup(popup);
        return popup;
    }

    // Runs the scene's hide or show animations to their end, and the popups' destruction.
    static void settle()
    {
        tick(0);
        runFor(0.25f);
        // The pool is drained last, so that popups let go during the animations are gone before
        // the caller looks at the queue, destroyed or gPayloadsDeleted.
        support::drainAutoreleasePool();
    }

    bool bannerShowing = false;
    bool bannersQueued = false;
    int nextNotifications = 0;
};

TEST_F(KVScenePopupQueueTest, AdmissionFollowsEachTypesRule)
{
    struct Case
    {
        KVPopupType type;
        std::vector<KVPopupType> open; // bottom to top
        std::function<PopupData*()> payload;
        bool expected;
        const char* why;
        // These three default to false, so a row names them only when it needs one. A row ending
        // in false, true has no banner showing but one queued, so the banner queue is not idle.
        bool bannerShowing = false;
        bool bannersQueued = false;
        bool dialogShown = false;
    };
    const auto none = [] { return static_cast<PopupData*>(nullptr); };
    const auto shop = [](int mode) { return [mode] { return static_cast<PopupData*>(new VillageShopPopupData(mode, -1)); }; };
    const auto emptyVillage = [] { return static_cast<PopupData*>(new VillagePopupData(nullptr, false)); };
    const auto record = [](void* board) {
        return [board] { return static_cast<PopupData*>(new BoardFinishedData(nullptr, board, 0, false)); };
    };
    const auto seaLoad = [](void* object) {
        return [object] { return static_cast<PopupData*>(new EnterSeaResourceLoadPopupData(object, 0, nullptr, 0, false)); };
    };
    const auto chest = [] { return static_cast<PopupData*>(new ChestOpenedPopupData(&gRecord, nullptr, 0, 0)); };
    const auto number = [] { return static_cast<PopupData*>(new IntData(1)); };
    // Rows pair an accepted case with near misses. Type 2 popups do not count against a clear
    // scene: 6 opens over a 2 and 13 over two of them, but 13 is refused over 30. Some rules look
    // at the top of the stack: 17 is refused over 30 but opens when a 5 lies on top of that 30.
    // Others look deeper: 16 opens over 30, but not when another 16 lies below it.
    const std::vector<Case> cases = {
        {1, {}, shop(1), true, "no popup open"},
        {1, {1}, shop(1), false, "shop open in the same mode"},
        {1, {1}, shop(2), true, "shop open in another mode"},
        {1, {30}, shop(1), false, "no shop, not clear"},
        {1, {2}, shop(1), true, "no shop, clear below"},
        {1, {}, none, false, "no payload"},
        {1, {}, number, false, "payload of another class"},
        {2, {1}, number, true, "over a shop"},
        {2, {30}, number, false, "over another popup"},
        {3, {}, village, true, "clear and idle"},
        {3, {}, village, false, "a banner queued", false, true},
        {3, {}, emptyVillage, false, "no village"},
        {4, {}, village, false, "a banner showing", true},
        {5, {30}, village, false, "not clear"},
        {6, {2}, village, true, "clear, no banner"},
        {6, {}, village, false, "a banner showing", true},
        {6, {}, none, false, "no payload"},
        {7, {}, record(&gRecord), true, "clear, no dialog banner"},
        {7, {}, record(&gRecord), false, "a dialog banner", false, false, true},
        {7, {}, record(nullptr), false, "no board record"},
        {8, {}, village, true, "clear"},
        {8, {30}, village, false, "not clear"},
        {11, {}, emptyVillage, false, "no village"},
        {9, {8}, seaLoad(&gRecord), true, "over the sea entry"},
        {9, {30}, seaLoad(&gRecord), false, "over another popup"},
        {9, {}, seaLoad(&gRecord), false, "alone"},
        {9, {8}, seaLoad(nullptr), false, "no object"},
        {13, {2, 2}, none, true, "only reserved popups below"},
        {13, {30}, none, false, "not clear"},
        {19, {}, chest, true, "clear"},
        {19, {30}, chest, false, "not clear"},
        {12, {}, none, false, "no payload"},
        {14, {}, none, false, "no payload"},
        {16, {}, none, false, "no payload"},
        {15, {3}, none, true, "over the field entry"},
        {15, {4}, none, false, "over another entry"},
        {16, {30}, [] { return static_cast<PopupData*>(new PuzzleDiscoveryPopupData(nullptr, 0)); }, true,
         "over anything without banner"},
        {16, {}, [] { return static_cast<PopupData*>(new PuzzleDiscoveryPopupData(nullptr, 0)); }, false,
         "a banner showing", true},
        {16, {16, 30}, [] { return static_cast<PopupData*>(new PuzzleDiscoveryPopupData(nullptr, 0)); }, false,
         "a discovery open"},
        {17, {}, none, true, "no popup"},
        {17, {30, 5}, none, true, "over the mine entry"},
        {17, {30}, none, false, "over another popup"},
        {18, {31}, none, true, "over the leaderboard"},
        {18, {17}, none, false, "over the book"},
        {20, {30}, none, true, "over another popup"},
        {20, {20}, none, false, "over a confirmation"},
        {51, {20}, none, false, "over a confirmation"},
        {23, {17}, none, true, "over the book"},
        {23, {30}, none, false, "over another popup"},
        {31, {30}, none, true, "over another popup"},
        {31, {31}, none, false, "over the leaderboard"},
        {38, {1}, none, true, "over a shop"},
        {38, {46}, none, false, "over what's new"},
        {38, {6}, none, false, "over the level-up"},
        {38, {}, none, false, "a banner showing", true},
        {38, {}, none, false, "a dialog banner", false, false, true},
        {39, {30}, none, true, "over another popup"},
        {39, {38}, none, false, "over a special offer"},
        {40, {}, none, true, "clear, no banner queued"},
        {40, {}, none, false, "a banner queued", false, true},
        {41, {30}, none, false, "not clear"},
        {44, {}, none, false, "never"},
        {48, {}, none, true, "clear, no banner"},
        {48, {}, none, false, "a banner showing", true},
        {10, {20, 38}, none, true, "always"},
        {54, {1}, none, true, "always"},
        {0, {}, none, false, "below the range"},
        {55, {}, none, false, "above the range"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.type << ": " << c.why);
        FakeScene* scene = FakeScene::create(2);
        for (KVPopupType type : c.open)
            openOnTop(scene, type);
        bannerShowing = c.bannerShowing;
        bannersQueued = c.bannersQueued;
        scene->mbDialogNotificationShown = c.dialogShown;
        PopupData* payload = c.payload();

        EXPECT_EQ(scene->CanShowPopup(c.type, payload, false), c.expected);
        // CanShowPopup only answers and leaves the payload with the caller, so it is deleted here.
        // For a null payload the delete does nothing.
        delete payload;
    }

    // The scene's own veto comes first.
    FakeScene* scene = FakeScene::create(2);
    // Type 24 opens without a veto in the tests below, so the refusal comes from this function; 25
    // shows that other types still pass.
    scene->veto = [](KVPopupType type) { return type == 24; };
    EXPECT_FALSE(scene->CanShowPopup(24, nullptr, false));
    EXPECT_TRUE(scene->CanShowPopup(25, nullptr, false));
}

TEST_F(KVScenePopupQueueTest, OpenedPopupsStackAboveEachOtherAndSilenceTheSceneUntilTheLastGoes)
{
    FakeScene* scene = runFakeScene();
    addFakeRow(30);
    addFakeRow(24);

    ASSERT_TRUE(scene->TryToAddPopup(30, nullptr, false));
    ASSERT_TRUE(scene->TryToAddPopup(24, nullptr, false));

    ASSERT_EQ(made.size(), 2u);
    // Each popup lies 3 above the one before: 40 + 3 * 0, then 40 + 3 * 1. The gap leaves room for
    // the shadow overlay directly under a popup, at 39 or 42 in the overlay test.
    EXPECT_EQ(made[0]->getLocalZOrder(), 40);
    EXPECT_EQ(made[1]->getLocalZOrder(), 43);
    EXPECT_EQ(made[1]->getTag(), 773);
    EXPECT_EQ(made[1]->getParent(), scene);
    EXPECT_TRUE(made[1]->getAnchorPoint().equals(Vec2(0.5f, 0.5f)));
    EXPECT_TRUE(made[1]->getPosition().equals(Vec2(kViewSize / 2.0f, kViewSize / 2.0f)));
    EXPECT_EQ(scene->GetTopPopup(), made[1]);
    EXPECT_EQ(scene->GetPopupOfType(30), made[0]);
    EXPECT_FALSE(scene->interactive);
    settle();
    EXPECT_FALSE(made[0]->interactive); // blocked by the one above
    EXPECT_TRUE(made[1]->interactive);

    FakePopup* lower = made[0];
    scene->ClosePopupOfType(24);
    settle();
    EXPECT_TRUE(lower->interactive);
    EXPECT_FALSE(scene->interactive);
    scene->ClosePopup(lower);
    settle();
    EXPECT_TRUE(scene->interactive);
    EXPECT_EQ(destroyed, 2);

    // A popup that does not block keeps the one below working; a row may leave the scene on.
    addFakeRow(25, false, [](FakePopup* popup, KVPopupCreation& result) {
        popup->mbBlocksPopupsBelow = false;
        result.keepsSceneInteractive = true;
        result.placed = true;
        popup->setPosition(Vec2(3, 4));
    });
    ASSERT_TRUE(scene->TryToAddPopup(30, nullptr, false));
    settle();
    ASSERT_TRUE(scene->TryToAddPopup(25, nullptr, false));
    EXPECT_TRUE(made[2]->interactive);
    EXPECT_TRUE(made[3]->getPosition().equals(Vec2(3, 4)));
    EXPECT_EQ(scene->interactiveCalls.back(), false); // from the first, not the second
    // Three openings ran without keepsSceneInteractive: 30, 24 and 30 again. A fourth false would
    // mean that 25 had silenced the scene too.
    EXPECT_EQ(std::count(scene->interactiveCalls.begin(), scene->interactiveCalls.end(), false), 3);
}

TEST_F(KVScenePopupQueueTest, ARefusedRequestWaitsAndIsReplayedWhenTheBlockingPopupIsDestroyed)
{
    FakeScene* scene = runFakeScene();
    addFakeRow(6);
    addFakeRow(8);
    ASSERT_TRUE(scene->TryToAddPopup(6, village(), false));
    EXPECT_EQ(gPayloadsDeleted, 1); // deleted once the popup is open
    settle();

    // The open 6 keeps the scene from being clear, which 8 needs. With the last argument true, the
    // refused request goes into the queue together with its payload.
    EXPECT_FALSE(scene->TryToAddPopup(8, village(), true));
    EXPECT_TRUE(scene->IsPopupQueued(8));
    EXPECT_FALSE(scene->TryToAddPopup(8, village(), false));
    EXPECT_EQ(gPayloadsDeleted, 2); // without the flag: dropped
    // Replayed too early: refused again, kept at the front with its payload.
    EXPECT_FALSE(scene->ShowNextQueuedPopup());
    EXPECT_TRUE(scene->IsPopupQueued(8));
    EXPECT_EQ(gPayloadsDeleted, 2);

    scene->ClosePopupOfType(6);
    settle();

    EXPECT_FALSE(scene->HasQueuedPopups());
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[1]->GetPopupType(), 8);
    EXPECT_TRUE(scene->IsPopupOpen(made[1]));
    // The three deletions are the payload of 6, the one dropped for want of the flag, and the
    // queued one, which goes once its own popup is open.
    EXPECT_EQ(gPayloadsDeleted, 3);
}

TEST_F(KVScenePopupQueueTest, AReplayedPayloadIsNeverDeletedWhileItWaits)
{
    FakeScene* scene = runFakeScene();
    addFakeRow(30);
    ASSERT_TRUE(scene->TryToAddPopup(30, nullptr, false));
    PopupData* waiting = new Counted<IntData>(4);
    EXPECT_FALSE(scene->TryToAddPopup(13, waiting, true));
    EXPECT_FALSE(scene->TryToAddPopup(26, new Counted<IntData>(5), true));

    // Its owner asks again without the flag: the queue keeps it.
    EXPECT_FALSE(scene->TryToAddPopup(13, waiting, false));
    // Deleting the payload here, as an ordinary refusal without the flag does, would leave the
    // queue holding a dead pointer.
    EXPECT_EQ(gPayloadsDeleted, 0);
    EXPECT_TRUE(scene->IsPopupQueued(13));

    // Admitted but not made (no row for 13): dropped from the queue, deleted once. The next one
    // waits for its own turn.
    scene->ClosePopupOfType(30);
    settle();
    EXPECT_EQ(gPayloadsDeleted, 1);
    EXPECT_FALSE(scene->IsPopupQueued(13));
    EXPECT_TRUE(scene->IsPopupQueued(26));

    // The rest is deleted with the scene.
    support::runScene(engine::Scene::create());
    // Running another scene lets go of the old one, and the drain completes its destruction while
    // 26 is still queued. That payload is the second deletion.
    support::drainAutoreleasePool();
    EXPECT_EQ(gPayloadsDeleted, 2);
}

TEST_F(KVScenePopupQueueTest, RequestsThatCanNeverOpenAreDroppedNotQueued)
{
    FakeScene* scene = runFakeScene();
    addFakeRow(30);
    // The open 30 alone could make a refusal look temporary. The test checks that a missing or
    // unsuitable payload is recognised as final, so that nothing waits in the queue for 30 to
    // close.
    ASSERT_TRUE(scene->TryToAddPopup(30, nullptr, false));

    for (KVPopupType type : {1, 3, 4, 5, 6, 7, 8, 9, 11, 12, 14, 16, 19})
        EXPECT_FALSE(scene->TryToAddPopup(type, nullptr, true)) << type;
    EXPECT_FALSE(scene->TryToAddPopup(3, new Counted<IntData>(1), true));
    EXPECT_FALSE(scene->TryToAddPopup(55, new Counted<IntData>(1), true));

    EXPECT_FALSE(scene->HasQueuedPopups());
    EXPECT_EQ(gPayloadsDeleted, 2);
}

TEST_F(KVScenePopupQueueTest, ATypeNoRuleAdmitsIsDroppedSoTheRequestsBehindItOpen)
{
    FakeScene* scene = runFakeScene();
    addFakeRow(30);
    addFakeRow(13);
    addFakeRow(44);
    ASSERT_TRUE(scene->TryToAddPopup(30, nullptr, false));

    // Type 44 has a row, so it could be made; it is the rule that stands against it. In the queue
    // it would stay at the front, as refused replays do, and 13 behind it would never open.
    EXPECT_FALSE(scene->TryToAddPopup(44, new Counted<IntData>(1), true));
    EXPECT_FALSE(scene->IsPopupQueued(44));
    EXPECT_EQ(gPayloadsDeleted, 1);
    EXPECT_FALSE(scene->TryToAddPopup(13, new Counted<IntData>(2), true));

    scene->ClosePopupOfType(30);
    settle();
    EXPECT_FALSE(scene->HasQueuedPopups());
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[1]->GetPopupType(), 13);
    EXPECT_TRUE(scene->IsPopupOpen(made[1]));
}

TEST_F(KVScenePopupQueueTest, TheOverlayMovesDownToTheNextUserAndHidesWithTheLast)
{
    FakeScene* scene = runFakeScene();
    engine::LayerColor* overlay = scene->GetShadowOverlay();
    addFakeRow(30, true);
    // This row asks for the overlay in its callback, which also gives the popup its own target
    // opacity and fade time, in place of the 128 seen with the first popup.
    addFakeRow(24, false, [](FakePopup* popup, KVPopupCreation& result) {
        result.usesShadowOverlay = true;
        popup->mcShadowOpacity = 191;
        popup->mfShadowFadeDuration = 0.33f;
    });

    ASSERT_TRUE(scene->TryToAddPopup(30, nullptr, false));
    EXPECT_TRUE(scene->IsShadowOverlayVisible());
    EXPECT_EQ(overlay->getOpacity(), 128);
    EXPECT_EQ(overlay->getLocalZOrder(), 39);
    ASSERT_TRUE(scene->TryToAddPopup(24, nullptr, false));
    EXPECT_EQ(overlay->getLocalZOrder(), 42);
    tick(0);
    runFor(0.34f);
    EXPECT_EQ(overlay->getOpacity(), 191);
    EXPECT_EQ(scene->GetShadowOverlayUsers(), 2);

    scene->ClosePopupOfType(24);
    EXPECT_EQ(overlay->getLocalZOrder(), 39);
    EXPECT_TRUE(overlay->isVisible());
    scene->ClosePopupOfType(30);
    EXPECT_FALSE(overlay->isVisible()); // at once, not after the popup's animation
    EXPECT_EQ(scene->GetShadowOverlayUsers(), 0);
}

TEST_F(KVScenePopupQueueTest, APopupThatHidesOthersShowsThemAgainWhenItClosesButNotWhenAllClose)
{
    FakeScene* scene = runFakeScene();
    addFakeRow(30);
    addFakeRow(24);
    addFakeRow(25, false, [](FakePopup* popup, KVPopupCreation&) { popup->mbHidesOtherPopups = true; });
    EventRecorder opening({kMRWEventPopupWillOpen});
    opening.RegisterForEvents();
    ASSERT_TRUE(scene->TryToAddPopup(30, nullptr, false));
    ASSERT_TRUE(scene->TryToAddPopup(24, nullptr, false));
    settle();
    FakePopup* first = made[0];
    FakePopup* second = made[1];

    ASSERT_TRUE(scene->TryToAddPopup(25, nullptr, false));
    settle();
    EXPECT_FALSE(first->isVisible());
    EXPECT_FALSE(second->isVisible());
    EXPECT_TRUE(KVScene::IsPopupOpen(first));
    EXPECT_EQ(scene->GetOpenPopupsCount(), 3);

    scene->ClosePopupOfType(25);
    settle();
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(second->isVisible());
    EXPECT_FLOAT_EQ(second->getScale(), 1.0f);
    // Three popups opened and two were shown again: 3 + 2 = 5. Showing a hidden popup sends the
    // same event as opening it.
    EXPECT_EQ(opening.count(kMRWEventPopupWillOpen), 5);
    EXPECT_TRUE(second->interactive);
    EXPECT_FALSE(first->interactive);

    ASSERT_TRUE(scene->TryToAddPopup(25, nullptr, false));
    settle();
    // Cleared so that the count below covers only the closing. Had 25 brought the others back on
    // its way out, the count would not be 0.
    opening.seen.clear();
    scene->CloseAllPopups();
    settle();
    EXPECT_EQ(opening.count(kMRWEventPopupWillOpen), 0);
    EXPECT_FALSE(scene->HasOpenPopups());
    EXPECT_EQ(destroyed, 4);
    EXPECT_TRUE(scene->interactive);
}

TEST_F(KVScenePopupQueueTest, SlowDevicesHaltTheVillageWhileAnyPopupIsOpen)
{
    FakeScene* scene = runFakeScene();
    addFakeRow(30);
    addFakeRow(24);
    EventRecorder animations({kMRWEventHaltVillageAnimations, kMRWEventResumeVillageAnimations});
    animations.RegisterForEvents();

    // Model class 3 must send no events, and class 2 exactly one halt and one resume although two
    // popups open and close: the pair belongs to the whole stack. Both rounds share a scene, so
    // each has to end with no popup open.
    for (int modelClass : {3, 2})
    {
        SCOPED_TRACE(modelClass);
        Settings::GetInstance()->miModelClass = modelClass;
        animations.seen.clear();
        ASSERT_TRUE(scene->TryToAddPopup(30, nullptr, false));
        ASSERT_TRUE(scene->TryToAddPopup(24, nullptr, false));
        settle();
        scene->CloseAllPopups();
        settle();
        const std::vector<SeenEvent> expected =
            modelClass == 2 ? std::vector<SeenEvent>{{293, "Halt village animations", nullptr},
                                                     {294, "Resume village animations", nullptr}}
                            : std::vector<SeenEvent>{};
        EXPECT_EQ(animations.seen, expected);
    }
}

TEST_F(KVScenePopupQueueTest, ClosingALevelUpReallowsBannersAndMayAskForTheRatingPopup)
{
    bool rateGameDue = false;
    // Copying the installed hooks keeps the banner hooks and the nextNotifications counter from
    // SetUp; a fresh KVSceneHooks would lose them.
    KVSceneHooks hooks = KVScene::GetHooks();
    hooks.isRateGameDue = [&] { return rateGameDue; };
    KVScene::SetHooks(hooks);
    FakeScene* scene = runFakeScene();
    addFakeRow(6);
    addFakeRow(39);

    for (bool due : {false, true})
    {
        SCOPED_TRACE(due);
        rateGameDue = due;
        nextNotifications = 0;
        scene->SetNotificationsAllowed(false);
        ASSERT_TRUE(scene->TryToAddPopup(6, village(), false));
        settle();

        EXPECT_TRUE(scene->ClosePopupOfType(6));
        EXPECT_TRUE(scene->AreNotificationsAllowed());
        EXPECT_EQ(nextNotifications, 1);
        // Type 39 is made during the close itself, before any time passes, and its rule allows it
        // over another popup. When no rating is due, the last popup made is still the 6.
        EXPECT_EQ(made.back()->GetPopupType(), due ? 39 : 6);
        settle();
        scene->CloseAllPopups();
        settle();
    }
    EXPECT_FALSE(scene->ClosePopupOfType(6));
}

TEST_F(KVScenePopupQueueTest, ClosingADiscoveryReallowsBannersOutsideTheVillage)
{
    for (int sceneType : {2, 1, 3})
    {
        SCOPED_TRACE(sceneType);
        nextNotifications = 0;
        FakeScene* scene = FakeScene::create(sceneType);
        // No 16 is open, so the call returns false, yet its follow-up still runs: banners are
        // allowed again and the next one is asked for, except in scene type 2.
        EXPECT_FALSE(scene->ClosePopupOfType(16));
        EXPECT_EQ(scene->AreNotificationsAllowed(), sceneType != 2);
        EXPECT_EQ(nextNotifications, sceneType != 2 ? 1 : 0);
    }
}

TEST_F(KVScenePopupQueueTest, HidingTheFirstTutorialOfferStartsItsTutorial)
{
    std::map<KVPopup*, InAppDefinition*> offersOf;
    bool played = false;
    std::vector<int> tutorials;
    KVSceneHooks hooks = KVScene::GetHooks();
    hooks.getSpecialOffers = [] { return std::vector<InAppDefinition*>{offer(0), offer(1), offer(2)}; };
    // Offer 0 has mode 11 but order 0, and offer 2 has order 3 but mode 12. Offer 1 alone has both
    // mode 11 and an order other than 0, so only hiding its popup starts a tutorial, and only
    // while that has not been played.
    hooks.getOfferMode = [](const InAppDefinition* o) { return o == offer(2) ? 12 : 11; };
    hooks.getOfferOrder = [](const InAppDefinition* o) { return o == offer(0) ? 0 : 3; };
    hooks.getSpecialOfferOfPopup = [&](KVPopup* popup) { return offersOf[popup]; };
    hooks.wasTutorialPlayed = [&](int) { return played; };
    hooks.tryToPlayTutorial = [&](KVScene*, int tutorial) { tutorials.push_back(tutorial); };
    KVScene::SetHooks(hooks);
    FakeScene* scene = runFakeScene();

    struct Case
    {
        int offerIndex;
        bool played;
        bool starts;
    };
    for (const Case& c : {Case{1, false, true}, Case{0, false, false}, Case{2, false, false}, Case{1, true, false}})
    {
        SCOPED_TRACE(testing::Message() << "offer " << c.offerIndex << (c.played ? " played" : ""));
        tutorials.clear();
        played = c.played;
        FakePopup* popup = openOnTop(scene, 38);
        // This must be set before the hide, because the hook looks the offer up by popup and gives
        // null for one not in the map. If a new popup reuses an old address, the old entry is
        // overwritten here.
        offersOf[popup] = offer(c.offerIndex);
        popup->HidePopup(true, 0);
        support::drainAutoreleasePool();
        EXPECT_EQ(tutorials, c.starts ? std::vector<int>{60} : std::vector<int>{});
    }
}

TEST_F(KVScenePopupQueueTest, RunningSceneQueriesAnswerNothingOutsideAGameScene)
{
    FakeScene* scene = runFakeScene();
    addFakeRow(30);
    ASSERT_TRUE(scene->TryToAddPopup(30, nullptr, false));
    KVPopup* popup = made[0];
    // The test's own reference keeps the popup alive when its scene is replaced, so that the
    // pointer can still be asked about below.
    popup->retain();
    EXPECT_EQ(KVScene::GetPopupOfTypeInRunningScene(30), popup);
    EXPECT_TRUE(KVScene::IsPopupOpen(popup));

    support::runScene(engine::Scene::create());

    EXPECT_EQ(KVScene::GetPopupOfTypeInRunningScene(30), nullptr);
    EXPECT_FALSE(KVScene::IsPopupOpen(popup));
    // The show animation was never run to its end, so its actions are stopped before the reference
    // is given back.
    popup->stopAllActions();
    popup->release();
}

} // namespace
