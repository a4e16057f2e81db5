/*
 * Checks the save, cloud and third-party pages of the debug menu against archives that are really
 * written to disk. The fixture replaces two hooks of the save manager, the clean-up and the
 * creation of the main menu, with versions that record their turn in `mSteps`. A tap on a wipe
 * item then runs through the save manager and ends, some frames later, in a running
 * `MainMenuScene`. Tests compare two views of an entry: `readSave` asks the manager, `onDisk`
 * parses the archive file, and the two may differ while a transaction is open. The cloud fixture
 * repeats this with a signed-in account over a temporary directory.
 */
#include "DebugMenuFixture.h"

#include "BoardScene/BoardScene.h"
#include "Debug/DebugMenu.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/SaveWriter.h"
#include "Foundation/CloudSaveImplementationApple.h"
#include "Foundation/DeviceInfo.h"
#include "Foundation/platform/CloudDocuments.h"
#include "Foundation/LifecycleLog.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventListenerFunctional.h"
#include "Foundation/MRWEventManager.h"
#include "Kingdom/KingdomScene.h"
#include "Kingdom/MainMenuScene.h"
#include "Online/LocalAdService.h"

#include "director/Director.h"
#include "platform/FileUtilsApple.h"
#include "platform/MainQueue.h"
#include "platform/MessageBox.h"
#include "scene/MenuItemFont.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <thread>
#include <string>
#include <vector>

namespace {

// Shared by the listener and the event in the wipe test, which have to use the same type for the
// check to mean anything.
constexpr int kTestEventType = 99;

// The save container of the harness in its documents directory, read back through its own
// reader; the start-up stages' clean-up is the test's, which records it and starts a new hub.
class DebugMenuSaveTest : public DebugMenuTest
{
protected:
    // The base fixture comes first, since the manager and the paths used here are the harness's.
    // The hooks are copied, changed in two places and set again, which keeps the harness's other
    // hooks.
    void SetUp() override
    {
        DebugMenuTest::SetUp();
        mDocuments = engine::FileUtilsApple::getInstance()->getWritablePath();
        CloudSaveManager* saves = CloudSaveManager::GetInstance();
        CloudSaveHooks hooks = saves->getHooks();
        hooks.cleanupAllDynamics = [this] {
            // Looks at the file at the very moment of the clean-up, so the recorded text tells
            // whether the wipe came before it or after.
            mSteps.push_back(std::string("cleanup, save file ") + (onDisk("profile.mrw").empty() ? "emptied" : "kept"));
            // The new hub starts without listeners, which is what a restart of the game relies on.
            MRWEventManager::Destroy();
            MRWEventManager::Create();
        };
        // The real main menu's entry runs the start-up's stages, which are not this program's.
        hooks.createMainMenu = [this]() -> engine::Scene* {
            mSteps.push_back("main menu");
            return support::createMainMenuScene();
        };
        saves->setHooks(hooks);
        // The tests count message boxes and read the first log line, so whatever the set-up
        // produced has to go.
        engine::clearShownMessageBoxes();
        LifecycleLog::Clear();
    }

    // The disk as the save writer leaves it.
    bool exists(const std::string& name) const
    {
        // Saves are written in the background; without this wait the answer would depend on how
        // far the writer had got.
        SaveWriter::Shared().waitIdle();
        return std::filesystem::exists(mDocuments + name);
    }
    // What a fresh container over the same directory reads: the files as they are on disk.
    std::string onDisk(const std::string& name)
    {
        const std::string path = CloudSaveManager::GetInstance()->getDocumentsPath() + "kv2.mrwsave";
        std::int32_t version = 0;
        std::uint32_t checksum = 0;
        std::vector<char> buffer(CloudSaveManager::kArchiveCapacity);
        const std::int64_t used = CloudSaveManager::GetInstance()->readMRWFileToMemory(
            path, buffer.data(), CloudSaveManager::kArchiveCapacity, version, checksum);
        return CloudSaveManager::readMemoryArchive(buffer.data(), used, name);
    }
    // The boxes that say a wipe failed (the test bundle has no transition pictures: those say so
    // too).
    static int wipeReports()
    {
        int count = 0;
        for (const engine::MessageBoxRecord& box : engine::getShownMessageBoxes())
            count += box.title == "Clear WHOLE SAVE" ? 1 : 0;
        return count;
    }
    // Empties the log first, so that its front line is the first one this tap caused. The 5 is the
    // number of the save page.
    void tapSave(const std::string& label)
    {
        _log.clear();
        tapPageItem(5, label);
    }

