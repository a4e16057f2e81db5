/*
 * Turns raw accelerometer samples into axes that match the interface orientation and sends each
 * one as an event through the Director's dispatcher. A single instance, made on first request,
 * holds the enabled flag, the orientation and the last turned sample, so destroying it puts all
 * three back to their defaults for the next caller.
 */
#include "platform/ENAccelerometerDispatcher.h"

#include "director/Director.h"
#include "events/EventAcceleration.h"
#include "events/EventDispatcher.h"

namespace engine {
namespace {

ENAccelerometerDispatcher* s_sharedDispatcher = nullptr;

} // namespace

ENAccelerometerDispatcher* ENAccelerometerDispatcher::sharedAccelerometerDispather()
{
    if (s_sharedDispatcher == nullptr)
        s_sharedDispatcher = new ENAccelerometerDispatcher();
    return s_sharedDispatcher;
}

void ENAccelerometerDispatcher::destroy()
{
    delete s_sharedDispatcher;
    s_sharedDispatcher = nullptr;
}

void ENAccelerometerDispatcher::accelerometer(const Acceleration& sample)
{
    if (!_enabled)
        return;

    _acceleration = sample;
    const double x = sample.x;
    const double y = sample.y;
    // The axes are read from the untouched sample because _acceleration is rewritten here. In
    // LANDSCAPE_RIGHT a sample of x 0.5, y -1 becomes x 1, y 0.5.
    switch (_orientation)
    {
    case InterfaceOrientation::PORTRAIT_UPSIDE_DOWN:
        _acceleration.x = -y;
        _acceleration.y = -x;
        break;
    case InterfaceOrientation::LANDSCAPE_RIGHT:
        _acceleration.x = -y;
        _acceleration.y = x;
        break;
    case InterfaceOrientation::LANDSCAPE_LEFT:
        _acceleration.x = y;
        _acceleration.y = -x;
        break;
    default:
        break;
    }

    Director* director = Director::getInstance();
    if (director == nullptr || director->getEventDispatcher() == nullptr)
        return;
    EventAcceleration event(_acceleration);
    director->getEventDispatcher()->dispatchEvent(&event);
}

} // namespace engine
