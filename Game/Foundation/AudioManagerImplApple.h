#pragma once

#include "Foundation/AudioManagerImpl.h"

#include <map>
#include <set>

class AudioManager;
class MusicUpdater;

// Plays effects from "Sfx/" and music from "Music/" through the game's sound engine, keeps
// which effect instances each variant has playing, and cross-fades between music tracks.
class AudioManagerImplApple : public AudioManagerImpl
{
public:
    // `manager` holds the volumes and outlives the implementation.
    explicit AudioManagerImplApple(const AudioManager& manager);
    ~AudioManagerImplApple() override;
    AudioManagerImplApple(const AudioManagerImplApple&) = delete;
    AudioManagerImplApple& operator=(const AudioManagerImplApple&) = delete;

    std::uint32_t PlaySoundFile(const AudioData* data, bool loop, bool paused, float unused, float pitch) override;
    void PlayMusic(const AudioData* data, bool crossFade, bool paused, bool loop) override;
    void StopSound(const AudioData* data) override;
    void StopEffect(std::uint32_t effectId) override;
    void StopAllSounds() override;
    void ApplyMusicVolume() override;
    void ApplySfxVolume() override;
    void RegisterSound(const AudioData* data) override;
    void RegisterMusic(const AudioData* data) override;
    void PrefetchSounds(const std::vector<const AudioData*>& sounds, std::uintmax_t largestFileBytes) override;
    bool IsSoundPlaying(const AudioData* data) const override;
    void ResumeMusic() override;
    void PauseMusic() override;
    void PauseLoopingSounds() override;
    void ResumeLoopingSounds() override;
    void PauseAllSounds() override;
    void ResumeAllSounds() override;

    // The track that faded in becomes the current one.
    void OnCrossFadeFinished();

    MusicUpdater* GetMusicUpdater() const { return mpMusicUpdater; }
    const AudioData* GetCurrentMusic() const { return mpCurrentMusic; }

private:
    void DropEffect(std::uint32_t effectId, const AudioData* data);

    const AudioManager& mManager;
    MusicUpdater* mpMusicUpdater = nullptr;
    const AudioData* mpCurrentMusic = nullptr;
    std::map<const AudioData*, std::set<std::uint32_t>> mmPlayingByData;
    std::map<std::uint32_t, const AudioData*> mmDataByEffectId;
    std::set<std::uint32_t> mLoopingEffectIds;
};
