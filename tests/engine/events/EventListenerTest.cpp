/*
 * Checks listeners and touches largely on their own: when a listener is fit for registration, how
 * a key listener picks its callback, what a clone carries over, under which id a listener is
 * filed, and how a touch keeps its start, previous and current points. Key events go straight into
 * the listener's handler, and the cloning test uses a private dispatcher. Only the last test needs
 * a view, and it is skipped where no window can be made.
 */
#include "events/EventListener.h"

#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventKeyboard.h"
#include "events/EventListenerAcceleration.h"
#include "events/EventListenerCustom.h"
#include "events/EventListenerKeyboard.h"
#include "events/EventListenerTouchAllAtOnce.h"
#include "events/EventListenerTouchOneByOne.h"
#include "events/EventTouch.h"
#include "events/Touch.h"

#include "platform/GLView.h"

#include <gtest/gtest.h>

#include <functional>

using namespace engine;

// A listener that lacks its needed callbacks is not available, and the rule differs by kind:
// one-by-one needs began in particular, while for all-at-once a single cancelled callback is
// enough. Acceleration counts as available even with a null callback, but custom does not.
TEST(EventListenerTest, AvailabilityNeedsTheCallbacksOfTheKind)
{
    struct Case
    {
        const char* name;
        // A factory and not a ready listener, so each one is created inside the loop, under the
        // trace that names its case.
        std::function<EventListener*()> make;
        bool available;
    };
    const Case cases[] = {
        {"one-by-one without began",
         [] {
             auto* l = EventListenerTouchOneByOne::create();
             l->onTouchEnded = [](Touch*, Event*) {};
             return l;
         },
         false},
        {"one-by-one with only began",
         [] {
             auto* l = EventListenerTouchOneByOne::create();
             l->onTouchBegan = [](Touch*, Event*) { return true; };
             return l;
         },
         true},
        {"all-at-once with nothing", [] { return EventListenerTouchAllAtOnce::create(); }, false},
        {"all-at-once with only cancelled",
         [] {
             auto* l = EventListenerTouchAllAtOnce::create();
             l->onTouchesCancelled = [](const std::vector<Touch*>&, Event*) {};
             return l;
         },
         true},
        {"keyboard with nothing", [] { return EventListenerKeyboard::create(); }, false},
        {"acceleration without callback", [] { return EventListenerAcceleration::create(nullptr); }, true},
        {"custom without callback", [] { return EventListenerCustom::create("x", nullptr); }, false},
        {"custom", [] { return EventListenerCustom::create("x", [](EventCustom*) {}); }, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EventListener* listener = c.make();
        ASSERT_NE(listener, nullptr);
        EXPECT_EQ(listener->checkAvailable(), c.available);
        EXPECT_TRUE(listener->isPaused()); // until registered
        EXPECT_FALSE(listener->isRegistered());
    }
}

// The flag passed to the event selects press or release. With no release callback set, a release
// must neither fall through to the press callback nor call an empty function, so the counter stays
// 0 and rises to 1 only on the press.
TEST(EventListenerTest, KeyReleaseWithoutReleaseCallbackCallsNothing)
{
    int pressed = 0;
    auto* listener = EventListenerKeyboard::create();
    listener->onKeyPressed = [&](EventKeyboard::KeyCode, Event*) { ++pressed; };
    EventKeyboard up(EventKeyboard::KeyCode::KEY_BACK, false);
    listener->getOnEvent()(&up);
    EXPECT_EQ(pressed, 0);
    EventKeyboard down(EventKeyboard::KeyCode::KEY_BACK, true);
    listener->getOnEvent()(&down);
    EXPECT_EQ(pressed, 1);
}

TEST(EventListenerTest, CloningMidGestureKeepsClaimedTouchesAndCallbacks)
{
    auto* dispatcher = new EventDispatcher();
    dispatcher->setEnabled(true);
    auto* listener = EventListenerTouchOneByOne::create();
    int began = 0;
    listener->onTouchBegan = [&](Touch*, Event*) { return ++began > 0; };
    listener->setConsumesTouches(true);
    dispatcher->addListenerWithFixedPriority(listener, 1);

    Touch touch;
    touch.setTouchInfo(0, 1, 1);
    EventTouch event;
    event.setEventCode(EventTouch::EventCode::BEGAN);
    // No ended phase follows, so the touch is still claimed when the listener is cloned.
    event.setTouches({&touch});
    dispatcher->dispatchEvent(&event);
    ASSERT_EQ(listener->getClaimedTouches(), std::vector<Touch*>{&touch});

    EventListenerTouchOneByOne* copy = listener->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getClaimedTouches(), std::vector<Touch*>{&touch});
    EXPECT_TRUE(copy->isConsumesTouches());
    // The cloned callback shares the captured counter with the original, so this direct call
    // raises it from 1 to 2.
    EXPECT_TRUE(copy->onTouchBegan(&touch, &event));
    EXPECT_EQ(began, 2);
    dispatcher->release();
}

