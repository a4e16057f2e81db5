#pragma once

#include <cstdint>

namespace engine {

// Stands in for the display link: the run loop ticks it every `interval` refreshes of a 60 Hz
// display, and each tick makes the drawing context current and runs one Director main loop.
// One shared instance; main thread only.
class ENDirectorCaller
{
public:
    static constexpr double kRefreshRate = 60.0;

    static ENDirectorCaller* sharedDirectorCaller();
    // Drops the shared instance (when the GL view ends).
    static void destroy();

    // (Re)creates the display link with the current interval.
    void startMainLoop();
    // interval = trunc(seconds x 60), then a new display link.
    void setAnimationInterval(double seconds);
    // One tick.
    void doCaller();

    int interval() const { return _interval; }
    void setInterval(int interval) { _interval = interval; }
    bool hasDisplayLink() const { return _displayLinkActive; }
    // Display links made so far; each replaces the one before.
    std::uint64_t getDisplayLinkCount() const { return _displayLinkCount; }
    // Seconds between ticks; an interval below 1 ticks at every refresh.
    double getTickSeconds() const;

private:
    ENDirectorCaller() = default;
    void createDisplayLink();

    int _interval = 0;
    bool _displayLinkActive = false;
    std::uint64_t _displayLinkCount = 0;
};

} // namespace engine
