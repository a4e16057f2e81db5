/*
 * Adds press and hold reports to a menu item by timing the press in its per-frame update.
 * Selecting the item restarts the clock and schedules the update, and unselecting it ends both the
 * hold and the update. The tap itself stays with the base class.
 */
#include "UI/KVLongPressMenuItemSprite.h"

#include <algorithm>
#include <new>

KVLongPressMenuItemSprite* KVLongPressMenuItemSprite::create(engine::Node* normalSprite, engine::Node* selectedSprite,
                                                             const Callback& onPress, const Callback& onHold,
                                                             const Callback& onTap, float holdTime)
{
    auto* item = new (std::nothrow) KVLongPressMenuItemSprite();
    if (item == nullptr || !item->init(normalSprite, selectedSprite, onPress, onHold, onTap, holdTime))
    {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool KVLongPressMenuItemSprite::init(engine::Node* normalSprite, engine::Node* selectedSprite, const Callback& onPress,
                                     const Callback& onHold, const Callback& onTap, float holdTime)
{
    // The tap callback goes to the base class as its ordinary one; the other two are kept here.
    if (!initWithNormalSprite(normalSprite, selectedSprite, nullptr, onTap))
        return false;
    mOnPress = onPress;
    mOnHold = onHold;
    mfLongPressDelay = holdTime;
    return true;
}

void KVLongPressMenuItemSprite::selected()
{
    MenuItemSprite::selected();
    mfPressedTime = 0;
    mbLongPressed = false;
    if (mOnPress)
        mOnPress(this);
    scheduleUpdate();
}

void KVLongPressMenuItemSprite::update(float dt)
{
    MenuItemSprite::update(dt);
    if (!isEnabled())
        return;
    // The frame that reaches the delay only sets the flag, so the first hold report comes one
    // update later.
    if (mbLongPressed)
    {
        if (mOnHold)
            mOnHold(this);
        return;
    }
    // Capping at the delay makes the equality test below exact: with a delay of 0.5, 0.49 plus a
    // frame of 0.016 gives 0.5 and not 0.506.
    mfPressedTime = std::min(mfPressedTime + dt, mfLongPressDelay);
    if (mfPressedTime == mfLongPressDelay)
    {
        mfPressedTime = 0;
        mbLongPressed = true;
    }
}

void KVLongPressMenuItemSprite::unselected()
{
    MenuItemSprite::unselected();
    mbLongPressed = false;
    unscheduleUpdate();
}

void KVLongPressMenuItemSprite::activate()
{
    MenuItemSprite::activate();
    mbLongPressed = false;
}

void KVLongPressMenuItemSprite::setEnabled(bool enabled)
{
    MenuItemSprite::setEnabled(enabled);
    // An item enabled again in mid-press has to be held for the full delay once more.
    if (enabled)
    {
        mfPressedTime = 0;
        mbLongPressed = false;
    }
}
