/*
 * Checks how file paths are mapped to buffer ids and how those ids are reused, with the engine
 * doing the real loading. Ids are handed out from the lowest free number, so the tests can predict
 * each one from the order of loads, failures and releases. The prefetch tests add a background
 * loader, and compare buffer sizes to tell which file ended up under an id.
 */
#include "audio/SEBufferManager.h"

#include "AudioFixtures.h"
#include "audio/SESoundEngine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace engine;

namespace {

class SEBufferManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        _engine = new SESoundEngine();
        _good = audiotest::writeWav(_dir, "good.wav", 1, 16, 22050, 100);
        _other = audiotest::writeWav(_dir, "other.wav", 1, 16, 22050, 100);
        _bad = _dir.write("bad.wav", "not audio");
    }
    void TearDown() override { _engine->release(); }

    audiotest::LoopbackScope _loopback;
    testsupport::TempDir _dir;
    SESoundEngine* _engine = nullptr;
    std::string _good, _other, _bad;
};

TEST_F(SEBufferManagerTest, KnownPathAnswersItsIdWithoutLoadingAgain)
{
    SEBufferManager manager(_engine);
    EXPECT_EQ(manager.bufferForFile(_good, false), -1);
    EXPECT_EQ(manager.bufferForFile(_good, true), 0); // the lookup above took no id
    EXPECT_EQ(manager.bufferForFile(_good, false), 0);
    EXPECT_EQ(manager.bufferForFile(_other, true), 1);
    EXPECT_TRUE(_engine->validateBufferId(1));
}

TEST_F(SEBufferManagerTest, FailedAndReleasedIdsGoToTheNextNewFile)
{
    SEBufferManager manager(_engine);
    // The failed load gives its id back, so the good file that follows gets 0.
    EXPECT_EQ(manager.bufferForFile(_bad, true), -1);
    EXPECT_EQ(manager.bufferForFile(_good, true), 0);

    manager.releaseBufferForFile(_good);
    EXPECT_FALSE(_engine->validateBufferId(0));
    EXPECT_EQ(manager.bufferForFile(_good, false), -1);
    EXPECT_EQ(manager.bufferForFile(_other, true), 0);
    // A released file is forgotten entirely: its old id 0 has gone to the other file, and it gets
    // 1 like any new one.
    EXPECT_EQ(manager.bufferForFile(_good, true), 1);
    manager.releaseBufferForFile(_dir.file("never-loaded.wav"));
}

// Waits for the engine's background decoding, as a frame loop would, for at most ten seconds.
void waitForPrefetch(const SESoundEngine& engine)
{
    for (int i = 0; i < 10000 && engine.prefetching(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // A fatal failure ends only this helper; the calling test goes on with its own checks.
    ASSERT_FALSE(engine.prefetching());
}

TEST_F(SEBufferManagerTest, PrefetchedFilesLoadInTheBackgroundUnderIdsGivenAtOnce)
{
    SEBufferManager manager(_engine);
    ASSERT_EQ(manager.bufferForFile(_other, true), 0);
    const std::string longer = audiotest::writeWav(_dir, "longer.wav", 1, 16, 22050, 300);
    // Ids follow the list order and pass over the file already loaded as 0, which gives 1 to the
    // good file, 2 to the longer one and 3 to the bad one.
    manager.prefetchFiles({_good, _other, longer, _bad});
    // Known at once, the loaded one keeping its id; the bad file's id waits for its failed play.
    EXPECT_EQ(manager.bufferForFile(_good, false), 1);
    EXPECT_EQ(manager.bufferForFile(_other, false), 0);
    waitForPrefetch(*_engine);
    // A mono 16-bit frame is two bytes, so the two 100-frame files take 200 each and the 300-frame
    // one 600. The bad file adds nothing.
    EXPECT_EQ(_engine->loadedBytes(), 200 + 200 + 600);
    EXPECT_EQ(manager.bufferForFile(longer, true), 2);
    EXPECT_EQ(_engine->bufferSizeInBytes(2), 600);
    // Asking for the bad file reports the failure and frees id 3. The late file takes it, fails
    // and frees it again, which is why the last file of this test gets 3.
    EXPECT_EQ(manager.bufferForFile(_bad, true), -1);
    EXPECT_EQ(manager.bufferForFile(_dir.write("late.wav", "x"), true), -1);
    EXPECT_EQ(manager.bufferForFile(_good, true), 1);
    EXPECT_EQ(manager.bufferForFile(_other, true), 0);
    EXPECT_EQ(manager.bufferForFile(audiotest::writeWav(_dir, "next.wav", 1, 16, 22050, 50), true), 3);
}

TEST_F(SEBufferManagerTest, AFileAskedForOrReleasedBeforeItsTurnIsNeverTouchedByThePrefetch)
{
    SEBufferManager manager(_engine);
    std::vector<std::string> files;
    // Each file is one frame longer than the one before, so a size identifies its file: number 37
    // has 137 frames, or 274 bytes.
    for (int i = 0; i < 40; ++i)
        files.push_back(audiotest::writeWav(_dir, "queued-" + std::to_string(i) + ".wav", 1, 16, 22050, 100 + i));
    manager.prefetchFiles(files);
    // The last is loaded here and now, whatever the loader has reached.
    EXPECT_EQ(manager.bufferForFile(files[39], true), 39);
    EXPECT_EQ(_engine->bufferSizeInBytes(39), 2 * 139);
    // Released, its id goes to a new file that the loader must not overwrite with the old one.
    manager.releaseBufferForFile(files[38]);
    const std::string longer = audiotest::writeWav(_dir, "longer.wav", 1, 16, 22050, 500);
    EXPECT_EQ(manager.bufferForFile(longer, true), 38);
    waitForPrefetch(*_engine);
    // The new file's 500 frames make 1000 bytes; the released one's 138 frames would show up here
    // as 276.
    EXPECT_EQ(_engine->bufferSizeInBytes(38), 1000);
    EXPECT_EQ(_engine->bufferSizeInBytes(37), 2 * 137);
    // The first file keeps id 0 and its own 100 frames, so the release and the early load did not
    // shift the rest of the queue.
    EXPECT_EQ(manager.bufferForFile(files[0], true), 0);
    EXPECT_EQ(_engine->bufferSizeInBytes(0), 200);
}

} // namespace
