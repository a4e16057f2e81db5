/*
 * Drives AppController through its callbacks and through whole launches, and checks what comes out
 * on the notification centre, in the singletons it wires and in the files it keeps. The lighter
 * tests call callbacks without a launch; those on the launch fixture call
 * didFinishLaunchingWithOptions or run, then question the director, the notification platform, the
 * dialog hooks and the social managers. That state is shared by the whole process, so the fixture
 * sets the folders and resets the notifications before each test. A PostRecorder has to exist
 * before the controller acts, because it hears just what is posted while it lives.
 */
#include "AppController.h"
#include "LocalGameKit.h"
#include "LocalShareSheets.h"
#include "LocalSocialSdk.h"
#include "RootViewController.h"

#include "App/AppDelegate.h"
#include "Kingdom/SpeechBubble.h"
#include "Online/GameCenterManager.h"
#include "Online/InstagramIOS.h"
#include "Online/InstagramManager.h"
#include "Online/ShareCommand.h"
#include "Online/SocialManager.h"
#include "Online/TwitterIOS.h"
#include "Online/TwitterManager.h"
#include "UI/DialogNotification.h"
#include "UI/EntityGraphicalRepresentation.h"

#include "LocalNotificationPlatform.h"
#include "Foundation/TimeManager.h"
#include "Online/ISystemNotifications.h"
#include "Online/SystemNotificationsManager.h"

#include "director/Director.h"
#include "platform/Application.h"
#include "platform/MessageBox.h"
#include "platform/NotificationCenter.h"
#include "platform/ENEAGLView.h"
#include "platform/GLView.h"
#include "platform/FileUtilsApple.h"
#include "platform/MainQueue.h"
#include "support/DirectorView.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <ctime>
#include <chrono>
#include <string>
#include <vector>

namespace {

// The application delegate's messages ("MRW...") posted on the process's notification centre
// while it lives; the sound engine's notices share the centre.
class PostRecorder
{
public:
    // The registration is keyed by `this`, and the callback holds the same pointer, so the
    // recorder must stay at one address from here until its destructor.
    PostRecorder()
    {
        engine::NotificationCenter::defaultCenter()->addObserver(
            this, "", [this](const engine::PlatformNotification& posted) {
                // rfind with a start position of 0 can match at the very beginning and nowhere
                // else, which makes it a prefix test: "MRWOpenURL" gives 0 and is kept, while a
                // name with "MRW" further in gives npos and is dropped.
                if (posted.name.rfind("MRW", 0) == 0)
                    _posted.push_back(posted);
            });
    }
    // Uses the key given at registration. Without this the centre would go on calling a lambda
    // whose recorder is gone.
    ~PostRecorder() { engine::NotificationCenter::defaultCenter()->removeObserver(this); }
    // A copy would have no registration of its own, as the callback writes into the original.
    // Deleting the copy operations also leaves the class without implicit moves, so the registered
    // address stays valid.
    PostRecorder(const PostRecorder&) = delete;
    PostRecorder& operator=(const PostRecorder&) = delete;

