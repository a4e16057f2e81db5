#pragma once

#include "LocalNotification.h"

#include "platform/NotificationCenter.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class AppDelegate;
class LocalGameKit;
class LocalNotificationPlatform;
class LocalShareSheets;
class LocalSocialSdk;
class RootViewController;

// The platform's application delegate: builds the window, the drawing view and the root view
// controller, hands the view to the Director and runs the game's application object; then
// turns each lifecycle callback into a call on that object or a message on the notification
// centre.
class AppController
{
public:
    struct Options
    {
        // 0: until the window closes. Otherwise that many frames on a virtual clock.
        int frames = 0;
        std::string resourcesDirectory;
        std::string dataDirectory;
        // The folder that stands for the game's cloud-document container; empty: "cloud/" in
        // the data folder.
        std::string cloudDirectory;
        // Where the last frame is written when `frames` is set; the first goes beside it.
        std::string screenshotPath;
        int widthPixels = 1024;
        int heightPixels = 768;
        // The age question's answer for a run without a player (1 yes, 2 no); 0: the player's.
        int termsAnswer = 0;
        // The developer menu's actions hand out currencies and rewrite saves: players go without it.
        bool developerMenu = false;
        // The notification permission's answer for a run without a player (1 allow, 2 refuse); 0:
        // the player's earlier answer, or allowed on the first question.
        int notificationsAnswer = 0;
        // Plays in place of a player (a test's route): called after each frame with its number;
        // false ends the run as closing the window does. Needs `frames` for the virtual clock.
        std::function<bool(int frame)> driver;
    };

    // What the launch was asked with; each notification is present or not.
    struct LaunchOptions
    {
        const LocalNotification* localNotification = nullptr;
        const engine::NotificationInfo* remoteNotification = nullptr;
    };

    // The ad service's privacy settings at start.
    struct AdPrivacy
    {
        int subjectToGDPR = 2;
        int consentGiven = 1;
        int ageRestrictedUser = 2;
    };

    // The social network's, the backend's and the ad service's steps, which the online
    // services connect; unset ones do nothing (and an opened URL is not handled).
    struct Services
    {
        std::function<void(const LaunchOptions&)> socialDidFinishLaunching;
        std::function<bool(const std::string& url, const std::string& sourceApplication, const std::string* annotation)>
            socialOpenURL;
        std::function<void()> configureBackend;
        std::function<void(const std::string& applicationId, const std::string& clientKey, const AdPrivacy&)> startAds;
    };

    AppController();
    ~AppController();
    AppController(const AppController&) = delete;
    AppController& operator=(const AppController&) = delete;

    void setServices(Services services) { _services = std::move(services); }

    // The whole process: launch, the run loop, the tear-down and the screenshots. The exit
    // status.
    int run(const Options& options);

    // The launch: 0 when the game runs, else the process's exit status.
    int didFinishLaunchingWithOptions(const Options& options, const LaunchOptions& launch);

    void applicationWillResignActive();
    void applicationDidBecomeActive();
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    void applicationWillTerminate();
    // `annotation` may be null.
    bool openURL(const std::string& url, const std::string& sourceApplication, const std::string* annotation);
    // Null: the platform answered without settings.
    void didRegisterUserNotificationSettings(const int* types);
    void didRegisterForRemoteNotificationsWithDeviceToken(const std::vector<std::uint8_t>& token);
    void didFailToRegisterForRemoteNotificationsWithError(const std::string& error);
    void didReceiveRemoteNotification(const engine::NotificationInfo& notification);
    // Also read out by the game's herald: the platform shows nothing while the game runs.
    void didReceiveLocalNotification(const LocalNotification& notification);
    void applicationDidReceiveMemoryWarning() {}

    RootViewController* viewController() const { return _viewController.get(); }
    // The games service's kit and the social network's SDK of this run; null before the launch.
    LocalGameKit* gameKit() const { return _gameKit.get(); }
    LocalSocialSdk* socialSdk() const { return _socialSdk.get(); }
    // The sharing routes' sheets of this run; null before the launch.
    LocalShareSheets* shareSheets() const { return _shareSheets.get(); }
    AppDelegate* appDelegate() const { return _appDelegate.get(); }
    // Deletes the application object, which tears the game down.
    void releaseAppDelegate();
    // The local platform answers its notification requests to this delegate.
    void bindNotificationPlatform(LocalNotificationPlatform* platform);

private:
    void connectSocialServices();
    void disconnectSocialServices();
    // The local platform's notifications: its file, its answers to this delegate, and those
    // that fell due while the game was not running, shown now. The newest of those is the
    // launch's notification unless the launch names one.
    void connectNotifications(const Options& options, const LaunchOptions& launch, LaunchOptions* launched);

    std::unique_ptr<AppDelegate> _appDelegate;
    std::unique_ptr<LocalGameKit> _gameKit;
    std::unique_ptr<LocalSocialSdk> _socialSdk;
    std::unique_ptr<LocalShareSheets> _shareSheets;
    std::unique_ptr<RootViewController> _viewController;
    Services _services;
    LocalNotification _launchNotification;
};
