/*
 * Checks how the iCloud save storage signs in, waits for downloads, settles conflicts and moves
 * files, against a simulated document service and a temporary container directory. Authentication
 * comes first in the tests, because the other calls do nothing useful until a container has been
 * acquired. Queue work and timers advance only through drainUntil() and tick(), so the tests
 * decide when an answer may arrive. Failures are provoked through switches on the simulated
 * service, which stay set until they are switched back, and much of the behaviour is confirmed
 * through recorded log lines.
 */
#include "Foundation/CloudSaveImplementationApple.h"

#include "Foundation/SaveHelper.h"

#include "Game/Progress/CloudFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Adds save containers that differ in one number, the total experience, to the shared cloud
// fixture. That number is what the conflict tests use to tell which copy is the better one and
// which copy ended up in the file.
class CloudSaveImplementationAppleTest : public CloudStorageTest
{
protected:
    // Builds and reads save containers for the tests. It is separate from the cloud object under
    // test, so results are read back without going through that object.
    std::unique_ptr<CloudSaveManager> _writer;

    void SetUp() override
    {
        CloudStorageTest::SetUp();
        _writer = makeManager();
    }

    // A save container whose profile has the given experience.
    void writeSaveWithExperience(const std::string& path, int experience)
    {
        writeContainerFile(*_writer, path, {{"profile.mrw", profileInfo("\"ExpTotal\": " + std::to_string(experience))}});
    }
    // Returns the container's bytes, so a test can place the same save under several names. The
    // file "made" in the documents directory is overwritten by each call and never enters the
    // container.
    std::string saveWithExperience(int experience)
    {
        const std::string path = doc("made");
        writeSaveWithExperience(path, experience);
        return testsupport::readFile(path);
    }
    std::unique_ptr<CloudSaveImplementationApple> authenticatedCloud()
    {
        auto cloud = makeCloud();
        // The optional tells three outcomes apart: true, false, and no answer at all, which also
        // fails here.
        EXPECT_EQ(authenticate(*cloud), std::optional<bool>(true));
        return cloud;
    }
};

} // namespace

TEST_F(CloudSaveImplementationAppleTest, AuthenticateAnswersOnTheMainQueueAndOnlyOnceTheSaveIsDownloaded)
{
    LogRecorder log;
    // Signed out, unreachable, no directory: no container.
    const auto noContainer = [this](const std::function<void()>& setUp) {
        // The service is arranged before the cloud object is made, so the object meets that state
        // from the beginning.
        setUp();
        auto cloud = makeCloud();
        const std::optional<bool> answer = authenticate(*cloud);
        EXPECT_FALSE(cloud->isCloudTurnedOnForApp());
        return answer;
    };
    EXPECT_EQ(noContainer([this] { _cloudDocuments->setReachable(false); }), std::optional<bool>(false));
    EXPECT_EQ(noContainer([this] {
                  // Reachability is restored so that the empty token is the only reason left for
                  // the failure.
                  _cloudDocuments->setReachable(true);
                  _cloudDocuments->setIdentityToken("");
              }),
              std::optional<bool>(false));
    EXPECT_TRUE(log.has("  error acquiring URL for ubiquity container"));
    // A failed sign-in leaves neither a file presenter nor a timer behind.
    EXPECT_EQ(_cloudDocuments->presenterCount(), 0u);
    EXPECT_EQ(_queue.timerCount(), 0u);

    // Reached, the file downloaded: the answer comes at the drain after the look-up, here.
    _cloudDocuments->setIdentityToken("account-1");
    auto cloud = makeCloud();
    std::optional<bool> answer;
    // Filled in by the callback and compared with the test's own thread, which is the one draining
    // the main queue.
    std::thread::id answeredOn;
    cloud->authenticate([&](bool reached) {
        answer = reached;
        answeredOn = std::this_thread::get_id();
    });
    EXPECT_FALSE(answer.has_value()) << "the look-up is not done on the caller's stack";
    drainUntil([&] { return answer.has_value(); });
    EXPECT_EQ(answer, std::optional<bool>(true));
    EXPECT_EQ(answeredOn, std::this_thread::get_id());
    EXPECT_TRUE(cloud->isCloudTurnedOnForApp());
    EXPECT_EQ(cloud->getCloudDirectory(), _containerRoot.path());
    EXPECT_EQ(_cloudDocuments->presenterCount(), 1u);
    EXPECT_TRUE(log.has("  succesfully acquired URL for ubiquity container"));
    EXPECT_NE(fileBytes("UserDefaults.plist").find("account-1"), std::string::npos) << "the token is kept";
    // Dropped before the next part, so the one timer awaited there can only belong to the new
    // object.
    cloud.reset();

    // Not downloaded yet: the answer waits for the first 0.1 s tick after the file arrives.
    _documents.write("scratch", "");
    writeSaveWithExperience(cloudPath("kv2.mrwsave"), 1);
    // The file is present but marked as not downloaded, so reaching the container is not enough
    // for an answer.
    _cloudDocuments->setDownloaded("kv2.mrwsave", false);
    cloud = makeCloud();
    answer.reset();
    cloud->authenticate([&](bool reached) { answer = reached; });
    // The look-up has to finish before the polling timer exists; a tick before that would have
    // nothing to fire.
    drainUntil([&] { return _queue.timerCount() == 1; });
    tick(0.1);
    tick(0.1);
    EXPECT_FALSE(answer.has_value());
    // Two ticks have passed and the download was still requested once: polling only checks the
    // status.
    EXPECT_EQ(_cloudDocuments->downloadRequests(), 1);
    _cloudDocuments->setDownloaded("kv2.mrwsave", true);
    // Half an interval must not fire the timer. The second half completes 0.1 s, and only then is
    // the status read again.
    tick(0.05);
    EXPECT_FALSE(answer.has_value()) << "only at the tick";
    tick(0.05);
    EXPECT_EQ(answer, std::optional<bool>(true));
    // The timer ends together with the wait, so the callback cannot come a second time from a
    // later tick.
    EXPECT_EQ(_queue.timerCount(), 0u);
    EXPECT_TRUE(log.has("  downloadingStatus: NSURLUbiquitousItemDownloadingStatusCurrent fileUrl: " +
                        cloudPath("kv2.mrwsave")));

    // Signing out while the game runs takes the token out of the user defaults.
    _cloudDocuments->setIdentityToken("");
    EXPECT_EQ(fileBytes("UserDefaults.plist").find("account-1"), std::string::npos);
    EXPECT_FALSE(cloud->isCloudEnabledOnDevice());
}

