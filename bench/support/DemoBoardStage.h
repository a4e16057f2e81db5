/*
 * Raises the services a board scene needs in a fixed order and takes them down in the destructor,
 * so a benchmark has one object to hold. File access and the save come first, then the view, and
 * the rest is built only if there is a view. Callers check isValid() before anything else, because
 * the driver and the village stay null without it. Then show() or enterBoard() hands the director
 * a scene, and step() plays frames through the driver. The managers are process-wide singletons,
 * so two stages must not overlap.
 */
#pragma once

#include "BoardScene/BoardScene.h"

#include "Config/Config.h"
#include "Config/VillageDefinition.h"
#include "Debug/DebugMenu.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/TimeManager.h"
#include "Progress/AchievementManager.h"
#include "Progress/ChallengeManager.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"
#include "Tutorial/TutorialManager.h"
#include "UI/CustomShaderManager.h"
#include "UI/ParticleTemplateCache.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "director/Director.h"
#include "platform/ENEAGLView.h"
#include "platform/FileUtilsApple.h"
#include "scene/Scene.h"
#include "scene/SpriteFrameCache.h"
#include "support/BareSave.h"
#include "support/DirectorView.h"
#include "support/FrameDriver.h"
#include "StartUpHooks.h"

#include <memory>

// The board scene's world on the game's own content pack, for as long as it lives: a bare save,
// an offscreen view of 1136 x 640 on a frame driver, the services a board scene plays with, the
// board sheets, and the first village with its piece groups active.
class DemoBoardStage
{
public:
    DemoBoardStage()
    {
        // Drops an instance left from earlier use, so that the bundle path is set on a new one
        // before anything is loaded.
        engine::FileUtils::destroyInstance();
        engine::FileUtilsApple::getInstance()->setBundlePath(KV2_RESOURCES_DIR);
        mSave = std::make_unique<testsupport::BareSave>();
        mView = support::openDirectorView(1136, 640);
        // Nothing below has been created at this point, and the destructor makes the same test to
        // skip its teardown.
        if (mView == nullptr)
            return;
        mDriver = std::make_unique<testsupport::FrameDriver>();
        MRWEventManager::Create();
        LocalisationManager::Create();
        CustomShaderManager::Create();
        // The hooks must be bound before the configuration tables are read below.
        connectStartUpHooks();
        Config::Create();
        Config::GetInstance()->LoadStaticConfigs();
        Config::GetInstance()->LoadDynamicConfigs();
        Profile::Create();
        for (const char* sheet : {"Atlases/gui.plist", "Atlases/puzzles.plist", "Atlases/Animations_Puzzles.plist"})
            engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
        TimeManager::Create();
        ChallengeManager::Create();
        AchievementManager::Create();
        TutorialManager::Create();
        mpVillage = Config::GetInstance()->GetVillageDefinition(1);
        mpVillage->GetGameRuleset()->ActivatePuzzleGroups();
    }
    DemoBoardStage(const DemoBoardStage&) = delete;
    DemoBoardStage& operator=(const DemoBoardStage&) = delete;

    ~DemoBoardStage()
    {
        if (mView == nullptr)
            return;
        // An empty scene pushes out the board scene while the managers it may call are still
        // there.
        show(engine::Scene::create());
        // Lets go of autoreleased objects before the services are destroyed.
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        DestroyParticleTemplateCache();
        DebugMenu::Destroy();
        TutorialManager::Destroy();
        AchievementManager::Destroy();
        ChallengeManager::Destroy();
        TimeManager::Destroy();
        Profile::Destroy();
        engine::Director::getInstance()->purgeDirector();
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        Config::Destroy();
        CustomShaderManager::Destroy();
        LocalisationManager::Destroy();
        MRWEventManager::Destroy();
        // Reset by hand, because members would otherwise outlive this body and the driver would go
        // after the view.
        mDriver.reset();
        mView->release();
        mSave.reset();
    }

    bool isValid() const { return mView != nullptr; }
    // Null on an invalid stage. It comes from Config, so it must not be used once the stage is
    // gone.
    VillageDefinition* village() const { return mpVillage; }

    // Makes `scene` the running one, in at most three frames.
    void show(engine::Scene* scene)
    {
        engine::Director* director = engine::Director::getInstance();
        if (director->getRunningScene() == nullptr)
            director->runWithScene(scene);
        else
            director->replaceScene(scene);
        // A replaced scene need not be the running one at once, so frames are played until it is.
        // After three frames the loop gives up without a report.
        for (int frame = 0; frame < 3 && director->getRunningScene() != scene; ++frame)
            mDriver->step();
    }

    // A board scene of the mode for the first village, running and played for `frames` frames.
    BoardScene* enterBoard(int mode, int frames)
    {
        BoardScene* scene = BoardScene::create(mode, -1, mpVillage);
        engine::Director* director = engine::Director::getInstance();
        if (director->getRunningScene() == nullptr)
            director->runWithScene(scene);
        else
            director->replaceScene(scene);
        // The frames of the switch itself count towards `frames`; unlike show(), nothing here
        // waits for the scene to be running.
        step(frames);
        return scene;
    }

    // Needs a valid stage, as the driver is null otherwise.
    void step(int frames = 1) { mDriver->step(frames); }

private:
    std::unique_ptr<testsupport::BareSave> mSave;
    // Null marks a stage that could not be made.
    engine::ENEAGLView* mView = nullptr;
    std::unique_ptr<testsupport::FrameDriver> mDriver;
    VillageDefinition* mpVillage = nullptr;
};
