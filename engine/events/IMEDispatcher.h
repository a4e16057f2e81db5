#pragma once

#include <cstddef>
#include <list>

namespace engine {

class IMEDelegate;
struct IMEKeyboardNotificationInfo;

// Hands the platform's typed text, backspaces and keyboard notifications to the receivers.
// Receivers are not owned: each registers itself when made and leaves when destroyed. Main
// thread only; only the first use is safe from several threads.
class IMEDispatcher
{
public:
    static IMEDispatcher* sharedDispatcher();

    void addDelegate(IMEDelegate* delegate);
    // Taking away the keyboard this way calls nothing on the receiver.
    void removeDelegate(IMEDelegate* delegate);
    // The receiver that has the keyboard must agree to give it up, and the new one to take it.
    bool attachDelegateWithIME(IMEDelegate* delegate);
    bool detachDelegateWithIME(IMEDelegate* delegate);

    // To the receiver that has the keyboard, if any.
    void dispatchInsertText(const char* text, std::size_t length);
    void dispatchDeleteBackward();
    // To every receiver, keyboard or not.
    void dispatchKeyboardWillShow(IMEKeyboardNotificationInfo& info);
    void dispatchKeyboardDidShow(IMEKeyboardNotificationInfo& info);
    void dispatchKeyboardWillHide(IMEKeyboardNotificationInfo& info);
    void dispatchKeyboardDidHide(IMEKeyboardNotificationInfo& info);

    IMEDelegate* getDelegateWithIME() const { return _delegateWithIme; }
    bool hasDelegate(const IMEDelegate* delegate) const;

private:
    IMEDispatcher() = default;

    std::list<IMEDelegate*> _receivers; // most recently registered first
    IMEDelegate* _delegateWithIme = nullptr;
};

} // namespace engine
