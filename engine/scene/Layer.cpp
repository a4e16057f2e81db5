/*
 * Lets a window-sized node receive touches, accelerometer readings and key presses, each switched
 * on or off separately. Each switch keeps a flag and a listener pointer: turning it on builds a
 * listener whose callbacks forward to the layer's own methods and registers it with the dispatcher
 * for this node, and turning it off goes through removeListener. The touch settings are read only
 * while a listener is built, so changing them replaces the listener.
 */
#include "scene/Layer.h"

#include "base/Log.h"
#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventListenerAcceleration.h"
#include "events/EventListenerKeyboard.h"
#include "events/EventListenerTouchAllAtOnce.h"
#include "events/EventListenerTouchOneByOne.h"
#include "platform/Device.h"

#include <new>

namespace engine {

Layer* Layer::create()
{
    auto* layer = new (std::nothrow) Layer();
    if (layer != nullptr && layer->init())
    {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

Layer::Layer()
{
    _anchorIgnoredForPosition = true;
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

// The node's destructor removes the listeners from the dispatcher.
Layer::~Layer() = default;

std::string Layer::getDescription() const
{
    return formatToString("<Layer | Tag = %d>", _tag);
}

bool Layer::init()
{
    Director* director = Director::getInstance();
    if (director == nullptr)
        return false;
    // Taken once; this class does not follow a later change of window size.
    setContentSize(director->getWinSize());
    return true;
}

// Takes the pointer by reference so that the caller's field is cleared along with the
// registration. setTouchEnabled depends on this, as it registers only when the field is null.
void Layer::removeListener(EventListener*& listener)
{
    if (listener != nullptr && _eventDispatcher != nullptr)
        _eventDispatcher->removeListener(listener);
    listener = nullptr;
}

void Layer::setTouchEnabled(bool enabled)
{
    if (_touchEnabled == enabled)
        return;
    _touchEnabled = enabled;
    if (!enabled)
    {
        removeListener(_touchListener);
        return;
    }
    if (_touchListener == nullptr)
        registerTouchListener();
}

void Layer::registerTouchListener()
{
    if (_eventDispatcher == nullptr)
        return;
    if (_touchMode == TouchMode::ONE_BY_ONE)
    {
        // The callbacks belong to the concrete type, so they are filled in through a local before
        // the field takes the listener. They capture a bare this and therefore must not outlive
        // the layer.
        EventListenerTouchOneByOne* listener = EventListenerTouchOneByOne::create();
        // Swallowing applies in this mode only; the all-at-once listener is not given the flag.
        listener->setConsumesTouches(_swallowsTouches);
        // The one touch callback with a result, which goes back to the listener.
        listener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
        listener->onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
        listener->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
        listener->onTouchCancelled = [this](Touch* touch, Event* event) {
            onTouchCancelled(touch, event);
        };
        _touchListener = listener;
    }
    else
    {
        EventListenerTouchAllAtOnce* listener = EventListenerTouchAllAtOnce::create();
        listener->onTouchesBegan = [this](const std::vector<Touch*>& touches, Event* event) {
            onTouchesBegan(touches, event);
        };
        listener->onTouchesMoved = [this](const std::vector<Touch*>& touches, Event* event) {
            onTouchesMoved(touches, event);
        };
        listener->onTouchesEnded = [this](const std::vector<Touch*>& touches, Event* event) {
            onTouchesEnded(touches, event);
        };
        listener->onTouchesCancelled = [this](const std::vector<Touch*>& touches, Event* event) {
            onTouchesCancelled(touches, event);
        };
        _touchListener = listener;
    }
    _eventDispatcher->addListenerForNode(_touchListener, this);
}

void Layer::setTouchMode(TouchMode mode)
{
    if (_touchMode == mode)
        return;
    _touchMode = mode;
    if (_touchEnabled)
    {
        // Switching off first is needed: setTouchEnabled(true) alone would return early, as the
        // flag is already set.
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

void Layer::setSwallowsTouches(bool swallowsTouches)
{
    if (_swallowsTouches == swallowsTouches)
        return;
    _swallowsTouches = swallowsTouches;
    if (_touchEnabled)
    {
        // Rebuilds the listener, which is handed the setting only at registration.
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

void Layer::setAccelerometerEnabled(bool enabled)
{
    if (_accelerometerEnabled == enabled)
        return;
    _accelerometerEnabled = enabled;
    // The qualifier selects the platform function; without it the name would resolve to this
    // member.
    engine::setAccelerometerEnabled(enabled);
    removeListener(_accelerationListener);
    if (!enabled || _eventDispatcher == nullptr)
        return;
    _accelerationListener = EventListenerAcceleration::create(
        [this](Acceleration* acceleration, Event* event) { onAcceleration(acceleration, event); });
    _eventDispatcher->addListenerForNode(_accelerationListener, this);
}

void Layer::setAccelerometerInterval(float intervalSeconds)
{
    // The interval is not stored: a call made while the accelerometer is off or the layer is not
    // running is dropped, not applied later.
    if (_accelerometerEnabled && _running)
        engine::setAccelerometerInterval(intervalSeconds);
}

void Layer::setKeyboardEnabled(bool enabled)
{
    if (_keyboardEnabled == enabled)
        return;
    _keyboardEnabled = enabled;
    // Done before the checks below, so switching off and switching on both start from a null
    // field.
    removeListener(_keyboardListener);
    if (!enabled || _eventDispatcher == nullptr)
        return;
    EventListenerKeyboard* listener = EventListenerKeyboard::create();
    listener->onKeyPressed = [this](EventKeyboard::KeyCode key, Event* event) {
        onKeyPressed(key, event);
    };
    listener->onKeyReleased = [this](EventKeyboard::KeyCode key, Event* event) {
        onKeyReleased(key, event);
    };
    _keyboardListener = listener;
    _eventDispatcher->addListenerForNode(listener, this);
}

} // namespace engine
