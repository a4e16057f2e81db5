/*
 * Wraps a label node as a menu item that grows while pressed and greys out when disabled. selected
 * and unselected run tagged scale actions around _originalScale, and activate cuts them short. The
 * item's content size follows the label, because the menu's hit test uses it.
 */
#include "scene/MenuItemLabel.h"

#include "actions/ScaleTo.h"
#include "base/Macros.h"
#include "text/LabelProtocol.h"

#include <new>

namespace engine {

namespace {

constexpr float ZOOM_SECONDS = 0.1f;
constexpr float ZOOM_FACTOR = 1.2f;
const Color3B DISABLED_GREY(126, 126, 126);

} // namespace

MenuItemLabel* MenuItemLabel::create(Node* label, const MenuCallback& callback)
{
    auto* item = new (std::nothrow) MenuItemLabel();
    if (item == nullptr)
        return nullptr;
    item->initWithLabel(label, callback);
    item->autorelease();
    return item;
}

MenuItemLabel* MenuItemLabel::create(Node* label)
{
    return create(label, MenuCallback());
}

bool MenuItemLabel::initWithLabel(Node* label, const MenuCallback& callback)
{
    initWithCallback(callback);
    _originalScale = 1.0f;
    _colorBackup = Color3B::WHITE;
    _disabledColor = DISABLED_GREY;
    setLabel(label);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void MenuItemLabel::setLabel(Node* label)
{
    if (label != nullptr)
    {
        // Lines the label's bottom-left corner up with the item's origin, so the label covers the
        // content rectangle.
        label->setAnchorPoint(Vec2(0.0f, 0.0f));
        setContentSize(label->getContentSize());
        addChild(label);
    }
    if (_label != nullptr)
        removeChild(_label, true);
    _label = label;
}

void MenuItemLabel::setString(const std::string& text)
{
    auto* textNode = dynamic_cast<LabelProtocol*>(_label);
    ENGINE_ASSERT(textNode != nullptr && "the label shows no text");
    textNode->setString(text);
    // New text can change the label's size, and the touch area must follow.
    setContentSize(_label->getContentSize());
}

void MenuItemLabel::activate()
{
    if (!_enabled)
        return;
    // The menu calls unselected just before this, so a shrink is usually running; the scale is
    // restored at once, before the callback runs.
    stopAllActions();
    setScale(_originalScale);
    MenuItem::activate();
}

void MenuItemLabel::selected()
{
    if (!_enabled)
        return;
    MenuItem::selected();
    // A press during the zoom keeps the scale from before the first press.
    if (Action* running = getActionByTag(ZOOM_ACTION_TAG))
        stopAction(running);
    else
        _originalScale = getScale();
    // The target comes from the resting scale, not the current one: from 1.0 it is 1.2, even if
    // the press lands when the item is at 1.1.
    Action* zoom = ScaleTo::create(ZOOM_SECONDS, _originalScale * ZOOM_FACTOR);
    zoom->setTag(ZOOM_ACTION_TAG);
    runAction(zoom);
}

void MenuItemLabel::unselected()
{
    if (!_enabled)
        return;
    MenuItem::unselected();
    stopActionByTag(ZOOM_ACTION_TAG);
    Action* zoom = ScaleTo::create(ZOOM_SECONDS, _originalScale);
    zoom->setTag(ZOOM_ACTION_TAG);
    runAction(zoom);
}

void MenuItemLabel::setEnabled(bool enabled)
{
    // Disabling twice would otherwise save the grey as the colour to restore.
    if (_enabled == enabled)
        return;
    if (enabled)
    {
        setColor(_colorBackup);
    }
    else
    {
        _colorBackup = getColor();
        setColor(_disabledColor);
    }
    MenuItem::setEnabled(enabled);
}

} // namespace engine
