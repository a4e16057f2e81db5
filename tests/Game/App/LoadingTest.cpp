/*
 * Drives the loading stages through their whole life: globals, save, terms, social and dynamic
 * config going up, then the dynamics and the statics coming down. A stage that may have to wait
 * for a popup or a cloud takes a continuation, and the tests count its calls to tell a start that
 * went on from one that is held back. Other evidence comes from the lifecycle lines, the popups
 * requested on the running scene, the log and the settings text in the save. The stages keep their
 * flags and singletons in the process, so cases that would disturb one another run in child
 * processes.
 */
#include "App/ConfigWiring.h"
#include "App/Loading.h"
#include "Game/App/LoadingFixture.h"

#include "Foundation/CloudSaveImplementationApple.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/LifecycleLog.h"
#include "Foundation/MRWEventListenerFunctional.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/Settings.h"
#include "Foundation/TimeManager.h"
#include "Foundation/platform/CloudDocuments.h"
#include "Foundation/platform/MRWSimpleAudioEngine.h"
#include "Game/Progress/SaveTestFixture.h"
#include "Online/ServerDataManager.h"
#include "Online/SystemNotificationsManager.h"
#include "support/ScheduledNotifications.h"
#include "UI/KVScene.h"
#include "UI/MessagePopupData.h"
#include "UI/TermsPopupData.h"

#include "director/Director.h"
#include "platform/Clock.h"
#include "platform/ENEAGLView.h"
#include "platform/MainQueue.h"
#include "support/DirectorView.h"
#include "support/RunningScene.h"
#include "support/tutorial/TutorialHarness.h"
#include "textures/Texture2D.h"
#include "textures/TextureCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// The demo content, a documents directory of its own and a director with a real view.
class LoadingTest : public apptest::LoadingFixture
{
protected:
    // Calls of the continuation made by counter(): 0 means the stage is still waiting, 1 that it
    // went on once. A second call for the same stage would show up as a count that is too high.
    int _continued = 0;

    // The threadsafe style starts the test binary again for each death or exit test instead of
    // only forking, which matters as the sound engine runs a loader thread. The child therefore
    // repeats SetUp and the test's code up to the statement under test.
    void SetUp() override
    {
        ::testing::FLAGS_gtest_death_test_style = "threadsafe";
        // Cleared before the fixture's own SetUp, so lines from an earlier test can't get into the
        // first take().
        LifecycleLog::Clear();
        apptest::LoadingFixture::SetUp();
    }

