#include "AppController.h"
#include "LocalGameKit.h"
#include "LocalSocialSdk.h"
#include "RootViewController.h"

#include "App/AppDelegate.h"
#include "Kingdom/SpeechBubble.h"
#include "Online/GameCenterManager.h"
#include "Online/SocialManager.h"
#include "UI/DialogNotification.h"
#include "UI/EntityGraphicalRepresentation.h"

#include "director/Director.h"
#include "platform/Application.h"
#include "platform/ENEAGLView.h"
#include "platform/FileUtilsApple.h"
#include "platform/MainQueue.h"
#include "support/DirectorView.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Info = AppNotificationCenter::UserInfo;

std::vector<std::string> postedNames()
{
    std::vector<std::string> names;
    for (const AppNotificationCenter::Notification& posted : AppNotificationCenter::defaultCenter()->posted())
        names.push_back(posted.name);
    return names;
}

TEST(AppControllerTest, AnOpenedURLIsPostedWithAnAnnotationOnlyWhenGiven)
{
    AppNotificationCenter* center = AppNotificationCenter::defaultCenter();
    center->clear();
    AppController controller;
    EXPECT_FALSE(controller.openURL("kv2://gift/7", "browser", nullptr)) << "no social service to handle it";
    const std::string annotation = "from a friend";
    AppController::Services services;
    services.socialOpenURL = [](const std::string& url, const std::string&, const std::string* note) {
        return url == "kv2://gift/8" && note != nullptr;
    };
    controller.setServices(services);
    EXPECT_TRUE(controller.openURL("kv2://gift/8", "browser", &annotation));

    ASSERT_EQ(center->posted().size(), 2u);
    EXPECT_EQ(center->posted()[0].name, "MRWOpenURL");
    EXPECT_EQ(center->posted()[0].object, &controller);
    EXPECT_EQ(center->posted()[0].userInfo,
              (Info{{"application", "korvalle2"}, {"url", "kv2://gift/7"}, {"sourceApplication", "browser"}}));
    EXPECT_EQ(center->posted()[1].userInfo.at("annotation"), annotation);
}

TEST(AppControllerTest, NotificationCallbacksArePostedUnderTheirNames)
{
    AppNotificationCenter* center = AppNotificationCenter::defaultCenter();
    center->clear();
    AppController controller;
    controller.didRegisterUserNotificationSettings("alert");
    controller.didRegisterForRemoteNotificationsWithDeviceToken("token");
    controller.didFailToRegisterForRemoteNotificationsWithError("offline");
    controller.didReceiveRemoteNotification({{"gift", "1"}});
    controller.didReceiveLocalNotification("reminder");
    controller.applicationDidReceiveMemoryWarning();
    controller.applicationWillResignActive();
    controller.applicationWillTerminate();
    EXPECT_EQ(postedNames(), (std::vector<std::string>{"MRWUserNotificationSettingsRegistered",
                                                       "MRWRemoteNotificationRegisterSuccess",
                                                       "MRWRemoteNotificationRegisterFailure",
                                                       "MRWRemoteNotificationReceived", "MRWLocalNotificationReceived"}));
    EXPECT_EQ(center->posted()[1].userInfo, (Info{{"deviceToken", "token"}}));
    EXPECT_EQ(center->posted()[3].userInfo, (Info{{"gift", "1"}}));
    EXPECT_EQ(center->posted()[4].userInfo, (Info{{"localNotif", "reminder"}}));
}

// The whole launch, on the demo content, with a documents directory of its own.
class AppControllerLaunchTest : public ::testing::Test
{
protected:
    testsupport::TempDir _documents;

    void SetUp() override
    {
        engine::FileUtilsApple::getInstance()->setBundlePath(KV2_SOURCE_DIR "/Resources");
        engine::FileUtilsApple::getInstance()->setWritablePath(_documents.path());
        AppNotificationCenter::defaultCenter()->clear();
    }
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
    AppController controller;
    std::vector<std::string> steps;
    AppController::Services services;
    services.socialDidFinishLaunching = [&steps](const AppController::LaunchOptions&) { steps.push_back("social"); };
    services.configureBackend = [&steps] { steps.push_back("backend"); };
    services.startAds = [&steps](const std::string&, const std::string&, const AppController::AdPrivacy&) {
        steps.push_back("ads");
    };
    controller.setServices(services);

