#include "support/FrameDriver.h"

#include "director/Director.h"

#include <cmath>

namespace testsupport {

FrameDriver::FrameDriver(float deltaSeconds) : _deltaMicroseconds(toMicroseconds(deltaSeconds))
{
    engine::Clock::setSource([this](engine::ClockTime* out) {
        if (_clockFails)
            return false;
        *out = _now;
        return true;
    });
}

FrameDriver::~FrameDriver()
{
    engine::Clock::setSource(nullptr);
}

long long FrameDriver::toMicroseconds(float seconds)
{
    return std::llround(static_cast<double>(seconds) * 1000000.0);
}

void FrameDriver::advance(float seconds)
{
    const long long total = _now.microseconds + toMicroseconds(seconds);
    _now.seconds += total / 1000000;
    _now.microseconds = total % 1000000;
}

void FrameDriver::step(int frames)
{
    for (int i = 0; i < frames; ++i)
    {
        const long long total = _now.microseconds + _deltaMicroseconds;
        _now.seconds += total / 1000000;
        _now.microseconds = total % 1000000;
        if (engine::Director* director = engine::Director::getInstance())
            director->mainLoop();
    }
}

} // namespace testsupport
