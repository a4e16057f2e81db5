/*
 * Checks the manager that ties the audio session, the effect engine and the music source together.
 * Interruptions and application notifications go in at one end, and the tests read the outcome
 * from the session's category and activity, the current OpenAL context and the music player. Sound
 * moves on only through advance(), and waits between retries are recorded instead of slept. The
 * session and the manager are shared by the whole process, so the fixture puts them back around
 * each test.
 */
#include "audio/SEAudioManager.h"

#include "AudioFixtures.h"
#include "audio/SELongAudioSource.h"
#include "platform/NotificationCenter.h"
#include "audio/SESoundEngine.h"

#include <gtest/gtest.h>

#include <AL/alc.h>

#include <chrono>
#include <thread>

using namespace engine;

namespace {

class SEAudioManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AudioPlayer::setStreamingThreadEnabled(false);
        AudioSession::sharedInstance()->reset();
    }
    // What a test leaves in the session, the manager or the thread switch would reach the next
    // test in the same process. The manager's state number is not undone here, as it outlives
    // end().
    void TearDown() override
    {
        SEAudioManager::end();
        AudioSession::sharedInstance()->reset();
        AudioPlayer::setStreamingThreadEnabled(true);
    }

    // The mode is configured first because the first sharedManager() call creates the manager with
    // it. The sleeper notes each wait and returns at once, so the retry tests take no real time
    // and can compare the exact waits.
    SEAudioManager* manager(int mode)
    {
        SEAudioManager::configure(mode);
        SEAudioManager* shared = SEAudioManager::sharedManager();
        shared->setSleeper([this](double seconds) { _slept.push_back(seconds); });
        return shared;
    }

    // Renders at most 1024 frames between pumps so that the player can refill its stream as it
    // goes: 0.2 s is 8820 frames, eight full blocks and one of 628. The player is looked up again
    // for each block, and the frames are rendered even when there is none.
    void advance(SEAudioManager* shared, double seconds)
    {
        for (int frames = int(seconds * 44100); frames > 0; frames -= 1024)
        {
            audiotest::render(std::min(frames, 1024));
            if (AudioPlayer* player = shared->backgroundMusic()->audioSourcePlayer())
                player->pump();
        }
    }

    audiotest::LoopbackScope _loopback;
    std::vector<double> _slept;
};

TEST_F(SEAudioManagerTest, SharedManagerIsCreatedOnceAndAnnounced)
{
    int announced = 0;
    // The observer must be in place before the manager is made, since the notice goes out during
    // creation. It holds a reference to the local counter, so it is removed before the test
    // returns.
    NotificationCenter::defaultCenter()->addObserver(this, kSEN_AudioManagerInitialised, [&](const PlatformNotification&) { ++announced; });
    SEAudioManager* first = manager(kSEAudioModeSoloAmbient);
    EXPECT_EQ(SEAudioManager::sharedManager(), first);
    NotificationCenter::defaultCenter()->removeObserver(this);

    EXPECT_EQ(announced, 1);
    // State 2 means the manager exists; a process that has not started one yet is at 0.
    EXPECT_EQ(SEAudioManager::sharedManagerState(), 2);
    EXPECT_TRUE(first->soundEngine()->functioning());
    // Channel 0 carries the background music, channel 1 is a long source of another kind, and
    // channel 2 does not exist.
    EXPECT_TRUE(first->audioSourceForChannel(0)->backgroundMusic());
    EXPECT_FALSE(first->audioSourceForChannel(1)->backgroundMusic());
    EXPECT_EQ(first->audioSourceForChannel(2), nullptr);
}

TEST_F(SEAudioManagerTest, ModesChooseTheCategoryAndWhetherMusicPlays)
{
    using C = AudioSessionCategory;
    // The two rows of mode 2 differ only in whether other audio plays, and that alone turns solo
    // ambient with music into ambient without. Modes 1 and 3 keep their music even with other
    // audio playing. Mode 9 ends up like mode 0.
    const struct
    {
        int mode;
        bool otherAudio;
        C category;
        bool music;
    } cases[] = {
        {0, false, C::AVAudioSessionCategoryAmbient, false},
        {1, true, C::AVAudioSessionCategorySoloAmbient, true},
        {2, false, C::AVAudioSessionCategorySoloAmbient, true},
        {2, true, C::AVAudioSessionCategoryAmbient, false},
        {3, true, C::AVAudioSessionCategoryPlayback, true},
        {4, false, C::AVAudioSessionCategoryPlayAndRecord, true},
        {9, true, C::AVAudioSessionCategoryAmbient, false},
    };
    SEAudioManager* shared = manager(kSEAudioModeDefault);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.otherAudio ? " with other audio" : ""));
        // Set before the mode, because the category and the music decision are checked straight
        // after setMode() with nothing in between to update them.
        AudioSession::sharedInstance()->setOtherAudioPlaying(c.otherAudio);
        shared->setMode(c.mode);
        EXPECT_EQ(AudioSession::sharedInstance()->category(), c.category);
        EXPECT_EQ(shared->willPlayBackgroundMusic(), c.music);
    }
}

