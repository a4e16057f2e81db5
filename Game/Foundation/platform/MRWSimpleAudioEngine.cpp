/*
 * Gives the game one entry point for sound and forwards each call to one of three helpers: the
 * audio manager for music, the buffer manager for turning a path into a sound id, and the sound
 * engine for playing that id. The helpers sit in class-wide pointers that the constructor fills
 * and the destructor clears. The forwarding methods use them without a null check, so
 * sharedEngine() must come before any of those calls, and none may follow end() until the engine
 * is made again.
 */
#include "Foundation/platform/MRWSimpleAudioEngine.h"

#include "Foundation/platform/MRWAudioPlayerIOS.h"

#include "audio/SEAudioManager.h"
#include "audio/SEBufferManager.h"
#include "audio/SELongAudioSource.h"
#include "audio/SESoundEngine.h"
#include "base/Macros.h"

#include <mutex>

// These live and die with the one instance. MRWAudioPlayerIOS::PurgeSharedManager() does not
// update the manager pointer kept here, so end() has to run before it.
MRWSimpleAudioEngine* MRWSimpleAudioEngine::spSharedEngine = nullptr;
MRWAudioPlayerIOS* MRWSimpleAudioEngine::spAudioManager = nullptr;
engine::SESoundEngine* MRWSimpleAudioEngine::spSoundEngine = nullptr;
engine::SEBufferManager* MRWSimpleAudioEngine::spBufferManager = nullptr;

namespace {

std::recursive_mutex& classLock()
{
    static std::recursive_mutex lock;
    return lock;
}

} // namespace

MRWSimpleAudioEngine* MRWSimpleAudioEngine::sharedEngine()
{
    std::lock_guard<std::recursive_mutex> lock(classLock());
    // The pointer is set only after the constructor returns, which is why the constructor's
    // assertion holds on this path and fails for a second instance made while the first exists.
    if (spSharedEngine == nullptr)
        spSharedEngine = new MRWSimpleAudioEngine();
    return spSharedEngine;
}

void MRWSimpleAudioEngine::end()
{
    std::lock_guard<std::recursive_mutex> lock(classLock());
    // Loaders are joined while the sound engine and buffer manager still exist. The check covers a
    // call without an instance, where the pointer is null and the delete below does nothing.
    if (spSoundEngine != nullptr)
        spSoundEngine->joinLoaders();
    spAudioManager = nullptr;
    engine::SEAudioManager::end();
    delete spSharedEngine;
}

MRWSimpleAudioEngine::MRWSimpleAudioEngine()
{
    ENGINE_ASSERT(spSharedEngine == nullptr && "Attempted to allocate a second instance of a singleton.");
    spAudioManager = MRWAudioPlayerIOS::sharedManager();
    // Order matters: the sound engine comes from the manager, and the buffer manager is built on
    // the sound engine.
    spSoundEngine = spAudioManager->soundEngine();
    spBufferManager = new engine::SEBufferManager(spSoundEngine);
}

MRWSimpleAudioEngine::~MRWSimpleAudioEngine()
{
    spSharedEngine = nullptr;
    spAudioManager = nullptr;
    spSoundEngine = nullptr;
    delete spBufferManager;
    spBufferManager = nullptr;
}

void MRWSimpleAudioEngine::preloadBackgroundMusic(const std::string& path)
{
    spAudioManager->preloadBackgroundMusic(path);
}

// Music loops unless the caller says otherwise.
void MRWSimpleAudioEngine::playBackgroundMusic(const std::string& path)
{
    playBackgroundMusic(path, true);
}

void MRWSimpleAudioEngine::playBackgroundMusic(const std::string& path, bool loop)
{
    spAudioManager->playBackgroundMusic(path, loop);
}

void MRWSimpleAudioEngine::playNextMusic(const std::string& path, bool loop, bool pauseOnStart)
{
    spAudioManager->playNextMusic(path, loop, pauseOnStart);
}

void MRWSimpleAudioEngine::stopBackgroundMusic()
{
    // Inherited by the manager, so it acts on channel 0, while stopAllMusic, pauseBackgroundMusic
    // and resumeBackgroundMusic follow the current channel. After one SetCurrentMusicToOpposite()
    // that followed a playNextMusic(), pausing reaches the second channel but this call still
    // stops channel 0.
    spAudioManager->stopBackgroundMusic();
}

void MRWSimpleAudioEngine::stopAllMusic()
{
    spAudioManager->stopAllMusic();
}

void MRWSimpleAudioEngine::pauseBackgroundMusic()
{
    spAudioManager->pauseBackgroundMusic();
}

void MRWSimpleAudioEngine::resumeBackgroundMusic()
{
    spAudioManager->resumeBackgroundMusic();
}

void MRWSimpleAudioEngine::rewindBackgroundMusic()
{
    spAudioManager->rewindBackgroundMusic();
}

bool MRWSimpleAudioEngine::isBackgroundMusicPlaying() const
{
    // Also asks about channel 0, so music playing only on the second channel does not count.
    return spAudioManager->isBackgroundMusicPlaying();
}

