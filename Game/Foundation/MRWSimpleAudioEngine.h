#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sound {

// The game's interface for music and effects: file names are resolved to full paths by the
// engine's file utilities and every call goes to the platform's shared engine, which the first
// call brings up. Besides the engine's simple interface it switches between two music channels
// so that a new track can fade in while the old one fades out. Main thread only.
class MRWSimpleAudioEngine
{
public:
    // Made on first use and never destroyed.
    static MRWSimpleAudioEngine* getInstance();

    virtual ~MRWSimpleAudioEngine();

    virtual void preloadBackgroundMusic(const std::string& fileName);
    // Always on channel 0.
    virtual void playBackgroundMusic(const std::string& fileName, bool loop);
    // Loads the channel that is not current.
    virtual void playNextMusic(const std::string& fileName, bool loop, bool pauseOnStart);
    virtual void SetCurrentMusicToOpposite();
    virtual void SetCurrentMusicVolume(float volume);
    virtual void SetNextMusicVolume(float volume);
    virtual float GetCurrentMusicVolume();
    virtual float GetNextMusicVolume();
    // The flags are not used.
    virtual void stopBackgroundMusic(bool releaseData = false);
    virtual void stopAllMusic(bool releaseData = false);
    virtual void pauseBackgroundMusic();
    virtual void resumeBackgroundMusic();
    virtual void rewindBackgroundMusic();
    virtual bool willPlayBackgroundMusic();
    virtual bool isBackgroundMusicPlaying();
    virtual float getBackgroundMusicVolume();
    // Clamped to 0..1.
    virtual void setBackgroundMusicVolume(float volume);
    virtual float getEffectsVolume();
    // The master gain of every effect, clamped to 0..1.
    virtual void setEffectsVolume(float volume);
    virtual std::uint32_t playEffect(const std::string& fileName, bool loop, float pitch, float pan, float gain);
    // -1 when the file is not loaded.
    virtual float getEffectDurationForPath(const std::string& fileName);
    virtual float getEffectDuration(std::uint32_t effectId);
    virtual void pauseEffect(std::uint32_t effectId);
    virtual void pauseAllEffects();
    virtual void resumeEffect(std::uint32_t effectId);
    virtual void resumeAllEffects();
    virtual void stopEffect(std::uint32_t effectId);
    virtual void stopAllEffects();
    virtual void preloadEffect(const std::string& fileName);
    // Decoded in the background, in order; a file played before its turn loads as it always did.
    virtual void prefetchEffects(const std::vector<std::string>& fileNames);
    virtual void unloadEffect(const std::string& fileName);

protected:
    MRWSimpleAudioEngine() = default;
};

} // namespace sound
