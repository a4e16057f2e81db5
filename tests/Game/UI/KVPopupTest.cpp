/*
 * Drives popups through showing, hiding, closing and destruction, and checks their scale,
 * visibility, posted events and the calls that reach their scene. The fixture runs a fake scene
 * and records five popup event types. Some tests create a popup directly, which leaves it
 * unregistered; others open it through the scene with openPopup. Animations are advanced by hand
 * with tick and runFor, and the autorelease pool is drained where an object's destruction is at
 * stake.
 */
#include "SceneStage.h"

#include "UI/KVButton.h"

#include "Foundation/MRWEventType.h"

#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventTouch.h"
#include "events/Touch.h"
#include "support/RunningScene.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace {

class KVPopupTest : public SceneStage
{
protected:
    void SetUp() override
    {
        SceneStage::SetUp();
        events.RegisterForEvents();
        scene = runFakeScene();
        addFakeRow(30);
    }

    // A popup opened by the scene, its show animation finished.
    FakePopup* openPopup(KVPopupType type = 30)
    {
        addFakeRow(type);
        EXPECT_TRUE(scene->TryToAddPopup(type, nullptr, false));
        FakePopup* popup = made.back();
        // The zero tick lets a newly started animation begin, so that the time run afterwards
        // counts from its start.
        tick(0);
        runFor(0.25f);
        return popup;
    }

    FakeScene* scene = nullptr;
    // Exact event lists in the tests speak for these five types alone; another event would go
    // unnoticed.
    EventRecorder events{{kMRWEventPopupOpened, kMRWEventPopupClosed, kMRWEventPopupWillOpen,
                          kMRWEventPopupWillHide, kMRWEventPopupDestroyed}};
};

TEST_F(KVPopupTest, ShowingAtOnceEndsAtFullScaleAndPostsOpenedAtOnce)
{
    FakePopup* popup = FakePopup::create(scene, 30);
    scene->addChild(popup);
    // Starting from a scale other than 1 proves that ShowPopup sets the final scale itself.
    popup->setScale(0.3f);

    popup->ShowPopup(0);

    EXPECT_FLOAT_EQ(popup->getScale(), 1.0f);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(events.types(), (std::vector<int>{kMRWEventPopupWillOpen, kMRWEventPopupOpened}));
    EXPECT_EQ(events.seen.back(), (SeenEvent{kMRWEventPopupOpened, "MRWEventType::kMRWEventPopupOpened", popup}));
    // Off while opening, on at the end, then off again from the scene: it is not the scene's top
    // (it was never registered).
    EXPECT_EQ(popup->interactiveCalls, (std::vector<bool>{false, true, false}));
}

TEST_F(KVPopupTest, ShowingOverTimeGrowsPastFullSizeThenSettlesAndPostsOpenedAtTheEnd)
{
    FakePopup* popup = FakePopup::create(scene, 30);
    scene->addChild(popup);

    popup->ShowPopup(0.2f);
    // The starting scale is set inside ShowPopup, before any tick.
    EXPECT_FLOAT_EQ(popup->getScale(), 0.5f);
    tick(0);
    runFor(0.1f);
    EXPECT_NEAR(popup->getScale(), 1.05f, 0.01f);
    EXPECT_EQ(events.count(kMRWEventPopupOpened), 0);
    runFor(0.05f);
    EXPECT_EQ(events.count(kMRWEventPopupOpened), 0);
    // 0.1 + 0.05 + 0.07 gives 0.22 seconds, just past the show's 0.2; at 0.15 the event was not
    // yet due.
    runFor(0.07f);
    EXPECT_FLOAT_EQ(popup->getScale(), 1.0f);
    EXPECT_EQ(events.count(kMRWEventPopupOpened), 1);
}

TEST_F(KVPopupTest, HidingDuringTheShowStopsItAndNeverPostsOpened)
{
    FakePopup* popup = FakePopup::create(scene, 30);
    scene->addChild(popup);
    popup->ShowPopup(0.2f);
    tick(0);
    runFor(0.05f);

    popup->HidePopup(false, 0.1f);
    tick(0);
    // Half a second outlasts both the hide and the 0.15 seconds left of the show, so a show still
    // running would have posted Opened by now.
    runFor(0.5f);

    EXPECT_EQ(events.count(kMRWEventPopupOpened), 0);
    EXPECT_EQ(events.count(kMRWEventPopupClosed), 1);
    EXPECT_FALSE(popup->isVisible());
}

