#pragma once

#include "events/Acceleration.h"
#include "events/EventKeyboard.h"

#include <vector>

namespace engine {
class Event;
class EventListener;
class Touch;
} // namespace engine

namespace editor {

// How touches reach an input delegate.
enum class TouchDispatchMode : int
{
    ALL_AT_ONCE = 0,
    ONE_BY_ONE = 1,
};

// Touch, keypad and accelerometer switches for an object that is no node: each switch puts one
// listener of its own, at a fixed priority, on the director's event dispatcher.
class InputDelegate
{
public:
    InputDelegate() = default;
    InputDelegate(const InputDelegate&) = delete;
    InputDelegate& operator=(const InputDelegate&) = delete;
    // Removes the three listeners; switches the device accelerometer off only when this delegate
    // had switched it on, so other users keep theirs.
    virtual ~InputDelegate();

    virtual bool isTouchEnabled() const { return _touchEnabled; }
    virtual void setTouchEnabled(bool enabled);
    virtual bool isAccelerometerEnabled() const { return _accelerometerEnabled; }
    virtual void setAccelerometerEnabled(bool enabled);
    virtual bool isKeypadEnabled() const { return _keypadEnabled; }
    virtual void setKeypadEnabled(bool enabled);
    // Both rebuild the touch listener when touch is on.
    virtual void setTouchMode(TouchDispatchMode mode);
    virtual TouchDispatchMode getTouchMode() const { return _touchMode; }
    virtual void setTouchPriority(int priority);
    virtual int getTouchPriority() const { return _touchPriority; }

    virtual void onAcceleration(engine::Acceleration* acceleration, engine::Event* event) {}
    virtual void onKeyPressed(engine::EventKeyboard::KeyCode keyCode, engine::Event* event) {}
    virtual void onKeyReleased(engine::EventKeyboard::KeyCode keyCode, engine::Event* event) {}
    // One by one: claims every touch unless overridden.
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event) { return true; }
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event) {}
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event) {}
    virtual void onTouchCancelled(engine::Touch* touch, engine::Event* event) {}
    virtual void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) {}
    virtual void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) {}
    virtual void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) {}
    virtual void onTouchesCancelled(const std::vector<engine::Touch*>& touches, engine::Event* event) {}

protected:
    // Retained while registered, so a listener the dispatcher refused or dropped is never
    // touched after it is freed.
    engine::EventListener* _touchListener = nullptr;
    engine::EventListener* _accelerometerListener = nullptr;
    engine::EventListener* _keyboardListener = nullptr;
    bool _touchEnabled = false;
    bool _accelerometerEnabled = false;
    bool _keypadEnabled = false;
    int _touchPriority = -1;
    TouchDispatchMode _touchMode = TouchDispatchMode::ALL_AT_ONCE;

private:
    // Takes the listener off the dispatcher and drops our reference.
    static void removeListener(engine::EventListener*& listener);
    // Registers and keeps a reference; a null listener leaves `slot` empty.
    static void addListener(engine::EventListener* listener, int priority, engine::EventListener*& slot);
};

} // namespace editor
