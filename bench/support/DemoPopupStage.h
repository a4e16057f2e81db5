/*
 * Builds the services popups need, runs one scene of the given type over them, and undoes it all
 * in the destructor. The view comes first, and without it nothing else is created. A caller checks
 * isValid(), puts its popups on scene(), and then uses step() for the scene graph or drawFrame()
 * for drawing. drain() empties the current autorelease pool, which the destructor does between its
 * stages so that objects go before what they rely on.
 */
#pragma once

#include "Config/Config.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/Settings.h"
#include "Progress/Profile.h"
#include "UI/ParticleTemplateCache.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "director/Director.h"
#include "platform/ENEAGLView.h"
#include "platform/FileUtilsApple.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "scene/Scene.h"
#include "scene/SpriteFrameCache.h"
#include "support/BareSave.h"
#include "support/DirectorView.h"
#include "support/RunningScene.h"
#include "StartUpHooks.h"

#include <initializer_list>
#include <memory>

// The popups' world on the game's own content pack at 1024 x 768, for as long as it lives: the
// named sheets, the event hub, settings and texts, a bare save, a fresh profile, the
// configuration, and a running scene of the type (`SceneType::create()`).
template <typename SceneType>
class DemoPopupStage
{
public:
    explicit DemoPopupStage(std::initializer_list<const char*> sheets)
    {
        engine::FileUtils::destroyInstance();
        engine::FileUtilsApple::getInstance()->setBundlePath(KV2_RESOURCES_DIR);
        _view = support::openDirectorView(1024, 768);
        if (_view == nullptr)
            return;
        for (const char* sheet : sheets)
            engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
        MRWEventManager::Create();
        Settings::Create();
        LocalisationManager::Create();
        _save = std::make_unique<testsupport::BareSave>();
        Profile::Create();
        // Bound before the tables are loaded, since the rules of the lower levels are reached
        // through these hooks.
        connectStartUpHooks();
        Config::Create();
        Config::GetInstance()->LoadStaticConfigs();
        Config::GetInstance()->LoadDynamicConfigs();
        // Created last, when the sheets, texts, profile and configuration are all in place.
        _scene = SceneType::create();
        support::runScene(_scene);
    }
    DemoPopupStage(const DemoPopupStage&) = delete;
    DemoPopupStage& operator=(const DemoPopupStage&) = delete;
    ~DemoPopupStage()
    {
        if (_view == nullptr)
            return;
        // Takes the measured scene off while its services still exist; the drain then frees what
        // the pool was holding.
        support::runScene(engine::Scene::create());
        drain();
        DestroyParticleTemplateCache();
        Config::Destroy();
        Profile::Destroy();
        _save.reset();
        LocalisationManager::Destroy();
        Settings::Destroy();
        drain();
        engine::SpriteFrameCache::destroyInstance();
        engine::GLProgramStateCache::destroyInstance();
        engine::GLProgramCache::destroyInstance();
        // The director may be absent here, hence the test.
        if (engine::Director* director = engine::Director::getInstance())
            director->purgeDirector();
        drain();
        MRWEventManager::Destroy();
        // Keeps a later stage from relying on GL state remembered from this one.
        engine::GL::invalidateStateCache();
        _view->release();
        // The next user of the files starts without this stage's bundle path.
        engine::FileUtils::destroyInstance();
    }

    // Tests the scene, not the view, so it is also false when SceneType::create() gave null. The
    // destructor goes by the view, because the services exist even then.
    bool isValid() const { return _scene != nullptr; }
    SceneType* scene() const { return _scene; }
    void drawFrame() const { support::drawIntoView(_view, _scene); }
    // The scene-graph part of a frame of 1/60 s; its queued draws are dropped.
    static void step()
    {
        support::stepFrame(1.0f / 60.0f);
        engine::Director::getInstance()->getRenderer()->clean();
    }
    static void drain() { engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear(); }

private:
    engine::ENEAGLView* _view = nullptr;
    std::unique_ptr<testsupport::BareSave> _save;
    // Not retained by the stage; the pointer is good only while the scene runs.
    SceneType* _scene = nullptr;
};
