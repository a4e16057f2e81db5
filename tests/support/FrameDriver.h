#pragma once

#include "platform/Clock.h"

namespace testsupport {

// Steps the Director with a fixed delta time on a virtual clock. While it lives, the product's
// clock reads the virtual time. Drivers nest: one made while another lives goes on from that one's
// time, and at its end hands the clock, at the time it reached, back to it; the last one to end
// restores the wall clock.
class FrameDriver
{
public:
    explicit FrameDriver(float deltaSeconds = 1.0f / 60.0f);
    FrameDriver(const FrameDriver&) = delete;
    FrameDriver& operator=(const FrameDriver&) = delete;
    ~FrameDriver();

    // Each frame: the clock moves on by the delta, then one Director main loop.
    void step(int frames = 1);
    // Moves the clock on without running a frame.
    void advance(float seconds);

    void setDelta(float deltaSeconds) { _deltaMicroseconds = toMicroseconds(deltaSeconds); }
    // Makes the clock unreadable, as a failing wall clock would be.
    void setClockFails(bool fails) { _clockFails = fails; }
    const engine::ClockTime& now() const { return _now; }

private:
    static long long toMicroseconds(float seconds);
    void install();

    engine::ClockTime _now{1000, 0};
    long long _deltaMicroseconds;
    bool _clockFails = false;
    // The driver that lived when this one was made, if it still does.
    FrameDriver* _outer = nullptr;
};

} // namespace testsupport