    const std::string local = "come back";
    const Info remote{{"aps", "gift"}};
    AppController::LaunchOptions launch;
    launch.localNotification = &local;
    launch.remoteNotification = &remote;
    ASSERT_EQ(controller.didFinishLaunchingWithOptions(options(), launch), 0);
    EXPECT_NE(controller.appDelegate(), nullptr);
    EXPECT_EQ(engine::Application::getInstance(), controller.appDelegate());
    EXPECT_EQ(steps, (std::vector<std::string>{"social", "backend", "ads"})) << "the local ad service's identifiers";
    EXPECT_EQ(postedNames(), (std::vector<std::string>{"MRWRootViewControllerWillAppear", "MRWRootViewControllerDidAppear",
                                                       "MRWLocalNotificationLaunched", "MRWRemoteNotificationLaunched"}));
    EXPECT_EQ(AppNotificationCenter::defaultCenter()->posted()[2].userInfo, (Info{{"localNotif", local}}));
    EXPECT_EQ(AppNotificationCenter::defaultCenter()->posted()[3].userInfo, remote);
    EXPECT_EQ(AppNotificationCenter::defaultCenter()->posted()[2].object, &controller);

    controller.releaseAppDelegate();
    EXPECT_EQ(engine::Application::getInstance(), nullptr);
    EXPECT_EQ(engine::Director::getInstance(), nullptr) << "the tear-down ends the director";
}

TEST_F(AppControllerLaunchTest, ALaunchWithoutNotificationsPostsNoneOfThem)
{
    AppController controller;
    ASSERT_EQ(controller.didFinishLaunchingWithOptions(options(), AppController::LaunchOptions()), 0);
    EXPECT_EQ(postedNames(), (std::vector<std::string>{"MRWRootViewControllerWillAppear", "MRWRootViewControllerDidAppear"}));
    controller.applicationDidBecomeActive();
    EXPECT_EQ(postedNames().back(), "MRWApplicationDidBecomeActive");
}

TEST_F(AppControllerLaunchTest, TheLaunchGivesTheDialogBannersTheEntityGraphics)
{
    AppController controller;
    ASSERT_EQ(controller.didFinishLaunchingWithOptions(options(), AppController::LaunchOptions()), 0);
    const DialogNotificationHooks& hooks = DialogNotification::GetHooks();
    ASSERT_TRUE(hooks.createGraphic);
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
    EXPECT_EQ(hooks.getBubbleBodyCentre(bubble), bubble->GetContentCenter());
    EXPECT_TRUE(hooks.createGraphic) << "the village map's hook is kept";
    controller.releaseAppDelegate();
}

TEST_F(AppControllerLaunchTest, TheLaunchConnectsTheGamesServiceAndTheSocialNetworkToTheLocalLayers)
{
    using marrowick::korvalle::social::GameCenterManager;
    _documents.write(LocalGameKit::kFileName, R"({"playerID": "G:1001", "alias": "Ada", "signIn": "signedIn"})");
    _documents.write(LocalSocialSdk::kSessionFileName, R"({"accessToken": "tok", "permissions": ["public_profile"]})");
    AppController controller;
    ASSERT_EQ(controller.didFinishLaunchingWithOptions(options(), AppController::LaunchOptions()), 0);
    ASSERT_NE(controller.gameKit(), nullptr);

    bool loggedIn = false;
    GameCenterManager::getInstance()->silentLogIn([&loggedIn](bool result) { loggedIn = result; });
    for (int i = 0; i < 10; ++i)
        engine::MainQueue::getInstance()->drain();
    EXPECT_TRUE(loggedIn);
    EXPECT_EQ(GameCenterManager::getInstance()->getPlayerID().size(), 32u) << "enciphered with the settings' key";
    GameCenterManager::getInstance()->reportScore("korvalle2.experience", 12);
    ASSERT_FALSE(controller.gameKit()->getScores().empty());
    EXPECT_EQ(controller.gameKit()->getScores().back().value, 12);

    // The social log-in state is the network's stored session.
    SocialManager::create();
    EXPECT_TRUE(SocialManager::isLoggedInToFacebook());
    SocialManager::getInstance()->logOutFromFacebook();
    EXPECT_FALSE(SocialManager::isLoggedInToFacebook());
    EXPECT_EQ(testsupport::readFile(_documents.file(LocalSocialSdk::kSessionFileName)), "");
    SocialManager::destroy();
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

    std::vector<std::string> calls;
};

TEST(RootViewControllerTest, KeepsLandscapeAndPassesSizeChangesOnOnlyWithAnEAGLView)
{
    RootViewController controller;
    EXPECT_TRUE(controller.shouldAutorotateToInterfaceOrientation(RootViewController::kLandscapeLeft));
    EXPECT_TRUE(controller.shouldAutorotateToInterfaceOrientation(RootViewController::kLandscapeRight));
    EXPECT_FALSE(controller.shouldAutorotateToInterfaceOrientation(RootViewController::kPortrait));
    EXPECT_EQ(controller.supportedInterfaceOrientations(), RootViewController::kLandscapeMask);
    EXPECT_EQ(controller.preferredInterfaceOrientationForPresentation(), RootViewController::kLandscapeRight);
    EXPECT_TRUE(controller.shouldAutorotate());
    EXPECT_TRUE(controller.prefersStatusBarHidden());

    RecordingApplication application;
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
    engine::safeRelease(view);
}

} // namespace
