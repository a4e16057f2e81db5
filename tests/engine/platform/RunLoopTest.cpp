/*
 * Drives the run loop for a fixed number of frames over a real GL view and checks what reaches the
 * director, the main queue, the application and the notification centre. The fixture makes a
 * director and a 64 by 48 view for each test; running the application then puts up an empty scene,
 * which gives the loop frames to run. SDL events are built by hand and passed straight to the
 * loop, so no user input is needed. A quit event or a signal ends a run early, which shows in the
 * frame count that run returns.
 */
#include "platform/RunLoop.h"

#include "platform/NotificationCenter.h"
#include "director/Director.h"
#include "platform/Application.h"
#include "platform/ENDirectorCaller.h"
#include "platform/ENEAGLView.h"
#include "platform/GLView.h"
#include "platform/MainQueue.h"
#include "scene/Layer.h"
#include "scene/Scene.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <signal.h>

#include <string>
#include <vector>

using engine::Director;
using engine::RunLoop;

namespace {

// Counts the focus callbacks, so a test can tell whether the loop called the application or a hook
// set in its options.
class LaunchingApplication : public engine::Application
{
public:
    bool applicationDidFinishLaunching() override
    {
        Director::getInstance()->runWithScene(engine::Scene::create());
        return true;
    }
    void applicationDidEnterBackground() override { ++backgrounds; }
    void applicationWillEnterForeground() override { ++foregrounds; }

    int backgrounds = 0;
    int foregrounds = 0;
};

class RunLoopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The caller is one shared object, so it is dropped first: a display link left over from
        // an earlier test would give frames to a test that expects none.
        engine::ENDirectorCaller::destroy();
        Director::createInstance();
        _eaglView = engine::ENEAGLView::viewWithFrame(engine::Rect(0, 0, 64, 48), engine::kEAGLColorFormatRGBA8,
                                                      0x88F0);
        ASSERT_NE(_eaglView, nullptr);
        // The view comes autoreleased; this reference keeps it alive until TearDown gives it back.
        _eaglView->retain();
        Director::getInstance()->setOpenGLView(engine::GLView::createWithEAGLView(_eaglView));
        _eaglView->layoutSubviews();
    }
    void TearDown() override
    {
        if (Director* director = Director::getInstance())
        {
            director->end();
            // One pass follows end, while the fixture still holds the view, so that the ending
            // director can finish its work with the view alive.
            director->mainLoop();
        }
        engine::safeRelease(_eaglView);
    }

    LaunchingApplication _application;
    engine::ENEAGLView* _eaglView = nullptr;
};

TEST_F(RunLoopTest, FixedStepRunsTheAskedFramesOnAVirtualClock)
{
    int lastFrame = 0;
    RunLoop::Options options;
    options.fixedFrames = 4;
    // Frames are numbered from one, so after four frames the last number equals the count that run
    // returns.
    options.afterFrame = [&](int frame) { lastFrame = frame; };
    RunLoop loop(options);
    _application.run();
    // Read after the launch, so that the difference below covers the loop's own frames alone.
    const std::uint32_t framesBefore = Director::getInstance()->getTotalFrames();

    EXPECT_EQ(loop.run(), 4);
    EXPECT_EQ(lastFrame, 4);
    // The first tick after the start has no delta time; each later one a sixtieth of a second.
    EXPECT_EQ(Director::getInstance()->getTotalFrames() - framesBefore, 3u);
    // The step is 1/60 = 0.01667 seconds however fast the machine is, because the clock moves by
    // the frame; the tolerance only takes up float rounding.
    EXPECT_NEAR(Director::getInstance()->getDeltaTime(), 1.0f / 60.0f, 1e-4f);
}

TEST_F(RunLoopTest, TheMainQueueRunsEveryPassAlsoWhileTheDirectorIsPaused)
{
    RunLoop::Options options;
    options.fixedFrames = 60; // a paused director ticks slower: at least a second of virtual time
    RunLoop loop(options);
    _application.run();
    Director::getInstance()->pause();
    int ticks = 0;
    bool posted = false;
    engine::MainQueue* queue = engine::MainQueue::getInstance();
    // In one second of virtual time a 0.1 second timer comes due ten times. The lower bound of
    // nine leaves room for one firing lost at the edge.
    const engine::MainQueue::TimerId timer = queue->addRepeatingTimer(0.1, [&] { ++ticks; });
    queue->post([&] { posted = true; });
    loop.run();
    // The queue is shared and outlives this test, while the callback refers to a local variable,
    // so the timer has to go before the function returns.
    queue->invalidateTimer(timer);
    Director::getInstance()->resume();
    EXPECT_TRUE(posted);
    EXPECT_GE(ticks, 9);
    EXPECT_LE(ticks, 60) << "at most once a pass";
}

