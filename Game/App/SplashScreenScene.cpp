#include "App/SplashScreenScene.h"

#include "App/Loading.h"
#include "Kingdom/MainMenuScene.h"

#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/FadeOut.h"
#include "actions/ScaleTo.h"
#include "actions/Sequence.h"
#include "actions/Spawn.h"
#include "base/Log.h"
#include "data/FileUtils.h"
#include "director/Director.h"
#include "platform/Clock.h"
#include "textures/TextureCache.h"
#include "scene/ClippingNode.h"
#include "scene/LayerColor.h"
#include "scene/Sprite.h"

SplashScreenScene* SplashScreenScene::create()
{
    SplashScreenScene* scene = new SplashScreenScene();
    if (!scene->init())
    {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool SplashScreenScene::init()
{
    if (!engine::Scene::init())
        return false;
    const engine::Size size = engine::Director::getInstance()->getWinSize();
    if (engine::LayerColor* white = engine::LayerColor::create(engine::Color4B(255, 255, 255, 255), size.width, size.height))
        addChild(white);

    engine::Sprite* logo =
        engine::FileUtils::getInstance()->isFileExist(kLogoFile) ? engine::Sprite::create(kLogoFile) : nullptr;
    if (logo == nullptr)
    {
        engine::log("SplashScreenScene::init the logo %s is missing - going straight to the main menu", kLogoFile);
        return true;
    }
    mpLogo = logo;
    addChild(logo);
    logo->setPosition(engine::Vec2(size.width / 2.0f, size.height / 2.0f));
    // The menu's buttons are clipped by a coloured layer: a software driver builds the clip's
    // stencil states at their first draw, which would land in the menu's first frame. Here they
    // are built under the logo, where nothing shows: every fragment of a clip's stencil fails.
    if (engine::LayerColor* stencil = engine::LayerColor::create(engine::Color4B(255, 0, 0, 150), 1.0f, 1.0f))
        if (engine::ClippingNode* clip = engine::ClippingNode::create(stencil))
            addChild(clip, 1);
    return true;
}

void SplashScreenScene::onEnter()
{
    engine::Scene::onEnter();
    // The director can only replace a scene once one runs; and actions given to a scene that
    // never runs would keep it alive.
    if (mpLogo == nullptr)
    {
        GoToMainMenu();
        return;
    }
    if (mbStarted)
        return;
    mbStarted = true;
    mpLogo->runAction(engine::Spawn::create(
        engine::Sequence::create(engine::DelayTime::create(1.7f), engine::FadeOut::create(1.3f)),
        engine::ScaleTo::create(1.0f, 1.2f)));
    runAction(engine::Sequence::create(engine::DelayTime::create(kMenuDelay),
                                       engine::CallFunc::create([this] { GoToMainMenu(); })));
}

void SplashScreenScene::WaitForAtlasesStep(float dt)
{
    mfWaited += dt;
    if (!Loading::AreGlobalAtlasesReady() && mfWaited < kAtlasWaitBound)
        return;
    if (!Loading::AreGlobalAtlasesReady())
        engine::log("SplashScreenScene: the menu's sheets did not decode within %.0f s - loading them now",
                    static_cast<double>(kAtlasWaitBound));
    unschedule(static_cast<engine::ScheduleSelector>(&SplashScreenScene::WaitForAtlasesStep));
    mbWaiting = false;
    GoToMainMenu();
}

void SplashScreenScene::GoToMainMenu()
{
    // Counted frames must not depend on how fast the machine decodes.
    if (!Loading::AreGlobalAtlasesReady() && engine::Clock::isVirtual())
        engine::Director::getInstance()->getTextureCache()->finishAsyncLoads();
    // The menu never draws a sprite whose sheet is still decoding.
    if (!Loading::AreGlobalAtlasesReady() && mfWaited < kAtlasWaitBound && isRunning())
    {
        if (!mbWaiting)
        {
            mbWaiting = true;
            schedule(static_cast<engine::ScheduleSelector>(&SplashScreenScene::WaitForAtlasesStep));
        }
        return;
    }
    Loading::FinishGlobalAtlases();
    if (MainMenuScene* menu = MainMenuScene::create(1))
        engine::Director::getInstance()->replaceScene(menu);
}
