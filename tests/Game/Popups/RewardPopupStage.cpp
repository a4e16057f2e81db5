#include "RewardPopupStage.h"

#include "Config/Config.h"
#include "Foundation/AudioManager.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/Settings.h"
#include "Popups/DailyRewardPopup.h"
#include "Popups/PuzzleDiscoveryPopup.h"
#include "Progress/CloudSaveManager.h"
#include "Progress/DailyRewardsManager.h"
#include "Progress/Profile.h"
#include "UI/KVPopupFactory.h"
#include "UI/ParticleTemplateCache.h"

#include "core/AutoreleasePool.h"
#include "core/AutoreleasePoolManager.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventTouch.h"
#include "core/Log.h"
#include "core/Touch.h"
#include "platform/ENEAGLView.h"
#include "platform/FileUtilsApple.h"
#include "platform/MessageBox.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "scene/SpriteFrameCache.h"
#include "support/DemoPackConfig.h"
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

EventLog::EventLog(std::vector<int> types) : mvTypes(std::move(types))
{
    RegisterEvents();
}

EventLog::~EventLog()
{
    unregisterFromAllEvents(this);
}

void EventLog::RegisterEvents()
{
    for (int type : mvTypes)
        registerForEvent(this, type);
}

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

std::vector<std::string>& RewardPopupStage::logged()
{
    static std::vector<std::string> lines;
    return lines;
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
    logged().clear();
    engine::setLogSink([](const char* text) { logged().emplace_back(text); });
    engine::FileUtils::destroyInstance();
    engine::FileUtilsApple::getInstance()->setBundlePath(KV2_SOURCE_DIR "/Resources");
    engine::GL::invalidateStateCache();
    _view = support::openDirectorView(kWidth, kHeight);
    ASSERT_NE(_view, nullptr);
    testsupport::useReadySave(_documents.path());
    engine::clearShownMessageBoxes();
    MRWEventManager::Create();
    Settings::Create();
    LocalisationManager::Create();
    _sounds = menusupport::SoundRecorder::install();
    Profile::Create();
    for (const char* sheet : kSheets)
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    KVScene::ResetHooks();
    KVScene::ClearPopupCreators();
    KVPopupFactory::RegisterCreators();
    PuzzleDiscoveryPopup::Register();
    DailyRewardPopup::Register();
    std::srand(7);
}

void RewardPopupStage::TearDown()
{
    support::runScene(engine::Scene::create());
    support::drainAutoreleasePool();
    DestroyParticleTemplateCache();
    KVPopupFactory::ClearCreateFunctions();
    KVScene::ClearPopupCreators();
    KVScene::ResetHooks();
    Profile::Destroy();
    engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    engine::SpriteFrameCache::destroyInstance();
    engine::GLProgramStateCache::destroyInstance();
    engine::GLProgramCache::destroyInstance();
    if (engine::Director* director = engine::Director::getInstance())
        director->purgeDirector();
    engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    engine::GL::invalidateStateCache();
    if (_view != nullptr)
        _view->release();
    AudioManager::Destroy();
    LocalisationManager::Destroy();
    Settings::Destroy();
    MRWEventManager::Destroy();
    CloudSaveManager::DestroyInstance();
    engine::setLogSink(nullptr);
}

PopupScene* RewardPopupStage::runScene(int sceneType, VillageDefinition* village)
{
    engine::Director::getInstance()->getRenderer()->clean();
    PopupScene* scene = PopupScene::create(sceneType, village);
    EXPECT_NE(scene, nullptr);
    support::runScene(scene);
    return scene;
}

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

void RewardPopupStage::tapAt(const engine::Vec2& world)
{
    const float height = engine::Director::getInstance()->getWinSize().height;
    engine::Touch* point = new engine::Touch();
    point->setTouchInfo(0, world.x, height - world.y);
    for (auto code : {engine::EventTouch::EventCode::BEGAN, engine::EventTouch::EventCode::ENDED})
    {
        engine::EventTouch event;
        event.setEventCode(code);
        event.setTouches({point});
        engine::Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
    }
    point->release();
}

engine::Vec2 RewardPopupStage::worldCentre(const engine::Node* node)
{
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}

PuzzleDefinition* RewardPopupStage::puzzle(int id)
{
    return Config::GetInstance()->GetPuzzleDefinition(id);
}

void RewardPopupStage::setDailyDay(int day, const std::vector<int>& taken)
{
    Profile* profile = Profile::GetInstance();
    delete profile->mpDailyRewardsManager;
    profile->mpDailyRewardsManager = new DailyRewardsManager();
    profile->mpDailyRewardsManager->InitFromProfile(0, 0, day, taken);
}

int RewardPopupStage::logCount(const std::string& text) const
{
    return static_cast<int>(std::count_if(logged().begin(), logged().end(), [&](const std::string& line) {
        return line.find(text) != std::string::npos;
    }));
}
