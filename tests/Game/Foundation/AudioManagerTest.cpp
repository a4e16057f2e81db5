/*
 * Checks the sound manager end to end, by reading the audio it produces and the state it leaves in
 * OpenAL. SetUp builds the file utilities, the director and the manager afresh for a test, and the
 * tones come from one bundle shared by the suite. Time moves in two separate ways: frames() steps
 * the scheduler, which drives fades and effect records, while advanceAudio() renders samples and
 * feeds the music players. A test that needs a track to run out must therefore call the second,
 * and one that needs a fade to end must call the first.
 */
#include "Foundation/AudioManager.h"

#include "Foundation/AudioData.h"
#include "Foundation/AudioManagerImplApple.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/MRWSimpleAudioEngine.h"
#include "Foundation/MusicUpdater.h"
#include "Foundation/Settings.h"
#include "Foundation/StringHash.h"
#include "Foundation/platform/MRWAudioPlayerIOS.h"
#include "Foundation/platform/MRWSimpleAudioEngine.h"
#include "SoundFixtures.h"

#include "audio/AudioPlayer.h"
#include "audio/AudioSession.h"
#include "audio/SELongAudioSource.h"
#include "audio/SESoundEngine.h"
#include "director/Director.h"
#include "platform/FileUtilsApple.h"
#include "support/RunningScene.h"

#include <gtest/gtest.h>

#include <AL/al.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <thread>

using engine::SELongAudioSource;

