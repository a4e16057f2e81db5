/*
 * Calls the sound::SimpleAudioEngine facade with short file names and checks the effect on the
 * engine::SimpleAudioEngine objects behind it. The two classes share a name, so the code spells
 * out the namespace. Names are looked up through the FileUtils search paths, which the fixture
 * points at a temporary directory, and the tests compare against full paths. The engine objects
 * are shared, so the fixture ends them after each test.
 */
#include "audio/SimpleAudioEngine.h"

#include "AudioFixtures.h"
#include "audio/SEAudioManager.h"
#include "audio/SEBufferManager.h"
#include "audio/SELongAudioSource.h"
#include "audio/SESoundEngine.h"
#include "audio/platform/SimpleAudioEngine.h"
#include "data/FileUtils.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace engine;

namespace {

// The facade over the platform engine, with resource names found in a temporary directory.
class SimpleAudioEngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AudioPlayer::setStreamingThreadEnabled(false);
        // Session and mode are set before the facade is fetched, so that each test starts from the
        // same state.
        AudioSession::sharedInstance()->reset();
        SEAudioManager::configure(kSEAudioModeSoloAmbient);
        _click = audiotest::writeWav(_dir, "click.wav", 1, 16, 22050, 22050);
        _music = _dir.file("theme.aac");
        // The tone is copied under a plain name into the searched directory, so that theme.aac can
        // be found like a game resource.
        std::ifstream in(audiotest::aacTone(), std::ios::binary);
        std::ofstream(_music, std::ios::binary) << in.rdbuf();
        _dir.write("broken.wav", "no samples here");

        _savedSearchPaths = FileUtils::getInstance()->getSearchPaths();
        FileUtils::getInstance()->setSearchPaths({_dir.path() + "/"});
        _facade = sound::SimpleAudioEngine::getInstance();
    }
    void TearDown() override
    {
        // Ends the shared engine while _loopback still exists, since members are destroyed only
        // after TearDown.
        engine::SimpleAudioEngine::end();
        FileUtils::getInstance()->setSearchPaths(_savedSearchPaths);
        // The cache may still hold full paths into the temporary directory, which is about to go.
        FileUtils::getInstance()->purgeFullPathCache();
        AudioPlayer::setStreamingThreadEnabled(true);
    }

    SEBufferManager* buffers() const { return engine::SimpleAudioEngine::sharedBufferManager(); }
    SESoundEngine* effects() const { return engine::SimpleAudioEngine::sharedSoundEngine(); }
    SEAudioManager* manager() const { return engine::SimpleAudioEngine::sharedAudioManager(); }

    audiotest::LoopbackScope _loopback;
    testsupport::TempDir _dir;
    std::string _click, _music;
    std::vector<std::string> _savedSearchPaths;
    sound::SimpleAudioEngine* _facade = nullptr;
};

TEST_F(SimpleAudioEngineTest, EffectNamesAreResolvedToFullPaths)
{
    _facade->preloadEffect("click.wav");
    // With false the lookup does not load: it answers the id of a loaded file, or -1 as after the
    // unload below. The first file gets id 0.
    EXPECT_EQ(buffers()->bufferForFile(_click, false), 0);

    const std::uint32_t first = _facade->playEffect("click.wav", true);
    const std::uint32_t second = _facade->playEffect("click.wav", true);
    EXPECT_NE(first, second);
    EXPECT_NE(first, kSEMuted);
    EXPECT_NE(second, kSENoSource);
    EXPECT_EQ(buffers()->bufferForFile(_click, false), 0); // loaded once
    EXPECT_GT(audiotest::heardPeak(), 4000);

    _facade->pauseAllEffects();
    EXPECT_LE(audiotest::heardPeak(), audiotest::kSilence);
    // Both effects were paused, so resuming the first alone is enough to be heard again.
    _facade->resumeEffect(first);
    EXPECT_GT(audiotest::heardPeak(), 4000);
    _facade->stopAllEffects();
    EXPECT_LE(audiotest::heardPeak(), audiotest::kSilence);

    _facade->unloadEffect("click.wav");
    EXPECT_EQ(buffers()->bufferForFile(_click, false), -1);
}

