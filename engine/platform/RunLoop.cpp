/*
 * Drives the main thread: each pass empties SDL's event queue, then, once a tick is due, drains
 * the main queue and ticks the display-link caller. Input is translated into touches for the
 * current view, key events for the director's dispatcher and text for the input dispatcher.
 * Closing the window and the first SIGINT or SIGTERM both end in quit, which sets the flag that
 * the loop tests and posts the termination notice. The constructor takes over the signal handlers,
 * and with fixed frames the clock as well; the destructor hands them back.
 */
#include "platform/RunLoop.h"

#include "platform/NotificationCenter.h"
#include "base/Log.h"
#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventKeyboard.h"
#include "events/IMEDispatcher.h"
#include "platform/Application.h"
#include "platform/ENDirectorCaller.h"
#include "platform/ENEAGLView.h"
#include "platform/GLView.h"
#include "platform/KeyboardMap.h"
#include "platform/MainQueue.h"

#include <SDL2/SDL.h>

#include <signal.h>

#include <cmath>
#include <csignal>
#include <cstring>
#include <utility>

namespace engine {
namespace {

enum TouchPhase
{
    kBegan,
    kMoved,
    kEnded,
    kCancelled,
};

// The mouse is one finger; SDL's fingers get ids after it.
constexpr std::intptr_t kMouseTouchId = 1;

// Number of the signal that asked to quit, 0 for none. A signal handler may portably write little
// beyond this type.
volatile std::sig_atomic_t gQuitSignal = 0;

// Only records the first signal; the logging and the quit happen later in pumpEvents, outside the
// handler, where locks and allocation are allowed. Either signal counts as the second, so a
// SIGTERM after a SIGINT also ends the process.
extern "C" void onQuitSignal(int number)
{
    if (gQuitSignal != 0)
    {
        // Asked twice: the quit itself may be what hangs.
        ::signal(number, SIG_DFL);
        ::raise(number);
        // A signal is blocked while its own handler runs, so the raised one takes its default
        // action as this returns.
        return;
    }
    gQuitSignal = number;
}

} // namespace

struct RunLoop::SavedSignals
{
    struct sigaction interrupt;
    struct sigaction terminate;
};

RunLoop::RunLoop(Options options) : _options(std::move(options))
{
    gQuitSignal = 0;
    _savedSignals = std::make_unique<SavedSignals>();
    struct sigaction action = {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    // System calls interrupted by the signal are resumed where possible, instead of failing with
    // EINTR in code that does not expect it.
    action.sa_flags = SA_RESTART;
    // A signal the process was started to ignore (a background job's Ctrl+C) stays ignored.
    for (const auto& [number, saved] : {std::pair<int, struct sigaction*>{SIGINT, &_savedSignals->interrupt},
                                        std::pair<int, struct sigaction*>{SIGTERM, &_savedSignals->terminate}})
    {
        ::sigaction(number, nullptr, saved);
        if (saved->sa_handler != SIG_IGN)
            ::sigaction(number, &action, nullptr);
    }
    if (_options.fixedFrames > 0)
    {
        // From the wall clock's reading at the start, so that dates stay dates: a save written
        // on one run is not in the future of the next.
        // A whole second, so that timers counted in seconds fall on the same frames every run.
        Clock::now(&_virtualNow);
        _virtualNow.microseconds = 0;
        // Installed only after the wall clock was read above. The source captures this object, so
        // the destructor has to remove it before _virtualNow goes away.
        Clock::setSource([this](ClockTime* out) {
            *out = _virtualNow;
            return true;
        });
    }
}

RunLoop::~RunLoop()
{
    ::sigaction(SIGINT, &_savedSignals->interrupt, nullptr);
    ::sigaction(SIGTERM, &_savedSignals->terminate, nullptr);
    // A later loop in the same process would otherwise treat its first signal as the second.
    gQuitSignal = 0;
    if (_options.fixedFrames > 0)
        Clock::setSource(nullptr);
}

ENEAGLView* RunLoop::currentView() const
{
    Director* director = Director::getInstance();
    GLView* glView = director != nullptr ? director->getOpenGLView() : nullptr;
    return glView != nullptr ? glView->getEAGLView() : nullptr;
}

int RunLoop::run()
{
    int frames = 0;
    // Starts at the present count, so the first frame is due without a wait.
    std::uint64_t nextTick = SDL_GetPerformanceCounter();
    const double counterFrequency = static_cast<double>(SDL_GetPerformanceFrequency());

    while (!_quitRequested)
    {
        pumpEvents();
        ENDirectorCaller* caller = ENDirectorCaller::sharedDirectorCaller();
        // Asked again because the events just pumped may have requested the quit; no further frame
        // is ticked then.
        if (_quitRequested || !caller->hasDisplayLink() || Director::getInstance() == nullptr)
            break;

        const double tickSeconds = caller->getTickSeconds();
        if (_options.fixedFrames > 0)
        {
            // Moves the virtual clock by one tick before the frame sees it. A tick of 1/60 s adds
            // 16667 us: from 990000 the total is 1006667, which becomes one more second and 6667
            // us.
            const long long total = _virtualNow.microseconds + std::llround(tickSeconds * 1000000.0);
            _virtualNow.seconds += total / 1000000;
            _virtualNow.microseconds = total % 1000000;
        }
        else
        {
            const std::uint64_t now = SDL_GetPerformanceCounter();
            if (now < nextTick)
            {
                // Rounded down to whole milliseconds, so the sleep does not aim past the tick:
                // with 16.6 ms left it asks for 16, and the last 0.6 ms goes by in passes with a
                // delay of 0. Each pass pumps events again, so input is handled while waiting.
                SDL_Delay(static_cast<Uint32>((nextTick - now) * 1000.0 / counterFrequency));
                continue;
            }
            // Counted from now rather than from the missed tick, so a slow frame is not followed
            // by a burst of frames catching up.
            nextTick = now + static_cast<std::uint64_t>(tickSeconds * counterFrequency);
        }

        // Before the frame, and whether the director is paused or not.
        MainQueue::getInstance()->drain();
        caller->doCaller();
        ++frames;
        if (_options.afterFrame)
            _options.afterFrame(frames);
        if (_options.fixedFrames > 0 && frames >= _options.fixedFrames)
            break;
    }
    return frames;
}

void RunLoop::pumpEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0)
        handleEvent(event);
    // The signal number stays set after it is handled; testing _quitRequested keeps the
    // termination notice from being posted again when a window close was handled in the same pass.
    if (gQuitSignal != 0 && !_quitRequested)
    {
        engine::log("RunLoop: signal %d; quitting as closing the window does", static_cast<int>(gQuitSignal));
        quit();
    }
}

