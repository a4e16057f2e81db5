/*
 * Exercises the effects engine on a loopback device: handing out sources, group layouts, the
 * buffer table, gain and mute, source handles and background loading. The fixture loads one loud
 * sound into slot kSound, and most tests play it in a loop so that a source stays busy until it is
 * stopped or reused. Results are checked by returned ids and codes and, where sound matters, by
 * the peak heard. Two tests build their own engine, because the mixer rate and the device opener
 * have to be set before construction.
 */
#include "audio/SESoundEngine.h"

#include "AudioFixtures.h"
#include "platform/NotificationCenter.h"
#include "audio/SESoundSource.h"
#include "base/AutoreleasePool.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <set>

using namespace engine;

namespace {

// One second of a loud 44100 Hz stereo 16-bit square wave.
std::vector<std::int16_t> loudSecond()
{
    std::vector<std::int16_t> samples(44100 * 2);
    // The sign flips every 100 values, which is 50 stereo frames, so both channels carry the same
    // 441 Hz wave. The peak is 16000 at full gain.
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = (i / 100) % 2 == 0 ? 16000 : -16000;
    return samples;
}

class SESoundEngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        _engine = new SESoundEngine();
        ASSERT_TRUE(_engine->functioning());
        ASSERT_EQ(_engine->sourceTotal(), SESoundEngine::kMaxSources);
        const auto samples = loudSecond();
        // The size is given in bytes: 88200 samples of 2 bytes are 176400.
        ASSERT_TRUE(_engine->loadBufferFromData(kSound, samples.data(), AL_FORMAT_STEREO16,
                                                int(samples.size() * 2), 44100));
    }
    void TearDown() override { _engine->release(); }

    // A looping effect does not end by itself, so its source counts as busy for as long as a test
    // needs it.
    std::uint32_t playLooping(int group = 0) { return _engine->playSound(kSound, group, 1.0f, 0.0f, 1.0f, true); }

    static constexpr int kSound = 3;
    audiotest::LoopbackScope _loopback;
    SESoundEngine* _engine = nullptr;
};

TEST_F(SESoundEngineTest, ThirtyThirdEffectReusesTheFirstSource)
{
    std::vector<std::uint32_t> ids;
    for (int i = 0; i < 33; ++i)
        ids.push_back(playLooping());

    EXPECT_EQ(std::set<std::uint32_t>(ids.begin(), ids.begin() + 32).size(), 32u);
    // All 32 sources are busy by now. The default group may interrupt its own effects, so the
    // search takes the source at its start, the first one handed out.
    EXPECT_EQ(ids[32], ids[0]);
}

TEST_F(SESoundEngineTest, FullNonInterruptibleGroupAnswersNoSourceAndKeepsItsSearchStart)
{
    // The second group gets the last 4 of the 32 sources, so four looping effects fill it.
    const int sizes[] = {28, 4};
    _engine->defineSourceGroups(sizes, 2);
    _engine->setSourceGroupNonInterruptible(1, true);
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(playLooping(1), kSENoSource);
    const std::uint32_t last = playLooping(1);
    ASSERT_NE(last, kSENoSource);
    // Remembered to show that a refused request leaves the starting point of the next search where
    // it was.
    const int searchStart = _engine->sourceGroupSearchStart(1);

    EXPECT_EQ(playLooping(1), kSENoSource);
    EXPECT_EQ(_engine->sourceGroupSearchStart(1), searchStart);

    // Stopping frees the only idle source of the group, so the next request must get exactly that
    // one.
    _engine->stopSound(last);
    EXPECT_EQ(playLooping(1), last);
}

