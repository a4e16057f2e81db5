/*
 * Drives the game's sound facade and the platform engine beneath it with a temporary bundle on a
 * loopback device whose output can be measured. The sound files are written once for the suite,
 * while session, file lookup and engine are set up and taken down around each test. The tests call
 * the facade and then look at what the buffer manager, sound engine and music channels hold, or at
 * the peak that was heard.
 */
#include "Foundation/MRWSimpleAudioEngine.h"

#include "Foundation/platform/MRWAudioPlayerIOS.h"
#include "Foundation/platform/MRWSimpleAudioEngine.h"
#include "SoundFixtures.h"

#include "audio/AudioPlayer.h"
#include "audio/AudioSession.h"
#include "audio/SEBufferManager.h"
#include "audio/SELongAudioSource.h"
#include "audio/SESoundEngine.h"
#include "platform/FileUtilsApple.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The game's facade with a temporary bundle, on the loopback device.
class MRWSimpleAudioEngineTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        sBundle = std::make_unique<testsupport::TempDir>();
        soundtest::writeTone(*sBundle, "Sfx/click.aac", 0.3);
        soundtest::writeTone(*sBundle, "Music/theme.aac", 1.0);
        // Present under a sound's name but holding plain text, so that failing to decode can be
        // told from failing to find.
        sBundle->write("Sfx/broken.aac", "no sound in here");
    }
    static void TearDownTestSuite() { sBundle.reset(); }

    void SetUp() override
    {
        // The switch is global, so TearDown has to turn it back on for the tests that follow.
        engine::AudioPlayer::setStreamingThreadEnabled(false);
        engine::AudioSession::sharedInstance()->reset();
        // Dropped first, so that no instance set up for another bundle answers the lookups.
        engine::FileUtils::destroyInstance();
        engine::FileUtilsApple::getInstance()->setBundlePath(sBundle->path());
        _facade = sound::MRWSimpleAudioEngine::getInstance();
    }
    void TearDown() override
    {
        MRWSimpleAudioEngine::end();
        MRWAudioPlayerIOS::PurgeSharedManager();
        engine::FileUtils::destroyInstance();
        engine::AudioPlayer::setStreamingThreadEnabled(true);
    }

    static engine::SEBufferManager* buffers() { return MRWSimpleAudioEngine::sharedBufferManager(); }

    static std::unique_ptr<testsupport::TempDir> sBundle;
    // As a member it is made before SetUp and destroyed after TearDown, so the device is there for
    // as long as the engine is in use.
    soundtest::LoopbackScope _loopback;
    sound::MRWSimpleAudioEngine* _facade = nullptr;
};

std::unique_ptr<testsupport::TempDir> MRWSimpleAudioEngineTest::sBundle;

} // namespace

TEST_F(MRWSimpleAudioEngineTest, FileNamesReachTheEngineAsFullPaths)
{
    const std::string click = sBundle->file("Sfx/click.aac");
    const std::string theme = sBundle->file("Music/theme.aac");
    ASSERT_EQ(engine::FileUtils::getInstance()->fullPathForFilename("Sfx/click.aac"), click);

    _facade->preloadEffect("Sfx/click.aac");
    // With false the call only looks: it gives the id of a loaded buffer, or -1 as after the
    // unload below.
    const int soundId = buffers()->bufferForFile(click, false);
    EXPECT_GE(soundId, 0);
    EXPECT_NEAR(_facade->getEffectDurationForPath("Sfx/click.aac"), 0.3f, 0.05f);
    const std::uint32_t effect = _facade->playEffect("Sfx/click.aac", true, 1.0f, 0.0f, 1.0f);
    EXPECT_NE(effect, engine::kSEMuted);
    EXPECT_NE(effect, engine::kSENoSource);
    EXPECT_EQ(buffers()->bufferForFile(click, false), soundId); // loaded once
    EXPECT_GT(soundtest::heardPeak(), 4000);
    _facade->unloadEffect("Sfx/click.aac");
    EXPECT_EQ(buffers()->bufferForFile(click, false), -1);

    MRWAudioPlayerIOS* manager = MRWSimpleAudioEngine::sharedAudioManager();
    _facade->playBackgroundMusic("Music/theme.aac", true);
    EXPECT_EQ(manager->audioSourceForChannel(0)->audioSourceFilePath(), theme);
    // The theme already sits on channel 0, so the next piece is expected on channel 1.
    _facade->playNextMusic("Music/theme.aac", false, true);
    EXPECT_EQ(manager->audioSourceForChannel(1)->audioSourceFilePath(), theme);
}

TEST_F(MRWSimpleAudioEngineTest, DurationsOfUnknownEffectsAreMinusOneAndLoadNothing)
{
    EXPECT_EQ(_facade->getEffectDuration(0xFFFFFFFFu), -1.0f);
    // The file exists but was not preloaded: asking for its duration must not load it, which the
    // next line confirms.
    EXPECT_EQ(_facade->getEffectDurationForPath("Sfx/click.aac"), -1.0f);
    EXPECT_EQ(buffers()->bufferForFile(sBundle->file("Sfx/click.aac"), false), -1);
}

TEST_F(MRWSimpleAudioEngineTest, VolumesAreClampedAndTheEffectsVolumeIsTheMasterGain)
{
    _facade->setEffectsVolume(2.0f);
    EXPECT_EQ(MRWSimpleAudioEngine::sharedSoundEngine()->masterGain(), 1.0f);
    _facade->setEffectsVolume(-1.0f);
    EXPECT_EQ(_facade->getEffectsVolume(), 0.0f);
    _facade->setEffectsVolume(0.4f);
    // 0.4 has no exact float form, so this comparison allows rounding, while 0 and 1 are compared
    // exactly.
    EXPECT_FLOAT_EQ(MRWSimpleAudioEngine::sharedSoundEngine()->masterGain(), 0.4f);

    _facade->setBackgroundMusicVolume(1.5f);
    EXPECT_EQ(_facade->getBackgroundMusicVolume(), 1.0f);
}

TEST_F(MRWSimpleAudioEngineTest, MissingOrUndecodableEffectsAreMutedAndSilent)
{
    EXPECT_EQ(_facade->playEffect("Sfx/broken.aac", true, 1.0f, 0.0f, 1.0f), engine::kSEMuted);
    // A missing file gives the same answer as the undecodable one above, so callers cannot tell
    // them apart by it.
    EXPECT_EQ(_facade->playEffect("Sfx/none.aac", false, 1.0f, 0.0f, 1.0f), engine::kSEMuted);
    EXPECT_LT(soundtest::heardPeak(), soundtest::kSilence);
}

TEST_F(MRWSimpleAudioEngineTest, ASecondPlatformInstanceIsAProgrammingError)
{
    // Makes sure that the first instance exists. The second is tried in a child process, so this
    // one is not disturbed.
    MRWSimpleAudioEngine::sharedEngine();
    EXPECT_DEATH(new MRWSimpleAudioEngine(), "Attempted to allocate a second instance of a singleton.");
}
