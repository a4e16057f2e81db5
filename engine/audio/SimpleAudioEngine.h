#pragma once

#include <cstdint>
#include <string>

namespace sound {

// The engine's simple interface for music and effects. File names are resolved to full paths
// by the engine's file utilities and every call goes to the platform's shared engine. Effect
// ids are OpenAL source names, or the codes kSEMuted and kSENoSource. Main thread only.
class SimpleAudioEngine
{
public:
    // Made on first use and never destroyed.
    static SimpleAudioEngine* getInstance();

    virtual ~SimpleAudioEngine();

    virtual void preloadBackgroundMusic(const std::string& filePath);
    virtual void playBackgroundMusic(const std::string& filePath, bool loop = false);
    // The music stays loaded; the flag is not used.
    virtual void stopBackgroundMusic(bool releaseData = false);
    virtual void pauseBackgroundMusic();
    virtual void resumeBackgroundMusic();
    virtual void rewindBackgroundMusic();
    virtual bool willPlayBackgroundMusic();
    virtual bool isBackgroundMusicPlaying();
    virtual float getBackgroundMusicVolume();
    // Clamped to 0..1.
    virtual void setBackgroundMusicVolume(float volume);
    virtual float getEffectsVolume();
    // Clamped to 0..1.
    virtual void setEffectsVolume(float volume);
    virtual std::uint32_t playEffect(const std::string& filePath, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                                     float gain = 1.0f);
    virtual void pauseEffect(std::uint32_t soundId);
    virtual void pauseAllEffects();
    virtual void resumeEffect(std::uint32_t soundId);
    virtual void resumeAllEffects();
    virtual void stopEffect(std::uint32_t soundId);
    virtual void stopAllEffects();
    virtual void preloadEffect(const std::string& filePath);
    virtual void unloadEffect(const std::string& filePath);

protected:
    SimpleAudioEngine() = default;
};

} // namespace sound
