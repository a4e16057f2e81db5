/*
 * Plays music files through an SELongAudioSource channel on a loopback device and checks position,
 * reported events and audible output. Most cases switch the streaming thread off and call
 * advance(), which renders a block and then pumps the player, so timing is repeatable. A second
 * fixture adds a director, where load() returns before the file is open and frame() brings it in.
 * The last two tests stand apart: one runs the actual streaming thread, the other releases the
 * engine before the channel.
 */
#include "audio/SELongAudioSource.h"

#include "AudioFixtures.h"
#include "audio/SELongAudioSourceDelegate.h"
#include "audio/SESoundEngine.h"
#include "base/Scheduler.h"
#include "director/Director.h"
#include "platform/Clock.h"
#include "support/DirectorView.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

using namespace engine;

namespace {

// Counts the two delegate calls, so a test can tell a report that came twice from one that came
// once.
class FinishCounter : public SELongAudioSourceDelegate
{
public:
    void seAudioSourceDidFinishPlaying(SELongAudioSource*) override { ++finished; }
    void seAudioSourceFileDidChange(SELongAudioSource*) override { ++changed; }
    int finished = 0;
    int changed = 0;
};

// Channels on the loopback device, streamed by hand so that time passes only in advance().
class SELongAudioSourceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // This switch is global, so it is set before any player exists and TearDown puts it back
        // for later tests. With the thread off, nothing refills a player unless pump() is called.
        AudioPlayer::setStreamingThreadEnabled(false);
        _engine = new SESoundEngine();
        ASSERT_TRUE(_engine->functioning());
        _channel = new SELongAudioSource();
        _channel->setDelegate(&_counter);
    }
    void TearDown() override
    {
        _channel->release();
        _engine->release();
        AudioPlayer::setStreamingThreadEnabled(true);
    }

    // Mixes `seconds` of output, topping up the stream as the thread would.
    void advance(double seconds)
    {
        // Blocks of 1024 frames let the queue be refilled between them; one long render could run
        // it dry. For 0.2 seconds that is 8820 frames: eight full blocks and one of 628.
        for (int frames = int(seconds * 44100); frames > 0; frames -= 1024)
        {
            audiotest::render(std::min(frames, 1024));
            // The player is null after a file that could not be opened.
            if (_channel->audioSourcePlayer() != nullptr)
                _channel->audioSourcePlayer()->pump();
        }
    }
    // Needs an opened file, since the player is used without a check.
    double now() const { return _channel->audioSourcePlayer()->currentTime(); }

    audiotest::LoopbackScope _loopback;
    SESoundEngine* _engine = nullptr;
    SELongAudioSource* _channel = nullptr;
    FinishCounter _counter;
    testsupport::TempDir _dir;
};

TEST_F(SELongAudioSourceTest, PlaysThroughOnceAndReportsTheEndOnce)
{
    // Without a director the file is open when load() returns, so the change is already counted on
    // the next line.
    _channel->load(audiotest::aacTone());
    EXPECT_EQ(_counter.changed, 1);
    _channel->play();
    advance(0.2);
    EXPECT_TRUE(_channel->isPlaying());
    EXPECT_GT(audiotest::heardPeak(), 1500);

    // 1.4 seconds in total passes the end of the track, which is about 1.045 seconds long. The
    // further 0.5 seconds would show a second report.
    advance(1.2);
    EXPECT_FALSE(_channel->isPlaying());
    EXPECT_EQ(_counter.finished, 1);
    advance(0.5);
    EXPECT_EQ(_counter.finished, 1);
    EXPECT_LE(audiotest::heardPeak(), audiotest::kSilence);
}

TEST_F(SELongAudioSourceTest, LoopingTrackStartsAgainWithoutEnding)
{
    _channel->load(audiotest::aacTone());
    _channel->setNumberOfLoops(-1);
    _channel->play();
    advance(2.5);
    EXPECT_TRUE(_channel->isPlaying());
    EXPECT_EQ(_counter.finished, 0);
    // After 2.5 seconds two passes of 1.045 are done and the third stands at 0.41.
    EXPECT_NEAR(now(), 2.5 - 2 * 1.045, 0.05);
}