TEST_F(CloudSaveImplementationAppleTest, ADownloadThatCannotStartOrAFileThatGoesEndsTheWait)
{
    auto cloud = authenticatedCloud(); // no save in the container: the download cannot start
    LogRecorder log;
    int done = 0;
    cloud->syncCloud([&] { ++done; });
    // The callback has run before syncCloud returned, with no tick in between: a download that
    // fails to start is reported at once instead of being polled for.
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(log.hasPrefix("    error: The file \"kv2.mrwsave\""));

    writeSaveWithExperience(cloudPath("kv2.mrwsave"), 1);
    _cloudDocuments->setDownloaded("kv2.mrwsave", false);
    cloud->syncCloud([&] { ++done; });
    // The file is still there and not downloaded, so this tick changes nothing and the count stays
    // at 1.
    tick(0.1);
    EXPECT_EQ(done, 1);
    // Removing the file while it is being waited for must end the wait at the next tick, or the
    // caller would never hear back.
    fs::remove(cloudPath("kv2.mrwsave"));
    tick(0.1);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(_queue.timerCount(), 0u);
}

TEST_F(CloudSaveImplementationAppleTest, ConflictsAreVersionsNumberedDuplicatesOrAWorkingCopyThatDiffers)
{
    auto cloud = authenticatedCloud();
    // The same bytes are written to the file and to the working copy, since two separately built
    // saves need not be identical.
    const std::string save = saveWithExperience(5);
    _containerRoot.write("kv2.mrwsave", save);
    EXPECT_TRUE(cloud->hasFileConflicts("kv2.mrwsave")) << "no working copy";
    _containerRoot.write("kv2.mrwsave.nosync", save);
    EXPECT_FALSE(cloud->hasFileConflicts("kv2.mrwsave")) << "an equal working copy";
    // A save of equal form that differs only in its experience is already a conflict.
    _containerRoot.write("kv2.mrwsave.nosync", saveWithExperience(6));
    EXPECT_TRUE(cloud->hasFileConflicts("kv2.mrwsave"));
    // The equal working copy is put back, so a conflict reported below can only come from the name
    // being tried.
    _containerRoot.write("kv2.mrwsave.nosync", save);

    // Each name breaks one part of the form "name, space, digits, ending": no digit, a dot for the
    // space, something after the ending, no space, another character for the dot, something before
    // the name, and no digits after the space.
    for (const char* other : {"kv2 x.mrwsave", "kv2.2.mrwsave", "kv2 2.mrwsave.bak", "kv22.mrwsave", "kv2 2Xmrwsave",
                              ".kv2 2.mrwsave", "kv2 .mrwsave"})
    {
        _containerRoot.write(other, save);
        EXPECT_FALSE(cloud->hasFileConflicts("kv2.mrwsave")) << other;
        // Removed at once, so that each name is judged alone.
        fs::remove(cloudPath(other));
    }
    // Detection ignores case and accepts numbers of several digits. Resolving is stricter about
    // case, as the test of resolving shows at its end.
    for (const char* duplicate : {"kv2 2.mrwsave", "KV2 3.MRWSAVE", "kv2 12.mrwsave"})
    {
        _containerRoot.write(duplicate, save);
        EXPECT_TRUE(cloud->hasFileConflicts("kv2.mrwsave")) << duplicate;
        fs::remove(cloudPath(duplicate));
    }
    _cloudDocuments->addConflictVersion("kv2.mrwsave", save, 10);
    EXPECT_TRUE(cloud->hasFileConflicts("kv2.mrwsave"));

    // The names are escaped into the pattern, never taken as pattern text.
    EXPECT_TRUE(CloudSaveImplementationApple::isNumberedDuplicate("a+b (1) 7.x", "a+b (1).x", false));
    // Read as a pattern, "a+b 1" would accept "aab 1", because the plus would allow repeated
    // letters.
    EXPECT_FALSE(CloudSaveImplementationApple::isNumberedDuplicate("aab 1 7.y", "a+b 1.y", false));
    EXPECT_FALSE(CloudSaveImplementationApple::isNumberedDuplicate("a 1.yz", "a.y*", false));
    EXPECT_FALSE(CloudSaveImplementationApple::isNumberedDuplicate("KV2 3.MRWSAVE", "kv2.mrwsave", false));
    // The last argument makes the comparison ignore case; the same pair is refused one line
    // earlier without it.
    EXPECT_TRUE(CloudSaveImplementationApple::isNumberedDuplicate("KV2 3.MRWSAVE", "kv2.mrwsave", true));
}

