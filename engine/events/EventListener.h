#pragma once

#include "base/Ref.h"

#include <cstdint>
#include <functional>
#include <string>

namespace engine {

class Event;
class Node;

// The callbacks for one kind of event plus the registration state the dispatcher keeps in it.
class EventListener : public Ref
{
public:
    enum class Type : std::int32_t
    {
        TOUCH_ONE_BY_ONE = 1,
        TOUCH_ALL_AT_ONCE = 2,
        KEYBOARD = 3,
        ACCELERATION = 5,
        CUSTOM = 7,
    };
    using ListenerID = std::string;

    ~EventListener() override = default;

    // Whether it has the callbacks it needs; the dispatcher refuses it otherwise.
    virtual bool checkAvailable();
    virtual EventListener* clone() = 0;

    Type getType() const { return _type; }
    const ListenerID& getListenerID() const { return _listenerID; }

    void setEnabled(bool enabled) { _isEnabled = enabled; }
    bool isEnabled() const { return _isEnabled; }
    void setPaused(bool paused) { _paused = paused; }
    bool isPaused() const { return _paused; }
    void setRegistered(bool registered) { _isRegistered = registered; }
    bool isRegistered() const { return _isRegistered; }
    // 0 means bound to a node.
    void setFixedPriority(int priority) { _fixedPriority = priority; }
    int getFixedPriority() const { return _fixedPriority; }
    void setAssociatedNode(Node* node) { _node = node; }
    Node* getAssociatedNode() const { return _node; }

    const std::function<void(Event*)>& getOnEvent() const { return _onEvent; }

protected:
    EventListener() = default;
    bool init(Type type, const ListenerID& listenerID, const std::function<void(Event*)>& callback);

    std::function<void(Event*)> _onEvent;
    Type _type = Type::CUSTOM;
    ListenerID _listenerID;
    bool _isRegistered = false;
    int _fixedPriority = 0;
    Node* _node = nullptr; // not retained
    bool _paused = true;   // until registered with a priority or its node runs
    bool _isEnabled = true;

private:
    friend class EventDispatcher;
    // Removed during a dispatch: its place in the dispatcher's vector is dead until the
    // outermost dispatch ends, even if it is registered again meanwhile.
    bool _removedInDispatch = false;
};

} // namespace engine
