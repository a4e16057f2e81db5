/*
 * Exercises the Director's main loop frame by frame: scene switches, pausing, the order of events,
 * projections, and the purge that end() requests. A frame driver supplies the time, so delta times
 * are known, and recording scenes and event listeners write down what happens in which order. One
 * rule shapes many tests: a frame with no delta time draws nothing, as after the start, a resume
 * or a new interval, so two steps are needed before effects show. Each fixture test has to leave
 * no Director behind, because the singleton would carry its state into the next.
 */
#include "director/Director.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "base/Configuration.h"
#include "base/Log.h"
#include "base/Scheduler.h"
#include "data/FileUtils.h"
#include "director/DisplayLinkDirector.h"
#include "events/EventCustom.h"
#include "events/EventDispatcher.h"
#include "events/EventListenerCustom.h"
#include "math/Vec4.h"
#include "platform/ENEAGLView.h"
#include "platform/GLView.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "scene/TransitionScene.h"
#include "support/DirectorView.h"
#include "support/FrameDriver.h"
#include "support/GLContext.h"
#include "support/TempDir.h"
#include "textures/Image.h"
#include "textures/Texture2D.h"
#include "textures/TextureCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

using engine::Director;
using engine::MATRIX_STACK_TYPE;
using engine::Mat4;
using engine::Vec2;

namespace {

using Log = std::vector<std::string>;

// Records what the Director tells it, prefixed with its name.
class RecordingScene : public engine::Scene
{
public:
    static RecordingScene* create(const std::string& name, Log* log)
    {
        auto* scene = new RecordingScene(name, log);
        scene->init();
        // The scene is handed out autoreleased: it lives on only if something, here the Director,
        // retains it before a frame clears the pool.
        scene->autorelease();
        return scene;
    }
    // _log belongs to the fixture; TearDown purges the Director before the fixture's members go,
    // so scenes it held can still write here.
    ~RecordingScene() override { _log->push_back(_name + " destroyed"); }

    void onEnter() override { record("onEnter", [this] { Scene::onEnter(); }); }
    void onEnterTransitionDidFinish() override
    {
        record("onEnterTransitionDidFinish", [this] { Scene::onEnterTransitionDidFinish(); });
    }
    void onExitTransitionDidStart() override
    {
        record("onExitTransitionDidStart", [this] { Scene::onExitTransitionDidStart(); });
    }
    void onExit() override { record("onExit", [this] { Scene::onExit(); }); }
    void cleanup() override { record("cleanup", [this] { Scene::cleanup(); }); }

private:
    RecordingScene(std::string name, Log* log) : _name(std::move(name)), _log(log) {}
    template <typename Base>
    void record(const char* what, Base base)
    {
        // The entry is written before the base method runs, so that anything the base call sets
        // off is logged after it.
        _log->push_back(_name + " " + what);
        base();
    }

