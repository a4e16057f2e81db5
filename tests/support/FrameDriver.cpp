/*
 * Replaces the engine's clock with a counted one, so that frames take exactly the time a test
 * chooses. Living drivers form a chain from s_innermost through _outer, and the clock source
 * points at the head of that chain. Construction pushes a driver and destruction unlinks it, in
 * whatever order they end.
 */
#include "support/FrameDriver.h"

#include "director/Director.h"

#include <cmath>

namespace testsupport {

namespace {

// The driver made last of those alive: it owns the clock.
FrameDriver* s_innermost = nullptr;

bool isLater(const engine::ClockTime& a, const engine::ClockTime& b)
{
    return a.seconds != b.seconds ? a.seconds > b.seconds : a.microseconds > b.microseconds;
}

} // namespace

FrameDriver::FrameDriver(float deltaSeconds) : _deltaMicroseconds(toMicroseconds(deltaSeconds)), _outer(s_innermost)
{
    // Starting from the outer time keeps the clock from jumping back when drivers nest.
    if (_outer != nullptr)
        _now = _outer->_now;
    s_innermost = this;
    install();
}

FrameDriver::~FrameDriver()
{
    // The clock belongs to a newer driver, so neither it nor any time is touched here.
    if (s_innermost != this)
    {
        // Ended before one made after it: that one now nests in this one's outer.
        for (FrameDriver* driver = s_innermost; driver != nullptr; driver = driver->_outer)
            if (driver->_outer == this)
            {
                driver->_outer = _outer;
                break;
            }
        return;
    }
    s_innermost = _outer;
    if (_outer == nullptr)
    {
        engine::Clock::setSource(nullptr);
        return;
    }
    // Never hand back an earlier time: the outer driver may itself have been stepped further
    // meanwhile.
    if (isLater(_now, _outer->_now))
        _outer->_now = _now;
    _outer->install();
}

void FrameDriver::install()
{
    // The source captures this object's address, so the destructor must replace it before the
    // object goes.
    engine::Clock::setSource([this](engine::ClockTime* out) {
        if (_clockFails)
            return false;
        *out = _now;
        return true;
    });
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
        // The default delta rounds to 16667 microseconds: from 999990 the total is 1016657, which
        // carries one second and leaves 16657.
        const long long total = _now.microseconds + _deltaMicroseconds;
        _now.seconds += total / 1000000;
        _now.microseconds = total % 1000000;
        // With no director the clock still moves on.
        if (engine::Director* director = engine::Director::getInstance())
            director->mainLoop();
    }
}

} // namespace testsupport