TEST_F(SEAudioManagerTest, OtherAudioPlayingLoadsMusicWithoutStartingIt)
{
    AudioSession::sharedInstance()->setOtherAudioPlaying(true);
    SEAudioManager* shared = manager(kSEAudioModeDefault);
    shared->playBackgroundMusic(audiotest::aacTone(), true);

    EXPECT_NE(shared->backgroundMusic()->audioSourcePlayer(), nullptr);
    // A looping request is kept as -1 loops even though playback was not started.
    EXPECT_EQ(shared->backgroundMusic()->numberOfLoops(), -1);
    EXPECT_FALSE(shared->isBackgroundMusicPlaying());
}

TEST_F(SEAudioManagerTest, MusicPlaysAndTellsTheCompletionListenerOnce)
{
    SEAudioManager* shared = manager(kSEAudioModeSoloAmbient);
    int completions = 0;
    shared->setBackgroundMusicCompletionListener([&]() { ++completions; });
    shared->playBackgroundMusic(audiotest::aacTone(), false);
    advance(shared, 0.2);
    EXPECT_TRUE(shared->isBackgroundMusicPlaying());

    // The clip lasts 1.045 s, so it still plays at 0.2 s and is well over at 1.7 s. The pumps
    // after its end would show a second completion if there were one.
    advance(shared, 1.5);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(shared->isBackgroundMusicPlaying());
}

TEST_F(SEAudioManagerTest, MutedManagerLoadsButDoesNotStartOrResumeMusic)
{
    SEAudioManager* shared = manager(kSEAudioModeSoloAmbient);
    shared->setMute(true);
    EXPECT_TRUE(shared->soundEngine()->mute());
    EXPECT_TRUE(shared->audioSourceForChannel(1)->mute());
    shared->playBackgroundMusic(audiotest::aacTone(), false);
    EXPECT_FALSE(shared->isBackgroundMusicPlaying());

    shared->setMute(false);
    // The music loaded under mute is started by hand and then paused, so that the muted resume
    // below has something it could wrongly bring back.
    shared->backgroundMusic()->play();
    shared->pauseBackgroundMusic();
    shared->setMute(true);
    shared->resumeBackgroundMusic();
    EXPECT_FALSE(shared->isBackgroundMusicPlaying());
    shared->setMute(false);
    // The resume refused under mute left the pause in place, so the same call works now.
    shared->resumeBackgroundMusic();
    EXPECT_TRUE(shared->isBackgroundMusicPlaying());
}

TEST_F(SEAudioManagerTest, LostContextIsRestoredOnBadContextNoticeWhileInterrupted)
{
    SEAudioManager* shared = manager(kSEAudioModeSoloAmbient);
    SESoundEngine* effects = shared->soundEngine();
    // 800 samples of two bytes are the 1600 bytes handed over, a tenth of a second at 8000 Hz.
    std::vector<std::int16_t> samples(800, 9000);
    ASSERT_TRUE(effects->loadBufferFromData(0, samples.data(), AL_FORMAT_MONO16, 1600, 8000));

    AudioSession::sharedInstance()->beginInterruption();
    EXPECT_TRUE(shared->interrupted());
    EXPECT_FALSE(shared->audioSessionActive());
    EXPECT_EQ(alcGetCurrentContext(), nullptr);

    // The failed play posts the notice, which brings the context back.
    EXPECT_EQ(effects->playSound(0, 0, 1, 0, 1, false), kSENoSource);
    EXPECT_EQ(alcGetCurrentContext(), effects->openALContext());
    EXPECT_FALSE(shared->interrupted());
    EXPECT_TRUE(shared->audioSessionActive());
    // The play that brought the context back is itself lost; the one after it gets a source.
    EXPECT_NE(effects->playSound(0, 0, 1, 0, 1, false), kSENoSource);
}

TEST_F(SEAudioManagerTest, ResumptionRetriesActivationTenTimesHalfASecondApart)
{
    SEAudioManager* shared = manager(kSEAudioModeSoloAmbient);
    AudioSession::sharedInstance()->beginInterruption();
    // A negative count makes every attempt in this test fail, while a positive one, as in the next
    // test, fails just that many.
    AudioSession::sharedInstance()->failActivations(-1);
    const int attemptsBefore = AudioSession::sharedInstance()->activationAttempts();

    AudioSession::sharedInstance()->endInterruption();
    // One first try and ten retries with a wait before each make 11 attempts and ten waits.
    // Subtracting the earlier count leaves out activations made while the manager was set up.
    EXPECT_EQ(AudioSession::sharedInstance()->activationAttempts() - attemptsBefore, 11);
    EXPECT_EQ(_slept, std::vector<double>(10, 0.5));
    EXPECT_FALSE(shared->audioSessionActive());
    EXPECT_EQ(alcGetCurrentContext(), shared->soundEngine()->openALContext()); // restored regardless
}