TEST_F(CloudSaveImplementationAppleTest, ResolvingKeepsTheBestCopyAndClearsTheOthers)
{
    auto cloud = authenticatedCloud();
    const std::string path = cloudPath("kv2.mrwsave");
    struct Case
    {
        const char* what;
        std::function<void()> arrange;
        // The expected return value: whether the content of the main file was exchanged for
        // another copy.
        bool replaced;
        // The experience expected in the main file afterwards, whichever copy it came from.
        int experienceAfter;
    };
    const Case cases[] = {
        {"two versions, the file best",
         [&] {
             // Both versions are below the file's 5, so the file stays, yet the versions must
             // still be marked as resolved.
             _cloudDocuments->addConflictVersion("kv2.mrwsave", saveWithExperience(3), 20);
             _cloudDocuments->addConflictVersion("kv2.mrwsave", saveWithExperience(4), 10);
         },
         false, 5},
        {"the older of two versions best",
         [&] {
             // The better save is in the older version, so choosing by date would end with 3
             // instead of 9.
             _cloudDocuments->addConflictVersion("kv2.mrwsave", saveWithExperience(3), 20);
             _cloudDocuments->addConflictVersion("kv2.mrwsave", saveWithExperience(9), 10);
         },
         true, 9},
        {"a better duplicate", [&] { _containerRoot.write("kv2 2.mrwsave", saveWithExperience(8)); }, true, 8},
        {"a worse duplicate", [&] { _containerRoot.write("kv2 2.mrwsave", saveWithExperience(1)); }, false, 5},
        {"a damaged duplicate", [&] { _containerRoot.write("kv2 3.mrwsave", std::string(3000, 'z')); }, false, 5},
        {"a better working copy", [&] { _containerRoot.write("kv2.mrwsave.nosync", saveWithExperience(7)); }, true, 7},
        {"a worse working copy", [&] { _containerRoot.write("kv2.mrwsave.nosync", saveWithExperience(2)); }, false, 5},
        {"no working copy", [&] { fs::remove(cloudPath("kv2.mrwsave.nosync")); }, false, 5},
        {"a damaged file and a good working copy",
         [&] {
             // An unreadable file loses to any readable copy: the working copy wins with an
             // experience of only 1.
             _containerRoot.write("kv2.mrwsave", std::string(3000, 'z'));
             _containerRoot.write("kv2.mrwsave.nosync", saveWithExperience(1));
         },
         true, 1},
        {"all three, each better than the last",
         [&] {
             // The steps build on each other: the version lifts the file from 5 to 6, the
             // duplicate to 7 and the working copy to 8. A step that compared with the original 5
             // could still replace, but the order of the log and the final 8 show the whole chain.
             _cloudDocuments->addConflictVersion("kv2.mrwsave", saveWithExperience(6), 1);
             _containerRoot.write("kv2 4.mrwsave", saveWithExperience(7));
             _containerRoot.write("kv2.mrwsave.nosync", saveWithExperience(8));
         },
         true, 8},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Both files start equal at 5, so whatever conflict a case has comes from its arrange step
        // alone. It also undoes the result of the case before.
        _containerRoot.write("kv2.mrwsave", saveWithExperience(5));
        _containerRoot.write("kv2.mrwsave.nosync", saveWithExperience(5));
        c.arrange();
        // Created after the arranging and anew in each pass, so the lines checked below belong to
        // this resolve.
        LogRecorder log;
        EXPECT_EQ(cloud->resolveCloudSaveConflicts(), c.replaced);
        EXPECT_TRUE(log.has(std::string("CloudSaveImplementationApple::resolveCloudSaveConflicts FINISHED. wasFileReplaced=") +
                            (c.replaced ? "1" : "0")));
        // All three steps are entered in each case, including those that find nothing to settle.
        for (const char* step : {"resolveCloudFileConflict ", "resolveDuplicatedFileConflict ", "resolveBackupFileConflict "})
            EXPECT_TRUE(log.has(std::string("CloudSaveImplementationApple::") + step + path)) << step;
        std::int32_t version = 0;
        std::uint32_t checksum = 0;
        std::vector<char> buffer(CloudSaveManager::kArchiveCapacity);
        const std::int64_t length = _writer->readMRWFileToMemory(path, buffer.data(), CloudSaveManager::kArchiveCapacity, version, checksum);
        // The value is read from the container itself, which also proves that the surviving file
        // is a readable save.
        EXPECT_EQ(SaveHelper::readProgressCounters(buffer.data(), length).experienceTotal,
                  static_cast<std::uint64_t>(c.experienceAfter));
        // Losing copies are cleared as well as winning ones; otherwise the same conflict would be
        // reported again on the next check.
        EXPECT_FALSE(_cloudDocuments->hasUnresolvedConflicts("kv2.mrwsave"));
        EXPECT_FALSE(inCloud("kv2 2.mrwsave"));
        EXPECT_FALSE(inCloud("kv2 3.mrwsave"));
        EXPECT_FALSE(inCloud("kv2 4.mrwsave"));
    }

    // Only case-exact duplicates are settled; the others stay for the player to see.
    _containerRoot.write("KV2 3.MRWSAVE", saveWithExperience(50));
    // The copy holds 50 against at most 8 in the file, so had it been considered it would have won
    // and the result would be true.
    EXPECT_FALSE(cloud->resolveCloudSaveConflicts());
    EXPECT_TRUE(inCloud("KV2 3.MRWSAVE"));
}

