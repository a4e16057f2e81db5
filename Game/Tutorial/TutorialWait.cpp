/*
 * Ties an event listener to a shared flag that turns false when the wait ends, either by its
 * callback returning true or by a removal. Copies read the same flag, so once one of them has
 * ended the wait, removing another returns false and leaves the listener pointer alone.
 */
#include "Tutorial/TutorialWait.h"

#include "Foundation/MRWEventListenerFunctional.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"

#include <utility>

TutorialWait TutorialWait::Run(std::int32_t type, std::function<bool(const MRWEvent& event)> callback)
{
    TutorialWait wait;
    wait.mpWaiting = std::make_shared<bool>(true);
    wait.mpListener = runOnEvent(type, [waiting = wait.mpWaiting, callback = std::move(callback)](const MRWEvent& event) {
        if (!callback(event))
            return false;
        *waiting = false;
        return true;
    });
    return wait;
}

bool TutorialWait::Remove()
{
    if (!IsWaiting())
        return false;
    *mpWaiting = false;
    if (!unregisterFromAllEvents(mpListener))
        return false;
    delete mpListener;
    return true;
}

bool RemoveTutorialWaits(std::vector<TutorialWait>& waits)
{
    bool removed = false;
    // Remove() stands before the ||, so it runs for each wait; the other way round, the first true
    // would leave the later waits registered.
    for (TutorialWait& wait : waits)
        removed = wait.Remove() || removed;
    return removed;
}

TutorialWait GuardTutorialWaits(std::vector<TutorialWait> waits, std::function<void()> onRemoved)
{
    return TutorialWait::Run(kMRWEventSceneChangingEvent,
                             [waits = std::move(waits), onRemoved = std::move(onRemoved)](const MRWEvent&) mutable {
                                 if (RemoveTutorialWaits(waits) && onRemoved)
                                     onRemoved();
                                 return true;
                             });
}
