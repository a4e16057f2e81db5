/*
 * Forwards the public sound interface to the platform's shared engine and holds no audio state
 * itself. Calls that take a file name resolve it through fullPath first. Volumes are clamped on
 * the way in, while pitch, pan, gain and effect ids pass through unchanged. An id comes from
 * playEffect and is handed back to pause, resume or stop that one sound.
 */
#include "audio/SimpleAudioEngine.h"

#include "audio/platform/SimpleAudioEngine.h"
#include "data/FileUtils.h"

#include <algorithm>

namespace sound {

namespace {

// Asked for anew on each call: the platform engine can be ended and rebuilt, and a stored pointer
// would then dangle.
engine::SimpleAudioEngine* shared()
{
    return engine::SimpleAudioEngine::sharedEngine();
}

std::string fullPath(const std::string& filePath)
{
    return engine::FileUtils::getInstance()->fullPathForFilename(filePath);
}

} // namespace

SimpleAudioEngine* SimpleAudioEngine::getInstance()
{
    // A static pointer, so no destructor runs at exit and late callers still find the object.
    static SimpleAudioEngine* instance = new SimpleAudioEngine();
    return instance;
}

SimpleAudioEngine::~SimpleAudioEngine() = default;

void SimpleAudioEngine::preloadBackgroundMusic(const std::string& filePath)
{
    shared()->preloadBackgroundMusic(fullPath(filePath));
}

void SimpleAudioEngine::playBackgroundMusic(const std::string& filePath, bool loop)
{
    shared()->playBackgroundMusic(fullPath(filePath), loop);
}

void SimpleAudioEngine::stopBackgroundMusic(bool releaseData)
{
    shared()->stopBackgroundMusic();
}

void SimpleAudioEngine::pauseBackgroundMusic()
{
    shared()->pauseBackgroundMusic();
}

void SimpleAudioEngine::resumeBackgroundMusic()
{
    shared()->resumeBackgroundMusic();
}

void SimpleAudioEngine::rewindBackgroundMusic()
{
    shared()->rewindBackgroundMusic();
}

bool SimpleAudioEngine::willPlayBackgroundMusic()
{
    return shared()->willPlayBackgroundMusic();
}

bool SimpleAudioEngine::isBackgroundMusicPlaying()
{
    return shared()->isBackgroundMusicPlaying();
}

float SimpleAudioEngine::getBackgroundMusicVolume()
{
    return shared()->backgroundMusicVolume();
}

void SimpleAudioEngine::setBackgroundMusicVolume(float volume)
{
    // 1.5 becomes 1 and -0.2 becomes 0; the platform engine passes on the value it gets without a
    // check.
    shared()->setBackgroundMusicVolume(std::clamp(volume, 0.0f, 1.0f));
}

float SimpleAudioEngine::getEffectsVolume()
{
    return shared()->effectsVolume();
}

void SimpleAudioEngine::setEffectsVolume(float volume)
{
    shared()->setEffectsVolume(std::clamp(volume, 0.0f, 1.0f));
}

std::uint32_t SimpleAudioEngine::playEffect(const std::string& filePath, bool loop, float pitch, float pan, float gain)
{
    return shared()->playEffect(fullPath(filePath), loop, pitch, pan, gain);
}

void SimpleAudioEngine::pauseEffect(std::uint32_t soundId)
{
    shared()->pauseEffect(soundId);
}

void SimpleAudioEngine::pauseAllEffects()
{
    shared()->pauseAllEffects();
}

void SimpleAudioEngine::resumeEffect(std::uint32_t soundId)
{
    shared()->resumeEffect(soundId);
}

void SimpleAudioEngine::resumeAllEffects()
{
    shared()->resumeAllEffects();
}

void SimpleAudioEngine::stopEffect(std::uint32_t soundId)
{
    shared()->stopEffect(soundId);
}

void SimpleAudioEngine::stopAllEffects()
{
    shared()->stopAllEffects();
}

void SimpleAudioEngine::preloadEffect(const std::string& filePath)
{
    shared()->preloadEffect(fullPath(filePath));
}

void SimpleAudioEngine::unloadEffect(const std::string& filePath)
{
    // Resolved the same way as in preloadEffect and playEffect, since the buffer manager is asked
    // by full path.
    shared()->unloadEffect(fullPath(filePath));
}

} // namespace sound
