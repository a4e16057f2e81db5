#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventListener.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

class CountingListener : public MRWEventListener
{
public:
    bool HandleEvent(const MRWEvent&) override
    {
        ++miCalls;
        return false;
    }
    void RegisterEvents() override {}

    long miCalls = 0;
};

// One send with a one-value payload to the 10 listeners of its type, none consuming: the event,
// the payload and the snapshot of the list are the allocations. Printed as time per send.
void sendToTenListeners(benchmark::State& state)
{
    MRWEventManager::Create();
    std::vector<CountingListener> listeners(10);
    for (CountingListener& listener : listeners)
        registerForEvent(&listener, kMRWEventPlayerLeveledUp);

    for (auto _ : state)
        sendEvent(new MRWEvent("MRWEventType::kMRWEventPlayerLeveledUp", kMRWEventPlayerLeveledUp,
                               new MRWEventData<int>(3)));

    benchmark::DoNotOptimize(listeners.front().miCalls);
    MRWEventManager::Destroy();
}
BENCHMARK(sendToTenListeners)->Iterations(100000)->Unit(benchmark::kNanosecond);

} // namespace