    std::string _name;
    Log* _log;
};

// A transition set up with a plain init(), with no scenes to move between, so that the Director's
// treatment of transitions can be seen by itself.
class RecordingTransition : public engine::TransitionScene
{
public:
    static RecordingTransition* create(Log* log)
    {
        auto* scene = new RecordingTransition(log);
        scene->init();
        scene->autorelease();
        return scene;
    }
    void onEnter() override
    {
        _log->push_back("transition onEnter");
        TransitionScene::onEnter();
    }
    void onExit() override
    {
        _log->push_back("transition onExit");
        TransitionScene::onExit();
    }

private:
    explicit RecordingTransition(Log* log) : _log(log) {}
    Log* _log;
};

bool sameMatrix(const Mat4& a, const Mat4& b)
{
    return std::equal(std::begin(a.m), std::end(a.m), std::begin(b.m));
}

class Counted : public engine::Ref
{
public:
    explicit Counted(bool* destroyed) : _destroyed(destroyed) {}
    ~Counted() override { *_destroyed = true; }

private:
    bool* _destroyed;
};

class DirectorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(_context.isValid()) << _context.error();
        Director::createInstance();
        _director = Director::getInstance();
        // Without a view the dispatcher stays off; these tests listen without one.
        _director->getEventDispatcher()->setEnabled(true);
        // The listeners share one list, so its order is the order in which the events were sent
        // during a frame.
        for (const char* name : {Director::EVENT_AFTER_UPDATE, Director::EVENT_AFTER_VISIT, Director::EVENT_AFTER_DRAW,
                                 Director::EVENT_PROJECTION_CHANGED})
        {
            _director->getEventDispatcher()->addListenerWithFixedPriority(
                engine::EventListenerCustom::create(
                    name, [this](engine::EventCustom* event) { _events.push_back(event->getEventName()); }),
                1);
        }
    }

    void TearDown() override
    {
        // A test may have purged or released the Director itself. Otherwise end() only makes the
        // request and the following mainLoop() carries it out; without that call the assertion
        // below would fail.
        if (Director::getInstance() != nullptr)
        {
            Director::getInstance()->end();
            Director::getInstance()->mainLoop();
        }
        ASSERT_EQ(Director::getInstance(), nullptr);
    }

    int count(const char* eventName) const
    {
        return static_cast<int>(std::count(_events.begin(), _events.end(), eventName));
    }

    RecordingScene* runFirstScene(const std::string& name)
    {
        RecordingScene* scene = RecordingScene::create(name, &_log);
        _director->runWithScene(scene);
        // The first step has no delta time and only the second enters the scene. The records are
        // then emptied, so that a test sees just what it causes itself.
        _driver.step(2);
        _log.clear();
        _events.clear();
        return scene;
    }

    // Declared first, so the GL context is made before and destroyed after the members below;
    // TearDown has already purged the Director by then.
    testsupport::GLContext _context{32, 32};
    testsupport::FrameDriver _driver;
    Director* _director = nullptr;
    Log _log;
    std::vector<std::string> _events;
};

// A scene run through a driver of its own, inside a test that steps its own: the clock stays
// counted, on one timeline, and only the last driver's end gives it back to the wall.
TEST(FrameDriverTest, ADriverMadeWhileAnotherLivesHandsTheClockBackAtTheTimeItReached)
{
    using engine::ClockTime;
    auto read = [] {
        ClockTime now;
        EXPECT_TRUE(engine::Clock::now(&now));
        return now;
    };
    {
        testsupport::FrameDriver outer(0.5f);
        // The counted clock starts at 1000 s, so 10 more make 1010; the inner driver adds 2 and
        // the outer one 1 more, 1013 in all. The deltas 0.5 and 0.25 play no part, since step() is
        // not called.
        outer.advance(10.0f);
        {
            testsupport::FrameDriver inner(0.25f);
            EXPECT_EQ(read().seconds, 1010) << "the inner one goes on from the outer one's time";
            inner.advance(2.0f);
        }
        EXPECT_TRUE(engine::Clock::isVirtual());
        EXPECT_EQ(read().seconds, 1012);
        outer.advance(1.0f);
        EXPECT_EQ(read().seconds, 1013) << "the outer one owns the clock again";
    }
    EXPECT_FALSE(engine::Clock::isVirtual());
}

TEST_F(DirectorTest, FirstFrameAfterRunWithSceneDrawsNothingButClearsThePool)
{
    RecordingScene* scene = RecordingScene::create("first", &_log);
    _director->runWithScene(scene);
    bool destroyed = false;
    (new Counted(&destroyed))->autorelease();

    _driver.step();
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(_events.empty());
    EXPECT_EQ(_director->getTotalFrames(), 0u);
    EXPECT_EQ(_director->getRunningScene(), nullptr);
    EXPECT_TRUE(_log.empty());

    // The pending scene becomes the running one only now: the frame without delta time switched no
    // scenes.
    _driver.step();
    EXPECT_EQ(_director->getRunningScene(), scene);
    EXPECT_EQ(_log, (Log{"first onEnter", "first onEnterTransitionDidFinish"}));
    EXPECT_EQ(_director->getTotalFrames(), 1u);
    EXPECT_NEAR(_director->getDeltaTime(), 1.0f / 60.0f, 1e-6f);
}