    const std::vector<engine::PlatformNotification>& posted() const { return _posted; }
    std::vector<std::string> names() const
    {
        // Keeps the order of posting, so a comparison with a list checks order, number and repeats
        // all at once.
        std::vector<std::string> names;
        for (const engine::PlatformNotification& posted : _posted)
            names.push_back(posted.name);
        return names;
    }
    // The text under `key` of the `index`-th message; "(none)" when absent or not a text.
    std::string text(std::size_t index, const std::string& key) const
    {
        // at() throws when fewer messages came than the test expects, so a wrong index fails that
        // test instead of reading past the end.
        const engine::NotificationInfo& info = _posted.at(index).userInfo;
        const auto entry = info.find(key);
        // The pointer form of any_cast gives null on another type where the value form would
        // throw. The match is exact: a const char* stored in the message reads as "(none)" too.
        const auto* value = entry != info.end() ? std::any_cast<std::string>(&entry->second) : nullptr;
        return value != nullptr ? *value : "(none)";
    }

private:
    // Whole copies, so that userInfo can be read after the posting call has returned. The `object`
    // pointer is just compared as an address.
    std::vector<engine::PlatformNotification> _posted;
};

TEST(AppControllerTest, AnOpenedURLIsPostedWithAnAnnotationOnlyWhenGiven)
{
    // Created before the controller, so nothing the controller posts can be missed.
    PostRecorder center;
    AppController controller;
    // Called before setServices on purpose: there is nobody to take the URL, so the result is
    // false, yet the message must still go out. It is the first of the two counted below.
    EXPECT_FALSE(controller.openURL("kv2://gift/7", "browser", nullptr)) << "no social service to handle it";
    const std::string annotation = "from a friend";
    AppController::Services services;
    // Answers true just for the second URL with a note present, so a true result proves that both
    // the address and the annotation pointer came through to the service.
    services.socialOpenURL = [](const std::string& url, const std::string&, const std::string* note) {
        return url == "kv2://gift/8" && note != nullptr;
    };
    controller.setServices(services);
    EXPECT_TRUE(controller.openURL("kv2://gift/8", "browser", &annotation));

    ASSERT_EQ(center.posted().size(), 2u);
    EXPECT_EQ(center.posted()[0].name, "MRWOpenURL");
    EXPECT_EQ(center.posted()[0].object, &controller);
    // The three entries are the application, the URL and the source application. A null annotation
    // must leave its key out altogether, not store an empty text, and the count is what shows it.
    EXPECT_EQ(center.posted()[0].userInfo.size(), 3u);
    EXPECT_EQ(center.text(0, "application"), "korvalle2");
    EXPECT_EQ(center.text(0, "url"), "kv2://gift/7");
    EXPECT_EQ(center.text(0, "sourceApplication"), "browser");
    EXPECT_EQ(center.text(1, "annotation"), annotation);
}

TEST(AppControllerTest, NotificationCallbacksArePostedUnderTheirNames)
{
    PostRecorder center;
    AppController controller;
    // Passed by address because the settings are optional: a null pointer, as in the second call,
    // stands for an answer that carries none.
    const int types = 7;
    controller.didRegisterUserNotificationSettings(&types);
    controller.didRegisterUserNotificationSettings(nullptr);
    controller.didRegisterForRemoteNotificationsWithDeviceToken({0xAB, 0x01});
    controller.didFailToRegisterForRemoteNotificationsWithError("offline");
    controller.didReceiveRemoteNotification({{"gift", std::string("1")}});
    LocalNotification reminder;
    reminder.body = "reminder";
    controller.didReceiveLocalNotification(reminder);
    // This call and the two after it must post nothing under the "MRW" prefix: nine callbacks have
    // run by the time the names are compared, and six names are expected.
    controller.applicationDidReceiveMemoryWarning();
    controller.applicationWillResignActive();
    controller.applicationWillTerminate();
    EXPECT_EQ(center.names(), (std::vector<std::string>{"MRWUserNotificationSettingsRegistered",
                                                        "MRWUserNotificationSettingsRegistered",
                                                        "MRWRemoteNotificationRegisterSuccess",
                                                        "MRWRemoteNotificationRegisterFailure",
                                                        "MRWRemoteNotificationReceived", "MRWLocalNotificationReceived"}));
    // The value form of any_cast throws unless the entry holds exactly an int, so this also pins
    // that the number itself is posted and not the pointer that was passed in.
    EXPECT_EQ(std::any_cast<int>(center.posted()[0].userInfo.at("notificationSettings")), 7);
    EXPECT_TRUE(center.posted()[1].userInfo.empty()) << "an answer without settings";
    EXPECT_EQ(std::any_cast<std::vector<std::uint8_t>>(center.posted()[2].userInfo.at("deviceToken")),
              (std::vector<std::uint8_t>{0xAB, 0x01}));
    EXPECT_EQ(center.text(3, "error"), "offline");
    // The remote message's own dictionary becomes the userInfo, with "gift" at the top level; the
    // local one below travels as a single object under "localNotif".
    EXPECT_EQ(center.text(4, "gift"), "1");
    EXPECT_EQ(std::any_cast<LocalNotification>(center.posted()[5].userInfo.at("localNotif")).body, "reminder");
    // Comes after the checks, so its message is not part of the expected list. Here it has to work
    // on a controller that has not been launched.
    controller.applicationDidBecomeActive();
}

// The whole launch, on the demo content, with a documents directory of its own.
class AppControllerLaunchTest : public ::testing::Test
{
protected:
    // gtest builds a new fixture object for each test, so the saves of one test do not reach the
    // next. Within a test the folder outlives the launches, which lets one run find the files of
    // another.
    testsupport::TempDir _documents;

