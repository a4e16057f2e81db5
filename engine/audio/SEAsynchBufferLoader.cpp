/*
 * Runs a batch of effect loads in order and reports progress through the engine, which holds the
 * shared progress value.
 */
#include "audio/SEAsynchBufferLoader.h"

#include "platform/NotificationCenter.h"
#include "audio/SESoundEngine.h"

namespace engine {

SEAsynchBufferLoader::SEAsynchBufferLoader(std::vector<SEBufferLoadRequest> requests, SESoundEngine* engine)
    : _requests(std::move(requests)), _engine(engine)
{
}

void SEAsynchBufferLoader::main()
{
    _engine->setAsynchLoadProgress(0.0f);
    // Guards the division below; an empty batch goes straight from 0 to 1 and still posts
    // completion.
    if (!_requests.empty())
    {
        const float step = 1.0f / float(_requests.size());
        for (const SEBufferLoadRequest& request : _requests)
        {
            _engine->loadBuffer(request.soundId(), request.filePath());
            _engine->setAsynchLoadProgress(_engine->asynchLoadProgress() + step);
        }
    }
    // Sets the end value exactly, since repeated float steps such as 1/3 may not add up to 1.
    _engine->setAsynchLoadProgress(1.0f);
    NotificationCenter::defaultCenter()->postNotification(kSEN_AsynchLoadComplete);
}

} // namespace engine