    // Joined with file names without a separator, so the path has to end in one.
    std::string mDocuments;
    // The hooks' calls in the order they came, which lets one comparison check both the order and
    // that nothing ran twice.
    std::vector<std::string> mSteps;
};

TEST_F(DebugMenuSaveTest, ThePagesListTheirItemsWithGapsBetweenTheSaveItems)
{
    EXPECT_EQ(pageLabels(5),
              (std::vector<std::string>{"Clear WHOLE SAVE", "Clear cloud save", "Clear PROFILE", "CLOUD STATUS"}));
    EXPECT_EQ(pageLabels(6), (std::vector<std::string>{"Print device's IDFA", "Ad mediation debug menu"}));
    const engine::MenuItemFont* first = pageItem(5, "Clear WHOLE SAVE");
    const engine::MenuItemFont* second = pageItem(5, "Clear cloud save");
    // The first item's top less its height is its bottom edge; what remains down to the second
    // item's top is the spacer of 18.
    EXPECT_FLOAT_EQ(first->getPosition().y - first->getContentSize().height - second->getPosition().y, 18.0f);
}

// Fills both archives, wipes them from a board and follows the restart. Then it looks for
// leftovers in three places: the listeners, the manager's memory and the files.
TEST_F(DebugMenuSaveTest, ClearingTheWholeSaveFromABoardRestartsOnTheMainMenuWithNothingLeft)
{
    CloudSaveManager* saves = CloudSaveManager::GetInstance();
    ASSERT_TRUE(saves->writeSave("profile.mrw", "level 9", -1));
    ASSERT_TRUE(saves->writeCache("serverDataCache.mrw", "queued", -1));
    // Makes sure both files exist, so that their emptiness later is the wipe's doing.
    ASSERT_TRUE(exists("kv2.mrwsave"));
    ASSERT_TRUE(exists("cache.mrwsave"));
    int oldHubCalls = 0;
    // Never called back, so it is the test's to free.
    std::unique_ptr<MRWEventListenerFunctional> oldListener(runOnEvent(kTestEventType, [&](const MRWEvent&) {
        ++oldHubCalls;
        return false;
    }));

    BoardScene* board = support::createBoardScene(village(1), 1);
    attach(board);
    tapSave("Clear WHOLE SAVE");
    EXPECT_EQ(_log.lines().front(), "DebugMenu::clearSave");
    // The restart is not finished when the tap returns, so frames have to pass until the new scene
    // runs.
    auto* mainMenu = runUntilRunning<MainMenuScene>();
    ASSERT_NE(mainMenu, nullptr);
    // One clean-up and one main menu, in this order, with the save file already empty at the
    // clean-up. A clean-up that ran first would have recorded "kept".
    EXPECT_EQ(mSteps, (std::vector<std::string>{"cleanup, save file emptied", "main menu"}));
    EXPECT_EQ(wipeReports(), 0);

    // Goes to the hub that the clean-up created; the old listener would count it if it had been
    // carried over.
    sendEvent(new MRWEvent("test", kTestEventType));
    EXPECT_EQ(oldHubCalls, 0) << "the old hub's listeners are gone";
    // Nothing of the old progress comes back with the next writes, whichever archive they go to.
    EXPECT_EQ(saves->readSave("profile.mrw"), "");
    EXPECT_EQ(saves->readCache("serverDataCache.mrw"), "");
    // New entries make the manager write both archives again. Old entries that were still held in
    // memory would return to disk with them, which the checks after these writes would show.
    ASSERT_TRUE(saves->writeCache("other.mrw", "x", -1));
    ASSERT_TRUE(saves->writeSave("tutorialManager.mrw", "{}", -1));
    EXPECT_EQ(onDisk("profile.mrw"), "");
    EXPECT_EQ(saves->readCache("serverDataCache.mrw"), "");

    // The menu outlives the restart and goes on to the next game scene.
    KVScene* kingdom = kingdomScene();
    // The menu was last on a board, so page 0 shows that attaching still selects the page after
    // the restart.
    attach(kingdom);
    EXPECT_EQ(menu()->GetRootNode()->getParent(), kingdom);
    EXPECT_EQ(menu()->GetCurrentPage(), 0);
}

// A failed deletion must not stop the wipe: the rest is still removed, one box reports the failure
// and the restart goes on.
TEST_F(DebugMenuSaveTest, AWipeTheDiskRefusesIsReportedAndTheGameStillRestarts)
{
    CloudSaveManager* saves = CloudSaveManager::GetInstance();
    ASSERT_TRUE(saves->writeSave("profile.mrw", "level 9", -1));
    attach(kingdomScene());
    // A cache "file" that no deletion takes away, whoever runs the test.
    std::filesystem::create_directories(mDocuments + "cache.mrwsave/held");
    tapSave("Clear WHOLE SAVE");
    ASSERT_NE(runUntilRunning<MainMenuScene>(), nullptr);
    // One report for the whole wipe, although the save file itself could be emptied.
    EXPECT_EQ(wipeReports(), 1);
    EXPECT_TRUE(_log.has("DebugMenu::clearSave"));
    EXPECT_EQ(onDisk("profile.mrw"), "") << "what could go, went";
}

// Runs the same item twice, inside a transaction and outside one. The second entry in the archive
// shows that the rest of the save is left alone.
TEST_F(DebugMenuSaveTest, ClearingTheProfileTakesOnlyItsEntryOutAndWritesWhenNoTransactionIsOpen)
{
    CloudSaveManager* saves = CloudSaveManager::GetInstance();
    ASSERT_TRUE(saves->writeSave("profile.mrw", "level 9", -1));
    ASSERT_TRUE(saves->writeSave("tutorialManager.mrw", "{}", -1));
    attach(kingdomScene());

    // While the transaction is open the entry disappears from memory at once, but the file keeps
    // its old content until `finishSaveTransaction`.
    saves->startSaveTransaction();
    tapSave("Clear PROFILE");
    EXPECT_EQ(_log.lines().front(), "DebugMenu::clearProfile");
    EXPECT_EQ(saves->readSave("profile.mrw"), "");
    EXPECT_NE(onDisk("profile.mrw"), "") << "the file waits for the transaction";
    saves->finishSaveTransaction();
    EXPECT_EQ(onDisk("profile.mrw"), "");
    EXPECT_NE(onDisk("tutorialManager.mrw"), "");

    // Puts an entry back, since the first half has removed it, and this time no transaction delays
    // the write.
    ASSERT_TRUE(saves->writeSave("profile.mrw", "level 10", -1));
    tapSave("Clear PROFILE");
    EXPECT_EQ(onDisk("profile.mrw"), "") << "written at once";
    EXPECT_NE(onDisk("tutorialManager.mrw"), "");
}

// This fixture connects no cloud storage, so the support flag reads 0 and the error text stands in
// place of a description.
TEST_F(DebugMenuSaveTest, TheCloudStatusOfABuildWithoutCloudStorageSaysSo)
{
    attach(kingdomScene());
    tapSave("CLOUD STATUS");
    EXPECT_EQ(_log.lines().front(), "DebugMenu::cloudStatus");
    // Exactly one box, which holds because the set-up has emptied the list.
    ASSERT_EQ(engine::getShownMessageBoxes().size(), 1u);
    EXPECT_EQ(engine::getShownMessageBoxes()[0].title, "CloudSave Status");
    EXPECT_EQ(engine::getShownMessageBoxes()[0].message, "IsCloudSupported 0\nStatus = ERROR\n");
}

// The container of a signed-in account, reached through the cloud storage the game connects.
class DebugMenuCloudTest : public DebugMenuSaveTest
{
protected:
    // Replaces the save manager by one with cloud storage. The account's token is set before the
    // look-up starts, and the assertion ends the set-up early if the container is not reached.
    void SetUp() override
    {
        DebugMenuSaveTest::SetUp();
        mpCloudDocuments = std::make_shared<CloudDocuments>(mContainer.path());
        mpCloudDocuments->setIdentityToken("account-1");
        // Copied from the old manager before the new one takes its place, so the recording hooks
        // of the base fixture stay in force.
        const CloudSaveHooks hooks = CloudSaveManager::GetInstance()->getHooks();
        CloudSaveManager* saves = CloudSaveManager::CreateInstance(
            std::make_unique<CloudSaveImplementationApple>(mpCloudDocuments, &mQueue));
        CloudSaveHooks cloudHooks = hooks;
        cloudHooks.getSelectedSaveStorage = [] { return 2; };
        saves->setHooks(cloudHooks);
        ASSERT_TRUE(authenticate());
        saves->enableSaveDumping();
    }
    // Starts a look-up and runs its answer here, because that comes back as a task on `mQueue`,
    // which nothing else drains. The wait ends after 200 rounds of up to 10 ms, about two seconds,
    // and no answer by then counts as not reached.
    bool authenticate()
    {
        // Empty until the callback has run, which keeps "no answer yet" apart from the answer
        // false.
        std::optional<bool> reached;
        CloudSaveManager::GetInstance()->authenticateCloud([&reached](bool answer) { reached = answer; });
        for (int wait = 0; wait < 200 && !reached.has_value(); ++wait)
        {
            mQueue.waitForTask(std::chrono::milliseconds(10));
            mQueue.drain();
        }
        return reached.value_or(false);
    }
    void TearDown() override
    {
        // Look-ups may still be running on other threads while the storage holds the address of
        // `mQueue`. They get about two seconds to end before the fixture is taken down.
        for (int wait = 0; wait < 2000 && CloudSaveImplementationApple::runningLookUps() > 0; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        DebugMenuSaveTest::TearDown();
    }
    // Looks at the container's directory itself and does not ask the save manager.
    bool inCloud(const std::string& name) const { return std::filesystem::exists(mContainer.file(name)); }
    // Searches from the newest box backwards, because a test may tap the status item more than
    // once and wants the latest answer.
    static std::string statusText()
    {
        const auto& boxes = engine::getShownMessageBoxes();
        for (auto box = boxes.rbegin(); box != boxes.rend(); ++box)
            if (box->title == "CloudSave Status")
                return box->message;
        return "(none)";
    }

    // Members are destroyed in reverse order, so the directory outlasts the queue and the
    // documents object that works in it.
    testsupport::TempDir mContainer;
    engine::MainQueue mQueue;
    std::shared_ptr<CloudDocuments> mpCloudDocuments;
};

// The counterpart of the full wipe: the container's save goes, the local cache file stays as it
// was, and the game restarts in the same way.
TEST_F(DebugMenuCloudTest, ClearingTheCloudSaveKeepsTheLocalFilesAndRestarts)
{
    CloudSaveManager* saves = CloudSaveManager::GetInstance();
    ASSERT_TRUE(saves->writeSave("profile.mrw", "in the cloud", -1));
    // Confirms that the save went into the container, without which its absence at the end would
    // say nothing.
    ASSERT_TRUE(inCloud("kv2.mrwsave"));
    ASSERT_TRUE(saves->writeCache("serverDataCache.mrw", "local", -1));
    // Kept as raw content, so the later comparison notices a rewritten file as well as a deleted
    // one.
    const std::string localCache = testsupport::readFile(mDocuments + "cache.mrwsave");
    attach(kingdomScene());
    tapSave("Clear cloud save");
    EXPECT_EQ(_log.lines().front(), "DebugMenu::clearCloudSave");
    ASSERT_NE(runUntilRunning<MainMenuScene>(), nullptr);
    EXPECT_EQ(mSteps, (std::vector<std::string>{"cleanup, save file emptied", "main menu"}));
    EXPECT_FALSE(inCloud("kv2.mrwsave"));
    EXPECT_EQ(testsupport::readFile(mDocuments + "cache.mrwsave"), localCache);
    EXPECT_EQ(wipeReports(), 0);
}

TEST_F(DebugMenuCloudTest, TheCloudStatusCarriesTheContainersDescriptionOrItsErrorText)
{
    CloudSaveManager* saves = CloudSaveManager::GetInstance();
    ASSERT_TRUE(saves->writeSave("profile.mrw", "in the cloud", -1));
    attach(kingdomScene());
    tapSave("CLOUD STATUS");
    EXPECT_EQ(_log.lines().front(), "DebugMenu::cloudStatus");
    const std::string reachable = statusText();
    // `rfind` with start 0 can match at the beginning only, so this tests the prefix; the
    // description after the brace varies and is checked in part.
    EXPECT_EQ(reachable.rfind("IsCloudSupported 1\nStatus = {", 0), 0u) << reachable;
    EXPECT_NE(reachable.find("NSURLIsUbiquitousItemKey = 1;"), std::string::npos) << reachable;
    EXPECT_EQ(reachable.back(), '\n');

    // The next look-up, as every start makes, finds no container.
    mpCloudDocuments->setReachable(false);
    ASSERT_FALSE(authenticate());
    tapSave("CLOUD STATUS");
    // The support flag stays 1: cloud storage is connected, only its container cannot be reached.
    EXPECT_EQ(statusText(), "IsCloudSupported 1\nStatus = ERROR\n");
}

TEST_F(DebugMenuSaveTest, TheIdentifierIsLoggedOrTheTrackingTextWhenTheUserTurnedItOff)
{
    attach(kingdomScene());
    _log.clear();
    tapPageItem(6, "Print device's IDFA");
    ASSERT_EQ(_log.lines().size(), 1u);
    const std::string identifier = _log.lines().front();
    // The form of a random UUID in capitals: the third group starts with 4, the version, and the
    // fourth with 8, 9, A or B, the variant.
    EXPECT_TRUE(std::regex_match(identifier, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-"
                                                        "[0-9A-F]{12}")))
        << identifier;
    _log.clear();
    tapPageItem(6, "Print device's IDFA");
    EXPECT_EQ(_log.lines(), std::vector<std::string>{identifier}) << "kept in the user defaults";

