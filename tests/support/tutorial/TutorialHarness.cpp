#include "support/tutorial/TutorialHarness.h"

#include "App/ConfigWiring.h"
#include "App/SceneWiring.h"
#include "Config/Config.h"
#include "Config/DialogDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Progress/Profile.h"
#include "Tutorial/TutorialManager.h"
#include "UI/DialogNotification.h"
#include "UI/KVScene.h"
#include "UI/PNManager.h"
#include "support/ReadySave.h"

#include "base/Log.h"
#include "director/Director.h"
#include "platform/ENEAGLView.h"
#include "platform/FileUtilsApple.h"
#include "renderer/GLStateCache.h"
#include "support/DirectorView.h"
#include "support/RunningScene.h"

#include <algorithm>

namespace support {

namespace {

std::vector<std::string>& capturedLines()
{
    static std::vector<std::string> lines;
    return lines;
}

} // namespace

LogCapture::LogCapture()
{
    capturedLines().clear();
    engine::setLogSink([](const char* text) {
        std::string line(text);
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        capturedLines().push_back(line);
    });
}

LogCapture::~LogCapture()
{
    engine::setLogSink(nullptr);
}

const std::vector<std::string>& LogCapture::lines() const
{
    return capturedLines();
}

bool LogCapture::has(const std::string& line) const
{
    return count(line) > 0;
}

int LogCapture::count(const std::string& line) const
{
    return static_cast<int>(std::count(capturedLines().begin(), capturedLines().end(), line));
}

void LogCapture::clear()
{
    capturedLines().clear();
}

void TutorialTest::TearDownTestSuite()
{
    // The director and its view stay for a suite's tests only, not past the program's end.
    if (engine::Director* director = engine::Director::getInstance())
        director->purgeDirector();
    engine::GL::invalidateStateCache();
}

void TutorialTest::SetUp()
{
    engine::FileUtils::destroyInstance();
    engine::FileUtilsApple* files = engine::FileUtilsApple::getInstance();
    files->setBundlePath(_bundle.path());
    _bundle.write("savekey.bin", "test-key-0123456789!"); // the save archives' passphrase
    testsupport::useReadySave(_documents.path());
    CloudSaveManager::GetInstance()->enableSaveDumping();

    engine::Director::createInstance();
    // Scenes draw their shadow overlay with a GL program: they need a real view.
    if (engine::Director::getInstance()->getOpenGLView() == nullptr)
    {
        engine::GL::invalidateStateCache();
        // The director's view holds it: it goes whenever the director is purged.
        if (engine::ENEAGLView* view = support::openDirectorView(64, 64))
            view->release();
    }
    MRWEventManager::Create();
    ConfigWiring::Connect();
    Config::Create();
    Profile::Create();
    SceneWiring::Connect();
    useHarnessSceneHooks();
}

void TutorialTest::TearDown()
{
    // The director stays for the next test: no scene of this one stays running into it, over the
    // tables and the profile that go below.
    if (engine::Director::getInstance()->getRunningScene() != nullptr)
        support::runNewScene();
    TutorialManager::Destroy();
    // A test's own hooks go with it; the wiring binds the game's afresh.
    TutorialManager::SetHooks({});
    PNManager::Destroy();
    DialogNotification::SetHooks({});
    Profile::Destroy();
    Config::Destroy();
    MRWEventManager::Destroy();
    drainAutoreleasePool();
    forgetVillagesOfLiveScenes();
    CloudSaveManager::DestroyInstance();
    engine::FileUtils::destroyInstance();
}

TutorialManager* TutorialTest::createManager()
{
    // In the loading order: the tutorial listens before the banner queue.
    TutorialManager::Create();
    PNManager::Create();
    // The tests' lines have speakers the configuration does not hold: any speaker will do.
    DialogNotificationHooks dialogHooks;
    dialogHooks.findSpeakerGraphic = [](std::int32_t, std::string& graphic) {
        graphic = "speaker";
        return true;
    };
    DialogNotification::SetHooks(std::move(dialogHooks));
    return TutorialManager::GetInstance();
}

TutorialManager* TutorialTest::manager() const
{
    return TutorialManager::GetInstance();
}

DialogDefinition* TutorialTest::addDialog(std::int32_t id, const std::vector<bool>& onceFlags)
{
    auto dialog = std::make_unique<DialogDefinition>();
    dialog->miId = id;
    for (bool once : onceFlags)
    {
        DialogLine line;
        line.mbShowOnce = once;
        dialog->mvLines.push_back(line);
    }
    DialogDefinition* added = dialog.get();
    Config::GetInstance()->mmDialogDefinitions[id] = std::move(dialog);
    return added;
}

VillageDefinition* TutorialTest::village(std::int32_t id)
{
    std::unique_ptr<VillageDefinition>& slot = _villages[id];
    if (!slot)
        slot = std::make_unique<VillageDefinition>(id);
    return slot.get();
}

void TutorialTest::makeRunning(KVScene* scene)
{
    runScene(scene);
    // As a scene does once it has entered: banners may show and the queue follows it.
    scene->SetNotificationsAllowed(true);
    sendEvent(new MRWEvent("Scene changed event", kMRWEventSceneChangedEvent, new MRWEventData<KVScene*>(scene)));
}

bool TutorialTest::enter(KVScene* scene)
{
    makeRunning(scene);
    return manager()->ResumeTutorials(scene);
}

void TutorialTest::sendSceneChange()
{
    sendEvent(new MRWEvent("Scene changing event", kMRWEventSceneChangingEvent));
}

std::string TutorialTest::savedEntry()
{
    std::string text = CloudSaveManager::GetInstance()->readSave(TutorialManager::kSaveEntryName);
    // Stored with its terminating zero.
    if (!text.empty() && text.back() == '\0')
        text.pop_back();
    return text;
}

void TutorialTest::storeEntry(const std::string& text)
{
    CloudSaveManager::GetInstance()->writeSave(TutorialManager::kSaveEntryName, text.c_str(), -1);
}

} // namespace support