    // The folders must be set before a launch, which reads its resources and documents through
    // them. The notification platform is a singleton, so whatever an earlier test left in it is
    // cleared here and again in TearDown.
    void SetUp() override
    {
        engine::FileUtilsApple::getInstance()->setBundlePath(KV2_SOURCE_DIR "/Resources");
        engine::FileUtilsApple::getInstance()->setWritablePath(_documents.path());
        LocalNotificationPlatform::sharedInstance()->reset();
    }
    void TearDown() override { LocalNotificationPlatform::sharedInstance()->reset(); }
    // Sets just a small surface, to keep the launches light; the other options keep their
    // defaults, and a test that needs more changes its own copy.
    static AppController::Options options()
    {
        AppController::Options options;
        options.widthPixels = 64;
        options.heightPixels = 48;
        return options;
    }
};

TEST_F(AppControllerLaunchTest, ALaunchWithNotificationsPostsThemAfterTheGameStarts)
{
    PostRecorder center;
    AppController controller;
    // One list shared by the three services, so the comparison further down checks the order
    // between them and that each ran once.
    std::vector<std::string> steps;
    AppController::Services services;
    services.socialDidFinishLaunching = [&steps](const AppController::LaunchOptions&) { steps.push_back("social"); };
    services.configureBackend = [&steps] { steps.push_back("backend"); };
    services.startAds = [&steps](const std::string&, const std::string&, const AppController::AdPrivacy&) {
        steps.push_back("ads");
    };
    controller.setServices(services);

    LocalNotification local;
    local.body = "come back";
    local.tag = 666;
    // std::any remembers the exact type, here unsigned long long, and a cast to another integer
    // type would not find the value.
    const engine::NotificationInfo remote{{"tag", 12ull}};
    AppController::LaunchOptions launch;
    // The launch record holds plain pointers, so both notifications have to stay alive until the
    // launch call returns.
    launch.localNotification = &local;
    launch.remoteNotification = &remote;
    ASSERT_EQ(controller.didFinishLaunchingWithOptions(options(), launch), 0);
    EXPECT_NE(controller.appDelegate(), nullptr);
    EXPECT_EQ(engine::Application::getInstance(), controller.appDelegate());
    EXPECT_EQ(steps, (std::vector<std::string>{"social", "backend", "ads"})) << "the local ad service's identifiers";
    // The view's two messages come first, so the game already stands when the launch notifications
    // go out, the local one before the remote one.
    EXPECT_EQ(center.names(), (std::vector<std::string>{"MRWRootViewControllerWillAppear", "MRWRootViewControllerDidAppear",
                                                        "MRWLocalNotificationLaunched", "MRWRemoteNotificationLaunched"}));
    EXPECT_EQ(std::any_cast<LocalNotification>(center.posted()[2].userInfo.at("localNotif")).body, "come back");
    EXPECT_EQ(center.posted()[2].object, &controller);
    // The game's platform object, made at start-up, read the launch record.
    ISystemNotifications* platform = SystemNotificationsManager::GetInstance()->GetSystemNotifications();
    EXPECT_TRUE(platform->wasLaunchedFromLocalNotification());
    EXPECT_EQ(platform->getLaunchLocalNotificationTag(), 666u);
    EXPECT_EQ(platform->getLaunchRemoteNotificationTag(), 12u);

    // The delegate is also the process's engine::Application, as checked above, so releasing it
    // has to leave both that instance and the director null.
    controller.releaseAppDelegate();
    EXPECT_EQ(engine::Application::getInstance(), nullptr);
    EXPECT_EQ(engine::Director::getInstance(), nullptr) << "the tear-down ends the director";
}

// A fixed-step run counts the game's time in frames, from the date of its start: on a loaded
// machine the wall clock would move the timers, and what they draw, to other frames.
TEST_F(AppControllerLaunchTest, AFixedStepRunKeepsTheGamesTimeOnItsFrames)
{
    AppController::Options fixed = options();
    fixed.frames = 600;
    fixed.screenshotPath = _documents.file("last.png");
    std::int64_t first = 0;
    std::int64_t last = 0;
    // Frames are numbered from 1. The first call fills `first`, and each later one overwrites
    // `last`, which ends with the time at frame 600. Returning true lets the run go on.
    fixed.driver = [&first, &last](int frame) {
        (frame == 1 ? first : last) = TimeManager::GetCurrentTime();
        return true;
    };
    // Taken before the controller exists, so the game's start cannot be earlier. The minute
    // allowed below is room for a slow launch.
    const std::int64_t started = static_cast<std::int64_t>(std::time(nullptr));
    AppController controller;
    ASSERT_EQ(controller.run(fixed), 0);
    EXPECT_GE(first, started) << "a date, not the clock's zero";
    EXPECT_LE(first, started + 60);
    // From frame 1 to frame 600 there are 599 steps, and 599 / 60 is about 9.98 seconds. Read in
    // whole seconds, that shows as 9 or 10 depending on where in a second the run began, hence the
    // two bounds.
    EXPECT_GE(last - first, 9) << "599 frames of a sixtieth";
    EXPECT_LE(last - first, 10);
}

TEST_F(AppControllerLaunchTest, ALaunchWithoutNotificationsPostsNoneOfThem)
{
    PostRecorder center;
    AppController controller;
    ASSERT_EQ(controller.didFinishLaunchingWithOptions(options(), AppController::LaunchOptions()), 0);
    // The exact list matters here: the view's messages are there, and neither of the launch
    // notification messages may follow them.
    EXPECT_EQ(center.names(), (std::vector<std::string>{"MRWRootViewControllerWillAppear", "MRWRootViewControllerDidAppear"}));
    controller.applicationDidBecomeActive();
    EXPECT_EQ(center.names().back(), "MRWApplicationDidBecomeActive");
}

TEST_F(AppControllerLaunchTest, NotificationsDueWhileTheGameWasNotRunningAreShownAtTheStart)
{
    // Scheduled by an earlier run: one due an hour ago, one tomorrow.
    const std::int64_t now = TimeManager::GetCurrentTime();
    {
        LocalNotificationPlatform* earlier = LocalNotificationPlatform::sharedInstance();
        // Opens the file under the name and in the folder where the launch will look for it, so
        // what is scheduled here passes for the work of an earlier run.
        earlier->open(_documents.file(LocalNotificationPlatform::kFileName));
        LocalNotification due;
        due.fireTime = now - 3600;
        due.body = "Your village misses you";
        due.tag = 666;
        earlier->scheduleLocalNotification(due);
        // The same object is used again with its tag still 666, so the tag cannot tell the two
        // notifications apart; the checks below go by the body.
        due.fireTime = now + 86400;
        due.body = "later";
        earlier->scheduleLocalNotification(due);
        // Ends the pretended earlier run. The schedule has to come back from the file when the
        // controller launches.
        earlier->reset();
    }
    // The list of shown boxes belongs to the process, and the count of one below holds only from
    // an empty list.
    engine::clearShownMessageBoxes();
    PostRecorder center;
    AppController controller;
    ASSERT_EQ(controller.didFinishLaunchingWithOptions(options(), AppController::LaunchOptions()), 0);

    ASSERT_EQ(engine::getShownMessageBoxes().size(), 1u);
    EXPECT_EQ(engine::getShownMessageBoxes()[0].message, "Your village misses you");
    // The launch options were empty, so this message comes from the overdue notification alone:
    // the start treats it as the one the player opened the game with.
    EXPECT_EQ(center.names().back(), "MRWLocalNotificationLaunched");
    ISystemNotifications* platform = SystemNotificationsManager::GetInstance()->GetSystemNotifications();
    EXPECT_EQ(platform->getLaunchLocalNotificationTag(), 666u);
    // The notification that was shown has left the schedule, and the one due tomorrow is still
    // waiting.
    ASSERT_EQ(LocalNotificationPlatform::sharedInstance()->scheduledLocalNotifications().size(), 1u);
    EXPECT_EQ(LocalNotificationPlatform::sharedInstance()->scheduledLocalNotifications()[0].body, "later");
    controller.releaseAppDelegate();
}

TEST_F(AppControllerLaunchTest, ThePlayersNotificationAnswerIsKeptAndAFirstQuestionIsAllowed)
{
    // The order is the test: 2 refuses, 0 gives no answer and must find the stored refusal, and 1
    // then replaces it. With 0 first there would be no refusal to find.
    for (int answer : {2, 0, 1})
    {
        SCOPED_TRACE(answer);
        // The tear-down of each run gives the documents back to the default folder.
        engine::FileUtilsApple::getInstance()->setWritablePath(_documents.path());
        AppController controller;
        AppController::Options asked = options();
        asked.notificationsAnswer = answer;
        ASSERT_EQ(controller.didFinishLaunchingWithOptions(asked, AppController::LaunchOptions()), 0);
        // Read straight after the registration call, so the callback has to run before that call
        // returns. Because the flag starts as false, the platform is asked as well.
        bool allowed = false;
        SystemNotificationsManager::GetInstance()->registerForLocalNotifications([&allowed](bool ok) { allowed = ok; });
        // A refusal stands at the next start without an answer; then the player allows.
        EXPECT_EQ(allowed, answer == 1);
        EXPECT_EQ(SystemNotificationsManager::GetInstance()->GetSystemNotifications()->areLocalNotificationsAllowed(),
                  answer == 1);
        controller.releaseAppDelegate();
    }
    // Looks at the saved file after the last run, when the permission should be stored. The text
    // is matched literally, without a space after the colon, so a change in how the JSON is
    // written fails here too.
    EXPECT_NE(testsupport::readFile(_documents.file(LocalNotificationPlatform::kFileName)).find("\"grantedTypes\":7"),
              std::string::npos);
}

// A player's run draws straight into the window, and what it shows reads back from there;
// counted frames, which screenshots and drivers read, keep the offscreen buffers.
TEST_F(AppControllerLaunchTest, APlayersRunDrawsStraightIntoTheWindow)
{
    // 0 stands for a player's run without a set end, 5 for a counted one. Both must show the same
    // white corner, and just the first may report drawing to the window.
    for (const int frames : {0, 5})
    {
        SCOPED_TRACE(frames);
        AppController::Options asked = options();
        asked.frames = frames;
        AppController controller;
        ASSERT_EQ(controller.didFinishLaunchingWithOptions(asked, AppController::LaunchOptions()), 0);
        engine::GLView* glView = engine::Director::getInstance()->getOpenGLView();
        ASSERT_NE(glView, nullptr);
        engine::ENEAGLView* view = glView->getEAGLView();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->drawsToWindow(), frames == 0);
        // The splash's white, at the corner away from its logo, within a few frames (more on a
        // loaded machine, whose first frames may come before the splash stands).
        std::vector<std::uint8_t> pixels;
        // Bounds the wait, so a splash that does not appear fails the checks below instead of
        // hanging. A steady clock is not moved by changes to the system time.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        do
        {
            engine::Director::getInstance()->mainLoop();
            // The size is tested before the first byte, since a read may give less than one pixel.
            // The loop waits for the first channel alone; the other two are checked once it has
            // ended.
            pixels = view->readFramePixels();
        } while ((pixels.size() < 4 || pixels[0] != 255) && std::chrono::steady_clock::now() < deadline);
        ASSERT_GE(pixels.size(), 4u);
        EXPECT_EQ(pixels[0], 255);
        EXPECT_EQ(pixels[1], 255);
        EXPECT_EQ(pixels[2], 255);
        controller.releaseAppDelegate();
    }
}

