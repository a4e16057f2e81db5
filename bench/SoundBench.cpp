#include "Config/Config.h"
#include "Foundation/AudioManager.h"
#include "Foundation/AudioManagerImplApple.h"
#include "Foundation/MusicUpdater.h"
#include "Foundation/platform/MRWAudioPlayerIOS.h"
#include "Foundation/platform/MRWSimpleAudioEngine.h"

#include "audio/AudioPlayer.h"
#include "audio/SESoundEngine.h"
#include "director/Director.h"
#include "platform/FileUtilsApple.h"

#include <AL/alext.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

ALCdevice* openLoopback()
{
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    return open != nullptr ? open(nullptr) : nullptr;
}

// The sound manager with the demo pack's tables, on a loopback device that mixes only when
// asked, so nothing depends on a sound card. It ends after the benchmarks, before `main`
// returns: the sound library's clean-up at exit finds its device still open otherwise, and a
// static's destructor would meet singletons that the run made after it and that are gone.
struct SoundWorld
{
    SoundWorld()
    {
        engine::SESoundEngine::setDeviceOpener(openLoopback);
        engine::AudioPlayer::setStreamingThreadEnabled(false);
        engine::FileUtilsApple::getInstance()->setBundlePath(KV2_RESOURCES_DIR);
        engine::Director::createInstance();
        AudioManager::Create();
        Config::Create();
        Config::GetInstance()->LoadStaticConfigs();
    }
    ~SoundWorld()
    {
        Config::Destroy();
        AudioManager::Destroy();
        MRWSimpleAudioEngine::end();
        MRWAudioPlayerIOS::PurgeSharedManager();
    }
};

std::unique_ptr<SoundWorld>& worldSlot()
{
    static std::unique_ptr<SoundWorld> instance;
    return instance;
}

AudioManager* soundManager()
{
    if (!worldSlot())
        worldSlot() = std::make_unique<SoundWorld>();
    return AudioManager::GetInstance();
}

// A loaded effect played by id: the pick, the facade and the bookkeeping with its clean-up.
void playSoundById(benchmark::State& state)
{
    AudioManager* manager = soundManager();
    manager->PlaySound(1, false, 0.0f, 1.0f); // loads the file
    int played = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(manager->PlaySound(1, false, 0.0f, 1.0f));
        if (++played % 32 == 0)
        {
            // Keeps the sources and the pending clean-ups at their steady state.
            state.PauseTiming();
            manager->StopAllSounds();
            state.ResumeTiming();
        }
    }
    manager->StopAllSounds();
}
BENCHMARK(playSoundById);

// One frame of a cross-fade between two tracks.
void crossFadeFrame(benchmark::State& state)
{
    AudioManager* manager = soundManager();
    manager->PlayMusicTrack(1, true, true);
    manager->PlayMusicTrack(7, true, true);
    MusicUpdater* updater = static_cast<AudioManagerImplApple*>(manager->GetImpl())->GetMusicUpdater();
    updater->StartCrossFade(0.8f, 0.8f, 1.0e9f); // never ends while measured
    for (auto _ : state)
        updater->update(1.0f / 60.0f);
}
BENCHMARK(crossFadeFrame);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    worldSlot().reset();
    benchmark::Shutdown();
    return 0;
}
