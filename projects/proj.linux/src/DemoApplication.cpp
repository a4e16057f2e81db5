#include "DemoApplication.h"

#include "DemoBackdrop.h"

#include "core/Director.h"
#include "platform/GLView.h"
#include "scene/Scene.h"

bool DemoApplication::applicationDidFinishLaunching()
{
    engine::Director* director = engine::Director::getInstance();
    engine::GLView* glView = director->getOpenGLView();
    if (glView == nullptr)
        return false;

    glView->setDesignResolutionSize(1024.0f, 768.0f, engine::ResolutionPolicy::SHOW_ALL);
    director->setAnimationInterval(1.0 / 60.0);

    engine::Scene* scene = engine::Scene::create();
    if (scene == nullptr)
        return false;
    // TODO(#8): layers and sprites once they land.
    if (DemoBackdrop* backdrop = DemoBackdrop::create())
        scene->addChild(backdrop);
    director->runWithScene(scene);
    return true;
}

void DemoApplication::applicationDidEnterBackground()
{
    engine::Director::getInstance()->stopAnimation();
}

void DemoApplication::applicationWillEnterForeground()
{
    engine::Director::getInstance()->startAnimation();
}