TEST_F(CloudSaveImplementationAppleTest, AConflictThatCannotBeSettledEndsTheProcessWithStatus1)
{
    // In this style the child process runs the test again from its start up to the death
    // statement, instead of forking in the middle, which matters when other threads may be
    // running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto cloud = authenticatedCloud();
    _containerRoot.write("kv2.mrwsave", saveWithExperience(1));
    // The version is kept because the resolving happens in the child process only; this process
    // has to settle it by hand before the next part.
    const CloudDocuments::Version version = _cloudDocuments->addConflictVersion("kv2.mrwsave", saveWithExperience(9), 1);
    _cloudDocuments->setFull(true); // the better version cannot replace the file
    // The child's log goes to standard error, since that is the stream the expected text is
    // matched against.
    EXPECT_EXIT(
        {
            logToStandardError();
            cloud->resolveCloudSaveConflicts();
        },
        ::testing::ExitedWithCode(1), "CloudSaveImplementationApple::resolveCloudFileConflict replaceError: ");
    // The first cause of failure is taken away completely, so that the next resolve gets past the
    // version step and fails at the duplicate.
    _cloudDocuments->setFull(false);
    _cloudDocuments->markResolved(version);

    _containerRoot.write("kv2 2.mrwsave", saveWithExperience(9));
    // Coordination fails as a whole here, but with no unresolved version left it is the duplicate
    // step that runs into it.
    _cloudDocuments->setCoordinationFails(true);
    EXPECT_EXIT(
        {
            logToStandardError();
            cloud->resolveCloudSaveConflicts();
        },
        ::testing::ExitedWithCode(1), "resolveDuplicatedFileConflict coordinatorError: ");
    _cloudDocuments->setCoordinationFails(false);
    fs::remove(cloudPath("kv2 2.mrwsave"));

    // With versions and duplicates out of the way, the better working copy is the only thing to
    // settle, and the full disk stops it from being written over the file.
    _containerRoot.write("kv2.mrwsave.nosync", saveWithExperience(9));
    _cloudDocuments->setFull(true);
    EXPECT_EXIT(
        {
            logToStandardError();
            cloud->resolveCloudSaveConflicts();
        },
        ::testing::ExitedWithCode(1), "resolveBackupFileConflict writeSuccessful: 0");
}

