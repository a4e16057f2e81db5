#include "audio/SEBufferManager.h"

#include "AudioFixtures.h"
#include "audio/SESoundEngine.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(manager.bufferForFile(_bad, true), -1);
    EXPECT_EQ(manager.bufferForFile(_good, true), 0);

    manager.releaseBufferForFile(_good);
    EXPECT_FALSE(_engine->validateBufferId(0));
    EXPECT_EQ(manager.bufferForFile(_good, false), -1);
    EXPECT_EQ(manager.bufferForFile(_other, true), 0);
    EXPECT_EQ(manager.bufferForFile(_good, true), 1);
    manager.releaseBufferForFile(_dir.file("never-loaded.wav"));
}

} // namespace
