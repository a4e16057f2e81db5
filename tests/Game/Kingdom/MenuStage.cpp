/*
 * Builds and takes down the world that the main menu tests run in, and gives them helpers to start
 * a menu, read a pixel and write a screenshot. The configuration is loaded per suite, while the
 * view, the managers and the fakes are made anew for each test. The fakes come last in SetUp
 * because they lie over the real scene wiring, and they go before the managers in TearDown. The
 * drawing helpers draw whatever scene the director is running, so a scene has to be started first.
 */
#include "MenuStage.h"

#include "App/Loading.h"
#include "App/SceneWiring.h"
#include "Config/Config.h"
#include "Foundation/AudioManager.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/LifecycleLog.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/SamAnimNode.h"
#include "Foundation/Settings.h"
#include "Foundation/SoundPlayHook.h"
#include "Online/SystemNotificationsManager.h"
#include "Progress/ChallengeManager.h"
#include "Progress/Profile.h"
#include "Tutorial/TutorialManager.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "base/Log.h"
#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventTouch.h"
#include "events/Touch.h"
#include "platform/ENEAGLView.h"
#include "platform/FileUtilsApple.h"
#include "platform/MessageBox.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "scene/SpriteFrameCache.h"
#include "support/DemoPackConfig.h"
#include "support/DemoPackView.h"
#include "support/DirectorView.h"
#include "support/PngFile.h"
#include "support/ReadySave.h"
#include "support/RunningScene.h"

#include <algorithm>

void MenuStage::SetUpTestSuite()
{
    // As at start-up: the builders load the additional sheets after these.
    testsupport::loadDemoPackConfig([] {
        // The atlases can outlast a suite, so a later suite in the same process finds them loaded
        // and skips the work.
        if (!Loading::AreGlobalAtlasesLoaded())
            Loading::LoadGlobalAtlases();
    });
}

void MenuStage::TearDownTestSuite()
{
    testsupport::unloadDemoPackConfig();
}

void MenuStage::SetUp()
{
    _view = testsupport::openDemoPackView(kWidth, kHeight, _documents.path());
    // A fatal failure here leaves SetUp at once. GoogleTest then skips the test body but still
    // calls TearDown.
    ASSERT_NE(_view, nullptr);
    LifecycleLog::Clear();
    MRWEventManager::Create();
    Settings::Create();
    Settings::GetInstance()->meCoppaMode = 1; // the terms were answered
    LocalisationManager::Create();
    // The fixture keeps this pointer without deleting it; AudioManager::Destroy in TearDown is the
    // audio clean-up here.
    _sounds = menusupport::SoundRecorder::install();
    // As the game starts it: timed sound actions reach the sound manager.
    SoundPlayHook::Set([](int soundId, bool loop, float ignored, float pitch) {
        // The manager is looked up on each call instead of being captured, so a sound action
        // without a manager does nothing.
        if (AudioManager* audio = AudioManager::GetInstance())
            audio->PlaySound(soundId, loop, ignored, pitch);
    });
    Profile::Create();
    ChallengeManager::Create();
    // TearDown does not destroy this manager, so it carries over from one test to the next and
    // must not be created twice.
    if (SystemNotificationsManager::GetInstance() == nullptr)
        SystemNotificationsManager::Create();
    TutorialManager::Create();
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/gui.plist");
    // The game's stages and scenes, under the fakes below.
    SceneWiring::Connect();
    _popups = std::make_unique<menusupport::MenuPopups>();
    _social = std::make_unique<menusupport::FakeSocialServices>();
    _factories = std::make_unique<menusupport::SceneFactoryRecorder>();
    _stages = std::make_unique<menusupport::FakeLoadingStages>();
}

void MenuStage::TearDown()
{
    // The running scene goes first, while the managers its nodes may use still exist; clearing the
    // pool then drops the autoreleased objects that are left.
    if (engine::Director* director = engine::Director::getInstance())
        director->purgeDirector();
    engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    _stages.reset();
    _factories.reset();
    _social.reset();
    _popups.reset();
    TutorialManager::Destroy();
    ChallengeManager::Destroy();
    Profile::Destroy();
    // The hook is unset before the audio manager it forwards to is destroyed.
    SoundPlayHook::Set(nullptr);
    AudioManager::Destroy();
    LocalisationManager::Destroy();
    Settings::Destroy();
    MRWEventManager::Destroy();
    testsupport::closeDemoPackView(_view);
}

menusupport::RecordingMainMenuScene* MenuStage::runMenu(bool initialize, bool freshStart)
{
    // The flag is in the profile before the menu is created, so the menu can already read it while
    // it is built.
    Profile::GetInstance()->IsFreshStart = freshStart;
    engine::Director::getInstance()->getRenderer()->clean();
    menusupport::RecordingMainMenuScene* menu = menusupport::RecordingMainMenuScene::create(initialize);
    EXPECT_NE(menu, nullptr);
    support::runScene(menu);
    return menu;
}

testsupport::Pixel MenuStage::pixelAfterDraw(int x, int y)
{
    support::drawIntoView(_view, engine::Director::getInstance()->getRunningScene());
    return support::viewPixel(_view, x, y);
}

void MenuStage::saveScreen(const std::string& path)
{
    support::drawIntoView(_view, engine::Director::getInstance()->getRunningScene());
    const std::vector<std::uint8_t> pixels = _view->readFramePixels();
    std::vector<std::uint8_t> rgba;
    // The frame starts with its bottom row and a PNG with its top row, so the rows are copied from
    // y = 767 down to 0. Alpha is written as 255 to keep the picture opaque whatever the frame
    // holds.
    for (int y = kHeight - 1; y >= 0; --y)
        for (int x = 0; x < kWidth; ++x)
        {
            const std::size_t at = static_cast<std::size_t>((y * kWidth + x) * 4);
            rgba.insert(rgba.end(), {pixels[at], pixels[at + 1], pixels[at + 2], 255});
        }
    testsupport::writePngFile(path, kWidth, kHeight, rgba);
}

SamAnim::SamAnimTransformation drawnAt(const engine::Vec2& origin, const engine::Size& size, bool flip)
{
    SamAnim::SamAnimTransformation record;
    // A flipped sprite has its right corners to the left of the origin: origin (100, 50) and size
    // 40 x 20 give bottomRight (60, 50). The recorded size stays positive.
    const float w = flip ? -size.width : size.width;
    record.bottomLeft = origin;
    record.topLeft = origin + engine::Vec2(0, size.height);
    record.topRight = origin + engine::Vec2(w, size.height);
    record.bottomRight = origin + engine::Vec2(w, 0);
    record.size = size;
    return record;
}