TEST_F(KVPopupTest, TemporaryHideTurnsInvisibleStaysRegisteredAndPostsClosed)
{
    FakePopup* popup = openPopup();
    events.seen.clear();

    popup->HidePopup(false, 0.1f);
    EXPECT_FALSE(popup->interactive);
    tick(0);
    runFor(0.12f);

    EXPECT_FALSE(popup->isVisible());
    EXPECT_NEAR(popup->getScale(), 0.5f, 0.01f);
    EXPECT_TRUE(KVScene::IsPopupOpen(popup));
    EXPECT_EQ(events.seen.back(), (SeenEvent{kMRWEventPopupClosed, "MRWEventType::kMRWEventPopupClosed", popup}));

    // Shown again as often as needed.
    popup->ShowPopup(0.2f);
    tick(0);
    runFor(0.25f);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_TRUE(popup->interactive);
}

TEST_F(KVPopupTest, HidingAtOnceLeavesThePopupVisible)
{
    FakePopup* popup = openPopup();

    // With no duration Closed is posted at once, without a tick, but turning invisible belongs to
    // the timed hide.
    popup->HidePopup(false, 0);

    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(events.count(kMRWEventPopupClosed), 1);
}

TEST_F(KVPopupTest, ClosingForGoodRemovesDestroysAndUnregistersWithTheDestroyedEvent)
{
    FakePopup* popup = openPopup();
    // Cleared so that the lists below hold just what closing causes: one call that makes the scene
    // interactive again, since no popup is left open.
    scene->interactiveCalls.clear();
    events.seen.clear();

    popup->ClosePopup();
    tick(0);
    runFor(0.12f);
    // A reference still waiting in the pool would keep the popup alive and the count at zero.
    support::drainAutoreleasePool();

    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(scene->HasOpenPopups());
    EXPECT_EQ(scene->interactiveCalls, (std::vector<bool>{true}));
    EXPECT_EQ(events.types(), (std::vector<int>{kMRWEventPopupWillHide, kMRWEventPopupClosed, kMRWEventPopupDestroyed}));
    EXPECT_EQ(events.seen.back().name, "MRWEventType::kMRWEventPopupDestroyed");
}

TEST_F(KVPopupTest, APopupWithoutSceneAnimatesButTellsNobody)
{
    FakePopup* popup = FakePopup::create(nullptr, 30);
    // Being a child of the scene lets the popup's actions run, although it was created without a
    // scene to report to.
    scene->addChild(popup);

    popup->ShowPopup(0);
    popup->HidePopup(true, 0.1f);
    tick(0);
    runFor(0.12f);

    EXPECT_FALSE(popup->isVisible());
    // Opened is posted by the popup itself; closed and the scene's events are not.
    EXPECT_EQ(events.types(), (std::vector<int>{kMRWEventPopupOpened}));
    EXPECT_EQ(popup->getParent(), scene);
}

TEST_F(KVPopupTest, CloseButtonSitsThirteenPointsInFromTheTopRightWithALargerTouchArea)
{
    FakePopup* popup = FakePopup::create(scene, 30);
    popup->setContentSize(engine::Size(400, 300));

    KVButton* button = popup->CreateCloseButton();

    ASSERT_NE(button, nullptr);
    // 13 in from each edge: 400 - 13 = 387 and 300 - 13 = 287.
    EXPECT_TRUE(button->getPosition().equals(engine::Vec2(387, 287)));
    EXPECT_TRUE(popup->GetCloseButtonPosition().equals(engine::Vec2(387, 287)));
    EXPECT_EQ(button->GetButtonStyle(), 4);
    // A plain button of the same style gives the size to compare with, so the factor 1.7 is
    // checked without fixing the picture's size.
    KVButton* plain = KVButton::create(4, "x_icon.png", "", nullptr, 0);
    EXPECT_FLOAT_EQ(button->getContentSize().width, plain->getContentSize().width * 1.7f);
    EXPECT_FLOAT_EQ(button->getContentSize().height, plain->getContentSize().height * 1.7f);
}

