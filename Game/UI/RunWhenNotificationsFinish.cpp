#include "UI/RunWhenNotificationsFinish.h"

#include "Foundation/MRWEventListenerFunctional.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "UI/PNManager.h"

#include "base/Macros.h"

#include <utility>

namespace {

bool IsBannerQueueIdle()
{
    const PNManager* queue = PNManager::GetInstance();
    return queue == nullptr || queue->IsIdle();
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

    auto* listener = new MRWEventListenerFunctional(
        [function = std::move(function)](MRWEventListenerFunctional* self, const MRWEvent&) {
            if (!IsBannerQueueIdle())
                return false;
            // Deleting the listener destroys this capture, so the function is moved out first.
            std::function<void()> run = function;
            unregisterFromAllEvents(self);
            delete self;
            run();
            return false;
        });
    registerForEvent(listener, kMRWEventNotificationHidden);
}
