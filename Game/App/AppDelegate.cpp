#include "App/AppDelegate.h"

#include "Foundation/platform/MRWAudioPlayerIOS.h"
#include "Foundation/platform/MRWSimpleAudioEngine.h"

#include "App/Loading.h"
#include "App/SplashScreenScene.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/Crc32.h"
#include "Foundation/LifecycleLog.h"
#include "Foundation/SamAnimCore.h"
#include "Foundation/SamAnimSpriteStore.h"
#include "Foundation/Settings.h"
#include "Online/SocialManager.h"
#include "Online/SystemNotificationsManager.h"
#include "Progress/AchievementManager.h"
#include "Progress/ActionConductor.h"
#include "Progress/Profile.h"
#include "UI/CustomShaderManager.h"
#include "Village/PathWalker.h"

#include "base/AutoreleasePoolManager.h"
#include "base/Configuration.h"
#include "base/Log.h"
#include "director/Director.h"
#include "platform/Clock.h"
#include "platform/GLView.h"
#include "scene/SpriteFrameCache.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>

AppDelegate::~AppDelegate()
{
    ActionConductor::Destroy();
    LifecycleLog::Record("CustomShaderManager::Destroy");
    CustomShaderManager::Destroy();
    PathWalker::ReleaseSharedFrames();
    LifecycleLog::Record("SamAnimSpriteStore::Destroy");
    SamAnim::SamAnimSpriteStore::Destroy();
    LifecycleLog::Record("SamAnim::UnloadAllMainDefs");
    SamAnim::UnloadAllMainDefs();
    LifecycleLog::Record("SpriteFrameCache::destroyInstance");
    engine::SpriteFrameCache::destroyInstance();
    LifecycleLog::Record("Configuration::destroyInstance");
    engine::Configuration::destroyInstance();
    // The scenes go first: a board or a village torn down later would read the tables and
    // definitions the clean-up stages free.
    if (engine::Director* director = engine::Director::getInstance())
    {
        LifecycleLog::Record("Director::end");
        director->end();
        director->mainLoop();
    }
    // A run that ends before the menu finished loading has less to undo; the stages assert
    // that they ran.
    if (Loading::IsDynamicConfigInitialized())
        Loading::CleanupAllDynamics();
    if (Loading::IsStaticConfigInitialized())
        Loading::CleanupAllStatics();
    // The clean-ups may save; whatever went to the writer is on disk before the process ends.
    CloudSaveManager::FinishBackgroundWritesOfInstance();
    // The players' threads end before the process does: the sound library's clean-up at exit
    // must find none still mixing (the menu's music is playing by then).
    MRWSimpleAudioEngine::end();
    MRWAudioPlayerIOS::PurgeSharedManager();
    Loading::CleanupGlobals();
    LifecycleLog::Record("AutoreleasePoolManager::destroyInstance");
    engine::AutoreleasePoolManager::destroyInstance();
}

engine::Size AppDelegate::DesignResolutionFor(float frameWidth, float frameHeight)
{
    const float aspect = frameWidth / frameHeight;
    if (aspect < kMinAspect || aspect > kMaxAspect)
        engine::log("Aspect ratio (%f) is outside supported range [%f, %f]!May lead to some display issues!", aspect,
                    kMinAspect, kMaxAspect);
    // Single precision throughout, as a 4:3 frame must come out 1024 wide, not 1025.
    const float height = aspect < 1.4165f ? 768.0f : 640.0f;
    const float width = std::ceil(std::min(std::max(aspect * height, 960.0f), 1138.0f));
    return engine::Size(width, std::ceil(std::min(std::max(height, 640.0f), 768.0f)));
}

double AppDelegate::FrameIntervalFor(int batteryMode)
{
    return batteryMode == 2 ? 1.0 / 30.0 : 1.0 / 60.0;
}

bool AppDelegate::applicationDidFinishLaunching()
{
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    BuildCrc32Table();

    engine::Director::createInstance();
    engine::Director* director = engine::Director::getInstance();
    engine::ClockTime started;
    engine::Clock::now(&started);

    if (director->getOpenGLView() == nullptr)
    {
        engine::GLView* view = engine::GLView::create(kViewTitle);
        if (view == nullptr)
            return false;
        view->setViewName(kViewTitle);
        director->setOpenGLView(view);
    }
    engine::GLView* view = director->getOpenGLView();
    const engine::Size frame = view->getFrameSize();
    const engine::Size design = DesignResolutionFor(frame.width, frame.height);
    engine::log("DeviceResolution (%f, %f) DeviceAspect (%f)", frame.width, frame.height, frame.width / frame.height);
    engine::log("DesignResolutionSize (%f, %f) DesignResolutionAspect (%f)", design.width, design.height,
                design.width / design.height);
    view->setDesignResolutionSize(design.width, design.height, engine::ResolutionPolicy::SHOW_ALL);

    // The menu's sheets decode while the splash shows; the splash waits for them.
    Loading::InitializeGlobals(Loading::AtlasLoad::IN_BACKGROUND);
    director->setAnimationInterval(FrameIntervalFor(Settings::GetInstance()->meBatteryMode));
    SplashScreenScene* splash = SplashScreenScene::create();
    if (splash == nullptr)
        return false;
    director->runWithScene(splash);

    engine::ClockTime now = started;
    engine::Clock::now(&now);
    engine::log("AppDelegate time to start game: %f",
                static_cast<double>(now.microseconds - started.microseconds) / 1000000.0 +
                    static_cast<double>(now.seconds - started.seconds));
    return true;
}

void AppDelegate::applicationDidEnterBackground()
{
    engine::Director::getInstance()->stopAnimation();
    // Before the save stage there is nothing to write, and the container refuses to.
    if (Loading::IsSaveInitialized())
        CloudSaveManager::GetInstance()->appDidEnterBackground();
}

void AppDelegate::applicationWillEnterForeground()
{
    engine::Director::getInstance()->startAnimation();
    Profile* profile = Profile::GetInstance();
    if (Loading::IsDynamicConfigInitialized() && profile != nullptr && profile->IsProfileLoaded())
    {
        profile->ReportDistanceToLeaderboards();
        profile->ReportExperienceToLeaderboards();
        if (AchievementManager* achievements = AchievementManager::GetInstance())
            achievements->ReportAllProgress();
    }
    if (Loading::IsSocialInitialized())
        SocialManager::getInstance()->performSocialServerAuthentication(true, true, SecondarySocialTypeAny);
    if (Loading::IsSaveInitialized())
        CloudSaveManager::GetInstance()->appWillEnterForeground();
    if (Loading::IsNotificationsInitialized())
        SystemNotificationsManager::GetInstance()->schedulePlayReminderNotifications();
}
