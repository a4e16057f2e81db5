#include "audio/SEBufferManager.h"

#include "audio/SESoundEngine.h"

namespace engine {

SEBufferManager::SEBufferManager(SESoundEngine* engine) : _engine(engine)
{
    _soundIds.reserve(64);
}

int SEBufferManager::bufferForFile(const std::string& filePath, bool create)
{
    const auto found = _soundIds.find(filePath);
    if (found != _soundIds.end())
        return found->second;
    if (!create)
        return -1;

    int soundId = _nextSoundId;
    if (!_freedIds.empty())
    {
        soundId = _freedIds.back();
        _freedIds.pop_back();
    }
    else
    {
        ++_nextSoundId;
    }

    if (!_engine->loadBuffer(soundId, filePath))
    {
        _freedIds.push_back(soundId);
        return -1;
    }
    _soundIds.emplace(filePath, soundId);
    return soundId;
}

void SEBufferManager::releaseBufferForFile(const std::string& filePath)
{
    const auto found = _soundIds.find(filePath);
    if (found == _soundIds.end())
        return;
    _engine->unloadBuffer(found->second);
    _freedIds.push_back(found->second);
    _soundIds.erase(found);
}

} // namespace engine
