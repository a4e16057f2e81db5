/*
 * Splits simple audio calls between two players: music goes to the shared audio manager, effects
 * to that manager's sound engine. An effect's path is first turned into a buffer id by the buffer
 * manager, and the id is then played on a source. The instance and its three helpers sit in static
 * pointers set up on creation, and the methods use them without a null check, so reach them
 * through sharedEngine. Mute and enabled are remembered here and passed on to the audio manager
 * when they change.
 */
#include "audio/platform/SimpleAudioEngine.h"

#include "audio/SEAudioManager.h"
#include "audio/SEBufferManager.h"
#include "audio/SELongAudioSource.h"
#include "audio/SESoundEngine.h"
#include "base/Macros.h"

namespace engine {

SimpleAudioEngine* SimpleAudioEngine::s_sharedEngine = nullptr;
SEAudioManager* SimpleAudioEngine::s_audioManager = nullptr;
SESoundEngine* SimpleAudioEngine::s_soundEngine = nullptr;
SEBufferManager* SimpleAudioEngine::s_bufferManager = nullptr;

SimpleAudioEngine* SimpleAudioEngine::sharedEngine()
{
    if (s_sharedEngine == nullptr)
        s_sharedEngine = new SimpleAudioEngine();
    return s_sharedEngine;
}

void SimpleAudioEngine::end()
{
    s_audioManager = nullptr;
    SEAudioManager::end();
    delete s_bufferManager;
    // Cleared because the destructor run below deletes this pointer again, and deleting null does
    // nothing.
    s_bufferManager = nullptr;
    // Its destructor resets s_sharedEngine and s_soundEngine, so a later sharedEngine call builds
    // a new set.
    delete s_sharedEngine;
}

SimpleAudioEngine::SimpleAudioEngine()
{
    // sharedEngine stores the pointer only after this constructor returns, so it is still null for
    // the first instance.
    ENGINE_ASSERT(s_sharedEngine == nullptr && "Attempted to allocate a second instance of a singleton.");
    s_audioManager = SEAudioManager::sharedManager();
    s_soundEngine = s_audioManager->soundEngine();
    // Needs the sound engine, which in turn comes from the audio manager, so these three lines
    // must keep their order.
    s_bufferManager = new SEBufferManager(s_soundEngine);
}

SimpleAudioEngine::~SimpleAudioEngine()
{
    s_sharedEngine = nullptr;
    s_audioManager = nullptr;
    s_soundEngine = nullptr;
    delete s_bufferManager;
    s_bufferManager = nullptr;
}

void SimpleAudioEngine::preloadBackgroundMusic(const std::string& filePath)
{
    s_audioManager->preloadBackgroundMusic(filePath);
}

void SimpleAudioEngine::playBackgroundMusic(const std::string& filePath)
{
    // Loops by default, unlike the public interface, whose loop flag defaults to false.
    playBackgroundMusic(filePath, true);
}

void SimpleAudioEngine::playBackgroundMusic(const std::string& filePath, bool loop)
{
    s_audioManager->playBackgroundMusic(filePath, loop);
}

void SimpleAudioEngine::stopBackgroundMusic()
{
    s_audioManager->stopBackgroundMusic();
}

void SimpleAudioEngine::pauseBackgroundMusic()
{
    s_audioManager->pauseBackgroundMusic();
}

void SimpleAudioEngine::resumeBackgroundMusic()
{
    s_audioManager->resumeBackgroundMusic();
}

void SimpleAudioEngine::rewindBackgroundMusic()
{
    s_audioManager->rewindBackgroundMusic();
}

bool SimpleAudioEngine::isBackgroundMusicPlaying() const
{
    return s_audioManager->isBackgroundMusicPlaying();
}

bool SimpleAudioEngine::willPlayBackgroundMusic() const
{
    return s_audioManager->willPlayBackgroundMusic();
}

std::uint32_t SimpleAudioEngine::playEffect(const std::string& filePath, bool loop)
{
    // Normal pitch, centred, full gain.
    return playEffect(filePath, loop, 1.0f, 0.0f, 1.0f);
}

std::uint32_t SimpleAudioEngine::playEffect(const std::string& filePath, bool loop, float pitch, float pan, float gain)
{
    const int soundId = s_bufferManager->bufferForFile(filePath, true);
    if (soundId == -1)
        return kSEMuted;
    return s_soundEngine->playSound(soundId, 0, pitch, pan, gain, loop);
}

void SimpleAudioEngine::stopEffect(std::uint32_t soundId)
{
    s_soundEngine->stopSound(soundId);
}

void SimpleAudioEngine::pauseEffect(std::uint32_t soundId)
{
    s_soundEngine->pauseSound(soundId);
}

void SimpleAudioEngine::resumeEffect(std::uint32_t soundId)
{
    s_soundEngine->resumeSound(soundId);
}

void SimpleAudioEngine::pauseAllEffects()
{
    s_soundEngine->pauseAllSounds();
}

void SimpleAudioEngine::resumeAllEffects()
{
    s_soundEngine->resumeAllSounds();
}

void SimpleAudioEngine::stopAllEffects()
{
    s_soundEngine->stopAllSounds();
}

void SimpleAudioEngine::preloadEffect(const std::string& filePath)
{
    // The id is dropped, so a failed load is not reported here; playEffect asks for the buffer
    // again.
    s_bufferManager->bufferForFile(filePath, true);
}

void SimpleAudioEngine::unloadEffect(const std::string& filePath)
{
    s_bufferManager->releaseBufferForFile(filePath);
}

SESoundSource* SimpleAudioEngine::soundSourceForFile(const std::string& filePath)
{
    const int soundId = s_bufferManager->bufferForFile(filePath, true);
    if (soundId == -1)
        return nullptr;
    return s_soundEngine->soundSourceForSound(soundId, 0);
}

float SimpleAudioEngine::backgroundMusicVolume() const
{
    return s_audioManager->backgroundMusic()->volume();
}

void SimpleAudioEngine::setBackgroundMusicVolume(float volume)
{
    s_audioManager->backgroundMusic()->setVolume(volume);
}

float SimpleAudioEngine::effectsVolume() const
{
    return s_soundEngine->masterGain();
}

void SimpleAudioEngine::setEffectsVolume(float volume)
{
    s_soundEngine->setMasterGain(volume);
}

void SimpleAudioEngine::setMute(bool mute)
{
    // The comparison uses this object's own flag, so a change made directly on the audio manager
    // is not seen here.
    if (_mute == mute)
        return;
    _mute = mute;
    s_audioManager->setMute(mute);
}

void SimpleAudioEngine::setEnabled(bool enabled)
{
    // The flag starts as true, so setEnabled(true) on a new instance does nothing.
    if (_enabled == enabled)
        return;
    _enabled = enabled;
    s_audioManager->setEnabled(enabled);
}

} // namespace engine
