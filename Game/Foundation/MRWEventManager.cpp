/*
 * Delivers events synchronously to listeners grouped by type id. A send copies the type's list
 * into a Dispatch on the stack, walks the copy, then frees the event; nested sends chain their
 * records through mpDispatch. Removing a listener edits both the stored lists and the running
 * copies, so handlers may unregister or delete listeners. The free functions reach the hub through
 * mpManager.
 */
#include "Foundation/MRWEventManager.h"

#include "Foundation/IMRWEventData.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventListenerFunctional.h"

#include "base/Macros.h"

#include <algorithm>
#include <utility>

MRWEventManager* MRWEventManager::mpManager = nullptr;

// A send in progress. Removals null their entries in the snapshot, so a listener unregistered
// or deleted mid-dispatch is never called, while one registered mid-dispatch is not in it.
struct MRWEventManager::Dispatch
{
    std::int32_t miType;
    std::vector<MRWEventListener*> mvSnapshot;
    Dispatch* mpOuter;
};

MRWEventManager* MRWEventManager::Create()
{
    ENGINE_ASSERT(mpManager == nullptr);
    mpManager = new MRWEventManager();
    return mpManager;
}

void MRWEventManager::Destroy()
{
    MRWEventManager* manager = mpManager;
    if (manager == nullptr)
        return;

    mpManager = nullptr;
    // A running SendEvent still uses this object's members, so the hub is only marked here and the
    // outermost send frees it.
    if (manager->mpDispatch == nullptr)
    {
        delete manager;
        return;
    }
    manager->mbDetached = true;
    manager->mmListeners.clear();
}

bool MRWEventManager::AddListener(MRWEventListener* listener, std::int32_t type)
{
    std::vector<MRWEventListener*>& listeners = mmListeners[type];
    // One entry per type keeps a listener from being called twice for one event.
    if (std::find(listeners.begin(), listeners.end(), listener) != listeners.end())
        return false;

    listeners.push_back(listener);
    return true;
}

void MRWEventManager::RemoveListener(MRWEventListener* listener, std::int32_t type)
{
    auto found = mmListeners.find(type);
    if (found == mmListeners.end())
        return;

    std::vector<MRWEventListener*>& listeners = found->second;
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
    ForgetInRunningDispatches(listener, &type);
}

bool MRWEventManager::RemoveListenerFromAll(MRWEventListener* listener)
{
    bool removed = false;
    for (auto& entry : mmListeners)
    {
        std::vector<MRWEventListener*>& listeners = entry.second;
        const auto kept = std::remove(listeners.begin(), listeners.end(), listener);
        // Read before the erase, which invalidates `kept`. Removing B from [A, B, C] puts `kept`
        // at index 2, short of the end at 3, so something was removed.
        removed = removed || kept != listeners.end();
        listeners.erase(kept, listeners.end());
    }
    ForgetInRunningDispatches(listener, nullptr);
    return removed;
}

// Walks from the innermost send outwards; a null `type` matches every send. If a handler of type 5
// sends type 7, removing a listener for type 5 touches only the outer snapshot. Entries are
// nulled, not erased, because the loops over these vectors are still running.
void MRWEventManager::ForgetInRunningDispatches(MRWEventListener* listener, const std::int32_t* type)
{
    for (Dispatch* dispatch = mpDispatch; dispatch != nullptr; dispatch = dispatch->mpOuter)
    {
        if (type != nullptr && dispatch->miType != *type)
            continue;
        std::replace(dispatch->mvSnapshot.begin(), dispatch->mvSnapshot.end(), listener,
                     static_cast<MRWEventListener*>(nullptr));
    }
}

bool MRWEventManager::SendEvent(MRWEvent* event)
{
    ENGINE_ASSERT(event != nullptr);

    Dispatch dispatch{event->GetType(), {}, mpDispatch};
    auto found = mmListeners.find(dispatch.miType);
    if (found != mmListeners.end())
        dispatch.mvSnapshot = found->second;

    mpDispatch = &dispatch;
    for (MRWEventListener* listener : dispatch.mvSnapshot)
    {
        // After Destroy nobody unregisters from this hub any more, so no entry can be trusted.
        if (mbDetached)
            break;
        if (listener != nullptr && listener->HandleEvent(*event))
            break;
    }
    // Emptied first, so a removal triggered by the payload's destructor has nothing to edit. The
    // record stays linked until the event is gone, so a Destroy made from there is still deferred.
    dispatch.mvSnapshot.clear();
    delete event;
    mpDispatch = dispatch.mpOuter;

    // If Destroy is called in a nested send, the inner call still finds the outer record and
    // leaves the hub alone; the outer one then frees it. No member may be used after this.
    if (mpDispatch == nullptr && mbDetached)
        delete this;
    return true;
}

bool registerForEvent(MRWEventListener* listener, std::int32_t type)
{
    MRWEventManager* manager = MRWEventManager::GetInstance();
    ENGINE_ASSERT(manager != nullptr && "create the hub before registering listeners");
    return manager->AddListener(listener, type);
}

bool sendEvent(MRWEvent* event)
{
    MRWEventManager* manager = MRWEventManager::GetInstance();
    ENGINE_ASSERT(manager != nullptr && "create the hub before sending events");
    return manager->SendEvent(event);
}

void postEvent(const char* name, std::int32_t type, IMRWEventData* data)
{
    if (MRWEventManager::GetInstance() != nullptr)
        sendEvent(new MRWEvent(name, type, data));
    else
        delete data;
}

void unregisterFromEvent(MRWEventListener* listener, std::int32_t type)
{
    if (MRWEventManager* manager = MRWEventManager::GetInstance())
        manager->RemoveListener(listener, type);
}

bool unregisterFromAllEvents(MRWEventListener* listener)
{
    MRWEventManager* manager = MRWEventManager::GetInstance();
    return manager != nullptr && manager->RemoveListenerFromAll(listener);
}

MRWEventListenerFunctional* runOnEvent(std::int32_t type, std::function<bool(const MRWEvent& event)> callback)
{
    auto* listener = new MRWEventListenerFunctional(
        [callback = std::move(callback)](MRWEventListenerFunctional* self, const MRWEvent& event) {
            // Deletes only if the hub still held the listener, so a wait cancelled inside the
            // callback is not deleted twice. The deletion also destroys this lambda's captures,
            // hence only a constant is returned afterwards.
            if (callback(event) && unregisterFromAllEvents(self))
                delete self;
            return false;
        });
    registerForEvent(listener, type);
    return listener;
}