TEST_F(SEAudioManagerTest, ResumptionStopsRetryingOnceActivationWorks)
{
    SEAudioManager* shared = manager(kSEAudioModeSoloAmbient);
    AudioSession::sharedInstance()->beginInterruption();
    AudioSession::sharedInstance()->failActivations(2);
    AudioSession::sharedInstance()->endInterruption();
    // Tries one and two fail and are each followed by a wait; the third succeeds and ends the
    // retries.
    EXPECT_EQ(_slept.size(), 2u);
    EXPECT_TRUE(shared->audioSessionActive());
}

TEST_F(SEAudioManagerTest, InterruptedMusicComesBackOnlyWhenItPlayedBefore)
{
    SEAudioManager* shared = manager(kSEAudioModeSoloAmbient);
    shared->playBackgroundMusic(audiotest::aacTone(), true);
    advance(shared, 0.1);
    AudioSession::sharedInstance()->beginInterruption();
    EXPECT_FALSE(shared->isBackgroundMusicPlaying());
    AudioSession::sharedInstance()->endInterruption();
    EXPECT_TRUE(shared->isBackgroundMusicPlaying());

    // Music stopped on request before the interruption was not playing when it began, so its end
    // must not start it.
    shared->stopBackgroundMusic();
    AudioSession::sharedInstance()->beginInterruption();
    AudioSession::sharedInstance()->endInterruption();
    EXPECT_FALSE(shared->isBackgroundMusicPlaying());
}

TEST_F(SEAudioManagerTest, ResignAndReturnResumeTheMusicWhereItWas)
{
    SEAudioManager* shared = manager(kSEAudioModeSoloAmbient);
    shared->setResignBehavior(kSEResignStopAndResume, true);
    shared->playBackgroundMusic(audiotest::aacTone(), true);
    advance(shared, 0.4);

    // Observers run inside the post, so the effects can be checked on the next line without
    // rendering anything.
    NotificationCenter::defaultCenter()->postNotification("UIApplicationWillResignActiveNotification");
    EXPECT_FALSE(shared->isBackgroundMusicPlaying());
    EXPECT_TRUE(shared->backgroundMusic()->systemPaused());
    EXPECT_EQ(AudioSession::sharedInstance()->category(), AudioSessionCategory::AVAudioSessionCategoryAmbient);

    NotificationCenter::defaultCenter()->postNotification("UIApplicationDidBecomeActiveNotification");
    EXPECT_TRUE(shared->isBackgroundMusicPlaying());
    EXPECT_FALSE(shared->backgroundMusic()->systemPaused());
    // Nothing is rendered between resigning and returning, so the position should still be near
    // 0.4 s. The tolerance is a little more than one 1024-frame block, which lasts about 0.023 s.
    EXPECT_NEAR(shared->backgroundMusic()->audioSourcePlayer()->currentTime(), 0.4, 0.03);
    EXPECT_EQ(AudioSession::sharedInstance()->category(), AudioSessionCategory::AVAudioSessionCategorySoloAmbient);
}

TEST_F(SEAudioManagerTest, DisablingSilencesEffectsAndMusic)
{
    SEAudioManager* shared = manager(kSEAudioModeSoloAmbient);
    shared->playBackgroundMusic(audiotest::aacTone(), true);
    shared->setEnabled(false);
    EXPECT_FALSE(shared->soundEngine()->enabled());
    EXPECT_FALSE(shared->isBackgroundMusicPlaying());
    // A request made while disabled has to stay silent too, not just the track that was playing
    // before.
    shared->playBackgroundMusic(audiotest::aacTone(), true);
    advance(shared, 0.1);
    EXPECT_FALSE(shared->isBackgroundMusicPlaying());
}

TEST_F(SEAudioManagerTest, AsynchronousStartCreatesTheManagerOnItsOwnThread)
{
    if (SEAudioManager::sharedManagerState() != 0)
        GTEST_SKIP() << "the state outlives end(); needs a process of its own, as ctest gives it";
    SEAudioManager::initAsynchronously(kSEAudioModeSoloAmbient);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The deadline turns a start that never finishes into a failed check below instead of an
    // endless wait.
    while (SEAudioManager::sharedManagerState() != 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(SEAudioManager::sharedManagerState(), 2);
    ASSERT_NE(SEAudioManager::existingManager(), nullptr);
    EXPECT_TRUE(SEAudioManager::existingManager()->willPlayBackgroundMusic());

    SEAudioManager::initAsynchronously(kSEAudioModeAmbient); // only the first call starts one
    // The mode is still that of the first call, so the second neither replaced the manager nor
    // changed it.
    EXPECT_EQ(SEAudioManager::sharedManager()->mode(), kSEAudioModeSoloAmbient);
}

} // namespace
