/*
 * Turns sound and music ids into calls on a platform player. AddSound and AddMusic fill two maps
 * from id to file records; a play request picks one record there and hands it to the player with
 * the loop and pause flags. The volume setters keep the level and the on/off switch here, then
 * tell the player, which reads the level back from the manager. The manager owns the records while
 * the player holds bare pointers to them, so they stay in place until the manager is destroyed.
 */
#include "Foundation/AudioManager.h"

#include "Foundation/AudioData.h"
#include "Foundation/AudioManagerImplApple.h"
#include "Foundation/Settings.h"

#include "base/Macros.h"

#include <cstdlib>
#include <limits>

AudioManager* AudioManager::mpInstance = nullptr;

namespace {

const char kSuffix[] = ".aac";

bool endsWithSuffix(const std::string& name)
{
    // sizeof counts the closing zero, so 5 - 1 gives 4 characters, and "tap.aac" is compared from
    // position 3. The match is case-sensitive.
    const std::size_t length = sizeof(kSuffix) - 1;
    return name.size() >= length && name.compare(name.size() - length, length, kSuffix) == 0;
}

} // namespace

void AudioManager::Create()
{
    ENGINE_ASSERT(mpInstance == nullptr);
    mpInstance = new AudioManager();
    // Going through the setters means a stored level of 0 also turns the matching switch off.
    // Without settings both levels stay at 1.0 and switched on.
    if (Settings* settings = Settings::GetInstance())
    {
        mpInstance->SetMusicVolume(settings->mfMusicLevel);
        mpInstance->SetSfxVolume(settings->mfSfxLevel);
    }
}

void AudioManager::Destroy()
{
    delete mpInstance;
    mpInstance = nullptr;
}

AudioManager::AudioManager()
{
    mpImpl = new AudioManagerImplApple(*this);
}

void AudioManager::SetImpl(AudioManagerImpl* impl)
{
    // Handing in the current player must do nothing, as deleting it would leave mpImpl pointing at
    // freed memory.
    if (impl == nullptr || impl == mpImpl)
        return;
    delete mpImpl;
    mpImpl = impl;
}

AudioManager::~AudioManager()
{
    // The player goes first, since it keeps pointers to the records deleted below.
    delete mpImpl;
    for (Variants* variants : {&mmSounds, &mmMusic})
    {
        for (auto& entry : *variants)
        {
            for (AudioData* data : entry.second)
                delete data;
        }
    }
}

AudioData* AudioManager::Register(Variants& variants, int id, const std::string& fileName, float volumePercent)
{
    // Tables mostly write names without the ending; a name that has it keeps it as it is.
    const std::string name = endsWithSuffix(fileName) ? fileName : fileName + kSuffix;
    auto* data = new AudioData(name, volumePercent);
    // The first row of an id creates its list and later rows append to it, so a file listed twice
    // is picked twice as often.
    variants[id].push_back(data);
    return data;
}

void AudioManager::AddSound(int soundId, const std::string& fileName, float volumePercent)
{
    if (fileName.empty() || fileName == "0" || soundId < kSoundNameFirst || soundId > kSoundNameLast)
        return;
    AudioData* data = Register(mmSounds, soundId, fileName, volumePercent);
    if (mpImpl != nullptr)
        mpImpl->RegisterSound(data);
}

void AudioManager::AddMusic(int musicId, const std::string& fileName, float volumePercent)
{
    if (musicId < kFirstMusicId || musicId > kLastMusicId)
        return;
    AudioData* data = Register(mmMusic, musicId, fileName, volumePercent);
    if (mpImpl != nullptr)
        mpImpl->RegisterMusic(data);
}

void AudioManager::PrefetchSounds(std::uintmax_t largestFileBytes)
{
    if (mpImpl == nullptr)
        return;
    std::vector<const AudioData*> sounds;
    for (const auto& [id, variants] : mmSounds)
        sounds.insert(sounds.end(), variants.begin(), variants.end());
    mpImpl->PrefetchSounds(sounds, largestFileBytes);
}

