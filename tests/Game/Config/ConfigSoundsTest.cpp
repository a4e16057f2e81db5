/*
 * Checks that the sound and music tables loaded by Config end up as files that AudioManager can
 * pick and play. The fixture writes small CSV tables into a temporary bundle, lets Config read
 * them, and looks at the outcome only through AudioManager, the object the two share. AudioManager
 * is created before Config loads and is destroyed after it. The last test does without the
 * fixture: it loads the Resources directory of the source tree and plays the ids named in a text
 * list through a loopback device.
 */
#include "Config/Config.h"

#include "Foundation/AudioData.h"
#include "Foundation/AudioManager.h"
#include "Foundation/platform/MRWAudioPlayerIOS.h"
#include "Foundation/platform/MRWSimpleAudioEngine.h"

#include "audio/AudioPlayer.h"
#include "audio/SELongAudioSource.h"
#include "audio/SESoundEngine.h"
#include "director/Director.h"
#include "platform/FileUtilsApple.h"

#include "support/TempDir.h"

#include <AL/alext.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

namespace {

// SetUp prepares AudioManager but no Config, so a test decides which tables exist before anything
// is read.
class ConfigSoundsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // FileUtils is a shared instance. Dropping it first means the bundle path is set on a
        // fresh one, with nothing left from an earlier test.
        engine::FileUtils::destroyInstance();
        engine::FileUtilsApple::getInstance()->setBundlePath(_bundle.path());
        AudioManager::Create();
    }
    void TearDown() override
    {
        Config::Destroy();
        AudioManager::Destroy();
        engine::FileUtils::destroyInstance();
    }

    // Call this at most once per test: Config::Create asserts that no instance exists yet. The
    // files have to be written first, because LoadStaticConfigs reads them at once.
    void load(const std::string& sounds, const std::string& music)
    {
        _bundle.write("Config/sound.csv", sounds);
        _bundle.write("Config/music.csv", music);
        Config::Create();
        Config::GetInstance()->LoadStaticConfigs();
    }

    // Every variant, found by picking often enough.
    static std::set<std::string> soundVariants(int id, float* volume = nullptr)
    {
        return variants(id, volume, &AudioManager::PickSoundFile);
    }
    static std::set<std::string> musicVariants(int id, float* volume = nullptr)
    {
        return variants(id, volume, &AudioManager::PickMusicFile);
    }
    // The member pointer lets sounds and music share one loop. The volume handed back is that of
    // the last successful pick, so it is only meaningful when the variants of an id share one
    // volume; if nothing is picked it keeps its old value.
    static std::set<std::string> variants(int id, float* volume,
                                          const AudioData* (AudioManager::*pick)(int) const)
    {
        std::set<std::string> names;
        // The fixed seed makes picks based on rand repeat from run to run. With two equally likely
        // variants, 64 picks miss one of them with a chance of 2 in 2^64.
        srand(3);
        for (int i = 0; i < 64; ++i)
        {
            if (const AudioData* data = (AudioManager::GetInstance()->*pick)(id))
            {
                names.insert(data->msName);
                if (volume != nullptr)
                    *volume = data->mfVolume;
            }
        }
        return names;
    }

    // As a member it outlives TearDown, so the directory is still there while the managers are
    // destroyed.
    testsupport::TempDir _bundle;
};

using Names = std::set<std::string>;

// Mixes only when asked, so the test needs no sound card and no driver setting.
ALCdevice* openLoopback()
{
    // The loopback call is an extension, so its address is looked up at run time. Where the
    // library lacks it the lookup gives null, and the result is a null device instead of a call
    // through a null pointer.
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    return open != nullptr ? open(nullptr) : nullptr;
}

} // namespace

TEST_F(ConfigSoundsTest, RowsGiveVariantsAndShortRowsReuseThePreviousValues)
{
    // Two rows with id 7 make two variants. Missing fields are taken from the row above, even if
    // that row registers nothing itself: the row "x" is dropped because its id reads 0, yet row 10
    // inherits its file and volume.
    load("id,file,volume\r\n"
         "7,click_a,80\r\n"
         "7,click_b,80\r\n"
         "8,ding\r\n"
         "9,0,100\r\n"
         "184,big,100\r\n"
         "x,text_id,50\r\n"
         "10\r\n",
         "id,file,volume\n"
         "1,theme,70\n"
         "13,extra,100\n"
         "2,calm\n");

    float volume = 0.0f;
    EXPECT_EQ(soundVariants(7), (Names{"click_a.aac", "click_b.aac"}));
    // Row 8 has no volume field and takes the 80 of the second row for id 7.
    EXPECT_EQ(soundVariants(8, &volume), Names{"ding.aac"});
    EXPECT_FLOAT_EQ(volume, 80.0f);
    // A file field of "0" stands for no file. Id 184 and music id 13 have complete rows and still
    // register nothing.
    EXPECT_EQ(soundVariants(9), Names{});
    EXPECT_EQ(soundVariants(184), Names{});
    EXPECT_EQ(soundVariants(0), Names{}); // a non-numeric id reads 0
    EXPECT_EQ(soundVariants(10, &volume), Names{"text_id.aac"});
    EXPECT_FLOAT_EQ(volume, 50.0f);

    EXPECT_EQ(musicVariants(1, &volume), Names{"theme.aac"});
    EXPECT_FLOAT_EQ(volume, 70.0f);
    EXPECT_EQ(musicVariants(13), Names{});
    // The volume comes from the row directly above, the rejected id 13 with 100, not from the 70
    // of the last accepted track.
    EXPECT_EQ(musicVariants(2, &volume), Names{"calm.aac"});
    EXPECT_FLOAT_EQ(volume, 100.0f);
}

