/*
 * Carries the game process from launch to exit. run() sets the directories, builds the run loop,
 * launches, activates, loops, and then resigns, saves and tears down in that order; a run with a
 * fixed frame count also writes its first and last pictures. Launch connects the local service
 * layers and the game's wirings before it makes the drawing surface, and starts the delegate only
 * once the view is in place. The controller owns the service layers while the managers hold bare
 * pointers to them, so detaching comes before destruction. The remaining callbacks pass system
 * events on to the engine application or to observers, with this object as sender.
 */
#include "AppController.h"

#include "Debug/DebugMenu.h"

#include "AppNotificationMessages.h"
#include "LocalGameKit.h"
#include "LocalNotificationPlatform.h"
#include "LocalShareSheets.h"
#include "LocalSocialSdk.h"
#include "PngWriter.h"
#include "RootViewController.h"
#include "SystemNotificationsApple.h"

#include "App/AlmanacWiring.h"
#include "App/AppDelegate.h"
#include "App/BoardSceneWiring.h"
#include "App/BoardWiring.h"
#include "App/ConfigWiring.h"
#include "App/GameServicesWiring.h"
#include "App/InAppWiring.h"
#include "App/InterfaceWiring.h"
#include "App/KingdomWiring.h"
#include "App/DebugWiring.h"
#include "App/NotificationsWiring.h"
#include "App/ProfileWiring.h"
#include "App/ProgressWiring.h"
#include "App/RewardDropWiring.h"
#include "App/SceneWiring.h"
#include "App/ShareWiring.h"
#include "App/VillageHooksWiring.h"
#include "App/VillageMapWiring.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/TimeManager.h"
#include "Foundation/platform/MRWAudioPlayerIOS.h"
#include "Foundation/platform/MRWSimpleAudioEngine.h"
#include "Online/FacebookImplementationIOS.h"
#include "Online/FacebookManager.h"
#include "Online/GameCenterImplementationApple.h"
#include "Online/GameCenterManager.h"
#include "Online/InstagramIOS.h"
#include "Online/ServerSettings.h"
#include "Online/SystemNotificationsManager.h"
#include "Online/TwitterIOS.h"
#include "Shop/TermsPopups.h"

#include "base/Log.h"
#include "director/Director.h"
#include "network/HttpClient.h"
#include "platform/Clock.h"
#include "platform/ENEAGLView.h"
#include "platform/FileUtilsApple.h"
#include "platform/GLView.h"
#include "platform/MessageBox.h"
#include "platform/RunLoop.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#ifndef KV2_AD_APPLICATION_ID
#define KV2_AD_APPLICATION_ID ""
#endif
#ifndef KV2_AD_CLIENT_KEY
#define KV2_AD_CLIENT_KEY ""
#endif

namespace {

constexpr std::uint32_t kDepth24Stencil8 = 0x88F0;
// As for any other refused argument.
constexpr int kRefusedStatus = 2;

// "shot.png" -> "shot-first.png".
std::string firstFramePath(const std::string& lastFramePath)
{
    // A dot before the last slash belongs to a directory, not to an extension: "out.d/shot"
    // becomes "out.d/shot-first", not "out-first.d/shot".
    const std::size_t slash = lastFramePath.find_last_of('/');
    const std::size_t dot = lastFramePath.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return lastFramePath + "-first";
    return lastFramePath.substr(0, dot) + "-first" + lastFramePath.substr(dot);
}

// Empty pixels mean that no frame was read; run() tests for that before it writes a picture.
struct Frame
{
    std::vector<std::uint8_t> pixels;
    int width = 0;
    int height = 0;
};

// Reads back the current surface through the director's view. Without a director or a view the
// result is an empty Frame, not an error.
Frame readFrame()
{
    Frame frame;
    engine::Director* director = engine::Director::getInstance();
    engine::GLView* glView = director != nullptr ? director->getOpenGLView() : nullptr;
    if (glView == nullptr || glView->getEAGLView() == nullptr)
        return frame;
    engine::ENEAGLView* view = glView->getEAGLView();
    frame.pixels = view->readFramePixels();
    frame.width = static_cast<int>(view->getSurfaceSize().width);
    frame.height = static_cast<int>(view->getSurfaceSize().height);
    return frame;
}

} // namespace

