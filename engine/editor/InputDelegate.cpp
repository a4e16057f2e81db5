/*
 * Turns the touch, keypad and accelerometer switches into listeners on the director's event
 * dispatcher, and forwards what they hear to the virtual `on...` handlers. The listener lambdas
 * capture a bare `this`, so a listener has to leave the dispatcher before the delegate dies. Each
 * switch returns early when its value is unchanged; otherwise it records the flag and goes through
 * addListener and removeListener, which pair the reference held in the slot with the registration.
 * A new touch mode or priority reaches a live listener by turning touch off and on again.
 */
#include "editor/InputDelegate.h"

#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventListenerAcceleration.h"
#include "events/EventListenerKeyboard.h"
#include "events/EventListenerTouchAllAtOnce.h"
#include "events/EventListenerTouchOneByOne.h"
#include "platform/Device.h"

namespace editor {

namespace {

// Null when there is no director, so both callers test the result; removeListener still drops its
// reference in that case.
engine::EventDispatcher* dispatcher()
{
    engine::Director* director = engine::Director::getInstance();
    return director != nullptr ? director->getEventDispatcher() : nullptr;
}

} // namespace

InputDelegate::~InputDelegate()
{
    removeListener(_touchListener);
    removeListener(_keyboardListener);
    removeListener(_accelerometerListener);
    if (_accelerometerEnabled)
        engine::setAccelerometerEnabled(false);
}

// An empty slot is a no-op, so callers need not know whether a listener was ever made. The
// dispatcher is told first, while our reference still keeps the listener alive, and the release
// comes last.
void InputDelegate::removeListener(engine::EventListener*& listener)
{
    if (listener == nullptr)
        return;
    if (engine::EventDispatcher* events = dispatcher())
        events->removeListener(listener);
    engine::safeRelease(listener);
}

// Overwrites `slot` without looking at it: the caller must have emptied it through removeListener,
// or the earlier listener's reference would be lost.
void InputDelegate::addListener(engine::EventListener* listener, int priority, engine::EventListener*& slot)
{
    if (listener == nullptr)
        return;
    listener->retain();
    slot = listener;
    if (engine::EventDispatcher* events = dispatcher())
        events->addListenerWithFixedPriority(listener, priority);
}

void InputDelegate::setTouchEnabled(bool enabled)
{
    if (_touchEnabled == enabled)
        return;
    _touchEnabled = enabled;
    if (!enabled)
    {
        removeListener(_touchListener);
        return;
    }
    // Mode and priority are read only here, when the listener is built, so changing either later
    // needs a new listener.
    if (_touchMode == TouchDispatchMode::ONE_BY_ONE)
    {
        engine::EventListenerTouchOneByOne* listener = engine::EventListenerTouchOneByOne::create();
        if (listener == nullptr)
            return;
        listener->setConsumesTouches(true);
        // Unlike the other touch handlers this one hands a result back to the listener, so an
        // override decides by its return value whether it claims the touch.
        listener->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) {
            return onTouchBegan(touch, event);
        };
        listener->onTouchMoved = [this](engine::Touch* touch, engine::Event* event) { onTouchMoved(touch, event); };
        listener->onTouchEnded = [this](engine::Touch* touch, engine::Event* event) { onTouchEnded(touch, event); };
        listener->onTouchCancelled = [this](engine::Touch* touch, engine::Event* event) {
            onTouchCancelled(touch, event);
        };
        addListener(listener, _touchPriority, _touchListener);
        return;
    }
    engine::EventListenerTouchAllAtOnce* listener = engine::EventListenerTouchAllAtOnce::create();
    if (listener == nullptr)
        return;
    using Touches = std::vector<engine::Touch*>;
    listener->onTouchesBegan = [this](const Touches& touches, engine::Event* event) { onTouchesBegan(touches, event); };
    listener->onTouchesMoved = [this](const Touches& touches, engine::Event* event) { onTouchesMoved(touches, event); };
    listener->onTouchesEnded = [this](const Touches& touches, engine::Event* event) { onTouchesEnded(touches, event); };
    listener->onTouchesCancelled = [this](const Touches& touches, engine::Event* event) {
        onTouchesCancelled(touches, event);
    };
    addListener(listener, _touchPriority, _touchListener);
}

void InputDelegate::setTouchMode(TouchDispatchMode mode)
{
    if (_touchMode == mode)
        return;
    _touchMode = mode;
    // With touch off the mode is just stored for the next switch-on. With touch on both calls are
    // needed, since setTouchEnabled(true) alone would return at its unchanged-value test.
    if (_touchEnabled)
    {
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

void InputDelegate::setTouchPriority(int priority)
{
    if (_touchPriority == priority)
        return;
    _touchPriority = priority;
    // Going from -1 to 5 with touch on takes off the listener registered at -1 and registers a
    // fresh one, of the same mode, at 5.
    if (_touchEnabled)
    {
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

void InputDelegate::setAccelerometerEnabled(bool enabled)
{
    if (_accelerometerEnabled == enabled)
        return;
    _accelerometerEnabled = enabled;
    // Runs in both directions: it undoes the registration when switching off, and guarantees an
    // unregistered start before addListener fills the slot when switching on.
    removeListener(_accelerometerListener);
    // The `engine::` qualifier matters: without it the name would resolve to this member, which
    // would return at its unchanged-value test and leave the device alone.
    engine::setAccelerometerEnabled(enabled);
    if (!enabled)
        return;
    // The result of `create` needs no test here because addListener ignores null.
    addListener(engine::EventListenerAcceleration::create(
                    [this](engine::Acceleration* acceleration, engine::Event* event) {
                        onAcceleration(acceleration, event);
                    }),
                -1, _accelerometerListener);
}

void InputDelegate::setKeypadEnabled(bool enabled)
{
    if (_keypadEnabled == enabled)
        return;
    _keypadEnabled = enabled;
    removeListener(_keyboardListener);
    if (!enabled)
        return;
    engine::EventListenerKeyboard* listener = engine::EventListenerKeyboard::create();
    // Tested here and not left to addListener, because the handlers are assigned through the
    // pointer first.
    if (listener == nullptr)
        return;
    listener->onKeyPressed = [this](engine::EventKeyboard::KeyCode keyCode, engine::Event* event) {
        onKeyPressed(keyCode, event);
    };
    listener->onKeyReleased = [this](engine::EventKeyboard::KeyCode keyCode, engine::Event* event) {
        onKeyReleased(keyCode, event);
    };
    addListener(listener, -1, _keyboardListener);
}

} // namespace editor