TEST_F(KVPopupTest, TouchBlockingKeepsOneListenerAndUsesAFixedPriorityWhenGiven)
{
    FakePopup* bound = FakePopup::create(scene, 30);
    scene->addChild(bound);
    // Off the scene: only a fixed-priority listener hears touches.
    FakePopup* fixed = FakePopup::create(scene, 30);
    FakePopup* unbound = FakePopup::create(scene, 30);
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    // Sends one touch-began event straight to the dispatcher. The touch is made with new, so the
    // helper releases its own reference after the dispatch.
    const auto touch = [dispatcher] {
        engine::Touch* point = new engine::Touch();
        point->setTouchInfo(0, 10, 10);
        engine::EventTouch event;
        event.setEventCode(engine::EventTouch::EventCode::BEGAN);
        event.setTouches({point});
        dispatcher->dispatchEvent(&event);
        point->release();
    };

    bound->SetTouchBlocking(true, 0);
    // Switching on twice must still leave one listener; two would count the touch below twice.
    bound->SetTouchBlocking(true, 0);
    fixed->SetTouchBlocking(true, -5);
    unbound->SetTouchBlocking(true, 0);
    touch();

    EXPECT_EQ(bound->touchesBegan, 1);
    EXPECT_EQ(fixed->touchesBegan, 1);
    // Priority 0 ties the listener to the node, and this node is in no running scene.
    EXPECT_EQ(unbound->touchesBegan, 0);

    bound->SetTouchBlocking(false, 0);
    // Switched on with -5, off with 0: removal does not depend on the priority passed.
    fixed->SetTouchBlocking(false, 0);
    touch();
    EXPECT_EQ(bound->touchesBegan, 1);
    EXPECT_EQ(fixed->touchesBegan, 1);
}

TEST(KVPopupBackKey, ClosableTypesFollowTheTable)
{
    const std::vector<int> closable = {1,  2,  3,  4,  5,  6,  8,  10, 12, 17, 18, 20, 21, 22, 23, 24, 25, 26, 27,
                                       28, 29, 31, 33, 34, 35, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 49, 50,
                                       51, 52, 53, 54, 55};
    // Walking the whole range also proves the gaps, such as 0, 7, 9 and 30, which must not be
    // closable.
    for (int type = 0; type <= 55; ++type)
    {
        SCOPED_TRACE(type);
        const bool expected = std::find(closable.begin(), closable.end(), type) != closable.end();
        EXPECT_EQ(KVPopup::IsClosableByBackButton(type), expected);
    }
}

TEST_F(KVPopupTest, APopupOutlivingItsSceneDestroysItselfWithoutTouchingIt)
{
    FakeScene* doomed = FakeScene::create(2);
    doomed->retain();
    addFakeRow(31);
    ASSERT_TRUE(doomed->TryToAddPopup(31, nullptr, false));
    FakePopup* survivor = made.back();
    survivor->retain();
    events.seen.clear();

    doomed->release();
    support::drainAutoreleasePool();
    EXPECT_FALSE(survivor->mbRegisteredInScene);
    // The counter is compared with its value here, so that only the survivor's own destruction
    // counts.
    const int before = destroyed;
    survivor->stopAllActions(); // its show animation holds it too
    survivor->release();

    EXPECT_EQ(destroyed, before + 1);
    EXPECT_EQ(events.count(kMRWEventPopupDestroyed), 0);
}

} // namespace

// A popup made for a scene but never shown may outlive it (held only by the pool or by its maker).
TEST_F(KVPopupTest, APopupNeverShownOutlivesItsSceneWithoutCallingBack)
{
    FakeScene* owner = FakeScene::create();
    // Both objects get a reference of the test's own, which lets it end the scene first and the
    // popup afterwards.
    owner->retain();
    FakePopup* popup = FakePopup::create(owner, 30);
    popup->retain();
    owner->release();
    support::drainAutoreleasePool();
    EXPECT_FALSE(popup->mbRegisteredInScene);
    popup->release();
    EXPECT_EQ(events.count(kMRWEventPopupDestroyed), 0);
}
