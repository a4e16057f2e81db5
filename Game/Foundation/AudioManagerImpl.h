#pragma once

#include <cstdint>
#include <vector>

class AudioData;

// What the sound manager asks of a platform's player. Effect ids are the platform's; -1 (all
// bits) is never one.
class AudioManagerImpl
{
public:
    virtual ~AudioManagerImpl() = default;

    // The float after `paused` is not used by this platform.
    virtual std::uint32_t PlaySoundFile(const AudioData* data, bool loop, bool paused, float unused, float pitch) = 0;
    virtual void PlayMusic(const AudioData* data, bool crossFade, bool paused, bool loop) = 0;
    virtual void StopSound(const AudioData* data) = 0;
    virtual void StopEffect(std::uint32_t effectId) = 0;
    virtual void StopAllSounds() = 0;
    virtual void ApplyMusicVolume() = 0;
    virtual void ApplySfxVolume() = 0;
    virtual void RegisterSound(const AudioData* data) = 0;
    virtual void RegisterMusic(const AudioData* data) = 0;
    // A player that decodes files on first play may do it ahead, off the caller's thread.
    virtual void PrefetchSounds(const std::vector<const AudioData*>&, std::uintmax_t /*largestFileBytes*/) {}
    virtual bool IsSoundPlaying(const AudioData* data) const = 0;
    virtual void ResumeMusic() = 0;
    virtual void PauseMusic() = 0;
    virtual void PauseLoopingSounds() = 0;
    virtual void ResumeLoopingSounds() = 0;
    virtual void PauseAllSounds() = 0;
    virtual void ResumeAllSounds() = 0;
};