AppController::AppController() = default;

AppController::~AppController()
{
    // The delegate goes first, so whatever its destructor runs still finds the service layers
    // attached.
    releaseAppDelegate();
    disconnectSocialServices();
}

void AppController::connectSocialServices()
{
    using namespace marrowick::korvalle::social;
    // Launching again would otherwise replace the owned layers while the managers still point at
    // the old ones.
    disconnectSocialServices();
    const std::string documents = engine::FileUtilsApple::getInstance()->getWritablePath();
    const ServerSettings settings = ServerSettings::Load();
    _gameKit = std::make_unique<LocalGameKit>(documents);
    _socialSdk = std::make_unique<LocalSocialSdk>(documents, settings.msBaseUrl, settings.msCaFile);
    GameCenterImplementationApple* gameCenter = GameCenterManager::getInstance()->getImplementation();
    // Only a bare pointer is handed over; _gameKit keeps the ownership, as _socialSdk and
    // _shareSheets do for the layers below.
    gameCenter->setLayer(_gameKit.get());
    // A key or vector of the wrong length is logged but does not stop the launch; both are handed
    // on unchanged just below.
    if (settings.msGameCenterKey.size() != GameCenterImplementationApple::kKeyLength ||
        settings.msGameCenterVector.size() != GameCenterImplementationApple::kVectorLength)
        engine::log("AppController: the games service's identity cipher is not set; its identities stay empty");
    gameCenter->setCipher(settings.msGameCenterKey, settings.msGameCenterVector);
    FacebookManager::GetInstance()->getImplementation()->setLayer(_socialSdk.get());
    _shareSheets = std::make_unique<LocalShareSheets>(documents);
    TwitterIOS::SetLayer(_shareSheets.get());
    InstagramIOS::SetLayer(_shareSheets.get());
}

void AppController::disconnectSocialServices()
{
    using namespace marrowick::korvalle::social;
    // With nothing connected the managers are left alone, so the destructor does not reach for
    // their singletons after a run that never launched, or after an earlier disconnect.
    if (!_gameKit && !_socialSdk && !_shareSheets)
        return;
    // The bare pointers are cleared before the layers are destroyed; in the reverse order the
    // managers would hold dangling pointers in between.
    GameCenterManager::getInstance()->getImplementation()->setLayer(nullptr);
    FacebookManager::GetInstance()->getImplementation()->setLayer(nullptr);
    TwitterIOS::SetLayer(nullptr);
    InstagramIOS::SetLayer(nullptr);
    _gameKit.reset();
    _socialSdk.reset();
    _shareSheets.reset();
}

// May be called repeatedly: run() calls it during the shutdown and the destructor calls it again,
// when there is nothing left to release.
void AppController::releaseAppDelegate()
{
    _appDelegate.reset();
}