TEST_F(SimpleAudioEngineTest, UndecodableOrMissingEffectIsMutedAndGivesItsIdBack)
{
    // Each failed play must give back the buffer id it took. Otherwise click.wav would not get 0
    // below.
    EXPECT_EQ(_facade->playEffect("broken.wav"), kSEMuted);
    EXPECT_EQ(_facade->playEffect("nowhere.wav"), kSEMuted);
    EXPECT_LE(audiotest::heardPeak(), audiotest::kSilence);
    _facade->preloadEffect("click.wav");
    EXPECT_EQ(buffers()->bufferForFile(_click, false), 0);
}

TEST_F(SimpleAudioEngineTest, VolumesAreClampedToTheUnitRange)
{
    const struct
    {
        // One column serves both volumes, because effects and music are clamped alike: 1.5 becomes
        // 1, -0.2 becomes 0 and 0.4 stays.
        float asked, effects;
    } cases[] = {{1.5f, 1.0f}, {-0.2f, 0.0f}, {0.4f, 0.4f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.asked);
        _facade->setEffectsVolume(c.asked);
        EXPECT_FLOAT_EQ(effects()->masterGain(), c.effects);
        EXPECT_FLOAT_EQ(_facade->getEffectsVolume(), c.effects);
        _facade->setBackgroundMusicVolume(c.asked);
        EXPECT_FLOAT_EQ(_facade->getBackgroundMusicVolume(), c.effects);
    }
}

TEST_F(SimpleAudioEngineTest, MusicNamesAreResolvedAndStoppingKeepsTheFile)
{
    _facade->playBackgroundMusic("theme.aac", true);
    EXPECT_EQ(manager()->backgroundMusic()->audioSourceFilePath(), _music);
    EXPECT_TRUE(_facade->willPlayBackgroundMusic());
    EXPECT_TRUE(_facade->isBackgroundMusicPlaying());

    // The flag makes no difference to the outcome: either way the music stops and its player
    // stays. The second pass starts from stopped music, so resume and rewind also have to get it
    // playing again.
    for (bool releaseData : {true, false})
    {
        SCOPED_TRACE(releaseData);
        _facade->resumeBackgroundMusic();
        _facade->rewindBackgroundMusic();
        EXPECT_TRUE(_facade->isBackgroundMusicPlaying());
        _facade->stopBackgroundMusic(releaseData);
        EXPECT_FALSE(_facade->isBackgroundMusicPlaying());
        EXPECT_NE(manager()->backgroundMusic()->audioSourcePlayer(), nullptr);
    }

    // The music was stopped just before. Preloading the same file makes it playable again, so a
    // pause followed by a resume leaves it running.
    _facade->preloadBackgroundMusic("theme.aac");
    _facade->pauseBackgroundMusic();
    _facade->resumeBackgroundMusic();
    EXPECT_TRUE(_facade->isBackgroundMusicPlaying());
}

TEST_F(SimpleAudioEngineTest, MuteAndEnabledReachTheManagerOnlyWhenTheyChange)
{
    engine::SimpleAudioEngine* platform = engine::SimpleAudioEngine::sharedEngine();
    platform->setMute(true);
    EXPECT_TRUE(manager()->mute());
    // Changed directly in the manager, so the platform engine still believes that it is muted. Its
    // next setMute(true) is no change and leaves the manager unmuted.
    manager()->setMute(false);
    platform->setMute(true); // unchanged: not passed on again
    EXPECT_FALSE(manager()->mute());

    // This is a change, so it is passed on and reaches the effects engine, which then refuses to
    // play.
    platform->setEnabled(false);
    EXPECT_FALSE(effects()->enabled());
    EXPECT_EQ(_facade->playEffect("click.wav"), kSEMuted);
}

} // namespace
