#pragma once

#include "events/Acceleration.h"

namespace engine {

// Interface orientations, as the status bar reports them.
enum class InterfaceOrientation : int
{
    PORTRAIT = 1,
    PORTRAIT_UPSIDE_DOWN = 2,
    LANDSCAPE_RIGHT = 3,
    LANDSCAPE_LEFT = 4,
};

// Turns accelerometer samples into acceleration events for the Director's event dispatcher.
// There is no sensor on a desktop: samples are injected, and only arrive while enabled.
// One shared instance; main thread only.
class ENAccelerometerDispatcher
{
public:
    static ENAccelerometerDispatcher* sharedAccelerometerDispather();
    static void destroy();

    void setAccelerometerEnabled(bool enabled) { _enabled = enabled; }
    bool isAccelerometerEnabled() const { return _enabled; }
    void setAccelerometerInterval(float intervalSeconds) { _updateInterval = intervalSeconds; }
    float getAccelerometerInterval() const { return _updateInterval; }

    // The orientation samples are turned by; landscape right until set, the game's own.
    void setInterfaceOrientation(InterfaceOrientation orientation) { _orientation = orientation; }
    InterfaceOrientation getInterfaceOrientation() const { return _orientation; }

    // One sample from the device, in units of gravity; dropped while disabled.
    void accelerometer(const Acceleration& sample);
    const Acceleration& getLastAcceleration() const { return _acceleration; }

private:
    ENAccelerometerDispatcher() = default;

    Acceleration _acceleration;
    bool _enabled = false;
    float _updateInterval = 0.0f;
    InterfaceOrientation _orientation = InterfaceOrientation::LANDSCAPE_RIGHT;
};

} // namespace engine