    // The returned function holds this, so a stage must not call it after the test object is gone.
    Loading::Continuation counter()
    {
        return [this] { ++_continued; };
    }
    // The lines recorded since the last call.
    Lines take()
    {
        // Reading and clearing go together, so each expected list covers just the steps between
        // two calls and needn't repeat the earlier ones.
        Lines lines = LifecycleLog::Lines();
        LifecycleLog::Clear();
        return lines;
    }
    // Puts a plain scene on the director; the stages request their popups there, and a test reads
    // them back from its state.
    KVScene* runKVScene()
    {
        KVScene* scene = support::createPlainScene();
        support::runScene(scene);
        return scene;
    }
    // The data of the scene's latest opened popup of the type, or null.
    static PopupData* openedPopup(KVScene* scene, KVPopupType type)
    {
        // Walks from the newest request to the oldest and skips those that were never opened, so
        // of two opened popups of one type the later one is returned. The data still belongs to
        // the request, and the pointer must not be kept after the scene goes.
        auto& requests = support::sceneState(scene).popupRequests;
        for (auto request = requests.rbegin(); request != requests.rend(); ++request)
            if (request->opened && request->type == type)
                return request->data.get();
        return nullptr;
    }
    // Ends a child process of EXPECT_EXIT with status 0 when `passed`, its scenes gone first.
    [[noreturn]] static void exitPassing(bool passed)
    {
        if (engine::Director* director = engine::Director::getInstance())
        {
            // std::exit doesn't return to the test, so the fixture's TearDown never runs in the
            // child. The director is therefore ended here with the same pair of calls that
            // TearDown uses.
            director->end();
            director->mainLoop();
        }
        // As the application's teardown: the sound engine's loader thread ends before the exit.
        MRWSimpleAudioEngine::end();
        // The exit status is the one result the parent sees, because counters and flags changed in
        // the child stay in the child.
        std::exit(passed ? 0 : 1);
    }
    // Looks at the requests themselves, so a popup that was asked for but not opened counts too.
    static bool noPopups(KVScene* scene) { return support::sceneState(scene).popupRequests.empty(); }
    // Globals, then the save, terms, social and dynamic stages with the terms answered.
    void startAll()
    {
        Loading::InitializeGlobals();
        // With the question already answered, the terms stage goes on without a popup and the
        // chain below can finish by itself.
        Settings::GetInstance()->meCoppaMode = marrowick::korvalle::settings::kCoppaModeAnsweredYes;
        // The nesting sets the order: terms start once the save is ready, social and dynamic
        // config once the terms are settled. With a save that finishes at once the whole chain
        // runs before InitializeSave returns, which the assertion after it relies on.
        Loading::InitializeSave([] {
            Loading::InitializeTerms([] {
                Loading::InitializeSocial();
                Loading::InitializeDynamicConfig();
            });
        });
        ASSERT_TRUE(Loading::IsDynamicConfigInitialized());
    }
    // A save container file of that version with one entry.
    static void writeSaveContainer(int version)
    {
        // One byte, so that data() is a valid pointer; the length passed for the existing archive
        // is still 0.
        std::vector<char> empty(1);
        std::vector<char> archive(64 * 1024);
        // Builds the archive in memory and returns the number of bytes used, where 0 or less is
        // taken as a failure. Only that many bytes of the 65536 in the buffer are written to the
        // file below.
        const std::int64_t used = CloudSaveManager::writeMemoryArchive(empty.data(), 0, archive.data(),
                                                                       static_cast<std::int64_t>(archive.size()),
                                                                       "profile.mrw", "{}", -1);
        ASSERT_GT(used, 0);
        CloudSaveManager* save = CloudSaveManager::GetInstance();
        ASSERT_TRUE(save->writeMemoryToMRWFile(save->getSaveFilePath(), archive.data(), used, version));
        // Reads the version back from the file, so a test that depends on it can't start from a
        // container that was stamped wrongly.
        ASSERT_EQ(save->getSaveMRWFileVersion(), version);
    }
    // The settings as text from the save. Searching it shows that a value was stored and not
    // merely changed in memory.
    std::string savedSettings() { return CloudSaveManager::GetInstance()->readSettings(Settings::kEntryName); }
};