// Returns 0 once the game is running, 1 when no drawing surface could be made, and kRefusedStatus
// when the asked size is beyond the GL's limits. run() passes a non-zero result on as its own.
int AppController::didFinishLaunchingWithOptions(const Options& options, const LaunchOptions& launch)
{
    // make_unique further down builds the new delegate before the assignment destroys the old one,
    // so without this reset two would exist at once on a second launch.
    _appDelegate.reset();
    // The first server request comes in a frame of the menu: the transfer library's set-up is
    // done by then, off this thread.
    engine::network::HttpClient::prepareInBackground();
    // The save container is made over the cloud storage before anything asks for it.
    ProgressWiring::ConnectCloudStorage(!options.cloudDirectory.empty()
                                            ? options.cloudDirectory
                                            : engine::FileUtilsApple::getInstance()->getWritablePath() + "cloud");
    connectSocialServices();
    _appDelegate = std::make_unique<AppDelegate>();
    ConfigWiring::Connect();
    GameServicesWiring::Connect();
    BoardSceneWiring::Connect();
    BoardWiring::Connect();
    VillageMapWiring::Connect();
    KingdomWiring::Connect();
    InterfaceWiring::Connect();
    VillageHooksWiring::Connect();
    RewardDropWiring::Connect();
    InAppWiring::Connect();
    AlmanacWiring::Connect();
    SceneWiring::Connect();
    ShareWiring::Connect();
    ProfileWiring::Connect();
    NotificationsWiring::Connect();
    DebugWiring::Connect();
    // A copy, because connectNotifications may add a missed notification to it. From here on
    // `launched` is what the services and observers must be given, not `launch`.
    LaunchOptions launched = launch;
    connectNotifications(options, launch, &launched);
    DebugMenu::SetAttachingToScenes(options.developerMenu);
    // Zero means that no answer was given, and then nothing is registered here; any other value is
    // cast to the mode as it stands.
    if (options.termsAnswer != 0)
        marrowick::korvalle::popups::TermsPopups::RegisterCreateFunction(
            static_cast<marrowick::korvalle::settings::CoppaMode>(options.termsAnswer));

    engine::Director::createInstance();
    engine::Director* director = engine::Director::getInstance();

    const engine::Rect bounds(0.0f, 0.0f, static_cast<float>(options.widthPixels),
                              static_cast<float>(options.heightPixels));
    engine::ENEAGLView* eaglView = engine::ENEAGLView::viewWithFrame(
        bounds, engine::kEAGLColorFormatRGBA8, kDepth24Stencil8, false, nullptr, false, 0);
    if (eaglView == nullptr)
    {
        std::fprintf(stderr, "korvalle2: no drawing surface could be made\n");
        return 1;
    }
    // The window exists by now, at the asked size; what the GL can hold is only known here.
    GLint maxRenderbuffer = 0;
    // The zeros matter: if the queries write nothing, the limit stays 0 and the size check below
    // is skipped.
    GLint maxViewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxRenderbuffer);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, maxViewport);
    // The smallest of the three bounds counts, compared in scaled pixels. With a renderbuffer
    // limit of 8192, a 4096x4096 viewport and a scale of 2, a width of 2560 becomes 5120 and is
    // refused, although the message names the unscaled 2560.
    const int limit = std::min<int>(maxRenderbuffer, std::min(maxViewport[0], maxViewport[1]));
    const float scale = eaglView->getContentScaleFactor();
    if (limit > 0 && (options.widthPixels * scale > limit || options.heightPixels * scale > limit))
    {
        std::fprintf(stderr, "korvalle2: --size: %dx%d is beyond this GL's limit of %d pixels a side\n",
                     options.widthPixels, options.heightPixels, limit);
        return kRefusedStatus;
    }

    _viewController = std::make_unique<RootViewController>();
    _viewController->setView(eaglView);
    _viewController->viewWillAppear();
    _viewController->viewDidAppear();

    // The service hooks are optional, and an empty one is passed over. This one gets `launched`,
    // so it also sees a missed notification that was taken as the launch one.
    if (_services.socialDidFinishLaunching)
        _services.socialDidFinishLaunching(launched);
    if (_services.configureBackend)
        _services.configureBackend();
    // The identifiers are settings of the build; a build without them runs without ads.
    const std::string applicationId = KV2_AD_APPLICATION_ID;
    const std::string clientKey = KV2_AD_CLIENT_KEY;
    if (_services.startAds && !applicationId.empty() && !clientKey.empty())
        _services.startAds(applicationId, clientKey, AdPrivacy());

    director->setOpenGLView(engine::GLView::createWithEAGLView(eaglView));
    // A player's run reads no frame back, so it skips the copy; counted frames (screenshots,
    // drivers) keep the offscreen buffers they read.
    eaglView->setDrawsToWindow(options.frames == 0);
    eaglView->layoutSubviews();
    _appDelegate->run();

    // Posted after the delegate has run, so observers that were added during its start receive
    // these messages too. A local and a remote notification are independent, and both may be
    // posted.
    engine::NotificationCenter* center = engine::NotificationCenter::defaultCenter();
    if (launched.localNotification != nullptr)
        center->postNotification(SystemNotificationsApple::kLocalNotificationLaunched, this,
                                 {{SystemNotificationsApple::kLocalNotificationKey, *launched.localNotification}});
    if (launched.remoteNotification != nullptr)
        center->postNotification(SystemNotificationsApple::kRemoteNotificationLaunched, this,
                                 *launched.remoteNotification);
    // Delivery has been stopped since connectNotifications and resumes only here, after the launch
    // messages; a launch that fails earlier leaves it stopped.
    LocalNotificationPlatform::sharedInstance()->startDelivering();
    return 0;
}

