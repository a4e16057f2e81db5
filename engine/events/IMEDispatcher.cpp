/*
 * Keeps the registered receivers and a pointer to the one that has the keyboard, and routes
 * platform input to them. Typed text and backspaces go to that one receiver and are dropped when
 * there is none, while keyboard notifications go round the whole list. Only a registered receiver
 * may ask for the keyboard.
 */
#include "events/IMEDispatcher.h"

#include "events/IMEDelegate.h"

#include <algorithm>

namespace engine {

IMEDispatcher* IMEDispatcher::sharedDispatcher()
{
    static IMEDispatcher dispatcher;
    return &dispatcher;
}

bool IMEDispatcher::hasDelegate(const IMEDelegate* delegate) const
{
    return std::find(_receivers.begin(), _receivers.end(), delegate) != _receivers.end();
}

void IMEDispatcher::addDelegate(IMEDelegate* delegate)
{
    if (delegate == nullptr || hasDelegate(delegate))
        return;
    _receivers.push_front(delegate);
}

void IMEDispatcher::removeDelegate(IMEDelegate* delegate)
{
    if (delegate == nullptr || !hasDelegate(delegate))
        return;
    // This runs from the receiver's destructor, so a pointer left here would dangle.
    if (_delegateWithIme == delegate)
        _delegateWithIme = nullptr;
    _receivers.remove(delegate);
}

bool IMEDispatcher::attachDelegateWithIME(IMEDelegate* delegate)
{
    if (delegate == nullptr || !hasDelegate(delegate))
        return false;
    if (_delegateWithIme != nullptr)
    {
        IMEDelegate* old = _delegateWithIme;
        // Both are asked before anything changes, so a refusal by either leaves the old holder in
        // place. A holder that attaches again takes this path too: it is told it detached, then
        // that it attached.
        if (!old->canDetachWithIME() || !delegate->canAttachWithIME())
            return false;
        _delegateWithIme = nullptr;
        old->didDetachWithIME();
        _delegateWithIme = delegate;
        delegate->didAttachWithIME();
        return true;
    }
    if (!delegate->canAttachWithIME())
        return false;
    _delegateWithIme = delegate;
    delegate->didAttachWithIME();
    return true;
}

bool IMEDispatcher::detachDelegateWithIME(IMEDelegate* delegate)
{
    if (delegate == nullptr || _delegateWithIme != delegate || !delegate->canDetachWithIME())
        return false;
    // Cleared before the callback, so the receiver already finds no holder when it is told.
    _delegateWithIme = nullptr;
    delegate->didDetachWithIME();
    return true;
}

void IMEDispatcher::dispatchInsertText(const char* text, std::size_t length)
{
    if (text == nullptr || length == 0 || _delegateWithIme == nullptr)
        return;
    _delegateWithIme->insertText(text, length);
}

void IMEDispatcher::dispatchDeleteBackward()
{
    if (_delegateWithIme != nullptr)
        _delegateWithIme->deleteBackward();
}

// Copies the list first: a receiver may register or leave while it is told.
void IMEDispatcher::dispatchKeyboardWillShow(IMEKeyboardNotificationInfo& info)
{
    const std::list<IMEDelegate*> receivers = _receivers;
    // Checked again before each call: a receiver destroyed by an earlier callback is still in the
    // copy. One that registers meanwhile is not, and first hears the next notification.
    for (IMEDelegate* receiver : receivers)
        if (hasDelegate(receiver))
            receiver->keyboardWillShow(info);
}

void IMEDispatcher::dispatchKeyboardDidShow(IMEKeyboardNotificationInfo& info)
{
    const std::list<IMEDelegate*> receivers = _receivers;
    for (IMEDelegate* receiver : receivers)
        if (hasDelegate(receiver))
            receiver->keyboardDidShow(info);
}

void IMEDispatcher::dispatchKeyboardWillHide(IMEKeyboardNotificationInfo& info)
{
    const std::list<IMEDelegate*> receivers = _receivers;
    for (IMEDelegate* receiver : receivers)
        if (hasDelegate(receiver))
            receiver->keyboardWillHide(info);
}

void IMEDispatcher::dispatchKeyboardDidHide(IMEKeyboardNotificationInfo& info)
{
    const std::list<IMEDelegate*> receivers = _receivers;
    for (IMEDelegate* receiver : receivers)
        if (hasDelegate(receiver))
            receiver->keyboardDidHide(info);
}

} // namespace engine