TEST_F(SELongAudioSourceTest, CountedLoopsEndAfterTheLastPass)
{
    _channel->load(audiotest::aacTone());
    // The count is of repeats, so 1 means two passes, about 2.09 seconds. At 1.9 the second pass
    // is still running and at 2.3 it is over.
    _channel->setNumberOfLoops(1);
    _channel->play();
    advance(1.9);
    EXPECT_TRUE(_channel->isPlaying());
    advance(0.4);
    EXPECT_FALSE(_channel->isPlaying());
    EXPECT_EQ(_counter.finished, 1);
}

TEST_F(SELongAudioSourceTest, PauseKeepsThePositionAndResumeGoesOn)
{
    _channel->load(audiotest::aacTone());
    _channel->play();
    advance(0.5);
    _channel->pause();
    const double pausedAt = now();
    EXPECT_NEAR(pausedAt, 0.5, 0.03);
    advance(0.3);
    // The position is compared without the 0.03 tolerance used elsewhere: rendering and pumping
    // while paused must not move it at all.
    EXPECT_DOUBLE_EQ(now(), pausedAt);
    EXPECT_LE(audiotest::heardPeak(), audiotest::kSilence);

    _channel->resume();
    advance(0.2);
    EXPECT_NEAR(now(), pausedAt + 0.2, 0.03);
}

TEST_F(SELongAudioSourceTest, ResumeAfterStopDoesNothing)
{
    _channel->load(audiotest::aacTone());
    _channel->play();
    advance(0.3);
    _channel->stop();
    _channel->resume();
    advance(0.1);
    EXPECT_FALSE(_channel->isPlaying());
    EXPECT_NEAR(now(), 0.3, 0.03); // the player keeps its position
}

TEST_F(SELongAudioSourceTest, LoadingTheLoadedPathRestartsItEvenWhenPaused)
{
    _channel->load(audiotest::aacTone());
    _channel->play();
    advance(0.6);
    _channel->pause();
    // Asking for the path already loaded keeps the player, so no file change is reported. It goes
    // back to the start and plays, although the channel was paused.
    _channel->load(audiotest::aacTone());
    EXPECT_EQ(_counter.changed, 1);
    EXPECT_TRUE(_channel->isPlaying());
    EXPECT_LT(now(), 0.01);
}

TEST_F(SELongAudioSourceTest, MuteKeepsTheVolumeForLaterAndSilencesNewFiles)
{
    testsupport::TempDir dir;
    const std::string other = audiotest::writeWav(dir, "other.wav", 2, 16, 44100, 44100);
    _channel->load(audiotest::aacTone());
    // Mute works by setting the player's volume to 0, while the channel remembers the volume asked
    // for. The 0.5 set below therefore shows only after unmuting, and it carries over to the
    // second file.
    _channel->setMute(true);
    EXPECT_EQ(_channel->audioSourcePlayer()->volume(), 0.0f);
    _channel->setVolume(0.5f);
    EXPECT_EQ(_channel->audioSourcePlayer()->volume(), 0.0f);

    _channel->load(other);
    _channel->play();
    advance(0.1);
    EXPECT_LE(audiotest::heardPeak(), audiotest::kSilence);
    _channel->setMute(false);
    EXPECT_EQ(_channel->audioSourcePlayer()->volume(), 0.5f);
    EXPECT_GT(audiotest::heardPeak(), 1500);
}

TEST_F(SELongAudioSourceTest, EffectsVolumeDoesNotReachTheMusic)
{
    _channel->load(audiotest::aacTone());
    _channel->play();
    // Gain and mute of the engine act on effects only; the music channel has its own volume and
    // mute.
    _engine->setMasterGain(0.0f);
    _engine->setMute(true);
    advance(0.1);
    EXPECT_GT(audiotest::heardPeak(), 1500);
}

TEST_F(SELongAudioSourceTest, DisabledChannelStaysSilent)
{
    _channel->load(audiotest::aacTone());
    _channel->play();
    advance(0.3);
    _channel->setEnabled(false);
    advance(0.1);
    EXPECT_FALSE(_channel->isPlaying());
    // While disabled, neither play() nor rewind() may start the player, though both can start it
    // on an enabled channel.
    _channel->play();
    _channel->rewind();
    advance(0.1);
    EXPECT_FALSE(_channel->isPlaying());
    EXPECT_LE(audiotest::heardPeak(), audiotest::kSilence);

    _channel->setEnabled(true);
    _channel->play();
    advance(0.1);
    EXPECT_TRUE(_channel->isPlaying());
}

