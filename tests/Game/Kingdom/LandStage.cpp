/*
 * Sets up and takes down the whole world a land map test needs, and offers the helpers that put a
 * layer into it, step it and read it back. SetUp creates the view, the managers and an empty
 * running scene; makeLayer then hangs a layer over the fixture's land on that scene. runFor
 * advances time without drawing, while pixelAfterDraw draws before it reads. TearDown releases the
 * nodes first, then destroys the managers in the reverse of their creation, and closes the view
 * last.
 */
#include "LandStage.h"

#include "App/Loading.h"
#include "Config/Config.h"
#include "Config/LandDefinition.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/LifecycleLog.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/Settings.h"
#include "Foundation/TimeManager.h"
#include "Online/SystemNotificationsManager.h"
#include "Progress/ChallengeManager.h"
#include "Progress/LandSave.h"
#include "Progress/Profile.h"
#include "UI/ParticleTemplateCache.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "base/Log.h"
#include "director/Director.h"
#include "platform/ENEAGLView.h"
#include "platform/FileUtilsApple.h"
#include "platform/MessageBox.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "scene/SpriteFrameCache.h"
#include "support/BareScene.h"
#include "support/DemoPackConfig.h"
#include "support/DemoPackView.h"
#include "support/DirectorView.h"
#include "support/ReadySave.h"
#include "support/RunningScene.h"

#include <algorithm>

using namespace landsupport;

void LandStage::SetUpTestSuite()
{
    testsupport::loadDemoPackConfig();
}

void LandStage::TearDownTestSuite()
{
    testsupport::unloadDemoPackConfig();
}

void LandStage::SetUp()
{
    _view = testsupport::openDemoPackView(kWidth, kHeight, _documents.path());
    ASSERT_NE(_view, nullptr);
    LifecycleLog::Clear();
    MRWEventManager::Create();
    Settings::Create();
    LocalisationManager::Create();
    Profile::Create();
    ChallengeManager::Create();
    // The fixed clock goes in before the manager exists, so even a time read during its creation
    // is 1000000.
    TimeManager::SetClock([] { return kNow; });
    TimeManager::Create();
    if (SystemNotificationsManager::GetInstance() == nullptr)
        SystemNotificationsManager::Create();
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/gui.plist");
    _land = std::make_unique<LandFixture>();
    support::runScene(testsupport::BareScene::create());
}

void LandStage::TearDown()
{
    // Frames stepped without drawing leave their commands queued; the nodes they name go now.
    engine::Director::getInstance()->getRenderer()->clean();
    support::runScene(engine::Scene::create());
    support::drainAutoreleasePool();
    if (engine::Director* director = engine::Director::getInstance())
        director->purgeDirector();
    engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    // Layers were given this fixture's land, so it goes only after the scene and the pool have let
    // go of them.
    _land.reset();
    DestroyParticleTemplateCache();
    SystemNotificationsManager::Destroy();
    TimeManager::Destroy();
    // Taken back out once the manager is gone, so that a later test does not inherit the fixed
    // time.
    TimeManager::SetClock(nullptr);
    ChallengeManager::Destroy();
    Profile::Destroy();
    LocalisationManager::Destroy();
    Settings::Destroy();
    MRWEventManager::Destroy();
    testsupport::closeDemoPackView(_view);
}

LandLayer* LandStage::makeLayer()
{
    // A failed creation is recorded but does not end the test here: the caller gets null and has
    // to check for it.
    LandLayer* layer = OpenLandLayer::create(nullptr, _land->land());
    EXPECT_NE(layer, nullptr);
    if (layer != nullptr)
        engine::Director::getInstance()->getRunningScene()->addChild(layer);
    return layer;
}

// Spots 1 to 3 stand at x 100, 300 and 500, each with its village at a y 40 greater; spot 101
// shares its id and its x of 700 with the barrier. The roads lie midway between neighbours: road 2
// at x 200 is between spots 1 and 2.
LandFile LandStage::smallLand()
{
    LandFile file;
    file.add("spots", spot(1, 100, 200)).add("spots", spot(2, 300, 200)).add("spots", spot(3, 500, 200));
    file.add("spots", spot(101, 700, 200));
    file.add("villages", village(1, 100, 240, "land_village_01.png"));
    file.add("villages", village(2, 300, 240, "land_village_02.png"));
    file.add("villages", village(3, 500, 240, "land_village_03.png"));
    file.add("barriers", barrier(101, 700, 220));
    file.add("roads", road(2, 200, 200)).add("roads", road(3, 400, 200)).add("roads", road(4, 600, 200));
    return file;
}

LandSave* LandStage::save() const
{
    return _land->land()->GetLandSave();
}

void LandStage::runFor(float seconds)
{
    // A started frame runs in full: 0.02 s takes two frames, at t = 0 and t = 0.0167, so 0.033 s
    // pass.
    for (float t = 0; t < seconds; t += 1.0f / 60.0f)
    {
        support::stepFrame(1.0f / 60.0f);
        engine::Director::getInstance()->getRenderer()->clean();
    }
}

testsupport::Pixel LandStage::pixelAfterDraw(int x, int y)
{
    support::drawIntoView(_view, engine::Director::getInstance()->getRunningScene());
    return support::viewPixel(_view, x, y);
}

