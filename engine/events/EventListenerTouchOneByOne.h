#pragma once

#include "events/EventListener.h"

#include <functional>
#include <vector>

namespace engine {

class Touch;

// Sees touches one at a time; claims a touch by answering true at its began phase and then
// sees that touch's later phases.
class EventListenerTouchOneByOne : public EventListener
{
public:
    static const ListenerID LISTENER_ID;

    static EventListenerTouchOneByOne* create();

    bool checkAvailable() override;
    EventListenerTouchOneByOne* clone() override;

    // A claimed touch then reaches no listener after this one.
    void setConsumesTouches(bool consumes) { _consumesTouches = consumes; }
    bool isConsumesTouches() const { return _consumesTouches; }
    const std::vector<Touch*>& getClaimedTouches() const { return _claimedTouches; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

private:
    friend class EventDispatcher;

    EventListenerTouchOneByOne() = default;
    bool init();

    std::vector<Touch*> _claimedTouches; // compared by pointer, not retained
    bool _consumesTouches = false;
};

} // namespace engine