// Custom listeners use the event name itself as their id, and a clone must keep it to hear the
// same event. Touch listeners have one fixed id for each kind.
TEST(EventListenerTest, CustomListenerIsFiledUnderTheEventName)
{
    auto* listener = EventListenerCustom::create("director_after_draw", [](EventCustom*) {});
    EXPECT_EQ(listener->getListenerID(), "director_after_draw");
    EXPECT_EQ(listener->clone()->getListenerID(), "director_after_draw");
    EXPECT_EQ(EventListenerTouchOneByOne::LISTENER_ID, "__en_touch_one_by_one");
    EXPECT_EQ(EventListenerTouchAllAtOnce::LISTENER_ID, "__en_touch_all_at_once");
}

// The first call fixes the start at (5, 6). The second makes that the previous point too and moves
// the current one to (7, 8), leaving the start as it was.
TEST(TouchTest, StartPointIsCapturedOnce)
{
    Touch touch;
    touch.setTouchInfo(2, 5, 6);
    touch.setTouchInfo(2, 7, 8);
    EXPECT_EQ(touch.getID(), 2);
    EXPECT_TRUE(touch.getStartLocationInView().equals(Vec2(5, 6)));
    EXPECT_TRUE(touch.getPreviousLocationInView().equals(Vec2(5, 6)));
    EXPECT_TRUE(touch.getLocationInView().equals(Vec2(7, 8)));

    // A new touch's previous point is the zero point of the constructor.
    Touch fresh;
    fresh.setTouchInfo(0, 3, 4);
    EXPECT_TRUE(fresh.getPreviousLocationInView().equals(Vec2::ZERO));
}

TEST(TouchTest, LocationsGoThroughTheDirectorAndTheFirstDeltaStartsAtTheViewOrigin)
{
    Director::createInstance();
    GLView* view = GLView::createWithRect("touch", Rect(0, 0, 480, 320));
    if (view == nullptr)
        GTEST_SKIP() << "no window can be made here";
    Director* director = Director::getInstance();
    director->setOpenGLView(view);
    // Expected points go through the same conversion as the touch, so the test does not depend on
    // how the view is scaled or oriented.
    auto gl = [director](float x, float y) { return director->convertToGL(Vec2(x, y)); };

    Touch touch;
    touch.setTouchInfo(0, 10, 20);
    EXPECT_TRUE(touch.getLocation().equals(gl(10, 20)));
    // The previous point is still the zero point, but in view coordinates, so it has to be
    // converted as well: the delta starts at gl(0, 0), not at a plain zero vector.
    EXPECT_TRUE(touch.getDelta().equals(gl(10, 20) - gl(0, 0)));

    touch.setTouchInfo(0, 15, 25);
    EXPECT_TRUE(touch.getDelta().equals(gl(15, 25) - gl(10, 20)));
    // After two updates the start and the previous point coincide at view point (10, 20); a third
    // update would part them.
    EXPECT_TRUE(touch.getStartLocation().equals(gl(10, 20)));
    EXPECT_TRUE(touch.getPreviousLocation().equals(gl(10, 20)));
}
