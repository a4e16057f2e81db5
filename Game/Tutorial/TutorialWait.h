#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class MRWEvent;
class MRWEventListenerFunctional;

// An event wait of a tutorial step. Copies share one wait. The wait knows whether it is still
// waiting, so a guard or a sibling that outlives it never touches a listener that has gone,
// even when the address has been reused by another listener since.
class TutorialWait
{
public:
    // Registers for `type`; `callback` runs on every such event and returns true to end the
    // wait (the listener is then deleted). A callback ends its own wait that way only.
    static TutorialWait Run(std::int32_t type, std::function<bool(const MRWEvent& event)> callback);

    TutorialWait() = default;

    bool IsWaiting() const { return mpWaiting && *mpWaiting; }
    // Ends the wait unless it ended already; true when it was still waiting.
    bool Remove();

private:
    MRWEventListenerFunctional* mpListener = nullptr; // deleted when the wait ends
    std::shared_ptr<bool> mpWaiting;
};

// Removes every wait of `waits` that is still waiting; true when at least one was.
bool RemoveTutorialWaits(std::vector<TutorialWait>& waits);

// The scene-change guard of a script: on the next "Scene changing event" it removes `waits`
// and, when at least one of them was still waiting, runs `onRemoved` (may be empty, typically
// the script's cancel). It then ends itself.
TutorialWait GuardTutorialWaits(std::vector<TutorialWait> waits, std::function<void()> onRemoved);
