/*
 * Keeps the selected and enabled flags and the callback that a menu drives through selected,
 * unselected and activate. The base versions only change state; visual feedback is left to
 * overrides.
 */
#include "scene/MenuItem.h"

#include "base/Log.h"

#include <new>

namespace engine {

MenuItem* MenuItem::create()
{
    return create(MenuCallback());
}

MenuItem* MenuItem::create(const MenuCallback& callback)
{
    auto* item = new (std::nothrow) MenuItem();
    if (item == nullptr)
        return nullptr;
    item->initWithCallback(callback);
    item->autorelease();
    return item;
}

MenuItem::~MenuItem()
{
    safeRelease(_target);
}

std::string MenuItem::getDescription() const
{
    return formatToString("<MenuItem | tag = %d>", _tag);
}

bool MenuItem::initWithCallback(const MenuCallback& callback)
{
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _callback = callback;
    _selected = false;
    // The field starts false, so an item that skipped this call would ignore activation.
    _enabled = true;
    return true;
}

void MenuItem::activate()
{
    if (_enabled && _callback)
        _callback(this);
}

void MenuItem::selected()
{
    _selected = true;
}

void MenuItem::unselected()
{
    _selected = false;
}

bool MenuItem::isEnabled() const
{
    return _enabled;
}

void MenuItem::setEnabled(bool enabled)
{
    _enabled = enabled;
}

bool MenuItem::isSelected() const
{
    return _selected;
}

// Uses position, size and anchor, not scale: a 100 by 40 item at (300, 200), anchored at its
// centre, starts at (250, 180).
Rect MenuItem::rect() const
{
    return Rect(_position.x - _contentSize.width * _anchorPoint.x,
                _position.y - _contentSize.height * _anchorPoint.y, _contentSize.width,
                _contentSize.height);
}

} // namespace engine