TEST_F(DirectorTest, EventsOfAFrameComeAfterUpdateThenVisitThenDraw)
{
    runFirstScene("first");
    std::vector<std::string> seenByTimer;
    // Interval 0 means every frame. The timer copies the list as it stands at that moment, which
    // shows whether an event came before it.
    _director->getScheduler()->scheduleKeyForever([&](float) { seenByTimer = _events; }, this, 0.0f, false,
                                                  "timer");
    _driver.step();
    EXPECT_TRUE(seenByTimer.empty()) << "timers run before every event of the frame";
    EXPECT_EQ(_events, (std::vector<std::string>{Director::EVENT_AFTER_UPDATE, Director::EVENT_AFTER_VISIT,
                                                 Director::EVENT_AFTER_DRAW}));
    // The timer refers to a local variable, and TearDown still calls mainLoop(), so it is removed
    // before the test ends.
    _director->getScheduler()->unscheduleAllForTarget(this);
}

TEST_F(DirectorTest, WhilePausedFramesComeEveryQuarterSecondWithoutUpdates)
{
    runFirstScene("first");
    int timerCalls = 0;
    _director->getScheduler()->scheduleKeyForever([&](float) { ++timerCalls; }, this, 0.0f, false, "timer");

    _director->pause();
    EXPECT_TRUE(_director->isPaused());
    EXPECT_DOUBLE_EQ(_director->getAnimationInterval(), 0.25);

    // The driver is set to the paused interval, so each step is one frame of 0.25 s.
    _driver.setDelta(0.25f);
    _driver.step(4);
    EXPECT_EQ(timerCalls, 0);
    EXPECT_EQ(count(Director::EVENT_AFTER_UPDATE), 0);
    // The first frame after the interval change has no delta time.
    EXPECT_EQ(count(Director::EVENT_AFTER_VISIT), 3);
    EXPECT_EQ(count(Director::EVENT_AFTER_DRAW), 3);
    _director->getScheduler()->unscheduleAllForTarget(this);
}

TEST_F(DirectorTest, SecondPauseKeepsTheFirstIntervalAndResumeZeroesTheNextDelta)
{
    runFirstScene("first");
    _director->setAnimationInterval(1.0 / 30.0);
    _director->pause();
    // If this second call saved the current interval again, it would save the paused 0.25 s, and
    // resume would restore that instead of 1/30 s.
    _director->pause();
    _director->resume();
    EXPECT_FALSE(_director->isPaused());
    EXPECT_DOUBLE_EQ(_director->getAnimationInterval(), 1.0 / 30.0);

    _events.clear();
    // The time spent paused must not reach the scene as one long step, so this frame counts as
    // having no delta and is not drawn.
    _driver.step();
    EXPECT_TRUE(_events.empty());
    EXPECT_FLOAT_EQ(_director->getDeltaTime(), 0.0f);
    _driver.step();
    EXPECT_EQ(count(Director::EVENT_AFTER_UPDATE), 1);
}

TEST_F(DirectorTest, SetAnimationIntervalWhileStoppedOnlyStoresIt)
{
    runFirstScene("first");
    _director->stopAnimation();
    _director->setAnimationInterval(0.5);
    EXPECT_DOUBLE_EQ(_director->getAnimationInterval(), 0.5);
    EXPECT_TRUE(static_cast<engine::DisplayLinkDirector*>(_director)->isAnimationStopped());
    _driver.step(3);
    EXPECT_TRUE(_events.empty());
    _director->startAnimation();
    // Starting again makes the first of these two frames one without delta time, so one is drawn.
    _driver.step(2);
    EXPECT_EQ(count(Director::EVENT_AFTER_DRAW), 1);
}