TEST_F(RunLoopTest, NoDisplayLinkMeansNoFrames)
{
    RunLoop::Options options;
    options.fixedFrames = 4;
    // The application is not run here, so nothing has started the display link and run returns
    // zero although four frames were asked for.
    RunLoop loop(options);
    EXPECT_EQ(loop.run(), 0);
}

TEST_F(RunLoopTest, PlatformEventsBecomeTouchesFocusAndQuit)
{
    RunLoop::Options options;
    // Far more frames than needed, so that a result of zero below can only come from the quit
    // event.
    options.fixedFrames = 100;
    RunLoop loop(options);
    _application.run();

    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = 10;
    event.button.y = 20;
    loop.handleEvent(event);
    engine::GLView* glView = Director::getInstance()->getOpenGLView();
    EXPECT_EQ(glView->getTouchCount(), 1);
    // Only the type changes: the release keeps the button and the position of the press, and the
    // touch count falls back to zero.
    event.type = SDL_MOUSEBUTTONUP;
    loop.handleEvent(event);
    EXPECT_EQ(glView->getTouchCount(), 0);

    std::vector<std::string> notices;
    auto* center = engine::NotificationCenter::defaultCenter();
    for (const char* name : {"UIApplicationWillResignActiveNotification", "UIApplicationDidBecomeActiveNotification",
                             "UIApplicationWillTerminateNotification"})
        center->addObserver(&notices, name, [&notices, name](const engine::PlatformNotification&) { notices.push_back(name); });

    // SDL_Event is a union, so it is cleared before another member is used; otherwise bytes of the
    // mouse event would show through as window fields.
    event = SDL_Event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    loop.handleEvent(event);
    event.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    loop.handleEvent(event);
    // With no hooks set in the options, losing and gaining focus go to the application's two
    // callbacks as well as to the notification centre.
    EXPECT_EQ(_application.backgrounds, 1);
    EXPECT_EQ(_application.foregrounds, 1);

    event = SDL_Event{};
    event.type = SDL_QUIT;
    loop.handleEvent(event);
    // The quit came before the run and is remembered, so the loop ends without a single frame.
    EXPECT_EQ(loop.run(), 0);
    center->removeObserver(&notices);
    EXPECT_EQ(notices, (std::vector<std::string>{"UIApplicationWillResignActiveNotification",
                                                 "UIApplicationDidBecomeActiveNotification",
                                                 "UIApplicationWillTerminateNotification"}));
}

TEST_F(RunLoopTest, ASignalQuitsAsClosingTheWindowDoesUnlessTheProcessIgnoresIt)
{
    // Signal handlers belong to the whole process, so both are saved here and put back at the end
    // for the tests that follow.
    struct sigaction formerInterrupt = {};
    struct sigaction formerTerminate = {};
    ::sigaction(SIGINT, nullptr, &formerInterrupt);
    ::sigaction(SIGTERM, nullptr, &formerTerminate);
    std::vector<std::string> notices;
    engine::NotificationCenter* center = engine::NotificationCenter::defaultCenter();
    center->addObserver(&notices, "UIApplicationWillTerminateNotification",
                        [&notices](const engine::PlatformNotification&) { notices.push_back("terminate"); });
    _application.run();
    // Raised at the second frame; ignored, the run goes on to its fifth.
    const auto runRaising = [](int number) {
        RunLoop::Options options;
        options.fixedFrames = 5;
        options.afterFrame = [number](int frame) {
            // raise returns only after a handler has run, so the request to quit already stands
            // when the second frame ends and no third one starts.
            if (frame == 2)
                ::raise(number);
        };
        RunLoop loop(options);
        return loop.run();
    };
    for (int number : {SIGINT, SIGTERM})
    {
        SCOPED_TRACE(number);
        ::signal(number, SIG_DFL);
        EXPECT_EQ(runRaising(number), 2) << "the next pass quits";
        // The loop inside runRaising is destroyed by now, so this reads the handler it left
        // behind.
        struct sigaction after = {};
        ::sigaction(number, nullptr, &after);
        EXPECT_EQ(after.sa_handler, SIG_DFL) << "the former handler is back";
        ::signal(number, SIG_IGN);
        // An ignored signal stays ignored while a loop exists, so all five frames run.
        EXPECT_EQ(runRaising(number), 5);
    }
    center->removeObserver(&notices);
    // Four signals are raised, but only the two that were not ignored end a run, hence two
    // notices.
    EXPECT_EQ(notices, (std::vector<std::string>{"terminate", "terminate"}));
    ::sigaction(SIGINT, &formerInterrupt, nullptr);
    ::sigaction(SIGTERM, &formerTerminate, nullptr);
}