TEST_F(CloudSaveImplementationAppleTest, CoordinatedAccessGrantsThePathOrFailsWithNothingWritten)
{
    auto cloud = authenticatedCloud();
    const std::string path = cloudPath("kv2.mrwsave");
    _containerRoot.write("kv2.mrwsave", "old");
    // The writer is handed the path of the working copy, not of the save. Only after it returns is
    // the result copied over the file.
    cloud->coordinatedWriteWorkingCopy(path, [&](const std::string& granted, bool usable) {
        EXPECT_TRUE(usable);
        EXPECT_EQ(granted, path + ".nosync");
        EXPECT_EQ(cloudBytes("kv2.mrwsave"), "old") << "the file changes only after the working copy";
        std::ofstream(granted, std::ios::binary) << "new";
    });
    EXPECT_EQ(cloudBytes("kv2.mrwsave"), "new");
    EXPECT_EQ(cloudBytes("kv2.mrwsave.nosync"), "new");

    // A writer that did not write leaves the file alone.
    _containerRoot.write("kv2.mrwsave", "from another device");
    // The working copy still holds "new" from the call before. Copying it without checking that
    // this writer changed it would overwrite what the other device saved.
    cloud->coordinatedWriteWorkingCopy(path, [](const std::string&, bool) {});
    EXPECT_EQ(cloudBytes("kv2.mrwsave"), "from another device");

    // A full disk on the copy keeps the file; the working copy holds the newer state.
    _cloudDocuments->setFull(true);
    LogRecorder log;
    // The simulated full disk affects the service's copy and not this direct write, so the working
    // copy is updated and the step after it fails.
    cloud->coordinatedWriteWorkingCopy(path, [](const std::string& granted, bool) {
        std::ofstream(granted, std::ios::binary) << "newest";
    });
    EXPECT_TRUE(log.has("   workingcopy copy error"));
    EXPECT_EQ(cloudBytes("kv2.mrwsave"), "from another device");
    EXPECT_EQ(cloudBytes("kv2.mrwsave.nosync"), "newest");
    _cloudDocuments->setFull(false);

    _cloudDocuments->setCoordinationFails(true);
    for (int kind = 0; kind < 3; ++kind)
    {
        // Collects the calls, so that a missing call and a repeated one both show up in the
        // comparison.
        std::vector<std::pair<std::string, bool>> calls;
        const ICloudSave::FileAccess access = [&](const std::string& granted, bool usable) {
            calls.emplace_back(granted, usable);
        };
        if (kind == 0)
            cloud->coordinatedRead(path, access);
        else if (kind == 1)
            cloud->coordinatedWrite(path, access);
        else
            cloud->coordinatedWriteWorkingCopy(path, access);
        // When coordination fails, the access function is still called exactly once, with an empty
        // path and false. Callers must check the flag before they use the path.
        EXPECT_EQ(calls, (std::vector<std::pair<std::string, bool>>{{"", false}})) << kind;
    }
    EXPECT_TRUE(log.hasPrefix("    coordinatorError: "));
    EXPECT_EQ(cloudBytes("kv2.mrwsave"), "from another device");
}

