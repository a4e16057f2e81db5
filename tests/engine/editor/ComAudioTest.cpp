/*
 * Reads JSON component records into ComAudio and checks what the audio engine then loads, plays
 * and stops. The fixture runs the engine on an OpenAL loopback device with generated tones, so no
 * sound hardware or sound files are needed. Tests drive the component through readComponent,
 * onEnter and onExit and observe it through the shared music source, the buffer manager and OpenAL
 * source states. The engine is shared by the whole process, so each test ends it and restores the
 * global settings.
 */
#include "editor/ComAudio.h"

#include "ComponentJson.h"
#include "audio/AudioPlayer.h"
#include "audio/AudioSession.h"
#include "audio/SEAudioManager.h"
#include "audio/SEBufferManager.h"
#include "audio/SELongAudioSource.h"
#include "audio/SESoundEngine.h"
#include "audio/SimpleAudioEngine.h"
#include "audio/platform/SimpleAudioEngine.h"
#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "data/FileUtils.h"
#include "support/TempDir.h"

#include <AL/al.h>
#include <AL/alext.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using editor::ComAudio;

namespace {

// A device that needs no sound hardware.
ALCdevice* openLoopback()
{
    // The loopback call is an OpenAL extension, so its address is looked up at run time. It is
    // null where the extension is absent, and then no device is opened.
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    return open != nullptr ? open(nullptr) : nullptr;
}

// Half a second of a 16-bit mono square tone at 22050 Hz.
std::string toneWav()
{
    const std::uint32_t frames = 11025;
    std::string wav;
    // Writes the lowest byte first, as WAV requires, whatever the byte order of the host: 22050
    // (0x5622) in four bytes becomes 22 56 00 00.
    auto put = [&wav](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            wav.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    wav += "RIFF";
    // The RIFF size counts all that follows it: 36 bytes of headers plus 11025 * 2 bytes of
    // samples, 22086 in all.
    put(36 + frames * 2, 4);
    wav += "WAVEfmt ";
    // Size of the format block, the sum of the six fields below: 2 + 2 + 4 + 4 + 2 + 2.
    put(16, 4);
    put(1, 2);         // PCM
    put(1, 2);         // mono
    put(22050, 4);     // rate
    put(22050 * 2, 4); // bytes per second
    put(2, 2);         // block
    put(16, 2);        // bits
    wav += "data";
    put(frames * 2, 4);
    // The sign flips every 25 frames, so a period is 50 frames and the tone 441 Hz. The cast turns
    // -12000 into 53536, whose two low bytes are the 16-bit two's complement value.
    for (std::uint32_t i = 0; i < frames; ++i)
        put((i / 25) % 2 == 0 ? 12000u : static_cast<std::uint16_t>(-12000), 2);
    return wav;
}

bool sourcePlaying(std::uint32_t source)
{
    // If the query fails, the state keeps this value and the source counts as not playing.
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

class ComAudioTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The opener has to be in place before the shared engine is first used at the end of
        // SetUp, since that is when the device is opened.
        engine::SESoundEngine::setDeviceOpener(openLoopback);
        engine::AudioPlayer::setStreamingThreadEnabled(false);
        engine::AudioSession::sharedInstance()->reset();
        engine::SEAudioManager::configure(engine::kSEAudioModeSoloAmbient);
        // write() returns the full path, which the tests compare with what the component and the
        // engine report.
        _click = _dir.write("click.wav", toneWav());
        _theme = _dir.write("theme.wav", toneWav());
        _savedSearchPaths = engine::FileUtils::getInstance()->getSearchPaths();
        engine::FileUtils::getInstance()->setSearchPaths({_dir.path() + "/"});
        sound::SimpleAudioEngine::getInstance(); // the shared engine comes up on first use
    }
    void TearDown() override
    {
        // Components left in the pool go while the engine still exists; the engine is ended next,
        // and the global switches are put back after that.
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        engine::SimpleAudioEngine::end();
        engine::FileUtils::getInstance()->setSearchPaths(_savedSearchPaths);
        engine::FileUtils::getInstance()->purgeFullPathCache();
        engine::AudioPlayer::setStreamingThreadEnabled(true);
        engine::SESoundEngine::setDeviceOpener(nullptr);
    }

    static engine::SELongAudioSource* music()
    {
        // Called for its effect alone: the engine has to exist before its managers are asked for.
        engine::SimpleAudioEngine::sharedEngine();
        return engine::SimpleAudioEngine::sharedAudioManager()->backgroundMusic();
    }
    static bool effectLoaded(const std::string& path)
    {
        engine::SimpleAudioEngine::sharedEngine();
        // The false keeps the query from loading the file itself; -1 means that no buffer holds
        // it.
        return engine::SimpleAudioEngine::sharedBufferManager()->bufferForFile(path, false) != -1;
    }

    testsupport::TempDir _dir;
    std::string _click, _theme;
    std::vector<std::string> _savedSearchPaths;
};

TEST_F(ComAudioTest, EffectIsPreloadedOnlyWithResourceTypeZero)
{
    ComAudio* noType = ComAudio::create();
    EXPECT_FALSE(readComponent(noType, R"({"classname": "ENComAudio", "fileData": {"path": "click.wav"}})"));
    EXPECT_FALSE(effectLoaded(_click));
    EXPECT_TRUE(noType->getFile().empty());

    ComAudio* effect = ComAudio::create();
    // The record asks for a loop on purpose, to show that an effect ignores it.
    ASSERT_TRUE(readComponent(effect, R"({"classname": "ENComAudio", "loop": 1,
        "fileData": {"path": "click.wav", "resourceType": 0}})"));
    EXPECT_TRUE(effectLoaded(_click));
    EXPECT_EQ(effect->getFile(), _click);
    EXPECT_FALSE(effect->isLoop()) << "effects never loop";
    EXPECT_FALSE(sound::SimpleAudioEngine::getInstance()->isBackgroundMusicPlaying());
}

TEST_F(ComAudioTest, BackgroundMusicPlaysLoopedOnlyWithLoopSet)
{
    struct Case
    {
        // Placed unquoted in front of fileData, so a member given here brings its own trailing
        // comma.
        const char* loopMember;
        bool looped;
    };
    const Case cases[] = {{R"("loop": 1, )", true}, {"", false}, {R"("loop": 0, )", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.loopMember);
        ComAudio* audio = ComAudio::create();
        ASSERT_TRUE(readComponent(audio, std::string(R"({"classname": "ENBackgroundAudio", )") + c.loopMember +
                                             R"("fileData": {"path": "theme.wav", "resourceType": 0}})"));
        EXPECT_EQ(audio->getFile(), _theme);
        EXPECT_EQ(audio->isLoop(), c.looped);
        EXPECT_EQ(music()->audioSourceFilePath(), _theme);
        // -1 repeats without end, 0 plays the file once.
        EXPECT_EQ(music()->numberOfLoops(), c.looped ? -1 : 0);
        // Reading the record is enough to start the music; onEnter has not been called.
        EXPECT_TRUE(sound::SimpleAudioEngine::getInstance()->isBackgroundMusicPlaying());
        // The next case must start in silence, or its playing check could be met by this case's
        // music.
        sound::SimpleAudioEngine::getInstance()->stopBackgroundMusic();
    }
}

TEST_F(ComAudioTest, OtherClassesAndTypesFailWithoutPlaying)
{
    // One record each for an unknown class, a wrong resource type and a missing path.
    for (const char* json : {
             R"({"classname": "ENMusic", "fileData": {"path": "theme.wav", "resourceType": 0}})",
             R"({"classname": "ENBackgroundAudio", "fileData": {"path": "theme.wav", "resourceType": 1}})",
             R"({"classname": "ENBackgroundAudio", "fileData": {"resourceType": 0}})",
         })
    {
        SCOPED_TRACE(json);
        EXPECT_FALSE(readComponent(ComAudio::create(), json));
        EXPECT_FALSE(sound::SimpleAudioEngine::getInstance()->isBackgroundMusicPlaying());
        EXPECT_TRUE(music()->audioSourceFilePath().empty()) << "no music loaded";
    }
}

TEST_F(ComAudioTest, ExitStopsTheMusicAndEveryEffect)
{
    ComAudio* audio = ComAudio::create();
    ASSERT_TRUE(readComponent(audio, R"({"classname": "ENBackgroundAudio", "loop": 1,
        "fileData": {"path": "theme.wav", "resourceType": 0}})"));
    sound::SimpleAudioEngine* facade = sound::SimpleAudioEngine::getInstance();
    // Looped, because the tone lasts half a second and an effect that ended by itself would look
    // like one that was stopped.
    const std::uint32_t first = facade->playEffect("click.wav", true);
    const std::uint32_t second = facade->playEffect("click.wav", true);
    ASSERT_TRUE(sourcePlaying(first));
    ASSERT_TRUE(sourcePlaying(second));

    audio->onEnter();
    EXPECT_TRUE(facade->isBackgroundMusicPlaying()) << "entering changes nothing";
    // The effects were started through the engine and not by this component, so leaving silences
    // everything that plays, whoever started it.
    audio->onExit();
    EXPECT_FALSE(facade->isBackgroundMusicPlaying());
    EXPECT_FALSE(sourcePlaying(first));
    EXPECT_FALSE(sourcePlaying(second));
}

} // namespace
