#pragma once

#include "director/Director.h"
#include "platform/HeapPrefaulter.h"
#include "platform/HeapTrimmer.h"

namespace engine {

// The Director the platform's display-link caller drives: one `mainLoop` per tick.
class DisplayLinkDirector : public Director
{
public:
    DisplayLinkDirector() = default;

    void mainLoop() override;
    // While stopped the interval is only kept; the next `startAnimation` uses it.
    void setAnimationInterval(double seconds) override;
    // `mainLoop` returns at once until the next `startAnimation`.
    void stopAnimation() override;
    // The next frame has a delta time of 0 and draws nothing.
    void startAnimation() override;

    bool isAnimationStopped() const { return _stopped; }

private:
    bool _stopped = false;
    HeapTrimmer _heapTrimmer;
    HeapPrefaulter _heapPrefaulter;
};

} // namespace engine