TEST_F(AppControllerLaunchTest, TheLaunchGivesTheDialogBannersTheEntityGraphics)
{
    AppController controller;
    ASSERT_EQ(controller.didFinishLaunchingWithOptions(options(), AppController::LaunchOptions()), 0);
    const DialogNotificationHooks& hooks = DialogNotification::GetHooks();
    // Asserted before use, because the next statement calls the hook.
    ASSERT_TRUE(hooks.createGraphic);
    // The hook's return type does not tell the class, so the cast is what proves that the launch
    // installed the entity graphics.
    auto* graphic = dynamic_cast<EntityGraphicalRepresentation*>(hooks.createGraphic("gui_missing.png"));
    ASSERT_NE(graphic, nullptr);
    EXPECT_EQ(graphic->GetGraphicKind(), EntityGraphicalRepresentation::kKindImage);
    controller.releaseAppDelegate();
}

TEST_F(AppControllerLaunchTest, TheLaunchGivesTheDialogBannersTheirSpeechBubble)
{
    AppController controller;
    ASSERT_EQ(controller.didFinishLaunchingWithOptions(options(), AppController::LaunchOptions()), 0);
    const DialogNotificationHooks& hooks = DialogNotification::GetHooks();
    ASSERT_TRUE(hooks.createSpeechBubble);
    ASSERT_TRUE(hooks.getBubbleBodyCentre);
    auto* bubble = dynamic_cast<SpeechBubble*>(hooks.createSpeechBubble(engine::Size(200, 80), 1));
    ASSERT_NE(bubble, nullptr);
    // The two hooks work as a pair: the second must understand a bubble made by the first and
    // report that bubble's own content centre.
    EXPECT_EQ(hooks.getBubbleBodyCentre(bubble), bubble->GetContentCenter());
    // The hooks share one record, so setting the bubble's entries must not wipe those set
    // elsewhere.
    EXPECT_TRUE(hooks.createGraphic) << "the village map's hook is kept";
    controller.releaseAppDelegate();
}

