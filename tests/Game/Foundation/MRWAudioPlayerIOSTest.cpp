/*
 * Plays short tones through the game's audio manager on a loopback device and checks its two music
 * channels: swapping tracks, starting paused, interruptions and files that cannot be opened. A
 * track always loads into the channel that is not current, and SetCurrentMusicToOpposite then
 * makes that channel the current one. The manager, audio session and notification centre are
 * shared by the whole process, so each test resets or purges what it touched. Time passes only
 * through advance(), which renders sound and feeds the players by hand.
 */
#include "Foundation/platform/MRWAudioPlayerIOS.h"

#include "Foundation/platform/AudioSessionNotifier.h"
#include "Foundation/platform/MRWSimpleAudioEngine.h"
#include "SoundFixtures.h"

#include "audio/AudioPlayer.h"
#include "audio/AudioSession.h"
#include "audio/SELongAudioSource.h"
#include "platform/NotificationCenter.h"
#include "audio/SESoundEngine.h"

#include <gtest/gtest.h>

#include <AL/alc.h>

#include <memory>

using engine::AudioSession;
using engine::SELongAudioSource;

namespace {

// The game's audio manager on the loopback device; its players stream only when advance() says.
class MRWAudioPlayerIOSTest : public ::testing::Test
{
protected:
    // The tones are written once for all tests, which only read them. Each lasts one second,
    // longer than any test plays.
    static void SetUpTestSuite()
    {
        sDir = std::make_unique<testsupport::TempDir>();
        sFirst = soundtest::writeTone(*sDir, "first.aac", 1.0);
        sSecond = soundtest::writeTone(*sDir, "second.aac", 1.0);
    }
    static void TearDownTestSuite() { sDir.reset(); }

    void SetUp() override
    {
        // Switched off before the manager exists, so no player is ever fed from another thread and
        // the positions depend on advance() alone.
        engine::AudioPlayer::setStreamingThreadEnabled(false);
        AudioSession::sharedInstance()->reset();
    }
    void TearDown() override
    {
        // The engine is ended before the manager is purged. The session and the streaming thread
        // are then put back, as other test suites in the process use them too.
        MRWSimpleAudioEngine::end();
        MRWAudioPlayerIOS::PurgeSharedManager();
        AudioSession::sharedInstance()->reset();
        engine::AudioPlayer::setStreamingThreadEnabled(true);
    }

    MRWAudioPlayerIOS* manager()
    {
        MRWAudioPlayerIOS* shared = MRWAudioPlayerIOS::sharedManager();
        // Replaces the manager's sleep with one that returns at once, so a wait costs the test no
        // real time.
        shared->setSleeper([](double) {});
        return shared;
    }

    static void advance(MRWAudioPlayerIOS* shared, double seconds)
    {
        // Renders in blocks of at most 1024 frames and feeds the players after each, so their
        // queues do not run dry. At 44100 frames a second, 0.1 seconds is 4410 frames: four full
        // blocks and one of 314.
        for (int frames = int(seconds * 44100); frames > 0; frames -= 1024)
        {
            soundtest::render(std::min(frames, 1024));
            for (int channel = 0; channel < 2; ++channel)
            {
                // A channel has no player until a file was loaded into it.
                if (engine::AudioPlayer* player = shared->audioSourceForChannel(channel)->audioSourcePlayer())
                    player->pump();
            }
        }
    }

    static std::unique_ptr<testsupport::TempDir> sDir;
    static std::string sFirst, sSecond;
    soundtest::LoopbackScope _loopback;
};

std::unique_ptr<testsupport::TempDir> MRWAudioPlayerIOSTest::sDir;
std::string MRWAudioPlayerIOSTest::sFirst;
std::string MRWAudioPlayerIOSTest::sSecond;

} // namespace

