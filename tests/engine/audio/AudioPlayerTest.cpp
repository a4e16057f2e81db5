#include "audio/AudioPlayer.h"

#include "AudioFixtures.h"
#include "audio/SESoundEngine.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class Counter : public AudioPlayerDelegate
{
public:
    void audioPlayerDidFinishPlaying(AudioPlayer*, bool successfully) override { finished += successfully ? 1 : 100; }
    int finished = 0;
};

class AudioPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AudioPlayer::setStreamingThreadEnabled(false);
        AudioPlayer::setCallbackDispatcher([this](std::function<void()> call) { _queued.push_back(std::move(call)); });
        _engine = new SESoundEngine();
        _player = AudioPlayer::createWithContentsOfFile(audiotest::writeWav(_dir, "blip.wav", 1, 16, 44100, 4410),
                                                        nullptr);
        ASSERT_TRUE(_player);
        _player->setDelegate(&_counter);
    }
    void TearDown() override
    {
        _player.reset();
        _engine->release();
        AudioPlayer::setCallbackDispatcher(nullptr);
        AudioPlayer::setStreamingThreadEnabled(true);
    }

    void playThrough()
    {
        ASSERT_TRUE(_player->play());
        for (int i = 0; i < 10; ++i)
        {
            audiotest::render(1024);
            _player->pump();
        }
        ASSERT_FALSE(_player->isPlaying());
    }
    void runQueued()
    {
        for (auto& call : _queued)
            call();
        _queued.clear();
    }

    audiotest::LoopbackScope _loopback;
    testsupport::TempDir _dir;
    SESoundEngine* _engine = nullptr;
    std::unique_ptr<AudioPlayer> _player;
    Counter _counter;
    std::vector<std::function<void()>> _queued;
};

TEST_F(AudioPlayerTest, EndOfPlaybackGoesThroughTheDispatcher)
{
    playThrough();
    EXPECT_EQ(_counter.finished, 0);
    ASSERT_EQ(_queued.size(), 1u);
    runQueued();
    EXPECT_EQ(_counter.finished, 1);
    EXPECT_EQ(_player->currentTime(), 0.0);
}

TEST_F(AudioPlayerTest, QueuedEndOfAPlayerThatIsGoneIsDropped)
{
    playThrough();
    _player.reset();
    runQueued();
    EXPECT_EQ(_counter.finished, 0);
}

TEST(AudioPlayerCreation, UndecodableFileGivesNoPlayerAndSaysWhy)
{
    testsupport::TempDir dir;
    std::string error;
    EXPECT_FALSE(AudioPlayer::createWithContentsOfFile(dir.write("x.aac", "junk"), &error));
    EXPECT_NE(error.find("x.aac"), std::string::npos);
}

} // namespace