TEST_F(DirectorTest, AClockThatCannotBeReadSkipsTheFrame)
{
    runFirstScene("first");
    _driver.setClockFails(true);
    // The Director keeps its last good reading when this one fails, and the following frame is
    // measured from there.
    _driver.step();
    EXPECT_TRUE(_events.empty());
    EXPECT_FLOAT_EQ(_director->getDeltaTime(), 0.0f);
    _driver.setClockFails(false);
    _driver.step();
    EXPECT_EQ(count(Director::EVENT_AFTER_DRAW), 1);
    // The time of the lost frame counts toward the next one.
    EXPECT_NEAR(_director->getDeltaTime(), 2.0f / 60.0f, 1e-6f);
}

TEST_F(DirectorTest, ReplaceSceneExitsCleansUpAndReleasesTheOldScene)
{
    runFirstScene("old");
    RecordingScene* next = RecordingScene::create("new", &_log);
    // The switch itself waits for the next frame. Then the old scene is taken out completely, down
    // to its destructor, before the new one is entered, so the two are never active together.
    _director->replaceScene(next);
    _driver.step();
    EXPECT_EQ(_director->getRunningScene(), next);
    EXPECT_EQ(_log, (Log{"old onExitTransitionDidStart", "old onExit", "old cleanup", "old destroyed", "new onEnter",
                         "new onEnterTransitionDidFinish"}));
}

TEST_F(DirectorTest, TwoReplacementsInOneFrameSwitchOnlyToTheSecond)
{
    runFirstScene("old");
    _director->replaceScene(RecordingScene::create("first", &_log));
    RecordingScene* second = RecordingScene::create("second", &_log);
    // The first replacement is dropped before it was ever entered, so it gets cleanup but no exit
    // calls. Its destructor runs later, since the autorelease pool still holds it until the next
    // frame clears it.
    _director->replaceScene(second);
    _director->replaceScene(second); // already pending: nothing
    EXPECT_EQ(_log, (Log{"first cleanup"}));

    _driver.step();
    EXPECT_EQ(_director->getRunningScene(), second);
    EXPECT_EQ(std::count(_log.begin(), _log.end(), "first onEnter"), 0);
    EXPECT_NE(std::find(_log.begin(), _log.end(), "first destroyed"), _log.end());
    EXPECT_NE(std::find(_log.begin(), _log.end(), "second onEnter"), _log.end());
}

TEST_F(DirectorTest, ATransitionTakesOverTheExitOfTheOutgoingScene)
{
    runFirstScene("old");
    _director->replaceScene(RecordingTransition::create(&_log));
    _driver.step();
    // For a transition the Director sends the old scene neither exit calls nor cleanup, as the
    // transition is the one to do so. This one was given no outgoing scene, so only the destructor
    // shows up.
    EXPECT_EQ(_log, (Log{"old destroyed", "transition onEnter"}));

    // The transition hands over: the incoming scene gets no onEnter from the Director.
    _log.clear();
    RecordingScene* incoming = RecordingScene::create("in", &_log);
    _director->replaceScene(incoming);
    _driver.step();
    EXPECT_EQ(_director->getRunningScene(), incoming);
    EXPECT_EQ(std::count(_log.begin(), _log.end(), "in onEnter"), 0);
    EXPECT_NE(std::find(_log.begin(), _log.end(), "transition onExit"), _log.end());
}

