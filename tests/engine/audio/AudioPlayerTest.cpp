/*
 * Drives a music player by hand against the loopback device. The streaming thread is off, so a
 * test renders frames and calls pump() itself, and the player's callbacks land in a queue that
 * runs when the test says so. That makes the moment between the end of playback and its report
 * something a test can stop in.
 */
#include "audio/AudioPlayer.h"

#include "AudioFixtures.h"
#include "audio/SESoundEngine.h"

#include <gtest/gtest.h>

#include <malloc.h>

using namespace engine;

namespace {

class Counter : public AudioPlayerDelegate
{
public:
    // A failed end adds 100, so a count of 1 can only mean one successful end.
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
    // The player goes before the engine whose context it shares. The dispatcher captures this
    // fixture, so it is taken away before the fixture dies.
    void TearDown() override
    {
        _player.reset();
        _engine->release();
        AudioPlayer::setCallbackDispatcher(nullptr);
        AudioPlayer::setStreamingThreadEnabled(true);
    }

    // Ten blocks of 1024 frames are 10240, over twice the clip's 4410, which leaves pumps to spare
    // for noticing the end.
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

    // Constructed before SetUp() runs, so the engine made there opens the loopback device.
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
    // The queued call now outlives its player and has to find that out before reporting to the
    // delegate.
    _player.reset();
    runQueued();
    EXPECT_EQ(_counter.finished, 0);
}

// A context holds megabytes of mixing state: the players share the effect engine's, and each
// is still heard at its own volume, whatever the effects' volume, and goes without silencing
// the other.
TEST_F(AudioPlayerTest, PlayersShareTheEffectsContextAndKeepTheirOwnVolumes)
{
    const auto heap = [] {
        const struct mallinfo2 info = ::mallinfo2();
        // glibc counts large mmapped blocks apart from the others, so both figures are needed to
        // see a big allocation.
        return info.uordblks + info.hblkhd;
    };
    const std::size_t before = heap();
    std::unique_ptr<AudioPlayer> second =
        AudioPlayer::createWithContentsOfFile(audiotest::writeWav(_dir, "long.wav", 2, 16, 44100, 44100), nullptr);
    ASSERT_TRUE(second);
    EXPECT_LT(heap() - before, std::size_t(1) << 20);

    _player->setVolume(0.0f);
    ASSERT_TRUE(_player->play());
    ASSERT_TRUE(second->play());
    // Neither effect setting may reach the players. The first player is at volume zero, so what is
    // heard comes from the second alone.
    _engine->setMasterGain(0.0f);
    _engine->setMute(true);
    EXPECT_GT(audiotest::heardPeak(), audiotest::kSilence);
    second->setVolume(0.0f);
    EXPECT_LE(audiotest::heardPeak(), audiotest::kSilence);

    // Destroying one player must leave the shared context working for the other, which is stopped,
    // turned up and started afresh to show it.
    second.reset();
    _player->stop();
    _player->setVolume(1.0f);
    ASSERT_TRUE(_player->play());
    EXPECT_GT(audiotest::heardPeak(), audiotest::kSilence);
}

TEST(AudioPlayerCreation, UndecodableFileGivesNoPlayerAndSaysWhy)
{
    testsupport::TempDir dir;
    std::string error;
    EXPECT_FALSE(AudioPlayer::createWithContentsOfFile(dir.write("x.aac", "junk"), &error));
    EXPECT_NE(error.find("x.aac"), std::string::npos);
}

} // namespace
