#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class SESoundEngine;

// Maps file paths (exact text) to sound ids of one engine, reusing the ids of released and
// failed files before new ones.
class SEBufferManager
{
public:
    // `engine` is borrowed and must outlive the manager.
    explicit SEBufferManager(SESoundEngine* engine);

    // The path's sound id; with `create` a new file is loaded first. -1 when it is not known
    // (without `create`) or cannot be loaded.
    int bufferForFile(const std::string& filePath, bool create);
    void releaseBufferForFile(const std::string& filePath);

private:
    std::unordered_map<std::string, int> _soundIds;
    std::vector<int> _freedIds;
    SESoundEngine* _engine;
    int _nextSoundId = 0;
};

} // namespace engine
