#include "Kingdom/MainMenuScene.h"

#include "Foundation/LifecycleLog.h"
#include "Foundation/Loading.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/TransitionDeferredLoad.h"

#include "core/Director.h"
#include "scene/LayerColor.h"
#include "text/Label.h"

#include <string>

constexpr unsigned char MainMenuScene::kBackground[3];

namespace {

engine::Label* makeLabel(const std::string& key)
{
    if (LocalisationManager* texts = LocalisationManager::GetInstance())
        return texts->CreateLabel(texts->GetString(key), 0, engine::TextHAlignment::CENTER, 0);
    return engine::Label::createWithSystemFont(key, "sans", 32.0f);
}

MainMenuScene* runningMenu()
{
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* running = director != nullptr ? director->getRunningScene() : nullptr;
    if (auto* menu = dynamic_cast<MainMenuScene*>(running))
        return menu;
    if (auto* transition = dynamic_cast<TransitionDeferredLoad*>(running))
        return dynamic_cast<MainMenuScene*>(transition->GetInScene());
    return nullptr;
}

} // namespace

MainMenuScene* MainMenuScene::create(int mode)
{
    MainMenuScene* scene = new MainMenuScene();
    if (!scene->init(mode))
    {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    LifecycleLog::Record("MainMenuScene::create(" + std::to_string(mode) + ")");
    return scene;
}

bool MainMenuScene::init(int mode)
{
    if (!KVScene::init())
        return false;
    const engine::Size size = engine::Director::getInstance()->getWinSize();
    if (engine::LayerColor* background = engine::LayerColor::create(
            engine::Color4B(kBackground[0], kBackground[1], kBackground[2], 255), size.width, size.height))
        addChild(background, -1);
    mpLabel = makeLabel("mm_loading");
    if (mpLabel != nullptr)
    {
        mpLabel->setPosition(engine::Vec2(size.width / 2.0f, size.height / 2.0f));
        addChild(mpLabel);
    }
    return true;
}

void MainMenuScene::onEnterTransitionDidFinish()
{
    KVScene::onEnterTransitionDidFinish();
    if (mbStarted)
        return;
    mbStarted = true;
    Loading::InitializeSave([] {
        Loading::InitializeTerms([] {
            Loading::InitializeSocial();
            Loading::InitializeDynamicConfig();
            OnStagesDone();
        });
    });
}

void MainMenuScene::OnStagesDone()
{
    MainMenuScene* menu = runningMenu();
    if (menu != nullptr)
    {
        menu->mbLoaded = true;
        if (menu->mpLabel != nullptr)
        {
            const std::string title =
                LocalisationManager::GetInstance() != nullptr ? LocalisationManager::GetInstance()->GetString("mm_start")
                                                              : std::string("mm_start");
            menu->mpLabel->setString(title);
        }
    }
    LifecycleLog::Record("MainMenuScene loaded");
    Loading::InitializeNotifications();
}