    // With tracking off the identifier must not appear in the log at all; the text is the one line
    // written.
    DeviceInfo::SetAdvertisingTrackingEnabled(false);
    _log.clear();
    tapPageItem(6, "Print device's IDFA");
    EXPECT_EQ(_log.lines(), std::vector<std::string>{"Advertising tracking is disabled on the device!"});
    // Turning tracking on again brings back the same identifier, so switching it off has not
    // discarded the stored one. It also restores the setting for later tests.
    DeviceInfo::SetAdvertisingTrackingEnabled(true);
    _log.clear();
    tapPageItem(6, "Print device's IDFA");
    EXPECT_EQ(_log.lines(), std::vector<std::string>{identifier});
}

TEST_F(DebugMenuSaveTest, TheAdDebugItemAsksTheLocalAdServiceOnceForItsScreen)
{
    KVScene* scene = kingdomScene();
    attach(scene);
    LocalAdService* ads = LocalAdService::sharedInstance();
    // The service is shared and may have counted requests before, so the test checks the
    // difference.
    const int before = ads->getDebugScreenRequests();
    tapPageItem(6, "Ad mediation debug menu");
    EXPECT_EQ(ads->getDebugScreenRequests(), before + 1);
    ASSERT_TRUE(ads->isShowing());
    EXPECT_EQ(ads->getPlaceholder()->getParent(), scene);
    // Frames for the full duration at 60 per second plus half a second to spare: a duration of 2
    // seconds would give 150 frames.
    stepFrames(static_cast<int>(LocalAdService::kShowDuration * 60) + 30);
    EXPECT_FALSE(ads->isShowing());
    // Drops the shared service, so that later tests do not inherit its state.
    LocalAdService::destroyInstance();
}

} // namespace
