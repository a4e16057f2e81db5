#pragma once

#include "base/Ref.h"
#include "extension/Control.h"

namespace engine::extension {

// One target-action registration for a single control event bit. The target is not retained.
class Invocation : public Ref
{
public:
    static Invocation* create(Ref* target, Control::Handler action, int controlEvent);

    virtual Control::Handler getAction() const { return _action; }
    virtual Ref* getTarget() const { return _target; }
    virtual int getControlEvent() const { return _controlEvent; }

    // Calls the action with the sender and the one bit it was registered for.
    void invoke(Ref* sender);

private:
    Invocation(Ref* target, Control::Handler action, int controlEvent)
        : _action(action), _target(target), _controlEvent(controlEvent)
    {
    }

    Control::Handler _action;
    Ref* _target;
    int _controlEvent;
};

} // namespace engine::extension