TEST_F(SELongAudioSourceTest, FileThatCannotBeOpenedLeavesASilentChannel)
{
    testsupport::TempDir dir;
    _channel->load(dir.write("broken.aac", "nothing to hear"));
    EXPECT_EQ(_channel->audioSourcePlayer(), nullptr);
    // The state still becomes loaded after a failed open, so it does not prove that a player
    // exists; check audioSourcePlayer() for that.
    EXPECT_EQ(_channel->state(), SELongAudioSource::kStateLoaded);
    _channel->play();
    _channel->rewind();
    EXPECT_FALSE(_channel->isPlaying());
    EXPECT_EQ(_counter.changed, 0);
}

// With a director the file opens on a thread of its own and comes in at the next frame, which
// waits for it under the virtual clock.
class SELongAudioSourceInBackgroundTest : public SELongAudioSourceTest
{
protected:
    void SetUp() override
    {
        SELongAudioSourceTest::SetUp();
        _view = support::openDirectorView(16, 16);
        ASSERT_NE(_view, nullptr);
        // The source reports time zero on each call, so the clock stands still and the tests do
        // not depend on how long the file takes to open.
        Clock::setSource([](ClockTime* out) {
            *out = ClockTime{};
            return true;
        });
    }
    void TearDown() override
    {
        Clock::setSource({});
        // The channel goes before the director whose scheduler polls for it.
        _channel->release();
        // The base TearDown releases _channel once more, so it is given a fresh channel in place
        // of the one released above.
        _channel = new SELongAudioSource();
        support::closeDirectorView(_view);
        SELongAudioSourceTest::TearDown();
    }
    // One scheduler step, in which a file that was opening is handed to the channel.
    void frame() { Director::getInstance()->getScheduler()->update(1.0f / 60.0f); }

    ENEAGLView* _view = nullptr;
};

TEST_F(SELongAudioSourceInBackgroundTest, WhatTheChannelIsToldWhileLoadingHoldsOnceItComesIn)
{
    _channel->load(audiotest::aacTone());
    _channel->setNumberOfLoops(-1);
    _channel->play();
    // The channel answers from what it was asked to do, since there is no player yet. Once the
    // file arrives, the wish to play and the loop count are passed on to the new player.
    EXPECT_TRUE(_channel->isPlaying());
    EXPECT_EQ(_counter.changed, 0);

    frame();
    EXPECT_EQ(_counter.changed, 1);
    AudioPlayer* player = _channel->audioSourcePlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(player->numberOfLoops(), -1);
    advance(0.2);
    EXPECT_GT(audiotest::heardPeak(), 1500);
}

TEST_F(SELongAudioSourceInBackgroundTest, StoppedOrMutedWhileLoadingItComesInSilent)
{
    for (const bool mute : {false, true})
    {
        SCOPED_TRACE(mute ? "muted" : "stopped");
        // Each pass needs a different file: the path already loaded would only be restarted,
        // without opening anything.
        _channel->load(mute ? audiotest::aacTone() : audiotest::writeWav(_dir, "tone.wav", 2, 16, 44100, 44100));
        _channel->play();
        if (mute)
            _channel->setMute(true);
        else
            _channel->stop();
        // A muted channel counts as playing and a stopped one does not, so the expected value is
        // the mute flag itself. Both are silent.
        EXPECT_EQ(_channel->isPlaying(), mute);
        frame();
        ASSERT_NE(_channel->audioSourcePlayer(), nullptr);
        EXPECT_EQ(_channel->audioSourcePlayer()->isPlaying(), mute);
        advance(0.2);
        EXPECT_LE(audiotest::heardPeak(), audiotest::kSilence);
    }
}