TEST_F(SESoundEngineTest, LockedSourceIsSkippedUntilItsHandleGoes)
{
    AutoreleasePool pool("sound");
    SESoundSource* handle = _engine->soundSourceForSound(kSound, 0);
    ASSERT_NE(handle, nullptr);
    // The handle belongs to the autorelease pool. Without this retain, clearing the pool would end
    // it and unlock its source.
    handle->retain();
    pool.clear();
    EXPECT_EQ(handle->soundId(), kSound);

    std::set<std::uint32_t> handedOut;
    // 64 requests go round the 31 remaining sources more than twice, so a lock that was only
    // skipped once would show.
    for (int i = 0; i < 64; ++i)
        handedOut.insert(playLooping());
    EXPECT_EQ(handedOut.count(handle->sourceName()), 0u);
    EXPECT_EQ(handedOut.size(), 31u);

    // Read before release(), which may destroy the handle. With the lock gone, 32 requests reach
    // each source once, including this one.
    const ALuint reserved = handle->sourceName();
    handle->release();
    handedOut.clear();
    for (int i = 0; i < 32; ++i)
        handedOut.insert(playLooping());
    EXPECT_EQ(handedOut.count(reserved), 1u);
}

TEST_F(SESoundEngineTest, RequestsThatCannotPlayAnswerTheirCodes)
{
    const int sizes[] = {32, 0};
    _engine->defineSourceGroups(sizes, 2);
    // kSEMuted answers a request that cannot be played at all: a bad sound id, an empty slot, an
    // unknown group, or a disabled group or engine. kSENoSource means that the request was valid
    // but no source was available.
    EXPECT_EQ(_engine->playSound(-1, 0, 1, 0, 1, false), kSEMuted);
    EXPECT_EQ(_engine->playSound(40, 0, 1, 0, 1, false), kSEMuted); // slot never loaded
    EXPECT_EQ(_engine->playSound(kSound, 2, 1, 0, 1, false), kSEMuted);
    EXPECT_EQ(_engine->playSound(kSound, 1, 1, 0, 1, false), kSENoSource); // group without sources
    EXPECT_EQ(_engine->soundSourceForSound(kSound, 1), nullptr);

    _engine->setSourceGroupEnabled(0, false);
    EXPECT_FALSE(_engine->sourceGroupEnabled(0));
    EXPECT_EQ(playLooping(), kSEMuted);
    _engine->setSourceGroupEnabled(0, true);
    EXPECT_NE(playLooping(), kSEMuted);

    _engine->setEnabled(false);
    EXPECT_EQ(playLooping(), kSEMuted);
}

TEST_F(SESoundEngineTest, GroupLayoutsFromValuesAndLayoutsThatDoNotFit)
{
    // A value that is not a number counts as a group of 0 sources. It still keeps its place, so
    // the 2 stays group 2.
    _engine->defineSourceGroups(VariantVector{Variant(4), Variant("four"), Variant(2)});
    ASSERT_EQ(_engine->sourceGroupTotal(), 3);
    EXPECT_NE(playLooping(0), kSENoSource);
    EXPECT_EQ(playLooping(1), kSENoSource);
    EXPECT_NE(playLooping(2), kSENoSource);

    // More sources than exist would hand out indices past the table: refused, layout kept.
    const int tooMany[] = {30, 3};
    _engine->defineSourceGroups(tooMany, 2);
    EXPECT_EQ(_engine->sourceGroupTotal(), 3);
    const int negative[] = {-1};
    _engine->defineSourceGroups(negative, 1);
    EXPECT_EQ(_engine->sourceGroupTotal(), 3);
}

TEST_F(SESoundEngineTest, BufferTableGrowsInStepsOfSixteen)
{
    // Two silent samples, 4 bytes, are enough here since only the table size matters.
    const std::int16_t sample[2] = {0, 0};
    const struct
    {
        int soundId;
        int total;
    } cases[] = {{64, 80}, {80, 96}, {100, 112}, {5, 112}};
    EXPECT_EQ(_engine->bufferTotal(), 64);
    // The rows build on each other. The table grows to the next multiple of 16 above the id: 64
    // gives 80, 80 is just past the end and gives 96, and 100 gives 112. Id 5 fits and changes
    // nothing.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.soundId);
        EXPECT_TRUE(_engine->loadBufferFromData(c.soundId, sample, AL_FORMAT_MONO16, 4, 44100));
        EXPECT_EQ(_engine->bufferTotal(), c.total);
        EXPECT_TRUE(_engine->validateBufferId(c.soundId));
    }
    EXPECT_FALSE(_engine->loadBufferFromData(-1, sample, AL_FORMAT_MONO16, 4, 44100));
}

