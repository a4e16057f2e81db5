#include "UI/RunWhenNotificationsFinish.h"

#include "Foundation/MRWEventListenerFunctional.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "UI/PNManager.h"

#include "base/Macros.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

bool IsBannerQueueIdle()
{
    const PNManager* queue = PNManager::GetInstance();
    return queue == nullptr || queue->IsIdle();
}

// The waits not run yet. A wait whose banner never hides (the game quits first) is freed with
// the program instead of lost.
std::vector<std::unique_ptr<MRWEventListenerFunctional>>& pendingWaits()
{
    static std::vector<std::unique_ptr<MRWEventListenerFunctional>> waits;
    return waits;
}

} // namespace

void RunWhenNotificationsFinish(std::function<void()> function)
{
    ENGINE_ASSERT(function && "RunWhenNotificationsFinish needs a function to run");
    if (IsBannerQueueIdle())
    {
        function();
        return;
    }

    auto listener = std::make_unique<MRWEventListenerFunctional>(
        [function = std::move(function)](MRWEventListenerFunctional* self, const MRWEvent&) {
            if (!IsBannerQueueIdle())
                return false;
            // Freeing the listener destroys this capture, so the function is copied out first.
            std::function<void()> run = function;
            unregisterFromAllEvents(self);
            std::vector<std::unique_ptr<MRWEventListenerFunctional>>& waits = pendingWaits();
            waits.erase(std::remove_if(waits.begin(), waits.end(),
                                       [self](const std::unique_ptr<MRWEventListenerFunctional>& wait) {
                                           return wait.get() == self;
                                       }),
                        waits.end());
            run();
            return false;
        });
    registerForEvent(listener.get(), kMRWEventNotificationHidden);
    pendingWaits().push_back(std::move(listener));
}