TEST_F(AppControllerLaunchTest, TheLaunchConnectsTheGamesServiceAndTheSocialNetworkToTheLocalLayers)
{
    using marrowick::korvalle::social::GameCenterManager;
    // Both files are written before the launch so that the local layers find a signed-in player
    // and an open session when they start.
    _documents.write(LocalGameKit::kFileName, R"({"playerID": "G:1001", "alias": "Ada", "signIn": "signedIn"})");
    _documents.write(LocalSocialSdk::kSessionFileName, R"({"accessToken": "tok", "permissions": ["public_profile"]})");
    AppController controller;
    ASSERT_EQ(controller.didFinishLaunchingWithOptions(options(), AppController::LaunchOptions()), 0);
    ASSERT_NE(controller.gameKit(), nullptr);

    bool loggedIn = false;
    GameCenterManager::getInstance()->silentLogIn([&loggedIn](bool result) { loggedIn = result; });
    // The log-in answer arrives through the main queue, and work run by one drain may queue more.
    // Ten rounds let such a chain finish without waiting for ever.
    for (int i = 0; i < 10; ++i)
        engine::MainQueue::getInstance()->drain();
    EXPECT_TRUE(loggedIn);
    // The plain identifier "G:1001" has 6 characters, so a length of 32 shows that it was not
    // passed through as it is.
    EXPECT_EQ(GameCenterManager::getInstance()->getPlayerID().size(), 32u) << "enciphered with the settings' key";
    GameCenterManager::getInstance()->reportScore("korvalle2.experience", 12);
    // Asserted because back() on an empty list is undefined.
    ASSERT_FALSE(controller.gameKit()->getScores().empty());
    EXPECT_EQ(controller.gameKit()->getScores().back().value, 12);

    // The social log-in state is the network's stored session.
    SocialManager::create();
    EXPECT_TRUE(SocialManager::isLoggedInToFacebook());
    // Logging out has to reach the stored session too, or the next start would find the player
    // logged in again; the file is read below for that reason.
    SocialManager::getInstance()->logOutFromFacebook();
    EXPECT_FALSE(SocialManager::isLoggedInToFacebook());
    EXPECT_EQ(testsupport::readFile(_documents.file(LocalSocialSdk::kSessionFileName)), "");
    SocialManager::destroy();
    controller.releaseAppDelegate();
}

