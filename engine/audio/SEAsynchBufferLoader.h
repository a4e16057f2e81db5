#pragma once

#include "audio/SEBufferLoadRequest.h"

#include <vector>

namespace engine {

class SESoundEngine;

// Loads a list of files into their sound ids, one after another, on a background thread.
class SEAsynchBufferLoader
{
public:
    // `engine` is borrowed: it joins its loaders before it goes away.
    SEAsynchBufferLoader(std::vector<SEBufferLoadRequest> requests, SESoundEngine* engine);

    // Advances the engine's progress per file, ends at 1 and posts "kSEN_AsynchLoadComplete".
    void main();

private:
    std::vector<SEBufferLoadRequest> _requests;
    SESoundEngine* _engine;
};

} // namespace engine
