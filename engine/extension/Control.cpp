/*
 * Implements the flags, touch set-up and target-action dispatch that concrete controls build on.
 * Registrations sit in one list per event bit; adding, removing and sending each split a mask into
 * its bits and work on those lists in turn. The flag setters end in needsLayout(), an empty hook
 * here through which a subclass refreshes its look. This base claims no touch, so a subclass
 * overrides onTouchBegan() to get any.
 */
#include "extension/Control.h"

#include "director/Director.h"
#include "events/Touch.h"
#include "extension/Invocation.h"

#include <algorithm>
#include <vector>

namespace engine::extension {

namespace {

// Covers EventType from 1 << 0 to 1 << 8; the loops below ignore higher bits, so a new event needs
// a larger count.
constexpr int EVENT_BIT_COUNT = 9;

} // namespace

Rect unionRect(const Rect& a, const Rect& b)
{
    // Rectangles at (0, 0) sized 10 by 10 and at (5, 5) sized 10 by 20 give right 15 and top 25,
    // so 15 by 25. An empty rectangle still counts as a point and can stretch the result.
    const float left = std::min(a.getMinX(), b.getMinX());
    const float bottom = std::min(a.getMinY(), b.getMinY());
    const float right = std::max(a.getMaxX(), b.getMaxX());
    const float top = std::max(a.getMaxY(), b.getMaxY());
    return Rect(left, bottom, right - left, top - bottom);
}

Control* Control::create()
{
    auto* control = new Control();
    if (control->init())
    {
        control->autorelease();
        return control;
    }
    delete control;
    return nullptr;
}

Control::Control() = default;

Control::~Control() = default;

bool Control::init()
{
    if (!Layer::init())
        return false;
    _state = NORMAL;
    setEnabled(true);
    setSelected(false);
    setHighlighted(false);

    setTouchMode(TouchMode::ONE_BY_ONE);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

void Control::setOpacityModifyRGB(bool modify)
{
    _isOpacityModifyRGB = modify;
    for (Node* child : _children)
        child->setOpacityModifyRGB(modify);
}

bool Control::onTouchBegan(Touch*, Event*)
{
    return false;
}

void Control::setEnabled(bool enabled)
{
    _enabled = enabled;
    _state = enabled ? NORMAL : DISABLED;
    needsLayout();
}

void Control::setSelected(bool selected)
{
    _selected = selected;
    needsLayout();
}

void Control::setHighlighted(bool highlighted)
{
    _highlighted = highlighted;
    needsLayout();
}

bool Control::hasVisibleParents() const
{
    // Starts at the parent: the control's own visibility is left to the caller.
    for (const Node* parent = getParent(); parent != nullptr; parent = parent->getParent())
    {
        if (!parent->isVisible())
            return false;
    }
    return true;
}

void Control::sendActionsForControlEvents(int controlEvents)
{
    retain();
    for (int i = 0; i < EVENT_BIT_COUNT; ++i)
    {
        // TOUCH_DOWN | TOUCH_UP_INSIDE is 1 | 32 = 33, which passes for i = 0 and i = 5 and makes
        // two dispatches.
        const int bit = 1 << i;
        if ((controlEvents & bit) == 0)
            continue;
        // A snapshot, held: handlers may change the registrations while they run.
        const Vector<Invocation*> invocations = dispatchListForControlEvent(bit);
        for (Invocation* invocation : invocations)
            invocation->invoke(this);
    }
    release();
}

void Control::addTargetWithActionForControlEvents(Ref* target, Handler action, int controlEvents)
{
    for (int i = 0; i < EVENT_BIT_COUNT; ++i)
    {
        // Nothing looks for duplicates: the same target and action added twice are called twice.
        const int bit = 1 << i;
        if ((controlEvents & bit) != 0)
            dispatchListForControlEvent(bit).pushBack(Invocation::create(target, action, bit));
    }
}

void Control::removeTargetWithActionForControlEvents(Ref* target, Handler action, int controlEvents)
{
    for (int i = 0; i < EVENT_BIT_COUNT; ++i)
    {
        const int bit = 1 << i;
        if ((controlEvents & bit) == 0)
            continue;
        Vector<Invocation*>& list = dispatchListForControlEvent(bit);
        if (target == nullptr && action == nullptr)
        {
            list.clear();
            continue;
        }
        // Matches are gathered first, because erasing inside the loop over the list would upset
        // its iteration.
        std::vector<Invocation*> selected;
        for (Invocation* invocation : list)
        {
            const bool targetMatches = target == nullptr || invocation->getTarget() == target;
            const bool actionMatches = action == nullptr || invocation->getAction() == action;
            if (targetMatches && actionMatches)
                selected.push_back(invocation);
        }
        for (Invocation* invocation : selected)
            list.eraseObject(invocation);
    }
}

Vector<Invocation*>& Control::dispatchListForControlEvent(int controlEvent)
{
    // The first use of an event creates its empty list, so callers need no lookup check.
    return _dispatchTable[controlEvent];
}

Vec2 Control::getTouchLocation(Touch* touch)
{
    return convertToNodeSpace(touch->getLocation());
}

bool Control::isTouchInside(Touch* touch)
{
    const Vec2 location = _parent ? _parent->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
    return getBoundingBox().containsPoint(location);
}

} // namespace engine::extension