void AudioManager::PrefetchSound(int soundId)
{
    const auto variants = mmSounds.find(soundId);
    if (mpImpl == nullptr || variants == mmSounds.end())
        return;
    // The highest possible limit lets a file of any size through.
    mpImpl->PrefetchSounds({variants->second.begin(), variants->second.end()}, std::numeric_limits<std::uintmax_t>::max());
}

const AudioData* AudioManager::Pick(const Variants& variants, int id)
{
    const auto entry = variants.find(id);
    if (entry == variants.end() || entry->second.empty())
        return nullptr;
    // With 3 variants, a rand() of 7 gives index 1. The empty test above also keeps the modulo
    // from dividing by zero.
    return entry->second[std::size_t(rand()) % entry->second.size()];
}

const AudioData* AudioManager::PickSoundFile(int soundId) const
{
    return Pick(mmSounds, soundId);
}

const AudioData* AudioManager::PickMusicFile(int musicId) const
{
    return Pick(mmMusic, musicId);
}

std::uint32_t AudioManager::PlaySound(int soundId, bool loop, float unused, float pitch)
{
    if (mpImpl == nullptr)
        return kNoEffect;
    // The pick comes before the switch is tested, so a request that is silenced below still uses
    // up one rand() value.
    const AudioData* data = PickSoundFile(soundId);
    if (data == nullptr)
        return kNoEffect;
    if (!loop && !mbSfxEnabled)
        return kNoEffect;
    // With effects off only loops get this far, and they start paused; SetSfxVolume resumes them
    // once the level rises above 0.
    return mpImpl->PlaySoundFile(data, loop, loop && !mbSfxEnabled, unused, pitch);
}

void AudioManager::PlayMusicTrack(int musicId, bool crossFade, bool loop)
{
    if (mpImpl == nullptr)
        return;
    if (const AudioData* data = PickMusicFile(musicId))
        mpImpl->PlayMusic(data, crossFade, !mbMusicEnabled, loop);
}

void AudioManager::StopSound(int soundId)
{
    const auto entry = mmSounds.find(soundId);
    if (mpImpl == nullptr || entry == mmSounds.end())
        return;
    // Every variant, not one picked at random: a playing one must never be missed.
    for (const AudioData* data : entry->second)
        mpImpl->StopSound(data);
}

bool AudioManager::IsSoundPlaying(int soundId) const
{
    const auto entry = mmSounds.find(soundId);
    if (mpImpl == nullptr || entry == mmSounds.end())
        return false;
    for (const AudioData* data : entry->second)
    {
        if (mpImpl->IsSoundPlaying(data))
            return true;
    }
    return false;
}

void AudioManager::StopAllSounds()
{
    if (mpImpl != nullptr)
        mpImpl->StopAllSounds();
}

void AudioManager::SetMusicVolume(float volume)
{
    if (volume == mfMusicVolume)
        return;
    if (volume > 0.0f)
        mbMusicEnabled = true;
    else if (volume == 0.0f)
        mbMusicEnabled = false;
    // The level must be stored before the player is told, because ApplyMusicVolume reads it back
    // through GetMusicVolume. Going from 0.5 to 0 applies 0 and then pauses the track; going on to
    // 0.3 applies 0.3 and resumes it.
    mfMusicVolume = volume;
    if (mpImpl == nullptr)
        return;
    mpImpl->ApplyMusicVolume();
    if (mbMusicEnabled)
        mpImpl->ResumeMusic();
    else
        mpImpl->PauseMusic();
}

void AudioManager::SetSfxVolume(float volume)
{
    if (volume == mfSfxVolume)
        return;
    if (volume > 0.0f)
        mbSfxEnabled = true;
    else if (volume == 0.0f)
        mbSfxEnabled = false;
    mfSfxVolume = volume;
    if (mpImpl == nullptr)
        return;
    mpImpl->ApplySfxVolume();
    // Only loops are paused or resumed here; a one-shot already under way carries on at the new
    // level.
    if (mbSfxEnabled)
        mpImpl->ResumeLoopingSounds();
    else
        mpImpl->PauseLoopingSounds();
}
