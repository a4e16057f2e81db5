/*
 * Makes scenes current on the shared director and advances them by hand, so tests need no real
 * frame loop. Switching scenes goes through the frame driver, while a single step updates the
 * scheduler and visits the scene directly. Neither stepping function empties the autorelease pool
 * itself.
 */
#include "support/RunningScene.h"

#include "actions/ActionManager.h"
#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "base/Scheduler.h"
#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "math/Mat4.h"
#include "scene/Scene.h"
#include "support/FrameDriver.h"

#include <gtest/gtest.h>


namespace support {

void runScene(engine::Scene* scene)
{
    engine::Director::createInstance();
    engine::Director* director = engine::Director::getInstance();
    // Without a view the director leaves input off.
    director->getEventDispatcher()->setEnabled(true);
    if (director->getRunningScene() == nullptr)
        director->runWithScene(scene);
    else
        director->replaceScene(scene);
    // The first frame after a start has no delta time and switches nothing.
    testsupport::FrameDriver driver;
    // Three frames at most, so a scene that never takes over fails the check below instead of
    // looping forever.
    for (int frame = 0; frame < 3 && director->getRunningScene() != scene; ++frame)
        driver.step();
    // A failure returns from this function only; runNewScene still hands back its scene.
    ASSERT_EQ(director->getRunningScene(), scene);
}

void startScene(engine::Scene* scene)
{
    engine::Director* director = engine::Director::getInstance();
    // This direct start steps no frame and leaves the dispatcher as it was.
    if (director->getRunningScene() == nullptr)
        director->runWithScene(scene);
    else
        runScene(scene);
}

engine::Scene* runNewScene()
{
    engine::Director::createInstance();
    engine::Scene* scene = engine::Scene::create();
    runScene(scene);
    return scene;
}

void stepFrame(float dt)
{
    engine::Director* director = engine::Director::getInstance();
    // The scheduler already steps the actions, so the action manager is updated here only without
    // one; doing both would advance them twice.
    if (engine::Scheduler* scheduler = director->getScheduler())
        scheduler->update(dt);
    else
        director->getActionManager()->update(dt);
    if (engine::Scene* scene = director->getRunningScene())
        scene->visit(director->getRenderer(), engine::Mat4::IDENTITY, false);
}

void drainAutoreleasePool()
{
    engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
}

} // namespace support
