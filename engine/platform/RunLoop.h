#pragma once

#include "platform/Clock.h"

#include <cstdint>
#include <functional>
#include <memory>

union SDL_Event;

namespace engine {

class ENEAGLView;

// The main thread's loop: it pumps platform events (quit, focus, size, mouse, fingers, keys) and
// ticks the display-link caller. With a wall clock it waits for each tick; with a fixed step it
// runs a set number of frames on a virtual clock, as fast as they draw. While it lives, SIGINT
// and SIGTERM quit as closing the window does (the game saves on the way out); a second one
// stops the process at once.
class RunLoop
{
public:
    struct Options
    {
        // 0: run on the wall clock until quit.
        int fixedFrames = 0;
        // Called after each tick.
        std::function<void(int frame)> afterFrame;
        // When set, called in place of the application object's background and foreground
        // calls, so that the platform's delegate sees them first.
        std::function<void()> enterBackground;
        std::function<void()> enterForeground;
        // After a window resize has been laid out, with the view's new size in pixels.
        std::function<void(int width, int height)> sizeChanged;
    };

    explicit RunLoop(Options options);
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;
    ~RunLoop();

    // Until quit, or until the fixed frames have run, or at once when there is no display link.
    // The frames ticked.
    int run();
    void requestQuit() { _quitRequested = true; }

    // One platform event, as `run` handles it; tests feed their own.
    void handleEvent(const SDL_Event& event);

private:
    ENEAGLView* currentView() const;
    void pumpEvents();
    void quit();
    void touch(int phase, std::intptr_t id, float x, float y);
    void dispatchKey(std::int32_t sdlKey, bool pressed);

    Options _options;
    bool _quitRequested = false;
    bool _mouseDown = false;
    ClockTime _virtualNow{1, 0};
    struct SavedSignals;
    std::unique_ptr<SavedSignals> _savedSignals;
};

} // namespace engine
