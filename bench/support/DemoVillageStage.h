/*
 * Sets up the demo pack and the managers for a village scene, and takes them down when the stage
 * goes. It creates no scene itself: the caller checks ok(), gives the director a scene and plays
 * it through driver(). Search paths are set before the first load, and a missing view stops the
 * setup before any manager is made. The destructor first replaces a running scene, then removes
 * the managers, the caches, the director's contents and the view.
 */
#pragma once

#include "Config/Config.h"
#include "Debug/DebugMenu.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/TimeManager.h"
#include "Progress/Profile.h"
#include "UI/CustomShaderManager.h"
#include "UI/ParticleTemplateCache.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "data/FileUtils.h"
#include "director/Director.h"
#include "platform/ENEAGLView.h"
#include "platform/FileUtilsApple.h"
#include "scene/Scene.h"
#include "scene/SpriteFrameCache.h"
#include "support/BareSave.h"
#include "support/DirectorView.h"
#include "support/FrameDriver.h"
#include "support/TempDir.h"
#include "StartUpHooks.h"

#include <memory>

// The demo pack with the managers the scene meets, on a 1136 x 640 view; files of `extra` come first.
class DemoVillageStage
{
public:
    explicit DemoVillageStage(const testsupport::TempDir& extra)
    {
        engine::FileUtils::destroyInstance();
        engine::FileUtilsApple::getInstance()->setBundlePath(KV2_RESOURCES_DIR);
        // Order matters: a file present in both places is taken from `extra`.
        engine::FileUtils::getInstance()->setSearchPaths({extra.path(), KV2_RESOURCES_DIR});
        mSave = std::make_unique<testsupport::BareSave>();
        mpView = support::openDirectorView(1136, 640);
        if (mpView == nullptr)
            return;
        mDriver = std::make_unique<testsupport::FrameDriver>();
        MRWEventManager::Create();
        LocalisationManager::Create();
        CustomShaderManager::Create();
        // Has to come before the configuration is loaded.
        connectStartUpHooks();
        Config::Create();
        Config::GetInstance()->LoadStaticConfigs();
        Config::GetInstance()->LoadDynamicConfigs();
        Profile::Create();
        for (const char* sheet : {"Atlases/gui.plist", "Atlases/buildings.plist", "Atlases/Animations_Village.plist",
                                  "Atlases/resources.plist", "Atlases/workers.plist"})
            engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
        TimeManager::Create();
    }
    ~DemoVillageStage()
    {
        if (mpView == nullptr)
            return;
        // The caller may never have run a scene, and then there is none to replace.
        if (engine::Director::getInstance()->getRunningScene() != nullptr)
        {
            engine::Director::getInstance()->replaceScene(engine::Scene::create());
            // Plays the switch to the empty scene while the managers are still alive; the driver
            // is needed for this and is dropped only afterwards.
            mDriver->step(2);
        }
        mDriver.reset();
        // Frees autoreleased leftovers of the old scene before the managers go.
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        DebugMenu::Destroy();
        TimeManager::Destroy();
        Profile::Destroy();
        Config::Destroy();
        CustomShaderManager::Destroy();
        LocalisationManager::Destroy();
        MRWEventManager::Destroy();
        DestroyParticleTemplateCache();
        engine::SpriteFrameCache::destroyInstance();
        if (engine::Director* director = engine::Director::getInstance())
            director->purgeDirector();
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        mpView->release();
        // Reset here so that the save outlasts the profile and the view, but not the file access
        // below.
        mSave.reset();
        engine::FileUtils::destroyInstance();
    }
    bool ok() const { return mpView != nullptr; }
    // Only for a stage that is ok(): without a view there is no driver to refer to.
    testsupport::FrameDriver& driver() { return *mDriver; }

private:
    std::unique_ptr<testsupport::BareSave> mSave;
    // Stays null when the view could not be opened, which ok() and the destructor both read.
    engine::ENEAGLView* mpView = nullptr;
    std::unique_ptr<testsupport::FrameDriver> mDriver;
};
