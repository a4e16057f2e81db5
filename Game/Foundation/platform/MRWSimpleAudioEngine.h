#pragma once

#include "audio/SEAudioInterruptProtocol.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class SEBufferManager;
class SESoundEngine;
class SESoundSource;
} // namespace engine

class MRWAudioPlayerIOS;

// The platform side of the game's sound: music through the game's audio manager, effects by
// full path through a buffer manager on its effect engine, all in source group 0. Effect ids
// are OpenAL source names, kSEMuted or kSENoSource. Main thread only.
class MRWSimpleAudioEngine : public engine::SEAudioInterruptProtocol
{
public:
    // Created on first use, and with it the game's audio manager, the effect engine and OpenAL.
    static MRWSimpleAudioEngine* sharedEngine();
    // Releases the instance and its buffer manager and ends the stock audio manager; the game's
    // audio manager stays.
    static void end();
    // The class-wide references taken when the instance was made; null without one.
    static MRWAudioPlayerIOS* sharedAudioManager() { return spAudioManager; }
    static engine::SESoundEngine* sharedSoundEngine() { return spSoundEngine; }
    static engine::SEBufferManager* sharedBufferManager() { return spBufferManager; }

    // Only sharedEngine() makes the one instance; a second is a programming error.
    MRWSimpleAudioEngine();
    ~MRWSimpleAudioEngine() override;
    MRWSimpleAudioEngine(const MRWSimpleAudioEngine&) = delete;
    MRWSimpleAudioEngine& operator=(const MRWSimpleAudioEngine&) = delete;

    void preloadBackgroundMusic(const std::string& path);
    void playBackgroundMusic(const std::string& path);
    void playBackgroundMusic(const std::string& path, bool loop);
    void playNextMusic(const std::string& path, bool loop, bool pauseOnStart);
    void stopBackgroundMusic();
    void stopAllMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool isBackgroundMusicPlaying() const;
    bool willPlayBackgroundMusic() const;
    void SetCurrentMusicToOpposite();
    void SetCurrentMusicVolume(float volume);
    void SetNextMusicVolume(float volume);
    float GetCurrentMusicVolume() const;
    float GetNextMusicVolume() const;
    // Channel 0's volume.
    float backgroundMusicVolume() const;
    void setBackgroundMusicVolume(float volume);

    std::uint32_t playEffect(const std::string& path, bool loop);
    // Loads the file the first time; kSEMuted when it cannot be loaded.
    std::uint32_t playEffect(const std::string& path, bool loop, float pitch, float pan, float gain);
    // Seconds; -1 when the file is not loaded (nothing is loaded here).
    float getEffectDurationForPath(const std::string& path) const;
    // Takes the id as a sound id: -1 for -1 and for a number that holds no loaded buffer.
    float getEffectDuration(std::uint32_t effectId) const;
    void stopEffect(std::uint32_t effectId);
    void pauseEffect(std::uint32_t effectId);
    void resumeEffect(std::uint32_t effectId);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    void preloadEffect(const std::string& path);
    void prefetchEffects(const std::vector<std::string>& paths);
    void unloadEffect(const std::string& path);
    // Autoreleased; null when the file cannot be loaded or no source is free.
    engine::SESoundSource* soundSourceForFile(const std::string& path);

    // The effect engine's master gain.
    float effectsVolume() const;
    void setEffectsVolume(float volume);

    bool mute() const override { return mbMute; }
    void setMute(bool mute) override;
    bool enabled() const override { return mbEnabled; }
    void setEnabled(bool enabled) override;

private:
    static MRWSimpleAudioEngine* spSharedEngine;
    static MRWAudioPlayerIOS* spAudioManager;
    static engine::SESoundEngine* spSoundEngine;
    static engine::SEBufferManager* spBufferManager;

    bool mbMute = false;
    bool mbEnabled = true;
};