TEST_F(DirectorTest, EndThenMainLoopPurgesInOrder)
{
    // What the running scene sees when it exits tells what the purge did before.
    class ExitProbe : public engine::Scene
    {
    public:
        static ExitProbe* create(Log* log)
        {
            auto* scene = new ExitProbe(log);
            scene->init();
            scene->autorelease();
            return scene;
        }
        void onExit() override
        {
            // The probe is called in the middle of the purge, so the instance still has to be
            // reachable here. Timer key and target are the ones the test schedules below.
            Director* director = Director::getInstance();
            _log->push_back(std::string("timer ") +
                            (director->getScheduler()->isScheduled("timer", this) ? "scheduled" : "gone"));
            _log->push_back(std::string("dispatcher ") +
                            (director->getEventDispatcher()->isEnabled() ? "on" : "off"));
            Scene::onExit();
        }
        void cleanup() override
        {
            _log->push_back("cleanup");
            Scene::cleanup();
        }

    private:
        explicit ExitProbe(Log* log) : _log(log) {}
        Log* _log;
    };

    engine::ENEAGLView* eaglView = engine::ENEAGLView::viewWithFrame(engine::Rect(0, 0, 32, 32),
                                                                     engine::kEAGLColorFormatRGBA8, 0x88F0);
    ASSERT_NE(eaglView, nullptr);
    // This extra reference keeps the view alive past the purge, so that the final count of 1
    // proves the Director's side let go of it.
    eaglView->retain();
    _director->setOpenGLView(engine::GLView::createWithEAGLView(eaglView));
    // The configuration must know the GPU's limit by now; otherwise the 0 read after the purge
    // would not prove that a new object answers.
    ASSERT_GT(engine::Configuration::getInstance()->getMaxTextureSize(), 0);
    engine::FileUtils::getInstance()->setSearchPaths({"before-the-purge"});

    ExitProbe* scene = ExitProbe::create(&_log);
    _director->runWithScene(scene);
    _driver.step(2);
    int timerCalls = 0;
    _director->getScheduler()->scheduleKeyForever([&](float) { ++timerCalls; }, scene, 0.0f, false, "timer");

    _director->end();
    EXPECT_NE(Director::getInstance(), nullptr) << "end only asks for the purge";
    // With the purge requested, mainLoop() does no ordinary frame, so the timer scheduled above is
    // not called once.
    _director->mainLoop();
    EXPECT_EQ(Director::getInstance(), nullptr);
    EXPECT_EQ(timerCalls, 0);
    EXPECT_EQ(_log, (Log{"timer gone", "dispatcher off", "cleanup"}));
    // The configuration was destroyed: a new one knows nothing of the GPU.
    EXPECT_EQ(engine::Configuration::getInstance()->getMaxTextureSize(), 0);
    // Asking for the instance above made a fresh one, which is removed so that later tests do not
    // inherit it.
    engine::Configuration::destroyInstance();
    // So were the file utilities, and the view was ended: it let go of its surface.
    EXPECT_EQ(engine::FileUtils::getInstance()->getSearchPaths(), std::vector<std::string>{""});
    engine::FileUtils::destroyInstance();
    EXPECT_EQ(eaglView->getReferenceCount(), 1u);
    eaglView->release();
}

// Atomic because the loader logs from a thread of its own; at namespace scope because the sink
// lambda captures nothing.
std::atomic<int> gRefusedForTheLimit{0};