TEST_F(SESoundEngineTest, DurationSizeAndRateOfASlot)
{
    // 176400 bytes / (44100 frames * 4 bytes) = 1 second.
    EXPECT_FLOAT_EQ(_engine->bufferDurationInSeconds(kSound), 1.0f);
    EXPECT_EQ(_engine->bufferSizeInBytes(kSound), 44100 * 4);
    EXPECT_EQ(_engine->bufferFrequencyInHertz(kSound), 44100);

    EXPECT_TRUE(_engine->unloadBuffer(kSound));
    // -1 stands for no answer, both for an unloaded slot and for an id past the table, such as
    // 500.
    EXPECT_EQ(_engine->bufferDurationInSeconds(kSound), -1.0f);
    EXPECT_EQ(_engine->bufferSizeInBytes(kSound), -1);
    EXPECT_EQ(_engine->bufferFrequencyInHertz(500), -1);
    EXPECT_FALSE(_engine->unloadBuffer(500));
}

TEST_F(SESoundEngineTest, NullDataMarksTheSlotFailed)
{
    // The slot held a good sound from SetUp. The failed load does not leave that one playable.
    EXPECT_FALSE(_engine->loadBufferFromData(kSound, nullptr, AL_FORMAT_MONO16, 4, 44100));
    EXPECT_FALSE(_engine->validateBufferId(kSound));
    EXPECT_EQ(playLooping(), kSEMuted);
}

TEST_F(SESoundEngineTest, MuteRemembersTheMasterGain)
{
    _engine->setMasterGain(0.5f);
    _engine->setMute(true);
    // While muted, masterGain() answers the remembered gain and not the 0 that is heard.
    EXPECT_FLOAT_EQ(_engine->masterGain(), 0.5f);
    _engine->setMute(false);
    EXPECT_FLOAT_EQ(_engine->masterGain(), 0.5f);

    _engine->setMute(true);
    // A gain set while muted is only stored; it becomes audible when the mute ends.
    _engine->setMasterGain(0.3f);
    ASSERT_NE(playLooping(), kSENoSource);
    EXPECT_LE(audiotest::heardPeak(), audiotest::kSilence);
    _engine->setMute(false);
    EXPECT_FLOAT_EQ(_engine->masterGain(), 0.3f);
    EXPECT_GT(audiotest::heardPeak(), audiotest::kSilence);
}

TEST_F(SESoundEngineTest, PlayedEffectIsHeardAndMutedOneIsNot)
{
    EXPECT_LE(audiotest::heardPeak(), audiotest::kSilence);
    const std::uint32_t id = playLooping();
    ASSERT_NE(id, kSENoSource);
    EXPECT_GT(audiotest::heardPeak(), 4000);

    _engine->setMute(true);
    EXPECT_LE(audiotest::heardPeak(), audiotest::kSilence);
    // Unmuted before pausing, so that the next silence can only come from the pause.
    _engine->setMute(false);
    _engine->pauseSound(id);
    EXPECT_LE(audiotest::heardPeak(), audiotest::kSilence);
    _engine->resumeSound(id);
    EXPECT_GT(audiotest::heardPeak(), 4000);
    _engine->stopAllSounds();
    EXPECT_LE(audiotest::heardPeak(), audiotest::kSilence);
}