TEST_F(CloudSaveImplementationAppleTest, MovesIntoTheCloudReplaceOnlyWhenForcedAndDeletionEmptiesTheContainer)
{
    auto cloud = authenticatedCloud();
    const std::string local = _documents.write("kv2.mrwsave", "local");
    _containerRoot.write("kv2.mrwsave", "cloud");
    // The local path names both ends: the target is the file of the same name in the container.
    cloud->moveFileToCloud(local, false);
    EXPECT_EQ(cloudBytes("kv2.mrwsave"), "cloud");
    EXPECT_EQ(fileBytes("kv2.mrwsave"), "local") << "nothing moved, nothing lost";
    cloud->moveFileToCloud(local, true);
    EXPECT_EQ(cloudBytes("kv2.mrwsave"), "local");
    EXPECT_FALSE(exists("kv2.mrwsave"));

    _documents.write("kv2.mrwsave", "back");
    // Takes the local path too, here as the destination. Unforced, an existing local file blocks
    // the move just as a cloud file did above.
    cloud->moveFileFromCloud(local, false);
    EXPECT_EQ(fileBytes("kv2.mrwsave"), "back");
    // The "local" found afterwards is the content moved up earlier, which now replaces "back" and
    // leaves the container.
    cloud->moveFileFromCloud(local, true);
    EXPECT_EQ(fileBytes("kv2.mrwsave"), "local");
    EXPECT_FALSE(inCloud("kv2.mrwsave"));

    _containerRoot.write("kv2.mrwsave", "x");
    _containerRoot.write("kv2.mrwsave.nosync", "x");
    _containerRoot.write(".account", "account-1");
    // Nested folders check that the deletion also removes directories that are not empty.
    fs::create_directories(cloudPath("folder/inner"));
    LogRecorder log;
    cloud->deleteCloud();
    // The listing is empty although ".account" is still on disk, so it leaves that file out.
    EXPECT_EQ(_cloudDocuments->listContainer(nullptr), std::vector<std::string>{});
    EXPECT_TRUE(inCloud(".account")) << "the service's own files stay";
    EXPECT_TRUE(log.has("  deleteResult: 1, path: " + cloudPath("kv2.mrwsave")));
    EXPECT_EQ(fileBytes("kv2.mrwsave"), "local");
}

TEST_F(CloudSaveImplementationAppleTest, WithoutAContainerTheCallsSayItAndDoNothing)
{
    _cloudDocuments->setReachable(false);
    auto cloud = makeCloud();
    EXPECT_EQ(authenticate(*cloud), std::optional<bool>(false));
    // The file really exists on disk, so the negative answers below come from the missing
    // container and not from a missing file.
    _containerRoot.write("kv2.mrwsave", "kept");
    LogRecorder log;
    bool done = false;
    cloud->syncCloud([&] { done = true; });
    cloud->deleteCloud();
    cloud->printDebugInfo();
    EXPECT_EQ(cloud->getDebugInfoString(), "ERROR");
    // Without a container syncCloud does not call back at all, so a caller cannot rely on the
    // callback to continue.
    EXPECT_FALSE(done);
    // One line for each of the four calls: syncCloud, deleteCloud, printDebugInfo and
    // getDebugInfoString.
    EXPECT_EQ(std::count(LogRecorder::lines().begin(), LogRecorder::lines().end(), "  iCloud container not available."), 4);
    EXPECT_EQ(cloudBytes("kv2.mrwsave"), "kept");
    EXPECT_FALSE(cloud->doesFileExist("kv2.mrwsave"));
    EXPECT_FALSE(cloud->hasFileConflicts("kv2.mrwsave"));
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Unlike the other calls, this one requires a container and stops the process without it, so
    // callers must have a successful sign-in behind them.
    EXPECT_DEATH(cloud->getCloudDirectory(), "sContainerDocumentsUrl");

    _cloudDocuments->setReachable(true);
    // The same object can sign in after an earlier failure. ASSERT is used because the debug
    // information below is of no use without a container.
    ASSERT_EQ(authenticate(*cloud), std::optional<bool>(true));
    const std::string info = cloud->getDebugInfoString();
    EXPECT_NE(info.find("NSURLUbiquitousItemIsDownloadedKey = 1;"), std::string::npos) << info;
    cloud->printDebugInfo();
    EXPECT_TRUE(log.hasPrefix("  resourceDict = {"));
}