void RunLoop::quit()
{
    // Set before the notice goes out, so observers run with the quit already decided. requestQuit
    // sets the same flag but posts nothing.
    _quitRequested = true;
    NotificationCenter::defaultCenter()->postNotification("UIApplicationWillTerminateNotification");
}

void RunLoop::touch(int phase, std::intptr_t id, float x, float y)
{
    ENEAGLView* view = currentView();
    if (view == nullptr)
        return;
    // Each event carries one finger, so the view gets a list of one, even when several fingers are
    // down.
    const std::vector<PlatformTouch> touches{PlatformTouch{id, x, y}};
    switch (phase)
    {
    case kBegan:
        view->touchesBegan(touches);
        break;
    case kMoved:
        view->touchesMoved(touches);
        break;
    case kEnded:
        view->touchesEnded(touches);
        break;
    default:
        view->touchesCancelled(touches);
        break;
    }
}

void RunLoop::dispatchKey(std::int32_t sdlKey, bool pressed)
{
    const EventKeyboard::KeyCode code = keyCodeFromSDL(sdlKey);
    Director* director = Director::getInstance();
    if (code == EventKeyboard::KeyCode::KEY_NONE || director == nullptr)
        return;
    EventKeyboard keyEvent(code, pressed);
    director->getEventDispatcher()->dispatchEvent(&keyEvent);
}

