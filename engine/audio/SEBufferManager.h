#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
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
    // Gives each path not known yet its sound id now and has the engine load them in the
    // background, so that a first play finds its samples decoded; one asked for before its turn is
    // loaded at once as before.
    void prefetchFiles(const std::vector<std::string>& filePaths);

private:
    int takeSoundId();

    std::unordered_map<std::string, int> _soundIds;
    // Prefetched ids not asked for since: their load may still be the engine's.
    std::unordered_set<int> _prefetched;
    std::vector<int> _freedIds;
    SESoundEngine* _engine;
    int _nextSoundId = 0;
};

} // namespace engine
