/*
 * Forwards music and effect calls to the platform's shared engine, keeping no playback state of
 * its own. Methods that take a file name first turn it into a full path, so preloading, playing
 * and unloading one name hand over paths resolved the same way. Effects are afterwards addressed
 * by the id that playEffect returns. The two master volumes are clamped on the way in; other
 * values pass through unchanged.
 */
#include "Foundation/MRWSimpleAudioEngine.h"

#include "Foundation/platform/MRWSimpleAudioEngine.h"

#include "data/FileUtils.h"

#include <algorithm>

namespace sound {

namespace {

::MRWSimpleAudioEngine* shared()
{
    // The leading `::` picks the platform class; without it the name would mean the class of the
    // same name in this namespace.
    return ::MRWSimpleAudioEngine::sharedEngine();
}

std::string fullPath(const std::string& fileName)
{
    return engine::FileUtils::getInstance()->fullPathForFilename(fileName);
}

} // namespace

MRWSimpleAudioEngine* MRWSimpleAudioEngine::getInstance()
{
    // The static pointer is set once, and since it is a plain pointer nothing runs at exit that
    // would delete the object under late callers.
    static MRWSimpleAudioEngine* instance = new MRWSimpleAudioEngine();
    return instance;
}

MRWSimpleAudioEngine::~MRWSimpleAudioEngine() = default;

void MRWSimpleAudioEngine::preloadBackgroundMusic(const std::string& fileName)
{
    shared()->preloadBackgroundMusic(fullPath(fileName));
}

void MRWSimpleAudioEngine::playBackgroundMusic(const std::string& fileName, bool loop)
{
    shared()->playBackgroundMusic(fullPath(fileName), loop);
}

void MRWSimpleAudioEngine::playNextMusic(const std::string& fileName, bool loop, bool pauseOnStart)
{
    // Starting a track here does not make it current: the caller has to call
    // SetCurrentMusicToOpposite itself, and nothing in this class does so when a fade ends.
    shared()->playNextMusic(fullPath(fileName), loop, pauseOnStart);
}

void MRWSimpleAudioEngine::SetCurrentMusicToOpposite()
{
    shared()->SetCurrentMusicToOpposite();
}

void MRWSimpleAudioEngine::SetCurrentMusicVolume(float volume)
{
    // Unlike setBackgroundMusicVolume, the two channel setters do not clamp, so a fade has to keep
    // its own values in range.
    shared()->SetCurrentMusicVolume(volume);
}

void MRWSimpleAudioEngine::SetNextMusicVolume(float volume)
{
    shared()->SetNextMusicVolume(volume);
}

float MRWSimpleAudioEngine::GetCurrentMusicVolume()
{
    return shared()->GetCurrentMusicVolume();
}

float MRWSimpleAudioEngine::GetNextMusicVolume()
{
    return shared()->GetNextMusicVolume();
}

void MRWSimpleAudioEngine::stopBackgroundMusic(bool)
{
    shared()->stopBackgroundMusic();
}

void MRWSimpleAudioEngine::stopAllMusic(bool)
{
    shared()->stopAllMusic();
}

void MRWSimpleAudioEngine::pauseBackgroundMusic()
{
    shared()->pauseBackgroundMusic();
}

void MRWSimpleAudioEngine::resumeBackgroundMusic()
{
    shared()->resumeBackgroundMusic();
}

void MRWSimpleAudioEngine::rewindBackgroundMusic()
{
    shared()->rewindBackgroundMusic();
}

bool MRWSimpleAudioEngine::willPlayBackgroundMusic()
{
    return shared()->willPlayBackgroundMusic();
}

bool MRWSimpleAudioEngine::isBackgroundMusicPlaying()
{
    return shared()->isBackgroundMusicPlaying();
}

float MRWSimpleAudioEngine::getBackgroundMusicVolume()
{
    return shared()->backgroundMusicVolume();
}

void MRWSimpleAudioEngine::setBackgroundMusicVolume(float volume)
{
    // A volume of 1.4 is passed on as 1.0 and -0.2 as 0.0.
    shared()->setBackgroundMusicVolume(std::clamp(volume, 0.0f, 1.0f));
}

float MRWSimpleAudioEngine::getEffectsVolume()
{
    return shared()->effectsVolume();
}

void MRWSimpleAudioEngine::setEffectsVolume(float volume)
{
    shared()->setEffectsVolume(std::clamp(volume, 0.0f, 1.0f));
}

std::uint32_t MRWSimpleAudioEngine::playEffect(const std::string& fileName, bool loop, float pitch, float pan,
                                               float gain)
{
    // Pitch, pan and gain go through unchecked. The returned id is what the pause, resume, stop
    // and duration calls expect.
    return shared()->playEffect(fullPath(fileName), loop, pitch, pan, gain);
}

float MRWSimpleAudioEngine::getEffectDurationForPath(const std::string& fileName)
{
    return shared()->getEffectDurationForPath(fullPath(fileName));
}

float MRWSimpleAudioEngine::getEffectDuration(std::uint32_t effectId)
{
    return shared()->getEffectDuration(effectId);
}

void MRWSimpleAudioEngine::pauseEffect(std::uint32_t effectId)
{
    shared()->pauseEffect(effectId);
}

void MRWSimpleAudioEngine::pauseAllEffects()
{
    shared()->pauseAllEffects();
}

void MRWSimpleAudioEngine::resumeEffect(std::uint32_t effectId)
{
    shared()->resumeEffect(effectId);
}

void MRWSimpleAudioEngine::resumeAllEffects()
{
    shared()->resumeAllEffects();
}

void MRWSimpleAudioEngine::stopEffect(std::uint32_t effectId)
{
    shared()->stopEffect(effectId);
}

void MRWSimpleAudioEngine::stopAllEffects()
{
    shared()->stopAllEffects();
}

void MRWSimpleAudioEngine::preloadEffect(const std::string& fileName)
{
    shared()->preloadEffect(fullPath(fileName));
}

void MRWSimpleAudioEngine::prefetchEffects(const std::vector<std::string>& fileNames)
{
    // Names are resolved here, on the calling thread, before the background work is requested.
    // Order and duplicates are kept, and an empty list is still passed on.
    std::vector<std::string> paths;
    paths.reserve(fileNames.size());
    for (const std::string& fileName : fileNames)
        paths.push_back(fullPath(fileName));
    shared()->prefetchEffects(paths);
}

void MRWSimpleAudioEngine::unloadEffect(const std::string& fileName)
{
    shared()->unloadEffect(fullPath(fileName));
}

} // namespace sound