TEST_F(MRWAudioPlayerIOSTest, SharedManagerIsMadeOnceAndAnnouncedOnce)
{
    int announced = 0;
    // Registered before manager(), because the announcement is made while the manager is created.
    // The lambda refers to a local variable, so the observer has to be removed before the test
    // ends.
    engine::NotificationCenter::defaultCenter()->addObserver(this, engine::kSEN_AudioManagerInitialised,
                                                                [&](const engine::PlatformNotification&) { ++announced; });
    MRWAudioPlayerIOS* first = manager();
    EXPECT_EQ(MRWAudioPlayerIOS::sharedManager(), first);
    engine::NotificationCenter::defaultCenter()->removeObserver(this);
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(first->mode(), engine::kSEAudioModeDefault);
    EXPECT_EQ(engine::SEAudioManager::existingManager(), nullptr); // not the stock singleton

    SELongAudioSource* channel0 = first->audioSourceForChannel(0);
    SELongAudioSource* channel1 = first->audioSourceForChannel(1);
    EXPECT_TRUE(channel0->backgroundMusic());
    EXPECT_TRUE(channel1->backgroundMusic());
    EXPECT_EQ(first->backgroundMusic(), channel0);
    EXPECT_EQ(first->getSecondBackgroundMusic(), channel1);
    EXPECT_EQ(first->getCurrentMusicChannel(), channel0);
    EXPECT_EQ(first->getNextMusicChannel(), nullptr);
    // No track was loaded for the next channel, so there is none to take the volume: the call does
    // nothing and the getter gives 0.
    first->SetNextMusicVolume(0.7f);
    EXPECT_EQ(first->GetNextMusicVolume(), 0.0f);
}

TEST_F(MRWAudioPlayerIOSTest, TrackChangesAlternateBetweenTheChannels)
{
    MRWAudioPlayerIOS* shared = manager();
    SELongAudioSource* channel0 = shared->audioSourceForChannel(0);
    SELongAudioSource* channel1 = shared->audioSourceForChannel(1);

    // Channel 0 is current from the start even though it plays nothing, so the first track goes to
    // channel 1. The second argument asks for looping, which shows as -1 loops; false gives 0
    // further down.
    shared->playNextMusic(sFirst, true, false);
    EXPECT_EQ(shared->getNextMusicChannel(), channel1);
    EXPECT_TRUE(channel1->isPlaying());
    EXPECT_EQ(channel1->numberOfLoops(), -1);
    shared->SetCurrentMusicToOpposite();
    EXPECT_EQ(shared->getCurrentMusicChannel(), channel1);
    EXPECT_EQ(shared->getNextMusicChannel(), channel0);

    shared->playNextMusic(sSecond, false, false);
    EXPECT_EQ(shared->getNextMusicChannel(), channel0);
    EXPECT_EQ(channel0->audioSourceFilePath(), sSecond);
    EXPECT_EQ(channel0->numberOfLoops(), 0);
    EXPECT_TRUE(channel1->isPlaying()); // the old track is never stopped by a swap
    shared->SetCurrentMusicToOpposite();
    EXPECT_EQ(shared->getCurrentMusicChannel(), channel0);

    // After the second swap channel 0 is current and channel 1 is next, so the two volumes must
    // land on different channels.
    shared->SetCurrentMusicVolume(0.25f);
    shared->SetNextMusicVolume(0.75f);
    EXPECT_FLOAT_EQ(channel0->volume(), 0.25f);
    EXPECT_FLOAT_EQ(shared->GetNextMusicVolume(), 0.75f);
    shared->stopAllMusic();
    EXPECT_FALSE(channel0->isPlaying());
    EXPECT_FALSE(channel1->isPlaying());
}

TEST_F(MRWAudioPlayerIOSTest, PauseAtStartLoadsSilentlyButTheSameFileRestarts)
{
    MRWAudioPlayerIOS* shared = manager();
    SELongAudioSource* channel0 = shared->audioSourceForChannel(0);
    SELongAudioSource* channel1 = shared->audioSourceForChannel(1);

    // With the last argument true the file is loaded and a player made, but it does not start.
    shared->playNextMusic(sFirst, true, true);
    EXPECT_NE(channel1->audioSourcePlayer(), nullptr);
    EXPECT_FALSE(channel1->isPlaying());

    // Channel 1 plays the first track for a while, then becomes the next channel again.
    channel1->play();
    // Moves the track well past the 0.05 seconds tested at the end, so a low position there proves
    // a restart.
    advance(shared, 0.4);
    shared->SetCurrentMusicToOpposite();
    shared->playNextMusic(sSecond, true, true);
    EXPECT_FALSE(channel0->isPlaying());
    shared->SetCurrentMusicToOpposite();
    ASSERT_EQ(shared->getNextMusicChannel(), channel1);

    // Channel 1 still holds this very file. In that case the track starts again from its beginning
    // and plays, even though the call asks for a paused start.
    shared->playNextMusic(sFirst, true, true);
    EXPECT_TRUE(channel1->isPlaying());
    EXPECT_LT(channel1->audioSourcePlayer()->currentTime(), 0.05);
}