TEST_F(AppControllerLaunchTest, TheLaunchGivesTheSharingRoutesTheDesktopsSheetsAndTheShareItsScene)
{
    using marrowick::korvalle::social::ShareCommand;
    AppController controller;
    ASSERT_EQ(controller.didFinishLaunchingWithOptions(options(), AppController::LaunchOptions()), 0);
    ASSERT_NE(controller.shareSheets(), nullptr);
    // Twitter and Instagram must both point at the very object the controller owns, so addresses
    // are compared.
    EXPECT_EQ(TwitterIOS::GetLayer(), controller.shareSheets());
    EXPECT_EQ(InstagramIOS::GetLayer(), controller.shareSheets());
    EXPECT_TRUE(TwitterManager::IsSupported());
    // Having a layer is not enough for Instagram: with the same sheets in place, Twitter counts as
    // supported while Instagram still reports no installed application.
    EXPECT_FALSE(InstagramManager::GetInstance()->isInstagramInstalled()) << "no such application on a desktop";
    const auto& hooks = ShareCommand::GetHooks();
    // One unset hook makes the whole expression false, without telling which of the four it was.
    EXPECT_TRUE(hooks.isGameSceneRunning && hooks.prepareSceneScreenshot && hooks.restoreShareButton &&
                hooks.showMessage);
    controller.releaseAppDelegate();
}