// Writes down each key event as a direction and the engine's own key code. The layer comes
// autoreleased, so it is the scene it is added to that keeps it.
class KeyLayer : public engine::Layer
{
public:
    static KeyLayer* create()
    {
        auto* layer = new KeyLayer();
        layer->init();
        layer->autorelease();
        return layer;
    }
    void onKeyPressed(engine::EventKeyboard::KeyCode key, engine::Event*) override
    {
        keys.push_back("down " + std::to_string(static_cast<int>(key)));
    }
    void onKeyReleased(engine::EventKeyboard::KeyCode key, engine::Event*) override
    {
        keys.push_back("up " + std::to_string(static_cast<int>(key)));
    }

    std::vector<std::string> keys;
};

TEST_F(RunLoopTest, KeysReachALayersKeySwitchAndOnlyQuitEndsTheRun)
{
    RunLoop::Options options;
    options.fixedFrames = 3;
    RunLoop loop(options);
    _application.run();
    // Some frames run first, so that the scene given at launch is the running one when the layer
    // is added to it.
    ASSERT_EQ(loop.run(), 3);
    ASSERT_NE(Director::getInstance()->getRunningScene(), nullptr);
    KeyLayer* layer = KeyLayer::create();
    Director::getInstance()->getRunningScene()->addChild(layer);

    auto key = [&loop](Uint32 type, SDL_Keycode sym, Uint8 repeat) {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.sym = sym;
        event.key.repeat = repeat;
        loop.handleEvent(event);
    };
    key(SDL_KEYDOWN, SDLK_ESCAPE, 0);
    EXPECT_TRUE(layer->keys.empty()) << "the layer's key switch is off";

    layer->setKeyboardEnabled(true);
    key(SDL_KEYDOWN, SDLK_ESCAPE, 0);
    // A repeat count other than zero marks a key being held down, and this event must add nothing
    // to the list.
    key(SDL_KEYDOWN, SDLK_ESCAPE, 1);
    key(SDL_KEYUP, SDLK_ESCAPE, 0);
    key(SDL_KEYDOWN, SDLK_LSHIFT, 0);
    // SDL's symbol for this key is 97, yet the layer sees 65: symbols are translated to engine
    // codes. Left shift has no such code, so it leaves no entry.
    key(SDL_KEYUP, SDLK_a, 0);
    EXPECT_EQ(layer->keys, (std::vector<std::string>{"down 6", "up 6", "up 65"}))
        << "a held key is pressed once; keys without a code are not passed on";

    // The same loop can run again, and each run counts its frames afresh.
    EXPECT_EQ(loop.run(), 3) << "the back key does not end the run";
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    loop.handleEvent(quit);
    EXPECT_EQ(loop.run(), 0);
}

TEST_F(RunLoopTest, TheDelegatesHooksTakeFocusAndSizeChangesWhenSet)
{
    std::vector<std::string> calls;
    RunLoop::Options options;
    options.fixedFrames = 1;
    options.enterBackground = [&calls] { calls.push_back("background"); };
    options.enterForeground = [&calls] { calls.push_back("foreground"); };
    options.sizeChanged = [&calls](int width, int height) {
        calls.push_back(std::to_string(width) + "x" + std::to_string(height));
    };
    RunLoop loop(options);
    _application.run();

    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    // The event carries no size, as its data fields stay zero, yet 64x48 is expected: the hook
    // gets the size of the fixture's view and not the numbers in the event.
    for (auto kind : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_SIZE_CHANGED})
    {
        event.window.event = kind;
        loop.handleEvent(event);
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"background", "foreground", "64x48"}));
    // A hook replaces the application's callback and does not run beside it.
    EXPECT_EQ(_application.backgrounds, 0);
    EXPECT_EQ(_application.foregrounds, 0);
}

} // namespace