TEST_F(DirectorTest, APurgeLetsTheImageLoaderFinishBeforeTheConfigurationItReadsGoes)
{
    // Images queued past the two the loader decodes ahead are decoded once the purge asks it to
    // quit: each must still meet the configuration's limit, not a new default one the loader
    // would make after the purge destroyed the first.
    testsupport::TempDir folder;
    std::ifstream source(std::string(KV2_TEST_DATA_DIR) + "/textures/rgb.png", std::ios::binary);
    const std::string png((std::istreambuf_iterator<char>(source)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(png.empty());
    // With 1 byte allowed, each decoded image is refused, and the logged refusal quotes the limit.
    // A loader that met a new configuration would use another limit and leave the count short.
    engine::Configuration::getInstance()->setMaxDecodedImageBytes(1);
    gRefusedForTheLimit = 0;
    engine::setLogSink([](const char* text) {
        if (std::strstr(text, "more than the 1 allowed") != nullptr)
            ++gRefusedForTheLimit;
    });
    constexpr int kImages = 12;
    for (int i = 0; i < kImages; ++i)
        _director->getTextureCache()->addImageAsync(folder.write("image-" + std::to_string(i) + ".png", png),
                                                    [](engine::Texture2D*) {});
    // No frame runs between queuing and the purge. The count is read after mainLoop(), by when the
    // loader has quit and no more refusals can arrive.
    _director->end();
    _director->mainLoop();
    engine::setLogSink(nullptr);
    EXPECT_EQ(gRefusedForTheLimit.load(), kImages);
    engine::Configuration::destroyInstance();
    engine::FileUtils::destroyInstance();
}

TEST_F(DirectorTest, ADirectorReleasedWithoutThePurgeLetsGoOfItsViewAndTextureCache)
{
    engine::ENEAGLView* eaglView = engine::ENEAGLView::viewWithFrame(engine::Rect(0, 0, 32, 32),
                                                                     engine::kEAGLColorFormatRGBA8, 0x88F0);
    ASSERT_NE(eaglView, nullptr);
    engine::GLView* view = engine::GLView::createWithEAGLView(eaglView);
    view->retain();
    _director->setOpenGLView(view);
    engine::TextureCache* textures = _director->getTextureCache();
    textures->retain();
    // Clearing the pool drops what creation left there, so two holders remain for each object: the
    // Director and the test.
    engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    ASSERT_EQ(view->getReferenceCount(), 2u);
    ASSERT_EQ(textures->getReferenceCount(), 2u);

    // This gives up the last reference to the Director, so its destructor runs without a purge;
    // TearDown then finds no instance and has nothing to end.
    _director->release();
    EXPECT_EQ(Director::getInstance(), nullptr);
    EXPECT_EQ(view->getReferenceCount(), 1u);
    EXPECT_EQ(textures->getReferenceCount(), 1u);
    textures->release();
    view->release();
}

// A view that replaces another comes with a context of its own, as each test's view does: the
// texture and the shader program cached for the first are made again, and a sprite draws.
TEST_F(DirectorTest, ASpriteDrawsInAViewThatReplacedAnother)
{
    const auto solid = [] {
        std::vector<unsigned char> pixels(8 * 8 * 4);
        for (std::size_t i = 0; i < pixels.size(); i += 4)
        {
            pixels[i] = 200;
            pixels[i + 1] = 40;
            pixels[i + 2] = 40;
            pixels[i + 3] = 255;
        }
        auto* image = new engine::Image();
        engine::Texture2D* texture = nullptr;
        if (image->initWithRawData(pixels.data(), static_cast<std::int64_t>(pixels.size()), 8, 8, 8))
            texture = Director::getInstance()->getTextureCache()->addImage(image, "solid");
        // The texture stays with the cache under its key; the image was only its source and is let
        // go.
        image->release();
        return texture;
    };
    const auto drawnCentre = [&solid](engine::ENEAGLView* view) {
        // Both calls use the same key, so the second view is given the texture that was cached
        // under the first one's context.
        engine::Sprite* sprite = engine::Sprite::createWithTexture(solid());
        sprite->setPosition(8, 8);
        support::drawIntoView(view, sprite);
        return support::viewPixel(view, 8, 8);
    };
    const testsupport::Pixel red{200, 40, 40, 255};

    engine::ENEAGLView* first = support::openDirectorView(16, 16);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(drawnCentre(first), red);
    engine::ENEAGLView* second = support::openDirectorView(16, 16);
    ASSERT_NE(second, nullptr);
    first->release();
    EXPECT_EQ(drawnCentre(second), red);
    // Sprites and other autoreleased objects go before the view and its context.
    engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    second->release();
}

TEST_F(DirectorTest, MainThreadFunctionsWaitWhilePausedAndRunInOrderAfterResume)
{
    runFirstScene("first");
    _director->pause();
    std::vector<int> ran;
    // The number is captured by value, as the loop variable is gone when the functions run.
    // Because of the join, queuing has finished before a frame steps, so the order is fixed, and
    // ran is changed by the main thread only.
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i)
            _director->getScheduler()->performInMainThread([&ran, i] { ran.push_back(i); });
    });
    worker.join();

    _driver.setDelta(0.25f);
    _driver.step(4);
    EXPECT_TRUE(ran.empty());
    EXPECT_GT(count(Director::EVENT_AFTER_DRAW), 0) << "paused frames are still drawn";

    _director->resume();
    _driver.setDelta(1.0f / 60.0f);
    _driver.step(); // the first frame after resume has no delta time
    EXPECT_TRUE(ran.empty());
    _driver.step();
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
}

