/*
 * Checks how ComController turns its touch, keypad and accelerometer settings into event
 * listeners, and how it gets frame updates through its owner. RecordingController overrides the
 * handlers to count calls and exposes the current listeners. The fixture sends events through the
 * real dispatchers and adds a late touch probe, which shows whether a touch was consumed. The
 * accelerometer switch is shared by the process, so TearDown turns it off.
 */
#include "editor/ComController.h"

#include "SheetStage.h"
#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventKeyboard.h"
#include "events/EventListenerTouchOneByOne.h"
#include "events/EventTouch.h"
#include "events/Touch.h"
#include "platform/Device.h"
#include "platform/ENAccelerometerDispatcher.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "support/RunningScene.h"

#include <gtest/gtest.h>

#include <new>
#include <vector>

using editor::TouchDispatchMode;
using engine::EventKeyboard;
using engine::EventListener;

namespace {

// Counts what reaches each handler and shows its listeners.
class RecordingController : public editor::ComController
{
public:
    // The controller belongs to the autorelease pool. A test that drains the pool and still needs
    // it has to retain it first.
    static RecordingController* create()
    {
        auto* controller = new (std::nothrow) RecordingController();
        controller->init();
        controller->autorelease();
        return controller;
    }

    void update(float delta) override { ++updates; }
    void onAcceleration(engine::Acceleration* acceleration, engine::Event* event) override
    {
        // Copied, because the sample is a local of accelerate() and is gone once the call returns.
        samples.push_back(*acceleration);
    }
    void onKeyPressed(EventKeyboard::KeyCode keyCode, engine::Event* event) override { ++pressed; }
    void onKeyReleased(EventKeyboard::KeyCode keyCode, engine::Event* event) override { ++released; }
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override
    {
        ++began;
        // With a one-by-one listener this answer decides whether the touch is claimed, and so
        // whether the probe still sees it.
        return claims;
    }
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override
    {
        // Counts touches and not calls, so one event with two touches would add 2.
        touchesBegan += static_cast<int>(touches.size());
    }

    // The listener accessors return null while that kind of input is switched off.
    EventListener* touchListener() const { return _touchListener; }
    EventListener* keyboardListener() const { return _keyboardListener; }
    EventListener* accelerometerListener() const { return _accelerometerListener; }

    int updates = 0;
    int pressed = 0;
    int released = 0;
    int began = 0;
    int touchesBegan = 0;
    bool claims = true;
    std::vector<engine::Acceleration> samples;
};

class ComControllerTest : public SheetStage
{
protected:
    void SetUp() override
    {
        // The stage has to be up before a scene can run on it.
        SheetStage::SetUp();
        _scene = support::runNewScene();
        // A listener after the delegate's, which sees a touch unless the delegate consumed it.
        auto* probe = engine::EventListenerTouchOneByOne::create();
        probe->onTouchBegan = [this](engine::Touch*, engine::Event*) {
            ++_probeBegan;
            return true;
        };
        // Lower fixed priorities are served first, so 10 puts the probe behind the controller's
        // listeners at -1, -5 and -7.
        dispatcher()->addListenerWithFixedPriority(probe, 10);
    }
    void TearDown() override
    {
        // One test leaves the device switched on at its end, and it must not stay on for the next.
        engine::setAccelerometerEnabled(false);
        SheetStage::TearDown();
    }

    static engine::EventDispatcher* dispatcher() { return engine::Director::getInstance()->getEventDispatcher(); }

    void touchBegan()
    {
        // Touch and event can live on the stack because the handlers run inside dispatchEvent.
        engine::Touch touch;
        touch.setTouchInfo(0, 4.0f, 4.0f);
        engine::EventTouch event;
        event.setEventCode(engine::EventTouch::EventCode::BEGAN);
        event.setTouches({&touch});
        dispatcher()->dispatchEvent(&event);
    }

    static void accelerate(double x)
    {
        engine::Acceleration sample;
        sample.x = x;
        // Sent through the device dispatcher, so the sample also has to pass the device's on/off
        // switch.
        engine::ENAccelerometerDispatcher::sharedAccelerometerDispather()->accelerometer(sample);
    }

