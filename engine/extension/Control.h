#pragma once

#include "base/Vector.h"
#include "math/Rect.h"
#include "scene/Layer.h"

#include <cstdint>
#include <unordered_map>

namespace engine::extension {

class Invocation;

// The smallest rectangle holding both.
Rect unionRect(const Rect& a, const Rect& b);

// Base of the extension controls: enabled, selected and highlighted flags, a state value, a
// touch listener that swallows the touches it claims, and target-action dispatch of control
// events. Targets are not retained: a target unregisters before it goes away.
class Control : public Layer
{
public:
    enum State : int
    {
        NORMAL = 1,
        HIGHLIGHTED = 2,
        DISABLED = 4,
    };

    // One bit each; sent from the lowest bit up.
    enum EventType : int
    {
        TOUCH_DOWN = 1 << 0,
        DRAG_INSIDE = 1 << 1,
        DRAG_OUTSIDE = 1 << 2,
        DRAG_ENTER = 1 << 3,
        DRAG_EXIT = 1 << 4,
        TOUCH_UP_INSIDE = 1 << 5,
        TOUCH_UP_OUTSIDE = 1 << 6,
        TOUCH_CANCEL = 1 << 7,
        VALUE_CHANGED = 1 << 8,
    };

    // A member function of the target's class; cast with static_cast<Control::Handler>.
    using Handler = void (Ref::*)(Ref* sender, EventType event);

    static Control* create();

    ~Control() override;

    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() const override { return _isOpacityModifyRGB; }
    bool init() override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch*, Event*) override {}
    void onTouchEnded(Touch*, Event*) override {}
    void onTouchCancelled(Touch*, Event*) override {}

    virtual void setEnabled(bool enabled);
    virtual bool isEnabled() const { return _enabled; }
    virtual void setSelected(bool selected);
    virtual bool isSelected() const { return _selected; }
    virtual void setHighlighted(bool highlighted);
    virtual bool isHighlighted() const { return _highlighted; }
    virtual void needsLayout() {}
    // The control stays alive while its handlers run; each bit's dispatch works on its list as
    // it stood when that bit began.
    virtual void sendActionsForControlEvents(int controlEvents);
    virtual void addTargetWithActionForControlEvents(Ref* target, Handler action, int controlEvents);
    // Null target and null action empty the lists of the given bits; otherwise a null one
    // matches any.
    virtual void removeTargetWithActionForControlEvents(Ref* target, Handler action, int controlEvents);
    // In the control's node space.
    virtual Vec2 getTouchLocation(Touch* touch);
    // The touch lies in the control's bounding box (in the parent's space).
    virtual bool isTouchInside(Touch* touch);
    virtual int getState() const { return _state; }

    bool hasVisibleParents() const;

protected:
    Control();

    Vector<Invocation*>& dispatchListForControlEvent(int controlEvent);

    bool _enabled = false;
    bool _selected = false;
    bool _highlighted = false;
    bool _hasVisibleParents = false;
    std::unordered_map<int, Vector<Invocation*>> _dispatchTable;
    bool _isOpacityModifyRGB = false;
    int _state = NORMAL;
};

} // namespace engine::extension