TEST_F(SESoundEngineTest, SourceHandleMutesAndRefusesToPlayWhenDisabled)
{
    AutoreleasePool pool("sound");
    SESoundSource* handle = _engine->soundSourceForSound(kSound, 0);
    ASSERT_NE(handle, nullptr);
    EXPECT_FLOAT_EQ(handle->durationInSeconds(), 1.0f);
    handle->setGain(0.8f);
    handle->setMute(true);
    // The handle mutes like the engine: the new gain is kept and reported but not applied until
    // the mute ends. 16000 * 0.4 = 6400 is then well above the 2000 asked for below.
    handle->setGain(0.4f);
    EXPECT_FLOAT_EQ(handle->gain(), 0.4f);
    EXPECT_TRUE(handle->play());
    EXPECT_LE(audiotest::heardPeak(), audiotest::kSilence);
    handle->setMute(false);
    EXPECT_GT(audiotest::heardPeak(), 2000);

    // Disabling stops the effect that is playing and also makes later play() calls answer false.
    handle->setEnabled(false);
    EXPECT_FALSE(handle->isPlaying());
    EXPECT_FALSE(handle->play());
}

TEST_F(SESoundEngineTest, BackgroundLoadFillsEverySlotAndAnnouncesTheEnd)
{
    testsupport::TempDir dir;
    std::mutex mutex;
    std::condition_variable done;
    bool complete = false;
    // Registered before the load starts, otherwise a quick finish could go unnoticed. The callback
    // refers to locals of this test, so the observer is removed before they go out of scope.
    NotificationCenter::defaultCenter()->addObserver(this, kSEN_AsynchLoadComplete, [&](const PlatformNotification&) {
        std::lock_guard<std::mutex> lock(mutex);
        complete = true;
        done.notify_all();
    });
    // Id 70 lies past the initial 64 slots, so the table has to grow during the load. The missing
    // file leaves slot 11 invalid but still counts towards the progress of 1.0.
    _engine->loadBuffersAsynchronously({{10, audiotest::writeWav(dir, "a.wav", 1, 16, 22050, 100)},
                                        {70, audiotest::aacTone()},
                                        {11, dir.file("missing.wav")}});
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate covers a load that finished before the wait began, and spurious wakeups.
        done.wait_for(lock, std::chrono::seconds(10), [&]() { return complete; });
    }
    NotificationCenter::defaultCenter()->removeObserver(this);

    EXPECT_TRUE(complete);
    EXPECT_EQ(_engine->asynchLoadProgress(), 1.0f);
    EXPECT_TRUE(_engine->validateBufferId(10));
    EXPECT_TRUE(_engine->validateBufferId(70));
    EXPECT_FALSE(_engine->validateBufferId(11));
}

TEST(SESoundEngineMixer, ConfiguredRateReachesTheDevice)
{
    audiotest::LoopbackScope loopback;
    SESoundEngine::setMixerSampleRate(22050.0f);
    SESoundEngine* engine = new SESoundEngine();
    // The rate is static and taken up when an engine is built, so setting it back now does not
    // change this engine but protects later tests.
    SESoundEngine::setMixerSampleRate(44100.0f);
    ALCint rate = 0;
    alcGetIntegerv(alcGetContextsDevice(engine->openALContext()), ALC_FREQUENCY, 1, &rate);
    EXPECT_EQ(rate, 22050);
    engine->release();
}

TEST(SESoundEngineWithoutDevice, IsNotFunctioningAndRefusesEverything)
{
    // The return type is spelled out because nullptr alone would make the lambda return
    // std::nullptr_t. The opener matters only during construction and is taken out again right
    // after it.
    SESoundEngine::setDeviceOpener([]() -> ALCdevice* { return nullptr; });
    SESoundEngine* engine = new SESoundEngine();
    SESoundEngine::setDeviceOpener(nullptr);
    const std::int16_t sample[2] = {0, 0};

    EXPECT_FALSE(engine->functioning());
    EXPECT_FALSE(engine->loadBufferFromData(0, sample, AL_FORMAT_MONO16, 4, 44100));
    EXPECT_EQ(engine->playSound(0, 0, 1, 0, 1, false), kSEMuted);
    EXPECT_EQ(engine->soundSourceForSound(0, 0), nullptr);
    engine->release();
}

} // namespace
