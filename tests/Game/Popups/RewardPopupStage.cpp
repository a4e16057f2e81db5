/*
 * Builds the singletons, the view and the popup registrations anew for each test and takes them
 * down again, while the configuration is loaded once per suite. Tests put a PopupScene on screen
 * with runScene(), advance it by hand with runFor(), and can watch events through an EventLog. The
 * order in SetUp and TearDown matters: scenes and listeners have to go while the managers they use
 * still exist.
 */
#include "RewardPopupStage.h"

#include "App/ProfileWiring.h"
#include "Config/Config.h"
#include "Foundation/AudioManager.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/Settings.h"
#include "Popups/DailyRewardPopup.h"
#include "Popups/PuzzleDiscoveryPopup.h"
#include "Progress/DailyRewardsManager.h"
#include "Progress/Profile.h"
#include "UI/KVPopupFactory.h"
#include "UI/ParticleTemplateCache.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "base/Log.h"
#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventTouch.h"
#include "events/Touch.h"
#include "platform/ENEAGLView.h"
#include "platform/FileUtilsApple.h"
#include "platform/MessageBox.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "scene/SpriteFrameCache.h"
#include "support/DemoPackConfig.h"
#include "support/DemoPackView.h"
#include "support/DirectorView.h"
#include "support/ReadySave.h"
#include "support/RunningScene.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

const char* const kSheets[] = {"Atlases/gui.plist", "Atlases/puzzles.plist", "Atlases/Animations_Puzzles.plist",
                               "Atlases/resources.plist"};

} // namespace

// Events are registered only after init() has succeeded, so a scene that failed can be deleted
// directly. A good scene goes to the autorelease pool, so the caller must run or retain it before
// the pool is next drained.
PopupScene* PopupScene::create(int sceneType, VillageDefinition* village)
{
    auto* scene = new PopupScene(sceneType, village);
    if (!scene->init())
    {
        delete scene;
        return nullptr;
    }
    scene->RegisterForEvents();
    scene->autorelease();
    return scene;
}

// mvTypes has to be filled before RegisterEvents() loops over it. The virtual call from the
// constructor runs this class's own version.
EventLog::EventLog(std::vector<int> types) : mvTypes(std::move(types))
{
    RegisterEvents();
}

// Leaves the event manager without a pointer to a dead log. A log that is local to a test body is
// gone before TearDown destroys that manager.
EventLog::~EventLog()
{
    unregisterFromAllEvents(this);
}

void EventLog::RegisterEvents()
{
    for (int type : mvTypes)
        registerForEvent(this, type);
}

// The two lists grow together, so the same index in both belongs to the same event. Returning
// false leaves the event unclaimed, so logging does not change how it is handled.
bool EventLog::HandleEvent(const MRWEvent& event)
{
    seen.push_back(event.GetType());
    names.push_back(event.GetName());
    return false;
}

int EventLog::count(int type) const
{
    return static_cast<int>(std::count(seen.begin(), seen.end(), type));
}

void RewardPopupStage::SetUpTestSuite()
{
    testsupport::loadDemoPackConfig();
}

void RewardPopupStage::TearDownTestSuite()
{
    testsupport::unloadDemoPackConfig();
}

void RewardPopupStage::SetUp()
{
    _view = testsupport::openDemoPackView(kWidth, kHeight, _documents.path());
    // A failure here leaves SetUp before the singletons are made, and gtest then skips the test
    // body.
    ASSERT_NE(_view, nullptr);
    MRWEventManager::Create();
    Settings::Create();
    LocalisationManager::Create();
    _sounds = menusupport::SoundRecorder::install();
    Profile::Create();
    ProfileWiring::Connect();
    for (const char* sheet : kSheets)
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    // Clearing comes before registering; the other way round would drop the creators just added.
    KVScene::ResetHooks();
    KVScene::ClearPopupCreators();
    KVPopupFactory::RegisterCreators();
    PuzzleDiscoveryPopup::Register();
    DailyRewardPopup::Register();
    // Reseeding for each test keeps its rand() sequence independent of the tests that ran before.
    std::srand(7);
}

void RewardPopupStage::TearDown()
{
    // An empty scene replaces the test's own, and the drain then lets the old one go while the
    // profile and the event manager still stand.
    support::runScene(engine::Scene::create());
    support::drainAutoreleasePool();
    DestroyParticleTemplateCache();
    KVPopupFactory::ClearCreateFunctions();
    KVScene::ClearPopupCreators();
    KVScene::ResetHooks();
    Profile::Destroy();
    engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    if (engine::Director* director = engine::Director::getInstance())
        director->purgeDirector();
    // Takes whatever the purge itself left in the pool.
    engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    AudioManager::Destroy();
    LocalisationManager::Destroy();
    Settings::Destroy();
    // Created first among the managers in SetUp and destroyed last, so the others can still
    // unregister from it.
    MRWEventManager::Destroy();
    testsupport::closeDemoPackView(_view);
}

// The returned pointer is borrowed: it should not be used once another scene has replaced this
// one.
PopupScene* RewardPopupStage::runScene(int sceneType, VillageDefinition* village)
{
    engine::Director::getInstance()->getRenderer()->clean();
    PopupScene* scene = PopupScene::create(sceneType, village);
    EXPECT_NE(scene, nullptr);
    support::runScene(scene);
    return scene;
}

// Rounds to the nearest whole frame and steps at least one: 0.5 s gives 30 frames, and 0 s still
// gives 1. Draining after each step releases autoreleased objects as a main loop would, so a raw
// pointer to a node removed in a frame may be dead after it.
void RewardPopupStage::runFor(float seconds)
{
    const float frame = 1.0f / 60.0f;
    const int frames = std::max(1, static_cast<int>(std::lround(seconds / frame)));
    for (int i = 0; i < frames; ++i)
    {
        support::stepFrame(frame);
        engine::Director::getInstance()->getRenderer()->clean();
        support::drainAutoreleasePool();
    }
}

PuzzleDefinition* RewardPopupStage::puzzle(int id)
{
    return Config::GetInstance()->GetPuzzleDefinition(id);
}

// Replaces the manager instead of changing it, so pointers to the old one are dead afterwards.
// Call it before opening a popup that may hold on to the manager.
void RewardPopupStage::setDailyDay(int day, const std::vector<int>& taken)
{
    Profile* profile = Profile::GetInstance();
    delete profile->mpDailyRewardsManager;
    profile->mpDailyRewardsManager = new DailyRewardsManager();
    profile->mpDailyRewardsManager->InitFromProfile(0, 0, day, taken);
}

