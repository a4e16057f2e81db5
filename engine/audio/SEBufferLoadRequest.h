#pragma once

#include <string>
#include <utility>

namespace engine {

// One file to load into one sound id in the background.
class SEBufferLoadRequest
{
public:
    SEBufferLoadRequest(int soundId, std::string filePath) : _soundId(soundId), _filePath(std::move(filePath)) {}

    int soundId() const { return _soundId; }
    const std::string& filePath() const { return _filePath; }

private:
    int _soundId;
    std::string _filePath;
};

} // namespace engine