// Prepares the notification platform and fills `launched` when a missed notification should count
// as the launch one. It has to run before `launched` is handed to anyone.
void AppController::connectNotifications(const Options& options, const LaunchOptions& launch,
                                         LaunchOptions* launched)
{
    // The current hooks are fetched, changed in one place and set again, so hooks that others have
    // installed are kept.
    SystemNotificationsHooks hooks = SystemNotificationsManager::GetHooks();
    hooks.createPlatform = [] { return std::make_unique<SystemNotificationsApple>(); };
    SystemNotificationsManager::SetHooks(std::move(hooks));

    LocalNotificationPlatform* platform = LocalNotificationPlatform::sharedInstance();
    // Stopped first, so that nothing is delivered while the stored notifications are opened and
    // the permission is being settled.
    platform->stopDelivering();
    platform->open(engine::FileUtilsApple::getInstance()->getWritablePath() + LocalNotificationPlatform::kFileName);
    using Answer = LocalNotificationPlatform::PermissionAnswer;
    // 0 leaves the stored permission alone, 1 allows, and any other value refuses. A given answer
    // changes both the present permission and the reply to a later request; without one only that
    // reply is set.
    if (options.notificationsAnswer != 0)
    {
        const bool allowed = options.notificationsAnswer == 1;
        platform->changePermission(allowed ? LocalNotificationPlatform::kAllTypes : 0);
        platform->setPermissionAnswer(allowed ? Answer::Allow : Answer::Refuse);
    }
    else
    {
        // A desktop shows notifications unless the player said otherwise before.
        platform->setPermissionAnswer(Answer::Allow);
    }
    bindNotificationPlatform(platform);

    // What fell due while the game was not running the platform shows as it starts.
    const std::vector<LocalNotification> missed = platform->takeDueNotifications(TimeManager::GetCurrentTime());
    for (const LocalNotification& notification : missed)
        engine::showMessageBox(notification.body.c_str(), notification.title.empty() ? nullptr : notification.title.c_str());
    // If A and B were missed, both are shown as boxes but only B, the last in the list, becomes
    // the launch notification. One that the launch already carries takes precedence.
    if (!missed.empty() && launch.localNotification == nullptr)
    {
        // Copied into a member because `launched` keeps only a pointer, and `missed` is destroyed
        // when this method returns.
        _launchNotification = missed.back();
        launched->localNotification = &_launchNotification;
    }
}