namespace {

// The sound engine's loaders waited for, ten seconds at most: false while they still run.
bool prefetchEnded(const engine::SESoundEngine& sounds)
{
    for (int i = 0; i < 10000 && sounds.prefetching(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return !sounds.prefetching();
}

// This is the answer for a play that was refused or had no entry. It differs from
// engine::kSEMuted, which comes back when an entry exists but its file cannot be played, so tests
// that need a real source rule out both.
constexpr std::uint32_t kNoEffect = AudioManager::kNoEffect;

// The sound manager over the real sound engine, with a temporary bundle of tones, on the
// loopback device; frames step the scheduler with a fixed delta.
class AudioManagerTest : public ::testing::Test
{
protected:
    // The tones are written once and only read afterwards. Their lengths matter: 0.3 s for "short"
    // and 0.5 s for "two" are outlasted on purpose by the tests, while the one-second tones are
    // still running when they are checked.
    static void SetUpTestSuite()
    {
        sBundle = std::make_unique<testsupport::TempDir>();
        for (const char* name : {"a", "b", "c", "loop"})
            soundtest::writeTone(*sBundle, std::string("Sfx/") + name + ".aac", 1.0);
        soundtest::writeTone(*sBundle, "Sfx/short.aac", 0.3);
        soundtest::writeTone(*sBundle, "Music/one.aac", 1.0);
        soundtest::writeTone(*sBundle, "Music/two.aac", 0.5);
        soundtest::writeTone(*sBundle, "Music/three.aac", 1.0);
    }
    static void TearDownTestSuite() { sBundle.reset(); }

    void SetUp() override
    {
        // With the streaming thread off, music players are fed only by the pump() calls in
        // advanceAudio(), so the playing position does not depend on thread timing.
        engine::AudioPlayer::setStreamingThreadEnabled(false);
        engine::AudioSession::sharedInstance()->reset();
        engine::FileUtils::destroyInstance();
        // The old instance is dropped first and the bundle path is set on the new one before the
        // manager exists, so no path found for an earlier test can be reused.
        engine::FileUtilsApple::getInstance()->setBundlePath(sBundle->path());
        engine::Director::createInstance();
        AudioManager::Create();
        _manager = AudioManager::GetInstance();
    }
    void TearDown() override
    {
        // The manager goes first, while the engine and the music player it plays through still
        // exist.
        AudioManager::Destroy();
        MRWSimpleAudioEngine::end();
        MRWAudioPlayerIOS::PurgeSharedManager();
        engine::FileUtils::destroyInstance();
        // The switch is static and would otherwise stay off for later suites in the same process.
        engine::AudioPlayer::setStreamingThreadEnabled(true);
    }

    // The cast is unchecked, so it holds only while the manager's implementation is the Apple one.
    AudioManagerImplApple* impl() const { return static_cast<AudioManagerImplApple*>(_manager->GetImpl()); }
    static MRWAudioPlayerIOS* player() { return MRWAudioPlayerIOS::sharedManager(); }
    static SELongAudioSource* channel(int index) { return player()->audioSourceForChannel(index); }

    // Exact in binary, so a one-second fade ends on a frame.
    static void frames(float seconds, float delta = 0.125f)
    {
        // The step count is rounded up to whole frames: 1.0 s is eight steps of 0.125 and 0.375 s
        // is three, but 0.3 s would also be three and so last 0.375 s.
        for (float done = 0.0f; done < seconds; done += delta)
            support::stepFrame(delta);
    }

    static void advanceAudio(double seconds)
    {
        // Renders in blocks of at most 1024 samples so the players are refilled between blocks.
        // One second is 44100 samples: 43 full blocks and a last one of 68.
        for (int left = int(seconds * 44100); left > 0; left -= 1024)
        {
            soundtest::render(std::min(left, 1024));
            for (int index = 0; index < 2; ++index)
            {
                // A channel that has not been given a track has no player, as channel 1 before the
                // first cross-fade.
                if (engine::AudioPlayer* audio = channel(index)->audioSourcePlayer())
                    audio->pump();
            }
        }
    }

    // The id returned by PlaySound is used directly as an OpenAL source name. The state starts at
    // 0, which is none of the source states, so a failed query cannot pass for playing or paused.
    static ALint sourceState(std::uint32_t effectId)
    {
        ALint state = 0;
        alGetSourcei(effectId, AL_SOURCE_STATE, &state);
        return state;
    }

    static std::unique_ptr<testsupport::TempDir> sBundle;
    // As a member it is constructed before SetUp and destroyed after TearDown, so the loopback
    // device outlives everything the manager opens on it.
    soundtest::LoopbackScope _loopback;
    AudioManager* _manager = nullptr;
};

std::unique_ptr<testsupport::TempDir> AudioManagerTest::sBundle;

} // namespace

TEST_F(AudioManagerTest, VariantsFollowRandModuloTheirCount)
{
    _manager->AddSound(5, "a", 100.0f);
    _manager->AddSound(5, "b", 100.0f);
    _manager->AddSound(5, "c", 100.0f);
    const char* const names[] = {"a.aac", "b.aac", "c.aac"};

    // The expected picks are drawn first and the generator is then seeded again with the same
    // value, so the manager sees the same sequence. An extra rand() call inside a pick would shift
    // the results that follow.
    srand(11);
    std::vector<int> expected;
    for (int i = 0; i < 30; ++i)
        expected.push_back(rand() % 3);
    srand(11);
    std::set<std::string> used;
    for (int i = 0; i < 30; ++i)
    {
        const AudioData* picked = _manager->PickSoundFile(5);
        ASSERT_NE(picked, nullptr);
        EXPECT_EQ(picked->msName, names[expected[std::size_t(i)]]) << "pick " << i;
        used.insert(picked->msName);
    }
    // Guards the test itself: the seed has to reach all three variants, or a manager that never
    // picked one of them could pass unnoticed.
    EXPECT_EQ(used.size(), 3u);

    // A play takes exactly one value.
    srand(11);
    // The play consumes the value behind expected[0], so the next pick must land on expected[1]. A
    // play that drew twice would move it to expected[2].
    _manager->PlaySound(5, false, 0.0f, 1.0f);
    EXPECT_EQ(_manager->PickSoundFile(5)->msName, names[expected[1]]);
}

TEST_F(AudioManagerTest, ShortEffectsAreDecodedBeforeTheirFirstPlayAndLongerOnesWhenPlayed)
{
    _manager->AddSound(5, "short", 100.0f);
    _manager->AddSound(6, "b", 100.0f);
    // A variant without a file must not keep the prefetch from ending.
    _manager->AddSound(6, "missing", 100.0f);
    // The bound is inclusive: the short tone's own size.
    const std::string shortPath = engine::FileUtils::getInstance()->fullPathForFilename("Sfx/short.aac");
    // The limit is compared with the size of the file on disk, not with the decoded size. The
    // one-second tone is larger than the 0.3 s one and stays out.
    _manager->PrefetchSounds(std::filesystem::file_size(shortPath));
    const engine::SESoundEngine* sounds = MRWSimpleAudioEngine::sharedSoundEngine();
    ASSERT_NE(sounds, nullptr);
    ASSERT_TRUE(prefetchEnded(*sounds));
    const std::int64_t decoded = sounds->loadedBytes();
    EXPECT_GT(decoded, 0);
    // The prefetched buffer is the short file's whole length, and its play decodes nothing more.
    EXPECT_NEAR(MRWSimpleAudioEngine::sharedEngine()->getEffectDurationForPath(shortPath), 0.3f, 0.05f);
    EXPECT_EQ(sounds->loadedBytes(), decoded);
    const std::uint32_t effect = _manager->PlaySound(5, false, 0.0f, 1.0f);
    EXPECT_NE(effect, kNoEffect);
    EXPECT_NE(effect, engine::kSEMuted);
    EXPECT_EQ(sounds->loadedBytes(), decoded);
    // The longer tone was left out, and loads as ever where it is first played.
    srand(0);
    // Either variant of 6 may be picked, and the missing one adds no bytes, so the play is
    // repeated until the total grows, eight times at most.
    for (int i = 0; i < 8 && sounds->loadedBytes() == decoded; ++i)
        _manager->PlaySound(6, false, 0.0f, 1.0f);
    // In units of playing time, the total goes from 0.3 s to 1.3 s, about 4.3 times the earlier
    // figure. The factor 3 leaves room for encoder padding and still fails if only half of the
    // longer tone were loaded.
    EXPECT_GT(sounds->loadedBytes(), decoded * 3);
}

TEST_F(AudioManagerTest, ALongerEffectAskedForByItsIdIsDecodedAheadInEveryVariant)
{
    _manager->AddSound(6, "b", 100.0f);
    _manager->AddSound(6, "missing", 100.0f);
    _manager->PrefetchSound(6);
    _manager->PrefetchSound(99); // no such effect: nothing to do
    const engine::SESoundEngine* sounds = MRWSimpleAudioEngine::sharedSoundEngine();
    ASSERT_NE(sounds, nullptr);
    ASSERT_TRUE(prefetchEnded(*sounds));
    const std::int64_t decoded = sounds->loadedBytes();
    EXPECT_GT(decoded, 0);
    srand(0);
    // Eight plays make it likely that the variant with a file is picked at least once; an
    // unchanged byte count then shows that the prefetched buffer was used.
    for (int i = 0; i < 8; ++i)
        _manager->PlaySound(6, false, 0.0f, 1.0f);
    EXPECT_EQ(sounds->loadedBytes(), decoded) << "a play decoded it again";
}

TEST_F(AudioManagerTest, RegistrationChecksIdsAndNamesAndAddsTheEnding)
{
    _manager->AddSound(7, "plain", 80.0f);
    _manager->AddSound(8, "kept.aac", 50.0f);
    // A name of "0" counts as no name, just like an empty one, so id 9 stays without entries.
    for (const char* name : {"0", ""})
        _manager->AddSound(9, name, 100.0f);
    for (int id : {0, 184, -1})
        _manager->AddSound(id, "x", 100.0f);
    // Music ids have their own, smaller range: 12 is accepted below while 13 is refused.
    for (int id : {0, 13})
        _manager->AddMusic(id, "x", 100.0f);
    _manager->AddMusic(12, "", 100.0f); // music names are not checked

    EXPECT_EQ(_manager->PickSoundFile(7)->msName, "plain.aac");
    EXPECT_FLOAT_EQ(_manager->PickSoundFile(7)->mfVolume, 80.0f);
    // The hash is taken after the ending is added and ignores case.
    EXPECT_EQ(_manager->PickSoundFile(7)->miNameHash, GetStringHashNoCase("plain.aac"));
    EXPECT_EQ(_manager->PickSoundFile(8)->msName, "kept.aac");
    for (int id : {9, 0, 184, -1})
        EXPECT_EQ(_manager->PickSoundFile(id), nullptr) << id;
    for (int id : {0, 13})
        EXPECT_EQ(_manager->PickMusicFile(id), nullptr) << id;
    // The ending is added to the empty name as well, which leaves an entry consisting of the
    // ending alone.
    EXPECT_EQ(_manager->PickMusicFile(12)->msName, ".aac");
}

TEST_F(AudioManagerTest, WhileEffectsAreOffOnlyLoopingSoundsStartAndTheyStartPaused)
{
    _manager->AddSound(3, "loop", 100.0f);
    _manager->SetSfxVolume(0.0f);
    EXPECT_FALSE(_manager->IsSfxEnabled());

    EXPECT_EQ(_manager->PlaySound(3, false, 0.0f, 1.0f), kNoEffect);
    EXPECT_FALSE(_manager->IsSoundPlaying(3));

    // A looping sound gets a real source even while effects are off, because it has to be heard
    // once they return. A one-shot is dropped, since it would be out of place later.
    const std::uint32_t looping = _manager->PlaySound(3, true, 0.0f, 1.0f);
    ASSERT_NE(looping, kNoEffect);
    ASSERT_NE(looping, engine::kSEMuted);
    EXPECT_EQ(sourceState(looping), AL_PAUSED);
    EXPECT_TRUE(_manager->IsSoundPlaying(3));
    EXPECT_LT(soundtest::heardPeak(), soundtest::kSilence);

    // The same source goes from paused to playing; no new play is needed.
    _manager->SetSfxVolume(0.5f);
    EXPECT_TRUE(_manager->IsSfxEnabled());
    EXPECT_EQ(sourceState(looping), AL_PLAYING);
    EXPECT_GT(soundtest::heardPeak(), 2000);
}

TEST_F(AudioManagerTest, EffectsVolumeActsOnceThroughTheMasterGain)
{
    _manager->AddSound(3, "loop", 100.0f);
    // Uses the same tone as id 3 at half the table volume, so the two peaks can be compared
    // directly.
    _manager->AddSound(4, "loop", 50.0f);
    _manager->PlaySound(3, true, 0.0f, 1.0f);
    const int full = soundtest::heardPeak();
    ASSERT_GT(full, 4000);
    // Stopped so that the second measurement hears one sound and not the sum of two.
    _manager->StopSound(3);

    _manager->SetSfxVolume(0.5f);
    const std::uint32_t quieter = _manager->PlaySound(4, true, 0.0f, 1.0f);
    float gain = 0.0f;
    alGetSourcef(quieter, AL_GAIN, &gain);
    EXPECT_FLOAT_EQ(gain, 0.5f); // the table volume alone
    EXPECT_FLOAT_EQ(MRWSimpleAudioEngine::sharedSoundEngine()->masterGain(), 0.5f);
    // Table volume 0.5 times master gain 0.5 gives a quarter of the full peak. If the effects
    // volume also entered the source gain, the result would be an eighth, far outside the 3%
    // allowed.
    EXPECT_NEAR(soundtest::heardPeak(), full * 0.25, full * 0.03);
}

TEST_F(AudioManagerTest, MusicVolumeZeroPausesAndAPositiveOneResumesAtTheTableLevel)
{
    _manager->AddMusic(1, "one", 80.0f);
    _manager->PlayMusicTrack(1, true, true); // the first track starts directly on channel 0
    EXPECT_TRUE(channel(0)->isPlaying());
    EXPECT_EQ(channel(0)->numberOfLoops(), -1);
    // The table holds percent: 80 / 100 times the initial music volume of 1 gives 0.8.
    EXPECT_FLOAT_EQ(channel(0)->volume(), 0.8f);

    _manager->SetMusicVolume(0.0f);
    EXPECT_FALSE(_manager->IsMusicEnabled());
    EXPECT_FALSE(channel(0)->isPlaying());
    _manager->SetMusicVolume(0.3f);
    EXPECT_TRUE(channel(0)->isPlaying());
    EXPECT_FLOAT_EQ(channel(0)->volume(), 0.3f * 0.8f);

    // The stored value again changes nothing, not even a paused track.
    sound::MRWSimpleAudioEngine::getInstance()->pauseBackgroundMusic();
    // A level the manager would not set by itself: if it survives the next call, the equal value
    // was ignored entirely.
    channel(0)->setVolume(0.1f);
    _manager->SetMusicVolume(0.3f);
    EXPECT_FALSE(channel(0)->isPlaying());
    EXPECT_FLOAT_EQ(channel(0)->volume(), 0.1f);
}

TEST_F(AudioManagerTest, RaisingTheMusicVolumeRestartsATrackThatEnded)
{
    _manager->AddMusic(1, "one", 100.0f);
    _manager->AddMusic(2, "two", 100.0f);
    _manager->PlayMusicTrack(1, true, true);
    // The last argument is false, so this 0.5 s track does not loop and can run out.
    _manager->PlayMusicTrack(2, true, false);
    // Eight frames complete the one-second fade and make channel 1 the current one. No audio is
    // rendered meanwhile, so the track has not advanced yet.
    frames(1.0f);
    ASSERT_EQ(player()->getCurrentMusicChannel(), channel(1));
    _manager->SetMusicVolume(0.3f);
    // One second of samples outlasts the 0.5 s tone.
    advanceAudio(1.0);
    EXPECT_FALSE(channel(1)->isPlaying());

    _manager->SetMusicVolume(0.5f);
    EXPECT_TRUE(channel(1)->isPlaying());
    EXPECT_FLOAT_EQ(channel(1)->volume(), 0.5f);
}

TEST_F(AudioManagerTest, TheCurrentTrackAgainOnlyReappliesItsVolume)
{
    _manager->AddMusic(1, "one", 80.0f);
    _manager->AddMusic(2, "ONE", 40.0f); // the same track by its name hash
    _manager->PlayMusicTrack(1, true, true);
    // Moves the track off its start, so that a restart would show as a position smaller than the
    // one kept here.
    advanceAudio(0.3);
    const double position = channel(0)->audioSourcePlayer()->currentTime();

    _manager->PlayMusicTrack(2, true, true);
    EXPECT_FALSE(impl()->GetMusicUpdater()->IsFading());
    EXPECT_EQ(player()->getCurrentMusicChannel(), channel(0));
    EXPECT_EQ(channel(1)->audioSourcePlayer(), nullptr);
    EXPECT_FLOAT_EQ(channel(0)->volume(), 0.4f);
    EXPECT_GE(channel(0)->audioSourcePlayer()->currentTime(), position);
    // The record moves to the newly asked entry although the audio goes on untouched; its 40
    // percent is where the volume of 0.4 comes from.
    EXPECT_EQ(impl()->GetCurrentMusic(), _manager->PickMusicFile(2));
}

TEST_F(AudioManagerTest, ACrossFadeIsHalfwayAfterHalfASecondAndSwapsAfterOne)
{
    _manager->AddMusic(1, "one", 100.0f);
    _manager->AddMusic(3, "three", 60.0f);
    _manager->SetMusicVolume(0.5f);
    _manager->PlayMusicTrack(1, true, true);
    ASSERT_FLOAT_EQ(channel(0)->volume(), 0.5f);

    _manager->PlayMusicTrack(3, true, true);
    EXPECT_EQ(player()->getNextMusicChannel(), channel(1));
    EXPECT_TRUE(channel(1)->isPlaying());
    EXPECT_EQ(channel(1)->volume(), 0.0f);

    // Four of eight frames: the old track falls from 0.5 to 0.25, and the new one rises to half of
    // its target, 0.5 * 0.6 / 2 = 0.15.
    frames(0.5f);
    EXPECT_EQ(player()->getCurrentMusicChannel(), channel(0));
    EXPECT_NEAR(channel(0)->volume(), 0.25f, 1e-5f);
    EXPECT_NEAR(channel(1)->volume(), 0.15f, 1e-5f);

    frames(0.5f);
    EXPECT_EQ(player()->getCurrentMusicChannel(), channel(1));
    EXPECT_NEAR(channel(1)->volume(), 0.3f, 1e-5f);
    EXPECT_EQ(channel(0)->volume(), 0.0f);
    EXPECT_TRUE(channel(0)->isPlaying()); // faded out, not stopped
    EXPECT_FALSE(impl()->GetMusicUpdater()->IsFading());
}

TEST_F(AudioManagerTest, StoppingActsOnEveryVariantAndStopAllClearsTheRecord)
{
    _manager->AddSound(3, "loop", 100.0f);
    _manager->AddSound(3, "a", 100.0f);
    _manager->PlaySound(3, true, 0.0f, 1.0f);
    // IsSoundPlaying has to look at all variants. If it picked one at random, repeated queries
    // would sooner or later hit the variant that was not started.
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(_manager->IsSoundPlaying(3)) << "whatever variant a pick would take";
    _manager->StopSound(3);
    EXPECT_FALSE(_manager->IsSoundPlaying(3));
    EXPECT_LT(soundtest::heardPeak(), soundtest::kSilence);

    _manager->PlaySound(3, true, 0.0f, 1.0f);
    _manager->PlaySound(3, false, 0.0f, 1.0f);
    _manager->StopAllSounds();
    EXPECT_FALSE(_manager->IsSoundPlaying(3));
    EXPECT_LT(soundtest::heardPeak(), soundtest::kSilence);
    // The looping record is gone too: effects coming back on start nothing.
    _manager->SetSfxVolume(0.0f);
    _manager->SetSfxVolume(1.0f);
    EXPECT_LT(soundtest::heardPeak(), soundtest::kSilence);
}

TEST_F(AudioManagerTest, AnEffectThatDoesNotLoopIsRecordedForTheLengthOfItsFile)
{
    _manager->AddSound(2, "short", 100.0f);
    EXPECT_NE(_manager->PlaySound(2, false, 0.0f, 1.0f), kNoEffect);
    EXPECT_TRUE(_manager->IsSoundPlaying(2));
    // At 0.25 s the 0.3 s effect is still recorded; the next three frames bring the time to 0.625
    // s, past its end. No samples are rendered, so the stepped time alone ends the record.
    frames(0.25f);
    EXPECT_TRUE(_manager->IsSoundPlaying(2));
    frames(0.375f);
    EXPECT_FALSE(_manager->IsSoundPlaying(2));
}

TEST_F(AudioManagerTest, UnknownIdsAndMissingFilesPlayNothing)
{
    _manager->AddSound(9, "missing", 100.0f);
    // The id is registered but its file does not exist, which gives the muted id; the unregistered
    // id 99 below gives kNoEffect.
    EXPECT_EQ(_manager->PlaySound(9, false, 0.0f, 1.0f), engine::kSEMuted);
    EXPECT_LT(soundtest::heardPeak(), soundtest::kSilence);

    EXPECT_EQ(_manager->PlaySound(99, false, 0.0f, 1.0f), kNoEffect);
    EXPECT_FALSE(_manager->IsSoundPlaying(99));
    _manager->StopSound(99);
    _manager->PlayMusicTrack(5, true, true);
    EXPECT_EQ(impl()->GetCurrentMusic(), nullptr);
}

TEST_F(AudioManagerTest, CreateAppliesTheSettingsLevels)
{
    // The manager from SetUp has to go first, because the levels are read when a manager is
    // created and a second Create would stop the process.
    AudioManager::Destroy();
    testsupport::TempDir documents;
    // The writable path is redirected before Settings exists, so its files stay inside the
    // temporary directory.
    engine::FileUtilsApple::getInstance()->setWritablePath(documents.path());
    Settings::Create();
    // The levels must be in place between the two Create calls. The zero also checks that a stored
    // level of 0 is taken as a value and not as unset.
    Settings::GetInstance()->mfSfxLevel = 0.6f;
    Settings::GetInstance()->mfMusicLevel = 0.0f;
    AudioManager::Create();
    AudioManager* manager = AudioManager::GetInstance();
    EXPECT_FLOAT_EQ(manager->GetSfxVolume(), 0.6f);
    EXPECT_FLOAT_EQ(MRWSimpleAudioEngine::sharedSoundEngine()->masterGain(), 0.6f);
    EXPECT_EQ(manager->GetMusicVolume(), 0.0f);
    EXPECT_FALSE(manager->IsMusicEnabled());
    Settings::Destroy();
    CloudSaveManager::DestroyInstance();
}

TEST_F(AudioManagerTest, ASecondCreateStops)
{
    // The death test runs the call in a child process, so the manager of this process survives for
    // TearDown. The pattern is matched against the text of the failed assertion.
    EXPECT_DEATH(AudioManager::Create(), "mpInstance == nullptr");
}
