/*
 * Checks how the application picks its design size and frame interval, launches, hands the splash
 * over to the menu, reacts to the background and tears itself down. The first test calls static
 * functions alone; the others share a fixture that removes a leftover director, points the file
 * utilities at a bundle and a temporary documents directory, then launches. Settings and the view
 * have to be in place before launch(), since the launch reads them. After that a frame driver
 * moves the game on by fixed steps, and the tests look at the director, the loading flags and the
 * lifecycle log, which they clear just before the part they examine.
 */
#include "App/AppDelegate.h"

#include "App/ConfigWiring.h"
#include "App/GameServicesWiring.h"
#include "App/Loading.h"
#include "App/SceneWiring.h"
#include "App/SplashScreenScene.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/LifecycleLog.h"
#include "Foundation/Settings.h"
#include "Game/Progress/SaveTestFixture.h"
#include "Kingdom/MainMenuScene.h"
#include "UI/KVScene.h"

#include "director/Director.h"
#include "director/DisplayLinkDirector.h"
#include "platform/ENEAGLView.h"
#include "platform/GLView.h"
#include "scene/SpriteFrameCache.h"
#include "support/DirectorView.h"
#include "support/FrameDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

const char kAspectWarning[] = "Aspect ratio (";

// The height is 640 or 768 and the width follows the aspect until a bound stops it. 2436x1125 has
// an aspect of 2.165, which would give 1386 at a height of 640, but it gets the same 1138 as
// 1920x1080. A square screen would give 768 and gets 960. 2732x2048 lies just above 4:3: 1.33398 x
// 768 is 1024.5, which comes out as 1025.
TEST(AppDelegateResolution, DesignSizesFollowTheAspectWithinTheirBounds)
{
    struct Case
    {
        float width, height;
        float designWidth, designHeight;
        bool warned;
    };
    const Case cases[] = {
        {2048, 1536, 1024, 768, false}, // 4:3 comes out 1024, not 1025
        {2436, 1125, 1138, 640, true},  {1024, 1024, 960, 768, true},  {2732, 2048, 1025, 768, false},
        {1920, 1080, 1138, 640, false}, {960, 640, 960, 640, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // Each row gets its own recorder, so a warning from an earlier row does not count for this
        // one.
        LogRecorder log;
        const engine::Size design = AppDelegate::DesignResolutionFor(c.width, c.height);
        EXPECT_EQ(design.width, c.designWidth);
        EXPECT_EQ(design.height, c.designHeight);
        EXPECT_EQ(log.hasPrefix(kAspectWarning), c.warned);
    }
    LogRecorder log;
    AppDelegate::DesignResolutionFor(1024, 1024);
    // The whole text is compared here, with the ratio and both bounds at six decimals; the table
    // above checks just the prefix, because the ratio differs from row to row.
    EXPECT_TRUE(log.has("Aspect ratio (1.000000) is outside supported range [1.333000, 1.777800]!May lead to some "
                        "display issues!"));

    EXPECT_DOUBLE_EQ(AppDelegate::FrameIntervalFor(2), 1.0 / 30.0);
    // Mode 2 is the one tested value that gives 30 frames a second; its neighbours 1 and 3 stay at
    // 60, so the choice is by equality and not by a threshold.
    for (int mode : {0, 1, 3})
        EXPECT_DOUBLE_EQ(AppDelegate::FrameIntervalFor(mode), 1.0 / 60.0);
}

// The demo content, a documents directory of its own and a director with a real view.
class AppDelegateTest : public ::testing::Test
{
protected:
    // Declared first and so destroyed last: the directory outlives the other members.
    testsupport::TempDir _documents;
    // Before the launch, which starts the animation on the clock.
    testsupport::FrameDriver _driver{0.1f};
    // Stays null in a test that lets the launch make its own view; TearDown passes it to
    // safeRelease either way.
    engine::ENEAGLView* _view = nullptr;
    std::unique_ptr<AppDelegate> _application;

    void SetUp() override
    {
        // A launch starts without a director, as a process's does; the wiring's tests keep theirs.
        if (engine::Director* director = engine::Director::getInstance())
        {
            director->end();
            // One pass of the main loop follows end(), so that the old director is gone before the
            // paths are set and the log is cleared of its lines.
            director->mainLoop();
        }
        useBundle(KV2_SOURCE_DIR "/Resources");
        engine::FileUtilsApple::getInstance()->setWritablePath(_documents.path());
        LifecycleLog::Clear();
    }
    void TearDown() override
    {
        // The application goes before the view, as its teardown ends the director that draws into
        // that view.
        _application.reset();
        engine::safeRelease(_view);
    }
    static void useBundle(const std::string& path) { engine::FileUtilsApple::getInstance()->setBundlePath(path); }
    void openView(int width, int height)
    {
        _view = support::openDirectorView(width, height);
        ASSERT_NE(_view, nullptr);
    }
    // Call openView() first if the test needs a certain frame size. The result is that of
    // applicationDidFinishLaunching(), for the caller to assert.
    bool launch()
    {
        // As the application glue does before it launches the game.
        ConfigWiring::Connect();
        GameServicesWiring::Connect();
        SceneWiring::Connect();
        _application = std::make_unique<AppDelegate>();
        return _application->applicationDidFinishLaunching();
    }
    // Looks for the whole line, not a prefix, among those logged since the last Clear().
    static bool recorded(const std::string& line)
    {
        const Lines& lines = LifecycleLog::Lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // Millisecond frames, in real time, until the menu's sheets (decoding on the loader thread)
    // are in; the splash's own clock hardly moves meanwhile.
    void stepUntilTheMenusSheetsAreIn()
    {
        _driver.setDelta(0.001f);
        // At most 2000 frames: with the 5 ms sleeps that is at least ten seconds of real time for
        // the loader thread, but just two seconds on the driver's clock.
        for (int i = 0; i < 2000 && !Loading::AreGlobalAtlasesReady(); ++i)
        {
            _driver.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Back to tenths of a second, which the step counts in the tests rely on.
        _driver.setDelta(0.1f);
        ASSERT_TRUE(Loading::AreGlobalAtlasesReady());
    }
    static engine::DisplayLinkDirector* director()
    {
        // The cast is unchecked: it relies on the running director being a DisplayLinkDirector,
        // whose isAnimationStopped() the background test needs.
        return static_cast<engine::DisplayLinkDirector*>(engine::Director::getInstance());
    }
};

TEST_F(AppDelegateTest, LaunchingWithoutAViewMakesOneTitledForTheGameAndShowsTheSplash)
{
    ASSERT_TRUE(launch());
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getViewName(), "Korvalle 2");
    EXPECT_EQ(view->getResolutionPolicy(), engine::ResolutionPolicy::SHOW_ALL);
    _driver.step(2);
    // dynamic_cast gives null both for no running scene and for a scene of another type, so one
    // check covers both.
    EXPECT_NE(dynamic_cast<SplashScreenScene*>(engine::Director::getInstance()->getRunningScene()), nullptr);
    EXPECT_TRUE(Loading::IsStaticConfigInitialized());
    EXPECT_DOUBLE_EQ(engine::Director::getInstance()->getAnimationInterval(), 1.0 / 60.0);
}

TEST_F(AppDelegateTest, BatteryModeTwoHalvesTheFrameRateAndTheFrameSetsTheDesignSize)
{
    // Written before the launch, which takes its frame interval from the stored mode.
    CloudSaveManager::GetInstance()->writeSettings(Settings::kEntryName, "{\"meBatteryMode\": 2}", -1);
    openView(2436, 1125);
    ASSERT_TRUE(launch());
    EXPECT_DOUBLE_EQ(engine::Director::getInstance()->getAnimationInterval(), 1.0 / 30.0);
    const engine::Size design = engine::Director::getInstance()->getOpenGLView()->getDesignResolutionSize();
    EXPECT_EQ(design.width, 1138.0f);
    EXPECT_EQ(design.height, 640.0f);
}

TEST_F(AppDelegateTest, TheBackgroundBeforeTheStagesOnlyStopsAndRestartsTheAnimation)
{
    openView(64, 48);
    ASSERT_TRUE(launch());
    // Drops the launch's own lines, so the empty log expected below speaks for the trip to the
    // background and back alone.
    LifecycleLog::Clear();
    LogRecorder log;
    _application->applicationDidEnterBackground();
    EXPECT_TRUE(director()->isAnimationStopped());
    _application->applicationWillEnterForeground();
    EXPECT_FALSE(director()->isAnimationStopped());
    EXPECT_TRUE(LifecycleLog::Lines().empty());
    EXPECT_FALSE(log.hasPrefix("CloudSaveManager::"));
}

TEST_F(AppDelegateTest, TheSplashHandsOverToTheMenuAfterItsDelay)
{
    openView(64, 48);
    ASSERT_TRUE(launch());
    // The menu's sheets decode off the main thread: none is in when the launch returns.
    EXPECT_FALSE(Loading::AreGlobalAtlasesLoaded());
    EXPECT_EQ(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("achiev_bg_01.png"), nullptr);
    _driver.step(2); // the first frame has no time, the second starts the splash
    ASSERT_NE(dynamic_cast<SplashScreenScene*>(engine::Director::getInstance()->getRunningScene()), nullptr);
    stepUntilTheMenusSheetsAreIn();
    _driver.step(11);
    // The sheets are in by now, so it is the delay that still holds the menu back: eleven frames
    // add 1.1 s to the splash's clock, and three more bring it to about 1.4 s, past the delay.
    EXPECT_FALSE(recorded("MainMenuScene::create(1)"));
    _driver.step(3);
    EXPECT_TRUE(recorded("MainMenuScene::create(1)"));
    EXPECT_TRUE(Loading::AreGlobalAtlasesLoaded());
    EXPECT_NE(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("achiev_bg_01.png"), nullptr);
    // The log line shows that the menu was created; the director makes it the running scene with a
    // further frame.
    _driver.step();
    EXPECT_NE(dynamic_cast<MainMenuScene*>(engine::Director::getInstance()->getRunningScene()), nullptr);
}

TEST_F(AppDelegateTest, WithoutTheLogoTheMenuComesAtOnce)
{
    // The demo content without its logo.
    testsupport::TempDir bundle;
    // Links stand in for copies of the content. This overload of create_symlink throws on failure,
    // so a link that cannot be made fails the test here.
    for (const char* entry : {"Atlases", "Config", "savekey.bin", "error_texture.png", "fonts.conf"})
        std::filesystem::create_symlink(std::string(KV2_SOURCE_DIR "/Resources/") + entry, bundle.file(entry));
    useBundle(bundle.path());
    openView(64, 48);
    LogRecorder log;
    ASSERT_TRUE(launch());
    _driver.step(2);
    EXPECT_TRUE(log.has("SplashScreenScene::init the logo maker_logo.png is missing - going straight to the main menu"));
    // At once, that is, as soon as the menu's sheets are in.
    stepUntilTheMenusSheetsAreIn();
    _driver.step();
    EXPECT_TRUE(recorded("MainMenuScene::create(1)"));
}

TEST_F(AppDelegateTest, DeletingTheApplicationTearsTheGameDownInOrder)
{
    // With this setting stored, the frames below get as far as the dynamic stages; the last test,
    // which stores nothing, quits with the terms question open.
    CloudSaveManager::GetInstance()->writeSettings(Settings::kEntryName, "{\"meCoppaMode\": 1}", -1);
    openView(64, 48);
    ASSERT_TRUE(launch());
    // The splash, then the loading popup opens and closes around the stages.
    _driver.step(25);
    ASSERT_TRUE(Loading::IsDynamicConfigInitialized());
    // A new player: the notifications wait for the developers' message.
    ASSERT_NE(KVScene::GetPopupOfTypeInRunningScene(54), nullptr);

    LifecycleLog::Clear();
    _application.reset();
    Lines lines = LifecycleLog::Lines();
    // The min keeps the range inside a log shorter than seven lines, so the comparison fails with
    // a readable difference and does not read past the end.
    const Lines head(lines.begin(), lines.begin() + std::min<std::size_t>(lines.size(), 7));
    EXPECT_EQ(head, (Lines{"ActionConductor::Destroy", "CustomShaderManager::Destroy", "PathWalker::ReleaseSharedFrames",
                           "SamAnimSpriteStore::Destroy", "SamAnim::UnloadAllMainDefs",
                           "SpriteFrameCache::destroyInstance", "Configuration::destroyInstance"}));
    // Gives a line's index, or lines.size() when it is absent. That is larger than every index
    // found, so a missing left-hand line makes EXPECT_LT fail.
    const auto at = [&lines](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) - lines.begin();
    };
    // The director with its scenes, then the dynamics, then the statics, and the pools last.
    EXPECT_LT(at("Configuration::destroyInstance"), at("Director::end"));
    EXPECT_LT(at("Director::end"), at("AchievementManager::Destroy")) << "no scene outlives the tables it reads";
    EXPECT_LT(at("InApp::Destroy"), at("DebugMenu::Destroy"));
    // back() on an empty vector is undefined, so the test stops here if nothing was logged.
    ASSERT_GE(lines.size(), 1u);
    EXPECT_EQ(lines.back(), "AutoreleasePoolManager::destroyInstance");
    EXPECT_FALSE(Loading::IsStaticConfigInitialized());
    EXPECT_EQ(engine::Director::getInstance(), nullptr);
    // A second application in this process starts as the first did.
    EXPECT_FALSE(Loading::AreGlobalAtlasesLoaded());
    EXPECT_FALSE(Loading::IsTermsInitialized());
    EXPECT_EQ(Settings::GetInstance(), nullptr);
}

TEST_F(AppDelegateTest, AGameQuitBeforeTheMenuLoadedTearsDownWhatItStarted)
{
    openView(64, 48);
    ASSERT_TRUE(launch());
    LifecycleLog::Clear();
    // Static data was set up by the launch itself, so its Destroy line is expected, while a table
    // of the dynamic stages must not be destroyed without having been made.
    _application.reset(); // the terms question is still open: no dynamic stage ran
    EXPECT_FALSE(recorded("AchievementManager::Destroy"));
    EXPECT_TRUE(recorded("Config::Destroy"));
    EXPECT_FALSE(Loading::IsStaticConfigInitialized());
}

} // namespace