// With options.frames at 0 the loop gets no fixed count and no picture is written. Returns the
// launch status if the launch failed, 1 if a counted run drew nothing or its last picture could
// not be written, and otherwise 0.
int AppController::run(const Options& options)
{
    // The paths come first because the launch derives the cloud directory, the service files and
    // the notification file from the writable path.
    if (!options.resourcesDirectory.empty())
        engine::FileUtilsApple::getInstance()->setBundlePath(options.resourcesDirectory);
    if (!options.dataDirectory.empty())
        engine::FileUtilsApple::getInstance()->setWritablePath(options.dataDirectory);

    // Stays empty if the run never reaches frame 2, and then no first picture is written.
    Frame firstFrame;
    // The callback below needs the loop, but the loop is built from the options that hold the
    // callback. It therefore captures this pointer by reference, and the pointer is filled in once
    // the loop exists.
    engine::RunLoop* loop = nullptr;
    engine::RunLoop::Options loopOptions;
    loopOptions.fixedFrames = options.frames;
    if (options.frames > 0)
        loopOptions.afterFrame = [&firstFrame, &loop, &options](int frame) {
            // The splash as first seen: the first tick has no elapsed time and draws nothing.
            if (frame == 2)
                firstFrame = readFrame();
            // A driver that returns false ends the run early. It is asked after the capture above,
            // so stopping at frame 2 still keeps the first picture.
            if (options.driver && !options.driver(frame) && loop != nullptr)
                loop->requestQuit();
        };
    loopOptions.enterBackground = [this] { applicationDidEnterBackground(); };
    loopOptions.enterForeground = [this] { applicationWillEnterForeground(); };
    loopOptions.sizeChanged = [this](int width, int height) {
        // The callback is set up before the launch makes the view controller, so a size change can
        // find none.
        if (_viewController)
            _viewController->viewWillTransitionToSize(width, height);
    };
    // Made first, so that with a fixed step every reading of the clock is the virtual one.
    engine::RunLoop runLoop(loopOptions);
    loop = &runLoop;
    // The game's timers too: on the wall clock they would count the machine's load, not frames.
    struct GameClock
    {
        // Being a destructor, this also restores the clock on the early return after a failed
        // launch. With no counted frames it resets a clock that was not set here, which is why it
        // needs no condition.
        ~GameClock() { TimeManager::SetClock(nullptr); }
    } gameClock;
    if (options.frames > 0)
        TimeManager::SetClock([] {
            // If the engine's clock gives no reading, the system time is used instead.
            engine::ClockTime now;
            return engine::Clock::now(&now) ? now.seconds : static_cast<std::int64_t>(std::time(nullptr));
        });

    // A failed launch leaves at once: the game was never made active, so the closing sequence
    // below is skipped and the members are released by the destructor.
    const int launched = didFinishLaunchingWithOptions(options, LaunchOptions());
    if (launched != 0)
        return launched;
    applicationDidBecomeActive();

    const int frames = runLoop.run();
    Frame lastFrame;
    // Read before the delegate and the view controller are released. It stays empty when the loop
    // drew no frame, which the check further down reports.
    if (options.frames > 0 && frames > 0)
        lastFrame = readFrame();

    // Closing the window or a termination signal ends the loop: the save is flushed as going to
    // the background flushes it, before anything is torn down.
    applicationWillResignActive();
    applicationDidEnterBackground();
    applicationWillTerminate();
    // Comes after the three calls above, so the save is flushed while the delegate and the view
    // controller still exist.
    releaseAppDelegate();
    _viewController.reset();
    // The sound engines hold the audio device open until they are ended.
    MRWSimpleAudioEngine::end();
    MRWAudioPlayerIOS::PurgeSharedManager();

    if (options.frames > 0)
    {
        // Covers both a loop that ended without a frame and a view that could not be read.
        if (lastFrame.pixels.empty())
        {
            std::fprintf(stderr, "korvalle2: no frame was drawn\n");
            return 1;
        }
        const std::string firstPath = firstFramePath(options.screenshotPath);
        // The first picture is optional: if it is absent or cannot be written, the run goes on and
        // the status does not change. The last picture decides the result.
        if (!firstFrame.pixels.empty() && writePng(firstPath, firstFrame.width, firstFrame.height, firstFrame.pixels))
            std::printf("korvalle2: first frame written to %s\n", firstPath.c_str());
        if (!writePng(options.screenshotPath, lastFrame.width, lastFrame.height, lastFrame.pixels))
        {
            std::fprintf(stderr, "korvalle2: cannot write %s\n", options.screenshotPath.c_str());
            return 1;
        }
        // The count is what the loop returned, which can be lower than options.frames when the
        // driver stopped the run.
        std::printf("korvalle2: %d frames, last frame written to %s\n", frames, options.screenshotPath.c_str());
    }
    return 0;
}