TEST_F(DirectorTest, OrthographicProjectionMapsTheViewsCornersAndIsAnnounced)
{
    engine::ENEAGLView* eaglView = engine::ENEAGLView::viewWithFrame(engine::Rect(0, 0, 64, 48),
                                                                     engine::kEAGLColorFormatRGBA8, 0x88F0);
    ASSERT_NE(eaglView, nullptr);
    _director->setOpenGLView(engine::GLView::createWithEAGLView(eaglView));
    _events.clear();

    _director->setProjection(Director::Projection::TWO_D);
    EXPECT_EQ(_events, (std::vector<std::string>{Director::EVENT_PROJECTION_CHANGED}));
    EXPECT_EQ(_director->getProjection(), Director::Projection::TWO_D);
    // View points count y downward from the top, scene points upward from the bottom: in a view 48
    // high, y = 0 becomes 48.
    const Vec2 topLeft = _director->convertToGL(Vec2(0, 0));
    EXPECT_NEAR(topLeft.x, 0.0f, 1e-3f);
    EXPECT_NEAR(topLeft.y, 48.0f, 1e-3f);
    const Vec2 bottomRight = _director->convertToGL(Vec2(64, 48));
    EXPECT_NEAR(bottomRight.x, 64.0f, 1e-3f);
    EXPECT_NEAR(bottomRight.y, 0.0f, 1e-3f);

    // The 3-D projection maps the view close to the same points.
    _director->setProjection(Director::Projection::THREE_D);
    // The expected y is 48 - 12 = 36; the tolerance is wider because the perspective scale is not
    // exactly 1.
    const Vec2 point = _director->convertToGL(Vec2(16, 12));
    EXPECT_NEAR(point.x, 16.0f, 0.1f);
    EXPECT_NEAR(point.y, 36.0f, 0.1f);
}

TEST_F(DirectorTest, TheViewsScreenBoundsTheImagesTheDecoderTakes)
{
    engine::Configuration* configuration = engine::Configuration::getInstance();
    // Another test may have left a larger screen in the shared configuration; zeroing it makes the
    // bound follow from this view.
    configuration->setScreenPixels(0, 0);
    engine::ENEAGLView* eaglView = engine::ENEAGLView::viewWithFrame(engine::Rect(0, 0, 64, 48),
                                                                     engine::kEAGLColorFormatRGBA8, 0x88F0);
    ASSERT_NE(eaglView, nullptr);
    _director->setOpenGLView(engine::GLView::createWithEAGLView(eaglView));
    const std::int64_t side = configuration->getMaxTextureSize();
    ASSERT_GT(side, 4096) << "the screen's bound is the smaller one only on a GPU of large textures";
    // 4096 * 4096 pixels of 4 bytes are 67,108,864 bytes.
    EXPECT_EQ(configuration->getMaxDecodedImageBytes(), std::int64_t(4096) * 4096 * 4);
}

