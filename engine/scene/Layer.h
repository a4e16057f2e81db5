#pragma once

#include "events/EventKeyboard.h"
#include "scene/Node.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct Acceleration;
class Event;
class EventListener;
class Touch;

// A full-window node whose input switches register listeners bound to its own virtual
// callbacks, at scene-graph priority, so subclasses only override the callbacks.
class Layer : public Node
{
public:
    enum class TouchMode : std::int32_t
    {
        ALL_AT_ONCE = 0,
        ONE_BY_ONE = 1,
    };

    static Layer* create();

    ~Layer() override;

    std::string getDescription() const override;
    // False without a director; takes the window size as content size.
    bool init() override;

    // Never connected to a listener; kept for subclasses written against them.
    virtual bool legacyTouchBegan(Touch* touch, Event* event) { return false; }
    virtual void legacyTouchMoved(Touch* touch, Event* event) {}
    virtual void legacyTouchEnded(Touch* touch, Event* event) {}
    virtual void legacyTouchCancelled(Touch* touch, Event* event) {}
    virtual void legacyTouchesBegan(const std::vector<Touch*>& touches, Event* event) {}
    virtual void legacyTouchesMoved(const std::vector<Touch*>& touches, Event* event) {}
    virtual void legacyTouchesEnded(const std::vector<Touch*>& touches, Event* event) {}
    virtual void legacyTouchesCancelled(const std::vector<Touch*>& touches, Event* event) {}

    // Claims every touch unless overridden.
    virtual bool onTouchBegan(Touch* touch, Event* event) { return true; }
    virtual void onTouchMoved(Touch* touch, Event* event) {}
    virtual void onTouchEnded(Touch* touch, Event* event) {}
    virtual void onTouchCancelled(Touch* touch, Event* event) {}
    virtual void onTouchesBegan(const std::vector<Touch*>& touches, Event* event) {}
    virtual void onTouchesMoved(const std::vector<Touch*>& touches, Event* event) {}
    virtual void onTouchesEnded(const std::vector<Touch*>& touches, Event* event) {}
    virtual void onTouchesCancelled(const std::vector<Touch*>& touches, Event* event) {}

    virtual void legacyDidAccelerate(Acceleration* acceleration) {}
    virtual void onAcceleration(Acceleration* acceleration, Event* event) {}
    virtual void legacyRegisterWithTouchDispatcher() {}

    // Replaces a registered touch listener with one of the new kind.
    virtual void setTouchMode(TouchMode mode);
    virtual TouchMode getTouchMode() const { return _touchMode; }
    virtual void setSwallowsTouches(bool swallowsTouches);
    virtual bool isSwallowsTouches() const { return _swallowsTouches; }
    virtual bool isAccelerometerEnabled() const { return _accelerometerEnabled; }
    virtual void setAccelerometerEnabled(bool enabled);
    // Only while the accelerometer is on and the layer is running.
    virtual void setAccelerometerInterval(float intervalSeconds);
    virtual bool isKeyboardEnabled() const { return _keyboardEnabled; }
    virtual void setKeyboardEnabled(bool enabled);

    virtual void legacyKeyPressed(int keyCode) {}
    virtual void legacyKeyReleased(int keyCode) {}
    virtual void onKeyPressed(EventKeyboard::KeyCode keyCode, Event* event) {}
    virtual void onKeyReleased(EventKeyboard::KeyCode keyCode, Event* event) {}

    virtual bool isKeypadEnabled() const { return _keyboardEnabled; }
    virtual void setKeypadEnabled(bool enabled) { setKeyboardEnabled(enabled); }
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}

    bool isTouchEnabled() const { return _touchEnabled; }
    void setTouchEnabled(bool enabled);

    // The registered listeners, null while a switch is off; the dispatcher holds them.
    EventListener* getTouchListener() const { return _touchListener; }
    EventListener* getKeyboardListener() const { return _keyboardListener; }
    EventListener* getAccelerationListener() const { return _accelerationListener; }

protected:
    Layer();

    void registerTouchListener();
    void removeListener(EventListener*& listener);

    bool _touchEnabled = false;
    bool _accelerometerEnabled = false;
    bool _keyboardEnabled = false;
    EventListener* _touchListener = nullptr;        // the dispatcher's
    EventListener* _keyboardListener = nullptr;     // the dispatcher's
    EventListener* _accelerationListener = nullptr; // the dispatcher's
    TouchMode _touchMode = TouchMode::ALL_AT_ONCE;
    bool _swallowsTouches = true;
};

} // namespace engine