    engine::Scene* _scene = nullptr;
    int _probeBegan = 0;
};

TEST_F(ComControllerTest, EnterSchedulesTheOwnersUpdateWhichUpdatesTheController)
{
    engine::Node* owner = engine::Node::create();
    _scene->addChild(owner);
    RecordingController* controller = RecordingController::create();
    ASSERT_TRUE(owner->addComponent(controller)); // attaching enters it
    support::stepFrame();
    support::stepFrame();
    // One update for each of the two frames, passed on by the owner.
    EXPECT_EQ(controller->updates, 2);

    // Without an owner there is nothing to schedule, so entering has no effect and the frame
    // brings no update.
    RecordingController* loose = RecordingController::create();
    loose->onEnter();
    support::stepFrame();
    EXPECT_EQ(loose->updates, 0);
}

TEST_F(ComControllerTest, TouchModeAndPriorityChangesRebuildTheListener)
{
    RecordingController* controller = RecordingController::create();
    // A priority set while touch is off makes no listener but is remembered: the one made on
    // enabling has -5.
    controller->setTouchPriority(-5);
    EXPECT_EQ(controller->touchListener(), nullptr) << "touch is still off";
    controller->setTouchEnabled(true);
    EventListener* allAtOnce = controller->touchListener();
    ASSERT_NE(allAtOnce, nullptr);
    // The controller drops this listener when the mode changes; the extra reference keeps it alive
    // so that isRegistered() can be asked afterwards.
    allAtOnce->retain();
    EXPECT_EQ(allAtOnce->getType(), EventListener::Type::TOUCH_ALL_AT_ONCE);
    EXPECT_EQ(allAtOnce->getFixedPriority(), -5);
    touchBegan();
    EXPECT_EQ(controller->touchesBegan, 1);
    // The all-at-once listener does not hold the touch back, so the probe sees it as well.
    EXPECT_EQ(_probeBegan, 1);

    controller->setTouchMode(TouchDispatchMode::ONE_BY_ONE);
    // The cast checks the new listener's kind and gives access to isConsumesTouches().
    auto* oneByOne = dynamic_cast<engine::EventListenerTouchOneByOne*>(controller->touchListener());
    ASSERT_NE(oneByOne, nullptr);
    EXPECT_FALSE(allAtOnce->isRegistered());
    EXPECT_TRUE(oneByOne->isRegistered());
    EXPECT_EQ(oneByOne->getFixedPriority(), -5);
    EXPECT_TRUE(oneByOne->isConsumesTouches());
    // The controller's count goes to 1 and the all-at-once count stays at 1, so only the new
    // listener is active. The probe is not reached.
    touchBegan();
    EXPECT_EQ(controller->began, 1);
    EXPECT_EQ(controller->touchesBegan, 1);
    EXPECT_EQ(_probeBegan, 1) << "a claimed touch is consumed";
    controller->claims = false;
    touchBegan();
    EXPECT_EQ(_probeBegan, 2) << "a touch left alone goes on";

    // Setting the values already in force must not rebuild the listener, hence the same pointer.
    controller->setTouchMode(TouchDispatchMode::ONE_BY_ONE);
    controller->setTouchPriority(-5);
    EXPECT_EQ(controller->touchListener(), oneByOne) << "unchanged settings keep the listener";
    // A real change of priority rebuilds it, and the mode chosen earlier carries over.
    controller->setTouchPriority(-7);
    ASSERT_NE(controller->touchListener(), nullptr);
    EXPECT_EQ(controller->touchListener()->getFixedPriority(), -7);
    EXPECT_EQ(controller->touchListener()->getType(), EventListener::Type::TOUCH_ONE_BY_ONE);

    controller->setTouchEnabled(false);
    EXPECT_EQ(controller->touchListener(), nullptr);
    touchBegan();
    // Still 2, from the claimed and the unclaimed touch above; the one sent after switching off is
    // not counted.
    EXPECT_EQ(controller->began, 2);
    allAtOnce->release();
}

TEST_F(ComControllerTest, KeypadAndAccelerometerEachInstallOneListenerAtMinusOne)
{
    RecordingController* controller = RecordingController::create();
    controller->setKeypadEnabled(true);
    EventListener* keyboard = controller->keyboardListener();
    // Switching on twice keeps the first listener. A second one would make a single key press
    // count twice.
    controller->setKeypadEnabled(true);
    EXPECT_EQ(controller->keyboardListener(), keyboard);
    ASSERT_NE(keyboard, nullptr);
    EXPECT_EQ(keyboard->getFixedPriority(), -1);
    EventKeyboard down(EventKeyboard::KeyCode::KEY_SPACE, true);
    EventKeyboard up(EventKeyboard::KeyCode::KEY_SPACE, false);
    dispatcher()->dispatchEvent(&down);
    dispatcher()->dispatchEvent(&up);
    EXPECT_EQ(controller->pressed, 1);
    EXPECT_EQ(controller->released, 1);

    engine::ENAccelerometerDispatcher* device = engine::ENAccelerometerDispatcher::sharedAccelerometerDispather();
    // Sent while the device is off, so this sample is dropped.
    accelerate(0.1);
    EXPECT_TRUE(controller->samples.empty());
    controller->setAccelerometerEnabled(true);
    ASSERT_NE(controller->accelerometerListener(), nullptr);
    EXPECT_EQ(controller->accelerometerListener()->getFixedPriority(), -1);
    // Enabling the controller's accelerometer also turns on the device, and disabling it below
    // turns the device off again.
    EXPECT_TRUE(device->isAccelerometerEnabled());
    accelerate(0.5);
    EXPECT_EQ(controller->samples.size(), 1u);

    controller->setAccelerometerEnabled(false);
    controller->setKeypadEnabled(false);
    EXPECT_FALSE(device->isAccelerometerEnabled());
    // Both inputs are off by now, so neither this sample nor the key press after it may change the
    // counts.
    accelerate(0.5);
    dispatcher()->dispatchEvent(&down);
    EXPECT_EQ(controller->samples.size(), 1u);
    EXPECT_EQ(controller->pressed, 1);
}

TEST_F(ComControllerTest, DestructionRemovesTheListenersAndOnlyItsOwnAccelerometerSwitch)
{
    engine::ENAccelerometerDispatcher* device = engine::ENAccelerometerDispatcher::sharedAccelerometerDispather();
    RecordingController* controller = RecordingController::create();
    // With this reference and the pool's, draining the pool takes one away and the release() after
    // it is the last. The destructor therefore runs at a known point.
    controller->retain();
    controller->setTouchEnabled(true);
    controller->setKeypadEnabled(true);
    controller->setAccelerometerEnabled(true);
    std::vector<EventListener*> listeners = {controller->touchListener(), controller->keyboardListener(),
                                             controller->accelerometerListener()};
    for (EventListener* listener : listeners)
    {
        ASSERT_NE(listener, nullptr);
        // The listeners have to outlive the controller so that their registration can be checked
        // after it is gone.
        listener->retain();
    }
    support::drainAutoreleasePool();
    controller->release();
    for (EventListener* listener : listeners)
    {
        EXPECT_FALSE(listener->isRegistered());
        listener->release();
    }
    EXPECT_FALSE(device->isAccelerometerEnabled());
    touchBegan();
    accelerate(0.5); // nothing reaches the freed controller

    // Someone else's accelerometer stays on when a controller that never used it goes.
    engine::setAccelerometerEnabled(true);
    RecordingController* bystander = RecordingController::create();
    bystander->retain();
    // Only touch is used here, so this controller has no claim on the accelerometer, and its
    // destruction must leave the switch alone.
    bystander->setTouchEnabled(true);
    support::drainAutoreleasePool();
    bystander->release();
    EXPECT_TRUE(device->isAccelerometerEnabled());
}

} // namespace