TEST_F(DirectorTest, ThreeDimensionalConvertToGLIsTheExactInverseOfTheProjection)
{
    engine::ENEAGLView* eaglView = engine::ENEAGLView::viewWithFrame(engine::Rect(0, 0, 480, 320),
                                                                     engine::kEAGLColorFormatRGBA8, 0x88F0);
    ASSERT_NE(eaglView, nullptr);
    _director->setOpenGLView(engine::GLView::createWithEAGLView(eaglView));
    _director->setProjection(Director::Projection::THREE_D);

    // The eye stands at h / 1.1566, a little off the distance at which 60 degrees span exactly h,
    // so a view point and the scene point drawn under it differ by a fraction of a point.
    const Vec2 scene = _director->convertToGL(Vec2(10, 20));
    // About the view's centre (240, 160) the scale is 2 * tan(30 degrees) / 1.1566, roughly
    // 0.99836. So x is 240 - 230 * 0.99836, about 10.38, and y is 160 + 140 * 0.99836, about
    // 299.77.
    EXPECT_NEAR(scene.x, 10.3777f, 2e-3f);
    EXPECT_NEAR(scene.y, 299.7697f, 2e-3f);

    // Drawn through the projection, each converted point lands back on its view point.
    const Mat4 clipTransform = _director->getClipTransform();
    for (const Vec2 view : {Vec2(0, 0), Vec2(10, 20), Vec2(240, 160), Vec2(479, 1), Vec2(123.5f, 319)})
    {
        SCOPED_TRACE(testing::Message() << view.x << "," << view.y);
        const Vec2 point = _director->convertToGL(view);
        engine::Vec4 clip;
        clipTransform.transformVector4(engine::Vec4(point.x, point.y, 0.0f, 1.0f), &clip);
        // Dividing by w gives -1 to 1 across the view. Adding 1 and multiplying by 240, half the
        // width, leads back to 0 to 480; y is subtracted because it grows the other way. The
        // centre (240, 160) comes out of clip (0, 0).
        EXPECT_NEAR((clip.x / clip.w + 1.0f) * 240.0f, view.x, 1e-3f);
        EXPECT_NEAR((1.0f - clip.y / clip.w) * 160.0f, view.y, 1e-3f);
    }
}

TEST_F(DirectorTest, CustomProjectionKeepsTheMatricesAndOtherKindsOfStackAreIgnored)
{
    Mat4 custom;
    Mat4::createTranslation(1, 2, 3, &custom);
    _director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, custom);
    _events.clear();
    _director->setProjection(Director::Projection::CUSTOM);
    EXPECT_TRUE(sameMatrix(_director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION), custom));
    EXPECT_EQ(_events, (std::vector<std::string>{Director::EVENT_PROJECTION_CHANGED}));

    const auto unknown = static_cast<MATRIX_STACK_TYPE>(7);
    // A kind the Director does not know reads from the model-view stack. That stack is given a
    // matrix other than the identity, so that an identity load reaching it by mistake would make
    // the comparison fail.
    _director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, custom);
    _director->pushMatrix(unknown);
    _director->loadIdentityMatrix(unknown);
    EXPECT_TRUE(sameMatrix(_director->getMatrix(unknown), custom));
}

TEST(DirectorDefaultsTest, InitAppliesTheEngineKeysDefaults)
{
    // Only a new director runs the initialisation under test.
    if (Director::getInstance() != nullptr)
        Director::getInstance()->purgeDirector();
    // Both are set to something other than the expected default, so the checks below pass only if
    // the initialisation wrote them.
    engine::Texture2D::setPVRv2HasAlphaPremultiplied(true);
    engine::Texture2D::setDefaultAlphaPixelFormat(engine::Texture2D::PixelFormat::AUTO);
    Director::createInstance();
    Director* director = Director::getInstance();
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60.0);
    EXPECT_FALSE(director->isDisplayStats());
    EXPECT_EQ(director->getProjection(), Director::Projection::THREE_D);
    EXPECT_FALSE(engine::Texture2D::getPVRv2HasAlphaPremultiplied());
    EXPECT_EQ(engine::Texture2D::getDefaultAlphaPixelFormat(), engine::Texture2D::PixelFormat::RGBA8888);
    EXPECT_NE(director->getScheduler(), nullptr);
    EXPECT_NE(director->getActionManager(), nullptr);
    EXPECT_NE(director->getRenderer(), nullptr);
    EXPECT_NE(director->getTextureCache(), nullptr);
    EXPECT_NE(director->getConsole(), nullptr);
    // A second createInstance finds the Director.
    Director::createInstance();
    EXPECT_EQ(Director::getInstance(), director);
    // Without a fixture to tidy up, the test purges its own Director.
    director->end();
    director->mainLoop();
}

} // namespace
