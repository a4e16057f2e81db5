/*
 * Builds and takes down the world that the entry popup tests run in, and lets them run a village
 * scene, swap the board factory and step the main loop. SetUp creates the managers, then puts
 * recorders in place of two outlets: boards asked for land in mBuilds, sounds in mPlayed. The
 * wired scene routes are kept in mWiredRoutes, which both board helpers and TearDown go back to.
 */
#include "EntryPopupStage.h"
#include "App/SceneWiring.h"

#include "App/ConfigWiring.h"
#include "Config/Config.h"
#include "Debug/DebugMenu.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/Settings.h"
#include "Foundation/SoundPlayHook.h"
#include "Foundation/TimeManager.h"
#include "Popups/BoardEntrySequence.h"
#include "Popups/ChoosePuzzlePopup.h"
#include "Popups/EnterCavePopup.h"
#include "Popups/EnterFieldPopup.h"
#include "Progress/ActionConductor.h"
#include "Progress/Profile.h"
#include "Tutorial/TutorialManager.h"
#include "UI/CustomShaderManager.h"
#include "UI/KVPopupFactory.h"
#include "Village/VillageScene.h"

#include "base/Log.h"
#include "data/FileUtils.h"
#include "director/Director.h"
#include "platform/ENEAGLView.h"
#include "platform/FileUtilsApple.h"
#include "platform/MessageBox.h"
#include "renderer/GLStateCache.h"
#include "scene/Scene.h"
#include "scene/SpriteFrameCache.h"
#include "support/DirectorView.h"
#include "support/ReadySave.h"
#include "support/RunningScene.h"

#include <algorithm>
#include <cstdlib>

void EntryPopupStage::SetUp()
{
    logged().clear();
    engine::setLogSink([](const char* text) { logged().emplace_back(text); });
    engine::FileUtils::destroyInstance();
    engine::FileUtilsApple::getInstance()->setBundlePath(KV2_SOURCE_DIR "/Resources");
    // The temporary directory comes first in the search paths, so a file in mPackFiles shadows the
    // one at the same path under Resources. This must precede the config loads below.
    if (!mPackFiles.empty())
    {
        for (const auto& [path, contents] : mPackFiles)
            mPackDir.write(path, contents);
        engine::FileUtils::getInstance()->setSearchPaths({mPackDir.path() + "/", KV2_SOURCE_DIR "/Resources/"});
    }
    engine::GL::invalidateStateCache();
    _view = support::openDirectorView(kWidth, kHeight);
    ASSERT_NE(_view, nullptr);
    testsupport::useReadySave(_documents.path());
    engine::clearShownMessageBoxes();
    MRWEventManager::Create();
    Settings::Create();
    LocalisationManager::Create();
    _sounds = menusupport::SoundRecorder::install();
    CustomShaderManager::Create();
    ConfigWiring::Connect();
    // The profile is created between the two loads: it finds the static configs in place, and the
    // dynamic load finds the profile.
    Config::Create();
    Config::GetInstance()->LoadStaticConfigs();
    Profile::Create();
    Config::GetInstance()->LoadDynamicConfigs();
    for (const char* sheet : {"Atlases/gui.plist", "Atlases/puzzles.plist", "Atlases/Animations_Puzzles.plist",
                              "Atlases/resources.plist", "Atlases/background.plist", "Atlases/buildings.plist",
                              "Atlases/Animations_Village.plist", "Atlases/workers.plist"})
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    TimeManager::Create();
    ActionConductor::Create();
    TutorialManager::Create();
    KVScene::ResetHooks();
    KVScene::ClearPopupCreators();
    KVPopupFactory::RegisterCreators();
    EnterFieldPopup::Register();
    ChoosePuzzlePopup::Register();
    EnterCavePopup::Register();
    SceneWiring::Connect();
    // Kept before the recorder goes in; taken later, the copy would hold the recorder and
    // buildRealBoards would restore that.
    mWiredRoutes = SceneRoutes::GetHooks();
    buildBoardsWith([this](int kind, int origin, VillageDefinition* made) -> engine::Scene* {
        mBuilds.push_back({kind, origin, made});
        return engine::Scene::create();
    });
    SoundPlayHook::Set([this](int id, bool, float, float) { mPlayed.push_back(id); });
    std::srand(7);
}

void EntryPopupStage::TearDown()
{
    // The empty scene pushes out the test's own, and the drain frees it while the managers are
    // still there.
    support::runScene(engine::Scene::create());
    support::drainAutoreleasePool();
    mDriver.reset();
    SoundPlayHook::Set(nullptr);
    // The recording factory captures this, so it must not outlive the fixture; the same holds for
    // the sound hook cleared above.
    SceneRoutes::SetHooks(mWiredRoutes);
    KVPopupFactory::SetHooks({});
    TutorialManager::Destroy();
    DebugMenu::Destroy();
    ActionConductor::Destroy();
    TimeManager::Destroy();
    RewardPopupStage::TearDown();
    Config::Destroy();
    CustomShaderManager::Destroy();
}

VillageDefinition* EntryPopupStage::village(int id) const
{
    return Config::GetInstance()->GetVillageDefinition(id);
}

VillageScene* EntryPopupStage::runVillage(int id)
{
    VillageScene* scene = VillageScene::create(village(id), 0, 1, nullptr);
    if (scene != nullptr)
        support::runScene(scene);
    return scene;
}

void EntryPopupStage::buildRealBoards()
{
    SceneRoutes::SetHooks(mWiredRoutes);
}

void EntryPopupStage::buildBoardsWith(std::function<engine::Scene*(int, int, VillageDefinition*)> build)
{
    // Starts from the wired routes, not the current ones, so a second call replaces the first
    // factory and leaves the other routes as wired.
    SceneRoutesHooks routes = mWiredRoutes;
    routes.createBoardScene = std::move(build);
    SceneRoutes::SetHooks(std::move(routes));
}

void EntryPopupStage::play(float seconds)
{
    // Made here: running a scene installs and drops a clock of its own.
    if (!mDriver)
    {
        mDriver = std::make_unique<testsupport::FrameDriver>();
        mDriver->step();
    }
    // The margin of 1e-4 absorbs rounding in the summed t: 0.05 s gives three steps, not a fourth.
    // The call that makes the driver runs one step more, so it takes four.
    for (float t = 0.0f; t < seconds - 1e-4f; t += 1.0f / 60.0f)
    {
        mDriver->step();
        support::drainAutoreleasePool();
    }
}

int EntryPopupStage::played(int id) const
{
    return static_cast<int>(std::count(mPlayed.begin(), mPlayed.end(), id));
}
