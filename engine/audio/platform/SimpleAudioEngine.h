#pragma once

#include "audio/SEAudioInterruptProtocol.h"

#include <cstdint>
#include <string>

namespace engine {

class SEAudioManager;
class SEBufferManager;
class SESoundEngine;
class SESoundSource;

// The platform side of the simple audio interface: music through the shared audio manager,
// effects by file path through a buffer manager on its effect engine, all in source group 0.
// Effect ids are OpenAL source names, kSEMuted or kSENoSource. Main thread only.
class SimpleAudioEngine : public SEAudioInterruptProtocol
{
public:
    // Created on first use, together with the shared audio manager when there is none.
    static SimpleAudioEngine* sharedEngine();
    // Ends the shared audio manager too.
    static void end();
    // The three references taken when the instance was made; null without an instance.
    static SEAudioManager* sharedAudioManager() { return s_audioManager; }
    static SESoundEngine* sharedSoundEngine() { return s_soundEngine; }
    static SEBufferManager* sharedBufferManager() { return s_bufferManager; }

    SimpleAudioEngine(const SimpleAudioEngine&) = delete;
    SimpleAudioEngine& operator=(const SimpleAudioEngine&) = delete;

    void preloadBackgroundMusic(const std::string& filePath);
    void playBackgroundMusic(const std::string& filePath);
    void playBackgroundMusic(const std::string& filePath, bool loop);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool isBackgroundMusicPlaying() const;
    bool willPlayBackgroundMusic() const;

    std::uint32_t playEffect(const std::string& filePath, bool loop);
    // Loads the file the first time; kSEMuted when it cannot be loaded.
    std::uint32_t playEffect(const std::string& filePath, bool loop, float pitch, float pan, float gain);
    void stopEffect(std::uint32_t soundId);
    void pauseEffect(std::uint32_t soundId);
    void resumeEffect(std::uint32_t soundId);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    void preloadEffect(const std::string& filePath);
    void unloadEffect(const std::string& filePath);
    // Autoreleased; null when the file cannot be loaded or no source is free.
    SESoundSource* soundSourceForFile(const std::string& filePath);

    float backgroundMusicVolume() const;
    void setBackgroundMusicVolume(float volume);
    float effectsVolume() const;
    void setEffectsVolume(float volume);

    bool mute() const override { return _mute; }
    void setMute(bool mute) override;
    bool enabled() const override { return _enabled; }
    void setEnabled(bool enabled) override;

private:
    SimpleAudioEngine();
    ~SimpleAudioEngine() override;

    static SimpleAudioEngine* s_sharedEngine;
    static SEAudioManager* s_audioManager;
    static SESoundEngine* s_soundEngine;
    static SEBufferManager* s_bufferManager;

    bool _mute = false;
    bool _enabled = true;
};

} // namespace engine
