// One run of the game's persistent timers in a documents directory:
//   timer_restart add DIR    adds an event due in 100 s, saves to disk and prints the time;
//   timer_restart check DIR  starts again and prints the time and what it found.
#include "Foundation/CloudSaveManager.h"
#include "Foundation/TimeManager.h"

#include "platform/FileUtilsApple.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr std::uint64_t kTag = 42;

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 || (std::strcmp(argv[1], "add") != 0 && std::strcmp(argv[1], "check") != 0))
    {
        std::fprintf(stderr, "usage: timer_restart add|check DIR\n");
        return 2;
    }
    engine::FileUtilsApple::getInstance()->setBundlePath(KV2_TEST_DATA_DIR "/Game/Progress");
    engine::FileUtilsApple::getInstance()->setWritablePath(argv[2]);
    CloudSaveHooks hooks;
    hooks.isSaveInitialized = [] { return true; };
    CloudSaveManager::GetInstance()->setHooks(hooks);
    CloudSaveManager::GetInstance()->enableSaveDumping();

    TimeManager::Create();
    TimeManager* timers = TimeManager::GetInstance();
    if (std::strcmp(argv[1], "add") == 0)
    {
        timers->AddEventIn(100, kTag, false);
        timers->Save(false);
        std::printf("now %lld\n", static_cast<long long>(TimeManager::GetCurrentTime()));
    }
    else
    {
        int callbacks = 0;
        timers->addCallback(&callbacks, [&callbacks](const TimeManager::TimeEvent&, bool) { return ++callbacks > 0; },
                            false);
        timers->Update(0.0f);
        std::printf("now %lld finished %d running %d callbacks %d\n",
                    static_cast<long long>(TimeManager::GetCurrentTime()), timers->IsEventFinished(kTag) ? 1 : 0,
                    timers->IsEventRunning(kTag) ? 1 : 0, callbacks);
    }
    TimeManager::Destroy();
    return 0;
}
