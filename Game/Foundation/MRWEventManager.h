#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

class IMRWEventData;
class MRWEvent;
class MRWEventListener;
class MRWEventListenerFunctional;

// The game's synchronous event bus. A sent event reaches, in registration order, the listeners
// of its type id until one consumes it, and is destroyed before the send returns. Main thread
// only. Dispatch is re-entrant: a listener may send, register, unregister or delete listeners,
// even itself, and may destroy the hub.
class MRWEventManager
{
public:
    // Stops the program when the hub exists already.
    static MRWEventManager* Create();
    // Null before Create and after Destroy.
    static MRWEventManager* GetInstance() { return mpManager; }
    // Drops every registration without telling the listeners. Inside a dispatch the hub is
    // detached at once (a new one may be created) and freed when the outermost dispatch ends;
    // the running dispatches call no further listener.
    static void Destroy();

    MRWEventManager(const MRWEventManager&) = delete;
    MRWEventManager& operator=(const MRWEventManager&) = delete;

    // False, changing nothing, when the listener is registered for the type already.
    bool AddListener(MRWEventListener* listener, std::int32_t type);
    // A listener removed during a dispatch is not called by the rest of that dispatch.
    void RemoveListener(MRWEventListener* listener, std::int32_t type);
    // True when the listener was registered for at least one type.
    bool RemoveListenerFromAll(MRWEventListener* listener);
    // Takes `event` over and destroys it before returning; always true.
    bool SendEvent(MRWEvent* event);

private:
    struct Dispatch;

    MRWEventManager() = default;
    ~MRWEventManager() = default;

    void ForgetInRunningDispatches(MRWEventListener* listener, const std::int32_t* type);

    static MRWEventManager* mpManager;

    // Lists stay in the map when they become empty.
    std::map<std::int32_t, std::vector<MRWEventListener*>> mmListeners;
    Dispatch* mpDispatch = nullptr; // innermost running dispatch, on the sender's stack
    bool mbDetached = false;
};

// The game's interface to the hub. registerForEvent and sendEvent need the hub; the two
// unregistering functions do nothing without one (the latter answers false), so listeners may
// outlive it.
bool registerForEvent(MRWEventListener* listener, std::int32_t type);
bool sendEvent(MRWEvent* event);
// Sends a plain event when the hub exists; without one (before the start-up stages or after the
// clean-up) the payload is freed and nothing is sent.
void postEvent(const char* name, std::int32_t type, IMRWEventData* data = nullptr);
void unregisterFromEvent(MRWEventListener* listener, std::int32_t type);
bool unregisterFromAllEvents(MRWEventListener* listener);

// A one-shot wait: `callback` sees every event of `type` until it returns true, then the
// listener unregisters and deletes itself. It never consumes the event. The returned listener
// may be deleted to cancel the wait before that.
MRWEventListenerFunctional* runOnEvent(std::int32_t type, std::function<bool(const MRWEvent& event)> callback);