TEST_F(MRWAudioPlayerIOSTest, ResumeStartsTheCurrentChannelWhenOtherAudioKeptMusicOff)
{
    // Set before the manager is created, so that it already finds other audio playing and decides
    // against background music.
    AudioSession::sharedInstance()->setOtherAudioPlaying(true);
    MRWAudioPlayerIOS* shared = manager();
    ASSERT_FALSE(shared->willPlayBackgroundMusic());
    shared->playBackgroundMusic(sFirst, true);
    SELongAudioSource* channel0 = shared->audioSourceForChannel(0);
    EXPECT_FALSE(channel0->isPlaying());

    // The track was loaded while music was held back, so resuming is enough to make it heard.
    shared->resumeBackgroundMusic();
    EXPECT_TRUE(channel0->isPlaying());
    shared->pauseBackgroundMusic();
    EXPECT_FALSE(channel0->isPlaying());
    EXPECT_TRUE(channel0->paused());
}

TEST_F(MRWAudioPlayerIOSTest, InterruptionNotificationsDeactivateAndReactivateTheSession)
{
    soundtest::LogCapture log;
    MRWAudioPlayerIOS* shared = manager();
    SELongAudioSource* channel0 = shared->audioSourceForChannel(0);
    SELongAudioSource* channel1 = shared->audioSourceForChannel(1);
    shared->playBackgroundMusic(sFirst, true);
    // Loaded paused on purpose: it shows below that the end of an interruption restarts only what
    // was playing before.
    shared->playNextMusic(sSecond, true, true);
    advance(shared, 0.1);

    AudioSession::sharedInstance()->beginInterruption();
    EXPECT_TRUE(shared->interrupted());
    EXPECT_FALSE(AudioSession::sharedInstance()->isActive());
    // The OpenAL context must be detached during the interruption and be the engine's own again
    // afterwards.
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
    EXPECT_FALSE(channel0->isPlaying());

    AudioSession::sharedInstance()->endInterruption();
    EXPECT_FALSE(shared->interrupted());
    EXPECT_TRUE(AudioSession::sharedInstance()->isActive());
    EXPECT_EQ(alcGetCurrentContext(), shared->soundEngine()->openALContext());
    EXPECT_TRUE(channel0->isPlaying());
    EXPECT_FALSE(channel1->isPlaying()); // loaded paused, so not brought back

    EXPECT_EQ(log.count("Interruption began!"), 1);
    EXPECT_EQ(log.count("Interruption ended!"), 1);
    // One notification for the beginning and one for the end.
    EXPECT_EQ(log.count("Interruption notification name AVAudioSessionInterruptionNotification"), 2);
    EXPECT_EQ(log.count("sound::MRWLongAudioSource - audio player resumed"), 2);

    // Other types are only logged.
    engine::NotificationCenter::defaultCenter()->postNotification(kAVAudioSessionInterruptionNotification, nullptr,
                                                                  {{kAVAudioSessionInterruptionTypeKey, 7}});
    EXPECT_FALSE(shared->interrupted());
}

TEST_F(MRWAudioPlayerIOSTest, MediaServicesResetIsOnlyLogged)
{
    soundtest::LogCapture log;
    MRWAudioPlayerIOS* shared = manager();
    shared->playBackgroundMusic(sFirst, true);
    engine::NotificationCenter::defaultCenter()->postNotification(kAVAudioSessionMediaServicesWereResetNotification);
    EXPECT_EQ(log.count("AVAudioSessionMediaServicesWereResetNotification"), 1);
    // The reset neither stops nor reloads the music.
    EXPECT_TRUE(shared->audioSourceForChannel(0)->isPlaying());
}

TEST_F(MRWAudioPlayerIOSTest, MusicThatCannotBeOpenedStaysSilentAndIsLoggedOnce)
{
    soundtest::LogCapture log;
    MRWAudioPlayerIOS* shared = manager();
    const std::string missing = sDir->file("missing.aac");
    shared->playNextMusic(missing, true, false);
    // Asking for the same missing file again must not log it a second time; a game that retries
    // its music would otherwise fill the log.
    shared->playNextMusic(missing, true, false);
    SELongAudioSource* channel1 = shared->audioSourceForChannel(1);
    // The failed load leaves no player behind, so callers have to expect null here.
    EXPECT_EQ(channel1->audioSourcePlayer(), nullptr);
    EXPECT_FALSE(channel1->isPlaying());
    EXPECT_EQ(log.count(missing), 1);
    EXPECT_LT(soundtest::heardPeak(), soundtest::kSilence);
}