bool MRWSimpleAudioEngine::willPlayBackgroundMusic() const
{
    return spAudioManager->willPlayBackgroundMusic();
}

void MRWSimpleAudioEngine::SetCurrentMusicToOpposite()
{
    spAudioManager->SetCurrentMusicToOpposite();
}

void MRWSimpleAudioEngine::SetCurrentMusicVolume(float volume)
{
    spAudioManager->SetCurrentMusicVolume(volume);
}

void MRWSimpleAudioEngine::SetNextMusicVolume(float volume)
{
    spAudioManager->SetNextMusicVolume(volume);
}

float MRWSimpleAudioEngine::GetCurrentMusicVolume() const
{
    return spAudioManager->GetCurrentMusicVolume();
}

float MRWSimpleAudioEngine::GetNextMusicVolume() const
{
    return spAudioManager->GetNextMusicVolume();
}

float MRWSimpleAudioEngine::backgroundMusicVolume() const
{
    // Stays with channel 0 after a swap; GetCurrentMusicVolume() is the one that follows the
    // current track.
    return spAudioManager->backgroundMusic()->volume();
}

void MRWSimpleAudioEngine::setBackgroundMusicVolume(float volume)
{
    spAudioManager->backgroundMusic()->setVolume(volume);
}

std::uint32_t MRWSimpleAudioEngine::playEffect(const std::string& path, bool loop)
{
    // Neutral settings: pitch 1, centred pan and full gain.
    return playEffect(path, loop, 1.0f, 0.0f, 1.0f);
}

std::uint32_t MRWSimpleAudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain)
{
    // With true the file is loaded if it is not yet held, so the first play of a path bears the
    // loading cost unless preloadEffect() went before. A result of -1 means there is no buffer,
    // and the sound engine is not called.
    const int soundId = spBufferManager->bufferForFile(path, true);
    if (soundId == -1)
        return engine::kSEMuted;
    return spSoundEngine->playSound(soundId, 0, pitch, pan, gain, loop);
}

float MRWSimpleAudioEngine::getEffectDurationForPath(const std::string& path) const
{
    // Passing false only looks the path up, so asking for a duration never triggers a load.
    const int soundId = spBufferManager->bufferForFile(path, false);
    if (soundId == -1)
        return -1.0f;
    return spSoundEngine->bufferDurationInSeconds(soundId);
}

float MRWSimpleAudioEngine::getEffectDuration(std::uint32_t effectId) const
{
    if (effectId == std::uint32_t(-1))
        return -1.0f;
    return spSoundEngine->bufferDurationInSeconds(int(effectId));
}

void MRWSimpleAudioEngine::stopEffect(std::uint32_t effectId)
{
    spSoundEngine->stopSound(effectId);
}

void MRWSimpleAudioEngine::pauseEffect(std::uint32_t effectId)
{
    spSoundEngine->pauseSound(effectId);
}

void MRWSimpleAudioEngine::resumeEffect(std::uint32_t effectId)
{
    spSoundEngine->resumeSound(effectId);
}

void MRWSimpleAudioEngine::pauseAllEffects()
{
    spSoundEngine->pauseAllSounds();
}

void MRWSimpleAudioEngine::resumeAllEffects()
{
    spSoundEngine->resumeAllSounds();
}

void MRWSimpleAudioEngine::stopAllEffects()
{
    spSoundEngine->stopAllSounds();
}

void MRWSimpleAudioEngine::preloadEffect(const std::string& path)
{
    // The same lookup that playEffect() makes, with the id dropped. A failed load is not reported
    // here; it shows up as kSEMuted when the effect is played.
    spBufferManager->bufferForFile(path, true);
}

void MRWSimpleAudioEngine::prefetchEffects(const std::vector<std::string>& paths)
{
    spBufferManager->prefetchFiles(paths);
}

void MRWSimpleAudioEngine::unloadEffect(const std::string& path)
{
    spBufferManager->releaseBufferForFile(path);
}

engine::SESoundSource* MRWSimpleAudioEngine::soundSourceForFile(const std::string& path)
{
    // Loads on demand as playEffect() does, but hands the source to the caller instead of starting
    // it here.
    const int soundId = spBufferManager->bufferForFile(path, true);
    if (soundId == -1)
        return nullptr;
    return spSoundEngine->soundSourceForSound(soundId, 0);
}

float MRWSimpleAudioEngine::effectsVolume() const
{
    return spSoundEngine->masterGain();
}

void MRWSimpleAudioEngine::setEffectsVolume(float volume)
{
    spSoundEngine->setMasterGain(volume);
}

void MRWSimpleAudioEngine::setMute(bool mute)
{
    // Compares with this object's own flag, not the manager's state, so a repeated value is not
    // forwarded. The flag starts false, so setMute(false) on a new engine never reaches the
    // manager. setEnabled() works the same way from a starting value of true.
    if (mbMute == mute)
        return;
    mbMute = mute;
    spAudioManager->setMute(mute);
}

void MRWSimpleAudioEngine::setEnabled(bool enabled)
{
    if (mbEnabled == enabled)
        return;
    mbEnabled = enabled;
    spAudioManager->setEnabled(enabled);
}
