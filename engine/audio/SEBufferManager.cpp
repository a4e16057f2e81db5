/*
 * Hands out sound ids per file path and decides when the engine loads, checks or unloads the
 * samples behind them. Prefetching enters path and id before the samples are there and marks the
 * id; the first bufferForFile() for it clears the mark and has the engine make sure of the load.
 * Later calls return the id from the map alone.
 */
#include "audio/SEBufferManager.h"

#include "audio/SEBufferLoadRequest.h"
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
    {
        const int soundId = found->second;
        if (_prefetched.erase(soundId) == 0 || _engine->ensureBufferLoaded(soundId, filePath))
            return soundId;
        // As a load that failed here.
        _soundIds.erase(found);
        _freedIds.push_back(soundId);
        return -1;
    }
    if (!create)
        return -1;

    const int soundId = takeSoundId();
    if (!_engine->loadBuffer(soundId, filePath))
    {
        _freedIds.push_back(soundId);
        return -1;
    }
    _soundIds.emplace(filePath, soundId);
    return soundId;
}

int SEBufferManager::takeSoundId()
{
    if (_freedIds.empty())
        return _nextSoundId++;
    // Last freed, first reused: after 3 and then 5 are freed, 5 goes out next.
    const int soundId = _freedIds.back();
    _freedIds.pop_back();
    return soundId;
}

void SEBufferManager::prefetchFiles(const std::vector<std::string>& filePaths)
{
    std::vector<SEBufferLoadRequest> requests;
    for (const std::string& filePath : filePaths)
    {
        if (filePath.empty() || _soundIds.count(filePath) != 0)
            continue;
        const int soundId = takeSoundId();
        // Entered at once, so a path listed twice gets one id and one request.
        _soundIds.emplace(filePath, soundId);
        _prefetched.insert(soundId);
        requests.emplace_back(soundId, filePath);
    }
    _engine->prefetchBuffers(requests);
}

void SEBufferManager::releaseBufferForFile(const std::string& filePath)
{
    const auto found = _soundIds.find(filePath);
    if (found == _soundIds.end())
        return;
    // The mark must go with the file, or the id's next owner would pass for prefetched.
    _prefetched.erase(found->second);
    _engine->unloadBuffer(found->second);
    _freedIds.push_back(found->second);
    _soundIds.erase(found);
}

} // namespace engine