void RunLoop::handleEvent(const SDL_Event& event)
{
    Application* application = Application::getInstance();
    switch (event.type)
    {
    case SDL_QUIT:
        quit();
        break;
    case SDL_WINDOWEVENT:
        // The platform's notices frame the delegate's calls: resigning before going to the background,
        // becoming active after coming back.
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
        {
            NotificationCenter::defaultCenter()->postNotification("UIApplicationWillResignActiveNotification");
            if (_options.enterBackground)
                _options.enterBackground();
            else if (application != nullptr)
                application->applicationDidEnterBackground();
        }
        else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
        {
            if (_options.enterForeground)
                _options.enterForeground();
            else if (application != nullptr)
                application->applicationWillEnterForeground();
            NotificationCenter::defaultCenter()->postNotification("UIApplicationDidBecomeActiveNotification");
        }
        else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        {
            // A resize that arrives while there is no view is dropped, and sizeChanged is not
            // called for it. The size reported is read after the layout.
            if (ENEAGLView* view = currentView())
            {
                view->layoutSubviews();
                if (_options.sizeChanged)
                    _options.sizeChanged(static_cast<int>(view->getSurfaceSize().width),
                                         static_cast<int>(view->getSurfaceSize().height));
            }
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
        // SDL can also report a finger as a mouse with this id; without the test one tap would
        // arrive as two touches.
        if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID)
        {
            _mouseDown = true;
            touch(kBegan, kMouseTouchId, static_cast<float>(event.button.x), static_cast<float>(event.button.y));
        }
        break;
    case SDL_MOUSEMOTION:
        // Motion counts only between a press and its release, since a hovering mouse is no finger
        // on the screen.
        if (_mouseDown && event.motion.which != SDL_TOUCH_MOUSEID)
            touch(kMoved, kMouseTouchId, static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
        break;
    case SDL_MOUSEBUTTONUP:
        // A release whose press was not taken as a touch ends nothing.
        if (_mouseDown && event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID)
        {
            _mouseDown = false;
            touch(kEnded, kMouseTouchId, static_cast<float>(event.button.x), static_cast<float>(event.button.y));
        }
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
    {
        ENEAGLView* view = currentView();
        if (view == nullptr)
            break;
        // Finger positions are normalised to the window.
        const float x = event.tfinger.x * view->getBounds().size.width;
        // A position of 0.5 in a view 960 high becomes 480.
        const float y = event.tfinger.y * view->getBounds().size.height;
        // Finger 0 gets id 2, which keeps it apart from the mouse's 1.
        const std::intptr_t id = kMouseTouchId + 1 + static_cast<std::intptr_t>(event.tfinger.fingerId);
        const int phase =
            event.type == SDL_FINGERDOWN ? kBegan : (event.type == SDL_FINGERMOTION ? kMoved : kEnded);
        touch(phase, id, x, y);
        break;
    }
    case SDL_TEXTINPUT:
        IMEDispatcher::sharedDispatcher()->dispatchInsertText(event.text.text, std::strlen(event.text.text));
        break;
    case SDL_KEYDOWN:
        // SDL sends no text event for these keys, so their effect on text is passed on from the
        // key press. This comes before the repeat test, so holding backspace goes on deleting; the
        // first press also goes out as a key event below.
        if (event.key.keysym.sym == SDLK_BACKSPACE)
            IMEDispatcher::sharedDispatcher()->dispatchDeleteBackward();
        else if (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER)
            IMEDispatcher::sharedDispatcher()->dispatchInsertText("\n", 1);
        // A held key repeats its text, not its press: one back key closes one screen.
        if (event.key.repeat == 0)
            dispatchKey(event.key.keysym.sym, true);
        break;
    case SDL_KEYUP:
        dispatchKey(event.key.keysym.sym, false);
        break;
    default:
        break;
    }
}

} // namespace engine