TEST_F(ConfigSoundsTest, MissingTablesRegisterNothing)
{
    Config::Create();
    Config::GetInstance()->LoadStaticConfigs();
    // The range includes 0 and 184, the two ids that the test above finds rejected even with a
    // row.
    for (int id = 0; id <= 184; ++id)
        EXPECT_EQ(AudioManager::GetInstance()->PickSoundFile(id), nullptr) << id;
    EXPECT_EQ(AudioManager::GetInstance()->PickMusicFile(1), nullptr);
}

TEST(DemoPackTest, EverySoundAndMusicIdPlaysADecodableFile)
{
    // The opener and the thread switch are static and would carry over into later tests, so the
    // end of this test puts both back.
    engine::SESoundEngine::setDeviceOpener(openLoopback);
    engine::AudioPlayer::setStreamingThreadEnabled(false);
    engine::FileUtils::destroyInstance();
    engine::FileUtilsApple::getInstance()->setBundlePath(KV2_SOURCE_DIR "/Resources");
    engine::Director::createInstance();
    AudioManager::Create();
    Config::Create();
    Config::GetInstance()->LoadStaticConfigs();
    AudioManager* manager = AudioManager::GetInstance();

    // If the list cannot be opened, getline fails at once, both counters stay 0 and the totals
    // after the loop report it.
    std::ifstream required(KV2_SOURCE_DIR "/tools/content/required/sounds.txt");
    std::string line;
    int sounds = 0, tracks = 0;
    while (std::getline(required, line))
    {
        std::istringstream fields(line);
        std::string kind, id, path;
        // The extraction is tested first, so kind is known to hold at least one character when
        // kind[0] is read. Lines with fewer than three fields, comment lines and entries whose id
        // is "-" are passed over.
        if (!(fields >> kind >> id >> path) || kind[0] == '#' || id == "-")
            continue;
        SCOPED_TRACE(line);
        if (kind == "sound")
        {
            // The return value carries either an effect id or one of three special values, so each
            // of those has to be ruled out separately.
            const std::uint32_t effect = manager->PlaySound(std::atoi(id.c_str()), false, 0.0f, 1.0f);
            EXPECT_NE(effect, AudioManager::kNoEffect);
            EXPECT_NE(effect, engine::kSEMuted);
            EXPECT_NE(effect, engine::kSENoSource);
            // Stopping after each id keeps effects from piling up over the loop.
            manager->StopAllSounds();
            ++sounds;
        }
        else
        {
            manager->PlayMusicTrack(std::atoi(id.c_str()), false, true);
            engine::SELongAudioSource* channel = MRWAudioPlayerIOS::sharedManager()->backgroundMusic();
            EXPECT_NE(channel->audioSourcePlayer(), nullptr);
            const std::string& loaded = channel->audioSourceFilePath();
            // Compares only the end of the loaded path, which may have a directory in front. With
            // 40 loaded characters and a path of 12 this is substr(28). The min keeps the
            // subtraction from wrapping when the loaded path is the shorter one, for example
            // empty.
            EXPECT_EQ(loaded.substr(loaded.size() - std::min(loaded.size(), path.size())), path);
            ++tracks;
        }
    }
    // Exact totals catch list lines that were skipped or lost; they have to be changed together
    // with the list.
    EXPECT_EQ(sounds, 97);
    EXPECT_EQ(tracks, 9);

    Config::Destroy();
    AudioManager::Destroy();
    MRWSimpleAudioEngine::end();
    MRWAudioPlayerIOS::PurgeSharedManager();
    engine::FileUtils::destroyInstance();
    engine::AudioPlayer::setStreamingThreadEnabled(true);
    engine::SESoundEngine::setDeviceOpener(nullptr);
}