TEST_F(LoadingTest, EveryStageStopsWhenCalledOutOfOrderOrTwice)
{
    // One misuse of the stages: run performs the calls up to the forbidden one, and assertion is
    // the pattern the failure message must match.
    struct Case
    {
        const char* name;
        std::function<void()> run;
        const char* assertion; // the function, then the condition
    };
    // The shortest legal way to a ready save, shared by the cases that go wrong after it. A null
    // continuation is accepted when nothing has to follow.
    const auto saved = [] {
        Loading::InitializeGlobals();
        Loading::InitializeSave(nullptr);
    };
    // The patterns are regular expressions, and the newline at the end of some is needed. Without
    // it "sbSaveInitialized" would also match "sbSaveInitialized == false", and a stage called too
    // early couldn't be told from one called twice.
    const Case cases[] = {
        {"global atlases twice", [] { Loading::LoadGlobalAtlases(); Loading::LoadGlobalAtlases(); },
         "LoadGlobalAtlases .*: sbGlobalAtlasesLoaded == false"},
        {"additional atlases first", [] { Loading::LoadAdditionalAtlases(); },
         "LoadAdditionalAtlases .*: sbGlobalAtlasesLoaded\n"},
        {"additional atlases twice",
         [] { Loading::LoadGlobalAtlases(); Loading::LoadAdditionalAtlases(); Loading::LoadAdditionalAtlases(); },
         "LoadAdditionalAtlases .*: sbAdditionalAtlasesLoaded == false"},
        {"static config twice", [] { Loading::InitializeStaticConfig(); Loading::InitializeStaticConfig(); },
         "InitializeStaticConfig .*: sbStaticConfigInitialized == false"},
        {"save first", [] { Loading::InitializeSave(nullptr); }, "InitializeSave .*: sbStaticConfigInitialized\n"},
        {"save twice", [saved] { saved(); Loading::InitializeSave(nullptr); },
         "InitializeSave .*: sbSaveInitialized == false"},
        {"dynamic first", [] { Loading::InitializeGlobals(); Loading::InitializeDynamicConfig(); },
         "InitializeDynamicConfig .*: sbSaveInitialized\n"},
        {"dynamic without statics",
         [saved] { saved(); Loading::CleanupAllStatics(); Loading::InitializeDynamicConfig(); },
         "InitializeDynamicConfig .*: sbStaticConfigInitialized\n"},
        {"dynamic twice", [saved] { saved(); Loading::InitializeDynamicConfig(); Loading::InitializeDynamicConfig(); },
         "InitializeDynamicConfig .*: sbDynamicConfigInitialized == false"},
        {"social first", [] { Loading::InitializeGlobals(); Loading::InitializeSocial(); },
         "InitializeSocial .*: sbSaveInitialized\n"},
        {"social without statics", [saved] { saved(); Loading::CleanupAllStatics(); Loading::InitializeSocial(); },
         "InitializeSocial .*: sbStaticConfigInitialized\n"},
        {"social before the terms", [saved] { saved(); Loading::InitializeSocial(); },
         "InitializeSocial .*: sbTermsInitialized\n"},
        {"statics cleaned first", [] { Loading::CleanupAllStatics(); }, "CleanupAllStatics .*: sbStaticConfigInitialized\n"},
        {"dynamics cleaned first", [] { Loading::CleanupAllDynamics(); },
         "CleanupAllDynamics .*: sbDynamicConfigInitialized\n"},
        {"dynamics cleaned without social", [saved] { saved(); Loading::InitializeDynamicConfig(); Loading::CleanupAllDynamics(); },
         "CleanupAllDynamics .*: sbSocialInitialized\n"},
        {"cloud login pending without a scene",
         [] {
             CloudSaveManager::CreateInstance(std::make_unique<FakeCloudSave>());
             Loading::InitializeGlobals();
             // The settings can be reached here because InitializeGlobals has created them. The
             // flag asks for a popup, and with no scene running the stage must stop at its
             // assertion.
             Settings::GetInstance()->mbCloudLoginMessagePending = true;
             Loading::InitializeSave(nullptr);
         },
         "InitializeSave .*: false && \"i say what what\""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case dies in a child process of its own, so the stage flags it set are gone with it
        // and the next case starts unloaded again.
        EXPECT_DEATH(c.run(), std::string("Assertion failed in ") + c.assertion);
    }
}

TEST_F(LoadingTest, AStoredCloudChoiceWithoutACloudGoesOnWithTheLocalSave)
{
    // No cloud storage on this build: nothing to warn about.
    Loading::InitializeGlobals();
    Settings::GetInstance()->meSelectedSaveStorage = 2;
    // A scene that refuses popups would leave a warning unanswered. That the continuation is
    // called once, within InitializeSave, shows that the stored cloud choice doesn't hold the
    // start back.
    support::sceneState(runKVScene()).acceptsPopups = false;
    EXPECT_FALSE(CloudSaveManager::IsCloudSupported());
    Loading::InitializeSave(counter());
    EXPECT_EQ(_continued, 1);
    EXPECT_TRUE(Loading::IsSaveInitialized());
}

TEST_F(LoadingTest, ACloudWarningThatCannotBeShownIsLoggedAndTheStartGoesOn)
{
    // Unlike the test before, this one has a cloud storage, but signed out and out of reach, so a
    // warning is due. The scene refuses it, and the stage must log that and go on rather than wait
    // for an answer nobody can give.
    auto cloud = std::make_unique<FakeCloudSave>();
    cloud->signedIn = false;
    cloud->reachable = false;
    CloudSaveManager::CreateInstance(std::move(cloud));
    Loading::InitializeGlobals();
    Settings::GetInstance()->meSelectedSaveStorage = 2;
    support::sceneState(runKVScene()).acceptsPopups = false;
    LogRecorder log;
    Loading::InitializeSave(counter());
    EXPECT_EQ(_continued, 1);
    EXPECT_TRUE(log.has("Loading::CheckStorage the cloud warning could not be shown; going on with the local save"));
}

TEST_F(LoadingTest, TheStagesBringTheSingletonsUpAndDownInOrder)
{
    Loading::InitializeGlobals();
    // The lists are compared whole, so a missing, extra or swapped step fails. The settings come
    // first, and the config is created before its static tables are loaded.
    EXPECT_EQ(take(), (Lines{"Settings::Create", "Loading::addSheet Atlases/gui.plist",
                             "Loading::addSheet Atlases/Animations_Shine.plist",
                             "Loading::addSheet Atlases/workers.plist",
                             "Loading::addSheet Atlases/Animations_MainMenu.plist", "LocalisationManager::Create", "AudioManager::Create",
                             "Config::Create", "Config::LoadStaticConfigs", "CustomShaderManager::Create",
                             "MRWEventManager::Create", "SystemNotificationsManager::Create"}));

    // An answer that is already set keeps the terms stage from asking, so both continuations are
    // called at once and the count reaches 2, one for each stage.
    Settings::GetInstance()->meCoppaMode = marrowick::korvalle::settings::kCoppaModeRestricted;
    Loading::InitializeSave(counter());
    Loading::InitializeTerms(counter());
    EXPECT_EQ(_continued, 2);
    Loading::InitializeSocial();
    // Without a kit or a network on this machine both log-ins fail at once, and each answer
    // starts a server step of its own.
    EXPECT_EQ(take(), (Lines{"ServerDataManager::Create", "SocialManager::create",
                             "SocialManager::performSocialServerAuthentication(1, 0, 0)",
                             "ServerManager::getInstance created", "ServerManager::onSocialFrameworkStatusChanged",
                             "ServerManager::onSocialFrameworkStatusChanged"}));

    Loading::InitializeDynamicConfig();
    // The managers are created first and the dynamic tables loaded after them; achievements,
    // version fixes, in-apps and challenges follow. A step that is moved forward may find its
    // manager or its table not there yet.
    EXPECT_EQ(take(), (Lines{"AchievementManager::Create", "Profile::Create", "ChallengeManager::Create",
                             "TimeManager::Create", "TutorialManager::Create", "PNManager::Create",
                             "GiftMessengerManager::Create", "ActionConductor::Create", "Config::LoadDynamicConfigs",
                             "AchievementManager::LoadAchievements", "Profile::ApplyVersionFixes",
                             "InApp::InitializeInApps", "ads::initializeAds", "ChallengeManager::LoadEndlessChallenges",
                             "ChallengeManager::LoadCaravanChallenges", "ChallengeManager::LoadRoyalQuests"}));
    EXPECT_NE(TimeManager::GetInstance(), nullptr);
    // The conductor listens on the game's hub: an added bonus moves its reminders.
    notificationstest::allow();
    Settings::GetInstance()->meNotificationXPBonus = 1;
    TimeManager::GetInstance()->AddEventIn(600, 8, false);
    // The conductor is never called directly, so a reminder can come about only through the hub.
    // It is counted right after the post, which means the listener has to act before postEvent
    // returns.
    postEvent("XPBonusAdded", kMRWEventXPBonusAdded);
    EXPECT_EQ(notificationstest::countOf(14), 1u);

    Loading::CleanupAllDynamics();
    // Covers the social manager as well, although the social stage made it, which is why this
    // cleanup asserts that both stages have run. The hub is destroyed last and created again at
    // once, so its listeners must register anew.
    EXPECT_EQ(take(), (Lines{"AchievementManager::Destroy", "PNManager::Destroy", "ChallengeManager::Destroy",
                             "DestroyParticleTemplateCache", "Config::ClearDynamicConfigs",
                             "GiftMessengerManager::Destroy", "TimeManager::Destroy", "ChallengeTimerRelay::Destroy",
                             "Profile::Destroy", "TutorialManager::Destroy", "SocialManager::destroy", "InApp::Destroy",
                             "MRWEventManager::Destroy", "MRWEventManager::Create"}));
    EXPECT_EQ(TimeManager::GetInstance(), nullptr);
    // Removing is used as a question here: the call answers true if the listener was registered.
    // It also takes the cache off the hub, which does no harm as the statics are cleaned next.
    EXPECT_TRUE(MRWEventManager::GetInstance()->RemoveListenerFromAll(ServerDataManager::GetInstance()))
        << "the server data cache has joined the new hub";

    Loading::CleanupAllStatics();
    // The server manager and the server data cache come from the social stage but live until here,
    // so they survive a restart of the dynamics. This time the hub is destroyed without a
    // successor.
    EXPECT_EQ(take(), (Lines{"DebugMenu::Destroy", "AudioManager::Destroy", "Config::Destroy",
                             "ServerManager::destroyInstance", "ServerDataManager::Destroy",
                             "TwitterManager::DestroyInstance", "InstagramManager::DestroyInstance",
                             "ShareCommand::DestroyInstance", "MRWEventManager::Destroy"}));
    EXPECT_FALSE(Loading::IsStaticConfigInitialized());
    EXPECT_NE(Settings::GetInstance(), nullptr) << "the settings stay";
}

TEST_F(LoadingTest, AfterTheDynamicsAreCleanedTheHubIsEmptyAndTheStagesRunAgainWithoutTheTerms)
{
    startAll();
    // Stands for any listener of the old hub. Its handler does nothing, since the test asks only
    // whether the registration survives.
    MRWEventListenerFunctional listener([](MRWEventListenerFunctional*, const MRWEvent&) { return false; });
    ASSERT_TRUE(MRWEventManager::GetInstance()->AddListener(&listener, 100));

    Loading::CleanupAllDynamics();
    ASSERT_NE(MRWEventManager::GetInstance(), nullptr);
    // False means that the listener was not carried over to the new hub. The same call answers
    // true for the server data cache in the test before, which joins the new hub.
    EXPECT_FALSE(MRWEventManager::GetInstance()->RemoveListenerFromAll(&listener));
    EXPECT_TRUE(Loading::IsTermsInitialized());

    // Wiping the answer makes the check strict: if the terms stage looked at the setting again, it
    // would have to ask. As the stage still counts as initialized, it must go on without a popup.
    Settings::GetInstance()->meCoppaMode = marrowick::korvalle::settings::kCoppaModeNotSet;
    KVScene* scene = runKVScene();
    Loading::InitializeSave([this] { Loading::InitializeTerms(counter()); });
    EXPECT_EQ(_continued, 1);
    EXPECT_TRUE(noPopups(scene));
    // The globals are not run again, because cleaning the dynamics left the static config loaded.
    Loading::InitializeSocial();
    Loading::InitializeDynamicConfig();
    EXPECT_TRUE(Loading::IsDynamicConfigInitialized());
    // The conductor has joined the new hub.
    notificationstest::allow();
    Settings::GetInstance()->meNotificationXPBonus = 1;
    TimeManager::GetInstance()->AddEventIn(600, 8, false);
    postEvent("XPBonusAdded", kMRWEventXPBonusAdded);
    EXPECT_EQ(notificationstest::countOf(14), 1u);
}

TEST_F(LoadingTest, TheTermsQuestionIsAskedOnceAndItsAnswerIsKept)
{
    Loading::InitializeGlobals();
    KVScene* scene = runKVScene();
    Loading::InitializeSave(nullptr);
    Loading::InitializeTerms(counter());
    // The stage waits for the player: nothing goes on until the popup's handler is called.
    EXPECT_EQ(_continued, 0);
    // The cast also checks the kind of data, so the pointer is null if no such popup was opened or
    // if it carries something else.
    auto* terms = dynamic_cast<TermsPopupData*>(openedPopup(scene, 53));
    ASSERT_NE(terms, nullptr);
    // Calls the handler in place of the player's choice. The restricted answer has the value 2,
    // which is what the saved text must contain below.
    terms->mHandler(marrowick::korvalle::settings::kCoppaModeRestricted);
    EXPECT_EQ(_continued, 1);
    EXPECT_TRUE(Loading::IsTermsInitialized());
    EXPECT_NE(savedSettings().find("\"meCoppaMode\": 2"), std::string::npos) << savedSettings();
}

TEST_F(LoadingTest, AnAnsweredTermsQuestionContinuesAtOnce)
{
    // Both kinds of answer count as answered, the restricted one included. Each runs in a child
    // process, so the terms flag set for mode 1 can't let mode 2 through.
    for (int mode : {1, 2})
    {
        SCOPED_TRACE(mode);
        EXPECT_EXIT(
            {
                Loading::InitializeGlobals();
                KVScene* scene = runKVScene();
                Settings::GetInstance()->meCoppaMode = mode;
                Loading::InitializeSave(nullptr);
                Loading::InitializeTerms(counter());
                exitPassing(_continued == 1 && noPopups(scene) && Loading::IsTermsInitialized());
            },
            ::testing::ExitedWithCode(0), "");
    }
}

TEST_F(LoadingTest, ASaveFromANewerBuildStopsTheStartBehindTheUpdatePopup)
{
    // The two sides of the limit: a container of version 1522 still loads and the start goes on,
    // while 1523 opens the update popup and the continuation is never called. The save counts as
    // initialized in both cases, so that flag alone doesn't tell whether the start went on.
    for (int version : {1522, 1523})
    {
        SCOPED_TRACE(version);
        EXPECT_EXIT(
            {
                writeSaveContainer(version);
                Loading::InitializeGlobals();
                KVScene* scene = runKVScene();
                Loading::InitializeSave(counter());
                const bool updatePopup = openedPopup(scene, 43) != nullptr;
                const bool expected = version == 1523 ? (updatePopup && _continued == 0) : (!updatePopup && _continued == 1);
                exitPassing(expected && Loading::IsSaveInitialized());
            },
            ::testing::ExitedWithCode(0), "");
    }
}

TEST_F(LoadingTest, ChoosingTheCloudWhileItIsOffShowsTheMessageBeforeFinishing)
{
    // A build with a cloud storage whose account is signed out.
    auto cloud = std::make_unique<FakeCloudSave>();
    cloud->signedIn = false;
    cloud->reachable = false;
    CloudSaveManager::CreateInstance(std::move(cloud));
    Loading::InitializeGlobals();
    Settings::GetInstance()->meSelectedSaveStorage = 2;
    KVScene* scene = runKVScene();
    Loading::InitializeSave(counter());
    // Both checks matter: while the message is open the stage has neither gone on nor marked the
    // save as initialized. Closing the message through its callback does both.
    EXPECT_EQ(_continued, 0);
    EXPECT_FALSE(Loading::IsSaveInitialized());
    auto* message = dynamic_cast<MessagePopupData*>(openedPopup(scene, 45));
    ASSERT_NE(message, nullptr);
    message->mCallback();
    EXPECT_EQ(_continued, 1);
    EXPECT_TRUE(Loading::IsSaveInitialized());
}

TEST_F(LoadingTest, AnAuthenticatedCloudBecomesTheStorageWhenNoneWasChosen)
{
    // A second temporary directory plays the cloud's container, apart from the local documents, so
    // the move between them can be seen in the files.
    testsupport::TempDir container;
    auto documents = std::make_shared<CloudDocuments>(container.path());
    documents->setIdentityToken("account-1");
    engine::MainQueue queue;
    CloudSaveManager::CreateInstance(std::make_unique<CloudSaveImplementationApple>(documents, &queue));
    Loading::InitializeGlobals();
    const std::string local = _documents.file("kv2.mrwsave");
    writeContainerFile(*CloudSaveManager::GetInstance(), local, {{"profile.mrw", "{}"}});
    // The bytes are read before the stage runs, since the local file is expected to be gone
    // afterwards and there would be nothing to compare with.
    const std::string save = testsupport::readFile(local);
    LogRecorder log;
    Loading::InitializeSave(counter());
    EXPECT_EQ(_continued, 0) << "the cloud answers on the main queue";
    // Nothing else drains this queue, so the test does it on its own thread. The wait ends as soon
    // as the start goes on and gives up after 200 rounds of 10 milliseconds, about two seconds, so
    // a missing answer fails the checks below instead of hanging.
    for (int wait = 0; wait < 200 && _continued == 0; ++wait)
    {
        queue.waitForTask(std::chrono::milliseconds(10));
        queue.drain();
    }
    EXPECT_EQ(testsupport::readFile(container.file("kv2.mrwsave")), save) << "moved into the cloud";
    EXPECT_TRUE(testsupport::readFile(local).empty());
    EXPECT_TRUE(log.has("Loading::InitializeSave - CloudEnabledForDevice=1, CloudEnabledForApp=1, WillUseCloudOrLocal=Cloud"));
    EXPECT_TRUE(log.has("CloudSaveManager:: cloud authenticated"));
    EXPECT_TRUE(log.has("CloudSaveManager::storage undefined - trying to move file to cloud"));
    EXPECT_TRUE(log.has("LOADING: aaaa"));
    // The test never sets this value: the stage changes it once the save has moved, and the next
    // check looks for the same choice in the stored settings.
    EXPECT_EQ(Settings::GetInstance()->meSelectedSaveStorage, 2);
    EXPECT_NE(savedSettings().find("\"meSelectedSaveStorage\": 2"), std::string::npos) << savedSettings();
    EXPECT_EQ(_continued, 1);
    CloudSaveManager::DestroyInstance(); // before the queue it was given goes
}

TEST_F(LoadingTest, APendingCloudLoginAsksFirstAndAuthenticatesFromTheMessage)
{
    auto cloud = std::make_unique<FakeCloudSave>();
    // Taken before the move, because the unique pointer is empty afterwards. It stays usable as
    // long as the manager keeps the fake.
    FakeCloudSave* fake = cloud.get();
    fake->conflicts = true;
    CloudSaveManager::CreateInstance(std::move(cloud));
    Loading::InitializeGlobals();
    Settings::GetInstance()->meSelectedSaveStorage = 2;
    Settings::GetInstance()->mbCloudLoginMessagePending = true;
    KVScene* scene = runKVScene();
    LogRecorder log;
    Loading::InitializeSave(counter());
    // The flag is cleared when the message is shown, not when it is answered, so a start that is
    // broken off here doesn't ask again because of it.
    EXPECT_FALSE(Settings::GetInstance()->mbCloudLoginMessagePending);
    EXPECT_EQ(_continued, 0);
    // Showing the message must not start the authentication; that waits for the callback below.
    EXPECT_FALSE(log.has("CloudSaveManager::authenticateBlock"));
    auto* login = dynamic_cast<MessagePopupData*>(openedPopup(scene, 52));
    ASSERT_NE(login, nullptr);
    login->mCallback();
    EXPECT_TRUE(log.has("CloudSaveManager::storage is cloud but no file is in cloud - trying to move file to cloud"));
    // A conflict in which the other version was not taken is still a finished save stage, so the
    // continuation is called once all the same.
    EXPECT_TRUE(log.has("Loading::InitializeSave - Save was in conflict but WAS NOT replaced with other version."));
    EXPECT_EQ(_continued, 1);
}

TEST_F(LoadingTest, GrantedNotificationsTurnTheReminderOnAndRestrictedPlayersSkipRemoteRegistration)
{
    // Runs inside the child process and reports through its return value. The mode is set after
    // startAll, which puts its own answer into the setting, and the lines of the start are cleared
    // so that take() holds only what the notifications did.
    const auto answers = [this](int coppa) {
        startAll();
        Settings::GetInstance()->meCoppaMode = coppa;
        notificationstest::platform()->setPermissionAnswer(LocalNotificationPlatform::PermissionAnswer::Allow);
        LifecycleLog::Clear();
        Loading::InitializeNotifications();
        // The second call must change nothing: the expected list has each registration once, so
        // repeated work would show as extra lines.
        Loading::InitializeNotifications();
        Lines expected{"SystemNotificationsManager::registerForLocalNotifications",
                       "SystemNotificationsManager::schedulePlayReminderNotifications"};
        // Mode 1 also registers for remote notifications. In mode 2 the list ends with the local
        // registration and the reminder.
        if (coppa == 1)
            // The social stage's log-in made the server client already.
            expected.insert(expected.end(), {"SystemNotificationsManager::registerForRemoteNotifications",
                                             "ServerManager::onSocialFrameworkStatusChanged"});
        // Read from the save, so the reminder has to be stored as turned on and not just
        // scheduled.
        const bool stored = savedSettings().find("\"meNotificationPlayReminder\": 1") != std::string::npos;
        return take() == expected && stored;
    };
    for (int coppa : {1, 2})
    {
        SCOPED_TRACE(coppa);
        EXPECT_EXIT(exitPassing(answers(coppa)), ::testing::ExitedWithCode(0), "");
    }
}

TEST_F(LoadingTest, AtlasesLoadInOrderWithTheBackgroundInSixteenBits)
{
    LogRecorder log;
    // The product's clock stands still, as it does within a counted frame (--frames).
    engine::Clock::setSource([](engine::ClockTime* out) {
        *out = engine::ClockTime{1700000000, 0};
        return true;
    });
    Loading::LoadGlobalAtlases();
    Loading::LoadAdditionalAtlases();
    // The default clock is put back before the first check, so a failing assertion can't leave
    // later tests with a clock that stands still.
    engine::Clock::setSource(nullptr);
    Lines sheets;
    // Cuts the fixed prefix off, so "Loading::addSheet Atlases/gui.plist" becomes
    // "Atlases/gui.plist". A line of another kind would be cut to something not in the expected
    // list and fail the comparison.
    for (const std::string& line : take())
        sheets.push_back(line.substr(std::string("Loading::addSheet ").size()));
    // The first four sheets come from the global stage and the other twelve from the additional
    // one.
    const Lines expected{"Atlases/gui.plist", "Atlases/Animations_Shine.plist", "Atlases/workers.plist",
                         "Atlases/Animations_MainMenu.plist", "Atlases/background.plist", "Atlases/Animations_Village.plist", "Atlases/buildings.plist",
                         "Atlases/tools.plist", "Atlases/puzzles.plist", "Atlases/Animations_Puzzles.plist",
                         "Atlases/resources.plist", "Atlases/walkers.plist", "Atlases/collections_field.plist",
                         "Atlases/collections_mine.plist", "Atlases/collections_sea.plist", "Atlases/coatOfArms.plist"};
    EXPECT_EQ(sheets, expected);

    engine::TextureCache* textures = engine::Director::getInstance()->getTextureCache();
    for (const std::string& sheet : expected)
    {
        SCOPED_TRACE(sheet);
        // Textures are cached under the picture's full path. The six characters of ".plist" are
        // dropped and ".png" added, so "Atlases/gui.plist" looks up "Atlases/gui.png".
        const std::string picture = KV2_SOURCE_DIR "/Resources/" + sheet.substr(0, sheet.size() - 6) + ".png";
        engine::Texture2D* texture = textures->getTextureForKey(picture);
        ASSERT_NE(texture, nullptr);
        // The background is kept at 16 bits per pixel without alpha, half the memory of the 32-bit
        // format that the other sheets need for their transparency.
        EXPECT_EQ(texture->getPixelFormat(), sheet == "Atlases/background.plist"
                                                 ? engine::Texture2D::PixelFormat::RGB565
                                                 : engine::Texture2D::PixelFormat::RGBA8888);
    }
    // Decoding the sheets takes real time, and the stage timer shows it.
    for (const char* stage : {"Loading::LoadGlobalAtlases  time: ", "Loading::LoadAdditionalAtlases  time: "})
    {
        SCOPED_TRACE(stage);
        const auto line = std::find_if(log.all().begin(), log.all().end(), [&](const std::string& l) {
            // Compares only the start of the line, as the measured time after it differs from run
            // to run.
            return l.compare(0, std::strlen(stage), stage) == 0;
        });
        ASSERT_NE(line, log.all().end());
        // Reads the number right after the prefix and ignores any text behind it. The game clock
        // stood still during loading, so a value above 0 shows that the timer doesn't use that
        // clock.
        EXPECT_GT(std::stod(line->substr(std::strlen(stage))), 0.0) << *line;
    }
}

} // namespace

TEST_F(LoadingTest, SwitchingTheSaveSourceCancelsEveryScheduledNotification)
{
    // The globals are enough here, since they create the notifications manager; no save or dynamic
    // stage is needed.
    Loading::InitializeGlobals();
    notificationstest::allow();
    SystemNotificationsManager* notifications = SystemNotificationsManager::GetInstance();
    // One notification with a nonzero last argument and one with 0, so a cancel that went by that
    // value and missed either kind would leave one behind.
    notifications->scheduleLocalNotificationIn(60, "", "tagged", "", "", "", 0, 12);
    notifications->scheduleLocalNotificationIn(60, "", "untagged", "", "", "", 0, 0);
    // Both must really be scheduled first, otherwise the empty list at the end would prove
    // nothing.
    ASSERT_EQ(notificationstest::platform()->scheduledLocalNotifications().size(), 2u);
    const CloudSaveHooks& hooks = CloudSaveManager::GetInstance()->getHooks();
    ASSERT_TRUE(hooks.cancelAllNotifications);
    // Calls the hook directly instead of going through a change of storage, so the test covers
    // what the hook does and not when it is called.
    hooks.cancelAllNotifications();
    EXPECT_TRUE(notificationstest::platform()->scheduledLocalNotifications().empty());
}