TEST_F(SELongAudioSourceInBackgroundTest, ASecondFileAskedForBeforeTheFirstArrivesIsTheOneThatPlays)
{
    const std::string first = audiotest::writeWav(_dir, "first.wav", 2, 16, 44100, 44100);
    _channel->load(first);
    _channel->play();
    _channel->load(audiotest::aacTone());
    _channel->play();
    frame();
    EXPECT_EQ(_channel->audioSourceFilePath(), audiotest::aacTone());
    ASSERT_NE(_channel->audioSourcePlayer(), nullptr);
    EXPECT_TRUE(_channel->isPlaying());
    // The first file lasts 1.0 second and the second about 1.045, so a tolerance of 0.03 is enough
    // to tell which one came in.
    EXPECT_NEAR(_channel->audioSourcePlayer()->duration(), 1.045, 0.03);
}

TEST_F(SELongAudioSourceInBackgroundTest, FileThatCannotBeOpenedLeavesASilentChannelAtTheNextFrame)
{
    _channel->load(_dir.write("broken.aac", "nothing to hear"));
    _channel->play();
    frame();
    // Before the frame the channel could still report that it was playing; the failed open has to
    // withdraw that.
    EXPECT_FALSE(_channel->isPlaying());
    EXPECT_EQ(_channel->audioSourcePlayer(), nullptr);
    EXPECT_EQ(_counter.changed, 0);
}

// The delegate loads the next file from inside the end-of-playback call, which destroys the
// reporting player on its own streaming thread. A loopback device must not render while a
// context on it is made or destroyed, so the swap and the test's rendering share a lock.
class NextTrackLoader : public SELongAudioSourceDelegate
{
public:
    explicit NextTrackLoader(std::string next) : _next(std::move(next)) {}
    void seAudioSourceDidFinishPlaying(SELongAudioSource* source) override
    {
        // Only the first end starts another file. The second end is just counted, which lets the
        // test loop finish.
        if (finished++ == 0)
        {
            std::lock_guard<std::mutex> lock(deviceLock);
            source->load(_next);
            source->play();
        }
    }
    // Atomic because the streaming thread raises it while the test thread reads it in its loop.
    std::atomic<int> finished{0};
    std::mutex deviceLock;

private:
    std::string _next;
};

TEST(SELongAudioSourceStreaming, StreamingThreadPlaysToTheEndAndSurvivesTheDelegateReplacingThePlayer)
{
    audiotest::LoopbackScope loopback;
    testsupport::TempDir dir;
    auto* engine = new SESoundEngine();
    auto* channel = new SELongAudioSource();
    // 4410 frames are 0.1 seconds, so the second end comes soon after the first.
    NextTrackLoader loader(audiotest::writeWav(dir, "short.wav", 2, 16, 44100, 4410));
    channel->setDelegate(&loader);
    channel->load(audiotest::aacTone());
    channel->play();

    // The limit turns a lost end report into a failed expectation instead of a test that hangs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (loader.finished < 2 && std::chrono::steady_clock::now() < deadline)
    {
        {
            std::lock_guard<std::mutex> lock(loader.deviceLock);
            audiotest::render(1024); // the thread tops the queue up meanwhile
        }
        // The sleep lies outside the lock, so a delegate call that is waiting for the device gets
        // its turn.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(loader.finished, 2);
    // The channel goes before the loader, a local object to which it holds a delegate pointer.
    channel->release();
    engine->release();
}

TEST(SELongAudioSourceLifetime, ChannelThatOutlivesItsEngineGoesQuiet)
{
    AudioPlayer::setStreamingThreadEnabled(false);
    auto* channel = new SELongAudioSource();
    {
        audiotest::LoopbackScope loopback;
        auto* engine = new SESoundEngine();
        channel->load(audiotest::aacTone());
        channel->play();
        audiotest::render(2048);
        channel->audioSourcePlayer()->pump();
        engine->release(); // closes the device under the channel's player
    }
    // From here on the device is gone. play() has to answer false, and the other calls have no
    // expectation of their own: getting through them is the check.
    channel->audioSourcePlayer()->pump();
    EXPECT_FALSE(channel->audioSourcePlayer()->play());
    channel->stop();
    channel->rewind();
    channel->audioSourcePlayer()->currentTime();
    channel->release();
    AudioPlayer::setStreamingThreadEnabled(true);
}

} // namespace