void AppController::applicationWillResignActive()
{
    engine::log("applicationWillResignActive");
    LocalNotificationPlatform::sharedInstance()->setApplicationActive(false);
}

// Run once after a successful launch, before the loop starts. It undoes the inactive state set by
// applicationWillResignActive and tells observers by name.
void AppController::applicationDidBecomeActive()
{
    engine::log("applicationDidBecomeActive");
    LocalNotificationPlatform::sharedInstance()->setApplicationActive(true);
    engine::NotificationCenter::defaultCenter()->postNotification("MRWApplicationDidBecomeActive", this,
                                                                  {{"application", std::string("korvalle2")}});
}

// Reached both from the loop's background callback and from the shutdown in run(). Without an
// engine application only the log line remains.
void AppController::applicationDidEnterBackground()
{
    engine::log("applicationDidEnterBackground");
    if (engine::Application* application = engine::Application::getInstance())
        application->applicationDidEnterBackground();
}

void AppController::applicationWillEnterForeground()
{
    engine::log("applicationWillEnterForeground");
    if (engine::Application* application = engine::Application::getInstance())
        application->applicationWillEnterForeground();
}

void AppController::applicationWillTerminate()
{
    engine::log("applicationWillTerminate");
    // The newest whole state, and what is still on the writer, reach the disk before anything is
    // torn down.
    CloudSaveManager::TerminateInstance();
}

// Observers are told of the link in any case; the result comes from the social hook alone, and is
// false when no hook is set.
bool AppController::openURL(const std::string& url, const std::string& sourceApplication, const std::string* annotation)
{
    engine::NotificationInfo info{
        {"application", std::string("korvalle2")}, {"url", url}, {"sourceApplication", sourceApplication}};
    // The key is left out when there is no annotation, so an observer can tell none from an empty
    // one.
    if (annotation != nullptr)
        info["annotation"] = *annotation;
    // `info` is moved away here, so the hook below is given the original arguments.
    engine::NotificationCenter::defaultCenter()->postNotification("MRWOpenURL", this, std::move(info));
    return _services.socialOpenURL ? _services.socialOpenURL(url, sourceApplication, annotation) : false;
}

// Makes this object the receiver of the platform's messages; connectNotifications calls it after
// the permission has been settled.
void AppController::bindNotificationPlatform(LocalNotificationPlatform* platform)
{
    AppNotificationMessages::bind(platform, this);
}

// `types` is a pointer and is passed on unchecked, so a null reaches the poster as null.
void AppController::didRegisterUserNotificationSettings(const int* types)
{
    AppNotificationMessages::postSettingsRegistered(this, types);
}

void AppController::didRegisterForRemoteNotificationsWithDeviceToken(const std::vector<std::uint8_t>& token)
{
    AppNotificationMessages::postRemoteRegistered(this, token);
}

void AppController::didFailToRegisterForRemoteNotificationsWithError(const std::string& error)
{
    AppNotificationMessages::postRemoteFailed(this, error);
}

void AppController::didReceiveRemoteNotification(const engine::NotificationInfo& notification)
{
    AppNotificationMessages::postRemoteReceived(this, notification);
}

// Not the way for the notification that started the game: didFinishLaunchingWithOptions posts that
// one itself, under its own message name.
void AppController::didReceiveLocalNotification(const LocalNotification& notification)
{
    AppNotificationMessages::postLocalReceived(this, notification);
}