// Records what the platform layer tells the application object.
class RecordingApplication : public engine::Application
{
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { calls.push_back("background"); }
    void applicationWillEnterForeground() override { calls.push_back("foreground"); }
    void applicationScreenSizeChanged(int width, int height) override
    {
        calls.push_back(std::to_string(width) + "x" + std::to_string(height));
    }

    // A single list for all the callbacks, so the order between size changes and lifecycle calls
    // is checked as well.
    std::vector<std::string> calls;
};

TEST(RootViewControllerTest, KeepsLandscapeAndPassesSizeChangesOnOnlyWithAnEAGLView)
{
    RootViewController controller;
    // Both landscape directions are accepted, and the right-hand one is preferred when the view is
    // first presented.
    EXPECT_TRUE(controller.shouldAutorotateToInterfaceOrientation(RootViewController::kLandscapeLeft));
    EXPECT_TRUE(controller.shouldAutorotateToInterfaceOrientation(RootViewController::kLandscapeRight));
    EXPECT_FALSE(controller.shouldAutorotateToInterfaceOrientation(RootViewController::kPortrait));
    EXPECT_EQ(controller.supportedInterfaceOrientations(), RootViewController::kLandscapeMask);
    EXPECT_EQ(controller.preferredInterfaceOrientationForPresentation(), RootViewController::kLandscapeRight);
    EXPECT_TRUE(controller.shouldAutorotate());
    EXPECT_TRUE(controller.prefersStatusBarHidden());

    // Nothing hands this object to the controllers. They reach it as the process's
    // engine::Application, so it has to exist before they are called.
    RecordingApplication application;
    // Must leave no entry: five calls are made in all, and the expected list holds four.
    controller.viewWillTransitionToSize(10, 20); // no director yet
    engine::ENEAGLView* view = support::openDirectorView(64, 48);
    ASSERT_NE(view, nullptr);
    controller.viewWillTransitionToSize(800, 600);
    controller.didRotateFromInterfaceOrientation(600, 800);

    // The delegate's lifecycle callbacks reach the application object.
    AppController appController;
    appController.applicationDidEnterBackground();
    appController.applicationWillEnterForeground();
    EXPECT_EQ(application.calls, (std::vector<std::string>{"800x600", "600x800", "background", "foreground"}));
    // Gives up the view from openDirectorView last, since the size changes above are passed on
    // only while it exists.
    engine::safeRelease(view);
}

} // namespace
